// The last-error numbers that the stand-in reports and the system translates.
#pragma once

#include "ce/types.h"

// Gives last-error codes as inline constexpr DWORDs, so the sources that include them share one
// definition and can use them as case labels.
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
inline constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
// Distinct from ERROR_NOT_ENOUGH_MEMORY (8), so a test for one does not catch the other.
inline constexpr DWORD ERROR_OUTOFMEMORY = 14;
inline constexpr DWORD ERROR_NO_MORE_FILES = 18;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_FILE_EXISTS = 80;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_TOO_MANY_SEMAPHORES = 100;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
// Not always a failure: CreateFileW also sets it when CREATE_ALWAYS or OPEN_ALWAYS succeeds on an
// existing file, whereas CREATE_NEW fails there with ERROR_FILE_EXISTS (80).
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_MORE_DATA = 234;
inline constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
inline constexpr DWORD ERROR_NOT_OWNER = 288;
inline constexpr DWORD ERROR_TIMEOUT = 1460;
inline constexpr DWORD ERROR_SHARING_VIOLATION = 32;
inline constexpr DWORD ERROR_INVALID_DATA = 13;
inline constexpr DWORD ERROR_FILE_INVALID = 1006;
