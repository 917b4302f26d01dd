// Creation and release of the module blocks of a RuleState.
//
// Order of creation (and of termination): statement, control, structure, synthesis output, logical-file block,
// host block.
#include <new>

#include "node_store.h"
#include "tts/runtime/backtrack.h"
#include "tts/runtime/host_block.h"
#include "tts/runtime/logical_file.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/value_stack.h"

int rtInitStructureBlock(RuleState* state)
{
    state->structure = new (std::nothrow) StructureBlock{};
    if (!state->structure) return -2;
    state->structure->undefinedName = "---";
    // The change counter never rests at -1, so the first memo lookup in rtSyncPrecedes finds a
    // mismatch and clears the entries before using them.
    state->structure->memo.snapshot = -1;
    state->structure->memo.replace = -1;
    state->structure->values.top = -1;
    return 0;
}

// Stops at the first failure and returns its code, -2 when a block cannot be allocated here.
// Blocks made before that stay in the state; nothing is undone here.
int rtInitModules(RuleState* state)
{
    state->statement = new (std::nothrow) StatementBlock{};
    if (!state->statement) return -2;
    state->control = new (std::nothrow) ControlBlock{};
    if (!state->control) return -2;
    if (int rc = rtInitStructureBlock(state)) return rc;
    if (int rc = rtSynthOutput()->init(state)) return rc;
    if (int rc = rtInitLfileBlock(state)) return rc;
    if (int rc = rtInitHostBlock(state)) return rc;
    return 0;
}

// Runs from both synthOutputRelease and rtTermModules, so each pointer is nulled after its delete
// and a second call does nothing.
void rtFreeStructBuffers(RuleState* state)
{
    if (state->control) {
        delete[] state->control->streamFlags;
        state->control->streamFlags = nullptr;
    }
    if (state->structure) {
        delete[] state->structure->selectedStreams;
        state->structure->selectedStreams = nullptr;
    }
}

void synthOutputRelease(RuleState* state)
{
    if (state->structure) rtFreeStack(state);
    if (state->synthOutput) rtSynthOutput()->freeBuffer(state);
    if (state->structure) rtFreeValueStack(state);
    rtFreeStructBuffers(state);
    rtFreeLfiles(state);
}

void rtTermModules(RuleState* state)
{
    delete state->statement;
    state->statement = nullptr;
    // Must come before the control and structure blocks are deleted, since the buffers are reached
    // through pointers in them.
    rtFreeStructBuffers(state);
    delete state->control;
    state->control = nullptr;
    if (state->structure) {
        rtFreeStack(state);
        // The store's destructor frees the chunks that marks and token nodes are cut from, so no
        // such node may be used after this.
        delete state->structure->store;
        delete state->structure;
        state->structure = nullptr;
    }
    if (state->synthOutput) rtSynthOutput()->term(state);
    state->synthOutput = nullptr;
    // The host block goes before the logical files whose devices may point at its buffers.
    rtTermHostBlock(state);
    rtTermLfileBlock(state);
}
