// Inflected words in -az, -ez and -iz on real text through the rulecheck tool: English stems take their e
// back ("glazed" reads as "glaze" + d), Spanish words keep their stem and are marked Spanish.
#include <gtest/gtest.h>

#include <string>

#include "rulecheck_run.h"

namespace rulecheck_test {
namespace {

// The phones of the first utterance without their fields ("g l e z d #"), and its first word's origin.
struct Reading {
    std::string phones, origin;
};

Reading readingOf(const std::string& text)
{
    const tooltest::Result r = run("--phase pronunciation \"" + text + "\"");
    const std::string l = line(r.out, "phone:");
    Reading out;
    int depth = 0;
    for (char ch : l.substr(l.find(':') + 2)) {
        if (ch == '{') ++depth;
        if (depth == 0 && ch != '|' && !(ch == ' ' && (out.phones.empty() || out.phones.back() == ' ')))
            out.phones += ch;
        if (ch == '}') --depth;
    }
    const std::string w = line(r.out, "word:");
    const std::size_t at = w.find("origin=");
    if (at != std::string::npos) out.origin = w.substr(at + 7, w.find_first_of(",}", at) - at - 7);
    return out;
}

TEST(StemOrigin, EnglishStemsInAzAndEzTakeTheirEBack)
{
    struct Case {
        const char* text;
        const char* phones;
        const char* origin;
    } cases[] = {
        {"glazed", "g l e z d #", ""},  // not g l a z d, read as Spanish
        {"amazed", "x m e z d #", ""},           {"gazes", "g e z x z #", ""}, {"sneezed", "s n i z d #", ""},
        {"Lopezes", "l o p x z x z #", "spnsh"},  // an unlisted stem in -ez stays Spanish
        {"Ortizes", "a r F X z x z #", "spnsh"},  // a listed Spanish stem in -iz
        {"prizes", "p r Y y z x z #", ""},  // an unlisted stem in -iz is English
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Reading r = readingOf(c.text);
        EXPECT_EQ(r.phones, c.phones);
        EXPECT_EQ(r.origin, c.origin);
    }
}

}  // namespace
}  // namespace rulecheck_test
