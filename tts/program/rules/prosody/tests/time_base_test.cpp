// The time base handed to the acoustic targets: a Mandarin syllable timed by the duration frame and the
// Mandarin duration rules, then synthesised.
#include <gtest/gtest.h>

#include "prosody_rules.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/target_tracks.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/synth/synth_output.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace prosody_test {

std::uint64_t g_samples = 0;

int countSamples(void*, const std::int16_t*, std::uint32_t count)
{
    g_samples += count;
    return 0;
}

using TimeBase = TargetBench;

TEST_F(TimeBase, TimedSyllableReachesTheSynthesizer)
{
    g_samples = 0;
    synthOutputSetSampleCallback(state, countSamples, nullptr);
    // "ma" and a pause at the end of the text.
    lay({{"_m", -1}, {"_a", -1}, {"#", -1}});
    linkStream(kSyllable, {2});
    linkStream(kWord, {2});
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[2]);
    setPointer(tpv::word_start, begin());
    setPointer(tpv::word_end, marks[2]);
    setPointer(tpv::time_origin, begin());
    setPointer(tpv::text_end, end());
    ASSERT_EQ(duration_phase(state), kRuleSuccess);
    // The Mandarin duration rules time the onset and the nucleus; the nasal's slot (tvoic) lies in the vowel span.
    const int onset = msSum(state, begin(), marks[1]);
    const int span = msSum(state, at(state, tpv::vowel_span_start), at(state, tpv::vowel_span_end));
    const int slot1 = msSum(state, marks[1], overMarks(state, marks[1], kPhone));
    EXPECT_GT(onset, 0);
    EXPECT_GT(span, 0);
    EXPECT_GT(slot1, 0);
    // The acoustic targets on that time base: the F0 points of the pitch rules, then the phones.
    track_append(state, ch_f0, 1200, 0, 400);
    sv(tsv::syllable_number) = 1;
    lv(tlv::syllable_start_time) = 0;
    lv(tlv::syllable_end_time) = msSum(state, begin(), marks[2]);
    ASSERT_EQ(acoustic_targets(state), kRuleSuccess);
    // The next syllable's time starts where this one's vowel span ends.
    EXPECT_EQ(lv(tlv::time_origin_ms), onset + span - msSum(state, marks[2], at(state, tpv::vowel_span_end)));
    EXPECT_GT(g_samples, 0u);
}

}  // namespace prosody_test
