// kxcompile, kxtranslate and kxdump run as programs on the sample command grammar.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ce_testing/temp_env.h"
#include "test_support/tool_run.h"

namespace {

using tooltest::Result;

// Runs the command with its standard error joined to the output; status is the exit code.
Result run(const std::string& command) { return tooltest::runCommand(command + " 2>&1"); }

using Dir = ce::test::TempDir;

// Runs the three built programs through the shell and compares their exit status and exact text,
// with standard error joined in. One test carries the sample grammar from source through compiling
// to translation and listing, and the others cover compiler and loader failures, usage errors and
// inputs that never end. Files the tests create go into a temporary directory of their own, and
// later steps read what earlier ones compiled, so the order inside a test matters.
const std::string kSample = std::string(KX_SAMPLES_DIR) + "/commands.bnf";

TEST(KxTools, CompileTranslateAndDumpTheSampleGrammar)
{
    Dir dir;
    // The directory is given but no file name, so the name command.fst checked below comes from
    // the compiler.
    Result c = run(std::string(KXCOMPILE_BIN) + " trMode=1 fsgDirectory=" + dir.path() + " " + kSample);
    ASSERT_EQ(c.status, 0) << c.out;
    EXPECT_EQ(c.out, "");
    const std::string fst = dir.path() + "/command.fst";
    ASSERT_TRUE(std::filesystem::exists(fst));

    struct Case {
        const char* words;
        const char* expected;
    };
    // The first and last phrases differ only in the list name: smith is accepted from names and
    // refused from places, which shows that the list reaches the match.
    const Case cases[] = {
        {"call smith@names", "command:call name:smith\n"},
        {"Dial jones@names at the office", "command:call name:jones place:work\n"},
        {"show me tomorrow", "command:calendar date:day,next,0,0,none\n"},
        {"what is on next friday", "command:calendar date:weekday,next,6,0,future\n"},
        {"any appointments the third of march", "command:calendar date:3,3,0,0,future\n"},
        {"call home", "(none)\n"},
        {"call smith@places", "(none)\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.words);
        // The phrase is not quoted, so the shell splits it and each word arrives as its own
        // argument.
        Result t = run(std::string(KXTRANSLATE_BIN) + " " + fst + " " + k.words);
        // No match is exit status 1, so that a script can tell it from a translation.
        EXPECT_EQ(t.status, std::string(k.expected) == "(none)\n" ? 1 : 0);
        EXPECT_EQ(t.out, k.expected);
    }

    Result d = run(std::string(KXDUMP_BIN) + " " + fst);
    ASSERT_EQ(d.status, 0) << d.out;
    // Fragments are searched for instead of the whole listing, so other lines may change. The line
    // breaks inside them tie a match to a line's start or end.
    for (const char* line : {"version       SACQOR01\n", "nExterns      1\n",
                             "fsgFlags      0x410 SM_PHRASE_ALLOW_SILENCES SM_PHRASE_NO_INSERTIONS\n", "\n--- words\n",
                             ": '<names>'\n", "annotation 1: '"}) {
        EXPECT_NE(d.out.find(line), std::string::npos) << line << "\n" << d.out;
    }

    // The engine grammar of the same source, named after the source.
    std::filesystem::copy_file(kSample, dir.path() + "/commands.bnf");
    std::filesystem::copy_file(std::string(KX_SAMPLES_DIR) + "/days.bnf", dir.path() + "/days.bnf");
    // Neither fsgFile nor fsgDirectory is given, and the result is then expected beside the
    // source. That is why the source is compiled from its copy in the temporary directory.
    c = run(std::string(KXCOMPILE_BIN) + " enMode=1 fsgFlags=0x20 " + dir.path() + "/commands.bnf");
    ASSERT_EQ(c.status, 0) << c.out;
    d = run(std::string(KXDUMP_BIN) + " " + dir.path() + "/commands.fsg");
    EXPECT_EQ(d.status, 0);
    EXPECT_NE(d.out.find("nInterns      1\n"), std::string::npos) << d.out;
    // The 0x20 from the command line shows up here as SM_PHRASE_SHOW_SILENCES, where the first
    // dump had 0x10 and SM_PHRASE_ALLOW_SILENCES; 0x400 is in both.
    EXPECT_NE(d.out.find("fsgFlags      0x420 SM_PHRASE_SHOW_SILENCES SM_PHRASE_NO_INSERTIONS\n"), std::string::npos);
}

TEST(KxTools, FailuresPrintTheMessageAndExitWithOne)
{
    Dir dir;
    Result t;
    const std::string bad = dir.path() + "/bad.bnf";
    // The second line holds two spaces, a bar, a space and then the equals sign, which makes it
    // the column 5 of the expected message.
    std::ofstream(bad) << "<<a>> = call\n  | = .\n";
    Result c = run(std::string(KXCOMPILE_BIN) + " " + bad);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "syntax error in \"" + bad + "\", line 2, column 5\n");
    // colour=2 is well-formed for the tool, which reads it as an integer, so the refusal comes
    // from the compiler with status 1 and not from the usage check with 2.
    c = run(std::string(KXCOMPILE_BIN) + " trMode=1 colour=2 " + kSample);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "unknown parameter colour\n");
    // The compiler's messages name the parameters the tool takes.
    c = run(std::string(KXCOMPILE_BIN) + " fsgFile=" + dir.path() + "/x.fsg " + kSample);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "please specify trMode=1 for translation fsg or enMode=1 for engine fsg\n");
    // An empty text is still a valid NAME=VALUE, so this too is refused by the compiler and not as
    // bad usage.
    c = run(std::string(KXCOMPILE_BIN) + " trMode=1 fsgDirectory= " + kSample);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "fsgDirectory is empty\n");
    // An engine grammar with annotations is not a translation grammar.
    const std::string engine = dir.path() + "/engine.bnf";
    // Unlike the sample, this source compiles with neither trMode nor enMode. Its two annotations,
    // s and j, then lead the translation into the stack error that kxtranslate explains with an
    // extra line.
    std::ofstream(engine) << "<<a>> = call smith:s jones:j .\n";
    c = run(std::string(KXCOMPILE_BIN) + " fsgFile=" + dir.path() + "/engine.fsg " + engine);
    ASSERT_EQ(c.status, 0) << c.out;
    t = run(std::string(KXTRANSLATE_BIN) + " " + dir.path() + "/engine.fsg call smith jones");
    EXPECT_EQ(t.status, 1);
    EXPECT_NE(t.out.find("kxtranslate: " + dir.path() +
                         "/engine.fsg is not a translation grammar (compile it with trMode=1)\n"),
              std::string::npos)
        << t.out;
    t = run(std::string(KXTRANSLATE_BIN) + " " + dir.path() + "/none.fst call");
    EXPECT_EQ(t.status, 1);
    EXPECT_EQ(t.out, "can't open '" + dir.path() + "/none.fst' (No such file or directory)\n");
    // The broken source serves again here, as a readable file that is no compiled grammar.
    Result d = run(std::string(KXDUMP_BIN) + " " + bad);
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.out, bad + " does not appear to be a valid .fsg file\n");
}

