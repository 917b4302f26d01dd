// Accent rules on a closed phrase: the nucleus chosen from the words' stress, the words around it lowered,
// and the nucleus given the accent of the phrase's nuclear tone.
#include <gtest/gtest.h>

#include "support/phrase_fixture.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

// phrase() leaves one closed phrase in the rule state, a test then runs accent_rules over it, and
// nucTone() reads back the phrase's tone, which the rules may rewrite. The stresses and accents of
// the words are read through the base fixture.
class AccentRules : public phrasetest::PhraseTest {
protected:
    // One phrase over the words of the text, its nuclear tone and type set, the words' stress and annot.
    void phrase(const char* text, const char* nucTone, const char* type, std::vector<int> stress,
                std::vector<const char*> annot)
    {
        // The table test calls this once per row, so the words of the row before have to go first;
        // word and phrase indexes then count from 0 again.
        restart();
        words(text);
        sv(wsv::word_pass_state) = 1;
        // ASSERT_EQ needs a function that returns void, so the helper hands nothing back. The
        // phrase token fetched next comes from this closing step, so tone and type can't be set
        // earlier.
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        TokenNode* p = phraseToken(0);
        tts::program::text::setTokenField(kIntonPhr, p, field::inton_phr::nuc_tone,
                                          code(kIntonPhr, field::inton_phr::nuc_tone, nucTone));
        tts::program::text::setTokenField(kIntonPhr, p, field::inton_phr::type,
                                          code(kIntonPhr, field::inton_phr::type, type));
        // The stress list sets the number of passes, so it needs an entry for every word to be set
        // and no more entries than words. The annotation list may be shorter, and an entry
        // starting with '-' leaves its word alone: {"-", "str"} over three words annotates word 1.
        for (std::size_t k = 0; k < stress.size(); ++k) {
            setWordNumber(static_cast<int>(k), field::word::stress_level, static_cast<std::int16_t>(stress[k]));
            if (k < annot.size() && annot[k][0] != '-') setWord(static_cast<int>(k), field::word::annot, annot[k]);
        }
    }
    std::string nucTone()
    {
        // The stored code is turned back into its name through the stream table. A code without a
        // name reads as "-", which is what the row with the default tone expects both before and
        // after the rules.
        const std::int32_t c = tts::program::text::tokenField(kIntonPhr, phraseToken(0), field::inton_phr::nuc_tone);
        const char* name = ruleStreamTable[kIntonPhr].fields[field::inton_phr::nuc_tone].valueNames[c];
        return name ? name : "-";
    }
};

TEST_F(AccentRules, NucleusStressAndAccentValues)
{
    struct Case {
        const char* name;
        const char* text;
        const char* nucTone;
        const char* type;
        std::vector<int> stress;
        std::vector<const char*> annot;
        const char* after;
        const char* nucAfter;
    } cases[] = {
        {"no word stressed: the last word", "a b c^", "H", ",", {0, 0, 0}, {}, "0/- 0/- 2/h", "H"},
        {"the stream's default tone is H", "a b c^", "-", ",", {0, -1, -1}, {}, "2/h -1/- -1/-", "-"},
        {"later of two stressed words, post-nuclear lowered",
         "a b c^",
         "HLS",
         ",",
         {2, 2, 1},
         {},
         "2/- 2/hls 0/undefined",
         "HLS"},
        {"positive stress becomes the nucleus at 2", "a b c^", "L", ",", {1, 0, -1}, {}, "2/l 0/- -1/-", "L"},
        {"annotated words are passed over",
         "a b c^",
         "LSH",
         ",",
         {-1, -1, 0},
         {"-", "-", "str"},
         "-1/- 2/lsh 0/-",
         "LSH"},
        {"every word annotated, none stressed: no nucleus",
         "a b^",
         "H",
         ",",
         {0, -1},
         {"str", "str_acc"},
         "0/- -1/-",
         "none"},
        {"question: the word before the nucleus lowered", "a b c^", "H", "?", {0, 1, 2}, {}, "0/- 0/- 2/h", "H"},
        {"strong nucleus: pre-nuclear lowering and the weak run",
         "a b c d e^",
         "H",
         ",",
         {2, 1, 1, 0, 4},
         {},
         "2/- 0/- 0/- 0/- 4/h",
         "H"},
        {"noneZero: every word without annotation at 0",
         "a b c^",
         "noneZero",
         ",",
         {1, 1, 2},
         {"-", "str"},
         "0/- 1/- 0/-",
         "noneZero"},
        {"one word, none, negative stress", "a^", "none", ",", {-1}, {}, "0/-", "none"},
        {"one word, none, stress kept", "a^", "none", ",", {1}, {}, "1/-", "none"},
    };
    // The tone is compared as well as the words because it can change: with both words annotated
    // and none stressed, H comes back as "none". The row {2, 2, 1} with HLS shows the usual path:
    // word 1 keeps 2 and takes hls, and word 2 after it drops from 1 to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phrase(c.text, c.nucTone, c.type, c.stress, c.annot);
        EXPECT_EQ(accent_rules(state, phraseStart(0), phraseEnd(0)), kRuleSuccess);
        EXPECT_EQ(stresses(), c.after);
        EXPECT_EQ(nucTone(), c.nucAfter);
    }
}

TEST_F(AccentRules, AnnotatedAccentIsKept)
{
    phrase("a b c^", "H", ",", {0, 2, 1}, {"-", "acc"});
    // This has to follow phrase(), which reads the words anew. The preset l differs from the h
    // that the tone H would give, so an overwritten accent would show.
    setWord(1, field::word::acc_valu, "l");
    EXPECT_EQ(accent_rules(state, phraseStart(0), phraseEnd(0)), kRuleSuccess);
    // Word 2 still falls from 1 to 0, so keeping the annotated accent doesn't stop the lowering
    // after the nucleus.
    EXPECT_EQ(stresses(), "0/- 2/l 0/undefined");
}

}  // namespace
