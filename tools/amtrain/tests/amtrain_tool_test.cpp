// amtrain run as a program: help, the refusals of bad usage and an unreadable input.
#include <gtest/gtest.h>

#include <string>

#include "test_support/tool_run.h"

namespace {

// Joins standard error to the captured output, so the message checks work whichever stream the
// tool writes to.
tooltest::Result run(const std::string& args)
{
    return tooltest::runCommand(std::string(AMTRAIN_BIN) + " " + args + " 2>&1");
}

}  // namespace

TEST(AmtrainTool, HelpGoesToStandardOutput)
{
    // Standard error is thrown away here, so the text found below can only have come from standard
    // output.
    const tooltest::Result r = tooltest::runCommand(std::string(AMTRAIN_BIN) + " --help 2>/dev/null");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("usage: amtrain"), std::string::npos);
    EXPECT_NE(r.out.find("exit status"), std::string::npos);
}

TEST(AmtrainTool, RefusesBadUsage)
{
    // Each row is meant to trip one check, so the values around the bad one have to stay
    // acceptable: /tmp, for example, is an existing folder, which lets the later rows get as far
    // as their own option.
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"", "--dict, --train and --out are needed"},
        {"--dict d --train t", "--dict, --train and --out are needed"},
        {"--dict d --train t --out /nonexistent-folder", "is not a folder"},
        {"--dict d --train t --out /tmp --mixtures 6", "1, 2, 4, 8 or 16"},
        {"--dict d --train t --out /tmp --threads 0", "from 1 to 64"},
        {"--dict d --train t --out /tmp --labels 600", "from 123 to 554"},
        {"--dict d --train t --out /tmp --name model", "must begin with t"},
        {"--dict d --train t --out /tmp --language zh", "en_us or zh_tw"},
        {"--bogus 1", "unknown option '--bogus'"},
        {"--dict", "missing value after --dict"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const tooltest::Result r = run(c.args);
        // Status 2 means bad usage, as distinct from the 1 expected for input that cannot be read.
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

TEST(AmtrainTool, UnreadableInputExitsWithOne)
{
    // The command line itself is complete and its output folder exists, so the failure comes from
    // reading input. Both inputs are absent, and the message expected is the dictionary's.
    const tooltest::Result r = run("--dict /nonexistent.dict --train /nonexistent.tsv --out /tmp");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("cannot read the dictionary /nonexistent.dict"), std::string::npos) << r.out;
}
