// Damaged files never crash the readers: seeded byte mutations of real cards, calendars and restriction
// texts are read or refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ce_testing/temp_env.h"
#include "ical_reader.h"
#include "restriction.h"
#include "vcard_reader.h"

namespace {

std::vector<std::string> fixtures(const char* folder)
{
    // Fixtures are read in binary mode so that CR LF endings and bytes outside ASCII reach the
    // readers as they are stored.
    std::vector<std::string> texts;
    // The listing order of a directory is unspecified, so the text that a drawn index picks
    // depends on that order as well as on the seed.
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(QX_TEST_DATA_DIR) + "/tests/fixtures/" + folder)) {
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        texts.push_back(s.str());
    }
    return texts;
}

std::string mutate(std::string text, std::mt19937& rng)
{
    // This is an array and not a string, so the zero byte counts as an entry and sizeof gives the
    // number of entries. Most of the bytes are delimiters, escapes and line ends of the formats
    // under test.
    static const char kBytes[] = {':', ';', '\\', '"', ',', '\n', '\r', ' ', '=', '^', '\0', '\x80', '\xff', 'T', 'Z'};
    // One to six edits are made, so a text stays close enough to a real one to get past the first
    // checks of a reader.
    int edits = 1 + static_cast<int>(rng() % 6);
    // The test for an empty text guards the modulo below, since an erase can remove the last byte.
    for (int i = 0; i < edits && !text.empty(); ++i) {
        std::size_t at = rng() % text.size();
        switch (rng() % 3) {
        case 0: text[at] = kBytes[rng() % sizeof kBytes]; break;
        // Up to eight bytes go at once; erase stops at the end of the text when fewer are left.
        case 1: text.erase(at, 1 + rng() % 8); break;
        default: text.insert(at, 1, kBytes[rng() % sizeof kBytes]); break;
        }
    }
    return text;
}

TEST(ReaderMutation, CardsCalendarsAndRestrictions)
{
    const unsigned seed = 20020313;
    // All draws come from this one generator, so adding or moving a draw changes every text after
    // it.
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The folders must each hold a fixture, because the sizes of these lists are used as divisors
    // in the loop.
    auto cards = fixtures("Contacts");
    auto calendars = fixtures("Calendar");
    auto tasks = fixtures("Tasks");
    for (int i = 0; i < 1500; ++i) {
        std::string error;
        ce::pim::VcardCard card;
        ce::pim::ItemRecord contact;
        std::string c = mutate(cards[rng() % cards.size()], rng);
        if (ce::pim::vcardParse(c, card, error)) {
            // The mapping may still refuse a parsed card, for example one without a name, so its
            // result is not asserted.
            ce::pim::vcardToContact(card, contact, error);
        } else {
            EXPECT_FALSE(error.empty());
        }
        ce::pim::ItemRecord event;
        std::string e = mutate(calendars[rng() % calendars.size()], rng);
        // Expanding the series matters because a damaged rule may parse and cause trouble only
        // when its occurrences are worked out. The window runs from 30 days before the start to
        // 400 days after it.
        if (ce::pim::icalParse(e, PimKind::Appointment, event, error) && event.series) {
            event.series->occurrences(event.start - 30, event.start + 400);
        }
        ce::pim::ItemRecord task;
        ce::pim::icalParse(mutate(tasks[rng() % tasks.size()], rng), PimKind::Task, task, error);
    }
    const std::string restrictions[] = {
        "[Complete] = FALSE AND ([StartDate] = None OR [StartDate] <= 3/13/2002)",
        "[LastName] = \"O\"\"Hara\" AND [FirstName] = \"Kim\" AND [MiddleName] = \"x\"",
        "NOT ([Start] >= 3/13/2002 OR [IsRecurring] = TRUE)",
    };
    for (int i = 0; i < 3000; ++i) {
        std::string r = mutate(restrictions[rng() % 3], rng);
        // The bytes are widened one by one without decoding UTF-8, so a damaged byte becomes a
        // code unit of its own.
        std::u16string text(r.begin(), r.end());
        std::string error;
        // The same text is tried against three item kinds, as a field known to one kind may be
        // unknown to another.
        for (PimKind kind : {PimKind::Contact, PimKind::Appointment, PimKind::Task}) {
            auto parsed = ce::pim::Restriction::parse(text, kind, error);
            if (parsed) {
                ce::pim::ItemRecord item;
                item.kind = kind;
                // The item has nothing set but its kind, so this evaluates the restriction against
                // unset fields; the result itself does not matter.
                parsed->matches(item);
            }
        }
    }
}

}  // namespace

namespace {

// A recurring event refused after its recurrence was set up (an EXDATE in an unknown zone) gives its reason
// and leaves the reader usable.
TEST(IcalReader, RefusesARecurringEventWithABadExceptionDate)
{
    const char* text = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:x\nDTSTART:20020304T090000\n"
                       "RRULE:FREQ=DAILY;COUNT=5\nEXDATE;TZID=Nowhere/Atlantis:20020305T090000\nEND:VEVENT\n"
                       "END:VCALENDAR\n";
    // The second round repeats the same refusal, so state left behind by the first would show as a
    // different result or message.
    for (int i = 0; i < 2; ++i) {
        ce::pim::ItemRecord item;
        std::string error;
        EXPECT_FALSE(ce::pim::icalParse(text, PimKind::Appointment, item, error));
        EXPECT_EQ(error, "unknown time zone \"Nowhere/Atlantis\"");
    }
}

}  // namespace

namespace {

// A TZID without a VTIMEZONE in the file is looked up by name among the system's zones.
TEST(IcalReader, ZoneKnownByNameAndUniversalTimes)
{
    // The zone is looked up in the system's data, so without that data the test is skipped and
    // does not fail.
    if (!std::filesystem::exists("/usr/share/zoneinfo/America/New_York")) GTEST_SKIP() << "no time zone data";
    ce::test::ScopedEnv clock("CE_CLOCK", "2002-07-01T00:00:00");  // local time is universal time
    const char* text = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:z\n"
                       "DTSTART;TZID=America/New_York:20020704T090000\nDTEND:20020704T140000Z\nEND:VEVENT\n"
                       "END:VCALENDAR\n";
    ce::pim::ItemRecord item;
    std::string error;
    ASSERT_TRUE(ce::pim::icalParse(text, PimKind::Appointment, item, error)) << error;
    SYSTEMTIME st;
    VariantTimeToSystemTime(item.start, &st);
    EXPECT_EQ(st.wHour, 13);  // 9:00 daylight time in New York
    // The end is given in universal time with a Z, and with the local clock on universal time its
    // hour stays 14.
    VariantTimeToSystemTime(item.end, &st);
    EXPECT_EQ(st.wHour, 14);
}

}  // namespace
