// OsuCalculateDate: resolution of the five-field date expressions of grammar annotations against today.
#include <string>
#include <string_view>
#include <vector>

#include "osu/osu_codes.h"
#include "osu_date.h"
#include "osu/osu_date_text.h"
#include "osu_date_number.h"

namespace {

using Field = std::u16string_view;

constexpr OSURC kInvalidDate = OSU_INVALID_DATE;
constexpr OSURC kBadArgument = OSU_BAD_ARGUMENT;
// Year loops stop, unresolved, once the year leaves the range of OLE dates.
constexpr std::int32_t kFirstYear = 1;
constexpr std::int32_t kLastYear = 9999;

// Weekday in the numbering of the expressions: 1 Sunday .. 7 Saturday.
std::int32_t expressionWeekday(const OsuDate& d) { return d.weekday() % 7 + 1; }

// Resolves one expression against a fixed day. The first field picks the method; that method reads
// the next three as names or numbers, and the fifth gives the direction. A method writes `out`
// just when it returns true, so a failed expression leaves the caller's value alone.
class Resolver {
public:
    // Reads f[4] unchecked, so at least five fields must be passed in. Any text there other than
    // the two names leaves the direction at 0.
    Resolver(const OsuDate& today, const std::vector<Field>& f) : today_(today), f_(f)
    {
        w_ = expressionWeekday(today);
        if (f[4] == u"future")
            direction_ = 1;
        else if (f[4] == u"past")
            direction_ = -1;
    }

    // True with the resolved date in `out`.
    bool resolve(OsuDate& out)
    {
        std::int32_t dummy;
        // A number in the first field means a plain month, day and year. An empty field is neither
        // a number nor a kind and ends unresolved.
        if (osu::dateFieldNumber(f_[0], dummy)) return absolute(out);
        Field kind = f_[0];
        if (kind == u"day") return day(out);
        if (kind == u"week") return week(out, false);
        if (kind == u"weekday") return week(out, true);
        if (kind == u"month") return month(out);
        if (kind == u"lastweekdayofmonth") return weekdayOfMonth(out, true);
        if (kind == u"firstweekdayofmonth") return weekdayOfMonth(out, false);
        if (kind == u"holiday") return holiday(out);
        return false;
    }

private:
    static bool num(Field f, std::int32_t& v) { return osu::dateFieldNumber(f, v); }

    // The year loop: `make(year)` gives the candidate of a year; stops after one round without a direction
    // (or when the year was given), otherwise once the candidate lies on the direction's side of today.
    template<class Make> bool yearLoop(std::int32_t year, bool yearGiven, Make make, OsuDate& out)
    {
        for (;;) {
            if (year < kFirstYear || year > kLastYear) return false;
            OsuDate d = make(year);
            year += direction_ > 0 ? 1 : -1;
            // Today itself satisfies both directions. With today June 10, 2024, December 25 and
            // "past", the round for 2024 gives a later day, so the next round returns December 25,
            // 2023. A given year is taken at once, even on the other side of today.
            if (yearGiven || direction_ == 0 || (direction_ > 0 && d >= today_) || (direction_ < 0 && d <= today_)) {
                out = d;
                return true;
            }
        }
    }

