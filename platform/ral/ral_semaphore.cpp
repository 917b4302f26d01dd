// Binary semaphores (auto-reset events) and counting semaphores (a count under a guard plus a wake semaphore).
#include <new>

#include "ce/kernel.h"
#include "ral/ral_sync.h"
#include "ral_binary.h"
#include "ral_system_call.h"
#include "ral_trace_internal.h"

using namespace ral;

namespace {

// A counting semaphore. `count` changes only while `guard` is held; `wake` is signalled once per successful
// signal. An inner id of 0 is a semaphore that could not be created.
struct CountingSemaphore {
    RalWord guard;
    RalWord wake;
    std::int32_t count;
    std::int32_t maximum;
};

void traceSemaphoreParms(const char* name, RalWord id)
{
    traceLine(kLevelParms, "%s() parms:\n\n  semaphore ID=%ld\n", name, static_cast<long>(id));
}

void traceTestParms(const char* name, RalWord id, RalWord ms)
{
    traceLine(kLevelParms, "%s() parms:\n\n  semaphore ID=%ld\n  wait millisecs=%d\n", name, static_cast<long>(id),
              static_cast<int>(ms));
}

bool isTestError(RALRC rc) { return rc != RALRC_OBTAINED && rc != RALRC_TIMEOUT; }

// With the guard held and a unit available: takes it and releases the guard. Units left over pass the wake-up
// on: the wake semaphore holds one wake-up only, so signals that came while it was set would otherwise leave
// other testers waiting beside available units.
RALRC takeUnit(CountingSemaphore& sem)
{
    --sem.count;
    bool more = sem.count > 0;
    binarySignal(sem.guard);
    if (more) binarySignal(sem.wake);
    return RALRC_OBTAINED;
}

}  // namespace

// The layer's own binary-semaphore calls (ral_binary.h).
namespace ral {

RALRC binaryCreate(RalWord initial, RalWord* id, RalWord* osResult)
{
    RalParmBlock pb{};
    pb.p1 = initial;
    RALRC rc = ralBinarySemaphoreCreate(&pb);
    *id = rc == RALRC_SUCCESS ? pb.p2 : 0;
    *osResult = pb.osResult;
    return rc;
}

RALRC binaryTest(RalWord id, RalWord ms)
{
    RalParmBlock pb{};
    pb.p1 = id;
    pb.p2 = ms;
    return ralBinarySemaphoreTest(&pb);
}

RALRC binarySignal(RalWord id)
{
    RalParmBlock pb{};
    pb.p1 = id;
    return ralBinarySemaphoreSignal(&pb);
}

void binaryDelete(RalWord id)
{
    if (id == 0) return;
    RalParmBlock pb{};
    pb.p1 = id;
    ralBinarySemaphoreDelete(&pb);
}

}  // namespace ral

RALRC ralBinarySemaphoreCreate(RalParmBlock* pb)
{
    CallTrace trace("ralBinarySemaphoreCreate");
    traceLine(kLevelParms, "ralBinarySemaphoreCreate() parms:\n\n  initial value=%d\n", static_cast<int>(pb->p1));
    pb->osResult = 0;
    if (pb->p1 > 1) {
        pb->osCall = RAL_OSCALL_NONE;
        pb->rc = RALRC_INVALID_PARAMETER;
    } else {
        HANDLE h = CreateEvent(nullptr, FALSE, pb->p1 == 1 ? TRUE : FALSE, nullptr);
        recordHandleCall(pb, RAL_OSCALL_CREATE_EVENT, h, kBinarySemaphoreCreateList);
        if (h) pb->p2 = reinterpret_cast<RalWord>(h);
    }
    return trace.exitCreated(pb->rc, pb->p2);
}

RALRC ralBinarySemaphoreDelete(RalParmBlock* pb)
{
    CallTrace trace("ralBinarySemaphoreDelete");
    traceSemaphoreParms(trace.name(), pb->p1);
    recordBoolCall(pb, RAL_OSCALL_CLOSE_HANDLE, CloseHandle(asHandle(pb->p1)), kBinarySemaphoreDeleteList);
    return trace.exit(pb->rc);
}

RALRC ralBinarySemaphoreSignal(RalParmBlock* pb)
{
    CallTrace trace("ralBinarySemaphoreSignal");
    traceSemaphoreParms(trace.name(), pb->p1);
    BOOL ok = SetEvent(asHandle(pb->p1));
    recordBoolCall(pb, RAL_OSCALL_SET_AUTO_EVENT, ok, kBinarySemaphoreSignalList);
    if (!ok && pb->osResult == 103) pb->rc = RALRC_SUCCESS;  // already signalled
    return trace.exit(pb->rc);
}

RALRC ralBinarySemaphoreTest(RalParmBlock* pb)
{
    CallTrace trace("ralBinarySemaphoreTest");
    traceTestParms(trace.name(), pb->p1, pb->p2);
    pb->osCall = RAL_OSCALL_WAIT_ONE;
    pb->rc = RALRC_SUCCESS;
    DWORD result = WaitForSingleObject(asHandle(pb->p1), asWait(pb->p2));
    pb->osResult = result;
    pb->rc = translate(kBinarySemaphoreTestList, result);
    return trace.exit(pb->rc, isTestError(pb->rc));
}

