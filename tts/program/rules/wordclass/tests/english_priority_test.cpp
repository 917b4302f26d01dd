// English break priorities: the first-chance coordinator predicate and the second-chance predicates, over
// words whose classes are set as the English word-class rules would leave them.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/phrase_fixture.h"
#include "word_class_passes.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

// Adds nothing to the base fixture beyond the suite name; the tests share its helpers and rule
// state.
class EnglishPriority : public phrasetest::PhraseTest {};

// Some rows differ in class alone and others in spelling alone. "cannot help but" and "cannot see
// but" carry the same classes, yet the first gets no break and the second gets 2 before "but", so
// the literal word decides there.
TEST_F(EnglishPriority, PredicatesByWordClass)
{
    struct Word {
        const char* category;
        const char* subcat;  // "-" for none
    };
    // Shorthands for the classes used most. x is a word left undefined, mostly as filler around
    // the words a row is about; several rows use it to put more words after the coordinator.
    const Word x{"undef", "-"}, noun{"noun", "-"}, verb{"verb", "-"}, coord{"conj", "coord"}, wh{"wh", "-"};
    struct Case {
        const char* name;
        const char* text;
        std::vector<Word> words;
        // Zero can stand for no boundary because a boundary before the first word would leave an
        // empty phrase. The value matters to the result: "and" before a wh-word gets 1 when a
        // boundary at 3 makes the wh-word last, and 0 when another word follows in the phrase.
        int boundary;  // a phrase boundary before this word (0: none); the phrase examined ends there
        const char* priorities;
    } cases[] = {
        {"a coordinator last in its phrase", "we and them", {x, coord, x}, 2, "0 1 0"},
        {"a coordinator before a wh-word that ends the phrase", "we and who them", {x, coord, wh, x}, 3, "0 1 3 0"},
        {"a coordinator before a wh-word and more words", "we and who is", {x, coord, wh, x}, 0, "0 0 3 0"},
        {"so followed by that: the window widens over both",
         "we so that it is",
         {x, {"adv", "so"}, {"comp", "that"}, x, x},
         0,
         "0 2 2 0 0"},
        {"a wh-word after an ing-form", "we seeing what it", {x, {"verb", "ing"}, wh, x}, 0, "0 0 4 0"},
        {"a wh-word after a verb", "we saw what it", {x, verb, wh, x}, 0, "0 0 0 0"},
        {"a wh-word first in its phrase", "what we saw", {wh, x, verb}, 0, "3 0 0"},
        {"of before a wh-word", "all of which we", {x, {"prep", "of"}, wh, x}, 0, "0 4 0 0"},
        {"a coordinator between a noun and a verb",
         "dogs and run far away now",
         {noun, coord, verb, x, x, x},
         0,
         "0 2 0 0 0 0"},
        {"a coordinator between two verbs",
         "sing and dance far away now",
         {verb, coord, verb, x, x, x},
         0,
         "0 0 0 0 0 0"},
        {"a subject after an object pronoun, before a wh-word",
         "tell him we what to do",
         {verb, {"pro", "obj"}, {"pro", "subj"}, wh, x, x},
         0,
         "0 0 0 3 0 0"},
        {"an auxiliary after a verb", "go seems will be done now", {x, verb, {"aux", "-"}, x, x, x}, 0, "0 0 2 0 0 0"},
        {"than before an auxiliary",
         "more than was ever said",
         {x, {"conj", "than"}, {"aux", "-"}, x, x},
         0,
         "0 3 0 0 0"},
        {"an infinitive after a copula",
         "it is to go now",
         {x, {"verb", "be"}, {"prep", "inf"}, verb, x},
         0,
         "0 0 2 0 0"},
        {"not before only",
         "he is not only tall",
         {x, {"verb", "be"}, {"not", "-"}, {"adv", "-"}, {"adj", "-"}},
         0,
         "0 0 2 0 0"},
        {"to before an ing-form",
         "look forward to seeing you",
         {verb, x, {"prep", "-"}, {"verb", "ing"}, x},
         0,
         "0 0 3 0 0"},
        {"before before a subject",
         "go home before we leave",
         {verb, x, {"prep", "-"}, {"pro", "subj"}, verb},
         0,
         "0 0 2 0 0"},
        {"than before a wh-word", "more than what we said", {x, {"conj", "than"}, wh, x, x}, 0, "0 2 3 0 0"},
        // Literal forms.
        {"rather than: the window widens over both",
         "i go rather than stay at home",
         {x, verb, x, {"conj", "than"}, verb, {"prep", "-"}, x},
         0,
         "0 0 2 2 0 0 0"},
        {"not even",
         "he is not even tall",
         {x, {"verb", "be"}, {"not", "-"}, {"adv", "-"}, {"adj", "-"}},
         0,
         "0 0 2 0 0"},
        {"with respect to: the window widens over the three words",
         "we spoke with respect to the plan",
         {x, verb, {"prep", "-"}, x, {"prep", "inf"}, {"det", "def"}, noun},
         0,
         "0 0 2 2 2 0 0"},
        {"and a half after a number",
         "two and a half miles now",
         {{"noun_adj", "num"}, coord, {"det", "indef"}, x, noun, x},
         0,
         "0 0 0 0 0 0"},
        {"and before an adjective after a number",
         "two and big apples now",
         {{"noun_adj", "num"}, coord, {"adj", "-"}, noun, x},
         0,
         "0 4 0 0 0"},
        {"but meaning except after all",
         "they ate all but the cake now",
         {x, verb, {"quant", "-"}, coord, {"det", "def"}, noun, x},
         0,
         "0 0 0 0 0 0 0"},
        {"but after help: cannot help but",
         "we cannot help but laugh at it",
         {x, {"aux", "modal"}, verb, coord, verb, {"prep", "-"}, x},
         0,
         "0 0 0 0 0 0 0"},
        {"but after another verb",
         "we cannot see but laugh at it",
         {x, {"aux", "modal"}, verb, coord, verb, {"prep", "-"}, x},
         0,
         "0 0 0 2 0 0 0"},
        {"once and for all",
         "we left once and for all now",
         {x, verb, {"adv", "-"}, coord, {"prep", "-"}, {"quant", "-"}, x},
         0,
         "0 0 0 0 0 0 0"},
        {"once and a prepositional phrase",
         "we went once and for two days",
         {x, verb, {"adv", "-"}, coord, {"prep", "-"}, {"noun_adj", "num"}, noun},
         0,
         "0 0 0 2 0 0 0"},
        {"but between a noun and a verb",
         "they saw dogs but ran home now",
         {x, verb, noun, coord, verb, x, x},
         0,
         "0 0 0 2 0 0 0"},
        {"had had",
         "we had had it now then",
         {{"pro", "subj"}, {"aux", "hav"}, {"aux", "hav"}, x, x, x},
         0,
         "0 0 0 0 0 0"},
        {"a modal after an auxiliary",
         "it has will go now then",
         {x, {"aux", "hav"}, {"aux", "modal"}, verb, x, x},
         0,
         "0 0 2 0 0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The table texts leave out the closing "^", so it is added here.
        words(std::string(c.text) + "^");
        // The loop below sets classes by index and the result string is built over the same count,
        // so text and class list must agree before either runs.
        ASSERT_EQ(wordTokens().size(), c.words.size());
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            setWord(static_cast<int>(k), field::word::category, c.words[k].category);
            setWord(static_cast<int>(k), field::word::subcat, c.words[k].subcat);
        }
        TypedValue *start = nullptr, *end = nullptr;
        openPhrase(&start, &end);
        // The end is replaced after openPhrase has filled it in, since that call would overwrite
        // it. With a boundary of 2 in "we and them", the phrase examined holds "we and", and "and"
        // is its last word.
        if (c.boundary) {
            boundaryBefore(c.boundary);
            end = startOf(c.boundary);
        }
        TypedValue highest{kTypeShort, 0, {}};
        // The return value is left aside because rows with no break at all are valid too; what
        // counts is the priority left on each word.
        phrase_break_priority(state, start, end, &highest);
        std::string got;
        // All words are printed, including those after a boundary, so a priority written outside
        // the examined phrase would show. It also shows a window that widens: "so that" expects 2
        // on both words, and "with respect to" expects 2 on all three.
        for (std::size_t k = 0; k < c.words.size(); ++k)
            got += (k ? " " : "") + std::to_string(wordField(static_cast<int>(k), field::word::brk_priority));
        EXPECT_EQ(got, c.priorities);
    }
}

