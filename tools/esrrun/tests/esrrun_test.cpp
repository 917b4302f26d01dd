// The esrrun tool's usage: help, bad options and bad input files exit with 2 and a message.
#include <fstream>
#include <iterator>
#include <vector>

#include "esrrun_tool.h"

using namespace esrrun_test;

namespace {

TEST(EsrrunTool, HelpGoesToStandardOutput)
{
    const Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: esrrun --data DIR"), std::string::npos);
    EXPECT_NE(r.out.find("Exit status"), std::string::npos);
}

class EsrrunInput : public ModelFolder {};

TEST_F(EsrrunInput, BadUsageExitsWithTwoAndAMessage)
{
    struct Case {
        std::string args;
        const char* message;
    };
    const std::string tone = dir + "/tone-a.pcm";
    const Case cases[] = {
        {data() + "--mode 3 " + tone, "bad value for --mode"},
        {data() + "--threshold 11 " + tone, "bad value for --threshold"},
        {data() + "--vocab x " + tone, "bad value for --vocab"},
        {data() + "--bogus " + tone, "unknown option"},
        {data(), "no PCM file"},
        {tone, "no data folder"},
        {data() + "--mode", "needs a value"},
        {"--data /nonexistent " + tone, "cannot load /nonexistent/engdata.bin (edu 402)"},
        {data() + dir + "/missing.pcm", "cannot read"},
        {data() + "--vocab 99 " + tone, "esrRecoRegisterVocab failed (esr 20)"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
    }
}

TEST_F(EsrrunInput, TruncatedOrOddFilesAreRefused)
{
    // A WAV file of the tone whose data was cut off after its header said more.
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A',  'V',  'E',  'f', 'm',  't',
                                ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x11, 0x2B, 0,    0,   0x22, 0x56,
                                0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0x40, 0x1F, 0,   0};
    const uint32_t riff = 36 + 0x1F40;
    for (int i = 0; i < 4; ++i) wav[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    wav.resize(wav.size() + 1000, 0);
    std::ofstream(dir + "/cut.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    Result r = run(data() + dir + "/cut.wav");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("truncated WAV file (1044 of 8044 bytes)"), std::string::npos) << r.out;
    std::ofstream(dir + "/odd.pcm", std::ios::binary).write("abc", 3);
    r = run(data() + dir + "/odd.pcm");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("odd number of bytes"), std::string::npos) << r.out;
}

// The Mandarin model through the decoder: the zh_tw grammars (UTF-8 sources, compiled in Big5) and the
// spoken session's recordings of held-out voices, with list words in Chinese; words and translation in UTF-8.
TEST(EsrrunMandarin, ZhTwGrammarsHearTheHeldOutRecordings)
{
    struct Case {
        const char* grammar;
        const char* extra;
        const char* wav;
        const char* words;
        const char* translation;
    };
    const Case cases[] = {
        {"global", "--word programname=行事曆 --word programname=連絡人 ", "zh_go_to_contacts", "切換 到 連絡人",
         "command:goto name:連絡人"},
        {"calendar", "", "zh_todays_appointments", "今天 有 什麼 約會",
         "command:getdatelist output:read date:day,this,0,0,none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wav);
        const Result r =
            run(std::string("--grammar " SOURCE_DIR "/app/grammars/zh_tw/") + c.grammar +
                ".bnf --model " SOURCE_DIR "/models/zh_tw " + c.extra + SOURCE_DIR "/samples/voice/" + c.wav + ".wav");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(std::string("accepted ") + c.words + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("translation ") + c.translation + "\n"), std::string::npos) << r.out;
    }
}

}  // namespace
