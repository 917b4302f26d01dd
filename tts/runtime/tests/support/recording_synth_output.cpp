// Recording synthesis output double: each operation logs its call and keeps what it was given.
#include "recording_synth_output.h"

#include <new>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/track_set.h"

struct SynthOutput {
    SynthOutputRuntimeFields runtime{};
    void* buffer = nullptr;
    std::string fileName;
    SynthSampleCallback sample = nullptr;
    SynthValueCallback length = nullptr;
    SynthValueCallback index = nullptr;
    SynthValueCallback phoneme = nullptr;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> indexes;
};

namespace testsynth {

namespace {
int gInitResult = 0;
}

std::vector<std::string>& calls()
{
    static std::vector<std::string> log;
    return log;
}

void setInitResult(int result) { gInitResult = result; }

}  // namespace testsynth

using testsynth::calls;

int synthOutputInit(RuleState* state)
{
    calls().push_back("init");
    if (testsynth::gInitResult != 0) {
        int rc = testsynth::gInitResult;
        testsynth::gInitResult = 0;
        return rc;
    }
    state->synthOutput = new (std::nothrow) SynthOutput();
    if (!state->synthOutput) return -2;
    return trackSetInit(state);
}

SynthOutputRuntimeFields* synthOutputRuntimeFields(RuleState* state)
{
    return state->synthOutput ? &state->synthOutput->runtime : nullptr;
}

void synthOutputTerm(RuleState* state)
{
    calls().push_back("term");
    trackSetFree(state);
    delete state->synthOutput;
    state->synthOutput = nullptr;
}

void synthOutputFreeBuffer(RuleState*) { calls().push_back("freeBuffer"); }
int synthOutputIsBusy(RuleState*)
{
    calls().push_back("isBusy");
    return 0;
}
int synthOutputConstOne(RuleState*) { return 1; }
int synthOutputCancel(RuleState*)
{
    calls().push_back("cancel");
    return 0;
}

int synthOutputSetFileName(RuleState* state, const char* name)
{
    calls().push_back(std::string("setFileName ") + (name ? name : "-"));
    state->synthOutput->fileName = name ? name : "";
    return 1;
}

int synthOutputSetSampleCallback(RuleState* state, SynthSampleCallback function, void*)
{
    calls().push_back("setSampleCallback");
    state->synthOutput->sample = function;
    state->synthOutput->fileName.clear();
    return 1;
}

void synthOutputSetLengthCallback(RuleState* state, SynthValueCallback function, void*)
{
    calls().push_back("setLengthCallback");
    state->synthOutput->length = function;
}

void synthOutputSetIndexCallback(RuleState* state, SynthValueCallback function, void*)
{
    calls().push_back("setIndexCallback");
    state->synthOutput->index = function;
}

void synthOutputSetPhonemeCallback(RuleState* state, SynthValueCallback function, void*)
{
    calls().push_back("setPhonemeCallback");
    state->synthOutput->phoneme = function;
}

void synthOutputPhonemeMark(RuleState* state, std::uint32_t name, std::uint32_t timeMs)
{
    calls().push_back("phonemeMark");
    state->synthOutput->indexes.emplace_back(name, timeMs);
}

int synthOutputQueueIndex(RuleState* state, std::uint32_t value, std::uint32_t timeMs)
{
    calls().push_back("queueIndex");
    state->synthOutput->indexes.emplace_back(value, timeMs);
    return 1;
}

void synthOutputFlushIndexes(RuleState* state)
{
    calls().push_back("flushIndexes");
    state->synthOutput->indexes.clear();
}

void synthOutputClearIndexes(RuleState* state)
{
    calls().push_back("clearIndexes");
    state->synthOutput->indexes.clear();
}
