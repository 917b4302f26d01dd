// Window pointers: setting, moving and resolving positions, window preparation, order, distance, stretching.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

constexpr std::int32_t kNotComparable = static_cast<std::int32_t>(0x80000001u);

// Classes of a resolved pending position.
enum PositionClass : int {
    kPositionOutside = 1,
    kPositionInsideToken = 2,
    kPositionSeveralMarks = 3,
    kPositionOnMark = 4,
};

// How a pointer is resolved (what a position inside a token, on several marks or outside becomes).
enum ResolveMode : int {
    kResolveForWriting,
    kResolveEditLeft,
    kResolveEditRight,
    kResolveReadLeft,
    kResolveReadRight,
    kResolveForMoving,
    kResolveForCursor,
};

// Walks a pending pointer along its stream and classifies the position; stores the mark reached and the
// remaining offset (flags unchanged). A resolved pointer is classified by what follows its mark.
int rtClassifyPosition(RuleState* state, WindowPointer* pointer);
// Resolves a pointer in the given mode: 0 done (pointer resolved), 1 failure (the pointer stays pending).
int rtResolvePointer(RuleState* state, WindowPointer* pointer, ResolveMode mode);
SyncMark* rtFirstMarkAtPosition(std::uint32_t s, SyncMark* m);
SyncMark* rtLastMarkAtPosition(RuleState* state, std::uint32_t s, SyncMark* m);

// Setting.
void rtSetLeftPointer(RuleState* state, TypedValue* pointerVariable);
void rtSetRightPointer(RuleState* state, TypedValue* pointerVariable);
void rtSetLeftPointerDup(RuleState* state, TypedValue* pointerVariable);
void rtSetRightPointerDup(RuleState* state, TypedValue* pointerVariable);
void rtSetWindow(RuleState* state, TypedValue* leftVariable, TypedValue* rightVariable);
int rtSetLeftAtValue(RuleState* state, std::uint32_t s, TypedValue* variable);
void rtSetLeftAtConst(RuleState* state, std::uint32_t s, std::int16_t constant);
int rtStoreLeftPointer(RuleState* state, TypedValue* pointerVariable);
int rtStoreRightPointer(RuleState* state, TypedValue* pointerVariable);

// Moving.
int rtLeftToStreamBackward(RuleState* state, std::uint32_t s);
int rtRightToStreamBackward(RuleState* state, std::uint32_t s);
int rtLeftToStreamForward(RuleState* state, std::uint32_t s);
int rtRightToStreamForward(RuleState* state, std::uint32_t s);
int rtLeftLastMarkBackward(RuleState* state, std::uint32_t s);
int rtRightLastMarkBackward(RuleState* state, std::uint32_t s);
int rtLeftLastMarkForward(RuleState* state, std::uint32_t s);
int rtTryLeftToStreamBackward(RuleState* state, std::uint32_t s);
int rtTryLeftToStreamForward(RuleState* state, std::uint32_t s);
int rtTryLeftLastMarkBackward(RuleState* state, std::uint32_t s);
int rtTryLeftLastMarkForward(RuleState* state, std::uint32_t s);
int rtCursorToLeft(RuleState* state);

// Comparing and measuring.
int rtComparePositions(RuleState* state, WindowPointer* a, WindowPointer* b);
int rtComparePointers(RuleState* state);
int rtSyncPrecedes(RuleState* state, SyncMark* a, SyncMark* b);
int rtSyncFollows(RuleState* state, SyncMark* a, SyncMark* b);
std::int32_t rtStreamDistance(RuleState* state, const WindowPointer* a, const WindowPointer* b, std::uint32_t s,
                              int ordered);
std::int32_t rtStreamDistanceOf(RuleState* state, const WindowPointer* a, const WindowPointer* b, std::uint32_t s);
int rtWindowDistance(RuleState* state, std::uint32_t s, TypedValue* variable);
int rtStretchWindow(RuleState* state, std::uint32_t s, TypedValue* target, int mode);

// Window preparation.
int rtPrepareWindow(RuleState* state, WindowPointer* left, WindowPointer* right, std::uint32_t s, int mode);
int rtPrepareReadWindow(RuleState* state, WindowPointer* left, WindowPointer* right);
int rtPlaceRightAfterLeft(RuleState* state, WindowPointer* fixed, WindowPointer* placed, std::uint32_t s, int linkAll);
int rtPlaceLeftBeforeRight(RuleState* state, WindowPointer* fixed, WindowPointer* placed, std::uint32_t s, int linkAll);
