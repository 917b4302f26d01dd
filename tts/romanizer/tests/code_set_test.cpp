// Code sets, multibyte searches and the UTF-16 / code page 950 converter, checked against the C library.
#include "code_set.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace tts::romanizer {
namespace {

class CodeSetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(selectCodeSet(950), 0); }
    void TearDown() override { selectCodeSet(950); }
};

TEST_F(CodeSetTest, CharacterLengthsBySelectedSet)
{
    EXPECT_EQ(mbCharLength("\xA4\x40"), 2);
    EXPECT_EQ(mbCharLength("\xA4"), 1);
    EXPECT_EQ(mbCharLength("A"), 1);
    ASSERT_EQ(selectCodeSet(18030), 0);
    EXPECT_EQ(mbCharLength("\x81\x30\x81\x30"), 4);
    EXPECT_EQ(mbCharLength("\x81\x30"), 2);
    EXPECT_EQ(mbCharLength("\xB0\xA1"), 2);
    EXPECT_EQ(mbCharLength("\x41"), 1);
    EXPECT_EQ(selectCodeSet(936), -1);
    EXPECT_EQ(activeCodeSet()->id, 18030);
    ASSERT_EQ(selectCodeSet(1252), 0);
    EXPECT_EQ(mbCharLength("\xA4\x40"), 1);
}

TEST_F(CodeSetTest, SearchesStepByCharacter)
{
    // 0xA4 0x41 0x42: "AB" at the second byte is inside the double-byte character.
    const char text[] = "\xA4\x41\x42\x41\x42";
    EXPECT_EQ(mbStrStr(text, "AB"), text + 3);
    EXPECT_EQ(mbStrStr(text, ""), text);
    EXPECT_EQ(mbStrStr(text, "XY"), nullptr);
    EXPECT_EQ(mbStrChr(text, 'A'), text + 3);
    EXPECT_EQ(mbStrChr(text, 0xA441), text);
    EXPECT_EQ(mbStrChr(text, 'Z'), nullptr);
}

std::u16string convertBack(CodeSetConverter& c, const char* mb)
{
    char16_t* u = nullptr;
    EXPECT_EQ(c.multibyteToUnicode(mb, &u), 0);
    return u ? std::u16string(u) : std::u16string();
}

TEST_F(CodeSetTest, ConvertsBothWays)
{
    struct Case {
        const char* name;
        std::u16string utf16;
        std::string mb;
    } cases[] = {
        {"U+0080", u"\u0080", "\x80"},   {"U+4E00", u"\u4E00", "\xA4\x40"},
        {"euro", u"\u20AC", "\xA3\xE1"}, {"ten keeps its hanzi code", u"\u5341\u5345", "\xA4\x51\xA4\xCA"},
        {"ascii", u"ab1", "ab1"},
    };
    CodeSetConverter c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        char* mb = nullptr;
        ASSERT_EQ(c.unicodeToMultibyte(k.utf16.c_str(), &mb), 0);
        EXPECT_EQ(std::string(mb), k.mb);
        EXPECT_EQ(convertBack(c, k.mb.c_str()), k.utf16);
    }
    // The symbol-area duplicates still read as the hanzi.
    EXPECT_EQ(convertBack(c, "\xA2\xCC\xA2\xCE"), u"\u5341\u5345");
}

// The cent, pound and yen signs of Western text, which code page 950 lacks, become its full-width signs.
TEST_F(CodeSetTest, WesternCurrencySignsBecomeTheirFullWidthForms)
{
    CodeSetConverter c;
    char* mb = nullptr;
    ASSERT_EQ(c.unicodeToMultibyte(u"\u00A35 \u00A2 \u00A5 ?", &mb), 0);
    EXPECT_STREQ(mb,
                 "\xA2\x47"
                 "5 \xA2\x46 \xA2\x44 ?");
    EXPECT_EQ(convertBack(c, mb), u"\uFFE15 \uFFE0 \uFFE5 ?");
}

