// What the stream inspector may watch of the text analysis: each step of the driver, and the two short
// variables a step leaves its outcome in.
#pragma once

#include "tts/runtime/rule_types.h"

namespace tts::program::text {

// Short variables: the kind of segment the step recognised (1 to 4 letters, words and numbers, 10 to 13
// punctuation and marks) and the break code it left for the word loop (0 to 17).
constexpr int kSegmentKind = 604;
constexpr int kBreakCode = 601;

// Called after each step's alternatives with the step's span (X to Y) while the two variables still hold
// what the step left. None by default; set per thread, so engines on other threads are not observed.
using TextStepObserver = void (*)(void* data, RuleState* state, SyncMark* x, SyncMark* y);
void setTextStepObserver(TextStepObserver observer, void* data);

}  // namespace tts::program::text
