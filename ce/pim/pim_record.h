// Items of the personal-information store as read from their files, and the store's log.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ce/clock.h"
#include "ce/pim.h"

namespace ce::pim {

struct Attendee {
    std::u16string name;
    std::u16string address;
};

class Series;  // recurrence of an appointment (ical_reader.h)

// One item. Only the fields of its kind are meaningful; dates not set hold kPimNoDate. An occurrence of a
// recurring appointment is a copy of its series' record with its own start and end.
struct ItemRecord {
    PimKind kind = PimKind::Contact;
    CEOID oid = 0;
    std::string uid;
    std::string file;  // "<folder>/<file name>"

    // Contact.
    std::array<std::u16string, static_cast<std::size_t>(ContactText::Count)> texts;
    DATE birthday = kPimNoDate;
    DATE anniversary = kPimNoDate;

    // Appointment and task.
    std::u16string subject;
    std::u16string location;
    std::u16string categories;
    std::u16string body;
    LONG sensitivity = olNormal;
    bool recurring = false;
    LONG recurrenceType = olRecursOther;

    // Appointment.
    DATE start = kPimNoDate;
    DATE end = kPimNoDate;
    bool allDay = false;
    LONG busyStatus = olBusy;
    std::vector<Attendee> attendees;
    std::shared_ptr<Series> series;  // set on the series record of a recurring appointment

    // Task.
    DATE startDate = kPimNoDate;
    DATE dueDate = kPimNoDate;
    DATE dateCompleted = kPimNoDate;
    bool complete = false;
    LONG importance = olImportanceNormal;

    std::u16string& text(ContactText t) { return texts[static_cast<std::size_t>(t)]; }
    const std::u16string& text(ContactText t) const { return texts[static_cast<std::size_t>(t)]; }
};

using ItemPtr = std::shared_ptr<const ItemRecord>;

// Appends a line to the store's log (also written to standard error).
void pimLog(const std::string& line);

// UTF-8 <-> UTF-16.
std::u16string utf16(std::string_view text);
std::string utf8(std::u16string_view text);

}  // namespace ce::pim
