// Appointment walks over days with a recurrence, next and previous day searches, task lists and attendee
// texts, against the sample store and small fixtures.
#include "poom/calendar_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/item_info.h"
#include "support/poom_fixture.h"

namespace {

std::u16string str(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<none>"); }

struct Found {
    std::int32_t result;
    std::u16string subject;
    std::int32_t position;
    DATE start;
};

class CalendarQuery : public PoomFixture {
protected:
    // Item n relative to a record holding `sequence`, with the criteria date `reference`.
    Found get(DATE reference, std::int32_t n, std::int32_t sequence = 0)
    {
        _PIMCALCRITERIA criteria{reference};
        CCalItemInfo current;
        current.SetSequence(sequence);
        CCalItemInfo target;
        Found f{CalGetItem(0, &criteria, n, &current, &target), u"", 0, 0};
        if (f.result == 0) {
            f.subject = str(target.GetSubject());
            f.position = target.GetSequence();
            f.start = *target.GetStartDateTime();
        }
        return f;
    }
};

TEST_F(CalendarQuery, WalksADayAndCrossesToTheNextAndPreviousDays)
{
    struct Case {
        const char* name;
        DATE reference;
        std::int32_t n;
        std::int32_t sequence;
        std::int32_t result;
        const char16_t* subject;
        std::int32_t position;
    };
    const Case cases[] = {
        {"first of the day", date(2002, 3, 13), 1, 0, 0, u"Lunch with Ann", 1},
        {"second of the day", date(2002, 3, 13), 2, 0, 0, u"Dentist", 2},
        {"third of a day with two", date(2002, 3, 13), 3, 0, -4, u"", 0},
        {"next after the first", date(2002, 3, 13, 12), -2, 1, 0, u"Dentist", 2},
        {"next after the last is the next day's first", date(2002, 3, 13, 16), -2, 2, 0, u"Project review", 1},
        {"next from an all-day event reaches a weekly occurrence", date(2002, 3, 15), -2, 1, 0, u"Team meeting", 1},
        {"previous of the second", date(2002, 3, 13, 16), -1, 2, 0, u"Lunch with Ann", 1},
        {"previous of the first is a weekly occurrence two days back", date(2002, 3, 13, 12), -1, 1, 0, u"Team meeting",
         1},
        {"previous before the first appointment of the store", date(2002, 3, 4, 9), -1, 1, -4, u"", 0},
        {"a recurring day walks its occurrence first", date(2002, 3, 18), 2, 0, 0, u"Dinner with John", 2},
        {"next from now at 15:00", date(2002, 3, 1), -3, 0, 0, u"Dentist", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Found f = get(c.reference, c.n, c.sequence);
        EXPECT_EQ(f.result, c.result);
        EXPECT_EQ(f.subject, c.subject);
        EXPECT_EQ(f.position, c.position);
    }
    // The occurrence found is the one of that day, not the series' first.
    Found occurrence = get(date(2002, 3, 13, 12), -1, 1);
    EXPECT_DOUBLE_EQ(occurrence.start, date(2002, 3, 11, 9));
}

TEST_F(CalendarQuery, FillsTheRecordOfARecurringAppointment)
{
    _PIMCALCRITERIA criteria{date(2002, 3, 11)};
    CCalItemInfo record;
    ASSERT_EQ(CalGetItem(0, &criteria, 1, &record, nullptr), 0);
    EXPECT_EQ(str(record.GetSubject()), u"Team meeting");
    EXPECT_EQ(str(record.GetLocation()), u"Conference room B");
    EXPECT_EQ(str(record.GetCategories()), u"Work");
    EXPECT_EQ(str(record.GetAttendees()), u"Ann Lee, Bob Jones");
    EXPECT_EQ(record.GetFrequency(), 2);
    EXPECT_EQ(record.GetDuration(), 60);
    EXPECT_EQ(record.GetType(), 0);
    EXPECT_EQ(record.GetStatus(), 0);  // busy
    EXPECT_EQ(record.GetSequence(), 1);
    EXPECT_NE(record.GetObjectID(), 0);
    EXPECT_DOUBLE_EQ(*record.GetEndDateTime(), date(2002, 3, 11, 10));

    // Item 0 finds the record's item again by its id and keeps its sequence.
    record.SetSequence(7);
    std::int32_t position = 0;
    IAppointment* again = nullptr;
    ASSERT_EQ(CalGetItem(&criteria, 0, &record, &position, &again), 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(position, 7);
    again->Release();

    criteria.date = date(2002, 3, 15);
    ASSERT_EQ(CalGetItem(0, &criteria, 1, &record, nullptr), 0);
    EXPECT_EQ(str(record.GetSubject()), u"Spring holiday");
    EXPECT_EQ(record.GetType(), 1);
    EXPECT_EQ(record.GetFrequency(), 0);
}

TEST_F(CalendarQuery, MissingItemLeavesTheRecordAlone)
{
    _PIMCALCRITERIA criteria{date(2002, 3, 13)};
    CCalItemInfo record;
    record.SetSubject(u"kept");
    record.SetObjectID(12345);
    EXPECT_EQ(CalGetItem(0, &criteria, 0, &record, nullptr), -4);  // no item has that id
    EXPECT_EQ(CalGetItem(0, &criteria, 9, &record, nullptr), -4);
    EXPECT_EQ(str(record.GetSubject()), u"kept");
}

class CalendarFixtureQuery : public CalendarQuery {
protected:
    void SetUp() override
    {
        for (const char* kind : {"Contacts", "Tasks"}) std::filesystem::create_directories(dir.path() + "/" + kind);
        auto event = [&](const char* uid, const char* start, const char* summary, const char* extra = "") {
            dir.write(std::string("Calendar/") + uid + ".ics",
                      std::string("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\nUID:") +
                          uid + "\r\nDTSTAMP:20020301T000000Z\r\nDTSTART:" + start + "\r\nDURATION:PT30M\r\nSUMMARY:" +
                          summary + "\r\n" + extra + "END:VEVENT\r\nEND:VCALENDAR\r\n");
        };
        event("a", "20020320T100000", "First at ten");
        event("b", "20020320T100000", "Second at ten");
        event("c", "20020320T140000", "At two");
        ASSERT_EQ(InitPoomba(nullptr), 0);
    }
};

TEST_F(CalendarFixtureQuery, AppointmentsWithTheSameStartKeepTheirPositions)
{
    const DATE ten = date(2002, 3, 20, 10);
    Found next = get(ten, -2, 1);
    EXPECT_EQ(next.result, 0);
    EXPECT_EQ(next.subject, u"Second at ten");
    EXPECT_EQ(next.position, 2);
    Found previous = get(ten, -1, 2);
    EXPECT_EQ(previous.result, 0);
    EXPECT_EQ(previous.subject, u"First at ten");
    EXPECT_EQ(previous.position, 1);
    Found after = get(ten, -2, 2);
    EXPECT_EQ(after.subject, u"At two");
    EXPECT_EQ(after.position, 3);
}

// An all-day event of several days is an appointment of each of its days (and of none after its end); a timed
// appointment stays on its own day.
class MultiDayQuery : public CalendarQuery {
protected:
    void SetUp() override
    {
        for (const char* kind : {"Contacts", "Tasks"}) std::filesystem::create_directories(dir.path() + "/" + kind);
        dir.write("Calendar/trip.ics",
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\n"
                  "UID:trip\r\nDTSTAMP:20020301T000000Z\r\nDTSTART;VALUE=DATE:20020320\r\n"
                  "DTEND;VALUE=DATE:20020323\r\nSUMMARY:Conference trip\r\nEND:VEVENT\r\n"
                  "END:VCALENDAR\r\n");
        dir.write("Calendar/call.ics",
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\nBEGIN:VEVENT\r\n"
                  "UID:call\r\nDTSTAMP:20020301T000000Z\r\nDTSTART:20020321T150000\r\n"
                  "DURATION:PT30M\r\nSUMMARY:Call home\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        ASSERT_EQ(InitPoomba(nullptr), 0);
    }
};

TEST_F(MultiDayQuery, AnAllDayEventOfSeveralDaysShowsOnEachOfThem)
{
    struct Case {
        int day;
        std::vector<std::u16string> subjects;
    };
    const Case cases[] = {
        {19, {}}, {20, {u"Conference trip"}}, {21, {u"Conference trip", u"Call home"}}, {22, {u"Conference trip"}},
        {23, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> subjects;
        for (std::int32_t n = 1; n <= 3; ++n) {
            Found f = get(date(2002, 3, c.day), n);
            if (f.result != 0) break;
            subjects.push_back(f.subject);
        }
        EXPECT_EQ(subjects, c.subjects) << "March " << c.day;
    }
}

// Recipients with the names given, for the attendee text.
class FakeRecipients : public IRecipients {
public:
    explicit FakeRecipients(std::vector<std::u16string> names) : names_(std::move(names)) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override { return 1; }
    HRESULT get_Count(int* count) override
    {
        *count = static_cast<int>(names_.size());
        return S_OK;
    }
    HRESULT Item(int index, IRecipient** recipient) override;

private:
    std::vector<std::u16string> names_;
};

class FakeRecipient : public IRecipient {
public:
    explicit FakeRecipient(std::u16string name) : name_(std::move(name)) {}
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    std::uint32_t AddRef() override { return 1; }
    std::uint32_t Release() override
    {
        delete this;
        return 0;
    }
    HRESULT get_Name(BSTR* name) override
    {
        *name = SysAllocString(name_.c_str());
        return S_OK;
    }
    HRESULT get_Address(BSTR* address) override
    {
        *address = nullptr;
        return S_OK;
    }

private:
    std::u16string name_;
};

HRESULT FakeRecipients::Item(int index, IRecipient** recipient)
{
    if (index < 1 || index > static_cast<int>(names_.size())) return E_INVALIDARG;
    *recipient = new FakeRecipient(names_[static_cast<size_t>(index - 1)]);
    return S_OK;
}

TEST(AttendeeText, SkipsEmptyNamesAndStaysWithinTheBuffer)
{
    FakeRecipients r({u"A", u"", u"B"});
    const std::int32_t needed = GetAttendeeText(&r, 0, nullptr);
    EXPECT_EQ(needed, (2 + 4) + (0 + 4) + (2 + 4) + 2);
    char16_t buffer[32];
    EXPECT_EQ(GetAttendeeText(&r, sizeof buffer, buffer), needed);
    EXPECT_EQ(std::u16string(buffer), u"A, B");
    char16_t small[3];  // room for two characters and the terminator
    EXPECT_EQ(GetAttendeeText(&r, sizeof small, small), static_cast<std::int32_t>(sizeof small));
    EXPECT_EQ(std::u16string(small), u"A,");
    // A name that ends with a blank has that blank turned into the comma.
    FakeRecipients blank({u"A ", u"B"});
    EXPECT_EQ(GetAttendeeText(&blank, sizeof buffer, buffer), (4 + 4) + (2 + 4) + 2);
    EXPECT_EQ(std::u16string(buffer), u"A, B");
    EXPECT_EQ(GetAttendeeText(nullptr, sizeof buffer, buffer), 0);
    EXPECT_EQ(buffer[0], 0);
}

class TaskQuery : public PoomFixture {
protected:
    std::u16string subjectOf(std::int32_t mode, DATE day, std::int32_t n, CTaskItemInfo* current, std::int32_t* result)
    {
        _PIMTASKCRITERIA criteria{mode, day};
        CTaskItemInfo target;
        *result = TaskGetItem(0, &criteria, n, current, &target);
        if (*result != 0) return u"";
        if (current) {
            current->SetObjectID(target.GetObjectID());
            current->SetSequence(target.GetSequence());
        }
        return str(target.GetSubject());
    }
};

TEST_F(TaskQuery, ActiveListAndTheTasksOfADay)
{
    std::int32_t result = 0;
    // Active as of 13 March: not complete, and starting by then or without a start date.
    std::u16string active[3];
    for (std::int32_t n = 1; n <= 3; ++n) active[n - 1] = subjectOf(1, 0.0, n, nullptr, &result);
    EXPECT_EQ(active[0], u"Buy a birthday present");
    EXPECT_EQ(active[1], u"Send the quarterly report");
    EXPECT_EQ(active[2], u"Renew the passport");
    subjectOf(1, 0.0, 4, nullptr, &result);
    EXPECT_EQ(result, -4);

    // Next and previous relative to the record.
    CTaskItemInfo current;
    subjectOf(1, 0.0, -2, &current, &result);  // no task has the record's id 0
    EXPECT_EQ(result, -4);
    EXPECT_EQ(subjectOf(1, 0.0, -2, nullptr, &result), u"Buy a birthday present");  // no record: the first
    EXPECT_EQ(subjectOf(1, 0.0, -1, nullptr, &result), u"Buy a birthday present");
    EXPECT_EQ(subjectOf(1, 0.0, 1, &current, &result), u"Buy a birthday present");
    EXPECT_EQ(subjectOf(1, 0.0, -2, &current, &result), u"Send the quarterly report");
    EXPECT_EQ(current.GetSequence(), 2);
    EXPECT_EQ(subjectOf(1, 0.0, -1, &current, &result), u"Buy a birthday present");
    EXPECT_EQ(current.GetSequence(), 1);
    subjectOf(1, 0.0, -1, &current, &result);
    EXPECT_EQ(result, -4);

    // The tasks of a day are the tasks due that day, not those starting then.
    EXPECT_EQ(subjectOf(0, date(2002, 3, 10), 1, nullptr, &result), u"Pay the phone bill");
    EXPECT_EQ(subjectOf(0, date(2002, 3, 15), 1, nullptr, &result), u"Buy a birthday present");
    for (DATE day : {date(2002, 3, 5), date(2002, 3, 6), date(2002, 3, 11)}) {
        subjectOf(0, day, 1, nullptr, &result);
        EXPECT_EQ(result, -4) << day;
    }
}

TEST_F(TaskQuery, FillsDatesStatusAndTheNoDateFlags)
{
    _PIMTASKCRITERIA criteria{0, date(2002, 3, 10)};
    CTaskItemInfo done;
    ASSERT_EQ(TaskGetItem(0, &criteria, 1, &done, nullptr), 0);
    EXPECT_EQ(done.GetStatus(), 1);
    EXPECT_GT(*done.GetCompletedDate(), date(2002, 3, 1));
    EXPECT_DOUBLE_EQ(*done.GetStartDate(), date(2002, 3, 5));
    EXPECT_DOUBLE_EQ(*done.GetDueDate(), date(2002, 3, 10));
    EXPECT_FALSE(done.IsNoStartDate());

    // The passport task has no dates: the flags are set and the old start date kept.
    criteria = {1, 0.0};
    CTaskItemInfo open;
    const DATE old = 1234.0;
    open.SetStartDate(&old);
    ASSERT_EQ(TaskGetItem(0, &criteria, 3, &open, nullptr), 0);
    EXPECT_EQ(str(open.GetSubject()), u"Renew the passport");
    EXPECT_TRUE(open.IsNoStartDate());
    EXPECT_TRUE(open.IsNoDueDate());
    EXPECT_DOUBLE_EQ(*open.GetStartDate(), old);
    EXPECT_EQ(open.GetStatus(), 0);
    EXPECT_DOUBLE_EQ(*open.GetCompletedDate(), 0.0);
    EXPECT_EQ(open.GetPriority(), 0);  // iCalendar priority 9 is low

    // Item 0: the record's own task again.
    open.SetSequence(5);
    ASSERT_EQ(TaskGetItem(0, &criteria, 0, &open, nullptr), 0);
    EXPECT_EQ(open.GetSequence(), 5);
    open.SetObjectID(4242);
    EXPECT_EQ(TaskGetItem(0, &criteria, 0, &open, nullptr), -4);
}

TEST(PoomClosed, QueriesWithoutAConnectionFail)
{
    _PIMCALCRITERIA criteria{37328.0};
    CCalItemInfo record;
    EXPECT_EQ(CalGetItem(0, &criteria, 1, &record, nullptr), -1);
    _PIMTASKCRITERIA tasks{1, 0.0};
    CTaskItemInfo task;
    EXPECT_EQ(TaskGetItem(0, &tasks, 1, &task, nullptr), -1);
}

}  // namespace
