// String resources and library loading of the Osu utilities.
//
// A resource library exports a function named "LoadString" of the type OsuLoadStringExport: it fills the
// buffer with the text of the string id, writes the text's string type (1 UTF-16, any other value 8-bit)
// into the type word and returns the text's length in bytes without the terminator, 0 when there is no
// such string.
#pragma once

#include <cstdint>

#include "ce/library.h"

extern "C" {
using OsuLoadStringExport = std::uint32_t (*)(std::uint32_t stringId, std::uint32_t* type, void* buffer,
                                              std::uint32_t bufferBytes);
}

inline constexpr std::uint32_t kOsuStringUtf16 = 1;
inline constexpr std::uint32_t kOsuStringDefault = 0xFFFFFFFEu;  // asks for UTF-16
inline constexpr std::uint32_t kOsuStringAsStored = 0xFFFFFFFFu;

// Loads the string into the buffer (cleared first) in the type asked for in `*type` (kOsuStringDefault or
// no type word: UTF-16; kOsuStringAsStored: as the library holds it), converting between UTF-16 and 8-bit
// text (code page 1252) when the library holds the other type. Returns the type delivered in the upper 32
// bits and the length delivered in bytes with the terminator in the lower 32 (0 when nothing was loaded);
// `*type` receives the type delivered. A module without the export gives type 1 and length 0.
std::uint64_t OsuLoadString(HMODULE module, std::uint32_t stringId, std::uint32_t* type, void* buffer,
                            std::uint32_t bufferBytes);
// OsuLoadString with the string as stored; the type delivered into `*type` when given.
std::uint64_t OsuGetTtsString(HMODULE module, std::uint32_t stringId, std::uint32_t* type, void* buffer,
                              std::uint32_t bufferBytes);

// The platform's library loading, unloading and export lookup, results unchanged.
HMODULE OsuLoadLibrary(const char16_t* fileName);
BOOL OsuFreeLibrary(HMODULE module);
FARPROC OsuGetProcAddress(HMODULE module, const char16_t* functionName);
