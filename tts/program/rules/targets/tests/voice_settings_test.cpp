// Voice settings of the acoustic targets for the reference voices, at both sample rates.
#include <gtest/gtest.h>

#include "support/phone_bench.h"
#include "targets_rules.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace targets_test {

using VoiceSettings = TargetBench;

TEST_F(VoiceSettings, ReferenceVoicesAtBothRates)
{
    struct Case {
        const char* name;
        int tract, head, gain, breathi, rate;
        // voice_class, head_size_flag, df1, btz, b3f, b4f, b5f, level offsets 1..4
        int klass, flag, df1, btz, b3f, b4f, b5f, lo1, lo2, lo3, lo4;
        // oq_base, tl_base, ah_base, b1..b5 defaults, f4, f5, formant_scale
        int oq, tl, ah, b1, b2, b3, b4, b5, f4, f5, scale;
    };
    const Case cases[] = {
        {"tract 0 head 50 at 11025",
         0,
         50,
         100,
         0,
         11025,
         5,
         0,
         0,
         90,
         350,
         500,
         500,
         -5,
         6,
         0,
         4,
         56,
         0,
         34,
         120,
         100,
         150,
         330,
         260,
         3600,
         3900,
         100},
        {"tract 0 head 50 at 8000",
         0,
         50,
         100,
         0,
         8000,
         4,
         0,
         0,
         90,
         350,
         500,
         500,
         -5,
         6,
         0,
         4,
         56,
         0,
         34,
         120,
         100,
         150,
         330,
         260,
         3600,
         3900,
         100},
        // Head size 25: the head-size row; 4 cascade formants (3 at 8000 Hz, where the row of three formants
        // is not reached because the head-size row comes first).
        {"tract 1 head 25 gain 90 breathy 50 at 11025",
         1,
         25,
         90,
         50,
         11025,
         4,
         1,
         0,
         90,
         1000,
         1000,
         500,
         -3,
         6,
         -7,
         3,
         85,
         36,
         25,
         200,
         100,
         350,
         500,
         500,
         4200,
         4600,
         113},
        {"tract 1 head 25 gain 90 breathy 50 at 8000",
         1,
         25,
         90,
         50,
         8000,
         3,
         1,
         0,
         90,
         1000,
         1000,
         500,
         -3,
         6,
         -7,
         3,
         70,
         32,
         20,
         200,
         100,
         350,
         500,
         500,
         4200,
         4600,
         113},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sv(tsv::voice_class) = 0;
        sv(tsv::b5f_value) = 0;
        setVoice(c.tract, c.head, c.gain, c.breathi, c.rate);
        acoustic_value_setup(state);
        voice_source_defaults(state);
        EXPECT_EQ(sv(tsv::voice_sample_rate), c.rate);
        EXPECT_EQ(sv(tsv::voice_class), c.klass);
        EXPECT_EQ(sv(tsv::head_size_flag), c.flag);
        EXPECT_EQ(sv(tsv::tract_setting), c.tract == 1 ? 1 : 0);
        const int synth[] = {sv(tsv::df1_value), sv(tsv::btz_value), sv(tsv::b3f_value), sv(tsv::b4f_value),
                             sv(tsv::b5f_value)};
        EXPECT_EQ(std::vector<int>(std::begin(synth), std::end(synth)),
                  (std::vector<int>{c.df1, c.btz, c.b3f, c.b4f, c.b5f}));
        const int offsets[] = {sv(tsv::level_offset_1), sv(tsv::level_offset_1 + 1), sv(tsv::level_offset_1 + 2),
                               sv(tsv::level_offset_1 + 3)};
        EXPECT_EQ(std::vector<int>(std::begin(offsets), std::end(offsets)),
                  (std::vector<int>{c.lo1, c.lo2, c.lo3, c.lo4}));
        EXPECT_EQ(sv(tsv::oq_base), c.oq);
        EXPECT_EQ(sv(tsv::tl_base), c.tl);
        EXPECT_EQ(sv(tsv::ah_base), c.ah);
        std::vector<int> bandwidths;
        for (int k = 0; k < 5; ++k) bandwidths.push_back(sv(tsv::b1_default + k));
        EXPECT_EQ(bandwidths, (std::vector<int>{c.b1, c.b2, c.b3, c.b4, c.b5}));
        EXPECT_EQ(sv(tsv::f4_default), c.f4);
        EXPECT_EQ(sv(tsv::f5_default), c.f5);
        EXPECT_EQ(sv(tsv::formant_scale), c.scale);
    }
}

TEST_F(VoiceSettings, EdgeValues)
{
    // Three cascade formants without a small head: the row of three formants.
    setVoice(0, 20, 100, 0, 8000);
    acoustic_value_setup(state);
    EXPECT_EQ(sv(tsv::voice_class), 3);
    EXPECT_EQ(sv(tsv::df1_value), 100);
    EXPECT_EQ(sv(tsv::btz_value), 15);
    EXPECT_EQ(sv(tsv::level_offset_1 + 3), 7);
    // Gain 90: the base minus 2 (-10 / 4 truncates toward zero).
    setVoice(0, 50, 90);
    acoustic_value_setup(state);
    EXPECT_EQ(sv(tsv::level_offset_1 + 3), 2);
    // A head size of 130 is stored back as 100.
    setVoice(0, 130);
    acoustic_value_setup(state);
    voice_source_defaults(state);
    EXPECT_EQ(voiceField(state, ttv::voice_setting, field::klatt::hed_size), 100);
    EXPECT_EQ(sv(tsv::formant_scale), 75);
    // Breathiness 100 with vocal tract 0: open quotient 99.
    setVoice(0, 50, 100, 100);
    voice_source_defaults(state);
    EXPECT_EQ(sv(tsv::oq_base), 99);
}

TEST_F(VoiceSettings, OtherVocalTractKeepsTheSourceLevelsAndNeverLeavesBandwidthsAtZero)
{
    // Straight after a reset the voice-level values are 0; a vocal tract 2 voice leaves them "unchanged".
    for (int k = tsv::b1_default; k <= tsv::b1_default + 4; ++k) sv(k) = 0;
    sv(tsv::b5f_value) = 0;
    sv(tsv::voice_class) = 0;
    sv(tsv::oq_base) = 77;
    setVoice(2, 50);
    acoustic_value_setup(state);
    voice_source_defaults(state);
    EXPECT_EQ(sv(tsv::level_offset_1 + 2), 0);
    EXPECT_EQ(sv(tsv::level_offset_1), -5);
    EXPECT_EQ(sv(tsv::oq_base), 77);
    EXPECT_GT(sv(tsv::b5f_value), 0);
    for (int k = tsv::b1_default; k <= tsv::b1_default + 4; ++k) EXPECT_GT(sv(k), 0) << k;
    // At 8000 Hz the cascade count is derived from the voice's own count on every call: a vocal tract 3
    // voice after a vocal tract 1 voice of 5 formants has 4, word after word.
    setVoice(1, 50);
    acoustic_formant_count(state);
    EXPECT_EQ(sv(tsv::voice_class), 5);
    setVoice(3, 50, 100, 0, 8000);
    for (int word = 0; word < 3; ++word) {
        acoustic_value_setup(state);
        EXPECT_EQ(sv(tsv::voice_class), 4) << word;
    }
    EXPECT_EQ(sv(tsv::level_offset_1 + 2), -10);
}

}  // namespace targets_test
