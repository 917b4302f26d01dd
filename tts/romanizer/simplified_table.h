// Simplified characters that code page 950 lacks, with the traditional form it has (generated from OpenCC's
// character table at build time; see gen/build_simplified_table.py).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tts::romanizer {

struct SimplifiedPair {
    char16_t simplified;
    char16_t traditional;
};

// Sorted by the simplified character; empty when the build had no OpenCC data.
extern const SimplifiedPair kSimplifiedPairs[];
extern const std::size_t kSimplifiedPairCount;

// The traditional form of a simplified character outside code page 950; 0 when the table has none.
char16_t traditionalForm(char16_t simplified);

}  // namespace tts::romanizer
