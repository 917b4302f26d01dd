// The synthesis output services the runtime calls, as a double that keeps only the runtime's fields: the
// frame's tests do not synthesise.
#include <new>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/synth_output_services.h"

// Holds a zeroed block of runtime fields for a state and answers the other services with fixed
// values. synthOutputInit hangs the block on the state, synthOutputRuntimeFields hands out its
// address and synthOutputTerm frees it, after which the lookup gives null. Callbacks and indexes
// passed in are dropped.
struct SynthOutput {
    SynthOutputRuntimeFields fields{};
};

SynthOutputRuntimeFields* synthOutputRuntimeFields(RuleState* state)
{
    return state && state->synthOutput ? &state->synthOutput->fields : nullptr;
}
int synthOutputInit(RuleState* state)
{
    // A failed allocation gives null here, and so the result -2, instead of an exception.
    state->synthOutput = new (std::nothrow) SynthOutput{};
    return state->synthOutput ? 0 : -2;
}
void synthOutputTerm(RuleState* state)
{
    delete state->synthOutput;
    // Cleared so that a second call deletes null, which does nothing.
    state->synthOutput = nullptr;
}
void synthOutputFreeBuffer(RuleState*) {}
int synthOutputIsBusy(RuleState*) { return 0; }
int synthOutputConstOne(RuleState*) { return 1; }
int synthOutputCancel(RuleState*) { return 0; }
int synthOutputSetFileName(RuleState*, const char*) { return 1; }
int synthOutputSetSampleCallback(RuleState*, SynthSampleCallback, void*) { return 1; }
void synthOutputSetLengthCallback(RuleState*, SynthValueCallback, void*) {}
void synthOutputSetIndexCallback(RuleState*, SynthValueCallback, void*) {}
void synthOutputSetPhonemeCallback(RuleState*, SynthValueCallback, void*) {}
void synthOutputPhonemeMark(RuleState*, std::uint32_t, std::uint32_t) {}
int synthOutputQueueIndex(RuleState*, std::uint32_t, std::uint32_t) { return 1; }
void synthOutputFlushIndexes(RuleState*) {}
void synthOutputClearIndexes(RuleState*) {}
