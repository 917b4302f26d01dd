// Recording synthesis output double: each operation logs its call and keeps what it was given.
#include "recording_synth_output.h"

#include <mutex>
#include <new>
#include <utility>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/track_set.h"

// Stands in for the synthesis back end: a table of functions is installed during static
// initialization, and the runtime's calls through it are logged by name. This block holds what one
// state was given; recordInit allocates it into state->synthOutput and recordTerm deletes it. The
// setters and index functions write through that pointer without a test, so a successful init has
// to come first. The log is shared by all states, while callbacks, file name and indexes belong to
// one.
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

// The log is created on first use, so it exists even for calls made during static initialization.
// The returned reference is not covered by the lock in record, so read or clear it while no engine
// thread is recording.
std::vector<std::string>& calls()
{
    static std::vector<std::string> log;
    return log;
}

// Engines of several instances may run on their own threads (the speech services' tests make them), so
// the shared log is written under a lock.
void record(std::string call)
{
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    calls().push_back(std::move(call));
}

void setInitResult(int result) { gInitResult = result; }

}  // namespace testsynth

using testsynth::calls;
using testsynth::record;

namespace {

int recordInit(RuleState* state)
{
    record("init");
    // A forced result works once: it is cleared before returning, so the next init succeeds
    // normally. No block is allocated on this path.
    if (testsynth::gInitResult != 0) {
        int rc = testsynth::gInitResult;
        testsynth::gInitResult = 0;
        return rc;
    }
    state->synthOutput = new (std::nothrow) SynthOutput();
    if (!state->synthOutput) return -2;
    return trackSetInit(state);
}

SynthOutputRuntimeFields* recordRuntimeFields(RuleState* state)
{
    // Null before a successful allocation and again after term.
    return state->synthOutput ? &state->synthOutput->runtime : nullptr;
}

void recordTerm(RuleState* state)
{
    record("term");
    // Tracks are released while the block still exists; the pointer is then cleared so that later
    // queries see no block. Deleting a null block does nothing.
    trackSetFree(state);
    delete state->synthOutput;
    state->synthOutput = nullptr;
}

void recordFreeBuffer(RuleState*) { record("freeBuffer"); }
int recordIsBusy(RuleState*)
{
    record("isBusy");
    return 0;
}
int recordCancel(RuleState*)
{
    record("cancel");
    return 0;
}

int recordSetFileName(RuleState* state, const char* name)
{
    // A null name is logged as "setFileName -" and stored as an empty string.
    record(std::string("setFileName ") + (name ? name : "-"));
    state->synthOutput->fileName = name ? name : "";
    return 1;
}

int recordSetSampleCallback(RuleState* state, SynthSampleCallback function, void*)
{
    record("setSampleCallback");
    state->synthOutput->sample = function;
    // Choosing a callback drops the file name set earlier. The user pointer is ignored, as in the
    // other callback setters, and the stored functions are not called here.
    state->synthOutput->fileName.clear();
    return 1;
}

void recordSetLengthCallback(RuleState* state, SynthValueCallback function, void*)
{
    record("setLengthCallback");
    state->synthOutput->length = function;
}

void recordSetIndexCallback(RuleState* state, SynthValueCallback function, void*)
{
    record("setIndexCallback");
    state->synthOutput->index = function;
}

void recordSetPhonemeCallback(RuleState* state, SynthValueCallback function, void*)
{
    record("setPhonemeCallback");
    state->synthOutput->phoneme = function;
}

void recordPhonemeMark(RuleState* state, std::uint32_t name, std::uint32_t timeMs)
{
    record("phonemeMark");
    // Phoneme marks share one list with queued indexes, in call order, so only the log tells the
    // two kinds apart.
    state->synthOutput->indexes.emplace_back(name, timeMs);
}

int recordQueueIndex(RuleState* state, std::uint32_t value, std::uint32_t timeMs)
{
    record("queueIndex");
    state->synthOutput->indexes.emplace_back(value, timeMs);
    return 1;
}

void recordFlushIndexes(RuleState* state)
{
    record("flushIndexes");
    // Flushing delivers nothing to the index callback; it empties the list just as clearing does,
    // and differs only in the logged name.
    state->synthOutput->indexes.clear();
}

void recordClearIndexes(RuleState* state)
{
    record("clearIndexes");
    state->synthOutput->indexes.clear();
}

int recordSetRunFlag(RuleState*)
{
    record("setRunFlag");
    return 0;
}

// Entries are matched by position with the members of SynthOutputServices. Several share a
// signature, such as flush and clear, so swapping them would still compile.
constexpr SynthOutputServices kRecordingOutput = {
    recordInit,
    recordTerm,
    recordRuntimeFields,
    recordFreeBuffer,
    recordIsBusy,
    recordCancel,
    recordSetRunFlag,
    recordSetFileName,
    recordSetSampleCallback,
    recordSetLengthCallback,
    recordSetIndexCallback,
    recordSetPhonemeCallback,
    recordPhonemeMark,
    recordQueueIndex,
    recordFlushIndexes,
    recordClearIndexes,
};

// Linked as an object file into every program that uses the double, which thereby speaks through it.
[[maybe_unused]] const bool installed = (rtSetSynthOutputServices(&kRecordingOutput), true);

}  // namespace
