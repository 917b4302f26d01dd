// Annotation parsing: keys are found by substring search before the text is cut into tokens; a token
// without ":" is joined back to the value before it, so values may hold single blanks.
#include "pimdialog/command_info.h"

#include <cstdlib>
#include <cstring>

#include "osu/osu_date_text.h"
#include "osu/osu_options.h"

namespace {

std::size_t length16(const char16_t* s)
{
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// First occurrence of `key` in `text`, or null.
char16_t* find16(char16_t* text, const char16_t* key)
{
    std::size_t k = length16(key);
    for (char16_t* p = text; *p; ++p) {
        std::size_t i = 0;
        while (i < k && p[i] == key[i]) ++i;
        if (i == k) return p;
    }
    return nullptr;
}

// Optional sign and decimal digits; 0 without digits. Saturates instead of overflowing.
std::int32_t readNumber(const char16_t* p)
{
    bool negative = false;
    if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
    std::int64_t v = 0;
    while (*p >= u'0' && *p <= u'9') {
        v = v * 10 + (*p++ - u'0');
        if (v > 2147483648LL) v = 2147483648LL;
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    return static_cast<std::int32_t>(v);
}

bool equals16(const char16_t* a, const char16_t* b)
{
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// Whether the token starting at `s` (up to the next blank or the end) holds a colon.
bool tokenHasColon(const char16_t* s)
{
    for (; *s && *s != u' '; ++s)
        if (*s == u':') return true;
    return false;
}

}  // namespace

CCommandInfo::CCommandInfo(const char16_t* annotation)
{
    if (!annotation || !*annotation) return;
    std::size_t n = length16(annotation);
    m_text = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
    if (!m_text) return;
    std::memcpy(m_text, annotation, (n + 1) * sizeof(char16_t));

    auto behind = [&](const char16_t* key) -> char16_t* {
        char16_t* at = find16(m_text, key);
        return at ? at + length16(key) : nullptr;
    };
    char16_t* command = behind(u"command:");
    char16_t* item = behind(u"item:");
    char16_t* name = behind(u"name:");
    char16_t* options = behind(u"options:");
    if (item && *item) m_item = readNumber(item);
    if (char16_t* v = behind(u"value:"); v && *v) m_value = readNumber(v);
    if (char16_t* v = behind(u"count:"); v && *v) m_count = readNumber(v);
    char16_t* date = behind(u"date:");
    char16_t* output = behind(u"output:");
    char16_t* direction = behind(u"direction:");

    // Cut at blanks, remembering each terminator's position, then join back tokens without a colon.
    char16_t* end = m_text + n;
    for (char16_t* p = m_text; p < end; ++p) {
        if (*p != u' ') continue;
        *p = 0;
        char16_t* next = p + 1;
        if (next < end && *next != u' ' && !tokenHasColon(next)) *p = u' ';
    }

    m_command = command;
    m_itemText = item;
    m_name = name;
    m_options = options;

    if (output) {
        if (equals16(output, u"show"))
            m_output = kOutputShow;
        else if (equals16(output, u"read"))
            m_output = kOutputRead;
        else if (!*output)
            m_output = OsuGetRespSetting() + 1;
        else
            m_output = kOutputShow | kOutputRead;
    }
    if (direction) {
        if (equals16(direction, u"down"))
            m_direction = 1;
        else if (equals16(direction, u"left"))
            m_direction = 2;
        else if (equals16(direction, u"right"))
            m_direction = 3;
    }
    if (date) {
        // The resolver changes its text in place; the annotation keeps its own.
        std::size_t d = length16(date);
        char16_t* copy = static_cast<char16_t*>(std::malloc((d + 1) * sizeof(char16_t)));
        if (copy) {
            std::memcpy(copy, date, (d + 1) * sizeof(char16_t));
            OsuCalculateDate(copy, &m_date);
            std::free(copy);
        }
    } else {
        OsuGetTime(1, &m_date);
    }
}

CCommandInfo::~CCommandInfo() { std::free(m_text); }
