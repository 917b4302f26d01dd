// Case folding of UTF-16 names.
#include "ce/case_fold.h"

namespace ce {

// Folds UTF-16 units one by one, without a locale, and compares names by folding both sides.
char16_t foldCase(char16_t c)
{
    // 0xD7 is the multiplication sign; adding 32 would turn it into the division sign, 0xF7.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    return c;
}

bool equalNoCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i])) return false;
    return true;
}

}  // namespace ce
