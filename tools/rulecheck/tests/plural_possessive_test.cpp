// The apostrophe after a plural s on real text through the rulecheck tool: it is silent, and the s is
// voiced or not as in the plural without it.
#include <gtest/gtest.h>

#include <string>

#include "rulecheck_run.h"

namespace rulecheck_test {
namespace {

// The phones of the first utterance, without their fields: "b a y z #".
std::string phonesOf(const std::string& text)
{
    const tooltest::Result r = run("--phase pronunciation \"" + text + "\"");
    const std::string l = line(r.out, "phone:");
    std::string phones;
    int depth = 0;
    for (char ch : l.substr(l.find(':') + 2)) {
        if (ch == '{') ++depth;
        if (depth == 0 && ch != '|' && !(ch == ' ' && (phones.empty() || phones.back() == ' '))) phones += ch;
        if (ch == '}') --depth;
    }
    return phones;
}

TEST(PluralPossessive, TheSIsReadAsInThePlural)
{
    struct Case {
        const char* text;
        const char* phones;
    } cases[] = {
        {"boys'", "b a y z #"},  // z after a voiced phone, as in "boys"
        {"years'", "y i r z #"},
        {"horses'", "a r s x z #"},  // x z after a sibilant (h is a field of the vowel)
        {"cats'", "k @ t s #"},  // s after a voiceless one
        {"the boys' room", "D x b a y z r u m #"},
        {"boys", "b a y z #"},  // the plural and the singular possessive are unchanged
        {"the dog's bone", "D x d a g z b o n #"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(phonesOf(c.text), c.phones);
    }
}

}  // namespace
}  // namespace rulecheck_test
