// The public layer's interface trace and its status word: the bits recorded for second-level results.
#include <cstdarg>
#include <cstdio>

#include "public/tts_instance.h"
#include "ral/ral_trace.h"

namespace {
// The interface trace is finer than the host's error trace (level 4), so it needs a higher level.
constexpr int kInterfaceTraceLevel = 5;
}  // namespace

void vsxTrace(const char* format, ...)
{
    if (ralTraceLevel(RAL_TRACE_TTS) < kInterfaceTraceLevel) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    ralTrace(RAL_TRACE_TTS, "%s\n", line);
}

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
