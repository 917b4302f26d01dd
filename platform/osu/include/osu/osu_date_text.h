// Spoken-date resolution and the date and time texts of the Osu utilities.
#pragma once

#include <cstdint>

#include "ce/clock.h"

// Resolves a date expression of five comma-separated fields (blanks ignored) against today's local date
// into `date` (midnight). The output is set to today first, so it holds today whenever the result is -6.
// The text is changed in place: blanks removed, commas replaced by terminators. 0, -6 (cannot be
// resolved) or -3 (no output).
std::int32_t OsuCalculateDate(char16_t* expression, DATE* date);
// The current time; flag bit 0: local time, else universal time. 0, or -1 when it cannot be converted.
std::int32_t OsuGetTime(std::uint32_t flags, DATE* date);
// Clears the buffer and writes the date in the locale's long (flag bit 0) or short date form. 0 or -1.
std::int32_t OsuGetDateString(std::uint32_t flags, const DATE* date, char16_t* buffer, std::uint32_t bufferBytes);
// Clears the buffer and writes the time in the locale's form; flag bit 0 with seconds; flag bit 1 the
// fixed picture "HH':'mm':'ss" or "HH':'mm". 0 or -1.
std::int32_t OsuGetTimeString(std::uint32_t flags, const DATE* date, char16_t* buffer, std::uint32_t bufferBytes);
