// The personal-information store over real vCard and iCalendar files: reading, restrictions, sort,
// find, recurrences, ids and display.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ce/pim.h"
#include "ce/pim_test.h"
#include "ce_testing/temp_env.h"
#include "pim_record.h"
#include "restriction.h"
#include "vcard_reader.h"

namespace {

using ce::pim::utf8;

// Checks the store through its COM-style interfaces against a private copy of the fixture files,
// and the vCard reader and the short-date parser by direct calls. The fixture class sets the data
// folder and clock, logs on, and tears everything down again; tests then take a folder's
// collection, find or index an item, and convert it to its specific interface. References are
// counted by hand: the conversion helper consumes the item it is given, and the text helper frees
// the string it is given, reading null as empty. The log of skipped files is shared by the tests,
// so those that check it rely on its having been cleared first.
std::string take(BSTR b)
{
    std::string s = b ? utf8(b) : "";
    SysFreeString(b);
    return s;
}

// Builds an OLE date, whose whole part counts days from 12/30/1899 and whose fraction is the time
// of day: 12/30/1899 gives 0, and 14:00 adds 14/24. Arguments must form a real date, because a
// failed conversion is not reported and leaves 0.
DATE day(int y, int m, int d, int hh = 0, int mm = 0)
{
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    st.wHour = static_cast<WORD>(hh);
    st.wMinute = static_cast<WORD>(mm);
    DATE r = 0;
    SystemTimeToVariantTime(&st, &r);
    return r;
}

// A copy of the fixture folders as the data folder, a fixed clock (local time is universal time) and an
// application object that has logged on.
class PimStore : public ::testing::Test {
protected:
    // The environment members are constructed before this runs, so CE_DATA already points at the
    // folder being filled. The files must be in place before Logon, and the log is cleared so that
    // later entries belong to this test.
    void SetUp() override
    {
        std::filesystem::copy(std::string(QX_TEST_DATA_DIR) + "/tests/fixtures", dir_.path(),
                              std::filesystem::copy_options::recursive);
        cePimTestClearLog();
        ASSERT_EQ(CoInitializeEx(nullptr, 0), S_OK);
        IClassFactory* factory = nullptr;
        ASSERT_EQ(CoGetClassObject(CLSID_Application, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                   reinterpret_cast<void**>(&factory)),
                  S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPOutlookApp, reinterpret_cast<void**>(&app_)), S_OK);
        factory->Release();
        ASSERT_EQ(app_->Logon(0), S_OK);
    }
    // GoogleTest calls this even when an ASSERT in SetUp failed, so app_ may still be null. The
    // application goes before CoUninitialize, since its interfaces belong to the initialized
    // period.
    void TearDown() override
    {
        if (app_) {
            app_->Logoff();
            app_->Release();
        }
        CoUninitialize();
    }

    // Returns a collection the caller must release; the folder is released here, so the collection
    // has to outlive it. EXPECT is used because ASSERT needs a function returning void.
    IPOutlookItemCollection* items(int folder)
    {
        IFolder* f = nullptr;
        EXPECT_EQ(app_->GetDefaultFolder(folder, &f), S_OK);
        IPOutlookItemCollection* c = nullptr;
        EXPECT_EQ(f->get_Items(&c), S_OK);
        f->Release();
        return c;
    }

    // Exchanges an item for one of its specific interfaces and gives up the caller's reference.
    // After the call only the returned pointer may be used and released; the old one must not be
    // released again.
    template<class T> static T* as(IPimItem* item, const IID& iid)
    {
        T* t = nullptr;
        EXPECT_EQ(item->QueryInterface(iid, reinterpret_cast<void**>(&t)), S_OK);
        item->Release();
        return t;
    }

    // "subject@M/D hh:mm" of every match of a Find and its FindNexts.
    static std::vector<std::string> walk(IPOutlookItemCollection* c, const char16_t* restriction)
    {
        std::vector<std::string> out;
        IPimItem* item = nullptr;
        EXPECT_EQ(c->Find(restriction, &item), S_OK);
        while (item) {
            // The conversion releases item, so the pointer is stale until FindNext at the end of
            // the loop replaces it.
            IAppointment* a = as<IAppointment>(item, IID_IAppointment);
            BSTR subject = nullptr;
            DATE start = 0;
            a->get_Subject(&subject);
            a->get_Start(&start);
            SYSTEMTIME st;
            VariantTimeToSystemTime(start, &st);
            char when[32];
            // Month and day are unpadded and the time is padded to two digits, as in "@3/13
            // 09:00"; the expected lists depend on this exact form.
            std::snprintf(when, sizeof when, "@%d/%d %02d:%02d", st.wMonth, st.wDay, st.wHour, st.wMinute);
            out.push_back(take(subject) + when);
            a->Release();
            // FindNext succeeds with a null item after the last match, and that null ends the
            // loop.
            EXPECT_EQ(c->FindNext(&item), S_OK);
        }
        return out;
    }

    // Must stay declared before data_, whose initializer uses its path. Destruction runs the other
    // way round, so the environment guards go before the folder does.
    ce::test::TempDir dir_;
    ce::test::ScopedEnv data_{"CE_DATA", dir_.path().c_str()};
    ce::test::ScopedEnv clock_{"CE_CLOCK", "2002-03-13T15:00:00"};
    // Stays null until CreateInstance succeeds, which is what TearDown tests.
    IPOutlookApp* app_ = nullptr;
};

