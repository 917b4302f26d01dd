// Writing a run of tokens into a window, one after another.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

namespace tts::runtime {

// Puts one token of a run into stream s between a and b; when more follow, a new mark right after it becomes
// a and the left window pointer's mark. False when either step fails.
inline bool putTokenOfRun(RuleState* state, std::uint32_t s, SyncMark*& a, SyncMark* b, const ValueSlot* value,
                          bool more)
{
    if (!rtPutToken(state, s, a, b, value)) return false;
    if (!more) return true;
    SyncMark* next = rtNewMarkBetween(state, s, markForward(a, s), b);
    if (!next) return false;
    a = next;
    state->left.mark = next;
    return true;
}

}  // namespace tts::runtime