    bool absolute(OsuDate& out)
    {
        std::int32_t month, day, offset, year;
        if (!num(f_[0], month) || !num(f_[1], day) || !num(f_[3], offset)) return false;
        Field f3 = f_[2];
        if (f3.substr(0, 8) == u"thisyear") {
            std::int32_t add = 0;
            if (f3.size() > 8) {
                // The leading 0 gives the postfix suffix a first operand: "thisyear:1-" is read as
                // "0:1-", which is -1, last year.
                std::u16string rest = u"0";
                rest += f3.substr(8);
                if (!num(rest, add)) return false;
            }
            // Added in 64 bits because `add` can be any 32-bit value; the range check then makes
            // the narrowing exact.
            std::int64_t y = static_cast<std::int64_t>(today_.year()) + add;
            if (y < kFirstYear || y > kLastYear) return false;
            year = static_cast<std::int32_t>(y);
        } else if (!num(f3, year)) {
            return false;
        }
        // Zero stands for "not given" in the month, day and year. A "thisyear" form never yields
        // 0, so it counts as a given year and the loop does not move it.
        bool yearGiven = year != 0, monthGiven = month != 0;
        if (!yearGiven) year = today_.year();
        if (day == 0) day = today_.day();
        if (!monthGiven) month = today_.month();
        if (!OsuDate::exists(month, day, year)) return false;
        return yearLoop(
            year, yearGiven,
            [&](std::int32_t y) {
                OsuDate d(month, day, y);
                if (!monthGiven) {
                    // Without a month the direction moves the month, not the year: on June 20, day
                    // 5 with "future" gives July 5, and day 25 with "past" gives May 25.
                    if (direction_ > 0 && d.day() < today_.day())
                        d.addMonths(1);
                    else if (direction_ < 0 && d.day() > today_.day())
                        d.addMonths(-1);
                }
                // The offset belongs to the candidate, so the loop compares the shifted day with
                // today.
                return d + offset;
            },
            out);
    }

    bool day(OsuDate& out)
    {
        std::int32_t unused, offset;
        // The third field must be a number even though its value is not used here.
        if (!num(f_[2], unused) || !num(f_[3], offset)) return false;
        Field which = f_[1];
        if (which == u"next")
            out = today_ + 1;
        else if (which == u"previous")
            out = today_ - 1;
        else if (which == u"this" || which == u"thiscoming")
            out = today_;
        else
            return false;
        out += offset;
        return true;
    }

    bool week(OsuDate& out, bool weekdayKind)
    {
        std::int32_t d, offset;
        if (!num(f_[2], d) || !num(f_[3], offset)) return false;
        // Weekday d of the week, Sunday to Saturday, that holds today: on a Wednesday (4), d = 6
        // gives the Friday two days ahead. The offset is already included, but the choices below
        // compare d and w_ alone, so it never changes which week is picked.
        OsuDate base = today_ - w_ + d + offset;
        Field which = f_[1];
        std::int32_t unused;
        if (!weekdayKind) {
            if (which == u"next")
                base += 7;
            else if (which == u"previous")
                base -= 7;
            else if (which == u"this") {
            } else if (which == u"thiscoming") {
                // Strictly after today: the same weekday moves a full week on.
                if (!(w_ < d)) base += 7;
            } else if (which == u"thispast") {
                if (!(d < w_)) base -= 7;
            } else {
                return false;
            }
        } else if (num(which, unused)) {
            // A number in the second field leaves the choice to the direction. Here d equal to
            // today's weekday stays on today, unlike the named forms below.
            if (direction_ > 0 && d < w_)
                base += 7;
            else if (direction_ < 0 && d > w_)
                base -= 7;
        } else if (which == u"next" || which == u"this" || which == u"thiscoming") {
            // The three names mean the same: the first such weekday after today. On a Wednesday,
            // "next" with d = 6 is two days ahead here, but nine days ahead for the kind "week".
            if (!(w_ < d)) base += 7;
        } else if (which == u"previous" || which == u"last" || which == u"thispast") {
            if (!(d < w_)) base -= 7;
        } else {
            return false;
        }
        out = base;
        return true;
    }

    bool month(OsuDate& out)
    {
        std::int32_t d;
        if (!num(f_[2], d)) return false;
        // The constructor keeps a day the month lacks, so on a June day 31 survives until
        // addMonths turns it into July 31. The fourth field is not read for this kind.
        OsuDate date(today_.month(), d, today_.year());
        Field which = f_[1];
        if (which == u"next" || which == u"thiscoming")
            date.addMonths(1);
        else if (which == u"previous" || which == u"thispast")
            date.addMonths(-1);
        else if (which != u"this")
            return false;
        // At most one extra month: on June 20, "this" with day 5 becomes July 5 when the direction
        // is "future".
        if (direction_ > 0 && date <= today_) date.addMonths(1);
        // A day that the month does not have (and that no clamping moved) is no date.
        if (!OsuDate::exists(date.month(), date.day(), date.year())) return false;
        out = date;
        return true;
    }

