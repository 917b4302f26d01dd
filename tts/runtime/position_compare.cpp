// Comparison of two window positions (same place or not) into the condition code.
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::runtime;

namespace {

bool notAfter(RuleState* state, SyncMark* x, SyncMark* y) { return x == y || rtSyncPrecedes(state, x, y); }

// Whether mark q lies at the place of P's position: between the first and the last mark of that place.
bool atPlace(RuleState* state, const WindowPointer& p, SyncMark* q)
{
    const std::uint32_t s = p.stream & 0xFF;
    SyncMark* first = rtFirstMarkAtPosition(s, p.mark);
    SyncMark* last = rtLastMarkAtPosition(state, s, p.mark);
    if (markPasses(q, s)) return notAfter(state, first, q) && notAfter(state, q, last);
    auto* before = static_cast<SyncMark*>(rtNearestMarkOfStream(state, 1, 1, q, s));
    auto* after = static_cast<SyncMark*>(rtNearestMarkOfStream(state, 0, 1, q, s));
    if (!before || !after) return false;
    // q's neighbours in s must both lie at the place and have no token between them.
    if (rtNextMark(state, before, s) != after || !nodeIsMark(markForward(before, s))) return false;
    return notAfter(state, first, before) && notAfter(state, after, last);
}

}  // namespace

int rtComparePositions(RuleState* state, WindowPointer* a, WindowPointer* b)
{
    ControlBlock* cb = state->control;
    if (!a->mark || !b->mark) return 1;
    const bool pa = !(a->flags & kPointerResolved);
    const bool pb = !(b->flags & kPointerResolved);
    if (!pa && !pb) {
        cb->conditionCode = a->mark == b->mark ? 0 : 1;
        return 0;
    }
    if (pa && pb) {
        WindowPointer ca = *a;
        WindowPointer cb2 = *b;
        rtClassifyPosition(state, &ca);
        rtClassifyPosition(state, &cb2);
        const bool same = (ca.stream & 0xFF) == (cb2.stream & 0xFF) && ca.mark == cb2.mark && ca.offset == cb2.offset;
        cb->conditionCode = same ? 0 : 1;
        return 0;
    }
    WindowPointer p = pa ? *a : *b;
    SyncMark* q = pa ? b->mark : a->mark;
    const int cls = rtClassifyPosition(state, &p);
    if (cls == kPositionOutside || cls == kPositionInsideToken)
        cb->conditionCode = 1;
    else if (cls == kPositionOnMark)
        cb->conditionCode = p.mark == q ? 0 : 1;
    else
        cb->conditionCode = atPlace(state, p, q) ? 0 : 1;
    return 0;
}

int rtComparePointers(RuleState* state) { return rtComparePositions(state, &state->left, &state->right); }
