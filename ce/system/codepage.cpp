// Code-page conversion of the stand-in: 1252, UTF-8 and, through the C library's converters, the double-byte
// code pages 950 and 932, to and from UTF-16; CP_ACP after the stand-in's locale.
#include "ce/codepage.h"

#include <cerrno>
#include <iconv.h>
#include <string>

#include "codepage_table.h"
#include "locale_table.h"
#include "text_utf.h"

namespace {

// The C library's converter name of a double-byte code page, null for the others.
const char* converterName(UINT cp)
{
    switch (cp) {
    case 950: return "CP950";
    case 932: return "CP932";
    default: return nullptr;
    }
}

UINT resolvePage(UINT cp) { return cp == CP_ACP ? GetACP() : cp; }

bool knownPage(UINT cp) { return cp == 1252 || cp == CP_UTF8 || converterName(cp); }

// One converter of the C library, closed when it goes out of scope.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in` into `out` (at most `room` bytes). Returns the bytes written, or -1 with errno: EILSEQ
    // for input that is no character (or has none in the target), EINVAL for an incomplete sequence.
    int convert(const char* in, std::size_t inBytes, char* out, std::size_t room)
    {
        char* src = const_cast<char*>(in);
        char* dst = out;
        std::size_t left = room;
        if (iconv(cd_, &src, &inBytes, &dst, &left) == static_cast<std::size_t>(-1) || inBytes != 0) {
            if (errno == E2BIG) errno = EILSEQ;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            return -1;
        }
        return static_cast<int>(room - left);
    }

private:
    iconv_t cd_;
};

char to1252(char16_t c, char fallback, bool& used)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (ce::sys::kCp1252High[i] == c) return static_cast<char>(0x80 + i);
    used = true;
    return fallback;
}

char16_t from1252(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? ce::sys::kCp1252High[b - 0x80] : static_cast<char16_t>(b);
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-16 to a double-byte code page, one character (a surrogate pair is one) at a time, so that each
// character the page lacks becomes one default character. False when the host has no converter.
bool toDoubleByte(const char* page, std::u16string_view text, char fallback, bool& used, std::string& out)
{
    Converter cd(page, "UTF-16LE");
    if (!cd.ok()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        std::size_t units = isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1]) ? 2 : 1;
        char in[4];
        for (std::size_t k = 0; k < units; ++k) {
            in[2 * k] = static_cast<char>(text[i + k] & 0xFF);
            in[2 * k + 1] = static_cast<char>(text[i + k] >> 8);
        }
        char bytes[8];
        int n = isHighSurrogate(c) || isLowSurrogate(c) ? -1 : cd.convert(in, 2 * units, bytes, sizeof bytes);
        if (n > 0) {
            out.append(bytes, static_cast<std::size_t>(n));
        } else {
            used = true;
            out.push_back(fallback);
        }
        i += units - 1;
    }
    return true;
}

// A double-byte code page to UTF-16. A byte that starts no character, or a lead byte whose next byte does not
// complete one, becomes '?' and the walk goes on at the next byte, so an ASCII byte after a broken lead byte is
// kept. False when the host has no converter.
bool fromDoubleByte(const char* page, std::string_view text, std::u16string& out)
{
    Converter cd("UTF-16LE", page);
    if (!cd.ok()) return false;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char16_t>(b));
            ++i;
            continue;
        }
        char wide[8];
        int n = cd.convert(text.data() + i, 1, wide, sizeof wide);
        std::size_t used = 1;
        if (n < 0 && errno == EINVAL && i + 1 < text.size()) {
            n = cd.convert(text.data() + i, 2, wide, sizeof wide);
            used = 2;
        }
        if (n <= 0) {
            out.push_back(u'?');
            ++i;
            continue;
        }
        for (int k = 0; k + 1 < n; k += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(wide[k]) |
                                                static_cast<unsigned char>(wide[k + 1]) << 8));
        i += used;
    }
    return true;
}

template<class T> int deliver(const std::basic_string<T>& text, T* target, int capacity)
{
    int needed = static_cast<int>(text.size());
    if (capacity == 0) return needed;
    if (capacity < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), target);
    return needed;
}

}  // namespace

UINT GetACP()
{
    const ce::sys::LocaleTable& locale = ce::sys::userLocale();
    if (&locale == &ce::sys::kChineseTaiwan) return 950;
    if (&locale == &ce::sys::kJapanese) return 932;
    return 1252;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR source, int sourceLength, char* target, int capacity,
                        const char* defaultChar, BOOL* usedDefaultChar)
{
    codePage = resolvePage(codePage);
    if (!source || sourceLength < -1 || sourceLength == 0 || capacity < 0 || (capacity > 0 && !target) ||
        !knownPage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t n = sourceLength == -1 ? ce::sys::length16(source) + 1 : static_cast<std::size_t>(sourceLength);
    std::u16string_view text(source, n);
    std::string out;
    bool used = false;
    char fallback = defaultChar ? *defaultChar : '?';
    if (codePage == CP_UTF8) {
        out = ce::sys::toUtf8(text);
    } else if (const char* page = converterName(codePage)) {
        if (!toDoubleByte(page, text, fallback, used, out)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        for (char16_t c : text) out.push_back(to1252(c, fallback, used));
    }
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
    return deliver(out, target, capacity);
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* source, int sourceLength, LPWSTR target, int capacity)
{
    codePage = resolvePage(codePage);
    if (!source || sourceLength < -1 || sourceLength == 0 || capacity < 0 || (capacity > 0 && !target) ||
        !knownPage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t n =
        sourceLength == -1 ? std::char_traits<char>::length(source) + 1 : static_cast<std::size_t>(sourceLength);
    std::string_view text(source, n);
    std::u16string out;
    if (codePage == CP_UTF8) {
        out = ce::sys::toUtf16(text);
    } else if (const char* page = converterName(codePage)) {
        if (!fromDoubleByte(page, text, out)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    } else {
        for (char b : text) out.push_back(from1252(static_cast<unsigned char>(b)));
    }
    return deliver(out, target, capacity);
}
