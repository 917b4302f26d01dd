// Contact lookup in both name orders with the company fallback, spelled-name scores, the contact-name list
// and the property getters, against the sample store and small fixtures.
#include "poom/contact_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/item_info.h"
#include "support/poom_fixture.h"

namespace {

std::u16string str(const char16_t* s) { return s ? std::u16string(s) : std::u16string(u"<none>"); }

class ContactLookup : public PoomFixture {
protected:
    // The record's name after looking `spoken` up, or the result code as text.
    std::u16string lookUp(const char16_t* spoken, std::int32_t nameOrder)
    {
        std::u16string name = spoken;
        name.resize(kPoomNameCapacity, u'\0');
        CConItemInfo record;
        std::int32_t r = ConGetItem(0, name.data(), &record, u"en_us", 0, nameOrder);
        if (r != 0) return u"error " + std::u16string(1, static_cast<char16_t>(u'0' - r));
        return str(record.GetName()) + u"|" + str(record.GetCompanyName());
    }
};

TEST_F(ContactLookup, FillsTheRecordFromTheSampleStore)
{
    char16_t name[kPoomNameCapacity] = u"Ann Lee";
    CConItemInfo record;
    ASSERT_EQ(ConGetItem(0, name, &record, u"en_us", 0, 0), 0);
    EXPECT_EQ(str(record.GetName()), u"Ann Lee");
    EXPECT_EQ(str(record.GetCompanyName()), u"Northwind Traders");
    EXPECT_EQ(str(record.GetMobilePhone()), u"+1 206 555 0143");
    EXPECT_EQ(str(record.GetBusinessPhone()), u"+1 206 555 0142");
    EXPECT_EQ(str(record.GetHomePhone()), u"+1 206 555 0144");
    EXPECT_EQ(str(record.GetPager()), u"");  // unset: an empty text
    EXPECT_EQ(str(record.GetSpouseName()), u"David Lee");
    EXPECT_EQ(str(record.Get(CConItemInfo::kBirthday)), u"7/21/1968");
    EXPECT_EQ(str(record.Get(CConItemInfo::kBusinessStreet)), u"400 Pine Street, Suite 12");
    EXPECT_EQ(str(record.Get(CConItemInfo::kBusinessCity)), u"Seattle");
    EXPECT_EQ(str(record.Get(CConItemInfo::kLocale)), u"en_us");

    // A contact without a birthday leaves it an empty text; the long date form follows the flag.
    char16_t bob[kPoomNameCapacity] = u"Jones Bob";
    CConItemInfo other;
    ASSERT_EQ(ConGetItem(0, bob, &other, nullptr, 1, 1), 0);
    EXPECT_EQ(str(other.GetName()), u"Jones Bob");
    EXPECT_EQ(str(other.Get(CConItemInfo::kBirthday)), u"");
    EXPECT_EQ(str(other.GetCarPhone()), u"+1 503 555 0122");

    // No name: the contact whose id the record holds; no id either: -2.
    CConItemInfo byId;
    byId.SetObjectID(record.GetObjectID());
    ASSERT_EQ(ConGetItem(0, nullptr, &byId, nullptr, 1, 0), 0);
    EXPECT_EQ(str(byId.GetName()), u"Ann Lee");
    EXPECT_EQ(str(byId.Get(CConItemInfo::kBirthday)), u"Sunday, July 21, 1968");
    CConItemInfo none;
    EXPECT_EQ(ConGetItem(0, nullptr, &none, nullptr, 0, 0), -2);
}

TEST_F(ContactLookup, EmptyNameUsesTheRecordsNameWithinTheBuffer)
{
    CConItemInfo record;
    char16_t name[kPoomNameCapacity] = {};
    EXPECT_EQ(ConGetItem(0, name, &record, nullptr, 0, 0), -4);
    record.SetName(u"Mary Chen");
    ASSERT_EQ(ConGetItem(0, name, &record, nullptr, 0, 0), 0);
    EXPECT_EQ(std::u16string(name), u"Mary Chen");

    // A record name longer than the caller's buffer is cut to fit it.
    std::u16string longName(300, u'x');
    record.SetName(longName.c_str());
    std::vector<char16_t> guarded(kPoomNameCapacity + 8, u'#');
    guarded[0] = 0;
    EXPECT_EQ(ConGetItem(0, guarded.data(), &record, nullptr, 0, 0), -4);
    EXPECT_EQ(std::u16string(guarded.data()), std::u16string(kPoomNameCapacity - 1, u'x'));
    EXPECT_EQ(guarded[kPoomNameCapacity], u'#');
}

class ContactFixture : public ContactLookup {
protected:
    void SetUp() override
    {
        for (const char* kind : {"Calendar", "Tasks"}) std::filesystem::create_directories(dir.path() + "/" + kind);
        std::filesystem::create_directories(dir.path() + "/Contacts");
        ASSERT_EQ(InitPoomba(nullptr), 0);
    }
    void card(const std::string& file, const std::string& n, const std::string& org)
    {
        dir.write("Contacts/" + file + ".vcf",
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + file + "\r\nFN:" + file + "\r\nN:" + n + "\r\nORG:" + org +
                      "\r\nEND:VCARD\r\n");
    }
};

TEST_F(ContactFixture, NameOrderQueriesFallBackToTheCompanyAndOnePart)
{
    // Each contact answers exactly one query of the sequence for "Ann Lee", "Lee Ann" or a four-word name.
    card("company-full", ";;;;", "Ann Lee");
    card("last-only", "Ann;Zed;;;", "");
    card("company-part", ";;;;", "Ann");
    card("four-words", ";A B C D;;;", "");
    card("four-company", ";;;;", "W X Y Z");
    struct Case {
        const char* name;
        const char16_t* spoken;
        std::int32_t order;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"whole name as a company before one part", u"Ann Lee", 0, u"<none>|Ann Lee"},
        {"first name as a last name alone", u"Ann Bee", 0, u"Zed Ann|"},
        {"last name order: the last part as a first name", u"Zed Bee", 1, u"Ann Zed|"},
        {"four words as one first name", u"A B C D", 0, u"A B C D|"},
        {"four words as a company", u"W X Y Z", 1, u"<none>|W X Y Z"},
        {"nothing matches", u"Nobody Here", 0, u"error 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookUp(c.spoken, c.order), c.expected);
    }
    // With the whole-name company gone, the one-part search finds the company "Ann" last.
    std::filesystem::remove(dir.path() + "/Contacts/company-full.vcf");
    std::filesystem::remove(dir.path() + "/Contacts/last-only.vcf");
    EXPECT_EQ(lookUp(u"Ann Lee", 0), u"<none>|Ann");
}

TEST_F(ContactFixture, QuotesInANameStayInsideTheRestriction)
{
    card("quoted", "O\"Hara;Kim;;;", "");
    card("plain", "Other;Bob;;;", "");
    EXPECT_NE(FindContactOid(u"Kim", nullptr, u"O\"Hara"), 0);
    // Without doubling the quote this would read as two terms and match Bob.
    EXPECT_EQ(FindContactOid(u"Bob\" OR [FirstName] = \"Bob", nullptr, nullptr), 0);
    EXPECT_EQ(FindContactOid(nullptr, nullptr, u"\""), 0);
}

TEST(ContactNameScore, ScoresLettersInOrder)
{
    struct Case {
        const char16_t* spelled;
        const char16_t* name;
        std::int32_t score;
    };
    const Case cases[] = {
        {u"jo", u"john smith", 4},
        {u"jo", u"bob jones", 4},
        {u"js", u"john smith", 3},
        {u"xyz", u"john smith", 0},
        {u"J", u"john smith", 1},
        {u"", u"john smith", 0},
        {u"ohn", u"john smith", 7},
        {u"sj", u"john smith", 2},
        {u"oo", u"bob jones", 3},
        // What the spell grammar gives: capitals and a blank.
        {u"JOHN", u"john smith", 10},
        {u"SMITH J", u"john smith", 15},
        {u"Jo", u"bob jones", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContactNameScore(c.spelled, c.name), c.score);
    }
}

TEST_F(ContactLookup, SpelledNamesRankTheContactsWithTiesInSortOrder)
{
    std::int32_t ids[4] = {};
    std::int32_t count = 4;
    ASSERT_EQ(ConGetAlternativeList(u"jo", ids, &count), 0);
    ASSERT_EQ(count, 2);
    CConItemInfo first, second;
    first.SetObjectID(ids[0]);
    second.SetObjectID(ids[1]);
    ASSERT_EQ(ConGetItem(0, nullptr, &first, nullptr, 0, 0), 0);
    ASSERT_EQ(ConGetItem(0, nullptr, &second, nullptr, 0, 0), 0);
    EXPECT_EQ(str(first.GetName()), u"Bob Jones");  // equal scores: "FirstName, LastName" order
    EXPECT_EQ(str(second.GetName()), u"John Robert Smith");

    count = 1;
    ASSERT_EQ(ConGetAlternativeList(u"mc", ids, &count), 0);
    EXPECT_EQ(count, 1);

    count = 4;
    EXPECT_EQ(ConGetAlternativeList(u"qqq", ids, &count), -3);
    EXPECT_EQ(count, 0);
    count = 4;
    EXPECT_EQ(ConGetAlternativeList(u"", ids, &count), -3);
    count = 0;
    EXPECT_EQ(ConGetAlternativeList(u"jo", ids, &count), -3);
    EXPECT_EQ(ConGetAlternativeList(u"jo", ids, nullptr), -3);
}

TEST_F(ContactLookup, ContactNameListFromTheSampleStore)
{
    _ContactEntry** list = nullptr;
    std::int32_t count = 0;
    ASSERT_EQ(LoadContactNames(&list, &count, 0), 0);
    std::vector<std::u16string> names;
    for (std::int32_t i = 0; i < count; ++i) names.push_back(list[i]->text);
    EXPECT_EQ(
        names,
        (std::vector<std::u16string>{u"City Pharmacy", u"Mary Chen", u"Bob Jones", u"Ann Lee", u"John Robert Smith"}));
    FreeContactNames(&list, count);
    ASSERT_EQ(LoadContactNames(&list, &count, 1), 0);
    ASSERT_EQ(count, 5);
    EXPECT_EQ(std::u16string(list[4]->text), u"Smith John Robert");
    FreeContactNames(&list, count);
}

TEST_F(ContactFixture, ContactNameListMarksPartsAndDropsDuplicates)
{
    card("a", "Lee;Ann;;;", "");
    card("b", "Lee;Ann;;;", "Other company");
    card("c", "Solo;;;;", "");
    card("d", ";Prince;;;", "");
    card("e", ";;;;", "");
    card("f", ";;;;", "Acme");
    card("g", std::string(200, 'n') + ";;;;", "");
    _ContactEntry** list = nullptr;
    std::int32_t count = 0;
    ASSERT_EQ(LoadContactNames(&list, &count, 0), 0);
    std::vector<std::u16string> names;
    for (std::int32_t i = 0; i < count; ++i) names.push_back(list[i]->text);
    EXPECT_EQ(
        names,
        (std::vector<std::u16string>{u"Acme", u"Prince~", u"Ann Lee", u"~" + std::u16string(127, u'n'), u"~Solo"}));
    FreeContactNames(&list, count);
}

TEST_F(ContactLookup, PropertyGettersCopyOneProperty)
{
    const std::int32_t ann = FindContactOid(u"Ann", nullptr, u"Lee");
    ASSERT_NE(ann, 0);
    char16_t b[kPoomTextCapacity] = u"untouched";
    EXPECT_EQ(GetContactPhone(ann, b, 6), 0);
    EXPECT_EQ(std::u16string(b), u"+1 206 555 0143");
    EXPECT_EQ(GetContactJobTitle(ann, b), 0);
    EXPECT_EQ(std::u16string(b), u"Account Manager");
    EXPECT_EQ(GetContactTitle(ann, b), 0);  // the honorific, which the card does not give
    EXPECT_EQ(std::u16string(b), u"");
    EXPECT_EQ(GetContactEmailAddress(ann, b, 1), 0);
    EXPECT_EQ(std::u16string(b), u"ann.lee@example.org");
    EXPECT_EQ(GetContactDepartment(ann, b), 0);
    EXPECT_EQ(std::u16string(b), u"Sales");
    std::u16string kept = u"kept";
    std::copy(kept.begin(), kept.end() + 1, b);
    EXPECT_EQ(GetContactAnniversary(ann, b, 0), 0);  // not set: the buffer is not written
    EXPECT_EQ(std::u16string(b), u"kept");
    EXPECT_EQ(GetContactPhone(4242, b, 6), -4);
    char16_t* notes = nullptr;
    EXPECT_EQ(GetContactNotes(ann, &notes), 0);
    EXPECT_EQ(notes, nullptr);
}

}  // namespace
