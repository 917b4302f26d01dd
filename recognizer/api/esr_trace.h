// Trace helpers of the esr functions (channel 6) and the collection functions (channel 4).
#pragma once

#include <cstdint>

#include "ral/ral_trace.h"

inline constexpr const char* kEsrEntry = "Entry-";
inline constexpr const char* kEsrExit = " Exit-";
inline constexpr const char* kEsrError = "ERROR-";
inline constexpr const char* kEsrIndent = "      ";

inline bool esrTraceOn(int32_t channel, int32_t level) { return ralTraceLevel(channel) >= level; }

// "Entry-<name>()" at level 3 (level 6 for the PCM feed).
void esrTraceEntry(int32_t channel, const char* name, int32_t level = 3);
// " Exit-<name>() rc=0" at level 3, or "ERROR-<name>() rc=<rc>" at level 2.
void esrTraceExit(int32_t channel, const char* name, uint32_t rc);

#define ESR_TRACE(channel, level, ...)                                                                                 \
    do {                                                                                                               \
        if (esrTraceOn((channel), (level))) ralTrace((channel), __VA_ARGS__);                                          \
    } while (0)

// A failed engine call at level 4: `format` takes the error tag (%s) and the engine's code (%d).
inline void esrTraceFailure(const char* format, int32_t code)
{
    ESR_TRACE(RAL_TRACE_ESR, 4, format, kEsrError, static_cast<int>(code));
}

// Runs a public call between its entry and exit lines and returns its code.
template<class Body> uint32_t esrTraced(const char* name, Body body)
{
    esrTraceEntry(RAL_TRACE_ESR, name);
    const uint32_t rc = body();
    esrTraceExit(RAL_TRACE_ESR, name, rc);
    return rc;
}
