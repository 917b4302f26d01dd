// The word-context module's later rules over real phrases: small words that take stress, be and have
// auxiliaries at a phrase's end, final objects, and the phrase-level rules around the word walk.
#include "support/word_context_fixture.h"
#include "word_context_late.h"

namespace wordclass_test {
namespace {

class WordContextLate : public WordContext {
public:
    // The view of word k of the test's only phrase.
    WordCtx viewAt(int k)
    {
        SyncMark* start = text::markOf(phraseStart(0));
        SyncMark* end = text::markOf(phraseEnd(0));
        return wordCtxAt(state, text::markOf(startOf(k)), start, end);
    }
};

TEST_F(WordContextLate, SmallWordsTakingStress)
{
    const Case cases[] = {
        // too: 0 between stressed words, 1 between unstressed ones; so and too after a final auxiliary.
        {"too between stressed words", "much too big", {"adv - 1", "adv too -1", "adj - 1"}, ".", "1 0 1"},
        {"too between unstressed words",
         "it is too hot",
         {"pro subj_obj -1", "aux be -1", "adv too -1", "adj - 1"},
         ".",
         "-1 -1 1 1"},
        // pro2 words.
        {"a pro2 word after perhaps at the end", "perhaps somebody", {"adv - 1", "pro2 - -1"}, ".", "1 1"},
        {"there's something", "there's something", {"there - -1", "pro2 - -1"}, ".", "-1 1"},
        {"there's something else leaves it",
         "there's something else",
         {"there - -1", "pro2 - -1", "adv - 1"},
         ".",
         "0 -1 1"},
        // Demonstratives.
        {"so is this", "so is this", {"adv so 1", "aux be -1 no", "dem - -1"}, ".", "1 -1 1"},
        {"just like that", "just like that", {"adv - 1", "prep lik -1", "dem that -1"}, ".", "1 -1 1"},
        // After than with nothing after it the rule fails and a later one stresses it.
        {"a final demonstrative after than",
         "bigger than that",
         {"adj - 1", "conj than -1", "dem that -1"},
         ".",
         "1 -1 1"},
        // Modal before a preposition; a final auxiliary after a listed adverb.
        {"a modal before a preposition",
         "you can in time",
         {"pro subj_obj -1", "aux modal -1 no", "prep - -2", "noun - 1"},
         ".",
         "-1 1 -2 1"},
        {"I never will", "I never will", {"pro subj -1", "adv - 1", "aux modal -1 no"}, ".", "-1 1 1"},
        // Phrase-final small words after like, than and but; have before to.
        {"a pronoun after like keeps its level",
         "things like this",
         {"noun - 1", "prep lik -1", "dem - -1"},
         ".",
         "1 1 -1"},
        {"more than that", "more than that", {"adv - 1", "conj than -1", "dem that -1"}, ".", "1 -1 1"},
        {"I have to", "I have to", {"pro subj -1", "aux hav -1 no", "prep inf -2"}, ".", "-1 1 -2"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContextLate, BeAndHaveAtThePhraseEnd)
{
    const Case cases[] = {
        // A wh word opening the phrase takes the stress from the final be.
        {"what time it is", "what time it is", {"wh - -1", "noun - 1", "pro subj -1", "aux be -1 no"}, ".", "1 1 -1 0"},
        {"than it is",
         "bigger than it is",
         {"adj - 1", "conj than -1", "pro subj -1", "aux be -1 no"},
         ".",
         "1 -1 -1 1"},
        {"as it is",
         "as good as it is",
         {"prep - -1", "adj - 1", "conj as -1", "pro subj -1", "aux be -1 no"},
         ".",
         "-1 1 -1 -1 1"},
        {"how long ago it was: no change",
         "how long ago it was",
         {"wh - -1", "adv - 1", "adv - 1", "pro subj -1", "aux be -1 no"},
         ".",
         "-1 1 1 -1 -1"},
        {"a subject and an adverb before a final be",
         "I really am",
         {"pro subj -1", "adv - 1", "aux be -1 no"},
         ".",
         "-1 1 1"},
        {"a have before a final pronoun",
         "you have it",
         {"pro subj_obj -1", "aux hav -1 no", "pro subj_obj -1"},
         ".",
         "-1 1 -1"},
        {"an opening auxiliary before its subject", "are you", {"aux be -1 no", "pro subj_obj -1"}, "?", "1 -1"},
        {"three words never make an opening auxiliary",
         "are you there",
         {"aux be -1 no", "pro subj_obj -1", "adv - 1"},
         "?",
         "-1 -1 1"},
        // Pronouns after not.
        {"a pronoun after not", "but not him", {"conj coord -2", "not - -1", "pro obj -1"}, ".", "-2 -1 1"},
        {"not before a pronoun that is not final",
         "not him now",
         {"not - -1", "pro obj -1", "adv - 1"},
         ".",
         "-1 -1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContextLate, FinalObjects)
{
    const Case cases[] = {
        {"what about it stresses about", "what about it", {"wh - 1", "prep - -1", "pro subj_obj -1"}, ".", "1 1 -1"},
        {"what about them stresses them", "what about them", {"wh - 1", "prep - -1", "pro obj -1"}, ".", "1 -1 1"},
        {"do it for them",
         "do it for them",
         {"aux does -1 no", "pro subj_obj -1", "prep - -1", "pro obj -1"},
         ".",
         "1 -1 -1 1"},
        {"all but you", "all but you", {"quant quantif 1", "conj coord -2", "pro subj_obj -1"}, ".", "1 -2 1"},
        {"a final subject of a statement", "so am I", {"adv so 1", "aux be -1 no", "pro subj -1"}, ".", "1 -1 1"},
        {"a final subject of a question is left to later rules", "am I", {"aux be -1 no", "pro subj -1"}, "?", "1 -1"},
        {"an object after a preposition after a pronoun: no change",
         "and none of them",
         {"conj coord -2", "pro - -1", "prep of -2", "pro obj -1"},
         ".",
         "-2 -1 -2 -1"},
        {"a final preposition's object after an object",
         "give me to them",
         {"verb - 1", "pro obj -1", "prep - -1", "pro obj -1"},
         ".",
         "1 -1 -1 1"},
        {"or so at the end",
         "a week or so",
         {"det indef -2", "noun - 1", "conj coord -2", "adv so -1"},
         ".",
         "-2 1 0 1"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContextLate, FinalBeAtMinusTwoBecomesMinusOneAndFails)
{
    // No statement matches the final be: its -2 becomes -1 and the rule still fails.
    phrase("the cars were", {"det def -2", "noun - 1", "aux be -2 no"});
    WordCtx c = viewAt(2);
    EXPECT_FALSE(wordctx_final_be_checks(c));
    EXPECT_EQ(levels(), "-2 1 -1");
    // The same word at -1 is left as it is.
    phrase("the cars were", {"det def -2", "noun - 1", "aux be -1 no"});
    WordCtx d = viewAt(2);
    EXPECT_FALSE(wordctx_final_be_checks(d));
    EXPECT_EQ(levels(), "-2 1 -1");
}

TEST_F(WordContextLate, SoAndTooAfterAFinalAuxiliary)
{
    // The every-word rules stress a final too before the chain runs; the rule itself is run here.
    phrase("I can too", {"pro subj -1", "aux modal -1 no", "adv too -1"});
    WordCtx c = viewAt(2);
    EXPECT_TRUE(wordctx_so_too_context(c));
    EXPECT_EQ(levels(), "-1 1 1");
    EXPECT_EQ(c.resume, 1);
    // After do, a final so leaves so as it is.
    phrase("I do so", {"pro subj -1", "aux does -1 no", "adv so -1"});
    WordCtx d = viewAt(2);
    EXPECT_TRUE(wordctx_so_too_context(d));
    EXPECT_EQ(levels(), "-1 1 -1");
    // A final so after anything else: the rule fails and the chain goes on.
    phrase("I think so", {"pro subj -1", "verb - 1", "adv so -1"});
    WordCtx e = viewAt(2);
    EXPECT_FALSE(wordctx_so_too_context(e));
    EXPECT_EQ(levels(), "-1 1 -1");
}

TEST_F(WordContextLate, StressRankingNeedsTwoUnstressedWordsOnOneSide)
{
    phrase("it is that one", {"pro subj_obj -1", "aux be -1", "dem that -1", "noun - -1"});
    WordCtx c = viewAt(2);
    EXPECT_TRUE(wordctx_stress_ranking(c));
    EXPECT_EQ(levels(), "-1 -1 1 -1");
    // One word on each side is not enough.
    phrase("is that it", {"aux be -1", "dem that -1", "pro subj_obj -1"});
    WordCtx d = viewAt(1);
    EXPECT_FALSE(wordctx_stress_ranking(d));
    EXPECT_EQ(levels(), "-1 -1 -1");
}

TEST_F(WordContextLate, HaveAuxiliaryPass)
{
    const Case cases[] = {
        {"have before been", "we have been", {"pro subj -1", "aux hav -1 no", "aux be 1"}, ".", "-1 -2 1"},
        {"have before not", "we have not", {"pro subj -1", "aux hav -1 no", "not - 1"}, ".", "-1 -2 1"},
        {"have before a participle", "they had gone", {"pro subj -1", "aux hav -1 no", "verb ed 1"}, ".", "-1 -2 1"},
        {"an opening have is left", "had they", {"aux hav -1 no", "pro subj -1"}, "?", "1 -1"},
    };
    runCases(*this, cases, std::size(cases));
}

// The loop of trailing-run steps over a phrase whose words all stand as given.
struct RunCase {
    const char* name;
    const char* text;
    std::vector<const char*> classes;
    const char* after;
};

TEST_F(WordContextLate, TrailingUnstressedRuns)
{
    const RunCase cases[] = {
        {"four unstressed words: no change",
         "of it to me",
         {"prep - -1", "pro - -1", "prep - -1", "pro - -1"},
         "-1 -1 -1 -1"},
        {"six with a verb: the verb",
         "as he let it to us",
         {"conj - -1", "pro - -1", "verb - -1", "pro - -1", "prep - -1", "pro - -1"},
         "-1 -1 1 -1 -1 -1"},
        {"a listed verb is passed over",
         "as he supposed it to us",
         {"conj - -1", "pro - -1", "verb - -1", "pro - -1", "prep - -1", "pro - -1"},
         "-1 -1 -1 -1 -1 -1"},
        {"five without a verb: a last word at 0",
         "as he and it to",
         {"conj - -1", "pro - -1", "conj - -1", "pro - -1", "prep - 0"},
         "-1 -1 -1 -1 1"},
        {"five without a verb: the last word at 0 or more",
         "as he and it to",
         {"conj - -1", "pro - -1", "conj - 0", "pro - -1", "prep - -1"},
         "-1 -1 1 -1 -1"},
        {"eight with two verbs: both runs get one",
         "as he let it as we let us",
         {"conj - -1", "pro - -1", "verb - -1", "pro - -1", "conj - -1", "pro - -1", "verb - -1", "pro - -1"},
         "-1 -1 1 -1 -1 -1 1 -1"},
        {"a stressed word ends the run",
         "as he and it to me so",
         {"conj - -1", "pro - -1", "conj - -1", "pro - -1", "prep - -1", "pro - 1", "adv - -1"},
         "-1 -1 -1 -1 -1 1 -1"},
    };
    for (const RunCase& r : cases) {
        SCOPED_TRACE(r.name);
        phrase(r.text, r.classes);
        WordCtx c = viewAt(0);
        wordctx_unstressed_runs(c);
        EXPECT_EQ(levels(), r.after);
    }
}

TEST_F(WordContextLate, UnstressedRunStepMovesPastTheStressedWord)
{
    phrase("as he let it to us", {"conj - -1", "pro - -1", "verb - -1", "pro - -1", "prep - -1", "pro - -1"});
    WordCtx c = viewAt(0);
    int x = 0;
    EXPECT_TRUE(wordctx_unstressed_run(c, &x));
    EXPECT_EQ(x, 3);
    // From there four words are left: the step ends the loop at the phrase's end.
    EXPECT_TRUE(wordctx_unstressed_run(c, &x));
    EXPECT_EQ(x, 6);
    EXPECT_FALSE(wordctx_unstressed_run(c, &x));
    EXPECT_EQ(x, 6);
}

TEST_F(WordContextLate, FinalPreposition)
{
    const Case cases[] = {
        {"a listed preposition among the final unstressed words",
         "I am against it",
         {"pro subj -1", "aux be -1 no", "prep - -1", "pro subj_obj -1"},
         ".",
         "-1 -1 1 -1"},
        {"a weak preposition stays weak",
         "give it to me",
         {"verb - 1", "pro subj_obj -1", "prep - -1", "pro obj -1"},
         ".",
         "1 -1 -1 -1"},
        {"a phrase ending in a stressed word",
         "I am against war",
         {"pro subj -1", "aux be -1 no", "prep - -1", "noun - 1"},
         ".",
         "-1 -1 -1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

}  // namespace
}  // namespace wordclass_test

namespace wordclass_test {
namespace {

class LetterClass : public WordContext {
public:
    WordCtx viewAt(int k)
    {
        SyncMark* start = text::markOf(phraseStart(0));
        SyncMark* end = text::markOf(phraseEnd(0));
        return wordCtxAt(state, text::markOf(startOf(k)), start, end);
    }
};

TEST_F(LetterClass, CompoundAndNamePairs)
{
    const Case cases[] = {
        // Capitalised street names, a street after an ordinal, fixed name pairs.
        {"Main Street", "Main Street", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"main street in lower case", "main street", {"adj - 1", "noun - 1"}, ".", "1 0"},
        {"a street after a word not listed keeps both", "side street", {"noun - 1", "noun - 1"}, ".", "1 1"},
        {"the White House", "the White House", {"det def -2", "adj - 1", "noun - 1"}, ".", "-2 1 0"},
        {"Key West", "Key West", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"a final 's is trimmed", "Main Street's", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"New York City", "New York City", {"adj - 1", "noun - 1", "noun - 1"}, ".", "0 0 1"},
        {"ice cream keeps both", "ice cream", {"noun - 1", "noun - 1"}, ".", "1 1"},
        {"United States: United at -1", "United States", {"adj - 1", "noun - 1"}, ".", "-1 1"},
        // Compounds through the tables: table 0 by the first word, table 1 by the second.
        {"bus stop", "bus stop", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"living room", "living room", {"verb ing 1", "noun - 1"}, ".", "1 0"},
        {"waiting room", "the waiting room", {"det def -2", "verb ing 1", "noun - 1"}, ".", "-2 1 0"},
        {"a listed compound", "table tennis", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"a noun head", "car wash", {"noun - 1", "verb - 1"}, ".", "1 0"},
        {"hyphen form", "water-proof", {"noun - 1", "adj - 1"}, ".", "1 0"},
        {"hyphen particle", "check-in", {"verb - 1", "prep - 1"}, ".", "1 0"},
        // The word rows: the first row whose list holds the second word decides, and the tables are not read.
        {"a sports place", "cricket ground", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"a vehicle part", "bike wheel", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"a row's word after another first word", "front wheel", {"adj - 1", "noun - 1"}, ".", "1 1"},
        {"an occasion", "wedding dress", {"noun - 1", "noun - 1"}, ".", "1 0"},
        // Two-word phrases at the phrase's edges.
        {"for you", "for you", {"prep - -1", "pro subj_obj -1"}, ".", "0 1"},
        {"come home", "come home", {"verb - 1", "noun - 1"}, ".", "1 0"},
        {"to come home is left", "to come home", {"prep inf -2", "verb - 1", "noun - 1"}, ".", "-2 1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(LetterClass, WalkCountsEachPairAndResumesBeforeTheFirst)
{
    // police car, car park: both second words lose their stress in one call, and the walk goes on before
    // police.
    phrase("police car park", {"noun - 1", "noun - 1", "noun - 1"});
    WordCtx c = viewAt(2);
    int count = 0;
    EXPECT_TRUE(wordctx_letter_class(c, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(c.resume, 0);
    EXPECT_EQ(levels(), "1 0 0");
    // The walk stops at a second word already unstressed; the count so far stands.
    phrase("police car park", {"noun - 1", "noun - 0", "noun - 1"});
    WordCtx d = viewAt(2);
    count = 0;
    EXPECT_TRUE(wordctx_letter_class(d, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(d.resume, 1);
    EXPECT_EQ(levels(), "1 0 0");
    // No pair: the rule fails and leaves the count alone.
    phrase("big park", {"adj - 1", "noun - 1"});
    WordCtx e = viewAt(1);
    count = 7;
    EXPECT_FALSE(wordctx_letter_class(e, &count));
    EXPECT_EQ(count, 7);
    EXPECT_EQ(levels(), "1 1");
    // The first word of a phrase has no pair.
    WordCtx f = viewAt(0);
    EXPECT_FALSE(wordctx_letter_class(f, &count));
}

TEST_F(LetterClass, DriverSkipsTheWordsOfAWalkedRun)
{
    // The driver goes on before police, the earliest word reached: neither car nor police gets a pass of its
    // own (a pass would make their noun_adj an adjective).
    phrase("police car park", {"noun_adj - 1", "noun_adj - 1", "noun - 1"});
    run();
    EXPECT_EQ(levels(), "1 0 0");
    EXPECT_EQ(name(0, field::word::category), "noun_adj");
    EXPECT_EQ(name(1, field::word::category), "noun_adj");
    // Without the pair every word gets its pass.
    phrase("big red car", {"noun_adj - 1", "noun_adj - 1", "noun - 1"});
    run();
    EXPECT_EQ(name(0, field::word::category), "adj");
    EXPECT_EQ(name(1, field::word::category), "adj");
}

}  // namespace
}  // namespace wordclass_test