TEST_F(PimStore, ReadsVcard30WithFoldingEscapesGroupsAndTelephoneTypes)
{
    IPOutlookItemCollection* c = items(olFolderContacts);
    IPimItem* item = nullptr;
    // Both terms must hold for the same contact. The ASSERT on null below matters because Find
    // also returns S_OK when nothing matches.
    ASSERT_EQ(c->Find(u"[LastName] = \"Lee\" AND [FirstName] = \"Ann\"", &item), S_OK);
    ASSERT_NE(item, nullptr);
    IContact* ann = as<IContact>(item, IID_IContact);
    struct Case {
        ContactText field;
        const char* expected;
    } cases[] = {
        {ContactText::FirstName, "Ann"},
        {ContactText::MiddleName, "Marie"},
        {ContactText::Title, "Dr."},
        {ContactText::CompanyName, "Northwind Traders"},
        {ContactText::Department, "Research, Development"},
        {ContactText::JobTitle, "Chief Scientist"},
        {ContactText::MobileTelephoneNumber, "+1 206 555 0101"},  // grouped "item1.TEL"
        {ContactText::HomeTelephoneNumber, "+1 206 555 0102"},
        {ContactText::BusinessTelephoneNumber, "+1 206 555 0105"},  // the preferred one first
        {ContactText::Business2TelephoneNumber, "+1 206 555 0103"},
        {ContactText::BusinessFaxNumber, "+1 206 555 0104"},
        {ContactText::Email1Address, "ann@example.org"},
        {ContactText::HomeAddressStreet, "12 Harbour Road, Flat 3"},
        {ContactText::HomeAddressCity, "Seattle"},
        {ContactText::HomeAddressPostalCode, "98101"},
        {ContactText::Body, "Met at the conference, Spring 2001.\nLikes tea and long walks."},
        {ContactText::Categories, "Friends, Work"},
        {ContactText::Spouse, "John Lee"},
        {ContactText::PagerNumber, ""},
    };
    // One getter indexed by field covers all the texts. The field's number is printed on failure
    // because the enum class has no text form of its own, and PagerNumber shows that an absent
    // property reads as empty text.
    for (const auto& k : cases) {
        BSTR text = nullptr;
        ASSERT_EQ(ann->getText(k.field, &text), S_OK);
        EXPECT_EQ(take(text), k.expected) << static_cast<int>(k.field);
    }
    DATE birthday = 0;
    ann->get_Birthday(&birthday);
    // Exact comparison of doubles is fine here: a whole day is a whole number, which a double
    // holds exactly.
    EXPECT_EQ(birthday, day(1970, 4, 12));
    DATE anniversary = 0;
    ann->get_Anniversary(&anniversary);
    // A card without an anniversary gives the marker kPimNoDate, which callers must test before
    // treating the value as a day.
    EXPECT_EQ(anniversary, kPimNoDate);
    ann->Release();
    c->Release();
}

TEST_F(PimStore, ReadsVcard40WithUriTelephonesPreferenceAndRelated)
{
    IPOutlookItemCollection* c = items(olFolderContacts);
    IPimItem* item = nullptr;
    ASSERT_EQ(c->Find(u"[FirstName] = \"bob\"", &item), S_OK);  // texts compare without regard to case
    ASSERT_NE(item, nullptr);
    IContact* bob = as<IContact>(item, IID_IContact);
    BSTR t = nullptr;
    // The same BSTR variable serves every getter below; take frees each string before the next
    // call overwrites the pointer.
    bob->get_HomeTelephoneNumber(&t);
    EXPECT_EQ(take(t), "+1-555-555-0111");
    bob->get_MobileTelephoneNumber(&t);
    EXPECT_EQ(take(t), "+1-555-555-0112");
    bob->get_PagerNumber(&t);
    EXPECT_EQ(take(t), "+1-555-555-0113");
    bob->get_Email1Address(&t);
    EXPECT_EQ(take(t), "bob.jones@example.net");  // PREF=1, folded across a CRLF line end
    bob->get_Email2Address(&t);
    EXPECT_EQ(take(t), "bob@example.com");
    bob->get_BusinessAddressCity(&t);
    EXPECT_EQ(take(t), "Springfield");
    bob->get_Spouse(&t);
    EXPECT_EQ(take(t), "Carol Jones");
    DATE d = 0;
    bob->get_Birthday(&d);
    EXPECT_EQ(d, kPimNoDate);  // "--0203" has no year
    bob->get_Anniversary(&d);
    EXPECT_EQ(d, day(1996, 4, 15));
    bob->Release();
    c->Release();
}

