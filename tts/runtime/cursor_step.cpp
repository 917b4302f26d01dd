// The cursor's step from mark to mark and the confinement check of the rule's active streams.
#include "tts/runtime/cursor_step.h"

#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

// Moves the cursor one link along its stream, on request asking first whether the active streams
// let it leave its mark.
int rtConfinementAllows(RuleState* state)
{
    ControlBlock* cb = state->control;
    const RuleCursor& c = cb->cursor;
    if (cb->activeStreamCount == 0 || c.start || !c.mark) return 1;
    for (std::uint8_t i = 0; i < cb->activeStreamCount; ++i) {
        const std::uint32_t t = state->streamList[i];
        if (markPasses(c.mark, t)) return 0;
        // A fence on another active stream blocks the cursor unless that stream was touched at
        // this mark.
        if (rtHasFence(c.mark, t) && t != c.stream && !state->touched[i]) return 0;
        state->touched[i] = 0;
    }
    return 1;
}

int rtStep(RuleState* state, int allowToken, int check)
{
    ControlBlock* cb = state->control;
    RuleCursor& c = cb->cursor;
    if (!c.mark) return 0;
    if (check && !rtConfinementAllows(state)) return 0;
    void* node = markLink(c.mark, c.stream, c.direction);
    if (!node) return 0;
    if (nodeIsMark(node)) {
        c.mark = asMark(node);
    } else {
        if (!allowToken) return 0;
        // Crossing a token ends on the mark at its far side.
        c.mark = c.direction ? tokenNextMark(asToken(node)) : tokenPrevMark(asToken(node));
    }
    // Only a successful step ends the start exemption and the touched flags.
    c.start = 0;
    for (std::uint8_t i = 0; i < cb->activeStreamCount; ++i) state->touched[i] = 0;
    return 1;
}
