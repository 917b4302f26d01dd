// Proleptic Gregorian day arithmetic shared by the clock and the date texts.
#pragma once

#include <cstdint>

#include "ce/clock.h"

namespace ce::sys {

// Days from January 1, 1970 (negative before it).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day);
void civilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day);
int gregorianMonthLength(int year, int month);
// Month 1 to 12 and a day of that month.
bool validDate(const SYSTEMTIME& time);
// 0 Sunday .. 6 Saturday.
WORD weekday(int year, int month, int day);

}  // namespace ce::sys
