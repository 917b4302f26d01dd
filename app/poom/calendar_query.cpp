// Appointment walks day by day with recurrences, previous and next day searches, task lists and the
// attendee text, over the store connection.
#include "poom/calendar_query.h"

#include <cmath>
#include <string>

#include "items/item_info.h"
#include "osu/osu_date_text.h"
#include "poom_util.h"

using poom::Ref;

namespace {

// The short date text of the day of `date` as the store's restrictions expect it.
std::u16string dayText(DATE date)
{
    char16_t buffer[20] = {};
    // Whole days are the unit of the restrictions: 39000.75, a quarter to midnight's worth of
    // hours past noon, becomes 39000 before it is turned into text.
    DATE day = std::floor(date);
    if (OsuGetDateString(0, &day, buffer, sizeof buffer) != 0) return std::u16string();
    return buffer;
}

DATE startOf(IAppointment* a)
{
    DATE d = 0;
    a->get_Start(&d);
    return d;
}

// Gives an empty reference when the store connection, the folder or its items can't be had, so
// callers test the result before use. The appointment and task searches turn that into -1, which
// keeps "store not reachable" apart from -4, "nothing found".
Ref<IPOutlookItemCollection> folderItems(int folder)
{
    IPOutlookApp* app = PoombaApplication();
    if (!app) return {};
    Ref<IFolder> f;
    if (FAILED(app->GetDefaultFolder(folder, f.out())) || !f) return {};
    Ref<IPOutlookItemCollection> items;
    if (FAILED(f->get_Items(items.out()))) return {};
    return items;
}

bool anyRecurring(IPOutlookItemCollection* items)
{
    Ref<IPimItem> found;
    return SUCCEEDED(items->Find(u"[IsRecurring] = TRUE", found.out())) && found;
}

// The previous-day search: the last appointment of the latest day before `reference`'s day.
std::int32_t previousDay(DATE reference, std::int32_t* position, Ref<IAppointment>* result)
{
    // Two passes: the first takes the latest earlier day from a descending list, the second walks
    // occurrences in ascending order and overrides the first when it finds something. The outputs
    // are written only on success.
    const DATE day = std::floor(reference);
    Ref<IAppointment> candidate;
    std::int32_t candidatePosition = 0;
    DATE rememberedDay = 0.0;
    {
        Ref<IPOutlookItemCollection> items = folderItems(olFolderCalendar);
        if (!items) return -1;
        items->put_IncludeRecurrences(VARIANT_TRUE);
        Ref<IPOutlookItemCollection> earlier;
        if (SUCCEEDED(items->Restrict((u"[Start] < " + dayText(day)).c_str(), earlier.out())) && earlier) {
            earlier->Sort(u"[Start]", VARIANT_TRUE);
            int count = 0;
            earlier->get_Count(&count);
            // The list runs backwards, so item 1 is the day's last appointment, and counting its
            // neighbours on the same day gives its forward position. With 9:00, 11:00 and 15:00 on
            // that day, item 1 is 15:00, the count stops after item 3, and the position is 3.
            for (int i = 1; i <= count; ++i) {
                Ref<IAppointment> a = poom::itemAt<IAppointment>(earlier.get(), i, IID_IAppointment);
                if (!a) break;
                DATE d = std::floor(startOf(a.get()));
                if (i == 1) {
                    candidate = std::move(a);
                    rememberedDay = d;
                } else if (d != rememberedDay) {
                    break;
                }
                candidatePosition = i;
            }
        }
    }
    {
        Ref<IPOutlookItemCollection> items = folderItems(olFolderCalendar);
        if (items && anyRecurring(items.get())) {
            items->put_IncludeRecurrences(VARIANT_TRUE);
            items->Sort(u"[Start]", VARIANT_FALSE);
            Ref<IPimItem> it;
            // The walk starts at the day the first pass found, since an older one can't win, or at
            // day 0 when that pass found nothing.
            items->Find((u"[Start] >= " + dayText(candidate ? rememberedDay : 0.0)).c_str(), it.out());
            Ref<IAppointment> last;
            std::int32_t lastPosition = 0;
            // A day no appointment can have, so the first one met starts its count at position 1.
            DATE lastDay = -1.0e9;
            while (it) {
                Ref<IAppointment> a = poom::as<IAppointment>(it.get(), IID_IAppointment);
                if (!a) break;
                DATE d = std::floor(startOf(a.get()));
                // Ascending order makes this the end of the search. It is also what ends the walk
                // for a recurrence that has no end date.
                if (d >= day) break;
                lastPosition = (d == lastDay) ? lastPosition + 1 : 1;
                lastDay = d;
                last = std::move(a);
                it.reset();
                items->FindNext(it.out());
            }
            if (last) {
                candidate = std::move(last);
                candidatePosition = lastPosition;
            }
        }
    }
    if (!candidate) return -4;
    *position = candidatePosition;
    *result = std::move(candidate);
    return 0;
}

// The next-day search: the first appointment of the earliest day after `reference`'s day.
std::int32_t nextDay(DATE reference, std::int32_t* position, Ref<IAppointment>* result)
{
    Ref<IPOutlookItemCollection> items = folderItems(olFolderCalendar);
    if (!items) return -1;
    if (anyRecurring(items.get())) items->put_IncludeRecurrences(VARIANT_TRUE);
    Ref<IPOutlookItemCollection> later;
    if (FAILED(items->Restrict((u"[Start] > " + dayText(reference)).c_str(), later.out())) || !later) return -4;
    later->Sort(u"[Start]", VARIANT_FALSE);
    int count = 0;
    later->get_Count(&count);
    if (count <= 0) return -4;
    // In ascending order the first item is the answer and also the first of its day, so position 1
    // needs no counting, unlike in previousDay.
    Ref<IAppointment> a = poom::itemAt<IAppointment>(later.get(), 1, IID_IAppointment);
    if (!a) return -4;
    *position = 1;
    *result = std::move(a);
    return 0;
}

// Private becomes 1 and normal 0; other values pass through unchanged. TaskGetItem differs here:
// it stores 0 for everything but private.
LONG mapSensitivity(LONG s) { return s == olPrivate ? 1 : s == olNormal ? 0 : s; }

// The record numbers these states differently from the store: olFree is 0 in the store, but 0 in
// the record means busy. A store value must therefore go through here before it reaches SetStatus.
LONG mapBusy(LONG s)
{
    switch (s) {
    case olBusy: return 0;
    case olFree: return 1;
    case olOutOfOffice: return 2;
    case olTentative: return 3;
    default: return s;
    }
}

// 0 means no recurrence, or one that can't be read or has no number here; 1 to 4 are daily,
// weekly, monthly and yearly. "The 5th of the month" and "the first Monday of the month" both give
// 3.
std::int32_t frequencyOf(IRecurrencePattern* pattern)
{
    LONG type = olRecursOther;
    if (!pattern || FAILED(pattern->get_RecurrenceType(&type))) return 0;
    switch (type) {
    case olRecursDaily: return 1;
    case olRecursWeekly: return 2;
    case olRecursMonthly:
    case olRecursMonthNth: return 3;
    case olRecursYearly:
    case olRecursYearNth: return 4;
    default: return 0;
    }
}

template<class T> std::int32_t frequencyOfItem(T* item)
{
    VARIANT_BOOL recurring = VARIANT_FALSE;
    item->get_IsRecurring(&recurring);
    if (!recurring) return 0;
    Ref<IRecurrencePattern> pattern;
    if (FAILED(item->GetRecurrencePattern(pattern.out()))) return 0;
    return frequencyOf(pattern.get());
}

}  // namespace

