// Test fixture of the phrase rules: segmented words of a test's text in a started program state, their
// word fields set as the word-class rules would leave them, and views of the phrases the rules made.
#pragma once

#include <string>
#include <vector>

#include "phrase_rules.h"
#include "support/text_fixture.h"

namespace phrasetest {

class PhraseTest : public texttest::TextTest {
protected:
    // Reads and segments the text (English or Mandarin) and puts the stretch at the text's start.
    void words(const std::string& text, bool mandarin = false);
    // The word tokens in text order.
    std::vector<TokenNode*> wordTokens();
    // Sets an enumerated word field by value name, or a numeric one.
    void setWord(int k, std::uint32_t f, const char* name);
    void setWordNumber(int k, std::uint32_t f, std::int16_t v);
    std::int32_t wordField(int k, std::uint32_t f);
    // The value name of word k's field f; "-" for code 0 and for a code without a name.
    std::string wordValueName(int k, std::uint32_t f);
    // A morph token of the given type over a .. b (as the lexicon's morph rules leave them).
    void putMorph(SyncMark* a, SyncMark* b, std::int32_t type);
    // word_loop over the whole text as one chunk ending at the input's end.
    int runWordLoop();
    // The word loop's phrase statements without the word pass (which leaves the language Mandarin): the
    // stretch, the break rules and the insertion of the pending break's phrase. The insertion's result.
    int closePhrases();
    // The phrases: "[name type nuc phr bound bk wind: word numbers]" for each inton_phr token.
    std::string phrases();
    // The durations of the pause phones, blank-separated.
    std::string pauses();
    // A phrase boundary at the start of word k.
    void boundaryBefore(int k);
    // Pointer arguments at the start of word k / after word k (k = -1: the stretch's end).
    TypedValue* startOf(int k);
    TypedValue* endOf(int k);
    // word_loop_stretch over the whole text: the stretch is one open phrase; its bounds as arguments.
    void openPhrase(TypedValue** start, TypedValue** end);
    // The bounds of the k-th phrase token (the marks before and after it), as pointer arguments.
    TypedValue* phraseStart(int k);
    TypedValue* phraseEnd(int k);
    TokenNode* phraseToken(int k);
    // Each word's "stress_level/acc_valu", blank-separated.
    std::string stresses();
    // The code of value name of stream st's field f.
    static std::int32_t code(std::uint32_t st, std::uint32_t f, const char* name);
};

}  // namespace phrasetest
