// printf-style formatting of UTF-16 text, for ralSPrintf and ralTraceT.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace ral {

// Formats like vsnprintf over UTF-16: %s, %ls and %c take UTF-16 text and units, %hs, %S and %hc 8-bit ones;
// the numeric conversions (d i u o x X e E f F g G a A p, with flags, width, precision and length) are those
// of the C library. Writes at most `capacity` - 1 units and a terminator (nothing when `capacity` is 0) and
// returns the length of the whole result, or -1 for an invalid or unsupported conversion (%n included).
int formatUtf16(char16_t* out, std::size_t capacity, const char16_t* format, va_list args);

}  // namespace ral