// An address book exported as one file: every card is a contact, a bad card among them is skipped with its
// line, and cards without a UID get ids of their own.
TEST_F(PimStore, EveryCardOfAFileIsAContact)
{
    dir_.write("Contacts/address-book.vcf",
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Wu;Lin;;;\r\nFN:Lin Wu\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Broken\r\nno colon here\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Park;Min;;;\r\nFN:Min Park\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:4\r\nFN:Sam Roe\r\nN:Roe;Sam;;;\r\nEND:VCARD\r\n");
    IPOutlookItemCollection* contacts = items(olFolderContacts);
    int count = 0;
    contacts->get_Count(&count);
    // Four contacts come from the fixture and three from the new file. The broken card, the second
    // of its four, adds nothing and does not stop the two after it.
    EXPECT_EQ(count, 4 + 3);
    std::set<std::string> names;
    // A set keeps one copy of equal ids, so its size reaches count only if no two contacts share
    // one. The cards for Wu and Park have no UID and would collide if they were given a common
    // default.
    std::set<LONG> oids;
    for (int i = 1; i <= count; ++i) {
        IPimItem* item = nullptr;
        ASSERT_EQ(contacts->Item(i, &item), S_OK);
        IContact* c = as<IContact>(item, IID_IContact);
        BSTR last = nullptr;
        c->get_LastName(&last);
        names.insert(take(last));
        LONG oid = 0;
        c->get_Oid(&oid);
        oids.insert(oid);
        c->Release();
    }
    EXPECT_TRUE(names.count("Wu") && names.count("Park") && names.count("Roe"));
    EXPECT_EQ(oids.size(), static_cast<std::size_t>(count));
    contacts->Release();
    bool logged = false;
    for (const auto& l : cePimTestLog())
        logged = logged || l.rfind("skipped Contacts/address-book.vcf: card at line 6: line 9:", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST_F(PimStore, MalformedFilesAreSkippedWithTheirReasonAndTheRestIsRead)
{
    IPOutlookItemCollection* contacts = items(olFolderContacts);
    int count = 0;
    contacts->get_Count(&count);
    EXPECT_EQ(count, 4);  // ann, bob, fabrikam, kim; the two broken cards and readme.txt are not items
    contacts->Release();
    IPOutlookItemCollection* calendar = items(olFolderCalendar);
    calendar->get_Count(&count);
    // Recurrences are not included here, so each series counts once: dentist, lunch, yoga, standup
    // and holiday. The moved standup of the 20th belongs to its series and is not a sixth item.
    EXPECT_EQ(count, 5);
    calendar->Release();
    std::vector<std::string> log = cePimTestLog();
    // rfind with position 0 can match only at the start of the entry, so this is a prefix test:
    // the reason may go on after the given text.
    auto logged = [&](const std::string& start) {
        for (const auto& l : log) {
            if (l.rfind(start, 0) == 0) return true;
        }
        return false;
    };
    EXPECT_TRUE(logged("skipped Contacts/broken-no-end.vcf: no END:VCARD"));
    EXPECT_TRUE(logged("skipped Contacts/broken-no-colon.vcf: line 4: content line without a colon"));
    EXPECT_TRUE(logged("skipped Calendar/broken-date.ics: "));
    EXPECT_TRUE(logged("skipped Calendar/broken-zone.ics: unknown time zone \"Nowhere/Atlantis\""));
    // A file that is not a card at all is passed over silently; only files that look like items
    // but fail to parse earn an entry.
    for (const auto& l : log) EXPECT_EQ(l.find("readme.txt"), std::string::npos) << l;

    // A second read of unchanged files logs nothing new.
    cePimTestClearLog();
    IPOutlookItemCollection* again = items(olFolderContacts);
    again->Release();
    EXPECT_TRUE(cePimTestLog().empty());
}

TEST_F(PimStore, QuotesInRestrictionTextsAreDoubledAndCannotBreakTheText)
{
    IPOutlookItemCollection* c = items(olFolderContacts);
    IPimItem* item = nullptr;
    // Inside a quoted text two quotes stand for one, so with the C++ escapes removed the literal
    // \"O\"\"Hara\" is the name O"Hara.
    ASSERT_EQ(c->Find(u"[LastName] = \"O\"\"Hara\"", &item), S_OK);
    ASSERT_NE(item, nullptr);
    IContact* kim = as<IContact>(item, IID_IContact);
    BSTR first = nullptr;
    kim->get_FirstName(&first);
    EXPECT_EQ(take(first), "Kim");
    kim->Release();
    // Undoubled quotes and other faults are refused, never read as another restriction.
    const char16_t* bad[] = {
        u"[LastName] = \"O\"Hara\"", u"[LastName] = \"Lee\" OR", u"[LastName] = Lee",
        u"[Nickname] = \"x\"",       u"([LastName] = \"Lee\"",   u"[LastName] \"Lee\"",
        u"[Start] = 3/13/2002",  // no such property for contacts
    };
    // The entries cover a stray quote, an operator without a right side, an unquoted text, an
    // unknown property, an open parenthesis, a missing comparison and a property of another kind
    // of item.
    for (const char16_t* r : bad) {
        // A non-null starting value proves that Find itself clears the result on failure. The
        // pointer is only compared, not followed.
        item = reinterpret_cast<IPimItem*>(1);
        EXPECT_EQ(c->Find(r, &item), E_INVALIDARG) << utf8(r);
        EXPECT_EQ(item, nullptr);
    }
    c->Release();
}

TEST_F(PimStore, SortsByNamedPropertiesAndFindsCompanies)
{
    IPOutlookItemCollection* c = items(olFolderContacts);
    // Property names are accepted bare and separated by commas here, while other tests pass a
    // bracketed name such as [Start]. Later names decide only between items equal in the earlier
    // ones.
    ASSERT_EQ(c->Sort(u"LastName, FirstName, MiddleName, CompanyName", VARIANT_FALSE), S_OK);
    std::vector<std::string> names;
    int count = 0;
    c->get_Count(&count);
    for (int i = 1; i <= count; ++i) {
        IPimItem* item = nullptr;
        ASSERT_EQ(c->Item(i, &item), S_OK);
        IContact* k = as<IContact>(item, IID_IContact);
        BSTR last = nullptr, company = nullptr;
        k->get_LastName(&last);
        k->get_CompanyName(&company);
        names.push_back(take(last) + "|" + take(company));
        k->Release();
    }
    // The company has no last name, and empty text sorts before any other, so it leads the list.
    EXPECT_EQ(names, (std::vector<std::string>{"|Fabrikam Pharmacy", "Jones|", "Lee|Northwind Traders", "O\"Hara|"}));
    IPimItem* item = nullptr;
    // Positions run from 1 to count, so 0 and count + 1 are the nearest invalid values on either
    // side.
    EXPECT_EQ(c->Item(0, &item), E_INVALIDARG);
    EXPECT_EQ(c->Item(count + 1, &item), E_INVALIDARG);
    EXPECT_EQ(c->Sort(u"Shoe size", VARIANT_FALSE), E_INVALIDARG);

    ASSERT_EQ(c->Find(u"[CompanyName] = \"Fabrikam Pharmacy\"", &item), S_OK);
    ASSERT_NE(item, nullptr);
    item->Release();
    // No match is not an error: the call returns S_OK with a null item, and a following FindNext
    // does the same. Callers must therefore test the pointer and not just the result code.
    ASSERT_EQ(c->Find(u"[LastName] = \"Nobody\"", &item), S_OK);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(c->FindNext(&item), S_OK);
    EXPECT_EQ(item, nullptr);
    c->Release();
}

TEST_F(PimStore, DayWalkIncludesOccurrencesInOrderOfStart)
{
    IPOutlookItemCollection* c = items(olFolderCalendar);
    // Without this flag a series is a single item, and the later days of the standup and yoga
    // would not be found.
    c->put_IncludeRecurrences(VARIANT_TRUE);
    c->Sort(u"[Start]", VARIANT_FALSE);
    // The standup's 13th is an EXDATE; yoga recurs daily three times from the 13th.
    EXPECT_EQ(
        walk(c, u"[Start] = 3/13/2002"),
        (std::vector<std::string>{"Dentist, check-up@3/13 09:00", "Lunch with Bob@3/13 12:00", "Yoga@3/13 18:00"}));
    // A date in a restriction stands for the whole day, so = also matches a start at 14:00 and not
    // just midnight.
    EXPECT_EQ(walk(c, u"[Start] = 3/11/2002"), (std::vector<std::string>{"Team standup@3/11 14:00"}));
    // The overridden instance of the 20th replaces the plain one.
    EXPECT_EQ(walk(c, u"[Start] = 3/20/2002"), (std::vector<std::string>{"Team standup (moved)@3/20 15:30"}));
    // COUNT=3 ends yoga on the 15th; UNTIL ends the standup after the 25th.
    EXPECT_EQ(walk(c, u"[Start] = 3/15/2002"),
              (std::vector<std::string>{"Company holiday@3/15 00:00", "Yoga@3/15 18:00"}));
    // The day after the last of the three yoga occurrences (13th, 14th, 15th). An off-by-one in
    // counting COUNT would show up here.
    EXPECT_TRUE(walk(c, u"[Start] = 3/16/2002").empty());
    // The range has no last day, yet only one item comes back, because the series has ended by
    // then. The 25th itself is included.
    EXPECT_EQ(walk(c, u"[Start] >= 3/25/2002"), (std::vector<std::string>{"Team standup@3/25 14:00"}));
    c->Release();
}

TEST_F(PimStore, EarlierAndLaterDaysThroughRestrict)
{
    IPOutlookItemCollection* c = items(olFolderCalendar);
    c->put_IncludeRecurrences(VARIANT_TRUE);
    IPOutlookItemCollection* earlier = nullptr;
    // Restrict returns a new collection with its own reference. It keeps the recurrence setting of
    // its source: the three standups counted below are occurrences of one series.
    ASSERT_EQ(c->Restrict(u"[Start] < 3/13/2002", &earlier), S_OK);
    // VARIANT_TRUE sorts descending, so position 1 is the latest earlier appointment, the standup
    // of the 11th at 14:00.
    earlier->Sort(u"[Start]", VARIANT_TRUE);
    int count = 0;
    earlier->get_Count(&count);
    EXPECT_EQ(count, 3);  // the standups of the 4th, 6th and 11th
    IPimItem* item = nullptr;
    ASSERT_EQ(earlier->Item(1, &item), S_OK);
    IAppointment* a = as<IAppointment>(item, IID_IAppointment);
    DATE start = 0;
    a->get_Start(&start);
    EXPECT_DOUBLE_EQ(start, day(2002, 3, 11, 14, 0));
    a->Release();
    earlier->Release();

    IPOutlookItemCollection* later = nullptr;
    // Greater than a date means after that whole day. The yoga of 3/15 at 18:00 is left out
    // although its time is later than midnight, and the first result is the standup of the 18th.
    ASSERT_EQ(c->Restrict(u"[Start] > 3/15/2002", &later), S_OK);
    later->Sort(u"[Start]", VARIANT_FALSE);
    ASSERT_EQ(later->Item(1, &item), S_OK);
    a = as<IAppointment>(item, IID_IAppointment);
    a->get_Start(&start);
    EXPECT_DOUBLE_EQ(start, day(2002, 3, 18, 14, 0));
    a->Release();
    later->Release();

    // Without recurrences a series is one item.
    IPOutlookItemCollection* plain = items(olFolderCalendar);
    // Yoga recurs too, but daily. No Sort is made, so the checks below rely on the store's own
    // order giving the weekly standup first.
    ASSERT_EQ(plain->Find(u"[IsRecurring] = TRUE", &item), S_OK);
    ASSERT_NE(item, nullptr);
    a = as<IAppointment>(item, IID_IAppointment);
    IRecurrencePattern* pattern = nullptr;
    ASSERT_EQ(a->GetRecurrencePattern(&pattern), S_OK);
    // Starts at a value other than the expected one, so the check fails if the getter writes
    // nothing.
    LONG type = -2;
    pattern->get_RecurrenceType(&type);
    EXPECT_EQ(type, olRecursWeekly);
    pattern->Release();
    IRecipients* recipients = nullptr;
    ASSERT_EQ(a->get_Recipients(&recipients), S_OK);
    int n = 0;
    recipients->get_Count(&n);
    // ASSERT rather than EXPECT, because the lines below follow the pointers for recipients 1 and
    // 2 without testing them.
    ASSERT_EQ(n, 2);
    IRecipient* r = nullptr;
    recipients->Item(1, &r);
    BSTR name = nullptr;
    r->get_Name(&name);
    EXPECT_EQ(take(name), "Ann Lee");
    r->Release();
    recipients->Item(2, &r);
    r->get_Name(&name);
    EXPECT_EQ(take(name), "bob@example.com");  // no CN: the address
    r->Release();
    recipients->Release();
    a->Release();
    plain->Release();
    c->Release();
}

TEST_F(PimStore, AppointmentProperties)
{
    IPOutlookItemCollection* c = items(olFolderCalendar);
    IPimItem* item = nullptr;
    // The comma is part of the quoted text and does not separate terms.
    ASSERT_EQ(c->Find(u"[Subject] = \"Dentist, check-up\"", &item), S_OK);
    ASSERT_NE(item, nullptr);
    IAppointment* a = as<IAppointment>(item, IID_IAppointment);
    LONG v = 0;
    a->get_Duration(&v);
    // Durations are whole minutes, so 45 is three quarters of an hour.
    EXPECT_EQ(v, 45);
    a->get_Sensitivity(&v);
    EXPECT_EQ(v, olPrivate);
    a->get_BusyStatus(&v);
    EXPECT_EQ(v, olTentative);
    BSTR t = nullptr;
    a->get_Categories(&t);
    EXPECT_EQ(take(t), "Health, Personal");
    a->get_Body(&t);
    EXPECT_EQ(take(t), "Bring the insurance card.");
    // Starts as true so that the expected false must come from the getter.
    VARIANT_BOOL b = VARIANT_TRUE;
    a->get_IsRecurring(&b);
    EXPECT_EQ(b, VARIANT_FALSE);
    IRecurrencePattern* p = nullptr;
    // Asking a single appointment for its pattern is an error, not an empty pattern, so callers
    // should look at IsRecurring first.
    EXPECT_EQ(a->GetRecurrencePattern(&p), E_FAIL);
    a->Release();
    ASSERT_EQ(c->Find(u"[AllDayEvent] = TRUE", &item), S_OK);
    ASSERT_NE(item, nullptr);
    a = as<IAppointment>(item, IID_IAppointment);
    DATE start = 0, end = 0;
    a->get_Start(&start);
    a->get_End(&end);
    EXPECT_EQ(start, day(2002, 3, 15));
    // The end is exclusive: an event filling the 15th ends at midnight starting the 16th, a length
    // of exactly one day.
    EXPECT_EQ(end, day(2002, 3, 16));
    a->Release();
    c->Release();
}

TEST_F(PimStore, ActiveTasksAndTasksOfADay)
{
    IPOutlookItemCollection* c = items(olFolderTasks);
    c->put_IncludeRecurrences(VARIANT_TRUE);
    c->Sort(u"[StartDate]", VARIANT_FALSE);
    // Collects the subjects of all matches in the order of the Sort made above, which stays in
    // force from one Find to the next. As in walk, the conversion uses up item and FindNext
    // refills it.
    auto subjects = [&](const char16_t* r) {
        std::vector<std::string> out;
        IPimItem* item = nullptr;
        EXPECT_EQ(c->Find(r, &item), S_OK);
        while (item) {
            ITask* t = as<ITask>(item, IID_ITask);
            BSTR s = nullptr;
            t->get_Subject(&s);
            out.push_back(take(s));
            t->Release();
            c->FindNext(&item);
        }
        return out;
    };
    // The parentheses make Complete = FALSE apply to both alternatives. None matches a task
    // without a start date; "Buy groceries" is one, and the expected order places it after the
    // dated task.
    EXPECT_EQ(subjects(u"[Complete] = FALSE AND ([StartDate] = None OR [StartDate] <= 3/13/2002)"),
              (std::vector<std::string>{"Quarterly report", "Buy groceries"}));
    EXPECT_EQ(subjects(u"[StartDate] = 3/20/2002"), (std::vector<std::string>{"Plan the offsite"}));
    // Tasks without a start date match None but not a particular day, so "Buy groceries" must not
    // turn up here.
    EXPECT_TRUE(subjects(u"[StartDate] = 3/12/2002").empty());

    IPimItem* item = nullptr;
    ASSERT_EQ(c->Find(u"[Complete] = TRUE", &item), S_OK);
    ASSERT_NE(item, nullptr);
    ITask* taxes = as<ITask>(item, IID_ITask);
    DATE d = 0;
    taxes->get_DateCompleted(&d);
    EXPECT_EQ(d, day(2002, 3, 9));
    LONG v = 0;
    taxes->get_Importance(&v);
    EXPECT_EQ(v, olImportanceLow);
    taxes->get_Sensitivity(&v);
    EXPECT_EQ(v, olPrivate);
    taxes->Release();
    ASSERT_EQ(c->Find(u"[Subject] = \"Buy groceries\"", &item), S_OK);
    ITask* groceries = as<ITask>(item, IID_ITask);
    groceries->get_StartDate(&d);
    // Each of the three dates is checked for the marker separately, since the card-free defaults
    // of start, due and completion are independent values read through one reused variable.
    EXPECT_EQ(d, kPimNoDate);
    groceries->get_DueDate(&d);
    EXPECT_EQ(d, kPimNoDate);
    groceries->get_DateCompleted(&d);
    EXPECT_EQ(d, kPimNoDate);
    groceries->get_Importance(&v);
    EXPECT_EQ(v, olImportanceNormal);
    groceries->Release();
    ASSERT_EQ(c->Find(u"[Subject] = \"Plan the offsite\"", &item), S_OK);
    ITask* later = as<ITask>(item, IID_ITask);
    IRecurrencePattern* p = nullptr;
    ASSERT_EQ(later->GetRecurrencePattern(&p), S_OK);
    p->get_RecurrenceType(&v);
    // The occurrence found above on 3/20 comes from a monthly rule that names a weekday by its
    // place in the month, not a fixed day number.
    EXPECT_EQ(v, olRecursMonthNth);
    p->Release();
    later->Release();
    c->Release();
}

TEST_F(PimStore, IdsComeFromUidsAndOutliveRereads)
{
    IPOutlookItemCollection* c = items(olFolderContacts);
    IPimItem* item = nullptr;
    ASSERT_EQ(c->Find(u"[LastName] = \"Lee\"", &item), S_OK);
    LONG oid = 0;
    // The id is read and the item released before the files change, so the lookup below has
    // nothing but the number to go by.
    item->get_Oid(&oid);
    item->Release();
    c->Release();
    EXPECT_NE(oid, 0);

    // Touching another file makes the store read again; the id stays.
    dir_.write("Contacts/new.vcf", "BEGIN:VCARD\nVERSION:4.0\nUID:new-one\nN:New;Nina;;;\nEND:VCARD\n");
    // The lookup follows a change to the folder and must find the contact in the newly read data,
    // which works only if ids do not depend on how many files there are or on their order.
    ASSERT_EQ(app_->GetItemFromOid(static_cast<CEOID>(oid), &item), S_OK);
    IContact* ann = as<IContact>(item, IID_IContact);
    BSTR first = nullptr;
    ann->get_FirstName(&first);
    EXPECT_EQ(take(first), "Ann");
    ann->Release();

    // The series' occurrences carry its id.
    IPOutlookItemCollection* cal = items(olFolderCalendar);
    cal->put_IncludeRecurrences(VARIANT_TRUE);
    // The 20th is the overridden instance and the 11th a generated one. Comparing the two covers
    // both ways an occurrence can arise.
    ASSERT_EQ(cal->Find(u"[Start] = 3/20/2002", &item), S_OK);
    LONG occurrence = 0;
    item->get_Oid(&occurrence);
    item->Release();
    ASSERT_EQ(cal->Find(u"[Start] = 3/11/2002", &item), S_OK);
    LONG plain = 0;
    item->get_Oid(&plain);
    item->Release();
    cal->Release();
    EXPECT_EQ(occurrence, plain);

    std::filesystem::remove(dir_.path() + "/Contacts/ann-lee-0001.vcf");
    EXPECT_EQ(app_->GetItemFromOid(static_cast<CEOID>(oid), &item), E_FAIL);
    // item still holds an old, released pointer from the calendar checks, so a null here shows
    // that the failed lookup clears its result.
    EXPECT_EQ(item, nullptr);
}

TEST_F(PimStore, DisplayShowsAWindowUntilEnterClosesIt)
{
    IPOutlookItemCollection* c = items(olFolderTasks);
    IPimItem* item = nullptr;
    ASSERT_EQ(c->Find(u"[Subject] = \"Buy groceries\"", &item), S_OK);
    // The item has its own reference and stays usable after its collection is gone.
    c->Release();
    cePimTestClearLog();
    LONG oid = 0;
    item->get_Oid(&oid);
    // Starts as a failure code, so S_OK can only come from Display having returned.
    HRESULT shown = E_UNEXPECTED;
    // Display does not return until the window is closed, so it needs a thread of its own while
    // this one finds the window and sends the key.
    std::thread gui([&] { shown = item->Display(); });
    HWND window = nullptr;
    // Up to 2000 tries with 5 ms between them allow about ten seconds, so a window that fails to
    // appear gives a test failure instead of an endless wait.
    for (int i = 0; i < 2000 && !window; ++i) {  // bounded wait for the window to appear
        window = FindWindowW(u"Dialog", u"Tasks");
        if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(window, nullptr);
    // Simulated keys go to the foreground window, so this must come before keybd_event. Code 13 is
    // the Enter key.
    SetForegroundWindow(window);
    keybd_event(13, 0, 0, 0);
    // Joining first makes the write to shown visible here and guarantees that the window's closing
    // has been handled before the checks.
    gui.join();
    EXPECT_EQ(shown, S_OK);
    EXPECT_EQ(FindWindowW(u"Dialog", u"Tasks"), nullptr);
    item->Release();
    std::vector<std::string> log = cePimTestLog();
    std::string id = "2 " + std::to_string(static_cast<CEOID>(oid));
    // Comparing the whole list fixes the order, display before closed, and rules out any other
    // entry since the log was cleared.
    EXPECT_EQ(log, (std::vector<std::string>{"display " + id + " Buy groceries", "closed " + id}));
}

TEST(PimConnection, NeedsInitializationAndAnExistingDataFolder)
{
    void* object = nullptr;
    // Deliberately made before CoInitializeEx, because the expected code is the one for a thread
    // that has not been initialized.
    EXPECT_EQ(CoGetClassObject(CLSID_Application, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &object),
              CO_E_NOTINITIALIZED);
    ASSERT_EQ(CoInitializeEx(nullptr, 0), S_OK);
    const CLSID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(CoGetClassObject(other, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, &object), REGDB_E_CLASSNOTREG);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_Application, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    IPOutlookApp* app = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPOutlookApp, reinterpret_cast<void**>(&app)), S_OK);
    ce::test::TempDir dir;
    // Names a folder that does not exist inside one that does, so the failure of Logon comes from
    // the path alone.
    ce::test::ScopedEnv data("CE_DATA", (dir.path() + "/missing").c_str());
    IFolder* folder = nullptr;
    EXPECT_EQ(app->GetDefaultFolder(olFolderContacts, &folder), E_FAIL);  // not logged on
    EXPECT_EQ(app->Logon(0), E_FAIL);
    // Overrides the same variable while the first guard is still alive; being declared later, it
    // is destroyed first, so the values unwind in order. The same object can then log on, so a
    // failed attempt does not spoil it and the folder is looked up anew.
    ce::test::ScopedEnv present("CE_DATA", dir.path().c_str());
    ASSERT_EQ(app->Logon(0), S_OK);
    // After a successful Logon an unknown folder number is reported as a bad argument, distinct
    // from the E_FAIL for not being logged on.
    EXPECT_EQ(app->GetDefaultFolder(11, &folder), E_INVALIDARG);
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, &folder), S_OK);  // an empty store
    IPOutlookItemCollection* c = nullptr;
    folder->get_Items(&c);
    // Starts at -1 so that the zero of an empty store must be written by the call.
    int count = -1;
    c->get_Count(&count);
    EXPECT_EQ(count, 0);
    c->Release();
    folder->Release();
    app->Logoff();
    app->Release();
    CoUninitialize();
}

