// Shared input tests: word boundaries by language, the sentence-end automatons, the table check's word
// break and early word-pass trigger, and the char_count split and pause phone insertions.
#include <gtest/gtest.h>

#include "tts/program/word_loop_roles.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "support/text_fixture.h"
#include "tts/program/text/stream_dump.h"

using namespace tts::program;
using namespace tts::program::text;

namespace {

class SharedTests : public texttest::TextTest {};

TEST_F(SharedTests, WordBoundariesByLanguage)
{
    struct Case {
        const char* name;
        const char* text;
        int at;
        bool mandarin;
        bool boundary;
    } cases[] = {
        {"the input's end", "ab^", 2, false, true},
        {"a letter", "ab^", 1, false, false},
        {"a separator", "ab cd^", 2, false, true},
        {"punctuation", "ab,cd^", 2, false, true},
        {"a digit", "ab1^", 2, false, false},
        {"the closing single quote in Mandarin", "ab\x92^", 2, true, true},
        {"the closing single quote in English joins a word", "ab\x92s^", 2, false, false},
        {"an apostrophe before a boundary", "ab' x^", 2, false, true},
        {"an English clitic before a boundary", "ab's x^", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(c.mandarin);
        readAll(c.text);
        EXPECT_EQ(text_char_test(state, ptr(before(c.at))) == kRuleSuccess, c.boundary);
    }
}

TEST_F(SharedTests, SentenceEndAutomatons)
{
    struct Case {
        const char* name;
        const char* text;
        int at;
        bool mandarin;
        bool end;
    } cases[] = {
        // English: a final mark ends a sentence before the end, a capital or a double blank before a capital.
        {"question mark at the end", "ab?^", 2, false, true},
        {"question mark, capital", "ab? Cd^", 2, false, true},
        {"question mark, lower case", "ab? cd^", 2, false, false},
        {"question mark, two blanks, lower case", "ab?  cd^", 2, false, false},
        {"question mark, two blanks, capital", "ab?  Cd^", 2, false, true},
        {"closing marks around the final mark", "ab)]?).^", 2, false, true},
        {"colon at the end", "ab:^", 2, false, true},
        {"a closing bracket alone", "ab)^", 2, false, false},
        // Mandarin: a final mark with a separator after it ends a sentence whatever follows.
        {"Mandarin question mark, lower case", "ab? cd^", 2, true, true},
        {"Mandarin quote after the final mark", "ab?\x92 cd^", 2, true, true},
        {"Mandarin closing quote alone", "ab\x92^", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        setLanguage(c.mandarin);
        readAll(c.text);
        EXPECT_EQ(text_literal_table(state, ptr(before(c.at))) == kRuleSuccess, c.end);
    }
}

TEST_F(SharedTests, TableCheckBreaksTheWordAfterItsSpan)
{
    setLanguage(false);
    readAll("ab.cd^");
    ASSERT_EQ(text_table_check(state, ptr(before(2)), ptr(before(3))), kRuleSuccess);
    EXPECT_EQ(inpText(), "ab. cd");  // J3 before the letter that runs on
    EXPECT_EQ(sv(dsv::segment_kind), 2);
    // After a letter segment the letters run on: nothing is inserted.
    restart();
    readAll("abcd^");
    sv(dsv::segment_kind) = 1;
    ASSERT_EQ(text_table_check(state, ptr(before(0)), ptr(before(2))), kRuleSuccess);
    EXPECT_EQ(inpText(), "abcd");
}

TEST_F(SharedTests, FourHundredPendingCharactersTriggerTheWordPass)
{
    for (int carried : {395, 396}) {
        SCOPED_TRACE(carried);
        restart();
        readAll("abcd^");
        sv(tsv::carried_chars) = static_cast<std::int16_t>(carried);
        TypedValue* end = ptr(before(4));
        ASSERT_EQ(text_table_check(state, ptr(before(0)), end), kRuleSuccess);
        if (carried == 395) {
            EXPECT_EQ(sv(dsv::word_pass_now), 0);
            EXPECT_TRUE(coincide(state, end->value.pointer, before(4), kInp));
        } else {
            // 399 pending: the first character finished reaches 400 and the span is cut after it.
            EXPECT_EQ(sv(dsv::word_pass_now), 1);
            EXPECT_TRUE(coincide(state, end->value.pointer, before(1), kInp));
        }
    }
}

TEST_F(SharedTests, CharCountSplitKeepsTheRunningCounts)
{
    readAll("abcdef^");
    ASSERT_EQ(charCounts(), "6");
    ASSERT_EQ(text_insert_char_count(state, ptr(before(2))), kRuleSuccess);
    EXPECT_EQ(charCounts(), "2 6");  // the first part ends four characters earlier
    EXPECT_EQ(inpText(), "abcdef");
}

TEST_F(SharedTests, PausePhoneAndWordBoundaryMark)
{
    readAll("ab cd^");
    TypedValue duration{kTypeShort, 100, {}};
    ASSERT_EQ(text_insert_phone(state, ptr(before(1)), &duration), kRuleSuccess);
    EXPECT_NE(dumpStreams(state).find("phone: #{duration=100}\n"), std::string::npos) << dumpStreams(state);
    EXPECT_EQ(inpText(), "ab cd");
    // Before a separator no mark is made, but the word pass is asked for either way.
    sv(dsv::word_pass_state) = 0;
    ASSERT_EQ(word_boundary_mark(state, ptr(before(2))), kRuleSuccess);
    EXPECT_EQ(sv(dsv::word_pass_state), 1);
}

}  // namespace
