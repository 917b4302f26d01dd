// Distances between window positions summed over a numeric stream, and proportional stretching of a window.
#include <cstdint>
#include <initializer_list>

#include "tts/runtime/backtrack.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::runtime;

namespace {

// A token without a numeric value counts as 0, so it neither adds to a sum nor spoils a flat
// stretch.
std::int32_t tokenValue(std::uint32_t s, void* node)
{
    std::int32_t v = 0;
    return rtTokenNumericValue(s, asToken(node), &v) ? v : 0;
}

// Where a mark not passed by s lies in s: the stretch of s around it must be flat (all tokens 0).
bool flatAround(RuleState* state, SyncMark* m, std::uint32_t s)
{
    auto* before = static_cast<SyncMark*>(rtNearestMarkOfStream(state, 1, 1, m, s));
    auto* after = static_cast<SyncMark*>(rtNearestMarkOfStream(state, 0, 1, m, s));
    // With no mark of s on one side there is no stretch to judge, and the place counts as not
    // flat.
    if (!before || !after) return false;
    for (SyncMark* x = before; x != after;) {
        void* node = markForward(x, s);
        if (!node) return false;
        if (!nodeIsMark(node)) {
            // One nonzero token is enough: the mark could then lie anywhere within that value, and
            // no sum up to it would be exact.
            if (tokenValue(s, node) != 0) return false;
            x = tokenNextMark(asToken(node));
        } else {
            x = asMark(node);
        }
    }
    return true;
}

// Sum of the token values of s from mark `from` to mark `to`; false when `to` is not reached.
bool sumBetween(RuleState* state, SyncMark* from, SyncMark* to, std::uint32_t s, std::int64_t* sum, bool* passed)
{
    // An end that s does not pass is moved inward, `from` to the next mark of s and `to` to the
    // previous one. The tokens skipped this way add nothing, because rtStreamDistance has already
    // required flat surroundings for such marks.
    SyncMark* x = markPasses(from, s) ? from : static_cast<SyncMark*>(rtNearestMarkOfStream(state, 0, 1, from, s));
    SyncMark* stop = markPasses(to, s) ? to : static_cast<SyncMark*>(rtNearestMarkOfStream(state, 1, 1, to, s));
    if (!x || !stop) return false;
    // Walks forward only; running off the end of the stream gives a null node and the result
    // false.
    while (x != stop) {
        void* node = markForward(x, s);
        if (!node) return false;
        if (nodeIsMark(node)) {
            x = asMark(node);
        } else {
            *sum += tokenValue(s, node);
            *passed = true;
            x = tokenNextMark(asToken(node));
        }
    }
    return true;
}

// An offset counts only while it is flagged as pending; otherwise the mark alone gives the
// position.
std::int32_t pendingOffset(const WindowPointer* p) { return (p->flags & kPointerPending) ? p->offset : 0; }

}  // namespace

// Signed distance from a to b: positive when a comes first, kNotComparable when s gives no answer.
// With `ordered` nonzero the caller vouches that a is not after b, and the order test is skipped.
std::int32_t rtStreamDistance(RuleState* state, const WindowPointer* a, const WindowPointer* b, std::uint32_t s,
                              int ordered)
{
    if (!a->mark || !b->mark) return kNotComparable;
    // At a common mark no token lies between the positions, so the raw offsets decide, whatever
    // their flags say.
    if (a->mark == b->mark) return b->offset - a->offset;
    const bool aFirst = ordered ? true : rtSyncPrecedes(state, a->mark, b->mark) != 0;
    if (!markPasses(a->mark, s) && !flatAround(state, a->mark, s)) return kNotComparable;
    if (!markPasses(b->mark, s) && !flatAround(state, b->mark, s)) return kNotComparable;
    std::int64_t sum = 0;
    bool passed = false;
    SyncMark* first = aFirst ? a->mark : b->mark;
    SyncMark* second = aFirst ? b->mark : a->mark;
    if (!sumBetween(state, first, second, s, &sum, &passed)) return kNotComparable;
    // With a sum of 30 and pending offsets of 5 for a and 2 for b, a first gives 30 - 5 + 2 = 27,
    // and b first gives -(30 - 2 + 5) = -33.
    std::int64_t total =
        aFirst ? sum - pendingOffset(a) + pendingOffset(b) : -(sum - pendingOffset(b) + pendingOffset(a));
    // Keeps a true zero, measured over tokens, apart from a zero that arises because s had no
    // token between the marks.
    if (!passed && total == 0) return kNotComparable;
    return static_cast<std::int32_t>(total);
}

