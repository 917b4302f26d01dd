// The synthesis output services the runtime calls, as a double that keeps no block: the frame's tests do not
// synthesise.
#include "tts/runtime/synth_output_services.h"

int synthOutputInit(RuleState*) { return 0; }
void synthOutputTerm(RuleState*) {}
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
