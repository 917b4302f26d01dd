// Test-only controls of the kernel stand-in: injected failures of named calls and counts of live objects.
// The system itself never calls these.
#pragma once

#include <cstddef>

#include "ce/types.h"

// Makes calls of the kernel function `call` (its name, e.g. "CreateEvent", "WaitForSingleObject") fail:
// the `nth` next call (1 = the very next) and the `times - 1` calls after it return the call's failure value
// (null, FALSE, WAIT_FAILED, THREAD_PRIORITY_ERROR_RETURN) with `lastError` as the last error, and do nothing
// else. Faults apply to calls from every thread. SetEvent, ResetEvent and PulseEvent answer both to their own
// name and, through it, to "EventModify".
void ceTestFailCall(const char* call, DWORD lastError, unsigned nth = 1, unsigned times = 1);
// Drops every pending injected failure.
void ceTestClearFaults();
// Handles open in the process (thread handles included; the pseudo-handle excluded).
std::size_t ceTestOpenHandleCount();
// Threads started by CreateThread that have not yet ended.
std::size_t ceTestRunningThreadCount();
