// Preparation of a window for writing or reading, and insertion points made next to a fixed pointer.
#include "tts/runtime/rule_state.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::runtime;

namespace {

// Makes sure that a window has two resolved marks, both linked into the stream to be written,
// before an edit begins. Mode 0 takes the window between the two given pointers, while other modes
// make a gap at the left pointer and overwrite the right one. Reading has its own preparation,
// which splits no tokens and links no marks. The placing functions make a new mark directly beside
// a fixed pointer. Return values differ: rtPrepareWindow gives 0 for success, the read and placing
// functions 1.
void settle(WindowPointer* p, SyncMark* m)
{
    p->mark = m;
    p->offset = 0;
    p->flags = kPointerResolved;
}

// Needs a mark that already lies in s and has something after it there, so it returns null at the
// end of the stream.
SyncMark* newMarkAfter(RuleState* state, SyncMark* m, std::uint32_t s)
{
    if (!markPasses(m, s)) return nullptr;
    void* after = markForward(m, s);
    return after ? rtNewMarkBetween(state, s, m, after) : nullptr;
}

SyncMark* newMarkBefore(RuleState* state, SyncMark* m, std::uint32_t s)
{
    if (!markPasses(m, s)) return nullptr;
    void* before = markBackward(m, s);
    return before ? rtNewMarkBetween(state, s, before, m) : nullptr;
}

// Last step of each successful preparation: an edit in s can only run between marks that s passes
// through. Returns 0 when both are linked.
int linkBoth(RuleState* state, WindowPointer* left, WindowPointer* right, std::uint32_t s)
{
    left->flags = kPointerResolved;
    right->flags = kPointerResolved;
    left->offset = right->offset = 0;
    if (!rtLinkMarkIntoStream(state, left->mark, s)) return 1;
    if (!rtLinkMarkIntoStream(state, right->mark, s)) return 1;
    return 0;
}

int prepareInsertion(RuleState* state, WindowPointer* left, WindowPointer* right, std::uint32_t s, int mode)
{
    StructureBlock* sb = state->structure;
    const std::uint32_t ls = left->stream & 0xFF;
    // The position is looked up in the pointer's own stream ls, which may differ from s, the
    // stream to be written.
    bool onMark = markPasses(left->mark, ls) && ((left->flags & kPointerResolved) || left->offset == 0);
    if (!onMark) {
        const int cls = rtClassifyPosition(state, left);
        if (cls == kPositionOutside) return 1;
        if (cls == kPositionInsideToken) {
            SyncMark* n = rtSplitAtValue(state, ls, left->mark, left->offset);
            if (!n) return 1;
            settle(left, n);
            // A second mark directly after the split point gives an empty gap inside the token,
            // with the left mark on one side and the right mark on the other.
            SyncMark* after = newMarkAfter(state, n, ls);
            if (!after) return 1;
            settle(right, after);
            return linkBoth(state, left, right, s);
        }
        settle(left, left->mark);
        if (!markPasses(left->mark, ls)) return 1;
    }
    SyncMark* m = left->mark;
    SyncMark* l = m;
    SyncMark* r = m;
    // Mode 205 looks both ways for further marks at the position, 206 only backward and 207 only
    // forward; any other mode leaves l and r on the same mark.
    if (mode == 205 || mode == 206) l = rtFirstMarkAtPosition(ls, m);
    if (mode == 205 || mode == 207) r = rtLastMarkAtPosition(state, ls, m);
    // Two marks already at this position serve as the gap, so no new one is made.
    if (l != r) {
        settle(left, l);
        settle(right, r);
        return linkBoth(state, left, right, s);
    }
    // With a single mark, 206 puts the new mark before it and other modes after it. Mode 205 also
    // goes before at the end mark, where nothing follows.
    if (mode == 206 || (mode == 205 && m == sb->end)) {
        if (m == sb->begin) return 1;
        SyncMark* before = newMarkBefore(state, m, ls);
        if (!before) return 1;
        settle(right, m);
        settle(left, before);
    } else {
        if (m == sb->end) return 1;
        SyncMark* after = newMarkAfter(state, m, ls);
        if (!after) return 1;
        settle(left, m);
        settle(right, after);
    }
    return linkBoth(state, left, right, s);
}

}  // namespace

