// Utterance reading over the real program state: chunks, separators, char_count tokens, the text end and the
// sentence read-ahead.
#include <gtest/gtest.h>

#include <string>

#include "support/text_fixture.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace texttest;

namespace {

class UtteranceReading : public TextTest {};

TEST_F(UtteranceReading, OneChunkPerWordWithSeparatorsBetween)
{
    feed("ab cd^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    EXPECT_EQ(inpText(), "ab");
    EXPECT_EQ(sv(tsv::chars_read), 2);
    EXPECT_EQ(sv(tsv::char_held), 1);  // the blank is read again
    // The blank run and the word after it; the end marker that ends the word ends the text.
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    EXPECT_EQ(inpText(), "ab cd");
    EXPECT_EQ(sv(tsv::end_of_input), 1);
    EXPECT_EQ(sv(tsv::chars_read), 5);
    EXPECT_EQ(charCounts(), "2 3 5");  // the blank run counts as a chunk of its own
    EXPECT_EQ(read_input_chunk(state), kRuleFailed);
}

TEST_F(UtteranceReading, TwoBlanksAddTheSecondSeparator)
{
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } cases[] = {
        {"one blank", "ab cd^", "ab cd"},
        {"two blanks", "ab  cd^", "ab  cd"},
        {"four blanks", "ab    cd^", "ab  cd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        feed(c.text);
        read_input_chunk(state);
        read_input_chunk(state);
        EXPECT_EQ(inpText(), c.expected);
    }
}

TEST_F(UtteranceReading, LongWordIsCutIntoChunksAtTheChunkLimit)
{
    feed(std::string(150, 'x') + "^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    EXPECT_EQ(sv(tsv::chunk_limit_reached), 1);
    EXPECT_EQ(sv(tsv::chars_read), 100);
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    EXPECT_EQ(sv(tsv::chunk_limit_reached), 0);
    EXPECT_EQ(sv(tsv::chars_read), 150);
    // The two chunks are one word of the input, apart from the separator between the chunks.
    EXPECT_EQ(inpText(), std::string(100, 'x') + " " + std::string(50, 'x'));
    EXPECT_EQ(charCounts(), "100 150");
}

TEST_F(UtteranceReading, EscapedCharactersAndTheAcuteAccent)
{
    // "\^" is an ordinary character marked afterslash; a blank after "\" still ends the chunk.
    feed("a\\^b\\ c\xB4^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    EXPECT_EQ(inpText(), "a^b");
    EXPECT_EQ(fieldAt(1, field::inp::afterslash), kAfterslashYes);
    EXPECT_EQ(fieldAt(0, field::inp::afterslash), 0);
    EXPECT_EQ(sv(tsv::end_of_input), 0);
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    EXPECT_EQ(inpText(), "a^b c'");
    EXPECT_EQ(fieldAt(5, field::inp::letter_type), kLetterTypeAcute);
    EXPECT_EQ(fieldAt(4, field::inp::letter_type), 2);  // a consonant
}

TEST_F(UtteranceReading, TextEndWithoutMarkerAndUnnamedBytes)
{
    // The end of the text reads as the end marker; a byte no inp value names reads as a blank.
    feed("ab\x01"
         "cd");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    EXPECT_EQ(inpText(), "ab cd");
    EXPECT_EQ(fieldAt(0, field::inp::letcase), 1);
    // Only the line end is left: the text ends there.
    EXPECT_EQ(read_input_chunk(state), kRuleFailed);
    EXPECT_EQ(sv(tsv::end_of_input), 1);
    EXPECT_EQ(inpText(), "ab cd");
}

TEST_F(UtteranceReading, BlanksOnlyEndTheText)
{
    feed("   ^");
    EXPECT_EQ(read_input_chunk(state), kRuleFailed);
    EXPECT_EQ(sv(tsv::end_of_input), 1);
    EXPECT_EQ(sv(tsv::blank_chunk), 1);
    EXPECT_EQ(inpText(), "");
    EXPECT_EQ(sv(tsv::text_pending), 0);
}

TEST_F(UtteranceReading, HyphenDirectlyAfterSentencePunctuationIsABreak)
{
    struct Case {
        const char* name;
        const char* text;
        bool breaks;
    } cases[] = {
        {"after a period", "a.-b^", true},        {"after a colon", "a:-b^", true},
        {"after a question mark", "a?-b^", true}, {"between blanks", "a. - b^", false},
        {"after a letter", "a-b^", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        feed(c.text);
        for (int i = 0; i < 6 && read_input_chunk(state) == kRuleSuccess;) ++i;
        EXPECT_EQ(pointerValue(state, tpv::sentence_break) != nullptr, c.breaks);
    }
}

TEST_F(UtteranceReading, SentenceReadsAheadToTheSentenceEnd)
{
    feed("Hi there. Next one^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_sentence(state), kRuleSuccess);
    // Reading stopped after the chunk that followed "there.": the break lies before its separator.
    EXPECT_EQ(inpText(), "hi there. next");  // case is the letcase field
    EXPECT_EQ(inpText(pointerValue(state, tpv::analysis_start), pointerValue(state, tpv::sentence_end)), "hi there.");
    EXPECT_EQ(pointerValue(state, tpv::sentence_break), pointerValue(state, tpv::sentence_end));
}

TEST_F(UtteranceReading, SentenceBreakTestClosingMarksByLanguage)
{
    struct Case {
        const char* name;
        const char* text;
        bool mandarin;
        bool breaks;
    } cases[] = {
        {"period", "end. x^", false, true},
        {"question mark and quotes", "end?\")' x^", false, true},
        {"no final mark", "end\" x^", false, false},
        {"closing bracket", "end.] x^", false, true},
        {"closing single quote closes only in Mandarin", "end.\x92 x^", false, false},
        {"closing single quote in Mandarin", "end.\x92 x^", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        if (c.mandarin)
            sv(tsv::language) = sv(tsv::language_mandarin);
        else
            sv(tsv::language) = sv(sv::language_english);
        feed(c.text);
        ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
        ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
        EXPECT_EQ(read_break_test(state, pvar(state, tpv::sentence_end)) == kRuleSuccess, c.breaks);
    }
}

TEST_F(UtteranceReading, TextWithoutBreaksIsCutNearTheSentenceLimit)
{
    std::string text;
    for (int i = 0; i < 60; ++i) text += "word ";
    feed(text + "^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_sentence(state), kRuleSuccess);
    EXPECT_GE(sv(tsv::chars_read), sv(tsv::sentence_char_limit));
    EXPECT_LT(sv(tsv::chars_read), sv(tsv::sentence_char_limit) + 10);
    EXPECT_EQ(sv(tsv::end_of_input), 0);
    EXPECT_EQ(pointerValue(state, tpv::sentence_break), pointerValue(state, tpv::sentence_end));
}

TEST_F(UtteranceReading, PendingCountIsTheCharactersReadSinceTheCountStart)
{
    feed("abcd efgh ijkl^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    TypedValue count{kTypeShort, -1, {}};
    ASSERT_EQ(sentence_pending_count(state, &count), kRuleSuccess);
    EXPECT_EQ(count.half, sv(tsv::chars_read));  // nothing analysed yet: everything read is pending
    EXPECT_GT(count.half, 0);
    // Characters counted before the count start are carried.
    sv(tsv::carried_chars) = 5;
    ASSERT_EQ(sentence_pending_count(state, &count), kRuleSuccess);
    EXPECT_EQ(count.half, sv(tsv::chars_read) + 5);
}

}  // namespace
