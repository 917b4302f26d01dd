// The assistant program as a user runs it: usage and exit codes, the sample session over a copy of the
// sample data folder, and a failing expect.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

Result run(const std::string& arguments, const std::string& before = "")
{
    std::string command = before + std::string(ASSISTANT_BIN) + " " + arguments + " 2>&1";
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
    Result unknown = run("--frobnicate");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out.rfind("assistant: unknown option '--frobnicate'\n", 0), 0u) << unknown.out;
    Result incomplete = run("--data");
    EXPECT_EQ(incomplete.status, 2);
    EXPECT_EQ(incomplete.out.rfind("assistant: --data needs a value\n", 0), 0u) << incomplete.out;
    EXPECT_EQ(run("--data " + dir.path() + "/missing").status, 2);
    Result malformed = run(options() + " --script " + script("start -Len_us\nfly to the moon\n"));
    EXPECT_EQ(malformed.status, 2);
    EXPECT_NE(malformed.out.find("line 2"), std::string::npos);
}

// Scripts and commands that cannot do what they say fail with a message: they used to run nothing and exit
// 0 (a folder as the script), read /dev/zero for ever, or wait 30 s for audio that never came.
TEST_F(Assistant, FailuresAreReportedNotPassedOver)
{
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        const char* message;
    };
    // A data folder whose settings file is a folder, or holds bytes that are not text.
    auto folder = [&](const std::string& name, bool registryFolder) {
        const fs::path d = fs::path(dir.path()) / name;
        fs::create_directories(d);
        if (registryFolder)
            fs::create_directories(d / "registry.txt");
        else
            std::ofstream(d / "registry.txt", std::ios::binary) << std::string("[HK\xFF\x00\x80]\n", 8);
        return d.string();
    };
    // Each script in a file of its own.
    auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.path() + "/" + name) << text;
        return dir.path() + "/" + name;
    };
    const Case cases[] = {
        {"folder as the script", options() + " --script " + dir.path(), 2, "is a folder"},
        {"endless script", options() + " --script /dev/zero", 2, "line 1: longer than 4096 bytes"},
        {"long line", options() + " --script " + file("long.txt", std::string(5000, 'x') + "\n"), 2,
         "line 1: longer than 4096 bytes"},
        {"NUL in a line", options() + " --script " + file("nul.txt", std::string("start -Len_us\nquit\0\n", 20)), 2,
         "line 2: holds a NUL byte"},
        {"missing sound file",
         options() + " --script " + file("pcm.txt", "start -Len_us\npcm /nonexistent.pcm\nquit\n"), 1,
         "pcm: cannot read /nonexistent.pcm: No such file or directory"},
        {"endless sound file", options() + " --script " + file("zero.txt", "start -Len_us\npcm /dev/zero\nquit\n"), 1,
         "pcm: cannot read /dev/zero: larger than 128 MiB"},
        {"folder to record", options() + " --script " + file("record.txt", "record " + dir.path() + "\n"), 1,
         "is a folder"},
        {"settings file a folder",
         "--data " + folder("folder-registry", true) + " --audio " + dir.path() + "/audio --script " +
             file("quit.txt", "quit\n"),
         2, "registry.txt is a folder"},
        {"settings file not text",
         "--data " + folder("binary-registry", false) + " --audio " + dir.path() + "/audio --script " +
             file("quit.txt", "quit\n"),
         0, "registry.txt is not UTF-8 text (byte 3)"},
        {"acoustic model id longer than the program keeps",
         options() + " --script " + file("model.txt", "start -A99999999999999\nquit\n"), 2,
         "line 1: the acoustic model id 99999999999999 is longer than 11 characters"},
        {"locale longer than the program keeps",
         options() + " --script " + file("locale.txt", "start -Len_us_xx\nquit\n"), 2,
         "line 1: the locale en_us_xx is longer than 7 characters"},
        {"no such menu command", options() + " --script " + file("menu.txt", "start -Len_us\nmenu 12345\nquit\n"), 1,
         "menu: 12345 is no command of the menu bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST_F(Assistant, SampleSessionRunsToTheEndAndTheReplyLandsInTheOutbox)
{
    const fs::path outbox = data + "/Mail/IMAP4/Outbox/new";
    std::set<fs::path> before;
    for (const auto& e : fs::directory_iterator(outbox)) before.insert(e.path());
    // The sample script as it stands, run from another folder: its files are found beside it.
    Result r = run(options() + " --script " + SAMPLES_DIR + "/scripts/assistant_session.txt", "cd / && ");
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

// A run on its own copy of the sample data leaves nothing in the temporary folder; with --keep the data copy and
// the audio folder stay, and are the folders it printed.
TEST_F(Assistant, RunsLeaveNoFoldersBehindUnlessKept)
{
    const std::string quick = script("start -Len_us\ndialog 127 1 click\nsay 5 what time is it\nquit\n");
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        const fs::path tmp = dir.path() + (keep ? "/tmp-kept" : "/tmp-plain");
        fs::create_directories(tmp);
        Result r = run(std::string(keep ? "--keep " : "") + "--script " + quick, "TMPDIR=" + tmp.string() + " ");
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("reply: It is 9:00 AM."), std::string::npos) << r.out;
        std::set<std::string> left, printed;
        for (const auto& e : fs::directory_iterator(tmp)) left.insert(e.path().string());
        for (const char* key : {"data: ", "audio: "}) {
            const std::size_t at = r.out.find(key);
            if (at != std::string::npos)
                printed.insert(r.out.substr(at + std::strlen(key), r.out.find('\n', at) - at - std::strlen(key)));
        }
        EXPECT_EQ(left, printed) << r.out;
        EXPECT_EQ(left.size(), keep ? 2u : 0u);
        std::size_t withData = 0, withAudio = 0;
        for (const std::string& folder : left) {
            withData += fs::exists(fs::path(folder) / "registry.txt");
            for (const auto& e : fs::directory_iterator(folder)) withAudio += e.path().extension() == ".wav";
        }
        EXPECT_EQ(withData, keep ? 1u : 0u);  // the data copy
        EXPECT_GE(withAudio, keep ? 1u : 0u);  // the spoken reply (and the copy's answer.wav)
    }
}

// An interrupted run removes its folders too: the assistant waits for script lines on a pipe, is sent SIGTERM
// once its folders exist, and ends with 128 + SIGTERM, leaving the temporary folder empty.
TEST_F(Assistant, AnInterruptedRunLeavesNoFoldersBehind)
{
    const std::string tmp = dir.path() + "/tmp", fifo = dir.path() + "/in";
    fs::create_directories(tmp);
    const std::string shell = "mkfifo " + fifo + " && (TMPDIR=" + tmp + " " + ASSISTANT_BIN + " <" + fifo +
        " >/dev/null 2>&1 & pid=$!; exec 3>" + fifo + "; for i in $(seq 100); do [ \"$(ls " + tmp +
        " | wc -l)\" -ge 3 ] && break; sleep 0.1; done; sleep 0.3; ls " + tmp +
        " | wc -l; kill -TERM $pid; wait $pid; echo $?)";
    std::FILE* pipe = popen(shell.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    std::string out;
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    EXPECT_EQ(out, "3\n143\n");  // data, audio and device root while it ran; then the status of SIGTERM
    EXPECT_TRUE(fs::is_empty(tmp)) << out;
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

// A message far larger than the store reads at once (a film attached) is listed and read aloud like any other,
// and stays whole in its folder; reading it used to hold the service thread past the program's end.
TEST_F(Assistant, AHugeMessageInTheInboxIsReadAndKeptWhole)
{
    std::string text = "From: Big Sender <big@example.org>\nTo: me@example.net\nSubject: Video\n"
                       "Date: Wed, 13 Mar 2002 08:50:00 +0000\nMIME-Version: 1.0\n"
                       "Content-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n"
                       "The film is attached.\n--b\nContent-Type: video/mp4; name=\"film.mp4\"\n"
                       "Content-Disposition: attachment; filename=\"film.mp4\"\nContent-Transfer-Encoding: base64\n\n";
    const std::string line = std::string(76, 'A') + "\n";
    while (text.size() < (std::size_t(24) << 20)) text += line;
    text += "--b--\n";
    const fs::path big = fs::path(data) / "Mail/IMAP4/Inbox/new/1015980000.M9P1Q9.big";
    std::ofstream(big, std::ios::binary) << text;
    Result r = run(options() + " --script " +
                   script("start -Len_us\ndialog 127 1 click\nsay 5 go to Inbox@programname\n"
                          "expect You have 4 unread messages\nsay 6 read message two\n"
                          "expect From: Big Sender, Subject: Video, The film is attached.\nquit\n"));
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(fs::exists(fs::path(data) / "Mail/IMAP4/Inbox/cur/1015980000.M9P1Q9.big:2,S")) << r.out;
    EXPECT_EQ(fs::file_size(fs::path(data) / "Mail/IMAP4/Inbox/cur/1015980000.M9P1Q9.big:2,S"), text.size());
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

// Chinese text in English replies is spoken, not read as question marks: a calendar summary and a contact's
// spouse in UTF-8 files, and a Big5 sender, subject and body in the Inbox. Each reply is handed over whole and
// makes audible speech.
TEST_F(Assistant, ChineseNamesAndBigFiveMailInEnglishRepliesReachTheVoiceWhole)
{
    std::ofstream(data + "/Calendar/wang.ics", std::ios::binary)
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:tea-wang\r\n"
           "DTSTAMP:20020301T000000Z\r\nDTSTART:20020313T070000\r\nDTEND:20020313T073000\r\n"
           "SUMMARY:Tea with 王小明\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    std::string card = readFile(data + "/Contacts/mary-chen.vcf");
    card.insert(card.rfind("END:VCARD"), "RELATED;TYPE=spouse;VALUE=text:王小明\r\n");
    std::ofstream(data + "/Contacts/mary-chen.vcf", std::ios::binary) << card;
    // Big5: 王小明 a4fd a470 a9fa, 會議 b77c c4b3, the body 明天下午三點開會。
    std::ofstream(data + "/Mail/IMAP4/Inbox/new/1016008200.M9P1Q9.big5", std::ios::binary)
        << "From: =?big5?B?pP2kcKn6?= <wang@example.com.tw>\r\nTo: you@example.com\r\n"
           "Subject: =?big5?B?t3zEsyB0aW1l?=\r\nDate: Wed, 13 Mar 2002 08:30:00 +0000\r\n"
           "Message-ID: <big5-1@example.com.tw>\r\nMIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=big5\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
           "\xa9\xfa\xa4\xd1\xa4\x55\xa4\xc8\xa4\x54\xc2\x49\xb6\x7d\xb7\x7c\xa1\x43\r\n";
    const fs::path audio = dir.path() + "/audio";
    Result r = run(options() + " --script " +
                   script("start -Len_us\ndialog 127 1 click\n"
                          "say 5 go to Calendar@programname\nexpect OK\n"
                          "say 1 read appointment one\nexpect 7:00 AM Tea with 王小明.\n"
                          "say 5 go to Contacts@programname\nexpect OK\n"
                          "say 2 what is the spouse of Mary_Chen@contactname\nexpect The spouse is 王小明.\n"
                          "say 5 go to Inbox@programname\nexpect 4 unread messages\n"
                          "say 6 read message two\nexpect From: 王小明, Subject: 會議 time, 明天下午三點開會。\n"
                          "quit\n"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find('?'), std::string::npos) << r.out;
    // Every reply made speech; the ones with Chinese text are spoken by the voice, so they are not silent.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(audio)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 6u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::vector<std::uint8_t> image;
        ce::wave::WavData wav;
        std::string error;
        ASSERT_TRUE(ce::wave::readWholeFile(file.string(), image));
        ASSERT_TRUE(ce::wave::wavParse(image, wav, error)) << error;
        double energy = 0;
        const std::size_t samples = wav.samples.size() / 2;
        for (std::size_t i = 0; i + 1 < wav.samples.size(); i += 2) {
            const auto v = static_cast<std::int16_t>(wav.samples[i] | wav.samples[i + 1] << 8);
            energy += double(v) * v;
        }
        EXPECT_GT(std::sqrt(energy / double(samples ? samples : 1)), 300.0);
    }
}

}  // namespace assistant_tool_test