std::int32_t rtStreamDistanceOf(RuleState* state, const WindowPointer* a, const WindowPointer* b, std::uint32_t s)
{
    return rtStreamDistance(state, a, b, s, 0);
}

int rtWindowDistance(RuleState* state, std::uint32_t s, TypedValue* variable)
{
    for (WindowPointer* p : {&state->left, &state->right}) {
        // Classification works on the state's own pointers, not on copies, and is skipped for
        // those already resolved.
        if (!p->mark || (!(p->flags & kPointerResolved) && rtClassifyPosition(state, p) == kPositionOutside)) {
            rtAbort(state);
            // Needed because rtAbort returns when the current frame does not catch.
            return kRuleTestFailed;
        }
    }
    std::int32_t distance = rtStreamDistanceOf(state, &state->left, &state->right, s);
    // The variable cannot express "not comparable", so it receives 0.
    if (distance == kNotComparable) distance = 0;
    // Has to come before the assignment, while the variable still holds its old value.
    rtUndoFirst(state, variable);
    ValueSlot destination{};
    rtResolveRef(state, &destination, variable);
    ValueSlot source{&distance, kTypeLong, 0};
    rtAssign(state, &destination, &source);
    rtReleaseRef(variable);
    return kRuleSuccess;
}

// Scales the numeric tokens of s in the window so that their sum approaches the target value.
// Tokens are rewritten in place and no mark moves.
int rtStretchWindow(RuleState* state, std::uint32_t s, TypedValue* target, int mode)
{
    if (rtPrepareWindow(state, &state->left, &state->right, s, mode) != 0) return kRuleTestFailed;
    if (mode != 0 && rtPrepareWindow(state, &state->left, &state->right, s, 0) != 0) return kRuleTestFailed;
    ValueSlot slot{};
    rtResolveRef(state, &slot, target);
    // The target is read as an integer and its reference released before any token changes.
    const std::int64_t t = rtSlotInteger(&slot);
    rtReleaseRef(target);
    const std::int32_t distance = rtStreamDistanceOf(state, &state->left, &state->right, s);
    const std::int64_t d = distance == kNotComparable ? 0 : distance;
    // Factor in thousandths: target 150 over distance 100 gives 1500. A distance of 0 would divide
    // by zero, so it gives factor 0, which turns the numeric tokens into 0.
    const std::int64_t f = d == 0 ? 0 : t * 1000 / d;
    const std::int16_t nameType = rtNameFieldType(s);
    if (nameType != kTypeShort && nameType != kTypeLong) return kRuleSuccess;  // no numeric values to scale
    // Half a unit for rounding: value 7 with factor 1500 gives (10500 + 500) / 1000 = 11. Each
    // token is rounded alone, so the sum can miss the target: three tokens of 1 stretched to 4
    // have factor 1333 and stay 1 each.
    const std::int64_t r = f >= 0 ? 500 : -500;
    for (SyncMark* x = state->left.mark; x && x != state->right.mark;) {
        void* node = markForward(x, s);
        if (!node) break;
        if (nodeIsMark(node)) {
            x = asMark(node);
            continue;
        }
        std::int32_t v = 0;
        // Tokens without a numeric value are left as they are and merely stepped over.
        if (rtTokenNumericValue(s, asToken(node), &v)) {
            auto scaled = static_cast<std::int32_t>((v * f + r) / 1000);
            ValueSlot name{&scaled, kTypeLong, 0};
            rtTokenFromName(s, rtTokenData(asToken(node)), &name);
        }
        x = tokenNextMark(asToken(node));
    }
    return kRuleSuccess;
}