// Signs of Western text that the code page lacks (and the section sign, whose own code reads as nothing) take
// the unassigned codes 0xA3C0 to 0xA3CA, which convert back to the signs.
TEST_F(CodeSetTest, SignsWithoutACodeTakeUnassignedCodes)
{
    struct Case {
        const char* name;
        char16_t sign;
        const char* mb;
    };
    const Case cases[] = {
        {"one half", u'\u00BD', "\xA3\xC0"},       {"one quarter", u'\u00BC', "\xA3\xC1"},
        {"three quarters", u'\u00BE', "\xA3\xC2"}, {"squared", u'\u00B2', "\xA3\xC3"},
        {"cubed", u'\u00B3', "\xA3\xC4"},          {"copyright", u'\u00A9', "\xA3\xC5"},
        {"registered", u'\u00AE', "\xA3\xC6"},     {"trademark", u'\u2122', "\xA3\xC7"},
        {"per mille", u'\u2030', "\xA3\xC8"},      {"micro", u'\u00B5', "\xA3\xC9"},
        {"section", u'\u00A7', "\xA3\xCA"},
    };
    CodeSetConverter c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::u16string text = std::u16string(u"a") + k.sign + u"1";
        char* mb = nullptr;
        ASSERT_EQ(c.unicodeToMultibyte(text.c_str(), &mb), 0);
        EXPECT_EQ(std::string(mb), std::string("a") + k.mb + "1");
        EXPECT_EQ(convertBack(c, mb), text);
    }
    // The neighbouring unassigned code still has no character.
    EXPECT_EQ(convertBack(c, "\xA3\xCB"), u"?");
}

// A character the code page lacks is skipped as a blank: written as "?", each ended a sentence as a question.
// The question mark itself stays.
TEST_F(CodeSetTest, UnmappedBecomeBlanksOneWayAndQuestionMarksBack)
{
    CodeSetConverter c;
    char* mb = nullptr;
    const char16_t outside[] = {0x3400, 0xE000, 0xD83C, 0xDF89, u'?', 0};  // and an emoji's two halves
    ASSERT_EQ(c.unicodeToMultibyte(outside, &mb), 0);
    EXPECT_STREQ(mb, "    ?");
    EXPECT_EQ(convertBack(c, "a\xA4"), u"a?");  // lone lead byte before the end
    EXPECT_EQ(convertBack(c, "\xA4\x20x"), u"?x");  // trail byte below 0x40: one '?' for both
    EXPECT_EQ(convertBack(c, "\x81\x30\x81\x30"), u"??");  // a four-byte sequence of code set 18030
    EXPECT_EQ(convertBack(c, "\x81\x40"), u"?");  // user-defined area
    char16_t* u = nullptr;
    EXPECT_EQ(c.multibyteToUnicode(nullptr, &u), 0);
    EXPECT_EQ(u, nullptr);
}

// A Latin letter with a diacritic that the code page lacks is written as its base letter, one for one, its
// case kept.
TEST_F(CodeSetTest, LatinLettersWithDiacriticsBecomeTheirBaseLetters)
{
    CodeSetConverter c;
    char* mb = nullptr;
    ASSERT_EQ(c.unicodeToMultibyte(u"Jos\u00E9 Ren\u00E9e na\u00EFve \u00C5\u0141\u017E\u017F", &mb), 0);
    EXPECT_STREQ(mb, "Jose Renee naive ALzs");
    // Past the table (Latin Extended-B) a letter is skipped as any unknown character is.
    ASSERT_EQ(c.unicodeToMultibyte(u"\u0180x", &mb), 0);
    EXPECT_STREQ(mb, " x");
}

#if QX_ROMANIZER_SIMPLIFIED
// A simplified character outside the code page is written as its traditional form; one the code page has
// (后, 干) stays as it is.
TEST_F(CodeSetTest, SimplifiedCharactersBecomeTheirTraditionalForms)
{
    CodeSetConverter c;
    char* mb = nullptr;
    ASSERT_EQ(c.unicodeToMultibyte(u"我们去银行。这书说后干", &mb), 0);
    EXPECT_EQ(convertBack(c, mb), u"我們去銀行。這書說后干");
}
#endif

