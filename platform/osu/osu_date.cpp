// OsuDate calendar arithmetic: day numbers across the 1582 calendar change, month arithmetic, Easter.
#include "osu_date.h"

#include "ce/calendar.h"

namespace {

constexpr std::int32_t kReformDay = 577738;  // October 15, 1582
// February has its common length; code that uses the table adds the leap day itself.
constexpr std::int32_t kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Integer division and remainder rounding toward minus infinity.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
// For a positive b the result is 0 to b - 1, also for a negative a: floorMod(-1, 12) is 11, where
// % would give -1.
std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

bool julianLeap(std::int64_t y) { return floorMod(y, 4) == 0; }

// Days of the full months before `month` (1-based; beyond 12 the months of the next years count too).
std::int64_t daysBeforeMonth(std::int64_t month, bool leap)
{
    std::int64_t days = 0;
    // For March of a leap year this gives 31 + 28 + 1 = 60.
    for (std::int64_t m = 1; m < month && m <= 12; ++m) days += kMonthLengths[m - 1] + (m == 2 && leap);
    return days;
}

// October 5 to 14, 1582 fall on the Julian side, so they still get numbers: October 5 counts as
// 577738, the same as October 15.
bool onOrAfterReform(std::int64_t month, std::int64_t day, std::int64_t year)
{
    if (year != 1582) return year > 1582;
    if (month != 10) return month > 10;
    return day >= 15;
}

std::int64_t countDays(std::int64_t month, std::int64_t day, std::int64_t year)
{
    // Months outside 1 to 12 carry into the year so that every field combination has a number.
    year += floorDiv(month - 1, 12);
    // The year must take its carry before the month is reduced, as the carry comes from the
    // unreduced month. Month 0 becomes December of the year before. The day is not reduced; any
    // excess simply counts on.
    month = floorMod(month - 1, 12) + 1;
    std::int64_t y = year - 1;
    if (onOrAfterReform(month, day, year))
        return 365 * y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) + 2 +
            daysBeforeMonth(month, ce::gregorianLeapYear(year)) + day;
    return 365 * y + floorDiv(y, 4) + daysBeforeMonth(month, julianLeap(year)) + day;
}

// The inverse of countDays for days that exist. Both branches find the year and a zero-based day
// of the year, and the loop at the end turns that into month and day.
void fieldsFromDayNumber(std::int64_t n, std::int32_t& month, std::int32_t& day, std::int32_t& year)
{
    std::int64_t y, doy;
    bool leap;
    if (n >= kReformDay) {
        std::int64_t d0 = n - 2 - 1;  // proleptic Gregorian ordinal, 0-based
        // Peels off whole blocks of 400, 100, 4 and 1 years, which have 146097, 36524, 1461 and
        // 365 days.
        std::int64_t n400 = floorDiv(d0, 146097), r = floorMod(d0, 146097);
        std::int64_t n100 = r / 36524;
        r %= 36524;
        std::int64_t n4 = r / 1461;
        r %= 1461;
        std::int64_t n1 = r / 365;
        doy = r % 365;
        y = n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1;
        // The last day of a leap year that closes a block overflows to a fifth century or year.
        // December 31, 2000 leaves r = 146096, so n100 is 4 and y comes out as 2001; it is set
        // back to 2000 with day 365, zero-based.
        if (n100 == 4 || n1 == 4) {
            y -= 1;
            doy = 365;
        }
        leap = ce::gregorianLeapYear(y);
    } else {
        std::int64_t d0 = n - 1;
        // Floor division keeps r within 0 to 1460 for numbers below 1 as well: day 0 becomes
        // December 31 of year 0.
        std::int64_t n4 = floorDiv(d0, 1461), r = floorMod(d0, 1461);
        std::int64_t n1 = r / 365;
        doy = r % 365;
        // Day 1461 has r = 1460 and n1 = 4, yet it is December 31 of year 4, not a day of year 5.
        if (n1 == 4) {
            n1 = 3;
            doy = 365;
        }
        y = n4 * 4 + n1 + 1;
        leap = julianLeap(y);
    }
    std::int64_t m = 1;
    while (m < 12) {
        std::int64_t len = kMonthLengths[m - 1] + (m == 2 && leap);
        // With doy 59, January leaves 28. A common February has 28 days, so the result is March 1;
        // a leap one has 29, so it is February 29.
        if (doy < len) break;
        doy -= len;
        ++m;
    }
    month = static_cast<std::int32_t>(m);
    day = static_cast<std::int32_t>(doy + 1);
    year = static_cast<std::int32_t>(y);
}

// Day numbers beyond the 32-bit range wrap: such dates lie far outside every year the system converts.
std::int32_t narrow(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

}  // namespace

OsuDate::OsuDate()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    *this = OsuDate(now.wMonth, now.wDay, now.wYear);
}

OsuDate::OsuDate(std::int32_t month, std::int32_t day, std::int32_t year)
    : month_(month), day_(day), year_(year), dayNumber_(narrow(countDays(month, day, year)))
{}

// Rewrites the fields from the number, so a date holding April 31 becomes May 1 after any day
// arithmetic, even adding 0.
void OsuDate::setDayNumber(std::int32_t dayNumber)
{
    dayNumber_ = dayNumber;
    fieldsFromDayNumber(dayNumber, month_, day_, year_);
}

