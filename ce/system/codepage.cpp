// Code-page conversion of the stand-in: 1252 (CP_ACP) and UTF-8 to and from UTF-16.
#include "ce/codepage.h"

#include <string>

#include "codepage_table.h"
#include "text_utf.h"

namespace {

bool knownPage(UINT cp) { return cp == CP_ACP || cp == 1252 || cp == CP_UTF8; }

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

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR source, int sourceLength, char* target, int capacity,
                        const char* defaultChar, BOOL* usedDefaultChar)
{
    if (!source || sourceLength < -1 || sourceLength == 0 || capacity < 0 || (capacity > 0 && !target) ||
        !knownPage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::size_t n = sourceLength == -1 ? ce::sys::length16(source) + 1 : static_cast<std::size_t>(sourceLength);
    std::u16string_view text(source, n);
    std::string out;
    bool used = false;
    if (codePage == CP_UTF8) {
        out = ce::sys::toUtf8(text);
    } else {
        char fallback = defaultChar ? *defaultChar : '?';
        for (char16_t c : text) out.push_back(to1252(c, fallback, used));
    }
    if (usedDefaultChar) *usedDefaultChar = used ? TRUE : FALSE;
    return deliver(out, target, capacity);
}

int MultiByteToWideChar(UINT codePage, DWORD, const char* source, int sourceLength, LPWSTR target, int capacity)
{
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
    } else {
        for (char b : text) out.push_back(from1252(static_cast<unsigned char>(b)));
    }
    return deliver(out, target, capacity);
}