TEST_F(CodeSetTest, ResultBuffersGrowInStepsOf256)
{
    CodeSetConverter c;
    char* mb = nullptr;
    std::u16string s(127, u'a');
    ASSERT_EQ(c.unicodeToMultibyte(s.c_str(), &mb), 0);
    EXPECT_EQ(c.multibyteCapacity(), 256u);
    s += u'a';
    ASSERT_EQ(c.unicodeToMultibyte(s.c_str(), &mb), 0);
    EXPECT_EQ(c.multibyteCapacity(), 512u);
    EXPECT_EQ(std::string(mb), std::string(128, 'a'));
    char16_t* u = nullptr;
    ASSERT_EQ(c.multibyteToUnicode(std::string(300, 'b').c_str(), &u), 0);
    EXPECT_EQ(c.unicodeCapacity(), 512u);
}

// Every double-byte code against the C library's own CP950 converter: the same character, and back to the
// same code, except where several codes share one character (the first code wins, and U+5341 / U+5345 keep
// their hanzi codes).
TEST_F(CodeSetTest, AgreesWithTheLibraryOverTheWholeTable)
{
    iconv_t toU = iconv_open("UTF-16LE", "CP950");
    iconv_t toMb = iconv_open("CP950", "UTF-16LE");
    ASSERT_NE(toU, reinterpret_cast<iconv_t>(-1));
    ASSERT_NE(toMb, reinterpret_cast<iconv_t>(-1));
    const CodeSetTable& t = cp950Table();
    int mapped = 0, shared = 0;
    for (unsigned b1 = 0x81; b1 <= 0xFE; ++b1) {
        for (unsigned b2 = 0x40; b2 <= 0xFF; ++b2) {
            char in[2] = {static_cast<char>(b1), static_cast<char>(b2)};
            unsigned char out[8];
            char* ip = in;
            char* op = reinterpret_cast<char*>(out);
            size_t il = 2, ol = sizeof out;
            iconv(toU, nullptr, nullptr, nullptr, nullptr);
            bool ok = iconv(toU, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && sizeof out - ol == 2;
            std::uint32_t code = b1 << 8 | b2;
            std::uint32_t mine = multibyteCharToUnicode(code, t);
            if (!ok) {
                ASSERT_EQ(mine, 0x3Fu) << std::hex << code;
                continue;
            }
            std::uint32_t u = out[0] | out[1] << 8;
            ASSERT_EQ(mine, u) << std::hex << code;
            ++mapped;
            std::uint32_t back = unicodeCharToMultibyte(u, t);
            ASSERT_EQ(multibyteCharToUnicode(back, t), u) << std::hex << code;
            char uin[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            unsigned char mb[4];
            ip = uin;
            op = reinterpret_cast<char*>(mb);
            il = 2, ol = sizeof mb;
            iconv(toMb, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(iconv(toMb, &ip, &il, &op, &ol), static_cast<size_t>(-1));
            std::uint32_t lib = mb[0] << 8 | mb[1];
            if (back != lib) {
                ++shared;
                EXPECT_TRUE(back < lib || u == 0x5341 || u == 0x5345) << std::hex << u;
            }
        }
    }
    iconv_close(toU);
    iconv_close(toMb);
    EXPECT_GT(mapped, 13000);
    EXPECT_LT(shared, 20);
}

TEST_F(CodeSetTest, ConverterLengthIgnoresTheActiveSet)
{
    EXPECT_EQ(convCharLength("\xA4\x40"), 2);
    EXPECT_EQ(convCharLength("\xA4"), 1);
    EXPECT_EQ(convCharLength("\x80\x40"), 1);
    EXPECT_EQ(convCharLength("\xFF\x40"), 1);
}

}  // namespace
}  // namespace tts::romanizer
