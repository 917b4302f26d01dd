// Reply texts with their inserts and clean joins.
#include "app/reply_text.h"

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

bool isMark(char16_t c)
{
    return c == u',' || c == u'.' || c == u';' || c == u':' || c == u'?' || c == u'!' || c == u'，' || c == u'。' ||
        c == u'？' || c == u'！' || c == u'；' || c == u'：';
}

bool isFullStop(char16_t c) { return c == u'.' || c == u'。'; }

// The marks of Mandarin text, which carry their own space: no blank follows them.
bool isWideMark(char16_t c) { return c == u'，' || c == u'。' || c == u'？' || c == u'！' || c == u'；' || c == u'：'; }

}  // namespace

std::u16string PimFormatReply(std::u16string_view text, const char16_t* const* inserts, int count)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'6') {
            const int n = text[i + 1] - u'1';
            if (inserts && n < count && inserts[n]) out += inserts[n];
            ++i;
            continue;
        }
        out += text[i];
    }
    return PimTidyReply(out);
}

std::u16string PimTidyReply(std::u16string_view text)
{
    // Blanks: one at most in a row, none at the start, before a mark or at a line end.
    std::u16string spaced;
    spaced.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isBlank(c)) {
            if (spaced.empty() || isBlank(spaced.back()) || spaced.back() == u'\n' || isWideMark(spaced.back()))
                continue;
            spaced += u' ';
            continue;
        }
        if ((isMark(c) || c == u'\r' || c == u'\n') && !spaced.empty() && isBlank(spaced.back())) {
            // "Ann ." and "Ann ,": the blank before a mark goes; a "." that opens a number (" .5") stays.
            const bool decimal = c == u'.' && i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'9';
            if (!decimal) spaced.pop_back();
        }
        spaced += c;
    }
    // Marks: a comma before another mark goes, and a full stop after a full stop (unless it is an ellipsis).
    std::u16string out;
    out.reserve(spaced.size());
    for (std::size_t i = 0; i < spaced.size(); ++i) {
        const char16_t c = spaced[i];
        if (c == u',' || c == u'，') {
            std::size_t j = i + 1;
            while (j < spaced.size() && isBlank(spaced[j])) ++j;
            if (j < spaced.size() && isMark(spaced[j])) continue;
        }
        if (isFullStop(c) && !out.empty() && isFullStop(out.back())) {
            const bool ellipsis =
                (i + 1 < spaced.size() && spaced[i + 1] == u'.') || (out.size() >= 2 && out[out.size() - 2] == u'.');
            if (!ellipsis) continue;
        }
        out += c;
    }
    return out;
}
