// Phrase break rules over a stretch with boundaries the text rules made: the English review joins
// adjectives before a noun, fixed forms are closed without an accent of their own, and every inner open
// phrase is closed with its pause.
#include <gtest/gtest.h>

#include "support/phrase_fixture.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

class PhraseBreaks : public phrasetest::PhraseTest {};

TEST_F(PhraseBreaks, AdjectivesBeforeANounStayOnePhrase)
{
    for (bool phrasing : {true, false}) {
        SCOPED_TRACE(phrasing);
        restart();
        words("big red car^");
        setWord(0, field::word::category, "adj");
        setWord(1, field::word::category, "adj");
        setWord(2, field::word::category, "noun");
        boundaryBefore(1);  // "big, red car"
        sv(psv::pp_flag) = phrasing ? 1 : 0;
        sv(wsv::word_pass_state) = 1;
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        // Without prosodic phrasing the boundaries stay; each inner phrase is still closed with its pause.
        EXPECT_EQ(phrases(), phrasing ? "[1 , - - - 1 0: 0 1 2]" : "[1 , - - - 1 0: 0][2 , - - - 1 0: 1 2]");
        EXPECT_EQ(pauses(), phrasing ? "300" : "300 300");
    }
}

TEST_F(PhraseBreaks, AdjectiveBeforeAVerbKeepsTheBoundary)
{
    words("big red ran^");
    setWord(0, field::word::category, "adj");
    setWord(1, field::word::category, "adj");
    setWord(2, field::word::category, "verb");
    boundaryBefore(1);
    sv(wsv::word_pass_state) = 1;
    ASSERT_EQ(closePhrases(), kRuleSuccess);
    EXPECT_EQ(phrases(), "[1 , - - - 1 0: 0][2 , - - - 1 0: 1 2]");
}

TEST_F(PhraseBreaks, FixedOneWordPhraseAfterTheFirstPhrase)
{
    words("come in please and sit^");
    boundaryBefore(2);
    boundaryBefore(3);
    sv(wsv::word_pass_state) = 1;
    ASSERT_EQ(closePhrases(), kRuleSuccess);
    EXPECT_EQ(phrases(), "[1 , - - - 1 0: 0 1][2 , noneZero - - 1 0: 2][3 , - - - 1 0: 3 4]");
    EXPECT_EQ(pauses(), "100 300 300");
}

TEST_F(PhraseBreaks, LiteralFormsJoinTheirPhrases)
{
    struct Case {
        const char* name;
        const char* text;
        int boundary;
        const char* phrases;
    } cases[] = {
        {"a capitalised name suffix", "John Smith Jr^", 2, "[1 , - - - 1 0: 0 1 2]"},
        {"a repeated intensifier", "really really good^", 1, "[1 , - - - 1 0: 0 1 2]"},
        {"a final either", "not me either^", 2, "[1 , - - - 1 0: 0 1 2]"},
        {"a listed name after a capitalised word", "Boston New York^", 1, "[1 , - - - 1 0: 0 1 2]"},
        {"a listed name before the boundary keeps it", "New York New Jersey^", 2,
         "[1 , - - - 1 0: 0 1][2 , - - - 1 0: 2 3]"},
        {"other words keep the boundary", "really very good^", 1, "[1 , - - - 1 0: 0][2 , - - - 1 0: 1 2]"},
        {"a listed place that goes on a list keeps it", "Boston New York and Chicago^", 1,
         "[1 , - - - 1 0: 0][2 , - - - 1 0: 1 2 3 4]"},
        {"so does one before or", "Boston New Jersey or Ohio^", 1, "[1 , - - - 1 0: 0][2 , - - - 1 0: 1 2 3 4]"},
        {"a listed place before other words is joined", "Boston New York City^", 1, "[1 , - - - 1 0: 0 1 2 3]"},
        {"a name after a two-word title keeps it", "Prime Minister Smith Doctor Jones^", 3,
         "[1 , - - - 1 0: 0 1 2][2 , - - - 1 0: 3 4]"},
        {"after another title it is joined", "Mayor Smith Doctor Jones^", 2, "[1 , - - - 1 0: 0 1 2 3]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        words(c.text);
        boundaryBefore(c.boundary);
        sv(wsv::word_pass_state) = 1;
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        EXPECT_EQ(phrases(), c.phrases);
    }
}

TEST_F(PhraseBreaks, FixedPairAndContinuationPhrases)
{
    // "oh dear" between two phrases: a fixed pair, closed without an accent of its own.
    words("come in oh dear and sit^");
    boundaryBefore(2);
    boundaryBefore(4);
    sv(wsv::word_pass_state) = 1;
    ASSERT_EQ(closePhrases(), kRuleSuccess);
    EXPECT_EQ(phrases(), "[1 , - - - 1 0: 0 1][2 , none - hb 1 0: 2 3][3 , - - - 1 0: 4 5]");
    // "for example" at the stretch's start and "of course" end high.
    for (const char* text : {"for example we go^", "of course we go^"}) {
        SCOPED_TRACE(text);
        restart();
        words(text);
        boundaryBefore(2);
        sv(wsv::word_pass_state) = 1;
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        EXPECT_EQ(phrases().substr(0, 15), "[1 , - - hb 1 0") << phrases();
    }
}

TEST_F(PhraseBreaks, NoFixedFormInTheFirstPhrase)
{
    words("please come in^");
    boundaryBefore(1);
    sv(wsv::word_pass_state) = 1;
    ASSERT_EQ(closePhrases(), kRuleSuccess);
    EXPECT_EQ(phrases(), "[1 , - - - 1 0: 0][2 , - - - 1 0: 1 2]");
    EXPECT_EQ(pauses(), "300 300");
}

}  // namespace

