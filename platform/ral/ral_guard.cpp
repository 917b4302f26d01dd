// The task-list and memory-list guards: created before main by a static initialiser, deleted at exit.
#include "ral_guard.h"

#include <atomic>
#include <cstdlib>

#include "ral/ral_sync.h"
#include "ral_trace_internal.h"

namespace ral {
namespace {

struct Guard {
  std::atomic<RalWord> id{0};  // the binary semaphore; 0 when it could not be created or is deleted
  std::mutex lock;
};

Guard& guard(GuardId which) {
  // Never destroyed: tasks that still run while the process exits may take a guard.
  static Guard* guards = new Guard[2];
  return guards[which == GuardId::TaskList ? 0 : 1];
}

RalWord createGuard() {
  RalParmBlock pb{};
  pb.p1 = 1;
  RALRC rc = ralBinarySemaphoreCreate(&pb);
  if (rc != RALRC_SUCCESS) {
    traceGuardCreationFailed(rc);
    return 0;
  }
  return pb.p2;
}

void deleteGuards() {
  for (GuardId which : {GuardId::TaskList, GuardId::MemoryList}) {
    RalWord id = guard(which).id.exchange(0);
    if (id == 0) continue;
    RalParmBlock pb{};
    pb.p1 = id;
    ralBinarySemaphoreDelete(&pb);
  }
}

// Creates both guards before main runs.
struct GuardSetup {
  GuardSetup() {
    guard(GuardId::TaskList).id = createGuard();
    guard(GuardId::MemoryList).id = createGuard();
    std::atexit(deleteGuards);
  }
};

GuardSetup gGuardSetup;

}  // namespace

GuardHold::GuardHold(GuardId which) : which_(which) {
  Guard& g = guard(which);
  if (RalWord id = g.id.load()) {
    RalParmBlock pb{};
    pb.p1 = id;
    pb.p2 = RAL_WAIT_FOREVER;
    semaphoreHeld_ = ralBinarySemaphoreTest(&pb) == RALRC_OBTAINED;
  }
  lock_ = std::unique_lock<std::mutex>(g.lock);
}

GuardHold::~GuardHold() {
  lock_.unlock();
  if (!semaphoreHeld_) return;
  Guard& g = guard(which_);
  if (RalWord id = g.id.load()) {
    RalParmBlock pb{};
    pb.p1 = id;
    ralBinarySemaphoreSignal(&pb);
  }
}

}  // namespace ral
