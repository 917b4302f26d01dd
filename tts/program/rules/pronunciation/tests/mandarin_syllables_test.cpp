// Mandarin syllabification: tones and stress names from the tone digits, erhua, phrase syllable counts.
#include <gtest/gtest.h>

#include "pronunciation_rules.h"
#include "support/pron_fixture.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace pron_test {
namespace {

// Runs mandarin_syllables on short pinyin sentences and compares the syllable tokens it leaves,
// written as tone/name/f0, along with the phrase's syllable count. The rule receives only the
// state, so each test first builds the sentence and then points word_end, pron_window_end and
// mandarin_window_start at its ends.
class MandarinSyllables : public PronTest {};

TEST_F(MandarinSyllables, ToneDigitsGiveToneAndName)
{
    struct Case {
        const char* text;
        const char* syllables;  // tone/name/f0 after syllabification only
    } const cases[] = {
        {"hao3", "3/1/0"},          {"hao", "0/0/0"},  // no digit
        {"ma0", "0/0/0"},  // neutral tone
        {"ni3hao3", "3/1/0 3/1/0"}, {"zhong1guo2ren2", "1/1/0 2/1/0 2/1/0"},
        {"hua1r", "1/1/0"},  // erhua r after the digit
        {"hua1er0", "1/1/0 0/0/0"},  // erhua written as er0: two tokens until pinyin joins them
        {"xian1", "1/1/0"},         {"xi1an1", "1/1/0 1/1/0"},
        {"zhuang4", "4/1/0"},       {"nuue4", "4/1/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The fixture is rebuilt for each case, so no tokens or state variables carry over from
        // the one before.
        TearDown();
        SetUp();
        sentence(c.text);
        pointerValue(state, pv::word_end) = begin();
        pointerValue(state, pv::pron_window_end) = end();
        pointerValue(state, pv::mandarin_window_start) = begin();
        ASSERT_EQ(mandarin_syllables(state), kRuleSuccess);
        EXPECT_EQ(syllables(), c.syllables);
    }
}

TEST_F(MandarinSyllables, PhraseCountsItsSyllablesOnceErhuaIncluded)
{
    sentence("hua1er0 ni3hao3");
    pointerValue(state, pv::word_end) = begin();
    pointerValue(state, pv::pron_window_end) = end();
    pointerValue(state, pv::mandarin_window_start) = begin();
    ASSERT_EQ(mandarin_syllables(state), kRuleSuccess);
    TokenNode* phrase = pron::tokenAfter(begin(), kIntonPhr);
    ASSERT_NE(phrase, nullptr);
    // Four pinyin syllables are written, but the count is 3 because er0 belongs to hua1.
    EXPECT_EQ(pron::fieldOf(kIntonPhr, phrase, field::inton_phr::syll_num), 3);
    EXPECT_EQ(shortValue(state, pron::psv::phrase_syllable_count), 0);
    // The rule moves the window start to the end of what it handled, so another run over the same
    // text must set it back.
    EXPECT_EQ(pointerValue(state, pv::mandarin_window_start), end());
}

// Without a vowel the digit 3 alone makes no syllable, and the phrase's count stays 0.
TEST_F(MandarinSyllables, WordWithoutVowelGetsNoSyllable)
{
    sentence("hm3");
    pointerValue(state, pv::word_end) = begin();
    pointerValue(state, pv::pron_window_end) = end();
    pointerValue(state, pv::mandarin_window_start) = begin();
    mandarin_syllables(state);
    EXPECT_EQ(syllables(), "");
    EXPECT_EQ(pron::fieldOf(kIntonPhr, pron::tokenAfter(begin(), kIntonPhr), field::inton_phr::syll_num), 0);
}

// The text xx has no tone digit, so the result must come from the stress field of the vowel phone:
// 30 gives tone 3 with name 1, and 2 gives tone 0 with name 2.
TEST_F(MandarinSyllables, PhoneticWordTakesToneAndStressFromItsVowels)
{
    auto words = sentence("xx");
    setWordField(words[0], "category", "spr");
    writePhones(words[0].first, words[0].second, "_m _a _n");
    // Index 1 is _a, the only vowel among the three phones written.
    TokenNode* vowel = tokens(kPhone, words[0].first, words[0].second)[1];
    pron::setField(kPhone, vowel, field::phone::stress, 30);
    pointerValue(state, pv::word_end) = begin();
    pointerValue(state, pv::pron_window_end) = end();
    pointerValue(state, pv::mandarin_window_start) = begin();
    mandarin_syllables(state);
    EXPECT_EQ(syllables(), "3/1/0");
    pron::setField(kPhone, vowel, field::phone::stress, 2);
    // Only the start is set back for the second run. One syllable is expected afterwards, so the
    // new result replaces the first rather than adding to it.
    pointerValue(state, pv::mandarin_window_start) = begin();
    mandarin_syllables(state);
    EXPECT_EQ(syllables(), "0/2/0");
}

}  // namespace
}  // namespace pron_test
