// Queries of the program's stream table, tokens made from names and numeric token values.
#include <algorithm>
#include <cstring>

#include "tts/runtime/rule_state.h"
#include "tts/runtime/token_structure.h"
#include "tts/runtime/value_stack.h"

std::uint32_t rtStreamCount(RuleState* state) { return state->streamCount; }

const StreamRecord* rtStreamRecord(std::uint32_t stream) { return &ruleStreamTable[stream]; }

const char* rtStreamName(std::uint32_t stream) { return ruleStreamTable[stream].name; }

std::uint32_t rtStreamIsTextStream(std::uint32_t stream) { return ruleStreamTable[stream].textStream; }

std::uint8_t rtStreamIsTimeBase(std::uint32_t stream) { return ruleStreamTable[stream].timeBase; }

// A field number past the stream's last field yields 0, so callers may probe without checking the
// count first.
int rtFieldHasValueNames(std::uint32_t stream, std::uint32_t field)
{
    const StreamRecord& rec = ruleStreamTable[stream];
    if (field >= rec.fieldCount) return 0;
    std::int16_t type = rec.fields[field].type;
    return type == kTypeCode8 || type == kTypeCode16 ? 1 : 0;
}

std::int16_t rtNameFieldType(std::uint32_t stream) { return ruleStreamTable[stream].fields[0].type; }

// Rebuilds the whole token in layers, each written over the one before: default bytes, then the
// name, then the defaults kept for that name. Values the other fields held before are lost.
void rtTokenFromName(std::uint32_t stream, void* tokenData, const ValueSlot* name)
{
    const StreamRecord& rec = ruleStreamTable[stream];
    auto* data = static_cast<std::uint8_t*>(tokenData);
    // The name is read first: it may lie inside the token being rebuilt.
    const std::int32_t v = rtSlotInteger(name);
    if (rec.defaultToken)
        std::memcpy(data, rec.defaultToken, rec.tokenLength);
    else
        std::memset(data, 0, rec.tokenLength);

    const std::int16_t nameType = rec.fields[0].type;
    // The field's copy function gets only an address, so the number must first be narrowed to the
    // field's own width; 300 becomes 44 in an 8-bit code.
    union {
        std::uint8_t b;
        std::int16_t s;
        std::int32_t l;
    } converted{};
    switch (nameType) {
    case kTypeCode8: converted.b = static_cast<std::uint8_t>(v); break;
    case kTypeCode16:
    case kTypeShort: converted.s = static_cast<std::int16_t>(v); break;
    default: converted.l = v; break;
    }
    rec.fieldCopy[0](data, &converted);

    if (rec.perNameDefaults && (nameType == kTypeCode8 || nameType == kTypeCode16)) {
        // Going through the unsigned type keeps codes above 32767 from sign-extending: a stored
        // -32768 indexes as 32768.
        std::uint32_t code = nameType == kTypeCode8 ? converted.b : static_cast<std::uint16_t>(converted.s);
        // A code without a row keeps the general default plus its name. With a stride of 8, code 3
        // copies from byte 24.
        if (code < rec.fields[0].valueCount) {
            std::memcpy(data, rec.perNameDefaults + std::size_t(code) * rec.perNameStride,
                        std::min(rec.perNameCopy, rec.tokenLength));
        }
    }
}

// On false, *value is left untouched; splitting and joining tokens rely on this result to refuse
// names that are not amounts.
bool rtTokenNumericValue(std::uint32_t stream, TokenNode* token, std::int32_t* value)
{
    const StreamRecord& rec = ruleStreamTable[stream];
    auto* field = static_cast<std::uint8_t*>(rec.fieldAddress[0](rtTokenData(token)));
    switch (rec.fields[0].type) {
    case kTypeShort: {
        std::int16_t s;
        std::memcpy(&s, field, sizeof s);
        // For shorts, -32767 is reserved to mean no number; longs have no such value.
        if (s == -32767) return false;
        *value = s;
        return true;
    }
    case kTypeLong: std::memcpy(value, field, sizeof *value); return true;
    default: return false;
    }
}
