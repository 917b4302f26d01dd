// iCalendar reader over libical: events and to-dos mapped onto store items, and the occurrences of a
// recurring event (RRULE, RDATE, EXDATE and overridden instances) in local time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pim_record.h"

struct icalcomponent_impl;

namespace ce::pim {

// One occurrence of a series: its start and end (local OLE dates), or an overridden instance.
struct Occurrence {
    DATE start;
    DATE end;
    ItemPtr item;  // set for an overridden instance (its own record), null for a plain occurrence
};

// The recurrence of one event. Owns a copy of the calendar (for its time zones); every use of libical
// goes through one process-wide lock, so series may be expanded from any thread.
class Series {
public:
    ~Series();
    Series(const Series&) = delete;
    Series& operator=(const Series&) = delete;

    // The occurrences whose start lies on a day from `firstDay` to `lastDay` (whole OLE day numbers), in
    // order of start, at most kPimMaxOccurrences.
    std::vector<Occurrence> occurrences(double firstDay, double lastDay) const;
    // Gives the overridden instances the id and file of their series.
    void setIdentity(CEOID oid, const std::string& file);

private:
    friend bool icalParse(std::string_view, PimKind, ItemRecord&, std::string&);
    Series() = default;
    icalcomponent_impl* calendar_ = nullptr;
    icalcomponent_impl* event_ = nullptr;  // inside calendar_
    double durationDays_ = 0;
    std::vector<DATE> excluded_;  // EXDATE values (local), and starts of overridden instances
    std::vector<bool> excludedDay_;  // the EXDATE was a date: it removes the whole day
    std::vector<std::shared_ptr<ItemRecord>> overridden_;  // instances with a RECURRENCE-ID
};

// Reads the event (kind Appointment) or to-do (kind Task) of an iCalendar text. False with `error` for a
// text libical cannot parse, one with parse errors in it, one without such a component, an event without
// DTSTART, or a time zone that is neither defined in the file nor known by name.
bool icalParse(std::string_view text, PimKind kind, ItemRecord& item, std::string& error);

// Local OLE date of a moment given in universal time (seconds since 1970).
DATE localOleFromUnix(long long seconds);

}  // namespace ce::pim
