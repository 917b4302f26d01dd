// Fuzz target: WAV images through the reader, and what it reads converted to the wave devices' formats.
#include <cstdint>
#include <string>
#include <vector>

#include "ce/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> image(data, data + size);
    ce::wave::WavData wav;
    std::string error;
    ce::wave::wavLooksLikeWav(image);
    if (!ce::wave::wavParse(image, wav, error)) return 0;
    // Conversion output grows with the rate ratio: keep it small for inputs at extreme rates.
    if (wav.format.nSamplesPerSec < 1000 || wav.format.nSamplesPerSec > 192000) return 0;
    for (const WAVEFORMATEX& to : {ce::wave::pcmFormat(1, 11025, 16), ce::wave::pcmFormat(2, 8000, 8)})
        ce::wave::convertPcm(wav.samples, wav.format, to);
    return 0;
}
