// The compound word lists at work: second words found in keyed table 1 with their first-word lists, and the
// pair rows whose first-word lists decide (centre, board, park, fair, set).
#include "support/word_context_fixture.h"

namespace wordclass_test {
namespace {

TEST_F(WordContext, CompoundsThroughTheFilledLists)
{
    const Case cases[] = {
        // Table 1: the second word's entry names the list that must hold the first word.
        {"olive oil", "olive oil", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"sack race", "sack race", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"a meeting place", "a meeting place", {"det - -2", "noun - 1", "noun - 1"}, ".", "-2 1 0"},
        {"travel agent", "travel agent", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"fire fighter", "fire fighter", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"a first word not listed keeps both", "secret agent", {"adj - 1", "noun - 1"}, ".", "1 1"},
        // A table 0 first word whose second word is also a table 1 key is in that key's list.
        {"washing line", "washing line", {"noun - 1", "noun - 1"}, ".", "1 0"},
        // The pair rows.
        {"health centre", "health centre", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"a dressing gown", "a dressing gown", {"det - -2", "verb ing 1", "noun - 1"}, ".", "-2 1 0"},
        {"emergency room keeps both", "emergency room", {"noun - 1", "noun - 1"}, ".", "1 1"},
        {"notice board", "notice board", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"theme park", "theme park", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"trade fair", "trade fair", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"quiz night", "quiz night", {"noun - 1", "noun - 1"}, ".", "1 0"},
        {"a row's word after an unlisted first word", "big board", {"adj - 1", "noun - 1"}, ".", "1 1"},
    };
    runCases(*this, cases, std::size(cases));
}

TEST_F(WordContext, GoodsRowMakesSetANoun)
{
    phrase("a chess set", {"det - -2", "noun - 1", "verb - 1"});
    run();
    EXPECT_EQ(levels(), "-2 1 0");
    EXPECT_EQ(name(2, field::word::category), "noun");
}

}  // namespace
}  // namespace wordclass_test
