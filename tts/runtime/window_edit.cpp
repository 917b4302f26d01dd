// Window editing primitives: the rule language's rewrites of the window through the structure edits.
#include "tts/runtime/window_edit.h"

#include "token_sequence.h"
#include "tts/runtime/backtrack.h"
#include "tts/runtime/native_functions.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::runtime;

namespace {

// Carries out the rewrites a rule asks for between the left and right window pointers of the rule
// state. The InWindow functions first prepare both pointers, and a window that cannot be prepared
// fails the test without an abort. The AtRight and AtLeft functions instead open a fresh gap
// beside one fixed pointer, and there a failure aborts the rule. Values reach the structure edits
// as a ValueSlot, which for literals and lists points into scratch fields of the control block
// that are overwritten for each value. A TypedValue handed in is released on every path, so
// callers must not release it again.
bool prepare(RuleState* state, std::uint32_t s, int mode)
{
    return rtPrepareWindow(state, &state->left, &state->right, s, mode) == 0;
}

// Scratch slot of the stream's name type holding `value`; false for a name type no scratch slot takes.
bool nameSlot(RuleState* state, std::uint32_t s, std::int32_t value, ValueSlot* slot)
{
    // The slot points into the control block, so it holds only until the next nameSlot call for
    // the same type; each value must be used before the next is made.
    ControlBlock* cb = state->control;
    const std::int16_t type = rtNameFieldType(s);
    const std::uint8_t key = ruleStreamTable[s].fields[0].key;
    switch (type) {
    case kTypeShort:
    case kTypeCode16:
        // Both 16-bit types share this scratch field, and a wider value keeps only its low 16
        // bits.
        cb->scratchShort = static_cast<std::int16_t>(value);
        *slot = ValueSlot{&cb->scratchShort, type, key};
        return true;
    case kTypeLong:
        cb->scratchLong = value;
        *slot = ValueSlot{&cb->scratchLong, type, key};
        return true;
    case kTypeCode8:
        cb->scratchByte = static_cast<std::uint8_t>(value);
        *slot = ValueSlot{&cb->scratchByte, type, key};
        return true;
    default: return false;
    }
}

// Decodes a two-byte element, high byte first, as sign and magnitude rather than two's complement:
// 0x81 0x02 has magnitude 258 and the sign bit set, giving -258, while 0x80 0x00 gives 0.
std::int32_t listElement(const std::uint8_t* e)
{
    const std::int32_t magnitude = ((e[0] & 0x7F) << 8) | e[1];
    return e[0] & 0x80 ? -magnitude : magnitude;
}

// Writes count values as tokens of s between the window pointers (shared by literals and value lists).
template<typename ValueAt> int writeValues(RuleState* state, std::uint32_t s, std::uint32_t count, ValueAt valueAt)
{
    SyncMark* a = state->left.mark;
    SyncMark* b = state->right.mark;
    if (!a || !b) return 0;
    // Writing nothing means emptying the window, so a zero count deletes what lies between the
    // marks and counts as success.
    if (count == 0) {
        rtDeleteRange(state, s, a, b);
        return 1;
    }
    ValueSlot slot{};
    // Whether a slot can be made depends only on the stream, so this trial with 0 settles it
    // before any token is put, and the loop need not test again.
    if (!nameSlot(state, s, 0, &slot)) return 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        nameSlot(state, s, valueAt(i), &slot);
        // The last argument is true while more values follow: for three values it is true, true,
        // false.
        if (!putTokenOfRun(state, s, a, b, &slot, i + 1 < count)) return 0;
    }
    return 1;
}

// Lets a caller abort and return the failure code in one statement.
int abortRule(RuleState* state)
{
    rtAbort(state);
    return kRuleTestFailed;
}

// Puts one token made from the value between the window pointers; false when it cannot be made.
bool putValue(RuleState* state, std::uint32_t s, TypedValue* value)
{
    ValueSlot slot{};
    // After this a negative slot type marks a plain number or code, while a type of zero or more
    // is read as the stream number of a token.
    rtResolveRef(state, &slot, value);
    bool ok = false;
    if (slot.type < 0) {
        // A number or code becomes a name of the stream's name type on the way.
        ok = slot.data && rtPutToken(state, s, state->left.mark, state->right.mark, &slot);
    } else if (static_cast<std::uint32_t>(slot.type) == s) {
        // A token is put only into the stream it belongs to; one from another stream leaves ok
        // false.
        ok = rtPutToken(state, s, state->left.mark, state->right.mark, &slot);
    }
    rtReleaseRef(value);
    return ok;
}

