// Frame synthesis: section set-up, coefficient smoothing, sub-blocks through the cascade and parallel branches.
#include <algorithm>

#include "klatt_fixed.h"
#include "klatt_synth_internal.h"

using namespace tts::synth;

namespace {

// Frequency and bandwidth parameters of formant k (1..8) of the frame.
constexpr int kFormantFreq[9] = {0,
                                 KlattParam::f1,
                                 KlattParam::f2,
                                 KlattParam::f3,
                                 KlattParam::f4,
                                 KlattParam::f5,
                                 KlattParam::f6,
                                 KlattParam::f7,
                                 KlattParam::f8};
// Slot 0 is a filler so that formant number k indexes the table directly. The order must match
// kFormantFreq, since one k reads both.
constexpr int kFormantBw[9] = {0,
                               KlattParam::b1,
                               KlattParam::b2,
                               KlattParam::b3,
                               KlattParam::b4,
                               KlattParam::b5,
                               KlattParam::b6,
                               KlattParam::b7,
                               KlattParam::b8};

int32_t clampTo(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The clamp keeps the index inside the table: a request for 5 Hz becomes 10 Hz and reads entry 0.
// The clamped value is what gets stored, so the later comparison with prevFreq is between
// frequencies the coefficients were really taken from.
void lookupFreq(KlattSynth* s, int sec, int32_t freq)
{
    freq = clampTo(freq, kKlattMinHz, kKlattMaxFreq);
    s->sectionFreq[sec] = freq;
    s->freqCoef[sec] = s->freqTable[freq - kKlattMinHz];
}

void lookupBw(KlattSynth* s, int sec, int32_t bw)
{
    bw = clampTo(bw, kKlattMinHz, kKlattMaxBw);
    s->sectionBw[sec] = bw;
    s->bwCoef[sec] = s->bwTable[bw - kKlattMinHz];
}

// A pole/zero pair whose pole and zero coincide would cancel: both are switched off.
void setUpPair(KlattSynth* s, int pole, int zero, int32_t fp, int32_t bp, int32_t fz, int32_t bz)
{
    // The raw frame values are compared, before clamping. A hold of 0 makes the coefficient loops
    // skip the section and makes the end of the frame clear its history.
    if (fp == fz && bp == bz) {
        s->sections[zero].hold = 0;
        s->sections[pole].hold = 0;
        return;
    }
    s->sections[pole].hold = s->voiceHold;
    s->sections[zero].hold = s->voiceHold;
    lookupFreq(s, pole, fp);
    lookupBw(s, pole, bp);
    lookupFreq(s, zero, fz);
    lookupBw(s, zero, bz);
}

bool on(const KlattResonator& r) { return r.hold != 0; }

// Stops at 0, so a hold of 5 ms less a block of 9 ms gives 0, which on() reads as off.
void countDown(int32_t* hold, int32_t ms) { *hold = std::max(0, wrapSub(*hold, ms)); }

}  // namespace

// The gain is a percentage applied in place, with 100 leaving the samples as they are. The block
// points into s->out, which the next sub-block overwrites, so a callback must copy what it wants
// to keep.
void KlattDeliverBlock(KlattSynth* s, int n)
{
    if (s->gain != 100) KlattApplyGain(s->gain, s->out, n);
    if (s->constants.outputMode == 2 && s->constants.sampleCallback) {
        const KlattSampleBlock block{n, s->out};
        s->constants.sampleCallback(s->user, &block);
    }
}

// Renders one frame, returning 0 with the state unchanged when the synthesiser is not usable. The
// order matters: holds decide which sections are on, sections get table values, coefficients come
// from those, and the sub-blocks then run with them. Previous-frame values are saved last, because
// the coefficient step still compares against the old ones.
int KlattSynthFrame(KlattSynth* s, const KlattFrame* frame)
{
    if (!KlattIsValid(s)) return 0;
    const int32_t rate = s->constants.sampleRate;
    if (!s->bwTable || (rate != 8000 && rate != 11025)) return 0;
    const KlattFrame& f = *frame;
    const int nfc = s->nfc;

    // Samples of this frame (a negative length gives none).
    // (Split so that no product leaves 64 bits; the quotient is that of ui * timeScale * rate / 100000.)
    const int64_t scaled = static_cast<int64_t>(f[KlattParam::ui]) * s->constants.timeScale;
    // With ui 10 and timeScale 100, scaled is 1000, which gives 80 samples at 8000 Hz and 110 at
    // 11025 Hz (110.25 with the fraction dropped).
    int64_t spf64 = scaled / 100000 * rate + scaled % 100000 * rate / 100000;
    spf64 = std::clamp<int64_t>(spf64, 0, INT32_MAX);
    const int32_t spf = static_cast<int32_t>(spf64);

    // Levels and holds.
    s->av = f[KlattParam::av];
    s->ah = f[KlattParam::ah];
    s->af = f[KlattParam::af];
    // A sounding source renews its hold at every frame. Once its levels are 0 the hold runs down
    // in the sub-blocks, so the filters ring out instead of stopping dead at the frame edge.
    if (s->av != 0 || s->ah != 0) s->voiceHold = kKlattHoldMs;
    if (s->af != 0) s->fricHold = kKlattHoldMs;

    // Nasal and tracheal pairs.
    if (s->voiceHold > 0) {
        setUpPair(s, kKlattNasalPole, kKlattNasalZero, f[KlattParam::fnp], f[KlattParam::bnp], f[KlattParam::fnz],
                  f[KlattParam::bnz]);
        setUpPair(s, kKlattTrachealPole, kKlattTrachealZero, f[KlattParam::ftp], f[KlattParam::btp], f[KlattParam::ftz],
                  f[KlattParam::btz]);
    }

    // Cascade and parallel formants.
    for (int k = 1; k <= nfc; ++k) {
        const int cs = kKlattCascadeBase + k;
        s->sections[cs].hold = s->voiceHold;
        lookupFreq(s, cs, f[kFormantFreq[k]]);
        lookupBw(s, cs, f[kFormantBw[k]]);
        const int ps = kKlattParallelBase + k;
        if (s->fricHold < 1) {
            s->sections[ps].hold = 0;
        } else {
            // With amplitude 0 the section keeps whatever hold it has left, so it can ring out
            // while other formants still carry frication.
            if (f[KlattParam::a1f + k - 1] != 0) s->sections[ps].hold = s->fricHold;
            // The parallel section shares the cascade formant's frequency but has its own
            // bandwidth, so the cascade lookup above must come first.
            s->sectionFreq[ps] = s->sectionFreq[cs];
            s->freqCoef[ps] = s->freqCoef[cs];
            lookupBw(s, ps, f[KlattParam::b1f + k - 1]);
        }
    }

    // Cascade coefficients with their smoothing steps. A section that ran the previous frame at the same
    // frequency and bandwidth keeps the coefficients it has (the same table entries) and takes no steps.
    for (int sec = 1; sec <= nfc + 4; ++sec) {
        KlattResonator& r = s->sections[sec];
        if (!on(r)) continue;
        // prevFreq 0 marks a section that was off in the previous frame. It cannot match a real
        // frequency, as lookupFreq stores nothing below kKlattMinHz.
        if (r.prevFreq != 0 && r.prevFreq == s->sectionFreq[sec] && r.prevBw == s->sectionBw[sec]) {
            r.steps = 0;
            continue;
        }
        KlattPoleCoefficients(&r, s->bwCoef[sec], s->freqCoef[sec]);
        KlattSmoothSteps(&r, s->sectionFreq[sec], s->sectionBw[sec]);
    }

    // Bypass gain.
    const int32_t lf = wrapAdd(wrapAdd(s->af, s->G0), s->GF);
    const int32_t ab = f[KlattParam::ab];
    // Levels add up in decibels before the conversion to amplitude. A sum of 121 or more gives
    // 1048576, hence a gain of -4 * 1048576 / 32768 = -128. With ab 0 the old gain stays, but the
    // sub-blocks do not use it then.
    if (ab != 0) s->bypassGain = low16(KlattScaledMul(-4, KlattLevelToAmp(wrapAdd(lf, ab))));

    // Parallel coefficients: alternating signs, amplitude folded into a.
    for (int k = 1; k <= nfc; ++k) {
        const int ps = kKlattParallelBase + k;
        KlattResonator& r = s->sections[ps];
        if (!on(r)) continue;
        const int16_t radius = s->bwCoef[ps];
        const int16_t cosine = s->freqCoef[ps];
        int16_t c = low16((-radius * radius) >> 15);
        int16_t b = low16((radius * cosine) >> 15);
        const int32_t akf = f[KlattParam::a1f + k - 1];
        int16_t a = 0;
        if (akf != 0) {
            // The cleared bits are those the shifts below would drop, so a matches b and c
            // exactly. For radius 30000 and cosine 20000, b is 18310 and c goes from -27466 to
            // -27468, giving a = 8192 - 9155 + 6867 = 5904.
            b = low16(b & ~1);
            c = low16(c & ~3);
            a = low16(8192 - (b >> 1) - (c >> 2));
            const int16_t sign = (k % 2 == 1) ? 4 : -4;
            const int16_t g = low16(KlattScaledMul(sign, KlattLevelToAmp(wrapAdd(lf, akf))));
            // Folding the gain into a saves a multiplication per sample. At the highest level g is
            // 128 for an odd formant, and an a of 5904 becomes 23.
            a = low16(KlattScaledMul(a, g));
        }
        r.a = a;
        r.b = b;
        r.c = c;
        // The shifts make up for the stored scale: a was computed as a quarter of its value (8192
        // stands for 1.0), and b lacks the factor 2 of 2 * radius * cosine.
        r.shiftA = 2;
        r.shiftB = 1;
    }

    // Antiresonator forms.
    if (s->voiceHold > 0) {
        for (int zero = kKlattNasalZero; zero <= kKlattTrachealZero; ++zero) {
            KlattResonator& r = s->sections[zero];
            if (!on(r)) continue;
            // The inverted form goes into zeroCoefs, where slot zero - 1 must agree with the fixed
            // slots 0 and 1 that the sub-block loop passes to KlattAntiResonate.
            s->zeroCoefs[zero - 1] = KlattInvertCoefficients(r.a, r.b, r.c);
            KlattInvertSteps(&r);
        }
    }

    // Voicing-source values of this frame. F0 at or above a third of the rate would make periods of
    // fewer than 3 samples (more pulses than a sub-block's run list holds): it is held just below.
    s->f0 = std::min(f[KlattParam::f0], KlattMaxF0(rate));
    s->di = f[KlattParam::di];
    s->oq = f[KlattParam::oq];
    s->blockLen = std::min(spf, kKlattBlockMax);
    s->voicingUpdated = 0;
    s->aspGain = s->ah != 0 ? low16(KlattScaledMul(12800, KlattLevelToAmp(wrapAdd(wrapAdd(s->G0, s->GH), s->ah)))) : 0;

    // Sub-blocks.
    int32_t remaining = spf;
    while (remaining > 0) {
        const int n = std::min(s->blockLen, remaining);
        s->blockLen = n;
        // Holds are counted in whole milliseconds, rounded down: 110 samples at 11025 Hz count as
        // 9 ms.
        s->blockMs = n * 1000 / rate;
        remaining -= n;

        // Silence needs both holds spent and no voicing counter still pending. Zeros are still
        // delivered, so the output keeps its full length and marks timed by samples stay in place.
        const bool silent =
            s->voiceHold < 1 && s->fricHold < 1 && s->pendDelay == 0 && s->pendOpen == 0 && s->pendClosed == 0;
        if (silent) {
            KlattZero(s->out, n);
            KlattDeliverBlock(s, n);
            continue;
        }

        // Needed even when just frication sounds, because the branches below filter s->work in
        // place or add to it, and the output is taken from it.
        KlattVoicingBlock(s, &f, n);

        if (s->voiceHold > 0) {
            if (s->ah != 0) {
                // Saving the returned seed carries the noise on across sub-blocks. Aspiration and
                // frication keep separate seeds but share s->noise, so this noise must be mixed in
                // before the frication branch refills the buffer.
                s->aspSeed = KlattNoiseBlock(s, s->aspSeed);
                KlattAddScaledNoise(s->noise, s->aspGain, s->work, n);
            }
            KlattResonate(&s->sections[kKlattNasalPole], s->work, n);
            KlattAntiResonate(&s->sections[kKlattNasalZero], &s->zeroCoefs[0], s->work, n);
            KlattResonate(&s->sections[kKlattTrachealPole], s->work, n);
            KlattAntiResonate(&s->sections[kKlattTrachealZero], &s->zeroCoefs[1], s->work, n);
            KlattResonator* cascade[kKlattSections];
            // The chain runs from the highest formant down: with nfc 5, entry 0 is formant 5 and
            // entry 4 is formant 1.
            for (int k = nfc; k >= 1; --k) cascade[nfc - k] = &s->sections[kKlattCascadeBase + k];
            KlattResonateChain(cascade, nfc, s->work, n);
            if (s->ah == 0 && s->av == 0) countDown(&s->voiceHold, s->blockMs);
        }

        if (s->fricHold > 0) {
            if (s->af != 0) {
                s->fricSeed = KlattNoiseBlock(s, s->fricSeed);
                for (int i = 0; i < n; ++i) s->fric[i] = 16 * s->noise[i];
            }
            // Added after the cascade has run, so the bypassed noise reaches the output without
            // passing through any formant.
            if (ab != 0 && s->af != 0) KlattAddScaled(s->fric, s->bypassGain, s->work, n);
            // The sections fed the frication noise run two at a time (their sum is the same in any order).
            KlattResonator* driven[kKlattSections];
            int drivenCount = 0;
            for (int k = 1; k <= nfc; ++k) {
                KlattResonator& r = s->sections[kKlattParallelBase + k];
                if (!on(r)) continue;
                const int32_t akf = f[KlattParam::a1f + k - 1];
                if (s->af != 0 && akf != 0) {
                    driven[drivenCount++] = &r;
                } else if (r.y1 != 0 || r.y2 != 0) {
                    // A section without input whose history is zero rings out as zeros: it adds nothing.
                    KlattRingDown(&r, s->parallel, n);
                    for (int i = 0; i < n; ++i) s->work[i] = wrapAdd(s->work[i], s->parallel[i]);
                }
                // A section whose amplitude fell to 0 spends its own hold, apart from fricHold.
                // When that reaches 0, on() skips the section from the next sub-block.
                if (akf == 0) countDown(&r.hold, s->blockMs);
            }
            int j = 0;
            for (; j + 2 <= drivenCount; j += 2) {
                if (driven[j]->steps == 0 && driven[j + 1]->steps == 0) {
                    KlattResonatePairAdd(driven[j], driven[j + 1], s->fric, s->work, n);
                    continue;
                }
                // If either section still has smoothing steps, the two run singly. KlattResonate
                // works in place, so each needs a fresh copy of the noise; filtering s->fric
                // itself would feed the second section the first one's output.
                for (int h = j; h < j + 2; ++h) {
                    std::copy(s->fric, s->fric + n, s->parallel);
                    KlattResonate(driven[h], s->parallel, n);
                    for (int i = 0; i < n; ++i) s->work[i] = wrapAdd(s->work[i], s->parallel[i]);
                }
            }
            // An odd count leaves one section over: with five driven, two pairs run above and the
            // fifth runs here.
            if (j < drivenCount) {
                std::copy(s->fric, s->fric + n, s->parallel);
                KlattResonate(driven[j], s->parallel, n);
                for (int i = 0; i < n; ++i) s->work[i] = wrapAdd(s->work[i], s->parallel[i]);
            }
            if (s->af == 0) countDown(&s->fricHold, s->blockMs);
        }

        // The working signal has 4 extra low bits: 1000 becomes 62. The result is not clipped to
        // 16 bits here.
        for (int i = 0; i < n; ++i) s->out[i] = s->work[i] >> 4;
        KlattDeliverBlock(s, n);
    }

    // Time base of flutter.
    s->samplesSinceOpen = wrapAdd(s->samplesSinceOpen, spf);

    // Previous-frame values of every section but the tilt section.
    for (int sec = 1; sec < kKlattSections; ++sec) {
        KlattResonator& r = s->sections[sec];
        if (!on(r)) {
            // A section that is off starts again from rest. Without clearing the history, old
            // samples would sound when it is switched on, and a kept prevFreq could make it reuse
            // stale coefficients.
            r.prevFreq = 0;
            r.prevBw = 0;
            r.y1 = 0;
            r.y2 = 0;
            r.prevA = 0;
            r.prevB = 0;
            r.prevC = 0;
        } else {
            r.prevFreq = s->sectionFreq[sec];
            r.prevBw = s->sectionBw[sec];
            r.prevA = r.a;
            r.prevB = r.b;
            r.prevC = r.c;
        }
    }
    return 1;
}
