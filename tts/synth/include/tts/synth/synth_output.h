// The synthesis output block of an engine state and the utterance synthesis driver: host callbacks, flags,
// the index-mark queue placed by time and cut into sample blocks, and the frame walk that turns the rule
// program's parameter tracks into Klatt frames.
//
// Flags: synthesizing (an utterance is open: set by its first step, cleared by synthOutputClose), open (the
// synthesiser is open with the current constants), busy (a step runs), runFlag (incremental run mode, set at
// every program start and never cleared).
#pragma once

#include <cstdint>

#include "tts/base/index_mark_queue.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/synth/klatt_synth.h"

struct RuleState;
struct TypedValue;

// Events around the current time of one channel (nextTime -1: nothing read since the last reset). dt and dv
// are the segment's spans, set whenever the events change; `inverse` is exactReciprocal(dt) once a division in
// the segment needed it, else 0.
struct TrackCursorEntry {
    std::int32_t prevTime;
    std::int32_t prevValue;
    std::int32_t nextTime;
    std::int32_t nextValue;
    std::int32_t dt;
    std::int32_t dv;
    std::uint64_t inverse;
};

struct TrackCursor {
    TrackCursorEntry* entries;
    std::int32_t count;
    std::int32_t start;  // the span the cursor serves: [start, end)
    std::int32_t end;
};

// Track channel of each of the 62 frame parameters, -1 when none.
struct SynthParameterMap {
    std::int16_t channel[KlattParam::count];
};

struct SynthOutputSettings {
    SynthSampleCallback sampleCallback;
    void* sampleData;
    SynthValueCallback lengthCallback;
    void* lengthData;
    char* fileName;
    IndexMarkQueue marks;
    std::uint8_t synthesizing;
    std::uint8_t open;
    std::uint8_t busy;
    std::uint8_t runFlag;
    SynthValueCallback indexCallback;
    void* indexData;
    SynthValueCallback phonemeCallback;
    void* phonemeData;
};

// The settings the synthesiser ran with last.
struct SynthLastBlock {
    KlattConstParms constants;
    std::int32_t gain;
    KlattFrame defaults;
};

struct SynthOutput {
    TrackCursor* cursor;
    std::int32_t heldTime;
    SynthOutputSettings* settings;
    SynthParameterMap* map;
    std::uint8_t mapPending;
    SynthLastBlock* last;
    KlattSynth* synth;
    SynthOutputRuntimeFields runtime;
    std::int8_t runtimeByte;
    std::int32_t spanEnd;
    std::int32_t markTime;
    std::int32_t stepEnd;
    std::int32_t rate;
    std::int32_t period;  // frame period (ms) of the running utterance, for placing marks on its frame grid
};

// ---- Output block (creation, flags, callbacks, marks, sample delivery)
// The operations below as the runtime's synthesis output table; the synthesis binding installs it.
const SynthOutputServices* synthOutputServices();
// The block's runtime fields; none when the block is absent.
SynthOutputRuntimeFields* synthOutputRuntimeFields(RuleState* state);
// Creates the output block of the engine (0, or -2 when memory runs out).
int synthOutputInit(RuleState* state);
void synthOutputTerm(RuleState* state);
void synthOutputFreeBuffer(RuleState* state);
int synthOutputIsBusy(RuleState* state);
int synthOutputCancel(RuleState* state);
int synthOutputSetRunFlag(RuleState* state);
int synthOutputSetFileName(RuleState* state, const char* name);
int synthOutputSetSampleCallback(RuleState* state, SynthSampleCallback function, void* data);
void synthOutputSetLengthCallback(RuleState* state, SynthValueCallback function, void* data);
void synthOutputSetIndexCallback(RuleState* state, SynthValueCallback function, void* data);
void synthOutputSetPhonemeCallback(RuleState* state, SynthValueCallback function, void* data);
void synthOutputPhonemeMark(RuleState* state, std::uint32_t name, std::uint32_t timeMs);
int synthOutputQueueIndex(RuleState* state, std::uint32_t value, std::uint32_t timeMs);
void synthOutputFlushIndexes(RuleState* state);
void synthOutputClearIndexes(RuleState* state);
void synthOutputClose(RuleState* state);
// 0 when no sample callback is registered (the mark is dropped), else 1.
int synthOutputDeliverIndex(RuleState* state, std::uint32_t value);
// 1, or 0 when a due mark was refused.
int synthOutputDeliverSamples(RuleState* state, const KlattSampleBlock* block);
// Samples the synthesiser produces for [0, ms) on a frame grid of `period` ms at `rate` Hz.
std::int64_t synthOutputSamplesAt(std::int32_t ms, std::int32_t period, std::int32_t rate);
// The block of a state (none before synthOutputInit or after synthOutputTerm).
SynthOutput* synthOutputBlock(RuleState* state);
void trackCursorFree(RuleState* state);

// ---- Utterance synthesis driver
// Cells of the rule program; pairs (position, value) follow `outputGain`, ended by a position of 0.
int synthOutputSpeak(RuleState* state, TypedValue* step, TypedValue* start, TypedValue* end, TypedValue* total,
                     TypedValue* lengthValue, TypedValue* rate, TypedValue* period, TypedValue* cascade, TypedValue* g0,
                     TypedValue* gh, TypedValue* gf, TypedValue* gv, TypedValue* outputGain, ...);
// The same with the overrides as an array of (position, value) pairs (the count of pairs given).
int synthOutputSpeakPairs(RuleState* state, std::int32_t start, std::int32_t end, std::int32_t total,
                          std::int32_t lengthValue, std::int16_t rate, std::int16_t period, std::int16_t cascade,
                          std::int16_t g0, std::int16_t gh, std::int16_t gf, std::int16_t gv, std::int16_t outputGain,
                          const std::int16_t (*pairs)[2], int pairCount);
int synthOutputRunUtterance(RuleState* state, std::int32_t start, std::int32_t end, std::int32_t total,
                            std::int32_t lengthValue, std::int16_t rate, std::int16_t period, std::int16_t cascade,
                            std::int16_t g0, std::int16_t gh, std::int16_t gf, std::int16_t gv, std::int16_t outputGain,
                            const KlattFrame* defaults);
int synthOutputMapParameters(RuleState* state, SynthParameterMap* map);
int trackSetDriver(RuleState* state, std::int32_t t0, std::int32_t t1, bool runMode, bool first, bool final,
                   std::int32_t period, const SynthParameterMap* map, const KlattFrame* defaults);
std::int32_t trackInterpolate(RuleState* state, TrackCursor* cursor, std::int32_t channel, std::int32_t t);
std::int32_t trackEarliestEnd(RuleState* state, const SynthParameterMap* map, std::int32_t t);
