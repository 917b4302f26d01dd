// WAV writer, reader and PCM conversion of the wave stand-in.
#include "ce/wav_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ce/byte_order.h"
#include "ce_testing/temp_env.h"

using namespace ce::wave;

namespace ce_test {
namespace {

WAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) { return ce::wave::pcmFormat(channels, rate, bits); }

template<typename Samples> std::vector<std::uint8_t> le16Of(const Samples& v)
{
    std::vector<std::uint8_t> out;
    for (int s : v) {
        out.push_back(static_cast<std::uint8_t>(s & 0xFF));
        out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
    }
    return out;
}

std::vector<std::uint8_t> le16(std::initializer_list<int> v) { return le16Of(v); }

std::uint32_t le32At(const std::vector<std::uint8_t>& image, std::size_t at) { return ce::readLe32(&image[at]); }

std::vector<std::uint8_t> fileImage(const std::string& path)
{
    std::vector<std::uint8_t> image;
    EXPECT_TRUE(readWholeFile(path, image));
    return image;
}

}  // namespace

// The size cap counts the bytes read, so an endless device ends the read too.
TEST(ReadWholeFile, RefusesMoreThanTheLimit)
{
    ce::test::TempDir dir;
    const std::string file = dir.path() + "/a.bin";
    std::ofstream(file, std::ios::binary) << std::string(70000, 'x');
    std::vector<std::uint8_t> image;
    EXPECT_TRUE(readWholeFile(file, image, 70000));
    EXPECT_EQ(image.size(), 70000u);
    errno = 0;
    EXPECT_FALSE(readWholeFile(file, image, 69999));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_TRUE(image.empty());
    EXPECT_FALSE(readWholeFile("/dev/zero", image, 1u << 20));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_FALSE(readWholeFile(dir.path() + "/missing", image));
}

TEST(WavWriter, HeaderMatchesTheCanonicalLayoutAndTracksTheLength)
{
    ce::test::TempDir dir;
    std::string file = dir.path() + "/a.wav";
    WavWriter w;
    ASSERT_TRUE(w.open(file, pcm(1, 11025, 16)));
    auto samples = le16({1, -2, 300});
    ASSERT_TRUE(w.append(samples.data(), samples.size()));
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(readWholeFile(file, image));
    ASSERT_EQ(image.size(), 44u + 6u);
    const std::vector<std::uint8_t> fmt = {0x01, 0x00, 0x01, 0x00, 0x11, 0x2B, 0x00, 0x00,
                                           0x22, 0x56, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin() + 20, image.begin() + 36), fmt);
    EXPECT_EQ(image[4], 42);  // RIFF length = 36 + data
    EXPECT_EQ(image[40], 6);  // data length
    WavData wav;
    std::string error;
    ASSERT_TRUE(wavParse(image, wav, error)) << error;
    EXPECT_EQ(wav.samples, samples);
}

TEST(WavWriter, HeaderFollowsTheDataAtMostOncePerIntervalAndAtClose)
{
    ce::test::TempDir dir;
    const std::string file = dir.path() + "/slow.wav";
    const auto first = le16({1, 2}), more = le16({3, 4, 5});
    {
        // An interval no test outlasts: only the first append and the close bring the header up to date.
        WavWriter w(std::chrono::hours(24));
        ASSERT_TRUE(w.open(file, pcm(1, 8000, 16)));
        ASSERT_TRUE(w.append(first.data(), first.size()));
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(w.append(more.data(), more.size()));
        std::vector<std::uint8_t> image = fileImage(file);
        EXPECT_EQ(le32At(image, 40), 4u);  // the lengths of the first append
        EXPECT_EQ(le32At(image, 4), 36u + 4u);
        // A process that dies now leaves a valid file: its header counts samples that are all there.
        WavData wav;
        std::string error;
        ASSERT_TRUE(wavParse(image, wav, error)) << error;
        EXPECT_EQ(wav.samples, first);
        ASSERT_TRUE(w.close());
    }
    std::vector<std::uint8_t> image = fileImage(file);
    ASSERT_EQ(image.size(), 44u + 4u + 60u);
    EXPECT_EQ(le32At(image, 40), 64u);
    EXPECT_EQ(le32At(image, 4), 36u + 64u);
}

