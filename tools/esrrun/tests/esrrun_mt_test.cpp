// The esrrun tool end to end on the tone model: each tone file gives its word, the sequence both words, a
// tone outside the vocabularies a rejection with a threshold, silence no result, and training a baseform.
// The tool feeds from a second thread while the engine task recognises, so it also runs under the thread
// checker.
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

}  // namespace
