// The esrrun tool end to end on the tone model: each tone file gives its word, the sequence both words, a
// tone outside the vocabularies a rejection with a threshold, silence no result, and training a baseform.
// The tool feeds from a second thread while the engine task recognises, so it also runs under the thread
// checker.
#include <fstream>
#include <iterator>
#include <vector>

#include "ce/byte_order.h"
#include "esrrun_tool.h"

using namespace esrrun_test;

namespace {

class EsrrunRun : public ModelFolder {};

TEST_F(EsrrunRun, ToneFilesGiveTheirWords)
{
    struct Case {
        const char* file;
        const char* options;
        const char* lines;
    };
    const Case cases[] = {
        {"tone-a.pcm", "", "accepted alpha\nannotation 1\ntext alpha\n"},  // mode 0: the result after the stop
        {"tone-b.pcm", "--mode 1 ", "accepted beta\nannotation 2\ntext beta\n"},
        {"tone-c.pcm", "--mode 2 ", "accepted gamma\nannotation 3\ntext gamma\n"},
        {"tone-a.pcm", "--mode 1 --vocab 1 ", "accepted alpha\n"},
        {"sequence.pcm", "--mode 1 ", "accepted alpha beta\nannotation 10\nannotation 20\ntext alpha beta\n"},
        {"other-d.pcm", "--mode 1 --threshold 5 ", "rejected "},
    };
    for (const Case& c : cases) {
        const Result r = run(data() + c.options + dir + "/" + c.file);
        EXPECT_EQ(r.status, 0) << c.file << "\n" << r.out;
        EXPECT_NE(r.out.find(c.lines), std::string::npos) << c.file << "\n" << r.out;
        EXPECT_EQ(r.out.find("state 2\n"), 0u) << c.file << "\n" << r.out;
    }
}

TEST_F(EsrrunRun, WavFilesInAnotherFormatAreConverted)
{
    // Tone b as a 22050 Hz stereo WAV file: every sample twice in time and once per channel.
    std::ifstream in(dir + "/tone-b.pcm", std::ios::binary);
    const std::vector<char> pcm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> samples;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        for (int copy = 0; copy < 4; ++copy) samples.insert(samples.end(), {uint8_t(pcm[i]), uint8_t(pcm[i + 1])});
    }
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    for (uint32_t v : {16u}) ce::appendLe32(wav, v);
    for (uint16_t v : {1, 2}) ce::appendLe16(wav, v);
    for (uint32_t v : {22050u, 22050u * 4}) ce::appendLe32(wav, v);
    for (uint16_t v : {4, 16}) ce::appendLe16(wav, v);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    ce::appendLe32(wav, static_cast<uint32_t>(samples.size()));
    wav.insert(wav.end(), samples.begin(), samples.end());
    ce::writeLe32(wav.data() + 4, static_cast<uint32_t>(wav.size() - 8));
    std::ofstream(dir + "/tone-b.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    const Result r = run(data() + "--mode 1 " + dir + "/tone-b.wav");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("accepted beta\n"), std::string::npos) << r.out;
}

TEST_F(EsrrunRun, SilenceGivesNoResult)
{
    const Result r = run(data() + dir + "/silence.pcm");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out.find("accepted"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("state 1\n"), std::string::npos) << r.out;
}

TEST_F(EsrrunRun, TrainingPrintsTheBaseformOfTheTone)
{
    const Result r = run(data() + "--train " + dir + "/tone-b.pcm");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("baseform 1 2\n"), std::string::npos) << r.out;
}

TEST_F(EsrrunRun, TrainingAWordTooLongForTheServiceEndsWithItsError)
{
    // Two copies of the sequence and the tool's second of silence overrun the service's 400 frames: the
    // attempt ends with error 101 and the tool still removes the service and the engine.
    std::ifstream in(dir + "/sequence.pcm", std::ios::binary);
    const std::string pcm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir + "/long.pcm", std::ios::binary) << pcm << pcm;
    const Result r = run(data() + "--train " + dir + "/long.pcm");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("error 101\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("state 1\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("failed"), std::string::npos) << r.out;
}

}  // namespace
