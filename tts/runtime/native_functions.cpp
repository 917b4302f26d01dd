// Native numeric functions: pitch, duration and amplitude tables, interpolation, remainder, number copies and
// coded value lists written as tokens.
#include "tts/runtime/native_functions.h"

#include <algorithm>
#include <cstring>

#include "native_tables.h"
#include "token_sequence.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/structure_edit.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace {

std::int32_t numberOf(const TypedValue* v)
{
    if (v->type == kTypeLong) return v->value.longValue;
    return v->half;
}

// Keeps the low 16 bits only: 70000 is stored as 4464.
void setShort(TypedValue* v, std::int32_t x) { v->half = static_cast<std::int16_t>(x); }
void setLong(TypedValue* v, std::int32_t x) { v->value.longValue = x; }

// Stores into whichever numeric field the variable has.
void setNumber(TypedValue* v, std::int32_t x)
{
    if (v->type == kTypeLong)
        setLong(v, x);
    else
        setShort(v, x);
}

// Linear interpolation in a table sampled every 1 << shift units; x must lie within the table.
std::int32_t interpolate(const std::int16_t* t, std::int32_t x, int shift)
{
    const std::int32_t k = x >> shift;
    const std::int32_t f = x - (k << shift);
    // On a sample point the entry is returned directly, which also keeps a lookup of the table's
    // last entry from reading one past the end. For x = 100 and shift 4, k is 6 and f is 4, so the
    // result lies 4/16 of the way from t[6] to t[7].
    if (f == 0) return t[k];
    return t[k] + (((t[k + 1] - t[k]) * f) >> shift);
}

std::int32_t slopeAt(std::int32_t v) { return interpolate(kSlopeTable, std::clamp(v, 0, 4208), 4); }

}  // namespace

int rtNatTable101(RuleState*, TypedValue* x, TypedValue* out)
{
    // The baseline is stored whole into a long result (the voice's Midline), as a short otherwise.
    setNumber(out, kTable101[std::clamp(numberOf(x), 0, 100)]);
    return 0;
}

int rtNatSlope(RuleState*, TypedValue* n, TypedValue* x, TypedValue* a, TypedValue* b, TypedValue* out)
{
    const std::int32_t start = numberOf(x);
    const std::int32_t product = std::int32_t{a->half} * b->half;
    // An end point below 1 is replaced by 20: start 100 with product -150 gives d = -80, and start
    // + d is 20.
    const std::int32_t d = start + product < 1 ? 20 - start : static_cast<std::int16_t>(product);
    const std::int32_t count = numberOf(n);
    // A zero count would divide by zero; no rate is the only sound answer.
    if (d == 0 || count == 0) {
        setShort(out, 0);
        return 0;
    }
    setShort(out, (slopeAt(start) - slopeAt(start + d)) / count);
    return 0;
}

int rtNatExpScale(RuleState*, TypedValue* v, TypedValue* b, TypedValue* a, TypedValue* out)
{
    const std::int32_t value = numberOf(v);
    if (b->half == 0) {
        setShort(out, value);
        return 0;
    }
    // The product is split into 4-bit digits, each picking a Q14 factor, and the factors are
    // multiplied: m = 1000 splits into 3, 14 and 8, so kExp2[3], kExp1[14] and kExp0[8] are used.
    // The cap at 2047 keeps the top digit within 0 to 7.
    const std::int32_t m = std::clamp(std::int32_t{a->half} * b->half, 0, 2047);
    const std::int32_t low = (std::int32_t{kExp1[(m >> 4) & 15]} * kExp0[m & 15]) >> 14;
    const std::int32_t factor = (low * kExp2[(m >> 8) & 15]) >> 14;
    const std::int64_t r = (std::int64_t{factor} * value) >> 14;
    setShort(out, r > 32767 ? 32767 : static_cast<std::int32_t>(r));
    return 0;
}

int rtNatTable151(RuleState*, TypedValue* x, TypedValue* out)
{
    setLong(out, kTable151[std::clamp(numberOf(x), 0, 150)]);
    return 0;
}

int rtNatScaleByLevel(RuleState*, TypedValue* level, TypedValue* a, TypedValue* b)
{
    const std::int32_t k = std::clamp(numberOf(level), 1, 9);
    setShort(a, (kLevelTable[k] * numberOf(a)) >> 7);
    // The percentage peaks at level 5 and falls by one per level on both sides: level 3 gives 98,
    // level 5 gives 100 and level 9 gives 96, so b = 200 becomes 196 at level 3.
    const std::int32_t percent = k < 5 ? 95 + k : 105 - k;
    setShort(b, (percent * numberOf(b)) / 100);
    return 0;
}

