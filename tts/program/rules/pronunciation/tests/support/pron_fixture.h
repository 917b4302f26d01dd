// Test fixture of the pronunciation rules: a started program state with its constants, Mandarin or English
// text built into inp letters, word tokens and one intonation phrase, and dumps of the phones and syllables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/frame_fixture.h"

namespace pron_test {

using Span = std::pair<SyncMark*, SyncMark*>;

class PronTest : public frametest::FrameTest {
protected:
    void SetUp() override;

    void setLanguage(bool english);
    std::int16_t language();
    // inp letters of the text; a word token over each run of characters other than blanks; one intonation
    // phrase of type `phraseType` ("." or "?") over all. Returns each word's marks.
    std::vector<Span> sentence(const std::string& text, const char* phraseType = ".");
    // Puts one token named `name` of stream st between a and b.
    void putToken(std::uint32_t st, SyncMark* a, SyncMark* b, std::int32_t name);
    void setWordField(const Span& w, const char* field, const char* value);
    // Writes phones (inventory names, blank-separated) over a..b.
    void writePhones(SyncMark* a, SyncMark* b, const std::string& names);
    // Syllabification, pronunciation and stress of the whole text, as the pronunciation phase runs them.
    void pronounceAll();
    // "_n _i": the phone names from a to b (the whole text when none).
    std::string phones(SyncMark* a = nullptr, SyncMark* b = nullptr);
    // "3/1/24 3/1/321": tone/name/f0level of each syllable from a to b.
    std::string syllables(SyncMark* a = nullptr, SyncMark* b = nullptr);
    std::vector<TokenNode*> tokens(std::uint32_t st, SyncMark* a, SyncMark* b);
    TypedValue* pointer(int k, SyncMark* m) { return pointerTo(k, m); }
};

std::int32_t code(const char* stream, const char* field, const char* name);

}  // namespace pron_test
