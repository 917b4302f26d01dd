// Trace state (sink, user word, channel levels) and the trace printers ralTrace and ralTraceT.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ce/kernel.h"
#include "ral/ral_string.h"
#include "ral/ral_trace.h"
#include "ral_format16.h"
#include "ral_trace_internal.h"

namespace ral {

std::atomic<std::int32_t> gTraceLevels[RAL_TRACE_CHANNELS] = {};

namespace {

// Read without a lock by every printer; atomics keep concurrent readers and a registering thread apart.
std::atomic<RalTraceSink> gSink{nullptr};
std::atomic<std::uintptr_t> gUserWord{0};

constexpr std::size_t kTraceLine = 512;  // ralTrace: 511 characters and a terminator
constexpr std::size_t kTraceLineT = 521;  // ralTraceT: 520 characters of the type and a terminator

}  // namespace

int traceFormat(const char* format, va_list args)
{
    RalTraceSink sink = gSink.load(std::memory_order_acquire);
    if (!sink) return 0;
    // Each call formats into a buffer of its own, so lines of concurrent callers never mix.
    char line[kTraceLine];
    int stamp = std::snprintf(line, sizeof line, "%x ", static_cast<unsigned>(GetTickCount()));
    std::size_t room = sizeof line - static_cast<std::size_t>(stamp);
    int n = std::vsnprintf(line + stamp, room, format, args);
    if (n < 0) return 6;
    if (n > 0 && static_cast<std::size_t>(n) < room && line[stamp + n - 1] == '\n') line[stamp + n - 1] = ' ';
    sink(0, line, gUserWord.load(std::memory_order_acquire));
    return 0;
}

void traceLineOn(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    traceFormat(format, args);
    va_end(args);
}

void CallTrace::entered() { traceLineOn("%s() entered\n", name_); }

void CallTrace::errorLine(RALRC rc)
{
    traceLine(kLevelError, "%s() exited with error RC=%d\n", name_, static_cast<int>(rc));
}

void CallTrace::exitLine(RALRC rc) { traceLineOn("%s() exited with RC=%d\n", name_, static_cast<int>(rc)); }

RALRC CallTrace::exitCreated(RALRC rc, RalWord created)
{
    if (rc != RALRC_SUCCESS) errorLine(rc);
    traceLine(kLevelEntry, "%s() exited with:\n\n  RC=%d\n  created semaphore ID=%ld", name_, static_cast<int>(rc),
              static_cast<long>(rc == RALRC_SUCCESS ? created : 0));
    return rc;
}

void traceGuardCreationFailed(RALRC rc)
{
    traceLine(kLevelError, "Ral Critical Section creation failed %d\n", static_cast<int>(rc));
}

}  // namespace ral

void ralTraceSinkSet(RalTraceSink sink, std::uintptr_t userWord)
{
    ral::gUserWord.store(userWord, std::memory_order_release);
    ral::gSink.store(sink, std::memory_order_release);
}

void ralTraceLevelSet(std::int32_t channel, std::int32_t level)
{
    if (channel < 0 || channel >= RAL_TRACE_CHANNELS) return;
    ral::gTraceLevels[channel].store(level, std::memory_order_relaxed);
}

int ralTrace(std::int32_t, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int rc = ral::traceFormat(format, args);
    va_end(args);
    return rc;
}

int ralTraceT(std::int32_t stringType, std::int32_t, const void* format, ...)
{
    RalTraceSink sink = ral::gSink.load(std::memory_order_acquire);
    if (!sink) return 0;
    char stampText[16];
    std::snprintf(stampText, sizeof stampText, "%x ", static_cast<unsigned>(GetTickCount()));
    void* stamp = ralStrDupFromAnsi(stringType, stampText);
    if (!stamp) return 5;
    std::uintptr_t user = ral::gUserWord.load(std::memory_order_acquire);
    int result = 0;
    va_list args;
    va_start(args, format);
    if (stringType == 0 || stringType == 2) {
        char line[ral::kTraceLineT];
        std::size_t used = std::strlen(static_cast<const char*>(stamp));
        std::memcpy(line, stamp, used + 1);
        int n = std::vsnprintf(line + used, sizeof line - used, static_cast<const char*>(format), args);
        if (n < 0) {
            result = 6;
        } else {
            if (char* nl = std::strrchr(line + used, '\n')) *nl = ' ';
            sink(stringType, line, user);
        }
    } else if (stringType == 1) {
        char16_t line[ral::kTraceLineT];
        std::size_t used = ralStrLen(1, stamp);
        std::memcpy(line, stamp, (used + 1) * sizeof(char16_t));
        int n = ral::formatUtf16(line + used, ral::kTraceLineT - used, static_cast<const char16_t*>(format), args);
        if (n < 0) {
            result = 6;
        } else {
            if (void* nl = ralStrRChr(1, line + used, u'\n')) *static_cast<char16_t*>(nl) = u' ';
            sink(1, line, user);
        }
    } else {
        result = 7;
    }
    va_end(args);
    std::free(stamp);
    return result;
}
