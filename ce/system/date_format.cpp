// Date and time texts of the stand-in: pictures of the built-in locale rendered for a SYSTEMTIME.
#include <string>
#include <vector>

#include "ce/clock.h"
#include "civil_date.h"
#include "locale_table.h"
#include "text_utf.h"

namespace ce::sys {

namespace {

// One token of a picture: an element (a letter repeated `count` times) or literal text (letter 0).
struct Token {
    char16_t letter;
    // Zero for literal text.
    int count;
    // Filled for literal text only; empty for an element.
    std::u16string text;
};

// Walks the picture once. A run of one character found in `letters` becomes an element, and
// everything else, quoted or not, becomes literal text. The caller's `letters` decide what counts:
// an 'h' in a date picture is printed as it stands.
std::vector<Token> tokenize(std::u16string_view picture, std::u16string_view letters)
{
    std::vector<Token> tokens;
    auto literal = [&](char16_t c) {
        // Neighbouring literal characters share one token, whether they came from inside or
        // outside quotes.
        if (tokens.empty() || tokens.back().letter != 0) tokens.push_back(Token{0, 0, {}});
        tokens.back().text.push_back(c);
    };
    for (std::size_t i = 0; i < picture.size();) {
        char16_t c = picture[i];
        if (c == u'\'') {
            ++i;
            // Without a closing quote, the rest of the picture is literal.
            while (i < picture.size()) {
                if (picture[i] == u'\'') {
                    // A doubled quote inside quoted text stands for one quote: 'o''clock' gives
                    // o'clock.
                    if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
                        literal(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal(picture[i++]);
            }
            continue;
        }
        if (letters.find(c) != std::u16string_view::npos) {
            std::size_t j = i;
            while (j < picture.size() && picture[j] == c) ++j;
            tokens.push_back(Token{c, static_cast<int>(j - i), {}});
            i = j;
            continue;
        }
        literal(c);
        ++i;
    }
    return tokens;
}

// Pads with zeros on the left and never shortens: 7 at width 2 gives 07, 12 at width 1 stays 12.
std::u16string number(int value, int width)
{
    std::u16string digits = toUtf16(std::to_string(value));
    while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), u'0');
    return digits;
}

// Expects fields the caller has already checked, since the month and the weekday index the
// locale's name tables.
std::u16string render(const std::vector<Token>& tokens, const SYSTEMTIME& t)
{
    const LocaleTable& loc = userLocale();
    std::u16string out;
    for (const Token& k : tokens) {
        int n = k.count;
        switch (k.letter) {
        case 0: out += k.text; break;
        // One or two letters give the day number, three the short name, more the full name. The
        // weekday is computed from the date, so a wrong or unset wDayOfWeek in the caller's time
        // has no effect.
        case u'd':
            if (n <= 2)
                out += number(t.wDay, n);
            else
                out += (n == 3 ? loc.dayAbbreviations : loc.dayNames)[weekday(t.wYear, t.wMonth, t.wDay)];
            break;
        case u'M':
            if (n <= 2)
                out += number(t.wMonth, n);
            else
                out += (n == 3 ? loc.monthAbbreviations : loc.monthNames)[t.wMonth - 1];
            break;
        // For 2005, "y" gives 5, "yy" gives 05, and three or more letters give 2005.
        case u'y':
            if (n <= 2)
                out += number(t.wYear % 100, n);
            else
                out += number(t.wYear, 4);
            break;
        case u'g': out += loc.era; break;
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        case u'h': out += number(t.wHour % 12 == 0 ? 12 : t.wHour % 12, n >= 2 ? 2 : 1); break;
        case u'H': out += number(t.wHour, n >= 2 ? 2 : 1); break;
        case u'm': out += number(t.wMinute, n >= 2 ? 2 : 1); break;
        case u's': out += number(t.wSecond, n >= 2 ? 2 : 1); break;
        // A single "t" gives only the first UTF-16 unit of the mark.
        case u't': {
            std::u16string_view mark = t.wHour < 12 ? loc.am : loc.pm;
            out += n == 1 ? mark.substr(0, 1) : mark;
            break;
        }
        default: break;
        }
    }
    return out;
}

// The count returned includes the terminating zero. Capacity 0 only asks for that count and leaves
// the buffer alone; a buffer that is too small is not written to.
int deliver(const std::u16string& text, LPWSTR buffer, int capacity)
{
    int needed = static_cast<int>(text.size()) + 1;
    if (capacity == 0) return needed;
    if (capacity < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return needed;
}

}  // namespace

}  // namespace ce::sys

int GetDateFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int capacity)
{
    if (capacity < 0 || (capacity > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // At most one of the two styles may be given, and neither together with a picture of the
    // caller's own.
    if ((flags & ~(DATE_SHORTDATE | DATE_LONGDATE)) != 0 || flags == (DATE_SHORTDATE | DATE_LONGDATE) ||
        (format && flags != 0)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME t;
    // A null time means now, through GetLocalTime, so CE_CLOCK applies here too.
    if (time) {
        t = *time;
    } else {
        GetLocalTime(&t);
    }
    // Must come before render, which uses wMonth - 1 as an index.
    if (t.wYear < 1 || t.wYear > 9999 || !ce::sys::validDate(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto& loc = ce::sys::userLocale();
    // With no picture and no flags, the short date is used.
    std::u16string_view picture =
        format ? ce::sys::view16(format) : std::u16string_view(flags & DATE_LONGDATE ? loc.longDate : loc.shortDate);
    return ce::sys::deliver(ce::sys::render(ce::sys::tokenize(picture, u"dMyg"), t), buffer, capacity);
}

int GetTimeFormatW(LCID, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int capacity)
{
    if (capacity < 0 || (capacity > 0 && !buffer)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & ~TIME_NOSECONDS) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    SYSTEMTIME t;
    if (time) {
        t = *time;
    } else {
        GetLocalTime(&t);
    }
    // Only the time fields are checked, because no date letter is an element in a time picture.
    if (t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view picture = format ? ce::sys::view16(format) : std::u16string_view(ce::sys::userLocale().time);
    auto tokens = ce::sys::tokenize(picture, u"hHmst");
    // Seconds go together with the literal text just before them: "HH:mm:ss tt" becomes "HH:mm
    // tt". Text after the seconds stays, and quoted text directly before them is dropped like a
    // separator.
    if (flags & TIME_NOSECONDS) {
        std::vector<ce::sys::Token> kept;
        for (auto& k : tokens) {
            if (k.letter == u's') {
                while (!kept.empty() && kept.back().letter == 0) kept.pop_back();
                continue;
            }
            kept.push_back(k);
        }
        tokens = std::move(kept);
    }
    return ce::sys::deliver(ce::sys::render(tokens, t), buffer, capacity);
}