std::int32_t OsuDate::weekday() const
{
    static constexpr std::int32_t kDays[7] = {7, 1, 2, 3, 4, 5, 6};
    // October 15, 1582 is day 577738, a multiple of 7: index 5 gives 5, Friday. Day 1 has index 6,
    // a Saturday.
    return kDays[(floorMod(dayNumber_, 7) + 5) % 7];
}

OsuDate OsuDate::operator+(std::int32_t days) const
{
    OsuDate d = *this;
    d += days;
    return d;
}

OsuDate OsuDate::operator-(std::int32_t days) const
{
    OsuDate d = *this;
    d -= days;
    return d;
}

OsuDate& OsuDate::operator+=(std::int32_t days)
{
    setDayNumber(narrow(static_cast<std::int64_t>(dayNumber_) + days));
    return *this;
}

OsuDate& OsuDate::operator-=(std::int32_t days)
{
    // Subtracted in 64 bits rather than adding -days, which would overflow for the smallest 32-bit
    // value.
    setDayNumber(narrow(static_cast<std::int64_t>(dayNumber_) - days));
    return *this;
}

OsuDate& OsuDate::operator++() { return *this += 1; }

OsuDate OsuDate::operator++(int)
{
    OsuDate old = *this;
    *this += 1;
    return old;
}

OsuDate& OsuDate::operator--() { return *this -= 1; }

OsuDate OsuDate::operator--(int)
{
    OsuDate old = *this;
    *this -= 1;
    return old;
}

void OsuDate::addMonths(std::int32_t count)
{
    // Zero-based month, so that division carries the year: January with -1 gives m = -1, which is
    // December of the year before.
    std::int64_t m = static_cast<std::int64_t>(month_) - 1 + count;
    std::int64_t year = year_ + floorDiv(m, 12);
    std::int32_t month = static_cast<std::int32_t>(floorMod(m, 12) + 1);
    std::int32_t y = narrow(year);
    // Clamping loses the old day: January 31 plus one month is February 28 or 29, and one month
    // back from there does not return to the 31st.
    std::int32_t last = lastDayOfMonth(month, y);
    *this = OsuDate(month, day_ > last ? last : day_, y);
}

std::int32_t OsuDate::lastDayOfMonth(std::int32_t month, std::int32_t year)
{
    // A length of 0 for a bad month.
    if (month < 1 || month > 12) return 0;
    return kMonthLengths[month - 1] + (month == 2 && isLeapYear(year));
}

std::int32_t OsuDate::daysInYear(std::int32_t year)
{
    // A common year less the ten days dropped in October.
    if (year == 1582) return 355;
    return isLeapYear(year) ? 366 : 365;
}

// 1500 is a leap year here and 1700 is not. 1582 is a common year by both rules.
bool OsuDate::isLeapYear(std::int32_t year) { return year < 1582 ? julianLeap(year) : ce::gregorianLeapYear(year); }

bool OsuDate::exists(std::int32_t month, std::int32_t day, std::int32_t year)
{
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > lastDayOfMonth(month, year)) return false;
    return !(year == 1582 && month == 10 && day > 4 && day < 15);
}

OsuDate OsuDate::easter(std::int32_t year)
{
    if (year < 1583) {
        // Before the reform Easter followed the Julian computus (dates before 1582 are Julian dates here); the
        // Gregorian one would give days that are no Sundays.
        std::int32_t d = (19 * (year % 19) + 15) % 30;
        // The 34 keeps the sum positive, as d is at most 29. For 1582, d = 20 and e = 4 give 138,
        // which is April 15.
        std::int32_t e = (2 * (year % 4) + 4 * (year % 7) - d + 34) % 7;
        return OsuDate((d + e + 114) / 31, (d + e + 114) % 31 + 1, year);
    }
    std::int32_t g = year % 19;
    std::int32_t c = year / 100;
    std::int32_t h = (c - c / 4 - (c - (c - 17) / 25) / 3 + 19 * g + 15) % 30;
    // Changes h only when it is 28 or 29: 29 becomes 28, and 28 becomes 27 when g is above 10.
    std::int32_t i = h - (h / 28) * (1 - (h / 28) * (29 / (h + 1)) * ((21 - g) / 11));
    std::int32_t j = (year + year / 4 + i + 2 - c + c / 4) % 7;
    std::int32_t l = i - j;
    std::int32_t month = 3 + (l + 40) / 44;
    // For 2024, h = i = 4 and j = 1 give l = 3, month 3 and day 31: March 31.
    std::int32_t day = l + 28 - 31 * (month / 4);
    return OsuDate(month, day, year);
}

bool OsuDate::toOleDate(DATE* date) const
{
    // The bounds keep the casts to WORD from wrapping. A day such as April 31 passes here and is
    // left to the system call to refuse.
    if (!date || year_ < 1 || year_ > 0xFFFF || month_ < 1 || month_ > 12 || day_ < 1 || day_ > 31) return false;
    SYSTEMTIME t{static_cast<WORD>(year_), static_cast<WORD>(month_), 0, static_cast<WORD>(day_), 0, 0, 0, 0};
    return SystemTimeToVariantTime(&t, date) != 0;
}
