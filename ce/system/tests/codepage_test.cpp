// Code-page conversion: 1252 both ways with its high half, the default character, UTF-8, sizes; the double-byte
// code pages and CP_ACP after the locale.
#include <gtest/gtest.h>

#include <string>

#include "ce/codepage.h"
#include "ce_testing/temp_env.h"

namespace {

TEST(CodePage, Cp1252BothWays)
{
    ce::test::ScopedEnv locale("CE_LOCALE", nullptr);
    const char16_t text[] = u"Gr\u00fc\u00dfe \u20ac\u2019";
    char out[16];
    BOOL used = TRUE;
    int n = WideCharToMultiByte(CP_ACP, 0, text, -1, out, sizeof out, nullptr, &used);
    ASSERT_EQ(n, 9);
    EXPECT_STREQ(out,
                 "Gr\xfc\xdf"
                 "e \x80\x92");
    EXPECT_FALSE(used);
    char16_t back[16];
    ASSERT_EQ(MultiByteToWideChar(1252, 0, out, -1, back, 16), 9);
    EXPECT_EQ(std::u16string(back), text);
}

TEST(CodePage, UnmappableCharactersUseTheDefault)
{
    ce::test::ScopedEnv locale("CE_LOCALE", "en_us");
    const char16_t text[] = {0x4F60, u'a', 0x597D};
    char out[4];
    BOOL used = FALSE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 3, out, 4, nullptr, &used), 3);
    EXPECT_EQ(std::string(out, 3), "?a?");
    EXPECT_TRUE(used);
    const char star = '*';
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 3, out, 4, &star, nullptr), 3);
    EXPECT_EQ(std::string(out, 3), "*a*");
}

TEST(CodePage, Utf8AndSizes)
{
    const char16_t text[] = u"\u4f60x";
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 2, nullptr, 0, nullptr, nullptr), 4);
    char small[2];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 2, small, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    char16_t wide[4];
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xe4\xbd\xa0x", 4, wide, 4), 2);
    EXPECT_EQ(wide[0], 0x4F60);
    EXPECT_EQ(MultiByteToWideChar(936, 0, "x", 1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The system's code page follows CE_LOCALE; locales without a code page of their own keep 1252.
TEST(CodePage, SystemCodePageFollowsTheLocale)
{
    const struct {
        const char* locale;
        UINT page;
    } cases[] = {{nullptr, 1252}, {"en_us", 1252}, {"zh_tw", 950}, {"ZH_TW", 950},
                 {"ja_jp", 932},  {"zh_cn", 1252}, {"de_de", 1252}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale ? c.locale : "(unset)");
        ce::test::ScopedEnv locale("CE_LOCALE", c.locale);
        EXPECT_EQ(GetACP(), c.page);
    }
}

struct Conversion {
    const char* name;
    const char* locale;
    UINT page;
    std::u16string wide;
    std::string narrow;
    bool usedDefault;
    std::u16string back;  // the narrow text read back, when it is not `wide`
};

// UTF-16 to 8-bit and back through CP_ACP or a named code page, with -1 lengths, explicit lengths and the sizing
// call, under each locale.
TEST(CodePage, ConversionTable)
{
    const Conversion cases[] = {
        {"ascii zh_tw", "zh_tw", CP_ACP, u"call smith", "call smith", false, {}},
        {"hanzi zh_tw", "zh_tw", CP_ACP, u"打電話", "\xa5\xb4\xb9\x71\xb8\xdc", false, {}},
        {"mixed zh_tw", "zh_tw", CP_ACP, u"約會 at 9", "\xac\xf9\xb7\x7c at 9", false, {}},
        {"euro 950",
         "en_us",
         950,
         u"\u20ac5",
         "\xa3\xe1"
         "5",
         false,
         {}},
        {"simplified only", "zh_tw", CP_ACP, u"电話", "?\xb8\xdc", true, u"?話"},
        {"surrogate pair is one character", "zh_tw", CP_ACP, u"a\U0001F600b", "a?b", true, u"a?b"},
        {"lone surrogate", "zh_tw", 950, std::u16string(u"x\xD800y"), "x?y", true, u"x?y"},
        {"latin letter 950 lacks", "zh_tw", CP_ACP, u"caf\u00e9", "caf?", true, u"caf?"},
        {"hanzi en_us", "en_us", CP_ACP, u"打x", "?x", true, u"?x"},
        {"latin en_us", "en_us", CP_ACP, u"caf\u00e9", "caf\xe9", false, {}},
        {"unset is 1252", nullptr, CP_ACP, u"\u20ac", "\x80", false, {}},
        {"kana ja_jp",
         "ja_jp",
         CP_ACP,
         u"こんにちは日本",
         "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x93\xfa\x96\x7b",
         false,
         {}},
        {"simplified hanzi under ja_jp", "ja_jp", CP_ACP, u"话", "?", true, u"?"},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.name);
        ce::test::ScopedEnv locale("CE_LOCALE", c.locale);
        const int length = static_cast<int>(c.wide.size());
        // Sizing call with -1 counts the terminator.
        EXPECT_EQ(WideCharToMultiByte(c.page, 0, c.wide.c_str(), -1, nullptr, 0, nullptr, nullptr),
                  static_cast<int>(c.narrow.size()) + 1);
        char out[32];
        BOOL used = !c.usedDefault;
        ASSERT_EQ(WideCharToMultiByte(c.page, 0, c.wide.c_str(), -1, out, sizeof out, nullptr, &used),
                  static_cast<int>(c.narrow.size()) + 1);
        EXPECT_EQ(std::string(out), c.narrow);
        EXPECT_EQ(used != FALSE, c.usedDefault);
        // An explicit length writes no terminator.
        ASSERT_EQ(WideCharToMultiByte(c.page, 0, c.wide.data(), length, out, sizeof out, nullptr, nullptr),
                  static_cast<int>(c.narrow.size()));
        EXPECT_EQ(std::string(out, c.narrow.size()), c.narrow);

        const std::u16string expectedBack = c.back.empty() ? c.wide : c.back;
        EXPECT_EQ(MultiByteToWideChar(c.page, 0, c.narrow.c_str(), -1, nullptr, 0),
                  static_cast<int>(expectedBack.size()) + 1);
        char16_t back[32];
        ASSERT_EQ(MultiByteToWideChar(c.page, 0, c.narrow.c_str(), -1, back, 32),
                  static_cast<int>(expectedBack.size()) + 1);
        EXPECT_EQ(std::u16string(back), expectedBack);
        ASSERT_EQ(MultiByteToWideChar(c.page, 0, c.narrow.data(), static_cast<int>(c.narrow.size()), back, 32),
                  static_cast<int>(expectedBack.size()));
        EXPECT_EQ(std::u16string(back, expectedBack.size()), expectedBack);
    }
}

