// ttsaudio run as a program: a tone through the "pcm" driver and through the device, compared with the sine
// it should be; raw input passed through unchanged; bad usage refused.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ce/wav_file.h"
#include "ce_testing/temp_env.h"

namespace {

// Each test drives the built program through a shell command line and judges it from outside: exit
// status, the two text streams and the file it leaves in a temporary folder. Audio results are
// read back as bytes, joined into 16-bit samples and either measured against a computed sine or
// compared byte for byte. The helpers hold no shared state, so the tests can run in any order.
struct Result {
    int status;
    std::string out, err;
};

// Runs the tool with the arguments (and environment assignments before it); standard output and error apart.
Result run(const std::string& env, const std::string& args, const std::string& dir)
{
    // The -1 stays when popen fails and also stands for an end other than a normal exit, so it
    // can't match the 0, 1 or 2 the tests expect.
    Result r{-1, "", ""};
    const std::string errFile = dir + "/stderr.txt";
    // The pipe carries standard output alone, hence the file for standard error. The shell splits
    // `args`, so callers must quote paths inside it themselves.
    if (std::FILE* p = popen((env + " " TTSAUDIO_BIN " " + args + " 2>'" + errFile + "'").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) r.out += buf;
        int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Read only after pclose has waited for the command, so the file is complete.
    if (std::FILE* f = std::fopen(errFile.c_str(), "rb")) {
        char buf[512];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) r.err.append(buf, n);
        std::fclose(f);
    }
    return r;
}

// Joins little-endian byte pairs: 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives 65535, which the
// cast turns into -1. The halved size drops an odd last byte.
std::vector<std::int16_t> samplesOf(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::int16_t> s(bytes.size() / 2);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return s;
}

// How far the samples stray from amplitude * sin(2 pi hz k / rate), at most.
double worstError(const std::vector<std::int16_t>& s, double hz, double amplitude, double rate)
{
    // No samples give 0, a perfect score, so callers must check the sample count as well.
    double worst = 0;
    for (std::size_t k = 0; k < s.size(); ++k)
        worst = std::max(worst, std::fabs(s[k] - amplitude * std::sin(2 * M_PI * hz * double(k) / rate)));
    return worst;
}

std::vector<std::uint8_t> bytesOf(const std::string& path)
{
    std::vector<std::uint8_t> image;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one.
    EXPECT_TRUE(ce::wave::readWholeFile(path, image)) << path;
    return image;
}

TEST(TtsAudio, ToneToAPcmFileIsTheSine)
{
    ce::test::TempDir dir;
    Result r =
        run("", "--tone 440 --seconds 0.5 --amplitude 8000 --rate 8000 '" + dir.path() + "/tone.pcm'", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::int16_t> s = samplesOf(bytesOf(dir.path() + "/tone.pcm"));
    EXPECT_EQ(s.size(), 4000u);
    // One step of tolerance leaves room for rounding the sine to whole samples.
    EXPECT_LE(worstError(s, 440, 8000, 8000), 1.0);
    EXPECT_NE(r.err.find("4000 samples at 8000 Hz"), std::string::npos) << r.err;
}

TEST(TtsAudio, ToneToTheDeviceArrivesInTheWaveOutput)
{
    ce::test::TempDir dir;
    const std::string wav = dir.path() + "/out.wav";
    Result r =
        run("CE_WAVE_PACE=fast CE_WAVE_OUT='" + wav + "'", "--tone 1000 --seconds 0.25 --mark-every 50 0", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ce::wave::WavData out;
    std::string error;
    ASSERT_TRUE(ce::wave::wavParse(bytesOf(wav), out, error)) << error;
    // The command names neither rate nor amplitude, so this and the 8000 below pin the defaults.
    EXPECT_EQ(out.format.nSamplesPerSec, 11025u);
    EXPECT_EQ(out.format.nChannels, 1);
    std::vector<std::int16_t> s = samplesOf(out.samples);
    // 0.25 s at 11025 Hz is 2756.25, so 2756 whole samples. The output may run longer and is cut
    // before comparing; a shorter one must stop here, since resize would pad it with zeros.
    ASSERT_GE(s.size(), 2756u);
    s.resize(2756);
    EXPECT_LE(worstError(s, 1000, 8000, 11025), 1.0);
    // A mark at the start of every 551 samples (50 ms): 2756 samples hold six, each reported once reached.
    for (int m = 1; m <= 6; ++m) EXPECT_NE(r.out.find("mark " + std::to_string(m) + " reported"), std::string::npos);
    // The sixth mark falls at 5 * 551 = 2755, the very last sample.
    EXPECT_NE(r.err.find("6 of 6 marks reported"), std::string::npos) << r.err;
}

TEST(TtsAudio, RawInputPassesUnchanged)
{
    ce::test::TempDir dir;
    std::string raw;
    for (int i = 0; i < 5001; ++i) {  // more than one part, and an odd last byte that is no sample
        // Multiples of 7 modulo 256 run through every byte value, zero and newline included,
        // before repeating.
        raw.push_back(static_cast<char>(i * 7));
    }
    dir.write("in.raw", raw);
    Result r = run("", "--raw '" + dir.path() + "/in.raw' '" + dir.path() + "/out.pcm'", dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::uint8_t> out = bytesOf(dir.path() + "/out.pcm");
    EXPECT_EQ(std::string(out.begin(), out.end()), raw.substr(0, 5000));
}

TEST(TtsAudio, HelpAndBadUsage)
{
    ce::test::TempDir dir;
    Result help = run("", "--help", dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: ttsaudio"), std::string::npos);
    EXPECT_NE(help.out.find("exit status: 0 written, 1 the input or the output failed, 2 bad usage"),
              std::string::npos);
    struct Case {
        const char* args;
        const char* message;
    };
    const Case usage[] = {
        {"", "no output given"},
        {"--tone abc x.pcm", "--tone: 'abc' is not a frequency"},
        {"--tone nan x.pcm", "--tone: 'nan' is not a frequency"},
        {"--seconds 1e10 x.pcm", "--seconds: '1e10' is not a length"},
        {"--rate 0 x.pcm", "--rate: '0' is not 8000 or 11025"},
        {"--rate 4294975321 x.pcm", "--rate: '4294975321' is not 8000 or 11025"},
        {"--buffers -1 x.pcm", "--buffers: '-1' is not a count"},
        {"--amplitude 40000 x.pcm", "--amplitude: '40000' is not an amplitude"},
        {"--colour 3 x.pcm", "unknown option '--colour'"},
        {"x.pcm --tone", "--tone needs a value"},
    };
    for (const Case& c : usage) {
        // Names the failing row, as all rows share the same checks.
        SCOPED_TRACE(c.args);
        Result r = run("", c.args, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    Result directory = run("", "--raw '" + dir.path() + "' x.pcm", dir.path());
    EXPECT_EQ(directory.status, 1);
    // The whole text is compared, so any extra output fails too.
    EXPECT_EQ(directory.err, "ttsaudio: " + dir.path() + ": Is a directory\n");
}

}  // namespace
