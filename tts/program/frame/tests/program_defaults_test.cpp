// Program constants and defaults after the program's initialisation rules.
#include <gtest/gtest.h>

#include <cstring>

#include "support/frame_fixture.h"
#include "support/recording_rules.h"
#include "tts/program/rule_procedures.h"

using namespace tts::program;
using namespace frametest;

namespace {

// Pins the values of program variables after set_program_constants and reset_defaults have run, in
// that order, on a fresh frame. The tests read the variables by number or by name, and look at the
// streams and token variables that the reset builds. The last test runs init_globals_2 on top of
// that state to check a default that depends on the language.
class ProgramDefaults : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        resetRuleDoubles();
        ASSERT_EQ(set_program_constants(state), kRuleSuccess);
        ASSERT_EQ(reset_defaults(state), kRuleSuccess);
    }
    // Shares its name with the namespace sv. Calls such as sv(sv::language) still work, because a
    // name in front of :: is looked up among namespaces and types and does not find the function.
    std::int16_t sv(int k) { return shortValue(state, k); }
};

TEST_F(ProgramDefaults, LanguageIsMandarinWithMandarinBreakValues)
{
    EXPECT_EQ(sv(sv::language), 6);
    EXPECT_EQ(sv(sv::dialect), 1);
    EXPECT_EQ(sv(sv::language_english), 1);
    EXPECT_EQ(sv(sv::language_mandarin), 6);
    EXPECT_EQ(sv(sv::dialect_english), 0);
    EXPECT_EQ(sv(sv::dialect_mandarin), 1);
    EXPECT_EQ(sv(sv::dialect_third), 1);
    // The second and fourth phrase-break values after init_defaults_1, not the 400 and 150 first stored.
    EXPECT_EQ(sv(237), 500);
    EXPECT_EQ(sv(239), 300);
    EXPECT_EQ(sv(241), 100);
    EXPECT_EQ(sv(236), 750);
    EXPECT_EQ(sv(230), 8);
    EXPECT_EQ(sv(232), 1);
    EXPECT_EQ(sv(233), 1);
    EXPECT_EQ(sv(234), 1);
    EXPECT_EQ(sv(231), 2);  // phrase-break sum
    EXPECT_EQ(sv(135), 3);
}

TEST_F(ProgramDefaults, ConstantGroups)
{
    // Variables 44 to 71 hold their own distance from 44, that is 0 to 27; 72 is outside this run
    // and is checked separately.
    for (int k = 0; k < 28; ++k) EXPECT_EQ(sv(44 + k), k) << "track cell " << k;
    EXPECT_EQ(sv(72), 1);
    EXPECT_EQ(sv(74), 3);
    // Variables 451 to 459 hold 1 to 9.
    for (int k = 0; k < 9; ++k) EXPECT_EQ(sv(451 + k), k + 1);
    // The limit triple stays 400, 200, 100.
    EXPECT_EQ(sv(107), 400);
    EXPECT_EQ(sv(108), 200);
    EXPECT_EQ(sv(109), 100);
    struct Expect {
        int variable, value;
    };
    const Expect expected[] = {{133, 1},   {134, 0},  {123, 3}, {127, 4},  {129, 11}, {124, 12}, {122, 15},  {228, 26},
                               {229, 27},  {143, 13}, {149, 2}, {147, 3},  {179, 6},  {191, 16}, {200, 2},   {199, 3},
                               {208, 11},  {84, 20},  {85, 21}, {215, -2}, {218, 1},  {151, 3},  {156, 6},   {220, 2},
                               {169, 5},   {242, 25}, {227, 4}, {87, 1},   {88, 0},   {162, 3},  {22, 4},    {28, 3},
                               {33, 3},    {272, 1},  {273, 2}, {307, 5},  {253, 2},  {258, 7},  {259, 1},   {478, -11},
                               {483, 270}, {304, 1},  {303, 3}, {301, 50}, {302, 25}, {345, 1},  {477, 178}, {592, 10},
                               {594, 50},  {595, 51}, {602, 4}, {580, 1},  {581, 2}};
    // All entries are checked on this one line, so the message has to name the variable that
    // differs.
    for (const Expect& e : expected) EXPECT_EQ(sv(e.variable), e.value) << "svar" << e.variable;
    EXPECT_EQ(longValue(state, 13), 3);
}

