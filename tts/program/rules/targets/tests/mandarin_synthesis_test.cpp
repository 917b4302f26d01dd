// A Mandarin syllable through the target rules to samples: the vowel's first two formants, measured on the
// synthesised waveform by linear prediction, lie within 10% of the targets the vowel rules gave.
#include <gtest/gtest.h>

#include <vector>

#include "mandarin_rules.h"
#include "support/lpc_formants.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/synth_output_services.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace targets_test {

namespace {

class MandarinSynthesis : public TargetBench {
protected:
    void SetUp() override
    {
        TargetBench::SetUp();
        synthOutputSetSampleCallback(state, collectSamples, &samples);
        lv(tlv::step_length_hint) = 10000;
    }
    // One syllable "d V" of a word (the vowel 300 ms), then a pause; synthesised to its end at 120 Hz.
    void speak(const char* vowel)
    {
        lay({{"_d", 40}, {"", 20}, {vowel, 300}, {"", 20}, {"", -1}, {"#", 100}, {"", 1}});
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
        sv(tsv::syllable_number) = 1;
        sv(tsv::word_stress_level) = 1;
        lv(tlv::syllable_start_time) = 0;
        lv(tlv::syllable_end_time) = 380;
        track_append(state, ch_f0, 1200, 0, 500);
        ASSERT_EQ(acoustic_targets(state), kRuleSuccess);
        sv(tsv::final_pass) = 1;
        setPointer(tpv::phone_ms_start, marks[5]);
        ASSERT_EQ(targets_write(state, pvar(state, tpv::phone_ms_start)), kRuleSuccess);
    }
    // The first two formant peaks of 80 ms from the vowel's middle (pre-emphasised, Hamming-windowed).
    std::vector<double> measuredFormants()
    {
        const double rate = 11025;
        const std::size_t from = static_cast<std::size_t>(0.17 * rate);
        const std::size_t n = static_cast<std::size_t>(0.08 * rate);
        EXPECT_GE(samples.size(), from + n);
        return formantPeaks(samples, from, n, rate);
    }
    std::vector<double> samples;
};

}  // namespace

// The vowel rules' targets after d: a 800/1200, i 270/2050, u 350/800.
struct Vowel {
    const char* phone;
    double f1, f2;
};

class MandarinVowelSynthesis : public MandarinSynthesis, public ::testing::WithParamInterface<Vowel> {};

TEST_P(MandarinVowelSynthesis, FirstTwoFormantsWithinTenPercentOfTheTargets)
{
    const Vowel v = GetParam();
    speak(v.phone);
    EXPECT_EQ(sv(zsv::last_f1_target), v.f1);
    EXPECT_EQ(sv(zsv::last_f2_target), v.f2);
    const std::vector<double> peaks = measuredFormants();
    ASSERT_GE(peaks.size(), 2u);
    EXPECT_NEAR(peaks[0], v.f1, 0.1 * v.f1);
    EXPECT_NEAR(peaks[1], v.f2, 0.1 * v.f2);
}

INSTANTIATE_TEST_SUITE_P(Vowels, MandarinVowelSynthesis,
                         ::testing::Values(Vowel{"_a", 800, 1200}, Vowel{"_i", 270, 2050}, Vowel{"_u", 350, 800}),
                         [](const ::testing::TestParamInfo<Vowel>& info) { return std::string(info.param.phone + 1); });

}  // namespace targets_test
