// Second-order section arithmetic: coefficient derivation, smoothing, inversion and the filter kernels.
#include "klatt_resonator.h"

#include <algorithm>
#include <climits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "klatt_fixed.h"

using namespace tts::synth;

void KlattPoleCoefficients(KlattResonator* s, int16_t r, int16_t k)
{
    int16_t c = low16((-r * r) >> 15);
    int16_t b = low16((r * k) >> 15);
    b = low16(b & ~1);
    c = low16(c & ~3);
    s->a = low16(8192 - (b >> 1) - (c >> 2));
    s->b = b;
    s->c = c;
    s->shiftA = 2;
    s->shiftB = 1;
}

void KlattSmoothSteps(KlattResonator* s, int32_t freq, int32_t bw)
{
    if (s->prevFreq == 0 || (freq == s->prevFreq && bw == s->prevBw)) {
        s->steps = 0;
        return;
    }
    s->steps = 3;
    const int16_t db = low16((s->b - s->prevB) >> 2);
    const int16_t dc = low16((s->c - s->prevC) >> 2);
    for (int k = 1; k <= 3; ++k) {
        const int16_t stepC = low16(low16(s->prevC + k * dc) & ~3);
        const int16_t stepB = low16(low16(s->prevB + k * db) & ~1);
        s->stepC[k - 1] = stepC;
        s->stepB[k - 1] = stepB;
        s->stepA[k - 1] = low16(8192 - (stepB >> 1) - (stepC >> 2));
    }
}

KlattZeroCoefficients KlattInvertCoefficients(int16_t a, int16_t b, int16_t c)
{
    KlattZeroCoefficients z;
    z.b = low16((-8 * b) / a);
    z.c = low16((-4 * c) / a);
    z.a = low16(16 - z.b - z.c);
    return z;
}

void KlattInvertSteps(KlattResonator* s)
{
    if (s->steps == 0) return;
    for (int k = 0; k < 3; ++k) {
        const KlattZeroCoefficients z = KlattInvertCoefficients(s->stepA[k], s->stepB[k], s->stepC[k]);
        s->stepA[k] = z.a;
        s->stepB[k] = z.b;
        s->stepC[k] = z.c;
    }
}

namespace {

int32_t resonateOne(int16_t a, int16_t b, int16_t c, int32_t x, int32_t y1, int32_t y2)
{
    return wrapAdd(wrapAdd(KlattScaledMul(c, y2), wrapMul(2, KlattScaledMul(b, y1))), wrapMul(4, KlattScaledMul(a, x)));
}

int32_t antiResonateOne(int16_t a, int16_t b, int16_t c, int32_t x, int32_t x1, int32_t x2)
{
    return wrapAdd(wrapAdd(wrapMul(a, x) >> 4, wrapMul(b, x1) >> 4), wrapMul(c, x2) >> 4);
}

}  // namespace

// The first samples of a block take the smoothing ramp's steps while any are left; the rest run with the
// steady coefficients held in registers.
void KlattResonate(KlattResonator* s, int32_t* buffer, int n)
{
    if (s->hold == 0) return;
    int32_t y1 = s->y1;
    int32_t y2 = s->y2;
    int i = 0;
    for (; i < n && s->steps > 0; ++i, --s->steps) {
        const int k = 3 - s->steps;
        const int32_t y = resonateOne(s->stepA[k], s->stepB[k], s->stepC[k], buffer[i], y1, y2);
        buffer[i] = y;
        y2 = y1;
        y1 = y;
    }
    const int16_t a = s->a, b = s->b, c = s->c;
    for (; i < n; ++i) {
        const int32_t y = resonateOne(a, b, c, buffer[i], y1, y2);
        buffer[i] = y;
        y2 = y1;
        y1 = y;
    }
    s->y1 = y1;
    s->y2 = y2;
}

namespace {

// Up to three sections with steady coefficients over buffer[from..n), one sample through all of them before
// the next: each section's feedback path is independent of the others', so their work overlaps. The band of
// each value is found once, when it is made, and serves every product it enters (the input term of the next
// section, the feedback terms of the next two samples): a third of the comparisons, and of their
// mispredictions on a signal that swings through the bands every period.
template<int N> void resonateSteadyChain(KlattResonator* const* sections, int32_t* buffer, int from, int n)
{
    int16_t a[N], b[N], c[N];
    int32_t y1[N], y2[N];
    int band1[N], band2[N];
#pragma GCC unroll 3
    for (int k = 0; k < N; ++k) {
        a[k] = sections[k]->a;
        b[k] = sections[k]->b;
        c[k] = sections[k]->c;
        y1[k] = sections[k]->y1;
        y2[k] = sections[k]->y2;
        band1[k] = KlattScaleBand(y1[k]);
        band2[k] = KlattScaleBand(y2[k]);
    }
    for (int i = from; i < n; ++i) {
        int32_t x = buffer[i];
        int bandX = KlattScaleBand(x);
#pragma GCC unroll 3
        for (int k = 0; k < N; ++k) {
            const int32_t y = wrapAdd(wrapAdd(KlattScaledMulInBand(c[k], y2[k], band2[k]),
                                              wrapMul(2, KlattScaledMulInBand(b[k], y1[k], band1[k]))),
                                      wrapMul(4, KlattScaledMulInBand(a[k], x, bandX)));
            y2[k] = y1[k];
            band2[k] = band1[k];
            y1[k] = y;
            band1[k] = KlattScaleBand(y);
            x = y;
            bandX = band1[k];
        }
        buffer[i] = x;
    }
#pragma GCC unroll 3
    for (int k = 0; k < N; ++k) {
        sections[k]->y1 = y1[k];
        sections[k]->y2 = y2[k];
    }
}

}  // namespace

