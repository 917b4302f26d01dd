// Whole numbers read from text: the range, the base and what is refused.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ce/number_text.h"

namespace {

// Runs parseLong over a table of texts, each with its own bounds and base; both bounds are
// themselves accepted.
TEST(NumberText, ReadsTheWholeTextInItsRangeOrNothing)
{
    struct Case {
        std::string text;
        long lo, hi;
        // Base 0 lets the prefix choose: "0x1f" is 31 and "010" is octal 8, while in base 10
        // "0x1f" stops at the x and is refused.
        int base;
        bool ok;
        long value;
    } cases[] = {
        {"42", 0, 100, 10, true, 42},
        {"-7", -10, 10, 10, true, -7},
        {"100", 0, 100, 10, true, 100},
        {"101", 0, 100, 10, false, 0},
        {"-1", 0, 100, 10, false, 0},
        {"", 0, 100, 10, false, 0},
        {"12x", 0, 100, 10, false, 0},
        {"1 ", 0, 100, 10, false, 0},
        {"0x1f", 0, 100, 0, true, 31},
        {"0x1f", 0, 100, 10, false, 0},
        {"010", 0, 100, 0, true, 8},
        {"99999999999999999999", LONG_MIN, LONG_MAX, 10, false, 0},
        {std::string("5\0"
                     "1",
                     3),
         0, 100, 10, false, 0},
    };
    // For the twenty nines strtol returns LONG_MAX, which lies within the bounds given, so only
    // errno reveals the overflow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        long v = -12345;
        EXPECT_EQ(ce::parseLong(c.text, c.lo, c.hi, &v, c.base), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -12345);  // a refusal leaves the value as it was
    }
}

}  // namespace
