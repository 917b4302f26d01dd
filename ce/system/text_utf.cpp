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

char16_t foldCase(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

bool equalNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

bool equalNoCaseUtf8(std::string_view a, std::string_view b) { return equalNoCase(toUtf16(a), toUtf16(b)); }

}  // namespace ce::sys
