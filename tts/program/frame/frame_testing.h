// Test controls of the rule program frame (for tests only; process-wide).
#pragma once

#include "tts/program/rule_data.h"

namespace tts::program::test_controls {

// The next `count` frame allocations succeed, the one after fails; -1 switches the countdown off.
void failFrameAllocationAfter(int count);
// Blocks the frame has allocated and not yet freed.
long liveFrameBlocks();
// States created from now on use this data set (none = the program's own).
void useDataSet(const RuleDataSet* data);

}  // namespace tts::program::test_controls
