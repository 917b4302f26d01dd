// The ral run-time layer: parameter block and codes, trace, tracked memory, tasks, synchronisation objects
// and typed string functions.
#pragma once

#include "ral/ral_memory.h"
#include "ral/ral_parm.h"
#include "ral/ral_string.h"
#include "ral/ral_sync.h"
#include "ral/ral_task.h"
#include "ral/ral_trace.h"
