// ealrecord run as a program: what the input stand-in delivers arrives in the WAV file it writes.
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

// The input holds 11026 bytes, 5513 samples or half a second at 11025 Hz, while the recorder is
// asked for 800 ms. So one run checks both halves of the output: the bytes copied from the input,
// then zeros until the asked duration is reached.
TEST(EalRecord, RecordsTheInputForTheAskedDuration)
{
    Dir dir;
    const WAVEFORMATEX f = ce::wave::pcmFormat(1, 11025, 16);
    std::vector<std::uint8_t> samples(11026);  // half a second
    // The byte pattern runs 3, 20, 37 and so on modulo 256. As 17 is odd it repeats only after 256
    // bytes, so a shifted or dropped stretch shows up in the comparison.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 17 + 3);
    {
        // The block ends the writer's lifetime before the recorder is started on the same file.
        ce::wave::WavWriter w;
        ASSERT_TRUE(w.open(dir.path() + "/in.wav", f));
        ASSERT_TRUE(w.append(samples.data(), samples.size()));
    }
    std::string cmd = "CE_WAVE_PACE=fast CE_WAVE_IN='" + dir.path() + "/in.wav' " EALRECORD_BIN " -d 800 -g 50 '" +
        dir.path() + "/rec.wav'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);

    std::vector<std::uint8_t> image;
    ce::wave::WavData out;
    std::string error;
    ASSERT_TRUE(ce::wave::readWholeFile(dir.path() + "/rec.wav", image));
    ASSERT_TRUE(ce::wave::wavParse(image, out, error)) << error;
    EXPECT_EQ(out.format.nChannels, 1);
    EXPECT_EQ(out.format.nSamplesPerSec, 11025u);
    // 800 ms at 11025 Hz are 8820 samples of two bytes, 17640 bytes. This is an ASSERT because
    // std::equal below reads 11026 bytes of the output without checking its length; the last 6614
    // bytes must be zero.
    ASSERT_EQ(out.samples.size(), 8820u * 2);  // 800 ms
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), out.samples.begin()));
    for (std::size_t i = samples.size(); i < out.samples.size(); ++i) ASSERT_EQ(out.samples[i], 0) << i;

    // A second opinion from a separate WAV reader, skipped where soxi is not installed.
    if (std::system("command -v soxi >/dev/null 2>&1") == 0) {
        EXPECT_EQ(run("soxi -s '" + dir.path() + "/rec.wav'"), "8820\n");
        EXPECT_EQ(run("soxi -b '" + dir.path() + "/rec.wav'"), "16\n");
    }
}

TEST(EalRecord, RefusesBadOptions)
{
    Dir dir;
    std::string base = EALRECORD_BIN;
    // Besides values out of range or malformed, the list has an option without its value, an
    // unknown option, no arguments at all and two output files.
    for (const char* args : {" -c 3 out.wav", " -w 12 out.wav", " -g -5 out.wav", " -g 101 out.wav", " -r 99x out.wav",
                             " -d", " -q out.wav", "", " a.wav b.wav"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(WEXITSTATUS(std::system((base + args + " 2>/dev/null").c_str())), 2);
    }
    EXPECT_EQ(WEXITSTATUS(std::system((base + " '" + dir.path() + "/no/such/dir/x.wav' 2>/dev/null").c_str())), 1);
    EXPECT_EQ(WEXITSTATUS(std::system((base + " --help >/dev/null").c_str())), 0);
    EXPECT_NE(run(base + " --help").find("exit status: 0 recorded, 1 the file cannot be written, 2 bad usage"),
              std::string::npos);
}

TEST(EalRecord, AnInputThatDoesNotOpenIsAFailureOfTheAudioLayer)
{
    Dir dir;
    const std::string in = dir.path() + "/missing.wav";
    const std::string cmd =
        "CE_WAVE_PACE=fast CE_WAVE_IN='" + in + "' " EALRECORD_BIN " -d 100 '" + dir.path() + "/rec.wav'";
    // The command runs twice: here for its exit status, then with stderr joined to stdout for its
    // message.
    EXPECT_EQ(WEXITSTATUS(std::system((cmd + " 2>/dev/null").c_str())), 3);
    const std::string said = run(cmd + " 2>&1");
    EXPECT_EQ(
        said.rfind("ealrecord: input device 0 did not open for 11025 Hz, 1 channels, 16 bits (CE_WAVE_IN=" + in + "): ",
                   0),
        0u)
        << said;
}
