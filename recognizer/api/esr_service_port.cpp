// The audio-input port that the recognition and baseform services share: made by the first service that
// is installed, connected to each, released with the last; and the reference counts that keep a service
// record alive while the engine task works with it.
#include <string>

#include "api/esr_engine.h"
#include "api/esr_services.h"
#include "api/esr_trace.h"
#include "engine/ese.h"
#include "engine/ese_codes.h"

namespace {

// One hook for the whole process, not one per engine; null means there is nothing to call.
std::atomic<void (*)()> g_passHook{nullptr};

}  // namespace

// Counts the service as a port user and connects it to the port. The user that raises the count
// from 0 to 1 requests the port, and later ones reuse the stored handle. On failure the count is
// back at its old value, so the caller must not detach again.
uint32_t esrAttachService(_ESREngine* engine, int32_t hService)
{
    if (engine->portUsers++ == 0) {
        const int32_t port = eseRequestInputAudio(engine->hInstance, engine->configRecord);
        if (port <= 0) {
            esrTraceFailure("%s Internal Error: eseRequestInputAudio() Err=%d.\n", port);
            // No port exists yet, so taking back the count is enough here and esrDetachService is
            // not needed.
            --engine->portUsers;
            return port == -61                              ? ESR_RC_BAD_HANDLE
                : port == -10 || port == -71 || port == -78 ? ESR_RC_NO_MEMORY
                                                            : ESR_RC_INTERNAL;
        }
        engine->hAudioPort = port;
    }
    const int32_t c = serviceConnectAudio(engine->hAudioPort, hService);
    if (c != 0) {
        esrTraceFailure("%s Internal Error: serviceConnectAudio() Err=%d.\n", c);
        // The service never got connected, so disconnecting is left out. For a first user the
        // count falls from 1 to 0 and the port just requested is released again.
        esrDetachService(engine, hService, false, false);
        return ESR_RC_INTERNAL;
    }
    return ESR_RC_OK;
}

// Drops one port user and, with the last, releases the port. A failing step does not stop the
// later ones, and the first error is the one returned. The microphone goes off before the service
// is disconnected, and the port is released after both, since both calls need its handle.
uint32_t esrDetachService(_ESREngine* engine, int32_t hService, bool connected, bool micOff)
{
    uint32_t rc = ESR_RC_OK;
    const bool lastUser = --engine->portUsers == 0;
    int32_t c = 0;
    // The microphone belongs to the shared port, so it stays on while another service still uses
    // it.
    if (micOff && lastUser && (c = audioInMicOff(engine->hAudioPort)) != 0) {
        esrTraceFailure("%s Internal Error: audioInMicOff() Err=%d.\n", c);
        rc = ESR_RC_INTERNAL;
    }
    if (micOff && lastUser) esrWakeEngine(engine);
    if (connected && (c = serviceDisconnectAudio(engine->hAudioPort, hService)) != 0) {
        esrTraceFailure("%s Internal Error: serviceDisconnectAudio() Err=%d.\n", c);
        if (rc == ESR_RC_OK) rc = c == kEseErrServiceState ? ESR_RC_SERVICE_STATE : ESR_RC_INTERNAL;
    }
    if (lastUser) {
        if (engine->hAudioPort > 0 && (c = eseReleaseAudio(engine->hAudioPort)) != 0) {
            esrTraceFailure("%s Internal Error: eseReleaseAudio() Err=%d.\n", c);
            if (rc == ESR_RC_OK) rc = ESR_RC_INTERNAL;
        }
        // Cleared even when the release failed; the next attach finds a count of 0 and requests a
        // new port.
        engine->hAudioPort = 0;
    }
    return rc;
}

// Translates an engine error for a listener and tells whether the listener should act on it: false
// for -116 and -117, though *code is set and traced for these too.
bool esrListenerTakesError(const char* listener, int32_t hService, int32_t engineCode, uint32_t* code)
{
    *code = esrMapEngineError(engineCode);
    // Many engine codes can end in the general internal error, so the raw engine code is traced as
    // well in that case.
    if (*code == ESR_RC_INTERNAL) {
        ESR_TRACE(RAL_TRACE_ESR, 2, "%s %s Called hService=%d Err=%d, IntErr=%d\n", kEsrError, listener,
                  static_cast<int>(hService), static_cast<int>(*code), static_cast<int>(engineCode));
    } else {
        ESR_TRACE(RAL_TRACE_ESR, 2, "%s %s Called hService=%d Err=%d\n", kEsrError, listener,
                  static_cast<int>(hService), static_cast<int>(*code));
    }
    return engineCode != -116 && engineCode != -117;
}

// Zero ids are skipped and each variable is cleared after its delete, so a partly created group
// can be passed and a second call on the same variables deletes nothing.
void esrDeleteSemaphores(std::initializer_list<RalWord*> sems)
{
    for (RalWord* sem : sems) {
        if (*sem != 0) SemDelete(*sem);
        *sem = 0;
    }
}

namespace {

// Builds the format at run time and leaves %s and %d for esrTraceFailure to fill, so the call name
// must not contain a percent sign. For "serviceOn" it becomes "%s Internal Error: serviceOn()
// Err=%d."
void traceCallFailure(const char* call, int32_t code)
{
    const std::string format = std::string("%s Internal Error: ") + call + "() Err=%d.\n";
    esrTraceFailure(format.c_str(), code);
}

// The return codes are ignored because this also runs after a registration that stopped halfway,
// when some listeners were never registered.
void unregisterListeners(const EsrServiceKind& kind, int32_t hService)
{
    serviceUnregisterErrorListener(hService, kind.errorListener);
    kind.unregisterResult(hService);
    serviceUnregisterCompletionListener(hService, kind.completionListener);
}

}  // namespace

