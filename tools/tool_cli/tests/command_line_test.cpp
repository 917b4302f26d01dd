// A tool's command line: options and their values, numbers with a range, and the usage error each reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_cli.h"

namespace {

// The arguments as a program receives them, "tool" first.
struct Argv {
    // The given words become the arguments after the program's name. The pointers refer to the
    // strings in text, so text must not change once they are taken.
    explicit Argv(std::vector<std::string> words) : text(std::move(words))
    {
        // The name goes in before any pointer is taken, since inserting moves the strings and
        // would leave earlier pointers dangling.
        text.insert(text.begin(), "tool");
        for (std::string& w : text) pointers.push_back(w.data());
    }
    // The count includes "tool", so no words give 1. No null pointer closes the list, so a reader
    // has to stop at this count.
    int argc() const { return static_cast<int>(pointers.size()); }
    char** argv() { return pointers.data(); }
    std::vector<std::string> text;
    std::vector<char*> pointers;
};

// Reads `words` with one option of each kind: "-n" a number from 1 to 64, "-r" one of 8000 and 11025 (written
// in any base), "-s" text, "-x" a number whose bad value has its own message. Returns the result as
// "n=.. r=.. s=.. rest=.. files=.." or the usage error printed, with its status.
std::string readLine(std::vector<std::string> words)
{
    // The command line keeps pointers into this object, so it stays in scope for the whole read.
    Argv a(std::move(words));
    toolcli::CommandLine args(a.argc(), a.argv(), "tool", "usage: tool [-n N] FILE\n");
    long n = 4, r = 11025, x = 0;
    std::string s = "-", files, rest;
    // The capture starts before the first argument is read, because a usage error is printed from
    // inside the reading calls.
    testing::internal::CaptureStderr();
    int status = 0;
    while (status == 0 && args.next()) {
        bool ok = true;
        if (args.is("-n")) {
            ok = args.number(1, 64, &n);
        } else if (args.is("-r")) {
            // Base 0 lets the prefix choose the base, so "0x1f40" is read as 8000.
            ok = args.oneOf({8000, 11025}, &r, "bad rate '{}'", 0);
        } else if (args.is("-s")) {
            ok = args.value(&s, "-s needs a name");
        } else if (args.is("-x")) {
            ok = args.number(0, 9, &x, "-x takes a digit, not {}");
        } else if (args.is("--")) {
            // Taking the rest also moves the position to the end, so the next call of next() ends
            // the loop. The branch stands before the isOption() test because "--" has the form of
            // an option too.
            for (const std::string& w : args.rest()) rest += w + ",";
        } else if (args.isOption()) {
            // A lone "-" does not get here: isOption() wants a second character, so it is listed
            // as a file.
            status = args.usage(toolcli::unknownOption(args.current()));
        } else {
            files += args.current() + ",";
        }
        // The failed call has already printed its message, so just the status is set; calling
        // usage() here would print a second one.
        if (!ok) status = toolcli::kUsageStatus;
    }
    // The capture is ended ahead of both returns, so that the next call can start its own.
    const std::string err = testing::internal::GetCapturedStderr();
    if (status != 0) return std::to_string(status) + " " + err;
    return "n=" + std::to_string(n) + " r=" + std::to_string(r) + " s=" + s + " rest=" + rest + " files=" + files;
}

// The expected text is the whole string that readLine() returns, so each case also checks that the
// options it does not name keep their defaults.
struct Case {
    const char* name;
    std::vector<std::string> words;
    const char* expected;
};

TEST(CommandLine, ReadsOptionsValuesAndTheRest)
{
    const Case kCases[] = {
        {"nothing given: the defaults", {}, "n=4 r=11025 s=- rest= files="},
        {"values in range", {"-n", "64", "-r", "0x1f40", "-s", "a b"}, "n=64 r=8000 s=a b rest= files="},
        {"the lowest number", {"-n", "1"}, "n=1 r=11025 s=- rest= files="},
        {"a value that looks like an option", {"-s", "-n"}, "n=4 r=11025 s=-n rest= files="},
        {"files around options", {"a", "-n", "2", "b"}, "n=2 r=11025 s=- rest= files=a,b,"},
        {"'-' alone is a file", {"-"}, "n=4 r=11025 s=- rest= files=-,"},
        {"after '--' every word is the rest", {"--", "-n", "x"}, "n=4 r=11025 s=- rest=-n,x, files="},
    };
    for (const Case& c : kCases) {
        // The trace puts the case's name into a failure message, and as EXPECT_EQ does not stop
        // the test, the remaining cases still run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLine(c.words), c.expected);
    }
}

TEST(CommandLine, ReportsEachBadUsageWithTheUsageLine)
{
    // The leading "2 " is the status that readLine() puts before the captured text. 8001 lies
    // between 8000 and 11025, so it passes the range check in oneOf() and is refused by the search
    // among the choices.
    const Case kCases[] = {
        {"no value", {"-n"}, "2 tool: -n needs a value\nusage: tool [-n N] FILE\n"},
        {"no value, own message", {"-s"}, "2 tool: -s needs a name\nusage: tool [-n N] FILE\n"},
        {"above the range",
         {"-n", "65"},
         "2 tool: -n takes a number from 1 to 64, not '65'\nusage: tool [-n N] FILE\n"},
        {"below the range", {"-n", "0"}, "2 tool: -n takes a number from 1 to 64, not '0'\nusage: tool [-n N] FILE\n"},
        {"not a number", {"-n", "4x"}, "2 tool: -n takes a number from 1 to 64, not '4x'\nusage: tool [-n N] FILE\n"},
        {"empty", {"-n", ""}, "2 tool: -n takes a number from 1 to 64, not ''\nusage: tool [-n N] FILE\n"},
        {"beyond a long",
         {"-n", "99999999999999999999"},
         "2 tool: -n takes a number from 1 to 64, not '99999999999999999999'\nusage: tool [-n N] FILE\n"},
        {"own message with the value", {"-x", "10"}, "2 tool: -x takes a digit, not 10\nusage: tool [-n N] FILE\n"},
        {"not one of the choices", {"-r", "9000"}, "2 tool: bad rate '9000'\nusage: tool [-n N] FILE\n"},
        {"a choice's bound is no choice", {"-r", "8001"}, "2 tool: bad rate '8001'\nusage: tool [-n N] FILE\n"},
        {"unknown option", {"a", "--bogus"}, "2 tool: unknown option '--bogus'\nusage: tool [-n N] FILE\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readLine(c.words), c.expected);
    }
}

// A number option from a table: taken when named, failed (and reported) when its value is bad.
TEST(CommandLine, TakesNumberOptionsFromATable)
{
    Argv a({"-b", "7", "file", "-v", "101"});
    // With an empty usage text, the captured output is the reason line alone.
    toolcli::CommandLine args(a.argc(), a.argv(), "tool", "");
    // The start value -1 lies outside the 0 to 100 that "-v" accepts, so finding it again at the
    // end shows that a refused number leaves the variable alone.
    long bytes = 0, volume = -1;
    const toolcli::NumberOption numbers[] = {{"-b", 2, 9, &bytes}, {"-v", 0, 100, &volume}};
    testing::internal::CaptureStderr();
    // The loop goes on after a failure. "-b" takes 7, "file" matches no entry, and "-v" takes 101
    // before refusing it, so 101 is not met as a fourth argument and three results remain.
    std::vector<toolcli::Taken> taken;
    while (args.next()) taken.push_back(args.numberOption(numbers));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tool: -v takes a number from 0 to 100, not '101'\n");
    EXPECT_EQ(taken, (std::vector<toolcli::Taken>{toolcli::Taken::yes, toolcli::Taken::no, toolcli::Taken::failed}));
    EXPECT_EQ(bytes, 7);
    EXPECT_EQ(volume, -1);
}

}  // namespace
