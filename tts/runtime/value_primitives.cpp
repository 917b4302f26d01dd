// Value primitives of generated code: pushes, pops, tests, stores and token construction.
#include "runtime_internal.h"
#include "tts/runtime/backtrack.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"

using namespace tts::runtime;

namespace {

// A primitive whose value-stack step aborted the rule reports failure, so that a procedure entered with
// rtEnterRule (where an abort returns) leaves at its next rtFail.
int unlessAborted(RuleState* state, int result) { return state->control->abortFlag ? kRuleTestFailed : result; }

// Each width has its own local, so that the slot points at a value of the size rtValuePush reads.
// The push copies it, so the locals need not outlive this call.
int pushConst(RuleState* state, std::int16_t type, std::int32_t constant)
{
    std::int32_t word = constant;
    std::int16_t half = static_cast<std::int16_t>(constant);
    std::uint8_t byte = static_cast<std::uint8_t>(constant);
    ValueSlot slot{nullptr, type, 0};
    slot.data = type == kTypeLong ? static_cast<void*>(&word)
                                  : (type == kTypeShort ? static_cast<void*>(&half) : static_cast<void*>(&byte));
    rtValuePush(state, &slot);
    return unlessAborted(state, kRuleSuccess);
}

// Pops Y, then X, and compares X with Y.
void compareTop(RuleState* state)
{
    ValueSlot y{};
    ValueSlot x{};
    // Both slots point into stack entries just above the lowered top. Nothing may be pushed before
    // the comparison, or those entries would be overwritten.
    rtValuePop(state, &y);
    rtValuePop(state, &x);
    // Null data comes from an empty stack or from an entry without a number; the condition code
    // then keeps its earlier value.
    if (x.data && y.data) rtCompare(state, &x, &y);
}

// The condition code has the sign of X against Y. An abort during the pops yields failure even if
// the old code would satisfy the relation.
int testRelation(RuleState* state, bool (*holds)(int))
{
    compareTop(state);
    return unlessAborted(state, holds(state->control->conditionCode) ? kRuleSuccess : kRuleTestFailed);
}

// The value is pushed first and so becomes X, with the constant as Y: value 3 against constant 5
// passes the less-than test. The push results can be ignored because the test checks the abort
// flag itself.
int valueConstTest(RuleState* state, TypedValue* value, std::int16_t constant, int (*test)(RuleState*))
{
    rtPushValue(state, value);
    rtPushShortConst(state, constant);
    return test(state);
}

// First token next to the cursor in its direction along its stream, over sync marks; none at the end.
TokenNode* tokenNextToCursor(RuleState* state, int forward)
{
    const RuleCursor& c = state->control->cursor;
    SyncMark* m = c.mark;
    while (m) {
        // Adjacent marks with no token of this stream between them are crossed one by one; a null
        // link is the end of the stream.
        void* node = markLink(m, c.stream, forward);
        if (!node) return nullptr;
        if (!nodeIsMark(node)) return asToken(node);
        m = asMark(node);
    }
    return nullptr;
}

}  // namespace

// The field selection is released after the push because resolving needs it. Whole tokens and
// pointers leave just their type on the stack, without content, and pop with null data.
int rtPushValue(RuleState* state, TypedValue* value)
{
    ValueSlot slot{};
    rtResolveRef(state, &slot, value);
    rtValuePush(state, &slot);
    rtReleaseRef(value);
    return unlessAborted(state, kRuleSuccess);
}

int rtPushValueDup(RuleState* state, TypedValue* value) { return rtPushValue(state, value); }
// Keeps the low 8 bits of the constant: 300 is pushed as 44.
int rtPushByteConst(RuleState* state, std::int32_t c) { return pushConst(state, kTypeCode8, c); }
// Keeps the low 16 bits of the constant, read as a signed number.
int rtPushShortConst(RuleState* state, std::int32_t c) { return pushConst(state, kTypeShort, c); }
int rtPushLongConst(RuleState* state, std::int32_t c) { return pushConst(state, kTypeLong, c); }

// Looks in the cursor's own direction and pushes the chosen field of the token found there. With
// no token or a field number beyond the table, it fails and leaves the stack unchanged.
int rtPushCursorField(RuleState* state, std::uint32_t s, std::uint32_t field)
{
    TokenNode* token = tokenNextToCursor(state, state->control->cursor.direction);
    if (!token) return kRuleTestFailed;
    const StreamRecord& rec = ruleStreamTable[s];
    if (field >= rec.fieldCount) return kRuleTestFailed;
    ValueSlot slot{rec.fieldAddress[field](rtTokenData(token)), rec.fields[field].type, rec.fields[field].key};
    rtValuePush(state, &slot);
    return unlessAborted(state, kRuleSuccess);
}

