// printf-style formatting of UTF-16 text: conversions parsed here, numbers formatted by the C library.
#include "ral_format16.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ral {
namespace {

// Formats UTF-16 text by walking the format once, copying literal units and parsing each
// conversion into a small item of flags, width, precision, length and letter. Numbers are handed
// to the C library through a rebuilt narrow format, while texts and characters are padded and
// widened here. Everything goes through one output object, which stores what fits and counts
// everything. Arguments are taken from the list strictly in format order, a starred width first,
// then a starred precision, then the value, so each must be read with exactly its promoted type.
class Output {
public:
    Output(char16_t* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
    void put(char16_t c)
    {
        // One unit is kept free for the terminator. The capacity test comes first because
        // capacity_ - 1 would wrap to a huge number for 0.
        if (capacity_ > 0 && length_ < capacity_ - 1) out_[length_] = c;
        // Counts units that were not stored as well, so the result tells the caller the full
        // length.
        ++length_;
    }
    void pad(std::size_t count, char16_t c)
    {
        for (std::size_t i = 0; i < count; ++i) put(c);
    }
    int finish()
    {
        // With capacity 4 and the text "abcde", "abc" is stored, the terminator goes to index 3
        // and the result is 5. A text of 2 units gets its terminator at index 2.
        if (capacity_ > 0) out_[length_ < capacity_ ? length_ : capacity_ - 1] = 0;
        return length_ > static_cast<std::size_t>(INT32_MAX) ? -1 : static_cast<int>(length_);
    }

private:
    char16_t* out_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

enum class Length { None, HH, H, L, LL, J, Z, T, BigL };

// One conversion with its parsed flags, width and precision.
struct FormatItem {
    std::string flags;
    // -1 means not given, for the width and the precision alike. The difference matters for the
    // precision, where 0 is a real value: it empties a text.
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    char conversion = 0;
};

// Formats a number through the C library with the conversion rebuilt as a narrow format.
template<class T> void putNumber(Output& out, const FormatItem& s, T value)
{
    // For example, flags "-", width 8, precision 3, length LL and conversion d give "%-8.3lld".
    // The type of `value` must match this length, which the caller ensures by its choice of va_arg
    // type.
    std::string f = "%" + s.flags;
    if (s.width >= 0) f += std::to_string(s.width);
    if (s.precision >= 0) f += "." + std::to_string(s.precision);
    switch (s.length) {
    case Length::HH: f += "hh"; break;
    case Length::H: f += "h"; break;
    case Length::L: f += "l"; break;
    case Length::LL: f += "ll"; break;
    case Length::J: f += "j"; break;
    case Length::Z: f += "z"; break;
    case Length::T: f += "t"; break;
    case Length::BigL: f += "L"; break;
    case Length::None: break;
    }
    f += s.conversion;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The first call only measures, the second writes. `value` is an ordinary parameter, so it can
    // be passed twice without touching the argument list.
    int n = std::snprintf(nullptr, 0, f.c_str(), value);
    // An empty result is possible, such as the value 0 under "%.0d", and puts nothing.
    if (n <= 0) return;
    // The extra byte is for snprintf's terminator, which the loop below does not copy.
    std::vector<char> text(static_cast<std::size_t>(n) + 1);
    std::snprintf(text.data(), text.size(), f.c_str(), value);
#pragma GCC diagnostic pop
    for (int i = 0; i < n; ++i) out.put(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]));
}

// Puts `count` units of a text with the conversion's width and '-' flag.
template<class Ch> void putText(Output& out, const FormatItem& s, const Ch* text, std::size_t count)
{
    // Texts are padded with blanks only; of the flags just '-' has an effect here. "abc" with
    // width 5 gets two blanks in front, or behind with '-'.
    std::size_t width = s.width > 0 ? static_cast<std::size_t>(s.width) : 0;
    bool left = s.flags.find('-') != std::string::npos;
    if (!left && width > count) out.pad(width - count, u' ');
    for (std::size_t i = 0; i < count; ++i) {
        if constexpr (sizeof(Ch) == 1) {
            // Going through unsigned char keeps bytes from 128 up as units 128 to 255; a signed
            // char would be extended to units such as 0xFFE9 for 0xE9.
            out.put(static_cast<unsigned char>(text[i]));
        } else {
            out.put(text[i]);
        }
    }
    if (left && width > count) out.pad(width - count, u' ');
}

// Tests the limit before reading the unit, so with precision 3 at most three units are read and
// the text needs no terminator within them. A negative precision means no limit.
template<class Ch> std::size_t boundedLength(const Ch* text, int precision)
{
    std::size_t n = 0;
    while ((precision < 0 || n < static_cast<std::size_t>(precision)) && text[n] != 0) ++n;
    return n;
}

}  // namespace

