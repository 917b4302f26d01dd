// UTF-16 <-> UTF-8 conversion and case folding used inside the stand-in (host file names, registry text).
#pragma once

#include <string>
#include <string_view>

#include "ce/case_fold.h"

namespace ce::sys {

// Lone surrogates become U+FFFD; the result is always valid UTF-8.
std::string toUtf8(std::u16string_view text);
// Malformed byte sequences become U+FFFD.
std::u16string toUtf16(std::string_view text);
// Length of a terminated UTF-16 text (0 for null).
std::size_t length16(const char16_t* text);
// The text of a terminated UTF-16 pointer, empty for null.
std::u16string_view view16(const char16_t* text);

// Case folding (ce/case_fold.h), named here for the stand-in's own callers.
using ce::equalNoCase;
using ce::foldCase;
// UTF-8 names compared through their UTF-16 folding.
bool equalNoCaseUtf8(std::string_view a, std::string_view b);

}  // namespace ce::sys
