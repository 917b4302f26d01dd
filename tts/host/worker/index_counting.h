// Character counting of the synthesis worker in character-count mode: how many characters a piece of text
// counts for the engine, and the index marks that fall due as the engine reports characters consumed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "tts/base/index_mark_queue.h"

// The characters a piece counts in the engine: its length, plus 1 when it does not end with a blank, minus 1
// for every backslash that starts an escape (a backslash after an escaping backslash counts as a character).
std::uint32_t engineCharacterCount(const char* piece, std::size_t length);

// Gives a mark handle to the engine (RuleEngine::insertIndex); 0 when the engine took it.
using GiveMarkFn = std::function<int(std::uint32_t handle)>;

// Invariant: the marks' counts add up to the characters between the engine's consumption and the last mark.
class CharacterIndexCounter {
public:
    // A piece handed to the engine.
    void textGiven(const char* piece, std::size_t length);
    // A client index mark: given at once when no characters are in the engine, else queued with the
    // characters since the previous mark. 0, -2 when it cannot be queued, or the engine's refusal.
    int queueIndex(std::uint32_t handle, const GiveMarkFn& give);
    // The engine consumed n characters: marks that fall due are given in order. The number of engine
    // refusals met.
    int consumed(std::uint32_t n, const GiveMarkFn& give);
    // Drops every mark and zeroes the counts (a stop).
    void clear();

    std::uint32_t charsInEngine() const { return charsInEngine_; }
    std::int32_t charsAtLastIndex() const { return charsAtLastIndex_; }
    const IndexMarkQueue& marks() const { return marks_; }

private:
    std::uint32_t charsInEngine_ = 0;
    std::int32_t charsAtLastIndex_ = 0;
    IndexMarkQueue marks_;
};
