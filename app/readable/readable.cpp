// Speakable text: addresses reordered by locale with their digits spaced, telephone numbers digit by
// digit, Japanese spelled symbols and clock times.
#include "readable/readable.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using Text = std::u16string;
using View = std::u16string_view;

char16_t lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

bool sameNoCase(View a, View b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x3000; }

View view(const char16_t* s) { return s ? View(s) : View(); }

bool isLocale(View locale, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* n : names)
        if (sameNoCase(locale, n)) return true;
    return false;
}

bool isJapanese(View locale) { return locale.size() >= 5 && sameNoCase(locale.substr(0, 5), u"ja_jp"); }

// Writes `text` into the caller's buffer: 0, or -4 when it needs `capacity` characters or more.
std::int32_t emit(const Text& text, char16_t* output, std::int32_t capacity)
{
    if (text.size() >= static_cast<std::size_t>(capacity)) {
        std::size_t n = static_cast<std::size_t>(capacity) - 1;
        text.copy(output, n);
        output[n] = 0;
        return kReadableTooLong;
    }
    text.copy(output, text.size());
    output[text.size()] = 0;
    return 0;
}

// A digit run followed by a blank or the end is spelled digit by digit; one followed by anything else
// (an ordinal such as 12th) stays as it is.
Text spaceDigits(View s)
{
    Text out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (!isDigit(s[i])) {
            out += s[i++];
            continue;
        }
        std::size_t end = i;
        while (end < s.size() && isDigit(s[end])) ++end;
        if (end < s.size() && s[end] != u' ') {
            out.append(s.substr(i, end + 1 - i));
            i = end + 1;
            continue;
        }
        for (; i < end; ++i) {
            out += s[i];
            if (i + 1 < s.size()) out += u' ';
        }
    }
    return out;
}

struct Symbol {
    char16_t symbol;
    const char16_t* name;
};
constexpr Symbol kSymbols[] = {
    {u'/', u"スラッシュ"},   {u'.', u"ドット"},       {u'_', u"アンダースコア"}, {u'-', u"ハイフン"},
    {u'+', u"プラス"},       {u':', u"コロン"},       {u'?', u"クエスチョン"},   {u'\\', u"エンマーク"},
    {u';', u"セミコロン"},   {u'@', u"アット"},       {u'~', u"チルダ"},         {u'%', u"パーセント"},
    {u'&', u"アンド"},       {u'$', u"ダラー"},       {u',', u"コンマ"},         {u'=', u"イコール"},
    {u'(', u"カッコヒラク"}, {u')', u"カッコトジル"}, {u'#', u"シャープ"},       {u'!', u"エクスクラメーション"},
};

Text spelled(View s)
{
    Text out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        const char16_t* name = nullptr;
        for (const Symbol& sym : kSymbols)
            if (sym.symbol == c) name = sym.name;
        bool ascii = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isDigit(c);
        if (name)
            out += name;
        else if (ascii)
            out += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
        else {
            out += c;
            continue;
        }
        if (i + 1 < s.size()) out += u',';
    }
    return out;
}

Text japaneseAddress(View s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.substr(i, 2) == u"日本") {
            std::size_t j = i + 2;
            while (j < s.size() && isSpace(s[j])) ++j;
            Text out(s.substr(0, i));
            out.append(s.substr(j));
            return out;
        }
        if (!isDigit(s[i]) && !isSpace(s[i]) && s[i] != u'-') break;
    }
    return Text(s);
}

Text japanesePhone(View s)
{
    Text out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        bool last = i + 1 == s.size();
        if (isDigit(c)) {
            out += c;
            if (!last && s[i + 1] != u'-' && s[i + 1] != u'(' && s[i + 1] != u')') out += u',';
        } else if (c == u'-') {
            out += u'\t';
        } else if (c == u'(') {
            if (i > 0 && isDigit(s[i - 1])) out += u'\t';
        } else if (c == u')') {
            if (i > 0 && !last) out += u'\t';
        } else {
            out += c;
        }
    }
    return out;
}

Text otherPhone(View s)
{
    std::size_t start = 0;
    while (start < s.size() && (s[start] == u'+' || s[start] == u' ' || s[start] == u'(')) ++start;
    std::size_t lastDigit = s.find_last_of(u"0123456789");
    if (lastDigit == View::npos || lastDigit < start) return Text(s);
    while (!isDigit(s[start])) ++start;
    Text out;
    for (std::size_t i = start; i <= lastDigit; ++i) {
        char16_t c = s[i];
        if (isDigit(c)) {
            out += u' ';
            out += c;
        } else if (View(u".)-+/(").find(c) != View::npos) {
            out += u". ";
        } else {
            while (!isDigit(s[i + 1])) ++i;  // a digit lies ahead: lastDigit
        }
    }
    return out;
}

// Two digits at `i`; their number without a leading zero.
bool twoDigits(View s, std::size_t i, Text* number)
{
    if (i + 1 >= s.size() || !isDigit(s[i]) || !isDigit(s[i + 1])) return false;
    *number = s[i] == u'0' ? Text(1, s[i + 1]) : Text(s.substr(i, 2));
    return true;
}

