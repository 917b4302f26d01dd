// Shared syllable rules: the stress pattern handed to syllables, names kept for toneless Mandarin syllables,
// the syllable of the last vowel, and a syllable put over a span.
#include <gtest/gtest.h>

#include <cstring>

#include "support/frame_fixture.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace frametest;

namespace {

// Runs the syllable procedures on small hand-built streams and checks the token names and
// variables they leave. The base SetUp must come first, since it creates the state that the
// constants and globals are then written to. Arguments travel through numbered pointer variables,
// a different one for each mark in a call.
class SyllableRules : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        ASSERT_EQ(set_program_constants(state), kRuleSuccess);
        ASSERT_EQ(init_globals_1(state), kRuleSuccess);  // Mandarin
    }
    // Syllables named 9 with tone 1 (tone 0 where `toneless`).
    std::vector<SyncMark*> syllables(int count, int toneless = -1)
    {
        auto m = build(kSyllable, std::vector<int>(count, 9));
        // build returns count + 1 marks; the last one has no token after it, so the loop stops
        // before it.
        for (int i = 0; i < count; ++i) {
            std::uint8_t* d = rtTokenData(tts::runtime::asToken(tts::runtime::markForward(m[i], kSyllable)));
            const std::int16_t tone = i == toneless ? 0 : 1;
            std::memcpy(d + 2, &tone, 2);
        }
        return m;
    }
};

TEST_F(SyllableRules, StressPatternLastDigitFirst)
{
    syllables(3);
    longValue(state, lv::stress_pattern) = 120;
    EXPECT_EQ(syllable_phone_scan(state, pointerTo(60, begin()), pointerTo(61, end())), kRuleSuccess);
    // Digits of 120 are dealt from the right: 0 to the last syllable, 2 to the middle one, 1 to
    // the first.
    EXPECT_EQ(dump(kSyllable), "| 1 | 2 | 0 |");
    EXPECT_EQ(longValue(state, lv::stress_pattern), 0);
    EXPECT_EQ(shortValue(state, sv::stress_pattern_done), 1);
}

TEST_F(SyllableRules, ZeroPatternStillNamesTheLastSyllable)
{
    syllables(3);
    EXPECT_EQ(syllable_phone_scan(state, pointerTo(60, begin()), pointerTo(61, end())), kRuleSuccess);
    // The zero still goes to the last syllable, while the earlier ones keep the name 9.
    EXPECT_EQ(dump(kSyllable), "| 9 | 9 | 0 |");
}

TEST_F(SyllableRules, ToneZeroKeepsItsNameInMandarinOnly)
{
    auto m = syllables(2, 0);
    TypedValue v{kTypeShort, 4, {}};
    EXPECT_EQ(syllable_tone_name(state, pointerTo(60, begin()), pointerTo(61, end()), &v), kRuleSuccess);
    EXPECT_EQ(dump(kSyllable), "| 9 | 4 |");
    // Same tokens, another language: the toneless first syllable now takes the name 4 as well.
    shortValue(state, sv::language) = 1;
    EXPECT_EQ(syllable_tone_name(state, pointerTo(60, begin()), pointerTo(61, end()), &v), kRuleSuccess);
    EXPECT_EQ(dump(kSyllable), "| 4 | 4 |");
}

TEST_F(SyllableRules, LastVowelSyllableAndPutSyllable)
{
    // Phones p a t over two syllables "pa" | "t"... the vowel a (code 44) is in the first syllable.
    auto ph = build(kPhone, {40, 44, 20});
    // The mark between "a" and "t" must belong to the syllable stream too, so that the two
    // syllables can meet there.
    ASSERT_EQ(rtAddStreamsAtPointer(state, 1, &kLiteralPool[1].data[kSyllable], pointerTo(62, ph[2])), 0);
    for (int i = 0; i < 2; ++i) {
        std::int32_t name = 5 + i;
        ValueSlot slot{&name, kTypeLong, 0};
        SyncMark* from = i == 0 ? begin() : ph[2];
        SyncMark* to = i == 0 ? ph[2] : end();
        ASSERT_EQ(rtPutToken(state, kSyllable, from, to, &slot), 1);
    }
    // Nulled first, so the marks checked below can come only from the call.
    pointerValue(state, 63) = nullptr;
    pointerValue(state, 64) = nullptr;
    // Starting from the end, the search passes over "t" and its syllable 6, and gives the bounds
    // of syllable 5, which holds the vowel.
    EXPECT_EQ(phone_class_span(state, pointerTo(60, end()), pvar(state, 63), pvar(state, 64)), kRuleSuccess);
    EXPECT_EQ(pointerValue(state, 63), begin());
    EXPECT_EQ(pointerValue(state, 64), ph[2]);
    TypedValue n{kTypeShort, 0, {}};
    EXPECT_EQ(syllable_loop(state, pointerTo(60, begin()), pointerTo(61, end()), &n, pvar(state, 65)), kRuleSuccess);
    EXPECT_EQ(n.half, 1);
    // One syllable named 8 over the whole span.
    TypedValue v{kTypeShort, 8, {}};
    // Syllables 5 and 6 both give way to the new token.
    EXPECT_EQ(put_syllable(state, pointerTo(60, begin()), pointerTo(61, end()), &v), kRuleSuccess);
    EXPECT_EQ(dump(kSyllable), "| 8 |");
}

}  // namespace
