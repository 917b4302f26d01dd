// The Gregorian calendar rule shared by the clock, the date texts and the application's date arithmetic.
#pragma once

#include <cstdint>

namespace ce {

// True for a leap year of the proleptic Gregorian calendar: every fourth year, but not a century unless it
// divides by 400. Holds for year 0 and negative years too (year 0 is a leap year, so is -4).
constexpr bool gregorianLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace ce