// For n >= 1 this finds the n-th appointment of the criteria's day; -1 and -2 find the one before
// and after the record's, -3 the next one from the current time, and 0 with a record reads that
// record's appointment again. For -1 and -2 the criteria's date must be the start of the
// appointment being left, with its time. The result is 0, -1 for bad arguments or no store, or -4
// for nothing found. The caller owns the item handed out.
std::int32_t CalGetItem(const _PIMCALCRITERIA* criteria, std::int32_t n, const CCalItemInfo* record,
                        std::int32_t* position, IAppointment** item)
{
    if (item) *item = nullptr;
    if (!criteria || !position || !item) return -1;
    DATE reference = criteria->date;
    if (n == -3 && OsuGetTime(1, &reference) != 0) reference = criteria->date;
    // Taken after the clock was read, so that -3 searches today and not the criteria's day.
    const DATE day = std::floor(reference);

    // The id leads straight to the item, so the position is the one the record already holds and
    // is not counted again.
    if (record && n == 0) {
        IPOutlookApp* app = PoombaApplication();
        if (!app) return -1;
        Ref<IPimItem> found;
        if (FAILED(app->GetItemFromOid(static_cast<CEOID>(record->GetObjectID()), found.out())) || !found) return -4;
        Ref<IAppointment> a = poom::as<IAppointment>(found.get(), IID_IAppointment);
        if (!a) return -4;
        *position = record->GetSequence();
        *item = a.release();
        return 0;
    }

    Ref<IPOutlookItemCollection> items = folderItems(olFolderCalendar);
    if (!items) return -1;
    items->put_IncludeRecurrences(VARIANT_TRUE);
    items->Sort(u"[Start]", VARIANT_FALSE);
    Ref<IPimItem> it;
    // The day's appointments: those starting that day, and those that started before and still run (an
    // all-day event of several days shows on each of its days).
    const std::u16string d = dayText(day);
    // For the 5th, an event from the 3rd to the 7th passes through the [End] half, while one that
    // ended on the 4th fails both halves. Such running events take part in the position count.
    items->Find((u"[Start] <= " + d + u" AND ([Start] = " + d + u" OR [End] > " + d + u")").c_str(), it.out());
    Ref<IAppointment> current = it ? poom::as<IAppointment>(it.get(), IID_IAppointment) : Ref<IAppointment>();
    Ref<IAppointment> previous;
    std::int32_t pos = 1;
    bool duplicate = false;
    bool passedFirst = false;
    const std::int32_t sequence = record ? record->GetSequence() : 0;
    Ref<IAppointment> found;
    std::int32_t foundPosition = 0;
    while (current) {
        const DATE s = startOf(current.get());
        // The next appointment is fetched before the current one is judged, because the -1 case
        // must know whether another one shares its start. Once set, the duplicate flag holds for
        // the rest of the walk.
        Ref<IPimItem> nextItem;
        items->FindNext(nextItem.out());
        Ref<IAppointment> next =
            nextItem ? poom::as<IAppointment>(nextItem.get(), IID_IAppointment) : Ref<IAppointment>();
        if (next && startOf(next.get()) == s) duplicate = true;

        bool stop = false;
        // This test comes before the comparison with the reference time, so a number counts from
        // the start of the day's list, whatever time the criteria hold.
        if (n >= 1 && pos == n) {
            found = std::move(current);
            foundPosition = pos;
            stop = true;
        } else if (s < reference) {
            // an earlier appointment of the day: go on
        } else if (n == -3) {
            found = std::move(current);
            foundPosition = pos;
            stop = true;
        } else if (n == -2) {
            // The first appointment not before the reference is the one being left, so it is
            // passed over. Among equal starts the sequence decides: with three at 10:00 and
            // sequence 2, positions 1 and 2 are skipped and 3 is taken.
            if (!passedFirst) {
                passedFirst = true;
            } else if (s != reference || pos > sequence) {
                found = std::move(current);
                foundPosition = pos;
                stop = true;
            }
        } else if (n == -1) {
            // With 9:00, 10:00, 10:00 and sequence 3, position 2 is passed because the start is
            // shared; at position 3 the previous one, position 2, is returned. Without shared
            // starts the first appointment at the reference is enough. If nothing precedes it, the
            // walk stops empty-handed and previousDay takes over.
            if (!duplicate || pos == sequence) {
                if (previous) {
                    found = std::move(previous);
                    foundPosition = pos - 1;
                }
                stop = true;
            }
        }
        // Must come before the shift below, as the found item may have been moved out of current
        // or previous.
        if (stop) break;
        previous = std::move(current);
        current = std::move(next);
        ++pos;
    }

    std::int32_t result = 0;
    if (found) {
        *position = foundPosition;
        *item = found.release();
        return 0;
    }
    // A number is bound to its day, so asking for the 4th of three appointments gives -4. Only -1,
    // -2 and -3 go on to other days.
    if (n >= 0) return -4;
    Ref<IAppointment> other;
    if (n == -1) {
        result = previousDay(reference, &foundPosition, &other);
    } else if (n == -2 || n == -3) {
        result = nextDay(reference, &foundPosition, &other);
    } else {
        result = -4;
    }
    if (result != 0) return result;
    *position = foundPosition;
    *item = other.release();
    return 0;
}

