// The assistant program as a user runs it: usage and exit codes, the sample session over a copy of the
// sample data folder, and a failing expect.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ce/wav_file.h"
#include "ce_testing/temp_env.h"

namespace assistant_tool_test {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
};

Result run(const std::string& arguments)
{
    std::string command = std::string(ASSISTANT_BIN) + " " + arguments + " 2>&1";
    Result r{-1, ""};
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
    int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Assistant : public ::testing::Test {
protected:
    void SetUp() override { fs::copy(ASSISTANT_DATA, data, fs::copy_options::recursive); }
    // The script file with the samples' paths made absolute.
    std::string script(std::string text)
    {
        const std::string absolute = std::string(SAMPLES_DIR) + "/";
        for (std::size_t at = 0; (at = text.find("samples/", at)) != std::string::npos; at += absolute.size())
            text.replace(at, 8, absolute);
        std::string path = dir.path() + "/script.txt";
        std::ofstream(path) << text;
        return path;
    }
    std::string options() { return "--data " + data + " --audio " + dir.path() + "/audio"; }

    ce::test::TempDir dir;
    std::string data = dir.path() + "/data";
    ce::test::ScopedEnv clock{"CE_CLOCK", "2002-03-13T09:00:00"};
};

TEST_F(Assistant, UsageAndBadUsage)
{
    Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: assistant"), std::string::npos);
    EXPECT_NE(help.out.find("Exit status"), std::string::npos);
    EXPECT_EQ(run("--frobnicate").status, 2);
    EXPECT_EQ(run("--data").status, 2);
    EXPECT_EQ(run("--data " + dir.path() + "/missing").status, 2);
    Result malformed = run(options() + " --script " + script("start -Len_us\nfly to the moon\n"));
    EXPECT_EQ(malformed.status, 2);
    EXPECT_NE(malformed.out.find("line 2"), std::string::npos);
}

TEST_F(Assistant, SampleSessionRunsToTheEndAndTheReplyLandsInTheOutbox)
{
    const fs::path outbox = data + "/Mail/IMAP4/Outbox/new";
    std::set<fs::path> before;
    for (const auto& e : fs::directory_iterator(outbox)) before.insert(e.path());
    Result r =
        run(options() + " --script " + script(readFile(std::string(SAMPLES_DIR) + "/scripts/assistant_session.txt")));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("heard: what is the mobile number of Ann Lee"), std::string::npos);
    EXPECT_NE(r.out.find("reply: Your reply was sent."), std::string::npos);
    // One new message in the Outbox, with the recording attached.
    std::vector<fs::path> sent;
    for (const auto& e : fs::directory_iterator(outbox))
        if (!before.count(e.path())) sent.push_back(e.path());
    ASSERT_EQ(sent.size(), 1u);
    std::string message = readFile(sent[0]);
    EXPECT_NE(message.find("audreply.wav"), std::string::npos);
    EXPECT_NE(message.find("Content-Transfer-Encoding: base64"), std::string::npos);
}

TEST_F(Assistant, FailingExpectEndsWithOne)
{
    Result r = run(options() + " --script " +
                   script("start -Len_us\ndialog 127 1 click\nsay 5 what time is it\nexpect It is 9:00\n"
                          "expect It is midnight\nsay 5 what time is it\n"));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("reply: It is 9:00 AM."), std::string::npos);
    EXPECT_NE(r.out.find("expected a reply containing \"It is midnight\""), std::string::npos);
    // The command after the failing expect did not run.
    EXPECT_EQ(r.out.find("heard: what time is it"), r.out.rfind("heard: what time is it"));
}

// Spoken replies hold speech: the one WAV file of a run with one reply, at 11025 Hz, lasts between 0.3 s
// and 10 s and has an RMS level well above silence. (Linking only some rule modules left the program's
// later phases out and every reply was written as a single silent sample.) The English reply, its digits
// read with English number words, is audible too.
TEST_F(Assistant, SpokenRepliesHoldSpeechInBothLanguages)
{
    struct Case {
        const char* locale;
        const char* command;
        const char* reply;
        bool audible;
    };
    for (const Case& c : {Case{"en_us", "say 5 what time is it", "reply: It is 9:00 AM.", true},
                          Case{"zh_tw", "say 5 現在 幾點", "reply: 現在是上午 09:00。", true}}) {
        SCOPED_TRACE(c.locale);
        const fs::path audio = dir.path() + "/audio-" + c.locale;
        Result r = run("--data " + data + " --audio " + audio.string() + " --script " +
                       script(std::string("start -L") + c.locale + "\ndialog 127 1 click\n" + c.command + "\nquit\n"));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.reply), std::string::npos) << r.out;
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(audio)) files.push_back(e.path());
        ASSERT_EQ(files.size(), 1u);
        std::vector<std::uint8_t> image;
        ce::wave::WavData wav;
        std::string error;
        ASSERT_TRUE(ce::wave::readWholeFile(files[0].string(), image));
        ASSERT_TRUE(ce::wave::wavParse(image, wav, error)) << error;
        ASSERT_EQ(wav.format.nSamplesPerSec, 11025u);
        ASSERT_EQ(wav.format.wBitsPerSample, 16);
        const std::size_t samples = wav.samples.size() / 2;
        EXPECT_GT(samples, 11025u * 3 / 10);
        EXPECT_LT(samples, 11025u * 10);
        double energy = 0;
        for (std::size_t i = 0; i + 1 < wav.samples.size(); i += 2) {
            const auto v = static_cast<std::int16_t>(wav.samples[i] | wav.samples[i + 1] << 8);
            energy += double(v) * v;
        }
        if (c.audible) {
            EXPECT_GT(std::sqrt(energy / double(samples ? samples : 1)), 300.0);
        }
    }
}

}  // namespace assistant_tool_test
