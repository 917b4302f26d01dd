// Typed string functions: each takes a string type first and works on UTF-16 text (type 1, char16_t units
// ending in a 0 unit) or on 8-bit text (every other type, bytes ending in a 0 byte).
//
// Counts are in characters of the type, byte lengths in bytes. For 8-bit text the functions behave as the
// standard narrow-character functions, for UTF-16 as the wide-character ones over 16-bit units.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t RAL_STR_8BIT = 0;
inline constexpr std::int32_t RAL_STR_UTF16 = 1;

// Copies including the terminator; returns `dst`.
void* ralStrCpy(std::int32_t type, void* dst, const void* src);
// Copies at most n characters; a shorter source is followed by terminators up to n characters.
void* ralStrNCpy(std::int32_t type, void* dst, const void* src, std::size_t n);
void* ralStrCat(std::int32_t type, void* dst, const void* src);
// Compares at most n characters (8-bit as unsigned bytes): negative, 0 or positive.
int ralStrNCmp(std::int32_t type, const void* left, const void* right, std::size_t n);
// The unsigned 32-bit value of the leading number in `base` (0: by its prefix, 2 to 36), as a 32-bit strtoul:
// leading white space and a sign accepted, saturating at 4294967295. `end` (may be null) receives the first
// character not used (the text itself when there is no number).
std::uint32_t ralStrToUL(std::int32_t type, const void* text, void** end, int base);
// Position of the last occurrence of the character (8-bit: its low byte; the terminator can be sought), or
// null.
void* ralStrRChr(std::int32_t type, const void* text, std::uint32_t ch);
// Position of the first occurrence of `sought` (an empty one is found at the start), or null.
void* ralStrStr(std::int32_t type, const void* text, const void* sought);
// Length in characters, without the terminator.
std::size_t ralStrLen(std::int32_t type, const void* text);
// Length in bytes, without the terminator.
std::size_t ralStrByteLen(std::int32_t type, const void* text);
// Bytes per character: 2 for UTF-16, 1 otherwise (two identical functions).
int ralCharWidth(std::int32_t type);
int ralCharSize(std::int32_t type);
// 1 when the character at the position is below 128, else 0.
int ralCharIsAscii(std::int32_t type, const void* pos);
// The character at the position: the byte as an unsigned value, or the 16-bit unit.
std::uint32_t ralCharGet(std::int32_t type, const void* pos);
// Stores the character's low 8 or 16 bits at the position.
void ralCharPut(std::int32_t type, void* pos, std::uint32_t ch);
// The position one character further.
void* ralCharNext(std::int32_t type, const void* pos);
// The position one character back, or null when `pos` is not after `start`.
void* ralCharPrev(std::int32_t type, const void* start, const void* pos);
// Non-zero when the character is white space (8-bit: the C library's classification of a byte value; UTF-16:
// the white space of Unicode, the no-break spaces excepted, of the argument's low 16 bits).
int ralCharIsSpace(std::int32_t type, std::uint32_t ch);
// The signed decimal value of a leading decimal number, as a 32-bit strtol (saturating).
std::int32_t ralStrToL(std::int32_t type, const void* text);
// Writes the value's digits in `radix` (2 to 36, lower-case letters; radix 10 signed, others the value's
// unsigned 32 bits) and a terminator into `buffer`; returns it. Another radix writes an empty text.
void* ralIToStr(std::int32_t type, std::int32_t value, void* buffer, int radix);
// Removes white space at both ends in place; nothing for null.
void ralStrTrim(std::int32_t type, void* text);
// A new heap copy of 8-bit text in the given type (UTF-16: each byte one code unit, as Latin-1); null when out
// of memory or for null. Release it with std::free.
void* ralStrDupFromAnsi(std::int32_t type, const char* text);
// Formats into `buffer` (8-bit: the C library's printf; UTF-16: the same conversions over UTF-16 text, where
// %s, %ls and %c take UTF-16 and %hs, %S and %hc 8-bit) and returns the number of characters written, or -1
// when the format is invalid. The buffer must have room (as with sprintf).
int ralSPrintf(std::int32_t type, void* buffer, const void* format, ...);
