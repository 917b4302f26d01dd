// Backtracking stack, rule frames, failure and abort.
//
// Frame protocol. A rule procedure is written either way:
//
// 1. As a body run by rtRunRule (preferred): the body returns 0 or 94 and rtRunRule does the rest.
//      int rule_x(RuleState* state) { RuleFrame frame; ...; return rtRunRule(state, &frame, map, list, touched,
//                                                                          rule_x_body, context); }
//
// 2. Directly on rtEnterRule:
//      RuleFrame frame; RuleJumpBuffer jumpBuffer; int level = 0;
//      if (rtEnterRule(state, &frame, map, list, touched, &jumpBuffer)) { rtLeaveRule(state, 94); return 94; }
//      ... body: after a failed test or sub-procedure, alternative = rtFail(state, &level) and continue there;
//          -1 (or a number the procedure does not know): rtLeaveRule(state, 94); return 94;
//      success: return rtReturnRule(state);   // 0, or 94 when an abort is pending
//
// Abort (rtAbort, and every primitive that aborts the rule) sets the abort flag. What happens next depends on the
// procedure whose jump buffer is current:
//   - entered through rtRunRule: the procedure is unwound at once (by an exception private to the runtime, thrown
//     only to a frame that catches it); rtRunRule leaves it and returns 94;
//   - entered with rtEnterRule: rtAbort returns and the aborting primitive reports failure; from then on rtFail
//     answers -1, rtEnterRule refuses every sub-procedure (1) and rtReturnRule answers 94, so the procedure leaves
//     with 94 at its next failure or at its end.
// Either way the left procedure's rtLeaveRule aborts again into its caller, and so on up to the outermost
// procedure, whose rtLeaveRule returns the abort flag (rtReturnRule 94); its frame restores the control block as
// it was before the outermost call. Nothing non-local ever leaves a rule procedure entered with rtEnterRule, or
// the outermost procedure. The engine clears the flag at the start of its operations (rtClearAbort).
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

// Record tags.
enum : std::uint8_t {
    kRecordChoice = 0,
    kRecordCursor = 1,
    kRecordUndo = 2,
    kRecordRetryChoice = 3,
    kRecordGroupStart = 4,
    kRecordGroupEnd = 6,
    kRecordFrame = 7,
    kRecordBottom = 8,
};

// Body of a rule procedure: returns 0 when it succeeded, 94 when it failed.
using RuleBody = int (*)(RuleState* state, void* context);

// Runs `body` inside the frame protocol; 0 or 94.
int rtRunRule(RuleState* state, RuleFrame* frame, std::uint8_t* map, std::uint8_t* list, std::uint8_t* touched,
              RuleBody body, void* context);

int rtEnterRule(RuleState* state, RuleFrame* frame, std::uint8_t* map, std::uint8_t* list, std::uint8_t* touched,
                RuleJumpBuffer* jumpBuffer);
int rtLeaveRule(RuleState* state, int code);
int rtReturnRule(RuleState* state);
int rtFail(RuleState* state, int* level);
int rtBacktrack(RuleState* state, int level);

void rtPushChoice(RuleState* state, int alternative);
void rtPushChoiceCursor(RuleState* state, int alternative);
void rtPushRetryChoiceCursor(RuleState* state, int alternative);
void rtPushLevelDown(RuleState* state);
void rtPushLevelUp(RuleState* state);
void rtPushNestChoice(RuleState* state, int alternative);
void rtPushNestChoiceCursor(RuleState* state, int alternative);
void rtCommitLabel(RuleState* state, int alternative);
void rtCommitLabelDup1(RuleState* state, int alternative);
void rtCommitLabelDup2(RuleState* state, int alternative);
void rtLabel(RuleState* state, int alternative);
void rtCutToLabel(RuleState* state);
void rtPopEntry(RuleState* state);
// Pushes an undo record of the referenced value (the reference stays selected).
void rtSaveUndo(RuleState* state, TypedValue* value);
// Pushes an undo record when the label-pending flag is set.
void rtUndoFirst(RuleState* state, TypedValue* value);
int rtBranchOnLookup(RuleState* state);

void rtSetAbort(RuleState* state);
void rtClearAbort(RuleState* state);
int rtAbortPending(RuleState* state);
// Sets the abort flag and unwinds to the current rule procedure. Outside every rule procedure it only sets the
// flag and returns, so callers follow it with their failure result.
void rtAbort(RuleState* state);
// rtAbort with the reason recorded in the control block.
void rtAbortWithError(RuleState* state, std::uint8_t error);

int rtCreateStack(RuleState* state, std::uint32_t size);
void rtFreeStack(RuleState* state);
void rtNop(RuleState* state);

// Size of the record on top of the stack, and its tag (for inspection by tests and tools).
std::uint8_t rtStackTopTag(RuleState* state);
std::uint32_t rtStackDepthBytes(RuleState* state);
