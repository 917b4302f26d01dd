// Appointment and task queries of the calendar and task commands: the n-th, next, previous or current item
// of a day (recurrences included) or of the task list, copied into an item record.
//
// Item numbers: n >= 1 the n-th item; 0 the record's own item again (by its object id); -1 the previous and
// -2 the next item relative to the record's; -3 (appointments) the first appointment at or after now.
// Results: 0 found, -1 the folder or its items cannot be had, -4 no such item (records untouched).
#pragma once

#include <cstdint>

#include "poom/poom.h"

class CCalItemInfo;
class CTaskItemInfo;

// Query form: the appointment (the caller releases it) and its 1-based position in its day. `record` is read
// for its object id and sequence only.
std::int32_t CalGetItem(const _PIMCALCRITERIA* criteria, std::int32_t itemNumber, const CCalItemInfo* record,
                        std::int32_t* position, IAppointment** item);
// Filling form: runs the query with `current` and fills `target` (or `current` when null). Bit 0 of the
// output flags also asks the main window to show the appointment.
std::int32_t CalGetItem(std::uint32_t output, const _PIMCALCRITERIA* criteria, std::int32_t itemNumber,
                        CCalItemInfo* current, CCalItemInfo* target);
// The same for tasks; `target` (or `current`) is filled.
std::int32_t TaskGetItem(std::uint32_t output, const _PIMTASKCRITERIA* criteria, std::int32_t itemNumber,
                         CTaskItemInfo* current, CTaskItemInfo* target);
// The recipients' names joined by ", ". Without a buffer: the size in bytes needed; with one, it is filled
// (cut at size / 2 characters, always terminated) and the same size is returned, at most `size`.
std::int32_t GetAttendeeText(IRecipients* recipients, std::int32_t size, char16_t* buffer);
