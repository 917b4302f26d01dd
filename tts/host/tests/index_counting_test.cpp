// Character counting of character-count mode: characters per piece, marks given at once or queued, and marks
// falling due as the engine consumes characters.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "worker/index_counting.h"

namespace {

TEST(EngineCharacterCount, BlanksAndEscapes)
{
    struct Case {
        const char* text;
        std::uint32_t count;
    } cases[] = {
        {"hello", 6},  // no final blank: one more
        {"hello ", 6},  // ends with a blank
        {"a\\\\b", 4},  // a, backslash, backslash, b: the first backslash escapes (3), plus the blank (4)
        {"\\|x ", 3},  // the escaping backslash is not counted
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engineCharacterCount(c.text, std::strlen(c.text)), c.count);
    }
}

TEST(CharacterIndexCounter, MarksFallDueAsCharactersAreConsumed)
{
    CharacterIndexCounter counter;
    std::vector<std::uint32_t> given;
    auto give = [&](std::uint32_t h) {
        given.push_back(h);
        return 0;
    };
    // Before any text: at once, without a queue entry.
    EXPECT_EQ(counter.queueIndex(1, give), 0);
    EXPECT_EQ(given, (std::vector<std::uint32_t>{1}));
    EXPECT_TRUE(counter.marks().isEmpty());
    // Texts of 5 and 3 characters without final blanks: marks counting 6 and 4.
    counter.textGiven("abcde", 5);
    EXPECT_EQ(counter.queueIndex(2, give), 0);
    counter.textGiven("fgh", 3);
    EXPECT_EQ(counter.queueIndex(3, give), 0);
    EXPECT_EQ(counter.marks().total(), 10u);
    counter.consumed(5, give);
    EXPECT_EQ(given.size(), 1u);
    counter.consumed(1, give);  // 6 consumed: mark 2
    EXPECT_EQ(given, (std::vector<std::uint32_t>{1, 2}));
    counter.consumed(4, give);  // 10 consumed: mark 3
    EXPECT_EQ(given, (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(counter.charsInEngine(), 0u);
    // More consumed than is in the engine is cut; refusals are counted.
    counter.textGiven("x", 1);
    counter.queueIndex(4, give);
    EXPECT_EQ(counter.consumed(100, [](std::uint32_t) { return 1; }), 1);
    EXPECT_EQ(counter.charsAtLastIndex(), 0);
}

TEST(CharacterIndexCounter, SeveralMarksAtOnePlaceAndClear)
{
    CharacterIndexCounter counter;
    std::vector<std::uint32_t> given;
    auto give = [&](std::uint32_t h) {
        given.push_back(h);
        return 0;
    };
    counter.textGiven("ab ", 3);
    counter.queueIndex(7, give);
    counter.queueIndex(8, give);  // no characters since the last mark: count 0, due with it
    counter.consumed(3, give);
    EXPECT_EQ(given, (std::vector<std::uint32_t>{7, 8}));
    counter.textGiven("cd", 2);
    counter.queueIndex(9, give);
    counter.clear();
    EXPECT_TRUE(counter.marks().isEmpty());
    EXPECT_EQ(counter.marks().total(), 0u);
    EXPECT_EQ(counter.charsInEngine(), 0u);
}

}  // namespace
