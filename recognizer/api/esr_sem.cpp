// Binary semaphore wrappers: ral results folded into 0 or 4, each failure traced with its system call.
#include "api/esr_sem.h"

#include "api/esr_trace.h"
#include "ral/ral_sync.h"

namespace {
// The one failure value of these wrappers; the ral detail goes to the trace and is not returned.
constexpr uint32_t kFailed = 4;
}

// The parameter block carries the initial value in through p1 and the new id out through p2. On
// failure *id becomes 0, the value esrDeleteSemaphores treats as no semaphore.
uint32_t SemCreate(RalWord* id, uint32_t initial)
{
    RalParmBlock pb;
    pb.p1 = initial;
    const RALRC rc = ralBinarySemaphoreCreate(&pb);
    if (rc != RALRC_SUCCESS) {
        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error in SemCreate() Func=%d Err=%d\n", kEsrError,
                  static_cast<int>(pb.osCall), static_cast<int>(pb.osResult));
        *id = 0;
        return kFailed;
    }
    *id = pb.p2;
    return 0;
}

// Takes the id by value, so the caller's variable still holds the old id afterwards and must be
// cleared there.
uint32_t SemDelete(RalWord id)
{
    RalParmBlock pb;
    pb.p1 = id;
    const RALRC rc = ralBinarySemaphoreDelete(&pb);
    if (rc != RALRC_SUCCESS) {
        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error in SemDelete() Func=%d Err=%d\n", kEsrError,
                  static_cast<int>(pb.osCall), static_cast<int>(pb.osResult));
        return kFailed;
    }
    return 0;
}

uint32_t SemTest(RalWord id, int32_t ms)
{
    RalParmBlock pb;
    pb.p1 = id;
    // Any negative wait becomes the endless one, and 0 is passed on as a wait of zero
    // milliseconds.
    pb.p2 = ms < 0 ? RAL_WAIT_FOREVER : static_cast<RalWord>(ms);
    const RALRC rc = ralBinarySemaphoreTest(&pb);
    // With ms = 100 a time-out is traced as an error and returns 4; with ms = -1 the same report
    // returns 0 without a trace.
    if (rc == RALRC_OBTAINED || (ms < 0 && rc == RALRC_TIMEOUT)) return 0;
    ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error in SemTest() Func=%d Err=%d\n", kEsrError,
              static_cast<int>(pb.osCall), static_cast<int>(pb.osResult));
    return kFailed;
}

// Osers of the semaphore get 4 when the signal is refused, with the system call and its result
// taken from the same parameter block.
uint32_t SemSig(RalWord id)
{
    RalParmBlock pb;
    pb.p1 = id;
    const RALRC rc = ralBinarySemaphoreSignal(&pb);
    if (rc != RALRC_SUCCESS) {
        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error in SemSig() Func=%d Err=%d\n", kEsrError,
                  static_cast<int>(pb.osCall), static_cast<int>(pb.osResult));
        return kFailed;
    }
    return 0;
}
