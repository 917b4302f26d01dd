// Files of the platform stand-in: device paths mapped under CE_ROOT, files, file search and file mapping.
//
// Behaviour callers rely on:
// - A device path ("\Program Files\x", '/' accepted as a separator too) names $CE_ROOT/Program Files/x.
//   Each component is matched exactly first, then without regard to case. "." is skipped and ".." goes up
//   one folder but never above the root, so no path leaves CE_ROOT.
// - Handles are kernel handles (CloseHandle closes them; a mapping and its views keep the file open).
// - FindFirstFileW/FindNextFileW match the last component's pattern ('*' and '?', without regard to case;
//   "*.*" matches every name) and never report "." or "..".
// - A mapping of size 0 covers the whole file (an empty file cannot be mapped); a larger size with
//   PAGE_READWRITE grows the file. View offsets must be multiples of the host page size; a view of 0 bytes
//   runs to the end of the mapping. FlushViewOfFile writes the view's pages back to the file.
#pragma once

#include <string>
#include <string_view>

#include "ce/kernel.h"

inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD FILE_SHARE_READ = 1;
inline constexpr DWORD FILE_SHARE_WRITE = 2;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;

inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0xF001F;

inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
inline constexpr int MAX_PATH = 260;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};

namespace ce {
// The host path that a device path names (see the header note); UTF-8.
std::string hostPath(std::u16string_view devicePath);
}  // namespace ce

// Returns INVALID_HANDLE_VALUE and the last error (2 no file, 3 no folder, 5 denied, 80 CREATE_NEW of an
// existing file) on failure; CREATE_ALWAYS and OPEN_ALWAYS of an existing file set the last error to 183.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security, DWORD creation,
                   DWORD attributes, HANDLE templateFile);
// CreateFileW for a file that will be memory-mapped.
HANDLE CreateFileForMappingW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                             DWORD creation, DWORD attributes, HANDLE templateFile);
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytes, DWORD* bytesRead, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytes, DWORD* bytesWritten, void* overlapped);
// The low 32 bits of the size; the high ones in `sizeHigh` (may be null). INVALID_FILE_SIZE on failure.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL DeleteFileW(LPCWSTR path);
// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND (nothing matches) or ERROR_PATH_NOT_FOUND on failure.
HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data);
BOOL FindClose(HANDLE find);

// `file` must be a file handle opened for reading (and writing for PAGE_READWRITE). Null with the last
// error on failure; a named mapping that exists is opened again (last error 183).
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name);
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes);
BOOL UnmapViewOfFile(const void* view);
// Writes `bytes` of the view from `address` (0: to the view's end) back to the file.
BOOL FlushViewOfFile(const void* address, std::size_t bytes);
