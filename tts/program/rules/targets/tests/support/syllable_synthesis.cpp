// Test bench that synthesises one steady syllable through the target rules.
#include "support/syllable_synthesis.h"

#include "support/lpc_formants.h"
#include "targets_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/target_tracks.h"
#include "tts/runtime/synth_output_services.h"

using namespace tts::program;
using namespace tts::program::timing;

namespace targetstest {

void SyllableSynthesis::SetUp()
{
    TargetBench::SetUp();
    // Each delivery is appended to samples, so index 0 is the start of the utterance, from which
    // measuredFormants counts.
    rtSynthOutput()->setSampleCallback(state, collectSamples, &samples);
    lv(tlv::step_length_hint) = 10000;
}

void SyllableSynthesis::speak(const char* stop, const char* vowel, bool english)
{
    // The syllable is the first four pieces, up to marks[4], with the vowel as piece 2 from 60 to
    // 360 ms; the pause starts at marks[5].
    lay({{stop, 40}, {"", 20}, {vowel, 300}, {"", 20}, {"", -1}, {"#", 100}, {"", 1}});
    if (english) setPhoneField(2, field::phone::stress, 1);
    linkStream(kSyllable, {4});
    linkStream(kWord, {4});
    setPointer(tpv::syllable_start, begin());
    setPointer(tpv::syllable_end, marks[4]);
    setPointer(tpv::word_start, begin());
    setPointer(tpv::word_end, marks[4]);
    setPointer(tpv::nucleus_start, marks[2]);
    setPointer(tpv::nucleus_end, marks[3]);
    setPointer(tpv::vowel_span_start, marks[1]);
    setPointer(tpv::vowel_span_end, marks[4]);
    setPointer(tpv::time_origin, begin());
    setPointer(tpv::text_words_start, marks[5]);
    setPointer(tpv::text_end, end());
    if (english) {
        sv(tsv::language) = sv(tsv::language_english);
        sv(tsv::dialect) = sv(tsv::dialect_english);
    }
    sv(tsv::syllable_number) = 1;
    sv(tsv::word_stress_level) = 1;
    lv(tlv::syllable_start_time) = 0;
    // This is the sum of the syllable's pieces, 40 + 20 + 300 + 20, and has to change with them.
    lv(tlv::syllable_end_time) = 380;
    // The pitch track must reach past the whole layout, 481 ms with the pause, because synthesis
    // goes only as far as every track does.
    track_append(state, ch_f0, 1200, 0, 500);
    ASSERT_EQ(acoustic_targets(state), kRuleSuccess);
    // Set only now, after the syllable's own steps, so that it applies to the pause, which ends
    // the utterance.
    sv(tsv::final_pass) = 1;
    setPointer(tpv::phone_ms_start, marks[5]);
    ASSERT_EQ(targets_write(state, pvar(state, tpv::phone_ms_start)), kRuleSuccess);
}

std::vector<double> SyllableSynthesis::measuredFormants()
{
    const double rate = 11025;
    // The stretch runs from 170 to 250 ms, centred on the vowel's middle at 210 ms and clear of
    // both transitions.
    const std::size_t from = static_cast<std::size_t>(0.17 * rate);
    const std::size_t n = static_cast<std::size_t>(0.08 * rate);
    EXPECT_GE(samples.size(), from + n);
    // EXPECT_GE records the failure but does not leave the function, so the short case returns
    // here.
    if (samples.size() < from + n) return {};
    return formantPeaks(samples, from, n, rate);
}

}  // namespace targetstest