    // Steps from `d` to the weekday `wd`, backward or forward, `d` itself included.
    static OsuDate toWeekday(OsuDate d, std::int32_t wd, bool backward)
    {
        while (expressionWeekday(d) != wd) d += backward ? -1 : 1;
        return d;
    }

    bool weekdayOfMonth(OsuDate& out, bool last)
    {
        std::int32_t wd, offset, m;
        if (!num(f_[2], wd) || !num(f_[3], offset)) return false;
        if (wd < 1 || wd > 7) return false;  // no such weekday: the search would never end
        Field which = f_[1];
        // A month number searches that month year by year in the direction; a name is taken
        // relative to the current month and ignores the direction.
        if (num(which, m)) {
            if (m < 1 || m > 12) return false;
            return yearLoop(
                today_.year(), false,
                [&](std::int32_t y) {
                    OsuDate start = last ? OsuDate(m, OsuDate::lastDayOfMonth(m, y), y) : OsuDate(m, 1, y);
                    return toWeekday(start, wd, last) + offset;
                },
                out);
        }
        // The first of next month serves both branches: it starts the forward search, and the day
        // before it is the last day of this month. Being day 1, it is never clamped by addMonths.
        OsuDate first(today_.month(), 1, today_.year());
        first.addMonths(1);
        if (last) {
            if (which == u"next" || which == u"thiscoming") first.addMonths(1);
            // In June 2024 `first` is July 1, so the search starts on Sunday, June 30, and for
            // Friday (6) ends on June 28.
            out = toWeekday(first - 1, wd, true) + offset;
            return true;
        }
        if (which != u"next") return false;
        out = toWeekday(first, wd, false) + offset;
        return true;
    }

    bool holiday(OsuDate& out)
    {
        std::int32_t offset;
        // Easter is the one holiday known. Other days hang on it through the offset: "2-" is -2,
        // the Friday before.
        if (!num(f_[3], offset) || f_[1] != u"easter") return false;
        return yearLoop(
            today_.year(), false, [&](std::int32_t y) { return OsuDate::easter(y) + offset; }, out);
    }

    OsuDate today_;
    // A reference to the caller's vector, whose views point into the expression text; both must
    // outlive the resolver.
    const std::vector<Field>& f_;
    std::int32_t w_;
    int direction_ = 0;
};

}  // namespace

// Rewrites `expression` in place, so it must be writable: blanks go and each comma becomes a
// terminator. Names are matched exactly, case included, and fields after the fifth are ignored.
std::int32_t OsuCalculateDate(char16_t* expression, DATE* date)
{
    if (!date) return kBadArgument;
    OsuDate today;
    // Stored before any parsing, so the failures below leave today's date in `*date`, or 0 if
    // today does not convert.
    if (!today.toOleDate(date)) *date = 0;
    if (!expression) return kInvalidDate;

    // Remove the blanks, then cut the text at its commas.
    std::size_t n = 0;
    for (std::size_t i = 0; expression[i]; ++i)
        if (expression[i] != u' ' && expression[i] != u'\t') expression[n++] = expression[i];
    expression[n] = 0;
    std::vector<Field> fields;
    std::size_t start = 0;
    // Runs to n inclusive so that the last field, which no comma ends, is stored too.
    for (std::size_t i = 0; i <= n; ++i) {
        if (i == n || expression[i] == u',') {
            fields.emplace_back(expression + start, i - start);
            if (i < n) expression[i] = 0;
            start = i + 1;
        }
    }
    if (fields.size() < 5) return kInvalidDate;

    OsuDate result = today;
    if (!Resolver(today, fields).resolve(result)) return kInvalidDate;
    // Converted into a local first, so that a failed conversion leaves today's date in `*date`.
    DATE resolved;
    if (!result.toOleDate(&resolved)) return kInvalidDate;
    *date = resolved;
    return 0;
}
