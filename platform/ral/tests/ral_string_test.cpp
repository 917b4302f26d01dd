// Typed string functions on UTF-16 and 8-bit text.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "ral/ral_string.h"

namespace {

// The string type is the first argument of every call here. Buffers and results pass through
// untyped pointers, as the casts from void* show, so the type given must match the real element
// width of the text.
constexpr std::int32_t k8 = RAL_STR_8BIT;
constexpr std::int32_t k16 = RAL_STR_UTF16;

TEST(RalString, LengthsInCharactersAndBytes)
{
    EXPECT_EQ(ralStrLen(k16, u"abc"), 3u);
    // Three units of two bytes give 6. The terminator is not counted, or the result would be 8.
    EXPECT_EQ(ralStrByteLen(k16, u"abc"), 6u);
    EXPECT_EQ(ralStrLen(k8, "abc"), 3u);
    EXPECT_EQ(ralStrByteLen(k8, "abc"), 3u);
    EXPECT_EQ(ralStrLen(2, "abc"), 3u);
    EXPECT_EQ(ralStrLen(k16, u""), 0u);
    EXPECT_EQ(ralCharWidth(k16), 2);
    EXPECT_EQ(ralCharSize(k16), 2);
    EXPECT_EQ(ralCharWidth(k8), 1);
    // A type value that is neither of the two constants still gets a width of one byte instead of
    // an error.
    EXPECT_EQ(ralCharSize(7), 1);
}

TEST(RalString, CopyCatCompare)
{
    char16_t w[16];
    EXPECT_EQ(ralStrCpy(k16, w, u"ab"), w);
    EXPECT_EQ(ralStrCat(k16, w, u"\u4e2dc"), w);
    EXPECT_EQ(std::u16string(w), u"ab\u4e2dc");
    char n[16];
    ralStrCpy(k8, n, "ab");
    ralStrCat(k8, n, "cd");
    EXPECT_STREQ(n, "abcd");

    EXPECT_EQ(ralStrNCmp(k16, u"abc", u"abd", 2), 0);
    EXPECT_LT(ralStrNCmp(k16, u"abc", u"abd", 3), 0);
    EXPECT_GT(ralStrNCmp(k16, u"\u4e2d", u"a", 1), 0);  // units compared unsigned
    // The limit of 10 lies beyond both texts. Comparison has to stop at the common terminator and
    // report equality.
    EXPECT_EQ(ralStrNCmp(k16, u"ab", u"ab", 10), 0);
    // 0xC8 is 200 and 'a' is 97, so the result is positive. Read as signed char, 0xC8 would be -56
    // and the sign would flip.
    EXPECT_GT(ralStrNCmp(k8, "\xc8", "a", 1), 0);  // bytes compared unsigned
    // The shorter text is less because its terminator, 0, meets 'c' at the third position.
    EXPECT_LT(ralStrNCmp(k8, "ab", "abc", 5), 0);
}

TEST(RalString, NCopyPadsWithTerminators)
{
    char16_t w[6];
    // The marker fill makes every written element visible. With n = 5 and two source characters,
    // w[2] to w[4] must turn to 0 and w[5] must keep its marker.
    std::fill(std::begin(w), std::end(w), u'#');
    ralStrNCpy(k16, w, u"ab", 5);
    EXPECT_EQ(w[0], u'a');
    EXPECT_EQ(w[1], u'b');
    for (int i = 2; i < 5; ++i) EXPECT_EQ(w[i], 0) << i;
    EXPECT_EQ(w[5], u'#');  // never beyond n
    char n[4] = {'#', '#', '#', '#'};
    ralStrNCpy(k8, n, "abcdef", 3);  // a longer source: n characters, no terminator
    // The length is given explicitly because n holds no terminator after this copy. Reading it as
    // a C string would run off the array.
    EXPECT_EQ(std::string(n, 4), "abc#");
}

TEST(RalString, ToUnsignedLong)
{
    struct Case {
        const char* text;
        int base;
        std::uint32_t value;
        // Characters consumed, measured from the start of text to the returned end pointer, so
        // leading white space and the sign count too. "  +17" uses 2 + 1 + 2 = 5, and 0 means that
        // nothing was converted.
        std::size_t used;
    };
    // Base 0 takes the base from the prefix: "0x1F" is 31 and "017" is octal, 1 * 8 + 7 = 15. In
    // base 36 "zz" is 35 * 36 + 35 = 1295. "0x" without a hex digit after it converts just the 0,
    // so the end stays on the x. Base 1 is not valid and consumes nothing.
    const Case cases[] = {
        {"42x", 10, 42, 2},
        {"  +17", 10, 17, 5},
        {"0x1F", 16, 31, 4},
        {"0x1F", 0, 31, 4},
        {"017", 0, 15, 3},
        {"zz", 36, 1295, 2},
        {"4294967295", 10, 4294967295u, 10},
        {"4294967296", 10, 4294967295u, 10},  // saturates at 32 bits
        {"-1", 10, 4294967295u, 2},
        {"-5", 10, 4294967291u, 2},  // negated modulo 2^32
        {"x", 10, 0, 0},
        {"0x", 16, 0, 1},
        {"", 10, 0, 0},
        {"12", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        void* end = nullptr;
        EXPECT_EQ(ralStrToUL(k8, c.text, &end, c.base), c.value);
        EXPECT_EQ(static_cast<const char*>(end) - c.text, static_cast<std::ptrdiff_t>(c.used));
        // Widening char by char is enough because the table holds only ASCII text. The same rows
        // then check both string types.
        std::u16string wide(c.text, c.text + std::strlen(c.text));
        EXPECT_EQ(ralStrToUL(k16, wide.c_str(), &end, c.base), c.value);
        // Subtracting char16_t pointers counts units, not bytes, so one used value serves both
        // widths.
        EXPECT_EQ(static_cast<const char16_t*>(end) - wide.c_str(), static_cast<std::ptrdiff_t>(c.used));
    }
    // The end pointer is optional. The escape again ends after four digits, which leaves "42" as
    // the number.
    EXPECT_EQ(ralStrToUL(k16, u"\u300042", nullptr, 10), 42u);  // ideographic space is white space
}

TEST(RalString, ToLongAndBack)
{
    EXPECT_EQ(ralStrToL(k8, " -123abc"), -123);
    EXPECT_EQ(ralStrToL(k16, u"+77"), 77);
    // Values outside the 32-bit range are clamped to the nearest limit, here 2147483647, and do
    // not wrap.
    EXPECT_EQ(ralStrToL(k8, "99999999999"), INT32_MAX);
    EXPECT_EQ(ralStrToL(k8, "-99999999999"), INT32_MIN);
    EXPECT_EQ(ralStrToL(k16, u"abc"), 0);

    // Base 2 is the longest case: 32 digits and a terminator need 33 elements.
    char n[40];
    EXPECT_STREQ(static_cast<char*>(ralIToStr(k8, -42, n, 10)), "-42");
    EXPECT_STREQ(static_cast<char*>(ralIToStr(k8, 255, n, 16)), "ff");
    // The minus sign appears in base 10. In base 16 the value is written as its unsigned 32-bit
    // pattern, so -1 becomes eight f digits.
    EXPECT_STREQ(static_cast<char*>(ralIToStr(k8, -1, n, 16)), "ffffffff");
    EXPECT_STREQ(static_cast<char*>(ralIToStr(k8, 5, n, 2)), "101");
    // INT32_MIN has no positive counterpart in 32 bits, so a conversion that simply negates the
    // signed value would overflow.
    EXPECT_STREQ(static_cast<char*>(ralIToStr(k8, INT32_MIN, n, 10)), "-2147483648");
    // An unusable base leaves an empty, terminated string, so the buffer can still be read.
    EXPECT_STREQ(static_cast<char*>(ralIToStr(k8, 5, n, 1)), "");
    char16_t w[40];
    ralIToStr(k16, 1295, w, 36);
    EXPECT_EQ(std::u16string(w), u"zz");
}

TEST(RalString, SearchForward8AndBackward)
{
    const char16_t* w = u"a/b/c";
    EXPECT_EQ(ralStrRChr(k16, w, u'/'), w + 3);
    EXPECT_EQ(ralStrRChr(k16, w, u'x'), nullptr);
    EXPECT_EQ(ralStrRChr(k16, w, 0x10000 + u'/'), w + 3);  // the low 16 bits are sought
    const char* n = "a/b/c";
    EXPECT_EQ(ralStrRChr(k8, n, '/'), n + 3);
    EXPECT_EQ(ralStrRChr(k8, n, 0x100 + '/'), n + 3);  // the low byte is sought
    EXPECT_EQ(ralStrRChr(k8, n, 0), n + 5);  // the terminator can be found

    const char16_t* hw = u"hello world";
    EXPECT_EQ(ralStrStr(k16, hw, u"o w"), hw + 4);
    EXPECT_EQ(ralStrStr(k16, hw, u"xyz"), nullptr);
    // An empty pattern matches at the very start of the text.
    EXPECT_EQ(ralStrStr(k16, hw, u""), hw);
    const char* hn = "hello world";
    EXPECT_EQ(ralStrStr(k8, hn, "world"), hn + 6);
    // The text ends while the pattern still has an s to match, so a match on the first five
    // letters does not count.
    EXPECT_EQ(ralStrStr(k8, hn, "worlds"), nullptr);
}

TEST(RalString, CharacterAccess)
{
    const unsigned char bytes[] = {'a', 200, 0};
    EXPECT_EQ(ralCharIsAscii(k8, bytes), 1);
    EXPECT_EQ(ralCharIsAscii(k8, bytes + 1), 0);
    // The byte comes back as 200, without sign extension to a negative or very large value.
    EXPECT_EQ(ralCharGet(k8, bytes + 1), 200u);
    const char16_t units[] = {127, 128, 0x4e2d, 0};
    EXPECT_EQ(ralCharIsAscii(k16, units), 1);
    EXPECT_EQ(ralCharIsAscii(k16, units + 1), 0);
    EXPECT_EQ(ralCharGet(k16, units + 2), 0x4e2du);

    EXPECT_EQ(ralCharNext(k16, units), units + 1);
    EXPECT_EQ(ralCharNext(k8, bytes), bytes + 1);
    EXPECT_EQ(ralCharPrev(k16, units, units + 2), units + 1);
    // At the start of the text there is no previous character. The result is null, not a pointer
    // before the buffer, so callers stepping backwards must test for it.
    EXPECT_EQ(ralCharPrev(k16, units, units), nullptr);
    EXPECT_EQ(ralCharPrev(k8, bytes, bytes), nullptr);
    EXPECT_EQ(ralCharPrev(k8, bytes, bytes + 1), bytes);

    char16_t w[2] = {0, 0};
    ralCharPut(k16, w, 0x12345);
    // Just the low 16 bits are stored: 0x12345 becomes 0x2345.
    EXPECT_EQ(w[0], 0x2345);
    char n[2] = {0, 0};
    // The 8-bit store keeps the low byte, and 0x141 becomes 0x41, which is 'A'.
    ralCharPut(k8, n, 0x141);
    EXPECT_EQ(n[0], 'A');

    EXPECT_NE(ralCharIsSpace(k8, ' '), 0);
    EXPECT_NE(ralCharIsSpace(k8, '\t'), 0);
    EXPECT_EQ(ralCharIsSpace(k8, 'a'), 0);
    // The low byte of 0x120 is a space, yet the answer is no: the 8-bit check does not cut the
    // value down first. The UTF-16 check below does, so 0x10020 counts as a space there.
    EXPECT_EQ(ralCharIsSpace(k8, 0x120), 0);
    EXPECT_NE(ralCharIsSpace(k16, 0x3000), 0);
    EXPECT_NE(ralCharIsSpace(k16, 0x10020), 0);  // low 16 bits classified
    EXPECT_EQ(ralCharIsSpace(k16, 0x00A0), 0);  // no-break space
    EXPECT_EQ(ralCharIsSpace(k16, u'a'), 0);
}

TEST(RalString, TrimBothEnds)
{
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // The all-blank row matters most: trimming from both ends must meet and leave an empty string
    // without passing either end of the buffer.
    const Case cases[] = {{"  a b  ", "a b"}, {"   ", ""}, {"", ""}, {"x", "x"}, {"\t\nx y\r\n", "x y"}, {" x", "x"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Trimming works in place, so the literal is copied to a writable buffer. Table texts must
        // fit in 32 bytes with their terminator.
        char n[32];
        std::strcpy(n, c.text);
        ralStrTrim(k8, n);
        EXPECT_STREQ(n, c.trimmed);
        std::u16string w(c.text, c.text + std::strlen(c.text));
        std::u16string expect(c.trimmed, c.trimmed + std::strlen(c.trimmed));
        ralStrTrim(k16, w.data());
        // The trim writes through data() and cannot change the size that w records, so the result
        // is read again up to its terminator.
        EXPECT_EQ(std::u16string(w.c_str()), expect);
    }
    ralStrTrim(k16, nullptr);  // nothing happens
    char16_t w[] = u"\u3000\u4e2d\u3000";
    ralStrTrim(k16, w);
    EXPECT_EQ(std::u16string(w), u"\u4e2d");
}

TEST(RalString, DuplicateFromAnsi)
{
    auto* w = static_cast<char16_t*>(ralStrDupFromAnsi(k16, "ab\xe9"));
    ASSERT_NE(w, nullptr);
    // The byte 0xE9 must come out as the single unit U+00E9, not be sign-extended to 0xFFE9.
    EXPECT_EQ(std::u16string(w), u"ab\u00e9");
    // The caller owns the duplicate and releases it with free.
    std::free(w);
    auto* n = static_cast<char*>(ralStrDupFromAnsi(k8, "ab"));
    ASSERT_NE(n, nullptr);
    EXPECT_STREQ(n, "ab");
    std::free(n);
    EXPECT_EQ(ralStrDupFromAnsi(k8, nullptr), nullptr);
}

TEST(RalString, PrintfInBothTypes)
{
    char n[64];
    EXPECT_EQ(ralSPrintf(k8, n, "%d-%s-%04x", 7, "ab", 255), 9);
    EXPECT_STREQ(n, "7-ab-00ff");
    char16_t w[64];
    // The result counts UTF-16 units without the terminator: 1 + 1 + 1 + 1 + 4 = 8.
    EXPECT_EQ(ralSPrintf(k16, w, u"%d-%s-%04x", 7, u"\u4e2d", 255), 8);
    EXPECT_EQ(std::u16string(w), u"7-\u4e2d-00ff");
    // With a UTF-16 format, %s takes a UTF-16 string and %hs an 8-bit one. Precision cuts "xyz" to
    // "xy", width pads on the left, and the minus flag pads on the right.
    EXPECT_EQ(ralSPrintf(k16, w, u"[%5s|%-3s|%.2s|%hs|%c|%%]", u"ab", u"c", u"xyz", "na", u'\u4e2d'), 21);
    EXPECT_EQ(std::u16string(w), u"[   ab|c  |xy|na|\u4e2d|%]");
    // The star takes the width 4 from the arguments before the value 5. The pieces add up to 4 + 1
    // + 5 + 1 + 3 + 1 + 2 = 17.
    EXPECT_EQ(ralSPrintf(k16, w, u"%*d|%.3f|%lu|%lld", 4, 5, 1.5, 123ul, -9ll), 17);
    EXPECT_EQ(std::u16string(w), u"   5|1.500|123|-9");
    EXPECT_EQ(ralSPrintf(k16, w, u"%n", nullptr), -1);  // refused
    // Type 2 is 8-bit.
    EXPECT_EQ(ralSPrintf(2, n, "%s", "x"), 1);
    EXPECT_STREQ(n, "x");
}

// The UTF-16 formatter against the C library's 8-bit output for the same conversion.
template<class... Args> void expectUtf16LikeC(const char* format, Args... args)
{
    SCOPED_TRACE(format);
    char expected[128];
    // snprintf returns the length of the full output even when it cuts it off. Any format added
    // here must give fewer than 128 characters, since the comparison below reads length characters
    // from expected.
    const int length = std::snprintf(expected, sizeof expected, format, args...);
    std::u16string wideFormat(format, format + std::strlen(format));
    char16_t out[128];
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_EQ(ralSPrintf(k16, out, wideFormat.c_str(), args...), length);
    EXPECT_EQ(std::u16string(out), std::u16string(expected, expected + length));
}

TEST(RalString, Utf16PointerLongAndLongDoubleConversionsMatchTheCLibrary)
{
    int anchor = 0;
    void* pointer = &anchor;
    // The text of %p is left to the C library, so it is compared with snprintf's output and not
    // with a fixed string.
    expectUtf16LikeC("%p", pointer);
    expectUtf16LikeC("[%20p|%-20p]", pointer, pointer);
    expectUtf16LikeC("%p", static_cast<void*>(nullptr));
    expectUtf16LikeC("%ld|%ld|%+ld", LONG_MIN, LONG_MAX, 42L);
    expectUtf16LikeC("%lx|%#lo|%08ld", 0xDEADBEEFL, 8L, -123L);
    expectUtf16LikeC("%llu|%llu|%llx", ULLONG_MAX, 0ULL, 0x0123456789ABCDEFULL);
    expectUtf16LikeC("%Lf|%.2Lf|%12.3Lf", 12345.678L, -0.005L, 3.14159265358979323846L);
    // The product, 1e400, is beyond the range of double. Where long double is no wider than double
    // it becomes infinity, and both formatters must still agree.
    expectUtf16LikeC("%Le|%Lg", 1.0e300L * 1.0e100L, 0.0001L);
    // A conversion mix keeps each argument's width: a long double between ints must not shift them.
    expectUtf16LikeC("%d %Lf %d %llu %p", 1, 2.5L, 3, 4ULL, pointer);
}

// Every function treats string type 2 as 8-bit text, exactly as type 0.
TEST(RalString, TypeTwoIsEightBitInEveryFunction)
{
    for (std::int32_t type : {0, 2}) {
        SCOPED_TRACE(type);
        char a[32];
        EXPECT_EQ(ralStrCpy(type, a, "ab"), a);
        EXPECT_EQ(ralStrCat(type, a, "c"), a);
        EXPECT_STREQ(a, "abc");
        char n[5] = {'#', '#', '#', '#', '#'};
        ralStrNCpy(type, n, "x", 4);
        // The explicit length 5 keeps the embedded zeros in the expected string: one character,
        // three padding terminators, then the untouched marker.
        EXPECT_EQ(std::string(n, 5), std::string("x\0\0\0#", 5));
        EXPECT_EQ(ralStrNCmp(type, "abc", "abd", 2), 0);
        EXPECT_LT(ralStrNCmp(type, "abc", "abd", 3), 0);
        void* end = nullptr;
        const char* num = "42x";
        EXPECT_EQ(ralStrToUL(type, num, &end, 10), 42u);
        EXPECT_EQ(end, num + 2);
        const char* path = "a/b/c";
        EXPECT_EQ(ralStrRChr(type, path, '/'), path + 3);
        EXPECT_EQ(ralStrStr(type, path, "b/"), path + 2);
        EXPECT_EQ(ralStrLen(type, "abc"), 3u);
        EXPECT_EQ(ralStrByteLen(type, "abc"), 3u);
        EXPECT_EQ(ralCharWidth(type), 1);
        EXPECT_EQ(ralCharSize(type), 1);
        const unsigned char bytes[] = {'a', 200, 0};
        EXPECT_EQ(ralCharIsAscii(type, bytes), 1);
        EXPECT_EQ(ralCharIsAscii(type, bytes + 1), 0);
        EXPECT_EQ(ralCharGet(type, bytes + 1), 200u);
        EXPECT_EQ(ralCharNext(type, bytes), bytes + 1);
        EXPECT_EQ(ralCharPrev(type, bytes, bytes + 1), bytes);
        EXPECT_EQ(ralCharPrev(type, bytes, bytes), nullptr);
        char put[2] = {0, 0};
        ralCharPut(type, put, 0x142);
        EXPECT_EQ(put[0], 'B');
        EXPECT_NE(ralCharIsSpace(type, ' '), 0);
        EXPECT_EQ(ralCharIsSpace(type, 0x3000), 0);  // not an 8-bit character
        EXPECT_EQ(ralStrToL(type, " -12"), -12);
        char digits[16];
        EXPECT_STREQ(static_cast<char*>(ralIToStr(type, 255, digits, 16)), "ff");
        char trimmed[] = "  a b  ";
        ralStrTrim(type, trimmed);
        EXPECT_STREQ(trimmed, "a b");
        auto* dup = static_cast<char*>(ralStrDupFromAnsi(type, "ab"));
        ASSERT_NE(dup, nullptr);
        EXPECT_STREQ(dup, "ab");  // one byte per character
        std::free(dup);
        char out[16];
        EXPECT_EQ(ralSPrintf(type, out, "%s-%d", "x", 5), 3);
        EXPECT_STREQ(out, "x-5");
    }
}

}  // namespace
