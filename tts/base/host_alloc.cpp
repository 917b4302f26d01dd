// Allocation gate of the host with its failure countdown for tests.
#include "tts/base/host_alloc.h"

#include <atomic>

namespace tts::host {
namespace {
// -1: disarmed; otherwise the number of allocations that still succeed before every one fails.
std::atomic<int> gSuccessesLeft{-1};
}  // namespace

bool hostAllocationAllowed()
{
    int left = gSuccessesLeft.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (left == 0) return false;
        if (gSuccessesLeft.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) return true;
    }
    return true;
}

void hostFailAllocationsAfter(int successes)
{
    gSuccessesLeft.store(successes < 0 ? -1 : successes, std::memory_order_relaxed);
}

}  // namespace tts::host
