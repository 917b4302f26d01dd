// Compile driver: parameters, their messages, fsgFlags, modes and output naming; grammars compiled from
// sources and translated back.
#include <gtest/gtest.h>

#include "code_page.h"
#include "compile_driver.h"
#include "fsg_file.h"
#include "grammar/kx.h"
#include "support/test_files.h"

using namespace grammar;
using namespace grammar_test;

namespace {

// Runs the compile driver on small grammar sources in a temporary directory and checks what it
// returns, prints and writes. Most tests write a source, compile it with a list of named
// parameters, and then either load the output file to inspect its states and arcs or translate a
// word sequence through it. A failed compile returns 1000 and leaves its text for message(); a
// successful one returns 0. The tests at the end capture standard output, and the last one also
// calls the driver with an options structure directly.
class CompileTest : public ::testing::Test {
protected:
    void SetUp() override { SelectCodePage(1252); }
    // The framework runs this even when an ASSERT has left the test early.
    void TearDown() override { KxCleanStatic(); }
    // Returns the full path, so a call can stand directly in a parameter list. Reusing a name
    // replaces the earlier source.
    std::string source(const std::string& name, const std::string& text)
    {
        writeFile(dir.file(name), text);
        return dir.file(name);
    }
    // Loads a compiled file into a grammar for inspection.
    std::unique_ptr<Fsg, void (*)(Fsg*)> load(const std::string& path)
    {
        // The grammar is reference counted, so the deleter gives up the reference instead of
        // deleting the object.
        std::unique_ptr<Fsg, void (*)(Fsg*)> g(new Fsg("x", 0), [](Fsg* f) { f->release(); });
        // ASSERT macros need a void function, so a failed read is recorded here and the caller
        // still receives a grammar.
        EXPECT_EQ(trapped([&] { ReadFsgFile(g.get(), path.c_str(), 0); }), "");
        return g;
    }
    // Counts null arcs that lead to another state. Those without a next state are left out, so a
    // count of 0 does not mean that the grammar has no null arcs at all.
    static int nullArcsInside(Fsg* g)
    {
        int n = 0;
        for (const auto& s : g->states)
            for (const auto& a : s->arcs)
                if (a->isNull() && a->next) ++n;
        return n;
    }
    TempDir dir;
};

TEST_F(CompileTest, DriverMessages)
{
    std::string one = source("one.bnf", "<<a>> = x .");
    std::string two = source("two.bnf", "<<a>> = x . <<b>> = y .");
    std::string tr = source("tr.bnf", "<<a>> = {x} -> v:{1} .");
    // The parameters are a list of pairs rather than a map because a case may repeat a name and
    // the order can matter.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> parameters;
        std::string expected;
    };
    // The source() calls inside the table write their files while it is being built, before the
    // first compile. With two unknown names the first one given is reported, and names are
    // case-sensitive: "time" is a parameter, "Time" is not. In the last case the y after <<a>> is
    // what makes the recursion illegal; as the last item of its alternative the reference would be
    // accepted.
    const Case cases[] = {
        {"duplicate", {{"bnfFile", one}, {"dbglevel", "0"}, {"dbglevel", "1"}}, "duplicate parameter dbglevel"},
        {"unknown", {{"bnfFile", one}, {"warnings", "1"}, {"Time", "1"}}, "unknown parameter warnings"},
        {"no source", {{"trMode", "1"}}, "no .bnf file specified"},
        {"translations need a mode",
         {{"bnfFile", tr}, {"fsgFile", dir.file("t.fsg")}},
         "please specify -tr for translation fsg or -en for engine fsg"},
        {"several roots need a directory",
         {{"bnfFile", two}, {"fsgFile", dir.file("t.fsg")}},
         "your grammar has multiple roots - please use -d"},
        {"file and directory",
         {{"bnfFile", one}, {"fsgFile", dir.file("t.fsg")}, {"fsgDirectory", dir.path()}},
         "please specify only one of -d and -o"},
        {"missing source",
         {{"bnfFile", dir.file("none.bnf")}},
         "can't open '" + dir.file("none.bnf") + "' (No such file or directory)"},
        {"source error",
         {{"bnfFile", source("bad.bnf", "<<a>> = x\n  | = .")}},
         "syntax error in \"" + dir.file("bad.bnf") + "\", line 2, column 5"},
        {"undefined rule", {{"bnfFile", source("undef.bnf", "<<a>> = <b> .")}}, "<b> is not defined"},
        {"non-tail recursion",
         {{"bnfFile", source("rec.bnf", "<<a>> = x <<a>> y | z .")}},
         "illegal recursive use of <<a>>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compile(c.parameters), 1000);
        EXPECT_EQ(message(), c.expected);
    }
    // Nothing was written by any failing compilation.
    std::vector<std::string> expected = {"bad.bnf", "one.bnf", "rec.bnf", "tr.bnf", "two.bnf", "undef.bnf"};
    // The directory holds the sources and nothing else, so even cases that failed late, after
    // parsing, left no .fsg or .fst file.
    EXPECT_EQ(listDir(dir.path()), expected);
}

TEST_F(CompileTest, ParameterNamesAreTakenAndCleared)
{
    std::string one = source("one.bnf", "<<a>> = x .");
    // Values travel as uintptr_t: a string as its address, so it must outlive the call, and a
    // number as itself.
    CompileParameter p[] = {{"bnfFile", reinterpret_cast<uintptr_t>(one.c_str())}, {"dbglevel", 0}};
    EXPECT_EQ(KxCompileGrammar(2, p), 0);
    // The driver sets the name of each parameter it has taken to NULL in the caller's own array,
    // so the array cannot be passed again as it is.
    EXPECT_EQ(p[0].name, nullptr);
    EXPECT_EQ(p[1].name, nullptr);
    // Without an output parameter the result goes beside the source and takes its base name, one,
    // not the name of the root, a.
    EXPECT_TRUE(fileExists(dir.file("one.fsg")));
}

TEST_F(CompileTest, FsgFlagsAreCompleted)
{
    std::string one = source("one.bnf", "<<a>> = x .");
    // Two defaults are filled in independently. 0x20 gains 0x400 but not 0x10, 0x100 gains 0x10
    // but not 0x400, 0 gains both, and 0x241 is left as given.
    const std::pair<const char*, unsigned> cases[] = {
        {"0x20", 0x420}, {"0x100", 0x110}, {"0", 0x410}, {"0x241", 0x241}};
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given);
        ASSERT_EQ(compile({{"bnfFile", one}, {"fsgFlags", given}}), 0) << message();
        EXPECT_EQ(load(dir.file("one.fsg"))->fsgFlags, expected);
    }
    CompileOptions o;
    InitCompileOptions(&o);
    // Options that nobody has changed already hold the value that an explicit 0 is completed to.
    EXPECT_EQ(o.fsgFlags, 0x410u);
}

