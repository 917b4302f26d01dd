// ORVEvent over the run-time layer's manual-reset events.
#include "tts/host/orv_event.h"

#include "core/host_trace.h"

using tts::host::hostTrace;

ORVEvent::ORVEvent(bool initiallySignaled)
{
    RalParmBlock pb;
    pb.p1 = initiallySignaled ? 1 : 0;
    pb.p2 = reinterpret_cast<RalWord>(&record_);
    RALRC rc = ralEventCreate(&pb);
    if (rc != RALRC_SUCCESS) {
        record_.event = nullptr;
        hostTrace("ERROR-Internal Error: ORVEvent::ORVEvent: ralEventCreate failure irc = %d.\n", int(rc));
    }
}

ORVEvent::~ORVEvent()
{
    if (record_.event == nullptr) return;
    RalParmBlock pb;
    pb.p1 = reinterpret_cast<RalWord>(&record_);
    RALRC rc = ralEventDelete(&pb);
    if (rc != RALRC_SUCCESS) hostTrace("ERROR-Internal Error:~ORVEvent: ralEventDelete failure irc = %d.\n", int(rc));
}

bool ORVEvent::valid() const { return record_.event != nullptr; }

int ORVEvent::signal()
{
    RalParmBlock pb;
    pb.p1 = reinterpret_cast<RalWord>(&record_);
    RALRC rc = ralEventSignal(&pb);
    if (rc == RALRC_SUCCESS) return 1;
    hostTrace("ERROR-Internal Error: ORVEvent::signal() ralEventSignal failure irc = %d\n", int(rc));
    return 0;
}

// A wait leaves the event signalled, so a waiter clears it first. findABufferToFill does so under
// the lock that guards the buffer states, so a buffer returned after its check still wakes it.
int ORVEvent::unsignal()
{
    RalParmBlock pb;
    pb.p1 = reinterpret_cast<RalWord>(&record_);
    RALRC rc = ralEventUnSignal(&pb);
    if (rc == RALRC_SUCCESS) return 1;
    hostTrace("ERROR-Internal Error: ORVEvent::unsignal() ralEventUnSignal failure irc = %d\n", int(rc));
    return 0;
}

// Returns 0 for a time-out and for a failure alike, without a trace.
int ORVEvent::wait(std::int32_t timeoutMs)
{
    RalParmBlock pb;
    pb.p1 = reinterpret_cast<RalWord>(&record_);
    pb.p3 = timeoutMs < 0 ? RAL_WAIT_FOREVER : RalWord(timeoutMs);
    return ralEventWait(&pb) == RALRC_SUCCESS ? 1 : 0;
}