RALRC ralCountingSemaphoreCreate(RalParmBlock* pb)
{
    CallTrace trace("ralCountingSemaphoreCreate");
    traceLine(kLevelParms, "ralCountingSemaphoreCreate() parms:\n\n  initial count=%d\n  maximum count=%d\n",
              static_cast<int>(pb->p1), static_cast<int>(pb->p2));
    pb->osCall = RAL_OSCALL_CREATE_EVENT;
    pb->rc = RALRC_SUCCESS;
    pb->osResult = 0;
    auto* sem = new (std::nothrow)
        CountingSemaphore{0, 0, static_cast<std::int32_t>(pb->p1), static_cast<std::int32_t>(pb->p2)};
    if (!sem) {
        pb->rc = RALRC_OUT_OF_MEMORY;
        pb->osResult = 4294967295u;
    } else {
        // A failure of either inner semaphore is reported, and nothing is left behind.
        RalWord innerResult = 0;
        RALRC rc = binaryCreate(1, &sem->guard, &innerResult);
        if (rc == RALRC_SUCCESS) rc = binaryCreate(0, &sem->wake, &innerResult);
        if (rc != RALRC_SUCCESS) {
            traceGuardCreationFailed(rc);
            binaryDelete(sem->guard);
            delete sem;
            pb->rc = rc;
            pb->osResult = innerResult;
        } else {
            pb->p3 = reinterpret_cast<RalWord>(sem);
            pb->osResult = pb->p3;
        }
    }
    return trace.exitCreated(pb->rc, pb->p3);
}

RALRC ralCountingSemaphoreDelete(RalParmBlock* pb)
{
    CallTrace trace("ralCountingSemaphoreDelete");
    traceSemaphoreParms(trace.name(), pb->p1);
    pb->osCall = RAL_OSCALL_CLOSE_HANDLE;
    pb->rc = RALRC_SUCCESS;
    pb->osResult = 0;
    if (auto* sem = reinterpret_cast<CountingSemaphore*>(pb->p1)) {
        binaryDelete(sem->guard);
        binaryDelete(sem->wake);
        delete sem;
    }
    return trace.exit(pb->rc);
}

// The counting semaphore a signal or test names; null, with RALRC_INVALID_PARAMETER and no system call
// noted, when it names none.
static CountingSemaphore* countingSemaphoreOf(RalParmBlock* pb)
{
    auto* sem = reinterpret_cast<CountingSemaphore*>(pb->p1);
    if (!sem) {
        pb->osCall = RAL_OSCALL_NONE;
        pb->rc = RALRC_INVALID_PARAMETER;
    }
    return sem;
}

RALRC ralCountingSemaphoreSignal(RalParmBlock* pb)
{
    CallTrace trace("ralCountingSemaphoreSignal");
    traceSemaphoreParms(trace.name(), pb->p1);
    pb->osCall = RAL_OSCALL_SET_AUTO_EVENT;
    pb->osResult = 0;
    CountingSemaphore* sem = countingSemaphoreOf(pb);
    if (!sem) return trace.exit(pb->rc);
    RALRC rc = binaryTest(sem->guard, RAL_WAIT_FOREVER);
    if (rc != RALRC_OBTAINED) {
        pb->rc = rc;
        return trace.exit(pb->rc);
    }
    if (sem->count >= sem->maximum) {
        binarySignal(sem->guard);
        pb->rc = RALRC_COUNTSEM_AT_MAXIMUM;
        return trace.exit(pb->rc);
    }
    ++sem->count;
    binarySignal(sem->guard);
    pb->rc = binarySignal(sem->wake);
    return trace.exit(pb->rc);
}

RALRC ralCountingSemaphoreTest(RalParmBlock* pb)
{
    CallTrace trace("ralCountingSemaphoreTest");
    traceTestParms(trace.name(), pb->p1, pb->p2);
    pb->osCall = RAL_OSCALL_WAIT_ONE;
    pb->osResult = 0;
    CountingSemaphore* sem = countingSemaphoreOf(pb);
    if (!sem) return trace.exit(pb->rc);
    RalWord wait = pb->p2;
    auto finish = [&](RALRC rc) {
        pb->rc = rc;
        return trace.exit(rc, isTestError(rc));
    };
    RALRC rc = binaryTest(sem->guard, wait);
    if (rc != RALRC_OBTAINED) return finish(rc);
    if (sem->count > 0) return finish(takeUnit(*sem));
    binarySignal(sem->guard);
    for (;;) {
        // A signal between the release above and this wait has set the wake semaphore: it is not missed.
        RALRC woke = binaryTest(sem->wake, wait);
        if (woke != RALRC_OBTAINED && woke != RALRC_TIMEOUT) return finish(woke);
        rc = binaryTest(sem->guard, RAL_WAIT_FOREVER);
        if (rc != RALRC_OBTAINED) return finish(rc);
        if (woke == RALRC_TIMEOUT) {
            binarySignal(sem->guard);
            return finish(RALRC_TIMEOUT);
        }
        if (sem->count > 0) return finish(takeUnit(*sem));
        binarySignal(sem->guard);  // another tester took the unit: wait afresh
    }
}
