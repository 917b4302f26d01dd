// Clock, OLE dates and date and time texts of the platform stand-in.
//
// - CE_CLOCK fixes the local date and time ("2002-03-13T09:00:00"; a blank may stand for the 'T', and a
//   date alone means midnight). With it the clock stands still and universal time equals local time; without
//   it (or when it cannot be read) the host's clock and time zone are used.
// - OLE dates are days since December 30, 1899 (the fraction is the time of day, its magnitude for dates
//   before that day) in the proleptic Gregorian calendar, for the years 100 to 9999.
// - The built-in locale is English (United States): short date "M/d/yyyy", long date "dddd, MMMM dd, yyyy",
//   time "h:mm:ss tt" (without seconds "h:mm tt"). Every locale id is answered with it, unless CE_LOCALE
//   names "zh_tw" (short "yyyy/M/d", long "yyyy'年'M'月'd'日' dddd", time "tt hh:mm:ss", 上午/下午) or "ja_jp"
//   (short "yyyy/MM/dd", long "yyyy'年'M'月'd'日'", time "H:mm:ss", 午前/午後).
#pragma once

#include "ce/kernel.h"

using DATE = double;
using LCID = DWORD;

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;  // 0 Sunday .. 6 Saturday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

inline constexpr DWORD DATE_SHORTDATE = 0x0001;
inline constexpr DWORD DATE_LONGDATE = 0x0002;
inline constexpr DWORD TIME_NOSECONDS = 0x0002;

inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;

void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);

// TRUE and the OLE date of the time (milliseconds and the weekday are ignored); FALSE for a time that does
// not exist or lies outside the years 100 to 9999.
int SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date);
// TRUE and the time (rounded to the second, weekday filled in); FALSE outside the years 100 to 9999.
int VariantTimeToSystemTime(DATE date, SYSTEMTIME* time);

// Writes the date of `time` (null: now) by `format` (a picture: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, gg;
// text in single quotes is copied) or, with a null format, by the locale's DATE_SHORTDATE or DATE_LONGDATE
// form. Returns the characters written with the terminator; with `capacity` 0 the characters needed.
// 0 and the last error (87 bad argument or date, 122 buffer too small, 1004 bad flags) on failure.
int GetDateFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int capacity);
// The same for the time (h hh H HH, m mm, s ss, t tt); TIME_NOSECONDS drops the seconds and the
// separator before them.
int GetTimeFormatW(LCID locale, DWORD flags, const SYSTEMTIME* time, LPCWSTR format, LPWSTR buffer, int capacity);