#if defined(__x86_64__)
namespace {

// KlattScaleBand of each lane: the count of the bounds 2^16, 2^20, 2^24, 2^28 the magnitude is not below,
// times four, at most 15. The unsigned comparisons are signed ones of values with the sign bit flipped.
__attribute__((target("avx2"))) __m256i scaleBands(__m256i y)
{
    const __m256i flip = _mm256_set1_epi32(INT32_MIN);
    __m256i below = _mm256_setzero_si256();
    for (int k = 16; k <= 28; k += 4) {
        const __m256i u = _mm256_xor_si256(_mm256_add_epi32(y, _mm256_set1_epi32((1 << k) - 1)), flip);
        const __m256i limit = _mm256_set1_epi32(static_cast<int32_t>(((2u << k) - 1) ^ 0x80000000u));
        below = _mm256_add_epi32(below, _mm256_cmpgt_epi32(limit, u));  // -1 per bound it is below
    }
    const __m256i shift = _mm256_slli_epi32(_mm256_add_epi32(below, _mm256_set1_epi32(4)), 2);
    return _mm256_min_epi32(shift, _mm256_set1_epi32(15));
}

// KlattScaledMulInBand of each lane.
__attribute__((target("avx2"))) __m256i scaledInBand(__m256i a, __m256i x, __m256i band)
{
    const __m256i product = _mm256_mullo_epi32(a, _mm256_srav_epi32(x, band));
    return _mm256_srav_epi32(product, _mm256_sub_epi32(_mm256_set1_epi32(15), band));
}

// Up to eight steady sections over buffer[from..n), one section per lane, as a wavefront: at step t lane k
// takes sample t - k, whose input lane k - 1 made at the step before, so every section's recurrence runs
// at once. Lanes outside the wavefront compute but keep their state. The same integer operations as the
// scalar chain, so the same samples.
__attribute__((target("avx2"))) void resonateSteadyWavefront(KlattResonator* const* sections, int m, int32_t* buffer,
                                                             int from, int n)
{
    alignas(32) int32_t a[8] = {}, b[8] = {}, c[8] = {}, y1[8] = {}, y2[8] = {};
    for (int k = 0; k < m; ++k) {
        a[k] = sections[k]->a;
        b[k] = sections[k]->b;
        c[k] = sections[k]->c;
        y1[k] = sections[k]->y1;
        y2[k] = sections[k]->y2;
    }
    const __m256i va = _mm256_load_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i vb = _mm256_load_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i vc = _mm256_load_si256(reinterpret_cast<const __m256i*>(c));
    __m256i vy1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(y1));
    __m256i vy2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(y2));
    __m256i band1 = scaleBands(vy1), band2 = scaleBands(vy2);
    __m256i out = _mm256_setzero_si256(), outBand = _mm256_setzero_si256();
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i up = _mm256_setr_epi32(0, 0, 1, 2, 3, 4, 5, 6);  // lane k takes lane k - 1
    const __m256i last = _mm256_set1_epi32(m - 1);
    const __m256i used = _mm256_cmpgt_epi32(_mm256_set1_epi32(m), lanes);
    const int len = n - from;
    alignas(32) int32_t inputBands[8] = {};  // of the inputs from the last multiple of 8 on, found together
    for (int t = 0; t < len + m - 1; ++t) {
        if ((t & 7) == 0 && t < len) {
            __m256i next;
            if (len - t >= 8) {
                next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buffer + from + t));
            } else {
                alignas(32) int32_t tail[8] = {};
                std::copy(buffer + from + t, buffer + n, tail);
                next = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
            }
            _mm256_store_si256(reinterpret_cast<__m256i*>(inputBands), scaleBands(next));
        }
        const int32_t input = t < len ? buffer[from + t] : 0;
        const int32_t inputBand = t < len ? inputBands[t & 7] : 0;
        const __m256i x = _mm256_blend_epi32(_mm256_permutevar8x32_epi32(out, up), _mm256_set1_epi32(input), 1);
        const __m256i bandX =
            _mm256_blend_epi32(_mm256_permutevar8x32_epi32(outBand, up), _mm256_set1_epi32(inputBand), 1);
        const __m256i y = _mm256_add_epi32(
            _mm256_add_epi32(scaledInBand(vc, vy2, band2), _mm256_slli_epi32(scaledInBand(vb, vy1, band1), 1)),
            _mm256_slli_epi32(scaledInBand(va, x, bandX), 2));
        const __m256i bandY = scaleBands(y);
        // Lane k takes a sample at this step when 0 <= t - k < len.
        const __m256i active = _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(t + 1), lanes),
                                                                 _mm256_cmpgt_epi32(lanes, _mm256_set1_epi32(t - len))),
                                                used);
        vy2 = _mm256_blendv_epi8(vy2, vy1, active);
        band2 = _mm256_blendv_epi8(band2, band1, active);
        vy1 = _mm256_blendv_epi8(vy1, y, active);
        band1 = _mm256_blendv_epi8(band1, bandY, active);
        out = y;
        outBand = bandY;
        if (t >= m - 1) buffer[from + t - (m - 1)] = _mm256_cvtsi256_si32(_mm256_permutevar8x32_epi32(y, last));
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(y1), vy1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(y2), vy2);
    for (int k = 0; k < m; ++k) {
        sections[k]->y1 = y1[k];
        sections[k]->y2 = y2[k];
    }
}

