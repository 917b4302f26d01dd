// The task-list and memory-list guards: created before main by a static initialiser, deleted at exit.
#include "ral_guard.h"

#include <atomic>
#include <cstdlib>

#include "ral/ral_sync.h"
#include "ral_binary.h"
#include "ral_trace_internal.h"

namespace ral {
namespace {

struct Guard {
    std::atomic<RalWord> id{0};  // the binary semaphore; 0 when it could not be created or is deleted
    std::mutex lock;
};

Guard& guard(GuardId which)
{
    // Never destroyed: tasks that still run while the process exits may take a guard.
    static Guard* guards = new Guard[2];
    return guards[which == GuardId::TaskList ? 0 : 1];
}

RalWord createGuard()
{
    RalWord id = 0;
    RalWord osResult = 0;
    RALRC rc = binaryCreate(1, &id, &osResult);
    if (rc != RALRC_SUCCESS) traceGuardCreationFailed(rc);
    return id;
}

void deleteGuards()
{
    for (GuardId which : {GuardId::TaskList, GuardId::MemoryList}) {
        binaryDelete(guard(which).id.exchange(0));
    }
}

// Creates both guards before main runs.
struct GuardSetup {
    GuardSetup()
    {
        guard(GuardId::TaskList).id = createGuard();
        guard(GuardId::MemoryList).id = createGuard();
        std::atexit(deleteGuards);
    }
};

GuardSetup gGuardSetup;

}  // namespace

GuardHold::GuardHold(GuardId which) : which_(which)
{
    Guard& g = guard(which);
    if (RalWord id = g.id.load()) semaphoreHeld_ = binaryTest(id, RAL_WAIT_FOREVER) == RALRC_OBTAINED;
    lock_ = std::unique_lock<std::mutex>(g.lock);
}

GuardHold::~GuardHold()
{
    lock_.unlock();
    if (!semaphoreHeld_) return;
    Guard& g = guard(which_);
    if (RalWord id = g.id.load()) binarySignal(id);
}

}  // namespace ral
