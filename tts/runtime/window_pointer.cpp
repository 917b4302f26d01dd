// Window pointers: pending positions and their resolution, setting and moving the left and right pointer.
#include "tts/runtime/window_pointer.h"

#include "tts/runtime/backtrack.h"
#include "tts/runtime/cursor_step.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"

using namespace tts::runtime;

namespace {

// Turns window pointers, which may hold a mark plus a pending offset in some stream, into definite
// marks, and moves them between streams. Setting a pointer to a value only records stream and
// offset; rtClassifyPosition later walks the offset off from the mark, and rtResolvePointer uses
// its verdict and the caller's mode to pick a mark, split a token or fail. The storing and moving
// functions build on these two, the plain forms aborting the rule on failure and the Try forms
// only failing the test. Offsets are counted in token names, so they have a length only in streams
// whose names are short or long numbers.
bool numericNames(std::uint32_t s)
{
    const std::int16_t t = rtNameFieldType(s);
    return t == kTypeShort || t == kTypeLong;
}

// A token named 0 has no length, so the marks on its two sides are at the same position.
bool zeroToken(std::uint32_t s, void* node)
{
    std::int32_t v = 0;
    return rtTokenNumericValue(s, asToken(node), &v) && v == 0;
}

// Assigning the flags whole also drops the pending flag, so the offset cannot be applied a second
// time.
void settle(WindowPointer* p, SyncMark* m)
{
    p->mark = m;
    p->offset = 0;
    p->flags = kPointerResolved;
}

}  // namespace

// Walks the pending offset from the mark and stores the mark reached and the remainder back in the
// pointer. The flags stay as they were, so a pending pointer can be classified again and goes on
// from where it stopped. The structure itself is not changed.
int rtClassifyPosition(RuleState* state, WindowPointer* p)
{
    const std::uint32_t s = p->stream & 0xFF;
    SyncMark* m = p->mark;
    std::int32_t d = (p->flags & kPointerPending) ? p->offset : 0;
    const bool numeric = numericNames(s);
    const int forward = d >= 0 ? 1 : 0;
    while (d != 0) {
        void* node = markLink(m, s, forward);
        if (!node) break;
        // A mark directly beside another takes up no distance, so the walk moves on to it with the
        // offset unchanged.
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        std::int32_t v = 0;
        // A token without a numeric name cannot be measured, so the walk stops in front of it with
        // the offset left over.
        if (!numeric || !rtTokenNumericValue(s, asToken(node), &v)) break;
        // Stops before a token longer than what is left. Offset 70 over tokens 50 and 30 passes
        // the first, leaves 20 and stops, as 30 > 20. Offset -70 going back over 30 and then 50
        // stops at -40, as -40 + 50 > 0. A token that fits exactly is passed and leaves 0.
        if (forward ? v > d : d + v > 0) break;
        d = forward ? d - v : d + v;
        m = forward ? tokenNextMark(asToken(node)) : tokenPrevMark(asToken(node));
    }
    p->mark = m;
    p->offset = d;
    StructureBlock* sb = state->structure;
    // An offset left over at the first or last mark points beyond the structure; anywhere else it
    // lies within a token.
    if ((m == sb->begin && d < 0) || (m == sb->end && d > 0)) return kPositionOutside;
    if (d != 0) return kPositionInsideToken;
    if (!numeric) return kPositionOnMark;
    // Only the neighbour in the direction of the walk is looked at; a zero offset counts as
    // forward.
    void* next = markLink(m, s, forward);
    if (next && (nodeIsMark(next) || zeroToken(s, next))) return kPositionSeveralMarks;
    return kPositionOnMark;
}

// Goes back over adjoining marks to the earliest one at the same position. Tokens named 0 are
// crossed only in a time base stream; in others any token ends the run.
SyncMark* rtFirstMarkAtPosition(std::uint32_t s, SyncMark* m)
{
    const bool timeBase = rtStreamIsTimeBase(s) != 0;
    for (;;) {
        void* node = markBackward(m, s);
        if (!node) return m;
        if (nodeIsMark(node))
            m = asMark(node);
        else if (timeBase && zeroToken(s, node))
            m = tokenPrevMark(asToken(node));
        else
            return m;
    }
}

// Mirror of rtFirstMarkAtPosition, going forward to the latest mark at the position.
SyncMark* rtLastMarkAtPosition(RuleState*, std::uint32_t s, SyncMark* m)
{
    const bool timeBase = rtStreamIsTimeBase(s) != 0;
    for (;;) {
        void* node = markForward(m, s);
        if (!node) return m;
        if (nodeIsMark(node))
            m = asMark(node);
        else if (timeBase && zeroToken(s, node))
            m = tokenNextMark(asToken(node));
        else
            return m;
    }
}

