// Backtracking stack, rule frames, failure and abort.
//
// A rule procedure keeps this protocol (rtRunRule does it for a body function):
//   enter:   rtEnterRule(state, frame, map, list, touched, jumpBuffer); nonzero -> rtLeaveRule(state, 94), 94
//   body:    after a failed test call rtFail(state, &level) and continue at the returned alternative;
//            -1 (or an unknown number) -> rtLeaveRule(state, 94), 94
//   success: rtReturnRule(state), 0
// An abort (rtAbort) unwinds to the procedure whose jump buffer is current; that procedure returns 94 and its
// rtLeaveRule aborts again into the caller, up to the outermost procedure, whose rtLeaveRule returns the abort
// flag. Nothing non-local leaves the outermost procedure.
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
