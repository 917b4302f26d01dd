// Native numeric functions: their tables against the curves they sample, index edges, and coded lists written
// as tokens.
#include <gtest/gtest.h>

#include <cmath>

#include "../native_tables.h"
#include "support/runtime_fixture.h"
#include "tts/runtime/native_functions.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// The type tag has to match the member that is filled, because the native functions go by the tag
// to find the number. The empty braces zero the rest of the value.
TypedValue shortValue(std::int16_t v)
{
    TypedValue t{};
    t.type = kTypeShort;
    t.half = v;
    return t;
}
TypedValue longValue(std::int32_t v)
{
    TypedValue t{};
    t.type = kTypeLong;
    t.value.longValue = v;
    return t;
}

// These native functions take the runtime state first but are called with a null one throughout
// these tests, as they work from their arguments and the tables alone.
std::int32_t table101(std::int16_t x)
{
    TypedValue in = shortValue(x), out = shortValue(0);
    rtNatTable101(nullptr, &in, &out);
    return out.half;
}

// The exponential factors are floor(16384 e^(-i / d)) for d 2048, 128 and 8; together they make e^(-m / 2048)
// for every m the native function splits into its three 4-bit parts.
TEST(NativeTables, ExponentialFactorsComposeTheDecay)
{
    for (int k = 0; k < 16; ++k) {
        EXPECT_NEAR(kExp0[k], std::floor(16384 * std::exp(-k / 2048.0)), 1) << k;
        EXPECT_NEAR(kExp1[k], std::floor(16384 * std::exp(-k / 128.0)), 1) << k;
        EXPECT_NEAR(kExp2[k], std::floor(16384 * std::exp(-k / 8.0)), 1) << k;
    }
    // The range covers every exponent the three digits can form with a top digit below 8. Steps of
    // 7 still take the lowest digit through all its 16 values.
    for (int m = 0; m < 8 * 256; m += 7) {
        // Each factor is scaled by 16384, so every product is shifted back by 14 bits. For m = 300
        // the digits are 1, 2 and 12, standing for 256 + 32 + 12.
        const std::int32_t low = (std::int32_t{kExp1[(m >> 4) & 15]} * kExp0[m & 15]) >> 14;
        const std::int32_t factor = (low * kExp2[(m >> 8) & 15]) >> 14;
        // The tolerance of 6 covers the rounding down in the three table entries and in both
        // shifts.
        EXPECT_NEAR(factor, 16384 * std::exp(-m / 2048.0), 6) << m;
    }
    // The downstep factors rise with the level, from 1 (Q7) at level 0.
    EXPECT_EQ(kLevelTable[0], 128);
    for (int k = 1; k < 10; ++k) EXPECT_GT(kLevelTable[k], kLevelTable[k - 1]) << k;
}

// The sampled tables follow their curves throughout.
TEST(NativeTables, FollowTheirCurves)
{
    // Entry k samples the curve at 16k. Entry 0 is left out because the logarithm of 0 does not
    // exist.
    for (int k = 1; k < 265; ++k) EXPECT_NEAR(kSlopeTable[k], 2048 * std::log(16.0 * k), 0.51) << k;
    for (int k = 0; k < 175; ++k) EXPECT_NEAR(kTable2400[k], std::exp((2400 + 16.0 * k) / 600), 0.51) << k;
    // Entries here lie up to 4.5 off the curve, so the tolerance is wider than the half unit that
    // plain rounding would need.
    for (int k = 1; k < 161; ++k) EXPECT_NEAR(kTable5120[k], 600 * std::log(32.0 * k), 4.5) << k;
    for (int k = 0; k < 151; ++k) EXPECT_NEAR(kTable151[k], 100 * std::exp((50 - k) / 25.0), 0.51) << k;
    for (int k = 0; k < 100; ++k) {
        EXPECT_LE(kTable101[k], kTable101[k + 1]) << k;
        // In whole numbers, a quotient above 1003 means that each entry is at least 0.4 per cent
        // above the one before.
        EXPECT_GT(kTable101[k + 1] * 1000 / kTable101[k], 1003) << k;  // strictly rising pitch
    }
}

TEST(NativeFunctions, Table101ClampsItsIndex)
{
    // An index below 0 takes the first entry and one above 100 takes the last.
    EXPECT_EQ(table101(-5), 400);
    EXPECT_EQ(table101(250), 4221);
    EXPECT_EQ(table101(3), 407);
}

