// Break priorities of the Mandarin predicates: the words of an open phrase given their classes as the
// word-class rules leave them, then the priority of a break before each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/phrase_fixture.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class BreakPriority : public phrasetest::PhraseTest {};

// The word classes are written by hand, so a wrong priority points at the break predicates and not
// at the rules that classify words. Several rows come in pairs that differ in one condition: after
// "kan4jian4 le0" the break gets 7, after the shorter "kan4 le0" it gets 0.
TEST_F(BreakPriority, MandarinPredicates)
{
    struct Word {
        const char* category;
        const char* subcat;  // "-" for none
    };
    // The priorities string holds one number per word, for the break before that word, so "0 7 0"
    // puts a break of 7 before the second word.
    struct Case {
        const char* name;
        const char* text;
        std::vector<Word> words;
        const char* priorities;
    } cases[] = {
        {"after a particle of tense after a two-syllable verb",
         "kan4jian4 le0 ta1^",
         {{"verb", "-"}, {"tense", "-"}, {"pro", "-"}},
         "0 0 7"},
        {"after a particle of tense after a one-syllable verb",
         "kan4 le0 ta1^",
         {{"verb", "-"}, {"tense", "-"}, {"pro", "-"}},
         "0 0 0"},
        {"de, noun, then an adjective before a verb",
         "de0 shu1 hao3 kan4^",
         {{"par", "de"}, {"noun", "-"}, {"adj", "-"}, {"verb", "-"}},
         "0 0 5 0"},
        {"a conjunction after a noun", "ni3 he2 wo3^", {{"noun", "-"}, {"conj", "-"}, {"noun", "-"}}, "0 7 0"},
        {"after an independent word", "wei4 ni3^", {{"inj", "indep"}, {"noun", "-"}}, "0 1"},
        {"an independent word before de", "wei4 de0^", {{"inj", "indep"}, {"par", "de"}}, "0 0"},
        {"an adverb before an auxiliary after a long noun",
         "zhong1guo2ren2 ye3 hui4 lai2^",
         {{"noun", "-"}, {"adv", "-"}, {"aux", "-"}, {"verb", "-"}},
         "0 7 0 0"},
        {"two adverbs before the auxiliary",
         "zhong1guo2ren2 ye3 dou1 hui4^",
         {{"noun", "-"}, {"adv", "-"}, {"adv", "-"}, {"aux", "-"}},
         "0 0 0 0"},
        {"an adverb before the copula",
         "ta1 ye3 shi4 lao3shi1^",
         {{"noun", "-"}, {"adv", "-"}, {"verb", "be"}, {"noun", "-"}},
         "0 5 0 0"},
        {"a verb after a verb, noun and de",
         "mai3 shu1 de0 lai2 le0^",
         {{"verb", "-"}, {"noun", "-"}, {"par", "de"}, {"verb", "-"}, {"tense", "-"}},
         "0 0 0 6 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        words(c.text, true);
        // Classes are assigned by index, so a text split into another number of words would give
        // them to the wrong words or run past the end. The test stops here instead.
        ASSERT_EQ(wordTokens().size(), c.words.size());
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            setWord(static_cast<int>(k), field::word::category, c.words[k].category);
            setWord(static_cast<int>(k), field::word::subcat, c.words[k].subcat);
        }
        TypedValue *start = nullptr, *end = nullptr;
        openPhrase(&start, &end);
        TypedValue highest{kTypeShort, 0, {}};
        const int result = phrase_break_priority(state, start, end, &highest);
        std::string got;
        int top = 0;
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            const int p = wordField(static_cast<int>(k), field::word::brk_priority);
            got += (k ? " " : "") + std::to_string(p);
            // Priorities may be negative, so the highest is taken by size without the sign. "0 7 0
            // 0" gives a top of 7.
            top = std::max(top, std::abs(p));
        }
        EXPECT_EQ(got, c.priorities);
        // The rule reports success when at least one word got a priority other than 0, and failure
        // when all stay at 0, as for "0 0 0".
        EXPECT_EQ(result, top ? kRuleSuccess : kRuleFailed);
        // The highest level is compared just when a break was found; after a failure the rule's
        // output value is left unchecked.
        if (top) {
            EXPECT_EQ(highest.half, top);
        }
    }
}

TEST_F(BreakPriority, OneWordPhraseGetsNone)
{
    words("ni3hao3^", true);
    TypedValue *start = nullptr, *end = nullptr;
    // The text has two syllables but is one word, and a break can stand only between words, so the
    // rule has to fail here.
    openPhrase(&start, &end);
    TypedValue highest{kTypeShort, 0, {}};
    EXPECT_EQ(phrase_break_priority(state, start, end, &highest), kRuleFailed);
}

}  // namespace
