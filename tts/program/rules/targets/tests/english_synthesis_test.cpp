// English steady syllables through the target rules to samples: each vowel's first two formants, measured
// on the synthesised waveform by linear prediction, lie within 10% of the targets its rule gave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english_rules.h"
#include "support/lpc_formants.h"
#include "support/phone_bench.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/synth_output_services.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace targets_test {

namespace {

// A vowel whose rule gives it the same targets at its start and its end after d.
struct Vowel {
    const char* phone;
    const char* label;
    double f1, f2;
};

class EnglishVowelSynthesis : public TargetBench, public ::testing::WithParamInterface<Vowel> {
protected:
    void SetUp() override
    {
        TargetBench::SetUp();
        synthOutputSetSampleCallback(state, collectSamples, &samples);
        lv(tlv::step_length_hint) = 10000;
    }
    // One stressed syllable "d V" of an English word (the vowel 300 ms), then a pause; to its end at 120 Hz.
    void speak(const char* vowel)
    {
        lay({{"d", 40}, {"", 20}, {vowel, 300}, {"", 20}, {"", -1}, {"#", 100}, {"", 1}});
        setPhoneField(2, field::phone::stress, 1);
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
        sv(tsv::language) = sv(tsv::language_english);
        sv(tsv::dialect) = sv(tsv::dialect_english);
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
    std::vector<double> samples;
};

}  // namespace

TEST_P(EnglishVowelSynthesis, FirstTwoFormantsWithinTenPercentOfTheTargets)
{
    const Vowel v = GetParam();
    speak(v.phone);
    const double rate = 11025;
    const std::size_t from = static_cast<std::size_t>(0.17 * rate);
    const std::size_t n = static_cast<std::size_t>(0.08 * rate);
    ASSERT_GE(samples.size(), from + n);
    const std::vector<double> peaks = formantPeaks(samples, from, n, rate);
    ASSERT_GE(peaks.size(), 2u);
    EXPECT_NEAR(peaks[0], v.f1, 0.1 * v.f1);
    EXPECT_NEAR(peaks[1], v.f2, 0.1 * v.f2);
}

// The rules' targets after d: /i/ 270/2190, /ɛ/ 570/1650, /æ/ 750/1650, /ʌ/ 600/1300, /ɑ/ 700/1050,
// /ʊ/ 440/1150.
INSTANTIATE_TEST_SUITE_P(Vowels, EnglishVowelSynthesis,
                         ::testing::Values(Vowel{"i", "i", 270, 2190}, Vowel{"E", "eh", 570, 1650},
                                           Vowel{"@", "ae", 750, 1650}, Vowel{"A", "uh", 600, 1300},
                                           Vowel{"a", "aa", 700, 1050}, Vowel{"U", "uu", 440, 1150}),
                         [](const ::testing::TestParamInfo<Vowel>& info) { return std::string(info.param.label); });

}  // namespace targets_test
