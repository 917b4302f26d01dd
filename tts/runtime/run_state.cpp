// Run start, run reset and the clearing of program variables before each synthesis.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "node_store.h"
#include "runtime_internal.h"
#include "tts/runtime/backtrack.h"
#include "tts/runtime/keyed_lookup.h"
#include "tts/runtime/logical_file.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"

using namespace tts::runtime;

namespace {

// Gives each token variable its stream number as type and -1 in half, then zeroes dataLength bytes
// of its data, so no token from an earlier run stays referenced.
void resetTokenVariables(RuleState* state)
{
    for (std::uint32_t i = 0; i < state->tokenVariableCount; ++i) {
        const TokenVariableEntry& e = state->tokenVariables[i];
        e.variable->type = static_cast<std::int16_t>(e.stream);
        e.variable->half = -1;
        std::memset(rtTypedValueData(e.variable), 0, e.dataLength);
    }
}

}  // namespace

int rtInitStructure(RuleState* state)
{
    StructureBlock* sb = state->structure;
    // Rounds up to a multiple of 8, so 41 becomes 48. The minimum leaves room for the header and
    // four pointers that rtEnterRule stores: with 8-byte pointers a length of 20 gives 24 and is
    // raised to 40.
    std::uint32_t frameBytes = (state->frameRecordLength + 7u) & ~7u;
    if (frameBytes < kFrameRecordMinBytes) frameBytes = kFrameRecordMinBytes;
    sb->stack.frameRecordSize = frameBytes;
    rtFreeStack(state);
    if (!rtCreateStack(state, kBacktrackStackBytes)) return 0;
    // An existing store is kept and only reset, so this function can run again on the same state.
    if (!sb->store) {
        sb->store = new (std::nothrow) NodeStore();
        if (!sb->store) return 0;
    }
    rtForgetOrderSkips(state);
    if (!sb->store->reset()) return 0;
    // -1 is the empty value stack; index 0 would be its first entry.
    sb->values.top = -1;
    // The program's stream table is process-wide and engines of several instances start on their own
    // threads: its settings are made once.
    static std::once_flag settingsMade;
    std::call_once(settingsMade, streamTableSettings);
    return 1;
}

// Returns 0 at the first step that fails and leaves what was already created in the state. The
// structure must exist before it is reset, and rtResetRun comes last.
int rtStartRun(RuleState* state)
{
    ControlBlock* cb = state->control;
    StructureBlock* sb = state->structure;
    if (!cb || !sb) return 0;
    if (!rtSetLfileErrorHandler(state, rtLfileErrorHandler)) return 0;
    cb->markOrderFlag = 0;
    if (!rtCreateLfiles(state)) return 0;
    if (!rtInitStructure(state)) return 0;
    rtFreeStructBuffers(state);
    // The parentheses zero this array; selectedStreams is left uninitialised except for entry 0,
    // set below.
    cb->streamFlags = new (std::nothrow) std::uint8_t[state->streamCount]();
    sb->selectedStreams = new (std::nothrow) std::uint8_t[state->streamCount + 1u];
    if (!cb->streamFlags || !sb->selectedStreams) return 0;
    sb->selectedStreams[0] = 255;
    if (!rtResetStructure(state, 1)) return 0;
    rtPrepareLookupTables(state);
    return rtResetRun(state);
}

int rtResetRun(RuleState* state)
{
    ControlBlock* cb = state->control;
    const std::uint8_t n = state->streamCount;
    cb->activeStreamCount = 0;
    // Rule entry points these three at arrays of the procedure, so an aborted run may have left
    // them there; they go back to the base arrays before being filled.
    state->streamList = state->streamListBase;
    state->streamMap = state->streamMapBase;
    state->touched = state->touchedBase;
    for (std::uint8_t s = 0; s < n; ++s) {
        state->streamList[s] = 0;
        // Streams are numbered 0 to n - 1, so n can never be a real entry.
        state->streamMap[s] = n;
        state->touched[s] = 0;
    }
    state->touched[n] = 0;
    if (!rtResetStructure(state, 1)) return 0;
    // Read after the structure reset, so that the variables hold the marks now in force.
    if (state->beginVar) state->beginVar->value.pointer = state->structure->begin;
    if (state->endVar) state->endVar->value.pointer = state->structure->end;
    resetTokenVariables(state);
    return 1;
}

void rtClearProgramVariables(RuleState* state)
{
    // The tables hold addresses: the zeros go into the program's variables, not into the tables.
    for (std::uint32_t i = 0; i < state->resetTable1Count; ++i) *state->resetTable1[i] = 0;
    resetTokenVariables(state);
    for (std::uint32_t i = 0; i < state->resetTable2Count; ++i) *state->resetTable2[i] = 0;
    for (std::uint32_t i = 0; i < state->resetTable16Count; ++i) *state->resetTable16[i] = 0;
}

int rtNullHandle() { return -1; }

// Does not return; destructors of objects on the stack are not run.
void rtExitProcess(RuleState*, int status) { std::exit(status); }
