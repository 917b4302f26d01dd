// Cursor placement, stream sets and fence flags, retry choice points, literal and value-list matching, and the
// token and counting loops of generated rules.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

// Cursor steps: 1 moved (or stands before a token), 0 not moved.
int rtSkipMarks(RuleState* state, int check);
int rtSkipMarksTo(RuleState* state, SyncMark* limit, int check);
int rtStepToken(RuleState* state, int check);

// Primitives: 0 success, 1 failed, 2 continue at the alternative made pending. The loops return 0 when the
// loop is finished.
int rtStepCursor(RuleState* state);
int rtNextToken(RuleState* state);
int rtCursorToPointer(RuleState* state, std::uint32_t s);
int rtCursorToPointerForward(RuleState* state, std::uint32_t s);
int rtCursorToPointerChecked(RuleState* state, std::uint32_t s);
int rtCursorToPointerForwardChecked(RuleState* state, std::uint32_t s);
int rtSetStreamSet(RuleState* state, std::uint32_t count, const std::uint8_t* streams);
int rtSetMarkFlag(RuleState* state, std::uint32_t s);
int rtClearMarkFlag(RuleState* state, std::uint32_t s);
int rtChoiceOnStream(RuleState* state, int alternative, std::uint32_t s);
int rtChoiceOverStreams(RuleState* state, int alternative, std::uint32_t count, const std::uint8_t* streams);
int rtPushChoicePointer(RuleState* state, int alternative, TypedValue* pointer);
int rtMatchLiteral(RuleState* state, std::uint32_t s, std::uint32_t n, const std::uint8_t* literal);
// n counts bytes; elements are big-endian sign-magnitude 16-bit values.
int rtMatchValueList(RuleState* state, std::uint32_t s, std::uint32_t n, const std::uint8_t* list);
int rtTestFieldValue(RuleState* state, std::uint32_t s, std::uint32_t field, std::uint32_t code);

int rtLoopBackward(RuleState* state, int label, int loop, int alternative, std::uint32_t s, TypedValue* p);
int rtLoopForward(RuleState* state, int label, int loop, int alternative, std::uint32_t s, TypedValue* p);
int rtLoopForwardToken(RuleState* state, int label, int loop, int alternative, std::uint32_t s, TypedValue* p);
int rtLoopForwardTokenChecked(RuleState* state, int label, int loop, int alternative, std::uint32_t s, TypedValue* p);
int rtLoopBackwardTo(RuleState* state, int label, int loop, int alternative, std::uint32_t s, TypedValue* p,
                     TypedValue* q);
int rtLoopForwardTo(RuleState* state, int label, int loop, int alternative, std::uint32_t s, TypedValue* p,
                    TypedValue* q);
int rtLoopBackTokenTo(RuleState* state, int label, int loop, int alternative, std::uint32_t s, TypedValue* p,
                      TypedValue* q);
int rtLoopForwardTokenTo(RuleState* state, int label, int loop, int alternative, std::uint32_t s, TypedValue* p,
                         TypedValue* q);

int rtCountLoopInit(RuleState* state, int label, int loop, std::uint8_t unused, TypedValue* variable,
                    TypedValue* start);
int rtCountLoopStep(RuleState* state, int label, int loop, TypedValue* variable, TypedValue* limit, TypedValue* step);
int rtCountLoopTest(RuleState* state, TypedValue* variable, TypedValue* limit, TypedValue* step);
int rtSetLoopLabel(RuleState* state, int label, int loop);
