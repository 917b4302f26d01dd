// Structure edits the window operations rely on: putting and deleting tokens, new marks, linking streams
// through marks, splitting numeric tokens and clearing a stream.
#pragma once

#include <cstdint>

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
// Recomputes the single-stream and loose bits of a mark from the streams that pass it.
void rtRecomputeMarkBits(RuleState* state, SyncMark* m);
// Keeps the mark order trustworthy after `m` (still passed by some stream) lost stream s.
void rtRepairOrder(RuleState* state, SyncMark* m, std::uint32_t s);
