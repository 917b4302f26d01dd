// Code-page conversion of the platform stand-in between UTF-16 and 8-bit text.
//
// The code pages are 1252 (Western European, also CP_ACP, the system's 8-bit code page) and CP_UTF8.
// Characters that 1252 cannot hold become the default character ('?' unless one is given).
#pragma once

#include "ce/kernel.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;

// `sourceLength` -1 converts up to and with the terminator. Returns the units written (with `capacity`
// 0: the units needed); 0 with ERROR_INSUFFICIENT_BUFFER or ERROR_INVALID_PARAMETER on failure.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, char* target, int capacity,
                        const char* defaultChar, BOOL* usedDefaultChar);
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength, LPWSTR target, int capacity);
