// The installed synthesis output, and the table of no output that stands in until one is installed.
#include <atomic>

#include "tts/runtime/synth_output_services.h"

namespace {

// No output: no block is ever made, so every other operation meets an absent block.
int noInit(RuleState*) { return -1; }
void noOp(RuleState*) {}
int noResult(RuleState*) { return 0; }
SynthOutputRuntimeFields* noFields(RuleState*) { return nullptr; }
int noFileName(RuleState*, const char*) { return 0; }
int noSampleCallback(RuleState*, SynthSampleCallback, void*) { return 0; }
void noValueCallback(RuleState*, SynthValueCallback, void*) {}
void noMark(RuleState*, std::uint32_t, std::uint32_t) {}
int noIndex(RuleState*, std::uint32_t, std::uint32_t) { return 0; }

constexpr SynthOutputServices kNoOutput = {
    noInit,
    noOp,
    noFields,
    noOp,
    noResult,
    noResult,
    noResult,
    noFileName,
    noSampleCallback,
    noValueCallback,
    noValueCallback,
    noValueCallback,
    noMark,
    noIndex,
    noOp,
    noOp,
};

// Installed once at start-up and read by every engine thread.
std::atomic<const SynthOutputServices*> gOutput{&kNoOutput};

}  // namespace

void rtSetSynthOutputServices(const SynthOutputServices* services)
{
    gOutput.store(services ? services : &kNoOutput, std::memory_order_release);
}

const SynthOutputServices* rtSynthOutput() { return gOutput.load(std::memory_order_acquire); }

SynthOutputRuntimeFields* rtSynthOutputFields(RuleState* state)
{
    return state ? rtSynthOutput()->runtimeFields(state) : nullptr;
}
