// The audio-input port that the recognition and baseform services share: made by the first service that
// is installed, connected to each, released with the last; and the reference counts that keep a service
// record alive while the engine task works with it.
#include "api/esr_engine.h"
#include "api/esr_services.h"
#include "api/esr_trace.h"
#include "engine/ese.h"
#include "engine/ese_codes.h"

namespace {

void traceFailure(const char* format, int32_t code)
{
    ESR_TRACE(RAL_TRACE_ESR, 4, format, kEsrError, static_cast<int>(code));
}

std::atomic<void (*)()> g_passHook{nullptr};

}  // namespace

uint32_t esrAttachService(_ESREngine* engine, int32_t hService)
{
    if (engine->portUsers++ == 0) {
        const int32_t port = eseRequestInputAudio(engine->hInstance, engine->configRecord);
        if (port <= 0) {
            traceFailure("%s Internal Error: eseRequestInputAudio() Err=%d.\n", port);
            --engine->portUsers;
            return port == -61                              ? ESR_RC_BAD_HANDLE
                : port == -10 || port == -71 || port == -78 ? ESR_RC_NO_MEMORY
                                                            : ESR_RC_INTERNAL;
        }
        engine->hAudioPort = port;
    }
    const int32_t c = serviceConnectAudio(engine->hAudioPort, hService);
    if (c != 0) {
        traceFailure("%s Internal Error: serviceConnectAudio() Err=%d.\n", c);
        esrDetachService(engine, hService, false, false);
        return ESR_RC_INTERNAL;
    }
    return ESR_RC_OK;
}

uint32_t esrDetachService(_ESREngine* engine, int32_t hService, bool connected, bool micOff)
{
    uint32_t rc = ESR_RC_OK;
    const bool lastUser = --engine->portUsers == 0;
    int32_t c = 0;
    if (micOff && lastUser && (c = audioInMicOff(engine->hAudioPort)) != 0) {
        traceFailure("%s Internal Error: audioInMicOff() Err=%d.\n", c);
        rc = ESR_RC_INTERNAL;
    }
    if (micOff && lastUser) esrWakeEngine(engine);
    if (connected && (c = serviceDisconnectAudio(engine->hAudioPort, hService)) != 0) {
        traceFailure("%s Internal Error: serviceDisconnectAudio() Err=%d.\n", c);
        if (rc == ESR_RC_OK) rc = c == kEseErrServiceState ? ESR_RC_SERVICE_STATE : ESR_RC_INTERNAL;
    }
    if (lastUser) {
        if (engine->hAudioPort > 0 && (c = eseReleaseAudio(engine->hAudioPort)) != 0) {
            traceFailure("%s Internal Error: eseReleaseAudio() Err=%d.\n", c);
            if (rc == ESR_RC_OK) rc = ESR_RC_INTERNAL;
        }
        engine->hAudioPort = 0;
    }
    return rc;
}

void esrSetTaskPassHook(void (*hook)()) { g_passHook.store(hook); }

void esrTaskPassHook()
{
    if (void (*hook)() = g_passHook.load()) hook();
}
