// Error trace of the text-to-speech host on channel 8.
#include "core/host_trace.h"

#include <cstdarg>
#include <cstdio>

#include "ral/ral_trace.h"

namespace tts::host {

namespace {
constexpr int kErrorLevel = 4;
}

void hostTrace(const char* format, ...)
{
    if (ralTraceLevel(RAL_TRACE_TTS) < kErrorLevel) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    ralTrace(RAL_TRACE_TTS, "%s", line);
}

void hostTraceFragment(const char* fragment, long number)
{
    if (ralTraceLevel(RAL_TRACE_TTS) < kErrorLevel) return;
    ralTrace(RAL_TRACE_TTS, "ERROR-Internal Error:ealaudio: %s %ld\n", fragment, number);
}

}  // namespace tts::host

void vsxTrace(const char* format, ...)
{
    // The interface trace is finer than the error trace, so it needs a higher level.
    constexpr int kInterfaceTraceLevel = 5;
    if (ralTraceLevel(RAL_TRACE_TTS) < kInterfaceTraceLevel) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    ralTrace(RAL_TRACE_TTS, "%s\n", line);
}
