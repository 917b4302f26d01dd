// Entry, exit and result trace lines of the eal functions (channel 3).
#pragma once

#include "eal/eal.h"
#include "ral/ral_trace.h"

namespace eal {

// Writes "Enter <name>" now and, when it ends, "Leave <name>" and, for a result other than 0,
// "<name>: rc = <result>".
class TraceScope {
public:
    explicit TraceScope(const char* name) : name_(name)
    {
        if (ralTraceLevel(RAL_TRACE_EAL) >= 3) ralTrace(RAL_TRACE_EAL, "Enter %s\n", name_);
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;
    // Records the result and returns it.
    EALRC result(EALRC rc)
    {
        rc_ = rc;
        return rc;
    }
    ~TraceScope()
    {
        if (ralTraceLevel(RAL_TRACE_EAL) >= 3) ralTrace(RAL_TRACE_EAL, "Leave %s\n", name_);
        if (rc_ != 0 && ralTraceLevel(RAL_TRACE_EAL) >= 2) ralTrace(RAL_TRACE_EAL, "%s: rc = %d\n", name_, int(rc_));
    }

private:
    const char* name_;
    EALRC rc_ = 0;
};

}  // namespace eal
