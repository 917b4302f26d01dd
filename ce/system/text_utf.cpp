// UTF-16 <-> UTF-8 conversion and simple case folding.
#include "text_utf.h"

#include "ce/utf.h"

namespace ce::sys {

std::string toUtf8(std::u16string_view text) { return ce::utf16ToUtf8(text); }

std::u16string toUtf16(std::string_view text) { return ce::utf8ToUtf16(text); }

std::size_t length16(const char16_t* text)
{
    if (!text) return 0;
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

std::u16string_view view16(const char16_t* text) { return std::u16string_view(text ? text : u"", length16(text)); }

bool equalNoCaseUtf8(std::string_view a, std::string_view b) { return equalNoCase(toUtf16(a), toUtf16(b)); }

}  // namespace ce::sys
