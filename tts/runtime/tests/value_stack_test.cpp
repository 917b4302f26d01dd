// Value stack, typed assignment and comparison, and the value primitives.
#include <gtest/gtest.h>

#include <cstring>

#include "support/runtime_fixture.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// Checks how typed values are pushed, popped, converted, assigned and compared, working on the
// `state` that the base fixture supplies. Operands reach the calls as pushed constants, as
// `TypedValue` variables or as `ValueSlot`s pointing at raw storage. Mind the result codes: the
// relation tests and most calls return 0 when the relation holds or the work is done and 1
// otherwise, while comparisons by reference leave their answer in `conditionCode`. A call that
// cannot go on raises a pending abort, which stays up until `rtClearAbort`, so a test that
// provokes two aborts must clear the first.
class ValueStackTest : public RuntimeTest {
protected:
    // A short lives in `half`, with the value union left zeroed.
    TypedValue shortValue(std::int16_t v) { return TypedValue{kTypeShort, v, {}}; }
    TypedValue longValue(std::int32_t v)
    {
        // A long lives in the union, not in `half`, so it has to be stored after construction.
        TypedValue t{kTypeLong, 0, {}};
        t.value.longValue = v;
        return t;
    }
};

TEST_F(ValueStackTest, RelationsOfTwoPushedValues)
{
    struct Case {
        const char* name;
        int x, y;
        int (*test)(RuleState*);
        int expected;
    };
    // Expected 0 means that the relation holds: 3 < 5 gives 0 and 5 < 3 gives 1.
    const Case cases[] = {
        {"3 < 5", 3, 5, rtTestLt, 0},  {"5 < 3", 5, 3, rtTestLt, 1},           {"5 <= 5", 5, 5, rtTestLe, 0},
        {"4 > 5", 4, 5, rtTestGt, 1},  {"5 >= 4", 5, 4, rtTestGe, 0},          {"-2 = -2", -2, -2, rtTestEq, 0},
        {"1 != 1", 1, 1, rtTestNe, 1}, {"-70000 < 3", -70000, 3, rtTestLt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The left operand is pushed first and as a long, the right one as a short, so each
        // relation also compares mixed widths; -70000 would not survive in 16 bits.
        rtPushLongConst(state, c.x);
        rtPushShortConst(state, c.y);
        EXPECT_EQ(c.test(state), c.expected);
        // A relation consumes both operands, and -1 is the top of an empty stack.
        EXPECT_EQ(state->structure->values.top, -1);
    }
}

TEST_F(ValueStackTest, ValueAgainstConstant)
{
    TypedValue seven = shortValue(7);
    EXPECT_EQ(rtValueLeConst(state, &seven, 7), 0);
    EXPECT_EQ(rtValueGtConst(state, &seven, 7), 1);
    EXPECT_EQ(rtValueLtConst(state, &seven, 8), 0);
    EXPECT_EQ(rtValueEqConst(state, &seven, 7), 0);
    EXPECT_EQ(rtValueNeConst(state, &seven, 7), 1);
    TypedValue big = longValue(100000);
    // The comparison must use all 32 bits: cut to 16 bits, 100000 would read as -31072 and not be
    // greater than 32767.
    EXPECT_EQ(rtValueGtConst(state, &big, 32767), 0);
}

TEST_F(ValueStackTest, AssignmentConversions)
{
    TypedValue s = shortValue(0);
    TypedValue l = longValue(65536 + 5);
    EXPECT_EQ(rtAssignValue(state, &s, &l), 0);
    // Narrowing keeps the low 16 bits: 65541 is 0x10005, which leaves 5.
    EXPECT_EQ(s.half, 5);
    TypedValue minusTwo = shortValue(-2);
    EXPECT_EQ(rtAssignValue(state, &l, &minusTwo), 0);
    // Widening extends the sign, so the old upper half of `l` does not show through.
    EXPECT_EQ(l.value.longValue, -2);

    // Byte and 16-bit code destinations.
    std::uint8_t byte = 0;
    std::int16_t code = 0;
    std::int32_t source = 0x01020304;
    ValueSlot src{&source, kTypeLong, 0};
    ValueSlot b{&byte, kTypeCode8, 0};
    ValueSlot c{&code, kTypeCode16, 0};
    rtAssign(state, &b, &src);
    rtAssign(state, &c, &src);
    // Code destinations take the low-order part of 0x01020304: one byte gives 0x04, two give
    // 0x0304.
    EXPECT_EQ(byte, 0x04);
    EXPECT_EQ(code, 0x0304);

    // Pointers copy the whole address.
    TypedValue p{kTypePointer, 0, {}};
    TypedValue q{kTypePointer, 0, {}};
    q.value.pointer = end();
    rtAssignValue(state, &p, &q);
    EXPECT_EQ(p.value.pointer, end());

    // Token variables copy the token data.
    TokenVariable<2> a{};
    a.head.type = kMs;
    // A `half` of -1 selects the whole token; a field number there would select just that field.
    a.head.half = -1;
    rtMakeToken(state, a.tv(), 250);
    TokenVariable<2> other{};
    other.head.type = kMs;
    other.head.half = -1;
    rtAssignValue(state, other.tv(), a.tv());
    std::int16_t copied = 0;
    // The token data is a byte array, so the 16-bit name is copied out rather than read through a
    // cast pointer.
    std::memcpy(&copied, rtTypedValueData(other.tv()), 2);
    EXPECT_EQ(copied, 250);
}

TEST_F(ValueStackTest, TokenComparisons)
{
    EXPECT_EQ(rtMakeToken(state, prog()->msToken.tv(), 40), 0);
    TokenVariable<2> same{};
    same.head.type = kMs;
    same.head.half = -1;
    rtMakeToken(state, same.tv(), 40);
    EXPECT_EQ(rtCompareEqual(state, prog()->msToken.tv(), same.tv()), 0);
    rtMakeToken(state, same.tv(), 41);
    EXPECT_EQ(rtCompareNotEqual(state, prog()->msToken.tv(), same.tv()), 0);
    // Different streams are different.
    EXPECT_EQ(rtCompareRefs(state, prog()->msToken.tv(), prog()->inpToken.tv()), 0);
    // The 0 returned above only says that the comparison ran; the verdict "different" is the 1 in
    // the condition code.
    EXPECT_EQ(state->control->conditionCode, 1);
    // Field comparison through a selected field.
    prog()->msToken.head.half = kName;
    TypedValue forty = shortValue(40);
    EXPECT_EQ(rtCompareEqual(state, prog()->msToken.tv(), &forty), 0);
    // The comparison uses up the field selection and leaves the variable standing for its whole
    // token again.
    EXPECT_EQ(prog()->msToken.head.half, -1);
}

TEST_F(ValueStackTest, PointerComparisonAndBranch)
{
    TypedValue p{kTypePointer, 0, {}};
    TypedValue q{kTypePointer, 0, {}};
    EXPECT_EQ(rtCompareEqual(state, &p, &q), 0);  // two null pointers are the same value
    q.value.pointer = begin();
    EXPECT_EQ(rtCompareEqual(state, &p, &q), 1);
    EXPECT_EQ(rtBranchIfEqual(state, &p, &q), 0);
    p.value.pointer = begin();
    state->control->currentLabel = 17;
    // Equality makes the branch return 2 and copies the current label, 17, into
    // `pendingAlternative`; the unequal pair before it returned 0.
    EXPECT_EQ(rtBranchIfEqual(state, &p, &q), 2);
    EXPECT_EQ(state->pendingAlternative, 17u);
}

TEST_F(ValueStackTest, ComparisonsWithoutRuleLeaveConditionCode)
{
    // Seeded with -1, which is neither "equal" (0) nor "different" (1), so that any write by the
    // comparison would show.
    state->control->conditionCode = -1;
    TypedValue s = shortValue(1);
    TypedValue p{kTypePointer, 0, {}};
    rtCompareRefs(state, &s, &p);
    EXPECT_EQ(state->control->conditionCode, -1);
}

TEST_F(ValueStackTest, CompareTopConstUsesFirstByteOnly)
{
    // 261 is 256 + 5, so its low byte is 5 and it matches the constant 5 although the full values
    // differ.
    rtPushShortConst(state, 261);
    EXPECT_EQ(rtCompareTopConst(state, 5), 0);
    EXPECT_EQ(state->control->conditionCode, 0);
    EXPECT_EQ(rtTestEqual(state), 0);
    EXPECT_EQ(rtTestNotEqual(state), 1);
}

TEST_F(ValueStackTest, PopToVariableAndAdd)
{
    TypedValue l = longValue(0);
    rtPushShortConst(state, -9);
    EXPECT_EQ(rtPopToVariable(state, &l), 0);
    EXPECT_EQ(l.value.longValue, -9);
    ValueSlot dest{};
    // The slot refers to the storage of `l` itself, so adding through it changes the variable: -9
    // + 3 = -6.
    rtResolveRef(state, &dest, &l);
    std::int16_t three = 3;
    ValueSlot src{&three, kTypeShort, 0};
    rtAddValue(state, &dest, &src);
    EXPECT_EQ(l.value.longValue, -6);
    // Here 1 means yes, unlike the relation tests, where 0 does.
    EXPECT_EQ(rtIsNegative(state, &dest), 1);
    TypedValue s = shortValue(32767);
    // The slot must be resolved again, or the sum would still go into `l`.
    rtResolveRef(state, &dest, &s);
    rtAddValue(state, &dest, &src);
    // 32767 + 3 = 32770, which wraps to 32770 - 65536 = -32766.
    EXPECT_EQ(s.half, -32766);  // 16-bit sum
}

TEST_F(ValueStackTest, StoreConstByType)
{
    TypedValue p{kTypePointer, 0, {}};
    TypedValue l = longValue(1);
    EXPECT_EQ(rtStoreConst(state, &p, 0), 0);
    // The constant 0 turns a pointer variable into a null pointer.
    EXPECT_EQ(p.value.pointer, nullptr);
    EXPECT_EQ(rtStoreConst(state, &l, -3), 0);
    EXPECT_EQ(l.value.longValue, -3);
    // A code-typed variable cannot take a constant: the rule is aborted.
    TypedValue bad{kTypeCode8, 0, {}};
    EXPECT_EQ(rtStoreConst(state, &bad, 1), 1);
    EXPECT_EQ(rtAbortPending(state), 1);
}

TEST_F(ValueStackTest, CursorFieldAndPreviousToken)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneP, kPhoneA, kPhoneT});
    // The marks enclose the phones in order, so the cursor at `m[1]` has P behind it and A ahead
    // of it.
    state->control->cursor = {m[1], kPhone, 1, 0};
    EXPECT_EQ(rtPushCursorField(state, kPhone, kName), 0);
    ValueSlot top{};
    rtValuePop(state, &top);
    EXPECT_EQ(top.type, kTypeCode8);
    EXPECT_EQ(rtSlotInteger(&top), kPhoneA);

    // Directed forward, the previous token is still the one before the cursor.
    EXPECT_EQ(rtTakePrevToken(state, prog()->phoneToken.tv()), 0);
    EXPECT_EQ(rtTypedValueData(prog()->phoneToken.tv())[0], kPhoneP);
    state->control->cursor.mark = begin();
    // Nothing precedes the begin mark, so the call reports 1.
    EXPECT_EQ(rtTakePrevToken(state, prog()->phoneToken.tv()), 1);
    state->control->cursor.mark = end();
    // At the end mark there is no token ahead whose field could be pushed.
    EXPECT_EQ(rtPushCursorField(state, kPhone, kName), 1);
}

