// Second-order section arithmetic: coefficient derivation, smoothing, inversion and the filter kernels.
#include "klatt_resonator.h"

#include <algorithm>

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

// The samples of the smoothing ramps (at most the first three) go through the sections one after another;
// from there every section is steady and groups of up to three run together.
void KlattResonateChain(KlattResonator* const* sections, int count, int32_t* buffer, int n)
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
        int j = 0;
        for (; m - j >= 3; j += 3) resonateSteadyChain<3>(active + j, buffer, ramp, n);
        if (m - j == 2) resonateSteadyChain<2>(active + j, buffer, ramp, n);
        if (m - j == 1) resonateSteadyChain<1>(active + j, buffer, ramp, n);
    }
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
