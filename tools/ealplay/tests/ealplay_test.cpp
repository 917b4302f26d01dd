// ealplay run as a program: the WAV file it plays arrives unchanged in the output stand-in's file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "ce/wav_file.h"
#include "ce_testing/temp_env.h"
#include "test_support/tool_run.h"

namespace {

using tooltest::run;

// A fresh folder for one test's files.
using Dir = ce::test::TempDir;

}  // namespace

// A round trip through the program: a generated WAV goes in, and the output file has to hold the
// same bytes in the same format. Samples are compared as one vector, so a lost, repeated or
// swapped buffer fails the test as surely as a wrong byte.
TEST(EalPlay, PlaysEveryByteOfTheFileInItsFormat)
{
    Dir dir;
    const WAVEFORMATEX f = ce::wave::pcmFormat(2, 22050, 16);
    std::vector<std::uint8_t> samples(22050 * 4 / 3 + 4);  // a third of a second and an odd last buffer
    // The pattern repeats every 256 bytes while a buffer holds 1000, so neighbouring buffers start
    // at different points of it and an exchange of two would show. The 29404 bytes make 29 full
    // buffers and a last one of 404, passed round in three.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 31 + 7);
    {
        // The inner block ends the writer's life before the program opens the file.
        ce::wave::WavWriter w;
        ASSERT_TRUE(w.open(dir.path() + "/in.wav", f));
        ASSERT_TRUE(w.append(samples.data(), samples.size()));
    }
    std::string cmd = "CE_WAVE_PACE=fast CE_WAVE_OUT='" + dir.path() + "/out.wav' " EALPLAY_BIN " -b 1000 -n 3 '" +
        dir.path() + "/in.wav'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::vector<std::uint8_t> image;
    ce::wave::WavData out;
    std::string error;
    ASSERT_TRUE(ce::wave::readWholeFile(dir.path() + "/out.wav", image));
    ASSERT_TRUE(ce::wave::wavParse(image, out, error)) << error;
    EXPECT_EQ(out.format.nChannels, 2);
    EXPECT_EQ(out.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(out.samples, samples);

    // These checks need soxi on the machine and are passed over without it. They read the header
    // with a second, independent parser; the frame count is 29404 / 4 = 7351.
    if (std::system("command -v soxi >/dev/null 2>&1") == 0) {
        EXPECT_EQ(run("soxi -r '" + dir.path() + "/out.wav'"), "22050\n");
        EXPECT_EQ(run("soxi -c '" + dir.path() + "/out.wav'"), "2\n");
        EXPECT_EQ(run("soxi -s '" + dir.path() + "/out.wav'"), std::to_string(samples.size() / 4) + "\n");
    }
}

TEST(EalPlay, RefusesWhatItCannotPlay)
{
    Dir dir;
    std::string base = "CE_WAVE_PACE=fast CE_WAVE_OUT='" + dir.path() + "/out.wav' " EALPLAY_BIN;
    // Each argument string brings its own leading space, so the empty one runs the program with no
    // arguments at all.
    auto status = [&](const std::string& args) {
        return WEXITSTATUS(std::system((base + args + " 2>/dev/null").c_str()));
    };
    // Bad usage: 2.
    for (const char* args : {"", " -v 101 x.wav", " -v -1 x.wav", " -b 99999999999999999999 x.wav", " -n 0 x.wav",
                             " -b", " -x x.wav", " a.wav b.wav"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(status(args), 2);
    }
    // Files that cannot be played: 1, with the file named.
    EXPECT_EQ(status(" '" + dir.path() + "/missing.wav'"), 1);
    // An endless input that never looks like a WAV: reading has to stop once the head passes 1
    // MiB, or the program would not return.
    EXPECT_EQ(status(" /dev/zero"), 1);
    // A folder can be opened for reading on Linux and fails only at the first read, so this
    // reaches the error check after fread, not the one after fopen.
    EXPECT_EQ(run(base + " '" + dir.path() + "' 2>&1"), "ealplay: " + dir.path() + ": Is a directory\n");
    EXPECT_EQ(WEXITSTATUS(std::system((base + " --help >/dev/null").c_str())), 0);
    EXPECT_NE(run(base + " --help").find("exit status: 0 played, 1 the file cannot be read, 2 bad usage"),
              std::string::npos);
}

TEST(EalPlay, StreamsTheSamplesAfterAnyChunks)
{
    Dir dir;
    // A long chunk before the data, and a data chunk that says it is longer than the file: what the file
    // holds is played, in whole frames.
    std::string samples;
    for (int i = 0; i < 30001; ++i) samples.push_back(static_cast<char>(i * 13 + 1));
    auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    std::string file = "RIFF" + le32(0xFFFFFFF0u) + "WAVE";
    // The length is given because the bytes contain zeros. They say PCM, 1 channel, 11025 Hz,
    // 22050 bytes a second, 2 bytes a frame, 16 bits.
    file += "fmt " + le32(16) + std::string("\x01\x00\x01\x00\x11\x2B\x00\x00\x22\x56\x00\x00\x02\x00\x10\x00", 16);
    // The odd length calls for a pad byte, which the chunk walk must step over: 8 + 70001 + 1
    // bytes from offset 36 put the data header at 70046. That is beyond 17 reads of 4096 bytes, so
    // the header is found after the 18th.
    file += "LIST" + le32(70001) + std::string(70001, 'x') + std::string(1, '\0');
    file += "data" + le32(0xFFFFFF00u) + samples;
    {
        std::FILE* f = std::fopen((dir.path() + "/in.wav").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(file.data(), 1, file.size(), f);
        std::fclose(f);
    }
    std::string cmd =
        "CE_WAVE_PACE=fast CE_WAVE_OUT='" + dir.path() + "/out.wav' " EALPLAY_BIN " '" + dir.path() + "/in.wav'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<std::uint8_t> image;
    ce::wave::WavData out;
    std::string error;
    ASSERT_TRUE(ce::wave::readWholeFile(dir.path() + "/out.wav", image));
    ASSERT_TRUE(ce::wave::wavParse(image, out, error)) << error;
    // The last buffer gets 3541 bytes, half a frame too many, and is cut to 3540; with six full
    // buffers of 4410 that makes 30000.
    EXPECT_EQ(std::string(out.samples.begin(), out.samples.end()), samples.substr(0, 30000));
}

// The output path lies in a folder that does not exist, while the input is a valid file, so the
// status must be 3 and not 1.
TEST(EalPlay, AnOutputThatDoesNotOpenIsAFailureOfTheAudioLayer)
{
    Dir dir;
    {
        ce::wave::WavWriter w;
        ASSERT_TRUE(w.open(dir.path() + "/in.wav", ce::wave::pcmFormat(1, 11025, 16)));
        const std::uint8_t silence[200] = {};
        ASSERT_TRUE(w.append(silence, sizeof silence));
    }
    const std::string out = dir.path() + "/no/such/folder/out.wav";
    const std::string cmd = "CE_WAVE_PACE=fast CE_WAVE_OUT='" + out + "' " EALPLAY_BIN " '" + dir.path() + "/in.wav'";
    EXPECT_EQ(WEXITSTATUS(std::system((cmd + " 2>/dev/null").c_str())), 3);
    const std::string said = run(cmd + " 2>&1");
    // Searching backwards from position 0 matches only at the start of the text. The error number
    // after the colon is left open.
    EXPECT_EQ(said.rfind("ealplay: output device 0 did not open for " + dir.path() +
                             "/in.wav (11025 Hz, 1 channels, 16 bits; CE_WAVE_OUT=" + out + "): ",
                         0),
              0u)
        << said;
}