TEST_F(CompileTest, OutputNaming)
{
    std::string cmd = source("cmd.bnf", "<<cmd>> = x .");
    ASSERT_EQ(compile({{"bnfFile", cmd}}), 0);
    EXPECT_TRUE(fileExists(dir.file("cmd.fsg")));
    ASSERT_EQ(compile({{"bnfFile", cmd}, {"trMode", "1"}}), 0);
    // Translation mode changes just the extension, from .fsg to .fst.
    EXPECT_TRUE(fileExists(dir.file("cmd.fst")));
    std::string two = source("two.bnf", "<<a>> = x . <<b/../../c>> = y .");
    // With a directory each root gets a file named after itself. Slashes in a root name become
    // underscores, so <<b/../../c>> stays one file name inside the directory.
    ASSERT_EQ(compile({{"bnfFile", two}, {"fsgDirectory", dir.path() + "/"}}), 0) << message();
    EXPECT_TRUE(fileExists(dir.file("a.fsg")));
    EXPECT_TRUE(fileExists(dir.file("b_.._.._c.fsg")));
    // A separator is added when the directory lacks one. The next call ends in a backslash and
    // gets none, and the backslash inside the rule name is replaced like a slash.
    EXPECT_EQ(MakeOutputPath("out", "<<a>>", ".fst"), "out/a.fst");
    EXPECT_EQ(MakeOutputPath("out\\", "<x\\y>", ".fsg"), "out\\x_y.fsg");
}

