// Second-order section arithmetic: coefficient derivation, smoothing, inversion and the filter kernels.
#include "klatt_resonator.h"

#include <algorithm>
#include <climits>

#include "klatt_fixed.h"
#include "klatt_lanes.h"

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
// Everything down to the pop below is compiled for AVX2 (lambdas included) and runs only where the processor
// has it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace {

constexpr int kWavefrontMax = 256;  // samples per wavefront call

// Up to eight steady sections over buffer[from..n) (at most kWavefrontMax samples), one section per lane, as
// a wavefront: at step t lane k takes sample t - k, whose input lane k - 1 made at the step before, so every
// section's recurrence runs at once. The lanes are H groups of four (128-bit registers): the move of a value
// to the next lane lies on the critical path, and within 128 bits it is a byte shift as fast as an addition,
// while a move across the halves of a 256-bit register takes several times as long. Each output is
// prepared once (band, shift) for the products it enters; the input term of lane k is made in lane k - 1
// with lane k's coefficient and then moved up; the term of y2 is made a step ahead, off the critical path;
// the first section's input terms are made for the whole call before the steps. A lane beyond the sections
// has zero coefficients and history and stays zero; in the first and last m - 1 steps the lanes outside the
// wavefront keep their state. The outputs of the last 16 steps are kept for the block's output and the
// sections' end states. With Tail the last section runs in scalar registers beside the lanes (five sections:
// one group of four and the fifth, in place of a second group for one lane). The same integer operations as
// the scalar chain, so the same samples.
template<int H, bool Tail>
void resonateSteadyWavefront(KlattResonator* const* sections, int m, int32_t* buffer, int from, int n)
{
    const int mv = Tail ? m - 1 : m;  // sections in vector lanes
    alignas(16) int32_t aNext[8] = {}, b[8] = {}, c[8] = {}, y1[8] = {}, y2[8] = {};
    for (int k = 0; k < m; ++k) {
        if (k > 0) aNext[k - 1] = sections[k]->a;
        b[k] = sections[k]->b;
        c[k] = sections[k]->c;
        y1[k] = sections[k]->y1;
        y2[k] = sections[k]->y2;
    }
    const int len = n - from;
    // 4 * (a0 x) of each input sample, then zeros for the steps that drain the wavefront.
    alignas(16) int32_t firstTerms[kWavefrontMax + 16];
    {
        const __m128i a0 = _mm_set1_epi32(sections[0]->a);
        int t = 0;
        for (; t + 4 <= len; t += 4) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buffer + from + t));
            _mm_store_si128(reinterpret_cast<__m128i*>(firstTerms + t), _mm_slli_epi32(scaledInBand(a0, banded(x)), 2));
        }
        alignas(16) int32_t rest[4] = {};
        std::copy(buffer + from + t, buffer + n, rest);
        const __m128i x = _mm_load_si128(reinterpret_cast<const __m128i*>(rest));
        _mm_store_si128(reinterpret_cast<__m128i*>(firstTerms + t), _mm_slli_epi32(scaledInBand(a0, banded(x)), 2));
        std::fill(firstTerms + len, firstTerms + len + 9, 0);
    }
    __m128i va[H], vb[H], vc[H], term[H], cTerm[H];
    BandedLanes p1[H];
