// Typed values: resolving references to slots, releasing field selections, binding procedure arguments.
#include <cstring>

#include "runtime_internal.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"

// A negative type is a plain value; from 0 up, the type is an index into ruleStreamTable and half
// selects a field of the token. Plain values that cannot be resolved give a slot with null data.
void rtResolveRef(RuleState*, ValueSlot* out, TypedValue* value)
{
    if (value->type < 0) {
        if (!tts::runtime::resolvePlain(out, value)) *out = ValueSlot{nullptr, value->type, 0};
        return;
    }
    out->key = 0;
    out->data = nullptr;
    out->type = value->type;
    const StreamRecord& rec = ruleStreamTable[value->type];
    std::uint8_t* data = rtTypedValueData(value);
    const std::int16_t field = value->half;
    // With no valid field selected the slot covers the whole token, with the stream index as its
    // type and key 0.
    if (field < 0 || static_cast<std::uint32_t>(field) >= rec.fieldCount) {
        out->data = data;
        return;
    }
    out->data = rec.fieldAddress[field](data);
    out->type = rec.fields[field].type;
    out->key = rec.fields[field].key;
}

// In a kTypeShort variable half is the number itself, so the selection is cleared for token types
// alone.
void rtReleaseRef(TypedValue* value)
{
    if (value->type >= 0) value->half = -1;
}

// Returns 0 when the value was bound and 1 when the source cannot be converted or the root cannot
// be added. The variable has its new type even after a failure.
int rtDeclareLocalTyped(RuleState* state, TypedValue* variable, TypedValue* source, std::int16_t type)
{
    const TypedValue src = *source;  // the variable may be the source
    const bool tokenField = src.type >= 0 && src.half >= 0;
    ValueSlot field{};
    // Must happen before the type is overwritten: if variable and source are the same object, the
    // field could no longer be found afterwards.
    if (tokenField) rtResolveRef(state, &field, source);
    variable->type = type;
    int result = 0;
    switch (type) {
    case kTypePointer:
        variable->value.word = src.value.word;
        result = rtAddRoot(state, variable) ? 0 : 1;
        break;
    case kTypeShort:
        if (src.type == kTypeShort)
            variable->half = src.half;
        else if (src.type == kTypeLong)
            variable->half = static_cast<std::int16_t>(src.value.longValue);
        else if (tokenField)
            variable->half = static_cast<std::int16_t>(rtSlotInteger(&field));
        else
            result = 1;
        break;
    case kTypeLong:
        if (src.type == kTypeShort)
            variable->value.longValue = src.half;
        else if (src.type == kTypeLong)
            variable->value.longValue = src.value.longValue;
        else if (tokenField)
            variable->value.longValue = rtSlotInteger(&field);  // the whole field, long or not
        else
            result = 1;
        break;
    default: result = 1; break;
    }
    // If source is also the variable, its type is plain by now, so the release leaves a newly
    // stored short in half alone.
    if (tokenField) rtReleaseRef(source);
    return result;
}
