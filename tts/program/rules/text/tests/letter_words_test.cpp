// Letter words and the language decision: what is spelled and what is read, acronyms with a plural "s",
// apostrophes before a boundary, the per-step language and the letter clean-up.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>

#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "support/text_fixture.h"
#include "module_literals.h"
#include "text_tables.h"
#include "tts/program/text/stream_dump.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

class LetterWords : public texttest::TextTest {
protected:
    int templateField(std::uint32_t f)
    {
        TypedValue* w = tvar(state, tv::word_template);
        ValueSlot slot{ruleStreamTable[kWord].fieldAddress[f](rtTypedValueData(w)),
                       ruleStreamTable[kWord].fields[f].type, 0};
        return rtSlotInteger(&slot);
    }
    // `text` read by the letters driver from its first step, in lower case.
    std::string lettersRead(const char* text, bool mandarin)
    {
        restart();
        setLanguage(mandarin);
        readAll(text);
        EXPECT_EQ(text_letters_driver(state, ptr(before(0)), ptr(nullptr)), kRuleSuccess);
        std::string read = inpText();
        for (char& ch : read) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return read;
    }
};

TEST_F(LetterWords, SpelledOrReadByLettersAndCase)
{
    struct Case {
        const char* name;
        const char* text;
        bool mandarin;
        bool spelled;  // the table check finished the word (segment kind 2) instead of leaving it (1)
        int endsAt;  // in the text after the rule: an English run spelled is written as its letters' names
    } cases[] = {
        {"a word with vowels is read", "bad x^", false, false, 3},
        {"consonants only are spelled", "bcd x^", false, true, 11},  // bee see dee
        {"an acronym is spelled", "FBI x^", false, true, 10},  // ef bee eye
        {"an acronym with a plural s is spelled without the s, which stays in the span", "FBIs x^", false, true, 11},
        {"an acronym that reads as a word", "NASA x^", false, false, 4},
        {"an acronym whose consonants form no onset", "NSAO x^", false, true, 13},  // en ess ay owe
        {"an acronym of seven letters with vowels is read", "ABCDEFA x^", false, false, 7},
        {"an upper-case word in Mandarin is always spelled", "NASA x^", true, true, 4},
        {"a Mandarin letter word of word list 510 is spelled as well", "KTV x^", true, true, 3},
        {"glides without a vowel are spelled in Mandarin", "wy x^", true, true, 2},
        {"glides without a vowel are read in English", "wy x^", false, false, 2},
        {"a word running into a digit is spelled and broken off", "ab5 x^", false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(c.mandarin);
        readAll(c.text);
        TypedValue* y = ptr(nullptr);
        ASSERT_EQ(text_letters_driver(state, ptr(before(0)), y), kRuleSuccess);
        EXPECT_EQ(sv(dsv::segment_kind), c.spelled ? 2 : 1);
        EXPECT_TRUE(coincide(state, y->value.pointer, before(c.endsAt), kInp));
    }
}

TEST_F(LetterWords, SpelledAcronymsAreLetterNamesInEnglish)
{
    setLanguage(false);
    readAll("FBI x^");
    ASSERT_EQ(text_letters_driver(state, ptr(before(0)), ptr(nullptr)), kRuleSuccess);
    EXPECT_EQ(templateField(field::word::subcat), 61);
    // A single capital is not an acronym: the single-letter rule finishes it.
    restart();
    setLanguage(false);
    readAll("A x^");
    ASSERT_EQ(text_letters_driver(state, ptr(before(0)), ptr(nullptr)), kRuleSuccess);
    EXPECT_EQ(templateField(field::word::subcat), 0);
    EXPECT_EQ(sv(dsv::segment_kind), 2);
}

// An English letter standing alone is read by its name, in either case; a and i stay the words they are,
// the s after an apostrophe stays the clitic, and Mandarin text keeps its letters.
TEST_F(LetterWords, ALoneLetterIsReadByItsName)
{
    const struct {
        const char* text;
        bool mandarin;
        const char* after;
    } cases[] = {
        {"b x^", false, "bee x"},
        {"G x^", false, "jee x"},
        {"h x^", false, "aych x"},
        {"u x^", false, "you x"},
        {"a x^", false, "a x"},
        {"i x^", false, "i x"},
        {"b x^", true, "b x"},
        {"A is^", false, "ay is"},
        {"w x^", false, "double you x"},
        {"e x^", false, "e x"},
        // A capital A opening the text before a word in small letters is the article.
        {"A x^", false, "a x"},
        {"A X^", false, "ay x"},
        {"A^", false, "ay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lettersRead(c.text, c.mandarin), c.after);
    }
    // The s of dog's, a step of its own after the apostrophe, is left as it is.
    restart();
    setLanguage(false);
    readAll("dog's x^");
    ASSERT_EQ(text_letters_driver(state, ptr(before(4)), ptr(nullptr)), kRuleSuccess);
    EXPECT_EQ(inpText(), "dog's x");
}

// A small a alone, which the romanizer gives the undetermined class of a lone letter, is the article: its
// word is left undecided for the word pass to look up; so is a capital A opening the text before a word in
// small letters. A capital A before a word that names it, or alone, is the letter.
TEST_F(LetterWords, ASmallALoneIsTheArticle)
{
    constexpr std::int32_t kUndet = 11;
    const struct {
        const char* text;
        bool article;
    } cases[] = {{"a x^", true}, {"A x^", true}, {"A is^", false}, {"A^", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        setLanguage(false);
        readAll(c.text);
        setVarField(state, tv::word_template, kWord, field::word::category, kUndet);
        ASSERT_EQ(text_letters_driver(state, ptr(before(0)), ptr(nullptr)), kRuleSuccess);
        EXPECT_EQ(templateField(field::word::category), c.article ? 0 : kUndet);
    }
}

// A spelled English run is written as the names of its letters, each a word; the interjections without a
// vowel are said as words, and Mandarin text keeps its letters.
TEST_F(LetterWords, SpelledRunsAreWrittenAsLetterNames)
{
    const struct {
        const char* text;
        bool mandarin;
        const char* after;
    } cases[] = {
        {"cc x^", false, "see see x"},     {"pm x^", false, "pee em x"},
        {"TV x^", false, "tee vee x"},     {"TVs x^", false, "tee vees x"},
        {"USA x^", false, "you ess ay x"}, {"hmm x^", false, "hmm x"},
        {"shh x^", false, "shh x"},        {"www x^", false, "double you double you double you x"},
        {"TV x^", true, "tv x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lettersRead(c.text, c.mandarin), c.after);
    }
}

TEST_F(LetterWords, ApostrophesBeforeABoundaryLeaveTheWord)
{
    setLanguage(true);
    readAll("ab'' x^");
    TypedValue* y = ptr(nullptr);
    ASSERT_EQ(text_letters_driver(state, ptr(before(0)), y), kRuleSuccess);
    EXPECT_TRUE(coincide(state, y->value.pointer, before(2), kInp));
    EXPECT_EQ(fieldAt(2, field::inp::character_type), kCharUndefined);
    EXPECT_EQ(fieldAt(3, field::inp::character_type), kCharUndefined);
    // In English an apostrophe inside a word is a letter of it.
    restart();
    setLanguage(false);
    readAll("don't x^");
    y = ptr(nullptr);
    ASSERT_EQ(text_letters_driver(state, ptr(before(0)), y), kRuleSuccess);
    EXPECT_TRUE(coincide(state, y->value.pointer, before(5), kInp));
}

TEST_F(LetterWords, LetterCleanUpRewritesAccentedLetters)
{
    // English: é becomes e, æ the two letters a e (the word grows), ç stays the letter c.
    setLanguage(false);
    readAll("caf\xE9 \xE6on fa\xE7"
            "ade^");
    TypedValue* b = ptr(before(15));
    ASSERT_EQ(text_english_a(state, ptr(before(0)), b), kRuleSuccess);
    EXPECT_EQ(inpText(), "cafe aeon facade");
    EXPECT_TRUE(coincide(state, b->value.pointer, pointerValue(state, tpv::input_end), kInp));
    // Mandarin reads ç as s.
    restart();
    setLanguage(true);
    readAll("fa\xE7"
            "ade^");
    ASSERT_EQ(text_mandarin_a(state, ptr(before(0)), ptr(before(6))), kRuleSuccess);
    EXPECT_EQ(inpText(), "fasade");
    // ý: the front rounded vowel of Mandarin (written u), the letter y of English.
    restart();
    setLanguage(true);
    readAll("l\xFD^");
    ASSERT_EQ(text_mandarin_a(state, ptr(before(0)), ptr(before(2))), kRuleSuccess);
    EXPECT_EQ(inpText(), "lu");
    restart();
    setLanguage(false);
    readAll("l\xFD^");
    ASSERT_EQ(text_english_a(state, ptr(before(0)), ptr(before(2))), kRuleSuccess);
    EXPECT_EQ(inpText(), "ly");
}

TEST_F(LetterWords, QuAfterAVowelTurnsTheUIntoAConsonant)
{
    setLanguage(false);
    readAll("qua qut^");
    ASSERT_EQ(text_english_a(state, ptr(before(0)), ptr(before(7))), kRuleSuccess);
    EXPECT_EQ(fieldAt(1, field::inp::letter_type), kLetterConsonant);  // before a vowel
    EXPECT_EQ(fieldAt(5, field::inp::letter_type), kLetterVowel);  // before a consonant
}

TEST_F(LetterWords, LanguageOfEachStep)
{
    struct Case {
        const char* name;
        const char* text;
        int at;
        bool foreignTemplate;
        bool english;
    } cases[] = {
        {"romanized syllables stay Mandarin", "ni3hao3 x^", 0, false, false},
        {"letters make the step English", "hello^", 0, false, true},
        {"a full stop before letters", ".net^", 0, false, true},
        {"a foreign template makes any step English", "ni3^", 0, true, true},
        {"a digit stays Mandarin", "123^", 0, false, false},
        {"an apostrophe stays Mandarin", "'s^", 0, false, false},
        {"an ampersand group of its own is English", "`gxu.1_& x^", 7, false, true},
        {"a hyphen group of its own is English", "`gxu.1_- x^", 7, false, true},
        {"a hyphen after another tail stays Mandarin", "`gxu.2_- x^", 7, false, false},
        {"another symbol group stays Mandarin", "`gxu.1_+ x^", 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        readAll(c.text);
        if (c.foreignTemplate) {
            const std::uint8_t yes = 1;
            ruleStreamTable[kWord].fieldCopy[field::word::forgn](rtTypedValueData(tvar(state, tv::word_template)),
                                                                 &yes);
        }
        ASSERT_EQ(sentence_language_test(state, ptr(before(c.at))), kRuleSuccess);
        EXPECT_EQ(sv(tsv::language) == sv(sv::language_english), c.english);
        EXPECT_EQ(sv(sv::dialect), c.english ? sv(sv::dialect_english) : sv(sv::dialect_mandarin));
        if (c.english) {
            EXPECT_EQ(templateField(field::word::forgn), 1);
        }
    }
}

TEST_F(LetterWords, SpellOrReadByTheConsonantClustersOfEnglishWords)
{
    // Capital words in neither list, with vowels and consonants and under seven letters: spelled when their
    // leading or final consonants form no English onset or coda.
    struct Case {
        const char* word;
        bool spelled;
    } cases[] = {
        // Onsets: accepted pairs, a pair rejected before a stop or nasal, one before l or r, the exceptions
        // of the rejecting statement, triples and a longer lead.
        {"BLOG", false},
        {"STOP", false},
        {"DWARF", false},
        {"GNU", false},
        {"NBA", true},
        {"DLAN", true},
        {"MRI", true},
        {"TSAR", false},
        {"CZAR", false},
        {"PTERA", false},
        {"STRAP", false},
        {"PHRASE", false},
        {"SDRAM", true},
        {"SCHWA", false},
        {"SCHTA", true},
        // Codas: listed pairs, a pair rejected, plural s after any consonant, triples and longer endings.
        {"BOLD", false},
        {"OWL", false},
        {"ABC", true},
        {"ACDC", true},
        {"HABS", false},
        {"TEXTS", false},
        {"ADMS", true},
        {"LENGTH", false},
        {"BURSTS", false},
        {"ATMPTS", true},
        // A doubled a is no English spelling.
        {"BAAS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        restart();
        setLanguage(false);
        readAll(std::string(c.word) + " x^");
        const int n = static_cast<int>(std::string(c.word).size());
        EXPECT_EQ(text_english_b(state, ptr(before(0)), ptr(before(n))) == kRuleSuccess, c.spelled);
    }
}

TEST_F(LetterWords, MandarinSpellsEveryCapitalWord)
{
    for (const char* word : {"NASA", "CEO", "LOGO"}) {
        SCOPED_TRACE(word);
        restart();
        setLanguage(true);
        readAll(std::string(word) + " x^");
        const int n = static_cast<int>(std::string(word).size());
        EXPECT_EQ(text_mandarin_b(state, ptr(before(0)), ptr(before(n))), kRuleSuccess);
    }
}

TEST_F(LetterWords, TheCaseTableMarksCapitalsAndReadsThemAsTheirLetters)
{
    // Every capital of the table reads as its small letter, and the reading step marks it upper.
    for (const CasePair& pair : kCaseTable) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(pair.capital)));
        EXPECT_NE(inpCodeOf(pair.small), 0);
        EXPECT_EQ(inpCodeOf(pair.capital), inpCodeOf(pair.small));
        EXPECT_EQ(kHostLetcase[static_cast<unsigned char>(pair.capital)], kCaseUpper);
    }
    // The rule marks the capitals of its span and leaves the small letters alone.
    setLanguage(false);
    readAll("\xC9"
            "cOLE x^");
    for (int k = 0; k < 5; ++k) setTokenField(kInp, inpAfter(state, before(k)), field::inp::letcase, 0);
    setTokenField(kInp, inpAfter(state, before(0)), field::inp::letcase, kCaseUpper);
    setTokenField(kInp, inpAfter(state, before(2)), field::inp::letcase, kCaseUpper);
    ASSERT_EQ(text_letcase_rule(state, ptr(before(0)), ptr(before(5))), kRuleSuccess);
    EXPECT_EQ(inpText(),
              "\xE9"
              "cole x");
    EXPECT_EQ(fieldAt(0, field::inp::letcase), kCaseUpper);
    EXPECT_EQ(fieldAt(1, field::inp::letcase), 0);
    EXPECT_EQ(fieldAt(2, field::inp::letcase), kCaseUpper);
}

TEST_F(LetterWords, AnAmpersandBetweenEnglishGroupsIsReadAsAnEnglishWord)
{
    // The romanizer's text of "AT&T": the ampersand's group reads "and", a foreign word like its neighbours.
    feed(" `gFu.2_AT `gXu.1_& `gFu.1_T.^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_sentence(state), kRuleSuccess);
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    EXPECT_NE(inpText().find(" and "), std::string::npos) << inpText();
    const std::string dump = dumpStreams(state);
    // The romanizer leaves the sign's class undetermined: the English word pass classes it.
    EXPECT_NE(dump.find("word: 1{forgn=yes,stress_level=1} | 2{forgn=yes,"), std::string::npos) << dump;
}

// Digits take the language of the text they stand in, as the romanizer sends them (digit groups tagged
// apart from the words): after an English word, or first and before a word tagged foreign, they are read
// with English number words (they were read in Mandarin); after or before Mandarin words in Mandarin.
TEST_F(LetterWords, DigitsAfterAnEnglishWordAreReadInEnglish)
{
    struct Case {
        const char* text;
        const char* words;  // in the analysed text
        const char* absent;
    };
    for (const Case& c :
         {Case{" `gFu.2_It   `gFu.3_is   `gXu.5_9:00   `gFu.4_AM.^", "nine", "jiu3"},
          Case{" `gFu.4_call   `gXu.4_555   `gXu.5_1234^", "five hundred fifty five twelve thirty four", "wu3"},
          Case{" `gXu.1_9   `gFu.7_people   `gFu.6_came.^", "nine people", "jiu3"},
          Case{" `gRr3.1_wo3 `gVa3.1_you3   `gXu.2_3   `gNb3.2_ben3 `gXu.2_shu1.^", "san1", "three"},
          Case{" `gXu.1_3   `gNb3.2_ben3 `gXu.2_shu1.^", "san1", "three"}}) {
        SCOPED_TRACE(c.text);
        restart();
        feed(c.text);
        ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
        ASSERT_EQ(read_sentence(state), kRuleSuccess);
        ASSERT_EQ(text_analysis(state), kRuleSuccess);
        const std::string text = std::regex_replace(inpText(), std::regex(" *`g[a-z0-9]+\\.[0-9]+_ *| +"), " ");
        EXPECT_NE(text.find(c.words), std::string::npos) << inpText();
        EXPECT_EQ(text.find(c.absent), std::string::npos) << inpText();
    }
}

// A clock time in an English sentence, as the romanizer sends it: the colon between its fields is gone from
// the analysed text, so it neither ends a phrase inside the time nor joins the hour to the next word.
TEST_F(LetterWords, AClockTimeInASentenceLeavesNoColon)
{
    struct Case {
        const char* text;
        const char* words;
    };
    for (const Case& c : {Case{" `gFu.2_It   `gFu.3_is   `gXu.5_9:00   `gFu.4_AM.^", "is nine"},
                          Case{" `gFu.2_It   `gFu.3_is   `gXu.5_9:30.^", "is nine thirty."},
                          Case{" `gFu.2_It   `gFu.3_is   `gXu.5_9:05.^", "is nine o five."},
                          Case{" `gFu.2_It   `gFu.3_is   `gXu.5_9:00.^", "is nine o'clock."}}) {
        SCOPED_TRACE(c.text);
        restart();
        feed(c.text);
        ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
        ASSERT_EQ(read_sentence(state), kRuleSuccess);
        ASSERT_EQ(text_analysis(state), kRuleSuccess);
        const std::string text = std::regex_replace(inpText(), std::regex(" *`g[a-z0-9]+\\.[0-9]+_ *| +"), " ");
        EXPECT_NE(text.find(c.words), std::string::npos) << inpText();
        EXPECT_EQ(text.find(':'), std::string::npos) << inpText();
    }
}

TEST_F(LetterWords, ARealRunMakesWordsInBothLanguages)
{
    // English words after romanized Mandarin: each step decides its language, and every letter word and
    // every run of syllables gets its word token.
    feed("ni3hao3 hello world.^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_sentence(state), kRuleSuccess);
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    EXPECT_EQ(wordNames(), "1 2 3");
    const std::string dump = dumpStreams(state);
    EXPECT_NE(dump.find(" | 2{forgn=yes"), std::string::npos) << dump;  // the English words are foreign
}

}  // namespace

namespace {

class UserDictionary : public texttest::TextTest {
protected:
    void TearDown() override
    {
        if (dict) dictDelete(dict);
        dict = nullptr;
        TextTest::TearDown();
    }
    EngineDictionary* dict = nullptr;
};

TEST_F(UserDictionary, AnEntryReplacesTheWordBeforeItsPunctuationOnce)
{
    dict = dictCreate(state);
    ASSERT_NE(dict, nullptr);
    ASSERT_EQ(dictUpdate(dict, 0, "nyc", "new york nyc"), 0);
    dictSetCurrent(state, dict);
    setLanguage(false);
    readAll("go nyc, now^");
    ASSERT_EQ(text_userdict_words(state, ptr(before(3))), kRuleSuccess);
    EXPECT_EQ(inpText(), "go new york nyc, now");
    EXPECT_TRUE(coincide(state, pointerValue(state, dpv::held_position), before(15), kInp));
    // The replacement holds the key again: while the replacement is held it is not looked up again.
    EXPECT_EQ(text_userdict_words(state, ptr(before(3))), kRuleFailed);
    EXPECT_EQ(text_userdict_words(state, ptr(before(12))), kRuleFailed);
    EXPECT_EQ(inpText(), "go new york nyc, now");
}

TEST_F(UserDictionary, APrefixUpToABoundaryIsReplaced)
{
    dict = dictCreate(state);
    ASSERT_NE(dict, nullptr);
    ASSERT_EQ(dictUpdate(dict, 0, "nyc", "new york"), 0);
    dictSetCurrent(state, dict);
    setLanguage(false);
    readAll("nyc-based^");
    ASSERT_EQ(text_userdict_words(state, ptr(before(0))), kRuleSuccess);
    EXPECT_EQ(inpText(), "new york-based");
    // Without a dictionary nothing is replaced.
    dictSetCurrent(state, nullptr);
    pointerValue(state, dpv::held_position) = pointerValue(state, tpv::null_position);
    EXPECT_EQ(text_userdict_words(state, ptr(before(0))), kRuleFailed);
}

}  // namespace

namespace {

class NameType : public texttest::TextTest {};

TEST_F(NameType, AFullStopBeforeANameBecomesAnUnstressedDot)
{
    struct Case {
        const char* name;
        const char* text;
        bool rewritten;
        const char* result;
    } cases[] = {
        {"a listed name is read", ".com x^", true, "`00 dot com x"},
        {"two letters", ".tv x^", true, "`00 dot tv x"},
        {"a file name said as a word is read", ".doc x^", true, "`00 dot doc x"},
        // Other names are spelled by their letters' names; in three letters the middle one is unstressed.
        {"a name of three consonants is spelled", ".pdf x^", true, "`00 dot pee `0 dee ef x"},
        {"a name with vowels is spelled too", ".exe x^", true, "`00 dot ee `0 ex ee x"},
        {"a name of two letters is spelled without the stress mark", ".js x^", true, "`00 dot jay ess x"},
        {"four letters are not rewritten", ".html x^", false, ".html x"},
        {"a wildcard after the stop", ".* x^", true, "`00 dot star x"},
        {"in a text mode nothing is rewritten", ".com x^", false, ".com x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(false);
        readAll(c.text);
        if (std::string(c.name).find("text mode") != std::string::npos) sv(asv::text_mode) = 1;
        EXPECT_EQ(text_name_type_test(state, ptr(before(0))) == kRuleSuccess, c.rewritten);
        EXPECT_EQ(inpText(), c.result);
        if (c.rewritten) {
            EXPECT_NE(pointerValue(state, dpv::held_position), pointerValue(state, tpv::null_position));
        }
    }
    // A wildcard before the stop counts as a word start ("*.doc").
    restart();
    setLanguage(false);
    readAll("*.com x^");
    EXPECT_EQ(text_name_type_test(state, ptr(before(1))), kRuleSuccess);
    EXPECT_EQ(inpText(), "*`00 dot com x");
}

TEST_F(UserDictionary, AnEntryThatHoldsItsOwnKeyCannotKeepTheStepInPlace)
{
    dict = dictCreate(state);
    ASSERT_NE(dict, nullptr);
    ASSERT_EQ(dictUpdate(dict, 0, "ab", "ab"), 0);
    dictSetCurrent(state, dict);
    feed("ab ed^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_sentence(state), kRuleSuccess);
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    EXPECT_EQ(inpText(), "ab ed");
    EXPECT_EQ(wordNames(), "1 2");
}

}  // namespace

namespace {

class TextModes : public texttest::TextTest {};

TEST_F(TextModes, SpansUnderATextMode)
{
    struct Case {
        const char* name;
        int mode;
        bool taken;
        int endsAt;
    } cases[] = {
        {"no text mode: nothing taken", 0, false, 0},
        {"mode 2 runs to the separator across punctuation", 2, true, 5},
        {"mode 1 stops before punctuation", 1, true, 2},
        {"mode 3 stops before punctuation", 3, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(false);
        readAll("ab,cd ef^");
        sv(asv::text_mode) = static_cast<std::int16_t>(c.mode);
        TypedValue* y = ptr(nullptr);
        EXPECT_EQ(text_type_rule(state, ptr(before(0)), y) == kRuleSuccess, c.taken);
        if (c.taken) {
            EXPECT_TRUE(coincide(state, y->value.pointer, before(c.endsAt), kInp));
        }
    }
}

}  // namespace

namespace {

class JoinedWords : public texttest::TextTest {};

TEST_F(JoinedWords, AJoinerBindsListedWordsToALetterWord)
{
    struct Case {
        const char* name;
        const char* text;
        int wordEnd;  // the letter word before the joiner
        bool joined;
        const char* result;
        int endsAt;
    } cases[] = {
        {"e-mail", "e-mail x^", 1, true, "email x", 5},
        {"co-worker", "co-worker x^", 2, true, "coworker x", 8},
        {"re-enter", "re-enter x^", 2, true, "reenter x", 7},
        {"an unlisted word", "re-do x^", 2, false, "re-do x", 0},
        {"the article before a word with a vowel", "a-ok x^", 1, true, "a-ok x", 4},
        {"the article before consonants only", "a-bcd x^", 1, false, "a-bcd x", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(false);
        readAll(c.text);
        TypedValue* b = ptr(before(c.wordEnd));
        EXPECT_EQ(english_letter_word_rule(state, ptr(before(0)), b) == kRuleSuccess, c.joined);
        EXPECT_EQ(inpText(), c.result);
        if (c.joined) {
            EXPECT_TRUE(coincide(state, b->value.pointer, before(c.endsAt), kInp));
        }
    }
}

}  // namespace
