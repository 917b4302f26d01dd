// The synthesiser object's layout, shared by the object, frame and voicing-source files (and white-box tests).
#pragma once

#include <cstdint>

#include "klatt_resonator.h"
#include "klatt_tables.h"
#include "tts/synth/klatt_synth.h"

namespace tts::synth {

inline constexpr int kKlattBlockMax = 200;  // samples per sub-block and per buffer
inline constexpr int kKlattSections = 21;
inline constexpr int kKlattTiltSection = 0;
inline constexpr int kKlattNasalZero = 1;
inline constexpr int kKlattTrachealZero = 2;
inline constexpr int kKlattNasalPole = 3;
inline constexpr int kKlattTrachealPole = 4;
inline constexpr int kKlattCascadeBase = 4;  // cascade formant k is section 4 + k
inline constexpr int kKlattParallelBase = 12;  // parallel formant k is section 12 + k
inline constexpr int kKlattHoldMs = 20;  // how long a branch keeps ringing after its source stops
inline constexpr int kKlattStateOpen = 2;

}  // namespace tts::synth

// Field groups: object and constants; filter sections; per-sub-block buffers; frame state (holds, gains,
// this frame's values); voicing source (period in progress, pending parts of a cut period, diplophonia);
// run list of the current sub-block. Valid only while `identity` points to the identity text.
struct KlattSynth {
    const char* identity;
    void* user;
    const int16_t* bwTable;  // nullptr until a supported sample rate is set
    const int16_t* freqTable;
    int32_t constantsSet;
    int32_t gain;  // output gain in percent
    int32_t state;  // kKlattStateOpen while open, else 0
    KlattResonator sections[tts::synth::kKlattSections];
    KlattZeroCoefficients zeroCoefs[2];  // nasal zero, tracheal zero
    int32_t out[tts::synth::kKlattBlockMax];
    KlattConstParms constants;
    int32_t work[tts::synth::kKlattBlockMax];
    int32_t fric[tts::synth::kKlattBlockMax];
    int32_t parallel[tts::synth::kKlattBlockMax];
    int16_t bypassGain;
    int16_t aspGain;
    int16_t freqCoef[tts::synth::kKlattSections];
    int16_t bwCoef[tts::synth::kKlattSections];
    int32_t sectionFreq[tts::synth::kKlattSections];  // this frame's clamped Hz per section
    int32_t sectionBw[tts::synth::kKlattSections];
    int32_t voiceHold, fricHold, blockMs;

    // Voicing source: the period being generated and what of it is still to be written.
    int32_t di, f0, oq;
    int32_t carry;  // fractional period in thousandths of a sample, 0..999
    int32_t periodAmp, dipAmp, voiceAmp;
    int32_t blockLen;  // length of the current sub-block
    int32_t period, dipDelay, openLen, closedLen, closedNow;
    int32_t pendDelay, pendOpen, carriedOpenLen, carriedAmp, pendClosed;
    int32_t samplesSinceOpen;
    int32_t runs[tts::synth::kKlattBlockMax];  // alternating closed/open run lengths, run 0 closed
    int32_t nfc, tilt, av, ah, af;
    int32_t GV, G0, GH, GF;
    int32_t runIndex;
    int16_t noise[tts::synth::kKlattBlockMax];
    uint32_t aspSeed, fricSeed;
    int32_t dipOn, dipAlternate;
    int32_t tiltRate;  // 1 for 11025 Hz, 0 for 8000 Hz
    int32_t voicingUpdated;  // the frame's voicing settings have been taken (once per frame)
};

// Fills the work buffer with the tilted voicing source of the current sub-block (n samples) and builds
// the run list.
void KlattVoicingBlock(KlattSynth* synth, const KlattFrame* frame, int n);

// Samples first..first + k - 1 (0 <= first, first + k <= openLen) of a glottal pulse with an open phase of
// openLen samples at amplitude amp, into out[0..k-1].
void KlattPulse(int32_t rate, int32_t* out, int32_t first, int k, int32_t openLen, int32_t amp);

// Period length, open and closed phase from f0, oq, the sample rate and the carry.
void KlattPitchPeriod(KlattSynth* synth);

// Moves the fractional carry on after a period has been committed.
void KlattPeriodCarry(KlattSynth* synth);

// Fills the noise buffer for the current sub-block from `seed`, halves it in closed glottal phases when the
// frame is voiced, and returns the new seed.
uint32_t KlattNoiseBlock(KlattSynth* synth, uint32_t seed);

// Applies the output gain to out[0..n-1] and hands the block to the sample callback (output mode 2).
void KlattDeliverBlock(KlattSynth* synth, int n);

// The highest F0 (0.1 Hz) below a third of the sample rate: periods stay at 3 samples or more.
int32_t KlattMaxF0(int32_t rate);
