// Words after a word that ends in a suffix: the suffix syllable's vowel search after a suffix with no full
// vowel ("-son") ran on into the next word and renamed its first syllable, and the suffix walk of a word that
// is only a suffix to the lexicon ("stairs" after "amos") went back into the previous word, and so did the
// word-class stem test of a word without morphs ("jaunt" after "switches"); each failed the utterance.
#include <gtest/gtest.h>

#include <string>

#include "test_support/tool_run.h"

namespace {

using tooltest::Result;

Result run(const std::string& args) { return tooltest::runCommand(std::string(RULECHECK_BIN) + " " + args + " 2>&1"); }

std::string line(const std::string& out, const std::string& prefix)
{
    const std::size_t at = out.find("\n" + prefix);
    if (at == std::string::npos) return "";
    const std::size_t end = out.find('\n', at + 1);
    return out.substr(at + 1, end - at - 1);
}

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
