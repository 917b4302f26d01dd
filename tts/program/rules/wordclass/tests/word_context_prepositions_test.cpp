// The preposition group of the word-context module on real phrases: the single-preposition rules (to and
// into, out, after, up, on, in), the reflexive before a final preposition and the parallel pairs.
#include "support/word_context_fixture.h"

namespace wordclass_test {
namespace {

// The word to starts at -2 in each row that contains it, so an expected 0 shows that a rule raised
// it to its full form, and an expected -2 that it stayed weak. The two "next to the house" rows
// differ only in the category given to next: with adj the result is 0, with adv it stays -2, so
// the outcome depends on the class as well as on the spelling.
TEST_F(WordContext, ToAndInto)
{
    // Each row holds a label, the text, one class string per word, the phrase type and the
    // expected levels, again one number per word. A class string reads category, subcategory,
    // starting level; a dash leaves the subcategory unset. Adding a word to a text means extending
    // both the class list and the expected string.
    const Case cases[] = {
        // A compound preposition: to takes its full form and the walk skips the first word.
        {"next to after an adjective",
         "next to the house",
         {"adj - 1", "prep - -2", "det def -2", "noun - 1"},
         ".",
         "1 0 -2 1"},
        {"next to after an adverb keeps to weak",
         "next to the house",
         {"adv - 1", "prep - -2", "det def -2", "noun - 1"},
         ".",
         "1 -2 -2 1"},
        {"due to", "due to the rain", {"adj - 1", "prep - -2", "det def -2", "noun - 1"}, ".", "1 0 -2 1"},
        // Before a determiner, to is full unless the verb before it keeps it weak.
        {"to before a determiner",
         "a letter to the bank",
         {"det indef -2", "noun - 1", "prep - -2", "det def -2", "noun - 1"},
         ".",
         "-2 1 0 -2 1"},
        {"a listed verb keeps to weak",
         "listen to the radio",
         {"verb - 1", "prep - -2", "det def -2", "noun - 1"},
         ".",
         "1 -2 -2 1"},
        // Before it, me, myself.
        {"to before it at the end",
         "looking forward to it",
         {"adj ing 1", "adv - 1", "prep - -2", "pro obj -1"},
         ".",
         "1 1 0 -1"},
        {"into it is left as it is",
         "we ran into it",
         {"pro subj -1", "verb - 1", "prep - -1", "pro obj -1"},
         ".",
         "-1 1 -1 -1"},
        {"to after an object keeps it weak",
         "give it to me",
         {"verb - 1", "pro obj -1", "prep - -2", "pro obj -1"},
         ".",
         "1 -1 -2 -1"},
        {"up to me",
         "it is up to me",
         {"pro subj -1", "aux be -1", "prep - 1", "prep - -2", "pro obj -1"},
         ".",
         "-1 -1 1 -2 -1"},
        {"talk to me", "talk to me", {"verb - 1", "prep - -2", "pro obj -1"}, ".", "1 -2 -1"},
        {"came up to me",
         "he came up to me",
         {"pro subj -1", "verb ed 1", "prep - 0", "prep - -2", "pro obj -1"},
         ".",
         "-1 1 0 -2 -1"},
        {"to opening the phrase",
         "to me it is fine",
         {"prep - -2", "pro obj -1", "pro subj -1", "aux be -1", "adj - 1"},
         ".",
         "0 -1 -1 -1 1"},
    };
    // The count is taken from the array itself, so a new row is run without any other edit.
    runCases(*this, cases, std::size(cases));
}

// The level of out and the level of of are decided separately. "Get out of here" keeps out at 1
// and lifts of from -2 to 0, while "jump out of there" also keeps out at 1 but leaves of at -2.
TEST_F(WordContext, OutBeforeOf)
{
    // Out starts at 0 in the first row and at 1 in the others. The first row therefore shows a
    // drop to -1, the last a drop from 1 to 0, and the two between show a level that is kept.
    const Case cases[] = {
        {"the first word of a compound makes out unstressed",
         "the way out of town",
         {"det def -2", "noun - 1", "prep - 0", "prep of -2", "noun - 1"},
         ".",
         "-2 1 -1 -2 1"},
        {"a listed verb keeps out",
         "get out of here",
         {"verb - 1", "prep - 1", "prep of -2", "adv - 1"},
         ".",
         "1 1 0 1"},
        {"out of there keeps out",
         "jump out of there",
         {"verb - 1", "prep - 1", "prep of -2", "there - 1"},
         ".",
         "1 1 -2 1"},
        {"otherwise out takes 0",
         "it poured out of the tank",
         {"pro subj -1", "verb ed 1", "prep - 1", "prep of -2", "det def -2", "noun - 1"},
         ".",
         "-1 1 0 -2 -2 1"},
    };
    runCases(*this, cases, std::size(cases));
}

// After starts at -1 throughout, so a 1 in its place is the work of a rule. The day and year rows
// have identical classes and phrase type, yet day gives 1 and year leaves -1: the noun itself
// decides, not its category.
TEST_F(WordContext, AfterAtThePhraseEnd)
{
    // The two "can't do anything" rows differ only in their last word, but three other levels
    // change with it. Before that, after rises to 1 while can't and do stay at -1; before lunch,
    // after stays at -1 and the other two rise to 1. The fourth item in a class string, here
    // negat, sets the contraction field.
    const Case cases[] = {
        {"a stranded after",
         "what are you after",
         {"wh - -1", "aux be -1", "pro subj -1", "prep - -1"},
         "wh?",
         "-1 -1 -1 1"},
        {"ever after", "happily ever after", {"adv ly 1", "adv - 1", "prep - -1"}, ".", "1 1 1"},
        {"a listed word leaves it unstressed",
         "he left shortly after",
         {"pro subj -1", "verb ed 1", "adv ly 1", "prep - -1"},
         ".",
         "-1 1 1 -1"},
        {"after before tonight", "after tonight", {"prep - -1", "adv - 1"}, ".", "-1 1"},
        {"the day after", "the day after", {"det def -2", "noun - 1", "prep - -1"}, ".", "-2 1 1"},
        {"after a noun phrase it is left", "the year after", {"det def -2", "noun - 1", "prep - -1"}, ".", "-2 1 -1"},
        {"can't do anything after that",
         "I can't do anything after that",
         {"pro subj -1", "aux modal -1 negat", "aux does -1", "pro2 - -1", "prep - -1", "dem that 1"},
         ".",
         "-1 -1 -1 -1 1 1"},
        {"not before a noun",
         "I can't do anything after lunch",
         {"pro subj -1", "aux modal -1 negat", "aux does -1", "pro2 - -1", "prep - -1", "noun - 1"},
         ".",
         "-1 1 1 -1 -1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

// Up starts at -2 throughout and can end at -2, 0 or 1. A 0 means that it was raised from weak
// without being stressed, as in "who gave up already", where the adverb after it makes the
// difference from "who gave up" with its 1.
TEST_F(WordContext, UpInPhrasalVerbs)
{
    // What's counts as one word and takes one class string. In "what's up" the levels go from -1
    // -2 to 1 0; with then added, what's stays at -1 and up still reaches 0.
    const Case cases[] = {
        {"a verb right after the subject", "I gave up", {"pro subj -1", "verb ed 1", "prep - -2"}, ".", "-1 1 1"},
        {"a listed verb",
         "we should give up",
         {"pro subj -1", "aux modal -1", "verb - 1", "prep - -2"},
         ".",
         "-1 -1 1 1"},
        {"an object between",
         "you can pick it up",
         {"pro subj_obj -1", "aux modal -1", "verb - 1", "pro obj -1", "prep - -2"},
         ".",
         "-1 -1 1 -1 1"},
        {"after a noun phrase up is left",
         "the price went up the hill",
         {"det def -2", "noun - 1", "verb ed 1", "prep - -2", "det def -2", "noun - 1"},
         ".",
         "-2 1 1 -2 -2 1"},
        {"grown up",
         "they are all grown up",
         {"pro subj -1", "aux be -1", "quant quantif -1", "adj ed 1", "prep - -2"},
         ".",
         "-1 -1 -1 1 1"},
        {"what's up moves the stress onto what's", "what's up", {"wh - -1", "prep - -2"}, "wh?", "1 0"},
        {"what's up then leaves it", "what's up then", {"wh - -1", "prep - -2", "adv - 1"}, "wh?", "-1 0 1"},
        // In a wh question the preposition rule leaves a final particle at 0; up rises only by its verb.
        {"a listed verb in a wh question", "who gave up", {"wh - -1", "verb ed 1", "prep - -2"}, "wh?", "1 1 1"},
        {"before already it is left",
         "who gave up already",
         {"wh - -1", "verb ed 1", "prep - -2", "adv - 1"},
         "wh?",
         "1 1 0 1"},
        {"the jig's up", "the jig's up", {"det def -2", "noun - 1", "prep - -2"}, ".", "-2 1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

// On and in start at -1 in each row, and the rows that leave them there guard against stressing
// too much: does before going, or a plain noun before in, must block the rise to 1.
TEST_F(WordContext, OnAndInAsParticles)
{
    const Case cases[] = {
        {"what's going on", "what's going on", {"wh - -1", "verb ing 1", "prep - -1"}, "wh?", "1 1 1"},
        {"a does-form before going leaves on",
         "does going on",
         {"aux does -1", "verb ing 1", "prep - -1"},
         ".",
         "1 1 -1"},
        {"breathe in", "breathe in", {"verb - 1", "prep - -1"}, ".", "1 1"},
        {"have it in me",
         "I don't have it in me",
         {"pro subj -1", "aux does -1 negat", "aux hav -1", "pro obj -1", "prep - -1", "pro obj -1"},
         ".",
         "-1 1 -1 -1 1 -1"},
        {"let him in", "let him in", {"verb - 1", "pro obj -1", "prep - -1"}, ".", "1 -1 1"},
        {"a noun before in leaves it", "the man in", {"det def -2", "noun - 1", "prep - -1"}, ".", "-2 1 -1"},
    };
    runCases(*this, cases, std::size(cases));
}

// The reflexive starts at 1 in each row, so that losing its stress is visible. In "he hurt himself
// by" two levels swap: himself goes from 1 to -1 and by from -1 to 1.
TEST_F(WordContext, ReflexiveBeforeAFinalPreposition)
{
    // The last two rows expect exactly the levels they start with, so they fail as soon as a rule
    // touches a reflexive that is not such an object.
    const Case cases[] = {
        // The reflexive rule runs on the word before the preposition: hurt himself, then by stays stressed.
        {"an unstressed reflexive before a final preposition",
         "he hurt himself by",
         {"pro subj -1", "verb - 1", "pro refl 1", "prep - -1"},
         ".",
         "-1 1 -1 1"},
        // A reflexive object before to, into or for is unstressed; an emphatic one before a verb keeps its stress.
        {"threw himself into",
         "he threw himself into it",
         {"pro subj -1", "verb ed 1", "pro refl 1", "prep - -1", "pro obj -1"},
         ".",
         "-1 1 -1 1 -1"},
        {"the man himself was",
         "the man himself was there",
         {"det def -2", "noun - 1", "pro refl 1", "aux be -1", "there - 1"},
         ".",
         "-2 1 1 -1 1"},
        {"in and of itself",
         "in and of itself",
         {"prep - -1", "conj coord -2", "prep of -2", "pro refl 1"},
         ".",
         "-1 -2 -2 1"},
    };
    runCases(*this, cases, std::size(cases));
}

// Both rows have the same classes, starting levels and phrase type, so only a comparison of the
// words themselves can tell them apart. Him and her each go from -1 to 1, while the repeated them
// stays at -1 on both sides.
TEST_F(WordContext, ParallelObjectPairsOfTheSameWord)
{
    const Case cases[] = {
        {"him and her", "him and her", {"pro obj -1", "conj coord -2", "pro obj -1"}, ".", "1 -2 1"},
        {"the same pronoun twice is no pair",
         "them and them",
         {"pro obj -1", "conj coord -2", "pro obj -1"},
         ".",
         "-1 -2 -1"},
    };
    runCases(*this, cases, std::size(cases));
}

}  // namespace
}  // namespace wordclass_test
