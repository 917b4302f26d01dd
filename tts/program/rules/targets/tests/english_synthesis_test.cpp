// English steady syllables through the target rules to samples: each vowel's first two formants, measured
// on the synthesised waveform by linear prediction, lie within 10% of the targets its rule gave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "english_rules.h"
#include "support/syllable_synthesis.h"
#include "tts/program/rule_procedures.h"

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

class EnglishVowelSynthesis : public SyllableSynthesis, public ::testing::WithParamInterface<Vowel> {};

}  // namespace

TEST_P(EnglishVowelSynthesis, FirstTwoFormantsWithinTenPercentOfTheTargets)
{
    const Vowel v = GetParam();
    speak("d", v.phone, true);
    const std::vector<double> peaks = measuredFormants();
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
