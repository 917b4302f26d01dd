// iCalendar reader: events and to-dos from libical components, times converted to local OLE dates, and
// recurrence expansion with exceptions.
#include "ical_reader.h"

#include <libical/ical.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <strings.h>
#include <mutex>

namespace ce::pim {

namespace {

// libical keeps process-wide state (its error code, the cache of built-in zones): one lock for every use.
// Recursive: a series given up while a file is being read is destroyed under the lock.
std::recursive_mutex& icalLock()
{
    // Built on first use and never copied; each entry point that reaches libical takes this same
    // mutex before its first call.
    static std::recursive_mutex m;
    return m;
}

// Builds an OLE date, a count of days with the time of day as the fraction, so 18:00 adds 0.75. A
// date the conversion refuses comes back as kPimNoDate, which callers treat like a missing time.
// fillEvent turns that into an error, while occurrences uses it to stop or skip.
DATE oleFromFields(int year, int month, int day, int hour, int minute, int second)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
    DATE d = kPimNoDate;
    if (!SystemTimeToVariantTime(&st, &d)) return kPimNoDate;
    return d;
}

// Local OLE date of an iCalendar time: dates and floating times as written, zoned and UTC times
// converted from their zone.
DATE toOle(icaltimetype t)
{
    // A property that was absent arrives here as the null time and leaves as kPimNoDate, so
    // callers need no test of their own before converting.
    if (icaltime_is_null_time(t)) return kPimNoDate;
    // A date without a time becomes midnight of that day and is never shifted by a zone; a
    // birthday on the 5th would otherwise slip to the 4th west of Greenwich.
    if (t.is_date) return oleFromFields(t.year, t.month, t.day, 0, 0, 0);
    if (!t.zone && !icaltime_is_utc(t)) return oleFromFields(t.year, t.month, t.day, t.hour, t.minute, t.second);
    // Going through seconds since 1970 lets the local zone's rules for that very moment apply:
    // 09:00 in a zone two hours ahead of universal time is 07:00 universal, and then whatever
    // local time that is.
    return localOleFromUnix(static_cast<long long>(icaltime_as_timet_with_zone(t, t.zone)));
}

// Text of the first property of this kind, empty when there is none or it has no value. Further
// properties of the same kind are ignored.
std::u16string textOf(icalcomponent* c, icalproperty_kind kind)
{
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    if (!p) return {};
    const char* v = icalproperty_get_value_as_string(p);
    if (!v) return {};
    // The value string keeps iCalendar escapes; TEXT values are unescaped by their own getter.
    icalvalue* value = icalproperty_get_value(p);
    if (value && icalvalue_isa(value) == ICAL_TEXT_VALUE) return utf16(icalvalue_get_text(value));
    return utf16(v);
}

// Joins the values of all CATEGORIES lines, since a component may carry several: lines with Work
// and Travel give "Work, Travel". Empty values are passed over so that no stray separator appears.
std::u16string categoriesOf(icalcomponent* c)
{
    std::u16string r;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY)) {
        const char* v = icalproperty_get_categories(p);
        if (!v || !*v) continue;
        if (!r.empty()) r += u", ";
        r += utf16(v);
    }
    return r;
}

// A missing CLASS, a public one and any value not listed here all count as normal.
LONG sensitivityOf(icalcomponent* c)
{
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_CLASS_PROPERTY);
    if (!p) return olNormal;
    switch (icalproperty_get_class(p)) {
    case ICAL_CLASS_PRIVATE: return olPrivate;
    case ICAL_CLASS_CONFIDENTIAL: return olConfidential;
    default: return olNormal;
    }
}

// Maps the rule's frequency to the store's constants. An unused BY list has
// ICAL_RECURRENCE_ARRAY_MAX in its first slot, so testing slot 0 tells whether the list was given:
// a monthly rule with BYDAY=2TU is olRecursMonthNth, one with BYMONTHDAY=15 is olRecursMonthly.
// Hourly and finer rules fall to olRecursOther.
LONG recurrenceTypeOf(const icalrecurrencetype& r)
{
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE: return olRecursDaily;
    case ICAL_WEEKLY_RECURRENCE: return olRecursWeekly;
    case ICAL_MONTHLY_RECURRENCE:
        return (r.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX || r.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX)
            ? olRecursMonthNth
            : olRecursMonthly;
    case ICAL_YEARLY_RECURRENCE: return r.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX ? olRecursYearNth : olRecursYearly;
    default: return olRecursOther;
    }
}

