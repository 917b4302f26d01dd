// Files and raw file mapping of the Osu utilities over the platform's file functions.
#include "osu/osu_file.h"

#include "osu/osu_codes.h"

std::int32_t OsuFileDelete(const char16_t* path) { return DeleteFileW(path) ? OSU_SUCCESS : OSU_ERROR_GENERAL; }

std::int32_t OsuFileOpen(const char16_t*, std::uint32_t, HANDLE*) { return OSU_ERROR_GENERAL; }
std::int32_t OsuFileRead(HANDLE, void*, std::uint32_t, std::uint32_t*) { return OSU_ERROR_GENERAL; }
std::int32_t OsuFileWrite(HANDLE, const void*, std::uint32_t, std::uint32_t*) { return OSU_ERROR_GENERAL; }
std::int32_t OsuFileClose(HANDLE) { return OSU_ERROR_GENERAL; }

HANDLE OsuOsCreateFile(const char16_t* path, std::uint32_t access, std::uint32_t shareMode, void*,
                       std::uint32_t creation, std::uint32_t, HANDLE templateFile)
{
    HANDLE h = CreateFileForMappingW(path, access, shareMode, nullptr, creation, FILE_ATTRIBUTE_NORMAL, templateFile);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

HANDLE OsuOsCreateFileMapping(HANDLE file, void*, std::uint32_t protect, std::uint32_t sizeHigh, std::uint32_t sizeLow,
                              const char16_t* name)
{
    return CreateFileMappingW(file, nullptr, protect, sizeHigh, sizeLow, name);
}

void* OsuOsMapViewOfFile(HANDLE mapping, std::uint32_t access, std::uint32_t offsetHigh, std::uint32_t offsetLow,
                         std::uint32_t bytes)
{
    return MapViewOfFile(mapping, access, offsetHigh, offsetLow, bytes);
}

std::int32_t OsuOsUnmapViewOfFile(void* address) { return UnmapViewOfFile(address) ? OSU_SUCCESS : OSU_ERROR_GENERAL; }

std::int32_t OsuOsCloseHandle(HANDLE handle) { return CloseHandle(handle) ? OSU_SUCCESS : OSU_ERROR_GENERAL; }

std::int32_t OsuOsFlushViewOfFile(void* address, std::uint32_t bytes)
{
    return FlushViewOfFile(address, bytes) ? OSU_SUCCESS : OSU_ERROR_GENERAL;
}

std::uint32_t OsuOsGetFileSize(HANDLE file) { return GetFileSize(file, nullptr); }
