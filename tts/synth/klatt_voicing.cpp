// Voicing source: glottal pulses with a fractional period carry, diplophonia, flutter and spectral tilt, the
// run list of closed and open phases, and the pitch-synchronous noise it modulates.
#include <algorithm>

#include "klatt_fixed.h"
#include "klatt_lanes.h"
#include "klatt_synth_internal.h"

using namespace tts::synth;

namespace {

// Flutter steps: three slow components of F0 jitter.
constexpr int32_t kFlutterSteps[3] = {2615, 1462, 968};

// Writes the run list and the work buffer of one sub-block; `pos` is the next sample to write.
struct BlockWriter {
    KlattSynth* s;
    int pos = 0;
    int left;

    void zeros(int k)
    {
        KlattZero(s->work + pos, k);
        pos += k;
        left -= k;
    }
    void addRun(int32_t length) { s->runs[++s->runIndex] = length; }
    void countIntoRun(int32_t length) { s->runs[s->runIndex] += length; }

    void pulse(int32_t first, int k, int32_t openLen, int32_t amp)
    {
        if (k <= 0) return;
        KlattPulse(s->constants.sampleRate, s->work + pos, first, k, openLen, amp);
        pos += k;
        left -= k;
    }
};

int32_t flutterTerm(int32_t phase)
{
    const auto idx = [](int32_t p) { return p * 50 / 8192; };
    if (phase <= 8192) return kKlattFlutterTable[idx(phase)];
    if (phase <= 16384) return kKlattFlutterTable[50 - idx(phase - 8192)];
    if (phase <= 24576) return -kKlattFlutterTable[idx(phase - 16384)];
    return -kKlattFlutterTable[50 - idx(phase - 24576)];
}

void applyFlutter(KlattSynth* s, int32_t fl)
{
    const int32_t rate = s->constants.sampleRate;
    int32_t sum = 0;
    for (int32_t step : kFlutterSteps) {
        // The product is taken in 64 bits: past about 100 s of audio a 32-bit product would wrap negative and
        // index the table out of range.
        int64_t r = static_cast<int64_t>(step) * s->samplesSinceOpen % rate;
        if (r < 0) r += rate;
        sum += flutterTerm(KlattRatioQ15(static_cast<int32_t>(r), rate));
    }
    int32_t f0 = wrapAdd(s->f0, KlattScaledMul(low16(fl), KlattScaledMul(low16(sum), s->f0)));
    if (f0 < 1) f0 = 1;
    s->f0 = std::min(f0, KlattMaxF0(rate));
}

void switchDiplophonia(KlattSynth* s)
{
    if (s->dipOn == 0 && s->di > 0) {
        s->dipOn = 1;
        s->dipAlternate = 0;
    } else if (s->dipOn == 1 && s->di == 0) {
        s->dipOn = 0;
        s->dipAlternate = 0;
    }
    if (s->dipOn == 0) {
        s->periodAmp = s->voiceAmp;
        return;
    }
    const int32_t rate = s->constants.sampleRate;
    s->dipDelay = wrapMul(wrapMul(s->di, rate), wrapSub(100, s->oq)) / (s->f0 * 1000);
    const int32_t weak = wrapSub(100, s->di);
    s->dipAmp = weak < 1 ? 0 : wrapMul(s->voiceAmp, weak) / 100;
}

void loadTilt(KlattSynth* s, int32_t tl)
{
    s->tilt = tl > 35 ? 35 : tl;
    KlattResonator& t = s->sections[kKlattTiltSection];
    if (s->tilt <= 0 || s->voiceHold < 1) {
        t.hold = 0;
        return;
    }
    t.hold = s->voiceHold;
    t.steps = 0;
    const KlattTiltRow& row = (s->tiltRate ? kKlattTilt11025 : kKlattTilt8000)[s->tilt];
    t.a = low16(row.a >> (2 - row.shiftA));
    t.b = low16(low16(row.b >> (1 - row.shiftB)) & ~1);
    t.c = low16(row.c & ~3);
    t.shiftA = 2;
    t.shiftB = 1;
}

// The diplophonic delay of this period: never longer than its closed phase.
int32_t periodDipDelay(const KlattSynth* s) { return std::clamp(s->dipDelay, 0, std::max(0, s->closedLen)); }

#if defined(__x86_64__)
// The samples of KlattPulse four at a time, as many as whole groups of four cover (returned), with the phases
// (num + 65536 j) / den divided in double precision. Exact: for integers n < 2^53 and 0 < d < 2^32 with
// n / d < 2^16, the rounded quotient lies within 2^-37 of n / d, nearer than r / d (0 < r < d) comes to a
// whole number, so its integer part is the integer quotient.
__attribute__((target("avx2"))) int pulseVector(int32_t* out, int64_t num, int64_t den, int k, int16_t g)
{
    const __m256d d = _mm256_set1_pd(static_cast<double>(den));
    const __m256d step = _mm256_set1_pd(4.0 * 65536);
    __m256d n = _mm256_add_pd(_mm256_set1_pd(static_cast<double>(num)), _mm256_setr_pd(0, 65536, 2 * 65536, 3 * 65536));
    const __m128i gain = _mm_set1_epi32(g);
    int j = 0;
    for (; j + 4 <= k; j += 4) {
        const __m128i x = _mm_min_epi32(_mm256_cvttpd_epi32(_mm256_div_pd(n, d)), _mm_set1_epi32(32767));
        // KlattScaledMul(x, 21845 - x) in its first band: |21845 - x| < 2^16.
        const __m128i shape = _mm_srai_epi32(_mm_mullo_epi32(x, _mm_sub_epi32(_mm_set1_epi32(21845), x)), 15);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), scaledInBand(gain, banded(_mm_slli_epi32(shape, 4))));
        n = _mm256_add_pd(n, step);
    }
    return j;
}
#endif

}  // namespace