// The voice's Midline is a long: the baseline reached it as 0 when the table wrote only the short half.
TEST(NativeFunctions, Table101FillsALongResult)
{
    TypedValue in = shortValue(3), out = longValue(0);
    rtNatTable101(nullptr, &in, &out);
    EXPECT_EQ(out.value.longValue, 407);
}

TEST(NativeFunctions, Table151WritesALong)
{
    // The result starts at -7 so that an unwritten value would show. Index -1 is held at 0, where
    // 100 e^2 rounds to 739, and 400 is held at 150, where 100 e^-4 rounds to 2.
    TypedValue in = shortValue(-1), out = longValue(-7);
    rtNatTable151(nullptr, &in, &out);
    EXPECT_EQ(out.value.longValue, 739);
    in = shortValue(400);
    rtNatTable151(nullptr, &in, &out);
    EXPECT_EQ(out.value.longValue, 2);
}

std::int32_t slope(std::int16_t n, std::int16_t x, std::int16_t a, std::int16_t b)
{
    // The result starts at 99, so a 0 in the checks below was really written.
    TypedValue vn = shortValue(n), vx = shortValue(x), va = shortValue(a), vb = shortValue(b), out = shortValue(99);
    rtNatSlope(nullptr, &vn, &vx, &va, &vb, &out);
    return out.half;
}

// Recomputes the interpolated logarithm that the slope function should use. Samples are 16 apart,
// so v = 100 gives k = 6 and f = 4, a quarter of the way from entry 6 to entry 7. An exact sample
// returns early and never reads the entry after it.
std::int32_t slopeReference(std::int32_t v)
{
    v = std::clamp(v, 0, 4208);
    const std::int32_t k = v / 16, f = v % 16;
    return f == 0 ? kSlopeTable[k] : kSlopeTable[k] + (((kSlopeTable[k + 1] - kSlopeTable[k]) * f) >> 4);
}

// The function takes the table value at x minus the one at x + d and divides by the count n, its
// first argument. Expected values come from the tables themselves, so these checks cover the
// arithmetic and not the samples.
TEST(NativeFunctions, Slope)
{
    // x + a*b < 1: d = 20 - x.
    EXPECT_EQ(slope(2, 10, -5, 6), (slopeReference(10) - slopeReference(20)) / 2);
    // d = a*b; interpolated between samples, argument clamped at 4208.
    EXPECT_EQ(slope(3, 100, 4, 10), (slopeReference(100) - slopeReference(140)) / 3);
    // The end point 4000 + 500 is held at 4208, which is entry 263, while 4000 is entry 250.
    EXPECT_EQ(slope(1, 4000, 50, 10), kSlopeTable[250] - kSlopeTable[263]);
    // d = 0 gives 0 (x = 20 with a*b = -20 makes 20 - x = 0).
    EXPECT_EQ(slope(1, 20, -4, 5), 0);
    EXPECT_EQ(slope(1, 300, 0, 9), 0);
    // Negative rate halves truncate toward zero.
    EXPECT_EQ(slope(7, 50, 1, 1),
              (kSlopeTable[3] + (((kSlopeTable[4] - kSlopeTable[3]) * 2) >> 4) -
               (kSlopeTable[3] + (((kSlopeTable[4] - kSlopeTable[3]) * 3) >> 4))) /
                  7);
    // A zero count does not trap.
    EXPECT_EQ(slope(0, 100, 4, 10), 0);
}

// The value is multiplied by e^(-m / 2048), where m is the product a*b held between 0 and 2047.
std::int32_t expScale(std::int16_t v, std::int16_t b, std::int16_t a)
{
    TypedValue vv = shortValue(v), vb = shortValue(b), va = shortValue(a), out = shortValue(0);
    rtNatExpScale(nullptr, &vv, &vb, &va, &out);
    return out.half;
}

