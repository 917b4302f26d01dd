// Words after a word whose stem the first pass left without a morph ("vent" of prevent, "do" of redo): the
// morph stream runs from that word on into the next words' morphs. Its prefix walk took the next word's prefix
// ("mis" of misuse) for its own, so the stem was never pronounced ("Prevent misuse." read "pre misuse"), and
// the stem's phone rules ran on into the next words and reduced their vowels before they had stress.
#include <gtest/gtest.h>

#include <string>

#include "rulecheck_run.h"
#include "test_support/tool_run.h"

namespace {

using rulecheck_test::line;
using rulecheck_test::run;
using tooltest::Result;

// The phone names of the first utterance's phone line, fields and the closing pause left out.
std::string phoneNames(const std::string& out)
{
    const std::string l = line(out, "phone: ");
    std::string names;
    int depth = 0;
    for (char ch : l.substr(l.empty() ? 0 : 7)) {
        if (ch == '{') ++depth;
        if (depth == 0 && ch != '|' && ch != '}' && ch != ' ') names += ch;
        if (ch == '}') --depth;
    }
    const std::size_t pause = names.rfind('#');
    return pause == std::string::npos ? names : names.substr(0, pause);
}

TEST(WordBeforeAPrefixedWord, KeepsItsStem)
{
    struct Case {
        const char* first;
        const char* second;
        const char* stem;  // the first word's stem phones, which must be spoken
    } const cases[] = {
        {"Prevent", "misuse", "vEnt"},
        {"Reject", "misuse", "ZEkt"},
        {"Prevent", "dismay", "vEnt"},
        {"We prevent", "misuse", "vEnt"},
    };
    for (const Case& c : cases) {
        const std::string pair = std::string(c.first) + " " + c.second + ".";
        SCOPED_TRACE(pair);
        const Result alone = run(std::string("--phase pronunciation '") + c.first + ".'");
        ASSERT_EQ(alone.status, 0) << alone.out;
        const Result both = run("--phase pronunciation '" + pair + "'");
        ASSERT_EQ(both.status, 0) << both.out;
        const std::string own = phoneNames(alone.out);
        const std::string phones = phoneNames(both.out);
        EXPECT_NE(own.find(c.stem), std::string::npos) << own;
        // The first word's phones open the pair's phone line as they make the word alone.
        EXPECT_EQ(phones.substr(0, own.size()), own) << phones;
        EXPECT_GT(phones.size(), own.size() + 3) << phones;
    }
}

TEST(WordAfterASpelledOutStem, KeepsItsVowels)
{
    struct Case {
        const char* text;
        const char* phones;  // the next words' phones as the lexicon has them, which must stand in the phone line
    } const cases[] = {
        {"Redo the misuse.", "DxmIsyus"},
        {"Redo it in time.", "IFIntYym"},
        {"Prevent it.", "vEntIt"},
        {"Excuse the delay in the meeting.", "leInDxmiFIG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = run(std::string("--phase pronunciation '") + c.text + "'");
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string names = phoneNames(r.out);
        EXPECT_NE(names.find(c.phones), std::string::npos) << names;
    }
}

}  // namespace