int rtPrepareWindow(RuleState* state, WindowPointer* left, WindowPointer* right, std::uint32_t s, int mode)
{
    if (!left->mark) return 1;
    if (mode != 0) return prepareInsertion(state, left, right, s, mode);
    if (!right->mark) return 1;
    // The order is tested on copies and before anything is resolved, so a window refused here has
    // had neither pointer moved nor any token split by the edit modes below.
    WindowPointer a = *left;
    WindowPointer b = *right;
    if (rtComparePositions(state, &a, &b) != 0 || state->control->conditionCode == 0) return 1;
    if (rtResolvePointer(state, left, kResolveEditLeft) != 0) return 1;
    if (rtResolvePointer(state, right, kResolveEditRight) != 0) return 1;
    // A window whose right end does not follow its left end is refused: an edit in it would run past the end mark.
    if (!rtSyncPrecedes(state, left->mark, right->mark)) return 1;
    return linkBoth(state, left, right, s);
}

// Tokens only partly inside are left out by the read modes, which can bring the two ends together
// or even past each other; hence the order test after resolving.
int rtPrepareReadWindow(RuleState* state, WindowPointer* left, WindowPointer* right)
{
    if (!left->mark || !right->mark) return 0;
    if (rtResolvePointer(state, left, kResolveReadLeft) != 0) return 0;
    if (rtResolvePointer(state, right, kResolveReadRight) != 0) return 0;
    // An empty window reads nothing; a reversed one is refused.
    if (left->mark != right->mark && rtSyncPrecedes(state, right->mark, left->mark)) return 0;
    return 1;
}

namespace {

int placeNext(RuleState* state, WindowPointer* fixed, WindowPointer* placed, std::uint32_t s, int linkAll, bool after)
{
    StructureBlock* sb = state->structure;
    if (!fixed->mark) return 0;
    // The fixed pointer is resolved as the end of the window it will form: as a left end when the
    // new mark goes after it, else as a right end.
    if (rtResolvePointer(state, fixed, after ? kResolveEditLeft : kResolveEditRight) != 0) return 0;
    SyncMark* k = fixed->mark;
    if (k == (after ? sb->end : sb->begin)) return 0;
    // Must come before the new mark is made, because newMarkAfter and newMarkBefore refuse a mark
    // that is not in s.
    if (!rtLinkMarkIntoStream(state, k, s)) return 0;
    SyncMark* n = after ? newMarkAfter(state, k, s) : newMarkBefore(state, k, s);
    if (!n) return 0;
    if (linkAll) {
        const std::uint32_t count = streamCountWords();
        for (std::uint32_t t = 0; t < count; ++t) {
            // Stream s already has the new mark, and a stream that does not pass through k offers
            // no place beside it.
            if (t == s || !markPasses(k, t)) continue;
            const int linked = after ? rtLinkMarkAfterMark(state, n, k, t) : rtLinkMarkBeforeMark(state, n, k, t);
            if (!linked) return 0;
        }
    }
    // The placed pointer changes only once all links have succeeded; on failure it keeps its
    // former mark.
    settle(placed, n);
    return 1;
}

}  // namespace

int rtPlaceRightAfterLeft(RuleState* state, WindowPointer* fixed, WindowPointer* placed, std::uint32_t s, int linkAll)
{
    return placeNext(state, fixed, placed, s, linkAll, true);
}

int rtPlaceLeftBeforeRight(RuleState* state, WindowPointer* fixed, WindowPointer* placed, std::uint32_t s, int linkAll)
{
    return placeNext(state, fixed, placed, s, linkAll, false);
}
