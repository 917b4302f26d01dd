// The cursor's step from sync mark to sync mark and its confinement by the rule's active streams.
#pragma once

#include "tts/runtime/rule_types.h"

// 1 when the confinement check lets the cursor leave its mark (or no check applies); clears the touched flags
// of the active slots as it goes.
int rtConfinementAllows(RuleState* state);
// One step in the cursor's direction along its stream: 1 moved, 0 not moved.
int rtStep(RuleState* state, int allowToken, int check);