// The rule is called directly with a number from the row. The two rows with 14 have identical
// classes and differ in "said" against "went", so the spelling of the verb decides. The two with
// 16 share "according to" and differ in what follows: a determiner and noun are accepted, a verb
// is refused.
TEST_F(EnglishPriority, ShortPhraseAfterAQuestionOrExclamation)
{
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<const char*, const char*>> words;  // category, subcat
        std::int16_t value;
        bool accepted;
    } cases[] = {
        {"according to a noun phrase",
         "according to the report",
         {{"undef", "-"}, {"prep", "inf"}, {"det", "def"}, {"noun", "-"}},
         16,
         true},
        {"according to a verb", "according to went", {{"undef", "-"}, {"prep", "inf"}, {"verb", "-"}}, 16, false},
        {"a saying verb with to and a name after it",
         "she said to John",
         {{"pro", "subj"}, {"verb", "-"}, {"prep", "inf"}, {"noun", "proper"}},
         14,
         true},
        {"another verb",
         "she went to John",
         {{"pro", "subj"}, {"verb", "-"}, {"prep", "inf"}, {"noun", "proper"}},
         14,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        words(std::string(c.text) + "^");
        // There is no size check here, so a new row must list no more classes than its text has
        // words.
        for (std::size_t k = 0; k < c.words.size(); ++k) {
            setWord(static_cast<int>(k), field::word::category, c.words[k].first);
            setWord(static_cast<int>(k), field::word::subcat, c.words[k].second);
        }
        TypedValue *start = nullptr, *end = nullptr;
        openPhrase(&start, &end);
        TypedValue v{kTypeShort, 0, {}};
        // The rule takes its number through a pointer to a short value, so the row's number goes
        // into the half field before the call.
        v.half = c.value;
        // Any result other than kRuleSuccess counts as a refusal, so a row doesn't pin down which
        // failure code comes back.
        EXPECT_EQ(wordctx_english_h(state, start, end, &v) == kRuleSuccess, c.accepted);
    }
}

