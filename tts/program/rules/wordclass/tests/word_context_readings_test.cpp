// The stressed chain's readings on real phrases: noun or verb for words that can be either, the verb read
// from the words before it, function words before a stressed number, and adverbs at a phrase's end.
#include "support/word_context_fixture.h"

namespace wordclass_test {
namespace {

struct Reading {
    const char* name;
    const char* text;
    std::vector<const char*> classes;
    const char* type;
    const char* after;
    int word;  // the word whose category is checked, -1 for none
    const char* category;
};

void runReadings(WordContext& t, const Reading* cases, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        const Reading& c = cases[k];
        SCOPED_TRACE(c.name);
        t.phrase(c.text, c.classes, c.type);
        t.run();
        EXPECT_EQ(t.levels(), c.after);
        if (c.word >= 0) {
            EXPECT_EQ(t.name(c.word, field::word::category), c.category);
        }
    }
}

TEST_F(WordContext, NounOrVerbWords)
{
    const Reading cases[] = {
        // The modal need before not after a be-word loses its stress.
        {"need not after is",
         "that is one need not worry",
         {"dem that -1", "aux be -1", "pro one -1", "undef - 1", "not - -1", "verb - 1"},
         ".",
         "1 -1 -1 -1 -1 1",
         3,
         "undef"},
        {"need not without a be-word",
         "one need not worry",
         {"pro one -1", "undef - 1", "not - -1", "verb - 1"},
         ".",
         "-1 1 -1 1",
         -1,
         ""},
        // An opening elliptical question or order: the word loses its stress to the stressed word after it.
        {"need help", "need help", {"undef - 1", "undef - 1"}, "?", "0 1", -1, ""},
        {"and use caution", "and use caution", {"conj coord -2", "undef - 1", "noun - 1"}, ".", "-2 0 1", -1, ""},
        // After a modal the word keeps its stress.
        {"could use", "we could use", {"pro subj -1", "aux modal -1", "undef - 1"}, ".", "-1 -1 1", -1, ""},
        // on the record at the end: the walk skips back over on.
        {"on the record",
         "it was on the record",
         {"pro subj -1", "aux be -1", "prep - -1", "det def -2", "undef - 1"},
         ".",
         "-1 -1 -1 -2 1",
         -1,
         ""},
        // take care of: a noun between a verb and of.
        {"take care of",
         "take care of it",
         {"verb - 1", "undef - 1", "prep of -2", "pro obj -1"},
         ".",
         "1 1 -2 -1",
         1,
         "noun"},
        // add insult: the verb and its noun.
        {"add insult", "add insult", {"undef - 1", "undef - 1"}, ".", "1 1", 0, "verb"},
        {"add insult's noun", "add insult", {"undef - 1", "undef - 1"}, ".", "1 1", 1, "noun"},
        // After please the word is a verb.
        {"please record", "please record it", {"adv - 1", "undef - 1", "pro obj -1"}, ".", "1 1 -1", 1, "verb"},
        // An ing-word after for keeps its reading and stress.
        {"for the meeting",
         "ready for the meeting",
         {"adj - 1", "prep - -1", "det def -2", "noun ing 1"},
         ".",
         "1 -1 -2 1",
         3,
         "noun"},
        // Before again the word is a verb.
        {"visit again", "visit again", {"undef - 1", "adv - 1"}, ".", "1 1", 0, "verb"},
        // Father before a name is left to the title rule.
        {"Father Brown", "Father Brown", {"noun - 1", "noun - 1"}, ".", "0 1", -1, ""},
        // no after need, use, help or love takes the verb's stress.
        {"need no help",
         "we need no help",
         {"pro subj -1", "verb - 1", "det - -2", "noun - 1"},
         ".",
         "-1 1 1 1",
         -1,
         ""},
        // The verb read after its subject noun loses its stress, and no takes 0.
        {"need no help after a noun",
         "the kids need no help",
         {"det def -2", "noun - 1", "undef - 1", "det - -2", "noun - 1"},
         ".",
         "-2 1 0 0 1",
         2,
         "verb"},
    };
    runReadings(*this, cases, std::size(cases));
}

// wordctx_verb_context run on one word of the phrase: its result, the levels and the word the walk goes on
// before.
TEST_F(WordContext, VerbsReadFromTheWordsBefore)
{
    struct VerbCase {
        const char* name;
        const char* text;
        std::vector<const char*> classes;
        int word;
        const char* after;
        int resume;
    };
    const VerbCase cases[] = {
        // get these things done: the participle keeps its stress; the walk goes on before the causative verb.
        {"get these things done",
         "get these things done today",
         {"verb - 1", "dem non -1", "noun - 1", "verb ed 1", "adv - 1"},
         3,
         "1 -1 1 1 1",
         0},
        {"have those people finished",
         "have those people finished today",
         {"aux hav -1", "dem non -1", "noun - 1", "verb ed 1", "noun - 1"},
         3,
         "-1 -1 1 1 1",
         0},
        // A some-, any- or every-word before the verb leaves it its stress; a negative one takes it.
        {"everyone agreed", "everyone agreed today", {"pro2 - 1", "verb ed 1", "noun - 1"}, 1, "1 1 1", 1},
        {"nobody agreed", "nobody agreed today", {"pro2 - -1", "verb ed 1", "noun - 1"}, 1, "1 0 1", 0},
        // doesn't matter much: the walk goes on before the negation.
        {"doesn't matter much",
         "it doesn't matter much",
         {"pro subj -1", "aux does -1 negat", "verb - 1", "adv - 1"},
         2,
         "-1 -1 1 1",
         1},
        {"a fixed pair",
         "we will see you soon",
         {"pro subj -1", "aux modal -1", "verb - 1", "pro obj -1", "adv - 1"},
         2,
         "-1 -1 1 -1 1",
         2},
    };
    for (const VerbCase& v : cases) {
        SCOPED_TRACE(v.name);
        phrase(v.text, v.classes);
        WordCtx c = wordCtxAt(state, tts::runtime::tokenPrevMark(wordTokens().at(v.word)),
                              phraseStart(0)->value.pointer, phraseEnd(0)->value.pointer);
        EXPECT_TRUE(wordctx_verb_context(c));
        EXPECT_EQ(levels(), v.after);
        EXPECT_EQ(c.resume, v.resume);
    }
}

TEST_F(WordContext, WordsBeforeAStressedNumber)
{
    const Case cases[] = {
        {"up to five", "up to five", {"prep - -1", "prep - -2", "Num num 1"}, ".", "0 -2 1"},
        {"from two to five", "from two to five", {"prep - -1", "Num num 1", "prep - -2", "Num num 1"}, ".", "0 1 -2 1"},
        {"between two or three",
         "between two or three",
         {"prep - -1", "Num num 1", "conj coord -2", "Num num 1"},
         ".",
         "0 1 -2 1"},
        {"front does not open a range",
         "front two to five",
         {"adj - 1", "Num num 1", "prep - -2", "Num num 1"},
         ".",
         "1 1 -2 1"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContext, AdverbsAtThePhraseEnd)
{
    const Case cases[] = {
        {"all at once keeps once", "all at once", {"quant quantif 1", "prep - -1", "adv - 1"}, ".", "1 -1 1"},
        {"a stressed noun before once takes its stress",
         "the man once",
         {"det def -2", "noun - 1", "adv - 1"},
         ".",
         "-2 1 0"},
        {"never again", "never again", {"adv - 1", "adv - 1"}, ".", "1 0"},
        {"get together", "get together", {"verb - 1", "adv - 1"}, ".", "1 0"},
        // later.
        {"years later", "years later", {"noun - 1", "adv - 1"}, ".", "1 1"},
        {"some time later", "some time later", {"quant some -1", "noun - 1", "adv - 1"}, ".", "-1 1 1"},
        {"later opening", "later we left", {"adv - 1", "pro subj -1", "verb ed 1"}, ".", "1 -1 1"},
        {"see you later", "see you later", {"verb - 1", "pro subj_obj -1", "adv - 1"}, ".", "1 -1 1"},
        {"come back later", "come back later", {"verb - 1", "adv - 1", "adv - 1"}, ".", "1 1 0"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContext, OneAfterADeterminer)
{
    const Case cases[] = {
        {"this one at the end", "this one", {"dem non -1", "pro one 1"}, ".", "-1 0"},
        {"whichever one keeps its stress", "whichever one", {"quant some -1", "pro one 1"}, ".", "-1 1"},
        {"yet another one", "yet another one", {"adv - 1", "det one -1", "pro one 1"}, ".", "1 0 1"},
        {"not this one before a verb",
         "not this one is mine",
         {"not - -1", "dem non -1", "pro one 1", "aux be -1", "pro nomposs 1"},
         ".",
         "-1 1 0 -1 1"},
        {"this one before a verb",
         "so this one is mine",
         {"adv - -1", "dem non -1", "pro one 1", "aux be -1", "pro nomposs 1"},
         ".",
         "-1 -1 0 -1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

}  // namespace
}  // namespace wordclass_test