TEST(NativeFunctions, ExpScale)
{
    EXPECT_EQ(expScale(1234, 0, 99), 1234);  // rate 0: unchanged
    EXPECT_EQ(expScale(1234, 5, 0), 1234);  // a*b = 0: factor 16384
    EXPECT_EQ(expScale(1234, 3, -7), 1234);  // negative product clamped to 0
    // m = 2047 (clamped): all three digits used.
    const std::int32_t f = (((kExp1[15] * kExp0[15]) >> 14) * kExp2[7]) >> 14;
    EXPECT_EQ(expScale(10000, 100, 100), (f * 10000) >> 14);
    // Follows e^(-m/2048) closely.
    EXPECT_NEAR(expScale(16000, 1, 1000), 16000 * std::exp(-1000 / 2048.0), 8);
    // A result beyond 16 bits is capped (v larger than the factor allows only with a long value).
    TypedValue big = longValue(40000), vb = shortValue(1), va = shortValue(1), out = shortValue(0);
    rtNatExpScale(nullptr, &big, &vb, &va, &out);
    EXPECT_EQ(out.half, 32767);
}

TEST(NativeFunctions, ScaleByLevel)
{
    // The first value is scaled by a level factor in 128ths, the second by a percentage. Level 12
    // lies past the ten entries and is held to the range, giving 100 * 995 >> 7 = 777. Level -3
    // gets 298 and not entry 0, which is 128. For negative values the shift rounds down, -494.5 to
    // -495, while the division drops the fraction, -49.5 to -49.
    struct Case {
        std::int16_t level, a, b, wantA, wantB;
    } cases[] = {
        {12, 100, 1000, 100 * 995 >> 7, 1000 * 96 / 100},  {-3, 100, 1000, 100 * 298 >> 7, 1000 * 96 / 100},
        {4, 256, 777, 256 * 468 >> 7, 777 * 99 / 100},     {5, 256, 777, 256 * 544 >> 7, 777 * 100 / 100},
        {6, -100, -50, (-100 * 633) >> 7, -50 * 99 / 100},
    };
    for (const Case& c : cases) {
        // Both values are scaled in place, so every case needs fresh ones.
        TypedValue level = shortValue(c.level), a = shortValue(c.a), b = shortValue(c.b);
        rtNatScaleByLevel(nullptr, &level, &a, &b);
        EXPECT_EQ(a.half, c.wantA) << c.level;
        EXPECT_EQ(b.half, c.wantB) << c.level;
    }
}

// The sign follows the dividend as in C++, but two cases need care of their own. A divisor of 0
// gives the dividend back, and INT32_MIN by -1 must give 0, although the plain operator overflows
// there.
TEST(NativeFunctions, RemainderFollowsTheDividendAndSurvivesZero)
{
    struct Case {
        std::int32_t a, b, want;
    } cases[] = {{17, 5, 2},
                 {-17, 5, -2},
                 {17, -5, 2},
                 {-17, -5, -2},
                 {42, 0, 42},
                 {INT32_MIN, -1, 0},
                 {INT32_MIN, 7, INT32_MIN % 7}};
    for (const Case& c : cases) {
        TypedValue a = longValue(c.a), b = longValue(c.b), out = longValue(123);
        rtNatRemainder(nullptr, &a, &b, &out);
        EXPECT_EQ(out.value.longValue, c.want) << c.a << " % " << c.b;
    }
}

TEST(NativeFunctions, Interpolations)
{
    // Samples start at 2400 and lie 16 apart, up to 5184 for the last one. Arguments outside that
    // range take the nearest end.
    auto at2400 = [](std::int16_t x) {
        TypedValue in = shortValue(x), out = shortValue(0);
        rtNatInterp2400(nullptr, &in, &out);
        return out.half;
    };
    // Samples start at 0 and lie 32 apart, up to 5120 for the last one.
    auto at5120 = [](std::int16_t x) {
        TypedValue in = shortValue(x), out = shortValue(0);
        rtNatInterp5120(nullptr, &in, &out);
        return out.half;
    };
    EXPECT_EQ(at2400(6000), 5653);
    EXPECT_EQ(at2400(5184), 5653);
    EXPECT_EQ(at2400(2408), 55 + ((56 - 55) * 8 >> 4));
    EXPECT_EQ(at2400(100), 55);
    // 2424 lies halfway between entries 1 and 2, which gives 56 + 1 = 57.
    EXPECT_EQ(at2400(2424), 56 + ((58 - 56) * 8 >> 4));
    EXPECT_EQ(at5120(0), 0);
    EXPECT_EQ(at5120(-40), 0);
    EXPECT_EQ(at5120(16), 2079 * 16 >> 5);
    EXPECT_EQ(at5120(32), 2079);
    EXPECT_EQ(at5120(9000), 5121);
    // 100 is entry 3 plus 4 of 32 steps, so 172 * 4 >> 5 = 21 is added and the result is 2760.
    EXPECT_EQ(at5120(100), 2739 + (((2911 - 2739) * 4) >> 5));
}

