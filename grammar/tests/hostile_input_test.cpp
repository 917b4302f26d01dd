// Hostile grammar sources and phrases: deep nesting, long rule chains, grammars whose passes grow without
// bound, ambiguous translations, grammars that match nothing, bad tags and failed compiles with several roots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code_page.h"
#include "fsg_file.h"
#include "grammar/kx.h"
#include "rule_set.h"
#include "support/test_files.h"
#include "translation.h"

using namespace grammar;
using namespace grammar_test;

namespace {

class HostileInput : public ::testing::Test {
protected:
    void SetUp() override { SelectCodePage(1252); }
    void TearDown() override { KxCleanStatic(); }
    std::string source(const std::string& text)
    {
        writeFile(dir.file("g.bnf"), text);
        return dir.file("g.bnf");
    }
    // Compiles the text in translation (trMode=1) or engine (enMode=1) mode into the folder; "" or the message.
    std::string compileText(const std::string& text, bool translation)
    {
        int rc = compile(
            {{"bnfFile", source(text)}, {translation ? "trMode" : "enMode", "1"}, {"fsgDirectory", dir.path()}});
        return rc == 0 ? "" : message();
    }
    static std::string repeat(const std::string& s, int n)
    {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }
    TempDir dir;
};

TEST_F(HostileInput, GroupsNestAtMost200Deep)
{
    EXPECT_EQ(compileText("<<a>> = " + repeat("(", 200) + "x" + repeat(")", 200) + " -> ok .", true), "");
    EXPECT_EQ(translate(dir.file("a.fst"), {"x"}), "ok");
    // Far deeper than the stack holds without the limit.
    std::string deep = compileText("<<a>> = " + repeat("(", 100000) + "x" + repeat(")", 100000) + " .", true);
    EXPECT_EQ(deep.rfind("groups nested more than 200 deep in \"", 0), 0u) << deep;
    EXPECT_NE(deep.find("line 1, column 209"), std::string::npos) << deep;
}

TEST_F(HostileInput, RuleChainsCompileUpTo1000DeepAndAreRefusedBeyond)
{
    auto chain = [](int n) {
        std::string text = "<<r0>> = <r1> -> ok .\n";
        for (int i = 1; i < n; ++i) text += "<r" + std::to_string(i) + "> = <r" + std::to_string(i + 1) + "> .\n";
        return text + "<r" + std::to_string(n) + "> = x .\n";
    };
    for (bool translation : {true, false}) {
        SCOPED_TRACE(translation ? "translation" : "engine");
        EXPECT_EQ(compileText(chain(kMaxRuleDepth), translation), "");
        EXPECT_EQ(compileText(chain(20000), translation), "rules nested more than 1000 deep at <r1001>");
    }
    EXPECT_EQ(translate(dir.file("r0.fst"), {"x"}), "ok");
}

TEST_F(HostileInput, RulesSharedAtEveryLevelAreCheckedOnce)
{
    // Each of 40 rules refers twice to the next: 2^40 paths of references, one grammar per rule. The
    // translation grammar keeps them as sub-grammars; the engine grammar would inline 2^40 copies.
    std::string text = "<<r0>> = <r1> <r1> -> ok .\n";
    for (int i = 1; i < 40; ++i)
        text +=
            "<r" + std::to_string(i) + "> = <r" + std::to_string(i + 1) + "> <r" + std::to_string(i + 1) + "> | z .\n";
    text += "<r40> = x | y .\n";
    EXPECT_EQ(compileText(text, true), "");
    EXPECT_EQ(translate(dir.file("r0.fst"), {"z", "z"}), "ok");
    EXPECT_EQ(compileText(text, false), "<<r0>> is too large to compile (more than 4000000 arcs made)");
    // Recursion through shared rules is still found.
    EXPECT_EQ(compileText("<<a>> = <b> <c> .\n<b> = <d> x .\n<c> = <d> y .\n<d> = z | <c> w .", true),
              "illegal recursive use of <d>");
}

TEST_F(HostileInput, CompilesThatGrowPastTheArcBoundAreRefused)
{
    // Null-arc removal in an engine grammar grows with the square of a run of optional words, and its state
    // merging further: 400 make more than the bound allows. The same source as a translation grammar is small.
    const std::string optional = "<<a>> = " + repeat("x? ", 400) + "y -> ok .";
    EXPECT_EQ(compileText(optional, false), "<<a>> is too large to compile (more than 4000000 arcs made)");
    EXPECT_FALSE(fileExists(dir.file("a.fsg")));
    EXPECT_EQ(compileText(optional, true), "");
    EXPECT_EQ(translate(dir.file("a.fst"), {"x", "x", "y"}), "ok");
    // Below the bound both modes compile.
    EXPECT_EQ(compileText("<<a>> = " + repeat("x? ", 100) + "y .", false), "");
    EXPECT_TRUE(fileExists(dir.file("a.fsg")));
}

TEST_F(HostileInput, AmbiguousTranslationsTakePolynomialSteps)
{
    // Each "a" may start a one- or two-word item: 26 words split 196418 ways, and every split fails at the
    // missing "z". Remembered failures make the search linear in the words here.
    ASSERT_EQ(compileText("<<s>> = {<p>}* z -> {1} .\n<p> = a -> one | a a -> two .", true), "");
    std::vector<std::string> words(26, "a");
    EXPECT_EQ(translate(dir.file("s.fst"), words), "(none)");
    EXPECT_LT(LastTranslationSearchSteps(), 20000u);
    // The first path found is the one plain backtracking finds.
    EXPECT_EQ(translate(dir.file("s.fst"), {"a", "a", "z"}), "two");
    EXPECT_EQ(translate(dir.file("s.fst"), {"a", "a", "a", "z"}), "twoone");
}

TEST_F(HostileInput, RightRecursiveTranslationsTakePolynomialSteps)
{
    // Every x may continue in <a> or in <b>: 2^n paths, each entering the rules anew, all failing at the y.
    // Entries that end their own rule resume where the outer entry does, so the failed searches meet.
    ASSERT_EQ(compileText("<<top>> = <a> -> {1} .\n<a> = x <a> -> {1} | x <b> -> {1} | x -> x .\n"
                          "<b> = x <a> -> {1} | x <b> -> {1} | x -> x .",
                          true),
              "");
    auto steps = [&](int n) {
        std::vector<std::string> words(static_cast<std::size_t>(n), "x");
        words.push_back("y");
        EXPECT_EQ(translate(dir.file("top.fst"), words), "(none)");
        return LastTranslationSearchSteps();
    };
    const uint64_t small = steps(13);
    const uint64_t large = steps(26);
    // Twice the words: at most four times the steps (2^13 times before).
    EXPECT_LE(large, 4 * small) << small << " then " << large;
    EXPECT_LT(large, 5000u);
    // The first path found is still the one plain backtracking finds.
    EXPECT_EQ(translate(dir.file("top.fst"), {"x", "x", "x"}), "x");
}

TEST_F(HostileInput, SearchDeeperThanTheCapIsAnError)
{
    ASSERT_EQ(compileText("<<s>> = a* -> ok .", true), "");
    EXPECT_EQ(translate(dir.file("s.fst"), std::vector<std::string>(100, "a")), "ok");
    EXPECT_EQ(translate(dir.file("s.fst"), std::vector<std::string>(5000, "a")),
              "ERROR: translation search deeper than 4000 steps");
}

TEST_F(HostileInput, RefusedSources)
{
    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"only itself", "<a> = <a> .", "<a> matches no word sequence"},
        {"only through a rule that matches nothing", "<<a>> = x <b> .\n<b> = <b> .", "<<a>> matches no word sequence"},
        {"tag zero", "<<a>> = {x} -> v:{0} .", "bad tag {0} (tags are {} or {1}, {2}, ...) in \""},
        {"negative tag", "<<a>> = {x} -> v:{-1} .", "bad tag {-1} (tags are {} or {1}, {2}, ...) in \""},
        {"letters in a tag", "<<a>> = {x} -> v:{a1} .", "bad tag {a1} (tags are {} or {1}, {2}, ...) in \""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string m = compileText(c.text, true);
        EXPECT_EQ(m.substr(0, c.expected.size()), c.expected) << m;
    }
    // Tail recursion that ends still compiles.
    EXPECT_EQ(compileText("<<a>> = x <<a>> | y -> ok .", true), "");
    EXPECT_EQ(translate(dir.file("a.fst"), {"x", "x", "y"}), "x x ok");
}

