// The Gregorian leap-year rule, against a count of the days of each year.
#include "ce/calendar.h"

#include <gtest/gtest.h>

namespace ce_test {
namespace {

TEST(GregorianLeapYear, CenturiesLeapOnlyWhenDivisibleBy400)
{
    struct Case {
        long long year;
        bool leap;
    } cases[] = {{2024, true}, {2023, false}, {1900, false}, {2000, true}, {2100, false}, {1600, true},  {1582, false},
                 {4, true},    {1, false},    {0, true},     {-4, true},   {-1, false},   {-100, false}, {-400, true}};
    for (const Case& c : cases) EXPECT_EQ(ce::gregorianLeapYear(c.year), c.leap) << c.year;
}

TEST(GregorianLeapYear, FourHundredYearCycleHas146097Days)
{
    // The cycle length is what makes the calendar repeat its weekdays; a wrong rule breaks it.
    for (long long start : {-800LL, 0LL, 1601LL, 2001LL}) {
        long long days = 0;
        for (long long y = start; y < start + 400; ++y) days += ce::gregorianLeapYear(y) ? 366 : 365;
        EXPECT_EQ(days, 146097) << start;
    }
    static_assert(ce::gregorianLeapYear(2000) && !ce::gregorianLeapYear(1900));
}

}  // namespace
}  // namespace ce_test