// The sign follows the dividend, so -7 and 3 give -1; a zero divisor returns the dividend instead
// of trapping.
int rtNatRemainder(RuleState*, TypedValue* a, TypedValue* b, TypedValue* out)
{
    const std::int32_t x = a->value.longValue;
    const std::int32_t y = b->value.longValue;
    if (y == 0)
        setLong(out, x);
    else if (y == -1)
        setLong(out, 0);  // also the one quotient that overflows
    else
        setLong(out, x % y);
    return 0;
}

int rtNatInterp5120(RuleState*, TypedValue* x, TypedValue* out)
{
    setNumber(out, interpolate(kTable5120, std::clamp(numberOf(x), 0, 5120), 5));
    return 0;
}

int rtNatInterp2400(RuleState*, TypedValue* x, TypedValue* out)
{
    // The table starts at 2400, hence the subtraction after the clamp; the top value 5184 becomes
    // 2784 and index 174, the last entry.
    setNumber(out, interpolate(kTable2400, std::clamp(numberOf(x), 2400, 5184) - 2400, 4));
    return 0;
}

// Copies through memcpy, so out needs no particular alignment. A value that is not a number, or a
// kind other than short or long, leaves out unwritten while the result is still 0.
int rtGetNumber(RuleState*, TypedValue* value, void* out, int kind)
{
    if (value->type != kTypeShort && value->type != kTypeLong) return 0;
    const std::int32_t n = numberOf(value);
    if (kind == kTypeShort) {
        const auto s = static_cast<std::int16_t>(n);
        std::memcpy(out, &s, sizeof s);
    } else if (kind == kTypeLong) {
        std::memcpy(out, &n, sizeof n);
    }
    return 0;
}

int rtPutNumber(RuleState*, const void* number, int kind, TypedValue* value)
{
    std::int32_t n;
    if (kind == kTypeShort) {
        std::int16_t s;
        std::memcpy(&s, number, sizeof s);
        n = s;
    } else if (kind == kTypeLong) {
        std::memcpy(&n, number, sizeof n);
    } else {
        return 0;
    }
    if (value->type == kTypeShort)
        setShort(value, n);
    else if (value->type == kTypeLong)
        setLong(value, n);
    return 0;
}

int rtPutCodedList(RuleState* state, std::uint32_t s, const std::uint8_t* list, std::uint32_t length, int)
{
    SyncMark* a = state->left.mark;
    SyncMark* b = state->right.mark;
    if (!list || length == 0 || !a || !b) return 0;
    // A list of only the type byte is empty: whatever lies between the two marks in stream s is
    // deleted, unless they are already neighbors there.
    if (length == 1) {
        if (markForward(a, s) != b) rtDeleteRange(state, s, a, b);
        return 1;
    }
    std::int16_t itemType;
    std::uint32_t width;
    switch (list[0]) {
    case 199: itemType = kTypeCode8, width = 1; break;
    case 200: itemType = kTypeCode16, width = 2; break;
    case 201: itemType = kTypeLong, width = 4; break;
    case 202: itemType = kTypeShort, width = 2; break;
    default: return 0;
    }
    // Bytes that do not fill a whole item are ignored: length 6 at width 2 gives two items and
    // leaves the last byte unread.
    const std::uint32_t count = (length - 1) / width;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* p = list + 1 + i * width;
        union {
            std::uint8_t b;
            std::int16_t s;
            std::int32_t l;
        } item{};
        if (width == 1) {
            item.b = p[0];
        } else if (width == 2) {
            // Big-endian sign and magnitude, not two's complement: bytes 0x80 0x05 give -5, and
            // 0x01 0x2C give 300.
            const std::int32_t magnitude = ((p[0] & 0x7F) << 8) | p[1];
            item.s = static_cast<std::int16_t>(p[0] & 0x80 ? -magnitude : magnitude);
        } else {
            const std::int64_t magnitude =
                (std::int64_t{p[0] & 0x7F} << 24) | (std::int64_t{p[1]} << 16) | (std::int64_t{p[2]} << 8) | p[3];
            item.l = static_cast<std::int32_t>(p[0] & 0x80 ? -magnitude : magnitude);
        }
        // The token is made from the item as a name, converted to the stream's name type on the way.
        ValueSlot name{&item, itemType, 0};
        // The last argument is true while more items follow. A failure ends the list at once with
        // 0, and earlier items are not taken back here.
        if (!putTokenOfRun(state, s, a, b, &name, i + 1 < count)) return 0;
    }
    return 1;
}
