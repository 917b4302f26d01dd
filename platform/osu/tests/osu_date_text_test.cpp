// The current time and the date and time texts, with the clock fixed (CE_CLOCK) and the built-in locale.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "osu/osu_date_text.h"
#include "ce_testing/temp_env.h"

namespace {

class DateTexts : public ::testing::Test {
protected:
    ce::test::ScopedEnv clock{"CE_CLOCK", "2002-03-13T21:05:07"};
    char16_t buffer[64];

    // The text written for `date`, or "<rc>" with the result when the call fails.
    template<class Call>
    std::u16string text(Call call, std::uint32_t flags, DATE date, std::uint32_t bytes = sizeof(buffer))
    {
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        std::int32_t rc = call(flags, &date, buffer, bytes);
        return rc == 0 ? std::u16string(buffer) : u"<" + std::u16string(1, char16_t(u'0' - rc)) + u">";
    }
};

constexpr DATE kMarch13At2105 = 37328.0 + (21 * 3600 + 5 * 60 + 7) / 86400.0;
constexpr DATE kMarch5AtMidnight = 37320.0;

TEST_F(DateTexts, CurrentTimeLocalAndUniversal)
{
    DATE local = 0, universal = 0;
    ASSERT_EQ(OsuGetTime(1, &local), 0);
    ASSERT_EQ(OsuGetTime(0, &universal), 0);
    EXPECT_NEAR(local, kMarch13At2105, 1e-9);
    EXPECT_NEAR(universal, kMarch13At2105, 1e-9);  // the fixed clock has no time zone
    EXPECT_EQ(OsuGetTime(1, nullptr), -1);
}

TEST_F(DateTexts, DateInShortAndLongForm)
{
    EXPECT_EQ(text(OsuGetDateString, 0, kMarch13At2105), u"3/13/2002");
    EXPECT_EQ(text(OsuGetDateString, 1, kMarch13At2105), u"Wednesday, March 13, 2002");
    EXPECT_EQ(text(OsuGetDateString, 0, kMarch5AtMidnight), u"3/5/2002");
    EXPECT_EQ(text(OsuGetDateString, 1, kMarch5AtMidnight), u"Tuesday, March 05, 2002");
}

TEST_F(DateTexts, TimeWithAndWithoutSecondsAndFixedPicture)
{
    struct Case {
        std::uint32_t flags;
        const char16_t* expected;
    } cases[] = {
        {0, u"9:05 PM"},
        {1, u"9:05:07 PM"},
        {2, u"21:05"},
        {3, u"21:05:07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(text(OsuGetTimeString, c.flags, kMarch13At2105), c.expected);
    }
    EXPECT_EQ(text(OsuGetTimeString, 0, kMarch5AtMidnight), u"12:00 AM");
    EXPECT_EQ(text(OsuGetTimeString, 2, kMarch5AtMidnight), u"00:00");
}

TEST_F(DateTexts, FailuresLeaveTheBufferCleared)
{
    const DATE kBeyondYear9999 = 3000000.0;
    // Too small for "3/13/2002" and its terminator, a date outside the convertible years.
    EXPECT_EQ(text(OsuGetDateString, 0, kMarch13At2105, 18), u"<1>");
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[8], 0);
    EXPECT_EQ(buffer[9], u'#');  // nothing beyond the buffer
    EXPECT_EQ(text(OsuGetDateString, 0, kBeyondYear9999), u"<1>");
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[63], 0);
    EXPECT_EQ(text(OsuGetTimeString, 3, kBeyondYear9999), u"<1>");
    EXPECT_EQ(buffer[63], 0);
    EXPECT_EQ(text(OsuGetTimeString, 1, kMarch13At2105, 20), u"<1>");  // "9:05:07 PM" needs 22 bytes
    EXPECT_EQ(text(OsuGetTimeString, 1, kMarch13At2105, 22), u"9:05:07 PM");
}

}  // namespace
