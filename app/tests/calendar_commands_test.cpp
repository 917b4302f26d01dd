// Calendar and task commands against the sample store: list reading, items by number, next from now and
// property replies with their inserts.
#include "pimdialog/calendar_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pimdialog/command_info.h"
#include "items/item_info.h"
#include "pimdialog/pim_dialog_manager.h"
#include "readable/readable.h"
#include "support/poom_fixture.h"

namespace {

struct Reply {
    std::int32_t id;
    bool spoken;  // Speak (true) or AppendTtsString (false)
    std::vector<std::u16string> inserts;
    bool operator==(const Reply&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Reply& r)
{
    os << (r.spoken ? "speak " : "append ") << r.id;
    for (const auto& s : r.inserts) os << " [" << std::string(s.begin(), s.end()) << "]";
    return os;
}

// Records the replies; its calendar and task handlers run the commands over its own state.
class Dialog : public CPIMDialogManager {
public:
    // The service thread runs this class's overrides: it ends before any destructor runs.
    ~Dialog() override { Stop(); }
    Dialog()
    {
        InstallTables(u"en_us", 0);
        m_calCriteria.date = 37328.625;
        m_taskCriteria.mode = 1;
    }
    std::int32_t Speak(std::int32_t id, const char16_t* a, const char16_t* b, const char16_t* c, const char16_t* d,
                       const char16_t* e, const char16_t* f) override
    {
        return record(id, true, {a, b, c, d, e, f});
    }
    std::int32_t AppendTtsString(std::int32_t id, const char16_t* a, const char16_t* b, const char16_t* c,
                                 const char16_t* d, const char16_t* e, const char16_t* f) override
    {
        return record(id, false, {a, b, c, d, e, f});
    }
    void ClearTtsString() override { replies.push_back({0, false, {u"<clear>"}}); }

    PimCommandContext context()
    {
        return {this,           m_replies,         u"en_us",        &m_listReading, &m_itemLastRead,
                &m_calCriteria, &m_curAppointment, &m_taskCriteria, &m_curTask};
    }
    std::int32_t calendar(const char16_t* annotation, DATE date = 0.0)
    {
        CCommandInfo command(annotation);
        if (date != 0.0) command.m_date = date;
        PimCommandContext c = context();
        replies.clear();
        return PimCalendarCommand(c, &command);
    }
    std::int32_t task(const char16_t* annotation, DATE date = 0.0)
    {
        CCommandInfo command(annotation);
        if (date != 0.0) command.m_date = date;
        PimCommandContext c = context();
        replies.clear();
        return PimTaskCommand(c, &command);
    }

    CCalItemInfo* appointment() const { return m_curAppointment; }
    CTaskItemInfo* currentTask() const { return m_curTask; }
    void* lastRead() const { return m_itemLastRead; }

    std::vector<Reply> replies;

private:
    std::int32_t record(std::int32_t id, bool spoken, std::initializer_list<const char16_t*> inserts)
    {
        Reply r{id, spoken, {}};
        for (const char16_t* s : inserts)
            if (s) r.inserts.emplace_back(s);
        replies.push_back(r);
        return 0;
    }
};

std::u16string readable(const char16_t* dateText)
{
    char16_t out[256];
    const char16_t* inputs[] = {dateText};
    EXPECT_EQ(MakeReadableEx(u"en_us", 1, inputs, out, 256, kReadableDate), 0);
    return out;
}

class CalendarCommands : public PoomFixture {
protected:
    Dialog d;
};

TEST_F(CalendarCommands, ReadsADayItemByItemUntilTheListEnds)
{
    const std::u16string day = readable(u"3/13/2002");
    EXPECT_EQ(d.calendar(u"command:getdatelist output:read", date(2002, 3, 13, 8)), 0);
    EXPECT_EQ(d.replies,
              (std::vector<Reply>{
                  {0, false, {u"<clear>"}},
                  {44, false, {day}},
                  {45, false, {u"1", u"", u"12:00 PM", u"Harbour Cafe,", u"Lunch with Ann", u""}},
                  {-1, true, {}},
              }));
    EXPECT_TRUE(d.IsListReading());
    ASSERT_NE(d.appointment(), nullptr);
    EXPECT_EQ(d.lastRead(), d.appointment());

    // What the dialog manager sends at each end of speech: the item after the one read last.
    d.calendar(u"command:get output:read item:2");
    ASSERT_EQ(d.replies.size(), 1u);
    EXPECT_EQ(d.replies[0], (Reply{45, true, {u"2", u"", u"4:00 PM", u"12 Harbour Road,", u"Dentist", u""}}));
    d.calendar(u"command:get output:read item:3");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{24, true, {u"3", day}}}));
    EXPECT_FALSE(d.IsListReading());
    EXPECT_EQ(std::u16string(d.appointment()->GetSubject()), u"Dentist");  // the current one stays

    // Outside list reading a missing number names itself and the day.
    d.calendar(u"command:get output:read item:5");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{48, true, {u"5", day}}}));
}