TEST(PimShortDate, ParsesTheClocksShortDateOnly)
{
    struct Case {
        const char16_t* text;
        bool ok;
        int y, m, d;
    } cases[] = {
        {u"3/13/2002", true, 2002, 3, 13}, {u"12/30/1899", true, 1899, 12, 30},
        {u"2/29/2004", true, 2004, 2, 29}, {u"2/30/2002", false, 0, 0, 0},
        {u"13/3/2002", false, 0, 0, 0},    {u"3/13", false, 0, 0, 0},
        {u"3/13/2002/1", false, 0, 0, 0},  {u"", false, 0, 0, 0},
    };
    // 13/3/2002 fails because the month comes first, 2/30 because the day does not exist, and
    // 2/29/2004 passes because 2004 is a leap year. Two fields or four are refused as well as
    // none.
    for (const auto& c : cases) {
        double d = 0;
        EXPECT_EQ(ce::pim::parseShortDate(c.text, d), c.ok) << utf8(c.text);
        // Refused texts have zeros for their fields, which are no date to compare with. The
        // boolean also matters for 12/30/1899, whose value is 0, the same as d before the call.
        if (c.ok) {
            EXPECT_EQ(d, day(c.y, c.m, c.d)) << utf8(c.text);
        }
    }
}

TEST(VcardReader, EscapesAndStructuredValues)
{
    // With the C++ escapes removed, backslash before comma, semicolon or backslash yields that
    // character, and both \\n and \\N yield a line break.
    EXPECT_EQ(ce::pim::vcardUnescape("a\\,b\\;c\\\\d\\ne\\Nf"), "a,b;c\\d\ne\nf");
    auto parts = ce::pim::vcardSplit("Lee;Ann\\;Marie;;", ';');
    // Splitting leaves escapes in place and keeps empty parts: three plain semicolons give four
    // parts, and the escaped one stays inside the second. Values must be split first and unescaped
    // afterwards, or that semicolon would look like a separator.
    EXPECT_EQ(parts, (std::vector<std::string>{"Lee", "Ann\\;Marie", "", ""}));
    ce::pim::VcardCard card;
    std::string error;
    EXPECT_FALSE(ce::pim::vcardParse("BEGIN:VCARD\nVERSION:5.0\nEND:VCARD\n", card, error));
    EXPECT_EQ(error, "unsupported VERSION 5.0");
    EXPECT_FALSE(ce::pim::vcardParse("VERSION:3.0\n", card, error));
    EXPECT_EQ(error, "no BEGIN:VCARD at the start");
    ASSERT_TRUE(ce::pim::vcardParse(
        "BEGIN:VCARD\r\nVERSION:4.0\r\nhome.TEL;TYPE=\"voice,home\";PREF=2:1\r\nNOTE;LANGUAGE=en:a:b\r\nEND:VCARD\r\n",
        card, error));
    // VERSION, TEL and NOTE are kept while BEGIN and END are not, so index 1 is the telephone and
    // index 2 the note.
    ASSERT_EQ(card.properties.size(), 3u);
    EXPECT_EQ(card.properties[1].group, "home");
    // The quoted parameter "voice,home" holds two types, and each must be found separately.
    EXPECT_TRUE(card.properties[1].hasType("home"));
    EXPECT_EQ(card.properties[1].preference(), 2);
    // The first colon ends the name and parameters; later ones belong to the value.
    EXPECT_EQ(card.properties[2].value, "a:b");
}

}  // namespace

