// Item records: spoken forms of appointment, task and contact properties with the en_us reply library.
#include <gtest/gtest.h>

#include <string>

#include "items/item_info.h"
#include "ce_testing/temp_env.h"
#include "osu/osu_resource.h"

namespace {

std::u16string str(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<none>"); }

// Members are initialised in the order they are declared: the temporary directory, the path inside
// it, the environment variable that uses the path, and last the library, which is thus loaded with
// CE_REGISTRY already set. Keep that order when adding members.
class ItemInfo : public ::testing::Test {
protected:
    // The library is loaded by the member initialiser; a fatal failure here skips the test body,
    // so no test formats with a null library.
    void SetUp() override { ASSERT_NE(lib, nullptr); }
    void TearDown() override
    {
        // TearDown runs even when SetUp failed, hence the check for null.
        if (lib) OsuFreeLibrary(lib);
    }
    ce::test::TempDir dir;
    std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv registryEnv{"CE_REGISTRY", file.c_str()};
    HMODULE lib = OsuLoadLibrary(u"pimttsen_us.dll");
};

TEST_F(ItemInfo, DurationInDaysHoursAndMinutes)
{
    struct Case {
        std::int32_t minutes;
        const char16_t* text;
    };
    // Parts that are zero are left out unless the whole duration is zero. 1500 minutes is 1440 +
    // 60, so "1 day 1 hour"; 1441 skips the hours and uses the singular for both parts.
    const Case cases[] = {
        {90, u"1 hour 30 minutes"}, {1500, u"1 day 1 hour"}, {0, u"0 minutes"},
        {61, u"1 hour 1 minute"},   {2880, u"2 days"},       {1441, u"1 day 1 minute"},
    };
    for (const Case& c : cases) {
        CCalItemInfo item(lib);
        item.SetDuration(c.minutes);
        EXPECT_EQ(str(item.FormatProp(5, false, false, u"en_us")), c.text) << c.minutes;
    }
}

TEST_F(ItemInfo, AppointmentPropertiesAndNoneWords)
{
    // The whole part counts days and the fraction is the share of a day: 0.375 * 24 = 9 hours.
    const DATE start = 37328.375;  // 13 March 2002, 09:00
    CCalItemInfo item(lib, &start, nullptr, u"  Team meeting ", nullptr, nullptr, nullptr, nullptr, 60, 0, 1, 5, 4);
    EXPECT_EQ(str(item.FormatProp(1, false, false, u"en_us")), u"3/13/2002");
    EXPECT_EQ(str(item.FormatProp(2, false, false, u"en_us")), u"9:00 AM");
    EXPECT_EQ(str(item.FormatProp(2, false, false, u"ja_jp")), u"9時0分");
    // The third argument appends a comma, and the blanks around the stored subject are dropped.
    EXPECT_EQ(str(item.FormatProp(14, false, true, u"en_us")), u"Team meeting,");
    // The second argument asks for a sentence when the property is empty; without it the result is
    // null.
    EXPECT_EQ(str(item.FormatProp(6, true, false, nullptr)), u"There is no location.");
    EXPECT_EQ(str(item.FormatProp(6, false, false, nullptr)), u"<none>");
    EXPECT_EQ(str(item.FormatProp(7, true, true, nullptr)), u"normal,");
    EXPECT_EQ(str(item.FormatProp(10, false, false, nullptr)), u"private");
    // A value that has no word gives null even when the none sentence is asked for.
    EXPECT_EQ(str(item.FormatProp(11, true, false, nullptr)), u"<none>");  // status 4
    EXPECT_EQ(str(item.FormatProp(12, true, false, nullptr)), u"<none>");  // frequency 5
    EXPECT_EQ(str(item.FormatProp(15, true, false, nullptr)), u"<none>");
    item.SetType(1);
    item.SetStatus(2);
    EXPECT_EQ(str(item.FormatProp(7, false, false, nullptr)), u"all day");
    EXPECT_EQ(str(item.FormatProp(11, false, false, nullptr)), u"out of office");
    item.SetSequence(12);
    EXPECT_EQ(str(item.FormatSequence()), u"12");
}

TEST_F(ItemInfo, TaskDatesStatusAndPriority)
{
    // Two whole days after the 13 March value used for the appointment, so 15 March.
    const DATE due = 37330.0;
    CTaskItemInfo task(lib, nullptr, &due);
    EXPECT_TRUE(task.IsNoStartDate());
    EXPECT_FALSE(task.IsNoDueDate());
    EXPECT_EQ(str(task.FormatProp(5, true, false, nullptr)), u"3/15/2002");
    EXPECT_EQ(str(task.FormatProp(4, true, false, nullptr)), u"There is no start date.");
    EXPECT_EQ(str(task.FormatProp(4, false, false, nullptr)), u"<none>");
    task.SetDueDate(nullptr);
    EXPECT_TRUE(task.IsNoDueDate());
    // Clearing the due date only marks it as absent: the old value stays readable through
    // GetDueDate, so IsNoDueDate must be asked first.
    EXPECT_EQ(*task.GetDueDate(), due);
    EXPECT_EQ(str(task.FormatProp(5, true, false, nullptr)), u"There is no due date.");
    EXPECT_EQ(str(task.FormatProp(3, false, false, nullptr)), u"normal");  // default priority 1
    task.SetStatus(7);
    // Status 7 still gets a text, while priority 3 below gives null.
    EXPECT_EQ(str(task.FormatProp(2, false, false, nullptr)), u"not complete");
    task.SetPriority(3);
    EXPECT_EQ(str(task.FormatProp(3, true, false, nullptr)), u"<none>");
}

TEST_F(ItemInfo, ContactPropertiesRewrittenUnderTheContactsLocale)
{
    CConItemInfo con(lib);
    con.SetLocale(u"en_us");
    // Starts at a value that neither outcome uses, so the checks prove FormatProp wrote it: 0 when
    // a none text is returned, 1 otherwise, even for a null result.
    std::int32_t kind = -1;
    EXPECT_EQ(str(con.FormatProp(6, true, &kind)), u"There is no business address.");
    EXPECT_EQ(kind, 0);
    con.SetBusinessAddress(u"12 Main St", u"Springfield", nullptr, u"627", nullptr);
    // Digits are spaced out to be spoken one by one and null address parts are skipped. "12 "
    // becomes "1 2  ", which explains the two blanks before "Main".
    EXPECT_EQ(str(con.FormatProp(6, true, &kind)), u"1 2  Main St Springfield 6 2 7");
    EXPECT_EQ(kind, 1);
    con.SetMobilePhone(u"(555) 123-4567");
    // Brackets and hyphen disappear, and the digit groups they separated are divided by a full
    // stop and two blanks.
    EXPECT_EQ(str(con.FormatProp(7, true, &kind)), u"5 5 5.  1 2 3.  4 5 6 7");
    con.SetEmailAddress(u"ann@example.com");
    EXPECT_EQ(str(con.FormatProp(5, true, &kind)), u"ann@example.com");
    EXPECT_EQ(str(con.FormatProp(2, true, &kind)), u"no name");
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(str(con.FormatProp(31, true, &kind)), u"<none>");
    EXPECT_EQ(kind, 1);

    // A Japanese number of brackets only rewrites to nothing: none, and no none word.
    CConItemInfo ja(lib);
    ja.SetLocale(u"ja_jp");
    ja.SetHomePhone(u"()");
    EXPECT_EQ(str(ja.FormatProp(11, true, &kind)), u"<none>");
    EXPECT_EQ(kind, 1);
}

TEST_F(ItemInfo, SettersCopyAndReplaceTheirTexts)
{
    // A writable array, so that changing it after SetName shows the item holds its own copy.
    char16_t name[] = u"Ann";
    CConItemInfo con(lib);
    con.SetName(name);
    name[0] = u'X';
    EXPECT_EQ(str(con.GetName()), u"Ann");
    con.SetName(nullptr);
    EXPECT_EQ(con.GetName(), nullptr);
    // Built without a library: the subject is the item's own text and is still formatted.
    CCalItemInfo cal;
    cal.SetSubject(u"Lunch");
    cal.SetSubject(u"Dinner");
    EXPECT_EQ(str(cal.GetSubject()), u"Dinner");
    EXPECT_EQ(str(cal.FormatProp(14, true, false, nullptr)), u"Dinner");
}

}  // namespace
