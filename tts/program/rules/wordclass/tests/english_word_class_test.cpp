// English word classes of the first word-pass loop over real words and sentences: the closed-class list
// driver with its stress values, the be clitic and the morph driver's lists and letter rules.
#include <gtest/gtest.h>

#include <sstream>

#include "english_word_class.h"
#include "support/phrase_fixture.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::runtime;

namespace wordclass_test {
namespace {

class EnglishWordClass : public phrasetest::PhraseTest {
protected:
    // Reads the text; every word starts with stress level 1, so that a rule's 0 or -1 shows.
    void sentence(const std::string& text)
    {
        restart();
        words(text);
        pointerValue(state, cpv::stretch_end) = pointerValue(state, pv::utterance_end);
        for (std::size_t k = 0; k < wordTokens().size(); ++k)
            setWordNumber(static_cast<int>(k), field::word::stress_level, 1);
    }

    TypedValue* mark(SyncMark* m)
    {
        TypedValue* v = &marks[next++ % 8];
        *v = TypedValue{kTypePointer, 0, {}};
        v->value.pointer = m;
        return v;
    }

    // Word k through the list driver and, when that fails, the morph driver (as the word pass runs them);
    // the stem ends `clitic` letters before the word's end. The list driver's result.
    int classify(int k, int clitic = 0)
    {
        TokenNode* w = wordTokens().at(static_cast<std::size_t>(k));
        SyncMark* a = tokenPrevMark(w);
        SyncMark* b = tokenNextMark(w);
        Letters l = lettersBetween(state, a, b);
        SyncMark* q = l.markAt(l.tokens.size() - static_cast<std::size_t>(clitic));
        const int r = wordclass_list_driver(state, mark(a), mark(a), mark(q), mark(b));
        if (r != kRuleSuccess) {
            EXPECT_EQ(wordclass_morph_driver(state, mark(a), mark(a), mark(q), mark(b)), kRuleSuccess);
        }
        return r;
    }

    // A morph token of the given type over the last n letters of word k.
    void suffixMorph(int k, std::size_t n, std::int32_t type)
    {
        TokenNode* w = wordTokens().at(static_cast<std::size_t>(k));
        Letters l = lettersBetween(state, tokenPrevMark(w), tokenNextMark(w));
        SyncMark* stemEnd = l.markAt(l.tokens.size() - n);
        putMorph(l.markAt(0), stemEnd, 1);  // the root
        putMorph(stemEnd, tokenNextMark(w), type);
    }

    std::string name(int k, std::uint32_t f) { return wordValueName(k, f); }
    // "category/subcat/number/contrac/stress_level" of word k.
    std::string word(int k)
    {
        std::ostringstream out;
        out << name(k, field::word::category) << "/" << name(k, field::word::subcat) << "/"
            << name(k, field::word::number) << "/" << name(k, field::word::contrac) << "/"
            << wordField(k, field::word::stress_level);
        return out.str();
    }

