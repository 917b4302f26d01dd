// Test helpers on a rule state's token structure that the runtime's and the frame's fixtures share: a started
// run, streams built from token names, and a dump of a stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tts/runtime/runtime.h"

namespace streamtest {

// Starts a run on a new state (a gtest failure when it does not start); the mark order is kept, as after the
// engine files were opened on a fresh structure.
void startRun(RuleState* state);
// Releases the state's synthesis output and the state; null does nothing.
void freeState(RuleState*& state);

// A token's name read as an integer.
int tokenName(std::uint32_t s, TokenNode* t);
// Fills stream s (which must be empty) with one token per name and returns its marks, begin to end.
std::vector<SyncMark*> buildStream(RuleState* state, std::uint32_t s, const std::vector<int>& names);
// "| 20 | 20 |": marks as "|", tokens as their name value, from begin to end of stream s.
std::string dumpStream(RuleState* state, std::uint32_t s);

}  // namespace streamtest
