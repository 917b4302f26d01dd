// rtrun run as a program over the linked rule program: the text's output, dictionary substitution, the report
// of a bad dictionary file, and the exit status of bad usage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "ce_testing/temp_env.h"
#include "test_support/bad_text.h"
#include "test_support/tool_run.h"

namespace {

using tooltest::run;

int status(const std::string& command)
{
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace

TEST(Rtrun, PrintsTheProgramsOutputForAText)
{
    EXPECT_EQ(run(RTRUN_BIN " hello world"), "hello world\n");
    EXPECT_EQ(run("echo 'from input' | " RTRUN_BIN), "from input\n");
}

TEST(Rtrun, DictionaryFileSubstitutesAndBadLinesAreReported)
{
    ce::test::TempDir dir;
    const std::string file = dir.path() + "/words.dict";
    std::ofstream(file) << "dr\tdoctor\nno tab here\n\tno key\nlast\tline";
    const std::string out = run(RTRUN_BIN " --dict 0='" + file + "' dr 2>&1");
    EXPECT_EQ(out,
              file + ":2: no TAB between key and value\n" + file + ":3: empty key\n" + file +
                  ":4: last line without a newline\ndoctor\n");
    EXPECT_EQ(status(RTRUN_BIN " --dict 0='" + dir.path() + "/missing' dr"), 1);
}

TEST(Rtrun, UsageAndFailures)
{
    EXPECT_EQ(status(RTRUN_BIN " --help"), 0);
    EXPECT_NE(run(RTRUN_BIN " --help").find("usage: rtrun"), std::string::npos);
    for (const char* bad : {" --dict", " --dict 3=x a", " --dict x a", " --frobnicate a"}) {
        EXPECT_EQ(status(std::string(RTRUN_BIN) + bad), 2) << bad;
    }
    // The program aborts on the text "abort": the engine reports the failure.
    EXPECT_EQ(status(RTRUN_BIN " abort"), 1);
    EXPECT_NE(run(RTRUN_BIN " abort 2>&1").find("engine error -3"), std::string::npos);
}

TEST(Rtrun, TextThatIsNotUtf8OrTooLongIsRefused) { tooltest::expectBadTextRefused(std::string(RTRUN_BIN), "rtrun"); }