// Installs, configures, registers listeners, attaches to the audio port and calls push, in that
// order, each step only when the one before succeeded. The two flags and the handle record how far
// it got, so a failure undoes just that much.
uint32_t esrInstallService(_ESREngine* engine, const EsrServiceKind& kind,
                           const std::function<uint32_t(int32_t hService)>& configure,
                           const std::function<uint32_t()>& push)
{
    uint32_t rc = ESR_RC_OK;
    bool listeners = false;
    bool attached = false;
    const int32_t hService = kind.install(engine->hInstance, engine->configRecord);
    if (hService <= 0) {
        traceCallFailure(kind.installName, hService);
        rc = hService == 0 || hService == -71 || hService == -78 ? ESR_RC_INIT_DATA_INVALID
            : hService == -10                                    ? ESR_RC_NO_MEMORY
                                                                 : ESR_RC_INTERNAL;
    } else {
        rc = configure(hService);
    }
    if (rc == ESR_RC_OK) {
        const int32_t a = serviceRegisterErrorListener(hService, kind.errorListener);
        // Each registration runs only if the one before returned 0, and the first error is carried
        // through to c. If the first returns -10, the other two are not tried and c is -10.
        const int32_t b = a == 0 ? kind.registerResult(hService) : a;
        const int32_t c = b == 0 ? serviceRegisterCompletionListener(hService, kind.completionListener) : b;
        // Set before c is examined, so a registration that failed partway is still cleaned up
        // below.
        listeners = true;
        if (c != 0) {
            traceCallFailure(kind.listenersName, c);
            rc = ESR_RC_INTERNAL;
        }
    }
    if (rc == ESR_RC_OK) {
        rc = esrAttachService(engine, hService);
        attached = rc == ESR_RC_OK;
    }
    // Called last, when the service is already connected; an error from it takes the whole
    // installation back.
    if (rc == ESR_RC_OK) rc = push();
    if (rc != ESR_RC_OK) {
        // Undone in reverse order: the engine keeps no such service.
        if (attached) esrDetachService(engine, hService, true, false);
        if (listeners) unregisterListeners(kind, hService);
        if (hService > 0) eseUninstallService(hService);
    }
    return rc;
}

// Every step runs even if an earlier one failed, and the first error is returned. Detaching comes
// first, while the service handle still exists, and may switch the microphone off if this was the
// last user.
uint32_t esrUninstallService(_ESREngine* engine, const EsrServiceKind& kind, int32_t hService)
{
    uint32_t rc = esrDetachService(engine, hService, true, true);
    unregisterListeners(kind, hService);
    if (const int32_t c = eseUninstallService(hService); c != 0) {
        traceCallFailure("eseUninstallService", c);
        if (rc == ESR_RC_OK) rc = ESR_RC_INTERNAL;
    }
    return rc;
}

// Switches on the microphone and then the service under the engine lock. The started callback runs
// inside that lock and listening after it is released, so started must not rely on the lock being
// free. Neither runs when a switch-on fails.
uint32_t esrStartListening(uint32_t hEngine, _ESREngine* engine, int32_t hService, uint32_t audioFlag,
                           const std::function<void()>& started, const std::function<void()>& listening)
{
    uint32_t rc = ESR_RC_OK;
    esrLockEngine(engine);
    int32_t c = audioInMicOn(engine->hAudioPort);
    if (c != 0) {
        traceCallFailure("audioInMicOn", c);
        rc = ESR_RC_INTERNAL;
    } else if ((c = serviceOn(hService)) != 0) {
        traceCallFailure("serviceOn", c);
        rc = c == kEseErrServiceState ? ESR_RC_SERVICE_STATE : c == -10 ? ESR_RC_NO_MEMORY : ESR_RC_INTERNAL;
    } else {
        started();
    }
    esrUnlockEngine(engine);
    if (rc != ESR_RC_OK) return rc;
    listening();
    // With flag 0 the audio start is dispatched from this call; otherwise it is only counted in
    // audioStarts.
    if (audioFlag == 0) {
        esrDispatchAudio(hEngine, ESR_AUDIO_START);
    } else {
        engine->audioStarts.fetch_add(1);
    }
    esrWakeEngine(engine);
    return rc;
}

// Dispatches the audio stop before taking the lock, and so even when serviceOff then fails. The
// microphone is not touched here; esrDetachService switches it off for the last user.
uint32_t esrStopListening(uint32_t hEngine, _ESREngine* engine, int32_t hService)
{
    uint32_t rc = ESR_RC_OK;
    esrDispatchAudio(hEngine, ESR_AUDIO_STOP);
    esrLockEngine(engine);
    if (const int32_t c = serviceOff(hService); c != 0) {
        traceCallFailure("serviceOff", c);
        rc = c == kEseErrServiceState ? ESR_RC_SERVICE_STATE : ESR_RC_INTERNAL;
    }
    esrWakeEngine(engine);
    esrUnlockEngine(engine);
    return rc;
}

void esrSetTaskPassHook(void (*hook)()) { g_passHook.store(hook); }

void esrTaskPassHook()
{
    // The pointer is loaded once into a local, so a hook cleared by another thread between the
    // test and the call cannot lead to a null call.
    if (void (*hook)() = g_passHook.load()) hook();
}