// Both list tests are run on single words of one sentence, indexed from 0: "only" is 2, "even" is
// 3, "New" is 4 and "York" is 5.
TEST_F(EnglishPriority, AdverbAndNamePairLists)
{
    words("so perhaps only even New York^");
    // "only" and "even" get opposite classes to show that the class counts as well as the
    // spelling. "perhaps" gets no class here and is still accepted.
    setWord(2, field::word::category, "adv");
    setWord(3, field::word::category, "undef");
    // Both rules have the same signature, so one helper runs either over the marks of word k
    // alone.
    auto test = [&](int (*rule)(RuleState*, RulePtr, RulePtr), int k) { return rule(state, startOf(k), endOf(k)); };
    EXPECT_EQ(test(adverb_list_test, 1), kRuleSuccess);  // a listed clause adverb
    EXPECT_EQ(test(adverb_list_test, 2), kRuleSuccess);  // "only" as an adverb
    EXPECT_NE(test(adverb_list_test, 3), kRuleSuccess);  // "even" not classed as an adverb
    // The marks passed cover "York" alone, so the rule has to look back at the word before it to
    // find the pair.
    EXPECT_EQ(test(word_pair_list_test, 5), kRuleSuccess);  // "New York" with the word before
    // "New" is refused because the word before it is "even": the pair is recognized at its second
    // word, not its first.
    EXPECT_NE(test(word_pair_list_test, 4), kRuleSuccess);
}

}  // namespace
