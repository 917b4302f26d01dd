// The esrrun tool's usage: help, bad options and bad input files exit with 2 and a message.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "ce/byte_order.h"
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

// Sound files and data folders that cannot be what they claim exit with 2 and say why; they used to be taken
// as raw PCM (a four-byte "RIFF"), cut silently (a data chunk longer than the file), converted whole into
// hundreds of megabytes (a 1 Hz WAV file), or loaded with their prompts cut off (audprmts.bin).
TEST_F(EsrrunInput, SoundFilesAndCollectionsThatCannotBeWholeAreRefused)
{
    // A mono 16-bit WAV file of `rate` with `bytes` of samples whose data chunk claims `declared` bytes.
    auto wavFile = [&](const char* name, uint32_t rate, uint32_t bytes, uint32_t declared) {
        std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
        for (uint32_t v : {16u}) ce::appendLe32(wav, v);
        for (uint16_t v : {1, 1}) ce::appendLe16(wav, v);
        for (uint32_t v : {rate, rate * 2}) ce::appendLe32(wav, v);
        for (uint16_t v : {2, 16}) ce::appendLe16(wav, v);
        wav.insert(wav.end(), {'d', 'a', 't', 'a'});
        ce::appendLe32(wav, declared);
        wav.resize(wav.size() + bytes, 0x10);
        ce::writeLe32(wav.data() + 4, static_cast<uint32_t>(wav.size() - 8));
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
        return path;
    };
    // A copy of the model folder whose audprmts.bin keeps `keep` of its bytes.
    auto cutPrompts = [&](const char* name, double keep) {
        const std::string copy = dir + "/" + name;
        std::filesystem::create_directory(copy);
        for (const char* f : {"engdata.bin", "vocabs.bin", "audprmts.bin"})
            std::filesystem::copy_file(dir + "/" + f, copy + "/" + f);
        const auto size = std::filesystem::file_size(copy + "/audprmts.bin");
        std::filesystem::resize_file(copy + "/audprmts.bin", static_cast<std::uintmax_t>(size * keep));
        return "--data " + copy + " ";
    };
    std::ofstream(dir + "/riff.wav", std::ios::binary).write("RIFF", 4);
    const std::string grammar = dir + "/alpha.bnf";
    std::ofstream(grammar) << "<<top>> = alpha .\n";
    const std::string tone = dir + "/tone-a.pcm";
    struct Case {
        const char* name;
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"a 1 Hz WAV file", data() + wavFile("slow.wav", 1, 33000, 33000),
         "slow.wav: a sample rate of 1 Hz is not 8000 to 192000 Hz"},
        {"a rate above any recording", data() + wavFile("fast.wav", 400000, 2000, 2000),
         "a sample rate of 400000 Hz is not 8000 to 192000 Hz"},
        {"a data chunk past the file's end", data() + wavFile("past.wav", 11025, 2000, 1000000),
         "past.wav: truncated WAV file (its data chunk runs past the end of the file's 2044 bytes)"},
        {"a four-byte RIFF file", data() + dir + "/riff.wav",
         "riff.wav: truncated WAV file (4 bytes, no whole header)"},
        {"a sound file without end", data() + "/dev/zero", "/dev/zero: larger than 128 MiB"},
        {"an empty audprmts.bin", cutPrompts("empty", 0) + tone, "audprmts.bin is not a whole data collection (edu 1)"},
        {"half an audprmts.bin", cutPrompts("half", 0.5) + tone, "audprmts.bin is not a whole data collection (edu 1)"},
        {"a dictionary without end", "--grammar " + grammar + " --dict /dev/zero " + tone,
         "the dictionary /dev/zero is larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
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