TEST_F(ValueStackTest, MakeTokenFromReference)
{
    TypedValue name = shortValue(kPhoneK);
    EXPECT_EQ(rtMakeTokenFrom(state, prog()->phoneToken.tv(), &name), 0);
    // A name alone is enough: the other fields come from that phone's row of 13 default bytes.
    EXPECT_EQ(0, std::memcmp(rtTypedValueData(prog()->phoneToken.tv()), phoneRow(kPhoneK), 13));
}

TEST_F(ValueStackTest, MakeTokenFromItsOwnField)
{
    // The name comes from a field of the variable being rebuilt: it is read before the token is cleared.
    TypedValue* word = prog()->wordToken.tv();
    const std::int16_t stress = 2;
    std::memcpy(rtTypedValueData(word) + 4, &stress, 2);
    word->half = kWordStress;
    // Source and destination are one variable: the 2 stored at byte 4 must end up as the name at
    // byte 0.
    EXPECT_EQ(rtMakeTokenFrom(state, word, word), 0);
    std::int16_t name = 0;
    std::memcpy(&name, rtTypedValueData(word), 2);
    EXPECT_EQ(name, 2);
    // Rebuilding the token also drops the field selection.
    EXPECT_EQ(word->half, -1);

    // With per-name defaults: the phone made from its own "voiced" field (1, the code of "a") gets a's row.
    TypedValue* phone = prog()->phoneToken.tv();
    rtTypedValueData(phone)[1] = kPhoneA;
    phone->half = kPhoneVoiced;
    EXPECT_EQ(rtMakeTokenFrom(state, phone, phone), 0);
    EXPECT_EQ(0, std::memcmp(rtTypedValueData(phone), phoneRow(kPhoneA), 13));
}

