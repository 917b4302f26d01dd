// The "dev" driver's device steps (open, start, stop, close), its counting semaphore and device callbacks.
#include "ealaudio/dev_driver_internal.h"
#include "ral/ral_sync.h"
#include "core/host_trace.h"

namespace tts::host::dev {

CountSemaphore::CountSemaphore()
{
    RalParmBlock pb;
    pb.p1 = 0;
    pb.p2 = 1;
    RALRC rc = ralCountingSemaphoreCreate(&pb);
    if (rc != RALRC_SUCCESS) {
        hostTraceFragment("countSemaphore failure irc = ", long(rc));
        return;
    }
    id_ = pb.p3;
}

CountSemaphore::~CountSemaphore()
{
    if (id_ == 0) return;
    RalParmBlock pb;
    pb.p1 = id_;
    RALRC rc = ralCountingSemaphoreDelete(&pb);
    if (rc != RALRC_SUCCESS) hostTraceFragment("~countSemaphore failure irc = ", long(rc));
}

void CountSemaphore::signal()
{
    RalParmBlock pb;
    pb.p1 = id_;
    RALRC rc = ralCountingSemaphoreSignal(&pb);
    if (rc != RALRC_SUCCESS && rc != RALRC_COUNTSEM_AT_MAXIMUM) hostTrace("countSemaphore::signal failure.\n");
}

int CountSemaphore::wait()
{
    RalParmBlock pb;
    pb.p1 = id_;
    pb.p2 = RAL_WAIT_FOREVER;
    RALRC rc = ralCountingSemaphoreTest(&pb);
    if (rc == RALRC_OBTAINED) return 1;
    hostTraceFragment("countSemaphore.wait failure rc = ", long(rc));
    return 0;
}

void CountSemaphore::drain()
{
    RalParmBlock pb;
    pb.p1 = id_;
    pb.p2 = 0;
    ralCountingSemaphoreTest(&pb);
}

namespace {

struct StepTexts {
    const char* callFailed;  // null: the call's failure has no text of its own
    const char* waitFailed;
    const char* errorCalled;
    const char* unknownKind;
    const char* unexpected;
};

// Issues `call` and waits until a state callback reports a state in `success` (1) or outside `keep`
// (unexpected: 0), or an error callback arrives (0). States are bit sets: 1 << state. When the last
// reported state is in `skip`, the step succeeds without a call.
//
// The callbacks write the kind and state under `fields` before they signal; every test of those values
// and every reset of the kind to "waiting" happen in one critical section, so a callback that arrives in
// between is never overwritten (its unit would then wake a wait that finds nothing and waits for ever).
template<class Call>
int runStep(EALData* d, Call call, unsigned success, unsigned keep, const StepTexts& t, unsigned skip = 0)
{
    // A unit left by a callback that no step waited for (a starvation notice) must not decide this step.
    d->countSemaphore->drain();
    {
        MutexGuard g(d->fields);
        if (d->deviceState < 32 && (skip & (1u << d->deviceState))) return 1;
        d->callbackKind = kKindWaiting;
    }
    EALRC rc = call();
    if (rc != EALRC_SUCCESS) {
        if (t.callFailed) hostTraceFragment(t.callFailed, long(rc));
        return 0;
    }
    for (;;) {
        if (!d->countSemaphore->wait()) {
            hostTraceFragment(t.waitFailed, 0);
            return 0;
        }
        int kind;
        std::uint32_t state;
        {
            MutexGuard g(d->fields);
            kind = d->callbackKind;
            state = d->deviceState;
            if (kind == kKindState && state < 32 && !(success & (1u << state)) && (keep & (1u << state)))
                d->callbackKind = kKindWaiting;
        }
        if (kind == kKindWaiting) continue;
        if (kind == kKindError) {
            hostTraceFragment(t.errorCalled, long(d->lastError));
            return 0;
        }
        if (kind != kKindState) {
            hostTraceFragment(t.unknownKind, kind);
            return 0;
        }
        if (state < 32 && (success & (1u << state))) return 1;
        if (state < 32 && (keep & (1u << state))) continue;  // the kind was reset together with the test
        hostTraceFragment(t.unexpected, long(state));
        return 0;
    }
}

constexpr unsigned bit(std::uint32_t s) { return 1u << s; }

}  // namespace

int soundOpen(EALData* d)
{
    static const StepTexts t{nullptr, "soundOpen: wait failed ", "soundOpen: ealDevOpen, error callback called.",
                             "soundOpen: ealDevOpen error unknown callback = ", "soundOpen: unexpected state = "};
    return runStep(
        d, [d] { return ealDevOpen(d->device, d->format.get(), 0); }, bit(EAL_STATE_OPEN), bit(EAL_STATE_CLOSED), t);
}

int soundStart(EALData* d)
{
    static const StepTexts t{"soundStart: ealDevStart returned error code = ", "soundStart: wait failed ",
                             "soundStart: ealDevStart, error callback called.",
                             "soundStart: ealDevStart error unknown callback = ", "soundStart: unexpected state = "};
    return runStep(
        d, [d] { return ealDevStart(d->device); }, bit(EAL_STATE_ACTIVE) | bit(EAL_STATE_STARVED), bit(EAL_STATE_OPEN),
        t);
}

int soundStop(EALData* d)
{
    static const StepTexts t{"soundStop: ealDevStop error = ", "soundStop: wait failed ",
                             "soundStop: ealDevStop, error callback called.",
                             "soundStop: ealDevStop error unknown callback = ", "soundStop: unexpected state = "};
    // Skipped with success when the last reported state is already "open".
    return runStep(
        d, [d] { return ealDevStop(d->device); }, bit(EAL_STATE_OPEN), bit(EAL_STATE_ACTIVE) | bit(EAL_STATE_STARVED),
        t, bit(EAL_STATE_OPEN));
}

int soundClose(EALData* d)
{
    static const StepTexts t{"soundClose: ealDevClose returned ", "soundClose: wait failed ",
                             "soundClose: ealDevClose, error callback called.",
                             "soundClose: ealDevClose error unknown callback = ", "soundClose: unexpected state = "};
    return runStep(
        d, [d] { return ealDevClose(d->device); }, bit(EAL_STATE_CLOSED), bit(EAL_STATE_OPEN), t);
}

int ealStateCallback(EALDevHandle, std::uint32_t newState, std::uint32_t, std::uint32_t notify, std::uintptr_t user)
{
    auto* st = reinterpret_cast<StatusInfo*>(user);
    EALData* d = st->eal.get();
    {
        MutexGuard g(d->fields);
        d->callbackKind = kKindState;
        d->deviceState = newState;
        d->notify = notify;
    }
    d->countSemaphore->signal();
    return 0;
}

int ealErrorCallback(EALDevHandle, std::uintptr_t code, std::uintptr_t user)
{
    auto* st = reinterpret_cast<StatusInfo*>(user);
    EALData* d = st->eal.get();
    hostTrace("ERROR-Internal Error: ealaudio: ealErrorCallback called. error = %lx\n",
              static_cast<unsigned long>(code));
    {
        MutexGuard g(d->fields);
        d->callbackKind = kKindError;
        d->lastError = code;
    }
    d->countSemaphore->signal();
    return 0;
}

}  // namespace tts::host::dev
