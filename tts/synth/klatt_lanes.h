// KlattScaledMul's band arithmetic four lanes at a time (x86-64 with AVX2), and whether the processor has it.
// The functions carry their instruction set, so a caller compiled for AVX2 takes them inline; others call
// them only after KlattHasAvx2().
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

// True where the processor runs AVX2 (asked once).
inline bool KlattHasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

namespace tts::synth {

// A value of each lane prepared for the products it enters: shifted by its band (KlattScaleBand), and the
// right shift that follows the product (15 - band).
struct BandedLanes {
    __m128i shifted, after;
};

// The band counts the bounds 2^16, 2^20, 2^24, 2^28 that |y| reaches. |y| is taken as unsigned (2^31 for
// INT32_MIN) and halved, so signed compares with half the bounds apply; the count picks the band from a byte
// table.
__attribute__((target("avx2"))) inline BandedLanes banded(__m128i y)
{
    const __m128i half = _mm_srli_epi32(_mm_abs_epi32(y), 1);
    const __m128i r16 = _mm_cmpgt_epi32(half, _mm_set1_epi32((1 << 15) - 1));
    const __m128i r20 = _mm_cmpgt_epi32(half, _mm_set1_epi32((1 << 19) - 1));
    const __m128i r24 = _mm_cmpgt_epi32(half, _mm_set1_epi32((1 << 23) - 1));
    const __m128i r28 = _mm_cmpgt_epi32(half, _mm_set1_epi32((1 << 27) - 1));
    const __m128i count =
        _mm_sub_epi32(_mm_setzero_si128(), _mm_add_epi32(_mm_add_epi32(r16, r20), _mm_add_epi32(r24, r28)));
    // Each lane's count is 0..4 in its low byte and 0 above, and entry 0 of the table is 0, which the bytes
    // above take.
    const __m128i band = _mm_shuffle_epi8(_mm_setr_epi8(0, 4, 8, 12, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), count);
    return {_mm_srav_epi32(y, band), _mm_sub_epi32(_mm_set1_epi32(15), band)};
}

// KlattScaledMulInBand of each lane, from the prepared value.
__attribute__((target("avx2"))) inline __m128i scaledInBand(__m128i a, BandedLanes x)
{
    return _mm_srav_epi32(_mm_mullo_epi32(a, x.shifted), x.after);
}

}  // namespace tts::synth

#endif
