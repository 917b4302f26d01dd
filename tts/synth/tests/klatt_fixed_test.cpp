// Fixed-point kernels: scaled product bands, Q15 ratios, level-to-amplitude conversion, noise sequence.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "klatt_fixed.h"
#include "klatt_resonator.h"
#include "klatt_tables.h"

namespace {

TEST(KlattScaledMul, BandsFollowTheMagnitudeOfX)
{
    // The pairs at 65535 and 65536 straddle the first band edge: 16384 * 65535 >> 15 drops a half
    // and gives 32767, while 65536 is first shifted to 4096 and then gives 2^26 >> 11 = 32768. The
    // small negative cases show that the shift rounds down, not towards zero: -15 >> 15 is -1.
    struct Case {
        int16_t a;
        int32_t x;
        int32_t expected;
    } cases[] = {
        {16384, 65535, 32767},
        {16384, 65536, 32768},
        {-3, 5, -1},
        {3, -5, -1},
        {16384, -65535, -32768},
        {16384, -65536, -32768},
        // Each band drops the low bits of x first: 2^20 + 15 loses its 15 in the third band.
        {32767, (1 << 20) + 15, (32767 * ((1 << 20) >> 8)) >> 7},
        {32767, (1 << 24) + 4095, (32767 * ((1 << 24) >> 12)) >> 3},
        {2, 1 << 28, 2 * ((1 << 28) >> 15)},
        {0, 123456789, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " * " << c.x);
        EXPECT_EQ(KlattScaledMul(c.a, c.x), c.expected);
    }
}

TEST(KlattScaledMul, ExtremeValuesWrapWithoutFault)
{
    // -32768 * (INT32_MIN >> 15) = 2^31: the product wraps in 32 bits.
    EXPECT_EQ(KlattScaledMul(-32768, INT32_MIN), INT32_MIN);
    // The largest positive pair stays just inside 32 bits: INT32_MAX >> 15 is 65535, and 32767 *
    // 65535 = 2147385345.
    EXPECT_EQ(KlattScaledMul(32767, INT32_MAX), static_cast<int32_t>(32767u * 65535u));
}

// The table-driven form and the two-step form (band, then product in that band) against the band-by-band
// definition, at both sides of every band edge, at the extremes and over seeded random factors and values.
TEST(KlattScaledMul, MatchesTheBandDefinitionEverywhere)
{
    const auto reference = [](int16_t a, int32_t x) {
        // Widened to 64 bits before negation, because the magnitude of INT32_MIN does not fit in
        // 32.
        const int64_t mag = x < 0 ? -static_cast<int64_t>(x) : x;
        const auto mul = [](int32_t p, int32_t q) {
            // Multiplying as unsigned makes a wrap well defined. It happens below the top band
            // too: for a = -32768 and x = -(2^20 - 1), x >> 4 is -65536 and the product is 2^31.
            return static_cast<int32_t>(static_cast<uint32_t>(p) * static_cast<uint32_t>(q));
        };
        // In each band the shift before the product and the one after it add up to 15 (0 + 15, 4 +
        // 11, 8 + 7, 12 + 3, 15 + 0), so the scale stays the same and only the number of dropped
        // low bits of x changes.
        if (mag < (int64_t{1} << 16)) return mul(a, x) >> 15;
        if (mag < (int64_t{1} << 20)) return mul(a, x >> 4) >> 11;
        if (mag < (int64_t{1} << 24)) return mul(a, x >> 8) >> 7;
        if (mag < (int64_t{1} << 28)) return mul(a, x >> 12) >> 3;
        return mul(a, x >> 15);
    };
    std::vector<int32_t> xs = {0, 1, -1, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    // Stops at bit 30 so that the power of two plus one still fits in int32_t; the extremes are
    // listed by hand above.
    for (int bit = 1; bit < 31; ++bit) {
        for (int32_t d = -1; d <= 1; ++d) {
            xs.push_back((int32_t{1} << bit) + d);
            xs.push_back(-(int32_t{1} << bit) - d);
        }
    }
    const int16_t as[] = {0, 1, -1, 3, -4, 12800, 16384, 32767, -32768};
    for (int32_t x : xs) {
        for (int16_t a : as) {
            ASSERT_EQ(KlattScaledMul(a, x), reference(a, x)) << a << " * " << x;
            // The band is derived from x alone, so one band value has to serve every factor a.
            ASSERT_EQ(KlattScaledMulInBand(a, x, KlattScaleBand(x)), reference(a, x)) << a << " * " << x;
        }
    }
    std::mt19937 random(20261227);
    for (int i = 0; i < 200000; ++i) {
        const auto a = static_cast<int16_t>(random());
        // The random shift spreads the magnitudes over all bands. Unshifted 32-bit values would
        // lie in the top band, at 2^28 or more, about seven times in eight.
        const auto x = static_cast<int32_t>(random()) >> (random() % 32);
        ASSERT_EQ(KlattScaledMul(a, x), reference(a, x)) << a << " * " << x;
        ASSERT_EQ(KlattScaledMulInBand(a, x, KlattScaleBand(x)), reference(a, x)) << a << " * " << x;
    }
}

TEST(KlattRatioQ15, FixedValues)
{
    // Results are rounded to nearest: 1/3 is 10922.67 and gives 10923. A ratio of one or more
    // saturates at 32767 with the sign of the quotient, and a zero denominator does the same with
    // the numerator's sign. The INT32_MIN rows cover a value that cannot be negated in 32 bits;
    // 65536 over it is -2^-15, exactly one step.
    struct Case {
        int32_t num, den;
        int16_t expected;
    } cases[] = {
        {1, 3, 10923},
        {1, 2, 16384},
        {-1, 2, -16384},
        {1, -2, -16384},
        {5, 5, 32767},
        {-5, 0, -32767},
        {0, 7, 0},
        {7, 5, 32767},
        {-7, 5, -32767},
        {-1, -2, 16384},
        {INT32_MIN, INT32_MIN, 32767},
        {1 << 16, INT32_MIN, -1},
        {1, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.num << " / " << c.den);
        EXPECT_EQ(KlattRatioQ15(c.num, c.den), c.expected);
    }
}

// The normalise-and-divide form of the ratio, valid for magnitudes below 65536.
int16_t normalizedRatio(int32_t num, int32_t den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const bool negative = num < 0;
    const uint32_t mag = negative ? static_cast<uint32_t>(-num) : static_cast<uint32_t>(num);
    int32_t result;
    if (den == 0 || mag >= static_cast<uint32_t>(den)) {
        result = 32767;
    } else if (mag == 0) {
        result = 0;
    } else {
        // The limit of 65536 comes from this shift: a larger magnitude would lose its high bits,
        // and a multiple of 65536 would become 0 and never leave the loop. Throughout, v equals
        // mag * 2^s.
        uint32_t v = mag << 16;
        int s = 16;
        while ((v & 0x80000000u) == 0) {
            v <<= 1;
            ++s;
        }
        uint32_t q = v / static_cast<uint32_t>(den);
        // Brings the quotient to mag * 2^31 / den whatever s was, so the top half is the Q15
        // result and bit 15 rounds it. For 1/3, s reaches 31, q is 715827882, its top half is
        // 10922 and bit 15 is set, giving 10923.
        q <<= (31 - s);
        result = static_cast<int32_t>((q >> 16) + ((q >> 15) & 1));
    }
    return static_cast<int16_t>(negative ? -result : result);
}

TEST(KlattRatioQ15, MatchesNormalizedDivisionBelow65536)
{
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int32_t> num(-65535, 65535);
    std::uniform_int_distribution<int32_t> den(-2000000, 2000000);
    for (int i = 0; i < 200000; ++i) {
        const int32_t n = num(rng);
        const int32_t d = den(rng);
        const int16_t expected = normalizedRatio(n, d);
        // Above 65535/65536 the rounded quotient would be 32768; the ratio saturates at 32767 instead.
        if (expected == -32768) continue;
        ASSERT_EQ(KlattRatioQ15(n, d), expected) << n << " / " << d;
    }
}

TEST(KlattRatioQ15, LargeMagnitudesKeepTheirHighBits)
{
    // 65536 / 131072 is one half; a multiple of 65536 also must not stall the normalisation.
    EXPECT_EQ(KlattRatioQ15(65536, 131072), 16384);
    EXPECT_EQ(KlattRatioQ15(100000, 300000), 10923);
    // The exact value is 32767.59, which would round to 32768, so this checks the cap for a ratio
    // still below one.
    EXPECT_EQ(KlattRatioQ15(79999, 80000), 32767);
}

TEST(KlattLevelToAmp, FixedValues)
{
    // The true amplitudes for levels 1 to 6 run from 1.12 to 1.995, all truncated to 1. Level 0 is
    // treated as silence and gives 0, although 10^0 is 1.
    for (int level = 1; level <= 6; ++level) EXPECT_EQ(KlattLevelToAmp(level), 1) << level;
    EXPECT_EQ(KlattLevelToAmp(0), 0);
    EXPECT_EQ(KlattLevelToAmp(-40), 0);
    EXPECT_EQ(KlattLevelToAmp(20), 9);
    EXPECT_EQ(KlattLevelToAmp(60), 989);
    EXPECT_EQ(KlattLevelToAmp(100), 99336);
    EXPECT_EQ(KlattLevelToAmp(120), 978368);
    // Everything above 120 shares one ceiling, 2^20, so even INT32_MAX gives a defined result.
    for (int level : {121, 122, 200, 100000, INT32_MAX}) EXPECT_EQ(KlattLevelToAmp(level), 1048576) << level;
}

TEST(KlattLevelToAmp, FollowsTwentyLogTen)
{
    // Starts at 40 because small integer results are too coarse for a relative tolerance: level 20
    // gives 9 where the formula says 10, already 10 % off.
    for (int level = 40; level <= 120; ++level) {
        const double expected = std::pow(10.0, level / 20.0);
        EXPECT_NEAR(KlattLevelToAmp(level) / expected, 1.0, 0.12) << level;
    }
}

TEST(KlattLevelMantissa, IsTwoToTheKOverTwenty)
{
    // The entries cover one doubling in twenty steps, from 16384 at k = 0; k = 20 would be 32768,
    // the start of the next doubling.
    for (int k = 0; k < 20; ++k) EXPECT_EQ(kKlattLevelMantissa[k], std::lround(16384.0 * std::pow(2.0, k / 20.0)));
}

TEST(KlattNoiseFill, SequenceFromSeedEight)
{
    int16_t out[4];
    // Each sample is the low 16 bits of the advanced seed, read as signed, and the returned seed
    // is the state after the last sample. That is why its low half equals out[3] and a second fill
    // can carry on from it.
    const uint32_t seed = KlattNoiseFill(out, 4, 8);
    EXPECT_EQ(out[0], 9159);
    EXPECT_EQ(out[1], 3706);
    EXPECT_EQ(out[2], 19345);
    EXPECT_EQ(out[3], -28740);
    EXPECT_EQ(static_cast<int16_t>(seed & 0xFFFF), -28740);
    // Continuing from the returned seed gives the same sequence as one long fill.
    int16_t longer[8];
    KlattNoiseFill(longer, 8, 8);
    int16_t rest[4];
    KlattNoiseFill(rest, 4, seed);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rest[i], longer[4 + i]);
    // A fill of zero samples must hand the seed back unchanged.
    EXPECT_EQ(KlattNoiseFill(out, 0, 77), 77u);
}

}  // namespace
