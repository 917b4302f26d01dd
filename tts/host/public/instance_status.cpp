// The public layer's status word: the bits recorded for second-level results.
#include "public/tts_instance.h"

void recordStatus(TtsInstanceData* instance, std::uint32_t bit)
{
    if (!instance || bit == 0) return;
    instance->status |= bit;
    instance->lastError = bit;
}

std::int32_t recordSecondLevelResult(TtsInstanceData* instance, std::int32_t result)
{
    std::uint32_t bit = 0;
    switch (result) {
    case -1: bit = kVsxStatusSecondLevel; break;
    case -2: bit = kVsxStatusNoMemory; break;
    case -15: bit = kVsxStatusEngine; break;
    case -4:
    case -5:
    case -16: bit = kVsxStatusAudio; break;
    case -3:
    case -6:
    case -7:
    case -8: bit = kVsxStatusArgument; break;
    case -9: bit = kVsxStatusBusy; break;
    case -13: bit = kVsxStatusStream; break;
    case -14:
    case -21: bit = kVsxStatusLanguage; break;
    default: break;
    }
    recordStatus(instance, bit);
    return result;
}
