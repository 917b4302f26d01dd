// Fixed-point arithmetic of the synthesiser: 32-bit wrapping helpers, scaled product, Q15 ratio, dB to amplitude.
#pragma once

#include <cstdint>

namespace tts::synth {

// Sums and products of the sample path wrap in 32 bits, as the synthesiser's arithmetic is defined;
// these keep that wrap-around well defined in C++.
inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t wrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// A value stored into a 16-bit field keeps its low 16 bits.
inline int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

}  // namespace tts::synth

// a * x / 32768 for a 16-bit factor and a 32-bit value, x pre-shifted by its magnitude so the 32-bit
// product stays in range; rounds toward minus infinity. Inline, one compare per band: the filters call it
// three times per sample and section, and the band of a section's values rarely changes from one sample to
// the next, so the branches predict well (a branch-free form that looks the shift up is slower, as its
// latency lies on the filter's feedback path).
inline int32_t KlattScaledMul(int16_t a, int32_t x)
{
    // |x| < 2^k exactly when x + 2^k - 1 (in unsigned arithmetic) is below 2^(k+1) - 1.
    const auto below = [x](int k) { return static_cast<uint32_t>(x) + ((1u << k) - 1) < (2u << k) - 1; };
    if (below(16)) return tts::synth::wrapMul(a, x) >> 15;
    if (below(20)) return tts::synth::wrapMul(a, x >> 4) >> 11;
    if (below(24)) return tts::synth::wrapMul(a, x >> 8) >> 7;
    if (below(28)) return tts::synth::wrapMul(a, x >> 12) >> 3;
    return tts::synth::wrapMul(a, x >> 15);
}

// The same product in two steps, for a value that enters several products: the shift of x's band (0, 4, 8,
// 12 or 15, with the bounds of KlattScaledMul), and the product of a factor with a value of that band.
inline int KlattScaleBand(int32_t x)
{
    const auto below = [x](int k) { return static_cast<uint32_t>(x) + ((1u << k) - 1) < (2u << k) - 1; };
    if (below(16)) return 0;
    if (below(20)) return 4;
    if (below(24)) return 8;
    if (below(28)) return 12;
    return 15;
}
inline int32_t KlattScaledMulInBand(int16_t a, int32_t x, int band)
{
    return tts::synth::wrapMul(a, x >> band) >> (15 - band);
}

// num / den in Q15, rounded half up, saturated to +-32767 (also when den is 0 or |num| >= |den|).
int16_t KlattRatioQ15(int32_t num, int32_t den);

// About 10^(level / 20): 0 for levels of 0 or less, 1048576 from level 121 upward.
int32_t KlattLevelToAmp(int32_t level);