// The time of a date-time property with its TZID resolved: from the file's VTIMEZONE, else a zone known
// by name. False for a TZID that neither knows.
bool zonedTime(icalcomponent* root, icalproperty* p, icaltimetype t, icaltimetype& out, std::string& error)
{
    // Without a TZID the time is already complete (floating or UTC), and a plain date means the
    // same day in every zone, so both leave unchanged.
    out = t;
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (!tzid || t.is_date) return true;
    const char* name = icalparameter_get_tzid(tzid);
    // The calendar's own VTIMEZONE comes first because a file may define a zone its own way under
    // a familiar name. The built-in table is asked only afterwards, first by location name and
    // then by libical's own form of TZID.
    icaltimezone* zone = root ? icalcomponent_get_timezone(root, name) : nullptr;
    if (!zone && name) zone = icaltimezone_get_builtin_timezone(name);
    if (!zone && name) zone = icaltimezone_get_builtin_timezone_from_tzid(name);
    if (!zone) {
        error = std::string("unknown time zone \"") + (name ? name : "") + "\"";
        return false;
    }
    // This only attaches the zone; the clock fields stay as written. The conversion to local time
    // happens later, in toOle.
    out = icaltime_set_timezone(&out, zone);
    return true;
}

// Reads a time property of the component. A missing property is a success with the null time in
// `out`, so the caller decides whether it was required: fillEvent insists on DTSTART but not on
// DTEND. False is returned only for a zone that cannot be resolved.
bool timeProperty(icalcomponent* root, icalcomponent* c, icalproperty_kind kind, icaltimetype& out, std::string& error)
{
    out = icaltime_null_time();
    icalproperty* p = icalcomponent_get_first_property(c, kind);
    if (!p) return true;
    icalvalue* v = icalproperty_get_value(p);
    if (!v) return true;
    icaltimetype t = icalvalue_get_datetime(v);
    return zonedTime(root, p, t, out, error);
}

// The first parse error libical recorded in the component or below it.
std::string firstParseError(icalcomponent* c)
{
    // libical does not fail on a bad line; it leaves an X-LIC-ERROR property in the component
    // instead. The component itself is checked first, then its children depth first.
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY);
    if (p) {
        const char* v = icalproperty_get_xlicerror(p);
        // An error without a text still needs a non-empty answer, because callers read an empty
        // string as "no error".
        return v ? v : "parse error";
    }
    // The walk position is kept inside each component, so the recursive call on a child does not
    // disturb this loop over its parent.
    for (icalcomponent* k = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); k;
         k = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        std::string e = firstParseError(k);
        if (!e.empty()) return e;
    }
    return {};
}