TEST(WavWriter, ZeroIntervalUpdatesTheHeaderOnEveryAppendAndDestructorCloses)
{
    ce::test::TempDir dir;
    const std::string file = dir.path() + "/fast.wav";
    const auto block = le16({7, 8});
    {
        WavWriter w(std::chrono::milliseconds(0));
        ASSERT_TRUE(w.open(file, pcm(1, 8000, 16)));
        for (std::uint32_t i = 1; i <= 3; ++i) {
            ASSERT_TRUE(w.append(block.data(), block.size()));
            EXPECT_EQ(le32At(fileImage(file), 40), 4u * i);
        }
    }
    std::vector<std::uint8_t> image = fileImage(file);
    EXPECT_EQ(image.size(), 44u + 12u);
    EXPECT_EQ(le32At(image, 40), 12u);
    WavWriter idle;
    EXPECT_TRUE(idle.close());  // nothing open
    EXPECT_FALSE(idle.append(block.data(), block.size()));
    EXPECT_FALSE(idle.open(dir.path() + "/no/such/folder.wav", pcm(1, 8000, 16)));
}

TEST(WavParse, SkipsOtherChunksAndCutsATruncatedDataChunk)
{
    std::vector<std::uint8_t> img = {'R',  'I', 'F', 'F',  0,    0, 0, 0,   'W', 'A', 'V', 'E', 'L',
                                     'I',  'S', 'T', 3,    0,    0, 0, 'a', 'b', 'c', 0,  // odd chunk, padded
                                     'f',  'm', 't', ' ',  16,   0, 0, 0,   1,   0,   1,   0,   0x40,
                                     0x1F, 0,   0,   0x80, 0x3E, 0, 0, 2,   0,   16,  0,   'd', 'a',
                                     't',  'a', 100, 0,    0,    0, 1, 2,   3,   4,   5};
    WavData wav;
    std::string error;
    ASSERT_TRUE(wavParse(img, wav, error)) << error;
    EXPECT_EQ(wav.format.nSamplesPerSec, 8000u);
    EXPECT_EQ(wav.samples, (std::vector<std::uint8_t>{1, 2, 3, 4}));  // whole frames of what is there
}

TEST(WavParse, RefusesWhatIsNotPcmOf8Or16Bits)
{
    struct Case {
        const char* name;
        WORD tag, bits;
    } cases[] = {{"float", 3, 32}, {"24-bit", 1, 24}, {"adpcm", 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> img = {'R', 'I', 'F', 'F',  0,    0,   0,
                                         0,   'W', 'A', 'V',  'E',  'f', 'm',
                                         't', ' ', 16,  0,    0,    0,   static_cast<std::uint8_t>(c.tag),
                                         0,   1,   0,   0x40, 0x1F, 0,   0,
                                         0,   0,   0,   0,    2,    0,   static_cast<std::uint8_t>(c.bits),
                                         0,   'd', 'a', 't',  'a',  0,   0,
                                         0,   0};
        WavData wav;
        std::string error;
        EXPECT_FALSE(wavParse(img, wav, error));
    }
    WavData wav;
    std::string error;
    EXPECT_FALSE(wavParse({'R', 'I', 'F', 'F'}, wav, error));
}

TEST(ConvertPcm, MixesStereoToMono)
{
    auto in = le16({100, 300, 1000, 1000, -400, -200, 7, 7});
    auto out = convertPcm(in, pcm(2, 22050, 16), pcm(1, 22050, 16));
    EXPECT_EQ(out, le16({200, 1000, -300, 7}));
}

// The RMS level (dB against full scale) of a tone of `hz` at `from` Hz, one second of it, after conversion to
// `to` Hz, its first and last tenth left out (the filter's edges).
double convertedToneLevel(double hz, DWORD from, DWORD to, unsigned channels = 1)
{
    std::vector<std::int16_t> tone;
    for (DWORD i = 0; i < from; ++i)
        tone.insert(tone.end(), channels,
                    static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * M_PI * hz * i / from))));
    const auto out = convertPcm(le16Of(tone), pcm(static_cast<WORD>(channels), from, 16), pcm(1, to, 16));
    const std::size_t frames = out.size() / 2;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = frames / 10; i < frames - frames / 10; ++i, ++n) {
        const double v = static_cast<std::int16_t>(ce::readLe16(out.data() + 2 * i));
        sum += v * v;
    }
    return 10 * std::log10(sum / double(n) / (32768.0 * 32768.0));
}

