// The synthesis output an engine speaks through: the operations the runtime calls on an engine's output block,
// as a table that the synthesis back end fills and the program installs before it makes its first state.
#pragma once

#include <cstdint>

struct RuleState;
struct TrackSet;
struct EngineDictionary;

// The fields of the synthesis output block that the runtime itself reads and writes. The back end keeps one in
// its block; its `init` makes the tracks' header (trackSetInit) and its `term` frees it (trackSetFree).
struct SynthOutputRuntimeFields {
    TrackSet* tracks;  // parameter tracks (track_set.h)
    std::int32_t timeBase;  // ms; copied into every channel by trackSetReset
    EngineDictionary* currentDictionary;  // the engine's current dictionary (engine_dictionary.h)
    std::uint8_t dictionaryStream;  // stream whose tokens spell dictionary keys
};

using SynthSampleCallback = int (*)(void* data, const std::int16_t* samples, std::uint32_t count);
using SynthValueCallback = int (*)(void* data, std::uint32_t value, std::uint32_t time);

// One synthesis output. Every operation takes the engine's state; all but `init` accept a state whose block is
// absent and then do nothing (results 0, fields none).
struct SynthOutputServices {
    // Creates the state's output block (0, or -2 when memory runs out).
    int (*init)(RuleState* state);
    void (*term)(RuleState* state);
    // The block's runtime fields; none when the block is absent.
    SynthOutputRuntimeFields* (*runtimeFields)(RuleState* state);
    // Frees the buffers of the last utterance; the block stays.
    void (*freeBuffer)(RuleState* state);
    int (*isBusy)(RuleState* state);
    // Stops the utterance under way: 1 when one was stopped or asked to stop, else 0.
    int (*cancel)(RuleState* state);
    // Incremental run mode, set at every program start.
    int (*setRunFlag)(RuleState* state);
    // 1 when the output now goes to the named file, 0 when refused.
    int (*setFileName)(RuleState* state, const char* name);
    // 1 when samples now go to the callback, 0 when refused (absent block, or an utterance under way).
    int (*setSampleCallback)(RuleState* state, SynthSampleCallback function, void* data);
    void (*setLengthCallback)(RuleState* state, SynthValueCallback function, void* data);
    void (*setIndexCallback)(RuleState* state, SynthValueCallback function, void* data);
    void (*setPhonemeCallback)(RuleState* state, SynthValueCallback function, void* data);
    void (*phonemeMark)(RuleState* state, std::uint32_t name, std::uint32_t timeMs);
    // 1 when the index mark was delivered or queued, 0 when it was dropped.
    int (*queueIndex)(RuleState* state, std::uint32_t value, std::uint32_t timeMs);
    void (*flushIndexes)(RuleState* state);
    void (*clearIndexes)(RuleState* state);
};

// Installs the synthesis output of every state made from now on (none: back to no output, whose `init` fails
// with -1 so that no state is made without one). A program has one output; install it before the first
// state. The table must outlive every state.
void rtSetSynthOutputServices(const SynthOutputServices* services);
// The installed output (never none: the table of no output when none is installed).
const SynthOutputServices* rtSynthOutput();
// The runtime fields of the state's output block; none when the block is absent.
SynthOutputRuntimeFields* rtSynthOutputFields(RuleState* state);
