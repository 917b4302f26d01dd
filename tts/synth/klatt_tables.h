// Constant tables of the synthesiser: level mantissas, flutter, spectral tilt rows, resonator coefficients.
#pragma once

#include <cstdint>

namespace tts::synth {

// One row of a spectral tilt table, in the raw form the rows are designed in (normalised when loaded).
struct KlattTiltRow {
    int16_t a, b, c;
    uint8_t shiftA, shiftB;
};

inline constexpr int kKlattTiltSteps = 36;  // TL 0 to 35
inline constexpr int kKlattFlutterSize = 51;

// Coefficient tables of one sample rate: bandwidth table entry B - 10 for B = 10..4000 Hz (pole radius,
// Q15) and frequency table entry F - 10 for F = 10..5000 Hz (cosine, Q15).
inline constexpr int kKlattMinHz = 10;
inline constexpr int kKlattMaxFreq = 5000;
inline constexpr int kKlattMaxBw = 4000;
inline constexpr int kKlattFreqEntries = kKlattMaxFreq - kKlattMinHz + 1;  // 4991
inline constexpr int kKlattBwEntries = kKlattMaxBw - kKlattMinHz + 1;  // 3991

struct KlattCoefTables {
    const int16_t* bw;
    const int16_t* freq;
};

}  // namespace tts::synth

// Entry k = round(16384 * 2^(k/20)), k = 0..19.
extern const int16_t kKlattLevelMantissa[20];

// A coarse quarter sine, the waveform of the three flutter components.
extern const int16_t kKlattFlutterTable[tts::synth::kKlattFlutterSize];

// Tilt rows by TL for 11025 Hz and 8000 Hz.
extern const tts::synth::KlattTiltRow kKlattTilt11025[tts::synth::kKlattTiltSteps];
extern const tts::synth::KlattTiltRow kKlattTilt8000[tts::synth::kKlattTiltSteps];

// The coefficient tables of 8000 or 11025 Hz (built once, on first use, thread-safe); nullptrs for any
// other rate.
tts::synth::KlattCoefTables KlattCoefTablesFor(int32_t rate);