// Groups are 8 variables long and group g starts at 477 + 8 * g: group 1 at 485, group 3 at 501
// with its last value at 508, group 9 at 549 with its last at 556.
TEST_F(ProgramDefaults, VoicePresets)
{
    EXPECT_EQ(sv(485), 0);
    EXPECT_EQ(sv(486), 65);
    EXPECT_EQ(sv(501 + 1), 81);  // group 3, second value
    EXPECT_EQ(sv(508), 50);  // group 3, last value
    EXPECT_EQ(sv(549), 1);  // group 9, first value
    EXPECT_EQ(sv(556), 40);  // group 9, last value
}

TEST_F(ProgramDefaults, ResetLeavesOneInpTokenBeforeUtteranceEnd)
{
    SyncMark* utteranceEnd = pointerValue(state, pv::utterance_end);
    // Without a mark here the comparisons and walks below would have no meaning, so the test ends
    // at once.
    ASSERT_NE(utteranceEnd, nullptr);
    EXPECT_NE(utteranceEnd, begin());
    EXPECT_NE(utteranceEnd, end());
    EXPECT_EQ(dump(kInp), "| | 72 |");
    // Every stream passes through utterance_end.
    for (std::uint32_t s = 0; s < kStreamCount; ++s) {
        bool passes = false;
        // Follows one stream from mark to mark, jumping over tokens to the mark behind them. If
        // the walk breaks off early, passes stays false and the stream is reported.
        for (SyncMark* m = begin(); m && m != end();) {
            void* node = tts::runtime::markForward(m, s);
            if (!node) break;
            m = tts::runtime::nodeIsMark(node) ? tts::runtime::asMark(node)
                                               : tts::runtime::tokenNextMark(tts::runtime::asToken(node));
            // Tested after the step, so the start mark is never compared; the checks above already
            // require that utterance_end is neither end of the frame.
            if (m == utteranceEnd) passes = true;
        }
        EXPECT_TRUE(passes) << "stream " << s;
    }
    EXPECT_EQ(pointerValue(state, pv::input_cut), utteranceEnd);
    EXPECT_EQ(pointerValue(state, pv::pronunciation_start), begin());
    EXPECT_EQ(pointerValue(state, 87), begin());
    EXPECT_EQ(pointerValue(state, 101), begin());
    EXPECT_EQ(sv(sv::synthesis_mode), 1);
    EXPECT_EQ(longValue(state, 14), 100);
    EXPECT_EQ(longValue(state, 12), 10);
    EXPECT_EQ(sv(235), 1);
    EXPECT_EQ(sv(482), 1);
    EXPECT_EQ(sv(174), 1);
}

TEST_F(ProgramDefaults, TokenVariablesGetTheirFields)
{
    const std::uint8_t* word = rtTypedValueData(tvar(state, 12));
    std::int16_t stress = 0;
    // Fields are read from the raw token bytes; memcpy is needed because a 16-bit value at offset
    // 9 may be unaligned.
    std::memcpy(&stress, word + 9, 2);
    EXPECT_EQ(stress, 1);
    const std::uint8_t* phrase = rtTypedValueData(tvar(state, 9));
    EXPECT_EQ(phrase[2], 1);  // type ","
    std::int16_t bk = 0;
    std::memcpy(&bk, phrase + 6, 2);
    EXPECT_EQ(bk, 1);
    EXPECT_EQ(tvar(state, 12)->half, -1);  // the field index is released again
    const std::uint8_t* voice = rtTypedValueData(tvar(state, tv::voice_token));
    std::int16_t name = 0;
    std::memcpy(&name, voice, 2);
    EXPECT_EQ(name, 1);
}

TEST_F(ProgramDefaults, UtteranceDefaultsClearTheMandarinPitchOnlyUnderMandarin)
{
    // 7 is neither the cleared value nor left by accident, so a rule that clears the variable is
    // told apart from one that leaves it alone.
    shortValue(state, sv::mandarin_pitch) = 7;
    // English is tried first: after the Mandarin run the variable is 0, and there would be nothing
    // left to show that English keeps it.
    shortValue(state, sv::language) = 1;
    EXPECT_EQ(init_globals_2(state), kRuleSuccess);
    EXPECT_EQ(sv(sv::mandarin_pitch), 7);
    shortValue(state, sv::language) = 6;
    EXPECT_EQ(init_globals_2(state), kRuleSuccess);
    EXPECT_EQ(sv(sv::mandarin_pitch), 0);
}

}  // namespace
