// Library loading of the platform stand-in: resource libraries and other shared objects by device name.
//
// A name with a folder ("\Windows\x.dll", '/' accepted) is a device path under CE_ROOT (see files.h). A bare
// name ("pimttsen_us.dll") is looked for, under exactly that file name, first in the folder of the running
// program and then in \Windows under CE_ROOT. The file is a host shared object whatever its extension;
// its exports are found by name with GetProcAddress.
#pragma once

#include "ce/window.h"

using FARPROC = void (*)();

inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// Null with ERROR_MOD_NOT_FOUND when no such library can be loaded. Each load must be freed once.
HMODULE LoadLibraryW(LPCWSTR fileName);
BOOL FreeLibrary(HMODULE module);
// Null with ERROR_PROC_NOT_FOUND (or ERROR_INVALID_HANDLE for a module that is not loaded).
FARPROC GetProcAddress(HMODULE module, const char* procName);
