// The mark order (every live sync mark once, begin to end) and the process-wide change counter.
#include <atomic>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace {
// Shared by all engines; an increment only makes every order memo start afresh.
std::atomic<std::int32_t> gChangeCounter{0};

// Drops the entries that have the mark as either end and keeps the others. Entries hold bare
// addresses, so one left behind could match another mark later placed at the same address.
void forgetSkipsThrough(RuleState* state, const SyncMark* mark)
{
    if (!state || !state->structure) return;
    for (OrderSkip& skip : state->structure->orderSkip) {
        if (skip.from == mark || skip.to == mark) skip = OrderSkip{};
    }
}
}  // namespace

void rtForgetOrderSkips(RuleState* state)
{
    if (!state || !state->structure) return;
    for (OrderSkip& skip : state->structure->orderSkip) skip = OrderSkip{};
}

void rtForgetOrderSkipsOf(RuleState* state, const void* node)
{
    if (node && nodeIsMark(node)) forgetSkipsThrough(state, static_cast<const SyncMark*>(node));
}

std::int32_t rtChangeCounter() { return gChangeCounter.load(std::memory_order_relaxed); }

void rtBumpChangeCounter()
{
    // -1 is the memo's "never filled" snapshot: skip it.
    if (gChangeCounter.fetch_add(1, std::memory_order_relaxed) == -2)
        gChangeCounter.fetch_add(1, std::memory_order_relaxed);
}

// Puts a mark that is not yet in the order directly behind one that is. With A, C in the order and
// B linked after A, next is C and the links become A-B and B-C in both directions.
void rtLinkMarkAfter(RuleState* state, SyncMark* newMark, SyncMark* mark)
{
    rtForgetOrderSkips(state);
    // Read before any link changes, as the write to mark's next word below loses the old
    // successor.
    SyncMark* next = markNextInOrder(mark);
    setLink(markPrevOrderWord(newMark), mark);
    setLink(markNextOrderWord(newMark), next);
    setLink(markNextOrderWord(mark), newMark);
    if (next) setLink(markPrevOrderWord(next), newMark);
    rtBumpChangeCounter();
}

void rtLinkMarkBefore(RuleState* state, SyncMark* newMark, SyncMark* mark)
{
    rtForgetOrderSkips(state);
    SyncMark* prev = markPrevInOrder(mark);
    setLink(markNextOrderWord(newMark), mark);
    setLink(markPrevOrderWord(newMark), prev);
    setLink(markPrevOrderWord(mark), newMark);
    if (prev) setLink(markNextOrderWord(prev), newMark);
    rtBumpChangeCounter();
}

void rtUnlinkMark(RuleState* state, SyncMark* mark)
{
    forgetSkipsThrough(state, mark);
    SyncMark* prev = markPrevInOrder(mark);
    SyncMark* next = markNextInOrder(mark);
    if (prev) setLink(markNextOrderWord(prev), next);
    if (next) setLink(markPrevOrderWord(next), prev);
    setLink(markPrevOrderWord(mark), nullptr);
    setLink(markNextOrderWord(mark), nullptr);
    // rtSyncPrecedes compares this counter with its memo's snapshot; without the bump it would go
    // on giving answers from before the removal.
    rtBumpChangeCounter();
}
