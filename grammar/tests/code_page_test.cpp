// Code pages, locales and double-byte text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "code_page.h"
#include "grammar/kx.h"
#include "support/test_files.h"

using namespace grammar;

namespace {

// Each test starts with SPCH_CODEPAGE and LANG unset; their values from before come back afterwards.
class CodePageTest : public ::testing::Test {
protected:
    void SetUp() override { SelectCodePage(1252); }
    void TearDown() override { SelectCodePage(1252); }
    ce::test::ScopedEnv codePage_{"SPCH_CODEPAGE", nullptr};
    ce::test::ScopedEnv lang_{"LANG", nullptr};
};

TEST_F(CodePageTest, UnknownCodePageFallsBackTo1252)
{
    EXPECT_EQ(SelectCodePage(437), 1);
    EXPECT_EQ(CurrentCodePage(), 1252);
    EXPECT_EQ(SelectCodePage(850), 1);
    EXPECT_EQ(CurrentCodePage(), 850);
    EXPECT_EQ(SelectCodePage(0), 1);
    EXPECT_EQ(CurrentCodePage(), 850);
}

TEST_F(CodePageTest, DoubleByteCharacters)
{
    const char text[] = "\xB0\xA1x";
    EXPECT_EQ(SelectCodePage(936), 2);
    EXPECT_EQ(CharAt(text), 0xB0A1u);
    EXPECT_EQ(NextChar(text), text + 2);
    std::string built;
    AppendChar(built, 0xB0A1);
    AppendChar(built, 'x');
    EXPECT_EQ(built, text);
    SelectCodePage(1252);
    EXPECT_EQ(CharAt(text), 0xB0u);
    EXPECT_EQ(NextChar(text), text + 1);
}

TEST_F(CodePageTest, LocaleNamesIgnoreCase)
{
    KxSetlang("zh_cn");
    EXPECT_EQ(CurrentCodePage(), 936);
    KxSetlang("en_US");
    EXPECT_EQ(CurrentCodePage(), 936);
    KxSetlang(nullptr);
    EXPECT_EQ(CurrentCodePage(), 936);
}

TEST_F(CodePageTest, SetlangKeepsTheSingleByteFlag)
{
    KxSetlang("Ja_JP");
    EXPECT_EQ(CurrentCodePage(), 932);
    EXPECT_TRUE(IsLeadByte(0x81));
    // "\x81/" is one character in 932, but the flag is still single-byte, so the search is byte-wise.
    const char text[] = "a\x81/b";
    EXPECT_EQ(LastIndexOf(text, '/'), text + 2);
    const char text2[] = "a\x81\x5C";
    EXPECT_EQ(LastIndexOf(text2, 0x5C), text2 + 2);
    SelectCodePage(932);
    // Double-byte walk for bytes of 0x40 and above: the 0x5C after a lead byte is a trail byte.
    EXPECT_EQ(LastIndexOf(text2, 0x5C), nullptr);
}

TEST_F(CodePageTest, LeadBytesOf932)
{
    SelectCodePage(932);
    EXPECT_FALSE(IsLeadByte(0xA0));
    EXPECT_TRUE(IsLeadByte(0xFC));
    EXPECT_FALSE(IsLeadByte(0xFD));
    EXPECT_TRUE(IsLeadByte(0x9F));
    EXPECT_FALSE(IsLeadByte(0x80));
}

TEST_F(CodePageTest, EnvironmentChoosesTheCodePage)
{
    setenv("SPCH_CODEPAGE", "949", 1);
    EXPECT_EQ(SelectCodePage(1252), 2);
    EXPECT_EQ(CurrentCodePage(), 949);
    setenv("SPCH_CODEPAGE", "0", 1);
    setenv("LANG", "Zh_TW", 1);
    EXPECT_EQ(SelectCodePage(1252), 2);
    EXPECT_EQ(CurrentCodePage(), 950);
    unsetenv("SPCH_CODEPAGE");
    setenv("LANG", "zh_TW", 1);
    EXPECT_EQ(SelectCodePage(437), 1);
    EXPECT_EQ(CurrentCodePage(), 1252);
}

TEST_F(CodePageTest, CompareWordsNoCase)
{
    EXPECT_EQ(CompareWordsNoCase("Smith", "sMITH"), 0);
    EXPECT_LT(CompareWordsNoCase("abc", "abd"), 0);
    EXPECT_GT(CompareWordsNoCase("abc", "ab"), 0);
    EXPECT_NE(CompareWordsNoCase("\xC9", "\xE9"), 0);  // only A to Z fold
    SelectCodePage(936);
    // After a lead byte the following byte is compared exactly: 0x41 and 0x61 differ there.
    EXPECT_NE(CompareWordsNoCase("\xB0\x41", "\xB0\x61"), 0);
    EXPECT_EQ(CompareWordsNoCase("\xB0\xA1Z", "\xB0\xA1z"), 0);
}

}  // namespace