TEST_F(CompileTest, TranslationModeWithNullArcsEliminated)
{
    std::string s = source("t.bnf", "<<a>> = call <w>? now:n . <w> = bob | ann .");
    // Translation mode keeps null arcs by default, so an explicit useNullArcs 0 has to win whether
    // it comes before or after trMode.
    for (bool trFirst : {true, false}) {
        SCOPED_TRACE(trFirst);
        std::vector<std::pair<std::string, std::string>> p = {{"bnfFile", s}};
        if (trFirst) p.insert(p.begin(), {"trMode", "1"});
        p.push_back({"useNullArcs", "0"});
        if (!trFirst) p.push_back({"trMode", "1"});
        ASSERT_EQ(compile(p), 0) << message();
        auto g = load(dir.file("t.fst"));
        // Removing the null arcs must not change the translation, so both the path through <w> and
        // the one that skips it are tried.
        EXPECT_EQ(nullArcsInside(g.get()), 0);
        EXPECT_EQ(translate(dir.file("t.fst"), {"call", "bob", "now"}), "n");
        EXPECT_EQ(translate(dir.file("t.fst"), {"call", "now"}), "n");
    }
    ASSERT_EQ(compile({{"bnfFile", s}, {"trMode", "1"}}), 0);
    // The control: without useNullArcs the same source does keep null arcs, so the zero above is
    // not trivially true.
    EXPECT_GT(nullArcsInside(load(dir.file("t.fst")).get()), 0);
}

