// Order of two sync marks: answered from the mark order through a 50-entry memo, or by walking a stream.
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::runtime;

namespace {

constexpr std::int32_t kKeepUses = 12;  // entries used more often survive a replacement

// 1 when a comes before b in the mark order. The order is walked from b both ways at once, one step each,
// so the walk ends about twice the distance between the two marks away from b rather than at the order's
// begin when a comes after b. A b without a predecessor (the first mark, or one not in the order) has
// nothing before it.
int orderWalk(SyncMark* a, SyncMark* b)
{
    SyncMark* back = markPrevInOrder(b);
    if (!back) return 0;
    SyncMark* ahead = markNextInOrder(b);
    while (back || ahead) {
        if (back) {
            if (back == a) return 1;
            back = markPrevInOrder(back);
        }
        if (ahead) {
            if (ahead == a) return 0;
            ahead = markNextInOrder(ahead);
        }
    }
    return 0;
}

int streamWalk(RuleState* state, SyncMark* a, SyncMark* b)
{
    const std::uint32_t n = streamCountWords();
    SyncMark* start = nullptr;
    std::uint32_t stream = 0;
    bool found = false;
    for (std::uint32_t t = n; t-- > 0;) {
        if (markPasses(a, t) && markPasses(b, t)) {
            stream = t;
            found = true;
            break;
        }
    }
    if (found) {
        start = rtPrevMark(b, stream);
        if (!start) return 0;
    } else {
        for (std::uint32_t t = 0; t < n; ++t) {
            if (markPasses(a, t) && !markPasses(b, t)) {
                stream = t;
                found = true;
                break;
            }
        }
        if (!found) return 0;
        start = static_cast<SyncMark*>(rtNearestMarkOfStream(state, 1, 1, b, stream));
        if (!start) return 0;
    }
    for (SyncMark* x = start; x; x = rtPrevMark(x, stream)) {
        if (x == a) return 1;
    }
    return 0;
}

}  // namespace

int rtSyncPrecedes(RuleState* state, SyncMark* a, SyncMark* b)
{
    if (a == b) return 0;
    if (!a || !b) return 0;
    if (!state->control->markOrderFlag || rtIsUnordered(a) || rtIsUnordered(b)) return streamWalk(state, a, b);

    OrderMemo& memo = state->structure->memo;
    const std::int32_t counter = rtChangeCounter();
    int slot = -1;
    if (memo.snapshot != counter) {
        for (int i = 0; i < kOrderMemoSize; ++i) {
            memo.first[i] = memo.second[i] = nullptr;
            memo.result[i] = 0;
            memo.uses[i] = 0;
        }
        memo.snapshot = counter;
        memo.replace = 0;
        memo.filled = 0;
        slot = 0;
    } else {
        // The same question comes in runs (a window's two ends asked by each step of a rule): the last
        // answer's entry first, then the filled ones.
        if (memo.first[memo.hint] == a && memo.second[memo.hint] == b) {
            ++memo.uses[memo.hint];
            return memo.result[memo.hint];
        }
        for (int i = 0; i < memo.filled; ++i) {
            if (memo.first[i] == a && memo.second[i] == b) {
                ++memo.uses[i];
                memo.hint = i;
                return memo.result[i];
            }
        }
        int i = (memo.replace + 1) % kOrderMemoSize;
        const int from = i;
        while (memo.uses[i] > kKeepUses) {
            i = (i + 1) % kOrderMemoSize;
            if (i == from) break;
        }
        memo.replace = i;
        slot = i;
    }
    memo.first[slot] = a;
    memo.second[slot] = b;
    memo.uses[slot] = 1;
    memo.hint = slot;
    if (memo.filled <= slot) memo.filled = slot + 1;
    memo.result[slot] = orderWalk(a, b);
    return memo.result[slot];
}

int rtSyncFollows(RuleState* state, SyncMark* a, SyncMark* b) { return rtSyncPrecedes(state, b, a); }
