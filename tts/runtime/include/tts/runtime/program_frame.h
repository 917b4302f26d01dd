// What the runtime needs of the compiled rule program's frame: state construction, entries, the stream table.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

// Allocates and fills the RuleState of one engine and calls rtInitModules; none when that fails.
RuleState* ruleStateCreate();
// Frees the program's tables, calls rtTermModules and frees the state.
void ruleStateFree(RuleState* state);

// Entry procedures: 0 success, 94 failure.
int program_init(RuleState* state);
int text_entry(RuleState* state);
int annotation_entry(RuleState* state);
int program_terminate(RuleState* state);
int engine_reset_entry(RuleState* state);

// Sets the per-name default row stride and copy length of "inp" and "phone" in the stream table.
void streamTableSettings();

// The program's streams in stream-number order ("char_count", "inp", "phone", "morph", "word", "inton_phr",
// "klatt", "syllable", "F0", "Ms"). Process-wide.
extern StreamRecord ruleStreamTable[];
extern const std::uint32_t ruleStreamTableCount;
