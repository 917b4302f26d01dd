// Whole numbers written as text, as command lines and text files give them.
#pragma once

#include <string_view>

namespace ce {

// Reads the whole of `text` as a number in `base` (0: a "0x" prefix is hexadecimal and a leading 0 octal, as C
// writes them) between lo and hi. False for empty text, any character after the number, a value that does not
// fit a long, or one outside the range; `out` is then left as it was.
bool parseLong(std::string_view text, long lo, long hi, long* out, int base = 10);

}  // namespace ce
