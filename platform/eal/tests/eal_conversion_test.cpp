// Conversions of the eal layer: gain and volume percentages, wave results, step codes and format bits.
#include <gtest/gtest.h>

#include "ce/wave.h"
#include "eal_wave_binding.h"

using namespace eal;

TEST(EalGain, PercentMapsOntoTheDriversScale)
{
    // The expected gains are percent * 127 / 100 rounded to the nearest whole number: 50 gives
    // 63.5 and so 64, 99 gives 125.73 and so 126.
    struct Case {
        std::uint32_t percent, gain;
    } cases[] = {{0, 0}, {1, 1}, {50, 64}, {99, 126}, {100, 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        EXPECT_EQ(gainFromPercent(c.percent), c.gain);
    }
    EXPECT_EQ(percentFromGain(127), 100u);
    EXPECT_EQ(percentFromGain(64), 50u);
    EXPECT_EQ(percentFromGain(0), 0u);
    for (std::uint32_t p = 0; p <= 100; ++p) EXPECT_LE(gainFromPercent(p), 127u);
}

TEST(EalVolume, PercentSetsBothChannelsAndReadsBackTheSamePercent)
{
    // Unlike the gain, the half is dropped here: 50 percent of 65535 is 32767.5, held as 0x7FFF in
    // each channel.
    EXPECT_EQ(volumeFromPercent(50), 0x7FFF7FFFu);
    EXPECT_EQ(volumeFromPercent(100), 0xFFFFFFFFu);
    EXPECT_EQ(volumeFromPercent(0), 0u);
    EXPECT_EQ(percentFromVolume(0x7FFF7FFF), 50u);
    EXPECT_EQ(percentFromVolume(0x0000FFFF), 100u);  // only the low (left) half counts
    EXPECT_EQ(percentFromVolume(0xFFFF0000u), 0u);
    // 32767 * 100 / 65535 lies just under 50, so a read-back that also rounded down would give 49.
    for (std::uint32_t p = 0; p <= 100; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(percentFromVolume(volumeFromPercent(p)), p);
    }
}

TEST(EalWaveResults, TranslateAndKeepTheirOwnCodesInASteps)
{
    struct Case {
        MMRESULT wave;
        EALRC rc;
    } cases[] = {{MMSYSERR_NOERROR, 0},      {WAVERR_STILLPLAYING, 0},    {MMSYSERR_BADDEVICEID, 2002},
                 {MMSYSERR_ALLOCATED, 2017}, {MMSYSERR_NOMEM, 2030},      {WAVERR_BADFORMAT, 2006},
                 {MMSYSERR_ERROR, 2018},     {MMSYSERR_INVALHANDLE, 2018}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wave);
        EXPECT_EQ(translateWave(c.wave), c.rc);
    }
    // The general codes 2018 and 2002 give way to the failed step's code; 2006, 2017 and 2030 tell
    // the cause and are kept.
    EXPECT_EQ(stepCode(2018, 2040), 2040u);
    EXPECT_EQ(stepCode(2002, 2037), 2037u);
    for (EALRC kept : {2006u, 2017u, 2030u}) EXPECT_EQ(stepCode(kept, 2037), kept);
    EXPECT_EQ(stepCode(0, 2037), 0u);
}

TEST(EalFormats, StandardFlagsBecomeTheLayersBits)
{
    // The layer puts 16-bit before 8-bit, the wave flags the reverse: WAVE_FORMAT_1M16 is 4 and
    // becomes 16, where a plain shift by 4 would give 64. The 0xFFF case alone would not show the
    // difference.
    EXPECT_EQ(translateFormats(WAVE_FORMAT_1M16), EAL_FORMAT_11K_MONO_16);
    EXPECT_EQ(translateFormats(WAVE_FORMAT_1M08 | WAVE_FORMAT_2S16 | WAVE_FORMAT_4S08),
              EAL_FORMAT_11K_MONO_8 | EAL_FORMAT_22K_STEREO_16 | EAL_FORMAT_44K_STEREO_8);
    EXPECT_EQ(translateFormats(0xFFF), 0xFFF0u);  // every flag, and never bits 1, 2, 4 or 8
    EXPECT_EQ(translateFormats(0), 0u);
}
