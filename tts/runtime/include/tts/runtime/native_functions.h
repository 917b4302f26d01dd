// Native numeric functions of the rule program: table lookups and interpolations, a remainder, number copies and
// the writing of a coded value list as tokens.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

// All return 0. Arguments are read as numbers (a short value's 16 bits, a long value's 32 bits); results go
// to the 16-bit field of a short value or the 32-bit field of a long value, as the function states.
int rtNatTable101(RuleState* state, TypedValue* x, TypedValue* out);
int rtNatSlope(RuleState* state, TypedValue* n, TypedValue* x, TypedValue* a, TypedValue* b, TypedValue* out);
int rtNatExpScale(RuleState* state, TypedValue* v, TypedValue* b, TypedValue* a, TypedValue* out);
int rtNatTable151(RuleState* state, TypedValue* x, TypedValue* out);
int rtNatScaleByLevel(RuleState* state, TypedValue* level, TypedValue* a, TypedValue* b);
// A zero divisor leaves a itself (the remainder of a division that takes nothing away).
int rtNatRemainder(RuleState* state, TypedValue* a, TypedValue* b, TypedValue* out);
int rtNatInterp5120(RuleState* state, TypedValue* x, TypedValue* out);
int rtNatInterp2400(RuleState* state, TypedValue* x, TypedValue* out);
// Copies a short or long value into a native 16-bit (kind -4) or 32-bit (kind -3) variable.
int rtGetNumber(RuleState* state, TypedValue* value, void* out, int kind);
// Stores a native 16-bit (kind -4) or 32-bit (kind -3) number into a short or long value.
int rtPutNumber(RuleState* state, const void* number, int kind, TypedValue* value);

// Writes the items of a coded list (type byte 199 byte codes, 200 16-bit codes, 201 longs, 202 shorts; multi-byte
// items big-endian sign-magnitude) as tokens of stream s between the window pointers, which must stand on marks
// of s. A list of the type byte alone empties the window. 1 success, 0 bad type or a token or mark not made.
int rtPutCodedList(RuleState* state, std::uint32_t s, const std::uint8_t* list, std::uint32_t length, int windowFlags);