TEST_F(ValueStackTest, OverflowAndUnderflowAbort)
{
    // Fills the stack to its last slot, which is still allowed; the next push is the first one too
    // many.
    for (int i = 0; i < kValueStackSize; ++i) rtPushShortConst(state, i);
    EXPECT_EQ(rtAbortPending(state), 0);
    rtPushShortConst(state, 99);
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_EQ(state->control->runtimeError, kRuntimeErrorValueStack);
    // The refused push leaves the top where it was.
    EXPECT_EQ(state->structure->values.top, kValueStackSize - 1);
    // The overflow's abort is cleared first, so that the one seen after the pop can only come from
    // the underflow.
    rtClearAbort(state);
    rtFreeValueStack(state);
    ValueSlot out{};
    rtValuePop(state, &out);
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_EQ(state->structure->values.top, -1);
}

TEST_F(ValueStackTest, UndoFirstWhenLabelPending)
{
    TypedValue* v = &prog()->longs[1];
    // Stored directly and before the label is committed, so 5 is the value that failing goes back
    // to.
    v->value.longValue = 5;
    rtCommitLabel(state, 1);
    TypedValue eight = longValue(8);
    rtAssignValue(state, v, &eight);
    EXPECT_EQ(v->value.longValue, 8);
    int level = 0;
    // Failing back to the committed label undoes the assignment made since, turning 8 into 5
    // again.
    EXPECT_EQ(rtFail(state, &level), 1);
    EXPECT_EQ(v->value.longValue, 5);
}

}  // namespace
