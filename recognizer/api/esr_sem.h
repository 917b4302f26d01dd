// Binary semaphore operations of the interface layer: the ral calls wrapped to return 0 or 4.
#pragma once

#include <cstdint>

#include "ral/ral_parm.h"

inline constexpr int32_t kEsrWaitForever = -1;
// How long a callback list's semaphore is waited for, in milliseconds.
inline constexpr int32_t kEsrListWait = 100;

// Creates a binary semaphore with value 0 or 1 into *id.
uint32_t SemCreate(RalWord* id, uint32_t initial);
uint32_t SemDelete(RalWord id);
// Waits up to `ms` milliseconds (-1 waits for ever); 0 when obtained (for an infinite wait also on a
// time-out report), else 4.
uint32_t SemTest(RalWord id, int32_t ms);
uint32_t SemSig(RalWord id);