// Fills the item from one VEVENT, for both the main event and the overridden instances of a
// series. `dtstart` also goes back to the caller. On false the item may be partly filled and must
// not be used.
bool fillEvent(icalcomponent* root, icalcomponent* ev, ItemRecord& item, icaltimetype& dtstart, std::string& error)
{
    item.kind = PimKind::Appointment;
    if (!timeProperty(root, ev, ICAL_DTSTART_PROPERTY, dtstart, error)) return false;
    if (icaltime_is_null_time(dtstart)) {
        error = "event without DTSTART";
        return false;
    }
    icaltimetype dtend;
    if (!timeProperty(root, ev, ICAL_DTEND_PROPERTY, dtend, error)) return false;
    item.start = toOle(dtstart);
    item.allDay = dtstart.is_date != 0;
    // DTEND wins; DURATION is looked at only without it.
    if (!icaltime_is_null_time(dtend)) {
        item.end = toOle(dtend);
    } else if (icalproperty* d = icalcomponent_get_first_property(ev, ICAL_DURATION_PROPERTY)) {
        // The duration is in seconds and an OLE date counts days: PT1H30M is 5400 seconds, and
        // 5400 / 86400 adds 0.0625.
        item.end = item.start + icaldurationtype_as_int(icalproperty_get_duration(d)) / 86400.0;
    } else {
        // With neither DTEND nor DURATION an all-day event lasts its one day, and a timed event
        // has no length.
        item.end = item.allDay ? item.start + 1 : item.start;
    }
    if (item.start == kPimNoDate || item.end == kPimNoDate) {
        error = "event time outside the years 100 to 9999";
        return false;
    }
    // An end before the start is pulled up to the start, so the length icalParse derives for a
    // series is never negative.
    if (item.end < item.start) item.end = item.start;
    item.subject = textOf(ev, ICAL_SUMMARY_PROPERTY);
    item.location = textOf(ev, ICAL_LOCATION_PROPERTY);
    item.body = textOf(ev, ICAL_DESCRIPTION_PROPERTY);
    item.categories = categoriesOf(ev);
    item.sensitivity = sensitivityOf(ev);
    // Busy is the default. TRANSP is read before STATUS so that a tentative event that is also
    // transparent stays free: only a still busy one becomes tentative.
    item.busyStatus = olBusy;
    if (icalproperty* t = icalcomponent_get_first_property(ev, ICAL_TRANSP_PROPERTY)) {
        if (icalproperty_get_transp(t) == ICAL_TRANSP_TRANSPARENT) item.busyStatus = olFree;
    }
    if (icalproperty* s = icalcomponent_get_first_property(ev, ICAL_STATUS_PROPERTY)) {
        if (icalproperty_get_status(s) == ICAL_STATUS_TENTATIVE && item.busyStatus == olBusy)
            item.busyStatus = olTentative;
    }
    for (icalproperty* a = icalcomponent_get_first_property(ev, ICAL_ATTENDEE_PROPERTY); a;
         a = icalcomponent_get_next_property(ev, ICAL_ATTENDEE_PROPERTY)) {
        Attendee at;
        const char* addr = icalproperty_get_attendee(a);
        std::string address = addr ? addr : "";
        // The scheme is matched without regard to case, so "MAILTO:a@b" and "mailto:a@b" both
        // leave "a@b". An address in any other form is kept whole.
        if (address.size() >= 7 && strncasecmp(address.c_str(), "mailto:", 7) == 0) address = address.substr(7);
        at.address = utf16(address);
        if (icalparameter* cn = icalproperty_get_first_parameter(a, ICAL_CN_PARAMETER)) {
            const char* name = icalparameter_get_cn(cn);
            if (name) at.name = utf16(name);
        }
        // An attendee without a CN parameter is shown by address, so the name is empty only when
        // the address is too.
        if (at.name.empty()) at.name = at.address;
        item.attendees.push_back(std::move(at));
    }
    return true;
}

// An item recurs when it has an RRULE or just a list of RDATEs. Only the first RRULE decides the
// type, and a series made of RDATEs alone has no pattern to name, hence olRecursOther.
void fillRecurrence(icalcomponent* c, ItemRecord& item)
{
    icalproperty* r = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
    item.recurring = r || icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY);
    item.recurrenceType = r ? recurrenceTypeOf(icalproperty_get_rrule(r)) : olRecursOther;
}