// Fills target, or current when no target is given; with neither, it only tells whether the
// appointment exists, and nothing is displayed.
std::int32_t CalGetItem(std::uint32_t output, const _PIMCALCRITERIA* criteria, std::int32_t n, CCalItemInfo* current,
                        CCalItemInfo* target)
{
    std::int32_t position = 0;
    IAppointment* raw = nullptr;
    std::int32_t result = CalGetItem(criteria, n, current, &position, &raw);
    if (result != 0) return result;
    Ref<IAppointment> a(raw);
    CCalItemInfo* record = target ? target : current;
    if (!record) return 0;

    LONG oid = 0;
    a->get_Oid(&oid);
    // The search has already used the old sequence and id, so current can be overwritten here when
    // it is also the destination.
    record->SetSequence(position);
    record->SetObjectID(oid);
    LONG duration = 0;
    a->get_Duration(&duration);
    record->SetDuration(duration);
    DATE start = 0, end = 0;
    a->get_Start(&start);
    a->get_End(&end);
    record->SetStartDateTime(&start);
    record->SetEndDateTime(&end);
    record->SetSubject(poom::text([&](BSTR* b) { return a->get_Subject(b); }).c_str());
    record->SetLocation(poom::text([&](BSTR* b) { return a->get_Location(b); }).c_str());
    record->SetCategories(poom::text([&](BSTR* b) { return a->get_Categories(b); }).c_str());
    VARIANT_BOOL allDay = VARIANT_FALSE;
    a->get_AllDayEvent(&allDay);
    record->SetType(allDay ? 1 : 0);
    record->SetFrequency(frequencyOfItem(a.get()));
    LONG sensitivity = 0, busy = 0;
    a->get_Sensitivity(&sensitivity);
    record->SetSensitivity(mapSensitivity(sensitivity));
    a->get_BusyStatus(&busy);
    record->SetStatus(mapBusy(busy));
    Ref<IRecipients> recipients;
    if (SUCCEEDED(a->get_Recipients(recipients.out())) && recipients) {
        // The first call, without a buffer, asks for the size in bytes; the second fills the text.
        // An appointment without attendees gets an empty text, while null is stored when the
        // recipients can't be read at all.
        std::int32_t size = GetAttendeeText(recipients.get(), 0, nullptr);
        if (size > 0) {
            std::u16string buffer(static_cast<size_t>(size) / 2 + 1, u'\0');
            GetAttendeeText(recipients.get(), size, buffer.data());
            record->SetAttendees(buffer.c_str());
        } else {
            record->SetAttendees(u"");
        }
    } else {
        record->SetAttendees(nullptr);
    }
    record->SetNotes(poom::text([&](BSTR* b) { return a->get_Body(b); }).c_str());

    if (output & 1) {
        // The occurrence is found again on the GUI thread by its day and its position in it.
        auto* block = new PimCalRequery{{start}, position, oid, position, position};
        // The record is complete by now, so an error from here means the display request failed,
        // not the search.
        return PoombaRequestDisplay(oid, kPoomAppointment, record->GetTTSResource(), block);
    }
    return 0;
}

