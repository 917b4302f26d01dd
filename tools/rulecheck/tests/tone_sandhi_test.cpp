// Mandarin third-tone sandhi on real text through the romanizer and the rule program: the contour numbers
// the tone rules give each syllable, and the word classes of the romanizer that decide them across words.
#include <gtest/gtest.h>

#include <string>

#include "rulecheck_run.h"

namespace rulecheck_test {
namespace {

// The f0level of every syllable after the pronunciation phase, as "35 321".
std::string contoursOf(const std::string& text)
{
    const tooltest::Result r = run("--phase pronunciation '" + text + "'");
    const std::string syllables = line(r.out, "syllable:");
    std::string out;
    for (std::size_t at = syllables.find("f0level="); at != std::string::npos;
         at = syllables.find("f0level=", at + 1)) {
        const std::size_t from = at + 8;
        out += (out.empty() ? "" : " ") + syllables.substr(from, syllables.find_first_of(",}", from) - from);
    }
    return out;
}

TEST(ToneSandhi, ThirdTonesBeforeAThirdToneRise)
{
    struct Case {
        const char* text;
        const char* contours;
    } cases[] = {
        // Across words: a personal pronoun before an adjective or adverb, an adverb before an adjective, a verb
        // before its object.
        {"你好", "35 321"},
        {"很好", "35 321"},
        {"我很好", "35 35 321"},
        {"我也很好", "35 35 35 321"},
        {"買馬", "35 321"},
        // Inside a word: the first of two, the first two of three.
        {"老虎", "24 321"},
        {"展覽館", "35 35 321"},
        // A noun subject before its verb keeps its own contour; a third tone alone keeps its dip.
        {"馬跑", "312 321"},
        {"好", "312"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(contoursOf(c.text), c.contours);
    }
}

// The romanizer's pronoun tags give personal pronouns the subcat the sandhi pairs test.
TEST(ToneSandhi, PersonalPronounsAreHuman)
{
    const tooltest::Result r = run("--phase wordclass '他們很好'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(line(r.out, "word:").find("1{category=pro,subcat=human"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace rulecheck_test