// Fills a task from a VTODO. Unlike an event it needs no dates at all: each missing one stays
// kPimNoDate. A zone that cannot be resolved still fails the whole task.
bool fillTask(icalcomponent* root, icalcomponent* todo, ItemRecord& item, std::string& error)
{
    item.kind = PimKind::Task;
    icaltimetype t;
    // Tasks work in whole days, so the time of day is cut off after conversion to local time:
    // 45000.75 becomes 45000. The marker for "no date" must pass through unrounded to stay
    // recognisable.
    auto day = [](DATE d) { return d == kPimNoDate ? d : std::floor(d); };
    if (!timeProperty(root, todo, ICAL_DTSTART_PROPERTY, t, error)) return false;
    item.startDate = day(toOle(t));
    if (!timeProperty(root, todo, ICAL_DUE_PROPERTY, t, error)) return false;
    item.dueDate = day(toOle(t));
    if (!timeProperty(root, todo, ICAL_COMPLETED_PROPERTY, t, error)) return false;
    item.dateCompleted = day(toOle(t));
    // A COMPLETED date implies completion, but an explicit STATUS read next overrules it in either
    // direction. A task marked completed without a date is complete with dateCompleted left at
    // kPimNoDate.
    item.complete = item.dateCompleted != kPimNoDate;
    if (icalproperty* s = icalcomponent_get_first_property(todo, ICAL_STATUS_PROPERTY)) {
        icalproperty_status st = icalproperty_get_status(s);
        if (st == ICAL_STATUS_COMPLETED) item.complete = true;
        if (st == ICAL_STATUS_NEEDSACTION || st == ICAL_STATUS_INPROCESS) item.complete = false;
    }
    // Keeps the two fields consistent: an open task never carries a completion date, even if the
    // file had one.
    if (!item.complete) item.dateCompleted = kPimNoDate;
    item.importance = olImportanceNormal;
    if (icalproperty* p = icalcomponent_get_first_property(todo, ICAL_PRIORITY_PROPERTY)) {
        int prio = icalproperty_get_priority(p);
        // iCalendar priorities run from 1, the highest, to 9. 1 to 4 become high and 6 to 9 low;
        // 5, and 0 for undefined, keep the normal set above.
        if (prio >= 1 && prio <= 4) item.importance = olImportanceHigh;
        if (prio >= 6 && prio <= 9) item.importance = olImportanceLow;
    }
    item.subject = textOf(todo, ICAL_SUMMARY_PROPERTY);
    item.body = textOf(todo, ICAL_DESCRIPTION_PROPERTY);
    item.categories = categoriesOf(todo);
    item.sensitivity = sensitivityOf(todo);
    // Sets only the flag and the type. Tasks get no Series, so they are never expanded into
    // occurrences.
    fillRecurrence(todo, item);
    return true;
}

// An absent UID becomes an empty string, which the store later replaces with a name made from the
// file.
std::string uidOf(icalcomponent* c)
{
    const char* uid = icalcomponent_get_uid(c);
    return uid ? uid : "";
}

}  // namespace

