// Words whose dictionary phones begin with the h marker, run through every phase: the marker folded into the
// vowel after it used to leave the word's phones past its start mark, the time base lost its place there,
// and the utterance failed or was cut short.
#include <gtest/gtest.h>

#include <string>

#include "rulecheck_run.h"
#include "test_support/tool_run.h"

namespace {

using rulecheck_test::line;
using rulecheck_test::run;
using tooltest::Result;

unsigned long samplesOf(const Result& r)
{
    const std::string s = line(r.out, "samples: ");
    return s.empty() ? 0 : std::stoul(s.substr(std::string("samples: ").size()));
}

TEST(InitialHWords, AreTimedAndSpoken)
{
    struct Case {
        const char* text;
        unsigned long atLeast;  // samples at 11025 Hz: a third of a second for a word alone, less in a sentence
    } const cases[] = {
        // The utterance procedure failed on these.
        {"history", 3600},
        {"header", 3600},
        {"hurriedly", 3600},
        {"hurriedness", 3600},
        {"happy", 3600},
        // These were spoken in about a tenth of a second.
        {"heavy", 3600},
        {"hurry", 3600},
        // Words without the dictionary's h, and an h word read by the letter rules, as they were.
        {"heater", 3600},
        {"worriedly", 3600},
        {"hospital", 3600},
        // Application texts.
        {"Reply with history", 3 * 2000},
        {"Read the text of each message with its header", 9 * 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result t = run(std::string("--phase timing '") + c.text + "'");
        ASSERT_EQ(t.status, 0) << t.out;
        EXPECT_EQ(t.out.find("failed"), std::string::npos) << t.out;
        // Every phone has time: the time base holds more than the lead slot and the final pause.
        EXPECT_NE(line(t.out, "Ms: "), "") << t.out;
        const Result r = run(std::string("--phase targets '") + c.text + "'");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_GE(samplesOf(r), c.atLeast) << line(r.out, "samples: ");
    }
}

// The folded h stays on the vowel, which now begins the word.
TEST(InitialHWords, TheVowelAfterTheMarkerCarriesIt)
{
    const Result r = run("--phase timing 'history'");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string phones = line(r.out, "phone: ");
    EXPECT_EQ(phones.find("phone: I{"), 0u) << phones;
    EXPECT_NE(phones.find("after=h"), std::string::npos) << phones;
    EXPECT_NE(phones.find("t{transition=tvoic,duration=10}"), std::string::npos) << phones;
}

}  // namespace
