// 16-bit mono PCM WAV output of the synthesiser, written through the tree's one WAV writer.
#include "tts/synth/wav_file.h"

#include "ce/byte_order.h"
#include "ce/wav_file.h"

namespace tts::synth {

bool writeWav16(const std::string& path, int32_t rate, const std::vector<int16_t>& samples)
{
    if (rate <= 0) return false;
    const uint64_t dataBytes = static_cast<uint64_t>(samples.size()) * 2;
    if (dataBytes > 0xFFFFFFFFull - 36) return false;
    std::vector<uint8_t> bytes;
    bytes.reserve(dataBytes);
    for (int16_t s : samples) ce::appendLe16(bytes, static_cast<uint16_t>(s));
    ce::wave::WavWriter writer;
    if (!writer.open(path, ce::wave::pcmFormat(1, static_cast<DWORD>(rate), 16))) return false;
    bool ok = writer.append(bytes.data(), bytes.size());
    return writer.close() && ok;
}

}  // namespace tts::synth
