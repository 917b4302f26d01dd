// Files and raw file mapping of the Osu utilities.
#pragma once

#include <cstdint>

#include "ce/files.h"

// 0, or -1 when the file cannot be deleted.
std::int32_t OsuFileDelete(const char16_t* path);

// Plain file calls that the system does not implement: each does nothing and returns -1.
std::int32_t OsuFileOpen(const char16_t* path, std::uint32_t mode, HANDLE* file);
std::int32_t OsuFileRead(HANDLE file, void* buffer, std::uint32_t bytes, std::uint32_t* bytesRead);
std::int32_t OsuFileWrite(HANDLE file, const void* buffer, std::uint32_t bytes, std::uint32_t* bytesWritten);
std::int32_t OsuFileClose(HANDLE file);

// Opens a file for memory mapping (normal attributes, no security attributes); the handle, or 0 when it
// cannot be opened. The fourth and sixth arguments are not used.
HANDLE OsuOsCreateFile(const char16_t* path, std::uint32_t access, std::uint32_t shareMode, void* unused,
                       std::uint32_t creation, std::uint32_t unusedAttributes, HANDLE templateFile);
// A mapping object over the file (no security attributes; the second argument is not used), or null.
HANDLE OsuOsCreateFileMapping(HANDLE file, void* unused, std::uint32_t protect, std::uint32_t sizeHigh,
                              std::uint32_t sizeLow, const char16_t* name);
// A view of the mapping (0 bytes: to its end), or null.
void* OsuOsMapViewOfFile(HANDLE mapping, std::uint32_t access, std::uint32_t offsetHigh, std::uint32_t offsetLow,
                         std::uint32_t bytes);
// 0 on success, -1 on failure.
std::int32_t OsuOsUnmapViewOfFile(void* address);
std::int32_t OsuOsCloseHandle(HANDLE handle);
std::int32_t OsuOsFlushViewOfFile(void* address, std::uint32_t bytes);
// The file's size (low 32 bits).
std::uint32_t OsuOsGetFileSize(HANDLE file);