// Shared by the enum and short setters. A field number out of range or a field of another type
// changes nothing and still returns success; only the preparation can fail the test.
int setFieldOfType(RuleState* state, std::uint32_t s, std::uint32_t f, std::int16_t type, const void* data, int mode)
{
    if (!prepare(state, s, mode)) return kRuleTestFailed;
    const StreamRecord& rec = ruleStreamTable[s];
    if (f < rec.fieldCount && rec.fields[f].type == type) {
        // The slot's data pointer is not const, hence the cast. The data is the caller's local
        // variable, which lives until this call returns.
        ValueSlot slot{const_cast<void*>(data), type, rec.fields[f].key};
        rtSetFieldInRange(state, s, f, state->left.mark, state->right.mark, &slot);
    }
    return kRuleSuccess;
}

}  // namespace

// Takes each byte as an unsigned name value, 0 to 255, so a literal cannot hold negative names.
int rtWriteLiteral(RuleState* state, std::uint32_t s, const std::uint8_t* literal, std::uint32_t n)
{
    return writeValues(state, s, n, [literal](std::uint32_t i) { return std::int32_t{literal[i]}; });
}

int rtWriteValueList(RuleState* state, std::uint32_t s, const std::uint8_t* list, std::uint32_t n)
{
    // n counts bytes, two to a value, so an odd last byte is ignored: n = 5 writes two values. The
    // magnitude is at most 32767, so the 16-bit cast loses nothing.
    return writeValues(state, s, n / 2, [list](std::uint32_t i) {
        return std::int32_t{static_cast<std::int16_t>(listElement(list + 2 * i))};
    });
}

int rtWriteInWindow(RuleState* state, std::uint32_t s, std::uint32_t n, const std::uint8_t* literal, int mode)
{
    // Only the preparation decides the result here; what the write returns is not passed on.
    if (!prepare(state, s, mode)) return kRuleTestFailed;
    rtWriteLiteral(state, s, literal, n);
    return kRuleSuccess;
}

int rtWriteValueListInWindow(RuleState* state, std::uint32_t s, std::uint32_t n, const std::uint8_t* list, int mode)
{
    if (!prepare(state, s, mode)) return kRuleTestFailed;
    rtWriteValueList(state, s, list, n);
    return kRuleSuccess;
}

int rtDeleteInWindow(RuleState* state, std::uint32_t s, int mode)
{
    if (!prepare(state, s, mode)) return kRuleTestFailed;
    rtDeleteRange(state, s, state->left.mark, state->right.mark);
    return kRuleSuccess;
}

int rtSetFieldInWindow(RuleState* state, std::uint32_t s, std::uint32_t f, TypedValue* value, int mode)
{
    if (!prepare(state, s, mode)) {
        // The value has not been resolved yet on this path, but it still has to be released here.
        rtReleaseRef(value);
        return kRuleTestFailed;
    }
    ValueSlot slot{};
    rtResolveRef(state, &slot, value);
    const StreamRecord& rec = ruleStreamTable[s];
    // The field is set only when the value resolved to data of exactly the field's type; there is
    // no conversion between, say, short and long.
    if (slot.data && f < rec.fieldCount && rec.fields[f].type == slot.type) {
        rtSetFieldInRange(state, s, f, state->left.mark, state->right.mark, &slot);
    }
    rtReleaseRef(value);
    return kRuleSuccess;
}

int rtSetEnumFieldInWindow(RuleState* state, std::uint32_t s, std::uint32_t f, std::uint32_t code, int mode)
{
    // Only the low byte of the code is kept, so 0x141 would be stored as 0x41.
    const auto byte = static_cast<std::uint8_t>(code);
    return setFieldOfType(state, s, f, kTypeCode8, &byte, mode);
}

int rtSetShortFieldInWindow(RuleState* state, std::uint32_t s, std::uint32_t f, std::int16_t constant, int mode)
{
    return setFieldOfType(state, s, f, kTypeShort, &constant, mode);
}

int rtPutTokenInWindow(RuleState* state, std::uint32_t s, TypedValue* value, int mode)
{
    if (!prepare(state, s, mode)) {
        rtReleaseRef(value);
        return kRuleTestFailed;
    }
    // Past the preparation a failure is no longer an ordinary failed test: a value that cannot
    // become a token of s aborts the rule.
    if (!putValue(state, s, value)) return abortRule(state);
    return kRuleSuccess;
}

