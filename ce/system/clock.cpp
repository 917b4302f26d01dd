// Clock of the stand-in (CE_CLOCK or the host clock) and OLE date conversion.
#include "ce/clock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "ce/calendar.h"
#include "civil_date.h"

namespace ce::sys {

// Converts between calendar dates, day counts from January 1, 1970 and OLE dates, and supplies the
// current time. GetLocalTime and GetSystemTime try fixedClock first and fall back to hostClock, so
// a usable CE_CLOCK gives both the same time. The OLE conversions go through daysFromCivil and
// civilFromDays, shifted by 25569 days. The day arithmetic checks no ranges itself, so fixedClock
// and SystemTimeToVariantTime call validDate before they use it.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, which puts the leap day at its very end; January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first: year -1 gives era -1
    // and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Month lengths from March on follow this linear formula: March 1 gives 0, January 1 gives
    // 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Removes the leap days before dividing, so the last day of an era, 146096, gives year 399 and
    // not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula: day 306 gives mp 10, which is January.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

int gregorianMonthLength(int y, int m)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && ce::gregorianLeapYear(y) ? 29 : kDays[m - 1];
}

bool validDate(const SYSTEMTIME& t)
{
    // The month is tested first because gregorianMonthLength indexes its table with it unchecked.
    return t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 && t.wDay <= gregorianMonthLength(t.wYear, t.wMonth);
}

WORD weekday(int y, int m, int d)
{
    std::int64_t days = daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));  // 0 = Thursday
    // The added 7 keeps the remainder positive before 1970: day -1 gives 3, a Wednesday.
    return static_cast<WORD>(((days % 7) + 7 + 4) % 7);
}

namespace {

// The fixed clock of CE_CLOCK, when it is set and readable.
bool fixedClock(SYSTEMTIME& t)
{
    const char* v = std::getenv("CE_CLOCK");
    if (!v || !*v) return false;
    int y, mo, d, h = 0, mi = 0, s = 0;
    char sep = 0;
    int n = std::sscanf(v, "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &s);
    // Either a date alone, meaning midnight, or a full time with seconds; "2024-05-06T10:20" reads
    // six fields and is refused.
    if (n != 3 && !(n == 7 && (sep == 'T' || sep == ' '))) return false;
    if (y < 100 || y > 9999 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return false;
    t = SYSTEMTIME{static_cast<WORD>(y),  static_cast<WORD>(mo), 0, static_cast<WORD>(d), static_cast<WORD>(h),
                   static_cast<WORD>(mi), static_cast<WORD>(s),  0};
    // Month and day are checked only here, and the weekday is computed after that. On failure t is
    // already overwritten, which the callers make good with hostClock.
    if (!validDate(t)) return false;
    t.wDayOfWeek = weekday(y, mo, d);
    return true;
}

// A leap second, 60, is stored as 59 to stay within the range that the conversions accept.
void hostClock(SYSTEMTIME* out, bool local)
{
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    struct tm tm;
    if (local) {
        ::localtime_r(&ts.tv_sec, &tm);
    } else {
        ::gmtime_r(&ts.tv_sec, &tm);
    }
    *out = SYSTEMTIME{static_cast<WORD>(tm.tm_year + 1900),
                      static_cast<WORD>(tm.tm_mon + 1),
                      static_cast<WORD>(tm.tm_wday),
                      static_cast<WORD>(tm.tm_mday),
                      static_cast<WORD>(tm.tm_hour),
                      static_cast<WORD>(tm.tm_min),
                      static_cast<WORD>(tm.tm_sec > 59 ? 59 : tm.tm_sec),
                      static_cast<WORD>(ts.tv_nsec / 1000000)};
}

}  // namespace

}  // namespace ce::sys

void GetLocalTime(SYSTEMTIME* time)
{
    if (!time) return;
    if (!ce::sys::fixedClock(*time)) ce::sys::hostClock(time, true);
}

void GetSystemTime(SYSTEMTIME* time)
{
    if (!time) return;
    if (!ce::sys::fixedClock(*time)) ce::sys::hostClock(time, false);
}

int SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date)
{
    if (!time || !date) return FALSE;
    const SYSTEMTIME& t = *time;
    if (t.wYear < 100 || t.wYear > 9999 || !ce::sys::validDate(t) || t.wHour > 23 || t.wMinute > 59 || t.wSecond > 59)
        return FALSE;
    constexpr std::int64_t kOleEpoch = -25569;  // December 30, 1899 in days from January 1, 1970
    std::int64_t days = ce::sys::daysFromCivil(t.wYear, t.wMonth, t.wDay) - kOleEpoch;
    // The time of day is added away from zero: December 29, 1899, 06:00 has days -1 and becomes
    // -1.25.
    double fraction = (t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond) / 86400.0;
    *date = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    return TRUE;
}

int VariantTimeToSystemTime(DATE date, SYSTEMTIME* time)
{
    if (!time || !std::isfinite(date) || date < -657434.0 || date >= 2958466.0) return FALSE;
    double whole = std::trunc(date);
    double fraction = std::fabs(date - whole);
    auto seconds = static_cast<std::int64_t>(std::llround(fraction * 86400.0));
    std::int64_t days = static_cast<std::int64_t>(whole);
    // Rounding can fill the day: 0.999999 gives 86400 seconds, which becomes midnight of day 1.
    if (seconds >= 86400) {
        seconds -= 86400;
        ++days;
    }
    std::int64_t y;
    unsigned m, d;
    ce::sys::civilFromDays(days - 25569, y, m, d);
    // Rounding up on the last day of 9999 reaches year 10000, which is refused here.
    if (y < 100 || y > 9999) return FALSE;
    *time = SYSTEMTIME{static_cast<WORD>(y),
                       static_cast<WORD>(m),
                       ce::sys::weekday(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)),
                       static_cast<WORD>(d),
                       static_cast<WORD>(seconds / 3600),
                       static_cast<WORD>(seconds / 60 % 60),
                       static_cast<WORD>(seconds % 60),
                       0};
    return TRUE;
}