// Returns 0 when the pointer has a usable mark and 1 otherwise. The mode decides what happens
// between marks: the writing and edit modes may split a token, while the read, moving and cursor
// modes leave the structure alone.
int rtResolvePointer(RuleState* state, WindowPointer* p, ResolveMode mode)
{
    // A resolved pointer is never moved again, and a later call with another mode gives the same
    // mark.
    if (p->flags & kPointerResolved) return p->mark ? 0 : 1;
    if (!p->mark) return 1;
    const std::uint32_t s = p->stream & 0xFF;
    const int cls = rtClassifyPosition(state, p);
    SyncMark* m = p->mark;
    const std::int32_t d = p->offset;
    switch (cls) {
    case kPositionOnMark: settle(p, m); return 0;
    case kPositionSeveralMarks:
        // A left end takes the last mark of the position and a right end the first, so marks and
        // zero tokens lying exactly on an edge stay outside the window. Other modes keep the mark
        // the walk reached.
        if (mode == kResolveEditLeft || mode == kResolveReadLeft)
            m = rtLastMarkAtPosition(state, s, m);
        else if (mode == kResolveEditRight || mode == kResolveReadRight)
            m = rtFirstMarkAtPosition(s, m);
        settle(p, m);
        return 0;
    case kPositionInsideToken:
        switch (mode) {
        case kResolveForWriting:
        case kResolveEditLeft:
        case kResolveEditRight: {
            // The remainder is the distance from m to the cut, negative when m lies after the
            // token.
            SyncMark* n = rtSplitAtValue(state, s, m, d);
            if (!n) return 1;
            settle(p, n);
            return 0;
        }
        // A token cut by the edge is left out of a read window. With a token of 50 between marks A
        // and B and the position 20 past A, a left end moves on to B and a right end goes back to
        // A.
        case kResolveReadLeft: settle(p, d > 0 ? rtNextMark(state, m, s) : m); return p->mark ? 0 : 1;
        case kResolveReadRight: settle(p, d < 0 ? rtPrevMark(m, s) : m); return p->mark ? 0 : 1;
        // A move starts from the mark before the token, whichever side the walk came from.
        case kResolveForMoving: settle(p, d > 0 ? m : rtPrevMark(m, s)); return p->mark ? 0 : 1;
        // The cursor is not rounded to a neighbouring mark; a position within a token is refused.
        case kResolveForCursor: return 1;
        }
        return 1;
    default:  // outside the structure
        // For writing, a position beyond either end is pulled in to the begin or end mark that the
        // walk stopped at.
        if (mode == kResolveForWriting || mode == kResolveEditLeft || mode == kResolveEditRight) {
            settle(p, m);
            return 0;
        }
        return 1;
    }
}

void rtSetLeftPointer(RuleState* state, TypedValue* v) { settle(&state->left, v->value.pointer); }
void rtSetRightPointer(RuleState* state, TypedValue* v) { settle(&state->right, v->value.pointer); }
void rtSetLeftPointerDup(RuleState* state, TypedValue* v) { rtSetLeftPointer(state, v); }
void rtSetRightPointerDup(RuleState* state, TypedValue* v) { rtSetRightPointer(state, v); }

void rtSetWindow(RuleState* state, TypedValue* leftVariable, TypedValue* rightVariable)
{
    rtSetLeftPointer(state, leftVariable);
    rtSetRightPointer(state, rightVariable);
}

// The mark is left alone, as it is the base the new offset will be counted from. The value is
// released before its type is tested, so the abort path needs no release of its own.
int rtSetLeftAtValue(RuleState* state, std::uint32_t s, TypedValue* variable)
{
    ValueSlot slot{};
    rtResolveRef(state, &slot, variable);
    rtReleaseRef(variable);
    if (slot.type != kTypeShort && slot.type != kTypeLong) {
        rtAbort(state);
        return kRuleTestFailed;
    }
    state->left.stream = s;
    state->left.offset = rtSlotInteger(&slot);
    state->left.flags = kPointerPending;
    return kRuleSuccess;
}

// Like rtSetLeftAtValue, this only records the position; nothing is walked or checked until the
// pointer is resolved.
void rtSetLeftAtConst(RuleState* state, std::uint32_t s, std::int16_t constant)
{
    state->left.stream = s;
    state->left.flags = kPointerPending;
    if (numericNames(s)) state->left.offset = constant;
}

