// klatttracks end to end: a steady vowel becomes a WAV file with its formants and pitch, and index marks
// print in time order at the samples of their times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ce/wav_file.h"
#include "test_support/tool_run.h"

namespace fs = std::filesystem;

namespace {

using ToolRun = tooltest::Result;

ToolRun run(const std::string& args)
{
    return tooltest::runCommand(std::string(KLATTTRACKS) + " " + args + " 2>/dev/null");
}

// Magnitude of the signal at frequency f (Goertzel).
double magnitude(const std::vector<double>& x, double f, double rate)
{
    const double w = 2 * M_PI * f / rate;
    double s1 = 0, s2 = 0;
    for (double v : x) {
        const double s = v + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2);
}

class KlattTracks : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("klatttracks_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(KlattTracks, SteadyVowelHasItsFormantsAndPitch)
{
    const fs::path tracks = dir / "vowel.tracks";
    std::ofstream(tracks) << "# a steady vowel, F1 700 Hz, F2 1200 Hz, 120 Hz, one second\n"
                             "F0 0 1200\nf0 1000 1200\nAV 0 60\nF1 0 700\nF2 0 1200\nB1 0 80\nB2 0 90\n"
                             "mark 750 3\nmark 250 1\nmark 500 2\n";
    const fs::path wav = dir / "vowel.wav";
    const ToolRun r = run(tracks.string() + " " + wav.string());
    ASSERT_EQ(r.status, 0);
    // Marks in time order, each at the samples of its time (250 ms = 2756 samples at 11025 Hz), within one
    // frame of 55 samples.
    unsigned v1, v2, v3;
    unsigned long s1, s2, s3;
    ASSERT_EQ(
        std::sscanf(r.out.c_str(), "mark %u at %lu\nmark %u at %lu\nmark %u at %lu", &v1, &s1, &v2, &s2, &v3, &s3), 6)
        << r.out;
    EXPECT_EQ(v1, 1u);
    EXPECT_EQ(v2, 2u);
    EXPECT_EQ(v3, 3u);
    EXPECT_NEAR(static_cast<double>(s1), 2756.25, 55);
    EXPECT_NEAR(static_cast<double>(s2), 5512.5, 55);
    EXPECT_NEAR(static_cast<double>(s3), 8268.75, 55);

    std::vector<std::uint8_t> image;
    ASSERT_TRUE(ce::wave::readWholeFile(wav.string(), image));
    ce::wave::WavData data;
    std::string error;
    ASSERT_TRUE(ce::wave::wavParse(image, data, error)) << error;
    ASSERT_EQ(data.format.nSamplesPerSec, 11025u);
    ASSERT_NEAR(static_cast<double>(data.samples.size() / 2), 11025, 55);
    std::vector<double> x;
    for (std::size_t i = 2000; i + 1 < data.samples.size(); i += 2)
        x.push_back(static_cast<std::int16_t>(data.samples[i] | (data.samples[i + 1] << 8)));
    const double rate = 11025;
    // The harmonics of 120 Hz nearest each formant stand out from their neighbours.
    auto h = [&](int k) { return magnitude(x, 120.0 * k, rate); };
    EXPECT_GT(h(6), h(3));  // 720 Hz over 360 Hz
    EXPECT_GT(h(6), h(8));  // over 960 Hz
    EXPECT_GT(h(10), h(8));  // 1200 Hz over 960 Hz
    EXPECT_GT(h(10), h(13));  // over 1560 Hz
    // Pitch: the autocorrelation peaks at the period of 120 Hz (about 92 samples).
    int bestLag = 0;
    double best = 0;
    for (int lag = 40; lag < 200; ++lag) {
        double sum = 0;
        for (std::size_t i = 0; i + lag < x.size(); ++i) sum += x[i] * x[i + lag];
        if (sum > best) best = sum, bestLag = lag;
    }
    EXPECT_NEAR(rate / bestLag, 120.0, 6.0);
}

// The output keeps the tracks' times at both rates: a track of T ms is T ms of audio and a mark at M ms is
// M ms into it, within one frame. At 11025 Hz a frame holds 55 samples for 5 ms (4.989 ms), and the tracks
// used to be run on the frames' own clock: 70 s of tracks came out as 69.84 s, a mark at 69 s at 68.83 s.
TEST_F(KlattTracks, OutputKeepsTheTracksTimes)
{
    struct Case {
        long rate, endMs, markMs;
    };
    for (const Case& c : {Case{11025, 1000, 250}, Case{11025, 70000, 69000}, Case{11025, 333, 111},
                          Case{8000, 70000, 69000}, Case{8000, 1000, 250}}) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.endMs) + " ms");
        const fs::path tracks = dir / "timed.tracks";
        std::ofstream(tracks) << "F0 0 1200\nAV 0 60\nF0 " << c.endMs << " 1200\nmark " << c.markMs << " 7\n";
        const fs::path wav = dir / "timed.wav";
        const ToolRun r = run("--rate " + std::to_string(c.rate) + " " + tracks.string() + " " + wav.string());
        ASSERT_EQ(r.status, 0);
        const double frame = c.rate == 8000 ? 40 : 55;
        unsigned value = 0;
        unsigned long at = 0;
        ASSERT_EQ(std::sscanf(r.out.c_str(), "mark %u at %lu", &value, &at), 2) << r.out;
        EXPECT_NEAR(static_cast<double>(at), static_cast<double>(c.markMs) * c.rate / 1000, frame);
        std::vector<std::uint8_t> image;
        ASSERT_TRUE(ce::wave::readWholeFile(wav.string(), image));
        ce::wave::WavData data;
        std::string error;
        ASSERT_TRUE(ce::wave::wavParse(image, data, error)) << error;
        EXPECT_NEAR(static_cast<double>(data.samples.size() / 2), static_cast<double>(c.endMs) * c.rate / 1000, frame);
    }
}

TEST_F(KlattTracks, BadUsageAndBadInput)
{
    const fs::path tracks = dir / "bad.tracks";
    std::ofstream(tracks) << "F9 0 100\n";
    EXPECT_EQ(run(tracks.string() + " " + (dir / "x.wav").string()).status, 1);  // unknown track
    std::ofstream(tracks) << "F0 700000 1200\n";  // beyond ten minutes
    EXPECT_EQ(run(tracks.string() + " " + (dir / "x.wav").string()).status, 1);
    EXPECT_EQ(run("--rate 16000 a b").status, 2);
    EXPECT_EQ(run("--step 0 a b").status, 2);
    EXPECT_EQ(run("onlyone").status, 2);
    EXPECT_EQ(run((dir / "missing").string() + " " + (dir / "x.wav").string()).status, 1);
    const ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: klatttracks"), std::string::npos);
}

}  // namespace
