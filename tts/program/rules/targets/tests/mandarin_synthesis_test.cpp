// A Mandarin syllable through the target rules to samples: the vowel's first two formants, measured on the
// synthesised waveform by linear prediction, lie within 10% of the targets the vowel rules gave.
#include <gtest/gtest.h>

#include <vector>

#include "mandarin_rules.h"
#include "support/syllable_synthesis.h"
#include "tts/program/rule_procedures.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace targets_test {

namespace {

class MandarinSynthesis : public SyllableSynthesis {
protected:
    void speak(const char* vowel) { SyllableSynthesis::speak("_d", vowel, false); }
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
