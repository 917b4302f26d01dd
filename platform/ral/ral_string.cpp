// Typed string functions over 8-bit and UTF-16 text, written once for both unit types.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ral/ral_string.h"
#include "ral_format16.h"

namespace {

using U8 = unsigned char;  // 8-bit text is handled as unsigned bytes
using U16 = char16_t;

bool isUtf16(std::int32_t type) { return type == RAL_STR_UTF16; }

bool spaceUnit(U8 c) { return std::isspace(c) != 0; }

// White space of Unicode as the C library classifies wide characters (no-break spaces are not white space).
bool spaceUnit(U16 c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x1680 || (c >= 0x2000 && c <= 0x2006) ||
        (c >= 0x2008 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

template<class Ch> std::size_t length(const Ch* s)
{
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

template<class Ch> void* copy(void* dst, const void* src)
{
    Ch* d = static_cast<Ch*>(dst);
    const Ch* s = static_cast<const Ch*>(src);
    while ((*d++ = *s++) != 0) {}
    return dst;
}

template<class Ch> void* copyN(void* dst, const void* src, std::size_t n)
{
    Ch* d = static_cast<Ch*>(dst);
    const Ch* s = static_cast<const Ch*>(src);
    std::size_t i = 0;
    for (; i < n && s[i]; ++i) d[i] = s[i];
    for (; i < n; ++i) d[i] = 0;
    return dst;
}

template<class Ch> int compareN(const void* left, const void* right, std::size_t n)
{
    const Ch* a = static_cast<const Ch*>(left);
    const Ch* b = static_cast<const Ch*>(right);
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (a[i] == 0) return 0;
    }
    return 0;
}

int digitValue(unsigned c)
{
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A' + 10);
    return 99;
}

// The leading number of `text` as the C library's strtoul reads it, kept to 32 bits: the magnitude saturates
// at 2^32 - 1 and a minus sign negates modulo 2^32. `end` receives the first unit not used.
template<class Ch> std::uint32_t toUnsigned(const Ch* text, const Ch** end, int base)
{
    const Ch* p = text;
    *end = text;
    if (base < 0 || base == 1 || base > 36) return 0;
    while (*p && spaceUnit(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && digitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = p[0] == '0' ? 8 : 10;
    }
    std::uint64_t value = 0;
    bool overflow = false;
    bool any = false;
    for (; digitValue(*p) < base; ++p) {
        any = true;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(*p));
        if (value > 0xFFFFFFFFu) {
            overflow = true;
            value = 0xFFFFFFFFu;
        }
    }
    if (!any) return 0;
    *end = p;
    if (overflow) return 0xFFFFFFFFu;
    std::uint32_t v = static_cast<std::uint32_t>(value);
    return negative ? static_cast<std::uint32_t>(0u - v) : v;
}

// The leading decimal number of `text` as a 32-bit strtol reads it, saturating at the 32-bit limits.
template<class Ch> std::int32_t toSigned(const Ch* text)
{
    const Ch* p = text;
    while (*p && spaceUnit(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    std::int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > 0x80000000LL) value = 0x80000000LL;
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

template<class Ch> void* lastOf(const void* text, Ch c)
{
    const Ch* s = static_cast<const Ch*>(text);
    const Ch* found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (*s == 0) break;
    }
    return const_cast<Ch*>(found);
}

template<class Ch> void* find(const void* text, const void* sought)
{
    const Ch* s = static_cast<const Ch*>(text);
    const Ch* t = static_cast<const Ch*>(sought);
    std::size_t n = length(t);
    for (;; ++s) {
        std::size_t i = 0;
        while (i < n && s[i] == t[i]) ++i;
        if (i == n) return const_cast<Ch*>(s);
        if (*s == 0) return nullptr;
    }
}

template<class Ch> void* digits(std::int32_t value, void* buffer, int radix)
{
    Ch* out = static_cast<Ch*>(buffer);
    if (radix < 2 || radix > 36) {
        out[0] = 0;
        return buffer;
    }
    bool negative = radix == 10 && value < 0;
    std::uint32_t v = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char tmp[34];
    int n = 0;
    do {
        tmp[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[v % static_cast<unsigned>(radix)];
        v /= static_cast<unsigned>(radix);
    } while (v != 0);
    std::size_t i = 0;
    if (negative) out[i++] = '-';
    while (n > 0) out[i++] = static_cast<Ch>(tmp[--n]);
    out[i] = 0;
    return buffer;
}

template<class Ch> void trim(Ch* text)
{
    std::size_t n = length(text);
    // Back from the last character, clearing white space.
    while (n > 0 && spaceUnit(text[n - 1])) text[--n] = 0;
    std::size_t start = 0;
    while (text[start] && spaceUnit(text[start])) ++start;
    if (start > 0) std::memmove(text, text + start, (n - start + 1) * sizeof(Ch));
}

}  // namespace

void* ralStrCpy(std::int32_t type, void* dst, const void* src)
{
    return isUtf16(type) ? copy<U16>(dst, src) : copy<U8>(dst, src);
}

void* ralStrNCpy(std::int32_t type, void* dst, const void* src, std::size_t n)
{
    return isUtf16(type) ? copyN<U16>(dst, src, n) : copyN<U8>(dst, src, n);
}

void* ralStrCat(std::int32_t type, void* dst, const void* src)
{
    if (isUtf16(type)) {
        copy<U16>(static_cast<U16*>(dst) + length(static_cast<U16*>(dst)), src);
    } else {
        copy<U8>(static_cast<U8*>(dst) + length(static_cast<U8*>(dst)), src);
    }
    return dst;
}

int ralStrNCmp(std::int32_t type, const void* left, const void* right, std::size_t n)
{
    return isUtf16(type) ? compareN<U16>(left, right, n) : compareN<U8>(left, right, n);
}

std::uint32_t ralStrToUL(std::int32_t type, const void* text, void** end, int base)
{
    std::uint32_t v;
    const void* stop;
    if (isUtf16(type)) {
        const U16* e;
        v = toUnsigned(static_cast<const U16*>(text), &e, base);
        stop = e;
    } else {
        const U8* e;
        v = toUnsigned(static_cast<const U8*>(text), &e, base);
        stop = e;
    }
    if (end) *end = const_cast<void*>(stop);
    return v;
}

void* ralStrRChr(std::int32_t type, const void* text, std::uint32_t ch)
{
    return isUtf16(type) ? lastOf<U16>(text, static_cast<U16>(ch)) : lastOf<U8>(text, static_cast<U8>(ch));
}

void* ralStrStr(std::int32_t type, const void* text, const void* sought)
{
    return isUtf16(type) ? find<U16>(text, sought) : find<U8>(text, sought);
}

std::size_t ralStrLen(std::int32_t type, const void* text)
{
    return isUtf16(type) ? length(static_cast<const U16*>(text)) : length(static_cast<const U8*>(text));
}

std::size_t ralStrByteLen(std::int32_t type, const void* text)
{
    return ralStrLen(type, text) * static_cast<std::size_t>(ralCharWidth(type));
}

int ralCharWidth(std::int32_t type) { return isUtf16(type) ? 2 : 1; }

int ralCharSize(std::int32_t type) { return isUtf16(type) ? 2 : 1; }

int ralCharIsAscii(std::int32_t type, const void* pos) { return ralCharGet(type, pos) < 128 ? 1 : 0; }

std::uint32_t ralCharGet(std::int32_t type, const void* pos)
{
    return isUtf16(type) ? *static_cast<const U16*>(pos) : *static_cast<const U8*>(pos);
}

void ralCharPut(std::int32_t type, void* pos, std::uint32_t ch)
{
    if (isUtf16(type)) {
        *static_cast<U16*>(pos) = static_cast<U16>(ch);
    } else {
        *static_cast<U8*>(pos) = static_cast<U8>(ch);
    }
}

void* ralCharNext(std::int32_t type, const void* pos)
{
    return const_cast<U8*>(static_cast<const U8*>(pos) + ralCharWidth(type));
}

void* ralCharPrev(std::int32_t type, const void* start, const void* pos)
{
    const U8* s = static_cast<const U8*>(start);
    const U8* p = static_cast<const U8*>(pos);
    if (p <= s) return nullptr;
    return const_cast<U8*>(p - ralCharWidth(type));
}

int ralCharIsSpace(std::int32_t type, std::uint32_t ch)
{
    if (isUtf16(type)) return spaceUnit(static_cast<U16>(ch)) ? 1 : 0;
    return ch <= 0xFF && spaceUnit(static_cast<U8>(ch)) ? 1 : 0;
}

std::int32_t ralStrToL(std::int32_t type, const void* text)
{
    return isUtf16(type) ? toSigned(static_cast<const U16*>(text)) : toSigned(static_cast<const U8*>(text));
}

void* ralIToStr(std::int32_t type, std::int32_t value, void* buffer, int radix)
{
    return isUtf16(type) ? digits<U16>(value, buffer, radix) : digits<U8>(value, buffer, radix);
}

void ralStrTrim(std::int32_t type, void* text)
{
    if (!text) return;
    if (isUtf16(type)) {
        trim(static_cast<U16*>(text));
    } else {
        trim(static_cast<U8*>(text));
    }
}

void* ralStrDupFromAnsi(std::int32_t type, const char* text)
{
    if (!text) return nullptr;
    std::size_t n = std::strlen(text);
    if (!isUtf16(type)) {
        void* copyOut = std::malloc(n + 1);
        if (copyOut) std::memcpy(copyOut, text, n + 1);
        return copyOut;
    }
    auto* out = static_cast<U16*>(std::malloc((n + 1) * sizeof(U16)));
    if (!out) return nullptr;
    for (std::size_t i = 0; i <= n; ++i) out[i] = static_cast<U8>(text[i]);
    return out;
}

int ralSPrintf(std::int32_t type, void* buffer, const void* format, ...)
{
    va_list args;
    va_start(args, format);
    int n;
    if (isUtf16(type)) {
        n = ral::formatUtf16(static_cast<char16_t*>(buffer), static_cast<std::size_t>(-1) / 4,
                             static_cast<const char16_t*>(format), args);
    } else {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        n = std::vsprintf(static_cast<char*>(buffer), static_cast<const char*>(format), args);
#pragma GCC diagnostic pop
    }
    va_end(args);
    return n;
}
