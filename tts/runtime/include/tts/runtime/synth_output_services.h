// What the runtime needs of the synthesis back end's output block.
#pragma once

#include <cstdint>

struct RuleState;
struct SynthOutput;
struct TrackSet;
struct EngineDictionary;

// The fields of the synthesis output block that the runtime itself reads and writes. The back end keeps one in
// its block; synthOutputInit makes the tracks' header (trackSetInit) and synthOutputTerm frees it (trackSetFree).
struct SynthOutputRuntimeFields {
    TrackSet* tracks;  // parameter tracks (track_set.h)
    std::int32_t timeBase;  // ms; copied into every channel by trackSetReset
    EngineDictionary* currentDictionary;  // the engine's current dictionary (engine_dictionary.h)
    std::uint8_t dictionaryStream;  // stream whose tokens spell dictionary keys
};

using SynthSampleCallback = int (*)(void* data, const std::int16_t* samples, std::uint32_t count);
using SynthValueCallback = int (*)(void* data, std::uint32_t value, std::uint32_t time);

// Those fields of the engine's output block; none when the block is absent.
SynthOutputRuntimeFields* synthOutputRuntimeFields(RuleState* state);
// Creates the output block of the engine (0, or -2 when memory runs out).
int synthOutputInit(RuleState* state);
void synthOutputTerm(RuleState* state);
void synthOutputFreeBuffer(RuleState* state);
int synthOutputIsBusy(RuleState* state);
int synthOutputConstOne(RuleState* state);
int synthOutputCancel(RuleState* state);
int synthOutputSetFileName(RuleState* state, const char* name);
int synthOutputSetSampleCallback(RuleState* state, SynthSampleCallback function, void* data);
void synthOutputSetLengthCallback(RuleState* state, SynthValueCallback function, void* data);
void synthOutputSetIndexCallback(RuleState* state, SynthValueCallback function, void* data);
void synthOutputSetPhonemeCallback(RuleState* state, SynthValueCallback function, void* data);
void synthOutputPhonemeMark(RuleState* state, std::uint32_t name, std::uint32_t timeMs);
int synthOutputQueueIndex(RuleState* state, std::uint32_t value, std::uint32_t timeMs);
void synthOutputFlushIndexes(RuleState* state);
void synthOutputClearIndexes(RuleState* state);
