// Words after a word that ends in a suffix: the suffix syllable's vowel search after a suffix with no full
// vowel ("-son") ran on into the next word and renamed its first syllable, and the suffix walk of a word that
// is only a suffix to the lexicon ("stairs" after "amos") went back into the previous word, and so did the
// word-class stem test of a word without morphs ("jaunt" after "switches"); each failed the utterance.
#include <gtest/gtest.h>

#include <string>

#include "rulecheck_run.h"
#include "test_support/tool_run.h"

namespace {

using rulecheck_test::line;
using rulecheck_test::run;
using tooltest::Result;

TEST(WordAfterASuffix, IsPronouncedAsItIsAlone)
{
    struct Case {
        const char* first;
        const char* second;
    } const cases[] = {
        {"bezanson", "refreshingly"}, {"hokenson", "distillation"}, {"amos", "stairs"},
        {"hooligans", "magicians"},   {"Lucas plays", "games"},
    };
    for (const Case& c : cases) {
        const std::string pair = std::string(c.first) + " " + c.second + ".";
        SCOPED_TRACE(pair);
        const Result alone = run(std::string("--phase pronunciation '") + c.second + ".'");
        ASSERT_EQ(alone.status, 0) << alone.out;
        const Result both = run("--phase pronunciation '" + pair + "'");
        ASSERT_EQ(both.status, 0) << both.out;
        // The second word's phones, with their stress, end the pair's phone line as they make the word's.
        const std::string own = line(alone.out, "phone: ").substr(std::string("phone: ").size());
        const std::string phones = line(both.out, "phone: ");
        ASSERT_GT(phones.size(), own.size());
        EXPECT_EQ(phones.substr(phones.size() - own.size()), own) << phones;
        const Result spoken = run("--phase targets '" + pair + "'");
        ASSERT_EQ(spoken.status, 0) << spoken.out;
        EXPECT_EQ(line(spoken.out, "samples: ").find("samples: 0,"), std::string::npos) << spoken.out;
    }
}

}  // namespace
