// Break selection: an open phrase divided before the words of its break priorities, level by level, when
// enough words (English) or syllables (Mandarin) stand on both sides; the last part stays open.
#include <gtest/gtest.h>

#include "support/phrase_fixture.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

class BreakSelection : public phrasetest::PhraseTest {
protected:
    std::string select(const char* text, bool mandarin, std::vector<std::pair<int, int>> priorities, int highest)
    {
        restart();
        words(text, mandarin);
        for (auto [k, p] : priorities) setWordNumber(k, field::word::brk_priority, static_cast<std::int16_t>(p));
        if (mandarin)
            for (std::size_t k = 0; k < wordTokens().size(); ++k)
                setWordNumber(static_cast<int>(k), field::word::sylls, 1);
        TypedValue *start = nullptr, *end = nullptr;
        openPhrase(&start, &end);
        EXPECT_EQ(phrase_break_count(state, start, end, static_cast<std::int16_t>(highest)), kRuleSuccess);
        // The start comes back at the last part, which is left open.
        WordRun rest;
        wordsBetween(state, start->value.pointer, end->value.pointer, &rest);
        EXPECT_EQ(rest.n > 0 ? rest.w[0] : nullptr, wordTokens().at(expectedLast));
        return phrases();
    }
    int expectedLast = 0;  // the first word of the part left open
};

TEST_F(BreakSelection, LevelsThresholdsAndCaps)
{
    const char* eight = "a b c d e f g h^";
    const char* thirteen = "a b c d e f g h i j k l m^";
    const char* fourteen = "a1 b1 c1 d1 e1 f1 g1 h1 i1 j1 k1 l1 m1 n1^";
    struct Case {
        const char* name;
        const char* text;
        bool mandarin;
        std::vector<std::pair<int, int>> priorities;  // word, brk_priority
        int highest;
        int last;  // first word of the part left open
        const char* phrases;
    } cases[] = {
        {"English level 1: a break before each",
         eight,
         false,
         {{3, 1}, {5, -1}},
         1,
         5,
         "[1 , - - hb 1 0: 0 1 2][2 , - - hb 1 0: 3 4]"},
        {"English: the second of two neighbours of one level is skipped",
         eight,
         false,
         {{3, 1}, {4, 1}},
         1,
         3,
         "[1 , - - hb 1 0: 0 1 2]"},
        {"English level 1 on the first word: nothing before it", eight, false, {{0, 1}}, 1, 0, ""},
        {"English level 3: four words before, five after", eight, false, {{4, 3}}, 3, 0, ""},
        {"English level 3 with room", thirteen, false, {{4, 3}}, 3, 4, "[1 , - - hb 1 0: 0 1 2 3]"},
        {"English level 2: one word on each side", eight, false, {{7, 2}}, 2, 7, "[1 , - - hb 1 0: 0 1 2 3 4 5 6]"},
        {"a highest level of 12 is cut to 8", thirteen, false, {{6, 8}}, 12, 6, "[1 , - - hb 1 0: 0 1 2 3 4 5]"},
        {"no level above 8 is taken", thirteen, false, {{6, 9}}, 12, 0, ""},
        {"Mandarin: one break at most after the level-1 breaks",
         fourteen,
         true,
         {{2, 1}, {8, 5}, {11, 5}, {10, 6}},
         6,
         8,
         "[1 , - - - 1 0: 0 1][2 , - - - 1 0: 2 3 4 5 6 7]"},
        {"Mandarin level 5 needs five syllables on each side", fourteen, true, {{4, 5}, {10, 5}}, 5, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectedLast = c.last;
        EXPECT_EQ(select(c.text, c.mandarin, c.priorities, c.highest), c.phrases);
    }
}

// Romanized English (the language Mandarin, every word flagged foreign) is divided by the English rules: of
// two neighbouring breaks of one level the second is skipped, and the parts take the English boundary tone.
TEST_F(BreakSelection, RomanizedEnglishTakesTheEnglishLevels)
{
    words("a b c d e f g h^");
    for (int k = 0; k < 8; ++k) setWord(k, field::word::forgn, "yes");
    setLanguage(true);
    for (int k : {3, 4}) setWordNumber(k, field::word::brk_priority, 1);
    TypedValue *start = nullptr, *end = nullptr;
    openPhrase(&start, &end);
    ASSERT_EQ(phrase_break_count(state, start, end, 1), kRuleSuccess);
    EXPECT_EQ(phrases(), "[1 , - - hb 1 0: 0 1 2]");
    EXPECT_EQ(sv(sv::language), sv(sv::language_mandarin));
}

TEST_F(BreakSelection, SyllableCounts)
{
    words("ni3hao3 ma0 zhong1guo2ren2^", true);
    TypedValue *start = nullptr, *end = nullptr;
    openPhrase(&start, &end);
    TypedValue total{kTypeShort, 0, {}};
    ASSERT_EQ(word_syllable_count(state, start, end, &total), kRuleSuccess);
    EXPECT_EQ(total.half, 6);
    EXPECT_EQ(wordField(0, field::word::sylls), 2);
    EXPECT_EQ(wordField(2, field::word::sylls), 3);
    // Foreign words count their vowel groups, as do words without tone digits.
    restart();
    words("hello beautiful rhythm^");
    setWord(1, field::word::forgn, "yes");
    openPhrase(&start, &end);
    ASSERT_EQ(word_syllable_count(state, start, end, &total), kRuleSuccess);
    EXPECT_EQ(wordField(0, field::word::sylls), 2);
    EXPECT_EQ(wordField(1, field::word::sylls), 3);
    EXPECT_EQ(wordField(2, field::word::sylls), 0);  // no vowel letter
}

}  // namespace
