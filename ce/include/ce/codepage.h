// Code-page conversion of the platform stand-in between UTF-16 and 8-bit text.
//
// The code pages are 1252 (Western European), 950 (Traditional Chinese, Big5 with its extensions), 932 (Japanese,
// Shift JIS with its extensions) and CP_UTF8. CP_ACP is the system's 8-bit code page, which follows the
// stand-in's locale (CE_LOCALE): 950 for "zh_tw", 932 for "ja_jp", 1252 otherwise. Characters a code page cannot
// hold become the default character ('?' unless one is given); bytes that are no character of the code page
// become '?'.
#pragma once

#include "ce/kernel.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_UTF8 = 65001;

// The code page CP_ACP stands for now (CE_LOCALE is read on every call).
UINT GetACP();

// `sourceLength` -1 converts up to and with the terminator. Returns the units written (with `capacity`
// 0: the units needed); 0 with ERROR_INSUFFICIENT_BUFFER or ERROR_INVALID_PARAMETER on failure (an unknown code
// page, or a double-byte code page whose converter the host lacks, is ERROR_INVALID_PARAMETER).
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceLength, char* target, int capacity,
                        const char* defaultChar, BOOL* usedDefaultChar);
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* source, int sourceLength, LPWSTR target, int capacity);
