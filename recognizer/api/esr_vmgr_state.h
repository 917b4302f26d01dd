// Process-wide state of the vocabulary functions that the engine's life cycle ends.
#pragma once

#include <cstdint>

#include "ral/ral_parm.h"

struct EsrVmgrState {
    RalWord semaphore = 0;  // created by the first vocabulary call
    int32_t baseformsPrepared = 0;
    int32_t registeredSets = 0;
};
EsrVmgrState& esrVmgrState();

// 27 while vocabulary sets are registered (nothing changes); otherwise clears the baseforms-prepared
// flag and deletes the semaphore.
uint32_t esrVmgrTerm();
