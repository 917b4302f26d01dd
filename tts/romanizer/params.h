// RomanizerParams: the component's parameter block (name, code set, options, error state).
#pragma once

#include <cstdint>
#include <memory>

class Romanizer;

struct RomanizerParams {
    Romanizer* owner = nullptr;  // the Romanizer using this block; set by its constructor
    std::unique_ptr<char[]> name;
    std::int32_t m_nCodeSet = 0x60001;
    std::int32_t option14 = 0;
    std::int32_t annotationMode = 0;  // mode of the latest addText; 0: no inline annotations of its own
    std::int32_t option3 = 1;  // user-dictionary substitution switch
    std::int32_t option0 = 0;
    std::int32_t option1 = 0;
    std::int32_t option15 = 0;
    std::uint32_t lastError = 0;
    std::uint32_t errorFlags = 0;

    void setError(std::uint32_t code)
    {
        lastError = code;
        errorFlags |= code;
    }
    void clearError() { lastError = errorFlags = 0; }
    std::uint32_t getErrorFlags() const { return errorFlags; }
};

namespace tts::romanizer {
// 0, 0x60001, 0x60101, 0x60201 and 0x60801.
inline bool isAcceptedCodeSet(std::int32_t c)
{
    return c == 0 || c == 0x60001 || c == 0x60101 || c == 0x60201 || c == 0x60801;
}
}  // namespace tts::romanizer
