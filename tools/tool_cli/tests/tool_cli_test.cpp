// Every tool answers the shared options alike: --version, -h as --help, and an unknown option named as such.
#include <gtest/gtest.h>

#include <string>

#include "test_support/tool_run.h"

namespace {

using tooltest::Result;

struct Tool {
    const char* name;
    const char* unknown;  // arguments with an unknown option where the tool reads its options
};

// Each name serves twice: as the program's file name in the folder of binaries and as the name
// expected at the head of its output.
const Tool kTools[] = {
    {"kxcompile", "--bogus x.bnf"}, {"kxtranslate", "--bogus g.fst a"},
    {"kxdump", "--bogus"},          {"klattframes", "--bogus"},
    {"klatttracks", "--bogus"},     {"ealplay", "--bogus"},
    {"ealrecord", "--bogus"},       {"ttsaudio", "--bogus"},
    {"rtrun", "--bogus"},           {"vsxsay", "--bogus"},
    {"romanize", "--bogus"},        {"rulecheck", "--bogus x"},
    {"g2pbench", "--bogus"},        {"tonemodel", "--bogus"},
    {"esrrun", "--bogus"},          {"assistant", "--bogus"},
    {"vocabbuild", "--bogus"},      {"amtrain", "--bogus"},
};

// QX_BIN_DIR has to be defined by the build as a string literal. The path goes into the command
// without quotes.
std::string bin(const Tool& t) { return std::string(QX_BIN_DIR) + "/" + t.name; }

TEST(ToolOptions, VersionAndShortHelpExitWithZero)
{
    for (const Tool& t : kTools) {
        SCOPED_TRACE(t.name);
        // Standard error is dropped, so the comparison covers what the tool prints to standard
        // output.
        const Result version = tooltest::runCommand(bin(t) + " --version 2>/dev/null");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, std::string(t.name) + " (quintara) " + QX_VERSION + "\n");
        const Result help = tooltest::runCommand(bin(t) + " --help 2>/dev/null");
        const Result shortHelp = tooltest::runCommand(bin(t) + " -h 2>/dev/null");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(shortHelp.status, 0);
        EXPECT_EQ(shortHelp.out, help.out);
        // The first letter is left out so that both "Exit status" and "exit status" match.
        EXPECT_NE(help.out.find("xit status"), std::string::npos) << help.out;
    }
}

TEST(ToolOptions, AnUnknownOptionIsNamedAndExitsWithTwo)
{
    for (const Tool& t : kTools) {
        SCOPED_TRACE(t.name);
        // The order of the redirections matters: standard error is first sent to where the output
        // is captured, then standard output alone is dropped. The empty input keeps a tool that
        // reads it from waiting.
        const Result r = tooltest::runCommand(bin(t) + " " + t.unknown + " 2>&1 </dev/null >/dev/null");
        EXPECT_EQ(r.status, 2);
        // Searching backwards from position 0 can match at the very start alone, so the message
        // must come first while usage text may follow it.
        EXPECT_EQ(r.out.rfind(std::string(t.name) + ": unknown option '--bogus'\n", 0), 0u) << r.out;
    }
}

// After "--" the shared options are text, not options.
TEST(ToolOptions, SharedOptionsEndAtTheEndOfTheOptions)
{
    // The scan for shared options stops at "--", so rtrun receives "--version" as text and prints
    // it back with status 0.
    const Result r = tooltest::runCommand(std::string(QX_BIN_DIR) + "/rtrun -- --version 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "--version\n");
}

}  // namespace
