// The two process-wide guards of the layer: the task-list guard and the memory-list guard.
//
// Each is a binary semaphore created with value 1 by a static initialiser and deleted at exit. The lists'
// consistency does not rest on it alone: a holder also takes a plain lock, so a guard that could not be
// created (id 0), a failed guard wait or a guard already deleted at exit leaves each list changed by one
// thread at a time.
#pragma once

#include <mutex>

#include "ral/ral_parm.h"

namespace ral {

enum class GuardId { TaskList, MemoryList };

// Holds a guard for its lifetime (also released when a terminated thread unwinds through it).
class GuardHold {
public:
    explicit GuardHold(GuardId which);
    ~GuardHold();
    GuardHold(const GuardHold&) = delete;
    GuardHold& operator=(const GuardHold&) = delete;

private:
    GuardId which_;
    bool semaphoreHeld_ = false;
    std::unique_lock<std::mutex> lock_;
};

}  // namespace ral
