// Structure edits the window operations rely on: putting and deleting tokens, new marks, linking streams
// through marks, splitting numeric tokens and clearing a stream.
#pragma once

#include <cstdint>
#include <vector>

#include "tts/runtime/rule_types.h"

int rtPutToken(RuleState* state, std::uint32_t s, SyncMark* a, SyncMark* b, const ValueSlot* value);
SyncMark* rtNewMarkBetween(RuleState* state, std::uint32_t s, void* x, void* y);
int rtDeleteRange(RuleState* state, std::uint32_t s, SyncMark* a, SyncMark* b);
int rtLinkMarkIntoStream(RuleState* state, SyncMark* m, std::uint32_t s);
int rtLinkMarkBetween(RuleState* state, SyncMark* m, void* a, void* b, std::uint32_t s);
int rtLinkMarkAfterMark(RuleState* state, SyncMark* m, SyncMark* k, std::uint32_t s);
int rtLinkMarkBeforeMark(RuleState* state, SyncMark* m, SyncMark* k, std::uint32_t s);
SyncMark* rtSplitAtValue(RuleState* state, std::uint32_t s, SyncMark* m, std::int32_t d);
int rtClearStream(RuleState* state, std::uint32_t s);
// s stops passing through m and the parts on both sides join (two time-base tokens become one whose amount is
// their sum). 1; 0 when refused: m is the begin or end mark, or tokens on both sides that cannot be joined
// (the structure is then unchanged).
int rtRemoveStreamFromMark(RuleState* state, std::uint32_t s, SyncMark* m);
// Stores the value (of field f's type) into field f of every token of s from a to b. 1.
int rtSetFieldInRange(RuleState* state, std::uint32_t s, std::uint32_t f, SyncMark* a, SyncMark* b,
                      const ValueSlot* value);
// Recomputes the single-stream and loose bits of a mark from the streams that pass it.
void rtRecomputeMarkBits(RuleState* state, SyncMark* m);
// Keeps the mark order trustworthy after `m` (still passed by some stream) lost stream s: flags either m or a
// stretch of marks next to it unordered, whichever leaves more of the order in use.
void rtRepairOrder(RuleState* state, SyncMark* m, std::uint32_t s);
// The stretch of marks walked in the mark order from `start` (included) until a mark that one of the streams
// of start's neighbour on the other side passes; *loosePassed tells whether a mark passed is not both
// single-stream and loose. Never holds the begin or end mark unless it is `start`.
std::vector<SyncMark*> rtScanOrderStretch(RuleState* state, SyncMark* start, int forward, int* loosePassed);
// Marks the order repairs of every engine have visited (neighbour searches and stretch walks) since the process
// started: the measure of what the repairs cost.
std::uint64_t rtOrderRepairSteps();
