// Whole numbers written as text.
#include "ce/number_text.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace ce {

bool parseLong(std::string_view text, long lo, long hi, long* out, int base)
{
    if (text.empty()) return false;
    const std::string copy(text);  // strtol reads up to a terminator; an embedded NUL is then a stray character
    if (copy.size() != std::char_traits<char>::length(copy.c_str())) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(copy.c_str(), &end, base);
    if (errno != 0 || end != copy.c_str() + copy.size() || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace ce
