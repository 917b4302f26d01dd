// Frames text, constant fields by name, and rendering a frame list to 16-bit samples.
#include <gtest/gtest.h>

#include "support/synth_harness.h"
#include "tts/synth/klatt_frames_text.h"

using namespace tts::synth;

namespace {

TEST(ParseKlattFrames, PairsOverTheDefaults)
{
    std::vector<KlattFrame> frames;
    std::string error;
    // Four lines give three frames: the empty line yields a frame of pure defaults, while the
    // comment line yields none, and the final line break adds nothing. The last line also covers
    // upper-case names, a tab as separator, an explicit plus sign and a carriage return before the
    // line feed.
    ASSERT_TRUE(parseKlattFrames("f1=700 b1=80\n\n  # a comment\nUI=10\tF0=+1200 av=-3\r\n", &frames, &error)) << error;
    ASSERT_EQ(frames.size(), 3u);
    KlattFrame first = kKlattDefaultFrame;
    first[KlattParam::f1] = 700;
    first[KlattParam::b1] = 80;
    EXPECT_EQ(std::vector<int32_t>(frames[0].value, frames[0].value + 62),
              std::vector<int32_t>(first.value, first.value + 62));
    EXPECT_EQ(std::vector<int32_t>(frames[1].value, frames[1].value + 62),
              std::vector<int32_t>(kKlattDefaultFrame.value, kKlattDefaultFrame.value + 62));
    EXPECT_EQ(frames[2][KlattParam::ui], 10);
    EXPECT_EQ(frames[2][KlattParam::f0], 1200);
    EXPECT_EQ(frames[2][KlattParam::av], -3);
    EXPECT_EQ(frames[2][KlattParam::f1], 500) << "each line starts from the defaults";
}

TEST(ParseKlattFrames, ErrorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"f1=700\nf9=3\n", "line 2: unknown parameter \"f9\""},
        {"f1\n", "line 1: expected name=value, got \"f1\""},
        {"\n\nav=loud\n", "line 3: bad value for av: \"loud\""},
        {"av=\n", "line 1: bad value for av: \"\""},
        {"f0=99999999999\n", "line 1: bad value for f0: \"99999999999\""},
        {"ms=5\n", "line 1: unknown parameter \"ms\""},
        {"f0=+-5\n", "line 1: bad value for f0: \"+-5\""},
        {"f0=+\n", "line 1: bad value for f0: \"+\""},
    };
    for (const Case& c : cases) {
        std::vector<KlattFrame> frames;
        std::string error;
        EXPECT_FALSE(parseKlattFrames(c.text, &frames, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(KlattConstFields, SetByNameAnyCase)
{
    KlattConstParms block = klattToolConstParms(8000);
    EXPECT_EQ(block.timeScale, 100);
    EXPECT_EQ(block.nfc, 5);
    EXPECT_EQ(block.noiseSeed, 8);
    EXPECT_EQ(block.outputMode, 2);
    std::string error;
    EXPECT_TRUE(applyKlattConstAssignment("nfc=6", &block, &error));
    EXPECT_TRUE(applyKlattConstAssignment("g0=-6", &block, &error));
    EXPECT_TRUE(applyKlattConstAssignment("TIMESCALE=50", &block, &error));
    EXPECT_EQ(block.nfc, 6);
    EXPECT_EQ(block.G0, -6);
    EXPECT_EQ(block.timeScale, 50);
    // A field of the block that is not a plain setting cannot be assigned by name; it is reported
    // just like a misspelt one.
    EXPECT_FALSE(applyKlattConstAssignment("errorCallback=1", &block, &error));
    EXPECT_EQ(error, "unknown constant \"errorCallback\"");
    EXPECT_FALSE(applyKlattConstAssignment("nfc", &block, &error));
    EXPECT_FALSE(applyKlattConstAssignment("=3", &block, &error));
    EXPECT_FALSE(applyKlattConstAssignment("nfc=x", &block, &error));
    // The refused assignments, including the unparsable nfc=x, must leave the earlier value in
    // place.
    EXPECT_EQ(block.nfc, 6);
}

TEST(RenderKlattFrames, SampleCountsAndSaturation)
{
    std::vector<KlattFrame> frames(3, kKlattDefaultFrame);
    frames[2][KlattParam::ui] = 30;
    for (int32_t rate : {8000, 11025}) {
        std::vector<int16_t> samples;
        std::string error;
        ASSERT_TRUE(renderKlattFrames(klattToolConstParms(rate), frames, &samples, &error)) << error;
        // The length is truncated for each frame, not for the total. At 11025 Hz two 5 ms frames
        // give 55 each and the 30 ms frame gives 330, so 440 samples, whereas 40 ms taken as a
        // whole would be 441. At 8000 Hz nothing is lost: 80 + 240 = 320.
        EXPECT_EQ(samples.size(), static_cast<size_t>(2 * (5 * rate / 1000) + 30 * rate / 1000)) << rate;
    }
    // A 125 Hz voice with narrow formants goes beyond 16 bits: those samples saturate instead of wrapping,
    // and every other sample is passed unchanged.
    std::vector<KlattFrame> ringing(100, kKlattDefaultFrame);
    for (KlattFrame& f : ringing) {
        f[KlattParam::b1] = 10;
        f[KlattParam::b2] = 10;
        f[KlattParam::f0] = 1250;
    }
    std::vector<int16_t> samples;
    // A null error pointer is allowed when the caller does not want the message.
    ASSERT_TRUE(renderKlattFrames(klattToolConstParms(8000), ringing, &samples, nullptr));
    test::SynthHarness raw(8000);
    // The harness runs the same frame 100 times and keeps the 32-bit samples, which gives the
    // values before saturation to compare with one by one.
    raw.run(ringing[0], 100);
    ASSERT_EQ(samples.size(), raw.samples.size());
    int beyond = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const int32_t r = raw.samples[i];
        if (r > 32767 || r < -32768) ++beyond;
        ASSERT_EQ(samples[i], r > 32767 ? 32767 : (r < -32768 ? -32768 : r)) << i;
    }
    // Guards the test itself: if no raw sample went beyond 16 bits, the loop above would pass
    // without ever checking saturation.
    EXPECT_GT(beyond, 0);
}

TEST(RenderKlattFrames, UnsupportedRateIsRefused)
{
    std::vector<int16_t> samples;
    std::string error;
    // The refusal comes as a false result with a message, and the sample vector stays empty, so a
    // caller cannot take partial output for a rendering.
    EXPECT_FALSE(renderKlattFrames(klattToolConstParms(22050), {kKlattDefaultFrame}, &samples, &error));
    EXPECT_EQ(error, "the synthesiser cannot be opened (sample rate must be 8000 or 11025 Hz)");
    EXPECT_TRUE(samples.empty());
}

}  // namespace