#pragma GCC unroll 2
    for (int h = 0; h < H; ++h) {
        va[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(aNext + 4 * h));
        vb[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(b + 4 * h));
        vc[h] = _mm_load_si128(reinterpret_cast<const __m128i*>(c + 4 * h));
        p1[h] = banded(_mm_load_si128(reinterpret_cast<const __m128i*>(y1 + 4 * h)));
        cTerm[h] = scaledInBand(vc[h], banded(_mm_load_si128(reinterpret_cast<const __m128i*>(y2 + 4 * h))));
        term[h] = _mm_set1_epi32(firstTerms[0]);  // 4 * (a x) of each lane at this step (lane 0's is what counts)
    }
    alignas(16) int32_t history[16][8];
    // The last section in scalar registers (Tail): it takes sample t - mv at step t, its input term the one
    // the last lane made at step t - 1 (`carry`), and each output's band is found once.
    int32_t carry = 0;
    const int16_t tb = sections[m - 1]->b, tc = sections[m - 1]->c;
    int32_t ty1 = sections[m - 1]->y1, ty2 = sections[m - 1]->y2;
    int tBand1 = KlattScaleBand(ty1), tBand2 = KlattScaleBand(ty2);
    const auto tail = [&](int t) __attribute__((always_inline))
    {
        const int32_t y = wrapAdd(
            wrapAdd(KlattScaledMulInBand(tc, ty2, tBand2), wrapMul(2, KlattScaledMulInBand(tb, ty1, tBand1))), carry);
        buffer[from + t - mv] = y;
        ty2 = ty1;
        tBand2 = tBand1;
        ty1 = y;
        tBand1 = KlattScaleBand(y);
    };
    // One step; `active` (when masked) marks the lanes inside the wavefront.
    const auto step = [&](int t, bool masked, const __m128i* active) __attribute__((always_inline))
    {
        __m128i toNext[H];
#pragma GCC unroll 2
        for (int h = 0; h < H; ++h) {
            const __m128i y =
                _mm_add_epi32(_mm_add_epi32(cTerm[h], _mm_slli_epi32(scaledInBand(vb[h], p1[h]), 1)), term[h]);
            const BandedLanes py = banded(y);
            toNext[h] = _mm_slli_epi32(scaledInBand(va[h], py), 2);
            const __m128i nextC = scaledInBand(vc[h], p1[h]);  // y1 is the next step's y2
            if (masked) {
                cTerm[h] = _mm_blendv_epi8(cTerm[h], nextC, active[h]);
                p1[h].shifted = _mm_blendv_epi8(p1[h].shifted, py.shifted, active[h]);
                p1[h].after = _mm_blendv_epi8(p1[h].after, py.after, active[h]);
            } else {
                cTerm[h] = nextC;
                p1[h] = py;
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(history[t & 15] + 4 * h), y);
        }
        // Lane 0 takes the next input term, lane k the term lane k - 1 made.
        term[0] = _mm_alignr_epi8(toNext[0], _mm_set1_epi32(firstTerms[t + 1]), 12);
#pragma GCC unroll 2
        for (int h = 1; h < H; ++h) term[h] = _mm_alignr_epi8(toNext[h], toNext[h - 1], 12);
        if constexpr (Tail) {
            carry = _mm_extract_epi32(toNext[H - 1], 3);
        } else {
            if (t >= m - 1) buffer[from + t - (m - 1)] = history[t & 15][m - 1];
        }
    };
    // Lane k takes a sample at step t when 0 <= t - k < len.
    const auto masked = [&](int t) __attribute__((always_inline))
    {
        __m128i active[H];
#pragma GCC unroll 2
        for (int h = 0; h < H; ++h) {
            const __m128i lanes = _mm_add_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(4 * h));
            active[h] = _mm_and_si128(_mm_cmpgt_epi32(_mm_set1_epi32(t + 1), lanes),
                                      _mm_cmpgt_epi32(lanes, _mm_set1_epi32(t - len)));
        }
        step(t, true, active);
    };
    const int steps = len + mv - 1;  // of the lanes; the tail takes its last sample at step `steps`
    const int fullFrom = std::min(mv - 1, steps);
    const int fullTo = std::max(fullFrom, len);  // every lane is inside the wavefront in [fullFrom, fullTo)
    int t = 0;
    for (; t < fullFrom; ++t) masked(t);
    for (; t < fullTo; ++t) {
        if (Tail && t >= mv) tail(t);
        step(t, false, nullptr);
    }
    for (; t < steps; ++t) {
        if (Tail && t >= mv) tail(t);
        masked(t);
    }
    if constexpr (Tail) {
        tail(steps);
        sections[m - 1]->y1 = ty1;
        sections[m - 1]->y2 = ty2;
    }
    // Lane k's last two samples were made at steps len - 1 + k and len - 2 + k (of a single sample, y1 becomes y2).
    for (int k = 0; k < mv; ++k) {
        const int32_t last = history[(len - 1 + k) & 15][k];
        sections[k]->y2 = len >= 2 ? history[(len - 2 + k) & 15][k] : sections[k]->y1;
        sections[k]->y1 = last;
    }
}

