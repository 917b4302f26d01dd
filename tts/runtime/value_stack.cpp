// Value stack, typed assignment, comparison and addition between the rule language's value types.
#include <algorithm>
#include <cstring>

#include "runtime_internal.h"
#include "tts/runtime/backtrack.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/value_stack.h"

using namespace tts::runtime;

namespace {

// Copying bytes avoids an aligned 16-bit access, so p may point anywhere inside a token.
std::int16_t readShort(const void* p)
{
    std::int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
std::int32_t readLong(const void* p)
{
    std::int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void writeShort(void* p, std::int16_t v) { std::memcpy(p, &v, sizeof v); }
void writeLong(void* p, std::int32_t v) { std::memcpy(p, &v, sizeof v); }

// The first 16 bits of any value, never reading past a one-byte value.
std::uint16_t first16(const ValueSlot* s)
{
    // The byte is extended with zeros: 200 stays 200 and does not turn negative.
    if (s->type == kTypeCode8) return *static_cast<const std::uint8_t*>(s->data);
    return static_cast<std::uint16_t>(readShort(s->data));
}

// Reduces a comparison to -1, 0 or 1; the 64-bit parameters take both 16-bit and 32-bit operands
// without loss.
void setCondition(RuleState* state, std::int64_t a, std::int64_t b)
{
    state->control->conditionCode = a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

std::int32_t rtSlotInteger(const ValueSlot* slot) { return tts::runtime::slotInteger(slot->data, slot->type); }

// The destination type decides the conversion. Null data or an unsupported pair of types changes
// nothing, and the caller gets no signal of it.
void rtAssign(RuleState*, const ValueSlot* destination, const ValueSlot* source)
{
    void* d = destination->data;
    const void* s = source->data;
    if (!d || !s) return;
    switch (destination->type) {
    case kTypePointer:
        // Only a pointer carries an address; copying a narrower value would read past it.
        if (source->type == kTypePointer) std::memcpy(d, s, sizeof(void*));
        return;
    // A long is cut to its low 16 bits: 70000 is stored as 4464.
    case kTypeShort:
        if (source->type == kTypeShort)
            writeShort(d, readShort(s));
        else if (source->type == kTypeLong)
            writeShort(d, static_cast<std::int16_t>(readLong(s)));
        return;
    // A short keeps its sign when widened, so -2 stays -2.
    case kTypeLong:
        if (source->type == kTypeShort)
            writeLong(d, readShort(s));
        else if (source->type == kTypeLong)
            writeLong(d, readLong(s));
        return;
    case kTypeCode16: writeShort(d, static_cast<std::int16_t>(first16(source))); return;
    case kTypeCode8: *static_cast<std::uint8_t*>(d) = *static_cast<const std::uint8_t*>(s); return;
    default:
        if (destination->type >= 0 && source->type >= 0) {
            const std::uint32_t dl = ruleStreamTable[destination->type].tokenLength;
            const std::uint32_t sl = ruleStreamTable[source->type].tokenLength;
            // Copies the shorter of the two token lengths; the tail of a longer destination keeps
            // its old bytes. memmove also allows a token to be assigned to itself.
            std::memmove(d, s, std::min(dl, sl));
        }
        return;
    }
}

// Sets the condition code to the order of a against b. Several unsuitable pairs return without
// setting it, so a caller then sees the result of an earlier comparison.
void rtCompare(RuleState* state, const ValueSlot* a, const ValueSlot* b)
{
    // A pointer slot may lack data: it then counts as a null pointer and equals another null
    // pointer.
    if (!a->data && a->type != kTypePointer) return;
    switch (a->type) {
    case kTypePointer: {
        void* pa = nullptr;
        void* pb = nullptr;
        if (a->data) std::memcpy(&pa, a->data, sizeof pa);
        if (b->data && b->type == kTypePointer) std::memcpy(&pb, b->data, sizeof pb);
        // Pointers are equal or different, without an order, so 1 does not mean greater here.
        state->control->conditionCode = pa == pb ? 0 : 1;
        return;
    }
    case kTypeShort:
    case kTypeLong:
        if (b->type != kTypeShort && b->type != kTypeLong) return;
        setCondition(state, rtSlotInteger(a), rtSlotInteger(b));
        return;
    case kTypeCode16:
        if (!b->data) return;
        // Both sides are taken as signed 16-bit numbers, so 0xFFFF counts as -1 and is less than
        // 1.
        setCondition(state, readShort(a->data), static_cast<std::int16_t>(first16(b)));
        return;
    case kTypeCode8:
        if (!b->data) return;
        // Bytes compare unsigned, so 200 is greater than 100.
        setCondition(state, *static_cast<const std::uint8_t*>(a->data), *static_cast<const std::uint8_t*>(b->data));
        return;
    default:
        // Tokens of different streams count as unequal, with no order between them.
        if (b->type != a->type || !b->data) {
            state->control->conditionCode = 1;
            return;
        }
        {
            // Compares raw bytes from the start of the token, so less and greater follow byte
            // order, not the numeric value of the fields.
            int c = std::memcmp(a->data, b->data, ruleStreamTable[a->type].tokenLength);
            state->control->conditionCode = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return;
    }
}

// top is the index of the last entry, -1 when the stack is empty. A push onto a full stack aborts
// the rule and stores nothing.
void rtValuePush(RuleState* state, const ValueSlot* slot)
{
    ValueStack& vs = state->structure->values;
    if (vs.top >= kValueStackSize - 1) {
        rtAbortWithError(state, kRuntimeErrorValueStack);
        return;
    }
    ValueStackEntry& e = vs.entries[++vs.top];
    e.type = slot->type;
    // Clears the payload first, so a slot without data, or of a type not copied below, leaves no
    // remains of an older entry.
    e.value.longValue = 0;
    if (!slot->data) return;
    switch (slot->type) {
    case kTypeShort:
    case kTypeCode16: e.value.shortValue = readShort(slot->data); break;
    case kTypeLong: e.value.longValue = readLong(slot->data); break;
    case kTypeCode8: e.value.byteValue = *static_cast<const std::uint8_t*>(slot->data); break;
    default: break;
    }
}

// Hands out a pointer into the stack entry rather than a copy; it holds until a later push reuses
// that entry.
void rtValuePop(RuleState* state, ValueSlot* out)
{
    ValueStack& vs = state->structure->values;
    out->key = 0;
    if (vs.top < 0) {
        // An empty stack gives null data as well as the abort, so callers can detect it through
        // the slot.
        out->data = nullptr;
        out->type = kTypeLong;
        rtAbortWithError(state, kRuntimeErrorValueStack);
        return;
    }
    ValueStackEntry& e = vs.entries[vs.top--];
    out->type = e.type;
    const bool numeric = e.type == kTypeCode8 || e.type == kTypeCode16 || e.type == kTypeShort || e.type == kTypeLong;
    // Pointers and tokens were pushed without content, so just their type comes back.
    out->data = numeric ? static_cast<void*>(&e.value) : nullptr;
}

// Empties the stack by moving its index; the entries themselves stay in place.
void rtFreeValueStack(RuleState* state) { state->structure->values.top = -1; }

// Adds in place and keeps the destination's width: a short of 32767 plus 1 becomes -32768. Other
// destination types are left unchanged.
void rtAddValue(RuleState*, const ValueSlot* destination, const ValueSlot* source)
{
    if (!destination->data || !source->data) return;
    if (source->type != kTypeShort && source->type != kTypeLong) return;
    const std::int32_t add = rtSlotInteger(source);
    if (destination->type == kTypeShort) {
        writeShort(destination->data, static_cast<std::int16_t>(readShort(destination->data) + add));
    } else if (destination->type == kTypeLong) {
        // Adding as unsigned makes an overflow wrap instead of being undefined: 2147483647 plus 1
        // gives -2147483648.
        const auto sum = static_cast<std::uint32_t>(readLong(destination->data)) + static_cast<std::uint32_t>(add);
        writeLong(destination->data, static_cast<std::int32_t>(sum));
    }
}

// Types other than short and long give 0, the same answer as a number that is not negative.
int rtIsNegative(RuleState*, const ValueSlot* slot)
{
    if (slot->type != kTypeShort && slot->type != kTypeLong) return 0;
    return rtSlotInteger(slot) < 0 ? 1 : 0;
}
