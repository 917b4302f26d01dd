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
    // Marks in time order, each at the samples of its time (250 ms = 2756 samples at 11025 Hz, frames of 55).
    unsigned v1, v2, v3;
    unsigned long s1, s2, s3;
    ASSERT_EQ(
        std::sscanf(r.out.c_str(), "mark %u at %lu\nmark %u at %lu\nmark %u at %lu", &v1, &s1, &v2, &s2, &v3, &s3), 6)
        << r.out;
    EXPECT_EQ(v1, 1u);
    EXPECT_EQ(v2, 2u);
    EXPECT_EQ(v3, 3u);
    EXPECT_EQ(s1, 50u * 55);
    EXPECT_EQ(s2, 100u * 55);
    EXPECT_EQ(s3, 150u * 55);

    std::vector<std::uint8_t> image;
    ASSERT_TRUE(ce::wave::readWholeFile(wav.string(), image));
    ce::wave::WavData data;
    std::string error;
    ASSERT_TRUE(ce::wave::wavParse(image, data, error)) << error;
    ASSERT_EQ(data.format.nSamplesPerSec, 11025u);
    ASSERT_EQ(data.samples.size(), 200u * 55 * 2);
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
    // A device has no size to ask for: the cap counts what is read (this read /dev/zero for ever).
    const ToolRun endless =
        tooltest::runCommand(std::string(KLATTTRACKS) + " /dev/zero " + (dir / "x.wav").string() + " 2>&1");
    EXPECT_EQ(endless.status, 1);
    EXPECT_NE(endless.out.find("/dev/zero: larger than 64 MiB"), std::string::npos) << endless.out;
    const ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: klatttracks"), std::string::npos);
}

}  // namespace
