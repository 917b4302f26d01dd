// Translation: tag stack evaluation, the depth-first search and its arc order, externs and the registry.
#include <gtest/gtest.h>

#include "code_page.h"
#include "fsg_file.h"
#include "grammar/kx.h"
#include "support/test_files.h"
#include "translation.h"

using namespace grammar;
using namespace grammar_test;

namespace {

// A NULL entry in the list stands for an arc without annotation.
std::string evaluate(const std::vector<const char*>& tags)
{
    StringList list;
    for (const char* t : tags) list.push(t);
    OwnedText result;
    std::string m = trapped([&] { result = EvalTranslation(list); });
    if (!m.empty()) return "ERROR: " + m;
    // A null result (nothing was ever pushed) must not look like an empty translation, which is
    // returned as "".
    return result ? result.get() : "(null)";
}

TEST(EvalTranslation, StackProgramCases)
{
    struct Case {
        const char* name;
        std::vector<const char*> tags;
        std::string expected;
    };
    // Each segment pops as many items as its highest tag and pushes one text. In "segments run in
    // turn", {1}{2} turns a, b into "ab", then [{1}] wraps that. With x, y and "{1}<{0}", only y
    // is popped: {0} reads x but leaves it, so x and "y<x" remain and the final check for a single
    // item fails. The huge tag shows that tag numbers are capped at 1000000.
    const Case cases[] = {
        {"two literals stay two items", {"command:call", "item:home"}, "ERROR: internal error: stack has 2 elements"},
        {"a template combines them", {"command:call", "item:home", "{1} {2}"}, "command:call item:home"},
        {"braces take the top item", {"smith", "name:{}"}, "name:smith"},
        {"NULL tags change nothing", {nullptr, "a", nullptr}, "a"},
        {"argument without items", {nullptr, "{1}"}, "ERROR: need 1 items on stack, have 0"},
        {"segments run in turn", {"a", "b", "{1}{2}\xB7[{1}]"}, "[ab]"},
        {"empty list gives no text", {}, "(null)"},
        {"empty annotation pushes the empty text", {""}, ""},
        // A tag without digits counts as tag 0: the item below the arguments, which must exist.
        {"tag 0 on an empty stack", {"{0}"}, "ERROR: need 1 items on stack, have 0"},
        {"tag without digits on an empty stack", {"{abc}"}, "ERROR: need 1 items on stack, have 0"},
        {"tag 0 reads the item below", {"x", "y", "{1}<{0}"}, "ERROR: internal error: stack has 2 elements"},
        {"huge tag number", {"a", "{99999999999}"}, "ERROR: need 1000000 items on stack, have 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(evaluate(c.tags), c.expected);
    }
}

// A small hand-built translation grammar.
struct Built {
    Fsg* g = new Fsg("t", 0);
    ~Built() { KxUnloadFSG(g); }
    // States are created on demand up to i, so arcs may name them in any order. The tests rely on
    // state 0 being the start state.
    FsgState* state(int i)
    {
        while (g->stateCount() <= i) g->newState();
        return g->states[i].get();
    }
    // A negative `to` gives the arc no next state, which ends the grammar; the path then counts
    // only if all words are consumed.
    FsgArc* word(int from, int to, const char* w, const char* annotation = nullptr, float p = 1.0f)
    {
        return g->addArc(state(from), to < 0 ? nullptr : state(to), g->wordSymbol(w), g->annotationSymbol(annotation),
                         p, 0);
    }
    FsgArc* null(int from, int to, const char* annotation = nullptr)
    {
        return g->addArc(state(from), to < 0 ? nullptr : state(to), g->nullWord(), g->annotationSymbol(annotation),
                         1.0f, 0);
    }
    FsgArc* external(int from, int to, const char* name, const char* annotation)
    {
        GrammarSymbol* e = g->externs.findOrAdd(name);
        return g->addArc(state(from), to < 0 ? nullptr : state(to), e, g->annotationSymbol(annotation), 1.0f, 0);
    }
    std::string run(const std::vector<std::string>& words, const std::vector<std::string>* lists = nullptr)
    {
        StringList w, l;
        for (const auto& s : words) w.push(s.c_str());
        if (lists)
            for (const auto& s : *lists) l.push(s.c_str());
        OwnedText result;
        double p = 0;
        std::string m = trapped([&] { p = GetTranslationCore(g, w, lists ? &l : nullptr, result); });
        if (!m.empty()) return "ERROR: " + m;
        // The probability, not the text, tells whether a path was found: an accepting path without
        // annotations yields a null result and shows as "(null)".
        if (p <= 0) return "(none)";
        return result ? result.get() : "(null)";
    }
};

TEST(SearchTranslation, WordsMatchWithoutCaseAndExternValuesExactly)
{
    SelectCodePage(1252);
    Built b;
    b.word(0, 1, "Call", "command:call");
    b.external(1, -1, "<names>", "name:{}");
    b.null(1, -1);
    // Without lists "smith" is compared with the text "<names>" and fails, and the null arc then
    // ends the grammar with one word left over.
    EXPECT_EQ(b.run({"CALL", "smith"}), "(none)");
    std::vector<std::string> lists = {"<cmd>", "<names>"};
    // The error is the proof of a match: the tags command:call, smith, name:{} evaluate to two
    // items, command:call and name:smith, and nothing combines them. List entries go by word
    // position, so "<names>" belongs to the second word.
    EXPECT_EQ(b.run({"CALL", "smith"}, &lists), "ERROR: internal error: stack has 2 elements");
    std::vector<std::string> wrongCase = {"<cmd>", "<Names>"};
    EXPECT_EQ(b.run({"call", "smith"}, &wrongCase), "(none)");
    // Without an extern list, a word spelling the extern's name matches it, ignoring case.
    EXPECT_EQ(b.run({"call", "<NAMES>"}), "ERROR: internal error: stack has 2 elements");
}

TEST(SearchTranslation, ExternValueFeedsBraces)
{
    Built b;
    b.external(0, -1, "<names>", "name:{}");
    std::vector<std::string> lists = {"<names>"};
    EXPECT_EQ(b.run({"smith"}, &lists), "name:smith");
}

TEST(SearchTranslation, FirstArcInStoredOrderWins)
{
    Built b;
    // The search returns at its first success and never compares probabilities, so 0.1 beats 0.9
    // here.
    b.word(0, -1, "home", "first", 0.1f);
    b.word(0, -1, "home", "second", 0.9f);
    EXPECT_EQ(b.run({"home"}), "first");
}

TEST(SearchTranslation, AllWordsConsumedStopsBeforeASubGrammar)
{
    Built b;
    b.word(0, 1, "a");
    b.word(1, -1, "b");
    SubFsg* sub = new SubFsg("sub", b.g);
    b.g->subGrammars.append(sub);
    sub->addArc(sub->start(), nullptr, b.g->nullWord(), b.g->annotationSymbol("from sub"), 1.0f, 0);
    // The search uses the symbol's id as an index into subGrammars, so it has to be 0, the
    // position of the grammar appended above.
    GrammarSymbol* ref = b.g->loadedSubGrammars.set(0, nullptr, 0);
    b.g->addArc(b.state(1), nullptr, ref, nullptr, 1.0f, 0);
    // After "a" no words are left, and the first word arc met in state 1 makes the search give up
    // the whole state, so the reference stored behind "b" is never tried.
    EXPECT_EQ(b.run({"a"}), "(none)");
    // With the sub-grammar reference first, the same words are accepted through it.
    std::swap(b.state(1)->arcs[0], b.state(1)->arcs[1]);
    EXPECT_EQ(b.run({"a"}), "from sub");
}

TEST(SearchTranslation, NullArcCycleEnds)
{
    Built b;
    b.null(0, 1, "n1");
    b.null(1, 0, "n0");
    b.null(1, 2);
    b.null(2, 1);
    // Reached only after both null arcs of state 1 have been cut as cycles. The tag n0 must be
    // popped again on that failure; if it stayed, {1} would name n0 instead of n1.
    b.word(1, -1, "x", "{1}:x");
    EXPECT_EQ(b.run({"y"}), "(none)");
    EXPECT_EQ(b.run({"x"}), "n1:x");
}

class KxTranslationTest : public ::testing::Test {
protected:
    void SetUp() override { SelectCodePage(1252); }
    void TearDown() override { KxCleanStatic(); }
    std::string build(const std::string& name, const std::string& source,
                      std::vector<std::pair<std::string, std::string>> extra = {{"trMode", "1"}})
    {
        writeFile(dir.file(name + ".bnf"), source);
        extra.push_back({"bnfFile", dir.file(name + ".bnf")});
        extra.push_back({"fsgFile", dir.file(name + ".fst")});
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a
        // failed compile the test therefore goes on with a path that may not exist.
        EXPECT_EQ(compile(extra), 0) << message();
        return dir.file(name + ".fst");
    }
    TempDir dir;
};

TEST_F(KxTranslationTest, EmptyMessageAfterSuccessAndNullResults)
{
    std::string g = build("a", "<<a>> = call home -> command:call item:home .");
    EXPECT_NE(compile({{"bnfFile", dir.file("missing.bnf")}}), 0);
    EXPECT_NE(message(), "");
    EXPECT_EQ(translate(g, {"call", "home"}), "command:call item:home");
    // The successful translation above has cleared the message left by the failed compile.
    EXPECT_EQ(message(), "");
    EXPECT_EQ(translate(g, {"call", "work"}), "(none)");
    EXPECT_EQ(KxUnloadFSG(nullptr), 0);
}

TEST_F(KxTranslationTest, UnloadedExternGrammarLeavesNoRegistryEntry)
{
    std::string names = build("names", "<<names>> = smith -> smith | jones -> jones .");
    std::string g = build("cmd", "EXTERN <names>. <<c>> = call {<names>} -> c:{1} .");
    void* ext = nullptr;
    ASSERT_EQ(KxLoadExternFSG("names", names.c_str(), &ext), 0) << message();
    void* again = nullptr;
    // A null path only looks the name up, so the same grammar comes back and nothing is read.
    ASSERT_EQ(KxLoadExternFSG("names", nullptr, &again), 0);
    EXPECT_EQ(ext, again);
    // This loads and unloads a second copy of the same file. Registry entries are matched by
    // pointer, so the copy's end leaves ext registered for the lines below.
    EXPECT_EQ(translate(names, {"jones"}), "jones");
    std::vector<std::string> l2 = {"cmd", "names"};
    EXPECT_EQ(translate(g, {"call", "jones"}, &l2), "c:jones");
    EXPECT_EQ(translate(g, {"call", "jones"}), "c:jones");
    KxUnloadFSG(ext);
    // The registry no longer names the destroyed grammar: the extern arc falls back to the word's list.
    std::vector<std::string> lists = {"cmd", "names"};
    // With the grammar gone, the arc compares only the list name at the word's position; "jones"
    // itself is no longer checked against the rules of names.
    EXPECT_EQ(translate(g, {"call", "jones"}, &lists), "c:jones");
    // Without lists the word would have to spell the extern's name, which "jones" does not.
    EXPECT_EQ(translate(g, {"call", "jones"}), "(none)");
    void* none = nullptr;
    EXPECT_EQ(KxLoadExternFSG("names", nullptr, &none), 0);
    EXPECT_EQ(none, nullptr);
}

// Sub-grammars that enter each other without consuming a word are cut at the second entry (the search would
// otherwise branch at every level down to its depth bound); a sub-grammar used twice in a row is not.
TEST_F(KxTranslationTest, EmptyRecursionThroughSubGrammarsEnds)
{
    std::string loop = build("loop", "<<a>> = <b> -> ok . <b> = <c> | \"\" <c> . <c> = <b> | \"\" <b> | x .");
    EXPECT_EQ(translate(loop, {"y"}), "(none)");
    EXPECT_EQ(translate(loop, {"x"}), "ok");
    std::string twice = build("twice", "<<a>> = go {<o>} {<o>} -> {1}{2} . <o> = \"\" -> - | w -> w .");
    // Both uses enter the same start state at the same position, yet the second is no cycle: the
    // first entry has ended, so it is not a parent of the second.
    EXPECT_EQ(translate(twice, {"go"}), "--");
    // The empty alternative is stored first, so the first <o> gives "-" and the second is left to
    // take "w"; the result is "-w", not "w-".
    EXPECT_EQ(translate(twice, {"go", "w"}), "-w");
    EXPECT_EQ(translate(twice, {"go", "w", "w"}), "ww");
    EXPECT_EQ(translate(twice, {"go", "w", "w", "w"}), "(none)");
}

TEST_F(KxTranslationTest, LongListNamesAreRefused)
{
    std::string g = build("a", "<<a>> = call -> c .");
    // 197 bytes is the longest name accepted. The grammar has no extern arc, so the list cannot
    // alter the translation and only the length check is exercised.
    std::vector<std::string> lists = {std::string(197, 'n')};
    EXPECT_EQ(translate(g, {"call"}, &lists), "c");
    lists = {std::string(198, 'n')};
    // rfind from position 0 tests for a prefix, so the rest of the message may vary.
    EXPECT_EQ(translate(g, {"call"}, &lists).rfind("ERROR: list name longer than 197 bytes", 0), 0u);
}

}  // namespace