DATE localOleFromUnix(long long seconds)
{
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // With a fixed clock the stand-in's local time is universal time.
    const char* fixed = std::getenv("CE_CLOCK");
    if (fixed && *fixed) {
        gmtime_r(&t, &tm);
    } else {
        localtime_r(&t, &tm);
    }
    // struct tm counts years from 1900 and months from 0, so both are shifted to calendar numbers
    // first.
    return oleFromFields(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

Series::~Series()
{
    // The last owner of a series may let go of it on any thread, so freeing takes the lock as
    // well. event_ lies inside calendar_ and goes with it.
    std::lock_guard<std::recursive_mutex> lock(icalLock());
    if (calendar_) icalcomponent_free(calendar_);
}

// The overridden instances live inside the series, which copies of the item share, so an id given
// to the copied item does not reach them. storeSnapshot calls this after choosing the id.
void Series::setIdentity(CEOID oid, const std::string& file)
{
    // Written only when they change: readers of earlier snapshots may be reading them.
    for (auto& o : overridden_) {
        if (o->oid != oid) o->oid = oid;
        if (o->file != file) o->file = file;
    }
}

// Collects DTSTART, then the RRULE and RDATE times that are wanted and not excluded, then adds the
// overridden instances, and finally sorts, removes doubles and cuts to the limit. Nothing is
// cached, so each call walks the rules again.
std::vector<Occurrence> Series::occurrences(double firstDay, double lastDay) const
{
    std::vector<Occurrence> out;
    // Rules without an end would otherwise have no upper bound when the caller passes none.
    lastDay = std::min(lastDay, std::floor(oleFromFields(4500, 12, 31, 0, 0, 0)));
    if (lastDay < firstDay) return out;
    auto wanted = [&](DATE start) {
        double day = std::floor(start);
        return day >= firstDay && day <= lastDay;
    };
    auto isExcluded = [&](DATE start) {
        // An EXDATE given as a date removes everything on that day; one with a time removes just
        // that start. Times are compared within half a second, because equal moments held as
        // fractions of a day can differ in the last bits.
        for (std::size_t i = 0; i < excluded_.size(); ++i) {
            if (excludedDay_[i] ? std::floor(start) == std::floor(excluded_[i])
                                : std::fabs(start - excluded_[i]) < 0.5 / 86400)
                return true;
        }
        return false;
    };
    {
        std::lock_guard<std::recursive_mutex> lock(icalLock());
        icalcomponent* ev = event_;
        icalproperty* dp = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
        icaltimetype dtstart;
        std::string ignored;
        // The error text can be ignored: icalParse resolved this same DTSTART against the same
        // calendar before it made the series.
        zonedTime(calendar_, dp, icalproperty_get_dtstart(dp), dtstart, ignored);
        DATE first = toOle(dtstart);
        // DTSTART counts as the first occurrence even when the rule itself would not produce it.
        // The rule loop skips a time equal to `first`, so it is not listed twice.
        if (wanted(first) && !isExcluded(first)) out.push_back({first, first + durationDays_, nullptr});
        for (icalproperty* r = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY); r;
             r = icalcomponent_get_next_property(ev, ICAL_RRULE_PROPERTY)) {
            icalrecurrencetype rule = icalproperty_get_rrule(r);
            icalrecur_iterator* it = icalrecur_iterator_new(rule, dtstart);
            if (!it) continue;
            // Without a count the walk may start near the first wanted day (a day early, for time zones).
            if (rule.count == 0 && firstDay - 1 > std::floor(first)) {
                // With a COUNT the walk must begin at DTSTART, or occurrences before the wanted
                // range would not be counted. Otherwise a daily event begun twenty years ago need
                // not step through thousands of days to reach this week.
                SYSTEMTIME st;
                if (VariantTimeToSystemTime(firstDay - 1, &st)) {
                    icaltimetype from = dtstart;
                    from.year = st.wYear;
                    from.month = st.wMonth;
                    from.day = st.wDay;
                    from.hour = from.minute = from.second = 0;
                    icalrecur_iterator_set_start(it, from);
                }
            }
            int steps = 0;
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
                 t = icalrecur_iterator_next(it)) {
                // Two limits end the walk: enough results, or too many steps. The second matters
                // when steps yield nothing, as when they lie before the first wanted day or are
                // excluded.
                if (++steps > 4 * kPimMaxOccurrences || out.size() >= static_cast<std::size_t>(kPimMaxOccurrences))
                    break;
                DATE s = toOle(t);
                // The iterator yields times in ascending order, so the first one past the range
                // ends this rule.
                if (s == kPimNoDate || std::floor(s) > lastDay) break;
                if (s == first || !wanted(s) || isExcluded(s)) continue;
                out.push_back({s, s + durationDays_, nullptr});
            }
            icalrecur_iterator_free(it);
        }
        for (icalproperty* r = icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY); r;
             r = icalcomponent_get_next_property(ev, ICAL_RDATE_PROPERTY)) {
            icaldatetimeperiodtype dp2 = icalproperty_get_rdate(r);
            icaltimetype t;
            // An RDATE whose zone cannot be resolved is left out; the rest of the series stands.
            if (!zonedTime(calendar_, r, dp2.time, t, ignored)) continue;
            DATE s = toOle(t);
            if (s != kPimNoDate && wanted(s) && !isExcluded(s)) out.push_back({s, s + durationDays_, nullptr});
        }
    }
    // Overrides are judged by their own start, not the one they replace: an instance moved from
    // Monday to Thursday appears in a query for Thursday only. No libical is needed here, so the
    // lock is already released.
    for (const auto& o : overridden_) {
        if (wanted(o->start)) out.push_back({o->start, o->end, o});
    }
    // The parts were gathered one after another, so only now are they put in order. Stability
    // keeps an override behind a plain occurrence with the same start.
    std::stable_sort(out.begin(), out.end(),
                     [](const Occurrence& a, const Occurrence& b) { return a.start < b.start; });
    // Two rules, or a rule and an RDATE, may give the same start; neighbouring plain doubles
    // become one. Overridden instances are real records and are kept even if they coincide.
    out.erase(
        std::unique(out.begin(), out.end(),
                    [](const Occurrence& a, const Occurrence& b) { return a.start == b.start && !a.item && !b.item; }),
        out.end());
    // The cut comes after sorting, so it is the latest of the gathered occurrences that go.
    if (out.size() > static_cast<std::size_t>(kPimMaxOccurrences)) out.resize(kPimMaxOccurrences);
    return out;
}

