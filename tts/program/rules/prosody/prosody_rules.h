// The prosody rules' own procedures of the time base: the transition phase and the vowel-span and pause
// rules that duration_phase runs.
#pragma once

#include "duration_rules.h"
#include "tts/program/phone_context.h"
#include "tts/program/timing_variables.h"
#include "tts/runtime/token_structure.h"

namespace tts::program::timing {

using tts::runtime::markPasses;
using tts::runtime::tokenNextMark;

void transition_phase(RuleState* s);
// Fails (false) at once unless a pause follows the word's last syllable.
bool duration_phone_adjust(RuleState* s);
void pause_phone_delete(RuleState* s, SyncMark* from, SyncMark* to);
void duration_stress_rules(RuleState* s);
void deferred_stretch_apply(RuleState* s);

inline std::int32_t S(RuleState* s, int k) { return shortOf(s, k); }
inline std::int32_t L(RuleState* s, int k) { return longOf(s, k); }

}  // namespace tts::program::timing
