// Registry of the platform stand-in: keys and values kept in one text file (CE_REGISTRY).
//
// Behaviour callers rely on:
// - Key paths and value names compare without regard to case. A key exists when the file has a section for
//   it or for a key below it; the predefined roots always exist. Nothing here creates a key.
// - Every call reads the file afresh, so edits made while the program runs are seen; a missing file is an
//   empty registry. RegSetValueExW rewrites the file atomically (temporary file, then rename) and keeps
//   every other line of it as it was.
// - Results are error numbers (ERROR_SUCCESS 0, ERROR_FILE_NOT_FOUND 2 for a missing key or value,
//   ERROR_INVALID_HANDLE 6, ERROR_INVALID_PARAMETER 87, ERROR_MORE_DATA 234 when the buffer is too small,
//   ERROR_INVALID_DATA 13 when a write meets a file it cannot parse).
// - A REG_SZ value is returned with its terminator; the size reported counts it.
//
// File format (UTF-8 text, one key per section; lines starting with ';' or '#' are comments):
//   [HKEY_LOCAL_MACHINE\Software\Example\Key]
//   "Name"="text"           REG_SZ; inside quotes \\ is a backslash, \" a quote, \n a line break
//   @="text"                the key's unnamed value
//   "Count"=dword:0000002a  REG_DWORD, hexadecimal
//   "Bytes"=hex:01,02,ff    REG_BINARY; hex(N):... keeps a value of any other type N
#pragma once

#include "ce/errors.h"
#include "ce/types.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u));

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

// Opens an existing key below `key` (a root or an open key); `subKey` null or empty opens `key` again.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
// With `data` null and `dataSize` given: stores the value's size. With `data`: copies the value when
// `*dataSize` is large enough, else ERROR_MORE_DATA with the needed size in `*dataSize` and `data` untouched.
// `type` (may be null) receives the value's type.
LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);
// Stores `size` bytes of `data` as the value. A REG_SZ value is the UTF-16 text up to its first terminator
// within `size` (a missing terminator is supplied).
LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegCloseKey(HKEY key);
