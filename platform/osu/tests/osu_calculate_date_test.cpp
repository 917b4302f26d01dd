// OsuCalculateDate with today fixed (CE_CLOCK) to Wednesday, March 13, 2002: every kind of expression,
// the year loops and the refusals, and the postfix numbers of the fields.
#include <gtest/gtest.h>

#include <string>

#include "osu/osu_date_text.h"
#include "ce_testing/temp_env.h"

namespace {

struct Ymd {
    int year, month, day;
    bool operator==(const Ymd&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Ymd& d) { return os << d.year << "-" << d.month << "-" << d.day; }

Ymd ymdOf(DATE d)
{
    SYSTEMTIME t{};
    EXPECT_TRUE(VariantTimeToSystemTime(d, &t));
    EXPECT_EQ(t.wHour + t.wMinute + t.wSecond, 0);  // midnight
    return Ymd{t.wYear, t.wMonth, t.wDay};
}

struct Resolved {
    std::int32_t rc;
    Ymd date;
};

Resolved resolve(const char16_t* expression)
{
    std::u16string text(expression);
    DATE d = -12345;
    std::int32_t rc = OsuCalculateDate(text.data(), &d);
    return Resolved{rc, ymdOf(d)};
}

class CalculateDate : public ::testing::Test {
protected:
    ce::test::ScopedEnv clock{"CE_CLOCK", "2002-03-13T09:00:00"};
};

TEST_F(CalculateDate, ResolvesEveryKind)
{
    struct Case {
        const char16_t* expression;
        Ymd expected;
    } cases[] = {
        // absolute
        {u"3, 20, 0, 0, none", {2002, 3, 20}},
        {u"0, 10, 0, 0, future", {2002, 4, 10}},
        {u"0, 20, 0, 0, past", {2002, 2, 20}},
        {u"1, 1, 0, 0, future", {2003, 1, 1}},
        {u"12, 25, 0, 0, past", {2001, 12, 25}},
        {u"12, 25, thisyear, 0, none", {2002, 12, 25}},
        {u"12, 25, thisyear1-, 0, none", {2001, 12, 25}},
        {u"12, 25, thisyear1, 0, none", {2003, 12, 25}},
        {u"7, 4, 1999, 0, future", {1999, 7, 4}},  // a given year is taken as it is
        {u"3, 0, 0, 1, none", {2002, 3, 14}},  // day 0 is today's day
        {u"2, 28, 2002, 2:3+, none", {2002, 3, 5}},
        // day
        {u"day, next, 0, 0, none", {2002, 3, 14}},
        {u"day, this, 0, 2, none", {2002, 3, 15}},
        {u"day, previous, 0, 0, none", {2002, 3, 12}},
        {u"day, thiscoming, 0, 7-, none", {2002, 3, 6}},
        // week
        {u"week, this, 2, 0, none", {2002, 3, 11}},
        {u"week, thiscoming, 2, 0, none", {2002, 3, 18}},
        {u"week, thiscoming, 6, 0, none", {2002, 3, 15}},
        {u"week, thispast, 6, 0, none", {2002, 3, 8}},
        {u"week, thispast, 2, 0, none", {2002, 3, 11}},
        {u"week, next, 1, 0, none", {2002, 3, 17}},
        {u"week, previous, 7, 0, none", {2002, 3, 9}},
        // weekday
        {u"weekday, next, 4, 0, none", {2002, 3, 20}},
        {u"weekday, previous, 4, 0, none", {2002, 3, 6}},
        {u"weekday, this, 6, 0, none", {2002, 3, 15}},
        {u"weekday, last, 2, 0, none", {2002, 3, 11}},
        {u"weekday, 1, 2, 0, future", {2002, 3, 18}},
        {u"weekday, 1, 6, 0, past", {2002, 3, 8}},
        {u"weekday, 1, 6, 0, none", {2002, 3, 15}},
        // month
        {u"month, next, 31, 0, none", {2002, 4, 30}},
        {u"month, this, 20, 0, none", {2002, 3, 20}},
        {u"month, previous, 31, 0, none", {2002, 2, 28}},
        {u"month, this, 10, 0, future", {2002, 4, 10}},
        // first and last weekday of a month
        {u"lastweekdayofmonth, this, 1, 0, none", {2002, 3, 31}},
        {u"lastweekdayofmonth, next, 6, 0, none", {2002, 4, 26}},
        {u"lastweekdayofmonth, 5, 2, 0, none", {2002, 5, 27}},
        {u"lastweekdayofmonth, 2, 2, 0, future", {2003, 2, 24}},
        {u"lastweekdayofmonth, 2, 2, 0, past", {2002, 2, 25}},
        {u"firstweekdayofmonth, next, 2, 0, none", {2002, 4, 1}},
        {u"firstweekdayofmonth, next, 1, 0, none", {2002, 4, 7}},
        {u"firstweekdayofmonth, 11, 5, 21, none", {2002, 11, 28}},
        {u"firstweekdayofmonth, 1, 2, 0, future", {2003, 1, 6}},
        // holiday
        {u"holiday, easter, 0, 0, future", {2002, 3, 31}},
        {u"holiday, easter, 0, 2-, none", {2002, 3, 29}},
        {u"holiday, easter, 0, 0, past", {2001, 4, 15}},
        {u"holiday, easter, x, 49, none", {2002, 5, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expression, c.expression + std::char_traits<char16_t>::length(c.expression)));
        Resolved r = resolve(c.expression);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.date, c.expected);
    }
}

TEST_F(CalculateDate, EasterLoopMovesToNextYearAfterEaster)
{
    ce::test::ScopedEnv later{"CE_CLOCK", "2002-04-02T18:30:00"};
    Resolved r = resolve(u"holiday, easter, 0, 0, future");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.date, (Ymd{2003, 4, 20}));
}

