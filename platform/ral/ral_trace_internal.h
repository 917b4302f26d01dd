// The layer's own trace lines on channel 7: entry, parameters, exit and error lines of each call.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "ral/ral_parm.h"
#include "ral/ral_trace.h"

namespace ral {

// Trace levels of channel 7.
inline constexpr std::int32_t kLevelError = 2;
inline constexpr std::int32_t kLevelEntry = 3;
inline constexpr std::int32_t kLevelParms = 5;

// True when channel 7 is at `level` or above. Inline, like the line writers below: every call of the layer
// traces its entry and exit, and with tracing off that must cost no more than this test.
inline bool traceOn(std::int32_t level) { return ralTraceLevel(RAL_TRACE_RAL) >= level; }
// Writes one line on channel 7 whatever its level.
void traceLineOn(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes one line on channel 7 when its level is `level` or above.
template<typename... Args> inline void traceLine(std::int32_t level, const char* format, Args... args)
{
    if (traceOn(level)) traceLineOn(format, args...);
}
inline void traceLine(std::int32_t level, const char* text)
{
    if (traceOn(level)) traceLineOn("%s", text);
}
// The 8-bit line printer behind ralTrace.
int traceFormat(const char* format, va_list args);

// The common lines of a call named `name`: "<name>() entered\n" on construction; exit() writes
// "<name>() exited with error RC=%d\n" (level 2, for an error code) and "<name>() exited with RC=%d\n".
class CallTrace {
public:
    explicit CallTrace(const char* name) : name_(name)
    {
        if (traceOn(kLevelEntry)) entered();
    }
    // `isError` false keeps the error line away (the tests' 10041 and 10042).
    RALRC exit(RALRC rc, bool isError)
    {
        if (isError) errorLine(rc);
        if (traceOn(kLevelEntry)) exitLine(rc);
        return rc;
    }
    RALRC exit(RALRC rc) { return exit(rc, rc != RALRC_SUCCESS); }
    // Only the error line; the caller writes its own exit line.
    void errorLine(RALRC rc);
    // The exit of a semaphore create call: the error line for an error code, then
    // "<name>() exited with:\n\n  RC=%d\n  created semaphore ID=%ld" with `created` (0 after an error).
    RALRC exitCreated(RALRC rc, RalWord created);
    const char* name() const { return name_; }

private:
    void entered();
    void exitLine(RALRC rc);
    const char* name_;
};

// "Ral Critical Section creation failed %d\n" (level 2).
void traceGuardCreationFailed(RALRC rc);

}  // namespace ral
