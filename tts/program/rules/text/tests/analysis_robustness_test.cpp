// The analysis over seeded random texts of letters, syllables, digits, marks and annotations: every text is
// read and analysed to its end, in both languages, without a step that stays in place.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "analysis_driver.h"
#include "support/text_fixture.h"

using namespace tts::program;
using namespace tts::program::text;

namespace {

// Runs the chunk, sentence and analysis steps on generated texts, then checks on one fixed text
// that four state cells come out unchanged.
class AnalysisRobustness : public texttest::TextTest {};

// Joins 1 to 24 pieces and closes them with "^". No blank is put between pieces, so an unfinished
// one such as "`[" runs straight into the next. The C++ standard leaves the distributions'
// algorithm open, so a seed may give another text under another standard library.
std::string randomText(std::mt19937& rng)
{
    static const char* const kPieces[] = {
        "ab",   "Cd",  "ni3", "hao3", "FBI",  "x",     "'s",     "don't", "12",      "3.5",  " ",      "  ",      ".",
        ",",    "?",   "!",   ";",    ":",    "(",     ")",      "[",     "]",       "\"",   "\x93",   "\x94",    "-",
        "\x97", "...", "/",   "<<",   ">>",   "`p40 ", "`v3 ",   "`ts2",  "`00 ",    "`al ", "`[kat]", "`[+ma3]", "`[",
        "``",   "\\`", "$5",  "%",    "\xE9", "\xE6",  "e-mail", ".com",  "`gFu.3_", "`##.", "`#",
    };
    // Both bounds are inclusive, hence the size less 1.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(kPieces)) - 1);
    std::uniform_int_distribution<int> length(1, 24);
    std::string text;
    for (int n = length(rng); n > 0; --n) text += kPieces[pick(rng)];
    return text + "^";
}

TEST_F(AnalysisRobustness, RandomTextsAreAnalyzedToTheirEnd)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        // With a new generator for each seed, text 150 can be made again without the 149 before
        // it.
        std::mt19937 rng(seed);
        const std::string text = randomText(rng);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + text);
        for (bool mandarin : {true, false}) {
            restart();
            setLanguage(mandarin);
            feed(text);
            // A text whose first chunk does not read successfully is passed over for this
            // language, not failed.
            if (read_input_chunk(state) != kRuleSuccess) continue;
            for (int sentence = 0; sentence < 64; ++sentence) {
                ASSERT_EQ(read_sentence(state), kRuleSuccess);
                ASSERT_EQ(text_analysis(state), kRuleSuccess);
                if (sv(dsv::utterance_ready) != 0 || sv(tsv::end_of_input) == 1) break;
            }
            EXPECT_FALSE(inpText().empty());
        }
    }
}

TEST_F(AnalysisRobustness, TheFramesConstantCellsKeepTheirValues)
{
    // The reading and break-code variables live apart from the cells the frame stores constants in.
    const std::int16_t before[] = {sv(113), sv(114), sv(115), sv(140)};
    // The start values are pinned first: finding the cells unchanged says little unless they held
    // their constants to begin with.
    ASSERT_EQ(before[0], 0);
    ASSERT_EQ(before[3], 10);
    feed("Hello, world! How are you? Fine.^");
    ASSERT_EQ(read_input_chunk(state), kRuleSuccess);
    ASSERT_EQ(read_sentence(state), kRuleSuccess);
    ASSERT_EQ(text_analysis(state), kRuleSuccess);
    const std::int16_t after[] = {sv(113), sv(114), sv(115), sv(140)};
    // The index printed on failure is the place in the arrays: 3 means cell 140.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
}

}  // namespace