// A buffer one unit short fails as a whole; a given default character is used for the double-byte pages too.
TEST(CodePage, DoubleByteSizesAndDefault)
{
    ce::test::ScopedEnv locale("CE_LOCALE", "zh_tw");
    char out[8] = "xxxxxxx";
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"打電話", -1, out, 6, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"打電話", -1, out, 7, nullptr, nullptr), 7);
    char16_t wide[4];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xa5\xb4\xb9\x71", -1, wide, 2), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xa5\xb4\xb9\x71", -1, wide, 3), 3);
    EXPECT_EQ(std::u16string(wide), u"打電");

    const char star = '*';
    BOOL used = FALSE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"电話", 2, out, 8, &star, &used), 3);
    EXPECT_EQ(std::string(out, 3), "*\xb8\xdc");
    EXPECT_TRUE(used);
}

// Bytes that are no character of code page 950 read as '?', one per byte that starts none; the walk goes on.
TEST(CodePage, BrokenDoubleByteInput)
{
    ce::test::ScopedEnv locale("CE_LOCALE", "zh_tw");
    const struct {
        const char* name;
        std::string narrow;
        std::u16string wide;
    } cases[] = {
        {"lead byte at the end", "a\xa5", u"a?"},
        {"lead byte before ascii",
         "\xa5"
         "0b",
         u"?0b"},
        {"lead byte before the terminator", std::string("\xa5\0", 2), std::u16string(u"?\0", 2)},
        {"good pair after a bad one", "\xff\xa5\xb4", u"?打"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char16_t out[8];
        ASSERT_EQ(MultiByteToWideChar(950, 0, c.narrow.data(), static_cast<int>(c.narrow.size()), out, 8),
                  static_cast<int>(c.wide.size()));
        EXPECT_EQ(std::u16string(out, c.wide.size()), c.wide);
    }
}

}  // namespace
