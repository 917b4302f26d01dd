// English word classes on real text through the rulecheck tool: the words of keyed table 3 and the word-class
// driver's words decided from their neighbours, and the readings that their class chooses.
#include <gtest/gtest.h>

#include <string>

#include "rulecheck_run.h"
#include "test_support/tool_run.h"

namespace rulecheck_test {
namespace {

using rulecheck_test::line;
using rulecheck_test::run;
using tooltest::Result;

// Word k's fields in a word line ("category=verb,number=ambig,forgn=yes,stress_level=1"), "" when absent.
std::string wordFields(const std::string& words, int k)
{
    const std::string head = std::to_string(k) + "{";
    const std::size_t at = words.find(k == 1 ? "word: " + head : "| " + head);
    if (at == std::string::npos) return "";
    const std::size_t from = words.find('{', at) + 1;
    return words.substr(from, words.find('}', from) - from);
}

// The value of one field in a word's fields, "" when the word has none.
std::string field(const std::string& fields, const std::string& name)
{
    const std::size_t at = ("," + fields).find("," + name + "=");
    if (at == std::string::npos) return "";
    const std::size_t from = at + name.size() + 1;
    const std::size_t end = fields.find(',', from);
    return fields.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

struct Case {
    const char* text;
    int word;  // 1 the first word
    const char* category;
    const char* subcat;  // "" for none
};

void expectClasses(const Case* cases, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text);
        const Result r = run(std::string("--phase wordclass '") + c.text + "'");
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string fields = wordFields(line(r.out, "word:"), c.word);
        EXPECT_EQ(field(fields, "category"), c.category) << fields;
        EXPECT_EQ(field(fields, "subcat"), c.subcat) << fields;
    }
}

TEST(WordClasses, KeyedTableWordsByTheirNeighbors)
{
    const Case cases[] = {
        // live: the verb after a subject, also "you" and at the end of a question; the adjective before a noun.
        {"They live near the station.", 2, "verb", ""},
        {"You live here.", 2, "verb", ""},
        {"Where do you live?", 4, "verb", ""},
        {"We saw a live show.", 4, "adj", ""},
        {"The show goes live tonight.", 4, "adv", ""},
        // left: the direction after a verb of motion, the side, and the past of leave.
        {"Turn left at the light.", 2, "adv", ""},
        {"Look left and right.", 2, "adv", ""},
        {"It is on the left.", 5, "noun", ""},
        {"The left hand.", 2, "adj", ""},
        {"He left early.", 2, "verb", "ed"},
        {"She has left.", 3, "verb", "ed"},
        // close: the imperative and the verb after a subject; the adjective before "to" and before a noun.
        {"Close the door.", 1, "verb", ""},
        {"Do you close on Sunday?", 3, "verb", ""},
        {"The shop is close to the station.", 4, "adj", ""},
        {"He is a close friend.", 4, "adj", ""},
        // since, until, once: before a clause the conjunction, before a noun phrase the preposition.
        {"Since you asked, I will tell you.", 1, "conj", "subord"},
        {"I have been here since Monday.", 5, "prep", ""},
        {"Wait until you hear it.", 2, "conj", "subord"},
        {"Stay until Friday.", 2, "prep", ""},
        {"Once you arrive, call me.", 1, "conj", "subord"},
        {"I went there once.", 4, "adv", ""},
        // last, kind, right, well, back, still, past, near.
        {"At last we are home.", 2, "adv", ""},
        {"The batteries last a week.", 3, "verb", ""},
        {"I saw him last night.", 4, "adj", ""},
        {"What kind of music do you like?", 2, "noun", ""},
        {"She is very kind.", 4, "adj", ""},
        {"Turn right at the corner.", 2, "adv", ""},
        {"You are right.", 3, "adj", ""},
        {"The well is deep.", 2, "noun", ""},
        {"Well, I think so.", 1, "inj", ""},
        {"She sings well.", 3, "adv", ""},
        {"The back door is open.", 2, "adj", ""},
        {"He came back.", 3, "adv", ""},
        {"The air was still.", 4, "adj", ""},
        {"They still live here.", 2, "adv", ""},
        {"We walked past the church.", 3, "prep", ""},
        {"In the past we walked.", 3, "noun", ""},
        {"The station is near.", 4, "adj", ""},
    };
    expectClasses(cases, std::size(cases));
}

// like, mean, and frequent verbs that are nouns in a noun phrase (show, turn, help, reply ...).
TEST(WordClasses, KeyedTableVerbsAndTheirOtherReadings)
{
    const Case cases[] = {
        // like: the verb after a subject or modal, the preposition after a verb of seeming and elsewhere.
        {"I like it.", 2, "verb", ""},
        {"Would you like tea?", 3, "verb", ""},
        {"It looks like rain.", 3, "prep", ""},
        {"Call me like before.", 3, "prep", ""},
        // mean: the verb after a subject or do, the adjective before a noun or after be and a degree word.
        {"What do you mean?", 4, "verb", ""},
        {"A mean dog.", 2, "adj", ""},
        {"He is so mean.", 4, "adj", ""},
        // The noun after a determiner or possessive (also over an adjective), a preposition, or a verb at the
        // clause's end; the verb as an imperative, after a subject and after "please".
        {"They like the show.", 4, "noun", ""},
        {"It is my turn.", 4, "noun", ""},
        {"Take a good turn.", 4, "noun", ""},
        {"There is no reply.", 4, "noun", ""},
        {"Ask for help.", 3, "noun", ""},
        {"I need help.", 3, "noun", ""},
        {"Show me the list.", 1, "verb", ""},
        {"They turn left.", 2, "verb", ""},
        {"Let me help you.", 3, "verb", ""},
        {"Please wait.", 2, "verb", ""},
        {"Reply to her.", 1, "verb", ""},
    };
    expectClasses(cases, std::size(cases));
}

// An assistant's commands open with verbs that are nouns elsewhere: the same word after a determiner or a
// possessive is the noun.
TEST(WordClasses, CommandVerbsAndTheirNouns)
{
    const Case cases[] = {
        {"Book a room.", 1, "verb", ""},        {"Read the book.", 3, "noun", ""},
        {"Email the team.", 1, "verb", ""},     {"Read the email.", 3, "noun", ""},
        {"Schedule a meeting.", 1, "verb", ""}, {"Check my mail.", 1, "verb", ""},
        {"Check my mail.", 3, "noun", ""},      {"I missed the call.", 4, "noun", ""},
        {"Watch the news.", 1, "verb", ""},     {"My watch stopped.", 2, "noun", ""},
    };
    expectClasses(cases, std::size(cases));
}

// A number word is a numeral also as the first word of a sentence, where its capital is the sentence's; the
// name particles of other languages leave the English words "ten" and "den" alone.
TEST(WordClasses, NumberWordsAreNumeralsWhereverTheyStand)
{
    const Case cases[] = {
        {"Two cats came.", 1, "adj", "num"},      {"I saw two cats.", 3, "adj", "num"},
        {"Ten men came.", 1, "adj", "num"},       {"I saw ten men.", 3, "adj", "num"},
        {"Five of them came.", 1, "noun", "num"}, {"The Big Ten won.", 3, "noun", "proper"},
        {"We sat in the den.", 5, "noun", ""},    {"Ask von Braun.", 2, "prep", "foreign"},
    };
    expectClasses(cases, std::size(cases));
}

// The lexicon's function-word table gives these words their phones only, and the word-class driver their
// class from the neighbours.
TEST(WordClasses, DriverWordsAreDecidedOnRealText)
{
    const Case cases[] = {
        {"I can see the can of soup.", 2, "aux", "modal"},
        {"I can see the can of soup.", 5, "noun", ""},
        {"He works in a coal mine.", 6, "noun", ""},
        {"The does and the stags ran.", 2, "noun", ""},
        {"I am a human being.", 5, "noun", ""},
        {"I think that he left.", 3, "comp", "that"},
        {"That is good.", 1, "dem", "that"},
        {"We meet in May.", 4, "noun", "proper"},
        {"You may go now.", 2, "aux", "modal"},
    };
    expectClasses(cases, std::size(cases));
}

// The class chooses the reading: live and close as verbs and adjectives, does as the noun, can, must and the
// complementiser that in their weak forms.
TEST(WordClasses, TheClassChoosesThePronunciation)
{
    struct Reading {
        const char* text;
        const char* word;  // the word's phones, in the phone line
        const char* other;  // the other reading's phones, which must not stand there
    } cases[] = {
        {"Where do you live?", "l | I | v", "l | Y | v"},
        {"Close the door.", "k | l | o | z", "k | l | o | s"},
        {"He is a close friend.", "k | l | o | s", "k | l | o | z"},
        {"The does ran.", "d | o | z", "d | A | z"},
        {"You must go.", "m | x | s | t", "m | A | s | t"},
        {"I think that he left.", "D | X", "D | @"},
    };
    for (const Reading& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = run(std::string("--phase pronunciation '") + c.text + "'");
        ASSERT_EQ(r.status, 0) << r.out;
        std::string phones;
        int depth = 0;
        const std::string l = line(r.out, "phone:");
        for (char ch : l.substr(l.find(':') + 2)) {
            if (ch == '{') ++depth;
            if (depth == 0) phones += ch;
            if (ch == '}') --depth;
        }
        EXPECT_NE(phones.find(c.word), std::string::npos) << phones;
        EXPECT_EQ(phones.find(c.other), std::string::npos) << phones;
    }
}

// The word lists of the word-class rules at work: irregular past forms and participles, nouns that are only
// nouns, and the prepositions and conjunctions of the function-word table, which leave the word unstressed.
TEST(WordClasses, ListedWordsTakeTheirClass)
{
    const Case cases[] = {
        {"They slept well.", 2, "verb", "ed"},
        {"The ship sank quickly.", 3, "verb", "ed"},
        {"She has forgiven him.", 3, "verb", "ed"},
        {"The museum opened.", 2, "noun", ""},
        {"My cousin called.", 2, "noun", ""},
        {"He stood behind the door.", 3, "prep", ""},
        {"I stay unless you go.", 3, "conj", "subord"},
        // Nouns and verbs of their word lists.
        {"The prize is here.", 2, "noun", ""},
        {"The vegetable is fresh.", 2, "noun", ""},
        {"They assist us.", 2, "verb", ""},
        {"We flee now.", 2, "verb", ""},
        // A listed verb whose prefix the lexicon splits off is found whole (pre + vent).
        {"Please prevent misuse.", 2, "verb", ""},
        {"Prevent rain.", 1, "verb", ""},
        {"It prevents fires.", 2, "verb", ""},
        {"A fast car.", 1, "det", "indef"},  // the article, not the letter, opening a sentence
        // Irregular past forms and participles read as the verb's past.
        {"She bent the wire.", 2, "verb", "ed"},
        {"They hung the picture.", 2, "verb", "ed"},
        {"The court upheld it.", 3, "verb", "ed"},
        {"She overslept again.", 2, "verb", "ed"},
        {"He has rewritten it.", 3, "verb", "ed"},
    };
    expectClasses(cases, std::size(cases));
    for (const char* text : {"He stood behind the door.", "I stay unless you go."}) {
        SCOPED_TRACE(text);
        const Result r = run(std::string("--phase wordclass '") + text + "'");
        EXPECT_EQ(field(wordFields(line(r.out, "word:"), 3), "stress_level"), "-1");
    }
}

// Irregular plurals of the plural-noun list are plural nouns wherever they stand; the singular nouns beside
// them are not.
TEST(WordClasses, IrregularPluralsArePlural)
{
    struct NumberCase {
        const char* text;
        int word;
        bool plural;
    };
    const NumberCase cases[] = {
        {"The men are here.", 2, true},     {"Two children came.", 2, true},   {"It is ten feet long.", 4, true},
        {"The mice ran away.", 2, true},    {"Call the people now.", 3, true}, {"Geese fly south.", 1, true},
        {"Two women came.", 2, true},       {"The cats ran away.", 2, true},   {"The man is here.", 2, false},
        {"It is one foot long.", 4, false}, {"The mouse ran away.", 2, false},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Result r = run(std::string("--phase wordclass '") + c.text + "'");
        ASSERT_EQ(r.status, 0) << r.out;
        const std::string fields = wordFields(line(r.out, "word:"), c.word);
        EXPECT_EQ(field(fields, "category"), "noun") << fields;
        EXPECT_EQ(field(fields, "number") == "pl", c.plural) << fields;
    }
}

// A listed noun without a plural ending is singular, and a word in -s between it and a determiner is then the
// verb that agrees with it, as after a plural noun the word without the s is ("the dogs bite the man"); the
// singular nouns had no number, so the verb was left undecided.
TEST(WordClasses, AVerbAgreesWithTheSingularNounBeforeIt)
{
    const Case cases[] = {
        {"The dog bites the man.", 3, "verb", ""},
        {"The boy kicks the ball.", 3, "verb", ""},
        {"The girl paints the wall.", 3, "verb", ""},
        {"The dogs bite the man.", 3, "verb", ""},
        {"The dog runs.", 3, "verb", ""},
        // A command verb that is a noun elsewhere (book) agrees so too; after an article it stays the noun.
        {"The man books the room.", 3, "verb", ""},
        {"She books the room.", 2, "verb", ""},
        {"The books are here.", 2, "noun", ""},
    };
    expectClasses(cases, std::size(cases));
    const Result r = run("--phase wordclass 'The dog bites the man.'");
    EXPECT_EQ(field(wordFields(line(r.out, "word:"), 2), "number"), "sg") << r.out;
}

}  // namespace
}  // namespace rulecheck_test