Text japaneseClock(View s)
{
    Text out;
    std::size_t i = 0;
    while (i < s.size()) {
        Text h, m, sec;
        if (isDigit(s[i]) && twoDigits(s, i, &h) && i + 2 < s.size() && s[i + 2] == u':' && twoDigits(s, i + 3, &m)) {
            std::size_t next = i + 5;
            bool seconds = next < s.size() && s[next] == u':';
            if (!seconds || twoDigits(s, next + 1, &sec)) {
                out += h + u"時" + m + u"分";
                if (seconds) out += sec + u"秒";
                i = seconds ? next + 3 : next;
                continue;
            }
        }
        out += s[i++];
    }
    return out;
}

std::int32_t convertStep(View locale, const Text& working, std::int32_t mode, char16_t* output, std::int32_t capacity)
{
    if (mode < 1 || mode > 6) return kReadableBadMode;
    if (working.empty() || !output || capacity <= 0) return kReadableEmpty;
    if (!isJapanese(locale)) return emit(working, output, capacity);
    if (working.size() >= static_cast<std::size_t>(capacity)) return emit(working, output, capacity);
    switch (mode) {
    case kReadableAddress: return emit(japaneseAddress(working), output, capacity);
    case kReadableEmail:
    case kReadableWeb: return emit(spelled(working), output, capacity);
    case kReadablePhone: return emit(japanesePhone(working), output, capacity);
    case kReadableTime: return emit(japaneseClock(working), output, capacity);
    default: return emit(working, output, capacity);
    }
}

std::int32_t address(View locale, const char16_t* const* in, char16_t* output, std::int32_t capacity)
{
    View street = view(in[0]), city = view(in[1]), region = view(in[2]), postal = view(in[3]), country = view(in[4]);
    Text out;
    auto add = [&out](const char16_t* separator, View part, bool digits) {
        if (part.empty()) return;
        out += separator;
        out += digits ? spaceDigits(part) : Text(part);
    };
    if (isLocale(locale, {u"en_us", u"en_gb"})) {
        add(u"", street, true);
        add(u" ", city, false);
        add(u" ", region, false);
        add(u" ", postal, true);
        add(u", ", country, false);
    } else if (isLocale(locale, {u"it_it", u"fr_fr", u"es_es", u"de_de", u"pt_br"})) {
        add(u"", street, true);
        add(u" ", postal, true);
        add(u" ", city, false);
        add(u" ", region, false);
        add(u", ", country, false);
    } else if (isLocale(locale, {u"zh_cn", u"zh_tw"})) {
        add(u", ", country, false);
        add(u" ", region, false);
        add(u" ", city, false);
        add(u" ", street, true);
        add(u" ", postal, true);
    } else if (isLocale(locale, {u"ja_jp"})) {
        // Full-width and other dashes of the postal code become "-" in a copy; the caller's text stays.
        Text code(postal);
        for (char16_t& c : code)
            if (c == 0xFF0D || c == 0xFF70 || c == 0x2015 || c == 0x2010) c = u'-';
        Text working = code + Text(country) + Text(region) + Text(city) + Text(street);
        return convertStep(locale, working, kReadableAddress, output, capacity);
    } else {
        output[0] = 0;
        return 0;
    }
    return emit(out, output, capacity);
}

std::int32_t convert(View locale, std::int32_t count, const char16_t* const* inputs, char16_t* output,
                     std::int32_t capacity, std::int32_t mode)
{
    if (mode < 1 || mode > 6) return kReadableBadMode;
    if (!output || capacity <= 0) return kReadableEmpty;
    if (mode == kReadableAddress && count != 5) return kReadableEmpty;
    Text working;
    for (std::int32_t i = 0; i < count; ++i) working += view(inputs[i]);
    if (working.empty()) return kReadableEmpty;
    if (mode == kReadableAddress) return address(locale, inputs, output, capacity);
    if (mode == kReadablePhone && !sameNoCase(locale, u"ja_jp")) return emit(otherPhone(working), output, capacity);
    return convertStep(locale, working, mode, output, capacity);
}

}  // namespace

std::int32_t MakeReadableEx(const char16_t* locale, std::int32_t inputCount, const char16_t* const* inputs,
                            char16_t* output, std::int32_t capacity, std::int32_t mode)
{
    if (inputCount < 0 || (inputCount > 0 && !inputs)) return kReadableEmpty;
    View loc = view(locale);
    try {
        if (output && capacity > 0) return convert(loc, inputCount, inputs, output, capacity, mode);

        // Sizing call: convert into a trial buffer, doubling it while the result does not fit.
        std::size_t need = 2;
        for (std::int32_t i = 0; i < inputCount; ++i) need += (view(inputs[i]).size() + 1) * 2;
        std::size_t bytes = 2 * need < 1024 ? 1024 : 2 * need;
        for (;;) {
            if (bytes / 2 > INT32_MAX) return kReadableNoMemory;
            auto* trial = static_cast<char16_t*>(std::malloc(bytes));
            if (!trial) return kReadableNoMemory;
            std::int32_t rc = convert(loc, inputCount, inputs, trial, static_cast<std::int32_t>(bytes / 2), mode);
            std::size_t length = rc == 0 ? std::char_traits<char16_t>::length(trial) : 0;
            std::free(trial);
            if (rc == kReadableTooLong) {
                bytes *= 2;
                continue;
            }
            return rc == 0 ? static_cast<std::int32_t>((length + 1) * 2) : rc;
        }
    } catch (const std::bad_alloc&) {
        return kReadableEmpty;
    }
}
