// Failure paths of the Kx functions: bounded messages, files closed on every path, and grammars that must not
// accept more than their source says.
#include <gtest/gtest.h>

#include <dirent.h>

#include "code_page.h"
#include "fsg_file.h"
#include "grammar/kx.h"
#include "support/test_files.h"

using namespace grammar;
using namespace grammar_test;

namespace {

int openDescriptors()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

TEST(KxSafety, LongMessagesAreCutAndTerminated)
{
    TempDir dir;
    std::string name(5000, 'r');
    writeFile(dir.file("l.bnf"), "<<a>> = <" + name + "> .");
    EXPECT_EQ(compile({{"bnfFile", dir.file("l.bnf")}}), 1000);
    std::string m = message();
    EXPECT_EQ(m.size(), 999u);
    EXPECT_EQ(m.rfind("<rrr", 0), 0u);
    // A later success empties the message.
    writeFile(dir.file("ok.bnf"), "<<a>> = x .");
    EXPECT_EQ(compile({{"bnfFile", dir.file("ok.bnf")}}), 0);
    EXPECT_EQ(message(), "");
}

TEST(KxSafety, FilesAreClosedOnEveryPath)
{
    TempDir dir;
    writeFile(dir.file("inc.bnf"), "<x> = ( .");
    writeFile(dir.file("bad.bnf"), "INCLUDE inc. <<a>> = <x> .");
    writeFile(dir.file("ok.bnf"), "<<a>> = x .");
    writeFile(dir.file("junk.fsg"), "SACQOR01 but not a grammar");
    int before = openDescriptors();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(compile({{"bnfFile", dir.file("bad.bnf")}}), 1000);
        EXPECT_EQ(compile({{"bnfFile", dir.file("ok.bnf")}, {"fsgFile", dir.file("no/dir/x.fsg")}}), 1000);
        EXPECT_EQ(compile({{"bnfFile", dir.file("ok.bnf")}}), 0);
        void* g = nullptr;
        EXPECT_EQ(KxLoadFSG(dir.file("junk.fsg").c_str(), &g), 1000);
        EXPECT_EQ(g, nullptr);
        EXPECT_EQ(KxLoadFSG(dir.file("ok.fsg").c_str(), &g), 0);
        KxUnloadFSG(g);
    }
    EXPECT_EQ(openDescriptors(), before);
}

// A rule whose start state is entered again (tail recursion) is copied with a start of its own, so the loop
// cannot run into the other alternatives of the state it is copied into.
TEST(KxSafety, InlinedLoopsDoNotReachTheCallersOtherArcs)
{
    SelectCodePage(1252);
    TempDir dir;
    writeFile(dir.file("r.bnf"), "<<a>> = <d> | hello . <d> = one <d> | one .");
    ASSERT_EQ(compile({{"bnfFile", dir.file("r.bnf")}}), 0) << message();
    Fsg g("r", 0);
    ASSERT_EQ(trapped([&] { ReadFsgFile(&g, dir.file("r.fsg").c_str(), 0); }), "");
    int helloArcs = 0;
    for (const auto& s : g.states)
        for (const auto& a : s->arcs)
            if (a->word->str() && std::string(a->word->str()) == "hello") {
                ++helloArcs;
                EXPECT_EQ(s.get(), g.start());
            }
    EXPECT_EQ(helloArcs, 1);
}

// <c> loops back into <b>, which was being substituted when <c> was; a second use of <c> outside <b> builds it
// again there instead of copying arcs into <b>'s states (which were freed before the file was written).
TEST(KxSafety, MutualTailRecursionUsedTwice)
{
    SelectCodePage(1252);
    TempDir dir;
    const char* const sources[] = {"<<a>> = x:g <b> | w:g <c> . <b> = y <c> . <c> = z <b> | end .",
                                   "<<a>> = <c> x:g <b> . <b> = y <c> . <c> = z <b> | end ."};
    struct Case {
        int source;
        std::vector<std::string> words;
        const char* expected;
    };
    const Case cases[] = {
        {0, {"x", "y", "end"}, "g"},
        {0, {"x", "y", "z", "y", "end"}, "g"},
        {0, {"w", "end"}, "g"},
        {0, {"w", "z", "y", "end"}, "g"},
        {0, {"x", "end"}, "(none)"},
        {0, {"w", "y", "end"}, "(none)"},
        {0, {"w", "z", "end"}, "(none)"},
        {1, {"end", "x", "y", "end"}, "g"},
        {1, {"z", "y", "end", "x", "y", "z", "y", "end"}, "g"},
        {1, {"x", "y", "end"}, "(none)"},
        {1, {"end", "x", "end"}, "(none)"},
    };
    for (int k = 0; k < 2; ++k) {
        writeFile(dir.file("m" + std::to_string(k) + ".bnf"), sources[k]);
        ASSERT_EQ(compile({{"bnfFile", dir.file("m" + std::to_string(k) + ".bnf")}}), 0) << message();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << sources[c.source] << " " << testing::PrintToString(c.words));
        EXPECT_EQ(translate(dir.file("m" + std::to_string(c.source) + ".fsg"), c.words), c.expected);
    }
}

TEST(KxSafety, NullArgumentsAreRefused)
{
    char* result = nullptr;
    const char* words[] = {"x", nullptr};
    EXPECT_EQ(KxGetTranslation(nullptr, words, &result), 1000);
    EXPECT_EQ(message(), "no grammar");
    EXPECT_EQ(result, nullptr);
    void* g = nullptr;
    EXPECT_EQ(KxLoadFSG(nullptr, &g), 1000);
    EXPECT_EQ(KxSetlang(nullptr), 0);
    EXPECT_EQ(KxMemStats(), 0);
    EXPECT_EQ(KxCleanStatic(), 0);
}

}  // namespace
