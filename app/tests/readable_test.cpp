// Speakable text conversion: a table of cases per mode and locale, the sizing call and its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readable/readable.h"

namespace {

// One row of the table. The number of inputs is part of the case, since its size is passed as the
// count: four strings in mode 1 expect kReadableEmpty although none of them is empty. Where rc is
// not 0 the expected text is not looked at.
struct Case {
    const char16_t* locale;
    std::int32_t mode;
    std::vector<const char16_t*> inputs;
    std::int32_t rc;
    std::u16string expected;
};

// Cuts each UTF-16 unit to one char, which is enough for the ASCII locale names in the failure
// messages. The converted texts are not passed through it.
std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(MakeReadable, ConvertsByModeAndLocale)
{
    // Near misses stand beside the rows they resemble. "12 Main St" has its number spelled out and
    // keeps its own blank, hence two blanks before "Main", while "12th" stays whole. In Japanese
    // "09:05" loses its leading zeros, but "9:30" and "10:30:5", with a one-digit field, come back
    // as written.
    const Case cases[] = {
        {u"en_us",
         1,
         {u"12 Main St", u"Springfield", u"IL", u"627", u"USA"},
         0,
         u"1 2  Main St Springfield IL 6 2 7, USA"},
        {u"de_de",
         1,
         {u"12 Main St", u"Springfield", u"IL", u"627", u"USA"},
         0,
         u"1 2  Main St 6 2 7 Springfield IL, USA"},
        {u"zh_tw",
         1,
         {u"中山路 5", u"台北市", u"台灣", u"100", u"中華民國"},
         0,
         u", 中華民國 台灣 台北市 中山路 5 1 0 0"},
        {u"EN_US", 1, {u"12th Avenue", u"", u"", u"", u""}, 0, u"12th Avenue"},
        {u"ko_kr", 1, {u"12 Main St", u"", u"", u"", u""}, 0, u""},
        {u"ja_jp",
         1,
         {u"千代田1-1", u"千代田区", u"東京都", u"100\uFF0D0001", u"日本 "},
         0,
         u"100-0001東京都千代田区千代田1-1"},
        {u"ja_jp", 5, {u"09:05"}, 0, u"9時5分"},
        {u"ja_jp", 5, {u"10:30:00"}, 0, u"10時30分0秒"},
        {u"ja_jp", 5, {u"9:30"}, 0, u"9:30"},
        {u"ja_jp", 5, {u"10:30:5"}, 0, u"10:30:5"},
        {u"ja_jp", 2, {u"x.y"}, 0, u"X,ドット,Y"},
        {u"ja_jp", 6, {u"a b@か"}, 0, u"A, B,アット,か"},
        {u"ja_jp", 3, {u"(03)1234-5678"}, 0, u"0,3\t1,2,3,4\t5,6,7,8"},
        {u"ja_jp", 3, {u"03(1234)5"}, 0, u"0,3\t1,2,3,4\t5"},
        {u"en_us", 3, {u"(555) 123-4567"}, 0, u" 5 5 5.  1 2 3.  4 5 6 7"},
        {u"en_us", 3, {u"+1 555 x"}, 0, u" 1 5 5 5"},
        {u"en_us", 3, {u"+ ("}, 0, u"+ ("},
        {u"en_us", 2, {u"ann@example.com"}, 0, u"ann@example.com"},
        {u"ko_kr", 5, {u"10:30"}, 0, u"10:30"},
        {u"en_us", 4, {u"March ", u"13"}, 0, u"March 13"},
        {u"en_us", 7, {u"x"}, kReadableBadMode, u""},
        {u"en_us", 1, {u"a", u"b", u"c", u"d"}, kReadableEmpty, u""},
        {u"en_us", 3, {u""}, kReadableEmpty, u""},
        {u"ja_jp", 1, {u"", u"", u"", u"", u""}, kReadableEmpty, u""},
    };
    for (const Case& c : cases) {
        char16_t out[256] = {};
        std::int32_t rc =
            MakeReadableEx(c.locale, static_cast<std::int32_t>(c.inputs.size()), c.inputs.data(), out, 256, c.mode);
        // The code is checked for every row, the text only after success, so a refusal promises
        // nothing here about the buffer.
        EXPECT_EQ(rc, c.rc) << narrow(c.locale) << " mode " << c.mode;
        if (rc == 0) {
            EXPECT_EQ(std::u16string(out), c.expected) << narrow(c.locale) << " mode " << c.mode;
        }
    }
}

TEST(MakeReadable, JapanesePostalCodeOfTheCallerIsNotChanged)
{
    // A writable array, not a literal, so that a change made in place would show in the last
    // check. The result has "-" where the input has U+2015, so the replacement must happen in a
    // copy.
    char16_t postal[] = u"100\u20150001";
    const char16_t* in[] = {u"", u"", u"", postal, u""};
    char16_t out[64];
    ASSERT_EQ(MakeReadableEx(u"ja_jp", 5, in, out, 64, 1), 0);
    EXPECT_EQ(std::u16string(out), u"100-0001");
    EXPECT_EQ(std::u16string(postal), u"100\u20150001");
}

TEST(MakeReadable, TooSmallOutputIsRefusedAndStaysTerminated)
{
    const char16_t* in[] = {u"(555) 123-4567"};
    // One unit more than the size of 8 passed first, so out[7] is the last unit that call may
    // write.
    char16_t out[9];
    EXPECT_EQ(MakeReadableEx(u"en_us", 1, in, out, 8, 3), kReadableTooLong);
    EXPECT_EQ(out[7], 0);
    const char16_t* plain[] = {u"abcdefgh"};
    EXPECT_EQ(MakeReadableEx(u"en_us", 1, plain, out, 8, 4), kReadableTooLong);
    EXPECT_EQ(MakeReadableEx(u"ja_jp", 1, plain, out, 8, 2), kReadableTooLong);
    // Eight letters and the terminator need nine units: the same text is refused with 8 and fits
    // with 9.
    EXPECT_EQ(MakeReadableEx(u"en_us", 1, plain, out, 9, 4), 0);
}

TEST(MakeReadable, SizingCallGivesTheBytesOfTheResult)
{
    const char16_t* phone[] = {u"(555) 123-4567"};
    // With a null buffer the return value is a size in bytes, terminator included: the spoken
    // number has 24 characters, so (24 + 1) * 2 = 50.
    EXPECT_EQ(MakeReadableEx(u"en_us", 1, phone, nullptr, 0, 3), (24 + 1) * 2);
    // A result far beyond the first trial buffer: the buffer keeps doubling until it fits.
    std::u16string symbols(600, u'.');
    const char16_t* spelled[] = {symbols.c_str()};
    // Each "." becomes its three-character name and a comma, the last without.
    EXPECT_EQ(MakeReadableEx(u"ja_jp", 1, spelled, nullptr, 0, 2), (600 * 4 - 1 + 1) * 2);
    // Refusals come back through the same return value as the size, so a caller has to tell them
    // apart before allocating.
    EXPECT_EQ(MakeReadableEx(u"en_us", 1, phone, nullptr, 0, 9), kReadableBadMode);
    const char16_t* empty[] = {u""};
    EXPECT_EQ(MakeReadableEx(u"en_us", 1, empty, nullptr, 0, 2), kReadableEmpty);
}

}  // namespace