bool hasAvx2()
{
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

}  // namespace
#endif

namespace {

// The ramps (at most the first three samples) through the sections one after another, then the steady
// part: wavefront says whether it may run in vector lanes.
void resonateChain(KlattResonator* const* sections, int count, int32_t* buffer, int n, bool wavefront)
{
    if (n <= 0) return;
    constexpr int kPart = 8;
    for (int start = 0; start < count; start += kPart) {
        KlattResonator* active[kPart];
        int m = 0;
        int ramp = 0;
        for (int k = start; k < count && k < start + kPart; ++k) {
            if (sections[k]->hold == 0) continue;
            active[m++] = sections[k];
            ramp = std::max<int>(ramp, sections[k]->steps);
        }
        ramp = std::min(ramp, n);
        if (ramp > 0) {
            for (int j = 0; j < m; ++j) KlattResonate(active[j], buffer, ramp);
        }
#if defined(__x86_64__)
        if (wavefront && m >= 2 && ramp < n) {
            resonateSteadyWavefront(active, m, buffer, ramp, n);
            continue;
        }
#else
        (void)wavefront;
#endif
        int j = 0;
        for (; m - j >= 3; j += 3) resonateSteadyChain<3>(active + j, buffer, ramp, n);
        if (m - j == 2) resonateSteadyChain<2>(active + j, buffer, ramp, n);
        if (m - j == 1) resonateSteadyChain<1>(active + j, buffer, ramp, n);
    }
}

}  // namespace

// The steady part runs in vector lanes where the processor has them (x86-64 with AVX2).
void KlattResonateChain(KlattResonator* const* sections, int count, int32_t* buffer, int n)
{
#if defined(__x86_64__)
    resonateChain(sections, count, buffer, n, hasAvx2());
#else
    resonateChain(sections, count, buffer, n, false);
#endif
}

void KlattResonateChainScalar(KlattResonator* const* sections, int count, int32_t* buffer, int n)
{
    resonateChain(sections, count, buffer, n, false);
}

void KlattAntiResonate(KlattResonator* s, const KlattZeroCoefficients* zero, int32_t* buffer, int n)
{
    if (s->hold == 0) return;
    int32_t x1 = s->y1;
    int32_t x2 = s->y2;
    int i = 0;
    for (; i < n && s->steps > 0; ++i, --s->steps) {
        const int k = 3 - s->steps;
        const int32_t x = buffer[i];
        buffer[i] = antiResonateOne(s->stepA[k], s->stepB[k], s->stepC[k], x, x1, x2);
        x2 = x1;
        x1 = x;
    }
    const int16_t a = zero->a, b = zero->b, c = zero->c;
    for (; i < n; ++i) {
        const int32_t x = buffer[i];
        buffer[i] = antiResonateOne(a, b, c, x, x1, x2);
        x2 = x1;
        x1 = x;
    }
    s->y1 = x1;
    s->y2 = x2;
}

void KlattRingDown(KlattResonator* s, int32_t* buffer, int n)
{
    int32_t y1 = s->y1;
    int32_t y2 = s->y2;
    for (int i = 0; i < n; ++i) {
        const int32_t y = wrapAdd(KlattScaledMul(s->c, y2), wrapMul(2, KlattScaledMul(s->b, y1)));
        buffer[i] = y;
        y2 = y1;
        y1 = y;
    }
    s->y1 = y1;
    s->y2 = y2;
}

void KlattAddScaledNoise(const int16_t* noise, int16_t gain, int32_t* buffer, int n)
{
    for (int i = 0; i < n; ++i) buffer[i] = wrapAdd(buffer[i], KlattScaledMul(gain, 16 * noise[i]));
}

void KlattAddScaled(const int32_t* source, int16_t gain, int32_t* buffer, int n)
{
    for (int i = 0; i < n; ++i) buffer[i] = wrapAdd(buffer[i], KlattScaledMul(gain, source[i]));
}

void KlattZero(int32_t* buffer, int n)
{
    for (int i = 0; i < n; ++i) buffer[i] = 0;
}

uint32_t KlattNoiseFill(int16_t* out, int n, uint32_t seed)
{
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = static_cast<int16_t>(seed & 0xFFFFu);
    }
    return seed;
}