int rtPutTokenAtRight(RuleState* state, std::uint32_t s, TypedValue* value, int linkAll)
{
    // The right pointer is the fixed one and the left is set to a new mark just before it, so the
    // token lands directly in front of the right pointer.
    if (!rtPlaceLeftBeforeRight(state, &state->right, &state->left, s, linkAll)) {
        // putValue, which would release the value, is not reached on this path.
        rtReleaseRef(value);
        return abortRule(state);
    }
    if (!putValue(state, s, value)) return abortRule(state);
    return kRuleSuccess;
}

int rtPutListAtRight(RuleState* state, std::uint32_t s, std::uint32_t count, const std::uint8_t* list, int linkAll)
{
    if (!rtPlaceLeftBeforeRight(state, &state->right, &state->left, s, linkAll)) return abortRule(state);
    if (!rtPutCodedList(state, s, list, count, linkAll)) return abortRule(state);
    return kRuleSuccess;
}

int rtPutListAtLeft(RuleState* state, std::uint32_t s, std::uint32_t count, const std::uint8_t* list, int linkAll)
{
    // Mirror of the AtRight form: the left pointer stays fixed and the right one is set to a new
    // mark after it. This must come before the list is put, since it makes the gap.
    if (!rtPlaceRightAfterLeft(state, &state->left, &state->right, s, linkAll)) return abortRule(state);
    if (!rtPutCodedList(state, s, list, count, linkAll)) return abortRule(state);
    return kRuleSuccess;
}

int rtAddStreamAtLeft(RuleState* state, std::uint32_t s)
{
    // Resolving for writing may split a token, so that a pending position inside one gets a mark
    // of its own to link.
    if (!state->left.mark || rtResolvePointer(state, &state->left, kResolveForWriting) != 0) return abortRule(state);
    if (!rtLinkMarkIntoStream(state, state->left.mark, s)) return abortRule(state);
    return kRuleSuccess;
}

int rtAddStreamsAtPointer(RuleState* state, std::uint32_t count, const std::uint8_t* streams, TypedValue* pointer)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        // The pointer is set afresh from the variable for each stream, which also makes it
        // resolved, so every link starts from the same mark.
        rtSetLeftPointer(state, pointer);
        // rtAddStreamAtLeft has already aborted the rule, so the failure is only handed on.
        if (rtAddStreamAtLeft(state, streams[i]) != kRuleSuccess) return kRuleTestFailed;
    }
    return kRuleSuccess;
}

int rtLinkRightBeforeLeft(RuleState* state, std::uint32_t s)
{
    if (!state->right.mark || rtResolvePointer(state, &state->right, kResolveForWriting) != 0) return abortRule(state);
    SyncMark* k = state->left.mark;
    // The left mark is the anchor and must already lie in s, as the right mark is linked directly
    // before it there.
    if (!k || !markPasses(k, s) || !rtLinkMarkBeforeMark(state, state->right.mark, k, s)) return abortRule(state);
    return kRuleSuccess;
}

int rtLinkRightAfterLeft(RuleState* state, std::uint32_t s)
{
    if (!state->left.mark || rtResolvePointer(state, &state->left, kResolveForWriting) != 0) return abortRule(state);
    SyncMark* m = state->right.mark;
    // Here the left mark is the anchor, resolved above and required to lie in s, and the right
    // mark is linked after it.
    if (!m || !markPasses(state->left.mark, s) || !rtLinkMarkAfterMark(state, m, state->left.mark, s)) {
        return abortRule(state);
    }
    return kRuleSuccess;
}

int rtRemoveStreamAtLeft(RuleState* state, std::uint32_t s)
{
    if (!state->left.mark || rtResolvePointer(state, &state->left, kResolveForWriting) != 0) return abortRule(state);
    // A refused removal (tokens that cannot join) leaves the structure as it was.
    rtRemoveStreamFromMark(state, s, state->left.mark);
    return kRuleSuccess;
}

int rtClearStreams(RuleState* state, std::uint32_t count, const std::uint8_t* streams)
{
    const std::uint32_t n = rtStreamCount(state);
    // A count equal to the number of streams relinks the whole structure without looking at the
    // list. With 6 streams, count 6 relinks, count 0 clears streams 0 to 5 one by one, and count 2
    // clears just the two listed.
    if (count == n) {
        if (!rtRelinkStructure(state, 1)) return abortRule(state);
    } else if (count == 0) {
        for (std::uint32_t s = 0; s < n; ++s) {
            if (!rtClearStream(state, s)) return abortRule(state);
        }
    } else {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (streams[i] >= n || !rtClearStream(state, streams[i])) return abortRule(state);
        }
    }
    // The cursor may stand on something the clearing took away, so it is reset once all clearing
    // has succeeded.
    rtResetCursor(state);
    return kRuleSuccess;
}
