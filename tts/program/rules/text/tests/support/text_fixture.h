// Test fixture of the text rules: a started program state whose "wordsin" holds a test's text, with the
// pointers utterance_boundary gives at an utterance start, and views of the streams.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "text_rules.h"

namespace texttest {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh state (for table-driven tests).
    void restart();
    // Gives "wordsin" the text (code page 1252 bytes) and places the reading pointers at the input's start.
    void feed(const std::string& text);
    // The names of the inp tokens from a to b (default: input_begin to input_end) as text, separators as
    // blanks.
    std::string inpText(SyncMark* a = nullptr, SyncMark* b = nullptr);
    // The names of the char_count tokens before input_end, blank-separated.
    std::string charCounts();
    // Field f of the k-th inp token after input_begin.
    int fieldAt(int k, std::uint32_t f);
    std::int16_t& sv(int k) { return tts::program::shortValue(state, k); }
    // Reads the whole text into inp (every chunk).
    void readAll(const std::string& text);
    // The position before the k-th inp token after input_begin (k = the token count: input_end's place).
    SyncMark* before(int k);
    // A pointer argument holding m.
    TypedValue* ptr(SyncMark* m);
    void setLanguage(bool mandarin);
    // The names of the word tokens (their fields left out), "-" when there are none.
    std::string wordNames();

    TypedValue args[8]{};
    int nextArg = 0;

    RuleState* state = nullptr;
};

}  // namespace texttest