    TypedValue marks[8];
    int next = 0;
};

// The walks that gather a word's letters and a stretch's words stop where coincide says the bound is: checked
// against a walk that asks coincide at every mark, from every mark of the stream to every mark, with points of
// several marks (the morph marks inside words) and bounds before the start.
TEST_F(EnglishWordClass, WalksBetweenMarksStopAtTheBoundsPoint)
{
    sentence("the recorded talks ended");
    suffixMorph(1, 2, mtype::ed);
    suffixMorph(2, 1, mtype::s);
    auto marksOf = [&](std::uint32_t st) {
        std::vector<SyncMark*> out;
        for (void* n = state->structure->begin; n;) {
            if (!nodeIsMark(n)) {
                n = tokenNextMark(asToken(n));
                continue;
            }
            out.push_back(asMark(n));
            n = markForward(asMark(n), st);
        }
        return out;
    };
    // The tokens of st from a up to b's point, and the mark the walk stopped at (reference walk).
    auto reference = [&](std::uint32_t st, SyncMark* a, SyncMark* b, SyncMark** stop) {
        std::vector<TokenNode*> out;
        SyncMark* m = a;
        while (!coincide(state, m, b, st)) {
            void* node = markForward(m, st);
            if (!node) break;
            if (nodeIsMark(node)) {
                m = asMark(node);
                continue;
            }
            out.push_back(asToken(node));
            m = tokenNextMark(asToken(node));
        }
        *stop = m;
        return out;
    };
    // Points of two and three marks: marks of one stream alone after some of the stream's marks.
    for (std::uint32_t st : {kInp, kWord}) {
        std::vector<SyncMark*> at = marksOf(st);
        for (std::size_t i = 1; i + 1 < at.size(); i += 3) {
            ASSERT_NE(rtNewMarkBetween(state, st, at[i], markForward(at[i], st)), nullptr);
            if (i % 2) {
                ASSERT_NE(rtNewMarkBetween(state, st, at[i], markForward(at[i], st)), nullptr);
            }
        }
    }
    const std::vector<SyncMark*> letters = marksOf(kInp);
    int sharedPoints = 0;
    for (std::size_t i = 0; i + 1 < letters.size(); ++i)
        if (markForward(letters[i], kInp) == letters[i + 1]) ++sharedPoints;
    ASSERT_GT(sharedPoints, 4);  // the cases include points of several marks
    for (SyncMark* a : letters) {
        for (SyncMark* b : letters) {
            SyncMark* stop = nullptr;
            const std::vector<TokenNode*> expected = reference(kInp, a, b, &stop);
            const Letters l = lettersBetween(state, a, b);
            ASSERT_EQ(l.tokens, expected);
            ASSERT_EQ(l.end, stop);
        }
    }
    const std::vector<SyncMark*> words = marksOf(kWord);
    for (SyncMark* a : words) {
        for (SyncMark* b : words) {
            SyncMark* stop = nullptr;
            const std::vector<TokenNode*> expected = reference(kWord, a, b, &stop);
            WordRun run;
            wordsBetween(state, a, b, &run);
            ASSERT_EQ(std::vector<TokenNode*>(run.w, run.w + run.n), expected);
        }
    }
}

TEST_F(EnglishWordClass, ClosedClassWordsBetweenTwoWords)
{
    struct Case {
        const char* text;
        int word;
        const char* expected;
    };
    const Case cases[] = {
        // Short prepositions lose their stress; longer ones keep it.
        {"they sat on mats", 2, "prep/-/-/-/0"},
        {"they sat beneath trees", 2, "prep/-/-/-/1"},
        // Name particles of other languages: foreign, -1.
        {"Maria de Souza", 1, "prep/foreign/-/-/-1"},
        {"Ludwig van Beethoven", 1, "prep/foreign/-/-/-1"},
        // Subordinating conjunctions: 0.
        {"stay because rain", 1, "conj/subord/-/-/0"},
        {"ask whether they", 1, "conj/subord/-/-/0"},
        // Wh-words: 0, but the -ever forms keep their stress.
        {"ask where they", 1, "wh/-/-/-/0"},
        {"take whatever remains", 1, "wh/-/-/-/1"},
        // Reflexives: number from -self and -selves.
        {"they hurt themselves badly", 2, "pro/refl/pl/-/1"},
        {"she hurt herself badly", 2, "pro/refl/sg/-/1"},
        {"oh wow really", 1, "inj/-/-/-/1"},
        {"take several apples", 1, "quant/-/-/-/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sentence(c.text);
        EXPECT_EQ(classify(c.word), kRuleSuccess);
        EXPECT_EQ(word(c.word), c.expected);
    }
}

TEST_F(EnglishWordClass, UnstressedWordAloneAnnotatedOrUnlistedKeepsItsLevel)
{
    // Alone in its stretch: the class, but no new stress level.
    sentence("on");
    EXPECT_EQ(classify(0), kRuleSuccess);
    EXPECT_EQ(word(0), "prep/-/-/-/1");
    // With a stress annotation.
    sentence("sat on mats");
    setWord(1, field::word::annot, "str");
    EXPECT_EQ(classify(1), kRuleSuccess);
    EXPECT_EQ(word(1), "prep/-/-/-/1");
    // A word of no closed class: the list driver fails and sets nothing; the morph driver then runs.
    sentence("sat on zorbles");
    EXPECT_NE(wordclass_list_driver(state, mark(tokenPrevMark(wordTokens()[2])), mark(tokenPrevMark(wordTokens()[2])),
                                    mark(tokenNextMark(wordTokens()[2])), mark(tokenNextMark(wordTokens()[2]))),
              kRuleSuccess);
    EXPECT_EQ(word(2), "-/-/-/-/1");
}

TEST_F(EnglishWordClass, BeCliticAfterAListWord)
{
    // "who's": the stem is "who", the "'s" after it is the be clitic.
    sentence("who's there");
    EXPECT_EQ(classify(0, 2), kRuleSuccess);
    EXPECT_EQ(word(0), "wh/be/-/auxil/0");
    // The lexicon's table 2 rules run the same rule under the name wordclass_contraction_be.
    sentence("what's that");
    {
        TokenNode* w = wordTokens()[0];
        Letters l = lettersBetween(state, tokenPrevMark(w), tokenNextMark(w));
        TypedValue f{kTypeShort, 0, {}};
        EXPECT_EQ(
            wordclass_contraction_be(state, mark(tokenPrevMark(w)), mark(l.markAt(4)), mark(tokenNextMark(w)), &f),
            kRuleSuccess);
        EXPECT_EQ(word(0), "-/be/-/auxil/1");
    }
    // The be clitic's forms 1 and 2 mark the possessive readings instead.
    for (auto [form, expected] : {std::pair{1, "wh/be_poss/-/-/0"}, std::pair{2, "wh/be_poss_nom/-/-/0"}}) {
        SCOPED_TRACE(form);
        sentence("who's there");
        setWord(0, field::word::category, "wh");
        setWordNumber(0, field::word::stress_level, 0);
        TokenNode* w = wordTokens()[0];
        Letters l = lettersBetween(state, tokenPrevMark(w), tokenNextMark(w));
        TypedValue f{kTypeShort, 0, {}};
        f.half = static_cast<std::int16_t>(form);
        EXPECT_EQ(wordclass_be_clitic(state, mark(tokenPrevMark(w)), mark(l.markAt(3)), mark(tokenNextMark(w)), &f),
                  kRuleSuccess);
        EXPECT_EQ(word(0), expected);
        // Other letters after the stem are no be clitic.
        EXPECT_NE(wordclass_be_clitic(state, mark(tokenPrevMark(w)), mark(l.markAt(2)), mark(tokenNextMark(w)), &f),
                  kRuleSuccess);
    }
}

TEST_F(EnglishWordClass, MorphDriverListsAndEndings)
{
    struct Case {
        const char* word;
        const char* expected;
    };
    const Case cases[] = {
        // Word lists.
        {"often", "adv/-/-/-/1"},
        {"fast", "adj_adv/-/-/-/1"},
        {"record", "noun_verb/-/-/-/1"},
        {"present", "noun_verb/-/-/-/1"},
        // Letter endings.
        {"quickly", "adv/ly/-/-/1"},
        {"famous", "adj/-/-/-/1"},
        {"heroic", "adj/-/-/-/1"},
        {"nation", "noun/-/sg/-/1"},
        {"freedom", "noun/-/sg/-/1"},
        {"actor", "noun/-/sg/-/1"},
        {"biology", "noun/-/sg/-/1"},
        {"realize", "verb/-/ambig/-/1"},
        {"servant", "noun_adj/-/-/-/1"},
        {"teacher", "noun/-/sg/-/1"},
        {"green", "noun_adj/-/-/-/1"},
        {"eighth", "noun_adj/ord/-/-/1"},
        {"open", "verb_adj/-/-/-/1"},
        {"bring", "verb/-/ambig/-/1"},
        {"happiness", "noun/-/sg/-/1"},
        {"careless", "adj/-/-/-/1"},
        {"tenfold", "adj/-/-/-/1"},
        {"happiest", "adj/-/-/-/1"},
        {"nicest", "adj/-/-/-/1"},
        // Nothing classifies it.
        {"blorf", "-/-/-/-/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        sentence(std::string("the ") + c.word + " went");
        EXPECT_NE(classify(1), kRuleSuccess);
        EXPECT_EQ(word(1), c.expected);
    }
}

TEST_F(EnglishWordClass, LetterNamesWithAndWithoutAFinalS)
{
    sentence("the ABC list");
    setWord(1, field::word::subcat, "letname");
    classify(1);
    EXPECT_EQ(word(1), "noun_adj/proper/sg/-/1");
    sentence("the ABCs list");
    setWord(1, field::word::subcat, "letname");
    suffixMorph(1, 1, mtype::s);
    classify(1);
    EXPECT_EQ(word(1), "noun/proper/pl/-/1");
}

TEST_F(EnglishWordClass, MorphTypesDecideBeforeTheLists)
{
    struct Case {
        const char* word;
        std::size_t suffix;
        std::int32_t type;
        const char* expected;
    };
    const Case cases[] = {
        // A stress-shift word in a past form is a verb.
        {"recorded", 2, mtype::ed, "verb/ed/-/-/1"},
        // A plural s after an unlisted word: noun or verb, for the later passes to decide.
        {"blorfs", 1, mtype::s, "noun_verb/-/-/-/1"},
        // A clitic: a noun, its possessive subcat from the contraction setter.
        {"John's", 2, mtype::clitic, "noun/poss/-/-/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        sentence(std::string("and ") + c.word + " went");
        suffixMorph(1, c.suffix, c.type);
        TokenNode* w = wordTokens()[1];
        SyncMark* a = tokenPrevMark(w);
        SyncMark* b = tokenNextMark(w);
        Letters l = lettersBetween(state, a, b);
        if (c.type == mtype::ed) setWord(1, field::word::subcat, "ed");  // as wordclass_morph_list_test sets it
        EXPECT_EQ(wordclass_morph_driver(state, mark(a), mark(a), mark(l.markAt(l.tokens.size() - c.suffix)), mark(b)),
                  kRuleSuccess);
        EXPECT_EQ(word(1), c.expected);
    }
}

TEST_F(EnglishWordClass, TitleBeforeAName)
{
    sentence("ask Doctor Smith");
    setWord(1, field::word::subcat, "proper");
    setWord(2, field::word::subcat, "proper");
    classify(2);
    EXPECT_EQ(word(2), "noun/proper/sg/-/1");
}

}  // namespace
}  // namespace wordclass_test
