// WAV output: header fields byte by byte, sample order, and saturation when narrowing to 16 bits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ce/byte_order.h"
#include "tts/synth/wav_file.h"

namespace {

std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty vector, which the size assertions in the
    // tests then catch.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Neither reader checks bounds, so a test must assert the size of the buffer before using them.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return ce::readLe32(&b[at]); }

uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return ce::readLe16(&b[at]); }

std::string tempPath(const char* name)
{
    // The process id keeps test runs going on at the same time from sharing a file.
    return (std::filesystem::temp_directory_path() / (std::string("tts_synth_") + std::to_string(getpid()) + name))
        .string();
}

TEST(SaturateSample16, ClampsInsteadOfWrapping)
{
    struct Case {
        int32_t in;
        // Plain narrowing would turn 65536 + 5 into 5 and 32768 into -32768, so these inputs tell
        // clamping from wrapping.
        int16_t out;
    } cases[] = {{0, 0},           {32767, 32767},   {32768, 32767},      {65536 + 5, 32767}, {INT32_MAX, 32767},
                 {-32768, -32768}, {-32769, -32768}, {INT32_MIN, -32768}, {-1, -1},           {12345, 12345}};
    for (const Case& c : cases) EXPECT_EQ(tts::synth::saturateSample16(c.in), c.out) << c.in;
}

TEST(WriteWav16, HeaderAndSamples)
{
    const std::string path = tempPath("_a.wav");
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768};
    ASSERT_TRUE(tts::synth::writeWav16(path, 11025, samples));
    const std::vector<uint8_t> b = readAll(path);
    // 44 header bytes plus five samples of two bytes; the fixed offsets below rely on this size.
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own 8-byte chunk header: 54 - 8 = 46.
    EXPECT_EQ(le32(b, 4), 36u + 10u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1);  // PCM
    EXPECT_EQ(le16(b, 22), 1);  // mono
    EXPECT_EQ(le32(b, 24), 11025u);
    // Bytes per second: 11025 samples of 2 bytes each.
    EXPECT_EQ(le32(b, 28), 22050u);
    EXPECT_EQ(le16(b, 32), 2);
    EXPECT_EQ(le16(b, 34), 16);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 10u);
    // The samples as unsigned bit patterns: -1 is stored as 0xFFFF and -32768 as 0x8000.
    const uint16_t expected[] = {0, 1, 0xFFFF, 0x7FFF, 0x8000};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(le16(b, 44 + 2 * i), expected[i]) << i;
    std::remove(path.c_str());
}

TEST(WriteWav16, EmptyFileAndFailures)
{
    const std::string path = tempPath("_empty.wav");
    ASSERT_TRUE(tts::synth::writeWav16(path, 8000, {}));
    const std::vector<uint8_t> b = readAll(path);
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(le32(b, 40), 0u);
    std::remove(path.c_str());
    EXPECT_FALSE(tts::synth::writeWav16("/nonexistent-dir/x.wav", 8000, {1}));
    // The rate is checked before the file is opened, so this call does not recreate the file just
    // removed.
    EXPECT_FALSE(tts::synth::writeWav16(path, 0, {1}));
}

}  // namespace