namespace {

int storePointer(RuleState* state, WindowPointer* p, TypedValue* variable)
{
    if (rtResolvePointer(state, p, kResolveForWriting) != 0) {
        rtAbort(state);
        return kRuleTestFailed;
    }
    // Has to run while the variable still holds its old pointer, which the assignment below
    // overwrites.
    rtUndoFirst(state, variable);
    variable->value.pointer = p->mark;
    return kRuleSuccess;
}

// Leaves the pointer where it is when its mark already passes through s; otherwise it goes to the
// nearest mark that does, in the given direction.
int toStream(RuleState* state, WindowPointer* p, std::uint32_t s, int forward)
{
    if (rtResolvePointer(state, p, kResolveForMoving) != 0) {
        rtAbort(state);
        return kRuleTestFailed;
    }
    if (!markPasses(p->mark, s)) {
        // The direction argument is the reverse of forward: 0 asks for a forward search and 1 for
        // a backward one.
        auto* n = static_cast<SyncMark*>(rtNearestMarkOfStream(state, !forward, 1, p->mark, s));
        if (!n) {
            rtAbort(state);
            return kRuleTestFailed;
        }
        settle(p, n);
    }
    return kRuleSuccess;
}

// Any resolution result is taken as the pointer's mark.
SyncMark* reachedMark(RuleState* state, WindowPointer* p)
{
    // Called for its effect on p->mark; the class is not needed, and no token is split.
    if (!(p->flags & kPointerResolved) && p->mark) rtClassifyPosition(state, p);
    return p->mark;
}

int lastMark(RuleState* state, WindowPointer* p, std::uint32_t s, int forward)
{
    SyncMark* m = reachedMark(state, p);
    if (!m) {
        rtAbort(state);
        return kRuleTestFailed;
    }
    settle(p, forward ? rtLastMarkForward(state, m, s) : rtLastMarkBackward(m, s));
    return kRuleSuccess;
}

// Works on the left pointer only and fails without an abort, so a rule can use it as a test.
int tryToStream(RuleState* state, std::uint32_t s, int forward)
{
    WindowPointer* p = &state->left;
    if (!p->mark) return kRuleTestFailed;
    if (!(p->flags & kPointerResolved)) {
        const std::uint32_t ps = p->stream & 0xFF;
        const int cls = rtClassifyPosition(state, p);
        SyncMark* m = p->mark;
        if (cls == kPositionOutside) return kRuleTestFailed;
        if (cls == kPositionInsideToken) {
            // Unlike toStream, the starting mark depends on the direction: going forward it is the
            // end of the token the position lies in, going backward its start.
            if (forward)
                m = p->offset > 0 ? rtNextMark(state, m, ps) : m;
            else
                m = p->offset > 0 ? m : rtPrevMark(m, ps);
            if (!m) return kRuleTestFailed;
        }
        settle(p, m);
    }
    if (!markPasses(p->mark, s)) {
        auto* n = static_cast<SyncMark*>(rtNearestMarkOfStream(state, !forward, 1, p->mark, s));
        if (!n) return kRuleTestFailed;
        settle(p, n);
    }
    return kRuleSuccess;
}

// Stricter than lastMark: a position within a token or outside the structure is refused rather
// than taken at the mark reached.
int tryLastMark(RuleState* state, std::uint32_t s, int forward)
{
    WindowPointer* p = &state->left;
    if (!p->mark) return kRuleTestFailed;
    if (!(p->flags & kPointerResolved)) {
        const int cls = rtClassifyPosition(state, p);
        if (cls == kPositionOutside || cls == kPositionInsideToken) return kRuleTestFailed;
        SyncMark* m = p->mark;
        // The last mark of the position is the starting point in both directions.
        if (cls == kPositionSeveralMarks) m = rtLastMarkAtPosition(state, p->stream & 0xFF, m);
        settle(p, m);
    }
    settle(p, forward ? rtLastMarkForward(state, p->mark, s) : rtLastMarkBackward(p->mark, s));
    return kRuleSuccess;
}

}  // namespace

int rtStoreLeftPointer(RuleState* state, TypedValue* v) { return storePointer(state, &state->left, v); }
int rtStoreRightPointer(RuleState* state, TypedValue* v) { return storePointer(state, &state->right, v); }

// In these wrappers the final argument is the direction, 0 for backward and 1 for forward.
int rtLeftToStreamBackward(RuleState* state, std::uint32_t s) { return toStream(state, &state->left, s, 0); }
int rtRightToStreamBackward(RuleState* state, std::uint32_t s) { return toStream(state, &state->right, s, 0); }
int rtLeftToStreamForward(RuleState* state, std::uint32_t s) { return toStream(state, &state->left, s, 1); }
int rtRightToStreamForward(RuleState* state, std::uint32_t s) { return toStream(state, &state->right, s, 1); }
int rtLeftLastMarkBackward(RuleState* state, std::uint32_t s) { return lastMark(state, &state->left, s, 0); }
int rtRightLastMarkBackward(RuleState* state, std::uint32_t s) { return lastMark(state, &state->right, s, 0); }
int rtLeftLastMarkForward(RuleState* state, std::uint32_t s) { return lastMark(state, &state->left, s, 1); }
int rtTryLeftToStreamBackward(RuleState* state, std::uint32_t s) { return tryToStream(state, s, 0); }
int rtTryLeftToStreamForward(RuleState* state, std::uint32_t s) { return tryToStream(state, s, 1); }
int rtTryLeftLastMarkBackward(RuleState* state, std::uint32_t s) { return tryLastMark(state, s, 0); }
int rtTryLeftLastMarkForward(RuleState* state, std::uint32_t s) { return tryLastMark(state, s, 1); }

int rtCursorToLeft(RuleState* state)
{
    WindowPointer* p = &state->left;
    if (!p->mark) return kRuleTestFailed;
    if (rtResolvePointer(state, p, kResolveForCursor) != 0) return kRuleTestFailed;
    RuleCursor& c = state->control->cursor;
    // The cursor is moved by single steps until it meets the mark, and c refers to the live
    // cursor, so each test sees the latest step. No step is taken when it is already there.
    while (c.mark != p->mark) {
        if (!rtStep(state, 0, 1)) return kRuleTestFailed;
    }
    return kRuleSuccess;
}
