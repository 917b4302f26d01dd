// Attribute records of the capture and playback devices and of the synthesis buffers, filled by the
// application and copied by the speech services. The recogniser's records (_ESRAttrs, _ESRPCMAttrs,
// _ESRInitializationData) are the recogniser's own.
#pragma once

#include <cstdint>

#include "recognizer/esr.h"

// Capture and playback devices. A field is used only when its mask bit is set.
struct _AudioAttrs {
    std::uint32_t ulMask;
    std::uint32_t PlayBufCount;  // 0x8
    std::uint32_t PlayBufSize;  // 0x2
    std::uint32_t RecBufCount;  // 0x4
    std::uint32_t RecBufSize;  // 0x1
    std::uint32_t RecVolume;  // 0x20: capture volume in percent
    const char16_t* VolMap;  // 0x10: path of the 48-byte mixer map file
};

inline constexpr std::uint32_t kAudioRecBufSize = 0x1;
inline constexpr std::uint32_t kAudioPlayBufSize = 0x2;
inline constexpr std::uint32_t kAudioRecBufCount = 0x4;
inline constexpr std::uint32_t kAudioPlayBufCount = 0x8;
inline constexpr std::uint32_t kAudioVolMap = 0x10;
inline constexpr std::uint32_t kAudioRecVolume = 0x20;

// Audio buffers of the synthesis. A field is used only when its flag bit is set.
struct _TTSAttrs {
    std::uint32_t ulFlags;
    std::uint32_t PreRollBufSize;  // 0x2
    std::uint32_t PreRollBufCount;  // 0x8
    std::uint32_t BufSize;  // 0x1
    std::uint32_t BufCount;  // 0x4
};

inline constexpr std::uint32_t kTtsBufSize = 0x1;
inline constexpr std::uint32_t kTtsPreRollBufSize = 0x2;
inline constexpr std::uint32_t kTtsBufCount = 0x4;
inline constexpr std::uint32_t kTtsPreRollBufCount = 0x8;