// A lower rate keeps the band below its Nyquist frequency and drops what lies above it: taking every k-th
// sample or interpolating between neighbours let a tone above it fold back into the band (8 kHz at 48 kHz
// came out at 3025 Hz at 11025 Hz, barely quieter), and recorded speech's frication and breath with it.
TEST(ConvertPcm, ALowerRateDropsWhatLiesAboveItsNyquistFrequency)
{
    const double full = 20 * std::log10(16000 / 32768.0 / std::sqrt(2.0));
    struct Case {
        double hz;
        DWORD from, to;
        bool kept;
    } cases[] = {
        {1000, 48000, 11025, true},  {4500, 48000, 11025, true},   {8000, 48000, 11025, false},
        {6000, 44100, 11025, false}, {12000, 22050, 11025, false}, {3000, 16000, 8000, true},
        {4400, 16000, 8000, false},  {2000, 192000, 11025, true},  {20000, 192000, 11025, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz, " + std::to_string(c.from) + " to " + std::to_string(c.to));
        const double level = convertedToneLevel(c.hz, c.from, c.to);
        if (c.kept)
            EXPECT_NEAR(level, full, 0.2);
        else
            EXPECT_LT(level, full - 60);
    }
    EXPECT_NEAR(convertedToneLevel(1000, 44100, 11025, 2), full, 0.2);  // stereo mixed, then filtered
}

TEST(ConvertPcm, EightBitMonoToSixteenBitStereoAtTwiceTheRate)
{
    std::vector<std::uint8_t> in = {128, 192};  // 0 and +64 * 256
    auto out = convertPcm(in, pcm(1, 8000, 8), pcm(2, 16000, 16));
    // Frames 0, 0.5 (interpolated), 1, and 1.5 (the last frame held).
    EXPECT_EQ(out, le16({0, 0, 8192, 8192, 16384, 16384, 16384, 16384}));
}

TEST(ConvertPcm, SixteenBitToEightBitRoundsTowardsTheUnsignedScale)
{
    auto out = convertPcm(le16({0, 32767, -32768}), pcm(1, 11025, 16), pcm(1, 11025, 8));
    EXPECT_EQ(out, (std::vector<std::uint8_t>{128, 255, 0}));
}

TEST(PcmConverter, ReadsMatchTheWholeConversionAtAnyPosition)
{
    auto in = le16({100, 300, 1000, 1000, -400, -200, 7, 7, 50, -50});
    const auto from = pcm(2, 22050, 16), to = pcm(1, 8000, 16);
    const auto whole = convertPcm(in, from, to);
    ce::wave::PcmConverter c(in, from, to);
    ASSERT_EQ(c.size(), whole.size());
    for (std::size_t pos = 0; pos < whole.size(); pos += 2) {
        std::uint8_t out[2];
        ASSERT_EQ(c.read(pos, out, 2), 2u);
        EXPECT_EQ(0, std::memcmp(out, whole.data() + pos, 2)) << pos;
    }
    std::uint8_t out[2];
    EXPECT_EQ(c.read(whole.size(), out, 2), 0u);
}

TEST(PcmConverter, ALowRateSourceIsNeverConvertedWhole)
{
    // A 2 MB file at 1 Hz is 44 GB at 11025 Hz: the converter holds only the source and reads any part of it.
    std::vector<std::int16_t> frames(1000000, 0);
    frames[500001] = 11025;
    std::vector<std::uint8_t> in(frames.size() * 2);
    std::memcpy(in.data(), frames.data(), in.size());
    ce::wave::PcmConverter c(std::move(in), pcm(1, 1, 16), pcm(1, 11025, 16));
    EXPECT_EQ(c.size(), std::uint64_t{1000000} * 11025 * 2);
    std::uint8_t out[4];
    ASSERT_EQ(c.read(std::uint64_t{500000} * 11025 * 2 + 2 * 7, out, 4), 4u);
    EXPECT_EQ(static_cast<std::int16_t>(ce::readLe16(out)), 7);  // 7/11025 of the way up the ramp
    EXPECT_EQ(static_cast<std::int16_t>(ce::readLe16(out + 2)), 8);
}

TEST(PcmConverter, AHugeSourceRateNeedsNoLargeFilter)
{
    // A header may claim any rate: 4 GHz to 11025 Hz reduces the rate 362811 times, and the filter must not
    // grow with that (a table over source samples would be gigabytes). The source is shorter than the filter,
    // so the level comes out with the filter's ringing at an edge (the main lobe alone sums to about 1.18).
    std::vector<std::uint8_t> in = le16Of(std::vector<std::int16_t>(800000, 1000));
    ce::wave::PcmConverter c(std::move(in), pcm(1, 4000000000u, 16), pcm(1, 11025, 16));
    ASSERT_EQ(c.size(), 4u);  // two target frames
    std::uint8_t out[4];
    ASSERT_EQ(c.read(0, out, 4), 4u);
    const int level = static_cast<std::int16_t>(ce::readLe16(out + 2));
    EXPECT_GT(level, 900);
    EXPECT_LT(level, 1200);
}

}  // namespace ce_test
