// Window editing primitives: literals, value lists and tokens written into the window, deletion, fields set
// over the window, streams linked through or removed from pointer marks, and streams cleared.
#pragma once

#include <cstdint>

#include "tts/runtime/rule_types.h"

// The window must be prepared in s. 1 success, 0 when a token or mark cannot be made.
int rtWriteLiteral(RuleState* state, std::uint32_t s, const std::uint8_t* literal, std::uint32_t n);
// n counts bytes; elements are big-endian sign-magnitude 16-bit values.
int rtWriteValueList(RuleState* state, std::uint32_t s, const std::uint8_t* list, std::uint32_t n);

// Primitives: 0 success, 1 the window could not be prepared; allocation failures abort the rule.
int rtWriteInWindow(RuleState* state, std::uint32_t s, std::uint32_t n, const std::uint8_t* literal, int mode);
int rtWriteValueListInWindow(RuleState* state, std::uint32_t s, std::uint32_t n, const std::uint8_t* list, int mode);
int rtDeleteInWindow(RuleState* state, std::uint32_t s, int mode);
int rtSetFieldInWindow(RuleState* state, std::uint32_t s, std::uint32_t f, TypedValue* value, int mode);
int rtSetEnumFieldInWindow(RuleState* state, std::uint32_t s, std::uint32_t f, std::uint32_t code, int mode);
int rtSetShortFieldInWindow(RuleState* state, std::uint32_t s, std::uint32_t f, std::int16_t constant, int mode);
int rtPutTokenInWindow(RuleState* state, std::uint32_t s, TypedValue* value, int mode);
int rtPutTokenAtRight(RuleState* state, std::uint32_t s, TypedValue* value, int linkAll);
// count is the coded list's length in bytes, its type byte included.
int rtPutListAtRight(RuleState* state, std::uint32_t s, std::uint32_t count, const std::uint8_t* list, int linkAll);
int rtPutListAtLeft(RuleState* state, std::uint32_t s, std::uint32_t count, const std::uint8_t* list, int linkAll);
int rtAddStreamAtLeft(RuleState* state, std::uint32_t s);
int rtAddStreamsAtPointer(RuleState* state, std::uint32_t count, const std::uint8_t* streams, TypedValue* pointer);
int rtLinkRightBeforeLeft(RuleState* state, std::uint32_t s);
int rtLinkRightAfterLeft(RuleState* state, std::uint32_t s);
int rtRemoveStreamAtLeft(RuleState* state, std::uint32_t s);
int rtClearStreams(RuleState* state, std::uint32_t count, const std::uint8_t* streams);
