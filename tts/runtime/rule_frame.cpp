// Rule frames: entering and leaving rule procedures, and the abort that unwinds all active procedures.
#include "runtime_internal.h"
#include "tts/runtime/backtrack.h"
#include "tts/runtime/rule_state.h"

using namespace tts::runtime;

int rtEnterRule(RuleState* state, RuleFrame* frame, std::uint8_t* map, std::uint8_t* list, std::uint8_t* touched,
                RuleJumpBuffer* jumpBuffer)
{
    ControlBlock* cb = state->control;
    StructureBlock* sb = state->structure;
    state->pendingAlternative = 0;
    cb->entryRefused = 0;
    // While an abort is pending no procedure is entered: the one that tries fails at once.
    if (cb->abortFlag) {
        cb->entryRefused = 1;
        return 1;
    }
    BacktrackStack& stack = sb->stack;
    if (frame && stack.chunk && stack.freeBytes < stack.frameRecordSize) {
        // The stack cannot take the frame: the running rule is aborted (outside every rule only the flag is set).
        rtAbortWithError(state, kRuntimeErrorBacktrackOverflow);
    }
    if (!frame || !stack.chunk || stack.freeBytes < stack.frameRecordSize) {
        cb->entryRefused = 1;
        return 1;
    }
    if (!rootsEnter(cb)) {
        cb->entryRefused = 1;
        return 1;
    }
    frame->loopAlternative = cb->loopAlternative;
    frame->currentLabel = cb->currentLabel;
    frame->labelPending = cb->labelPending;
    frame->enclosingFrame = cb->currentFrame;
    frame->stackTop = stack.top;
    frame->activeStreamCount = cb->activeStreamCount;
    frame->callerJumpBuffer = cb->jumpBuffer;
    frame->cursor = cb->cursor;
    frame->left = state->left;
    frame->right = state->right;
    frame->conditionCode = cb->conditionCode;
    frame->valueTop = sb->values.top;

    std::uint8_t* r = pushRecord(state, stack.frameRecordSize, kRecordFrame);
    storeAt<RuleFrame*>(r + 8, frame);
    storeAt<std::uint8_t*>(r + 8 + sizeof(void*), state->streamMap);
    storeAt<std::uint8_t*>(r + 8 + 2 * sizeof(void*), state->streamList);
    storeAt<std::uint8_t*>(r + 8 + 3 * sizeof(void*), state->touched);
    state->streamMap = map;
    state->streamList = list;
    state->touched = touched;
    cb->currentFrame = r;
    jumpBuffer->depth = frame->callerJumpBuffer ? frame->callerJumpBuffer->depth + 1 : 1;
    jumpBuffer->catches = 0;
    cb->jumpBuffer = jumpBuffer;
    return 0;
}

int rtLeaveRule(RuleState* state, int)
{
    ControlBlock* cb = state->control;
    if (cb->entryRefused) {
        // Nothing was entered: nothing to restore; a pending abort goes on into the caller.
        cb->entryRefused = 0;
        if (!cb->jumpBuffer) return cb->abortFlag;
        if (cb->abortFlag) rtAbort(state);
        return 0;
    }
    std::uint8_t* r = cb->currentFrame;
    if (!r || r[0] != kRecordFrame) return cb->abortFlag;
    rootsLeave(cb);
    RuleFrame* frame = loadAt<RuleFrame*>(r + 8);
    const bool outermost = frame->enclosingFrame && frame->enclosingFrame[0] == kRecordBottom;

    BacktrackStack& stack = state->structure->stack;
    stack.top = r;
    state->streamMap = loadAt<std::uint8_t*>(r + 8 + sizeof(void*));
    state->streamList = loadAt<std::uint8_t*>(r + 8 + 2 * sizeof(void*));
    state->touched = loadAt<std::uint8_t*>(r + 8 + 3 * sizeof(void*));

    cb->loopAlternative = frame->loopAlternative;
    cb->currentLabel = frame->currentLabel;
    cb->labelPending = frame->labelPending;
    cb->currentFrame = frame->enclosingFrame;
    stack.top = frame->stackTop;
    stack.freeBytes = static_cast<std::uint32_t>(stack.top - stack.chunk);
    cb->activeStreamCount = frame->activeStreamCount;
    cb->jumpBuffer = frame->callerJumpBuffer;
    cb->cursor = frame->cursor;
    state->left = frame->left;
    state->right = frame->right;
    cb->conditionCode = frame->conditionCode;
    state->structure->values.top = frame->valueTop;

    if (outermost) return cb->abortFlag;
    if (cb->abortFlag) rtAbort(state);
    return 0;
}

int rtReturnRule(RuleState* state)
{
    // A procedure that reaches its end with an abort pending (possible only when it was entered with
    // rtEnterRule, where an abort returns) has failed after all.
    const bool aborted = state->control->abortFlag != 0;
    rtLeaveRule(state, 1);
    return aborted ? kRuleFailed : kRuleSuccess;
}

void rtSetAbort(RuleState* state) { state->control->abortFlag = 1; }

void rtClearAbort(RuleState* state)
{
    state->control->abortFlag = 0;
    state->control->runtimeError = kRuntimeErrorNone;
}

int rtAbortPending(RuleState* state) { return state->control->abortFlag; }

void rtAbort(RuleState* state)
{
    ControlBlock* cb = state->control;
    cb->abortFlag = 1;
    // Only a frame that catches (rtRunRule) is unwound to at once; the others see the flag.
    if (cb->jumpBuffer && cb->jumpBuffer->catches) throw RuleAbort{cb->jumpBuffer};
}

void rtAbortWithError(RuleState* state, std::uint8_t error)
{
    state->control->runtimeError = error;
    rtAbort(state);
}

int rtRunRule(RuleState* state, RuleFrame* frame, std::uint8_t* map, std::uint8_t* list, std::uint8_t* touched,
              RuleBody body, void* context)
{
    RuleJumpBuffer jumpBuffer{};
    int result = kRuleFailed;
    bool entered = false;
    try {
        if (rtEnterRule(state, frame, map, list, touched, &jumpBuffer) == 0) {
            entered = true;
            jumpBuffer.catches = 1;
            result = body(state, context);
        }
    } catch (const RuleAbort& abort) {
        // An abort is thrown only to the current frame, and only when that frame catches; this is it.
        if (abort.target != &jumpBuffer) throw;
        result = kRuleFailed;
    }
    if (!entered) {
        rtLeaveRule(state, kRuleFailed);
        return kRuleFailed;
    }
    if (result != kRuleSuccess) {
        rtLeaveRule(state, kRuleFailed);
        return kRuleFailed;
    }
    // The outermost procedure reports an abort that no frame unwound (a refused entry) as a failure.
    return rtReturnRule(state) ? kRuleFailed : kRuleSuccess;
}
