// The two word-class passes of the word pass over English sentences: disambiguation of the two-way classes,
// the sixteen driver words, the numeral group and the contracted forms, with the function words set as the
// lexicon's keyed table 2 leaves them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/phrase_fixture.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"
#include "word_class_passes.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::runtime;

namespace wordclass_test {
namespace {

// Function words as the lexicon's table 2 gives them: category, subcat, number, stress level.
struct Function {
    const char* category;
    const char* subcat;
    const char* number;
    std::int16_t stress;
};
const std::map<std::string, Function>& functionWords()
{
    static const std::map<std::string, Function> words = {
        {"the", {"det", "def", "-", -2}},
        {"a", {"det", "indef", "sg", -2}},
        {"an", {"det", "indef", "sg", -2}},
        {"they", {"pro", "subj", "pl", -1}},
        {"she", {"pro", "subj", "sg", -1}},
        {"he", {"pro", "subj", "sg", -1}},
        {"we", {"pro", "subj", "pl", -1}},
        {"i", {"pro", "subj", "sg", -1}},
        {"their", {"pro", "poss", "pl", -1}},
        {"his", {"pro", "poss", "sg", -1}},
        {"at", {"prep", "-", "-", -1}},
        {"in", {"prep", "-", "-", -1}},
        {"of", {"prep", "of", "-", -2}},
        {"to", {"prep", "inf", "-", -2}},
        {"is", {"aux", "be", "sg", -1}},
        {"was", {"aux", "be", "sg", -1}},
        {"not", {"not", "-", "-", -1}},
        {"and", {"conj", "coord", "-", -2}},
        {"you", {"pro", "subj_obj", "ambig", -1}},
        {"her", {"pro", "obj_poss", "sg", -1}},
        {"it", {"pro", "subj_obj", "sg", -1}},
        {"did", {"aux", "does", "-", -1}},
    };
    return words;
}

// The words the lexicon leaves undecided with a negative stress level, for the English word rules.
const char* const kDriverWords[] = {"am",   "being", "can",  "does",  "let",  "like", "may",   "might", "mine",
                                    "will", "one",   "ones", "today", "that", "till", "while", "must"};

std::string lowerLetters(RuleState* s, SyncMark* a, SyncMark* b)
{
    std::string t = lettersBetween(s, a, b).text;
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

}  // namespace
}  // namespace wordclass_test

// The lexicon's keyed table 2 for these tests (the lexicon is not linked): the function words with their
// fields and stress levels, and the driver's words undecided with stress -1.
int lexicon_table_2(RuleState* state, RulePtr a, RulePtr b, RulePtr, RulePtr)
{
    using namespace wordclass_test;
    const std::string t = lowerLetters(state, a->value.pointer, b->value.pointer);
    TokenNode* w = wordAfter(state, a->value.pointer);
    if (!w) return kRuleFailed;
    auto f = functionWords().find(t);
    if (f != functionWords().end()) {
        setWordValue(w, field::word::category, f->second.category);
        setWordValue(w, field::word::subcat, f->second.subcat);
        setWordValue(w, field::word::number, f->second.number);
        text::setTokenField(kWord, w, field::word::stress_level, f->second.stress);
        return kRuleSuccess;
    }
    for (const char* d : kDriverWords)
        if (t == d) {
            text::setTokenField(kWord, w, field::word::stress_level, -1);
            return kRuleSuccess;
        }
    return kRuleFailed;
}

namespace wordclass_test {
namespace {

class WordClassPasses : public phrasetest::PhraseTest {
protected:
    // Reads the sentence as the English words of a foreign stretch, each of stress level 1 until the word
    // pass's table 2 stand-in gives the function words theirs.
    void sentence(const std::string& text)
    {
        restart();
        words(text);
        pointerValue(state, cpv::stretch_end) = pointerValue(state, pv::utterance_end);
        const auto all = wordTokens();
        for (std::size_t k = 0; k < all.size(); ++k) {
            setWord(static_cast<int>(k), field::word::forgn, "yes");
            setWordNumber(static_cast<int>(k), field::word::stress_level, 1);
        }
    }

    // The word pass: its first loop (the list and morph drivers; the lexicon is not linked) and both passes.
    void run()
    {
        ASSERT_EQ(word_pass(state), kRuleSuccess);
        setLanguage(false);
    }