namespace {

// The sample data folder reads without a skipped file, and its weekly meeting recurs.
TEST(PimSampleStore, ReadsWholeWithTheWeeklyMeeting)
{
    ce::test::ScopedEnv data("CE_DATA", (std::string(QX_TEST_DATA_DIR) + "/../../samples/assistant").c_str());
    ce::test::ScopedEnv clock("CE_CLOCK", "2002-03-13T09:00:00");
    cePimTestClearLog();
    ASSERT_EQ(CoInitializeEx(nullptr, 0), S_OK);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(CoGetClassObject(CLSID_Application, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    IPOutlookApp* app = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPOutlookApp, reinterpret_cast<void**>(&app)), S_OK);
    ASSERT_EQ(app->Logon(0), S_OK);
    int counts[3] = {};
    const int folders[3] = {olFolderContacts, olFolderCalendar, olFolderTasks};
    for (int i = 0; i < 3; ++i) {
        IFolder* f = nullptr;
        ASSERT_EQ(app->GetDefaultFolder(folders[i], &f), S_OK);
        IPOutlookItemCollection* c = nullptr;
        f->get_Items(&c);
        // Counted before recurrences are switched on below, so the weekly meeting adds one to the
        // calendar's total and not one per week.
        c->get_Count(&counts[i]);
        if (folders[i] == olFolderCalendar) {
            c->put_IncludeRecurrences(VARIANT_TRUE);
            c->Sort(u"[Start]", VARIANT_FALSE);
            // The days lie before and after the fixed clock, and one falls in the next month, so
            // finding the meeting does not depend on the current day.
            for (const char16_t* monday : {u"3/11/2002", u"3/18/2002", u"4/1/2002"}) {
                std::u16string r = std::u16string(u"[Start] = ") + monday;
                IPimItem* item = nullptr;
                ASSERT_EQ(c->Find(r.c_str(), &item), S_OK);
                ASSERT_NE(item, nullptr) << utf8(monday);
                item->Release();
            }
            // The meeting has no end: a query without a last day stops ten years on.
            IPOutlookItemCollection* later = nullptr;
            ASSERT_EQ(c->Restrict(u"[Start] > 3/13/2002", &later), S_OK);
            int n = 0;
            later->get_Count(&n);
            // Ten years hold about 522 weeks (3652 days / 7), just above the lower bound of 520.
            // The upper bound of 540 leaves room for the other appointments but not for another
            // year of meetings.
            EXPECT_GT(n, 52 * 10);
            EXPECT_LT(n, 52 * 10 + 20);
            later->Release();
        }
        c->Release();
        f->Release();
    }
    EXPECT_EQ(counts[0], 5);
    EXPECT_EQ(counts[1], 6);
    EXPECT_EQ(counts[2], 4);
    // A skipped file would leave its reason in the log, so an empty log backs up the counts above.
    EXPECT_TRUE(cePimTestLog().empty());
    app->Logoff();
    app->Release();
    CoUninitialize();
}

}  // namespace

