// The word loop: its pointer variables and procedures.
#pragma once

#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/word_loop_roles.h"

// word_loop works on the window its caller sets: the chunk start to the chunk end.
int word_loop_start(RuleState* state, RulePtr chunkStart, RulePtr chunkEnd);
int word_loop_stretch(RuleState* state, RulePtr chunkStart);
// The phrase rules the loop runs.
int phrase_break_rules(RuleState* state);
int phrase_insert_rules(RuleState* state, RulePtr chunkStart, RulePtr chunkEnd);
int accent_rules(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd);