    // A morph over the last n letters of word k, a root morph over the rest.
    void suffixMorph(int k, std::size_t n, std::int32_t type)
    {
        TokenNode* w = wordTokens().at(static_cast<std::size_t>(k));
        Letters l = lettersBetween(state, tokenPrevMark(w), tokenNextMark(w));
        put(l.markAt(0), l.markAt(l.tokens.size() - n), 0);
        put(l.markAt(l.tokens.size() - n), tokenNextMark(w), type);
    }
    void rootMorph(int k)
    {
        TokenNode* w = wordTokens().at(static_cast<std::size_t>(k));
        put(tokenPrevMark(w), tokenNextMark(w), 0);
    }
    void put(SyncMark* a, SyncMark* b, std::int32_t type) { putMorph(a, b, type); }
    std::string name(int k, std::uint32_t f) { return wordValueName(k, f); }
    // "category/subcat/number" of word k, and with "/contrac" or "/stress" when asked.
    std::string word(int k)
    {
        return name(k, field::word::category) + "/" + name(k, field::word::subcat) + "/" + name(k, field::word::number);
    }
    std::string withContrac(int k) { return word(k) + "/" + name(k, field::word::contrac); }
    std::string withStress(int k) { return word(k) + "/" + std::to_string(wordField(k, field::word::stress_level)); }
};

TEST_F(WordClassPasses, NounThenVerbReadingOfOneWord)
{
    // The first loop gives both "record"s noun_verb (a stress-shift word); the passes decide each.
    sentence("The record shows that they record their songs at home.");
    run();
    EXPECT_EQ(word(1), "noun/-/sg");
    EXPECT_EQ(word(5), "verb/-/ambig");
}

TEST_F(WordClassPasses, NumberWordBeforeANounAndAtThePhraseEnd)
{
    // A number word before a noun (over an adjective) is an adjective.
    sentence("the two big apples");
    setWord(3, field::word::category, "noun");
    run();
    EXPECT_EQ(word(1), "adj/num/pl");
    EXPECT_EQ(word(2), "adj/-/-");
    // At the phrase's end it waits for the second pass and is a noun.
    sentence("they saw two");
    setWord(1, field::word::category, "verb");
    run();
    EXPECT_EQ(word(2), "noun/num/pl");
    // A noun_adj word that is no number and that no context decides keeps its class.
    sentence("they saw green");
    setWord(1, field::word::category, "verb");
    setWord(2, field::word::category, "noun_adj");
    run();
    EXPECT_EQ(word(2), "noun_adj/-/-");
}

TEST_F(WordClassPasses, UndecidedPluralAfterTheSecondPass)
{
    // Nothing decides "blorfs" (the stretch holds an undecided word, so it is no verb either).
    sentence("went and blorfs at home");
    setWord(2, field::word::number, "pl");
    run();
    EXPECT_EQ(word(2), "-/-/-");
}

TEST_F(WordClassPasses, OnlyUnclassifiedWordOfAStretchWithoutAVerbIsItsVerb)
{
    sentence("blorf");
    run();
    EXPECT_EQ(word(0), "verb/-/ambig");
}

TEST_F(WordClassPasses, VerbNumber)
{
    struct Case {
        const char* text;
        bool plural;
        const char* expected;
    };
    const Case cases[] = {
        {"they bring it", false, "verb/-/ambig"},
        {"she brings it", true, "verb/-/sg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sentence(c.text);
        if (c.plural)
            suffixMorph(1, 1, mtype::s);
        else
            rootMorph(1);
        setWord(1, field::word::category, "verb");
        TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
        a.value.pointer = tokenPrevMark(wordTokens()[1]);
        b.value.pointer = tokenNextMark(wordTokens()[1]);
        EXPECT_EQ(wordclass_verb_number(state, &a, &b), kRuleSuccess);
        EXPECT_EQ(word(1), c.expected);
    }
    // After "to" the number stays as it was.
    sentence("to bring it");
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
    a.value.pointer = tokenPrevMark(wordTokens()[1]);
    b.value.pointer = tokenNextMark(wordTokens()[1]);
    EXPECT_NE(wordclass_verb_number(state, &a, &b), kRuleSuccess);
    EXPECT_EQ(word(1), "-/-/-");
}

TEST_F(WordClassPasses, BeAndPossessiveContractions)
{
    struct Case {
        const char* text;
        const char* subcat;  // the first word's two-way subcat
        const char* expected;
    };
    const Case cases[] = {
        // "'s" before "not" and a participle: is.
        {"John's not finished", "be_poss", "noun/be/sg/auxil"},
        // Before adjectives and a noun: the possessive.
        {"John's big house", "be_poss", "noun/poss/-/-"},
        // Before a determiner: is.
        {"John's a teacher", "be_poss", "noun/be/sg/auxil"},
        // Nothing decides: be in the second pass (be_poss) or the possessive (be_poss_nom).
        {"John's wow", "be_poss", "noun/be/sg/auxil"},
        {"John's wow", "be_poss_nom", "noun/poss/-/-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.subcat);
        sentence(c.text);
        setWord(0, field::word::category, "noun");
        setWord(0, field::word::subcat, c.subcat);
        if (std::string(c.text).find("finished") != std::string::npos) {
            setWord(2, field::word::category, "verb");
            setWord(2, field::word::subcat, "ed");
        }
        if (std::string(c.text).find("big") != std::string::npos) setWord(2, field::word::category, "noun");
        if (std::string(c.text).find("wow") != std::string::npos) setWord(1, field::word::category, "onoma");
        run();
        EXPECT_EQ(withContrac(0), c.expected);
    }
}

TEST_F(WordClassPasses, ObjectOrPossessiveBeforeANounAndAVerb)
{
    // At the stretch's start before a noun: the possessive determiner.
    sentence("her book");
    setWord(1, field::word::category, "noun");
    run();
    EXPECT_EQ(word(0), "det/poss/sg");
    // Before a verb: the object, singular.
    sentence("they saw her leave");
    setWord(1, field::word::category, "verb");
    setWord(3, field::word::category, "verb");
    run();
    EXPECT_EQ(word(2), "pro/obj/sg");
    // After a verb of two objects, before a noun: the object.
    sentence("they give her books");
    setWord(1, field::word::category, "verb");
    setWord(3, field::word::category, "noun");
    rootMorph(1);
    run();
    EXPECT_EQ(word(2), "pro/obj/sg");
}

TEST_F(WordClassPasses, InfinitiveMarkerDecidedInTheSecondPass)
{
    // Before "not" and a base verb it stays the infinitive marker.
    sentence("try to not go");
    setWord(0, field::word::category, "verb");
    setWord(3, field::word::category, "verb");
    run();
    EXPECT_EQ(word(1), "prep/inf/-");
    // Before a noun it is a plain preposition.
    sentence("went to school");
    setWord(0, field::word::category, "verb");
    setWord(2, field::word::category, "noun");
    run();
    EXPECT_EQ(word(1), "prep/-/-");
}

TEST_F(WordClassPasses, SubjectOrObjectPronoun)
{
    // After a wh-word at the phrase's end: the subject.
    sentence("who you");
    setWord(0, field::word::category, "wh");
    run();
    EXPECT_EQ(word(1), "pro/subj/ambig");
    // After a listed preposition: left as it is.
    sentence("than you");
    setWord(0, field::word::category, "prep");
    run();
    EXPECT_EQ(word(1), "pro/subj_obj/ambig");
    // With a contracted auxiliary: the subject.
    sentence("and you'll go");
    setWord(0, field::word::category, "conj");
    setWord(1, field::word::category, "pro");
    setWord(1, field::word::subcat, "subj_obj");
    setWord(2, field::word::category, "verb");
    run();
    EXPECT_EQ(word(1), "pro/subj/-");
    // After another preposition: the object.
    sentence("with you");
    setWord(0, field::word::category, "prep");
    run();
    EXPECT_EQ(word(1), "pro/obj/ambig");
}

TEST_F(WordClassPasses, DriverWordsByTheirNeighbors)
{
    struct Case {
        const char* text;
        int word;
        const char* expected;  // category/subcat/number/stress
    };
    const Case cases[] = {
        // Modal or container noun.
        {"they can go", 1, "aux/modal/ambig/-2"},
        {"a tin can", 2, "noun/-/-/1"},
        {"the garbage can", 2, "noun/-/-/1"},
        // The month name inside a sentence, the modal in lower case.
        {"we met in May", 3, "noun/proper/sg/1"},
        {"they may go", 1, "aux/modal/ambig/-1"},
        // "will": the noun after "a".
        {"a will", 1, "noun/-/sg/1"},
        {"they will go", 1, "aux/modal/ambig/-1"},
        // "that" before a subject: the complementiser; alone at the end: the demonstrative (second pass).
        {"i know that he went", 2, "comp/-/-/-2"},
        {"i know that", 2, "dem/-/sg/-1"},
        // "like" after a subject is a verb, otherwise (second pass) the preposition.
        {"they like songs", 1, "verb/-/ambig/1"},
        {"songs like that", 1, "prep/lik/-/-1"},
        // "being" after a determiner: the noun.
        {"a being", 1, "noun/-/-/1"},
        {"human being", 1, "noun/-/-/1"},
        // "mine" at the text's start: the pronoun; after "the": the noun.
        {"mine is red", 0, "pro/nomposs/-/1"},
        {"the mine", 1, "noun/-/sg/1"},
        {"the gold mine", 2, "noun/-/sg/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sentence(c.text);
        for (int k = 0; k < static_cast<int>(wordTokens().size()); ++k) rootMorph(k);
        const std::string t = std::string(" ") + c.text + " ";
        if (t.find(" go ") != std::string::npos || t.find(" went ") != std::string::npos)
            setWord(static_cast<int>(wordTokens().size()) - 1, field::word::category, "verb");
        run();
        EXPECT_EQ(withStress(c.word), c.expected);
    }
}

TEST_F(WordClassPasses, AdjectiveOrAdverb)
{
    sentence("the fast car");
    run();
    EXPECT_EQ(word(1), "adj/-/-");  // after a determiner
    sentence("ran fast");
    setWord(0, field::word::category, "verb");
    run();
    EXPECT_EQ(word(1), "adv/-/-");
    // After a word of subcat be_poss it stays two-way.
    sentence("John's fast");
    setWord(0, field::word::category, "noun");
    setWord(0, field::word::subcat, "be_poss");
    setWord(1, field::word::category, "adj_adv");
    pointerValue(state, cpv::cur_word_start) = tokenPrevMark(wordTokens()[1]);
    shortValue(state, sv::word_class_pass) = 1;
    EXPECT_EQ(wordclass_adj_adv_rule(state), kRuleSuccess);
    EXPECT_EQ(word(1), "adj_adv/-/-");
}

TEST_F(WordClassPasses, BeWordGetsItsLevelEvenWhenAnnotated)
{
    // "am" takes -2 directly; "might" goes through the annotation test and keeps an annotated level.
    sentence("i am here and might go");
    setWord(1, field::word::annot, "str");
    setWord(4, field::word::annot, "str");
    setWord(5, field::word::category, "verb");
    run();
    EXPECT_EQ(withStress(1), "aux/be/sg/-2");
    EXPECT_EQ(withStress(4), "aux/modal/ambig/-1");
}

TEST_F(WordClassPasses, DriverWordWithoutMorphBoundaryRunsNoRule)
{
    // "canal" begins with "can" but the morph goes on: no word rule, the word stays undecided.
    sentence("the canal");
    setWordNumber(1, field::word::stress_level, -1);
    rootMorph(1);
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
    a.value.pointer = tokenPrevMark(wordTokens()[1]);
    b.value.pointer = tokenNextMark(wordTokens()[1]);
    shortValue(state, sv::word_class_pass) = 2;
    EXPECT_EQ(wordclass_english_driver(state, &a, &b), kRuleSuccess);
    EXPECT_EQ(withStress(1), "-/-/-/-1");
}

TEST_F(WordClassPasses, NumeralGroupWaitsForTheSecondPass)
{
    sentence("one");
    setWordNumber(0, field::word::stress_level, -1);
    rootMorph(0);
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
    a.value.pointer = tokenPrevMark(wordTokens()[0]);
    b.value.pointer = tokenNextMark(wordTokens()[0]);
    shortValue(state, sv::word_class_pass) = 1;
    EXPECT_EQ(wordclass_english_driver(state, &a, &b), kRuleSuccess);
    EXPECT_EQ(withStress(0), "-/-/-/-1");
    // Alone in its stretch: the numeral noun with stress 0.
    shortValue(state, sv::word_class_pass) = 2;
    EXPECT_EQ(wordclass_english_driver(state, &a, &b), kRuleSuccess);
    EXPECT_EQ(withStress(0), "noun/num/-/0");

    struct Case {
        const char* text;
        int word;
        const char* expected;
    };
    const Case cases[] = {
        // After "no": the quantifier pronoun.
        {"no one came", 1, "pro2/quantif/-/-1"},
        // Before a unit: the numeral, an adjective before the noun.
        {"they ran one mile", 2, "adj/num/-/1"},
        // "one of them": the numeral, a noun with nothing after it.
        {"one of them", 0, "noun/num/-/1"},
        // Nothing points at a numeral: the pronoun.
        {"they said one blorfs", 2, "pro/-/-/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sentence(c.text);
        for (int k = 0; k < static_cast<int>(wordTokens().size()); ++k) rootMorph(k);
        if (std::string(c.text).find("mile") != std::string::npos) setWord(3, field::word::category, "noun");
        if (std::string(c.text) == "one of them") {
            setWord(2, field::word::category, "pro");
            setWord(2, field::word::subcat, "obj");
            setWord(2, field::word::number, "pl");
        }
        run();
        EXPECT_EQ(withStress(c.word), c.expected);
    }
}

// "one" after a word of counting and "of", "or" or "by", or after "up to", is the numeral; after country,
// county or agent, which only begin like one, it is not.
TEST_F(WordClassPasses, OneAfterAWordOfCountingIsTheNumeral)
{
    struct Case {
        const char* text;
        int word;
        const char* expected;
    };
    const Case cases[] = {
        {"a count of one", 3, "noun/num/-/1"},
        {"counting by one", 2, "noun/num/-/1"},
        {"at the age of one", 4, "noun/num/-/1"},
        {"up to one", 2, "noun/num/-/1"},
        // The pronoun reading, which the noun context then makes a noun (stress 0, no numeral).
        {"the county of one", 3, "noun/-/-/0"},
        {"the agent of one", 3, "noun/-/-/0"},
        {"the country by one", 3, "noun/-/-/0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sentence(c.text);
        for (int k = 0; k < static_cast<int>(wordTokens().size()); ++k) rootMorph(k);
        run();
        EXPECT_EQ(withStress(c.word), c.expected);
    }
}

// In the first pass a word of keyed table 3 next to an undecided word keeps its mark for the second pass;
// with its neighbours decided it is decided at once.
TEST_F(WordClassPasses, KeyedTableWordWaitsWhileANeighborIsUndecided)
{
    sentence("we live blorf");
    setWord(0, field::word::category, "pro");
    setWord(0, field::word::subcat, "subj");
    setWord(1, field::word::category, "disambigDict");
    rootMorph(1);
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
    a.value.pointer = tokenPrevMark(wordTokens()[1]);
    b.value.pointer = tokenNextMark(wordTokens()[1]);
    shortValue(state, sv::word_class_pass) = 1;
    EXPECT_EQ(wordclass_disambig(state, &a, &b), kRuleSuccess);
    EXPECT_EQ(word(1), "disambigDict/-/-");
    setWord(2, field::word::category, "adv");
    EXPECT_EQ(wordclass_disambig(state, &a, &b), kRuleSuccess);
    EXPECT_EQ(word(1), "verb/-/ambig");
    // In the second pass an undecided neighbour no longer holds it back.
    sentence("we live blorf");
    setWord(0, field::word::category, "pro");
    setWord(0, field::word::subcat, "subj");
    setWord(1, field::word::category, "disambigDict");
    rootMorph(1);
    a.value.pointer = tokenPrevMark(wordTokens()[1]);
    b.value.pointer = tokenNextMark(wordTokens()[1]);
    shortValue(state, sv::word_class_pass) = 2;
    EXPECT_EQ(wordclass_disambig(state, &a, &b), kRuleSuccess);
    EXPECT_EQ(word(1), "verb/-/ambig");
}

TEST_F(WordClassPasses, KeyedTableWordsWaitForThePasses)
{
    struct Case {
        const char* text;
        int word;
        const char* expected;
    };
    const Case cases[] = {
        {"they went back", 2, "adv/-/-"},      {"the back hurts", 1, "noun/-/sg"}, {"a still night", 1, "adj/-/-"},
        {"they live here", 1, "verb/-/ambig"}, {"a live show", 1, "adj/-/-"},      {"it will last", 2, "verb/-/ambig"},
        {"the last day", 1, "adj/-/-"},        {"a kind man", 1, "adj/-/-"},       {"the kind of day", 1, "noun/-/sg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        sentence(c.text);
        const std::string t = std::string(" ") + c.text + " ";
        for (const char* noun : {" night ", " show ", " day ", " man "})
            if (t.find(noun) != std::string::npos)
                setWord(static_cast<int>(wordTokens().size()) - 1, field::word::category, "noun");
        run();
        EXPECT_EQ(word(c.word), c.expected);
    }
}

TEST_F(WordClassPasses, ContextTestsInTheFirstPassStopEarly)
{
    // After a degree word the adjective reading waits for the second pass.
    sentence("quite blorf");
    setWord(0, field::word::category, "adv");
    Neighbors n = neighborsAt(state, tokenPrevMark(wordTokens()[1]));
    shortValue(state, sv::word_class_pass) = 1;
    EXPECT_FALSE(adjContextTest(n));
    shortValue(state, sv::word_class_pass) = 2;
    EXPECT_TRUE(adjContextTest(n));
}

}  // namespace
}  // namespace wordclass_test