// buffer[i] += KlattScaledMul(gain, x[i]) four samples at a time, with x[i] = 16 * noise[i] (noise) or
// source[i]; the rest one by one.
template<bool Noise>
void addScaledVector(const int16_t* noise, const int32_t* source, int16_t gain, int32_t* buffer, int n)
{
    const __m128i g = _mm_set1_epi32(gain);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i x;
        if constexpr (Noise) {
            x = _mm_slli_epi32(_mm_cvtepi16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(noise + i))), 4);
        } else {
            x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        }
        __m128i* out = reinterpret_cast<__m128i*>(buffer + i);
        _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), scaledInBand(g, banded(x))));
    }
    for (; i < n; ++i) buffer[i] = wrapAdd(buffer[i], KlattScaledMul(gain, Noise ? 16 * noise[i] : source[i]));
}

// wrapMul(percent, x) / 100 eight samples at a time: the quotient of v / 100 for every 32-bit v is the high half
// of v * 1374389535 (= ceil(2^37 / 100)) shifted right by 5, plus 1 for a negative v; the rest one by one.
void applyGainVector(int32_t percent, int32_t* buffer, int n)
{
    const __m256i g = _mm256_set1_epi32(percent);
    const __m256i magic = _mm256_set1_epi32(1374389535);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(buffer + i);
        const __m256i v = _mm256_mullo_epi32(g, _mm256_loadu_si256(at));
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(v, magic), 32);
        const __m256i odd = _mm256_mul_epi32(_mm256_srli_epi64(v, 32), magic);
        const __m256i high = _mm256_blend_epi32(even, odd, 0xAA);
        _mm256_storeu_si256(at, _mm256_sub_epi32(_mm256_srai_epi32(high, 5), _mm256_srai_epi32(v, 31)));
    }
    for (; i < n; ++i) buffer[i] = wrapMul(percent, buffer[i]) / 100;
}

// The noise generator eight samples at a time: lane j holds the seed j + 1 steps on, and every lane moves
// eight steps with the generator's eight-step factor and increment (mod 2^32); the rest one by one.
// The generator applied j times, j = 0..8: seed * mul[j] + add[j] (mod 2^32).
struct NoiseSteps {
    uint32_t mul[9], add[9];
};
constexpr NoiseSteps noiseSteps()
{
    NoiseSteps k{};
    k.mul[0] = 1;
    k.add[0] = 0;
    for (int j = 1; j <= 8; ++j) {
        k.mul[j] = k.mul[j - 1] * 1664525u;
        k.add[j] = k.add[j - 1] * 1664525u + 1013904223u;
    }
    return k;
}
constexpr NoiseSteps kNoiseSteps = noiseSteps();

