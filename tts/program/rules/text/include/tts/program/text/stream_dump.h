// Text of every stream of a rule program state: what the stream inspector prints after a phase.
#pragma once

#include <string>

#include "tts/runtime/rule_types.h"

namespace tts::program::text {

// One line per stream, "<stream>: " then its tokens from the structure's begin to its end, each as its name
// in the runtime's token print format followed, in braces, by the fields that differ from the token its name
// alone makes (the stream's per-name defaults): "h{letcase=upper}";
// "|" stands for a run of sync marks between tokens. A stream without tokens shows "-".
std::string dumpStreams(RuleState* state);

// The inp text (separators as blanks) with " | " where an intonation phrase boundary stands between two inp
// tokens: "ab, | cd.".
std::string dumpPhrases(RuleState* state);

// The names of the inp tokens from a to b as text.
std::string inpText(RuleState* state, SyncMark* a, SyncMark* b);

}  // namespace tts::program::text
