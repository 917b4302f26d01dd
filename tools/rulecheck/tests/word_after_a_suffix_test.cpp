// A word whose last root is followed by a suffix with no full vowel ("-son"): the suffix syllable's vowel
// search ran on into the next word, renamed that word's first syllable before its own syllables existed, and
// the next word's pronunciation then failed the utterance.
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
        {"bezanson", "refreshingly"},
        {"hokenson", "distillation"},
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