// With a current task, 0 reads it again by id, -1 finds the one before it and -2 the one after;
// without one, -1 and -2 both give the first task. From 1 up, n is a position in the list. Unlike
// the calendar, the search does not go on to other days.
std::int32_t TaskGetItem(std::uint32_t output, const _PIMTASKCRITERIA* criteria, std::int32_t n, CTaskItemInfo* current,
                         CTaskItemInfo* target)
{
    Ref<ITask> task;
    std::int32_t position = 0;
    if (current && n == 0) {
        IPOutlookApp* app = PoombaApplication();
        if (!app) return -1;
        Ref<IPimItem> found;
        if (FAILED(app->GetItemFromOid(static_cast<CEOID>(current->GetObjectID()), found.out())) || !found) return -4;
        task = poom::as<ITask>(found.get(), IID_ITask);
        if (!task) return -4;
        position = current->GetSequence();
    } else {
        if (!criteria) return -1;
        Ref<IPOutlookItemCollection> items = folderItems(olFolderTasks);
        if (!items) return -1;
        items->put_IncludeRecurrences(VARIANT_TRUE);
        // The tasks of a day are those due that day ("what is due Friday"); the active list runs in start order.
        items->Sort(criteria->mode != 0 ? u"[StartDate]" : u"[DueDate]", VARIANT_FALSE);
        DATE date = criteria->date;
        // The active list is judged by today's date; the criteria's date serves for the due list
        // and as the fallback when the clock can't be read.
        if (criteria->mode != 0 && OsuGetTime(1, &date) != 0) date = criteria->date;
        const std::u16string text = dayText(date);
        // A task without a start date counts as active. Mode 0 has no test for completion, so
        // finished tasks due that day are listed too.
        const std::u16string restriction = criteria->mode != 0
            ? u"[Complete] = FALSE AND ([StartDate] = None OR [StartDate] <= " + text + u")"
            : u"[DueDate] = " + text;
        Ref<IPimItem> it;
        items->Find(restriction.c_str(), it.out());
        if (!it) return -4;
        // Neighbours are found by id, not by position, which shifts when tasks are added or
        // removed. If the current task has left the list, for example because it was completed
        // during active-list reading, both -1 and -2 end in -4.
        const LONG wanted = current ? current->GetObjectID() : 0;
        Ref<ITask> previous;
        LONG previousOid = 0;
        std::int32_t pos = 1;
        while (it) {
            Ref<ITask> t = poom::as<ITask>(it.get(), IID_ITask);
            if (!t) break;
            LONG oid = 0;
            t->get_Oid(&oid);
            bool stop = false;
            if (current && n == -1) {
                if (oid == wanted) {
                    // The current task is the first of the list: there is no wrap to the last one.
                    if (!previous) return -4;
                    task = std::move(previous);
                    position = pos - 1;
                    stop = true;
                }
            } else if (n == -2) {
                if (!current || (previous && previousOid == wanted)) {
                    task = std::move(t);
                    position = pos;
                    stop = true;
                }
            } else if (n == -1) {
                task = std::move(t);
                position = pos;
                stop = true;
            } else if (n >= 1 && pos == n) {
                task = std::move(t);
                position = pos;
                stop = true;
            }
            if (stop) break;
            previous = std::move(t);
            previousOid = oid;
            it.reset();
            items->FindNext(it.out());
            ++pos;
        }
        if (!task) return -4;
    }

    CTaskItemInfo* record = target ? target : current;
    if (!record) return 0;
    LONG oid = 0;
    task->get_Oid(&oid);
    record->SetSequence(position);
    record->SetObjectID(oid);
    // The no-date value is both the preset and the store's mark for a missing date, and either way
    // the record gets null instead of a false date.
    DATE start = kPimNoDate, due = kPimNoDate;
    task->get_StartDate(&start);
    record->SetStartDate(start == kPimNoDate ? nullptr : &start);
    task->get_DueDate(&due);
    record->SetDueDate(due == kPimNoDate ? nullptr : &due);
    VARIANT_BOOL complete = VARIANT_FALSE;
    task->get_Complete(&complete);
    if (complete) {
        DATE done = 0.0;
        task->get_DateCompleted(&done);
        record->SetStatus(1);
        record->SetCompletedDate(&done);
    } else {
        // The record may still hold another task's data, so the completion date is cleared
        // explicitly.
        const DATE none = 0.0;
        record->SetStatus(0);
        record->SetCompletedDate(&none);
    }
    record->SetSubject(poom::text([&](BSTR* b) { return task->get_Subject(b); }).c_str());
    record->SetCategories(poom::text([&](BSTR* b) { return task->get_Categories(b); }).c_str());
    record->SetFrequency(frequencyOfItem(task.get()));
    LONG importance = olImportanceNormal, sensitivity = olNormal;
    task->get_Importance(&importance);
    record->SetPriority(importance == olImportanceLow ? 0 : importance == olImportanceHigh ? 2 : 1);
    task->get_Sensitivity(&sensitivity);
    record->SetSensitivity(sensitivity == olPrivate ? 1 : 0);
    record->SetNotes(poom::text([&](BSTR* b) { return task->get_Body(b); }).c_str());
    // No block is needed, as the id alone identifies a task. The outcome of the request is not
    // passed on: the result stays 0.
    if (output & 1) PoombaRequestDisplay(oid, kPoomTask, record->GetTTSResource(), nullptr);
    return 0;
}