void KlattPulse(int32_t rate, int32_t* out, int32_t first, int k, int32_t openLen, int32_t amp)
{
    if (k <= 0) return;
    if (amp == 0) {
        KlattZero(out, k);
        return;
    }
    const int16_t g = KlattRatioQ15(wrapMul(3, amp), 4 * rate);
    // The phase x = KlattRatioQ15(first + j, openLen), for 0 <= first + j < openLen the rounded quotient
    // ((first + j) * 65536 + openLen) / (2 * openLen), is divided in vector lanes where the processor has them;
    // the rest is stepped on with its remainder instead of divided for every sample.
    const int64_t den = 2 * static_cast<int64_t>(openLen);
    const int64_t num = static_cast<int64_t>(first) * 65536 + openLen;
    int j = 0;
#if defined(__x86_64__)
    if (k >= 8 && KlattHasAvx2()) j = pulseVector(out, num, den, k, g);
#endif
    const int64_t from = num + static_cast<int64_t>(j) * 65536;
    int64_t q = from / den;
    int64_t r = from % den;
    const int64_t stepQ = 65536 / den;
    const int64_t stepR = 65536 % den;
    for (; j < k; ++j) {
        const int16_t x = static_cast<int16_t>(std::min<int64_t>(q, 32767));
        out[j] = KlattScaledMul(g, wrapMul(16, KlattScaledMul(x, 21845 - x)));
        q += stepQ;
        r += stepR;
        if (r >= den) {
            r -= den;
            ++q;
        }
    }
}

void KlattPitchPeriod(KlattSynth* s)
{
    const int32_t rate = s->constants.sampleRate;
    const int32_t f0 = s->f0;
    const int32_t p = rate * 10000 / f0;
    s->period = (p - s->carry + 999) / 1000;
    int32_t open = wrapAdd(wrapMul(499 - s->carry, f0), wrapMul(wrapMul(s->oq, rate), 100)) / (f0 * 1000);
    // An open quotient outside 0..100 % would give an open phase outside the period.
    s->openLen = std::clamp(open, 0, s->period);
    s->closedLen = s->period - s->openLen;
    s->closedNow = s->closedLen;
}

void KlattPeriodCarry(KlattSynth* s)
{
    const int32_t p = s->constants.sampleRate * 10000 / s->f0;
    s->carry = s->period * 1000 - p + s->carry;
}

