// The English word-context module over one phrase of real words: the words' classes as the word-class
// passes leave them, the stress levels and classes the module gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/word_context_fixture.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace wordclass_test {
namespace {

TEST_F(WordContext, StressedChain)
{
    const Case cases[] = {
        // either ... or
        {"either loses its stress before a later or",
         "either you or me",
         {"adv - 1", "pro subj_obj -1", "conj coord -2", "pro obj -1"},
         ".",
         "0 -1 -2 -1"},
        {"either without a later or keeps it", "either way", {"adv - 1", "noun - 1"}, ".", "1 1"},
        // A title before a capitalised name, and as the phrase's last word (no next word).
        {"a title before a name", "Doctor Smith", {"noun - 1", "noun - 1"}, ".", "0 1"},
        {"a title at the phrase's end has no next word", "the Doctor", {"det def -2", "noun - 1"}, ".", "-2 1"},
        {"a common word before a name", "Father Brown", {"noun - 1", "noun - 1"}, ".", "0 1"},
        // that sort of thing: the kind word and the thing lose stress, the demonstrative gets it.
        {"that sort of thing",
         "that sort of thing",
         {"dem that -1", "noun - 1", "prep of -2", "noun - 1"},
         ".",
         "1 0 -2 0"},
        {"the thing at the phrase's end", "the thing", {"det def -2", "noun - 1"}, ".", "-2 0"},
        {"of mine after a stressed word",
         "a friend of mine",
         {"det indef -2", "noun - 1", "prep of -2", "pro nomposs 1"},
         ".",
         "-2 1 -2 0"},
        // a little, for a while
        {"a little at the end", "a little", {"det indef -2", "adj - 1"}, ".", "-2 0"},
        {"for a while", "wait for a while", {"verb - 1", "prep - -1", "det indef -2", "noun - 1"}, ".", "1 -1 -2 0"},
        // not that much: the degree word and much lose stress.
        {"not that much", "not that much", {"not - -1", "dem that 1", "adv - 1"}, ".", "-1 1 0"},
        {"not all that much",
         "not all that much",
         {"not - -1", "quant quantif -1", "dem that 1", "adv - 1"},
         ".",
         "-1 -1 0 0"},
        {"or other at the end",
         "some reason or other",
         {"quant - -1", "noun - 1", "conj coord -2", "adj - 1"},
         ".",
         "-1 1 -2 0"},
        {"each other", "love each other", {"verb - 1", "quant - 1", "other - 1"}, ".", "1 0 0"},
        {"a numbered noun before its number", "page five", {"noun - 1", "Num num 1"}, ".", "0 1"},
        {"a reflexive pronoun after its verb",
         "he hurt himself",
         {"pro subj -1", "verb - 1", "pro refl 1"},
         ".",
         "-1 1 -1"},
        {"a reflexive pronoun for emphasis", "he himself", {"pro subj -1", "pro refl 1"}, ".", "-1 1"},
        {"a final adverb after a stressed noun", "the man alone", {"det def -2", "noun - 1", "adv - 1"}, ".", "-2 1 0"},
        {"a final adverb after a listed word keeps its stress",
         "all alone",
         {"quant quantif 1", "adv - 1"},
         ".",
         "1 1"},
        {"one after a demonstrative at the end", "this one", {"dem non -1", "pro one 1"}, ".", "-1 0"},
        {"only before a stressed number", "only two books", {"adv only 1", "Num num 1", "noun - 1"}, ".", "0 1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContext, UnstressedChain)
{
    const Case cases[] = {
        // Parallel pairs around a connector: both words stressed.
        {"he and she", "he and she", {"pro subj -1", "conj coord -2", "pro subj -1"}, ".", "1 -2 1"},
        {"you and me", "you and me", {"pro subj_obj -1", "conj coord -2", "pro obj -1"}, ".", "1 -2 1"},
        {"up and down", "up and down", {"prep - -2", "conj coord -2", "prep - -2"}, ".", "1 -2 1"},
        {"a pair needs its connector", "he saw she", {"pro subj -1", "verb - 1", "pro subj -1"}, ".", "-1 1 1"},
        {"can and will", "can and will", {"aux modal -1", "conj coord -2", "aux modal -1"}, ".", "1 -2 1"},
        // Prepositions by their neighbours and at the phrase's end.
        {"a particle at the end", "give it up", {"verb - 1", "pro subj_obj -1", "prep - -2"}, ".", "1 -1 1"},
        {"a particle at the end of a wh question",
         "who did you look up",
         {"wh - 1", "aux does -1", "pro subj_obj -1", "verb - 1", "prep - -2"},
         "wh?",
         "1 0 -1 1 0"},
        {"a preposition at the end",
         "the man I spoke of",
         {"det def -2", "noun - 1", "pro subj -1", "verb - 1", "prep - -2"},
         ".",
         "-2 1 -1 1 0"},
        {"the second part of a hyphened compound",
         "a built-in one",
         {"det indef -2", "verb - 1", "prep - -2", "pro one 0"},
         ".",
         "-2 1 0 0"},
        {"up to", "up to you", {"prep - -2", "prep inf -2", "pro subj_obj -1"}, ".", "-1 0 1"},
        {"about between a verb and a final pronoun",
         "talk about it",
         {"verb - 1", "prep - -1", "pro subj_obj -1"},
         ".",
         "1 1 -1"},
        {"what about", "what about", {"wh - 1", "prep - -1"}, ".", "1 1"},
        // like, a preposition before another, from after a be-form.
        {"like this after a verb",
         "it looks like this",
         {"pro subj_obj -1", "verb - 1", "prep lik -1", "dem - -1"},
         ".",
         "-1 1 -1 1"},
        {"like read as a verb", "we like cats", {"pro subj -1", "prep lik -1", "noun - 1"}, ".", "-1 0 1"},
        {"a preposition before another",
         "come down in flames",
         {"verb - 1", "prep - -1", "prep - -1", "noun - 1"},
         ".",
         "1 1 -1 1"},
        {"the particle of a phrasal verb at the end",
         "please carry on",
         {"adv - -1", "verb - 1", "prep - -1"},
         ".",
         "-1 1 1"},
        {"in after a listed verb at the end", "come in", {"verb - 1", "prep - -1"}, ".", "1 1"},
        {"in after a noun at the end", "the man in", {"det def -2", "noun - 1", "prep - -1"}, ".", "-2 1 -1"},
        {"from after a be-form before a final object",
         "it is from me",
         {"pro subj_obj -1", "aux be -1", "prep - -1", "pro obj -1"},
         ".",
         "-1 -1 1 -1"},
        // A stressed determiner needs three unstressed words after it.
        {"a determiner before three unstressed words",
         "this is for it",
         {"dem - -1", "aux be -1", "prep - -1", "pro subj_obj -1"},
         ".",
         "1 -1 -1 -1"},
        {"a determiner before two words is left",
         "this is it",
         {"dem - -1", "aux be -1", "pro subj_obj -1"},
         ".",
         "0 -1 -1"},
        // Pronouns after one.
        {"each one", "each one", {"quant - -1", "pro one 0"}, ".", "1 0"},
        // there-words.
        {"a there-word after a listed word keeps the earlier actions when the rule fails",
         "over there are some",
         {"prep - -1", "there - -1", "aux be -1", "quant quantif -1"},
         ".",
         "0 0 -1 0"},
        {"there before not and a be word at the end",
         "there may not be",
         {"there - -1", "aux modal -1", "not - -1", "aux be -1"},
         ".",
         "0 -1 -1 1"},
        {"a be word after there at the phrase's end", "there is", {"there - -1", "aux be -1"}, ".", "0 1"},
        {"a there-word at the phrase's start",
         "there was rain",
         {"there - -1", "aux be -1", "noun - 1"},
         ".",
         "0 -1 1"},
        {"right there", "right there", {"adv - 1", "there - -1"}, ".", "1 1"},
        // Coordinated pronouns.
        {"a subject before its connector", "she or", {"pro subj -1", "conj coord -2"}, ".", "0 -2"},
        {"either of us", "either of us", {"quant - 1", "prep of -2", "pro obj -1"}, ".", "1 -2 0"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContext, DoesForms)
{
    const Case cases[] = {
        {"after an infinitive marker before a stressed word",
         "try to do something",
         {"verb - 1", "prep inf -2", "aux does -1", "noun - 1"},
         ".",
         "1 -2 0 1"},
        {"an infinitive marker opening the phrase is not the frame",
         "to do something",
         {"prep inf -2", "aux does -1", "noun - 1"},
         ".",
         "-2 1 1"},
        {"after an infinitive marker at the end",
         "we want to do",
         {"pro subj -1", "verb - 1", "prep inf -2", "aux does -1"},
         ".",
         "-1 1 -2 1"},
        {"what to do keeps its level", "what to do", {"wh - 1", "prep inf -2", "aux does -1"}, ".", "1 -2 -1"},
        {"so do we keeps its level", "so do we", {"adv so 1", "aux does -1", "pro subj -1"}, ".", "1 -1 1"},
        {"an opening do before it", "do it", {"aux does -1", "pro subj_obj -1"}, ".", "1 -1"},
        {"do before a listed pronoun", "do you know", {"aux does -1", "pro subj_obj -1", "verb - 1"}, "?", "0 -1 1"},
        {"do before not keeps its level", "we do not", {"pro subj -1", "aux does -1", "not - -1"}, ".", "-1 -1 -1"},
        {"is done: the be word before another auxiliary is stressed",
         "it is done with",
         {"pro subj_obj -1", "aux be -1", "aux does -1", "prep - 0"},
         ".",
         "-1 1 -1 0"},
        {"got done with: the following preposition lowered",
         "we got done with it",
         {"pro subj -1", "verb get -1", "aux does -1", "prep - 0", "pro obj -1"},
         ".",
         "-1 -1 1 0 -1"},
        {"a final do after a listed subject", "yes I do", {"adv - 1", "pro subj -1", "aux does -1"}, ".", "1 -1 1"},
        {"a final do after than moves stress to the subject",
         "more than they did",
         {"adj - 1", "conj than -1", "pro subj -1", "aux does -1"},
         ".",
         "1 -1 1 -1"},
        {"a final do of a wh question after an auxiliary",
         "what did they do",
         {"wh - 1", "aux does -1", "pro subj -1", "aux does -1"},
         "wh?",
         "1 0 -1 1"},
        {"a final do of a wh question with no auxiliary before it",
         "what they do",
         {"wh - 1", "pro subj -1", "aux does -1"},
         "wh?",
         "1 -1 -1"},
        // Falling through every frame: the does-form gets 1.
        {"falling through", "the men did go", {"det def -2", "noun - 1", "aux does -1", "verb - 1"}, ".", "-2 1 1 1"},
        // A negated does-form is not the group's; after its subject the negative auxiliary rule stresses it.
        {"a negated does-form", "they didn't go", {"pro subj -1", "aux does -1 negat", "verb - 1"}, ".", "-1 1 1"},
        {"a does-form before too is not the group's",
         "we do too",
         {"pro subj -1", "aux does -1", "adv too -1"},
         ".",
         "-1 -1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContext, WhWordsAuxiliariesAndQuantifiers)
{
    const Case cases[] = {
        // wh words
        {"a wh word after a preposition", "to whom", {"prep inf -2", "wh - -1"}, ".", "-2 1"},
        {"a wh word opening a wh question",
         "where are you going",
         {"wh - -1", "aux be -1", "pro subj_obj -1", "verb - 1"},
         "wh?",
         "1 -1 -1 1"},
        {"a wh word opening a statement is left",
         "where we met",
         {"wh - -1", "pro subj -1", "verb - 1"},
         ".",
         "-1 -1 1"},
        {"what before else", "what else", {"wh - -1", "adv - -1"}, "wh?", "1 -1"},
        {"what before a verb keeps its level", "what happened", {"wh - -1", "verb - 1"}, "wh?", "-1 1"},
        // auxiliaries
        {"a negative modal after its subject", "I can't", {"pro subj -1", "aux modal -1 negat"}, ".", "-1 1"},
        {"the first of two modals", "might could", {"aux modal -1", "aux modal -1"}, ".", "1 -1"},
        {"being after a be word is not a pair", "is being", {"aux be -1", "aux be -1"}, ".", "-1 -1"},
        // get
        {"got before a final object", "we got it", {"pro subj -1", "verb get -1", "pro subj_obj -1"}, ".", "-1 1 -1"},
        {"get up", "get up", {"verb get -1", "prep - -2"}, ".", "1 1"},
        // quantifiers
        {"some of at the phrase's start",
         "some of them",
         {"quant some -1", "prep of -2", "pro obj -1"},
         ".",
         "1 -2 -1"},
        {"some of later in the phrase",
         "we saw some of them",
         {"pro subj -1", "verb - 1", "quant some -1", "prep of -2", "pro obj -1"},
         ".",
         "-1 1 1 -2 -1"},
        {"a final quantifier", "we want some", {"pro subj -1", "verb - 1", "quant - 0"}, ".", "-1 1 -1"},
        {"a final none", "I have none", {"pro subj -1", "verb - 1", "quant - 0"}, ".", "-1 1 1"},
        {"there are some: the be word is passed over",
         "there are some",
         {"there - -1", "aux be -1", "quant - -1"},
         ".",
         "0 1 0"},
        // now and then
        {"then opening the text", "then we go", {"adv - -1", "pro subj -1", "verb - 1"}, ".", "1 -1 1"},
        {"then after an opening if",
         "if so then we go",
         {"conj subord -1", "adv so -1", "adv - -1", "pro subj -1", "verb - 1"},
         ".",
         "-1 -1 -1 -1 1"},
        {"then inside a phrase",
         "and then we went",
         {"conj coord -2", "adv - -1", "pro subj -1", "verb - 1"},
         ".",
         "-2 1 -1 1"},
        {"now before look", "now look", {"adv - -1", "verb - 0"}, ".", "-1 1"},
        {"right now", "right now", {"adv - 1", "adv - -1"}, ".", "-1 1"},
        {"now at the end after a stressed word", "we know now", {"pro subj -1", "verb - 1", "adv - -1"}, ".", "-1 1 0"},
        {"up until now", "up until now", {"prep - -1", "prep - -1", "adv - -1"}, ".", "-1 -1 1"},
        // been and pronouns after fixed words
        {"a final been", "I have been", {"pro subj -1", "aux hav -1", "aux be -1"}, ".", "-1 -2 1"},
        {"been to",
         "we have been to Paris",
         {"pro subj -1", "aux hav -1", "aux be -1", "prep inf -2", "noun - 1"},
         ".",
         "-1 -2 1 -2 1"},
        // The rule leaves the walk at the word itself: the unstressed wh word before it still gets its own
        // pass (and is stressed opening its wh question), and the walk goes on before it.
        {"been between a contracted wh word and a participle",
         "who's been told",
         {"wh - -1 auxil", "aux be -1", "verb ed 1"},
         "wh?",
         "1 1 1"},
        {"a pronoun after like", "just like him", {"adv - 1", "prep lik -1", "pro obj -1"}, ".", "1 1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContext, AnnotatedWordsAreNeverChanged)
{
    // Without the annotation either loses its stress; with it, no rule changes it, and the pair rule on
    // the words after it still runs.
    phrase("either he or she", {"adv - 1", "pro subj -1", "conj coord -2", "pro subj -1"});
    run();
    EXPECT_EQ(levels(), "0 1 -2 1");
    for (const char* annot : {"str", "str_acc"}) {
        SCOPED_TRACE(annot);
        phrase("either he or she", {"adv - 1", "pro subj -1", "conj coord -2", "pro subj -1"});
        setWord(0, field::word::annot, annot);
        run();
        EXPECT_EQ(levels(), "1 1 -2 1");
    }
    // An annotated pronoun of a pair keeps its level while its partner is stressed.
    phrase("he and she", {"pro subj -1", "conj coord -2", "pro subj -1"});
    setWord(0, field::word::annot, "str");
    run();
    EXPECT_EQ(levels(), "-1 -2 1");
}

TEST_F(WordContext, NounOrVerbReading)
{
    // A word that can be a noun or a verb is a noun before of, and after a singular demonstrative.
    phrase("an increase of", {"det indef -2", "noun_verb - 1", "prep of -2"});
    run();
    EXPECT_EQ(name(1, field::word::category), "noun");
    phrase("this record", {"dem - -1", "noun_verb - 1"});
    setWord(0, field::word::number, "sg");
    run();
    EXPECT_EQ(name(1, field::word::category), "noun");
    EXPECT_EQ(name(1, field::word::number), "sg");
    // Joined by and to another word of the list in the same form, both are verbs and the walk goes on
    // before the first.
    phrase("record and produce", {"noun_verb - 1", "conj coord -2", "noun_verb - 1"});
    setWord(0, field::word::number, "ambig");
    setWord(2, field::word::number, "ambig");
    run();
    EXPECT_EQ(name(0, field::word::category), "verb");
    EXPECT_EQ(name(2, field::word::category), "verb");
}

TEST_F(WordContext, PronounCase)
{
    // After a verb at the end of a statement a subject-or-object pronoun is an object; at the end of a
    // question it is left; after an opening auxiliary of a question it is a subject.
    phrase("we saw you", {"pro subj -1", "verb - 1", "pro subj_obj -1"}, ".");
    run();
    EXPECT_EQ(name(2, field::word::subcat), "obj");
    phrase("we saw you", {"pro subj -1", "verb - 1", "pro subj_obj -1"}, "?");
    run();
    EXPECT_EQ(name(2, field::word::subcat), "subj_obj");
    phrase("did you go", {"aux does -1", "pro subj_obj -1", "verb - 1"}, "?");
    run();
    EXPECT_EQ(name(1, field::word::subcat), "subj");
    phrase("is it late", {"aux be -1", "pro subj_obj -1", "adj - 1"}, ".");
    run();
    EXPECT_EQ(name(1, field::word::subcat), "subj");
}

TEST_F(WordContext, WalkResumesBeforeAMatchedPhrase)
{
    // "and so forth": the walk goes on before "and", so neither "and" nor "so" gets a pass of its own (a
    // word's pass turns a noun_adj into an adjective); "books" before them does.
    phrase("books and so forth", {"noun_adj - 1", "noun_adj - -2", "noun_adj so 0", "adv - 1"});
    run();
    EXPECT_EQ(levels(), "1 -2 1 0");
    EXPECT_EQ(name(0, field::word::category), "adj");
    EXPECT_EQ(name(1, field::word::category), "noun_adj");
    EXPECT_EQ(name(2, field::word::category), "noun_adj");
    // Without a matched phrase every word gets its pass, each once.
    phrase("books and more", {"noun_adj - 1", "noun_adj - -2", "noun_adj - 1"});
    run();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(name(k, field::word::category), "adj") << k;
}

TEST_F(WordContext, ContextIsClearedAfterThePhrase)
{
    phrase("Doctor Smith", {"noun - 1", "noun - 1"});
    run();
    for (int k : {int{pv::cur_word_start}, int{pv::cur_word_end}, int{pv::prev_word_1_start}, int{pv::next_word_1_end},
                  int{pv::next_word_3_end}})
        EXPECT_EQ(pointerValue(state, k), pointerValue(state, pv::null_position)) << k;
}

TEST_F(WordContext, FunctionWordsAtThePhraseEnd)
{
    const Case cases[] = {
        {"a listed adverb at the end", "try again", {"verb - 1", "adv - -1"}, ".", "1 1"},
        {"a word of address at the end", "thank you sir", {"verb - 1", "pro subj_obj -1", "noun - -1"}, ".", "1 -1 -1"},
        {"please at the end", "come in please", {"verb - 1", "adv - -1", "adv - -1"}, ".", "1 -1 0"},
        {"a weak pronoun at the end", "tell them", {"verb - 1", "pro obj 0"}, ".", "1 -1"},
        {"maybe opening a phrase", "maybe later", {"adv - 0", "adv - 1"}, ".", "1 1"},
        {"all before adjectives and a noun", "all good men", {"quant quantif -1", "adj - 1", "noun - 1"}, ".", "1 1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

}  // namespace
}  // namespace wordclass_test
