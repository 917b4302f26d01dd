// Phrase insertion through the word loop: the break code the text rules left gives the phrase its type,
// tones, window size, break index and pause; annotations and tone codes change the template.
#include <gtest/gtest.h>

#include "support/phrase_fixture.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

class PhraseInsertion : public phrasetest::PhraseTest {};

TEST_F(PhraseInsertion, BreakCodeGivesTypeTonesAndPause)
{
    struct Case {
        const char* name;
        bool mandarin;
        std::int16_t code, ready, breakLevel, toneCode;
        const char* whWord;  // the category of the first word, when set
        const char* phrases;
        const char* pauses;
    } cases[] = {
        {"comma", false, 1, 0, 0, 0, nullptr, "[1 , - - - 1 0: 0 1]", "300"},
        {"yes-no question, long form", false, 15, 0, 0, 0, nullptr, "[1 ?? L h hb 2 7: 0 1]", "500"},
        {"yes-no question", false, 14, 0, 0, 0, nullptr, "[1 ? L h hb 2 0: 0 1]", "500"},
        {"wh-question", false, 14, 0, 0, 0, "wh", "[1 wh? - - - 2 0: 0 1]", "500"},
        {"exclamation", false, 16, 0, 0, 0, nullptr, "[1 ! LHS - - 2 8: 0 1]", "500"},
        {"strong exclamation", false, 17, 0, 0, 0, nullptr, "[1 !! LHS - - 2 10: 0 1]", "500"},
        {"semicolon", false, 12, 0, 0, 0, nullptr, "[1 ; - - - 1 0: 0 1]", "250"},
        {"sentence end", false, 13, 1, 0, 0, nullptr, "[1 - - - - 2 0: 0 1]", "500"},
        {"annotated long break", false, 0, 0, 4, 0, nullptr, "[1 - - - - 3 0: 0 1]", "750"},
        {"annotated level 3, English", false, 0, 0, 3, 0, nullptr, "[1 - L l hb 1 0: 0 1]", "300"},
        {"annotated level 3, Mandarin: nothing", true, 0, 0, 3, 0, nullptr, "[1 - - - - 1 0: 0 1]", "300"},
        {"Mandarin digit group", true, 2, 0, 0, 0, nullptr, "[1 , - - - 1 0: 0 1]", "25"},
        {"Mandarin dun", true, 0, 0, 50, 0, nullptr, "[1 dun - - - 1 0: 0 1]", "100"},
        {"tone code 4, short phrase", false, 0, 0, 0, 4, nullptr, "[1 - none h hb 1 0: 0 1]", "300"},
        {"tone code 3, English", false, 0, 0, 0, 3, nullptr, "[1 - none - hb 1 0: 0 1]", "300"},
        {"tone code 3, Mandarin", true, 0, 0, 0, 3, nullptr, "[1 - - - - 1 0: 0 1]", "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        words(c.mandarin ? "ni3 hao3^" : "one two^", c.mandarin);
        sv(wsv::word_pass_state) = c.code;
        sv(psv::break_level) = c.breakLevel;
        sv(psv::tone_code) = c.toneCode;
        if (c.whWord) setWord(0, field::word::category, c.whWord);
        // A code below the sentence level leaves the utterance open; "ready" stands for a closed one.
        if (c.ready) sv(wsv::word_pass_state) = 13;
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        EXPECT_EQ(phrases(), c.phrases);
        EXPECT_EQ(pauses(), c.pauses);
        EXPECT_EQ(sv(wsv::word_pass_state), 0);
        EXPECT_EQ(sv(psv::break_pause), 300);
        EXPECT_EQ(sv(psv::tone_code), 0);
        EXPECT_EQ(sv(psv::phrase_count), 1);
    }
}

TEST_F(PhraseInsertion, LongQuestionWithSixWordsKeepsItsPhraseTone)
{
    words("one two three four five six^");
    sv(psv::tone_code) = 4;
    ASSERT_EQ(closePhrases(), kRuleSuccess);
    EXPECT_EQ(phrases(), "[1 - none - - 1 0: 0 1 2 3 4 5]");
}

TEST_F(PhraseInsertion, AnnotatedPauseIsNotDoubled)
{
    for (bool annotated : {true, false}) {
        SCOPED_TRACE(annotated);
        restart();
        words("one two^");
        // A pause phone between the words: from a pause annotation (manner AP) or from an earlier rule.
        TokenVariable<kMaxTokenLength> phone{};
        phone.head.type = kPhone;
        rtMakeToken(state, phone.tv(), 96);
        const auto manner =
            static_cast<std::uint8_t>(code(kPhone, field::phone::manner_of_artic, annotated ? "AP" : "VC"));
        const std::int16_t ms = 40;
        ruleStreamTable[kPhone].fieldCopy[field::phone::manner_of_artic](rtTypedValueData(phone.tv()), &manner);
        ruleStreamTable[kPhone].fieldCopy[field::phone::duration](rtTypedValueData(phone.tv()), &ms);
        rtSetWindow(state, endOf(0), startOf(1));
        ASSERT_EQ(rtPutTokenInWindow(state, kPhone, phone.tv(), 0), kRuleSuccess);
        sv(psv::break_pause) = 100;
        ASSERT_EQ(phrase_pause_insert(state, endOf(0), startOf(1)), kRuleSuccess);
        EXPECT_EQ(pauses(), annotated ? "40" : "100");  // the earlier pause is replaced
        EXPECT_EQ(sv(psv::break_pause), 300);
        // pause_phone_duration changes only a pause no annotation made.
        EXPECT_EQ(pause_phone_duration(state, startOf(1), 250), annotated ? kRuleFailed : kRuleSuccess);
        EXPECT_EQ(pauses(), annotated ? "40" : "250");
    }
}

TEST_F(PhraseInsertion, PhrasesAreNumberedInTheUtterance)
{
    words("ni3 hao3 zai4 jian4^", true);
    // A boundary the text rules made before the third word: two open phrases in the stretch.
    boundaryBefore(2);
    sv(wsv::word_pass_state) = 13;
    ASSERT_EQ(runWordLoop(), kRuleSuccess);
    EXPECT_EQ(phrases(), "[1 , - - - 1 0: 0 1][2 - - - - 2 0: 2 3]");
    EXPECT_EQ(pauses(), "300 500");
    EXPECT_EQ(sv(psv::phrase_count), 2);
}

// Romanized English reaches the phrase rules with the language Mandarin and its words flagged foreign: tone
// code 3 gives it the English boundary tone, Mandarin words keep none, and the language is Mandarin after.
TEST_F(PhraseInsertion, RomanizedEnglishTakesTheEnglishBreakTone)
{
    struct Case {
        const char* name;
        const char* text;
        bool foreign;
        const char* phrases;
    } cases[] = {
        {"English words flagged foreign", "one two^", true, "[1 - none - hb 1 0: 0 1]"},
        {"Mandarin words", "ni3 hao3^", false, "[1 - - - - 1 0: 0 1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        words(c.text, !c.foreign);
        if (c.foreign) {
            for (int k = 0; k < 2; ++k) setWord(k, field::word::forgn, "yes");
            setLanguage(true);
        }
        sv(wsv::word_pass_state) = 0;
        sv(psv::tone_code) = 3;
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        EXPECT_EQ(phrases(), c.phrases);
        EXPECT_EQ(sv(sv::language), sv(sv::language_mandarin));
    }
}

TEST_F(PhraseInsertion, NoOpenPhraseStillConsumesTheBreak)
{
    words("one two^");
    sv(wsv::word_pass_state) = 1;
    ASSERT_EQ(closePhrases(), kRuleSuccess);
    // Again over the same stretch: its phrase is closed, nothing new is inserted, the break is consumed.
    sv(wsv::word_pass_state) = 15;
    TypedValue chunk{kTypePointer, 0, {}};
    chunk.value.pointer = pointerValue(state, pv::utterance_end);
    EXPECT_EQ(phrase_insert_rules(state, &chunk, &chunk), kRuleFailed);
    EXPECT_EQ(phrases(), "[1 , - - - 1 0: 0 1]");
    EXPECT_EQ(sv(wsv::word_pass_state), 0);
}

}  // namespace

namespace {

class ClosingContext : public phrasetest::PhraseTest {};

// A question closed inside quotation marks before the words go on: the next phrase loses its nuclear tone
// and the pause is short.
TEST_F(ClosingContext, QuotedQuestionBeforeTheWordsGoOn)
{
    struct Case {
        const char* name;
        const char* text;  // code page 1252
        bool closing;
    } cases[] = {
        {"straight quotes", "\"is it?\" he said^", true},
        {"curly quotes", "\x93is it?\x94 he said^", true},
        {"no quotes", "is it? he said^", false},
        {"a quote only after", "is it?\" he said^", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        words(c.text);
        pointerValue(state, wpv::span_start) = startOf(0)->value.pointer;
        EXPECT_EQ(closing_context_test(state, endOf(1)), c.closing ? kRuleSuccess : kRuleFailed);
        // The driver for a question that closes there.
        sv(wsv::word_pass_state) = 3;
        ASSERT_EQ(phrase_insert_driver(state, startOf(0), endOf(1)), kRuleSuccess);
        EXPECT_EQ(sv(psv::next_tone_code), c.closing ? 4 : 0);
        EXPECT_EQ(sv(psv::break_pause), c.closing ? 100 : 300);
    }
}

// The closing break rule closes a quoted question for romanized English too (language Mandarin, words
// flagged foreign), and not for the same words unflagged.
TEST_F(ClosingContext, ClosingBreakForRomanizedEnglish)
{
    for (bool foreign : {true, false}) {
        SCOPED_TRACE(foreign ? "flagged foreign" : "not flagged");
        restart();
        words("\"is it?\" he said^");
        for (int k = 0; foreign && k < static_cast<int>(wordTokens().size()); ++k)
            setWord(k, field::word::forgn, "yes");
        setLanguage(true);
        pointerValue(state, wpv::span_start) = startOf(0)->value.pointer;
        sv(psv::tone_code) = 0;
        EXPECT_EQ(closing_break_rule(state, startOf(0), endOf(1)), foreign ? kRuleSuccess : kRuleFailed);
        // The phrase closed there with a short pause; the next one is to lose its nuclear tone.
        EXPECT_EQ(sv(psv::tone_code), foreign ? 1 : 0);
        EXPECT_EQ(pauses(), foreign ? "100" : "");
        EXPECT_EQ(sv(sv::language), sv(sv::language_mandarin));
    }
}

}  // namespace

namespace {

class WhQuestion : public phrasetest::PhraseTest {};

// Up to two leading coordinators or prepositions are passed over before the wh-word.
TEST_F(WhQuestion, LeadingCoordinatorsAndPrepositions)
{
    struct Case {
        const char* text;
        int wh;  // the word that is the wh-word
        const char* prep;  // a word made a preposition, or none
        const char* type;
    } cases[] = {
        {"so what is it^", 1, nullptr, "wh?"},        {"and so what is it^", 2, nullptr, "wh?"},
        {"and so then what is it^", 3, nullptr, "?"}, {"to whom is it^", 1, "to", "wh?"},
        {"what about them^", 99, nullptr, "wh?"},     {"is it^", 99, nullptr, "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        words(c.text);
        if (c.wh < static_cast<int>(wordTokens().size())) setWord(c.wh, field::word::category, "wh");
        if (c.prep) setWord(0, field::word::category, "prep");
        sv(wsv::word_pass_state) = 3;
        ASSERT_EQ(closePhrases(), kRuleSuccess);
        const std::int32_t type = tts::program::text::tokenField(kIntonPhr, phraseToken(0), field::inton_phr::type);
        EXPECT_EQ(type, code(kIntonPhr, field::inton_phr::type, c.type));
    }
}

}  // namespace