TEST(NativeFunctions, NumberCopies)
{
    std::int16_t s = 0;
    std::int32_t l = 0;
    TypedValue sv = shortValue(-12), lv = longValue(0x12345678);
    // The last argument tells the width of the target, and the value's own tag tells the width of
    // the source. Widening keeps the sign, narrowing keeps the low 16 bits.
    rtGetNumber(nullptr, &sv, &l, kTypeLong);
    EXPECT_EQ(l, -12);
    rtGetNumber(nullptr, &lv, &s, kTypeShort);
    EXPECT_EQ(s, 0x5678);
    // A pointer holds no number, so the call leaves the target as it was.
    TypedValue pointer{};
    pointer.type = kTypePointer;
    s = 9;
    rtGetNumber(nullptr, &pointer, &s, kTypeShort);
    EXPECT_EQ(s, 9);

    std::int16_t n16 = -3;
    std::int32_t n32 = 0x10002;
    // In this direction the tag of the destination decides the width: -3 is widened into the long,
    // and 0x10002 loses its upper half in the short.
    rtPutNumber(nullptr, &n16, kTypeShort, &lv);
    EXPECT_EQ(lv.value.longValue, -3);
    rtPutNumber(nullptr, &n32, kTypeLong, &sv);
    EXPECT_EQ(sv.half, 2);
}

class CodedListTest : public RuntimeTest {
protected:
    // Sets the left and right marks of one stream, the span whose tokens rtPutCodedList()
    // replaces.
    void window(std::uint32_t s, SyncMark* a, SyncMark* b)
    {
        state->left = pointerAt(a, s);
        state->right = pointerAt(b, s);
    }
};

TEST_F(CodedListTest, ShortItemsAreSignMagnitude)
{
    build(kMs, {});
    window(kMs, begin(), end());
    // The first byte gives the item type, here two-byte items with the high byte first. The top
    // bit is the sign and the rest the magnitude, so 0x8005 is -5 and 0xFFFF is -32767, not -1.
    const std::uint8_t list[] = {202, 0x80, 0x05, 0x00, 0x07, 0xFF, 0xFF};
    EXPECT_EQ(rtPutCodedList(state, kMs, list, sizeof list, 0), 1);
    EXPECT_EQ(dump(kMs), "| -5 | 7 | -32767 |");
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(CodedListTest, ConvertsItemsToTheNameType)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI});
    window(kPhone, begin(), end());
    // Type 199 has one byte per item. The three new phones replace the two that were built.
    const std::uint8_t bytes[] = {199, kPhoneS, kPhoneT, kPhoneU};
    EXPECT_EQ(rtPutCodedList(state, kPhone, bytes, sizeof bytes, 0), 1);
    EXPECT_EQ(dump(kPhone), "| 7 | 5 | 3 |");
    // Per-name defaults come with each token.
    auto* t = asToken(markForward(begin(), kPhone));
    EXPECT_EQ(rtTokenData(t)[4], 0x40 + kPhoneS);

    build(kWord, {});
    window(kWord, begin(), end());
    // Type 201 has four bytes per item, again as sign and magnitude: 0x80000100 is -256.
    const std::uint8_t longs[] = {201, 0x80, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2A};
    EXPECT_EQ(rtPutCodedList(state, kWord, longs, sizeof longs, 0), 1);
    EXPECT_EQ(dump(kWord), "| -256 | 42 |");
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(CodedListTest, TypeByteAloneEmptiesTheWindowAndBadTypesFail)
{
    std::vector<SyncMark*> m = build(kMs, {30, 40, 50});
    // The window spans 40 and 50 only, so 30 must survive the emptying.
    window(kMs, m[1], m[3]);
    const std::uint8_t empty[] = {202};
    EXPECT_EQ(rtPutCodedList(state, kMs, empty, 1, 0), 1);
    EXPECT_EQ(dump(kMs), "| 30 | |");
    // An unknown type byte returns 0, and the structure must still be consistent after the
    // refusal.
    const std::uint8_t bad[] = {198, 1};
    EXPECT_EQ(rtPutCodedList(state, kMs, bad, sizeof bad, 0), 0);
    EXPECT_EQ(checkStructure(state), "");
}

}  // namespace