TEST_F(CalculateDate, RefusalsLeaveToday)
{
    const char16_t* cases[] = {
        u"week, someday, 2, 0, none",  // F2 outside the keywords
        u"3, 20, 0, 0",  // four fields
        u"",
        u"2, 30, 2002, 0, none",  // no such day
        u"2, 29, 0, 0, none",  // not in today's year
        u"13, 1, 0, 0, none",  // no such month
        u"3, x, 0, 0, none",  // day is no number
        u"3, 20, 0, , none",  // empty offset
        u"3, 20, thisyearq, 0, none",  // year offset is no number
        u"day, tomorrow, 0, 0, none",
        u"day, next, , 0, none",  // F3 must be a number
        u"month, sometime, 3, 0, none",
        u"lastweekdayofmonth, 13, 1, 0, none",
        u"lastweekdayofmonth, this, 9, 0, none",  // no ninth weekday
        u"firstweekdayofmonth, this, 2, 0, none",  // only "next" or a month
        u"firstweekdayofmonth, next, 0, 0, none",
        u"holiday, christmas, 0, 0, none",
        u"holiday, easter, 0, , none",
        u"fortnight, next, 0, 0, none",
        u"3, 20, 0, 5/0, none",  // division by zero
        u"day, next, 0, x, none",  // offset is no number
        u"week, this, 2, x, none",
        u"week, this, , 0, none",  // no weekday
        u"weekday, someday, 4, 0, none",
        u"weekday, next, x, 0, none",
        u"month, next, x, 0, none",  // the day must be a number
        u"month, this, 0, 0, none",  // day 0 does not exist
        u"lastweekdayofmonth, 3, 1, x, none",
        u"firstweekdayofmonth, 0, 2, 0, none",
        u"firstweekdayofmonth, next, x, 0, none",
    };
    for (const char16_t* c : cases) {
        SCOPED_TRACE(std::string(c, c + std::char_traits<char16_t>::length(c)));
        Resolved r = resolve(c);
        EXPECT_EQ(r.rc, -6);
        EXPECT_EQ(r.date, (Ymd{2002, 3, 13}));
    }
}

TEST_F(CalculateDate, MonthKindWithADayTheMonthLacksIsRefused)
{
    ce::test::ScopedEnv april{"CE_CLOCK", "2002-04-10T08:00:00"};
    Resolved r = resolve(u"month, this, 31, 0, none");
    EXPECT_EQ(r.rc, -6);
    EXPECT_EQ(r.date, (Ymd{2002, 4, 10}));
    r = resolve(u"month, next, 0, 0, none");
    EXPECT_EQ(r.rc, -6);
    r = resolve(u"month, next, 31, 0, none");  // clamped into May: exists
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.date, (Ymd{2002, 5, 31}));
}

TEST_F(CalculateDate, PostfixNumbersInFields)
{
    struct Case {
        const char16_t* offset;
        std::int32_t rc;
        int day;  // March, 2002: 13 + offset
    } cases[] = {
        {u"2:3+", 0, 18},  // 5
        {u"2:3", 0, 13},  // two values left: 0
        {u"5-", 0, 8},  // negated
        {u"9:4-", 0, 18},  // 5
        {u"2:3*", 0, 19},  // 6
        {u"7:2/", 0, 16},  // 3
        {u"+", -6, 13},  // nothing to add
        {u"*3", -6, 13},  // nothing to multiply
        {u"1a", -6, 13},  // not a digit
        {u"99999999999", -6, 13},  // beyond 32 bits
        {u"1:1:1:1:1:1:1:1:1:1++++++++ +", 0, 23},  // ten values fit
        {u"1:1:1:1:1:1:1:1:1:1:1++++++++++", -6, 13},  // an eleventh does not
    };
    for (const Case& c : cases) {
        std::u16string expression = u"day, this, 0, ";
        expression += c.offset;
        expression += u", none";
        SCOPED_TRACE(std::string(expression.begin(), expression.end()));
        Resolved r = resolve(expression.c_str());
        EXPECT_EQ(r.rc, c.rc);
        EXPECT_EQ(r.date, (Ymd{2002, 3, c.day}));
    }
}

TEST_F(CalculateDate, TextIsCutUpInPlace)
{
    char16_t text[] = u" day , next,0,0,none";
    DATE d;
    ASSERT_EQ(OsuCalculateDate(text, &d), 0);
    EXPECT_EQ(std::u16string_view(text), u"day");
    EXPECT_EQ(std::u16string_view(text + 4), u"next");
    EXPECT_EQ(OsuCalculateDate(nullptr, &d), -6);
    EXPECT_EQ(ymdOf(d), (Ymd{2002, 3, 13}));
    EXPECT_EQ(OsuCalculateDate(text, nullptr), -3);
}

TEST_F(CalculateDate, HugeOffsetsEndTheYearLoop)
{
    Resolved r = resolve(u"1, 1, 0, 2000000000, past");
    EXPECT_EQ(r.rc, -6);
    EXPECT_EQ(r.date, (Ymd{2002, 3, 13}));
    r = resolve(u"1, 1, 0, 2000000000, none");
    EXPECT_EQ(r.rc, -6);
}

}  // namespace