namespace {

// vCard 2.1 as older phones export it: bare types, quoted-printable values with soft line breaks and a
// character set other than UTF-8.
TEST(VcardReader, Version21QuotedPrintableAndCharset)
{
    // The bytes \xfc are u with diaeresis in ISO-8859-1, not valid UTF-8 here, so the name must be
    // converted by its CHARSET. TEL carries CELL and VOICE as bare parameters without TYPE=.
    const char* text = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:M\xfcller;J\xfcrgen\r\n"
                       "TEL;CELL;VOICE:+49 30 5550 1000\r\n"
                       "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Caf=C3=A9 at the =\r\ncorner=0D=0Anext line\r\n"
                       "END:VCARD\r\n";
    ce::pim::VcardCard card;
    std::string error;
    ASSERT_TRUE(ce::pim::vcardParse(text, card, error)) << error;
    ce::pim::ItemRecord c;
    // Parsing only yields the card's properties; this second step assigns them to contact fields.
    // Both report through the same error text.
    ASSERT_TRUE(ce::pim::vcardToContact(card, c, error)) << error;
    EXPECT_EQ(utf8(c.text(ContactText::LastName)), "M\xc3\xbcller");
    EXPECT_EQ(utf8(c.text(ContactText::FirstName)), "J\xc3\xbcrgen");
    EXPECT_EQ(utf8(c.text(ContactText::MobileTelephoneNumber)), "+49 30 5550 1000");
    // The = at the end of the line is a soft break and vanishes together with it, joining "at the
    // " and "corner". The encoded =0D=0A is content and stays as a carriage return and line feed.
    EXPECT_EQ(utf8(c.text(ContactText::Body)), "Caf\xc3\xa9 at the corner\r\nnext line");
}

// Reasons name the physical line, folded lines counted.
TEST(VcardReader, ReasonsNameThePhysicalLine)
{
    ce::pim::VcardCard card;
    std::string error;
    EXPECT_FALSE(ce::pim::vcardParse("BEGIN:VCARD\nVERSION:3.0\nNOTE:a\n b\n c\nTEL 555\nEND:VCARD\n", card, error));
    EXPECT_EQ(error, "line 6: content line without a colon");
}

}  // namespace

