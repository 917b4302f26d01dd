// Tags inside annotation texts: "{k}" refers to argument k, "{}" to the top of the stack, the byte 0xB7
// separates segments.
#pragma once

#include <cstdint>

namespace grammar {

constexpr unsigned char kSegmentSeparator = 0xB7;

// Reads one tag at position: succeeds only on "{" followed by a character other than "}"; digits up to the
// next "}" accumulate the number, other characters are skipped, 0xB7 or the end before "}" fails. On success
// the position moves past the "}"; on failure it is unchanged.
bool ParseTag(const char*& position, int32_t& number);
// Largest tag number in the text up to its first segment separator, or with acrossSegments in the whole
// text (0 when none).
int32_t MaxTagNumber(const char* text, bool acrossSegments = false);
// Whether the character at p is a segment separator.
bool isSegmentSeparator(const char* p);

}  // namespace grammar
