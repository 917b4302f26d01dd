// Punctuation and marks: the break codes of sentence punctuation by language, runs of final marks, phrase
// breaks at commas, marks left in the text, and the Mandarin quote and bracket pauses.
#include <cstring>
#include <gtest/gtest.h>

#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "support/text_fixture.h"
#include "tts/program/text/stream_dump.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

class Punctuation : public texttest::TextTest {
protected:
    // Runs text_char_rules_a at the k-th token; the break code it leaves, -1 when it failed.
    int code(const char* text, int at, bool mandarin)
    {
        restart();
        setLanguage(mandarin);
        readAll(text);
        // The word before the mark, as the step before made it.
        EXPECT_EQ(input_klatt_segment(state, ptr(before(0)), ptr(before(at))), kRuleSuccess);
        TypedValue* y = ptr(nullptr);
        if (text_char_rules_a(state, ptr(before(at)), y) != kRuleSuccess) return -1;
        end = y->value.pointer;
        return sv(dsv::word_pass_state);
    }
    SyncMark* end = nullptr;
};

TEST_F(Punctuation, BreakCodesOfSentencePunctuation)
{
    struct Case {
        const char* name;
        const char* text;
        bool mandarin;
        int code;
        int endsAt;  // the token after the consumed marks
    } cases[] = {
        {"full stop", "ab. Cd^", false, 13, 3},
        {"question mark before a capital", "ab? Cd^", false, 14, 3},
        {"question mark before lower case", "ab? cd^", false, 3, 3},
        {"question mark and exclamation", "ab?! Cd^", false, 15, 4},
        {"three final marks",
         "ab?"
         "?! Cd^",
         false, 15, 5},
        {"exclamation", "ab! Cd^", false, 16, 3},
        {"two exclamations", "ab!! Cd^", false, 17, 4},
        {"exclamations then a question mark", "ab!!? Cd^", false, 15, 5},
        {"exclamation before lower case", "ab! cd^", false, 4, 3},
        {"semicolon", "ab; cd^", false, 12, 3},
        {"colon", "ab: cd^", false, 13, 3},
        {"closing quote taken with the mark", "ab?\" Cd^", false, 14, 4},
        // Mandarin: a final mark before a separator ends the sentence whatever follows.
        {"Mandarin question mark before lower case", "ab3? cd^", true, 14, 4},
        // Punctuation that runs into a letter is finished by the table check alone.
        {"comma directly before a letter, which the table check breaks off", "ab,cd^", false, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(code(c.text, c.mandarin ? 3 : 2, c.mandarin), c.code);
        EXPECT_TRUE(coincide(state, end, before(c.endsAt), kInp));
    }
    EXPECT_EQ(code("ab cd^", 2, false), -1);  // no punctuation at the position
}

TEST_F(Punctuation, CommaInsideAPhraseMakesAPhraseBreak)
{
    setLanguage(false);
    feed("ab, ed, ef,^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_sentence(state), kRuleSuccess);
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    // A phrase boundary after "ab" and after "ed"; the comma at the text's end makes none.
    int boundaries = 0;
    for (int k : {2, 6, 10})
        if (markPasses(static_cast<SyncMark*>(rtNearestMarkOfStream(state, 1, 1, before(k), kWord)), kIntonPhr))
            ++boundaries;
    EXPECT_EQ(boundaries, 2);
    EXPECT_EQ(wordNames(), "1 2 3");
}

TEST_F(Punctuation, MarksBetweenLettersStayInTheText)
{
    // A single dash inside a word is consumed alone: nothing inserted, no word break.
    setLanguage(false);
    readAll("ab-cd^");
    TypedValue* y = ptr(nullptr);
    ASSERT_EQ(text_char_rules_d(state, ptr(before(2)), y), kRuleSuccess);
    EXPECT_TRUE(coincide(state, y->value.pointer, before(3), kInp));
    EXPECT_EQ(inpText(), "ab-cd");
    // A dash before a digit with no word boundary there: the number's context for the table check.
    restart();
    readAll("-5^");
    ASSERT_EQ(text_char_rules_d(state, ptr(before(0)), ptr(nullptr)), kRuleSuccess);
    EXPECT_EQ(sv(dsv::symbol_context), 6);
}

TEST_F(Punctuation, MandarinQuotesAndGroupMarksInsertPauses)
{
    // A double quote in Mandarin: a pause phone of 100 after it.
    setLanguage(true);
    readAll("ni3\"hao3^");
    ASSERT_EQ(text_phone_insert_rule(state, ptr(before(3)), ptr(nullptr)), kRuleSuccess);
    EXPECT_NE(dumpStreams(state).find("phone: #{duration=100}"), std::string::npos) << dumpStreams(state);
    // The doubled "<" the romanizer writes for an opening book-title mark: a group pause of 25.
    restart();
    setLanguage(true);
    readAll("ni3<<hao3^");
    ASSERT_EQ(input_klatt_segment(state, ptr(before(0)), ptr(before(3))), kRuleSuccess);
    ASSERT_EQ(text_span_replace_rule(state, ptr(before(3)), ptr(nullptr)), kRuleSuccess);
    EXPECT_NE(dumpStreams(state).find("phone: #{duration=25}"), std::string::npos) << dumpStreams(state);
    // In English an opening "<" with a closing ">" further on: the closing one is deleted.
    restart();
    setLanguage(false);
    readAll("<ab> cd^");
    ASSERT_EQ(text_span_replace_rule(state, ptr(before(0)), ptr(nullptr)), kRuleSuccess);
    EXPECT_EQ(inpText(), "<ab cd");
}

TEST_F(Punctuation, EnglishQuotesLeftInTheTextOrFinished)
{
    struct Case {
        const char* name;
        const char* text;
        int at;
        int segmentKind;  // 2 when the table check finished the mark, 0 when it was left in the text
    } cases[] = {
        {"opening quote before a letter",
         "\x93"
         "ab^",
         0, 0},
        {"opening quote before a blank", "ab \x93 cd^", 3, 2},
        {"closing quote after a letter", "ab\x94^", 2, 0},
        {"double quote between blanks", "ab \" cd^", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(false);
        readAll(c.text);
        sv(dsv::segment_kind) = 0;
        ASSERT_EQ(text_phone_insert_rule(state, ptr(before(c.at)), ptr(nullptr)), kRuleSuccess);
        EXPECT_EQ(sv(dsv::segment_kind), c.segmentKind);
    }
}

}  // namespace

// The full stop of an abbreviation before a name ends no sentence, also when the romanizer's blanks and word
// annotation stand between them: text_trailing_mark takes the stop into the abbreviation's span. Two blanks
// of plain text before a capital still read as a sentence end, and leave the stop outside. After a title or
// a day name (which leave table19_state 1 before a capital) a word that opens sentences (word list 2) ends
// the sentence at the stop; after other abbreviations any capitalised word does.
TEST_F(Punctuation, AnAbbreviationBeforeANameEndsNoSentence)
{
    struct Case {
        const char* name;
        const char* text;
        bool mandarin;
        std::int16_t table19;  // as the abbreviation's reading left it
        bool stopTaken;  // the span now ends after the stop
    } cases[] = {
        {"one blank before the name", "mister. Smith^", false, 1, true},
        {"the romanizer's blanks and word annotation", "mister.  `gFu.6_Smith^", false, 1, true},
        {"the same in a Mandarin sentence", "mister.  `gFu.6_Smith^", true, 1, true},
        {"an annotated number after a day name", "monday.  `gXu.1_5^", false, 0, true},
        {"two blanks of plain text before a capital", "mister.  Smith^", false, 1, false},
        {"a sentence opener after a month", "january.  `gFu.3_The^", false, 1, false},
        {"a sentence opener after one blank", "january. We^", false, 1, false},
        {"a listed word needs its capital", "january.  `gFu.3_the^", false, 1, true},
        {"any capital after an abbreviation that is no title", "cetera.  `gFu.5_Smith^", false, 0, false},
        {"a Mandarin sentence goes on after a title", "mister.  `gFu.3_The^", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(c.mandarin);
        readAll(c.text);
        sv(dsv::table19_state) = c.table19;
        const int stop = static_cast<int>(std::strchr(c.text, '.') - c.text);
        TypedValue none{kTypePointer, 0, {}};
        none.value.pointer = pointerValue(state, tpv::null_position);
        TypedValue* b = ptr(before(stop));
        ASSERT_EQ(text_trailing_mark(state, ptr(before(0)), b, &none), kRuleSuccess);
        EXPECT_EQ(coincide(state, b->value.pointer, before(stop + 1), kInp), c.stopTaken);
        EXPECT_EQ(coincide(state, b->value.pointer, before(stop), kInp), !c.stopTaken);
    }
}

// In Mandarin text the romanizer writes the stop of a name ("打開.pdf檔", "*.*") at the start of a group of
// its own: before a small letter or a wildcard it is read as the dot of the name, not as a sentence end.
TEST_F(Punctuation, TheRomanizersStopBeforeANameIsItsDot)
{
    struct Case {
        const char* name;
        const char* text;  // the stop is the 9th token
        bool mandarin;
        const char* after;  // the text from the stop on after the rule
        int code;  // the break code it leaves; -1: not checked
    } cases[] = {
        {"before a file name", " `gXu.1_. `gFu.3_pdf^", true, "dian3 `gfu.3_pdf", 0},
        {"before a wildcard", " `gXu.1_. `gXu.1_*^", true, "dian3 `gxu.1_*", 0},
        {"before a capital the stop is left to the sentence rules", " `gXu.1_. `gFu.5_Hello^", true, ". `gfu.5_hello",
         -1},
        // They pass over the annotation and find the name right after the stop: its dot, no sentence end.
        {"in English the stop is left to the English rules", " `gXu.1_. `gFu.3_pdf^", false, ". `gfu.3_pdf", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int left = code(c.text, 8, c.mandarin);
        if (c.code >= 0) {
            EXPECT_EQ(left, c.code);
        }
        EXPECT_EQ(inpText(before(8)), c.after);
    }
}
