// Value stack, typed assignment and comparison, and the value primitives of generated code.
#pragma once

#include <cstdint>
#include <cstring>

#include "tts/runtime/rule_types.h"

// Moves typed values between slots, rule variables and the value stack kept with the engine's
// state, and compares them. The slot routines take a ValueSlot, which separates the data address
// from its type, so they serve token fields as well as variables; the primitives mostly take whole
// TypedValue records and report through their int result. Callers must tell result 2 from 1, since
// both are nonzero but only 1 means that a test failed.
void rtAssign(RuleState* state, const ValueSlot* destination, const ValueSlot* source);
void rtCompare(RuleState* state, const ValueSlot* a, const ValueSlot* b);
void rtValuePush(RuleState* state, const ValueSlot* slot);
void rtValuePop(RuleState* state, ValueSlot* out);
void rtFreeValueStack(RuleState* state);
void rtAddValue(RuleState* state, const ValueSlot* destination, const ValueSlot* source);
int rtIsNegative(RuleState* state, const ValueSlot* slot);
// Integer value of a numeric slot (-1, -2, -3, -4); 0 for other types.
std::int32_t rtSlotInteger(const ValueSlot* slot);

namespace tts::runtime {

// rtSlotInteger of a value of `type` at `data`, inline for the rule modules' field reads.
inline std::int32_t slotInteger(const void* data, std::int16_t type)
{
    // An absent address reads as 0, so a caller cannot tell it from a stored zero.
    if (!data) return 0;
    switch (type) {
    // Byte codes are read unsigned: a stored 0xFF gives 255, not -1.
    case kTypeCode8: return *static_cast<const std::uint8_t*>(data);
    case kTypeCode16:
    case kTypeShort: {
        std::int16_t v;
        // Copying the bytes avoids an aligned 16-bit read, as a field may lie at any offset in
        // token data. The result is sign-extended for both types, so 0xFFFF gives -1 even for a
        // 16-bit code.
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    case kTypeLong: {
        std::int32_t v;
        std::memcpy(&v, data, sizeof v);
        return v;
    }
    // Pointers and whole tokens (types 0 and up) have no integer value and end here.
    default: return 0;
    }
}

}  // namespace tts::runtime

// Primitives: 0 success, 1 test failed, 2 continue at the pending alternative.
int rtPushValue(RuleState* state, TypedValue* value);
int rtPushValueDup(RuleState* state, TypedValue* value);
int rtPushByteConst(RuleState* state, std::int32_t constant);
int rtPushShortConst(RuleState* state, std::int32_t constant);
int rtPushLongConst(RuleState* state, std::int32_t constant);
int rtPushCursorField(RuleState* state, std::uint32_t s, std::uint32_t field);
int rtPopToVariable(RuleState* state, TypedValue* variable);
int rtCompareTopConst(RuleState* state, std::int32_t constant);
int rtTestEqual(RuleState* state);
int rtTestNotEqual(RuleState* state);
int rtCompareRefs(RuleState* state, TypedValue* a, TypedValue* b);
int rtCompareEqual(RuleState* state, TypedValue* a, TypedValue* b);
int rtCompareNotEqual(RuleState* state, TypedValue* a, TypedValue* b);
int rtBranchIfEqual(RuleState* state, TypedValue* a, TypedValue* b);
int rtTestEq(RuleState* state);
int rtTestNe(RuleState* state);
int rtTestLt(RuleState* state);
int rtTestLe(RuleState* state);
int rtTestGt(RuleState* state);
int rtTestGe(RuleState* state);
// The constant is 16 bits wide in this group, so only -32768..32767 arrives intact; 40000 would be
// narrowed to -25536 at the call.
int rtValueEqConst(RuleState* state, TypedValue* value, std::int16_t constant);
int rtValueNeConst(RuleState* state, TypedValue* value, std::int16_t constant);
int rtValueLtConst(RuleState* state, TypedValue* value, std::int16_t constant);
int rtValueLeConst(RuleState* state, TypedValue* value, std::int16_t constant);
int rtValueGtConst(RuleState* state, TypedValue* value, std::int16_t constant);
int rtStoreConst(RuleState* state, TypedValue* variable, std::int16_t constant);
int rtAssignValue(RuleState* state, TypedValue* destination, TypedValue* source);
int rtSaveForUndo(RuleState* state, TypedValue* variable);
// The variable needs room for its stream's token data from the value word on, as TokenVariable
// provides; a bare TypedValue holds only one word there.
int rtMakeToken(RuleState* state, TypedValue* tokenVariable, std::int32_t name);
int rtMakeTokenDup(RuleState* state, TypedValue* tokenVariable, std::int32_t name);
int rtMakeTokenFrom(RuleState* state, TypedValue* tokenVariable, TypedValue* name);
int rtTakePrevToken(RuleState* state, TypedValue* variable);
