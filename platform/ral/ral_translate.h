// Translation of system error codes and wait results into RALRC codes, one list per call.
#pragma once

#include <cstddef>
#include <span>

#include "ce/types.h"
#include "ral/ral_parm.h"

namespace ral {

struct Translation {
    DWORD system;  // a system error code, or a wait result for the test lists
    RALRC rc;
};

using TranslationList = std::span<const Translation>;

// The lists of the calls that can fail in a system call (ral_translation_table.cpp).
extern const TranslationList kBinarySemaphoreCreateList;
extern const TranslationList kBinarySemaphoreDeleteList;
extern const TranslationList kBinarySemaphoreSignalList;
extern const TranslationList kBinarySemaphoreTestList;  // wait results
extern const TranslationList kMutexCreateList;
extern const TranslationList kMutexDeleteList;
extern const TranslationList kMutexSignalList;
extern const TranslationList kMutexTestWaitList;  // wait results 0, 128, 258
extern const TranslationList kMutexTestErrorList;
extern const TranslationList kTaskList;  // ralTaskPrioritySet, ralTaskTerminate
extern const TranslationList kEventCreateList;
extern const TranslationList kEventDeleteList;
extern const TranslationList kEventOperationList;  // ralEventWait, ralEventSignal, ralEventUnSignal

// The RALRC of the first pair whose system value equals `value`; 10050 when none does.
RALRC translate(TranslationList list, RalWord value);

}  // namespace ral
