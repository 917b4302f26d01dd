// Records of the rule-language runtime: typed values, stream table, cursor, window pointers and rule frames.
#pragma once

#include <cstddef>
#include <cstdint>

struct RuleState;

// Nodes of the multi-stream structure live in the node store as arrays of pointer-sized link words; they are
// reached only through the accessors of token_structure.h, so both types stay incomplete.
struct SyncMark;
struct TokenNode;

// Value types of TypedValue and ValueSlot; 0..stream count - 1 is a token of that stream.
enum : std::int16_t {
    kTypePointer = -6,
    kTypeShort = -4,
    kTypeLong = -3,
    kTypeCode16 = -2,
    kTypeCode8 = -1,
};

// Rule procedure results and primitive results.
enum RuleStatus : int {
    kRuleSuccess = 0,  // primitive succeeded / procedure succeeded
    kRuleTestFailed = 1,
    kRuleContinue = 2,  // continue at the alternative the primitive made pending
    kRuleFailed = 94,  // procedure failed or was unwound
};

// The rule language's value. The value word is pointer-sized because it may hold a sync mark address; a token
// variable's data starts at the value word and runs on for the stream's token data length (the program frame
// allocates the room behind the record).
struct TypedValue {
    std::int16_t type;  // kType... or a stream number
    std::int16_t half;  // short value, or field index of a token variable (-1 = whole token)
    union {
        std::int32_t longValue;
        SyncMark* pointer;
        std::uintptr_t word;
    } value;
};
static_assert(offsetof(TypedValue, value) % alignof(std::uintptr_t) == 0);

// Token data of a token variable (starts at the value word).
inline std::uint8_t* rtTypedValueData(TypedValue* v)
{
    return reinterpret_cast<std::uint8_t*>(v) + offsetof(TypedValue, value);
}

// Storage for a token variable of a stream whose token data is Len bytes.
template<std::size_t Len> struct alignas(TypedValue) TokenVariable {
    static constexpr std::size_t kNeed = offsetof(TypedValue, value) + Len;
    TypedValue head;
    std::uint8_t tail[kNeed > sizeof(TypedValue) ? kNeed - sizeof(TypedValue) : 1];
    TypedValue* tv() { return &head; }
};

// A resolved reference: where the value lies and how to read it.
struct ValueSlot {
    void* data;
    std::int16_t type;
    std::uint8_t key;
};

// Names of the values of one enumerated field, indexed by value code.
using ValueNameTable = const char*;

struct FieldDescriptor {
    const char* name;
    const char* printFormat;  // "%d" or "%ld"
    const ValueNameTable* valueNames;  // absent for numeric fields
    std::uint16_t valueCount;
    std::int16_t type;  // -1 byte code, -2 16-bit code, -3 long, -4 short
    std::uint8_t key;  // 1 for field 0
};

using FieldAddressFn = void* (*)(void* tokenData);
using FieldCopyFn = void (*)(void* tokenData, const void* value);

// One stream of the program's stream table (process-wide, indexed by stream number).
struct StreamRecord {
    const char* name;
    const FieldDescriptor* fields;
    const FieldAddressFn* fieldAddress;
    const FieldCopyFn* fieldCopy;
    const std::uint8_t* perNameDefaults;  // rows of perNameStride bytes by name code; may be absent
    const std::uint8_t* defaultToken;
    std::uint32_t initialToken;
    std::uint32_t fieldCount;
    std::uint32_t tokenLength;
    std::uint32_t perNameStride;
    std::uint32_t perNameCopy;
    std::uint32_t textStream;
    char openQuote;
    char closeQuote;
    std::uint8_t timeBase;
};

// The cursor that walks one stream.
struct RuleCursor {
    SyncMark* mark;
    std::uint8_t stream;
    std::uint8_t direction;  // 1 forward, 0 backward
    std::uint8_t start;  // first step after a placement skips the confinement check
};

enum : std::uint8_t { kPointerResolved = 1, kPointerPending = 2 };

// One end of a window: a mark, or (pending) an amount measured from a mark along a numeric stream.
struct WindowPointer {
    SyncMark* mark;
    std::uint32_t stream;  // low byte = stream number
    std::int32_t offset;
    std::uint8_t flags;  // kPointerResolved / kPointerPending
};

// Identity of the rule procedure an abort unwinds to (the frame's "jump buffer"). rtEnterRule fills it;
// `catches` is set only by rtRunRule, whose frame takes an abort at once (see backtrack.h).
struct RuleJumpBuffer {
    std::uint32_t depth;
    std::uint8_t catches;
};

// What a rule procedure saves of its caller when it is entered.
struct RuleFrame {
    std::int32_t loopAlternative;
    std::int32_t currentLabel;
    std::uint8_t labelPending;
    std::uint8_t* enclosingFrame;  // frame record that was current
    std::uint8_t* stackTop;
    std::uint8_t activeStreamCount;
    RuleJumpBuffer* callerJumpBuffer;
    RuleCursor cursor;
    WindowPointer left;
    WindowPointer right;
    std::int8_t conditionCode;
    std::int8_t valueTop;
};