// Sizes are in bytes, terminator included. Without a buffer the result is the size to provide; 0
// means no recipient list, while an empty list gives 2.
std::int32_t GetAttendeeText(IRecipients* recipients, std::int32_t size, char16_t* buffer)
{
    const std::int32_t capacity = size / 2;
    if (buffer && capacity > 0) buffer[0] = 0;
    if (!recipients) return 0;
    std::int32_t needed = 0;
    std::int32_t length = 0;  // characters in the buffer
    auto append = [&](const char16_t* s) {
        // One character is kept free for the terminator, so a long list is cut and still ends
        // properly.
        for (; *s && length + 1 < capacity; ++s) buffer[length++] = *s;
        if (capacity > 0) buffer[length] = 0;
    };
    int count = 0;
    recipients->get_Count(&count);
    for (int i = 1; i <= count; ++i) {
        Ref<IRecipient> r;
        if (FAILED(recipients->Item(i, r.out())) || !r) continue;
        std::u16string name = poom::text([&](BSTR* b) { return r->get_Name(b); });
        // Each name is counted with four bytes for ", ", even the first, so the sum is an upper
        // bound: "Ann" and "Bob" give 10 + 10 + 2 = 22 bytes, while "Ann, Bob" takes 18.
        needed += static_cast<std::int32_t>(name.size()) * 2 + 4;
        if (buffer && capacity > 0 && !name.empty()) {
            if (length > 0) {
                // A name that ends in a blank has it turned into the comma: "Ann " and "Bob" give
                // "Ann, Bob", not "Ann , Bob".
                if (buffer[length - 1] == u' ') {
                    buffer[length - 1] = u',';
                    append(u" ");
                } else {
                    append(u", ");
                }
            }
            append(name.c_str());
        }
    }
    needed += 2;
    // Because needed is an upper bound, a result equal to size does not prove that the text was
    // cut.
    if (buffer && needed > size) return size;
    return needed;
}
