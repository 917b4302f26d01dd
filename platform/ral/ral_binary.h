// Inner binary-semaphore calls of the layer itself (counting semaphores, the start handshake of tasks, the
// list guards), each with a parameter block of its own so that no caller's block is touched.
#pragma once

#include "ral/ral_parm.h"

namespace ral {

// Creates a binary semaphore with value `initial`; *id is its id (0 on failure), *osResult the block's.
RALRC binaryCreate(RalWord initial, RalWord* id, RalWord* osResult);
// Tests (takes) the semaphore, waiting up to `ms` milliseconds.
RALRC binaryTest(RalWord id, RalWord ms);
RALRC binarySignal(RalWord id);
// Deletes the semaphore; id 0 (one that was never created) is passed over.
void binaryDelete(RalWord id);

}  // namespace ral
