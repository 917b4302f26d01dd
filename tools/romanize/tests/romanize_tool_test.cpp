// The romanize tool run as a program: annotated and plain output, code sets, bad input and usage.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "ce_testing/temp_env.h"
#include "test_support/bad_text.h"
#include "test_support/tool_run.h"

namespace {

using tooltest::Result;

Result run(const std::string& args, bool withStderr = false)
{
    return tooltest::runCommand(std::string(ROMANIZE_BIN) + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null"));
}

TEST(RomanizeTool, PrintsOneAnnotatedLinePerSentence)
{
    Result r = run("'Hello world. Call 3x4 now'");
    ASSERT_EQ(r.status, 0);
    // Blanks carry their count into the next word's annotation; the blank after "." stays in the sentence.
    EXPECT_EQ(r.out, " `gFu.5_Hello   `gFu.8_world.\n `gFu.4_Call   `gXu.4_3 cheng2 4   `gFu.4_now\n");
}

TEST(RomanizeTool, PlainDropsAnnotations)
{
    Result r = run("--plain 'Mail abc@xyz.com today'");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Mail a b c at xyz com today\n");
}

// Word readings of polyphones as the tool prints them: each word's own reading from the data, and a toneless
// n-gram around a toned word takes that word's tones (睡覺 read shui4 jue2, 覺得很 jue2 de2 hen3).
TEST(RomanizeTool, PolyphoneWordsReadAsTheirWords)
{
    Result r = run("--plain '我覺得很好，去睡覺了。'");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("jue2de0hen3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("shui4jiao4le0"), std::string::npos) << r.out;
}

// The signs of English text reach the rules as their code page 1252 characters, and are shown as what they are
// (they were shown as "?", decoded as code page 950); the code sets that keep the text's characters show them too.
TEST(RomanizeTool, SignsAreShownAsThemselves)
{
    struct Case {
        const char* args;
        const char* shown;
    } const cases[] = {
        {"--plain 'Add \u00bd cup, 5 \u00d7 4 is 20'", "Add \u00bd cup,\n5 \u00d7 4 is 20\n"},
        {"--plain 'It is 5 \u00b5m, Acme\u2122 \u00a9 \u00a7 2'", "It is 5 \u00b5 m,\nAcme \u2122 \u00a9 \u00a7 2\n"},
        {"'Add \u00be cup'", " `gFu.3_Add   `gXu.2_\u00be   `gFu.4_cup\n"},
        {"--codeset 0x60201 '\u4f60 \u00bd \u00b5'", " \u4f60 \u00bd \u00b5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.shown);
    }
}

TEST(RomanizeTool, ZhuyinCodeSet)
{
    Result r = run("--codeset 0x60101 'ㄅㄚˊ x ㄅㄚ'");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, " Ba2 x Ba1 \n");
}

TEST(RomanizeTool, Big5BytesAreRead)
{
    Result r = run("--big5 --codeset 0x60201 \"$(printf 'a|\\244\\100')\"");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, " a \\|一\n");
}

TEST(RomanizeTool, BadInputAndUsage)
{
    struct Case {
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {"\"$(printf 'ab\\377')\"", 2, "byte 2 (0xFF) is not UTF-8 text"},
        {"--big5 \"$(printf 'ab\\244')\"", 2, "byte 2 (0xA4) is not code page 950 text"},
        {"--codeset 0x60100 x", 2, "unknown code set 0x60100"},
        {"--frob", 2, "unknown option '--frob'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = run(c.args, true);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
    Result help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: romanize", 0), 0u);
    EXPECT_NE(help.out.find("Exit status: 0 romanized, 1 "), std::string::npos) << help.out;
}

#ifdef QX_ROMANIZER_DICTIONARIES
// Everyday Traditional Chinese: every hanzi gets a syllable with its tone digit.
TEST(RomanizeTool, ReadsEveryHanziOfAParagraph)
{
    const std::string paragraph = "我們明天早上九點在公司開會，請大家準時到。會議結束以後，經理會說明下個月的工作計畫。"
                                  "如果你不能來，請先打電話告訴我。謝謝！";
    Result r = run("--plain '" + paragraph + "'");
    ASSERT_EQ(r.status, 0);
    int syllables = 0;
    for (char c : r.out) syllables += c >= '0' && c <= '4';
    int hanzi = 0;
    for (std::size_t i = 0; i < paragraph.size(); ++i) {
        auto b = static_cast<unsigned char>(paragraph[i]);
        // Three-byte UTF-8 sequences of the CJK ideographs block.
        if (b == 0xE4 || (b >= 0xE5 && b <= 0xE9)) ++hanzi;
    }
    EXPECT_EQ(syllables, hanzi) << r.out;
    EXPECT_NE(r.out.find("ming2tian1"), std::string::npos) << r.out;
}
#endif

// The trace file is written only when it exists before the program starts.
TEST(RomanizeTool, TraceFileOnlyWhenPresentAtStart)
{
    ce::test::TempDir dir;
    std::string cmd = "cd " + dir.path() + " && " + ROMANIZE_BIN + " hi >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_NE(std::system(("test -e " + dir.path() + "/rom.dbg").c_str()), 0);
    dir.write("rom.dbg", "old text\n");
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string trace = dir.read("rom.dbg");
    EXPECT_EQ(trace.rfind("---------------- START ------------------\n", 0), 0u) << trace;
    EXPECT_EQ(trace.find("old text"), std::string::npos);
    EXPECT_NE(trace.find("Romanizer::processSentence"), std::string::npos);
    EXPECT_GE(trace.size(), 42u);
    EXPECT_EQ(trace.substr(trace.size() - 42), "----------------  END  ------------------\n");
}

TEST(RomanizeTool, TextThatIsNotUtf8OrTooLongIsRefused)
{
    tooltest::expectBadTextRefused(std::string(ROMANIZE_BIN), "romanize");
}

}  // namespace
