// Grammar passes and annotation composition on small hand-built grammars.
#include <gtest/gtest.h>

#include "fsg_passes.h"
#include "rule_set.h"
#include "support/test_files.h"

using namespace grammar;
using namespace grammar_test;

namespace {

// Runs single grammar passes on graphs of a few arcs and compares the whole result as text. Built
// owns one grammar: a test adds arcs by state number, calls a pass on g, and reads the outcome
// through dump(). Because the dump follows stored order, the expected strings also fix the
// numbering of states and the order of arcs after a pass. The annotation and construction tests
// near the end check the text handling of tags and the expansion of repetitions in the same exact
// way.
struct Built {
    explicit Built(int mode = 0) : g(new Fsg("g", mode)) {}
    ~Built() { g->release(); }
    // Missing states are created up to i, so numbers have no gaps. In arc() the two state() calls
    // may therefore run in either order and still give the same numbering.
    FsgState* state(int i)
    {
        while (g->stateCount() <= i) g->newState();
        return g->states[i].get();
    }
    // A negative target means the end of the grammar and a null word makes a null arc, which
    // dump() shows as "*" and "-".
    FsgArc* arc(int from, int to, const char* word, float p = 1.0f, const char* annotation = nullptr)
    {
        GrammarSymbol* w = word ? g->wordSymbol(word) : g->nullWord();
        return g->addArc(state(from), to < 0 ? nullptr : state(to), w, g->annotationSymbol(annotation), p, 0);
    }
    // One line per arc: "from word next p" in stored order.
    std::string dump()
    {
        std::string out;
        for (const auto& s : g->states) {
            for (const auto& a : s->arcs) {
                char line[160];
                std::snprintf(line, sizeof line, "%d %s %s %.3g%s%s\n", s->number,
                              a->word->str()[0] ? a->word->str() : "-",
                              a->next ? std::to_string(a->next->number).c_str() : "*", a->probability,
                              a->annotationText() ? " " : "", a->annotationText() ? a->annotationText() : "");
                out += line;
            }
        }
        return out;
    }
    Fsg* g;
};

TEST(Passes, NullArcLoopIsRemoved)
{
    Built b;
    b.arc(0, 1, nullptr);
    b.arc(1, 0, nullptr);
    b.arc(1, -1, "x");
    b.arc(0, -1, "y");
    EliminateNullArcs(b.g);
    // The null arc back to state 0 adds nothing. x moves up to state 0 beside y, and the two equal
    // weights become 0.5 each.
    EXPECT_EQ(b.dump(), "0 y * 0.5\n0 x * 0.5\n");
}

TEST(Passes, ParallelArcsMergeIntoAStateSet)
{
    Built b;
    b.arc(0, 3, "a", 0.25f);
    b.arc(0, 5, "a", 0.75f);
    b.arc(0, 1, "b");
    b.arc(1, 3, "a", 0.25f);
    b.arc(1, 5, "a", 0.75f);
    b.arc(3, -1, "x");
    b.arc(5, -1, "y");
    b.state(2);
    b.state(4);
    EliminateDuplicateArcs(b.g);
    // Both pairs of arcs lead to one new state (the same set with the same weights) that has the arcs of 3 and 5
    // with their weights; states 3 and 5 and the unused 2 and 4 are gone.
    EXPECT_EQ(b.dump(), "0 a 2 1\n0 b 1 1\n1 a 2 1\n2 x * 0.25\n2 y * 0.75\n");
}

TEST(Passes, OptimizeMergesEqualStates)
{
    for (bool sameProbabilities : {true, false}) {
        SCOPED_TRACE(sameProbabilities);
        Built b(0);
        b.arc(0, 1, "a");
        b.arc(0, 2, "b");
        b.arc(1, -1, "z", 1.0f);
        b.arc(2, -1, "z", sameProbabilities ? 1.0f : 0.5f);
        Optimize(b.g);
        EXPECT_EQ(b.g->stateCount(), sameProbabilities ? 2 : 3);
    }
    Built b(1);  // probabilities are not compared outside mode 0
    b.arc(0, 1, "a");
    b.arc(0, 2, "b");
    b.arc(1, -1, "z", 1.0f);
    b.arc(2, -1, "z", 0.5f);
    Optimize(b.g);
    EXPECT_EQ(b.dump(), "0 a 1 1\n0 b 1 1\n1 z * 1\n");
}

TEST(Passes, EngineBugGivesTheLoopAStateOfItsOwn)
{
    Built b;
    b.arc(0, 1, "a");
    b.arc(1, 0, "b");
    b.arc(1, -1, "c");
    EngineBug(b.g);
    // The arc back to the start now enters state 2, a copy with the start's own arc, so no arc
    // leads into state 0 any more.
    EXPECT_EQ(b.dump(), "0 a 1 1\n1 b 2 1\n1 c * 1\n2 a 1 1\n");
}

TEST(Passes, SentenceProbabilities)
{
    Built b(2);
    b.arc(0, 1, "one");
    b.arc(0, 2, "three");
    b.arc(1, -1, "x");
    b.arc(2, -1, "p");
    b.arc(2, -1, "q");
    b.arc(2, -1, "r");
    EqualizeSentenceProbabilities(b.g);
    // One sentence starts with "one" and three with "three", so the split is 1/4 to 3/4, and each
    // whole sentence comes to 0.25.
    EXPECT_EQ(b.dump(), "0 one 1 0.25\n0 three 2 0.75\n1 x * 1\n2 p * 0.333\n2 q * 0.333\n2 r * 0.333\n");
    // A loop counts no sentences: it gets half of the state's mass.
    Built l(2);
    l.arc(0, 0, "again");
    l.arc(0, -1, "end");
    EqualizeSentenceProbabilities(l.g);
    EXPECT_EQ(l.dump(), "0 again 0 0.5\n0 end * 0.5\n");
}

TEST(Passes, DuplicateWordsGetSuccessiveDuplicates)
{
    Built b;
    b.arc(0, 1, "w");
    b.arc(0, 2, "w");
    b.arc(0, 3, "w");
    b.arc(1, -1, "w");
    b.arc(1, -1, "w", 1.0f, "x");
    AddDuplicateWords(b.g);
    const auto& arcs = b.state(0)->arcs;
    GrammarSymbol* w = b.g->words.find("w");
    EXPECT_EQ(arcs[0]->word, w);
    EXPECT_EQ(arcs[1]->word, w->duplicate);
    EXPECT_EQ(arcs[2]->word, w->duplicate->duplicate);
    EXPECT_STREQ(arcs[2]->word->str(), "w");
    // The duplicates are shared by all states.
    EXPECT_EQ(b.state(1)->arcs[1]->word, w->duplicate);
    // Word 0, "w" and its two duplicates.
    EXPECT_EQ(b.g->words.count(), 4);
}

TEST(Passes, AmbiguousArcsAreDeleted)
{
    Built b;
    b.arc(0, -1, "x", 0.3f, "low");
    b.arc(0, -1, "x", 0.7f, "high");
    testing::internal::CaptureStderr();
    EXPECT_EQ(DeleteAmbiguousArcs(b.g), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Deleting duplicate arc 'x' : low\n");
    // The remaining arc keeps 0.7; the deleted share isn't handed on to it.
    EXPECT_EQ(b.dump(), "0 x * 0.7 high\n");
}

TEST(Annotations, MergeTags)
{
    struct Case {
        const char* a;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        {"x", "who:{1}", "who:x"},     {"{1}{2}", "a:{1} b:{2}", "a:{1} b:{2}{3}"},
        {"v", "{1}{2}", "{1}v"},       {"x", "plain", "plain"},
        {"{2}", "{1}-{1}", "{2}-{2}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        // The first text replaces the highest tag of the second, wherever that tag occurs, and its
        // own tags move up to follow the lower ones. In the second case {2} is replaced by
        // "{1}{2}" shifted by one, "{2}{3}". Without a tag in the second text the first is
        // dropped.
        EXPECT_EQ(MergeTags(c.a, c.b), c.expected);
    }
    std::string longText(1990, 'a');
    // 1990 bytes in place of {1} plus ten digits make 2000, one over the limit.
    EXPECT_EQ(
        trapped([&] { MergeTags(longText.c_str(), "{1}0123456789"); }).rfind("annotation longer than 1999 bytes", 0),
        0u);
}

TEST(Annotations, RenumberTags)
{
    std::vector<bool> used;
    // Tags are renumbered by rank, not by place in the text: 2 becomes 1 and 5 becomes 2. The
    // flags are indexed by the old numbers, hence size 6.
    EXPECT_EQ(RenumberTags("{5} and {2}", used), "{2} and {1}");
    ASSERT_EQ(used.size(), 6u);
    EXPECT_TRUE(used[2]);
    EXPECT_TRUE(used[5]);
    EXPECT_FALSE(used[1]);
}

TEST(Construction, MarksWithoutTranslationBecomeATemplate)
{
    GrammarAlternative alt;
    for (const char* w : {"a", "b", "c"}) {
        auto item = std::make_unique<GrammarItem>();
        item->text = copyText(w);
        item->flags = kWordItem;
        alt.items.append(std::move(item));
    }
    ProcessMarks(&alt);
    EXPECT_STREQ(alt.translation.get(), "{1} {2} {3}");
    for (const auto& item : alt.items) EXPECT_EQ(item->mark(), 1u);
    ProcessMarks(&alt);  // settled once
    EXPECT_STREQ(alt.translation.get(), "{1} {2} {3}");
}

TEST(Construction, RepetitionMakesALoopState)
{
    Built b;
    FsgArc* a = b.arc(0, -1, "x");
    a->setRepetition(kRepPlus);
    ExpandOps(b.g);
    EXPECT_EQ(b.dump(), "0 x 1 1\n1 x 1 0.5\n1 - * 0.5\n");
    Built s;
    s.arc(0, -1, "x")->setRepetition(kRepStar);
    ExpandOps(s.g);
    // Unlike the plus form, the star form also gives state 0 a null arc to the end, so x may be
    // skipped; state 1 loops the same way in both.
    EXPECT_EQ(s.dump(), "0 x 1 0.5\n0 - * 0.5\n1 x 1 0.5\n1 - * 0.5\n");
}

}  // namespace
