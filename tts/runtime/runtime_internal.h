// Internals shared by the runtime's files: the abort trap, root bookkeeping and stack records.
#pragma once

#include <cstdint>
#include <cstring>

#include "tts/runtime/rule_state.h"

namespace tts::runtime {

// Thrown by rtAbort, caught by the frame of the procedure whose jump buffer is current. Never leaves the
// outermost rule procedure.
struct RuleAbort {
    RuleJumpBuffer* target;
};

// Root table: appends the current root mark as an entry and makes the new count the root mark; false when full.
bool rootsEnter(ControlBlock* cb);
// Drops the roots of the procedure being left and restores the previous root mark.
void rootsLeave(ControlBlock* cb);

// Backtracking records (8-byte aligned; pointers are pointer-sized).
//   choice / retry choice: [0] tag  [4] int32 alternative                      8 bytes
//   saved cursor:          [0] tag  [1] stream [2] direction [3] start  [8] mark   16 bytes
//   undo:                  [0] tag  [2] int16 type  [4] uint32 size  [8] address  [16] saved bytes (rounded to 8)
//   markers, bottom:       [0] tag                                              8 bytes
//   frame:                 [0] tag  [8] RuleFrame*  [16] map  [24] list  [32] touched   frameRecordSize bytes
constexpr std::uint32_t kChoiceRecordBytes = 8;
constexpr std::uint32_t kCursorRecordBytes = 16;
constexpr std::uint32_t kUndoHeaderBytes = 16;
constexpr std::uint32_t kMarkerRecordBytes = 8;
constexpr std::uint32_t kFrameRecordMinBytes = 8 + 4 * sizeof(void*);

template<typename T> inline T loadAt(const std::uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template<typename T> inline void storeAt(std::uint8_t* p, T v) { std::memcpy(p, &v, sizeof v); }

// The slot of a plain variable (short, long or pointer), whose value is its own; false for any other value.
inline bool resolvePlain(ValueSlot* out, TypedValue* value)
{
    if (value->type == kTypeShort) {
        *out = ValueSlot{&value->half, kTypeShort, 0};
        return true;
    }
    if (value->type == kTypePointer || value->type == kTypeLong) {
        *out = ValueSlot{&value->value, value->type, 0};
        return true;
    }
    return false;
}

// rtResolveRef, with a plain variable resolved inline.
inline void resolveRef(RuleState* state, ValueSlot* out, TypedValue* value)
{
    if (!resolvePlain(out, value)) rtResolveRef(state, out, value);
}

// Size of the record at p.
std::uint32_t recordSize(const BacktrackStack& stack, const std::uint8_t* p);
// Room for a record of `size` bytes on top; none after aborting the rule when the stack is full.
std::uint8_t* pushRecord(RuleState* state, std::uint32_t size, std::uint8_t tag);

}  // namespace tts::runtime
