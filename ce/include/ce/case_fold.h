// Case folding of UTF-16 names, the one copy every layer uses (file names, registry keys, property names).
#pragma once

#include <string_view>

namespace ce {

// Simple folding of one code unit: the ASCII capitals and the Latin-1 capitals (U+00C0..U+00DE but the
// multiplication sign) become their small letters; every other unit is itself.
char16_t foldCase(char16_t c);
// Equal lengths and equal folded units.
bool equalNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace ce