TEST_F(HostileInput, FailedCompileLeavesNoOutput)
{
    writeFile(dir.file("a.fst"), "earlier");
    // The first root compiles; the second fails afterwards.
    EXPECT_EQ(compileText("<<a>> = x .\n<<b>> = <<b>> .", true), "<<b>> matches no word sequence");
    EXPECT_EQ(readFile(dir.file("a.fst")), "earlier");
    EXPECT_FALSE(fileExists(dir.file("b.fst")));
    EXPECT_EQ(listDir(dir.path()).size(), 2u);  // the source and the earlier file
}

TEST_F(HostileInput, BadParameters)
{
    std::string one = source("<<a>> = x .");
    EXPECT_NE(compile({{"bnfFile", one}, {"fsgDirectory", ""}}), 0);
    EXPECT_EQ(message(), "fsgDirectory is empty");
    EXPECT_NE(compile({{"bnfFile", one}, {"fsgFile", ""}}), 0);
    EXPECT_EQ(message(), "fsgFile is empty");
    EXPECT_NE(compile({{"bnfFile", one}, {"dbglevel", "0x10000000000"}}), 0);
    EXPECT_EQ(message(), "parameter dbglevel out of range: 1099511627776");
    // A negative 32-bit value widened with its sign is a value.
    EXPECT_EQ(compile({{"bnfFile", one}, {"dbglevel", "0xFFFFFFFFFFFFFFFF"}, {"fsgFile", dir.file("a.fsg")}}), 0);
    EXPECT_NE(compile({{"bnfFile", dir.path()}}), 0);
    EXPECT_EQ(message(), "can't read '" + dir.path() + "' (Is a directory)");
}

TEST_F(HostileInput, AnnotationsMoveToTheFirstArcOfAChainWhenAsked)
{
    std::string src = source("<<a>> = call smith:s .");
    auto annotationOfStart = [&](const char* level) {
        EXPECT_EQ(compile({{"bnfFile", src}, {"emitAnnotations", level}, {"fsgFile", dir.file("a.fsg")}}), 0)
            << message();
        std::unique_ptr<Fsg, void (*)(Fsg*)> g(new Fsg("x", 0), [](Fsg* f) { f->release(); });
        EXPECT_EQ(trapped([&] { ReadFsgFile(g.get(), dir.file("a.fsg").c_str(), 0); }), "");
        std::string out;
        for (const auto& s : g->states)
            for (const auto& a : s->arcs)
                out += std::string(a->word->str()) + ":" + (a->annotationText() ? a->annotationText() : "") + " ";
        return out;
    };
    EXPECT_EQ(annotationOfStart("1"), "call: smith:s ");
    EXPECT_EQ(annotationOfStart("2"), "call:s smith: ");
}

}  // namespace
