// OsuDate: a calendar date (month, day, year) with its running day number, Julian up to October 4, 1582
// and Gregorian from October 15, 1582.
//
// Day number 1 is January 1 of year 1 (Julian); October 4, 1582 is day 577737 and October 15, 1582 day
// 577738; from then on the day number is the proleptic Gregorian ordinal plus 2.
//
// Invariant: the day number is always the one the fields give when counted; the fields are kept as given
// even when they name no existing day (April 31 keeps its fields and has the number of May 1), except
// after setDayNumber and the day arithmetic, which set the fields from the number.
#pragma once

#include <cstdint>

#include "ce/clock.h"

class OsuDate {
public:
    // Today, the device's local date.
    OsuDate();
    OsuDate(std::int32_t month, std::int32_t day, std::int32_t year);

    std::int32_t month() const { return month_; }
    std::int32_t day() const { return day_; }
    std::int32_t year() const { return year_; }
    std::int32_t dayNumber() const { return dayNumber_; }
    // Sets the day number and the fields of that day.
    void setDayNumber(std::int32_t dayNumber);
    // 1 Monday .. 7 Sunday.
    std::int32_t weekday() const;

    friend bool operator==(const OsuDate& a, const OsuDate& b) { return a.dayNumber_ == b.dayNumber_; }
    friend bool operator!=(const OsuDate& a, const OsuDate& b) { return a.dayNumber_ != b.dayNumber_; }
    friend bool operator<(const OsuDate& a, const OsuDate& b) { return a.dayNumber_ < b.dayNumber_; }
    friend bool operator<=(const OsuDate& a, const OsuDate& b) { return a.dayNumber_ <= b.dayNumber_; }
    friend bool operator>(const OsuDate& a, const OsuDate& b) { return a.dayNumber_ > b.dayNumber_; }
    friend bool operator>=(const OsuDate& a, const OsuDate& b) { return a.dayNumber_ >= b.dayNumber_; }

    OsuDate operator+(std::int32_t days) const;
    OsuDate operator-(std::int32_t days) const;
    OsuDate& operator+=(std::int32_t days);
    OsuDate& operator-=(std::int32_t days);
    OsuDate& operator++();
    OsuDate operator++(int);
    OsuDate& operator--();
    OsuDate operator--(int);

    // Month + count, carried into the year; a day beyond the new month's last day becomes that last day.
    void addMonths(std::int32_t count);

    // The last day of the month (31 for October 1582, whose days 5 to 14 do not exist).
    static std::int32_t lastDayOfMonth(std::int32_t month, std::int32_t year);
    static std::int32_t daysInYear(std::int32_t year);
    static bool isLeapYear(std::int32_t year);
    static bool exists(std::int32_t month, std::int32_t day, std::int32_t year);
    // Easter Sunday of the year by the Gregorian computus (the Julian one for years before 1583).
    static OsuDate easter(std::int32_t year);

    // Midnight of the date as an OLE date; false when the platform cannot convert it (a day that does not
    // exist, a year outside 100 to 9999).
    bool toOleDate(DATE* date) const;

private:
    std::int32_t month_;
    std::int32_t day_;
    std::int32_t year_;
    std::int32_t dayNumber_;
};