// Parses the text, picks the main component and fills the item; a recurring event also gets a
// Series that takes over the parsed calendar. The item may be partly filled on false.
bool icalParse(std::string_view text, PimKind kind, ItemRecord& item, std::string& error)
{
    // libical wants a terminated string, which a string_view does not promise.
    std::string owned(text);
    // Declared before the holder and the series, so on every return those are destroyed first,
    // still under the lock.
    std::lock_guard<std::recursive_mutex> lock(icalLock());
    icalcomponent* root = icalparser_parse_string(owned.c_str());
    if (!root) {
        error = "not an iCalendar text";
        return false;
    }
    // Ownership of `root` passes to the series of a recurring event; otherwise it is freed here.
    struct Holder {
        icalcomponent* c;
        ~Holder()
        {
            if (c) icalcomponent_free(c);
        }
    } holder{root};
    if (icalcomponent_isa(root) != ICAL_VCALENDAR_COMPONENT) {
        error = "no VCALENDAR";
        return false;
    }
    // One bad line anywhere rejects the whole file, so a half-read event never reaches the store.
    std::string parseError = firstParseError(root);
    if (!parseError.empty()) {
        error = parseError;
        return false;
    }
    icalcomponent_kind wantKind = kind == PimKind::Task ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT;
    icalcomponent* master = nullptr;
    for (icalcomponent* c = icalcomponent_get_first_component(root, wantKind); c;
         c = icalcomponent_get_next_component(root, wantKind)) {
        // A component with a RECURRENCE-ID only replaces one instance of a series. The main one is
        // the first without it, wherever it stands in the file; later main components are not
        // read.
        if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            master = c;
            break;
        }
    }
    if (!master) {
        error = kind == PimKind::Task ? "no VTODO" : "no VEVENT";
        return false;
    }
    item.uid = uidOf(master);
    if (kind == PimKind::Task) return fillTask(root, master, item, error);

    icaltimetype dtstart;
    if (!fillEvent(root, master, item, dtstart, error)) return false;
    fillRecurrence(master, item);
    if (!item.recurring) return true;

    std::shared_ptr<Series> series(new Series());
    // Plain occurrences all last as long as the first: one of 1.5 hours gives 0.0625 days for
    // each.
    series->durationDays_ = item.end - item.start;
    for (icalproperty* x = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); x;
         x = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY)) {
        icaltimetype t;
        // An early return here is sound: the series does not own the calendar yet, so the holder
        // alone frees it.
        if (!zonedTime(root, x, icalproperty_get_exdate(x), t, error)) return false;
        series->excluded_.push_back(toOle(t));
        series->excludedDay_.push_back(t.is_date != 0);
    }
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
        // A file may hold overrides of several events; only those with the main event's UID belong
        // to this series.
        if (!rid || uidOf(c) != item.uid) continue;
        icaltimetype ridTime;
        if (!zonedTime(root, rid, icalproperty_get_recurrenceid(rid), ridTime, error)) return false;
        auto instance = std::make_shared<ItemRecord>();
        icaltimetype ignored;
        std::string instanceError;
        if (!fillEvent(root, c, *instance, ignored, instanceError)) continue;  // a broken override keeps the plain one
        instance->uid = item.uid;
        instance->recurring = true;
        instance->recurrenceType = item.recurrenceType;
        // The RECURRENCE-ID names the start the rule would have produced. Excluding it removes the
        // plain occurrence, and the instance takes its place: a weekly 10:00 meeting moved once to
        // 14:00 loses that day's 10:00 and gains the 14:00.
        series->excluded_.push_back(toOle(ridTime));
        series->excludedDay_.push_back(ridTime.is_date != 0);
        series->overridden_.push_back(std::move(instance));
    }
    series->calendar_ = root;
    series->event_ = master;
    // Clearing the holder completes the handover. If both kept the pointer, the calendar would be
    // freed twice.
    holder.c = nullptr;
    item.series = std::move(series);
    return true;
}

}  // namespace ce::pim
