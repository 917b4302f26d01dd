// The frame's shared input rules over the text rules' literals: the digit literals D0 .. D9 that
// input_char_class and the digit-string values weigh.
#include <gtest/gtest.h>

#include <cstring>

#include "support/text_fixture.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

class SharedInput : public texttest::TextTest {};

TEST_F(SharedInput, DigitLiteralsClassifyTheCharacterBeforeAPosition)
{
    for (int d = 0; d <= 9; ++d) {
        const LiteralEntry& e = kLiteralPool[47 + d];
        EXPECT_EQ(std::string(e.label), "D" + std::to_string(d));
    }
    feed("x7 305^");
    while (read_input_chunk(state) == kRuleSuccess) {}
    // After "7": the digit 7; after "x": not a digit.
    SyncMark* afterX = tokenNextMark(tokenAfter(overMarks(state, pointerValue(state, tpv::input_begin), kInp), kInp));
    SyncMark* after7 = tokenNextMark(tokenAfter(overMarks(state, afterX, kInp), kInp));
    TypedValue p{kTypePointer, 0, {}}, digit{kTypeShort, -1, {}};
    p.value.pointer = after7;
    ASSERT_EQ(input_char_class(state, &p, &digit), kRuleSuccess);
    EXPECT_EQ(digit.half, 7);
    p.value.pointer = afterX;
    EXPECT_EQ(input_char_class(state, &p, &digit), kRuleFailed);
    // The value of "305", read backward from the input's end to the start of the digits.
    SyncMark* digitsStart = tokenNextMark(tokenAfter(overMarks(state, after7, kInp), kInp));  // the separator
    TypedValue end{kTypePointer, 0, {}}, start{kTypePointer, 0, {}}, value{kTypeShort, 0, {}};
    end.value.pointer = pointerValue(state, tpv::input_end);
    start.value.pointer = digitsStart;
    ASSERT_EQ(input_digits_value(state, &end, &start, &value), kRuleSuccess);
    EXPECT_EQ(value.half, 305);
}

}  // namespace
