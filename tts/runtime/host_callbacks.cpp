// Host callbacks called by the rule program: values, index points, parameters and phoneme marks.
#include <cstring>

#include "tts/runtime/host_block.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/token_text.h"
#include "tts/runtime/value_stack.h"
#include "ce/byte_order.h"

namespace {

// The short value of a typed value (a long is cut to 16 bits; other types give 0).
std::int16_t shortOf(RuleState* state, TypedValue* value)
{
    if (!value) return 0;
    ValueSlot slot{};
    rtResolveRef(state, &slot, value);
    const std::int32_t v = rtSlotInteger(&slot);
    // The reference is released after its value has been read into the slot.
    rtReleaseRef(value);
    // For example, 70000 becomes 4464.
    return static_cast<std::int16_t>(v);
}

}  // namespace

int rtHostValueCallback(RuleState* state, TypedValue* value)
{
    HostBlock* host = state->host;
    // The argument is evaluated just when a callback is set; the rule gets 0 either way.
    if (host && host->valueCallback) host->valueCallback(shortOf(state, value), host->valueData);
    return 0;
}

int rtHostIndexCallback(RuleState* state)
{
    HostBlock* host = state->host;
    if (host && host->indexCallback) host->indexCallback(host->indexData);
    return 0;
}

int rtHostParamCallback(RuleState* state, TypedValue* a, TypedValue* b)
{
    HostBlock* host = state->host;
    if (host && host->paramCallback) host->paramCallback(shortOf(state, a), shortOf(state, b), host->paramData);
    return 0;
}

int rtHostPhonemeMark(RuleState* state, TypedValue* token, TypedValue* a, TypedValue* b)
{
    HostBlock* host = state->host;
    // With marks switched off the call succeeds without checking the token.
    if (!host || !host->phonemeMarkSwitch) return 0;
    // The token's type serves as its stream number. Negative values are rejected before the cast,
    // which would turn them into large unsigned ones.
    if (!token || token->type < 0 || static_cast<std::uint32_t>(token->type) >= rtStreamCount(state)) return 1;
    char text[kFieldTextSize];
    rtFieldValueText(state, rtTypedValueData(token), static_cast<std::uint32_t>(token->type), 0, text, sizeof text);
    const std::size_t n = std::strlen(text);
    // The name must fit the four bytes below; longer text fails instead of being cut.
    if (n > 4) return 1;
    std::uint8_t bytes[4] = {0, 0, 0, 0};
    std::memcpy(bytes, text, n);
    // Shorter names are padded with zero bytes, first character lowest: "AB" gives 0x00004241.
    const std::uint32_t name = ce::readLe32(bytes);
    // Two 16-bit factors cannot overflow 32 bits, as the largest product is 2^30. The division
    // drops the remainder, so 50 times 30 gives 1500 and passes 1.
    const std::uint32_t product = static_cast<std::uint32_t>(static_cast<std::int32_t>(shortOf(state, a)) *
                                                             static_cast<std::int32_t>(shortOf(state, b)));
    rtSynthOutput()->phonemeMark(state, name, product / 1000u);
    return 0;
}