namespace {

// A telephone without types takes them from a label property of its group.
TEST(VcardReader, GroupLabelsGiveTelephoneTypes)
{
    // Each label follows its telephone, so it can be applied only once the whole card has been
    // read. The group prefix, such as item1, ties the two together, and both X-PHONE-LABEL and
    // X-LABEL are covered.
    const char* text = "BEGIN:VCARD\nVERSION:3.0\nN:Doe;Jo;;;\n"
                       "item1.TEL:555 0001\nitem1.X-PHONE-LABEL:Mobile\n"
                       "item2.TEL:555 0002\nitem2.X-LABEL:work fax\n"
                       "item3.TEL:555 0003\nitem3.X-LABEL:Office\n"
                       "item4.TEL;TYPE=HOME:555 0004\nitem4.X-LABEL:pager\n"
                       "END:VCARD\n";
    ce::pim::VcardCard card;
    std::string error;
    ASSERT_TRUE(ce::pim::vcardParse(text, card, error)) << error;
    ce::pim::ItemRecord c;
    ASSERT_TRUE(ce::pim::vcardToContact(card, c, error)) << error;
    // Labels are matched by meaning: "Mobile" gives the mobile number, "work fax" the business fax
    // and "Office" the business telephone.
    EXPECT_EQ(utf8(c.text(ContactText::MobileTelephoneNumber)), "555 0001");
    EXPECT_EQ(utf8(c.text(ContactText::BusinessFaxNumber)), "555 0002");
    EXPECT_EQ(utf8(c.text(ContactText::BusinessTelephoneNumber)), "555 0003");
    EXPECT_EQ(utf8(c.text(ContactText::HomeTelephoneNumber)), "555 0004");  // its own type wins
    // The pager label of item4 is ignored because its TEL already has TYPE=HOME; the number must
    // not be filed a second time.
    EXPECT_EQ(utf8(c.text(ContactText::PagerNumber)), "");
}

}  // namespace
