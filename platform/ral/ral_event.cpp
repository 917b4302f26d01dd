// Events: manual-reset system events kept in a caller-owned RalEventRecord.
#include "ce/kernel.h"
#include "ral/ral_sync.h"
#include "ral_system_call.h"
#include "ral_trace_internal.h"

using namespace ral;

namespace {

// Keeps a manual-reset system event in a record that the caller owns, and reports each call's
// outcome in the caller's parameter block. Creation finds the record through p2 and stores the new
// handle there; the other calls find it through p1 and use that handle. Setting and resetting
// share one helper that differs only in the system function passed in. A null handle marks a
// record without an event, so every call except creation checks for it before reaching the system.
RalEventRecord* recordOf(const RalParmBlock* pb) { return reinterpret_cast<RalEventRecord*>(pb->p1); }

void traceEventParms(const char* name, const RalEventRecord* record)
{
    traceLine(kLevelParms, "%s() params:\n\n  event ID =%ld\n  SyncSWMutexID semaphore ID=%ld", name,
              static_cast<long>(record ? reinterpret_cast<RalWord>(record->event) : 0),
              static_cast<long>(record ? record->guard : 0));
}

// A record without an event is refused without a system call.
bool refuseEmpty(RalParmBlock* pb, const RalEventRecord* record)
{
    // Both tests are needed: the record pointer may be null, and a record whose creation failed
    // holds a null handle.
    if (record && record->event) return false;
    pb->osCall = RAL_OSCALL_NONE;
    pb->osResult = 0;
    pb->rc = RALRC_INVALID_PARAMETER;
    return true;
}

// Sets or resets the record's event.
RALRC modify(RalParmBlock* pb, const char* name, std::uint16_t osCall, BOOL (*call)(HANDLE))
{
    CallTrace trace(name);
    RalEventRecord* record = recordOf(pb);
    traceEventParms(name, record);
    if (refuseEmpty(pb, record)) return trace.exit(pb->rc);
    recordBoolCall(pb, osCall, call(record->event), kEventOperationList);
    return trace.exit(pb->rc);
}

}  // namespace

RALRC ralEventCreate(RalParmBlock* pb)
{
    CallTrace trace("ralEventCreate");
    RalEventRecord* record = reinterpret_cast<RalEventRecord*>(pb->p2);
    traceLine(kLevelParms, "ralEventCreate() params:\n\n  initial state=%d\n  event record=%p\n",
              static_cast<int>(pb->p1), static_cast<void*>(record));
    // A null record is refused before any event is made, since there would be nowhere to keep the
    // handle.
    if (!record) {
        pb->osCall = RAL_OSCALL_NONE;
        pb->osResult = 0;
        pb->rc = RALRC_INVALID_PARAMETER;
    } else {
        record->pulse = 0;
        // TRUE makes the event manual-reset, so it stays set until ResetEvent. Whatever non-zero
        // value p1 has becomes TRUE.
        HANDLE h = CreateEvent(nullptr, TRUE, pb->p1 != 0 ? TRUE : FALSE, nullptr);
        recordHandleCall(pb, RAL_OSCALL_CREATE_EVENT, h, kEventCreateList);
        // Stored on failure too: CreateEvent then returns null, which makes later calls on this
        // record end in refuseEmpty.
        record->event = h;
    }
    if (pb->rc != RALRC_SUCCESS) trace.errorLine(pb->rc);
    traceLine(
        kLevelEntry,
        "ralEventCreate() exited with:\n\n  RC=%d\n  created event ID =%ld\n  created SyncSWMutex semaphore ID=%ld",
        static_cast<int>(pb->rc), static_cast<long>(record ? reinterpret_cast<RalWord>(record->event) : 0),
        static_cast<long>(record ? record->guard : 0));
    return pb->rc;
}

RALRC ralEventDelete(RalParmBlock* pb)
{
    CallTrace trace("ralEventDelete");
    RalEventRecord* record = recordOf(pb);
    traceEventParms(trace.name(), record);
    if (refuseEmpty(pb, record)) return trace.exit(pb->rc);
    recordBoolCall(pb, RAL_OSCALL_CLOSE_HANDLE, CloseHandle(record->event), kEventDeleteList);
    return trace.exit(pb->rc);
}

RALRC ralEventSignal(RalParmBlock* pb) { return modify(pb, "ralEventSignal", RAL_OSCALL_SET_EVENT, SetEvent); }

RALRC ralEventUnSignal(RalParmBlock* pb) { return modify(pb, "ralEventUnSignal", RAL_OSCALL_RESET_EVENT, ResetEvent); }

RALRC ralEventWait(RalParmBlock* pb)
{
    CallTrace trace("ralEventWait");
    RalEventRecord* record = recordOf(pb);
    traceEventParms(trace.name(), record);
    if (refuseEmpty(pb, record)) return trace.exit(pb->rc);
    pb->osCall = RAL_OSCALL_WAIT_EVENT;
    // Success is assumed first; only a time-out or a failed wait replaces it below.
    pb->rc = RALRC_SUCCESS;
    DWORD result = WaitForSingleObject(record->event, asWait(pb->p3));
    pb->osResult = result;
    // A time-out is an expected outcome with its own code, so it is not looked up in the error
    // list; osResult keeps the wait result.
    if (result == WAIT_TIMEOUT) {
        pb->rc = RALRC_EVENT_TIMEOUT;
    } else if (result != WAIT_OBJECT_0) {
        // For a failed wait the wait result says nothing about the cause, so osResult is replaced
        // by the system's last error, which must be read before another system call changes it.
        pb->osResult = GetLastError();
        pb->rc = translate(kEventOperationList, pb->osResult);
    }
    return trace.exit(pb->rc);
}
