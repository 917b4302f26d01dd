// Mutex semaphores and recursive mutexes whose handle word the caller keeps.
#include "ce/kernel.h"
#include "ral/ral_sync.h"
#include "ral_system_call.h"
#include "ral_trace_internal.h"

using namespace ral;

namespace {

HANDLE* handleWord(const RalParmBlock* pb) { return reinterpret_cast<HANDLE*>(pb->p1); }

// Creates the system mutex of both create calls; `owned` makes the caller its owner at once.
HANDLE createMutex(RalParmBlock* pb, bool owned)
{
    HANDLE h = CreateMutex(nullptr, owned ? TRUE : FALSE, nullptr);
    recordHandleCall(pb, RAL_OSCALL_CREATE_MUTEX, h, kMutexCreateList);
    return h;
}

}  // namespace

RALRC ralMutexSemaphoreCreate(RalParmBlock* pb)
{
    CallTrace trace("ralMutexSemaphoreCreate");
    HANDLE h = createMutex(pb, false);
    if (h) pb->p1 = reinterpret_cast<RalWord>(h);
    return trace.exitCreated(pb->rc, h ? pb->p1 : 0);
}

RALRC ralMutexSemaphoreDelete(RalParmBlock* pb)
{
    CallTrace trace("ralMutexSemaphoreDelete");
    traceLine(kLevelParms, "ralMutexSemaphoreDelete() parms:\n\n  semaphore ID=%ld\n", static_cast<long>(pb->p1));
    recordBoolCall(pb, RAL_OSCALL_CLOSE_HANDLE, CloseHandle(asHandle(pb->p1)), kMutexDeleteList);
    return trace.exit(pb->rc);
}

RALRC ralMutexSemaphoreSignal(RalParmBlock* pb)
{
    CallTrace trace("ralMutexSemaphoreSignal");
    traceLine(kLevelParms, "ralMutexSemaphoreSignal() parms:\n\n  semaphore ID=%ld\n", static_cast<long>(pb->p1));
    recordBoolCall(pb, RAL_OSCALL_RELEASE_MUTEX, ReleaseMutex(asHandle(pb->p1)), kMutexSignalList);
    return trace.exit(pb->rc);
}

RALRC ralMutexSemaphoreTest(RalParmBlock* pb)
{
    CallTrace trace("ralMutexSemaphoreTest");
    traceLine(kLevelParms, "ralMutexSemaphoreTest() parms:\n\n  semaphore ID=%ld\n  wait millisecs=%d\n",
              static_cast<long>(pb->p1), static_cast<int>(pb->p2));
    pb->osCall = RAL_OSCALL_WAIT_ONE;
    pb->rc = RALRC_SUCCESS;
    DWORD result = WaitForSingleObject(asHandle(pb->p1), asWait(pb->p2));
    pb->osResult = result;
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED || result == WAIT_TIMEOUT) {
        pb->rc = translate(kMutexTestWaitList, result);
    } else {
        pb->osResult = GetLastError();
        pb->rc = translate(kMutexTestErrorList, pb->osResult);
    }
    return trace.exit(pb->rc, pb->rc != RALRC_OBTAINED && pb->rc != RALRC_TIMEOUT);
}

RALRC ralRecMutexSemaphoreCreate(RalParmBlock* pb)
{
    traceLine(kLevelEntry, "ralMutexSemaphoreCreate() entered\n");
    HANDLE* word = handleWord(pb);
    if (!word) {
        pb->osCall = RAL_OSCALL_NONE;
        pb->osResult = 0;
        pb->rc = RALRC_INVALID_PARAMETER;
        return pb->rc;
    }
    if (HANDLE h = createMutex(pb, pb->p2 != 0)) *word = h;
    return pb->rc;
}

// The forwarders fill a block of their own: the caller's block is left as it was.
RALRC ralRecMutexSemaphoreDelete(RalParmBlock* pb)
{
    HANDLE* word = handleWord(pb);
    if (!word) return RALRC_INVALID_PARAMETER;
    RalParmBlock inner{};
    inner.p1 = reinterpret_cast<RalWord>(*word);
    return ralMutexSemaphoreDelete(&inner);
}

RALRC ralRecMutexSemaphoreSignal(RalParmBlock* pb)
{
    HANDLE* word = handleWord(pb);
    if (!word) return RALRC_INVALID_PARAMETER;
    RalParmBlock inner{};
    inner.p1 = reinterpret_cast<RalWord>(*word);
    return ralMutexSemaphoreSignal(&inner);
}

RALRC ralRecMutexSemaphoreTest(RalParmBlock* pb)
{
    HANDLE* word = handleWord(pb);
    if (!word) return RALRC_INVALID_PARAMETER;
    RalParmBlock inner{};
    inner.p1 = reinterpret_cast<RalWord>(*word);
    inner.p2 = pb->p2;
    return ralMutexSemaphoreTest(&inner);
}