TEST_F(CompileTest, TranslationGrammars)
{
    struct Case {
        const char* source;
        std::vector<std::string> words;
        std::string expected;
    };
    // Words match whatever their case, and {<t>} returns the grammar's spelling. Repeated values
    // join in spoken order: one, two, one gives 121, and no repetition gives an empty text. Two
    // bare annotations leave two values on the stack with nothing to combine them, which is an
    // error. In the <n> case "more" does not use the inner value, so "last" is dropped. With +3
    // against the default 1, "big" has 0.75 and wins over "small" with 0.25.
    const Case cases[] = {
        {"<<a>> = call home -> command:call item:home | dial -> command:dial .", {"dial"}, "command:dial"},
        {"<<a>> = dial {<d>} -> number:$1 . <d> = one -> 1 | two -> 2 .", {"dial", "two"}, "number:2"},
        {"<<a>> = from {<c>} to {<c>} -> ($1 to $2) . <c> = x | y .", {"from", "y", "to", "x"}, "y to x"},
        {"<<a>> = {<t>} -> {1} . <t> = x y z .", {"X", "y", "Z"}, "x y z"},
        {"<<a>> = x y z .", {"x", "y", "z"}, "(none)"},
        {"<<a>> = call:c .", {"call"}, "c"},
        {"<<a>> = call:c home:h .", {"call", "home"}, "ERROR: internal error: stack has 2 elements"},
        {"<<a>> = {<d>}+ -> n:{1} . <d> = one -> 1 | two -> 2 .", {"one", "two", "one"}, "n:121"},
        {"<<a>> = go {<d>}* -> n:[{1}] . <d> = one -> 1 .", {"go"}, "n:[]"},
        {"<<a>> = go {<d>}* -> n:[{1}] . <d> = one -> 1 .", {"go", "one", "one"}, "n:[11]"},
        {"<<a>> = {a} {b} {c} {d} {e} -> {5}-{2} .", {"a", "b", "c", "d", "e"}, "e-b"},
        {"<<a>> = (call | dial) {<n>} -> c:{1} . <n> = x <n> -> more | y -> last .", {"dial", "x", "x", "y"}, "c:more"},
        {"<<a>> = +3 x -> big | x -> small .", {"x"}, "big"},
        {"<<a>> = x \"\" y -> xy .", {"x", "y"}, "xy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string s = source("c.bnf", c.source);
        // A failure to compile ends the whole test, since translating would read the output of the
        // previous case.
        ASSERT_EQ(compile({{"bnfFile", s}, {"trMode", "1"}}), 0) << message();
        EXPECT_EQ(translate(dir.file("c.fst"), c.words), c.expected);
    }
}

TEST_F(CompileTest, MarkAndArgumentMessages)
{
    struct Case {
        const char* source;
        const char* expected;
    };
    // Column 9 is where the alternative starts. The first asks for argument 2 with a single item,
    // the second marks two items but uses one argument, and the third uses two arguments with one
    // item marked.
    const Case cases[] = {
        {"<<a>> = x -> {2} .", "too many args in rule at line 1, col 9"},
        {"<<a>> = {x} {y} -> {1} .", "too many marks in rule at line 1, col 9"},
        {"<<a>> = {x} y z -> {1} {2} .", "too few marks in rule at line 1, col 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        ASSERT_EQ(compile({{"bnfFile", source("m.bnf", c.source)}, {"trMode", "1"}}), 1000);
        EXPECT_EQ(message(), c.expected);
    }
}

TEST_F(CompileTest, ExternsAndIncludesInEngineAndTranslationModes)
{
    source("names.bnf", "EXTERN <names>.");
    std::string s =
        source("c.bnf", "INCLUDE names. <<c>> = call {<names>} at? {<p>} -> c:{1}/{2} . <p> = home | work .");
    ASSERT_EQ(compile({{"bnfFile", s}, {"trMode", "1"}}), 0) << message();
    // One list name for each spoken word: smith is matched by the extern <names>, the others by
    // the grammar's own words.
    std::vector<std::string> lists = {"cmd", "names", "cmd", "cmd"};
    EXPECT_EQ(translate(dir.file("c.fst"), {"call", "smith", "at", "home"}, &lists), "c:smith/home");
    ASSERT_EQ(compile({{"bnfFile", s}, {"enMode", "1"}}), 0) << message();
    auto g = load(dir.file("c.fsg"));
    // For the engine the rule <p> is merged into the root, but an extern has no definition to
    // merge and stays as a reference.
    EXPECT_EQ(g->subGrammars.count(), 0);
    ASSERT_EQ(g->externs.count(), 1);
    EXPECT_STREQ(g->externs.at(0)->str(), "<names>");
    // The translation is not carried into the engine grammar; the one annotation left is entry 0,
    // which has no text.
    EXPECT_EQ(g->annotations.count(), 1);
    EXPECT_EQ(nullArcsInside(g.get()), 0);
}

TEST_F(CompileTest, TwoTranslationRootsEachGetTheirOwnTables)
{
    std::string s = source("r.bnf", "<<a>> = say {<w>} -> a:{1} . <<b>> = tell {<w>} -> b:{1} . <w> = hi | yo .");
    ASSERT_EQ(compile({{"bnfFile", s}, {"trMode", "1"}, {"fsgDirectory", dir.path()}}), 0) << message();
    // Both roots use <w>, which is compiled for each of them. Choosing a different word in each
    // file would show symbol ids or translations carried over from the other root.
    EXPECT_EQ(translate(dir.file("a.fst"), {"say", "yo"}), "a:yo");
    EXPECT_EQ(translate(dir.file("b.fst"), {"tell", "hi"}), "b:hi");
}

TEST_F(CompileTest, ProbabilityModes)
{
    std::string s = source("p.bnf", "<<a>> = +3 x | y .");
    // Equalising is on by default and would hide the weights, so it is switched off here: 3 / (3 +
    // 1) = 0.75 and 1 / 4 = 0.25.
    ASSERT_EQ(compile({{"bnfFile", s}, {"equalizeArcProbabilities", "0"}}), 0);
    auto g = load(dir.file("p.fsg"));
    ASSERT_EQ(g->start()->arcs.count(), 2);
    EXPECT_NEAR(g->start()->arcs[0]->probability, 0.75, 0.01);
    EXPECT_NEAR(g->start()->arcs[1]->probability, 0.25, 0.01);
    ASSERT_EQ(compile({{"bnfFile", s}}), 0);
    g = load(dir.file("p.fsg"));
    // With the default setting the weight +3 has no effect and the two arcs share evenly.
    EXPECT_NEAR(g->start()->arcs[0]->probability, 0.5, 0.01);
    // No weights are given, so the arcs alone would get 0.5 each. Counting sentences gives "a"
    // three of the four, which is 0.75.
    std::string sentences = source("s.bnf", "<<a>> = a (x | y | z) | b .");
    ASSERT_EQ(
        compile({{"bnfFile", sentences}, {"equalizeArcProbabilities", "0"}, {"equalizeSentenceProbabilities", "1"}}),
        0);
    g = load(dir.file("s.fsg"));
    ASSERT_EQ(g->start()->arcs.count(), 2);
    EXPECT_NEAR(g->start()->arcs[0]->probability, 0.75, 0.01);  // "a" leads to three sentences
    EXPECT_NEAR(g->start()->arcs[1]->probability, 0.25, 0.01);
}

TEST_F(CompileTest, TailRecursionBuildsALoop)
{
    std::string s = source("r.bnf", "<<a>> = x <<a>> | y .");
    ASSERT_EQ(compile({{"bnfFile", s}}), 0) << message();
    auto g = load(dir.file("r.fsg"));
    // The recursion is unrolled once: the start state leads on x to a second state, and that state
    // carries the x arc back to itself. The start state is not part of the loop.
    ASSERT_EQ(g->stateCount(), 2);
    const FsgState* after = g->start()->arcs[0]->next;
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(after->arcs[0]->word->str(), "x");
    EXPECT_EQ(after->arcs[0]->next, after);
}

TEST_F(CompileTest, IncludedTranslationsNeedNoMode)
{
    source("inc.bnf", "<t> = {w} -> v:{1} .");
    std::string s = source("main.bnf", "INCLUDE inc. <<a>> = x <t> .");
    // A translation in the main source without trMode or enMode is an error, but here it sits in
    // the included file, so the plain compile goes through.
    EXPECT_EQ(compile({{"bnfFile", s}}), 0) << message();
    EXPECT_TRUE(fileExists(dir.file("main.fsg")));
}

TEST_F(CompileTest, TimeIsPrinted)
{
    std::string s = source("t.bnf", "<<a>> = x .");
    testing::internal::CaptureStdout();
    ASSERT_EQ(compile({{"bnfFile", s}, {"time", "1"}}), 0);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(out.empty());
    // The elapsed time differs from run to run, so the test looks just for a decimal point and a
    // final newline.
    EXPECT_EQ(out.back(), '\n');
    EXPECT_NE(out.find('.'), std::string::npos);
}

TEST_F(CompileTest, PassTraceAtVerbosityOne)
{
    std::string s = source("t.bnf", "<<a>> = x | x y .");
    testing::internal::CaptureStdout();
    ASSERT_EQ(compile({{"bnfFile", s}, {"dbglevel", "1"}}), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("\n--- PASS 1 ---\n\n"), std::string::npos);
    EXPECT_NE(out.find("Enter EliminateNullArcs         for <<a>>           "), std::string::npos) << out;
    // Enter and Exit must follow each other directly with the same state count: this pass checks
    // the grammar without changing it, and prints nothing in between. The padding is part of the
    // expected text because the trace is laid out in columns.
    EXPECT_NE(out.find("Enter check recursion loop      for <<a>>              2 states\n"
                       "Exit  check recursion loop      for <<a>>              2 states\n"),
              std::string::npos);
    EXPECT_NE(out.find("--- fsg <<a>> --- final\n\n"), std::string::npos);
    EXPECT_NE(out.find("<<a>> opts: "), std::string::npos);
}

// Warnings are printed only when the options ask for them; each carries its text to the letter.
TEST_F(CompileTest, WarningsWithTheirPositions)
{
    struct Case {
        const char* source;
        std::string expected;
    };
    // Column 13 is the second bar in the first case and the line break inside the quotes in the
    // second. In the last, both arcs carry x and differ just in annotation, so one of them is
    // deleted.
    const Case cases[] = {
        {"<<a>> = x | | y .", "Warning: empty rule at line 1, col 13 ignored; use \"\" for empty rule\n"},
        {"<<a>> = x:\"1\n2\" .", "Warning: newline in annotation at line 1, col 13\n"},
        {"<<a>> = x . <b> = y .", "Warning: <b> defined but not used\n"},
        {"<<a>> = x:1 | x:2 .", "Warning: Deleted 1 ambiguous arcs (differed only in annotations)\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string s = source("w.bnf", c.source);
        // KxCompileGrammar refuses "warnings" as an unknown parameter, so the options are filled
        // in here and passed to CompileGrammarFile directly.
        CompileOptions o;
        InitCompileOptions(&o);
        o.bnfFile = s.c_str();
        o.warnings = 1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // This call bypasses the return code of KxCompileGrammar, so a fatal error is caught here
        // and its text compared below.
        std::string m = trapped([&] { CompileGrammarFile(&o, 1); });
        std::string out = testing::internal::GetCapturedStdout();
        // The text is not needed, but the capture has to be ended before standard error can be
        // captured again.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(m, "");
        EXPECT_EQ(out, c.expected);
        // Through KxCompileGrammar the switch stays off.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(compile({{"bnfFile", s}}), 0) << message();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
