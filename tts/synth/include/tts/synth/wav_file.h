// 16-bit mono PCM WAV output, and the saturating narrowing of synthesiser samples to 16 bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tts::synth {

// A synthesiser sample (unclipped 32-bit) narrowed to 16 bits: values beyond the range saturate at
// -32768 or 32767 instead of wrapping into clicks.
inline int16_t saturateSample16(int32_t sample)
{
    if (sample > 32767) return 32767;
    if (sample < -32768) return -32768;
    return static_cast<int16_t>(sample);
}

// Writes `samples` as a RIFF/WAVE file (PCM, 1 channel, 16 bits, `rate` Hz), little-endian, replacing any
// file at `path`. False when the file cannot be written or the data exceeds the format's 32-bit sizes.
bool writeWav16(const std::string& path, int32_t rate, const std::vector<int16_t>& samples);

}  // namespace tts::synth