uint32_t noiseFillVector(int16_t* out, int n, uint32_t seed)
{
    const NoiseSteps& k = kNoiseSteps;
    int i = 0;
    if (n >= 8) {
        const __m128i s = _mm_set1_epi32(static_cast<int32_t>(seed));
        const auto lanes = [](const uint32_t* v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v)); };
        __m128i low = _mm_add_epi32(_mm_mullo_epi32(s, lanes(k.mul + 1)), lanes(k.add + 1));
        __m128i high = _mm_add_epi32(_mm_mullo_epi32(s, lanes(k.mul + 5)), lanes(k.add + 5));
        const __m128i m8 = _mm_set1_epi32(static_cast<int32_t>(k.mul[8]));
        const __m128i a8 = _mm_set1_epi32(static_cast<int32_t>(k.add[8]));
        const __m128i mask = _mm_set1_epi32(0xFFFF);
        for (;;) {
            const __m128i packed = _mm_packus_epi32(_mm_and_si128(low, mask), _mm_and_si128(high, mask));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), packed);
            i += 8;
            if (i + 8 > n) break;
            low = _mm_add_epi32(_mm_mullo_epi32(low, m8), a8);
            high = _mm_add_epi32(_mm_mullo_epi32(high, m8), a8);
        }
        seed = static_cast<uint32_t>(_mm_extract_epi32(high, 3));
    }
    for (; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = static_cast<int16_t>(seed & 0xFFFFu);
    }
    return seed;
}

}  // namespace
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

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
            for (int from = ramp; from < n; from += kWavefrontMax) {
                const int to = std::min(n, from + kWavefrontMax);
                if (m <= 4) {
                    resonateSteadyWavefront<1, false>(active, m, buffer, from, to);
                } else if (m == 5) {
                    resonateSteadyWavefront<1, true>(active, m, buffer, from, to);
                } else {
                    resonateSteadyWavefront<2, false>(active, m, buffer, from, to);
                }
            }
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
    resonateChain(sections, count, buffer, n, KlattHasAvx2());
#else
    resonateChain(sections, count, buffer, n, false);
#endif
}

void KlattResonateChainScalar(KlattResonator* const* sections, int count, int32_t* buffer, int n)
{
    resonateChain(sections, count, buffer, n, false);
}

void KlattResonatePairAdd(KlattResonator* first, KlattResonator* second, const int32_t* input, int32_t* buffer, int n)
{
    const int16_t a1 = first->a, b1 = first->b, c1 = first->c;
    const int16_t a2 = second->a, b2 = second->b, c2 = second->c;
    int32_t y11 = first->y1, y12 = first->y2, y21 = second->y1, y22 = second->y2;
    for (int i = 0; i < n; ++i) {
        const int32_t u = resonateOne(a1, b1, c1, input[i], y11, y12);
        const int32_t v = resonateOne(a2, b2, c2, input[i], y21, y22);
        buffer[i] = wrapAdd(wrapAdd(buffer[i], u), v);
        y12 = y11;
        y11 = u;
        y22 = y21;
        y21 = v;
    }
    first->y1 = y11;
    first->y2 = y12;
    second->y1 = y21;
    second->y2 = y22;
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
#if defined(__x86_64__)
    if (KlattHasAvx2()) {
        addScaledVector<true>(noise, nullptr, gain, buffer, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) buffer[i] = wrapAdd(buffer[i], KlattScaledMul(gain, 16 * noise[i]));
}

void KlattAddScaled(const int32_t* source, int16_t gain, int32_t* buffer, int n)
{
#if defined(__x86_64__)
    if (KlattHasAvx2()) {
        addScaledVector<false>(nullptr, source, gain, buffer, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) buffer[i] = wrapAdd(buffer[i], KlattScaledMul(gain, source[i]));
}

void KlattZero(int32_t* buffer, int n)
{
    for (int i = 0; i < n; ++i) buffer[i] = 0;
}

void KlattApplyGain(int32_t percent, int32_t* buffer, int n)
{
#if defined(__x86_64__)
    if (KlattHasAvx2()) {
        applyGainVector(percent, buffer, n);
        return;
    }
#endif
    for (int i = 0; i < n; ++i) buffer[i] = wrapMul(percent, buffer[i]) / 100;
}

uint32_t KlattNoiseFill(int16_t* out, int n, uint32_t seed)
{
#if defined(__x86_64__)
    if (KlattHasAvx2()) return noiseFillVector(out, n, seed);
#endif
    for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        out[i] = static_cast<int16_t>(seed & 0xFFFFu);
    }
    return seed;
}