// Null data without an abort still counts as success: rtAssign then writes nothing.
int rtPopToVariable(RuleState* state, TypedValue* variable)
{
    ValueSlot source{};
    rtValuePop(state, &source);
    if (!source.data && state->control->abortFlag) return kRuleTestFailed;
    // Must precede the write, so that the variable is seen with its old content. The popped source
    // still lies in the stack's storage, so no push may come before rtAssign has copied it.
    rtUndoFirst(state, variable);
    ValueSlot destination{};
    rtResolveRef(state, &destination, variable);
    rtAssign(state, &destination, &source);
    rtReleaseRef(variable);
    return kRuleSuccess;
}

// Compares a single unsigned byte, whatever the type of the popped entry. A constant of -1
// therefore counts as 255, and a byte of 200 is greater than 100.
int rtCompareTopConst(RuleState* state, std::int32_t constant)
{
    ValueSlot top{};
    rtValuePop(state, &top);
    // Nothing to compare leaves the condition code alone; it is a failure only when the rule was
    // aborted.
    if (!top.data) return unlessAborted(state, kRuleSuccess);
    const std::uint8_t a = *static_cast<const std::uint8_t*>(top.data);
    const std::uint8_t b = static_cast<std::uint8_t>(constant);
    state->control->conditionCode = a < b ? -1 : (a > b ? 1 : 0);
    return kRuleSuccess;
}

// Reads the condition code left by an earlier comparison and pops nothing, unlike rtTestEq, which
// first compares the top two stack entries.
int rtTestEqual(RuleState* state) { return state->control->conditionCode == 0 ? kRuleSuccess : kRuleTestFailed; }
int rtTestNotEqual(RuleState* state) { return state->control->conditionCode != 0 ? kRuleSuccess : kRuleTestFailed; }

// The outcome is in the condition code, not in the return value. Types that rtCompare cannot
// relate may leave the earlier code standing.
int rtCompareRefs(RuleState* state, TypedValue* a, TypedValue* b)
{
    ValueSlot sa{};
    ValueSlot sb{};
    rtResolveRef(state, &sa, a);
    rtResolveRef(state, &sb, b);
    rtCompare(state, &sa, &sb);
    // Both references are released after the comparison, since a and b may be the same variable.
    rtReleaseRef(a);
    rtReleaseRef(b);
    return kRuleSuccess;
}

int rtCompareEqual(RuleState* state, TypedValue* a, TypedValue* b)
{
    rtCompareRefs(state, a, b);
    return rtTestEqual(state);
}

int rtCompareNotEqual(RuleState* state, TypedValue* a, TypedValue* b)
{
    rtCompareRefs(state, a, b);
    return rtTestNotEqual(state);
}

// Inequality returns kRuleSuccess and leaves the pending alternative alone. Equality makes the
// current label the pending alternative and returns kRuleContinue.
int rtBranchIfEqual(RuleState* state, TypedValue* a, TypedValue* b)
{
    rtCompareRefs(state, a, b);
    if (state->control->conditionCode != 0) return kRuleSuccess;
    state->pendingAlternative = static_cast<std::uint32_t>(state->control->currentLabel);
    return kRuleContinue;
}

int rtTestEq(RuleState* state)
{
    return testRelation(state, [](int c) { return c == 0; });
}
int rtTestNe(RuleState* state)
{
    return testRelation(state, [](int c) { return c != 0; });
}
// Tests the entry pushed first against the one pushed last: pushing 3 and then 5 succeeds.
int rtTestLt(RuleState* state)
{
    return testRelation(state, [](int c) { return c < 0; });
}
int rtTestLe(RuleState* state)
{
    return testRelation(state, [](int c) { return c <= 0; });
}
int rtTestGt(RuleState* state)
{
    return testRelation(state, [](int c) { return c > 0; });
}
int rtTestGe(RuleState* state)
{
    return testRelation(state, [](int c) { return c >= 0; });
}

int rtValueEqConst(RuleState* state, TypedValue* v, std::int16_t c) { return valueConstTest(state, v, c, rtTestEq); }
int rtValueNeConst(RuleState* state, TypedValue* v, std::int16_t c) { return valueConstTest(state, v, c, rtTestNe); }
int rtValueLtConst(RuleState* state, TypedValue* v, std::int16_t c) { return valueConstTest(state, v, c, rtTestLt); }
int rtValueLeConst(RuleState* state, TypedValue* v, std::int16_t c) { return valueConstTest(state, v, c, rtTestLe); }
int rtValueGtConst(RuleState* state, TypedValue* v, std::int16_t c) { return valueConstTest(state, v, c, rtTestGt); }

