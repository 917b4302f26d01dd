// Second-order sections of the synthesiser: coefficients, smoothing steps, antiresonator form, filter kernels,
// mixing and the noise generator.
#pragma once

#include <cstdint>

// One second-order section. Coefficients are a (Q13), b (Q14), c (Q15); an antiresonator keeps its steady
// coefficients in a KlattZeroCoefficients record. `hold` 0 means off: every kernel leaves the buffer alone.
// While `steps` is not 0 the next samples use stepA/B/C[3 - steps] in place of a, b, c.
// History y1, y2: last two outputs (resonator) or inputs (antiresonator).
struct KlattResonator {
    int16_t a, b, c;
    uint8_t shiftA, shiftB;
    int16_t stepA[3], stepB[3], stepC[3];
    int32_t y1, y2;
    int32_t prevFreq, prevBw;  // clamped Hz the previous frame's coefficients came from; 0 when it was off
    int16_t prevA, prevB, prevC;
    int32_t hold;  // ms the section stays active
    int32_t steps;  // smoothing steps left, 0 to 3
};

// Steady coefficients a', b', c' (Q4) of an antiresonator.
struct KlattZeroCoefficients {
    int16_t a, b, c;
};

// a, b, c of a resonator from a pole radius r and a cosine k (table entries); unity gain at 0 Hz.
void KlattPoleCoefficients(KlattResonator* section, int16_t r, int16_t k);

// Smoothing steps from the previous frame's coefficients to the current ones (F, B the clamped Hz).
void KlattSmoothSteps(KlattResonator* section, int32_t freq, int32_t bw);

// Antiresonator form (Q4) of resonator coefficients a, b, c; a must not be 0.
KlattZeroCoefficients KlattInvertCoefficients(int16_t a, int16_t b, int16_t c);

// Converts the smoothing steps of a section in place to antiresonator form (when it has any).
void KlattInvertSteps(KlattResonator* section);

// In-place filters over n samples (n <= 0 does nothing).
void KlattResonate(KlattResonator* section, int32_t* buffer, int n);
// KlattResonate of each section in turn, the output of one the input of the next; the same samples as
// those calls, with the sections' steady recurrences run side by side sample by sample.
void KlattResonateChain(KlattResonator* const* sections, int count, int32_t* buffer, int n);
// The same without vector instructions (what KlattResonateChain does on a processor without them).
void KlattResonateChainScalar(KlattResonator* const* sections, int count, int32_t* buffer, int n);
// buffer[i] += the outputs of two sections fed input[i] (KlattResonate of a copy of the input for each, both
// added): their recurrences run side by side. Both must be on with no smoothing steps left.
void KlattResonatePairAdd(KlattResonator* first, KlattResonator* second, const int32_t* input, int32_t* buffer, int n);
void KlattAntiResonate(KlattResonator* section, const KlattZeroCoefficients* zero, int32_t* buffer, int n);
// Overwrites n samples with the section's free decay; hold and steps are not consulted.
void KlattRingDown(KlattResonator* section, int32_t* buffer, int n);

// buffer[i] += KlattScaledMul(gain, 16 * noise[i]).
void KlattAddScaledNoise(const int16_t* noise, int16_t gain, int32_t* buffer, int n);
// buffer[i] += KlattScaledMul(gain, source[i]).
void KlattAddScaled(const int32_t* source, int16_t gain, int32_t* buffer, int n);
void KlattZero(int32_t* buffer, int n);
// buffer[i] = wrapMul(percent, buffer[i]) / 100 (the quotient truncated toward zero).
void KlattApplyGain(int32_t percent, int32_t* buffer, int n);

// Linear congruential noise: seed = seed * 1664525 + 1013904223, sample = low 16 bits; returns the last seed.
uint32_t KlattNoiseFill(int16_t* out, int n, uint32_t seed);