TEST_F(CalendarCommands, EmptyDayNextFromNowAndProperties)
{
    d.calendar(u"command:getdatelist output:read", date(2002, 3, 12));
    EXPECT_EQ(d.replies, (std::vector<Reply>{{11, true, {readable(u"3/12/2002")}}}));
    EXPECT_FALSE(d.IsListReading());
    EXPECT_EQ(d.appointment(), nullptr);

    // The clock stands at 15:00 on 13 March: the dentist at 16:00 is next; its date is said.
    d.calendar(u"command:get output:read item:-3");
    EXPECT_EQ(d.replies,
              (std::vector<Reply>{{47, true, {u"3/13/2002,", u"4:00 PM", u"12 Harbour Road,", u"Dentist", u""}}}));

    d.calendar(u"command:getprop output:read item:6");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{36, true, {u"12 Harbour Road"}}}));

    // The weekly meeting with two attendees takes the plural template.
    d.calendar(u"command:getdatelist", date(2002, 3, 18));
    EXPECT_TRUE(d.replies.empty());
    d.calendar(u"command:getprop output:read item:9");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{38, true, {u"Ann Lee, Bob Jones"}}}));
    d.calendar(u"command:getprop output:read item:14");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{30, true, {u"Team meeting"}}}));

    // No location: reply 188 carries the none word.
    d.calendar(u"command:getdatelist", date(2002, 3, 15));
    d.calendar(u"command:getprop output:read item:6");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{188, true, {u"There is no location."}}}));

    d.calendar(u"command:getprop output:read item:0");
    ASSERT_GE(d.replies.size(), 3u);
    EXPECT_EQ(d.replies.front(), (Reply{0, false, {u"<clear>"}}));
    EXPECT_EQ(d.replies.back(), (Reply{-1, true, {}}));
    EXPECT_EQ(d.replies[1], (Reply{31, false, {u"3/15/2002"}}));
    for (const Reply& r : d.replies) EXPECT_NE(r.id, 36);  // empty properties are left out
    // The holiday is an all-day event: no midnight clock times, in the whole reading or asked for.
    for (const Reply& r : d.replies) EXPECT_TRUE(r.id != 32 && r.id != 34) << r;
    d.calendar(u"command:getprop output:read item:2");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{31, true, {u"3/15/2002"}}}));
    d.calendar(u"command:getprop output:read item:4");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{42, true, {u"all day"}}}));

    d.calendar(u"command:whatever");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{6, true, {}}}));
}

class EmptyStoreCommands : public PoomFixture {
protected:
    EmptyStoreCommands() : PoomFixture(false) {}
    Dialog d;
};

TEST_F(EmptyStoreCommands, NothingToReadGivesTheNoItemReplies)
{
    d.calendar(u"command:get output:read item:-3");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{46, true, {u"-3", readable(u"3/13/2002")}}}));
    d.calendar(u"command:getprop output:read item:3");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{46, true, {}}}));
    EXPECT_EQ(d.appointment(), nullptr);
    d.task(u"command:getactivelist output:read");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{65, true, {}}}));
    d.task(u"command:getprop output:read item:1");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{65, true, {}}}));
    EXPECT_EQ(d.currentTask(), nullptr);
}

TEST_F(CalendarCommands, TaskListsAndTheStatusReply)
{
    d.task(u"command:getactivelist output:read");
    EXPECT_EQ(d.replies,
              (std::vector<Reply>{
                  {0, false, {u"<clear>"}},
                  {66, false, {}},
                  // Each reply is a sentence: no comma of its own before the reply's full stop.
                  {67, false, {u"1", u"Buy a birthday present"}},
                  {186, false, {u"3/11/2002"}},
                  {187, false, {u"3/15/2002"}},
                  {-1, true, {}},
              }));
    EXPECT_TRUE(d.IsListReading());
    EXPECT_EQ(d.lastRead(), d.currentTask());

    // An open task's status has no completion date to say.
    d.task(u"command:getprop output:read item:2");
    EXPECT_EQ(d.replies, (std::vector<Reply>{{58, true, {u""}}}));
    d.task(u"command:getprop output:read item:10");
    EXPECT_TRUE(d.replies.empty());

    d.task(u"command:get output:read item:3");
    EXPECT_EQ(d.replies,
              (std::vector<Reply>{
                  {0, false, {u"<clear>"}},
                  {67, false, {u"3", u"Renew the passport"}},
                  {-1, true, {}},
              }));
    d.task(u"command:get output:read item:4");
    EXPECT_EQ(d.replies[0].id, 69);
    EXPECT_FALSE(d.IsListReading());

    // The tasks of a day are those due that day: the phone bill started on 5 March and is due on the 10th.
    d.task(u"command:getdatelist output:read", date(2002, 3, 5));
    EXPECT_EQ(d.replies, (std::vector<Reply>{{60, true, {u"3/5/2002"}}}));
    d.task(u"command:getdatelist output:read", date(2002, 3, 10));
    EXPECT_EQ(d.replies,
              (std::vector<Reply>{
                  {0, false, {u"<clear>"}},
                  {61, false, {u"3/10/2002"}},
                  {62, false, {u"1", u"Pay the phone bill"}},
                  {187, false, {u"3/10/2002"}},
                  {-1, true, {}},
              }));
    d.task(u"command:getprop output:read item:2");
    ASSERT_EQ(d.replies.size(), 1u);
    EXPECT_EQ(d.replies[0].id, 59);
    ASSERT_EQ(d.replies[0].inserts.size(), 1u);
    EXPECT_FALSE(d.replies[0].inserts[0].empty());

    d.task(u"command:getprop output:read item:0");
    for (const Reply& r : d.replies) EXPECT_NE(r.id, 58);
    EXPECT_EQ(d.replies[1], (Reply{30, false, {u"Pay the phone bill"}}));
    EXPECT_EQ(d.replies[2].id, 59);

    d.task(u"command:getdatelist output:read", date(2002, 3, 6));
    EXPECT_EQ(d.replies, (std::vector<Reply>{{60, true, {u"3/6/2002"}}}));
    EXPECT_EQ(d.currentTask(), nullptr);
}

}  // namespace