// Stores straight into plain variables; a selected token field goes through rtAssign, which
// converts the constant to the field's type.
int rtStoreConst(RuleState* state, TypedValue* variable, std::int16_t constant)
{
    rtUndoFirst(state, variable);
    switch (variable->type) {
    case kTypePointer:
        // Widening through the signed type keeps the sign: -1 sets every bit of the word.
        variable->value.word = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(constant));
        return kRuleSuccess;
    case kTypeLong: variable->value.longValue = constant; return kRuleSuccess;
    case kTypeShort: variable->half = constant; return kRuleSuccess;
    default:
        if (variable->type >= 0 && variable->half >= 0) {
            std::int16_t value = constant;
            ValueSlot source{&value, kTypeShort, 0};
            ValueSlot destination{};
            rtResolveRef(state, &destination, variable);
            rtAssign(state, &destination, &source);
            rtReleaseRef(variable);
            return kRuleSuccess;
        }
        // A whole token cannot take a number, so the rule is aborted as well as failed.
        rtAbort(state);
        return kRuleTestFailed;
    }
}

// Reports success even when rtAssign finds no conversion between the two types and leaves the
// destination unchanged.
int rtAssignValue(RuleState* state, TypedValue* destination, TypedValue* source)
{
    rtUndoFirst(state, destination);
    ValueSlot d{};
    ValueSlot s{};
    resolveRef(state, &d, destination);
    resolveRef(state, &s, source);
    rtAssign(state, &d, &s);
    rtReleaseRef(destination);
    rtReleaseRef(source);
    return kRuleSuccess;
}

// Prepares a variable for a later change without writing a value, and drops its field selection.
int rtSaveForUndo(RuleState* state, TypedValue* variable)
{
    rtUndoFirst(state, variable);
    rtReleaseRef(variable);
    return kRuleSuccess;
}

// Rebuilds the whole token from a name. A plain variable is left unchanged and still gives
// success.
int rtMakeToken(RuleState* state, TypedValue* tokenVariable, std::int32_t name)
{
    if (tokenVariable->type < 0) return kRuleSuccess;
    // Clearing the selection first means that rtUndoFirst sees the variable as a whole token, not
    // as one field.
    tokenVariable->half = -1;
    rtUndoFirst(state, tokenVariable);
    ValueSlot slot{&name, kTypeLong, 0};
    rtTokenFromName(static_cast<std::uint32_t>(tokenVariable->type), rtTypedValueData(tokenVariable), &slot);
    return kRuleSuccess;
}

int rtMakeTokenDup(RuleState* state, TypedValue* tokenVariable, std::int32_t name)
{
    return rtMakeToken(state, tokenVariable, name);
}

int rtMakeTokenFrom(RuleState* state, TypedValue* tokenVariable, TypedValue* name)
{
    if (tokenVariable->type < 0) return kRuleSuccess;
    // The name may be a field of the variable being rebuilt: read it before anything of the variable changes.
    ValueSlot source{};
    rtResolveRef(state, &source, name);
    // The number is copied into a local because the slot may point into the very token that
    // rtTokenFromName rewrites.
    std::int32_t value = rtSlotInteger(&source);
    rtReleaseRef(name);
    tokenVariable->half = -1;
    rtUndoFirst(state, tokenVariable);
    const ValueSlot slot{&value, kTypeLong, 0};
    rtTokenFromName(static_cast<std::uint32_t>(tokenVariable->type), rtTypedValueData(tokenVariable), &slot);
    return kRuleSuccess;
}

// Looks backward whatever the cursor's direction is. Without a token there it fails before
// touching the variable.
int rtTakePrevToken(RuleState* state, TypedValue* variable)
{
    TokenNode* token = tokenNextToCursor(state, 0);
    if (!token) return kRuleTestFailed;
    rtUndoFirst(state, variable);
    // The stream index serves as the source type, so rtAssign copies token bytes only if the
    // destination also resolves to a token type.
    ValueSlot source{rtTokenData(token), static_cast<std::int16_t>(state->control->cursor.stream), 0};
    ValueSlot destination{};
    rtResolveRef(state, &destination, variable);
    rtAssign(state, &destination, &source);
    rtReleaseRef(variable);
    return kRuleSuccess;
}