void KlattVoicingBlock(KlattSynth* s, const KlattFrame* frame, int n)
{
    const KlattFrame& f = *frame;
    BlockWriter w{s, 0, n};
    s->runIndex = 0;
    s->runs[0] = 0;

    // What the previous sub-block left of its last period.
    if (s->pendDelay != 0) {
        const int k = std::min(s->pendDelay, w.left);
        w.zeros(k);
        s->pendDelay -= k;
        s->runs[0] += k;
    }
    w.addRun(0);
    if (s->pendOpen != 0) {
        const int k = std::min(s->pendOpen, w.left);
        w.pulse(s->carriedOpenLen - s->pendOpen, k, s->carriedOpenLen, s->carriedAmp);
        s->pendOpen -= k;
        w.countIntoRun(k);
    }
    w.addRun(0);
    if (s->pendClosed != 0 && w.left != 0) {
        const int k = std::min(s->pendClosed, w.left);
        w.zeros(k);
        s->pendClosed -= k;
        w.countIntoRun(k);
    }

    // The carried part is tilted with the coefficients in force when it began.
    const int pos0 = w.pos;
    KlattResonator& tilt = s->sections[kKlattTiltSection];
    if (pos0 > 0) KlattResonate(&tilt, s->work, pos0);

    if (w.left > 0) {
        if (f[KlattParam::f0] <= 0 || f[KlattParam::av] == 0) {
            // Unvoiced (a negative F0 counts as none). Aspiration keeps the noise at full level.
            if (f[KlattParam::ah] == 0) {
                w.addRun(0);
                w.addRun(w.left);
            } else {
                w.addRun(w.left);
                w.addRun(0);
            }
            w.zeros(w.left);
            s->carry = 0;
        } else {
            // Once per frame: flutter, amplitude, diplophonia, tilt.
            if (!s->voicingUpdated) {
                s->voicingUpdated = 1;
                if (f[KlattParam::fl] != 0) applyFlutter(s, f[KlattParam::fl]);
                if (s->oq > 0) {
                    const int32_t level = wrapAdd(wrapAdd(s->av, s->GV), s->G0);
                    s->voiceAmp = level <= 0 ? 0 : (KlattLevelToAmp(level) * 591) >> 5;
                }
                switchDiplophonia(s);
                loadTilt(s, f[KlattParam::tl]);
            }
            // Whole periods.
            KlattPitchPeriod(s);
            while (s->period <= w.left && w.left > 0) {
                if (s->dipOn) {
                    if (s->dipAlternate == 0) {
                        s->periodAmp = s->voiceAmp;
                        s->closedNow = s->closedLen;
                    } else {
                        const int32_t d = periodDipDelay(s);
                        s->periodAmp = s->dipAmp;
                        s->closedNow = s->closedLen - d;
                        w.zeros(d);
                        w.countIntoRun(d);
                    }
                    s->dipAlternate ^= 1;
                }
                w.addRun(s->openLen);
                w.pulse(0, s->openLen, s->openLen, s->periodAmp);
                w.addRun(s->closedNow);
                w.zeros(s->closedNow);
                // The zeros above already took the period's samples off `left`.
                KlattPeriodCarry(s);
                KlattPitchPeriod(s);
            }
            // The next period starts here and is cut at the end of the sub-block.
            if (w.left <= 0) {
                s->pendDelay = 0;
                s->pendOpen = 0;
                s->pendClosed = 0;
            } else {
                if (s->dipOn) {
                    if (s->dipAlternate == 0) {
                        s->periodAmp = s->voiceAmp;
                        s->closedNow = s->closedLen;
                        s->pendDelay = 0;
                    } else {
                        const int32_t d = periodDipDelay(s);
                        s->periodAmp = s->dipAmp;
                        s->closedNow -= d;
                        const int k = std::min(d, w.left);
                        w.zeros(k);
                        w.countIntoRun(k);
                        s->pendDelay = d - k;
                    }
                    s->dipAlternate ^= 1;
                }
                int k = std::min(s->openLen, w.left);
                w.addRun(k);
                w.pulse(0, k, s->openLen, s->periodAmp);
                s->pendOpen = s->openLen - k;
                s->carriedOpenLen = s->openLen;
                s->carriedAmp = s->periodAmp;
                k = std::min(s->closedNow, w.left);
                w.addRun(k);
                w.zeros(k);
                s->pendClosed = s->closedNow - k;
                KlattPeriodCarry(s);
            }
        }
    }

    // Close the run list; tilt the new part.
    w.addRun(0);
    w.addRun(0);
    if (n > pos0) KlattResonate(&tilt, s->work + pos0, n - pos0);
}

uint32_t KlattNoiseBlock(KlattSynth* s, uint32_t seed)
{
    const int n = s->blockLen;
    seed = KlattNoiseFill(s->noise, n, seed);
    if (s->av != 0) {
        int pos = 0;
        for (int run = 0; run <= s->runIndex && pos < n; ++run) {
            const int end = std::min(n, pos + s->runs[run]);
            if (run % 2 == 0) {
                for (int i = pos; i < end; ++i) s->noise[i] = static_cast<int16_t>(s->noise[i] >> 1);
            }
            pos = end;
        }
    }
    return seed;
}
