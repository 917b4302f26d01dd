// Clock (CE_CLOCK), OLE date conversion and the date and time texts of the built-in locale.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "ce/clock.h"
#include "ce_testing/temp_env.h"

namespace {

std::u16string date(DWORD flags, SYSTEMTIME t, const char16_t* picture = nullptr)
{
    char16_t buf[80];
    int n = GetDateFormatW(LOCALE_USER_DEFAULT, flags, &t, picture, buf, 80);
    return n > 0 ? std::u16string(buf) : u"<fail>";
}

std::u16string time(DWORD flags, SYSTEMTIME t, const char16_t* picture = nullptr)
{
    char16_t buf[80];
    int n = GetTimeFormatW(LOCALE_USER_DEFAULT, flags, &t, picture, buf, 80);
    return n > 0 ? std::u16string(buf) : u"<fail>";
}

SYSTEMTIME at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return SYSTEMTIME{WORD(y), WORD(mo), 0, WORD(d), WORD(h), WORD(mi), WORD(s), 0};
}

TEST(Clock, FixedClockStandsStill)
{
    ce::test::ScopedEnv clock("CE_CLOCK", "2002-03-13T09:00:00");
    SYSTEMTIME local, utc;
    GetLocalTime(&local);
    GetSystemTime(&utc);
    EXPECT_EQ(local.wYear, 2002);
    EXPECT_EQ(local.wMonth, 3);
    EXPECT_EQ(local.wDay, 13);
    EXPECT_EQ(local.wHour, 9);
    EXPECT_EQ(local.wDayOfWeek, 3);  // Wednesday
    EXPECT_EQ(utc.wHour, 9);
    ce::test::ScopedEnv dateOnly("CE_CLOCK", "2026-12-20");
    GetLocalTime(&local);
    EXPECT_EQ(local.wDay, 20);
    EXPECT_EQ(local.wHour, 0);
    EXPECT_EQ(local.wDayOfWeek, 0);  // Sunday
}

TEST(Clock, UnreadableClockFallsBackToTheHostClock)
{
    ce::test::ScopedEnv clock("CE_CLOCK", "2002-02-30T09:00:00");
    SYSTEMTIME local;
    GetLocalTime(&local);
    std::time_t now = std::time(nullptr);
    std::tm host{};
    localtime_r(&now, &host);
    EXPECT_EQ(local.wYear, host.tm_year + 1900);
    EXPECT_NE(local.wYear, 2002);
}

TEST(OleDate, ConvertsBothWays)
{
    struct Case {
        SYSTEMTIME time;
        double date;
    } cases[] = {
        {at(1899, 12, 30), 0.0},      {at(2002, 3, 13), 37328.0}, {at(2002, 3, 13, 18), 37328.75},
        {at(1899, 12, 29, 12), -1.5}, {at(100, 1, 1), -657434.0}, {at(9999, 12, 31), 2958465.0},
        {at(1900, 3, 1), 61.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        DATE d = 0;
        ASSERT_TRUE(SystemTimeToVariantTime(&c.time, &d));
        EXPECT_DOUBLE_EQ(d, c.date);
        SYSTEMTIME back{};
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wHour, c.time.wHour);
    }
    DATE d;
    SYSTEMTIME bad = at(2002, 2, 29);
    EXPECT_FALSE(SystemTimeToVariantTime(&bad, &d));
    bad = at(99, 12, 31);
    EXPECT_FALSE(SystemTimeToVariantTime(&bad, &d));
    SYSTEMTIME t;
    EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &t));
    ASSERT_TRUE(VariantTimeToSystemTime(37328.0 + 86399.6 / 86400.0, &t));  // rounds into the next day
    EXPECT_EQ(t.wDay, 14);
    EXPECT_EQ(t.wHour, 0);
    EXPECT_EQ(t.wDayOfWeek, 4);
}

TEST(DateText, LocaleFormsAndPictures)
{
    SYSTEMTIME t = at(2002, 3, 5, 21, 7, 9);
    EXPECT_EQ(date(DATE_SHORTDATE, t), u"3/5/2002");
    EXPECT_EQ(date(DATE_LONGDATE, t), u"Tuesday, March 05, 2002");
    EXPECT_EQ(date(0, t, u"ddd d MMM yy 'day''s' gg"), u"Tue 5 Mar 02 day's A.D.");
    EXPECT_EQ(time(0, t), u"9:07:09 PM");
    EXPECT_EQ(time(TIME_NOSECONDS, t), u"9:07 PM");
    EXPECT_EQ(time(0, t, u"HH':'mm':'ss"), u"21:07:09");
    EXPECT_EQ(time(0, at(2002, 3, 5, 0, 5), u"hh:mm t"), u"12:05 A");
}

TEST(DateText, SizesAndFailures)
{
    SYSTEMTIME t = at(2002, 3, 13);
    EXPECT_EQ(GetDateFormatW(0, DATE_SHORTDATE, &t, nullptr, nullptr, 0), 10);  // "3/13/2002" and terminator
    char16_t small[5];
    EXPECT_EQ(GetDateFormatW(0, DATE_SHORTDATE, &t, nullptr, small, 5), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    SYSTEMTIME bad = at(2002, 4, 31);
    char16_t buf[40];
    EXPECT_EQ(GetDateFormatW(0, DATE_SHORTDATE, &bad, nullptr, buf, 40), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetDateFormatW(0, DATE_SHORTDATE | DATE_LONGDATE, &t, nullptr, buf, 40), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
}

}  // namespace
