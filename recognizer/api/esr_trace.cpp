// Entry and exit trace lines of the interface functions.
#include "api/esr_trace.h"

void esrTraceEntry(int32_t channel, const char* name, int32_t level)
{
    ESR_TRACE(channel, level, "%s %s()\n", kEsrEntry, name);
}

void esrTraceExit(int32_t channel, const char* name, uint32_t rc)
{
    if (rc == 0) {
        ESR_TRACE(channel, 3, "%s %s() rc=%d\n", kEsrExit, name, static_cast<int>(rc));
    } else {
        ESR_TRACE(channel, 2, "%s %s() rc=%d\n", kEsrError, name, static_cast<int>(rc));
    }
}
