// OsuDate: day numbers across the 1582 calendar change, weekdays, leap years, months and Easter.
#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "osu_date.h"

namespace {

struct Ymd {
    int month, day, year;
};

void expectFields(const OsuDate& d, Ymd e)
{
    EXPECT_EQ(d.month(), e.month);
    EXPECT_EQ(d.day(), e.day);
    EXPECT_EQ(d.year(), e.year);
}

TEST(OsuDate, DayNumbersOnBothSidesOfTheCalendarChange)
{
    EXPECT_EQ(OsuDate(1, 1, 1).dayNumber(), 1);
    EXPECT_EQ(OsuDate(10, 4, 1582).dayNumber(), 577737);
    EXPECT_EQ(OsuDate(10, 15, 1582).dayNumber(), 577738);
    EXPECT_EQ(OsuDate(1, 1, 2000).dayNumber(), 730120 + 2);  // proleptic Gregorian ordinal plus 2
    EXPECT_EQ(OsuDate(3, 1, 4).dayNumber() - OsuDate(2, 28, 4).dayNumber(), 2);  // year 4 is a Julian leap year
}

TEST(OsuDate, StepsAcrossMonthYearAndCalendarEnds)
{
    struct Case {
        Ymd from, to;
    } cases[] = {
        {{10, 4, 1582}, {10, 15, 1582}}, {{10, 31, 1582}, {11, 1, 1582}}, {{12, 31, 1582}, {1, 1, 1583}},
        {{2, 28, 1500}, {2, 29, 1500}},  {{2, 28, 1700}, {3, 1, 1700}},   {{2, 28, 1600}, {2, 29, 1600}},
        {{2, 28, 2000}, {2, 29, 2000}},  {{2, 28, 1900}, {3, 1, 1900}},   {{12, 31, 1}, {1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.month << "/" << c.from.day << "/" << c.from.year);
        OsuDate d(c.from.month, c.from.day, c.from.year);
        expectFields(d + 1, c.to);
        OsuDate e(c.to.month, c.to.day, c.to.year);
        expectFields(e - 1, c.from);
        OsuDate inc = d;
        EXPECT_EQ(inc++, d);
        EXPECT_EQ(inc, e);
        EXPECT_EQ(--inc, d);
    }
}

TEST(OsuDate, GregorianDaysAgreeWithTheStandardCalendar)
{
    using namespace std::chrono;
    constexpr int kOrdinalOf1970 = 719163;  // proleptic Gregorian ordinal of January 1, 1970
    std::mt19937 rng(20021313);
    std::uniform_int_distribution<int> pick(OsuDate(10, 15, 1582).dayNumber(), OsuDate(12, 31, 9999).dayNumber());
    for (int i = 0; i < 2000; ++i) {
        int n = pick(rng);
        OsuDate d(1, 1, 2000);
        d.setDayNumber(n);
        year_month_day ymd{sys_days{days{n - 2 - kOrdinalOf1970}}};
        SCOPED_TRACE(n);
        ASSERT_EQ(d.year(), int(ymd.year()));
        ASSERT_EQ(d.month(), int(unsigned(ymd.month())));
        ASSERT_EQ(d.day(), int(unsigned(ymd.day())));
        ASSERT_EQ(OsuDate(d.month(), d.day(), d.year()).dayNumber(), n);
    }
}

TEST(OsuDate, JulianDaysRoundTripAndCountWithoutGaps)
{
    OsuDate prev(1, 1, 1);
    for (int n = 2; n <= 577800; n += 1) {
        OsuDate d(1, 1, 1);
        d.setDayNumber(n);
        ASSERT_TRUE(OsuDate::exists(d.month(), d.day(), d.year())) << n;
        ASSERT_EQ(OsuDate(d.month(), d.day(), d.year()).dayNumber(), n);
        ASSERT_TRUE(d.day() == prev.day() + 1 || d.day() == 1 || (n == 577738 && d.day() == 15)) << n;
        prev = d;
    }
}

TEST(OsuDate, Weekdays)
{
    EXPECT_EQ(OsuDate(10, 15, 1582).weekday(), 5);
    EXPECT_EQ(OsuDate(10, 4, 1582).weekday(), 4);
    EXPECT_EQ(OsuDate(1, 1, 2000).weekday(), 6);
    EXPECT_EQ(OsuDate(12, 20, 2026).weekday(), 7);
    EXPECT_EQ(OsuDate(3, 13, 2002).weekday(), 3);
    EXPECT_EQ(OsuDate(1, 1, 1).weekday(), 6);  // January 1 of year 1 (Julian) was a Saturday
}

TEST(OsuDate, LeapYearsAndYearLengths)
{
    EXPECT_TRUE(OsuDate::isLeapYear(1500));  // Julian: every fourth year
    EXPECT_TRUE(OsuDate::isLeapYear(100));
    EXPECT_FALSE(OsuDate::isLeapYear(1700));  // Gregorian century
    EXPECT_TRUE(OsuDate::isLeapYear(1600));
    EXPECT_TRUE(OsuDate::isLeapYear(2000));
    EXPECT_FALSE(OsuDate::isLeapYear(2002));
    EXPECT_EQ(OsuDate::daysInYear(1582), 355);
    EXPECT_EQ(OsuDate::daysInYear(1500), 366);
    EXPECT_EQ(OsuDate::daysInYear(1900), 365);
    EXPECT_EQ(OsuDate(1, 1, 1583).dayNumber() - OsuDate(1, 1, 1582).dayNumber(), 355);
    EXPECT_EQ(OsuDate::lastDayOfMonth(2, 1500), 29);
    EXPECT_EQ(OsuDate::lastDayOfMonth(2, 1900), 28);
    EXPECT_EQ(OsuDate::lastDayOfMonth(10, 1582), 31);
}

TEST(OsuDate, ExistenceOfDates)
{
    EXPECT_TRUE(OsuDate::exists(10, 4, 1582));
    EXPECT_FALSE(OsuDate::exists(10, 5, 1582));
    EXPECT_FALSE(OsuDate::exists(10, 14, 1582));
    EXPECT_TRUE(OsuDate::exists(10, 15, 1582));
    EXPECT_FALSE(OsuDate::exists(2, 29, 1900));
    EXPECT_TRUE(OsuDate::exists(2, 29, 1500));
    EXPECT_FALSE(OsuDate::exists(4, 31, 2002));
    EXPECT_FALSE(OsuDate::exists(1, 1, 0));
    EXPECT_FALSE(OsuDate::exists(13, 1, 2002));
    EXPECT_FALSE(OsuDate::exists(1, 0, 2002));
}

TEST(OsuDate, ConstructingAMissingDayKeepsItsFields)
{
    OsuDate d(4, 31, 2002);
    expectFields(d, {4, 31, 2002});
    EXPECT_EQ(d, OsuDate(5, 1, 2002));
    EXPECT_LT(OsuDate(4, 30, 2002), d);
}

TEST(OsuDate, AddMonthsClamps)
{
    struct Case {
        Ymd from;
        int count;
        Ymd to;
    } cases[] = {
        {{1, 31, 2002}, 1, {2, 28, 2002}},    {{1, 31, 2004}, 1, {2, 29, 2004}},   {{3, 31, 2002}, -1, {2, 28, 2002}},
        {{12, 15, 2002}, 1, {1, 15, 2003}},   {{1, 10, 2002}, -1, {12, 10, 2001}}, {{5, 31, 2002}, 25, {6, 30, 2004}},
        {{2, 10, 2002}, -26, {12, 10, 1999}}, {{3, 13, 2002}, 0, {3, 13, 2002}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.month << "/" << c.from.day << "/" << c.from.year << " " << c.count);
        OsuDate d(c.from.month, c.from.day, c.from.year);
        d.addMonths(c.count);
        expectFields(d, c.to);
        EXPECT_EQ(d.dayNumber(), OsuDate(c.to.month, c.to.day, c.to.year).dayNumber());
    }
}

TEST(OsuDate, EasterSundays)
{
    // Years chosen to take both corrections of the computus (1954, 1981, 2049, 2076) and the extremes.
    struct Case {
        int year;
        Ymd easter;
    } cases[] = {
        {2000, {4, 23, 2000}},
        {2002, {3, 31, 2002}},
        {2026, {4, 5, 2026}},
        {2003, {4, 20, 2003}},
        {1981, {4, 19, 1981}},
        {1954, {4, 18, 1954}},
        {2049, {4, 18, 2049}},
        {2076, {4, 19, 2076}},
        {1818, {3, 22, 1818}},
        {2285, {3, 22, 2285}},
        {1943, {4, 25, 1943}},
        {2038, {4, 25, 2038}},
        {1600, {4, 2, 1600}},
        {1700, {4, 11, 1700}},
        {1583, {4, 10, 1583}},
        {1584, {4, 1, 1584}},
        // Before the reform: the Julian computus on Julian dates.
        {1582, {4, 15, 1582}},
        {1500, {4, 19, 1500}},
        {1000, {3, 31, 1000}},
        {325, {4, 18, 325}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        OsuDate e = OsuDate::easter(c.year);
        expectFields(e, c.easter);
        EXPECT_EQ(e.weekday(), 7);
    }
}

TEST(OsuDate, OleDateOfMidnight)
{
    DATE d = -1;
    ASSERT_TRUE(OsuDate(3, 13, 2002).toOleDate(&d));
    EXPECT_EQ(d, 37328.0);
    ASSERT_TRUE(OsuDate(12, 30, 1899).toOleDate(&d));
    EXPECT_EQ(d, 0.0);
    EXPECT_FALSE(OsuDate(4, 31, 2002).toOleDate(&d));
    EXPECT_FALSE(OsuDate(1, 1, 50).toOleDate(&d));
}

}  // namespace
