// UTF-8 <-> UTF-16 conversion shared by the stand-in's areas (host file names, registry text, store files),
// and the one UTF-8 decoder every layer reads text with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ce {

// One character read from UTF-8 text.
struct Utf8Char {
    char32_t cp;  // the code point; U+FFFD when the sequence is not valid
    std::size_t length;  // bytes read: the whole sequence, or of a bad one its lead byte and the continuation
        // bytes that follow it, up to the number the lead byte announces (at least 1)
    bool valid;  // false for an overlong form, an encoded surrogate, a value above U+10FFFF, a truncated
        // sequence, a lone continuation byte or a byte that starts nothing (0xF8 to 0xFF)
};

// Decodes the character that starts at text[at] (at < text.size()).
Utf8Char decodeUtf8(std::string_view text, std::size_t at);

// Lone surrogates become U+FFFD; the result is always valid UTF-8.
std::string utf16ToUtf8(std::u16string_view text);
// Malformed or overlong byte sequences and encoded surrogates become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// Appends one code point in UTF-8; a surrogate or a value past U+10FFFF is written as U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace ce
