// klatttracks end to end: a steady vowel becomes a WAV file with its formants and pitch, and index marks
// print in time order at the samples of their times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// The synthesiser's output held fixed: a checksum of the WAV files of a track set that passes through every
// branch (voicing with flutter, diplophonia, tilt and open-quotient changes, formant glides, a nasal pair,
// aspiration, voiced and voiceless frication with the bypass, and silences that let the branches ring out) at
// both rates. Work on speed must leave every figure as it is; only a change of the synthesiser's sound updates
// them (the failure message shows the new figures).
TEST_F(KlattTracks, OutputIsBitExactAcrossBranches)
{
    const fs::path tracks = dir / "branches.tracks";
    std::ofstream(tracks) << "# voiced vowel, rising pitch, F1 glide, flutter and tilt\n"
                             "F0 0 1000\nF0 300 1400\nAV 0 0\nAV 30 60\nF1 0 300\nF1 300 700\nF2 0 1100\nB1 0 60\n"
                             "FL 0 20\nTL 0 10\nOQ 0 50\n"
                             "# nasal: pole and zero apart\n"
                             "FNP 300 270\nFNZ 300 270\nFNZ 320 450\nFNZ 400 450\nFNZ 420 270\nAV 400 55\n"
                             "# voiced fricative with aspiration\n"
                             "AF 400 0\nAF 430 55\nA3F 430 50\nA4F 430 55\nA5F 430 45\nAH 400 0\nAH 450 40\n"
                             "AV 550 40\n"
                             "# voiceless fricative through the bypass\n"
                             "AV 560 0\nAB 550 0\nAB 570 50\nA2F 560 40\nAF 650 60\nAH 560 0\n"
                             "# silence: every branch rings out\n"
                             "AF 660 0\nAB 660 0\nA2F 660 0\nA3F 660 0\nA4F 660 0\nA5F 660 0\nAV 750 0\n"
                             "# breathy vowel with diplophonia, moving F2, higher open quotient and tilt\n"
                             "AV 780 58\nDI 780 40\nOQ 780 70\nTL 780 20\nAH 780 30\nF2 780 900\nF2 1100 2100\n"
                             "B2 780 120\nF3 780 2500\nF3 1100 2900\nF0 780 1300\nF0 1100 900\nAV 1100 58\n"
                             "AV 1150 0\nAH 1150 0\nmark 600 7\nF0 1250 900\n";
    struct Case {
        const char* options;
        std::size_t bytes;
        std::uint64_t hash;
    } cases[] = {
        {"--rate 11025", 27610, 0x7a0a8d01a487d761ull},
        {"--rate 8000", 20044, 0x5a8427544b673635ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const fs::path wav = dir / "branches.wav";
        const ToolRun r = run(std::string(c.options) + " " + tracks.string() + " " + wav.string());
        ASSERT_EQ(r.status, 0);
        std::ifstream in(wav, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::uint64_t h = 1469598103934665603ull;  // FNV-1a (64 bits) over the file
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
        char now[96];
        std::snprintf(now, sizeof now, "now %zu bytes, 0x%016llxull", bytes.size(), static_cast<unsigned long long>(h));
        EXPECT_EQ(bytes.size(), c.bytes) << now;
        EXPECT_EQ(h, c.hash) << now;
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
