// Code-page conversion: 1252 both ways with its high half, the default character, UTF-8, sizes.
#include <gtest/gtest.h>

#include <string>

#include "ce/codepage.h"

namespace {

TEST(CodePage, Cp1252BothWays)
{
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

}  // namespace
