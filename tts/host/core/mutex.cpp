// Mutex over the run-time layer's recursive mutex.
#include "tts/host/mutex.h"

#include "ral/ral_sync.h"
#include "core/host_trace.h"

using tts::host::hostTrace;

Mutex::Mutex(bool initiallyOwned)
{
    RalParmBlock pb;
    HANDLE h = nullptr;
    pb.p1 = reinterpret_cast<RalWord>(&h);
    pb.p2 = initiallyOwned ? 1 : 0;
    RALRC rc = ralRecMutexSemaphoreCreate(&pb);
    if (rc != RALRC_SUCCESS) {
        hostTrace("ERROR-Internal Error: Mutex::Mutex: ralRecMutexSemaphoreCreate failure irc = %d.\n", int(rc));
        return;
    }
    handle_ = h;
}

Mutex::~Mutex()
{
    if (handle_ == nullptr) return;
    RalParmBlock pb;
    pb.p1 = reinterpret_cast<RalWord>(&handle_);
    RALRC rc = ralRecMutexSemaphoreDelete(&pb);
    if (rc != RALRC_SUCCESS)
        hostTrace("ERROR-Internal Error: Mutex::~Mutex: ralRecMutexSemaphoreDelete failure irc = %d.\n", int(rc));
}

int Mutex::wait(std::int32_t timeoutMs)
{
    RALRC rc = RALRC_SYSTEM_ERROR;
    if (handle_ != nullptr) {
        RalParmBlock pb;
        pb.p1 = reinterpret_cast<RalWord>(&handle_);
        pb.p2 = timeoutMs < 0 ? RAL_WAIT_FOREVER : RalWord(timeoutMs);
        rc = ralRecMutexSemaphoreTest(&pb);
    }
    if (rc == RALRC_OBTAINED) return 1;
    hostTrace("ERROR-Internal Error: Mutex::wait: ralRecMutexSemaphoreTest failure.\n");
    return 0;
}

int Mutex::release()
{
    RALRC rc = RALRC_SYSTEM_ERROR;
    if (handle_ != nullptr) {
        RalParmBlock pb;
        pb.p1 = reinterpret_cast<RalWord>(&handle_);
        rc = ralRecMutexSemaphoreSignal(&pb);
    }
    if (rc == RALRC_SUCCESS) return 1;
    hostTrace("ERROR-Internal Error: Mutex::release: ralRecMutexSemaphoreSignal failure.\n");
    return 0;
}