namespace {

class ReportingClause : public phrasetest::PhraseTest {};

// "Is it raining?" he asked: the phrase after the question, at the start of the next stretch, is a
// reporting clause spoken without an accent of its own, low-high at its end, after a short pause.
TEST_F(ReportingClause, AfterAQuestionAtTheStretchStart)
{
    struct Case {
        const char* verb;
        const char* phrases;
        const char* pauses;
    } cases[] = {
        {"asked", "[1 ? L h hb 1 0: 0 1 2][2 , none h hb 1 0: 3 4]", "100 300"},
        {"left", "[1 ? L h hb 1 0: 0 1 2][2 , - - - 1 0: 3 4]", "300 300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        restart();
        words(std::string("is it raining he ") + c.verb + "^");
        setWord(3, field::word::category, "pro");
        setWord(4, field::word::category, "verb");
        // The first stretch: the question, closed by the break the text found at its end.
        sv(wsv::word_pass_state) = 14;
        ASSERT_EQ(word_loop_stretch(state, endOf(2)), kRuleSuccess);
        ASSERT_EQ(phrase_break_rules(state), kRuleSuccess);
        ASSERT_EQ(phrase_insert_rules(state, endOf(2), startOf(3)), kRuleSuccess);
        // The next stretch starts with the reporting clause.
        pointerValue(state, wpv::stretch_start) = startOf(3)->value.pointer;
        sv(wsv::word_pass_state) = 1;
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        EXPECT_EQ(phrases(), c.phrases);
        EXPECT_EQ(pauses(), c.pauses);
    }
}

// "Is it late?" muttered Ann: a verb of saying that opens the phrase, before a name, makes it a reporting
// clause too; verbs that only open one (muttered, groaned, responded) and those that also end one (asked) alike.
TEST_F(ReportingClause, VerbFirstAfterAQuestion)
{
    struct Case {
        const char* verb;
        const char* phrases;
        const char* pauses;
    } cases[] = {
        {"muttered", "[1 ? L h hb 1 0: 0 1 2][2 , none h hb 1 0: 3 4]", "100 300"},
        {"asked", "[1 ? L h hb 1 0: 0 1 2][2 , none h hb 1 0: 3 4]", "100 300"},
        {"groaned", "[1 ? L h hb 1 0: 0 1 2][2 , none h hb 1 0: 3 4]", "100 300"},
        {"responded", "[1 ? L h hb 1 0: 0 1 2][2 , none h hb 1 0: 3 4]", "100 300"},
        {"left", "[1 ? L h hb 1 0: 0 1 2][2 , - - - 1 0: 3 4]", "300 300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        restart();
        words(std::string("is it late ") + c.verb + " ann^");
        setWord(3, field::word::category, "verb");
        setWord(4, field::word::category, "noun");
        setWord(4, field::word::subcat, "proper");
        sv(wsv::word_pass_state) = 14;
        ASSERT_EQ(word_loop_stretch(state, endOf(2)), kRuleSuccess);
        ASSERT_EQ(phrase_break_rules(state), kRuleSuccess);
        ASSERT_EQ(phrase_insert_rules(state, endOf(2), startOf(3)), kRuleSuccess);
        pointerValue(state, wpv::stretch_start) = startOf(3)->value.pointer;
        sv(wsv::word_pass_state) = 1;
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        EXPECT_EQ(phrases(), c.phrases);
        EXPECT_EQ(pauses(), c.pauses);
    }
}

}  // namespace
