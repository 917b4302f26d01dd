// The mark order (every live sync mark once, begin to end) and the process-wide change counter.
#include <atomic>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace {
// Shared by all engines; an increment only makes every order memo start afresh.
std::atomic<std::int32_t> gChangeCounter{0};
}  // namespace

std::int32_t rtChangeCounter() { return gChangeCounter.load(std::memory_order_relaxed); }

void rtBumpChangeCounter()
{
    // -1 is the memo's "never filled" snapshot: skip it.
    if (gChangeCounter.fetch_add(1, std::memory_order_relaxed) == -2)
        gChangeCounter.fetch_add(1, std::memory_order_relaxed);
}

void rtLinkMarkAfter(RuleState*, SyncMark* newMark, SyncMark* mark)
{
    SyncMark* next = markNextInOrder(mark);
    setLink(markPrevOrderWord(newMark), mark);
    setLink(markNextOrderWord(newMark), next);
    setLink(markNextOrderWord(mark), newMark);
    if (next) setLink(markPrevOrderWord(next), newMark);
    rtBumpChangeCounter();
}

void rtLinkMarkBefore(RuleState*, SyncMark* newMark, SyncMark* mark)
{
    SyncMark* prev = markPrevInOrder(mark);
    setLink(markNextOrderWord(newMark), mark);
    setLink(markPrevOrderWord(newMark), prev);
    setLink(markPrevOrderWord(mark), newMark);
    if (prev) setLink(markNextOrderWord(prev), newMark);
    rtBumpChangeCounter();
}

void rtUnlinkMark(RuleState*, SyncMark* mark)
{
    SyncMark* prev = markPrevInOrder(mark);
    SyncMark* next = markNextInOrder(mark);
    if (prev) setLink(markNextOrderWord(prev), next);
    if (next) setLink(markPrevOrderWord(next), prev);
    setLink(markPrevOrderWord(mark), nullptr);
    setLink(markNextOrderWord(mark), nullptr);
    rtBumpChangeCounter();
}