TEST(KxTools, HelpExitsZeroAndBadUsageTwo)
{
    for (const char* tool : {KXCOMPILE_BIN, KXTRANSLATE_BIN, KXDUMP_BIN}) {
        SCOPED_TRACE(tool);
        Result h = run(std::string(tool) + " --help");
        EXPECT_EQ(h.status, 0);
        // rfind with position 0 can match only at the very start, so this asks whether the output
        // begins with "usage: ".
        EXPECT_EQ(h.out.rfind("usage: ", 0), 0u) << h.out;
        EXPECT_NE(h.out.find("exit status: 0 "), std::string::npos) << h.out;
        EXPECT_NE(h.out.find(", 2 bad usage\n"), std::string::npos) << h.out;
        EXPECT_EQ(run(tool).status, 2);
    }
    struct Case {
        std::string args;
        std::string message;
    };
    // These cases fail on the arguments alone, so g.fst need not exist. The value 0x100000000 is
    // 4294967296, one more than the largest accepted integer.
    const Case cases[] = {
        {std::string(KXCOMPILE_BIN) + " =1 " + kSample, "kxcompile: '=1' has no parameter name\n"},
        {std::string(KXCOMPILE_BIN) + " trMode " + kSample, "kxcompile: 'trMode' is not NAME=VALUE\n"},
        {std::string(KXCOMPILE_BIN) + " trMode=yes " + kSample,
         "kxcompile: trMode needs a 32-bit integer value, not 'yes'\n"},
        {std::string(KXCOMPILE_BIN) + " dbglevel=0x100000000 " + kSample,
         "kxcompile: dbglevel needs a 32-bit integer value, not '0x100000000'\n"},
        {std::string(KXCOMPILE_BIN) + " trMode=1",
         "kxcompile: the last argument must be the grammar source, not 'trMode=1'\n"},
        {std::string(KXTRANSLATE_BIN) + " g.fst", "kxtranslate: no words given\n"},
        {std::string(KXTRANSLATE_BIN) + " -x g.fst a", "kxtranslate: unknown option '-x'\n"},
        {std::string(KXCOMPILE_BIN) + " --bogus " + kSample, "kxcompile: unknown option '--bogus'\n"},
        {std::string(KXDUMP_BIN) + " --bogus", "kxdump: unknown option '--bogus'\n"},
        {std::string(KXDUMP_BIN) + " a b", "kxdump: one grammar file only\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        // Just the beginning is compared; whatever the tool prints after the message is left open.
        EXPECT_EQ(r.out.substr(0, c.message.size()), c.message);
    }
}

TEST(KxTools, EndlessInputsAreCutAtTheirCap)
{
    // /dev/zero delivers bytes without end, so a reader that relied on reaching the end of the
    // file would hang here instead of failing. Sources are capped at 64 MiB, compiled grammars at
    // 256 MiB.
    Result c = run(std::string(KXCOMPILE_BIN) + " trMode=1 fsgFile=/dev/null /dev/zero");
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.out, "can't read '/dev/zero' (longer than 64 MiB)\n");
    Result t = run(std::string(KXTRANSLATE_BIN) + " /dev/zero a");
    EXPECT_EQ(t.status, 1);
    EXPECT_EQ(t.out, "can't read '/dev/zero' (longer than 256 MiB)\n");
    Result d = run(std::string(KXDUMP_BIN) + " /dev/zero");
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.out, "can't read '/dev/zero' (longer than 256 MiB)\n");
}

}  // namespace