int formatUtf16(char16_t* outBuffer, std::size_t capacity, const char16_t* format, va_list args)
{
    Output out(outBuffer, capacity);
    const char16_t* p = format;
    while (*p) {
        if (*p != u'%') {
            out.put(*p++);
            continue;
        }
        ++p;
        if (*p == u'%') {
            out.put(u'%');
            ++p;
            continue;
        }
        FormatItem s;
        // Flags are taken before the width, so in "%05d" the 0 becomes a flag and the width is 5.
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0' || *p == u'\'') {
            s.flags += static_cast<char>(*p++);
        }
        if (*p == u'*') {
            int w = va_arg(args, int);
            // A negative starred width means left-aligned: -8 becomes the flag '-' and width 8.
            if (w < 0) {
                s.flags += '-';
                w = -w;
            }
            s.width = w;
            ++p;
        } else if (*p >= u'0' && *p <= u'9') {
            long w = 0;
            while (*p >= u'0' && *p <= u'9') {
                w = w * 10 + (*p++ - u'0');
                if (w > INT32_MAX) return -1;
            }
            s.width = static_cast<int>(w);
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                s.precision = va_arg(args, int);
                // A negative starred precision counts as not given, so the whole text or the
                // default number of digits is put.
                if (s.precision < 0) s.precision = -1;
                ++p;
            } else {
                // Starts at 0 because a dot without digits means precision 0: "%.s" puts nothing.
                long prec = 0;
                while (*p >= u'0' && *p <= u'9') {
                    prec = prec * 10 + (*p++ - u'0');
                    if (prec > INT32_MAX) return -1;
                }
                s.precision = static_cast<int>(prec);
            }
        }
        switch (*p) {
        case u'h':
            ++p;
            s.length = Length::H;
            if (*p == u'h') {
                ++p;
                s.length = Length::HH;
            }
            break;
        case u'l':
            ++p;
            s.length = Length::L;
            if (*p == u'l') {
                ++p;
                s.length = Length::LL;
            }
            break;
        case u'j':
            ++p;
            s.length = Length::J;
            break;
        case u'z':
            ++p;
            s.length = Length::Z;
            break;
        case u't':
            ++p;
            s.length = Length::T;
            break;
        case u'L':
            ++p;
            s.length = Length::BigL;
            break;
        default: break;
        }
        char16_t c = *p;
        // A format that ends inside a conversion, such as "%5", meets its terminator here and
        // fails before p steps past it.
        if (c == 0 || c > 0x7F) return -1;
        ++p;
        s.conversion = static_cast<char>(c);
        switch (c) {
        case u'd':
        case u'i':
            switch (s.length) {
            case Length::L: putNumber(out, s, va_arg(args, long)); break;
            case Length::LL: putNumber(out, s, va_arg(args, long long)); break;
            case Length::J: putNumber(out, s, va_arg(args, std::intmax_t)); break;
            case Length::Z: putNumber(out, s, va_arg(args, std::ptrdiff_t)); break;
            case Length::T: putNumber(out, s, va_arg(args, std::ptrdiff_t)); break;
            case Length::BigL: return -1;
            // Also serves h and hh: such arguments arrive promoted to int, and the length kept in
            // the rebuilt format makes the C library narrow them.
            default: putNumber(out, s, va_arg(args, int)); break;
            }
            break;
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            switch (s.length) {
            case Length::L: putNumber(out, s, va_arg(args, unsigned long)); break;
            case Length::LL: putNumber(out, s, va_arg(args, unsigned long long)); break;
            case Length::J: putNumber(out, s, va_arg(args, std::uintmax_t)); break;
            case Length::Z: putNumber(out, s, va_arg(args, std::size_t)); break;
            case Length::T: putNumber(out, s, va_arg(args, std::size_t)); break;
            case Length::BigL: return -1;
            default: putNumber(out, s, va_arg(args, unsigned)); break;
            }
            break;
        case u'e':
        case u'E':
        case u'f':
        case u'F':
        case u'g':
        case u'G':
        case u'a':
        case u'A':
            if (s.length == Length::BigL) {
                putNumber(out, s, va_arg(args, long double));
            } else {
                // A float argument arrives as double, and l changes nothing for these conversions,
                // so any length except L is dropped.
                s.length = Length::None;
                putNumber(out, s, va_arg(args, double));
            }
            break;
        case u'p':
            s.length = Length::None;
            putNumber(out, s, va_arg(args, void*));
            break;
        case u'c': {
            int v = va_arg(args, int);
            // Only a single h selects an 8-bit character; without it the low 16 bits are put as
            // one unit. The precision is not used for characters.
            if (s.length == Length::H) {
                char ch = static_cast<char>(v);
                putText(out, s, &ch, 1);
            } else {
                char16_t ch = static_cast<char16_t>(v);
                putText(out, s, &ch, 1);
            }
            break;
        }
        case u'C': {
            char ch = static_cast<char>(va_arg(args, int));
            putText(out, s, &ch, 1);
            break;
        }
        case u's':
        case u'S':
            // The pointer type read here decides how the text is walked, so the argument must
            // match: 8-bit for %S and %hs, UTF-16 for the rest.
            if (c == u'S' || s.length == Length::H) {
                const char* t = va_arg(args, const char*);
                // The replacement text obeys the precision too: a null pointer under "%.3s" gives
                // "(nu".
                if (!t) t = "(null)";
                putText(out, s, t, boundedLength(t, s.precision));
            } else {
                const char16_t* t = va_arg(args, const char16_t*);
                if (!t) t = u"(null)";
                putText(out, s, t, boundedLength(t, s.precision));
            }
            break;
        default: return -1;  // %n and anything unknown
        }
    }
    return out.finish();
}

}  // namespace ral
