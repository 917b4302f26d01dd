// UTF-8 <-> UTF-16 conversion shared by the stand-in's areas (host file names, registry text, store files).
#pragma once

#include <string>
#include <string_view>

namespace ce {

// Lone surrogates become U+FFFD; the result is always valid UTF-8.
std::string utf16ToUtf8(std::u16string_view text);
// Malformed or overlong byte sequences and encoded surrogates become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// Appends one code point in UTF-8; a surrogate or a value past U+10FFFF is written as U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace ce
