// AudioFormat: the audio output a client asks for (format code, rate, bits, device name, buffers).
#pragma once

#include <cstdint>

// The device name is a device number written with "%d" (the device driver) or a file name (the file
// driver, chosen by the extension "pcm"). Zero code, rate and bits take the driver's defaults.
struct AudioFormat {
    std::int32_t formatCode = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t bits = 0;
    const char* deviceName = nullptr;
    std::int32_t bufferCount = 0;
    std::int32_t bufferSize = 0;
    std::int32_t prerollCount = 0;
    std::int32_t prerollSize = 0;
};

// The format used when none is given: device "0", 10 buffers of 2200 bytes, no preroll (size 2200).
inline constexpr AudioFormat kDefaultAudioFormat{0, 0, 0, "0", 10, 2200, 0, 2200};
