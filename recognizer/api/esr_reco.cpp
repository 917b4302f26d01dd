// The recognition service interface: installation and removal, vocabularies with their result
// callbacks, listening in the three modes, suspend and resume, state changes, errors and results.
#include "recognizer/esr_reco.h"

#include <new>

#include "api/esr_engine.h"
#include "api/esr_sem.h"
#include "api/esr_services.h"
#include "api/esr_trace.h"
#include "api/esr_vmgr_state.h"
#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "engine/service.h"
#include "engine/vocab_mngr.h"
#include "ral/ral_task.h"
#include "recognizer/esr_vmgr.h"

namespace {

// Init-data bits of the resources the recognition service needs: DSP, SD_, LBL, DCD, MN_, PQ_, CQ_, RQ_,
// TR_.
constexpr uint32_t kRecoResources = 0x3EFu;

// Connects the host's recognition calls with the engine's recognition service. Host calls find the
// record through kReco and work on the service under the engine lock. The engine task comes in
// from the other side: its listeners receive errors, results and completions, and let go of the
// lock while host callbacks run. Requests to end an utterance are left in an atomic flag, which
// esrRecoOnIdle picks up on that task. `state` is what the host sees, while `suspended` records a
// suspension asked for through esrRecoSuspend, so the two can differ during a result callback.
int32_t ESERecoErrorListener(int32_t hService, int32_t engineCode);
void ESERecoResultListener(int32_t hService, int32_t kind, int32_t hSet, int32_t vocabId, const uint32_t* words,
                           int32_t wordCount);
void ESERecoCompletionListener(int32_t hService);

// Ties the generic service code to this service: where the engine keeps the record, and which list
// goes with which semaphore. Each pair must match, since a list walked under the other's semaphore
// would not be guarded.
constexpr EsrServiceFace<_ESRRecoService> kReco{
    &_ESREngine::pReco,
    &_ESRRecoService::vocabListSem,
    {&_ESRRecoService::pErrorCallbacks, &_ESRRecoService::errorListSem},
    {&_ESRRecoService::pStateCallbacks, &_ESRRecoService::stateListSem},
};

// The engine and its recognition service for a public call: 55 bad handle, 2 no service.
uint32_t recoOf(uint32_t hEngine, _ESREngine** engine, _ESRRecoService** reco)
{
    return kReco.of(hEngine, engine, reco);
}

// Runs `change` on the recognition service under the engine lock unless the service is listening (then 43).
// `refusal` is the call's own argument check, answered after a bad handle and before the state.
template<typename Change> uint32_t changeWhileNotListening(uint32_t hEngine, uint32_t refusal, Change&& change)
{
    // The answers come in a fixed order: bad handle or missing service, then `refusal`, then
    // ESR_RC_SERVICE_STATE. `change` runs with the engine lock held and its return value is passed
    // on, so it must not take that lock itself.
    _ESREngine* engine = nullptr;
    _ESRRecoService* reco = nullptr;
    uint32_t rc = recoOf(hEngine, &engine, &reco);
    if (rc == ESR_RC_OK) rc = refusal;
    if (rc != ESR_RC_OK) return rc;
    esrLockEngine(engine);
    rc = reco->state.load() == ESR_RECO_LISTENING ? ESR_RC_SERVICE_STATE : change(reco);
    esrUnlockEngine(engine);
    return rc;
}

// Tells a call made from a callback on the engine task from one made by a host thread;
// esrRecoSuspend and esrRecoResume act differently for the two. A task id of 0 gives no match, so
// without a recorded task the caller counts as a host thread.
bool onEngineTask(const _ESREngine* engine)
{
    RalParmBlock pb;
    ralTaskGetID(&pb);
    return engine->ulTaskId != 0 && pb.p1 == static_cast<RalWord>(engine->ulTaskId);
}

const EsrServiceKind kRecoKind = {
    eseInstallRecognitionService,
    "eseInstallRecognitionService",
    "esrRecoInstallListeners",
    ESERecoErrorListener,
    ESERecoCompletionListener,
    [](int32_t hService) { return recognitionRegisterResultListener(hService, ESERecoResultListener); },
    [](int32_t hService) { return recognitionUnregisterResultListener(hService, ESERecoResultListener); },
};

}  // namespace

// Listeners hold the record between this call and esrRecoRelease because they let go of the engine
// lock while callbacks run, and a host thread may uninstall the service in that time.
_ESRRecoService* esrRecoAcquire(_ESREngine* engine) { return kReco.acquire(engine); }

void esrRecoRelease(_ESRRecoService* reco) { kReco.release(reco); }

uint32_t esrRecoSetState(_ESREngine* engine, int32_t newState, bool notify)
{
    return esrRecoSetStateOf(engine->pReco, newState, notify);
}

// Changes the state and, when asked, tells the state-change callbacks (newest first). Entering idle is
// done holding the state semaphore; entering idle or suspended ends any end-of-utterance request.
uint32_t esrRecoSetStateOf(_ESRRecoService* reco, int32_t newState, bool notify)
{
    if (reco == nullptr) return ESR_RC_NOT_INITIALIZED;
    return esrServiceSetState(reco, newState, ESR_RECO_IDLE, notify, [reco, newState] {
        if (newState == ESR_RECO_IDLE || newState == ESR_RECO_SUSPENDED) reco->endRequest.store(0);
    });
}

uint32_t esrRecoInitialize(uint32_t hEngine)
{
    return esrTraced("esrRecoInitialize", [hEngine] {
        _ESREngine* engine = esrEngineFromHandle(hEngine);
        // The audio format is checked once the service exists, before anything is connected to it.
        return esrSetUpService(
            engine, kReco.slot, kReco.ownSem, kRecoResources, kRecoKind,
            [engine](_ESRRecoService*) { return esrCheckPCMAttrs(engine, &engine->pcm); },
            [engine](_ESRRecoService* reco) { return esrRecoPushAttrs(reco, &engine->attrs); },
            [engine](_ESRRecoService*) { esrRecoSetState(engine, ESR_RECO_IDLE, true); });
    });
}

uint32_t esrRecoUninitialize(uint32_t hEngine)
{
    return esrTraced("esrRecoUninitialize", [hEngine] {
        _ESREngine* engine = nullptr;
        _ESRRecoService* reco = nullptr;
        uint32_t rc = recoOf(hEngine, &engine, &reco);
        if (rc == ESR_RC_OK) {
            // Registered vocabularies block the removal with ESR_RC_IN_USE, so the host has to
            // unregister them first.
            rc = esrServiceRemovable(reco, ESR_RECO_LISTENING, ESR_RECO_SUSPENDED, [reco] {
                return static_cast<uint32_t>(reco->pVocabs != nullptr ? ESR_RC_IN_USE : ESR_RC_OK);
            });
        }
        if (rc == ESR_RC_OK) {
            rc = esrRemoveService(
                engine, reco, kReco.slot, kRecoKind,
                [engine] { esrRecoSetState(engine, ESR_RECO_NOT_INITIALIZED, true); }, esrRecoRelease);
        }
        return rc;
    });
}

namespace {

// Adds the entry of (set, vocabulary): 21 when the pair exists, 38, 1.
uint32_t esrRecoAddVocabEntry(_ESRRecoService* reco, uint32_t hSet, uint32_t vocabId, ESRRecoCallback cb,
                              void* userData)
{
    if (SemTest(reco->vocabListSem, kEsrListWait) != 0) return ESR_RC_LOCK_TIMEOUT;
    uint32_t rc = ESR_RC_OK;
    for (_ESRVocabEntry* e = reco->pVocabs; e != nullptr; e = e->pNext) {
        if (e->hVocabSet == hSet && e->vocabId == vocabId) rc = ESR_RC_DUPLICATE;
    }
    if (rc == ESR_RC_OK) {
        auto* entry =
            new (std::nothrow) _ESRVocabEntry{hSet, vocabId, reinterpret_cast<void*>(cb), userData, reco->pVocabs};
        if (entry == nullptr) {
            rc = ESR_RC_NO_MEMORY;
        } else {
            reco->pVocabs = entry;
        }
    }
    SemSig(reco->vocabListSem);
    return rc;
}

// Removes the entry and hands back its user data: 23 when absent, 38.
uint32_t esrRecoRemoveVocabEntry(_ESRRecoService* reco, uint32_t hSet, uint32_t vocabId, void** userData)
{
    if (SemTest(reco->vocabListSem, kEsrListWait) != 0) return ESR_RC_LOCK_TIMEOUT;
    uint32_t rc = ESR_RC_NOT_FOUND;
    for (_ESRVocabEntry** link = &reco->pVocabs; *link != nullptr; link = &(*link)->pNext) {
        _ESRVocabEntry* e = *link;
        if (e->hVocabSet != hSet || e->vocabId != vocabId) continue;
        if (userData != nullptr) *userData = e->pUserData;
        *link = e->pNext;
        delete e;
        rc = ESR_RC_OK;
        break;
    }
    SemSig(reco->vocabListSem);
    return rc;
}

// Code -37 is the one whose public meaning depends on the call, so the caller supplies it:
// ESR_RC_INTERNAL when registering, ESR_RC_NOT_FOUND when unregistering,
// ESR_RC_VOCAB_NOT_INSTALLED when enabling or disabling.
uint32_t mapVocabCode(int32_t code, uint32_t notInstalled)
{
    switch (code) {
    case -10: return ESR_RC_NO_MEMORY;
    case -67: return ESR_RC_UNKNOWN_SET;
    case -68: return ESR_RC_UNKNOWN_VOCAB;
    case -37: return notInstalled;
    default: return ESR_RC_INTERNAL;
    }
}

}  // namespace

uint32_t esrRecoRegisterVocab(uint32_t hEngine, uint32_t hVocabSet, uint32_t vocabId, ESRRecoCallback pfnRecoCB,
                              void* pUserData)
{
    return esrTraced("esrRecoRegisterVocab", [&] {
        const uint32_t refusal = pfnRecoCB == nullptr ? ESR_RC_NO_RESULT_CALLBACK : ESR_RC_OK;
        return changeWhileNotListening(hEngine, refusal, [&](_ESRRecoService* reco) {
            // The entry goes in before the vocabulary is installed, so a duplicate pair or a lack
            // of memory is found while the service is still unchanged. If the install then fails,
            // the entry is taken out again to keep list and service in agreement.
            uint32_t rc = esrRecoAddVocabEntry(reco, hVocabSet, vocabId, pfnRecoCB, pUserData);
            if (rc != ESR_RC_OK) return rc;
            const int32_t c =
                recognitionInstallVocab(reco->hService, static_cast<int32_t>(hVocabSet), static_cast<int32_t>(vocabId));
            if (c < 0) {
                esrTraceFailure("%s Internal Error: recognitionInstallVocab() failed = %d.\n", c);
                esrRecoRemoveVocabEntry(reco, hVocabSet, vocabId, nullptr);
                rc = c == -36              ? ESR_RC_DUPLICATE
                    : c == -90 || c == -91 ? ESR_RC_VOCAB_DOES_NOT_FIT
                                           : mapVocabCode(c, ESR_RC_INTERNAL);
            }
            return rc;
        });
    });
}

uint32_t esrRecoUnregisterVocab(uint32_t hEngine, uint32_t hVocabSet, uint32_t vocabId, void** ppUserData)
{
    return esrTraced("esrRecoUnregisterVocab", [&] {
        return changeWhileNotListening(hEngine, ESR_RC_OK, [&](_ESRRecoService* reco) {
            // The service is asked first: if it refuses, the entry and the enabled record stay as
            // they were. Only after success is the enabled record dropped, the entry removed and
            // the user data handed back.
            const int32_t c = recognitionUninstallVocab(reco->hService, static_cast<int32_t>(hVocabSet),
                                                        static_cast<int32_t>(vocabId));
            if (c < 0) {
                esrTraceFailure("%s Internal Error: recognitionUninstallVocab() failed=%d.\n", c);
                return mapVocabCode(c, ESR_RC_NOT_FOUND);
            }
            esrVmgrDropEnabled(hVocabSet, vocabId);
            return esrRecoRemoveVocabEntry(reco, hVocabSet, vocabId, ppUserData);
        });
    });
}

namespace {

// Enables or disables one vocabulary of a registered set while the service is not listening. `alreadyCode` is
// the service's answer for a vocabulary already in the wanted state, which is no failure.
uint32_t switchVocab(const char* name, const char* failureFormat, int32_t (*call)(int32_t, int32_t, int32_t),
                     int32_t alreadyCode, uint32_t hEngine, uint32_t hVocabSet, uint32_t vocabId)
{
    return esrTraced(name, [&] {
        return changeWhileNotListening(hEngine, ESR_RC_OK, [&](_ESRRecoService* reco) {
            const int32_t c = call(reco->hService, static_cast<int32_t>(hVocabSet), static_cast<int32_t>(vocabId));
            if (c >= 0 || c == alreadyCode) return uint32_t{ESR_RC_OK};
            esrTraceFailure(failureFormat, c);
            return mapVocabCode(c, ESR_RC_VOCAB_NOT_INSTALLED);
        });
    });
}

}  // namespace

uint32_t esrRecoEnableVocab(uint32_t hEngine, uint32_t hVocabSet, uint32_t vocabId)
{
    _ESREngine* engine = nullptr;
    _ESRRecoService* reco = nullptr;
    uint32_t rc = recoOf(hEngine, &engine, &reco);
    // The null function relies on the lookup failing again inside switchVocab, ahead of the call.
    // Going that way passes the refusal through esrTraced under the public name.
    if (rc != ESR_RC_OK) return switchVocab("esrRecoEnableVocab", "", nullptr, 0, hEngine, hVocabSet, vocabId);
    // Only enabled vocabularies count: the record made here is dropped again on every failure.
    rc = esrVmgrRecordEnabled(hVocabSet, vocabId);
    if (rc != ESR_RC_OK) return rc;
    uint32_t active = 0;
    // The count is taken after the record is made, so that it includes the new vocabulary; a total
    // of exactly ESR_MAX_ACTIVE_WORDS is still accepted.
    rc = esrVmgrCountActiveWords(&active);
    if (rc == ESR_RC_OK && active > ESR_MAX_ACTIVE_WORDS) rc = ESR_RC_TOO_MANY_WORDS;
    if (rc == ESR_RC_OK) {
        rc = switchVocab("esrRecoEnableVocab", "%s Internal Error: recognitionEnableVocab() failed=%d.\n",
                         recognitionEnableVocab, -41, hEngine, hVocabSet, vocabId);
    }
    if (rc != ESR_RC_OK) esrVmgrDropEnabled(hVocabSet, vocabId);
    return rc;
}

uint32_t esrRecoDisableVocab(uint32_t hEngine, uint32_t hVocabSet, uint32_t vocabId)
{
    // The enabled record is dropped only once the service has switched the vocabulary off; until
    // then its words must still count towards the limit. The code -42, already disabled, is a
    // success and drops the record too.
    uint32_t rc = switchVocab("esrRecoDisableVocab", "%s Internal Error: recognitionDisableVocab() failed=%d.\n",
                              recognitionDisableVocab, -42, hEngine, hVocabSet, vocabId);
    if (rc == ESR_RC_OK) rc = esrVmgrDropEnabled(hVocabSet, vocabId);
    return rc;
}

uint32_t esrRecoStartListening(uint32_t hEngine, uint32_t audioFlag)
{
    return esrTraced("esrRecoStartListening", [hEngine, audioFlag] {
        _ESREngine* engine = nullptr;
        _ESRRecoService* reco = nullptr;
        uint32_t rc = recoOf(hEngine, &engine, &reco);
        if (rc == ESR_RC_OK && audioFlag > 1) rc = ESR_RC_BAD_ARGUMENT;
        if (rc != ESR_RC_OK) return rc;
        // The first lambda marks listening as requested, the second announces the state. The mark
        // is read again after an error or a result, where esrRecoDispatchError and
        // ESERecoResultListener use it to decide whether to go back to ESR_RECO_LISTENING.
        return esrStartListening(
            hEngine, engine, reco->hService, audioFlag, [reco] { reco->listeningRequested.store(1); },
            [engine] { esrRecoSetState(engine, ESR_RECO_LISTENING, true); });
    });
}

uint32_t esrRecoStopListening(uint32_t hEngine)
{
    return esrTraced("esrRecoStopListening", [&] {
        _ESREngine* engine = nullptr;
        _ESRRecoService* reco = nullptr;
        uint32_t rc = recoOf(hEngine, &engine, &reco);
        if (rc == ESR_RC_OK) {
            esrLockEngine(engine);
            const uint32_t mode = engine->attrs.ListeningMode;
            esrUnlockEngine(engine);
            // A stop from within a result callback finds the state at ESR_RECO_SUSPENDED but the
            // flag `suspended` at 0, and is let through. A suspension made by esrRecoSuspend sets
            // the flag, and then the stop is refused with ESR_RC_SERVICE_STATE.
            const int32_t state = reco->state.load();
            if (reco->endRequest.load() != 0 || (mode == 2 && state == ESR_RECO_IDLE)) {
                // Already ending, or a mode-2 result already ended it.
            } else if ((state != ESR_RECO_LISTENING && state != ESR_RECO_SUSPENDED) || reco->suspended.load() != 0) {
                rc = ESR_RC_SERVICE_STATE;
            } else if (mode != 0) {
                // Outside mode 0 the utterance is not ended here: the request is left for
                // esrRecoEndRequested on the engine task, and the wake-up brings that task to its
                // next pass.
                reco->endRequest.store(1);
                esrWakeEngine(engine);
            } else {
                rc = esrStopListening(hEngine, engine, reco->hService);
            }
        }
        return rc;
    });
}

uint32_t esrRecoSuspend(uint32_t hEngine)
{
    return esrTraced("esrRecoSuspend", [&] {
        _ESREngine* engine = nullptr;
        _ESRRecoService* reco = nullptr;
        uint32_t rc = recoOf(hEngine, &engine, &reco);
        if (rc == ESR_RC_OK && reco->suspended.load() != 0) rc = ESR_RC_ALREADY_SUSPENDED;
        if (rc == ESR_RC_OK) {
            // On the engine task, inside a callback, the service is only paused. From a host
            // thread the current utterance is cancelled, the service turned on again and paused at
            // once, so that a later resume continues with the new one.
            const bool onTask = onEngineTask(engine);
            esrLockEngine(engine);
            const int32_t state = reco->state.load();
            int32_t c = 0;
            if (state != ESR_RECO_LISTENING && state != ESR_RECO_SUSPENDED) {
                rc = ESR_RC_SERVICE_STATE;
            } else if (onTask) {
                if ((c = servicePause(reco->hService)) != 0) {
                    esrTraceFailure("%s Internal Error: servicePause() Err=%d.\n", c);
                    rc = ESR_RC_INTERNAL;
                }
            } else if ((c = serviceCancel(reco->hService)) != 0 && c != kEseErrServiceState) {
                // A service that has already gone idle has nothing to cancel.
                esrTraceFailure("%s Internal Error: serviceCancel() Err=%d.\n", c);
                rc = ESR_RC_INTERNAL;
            } else if ((c = serviceOn(reco->hService)) != 0) {
                esrTraceFailure("%s Internal Error: serviceOn() Err=%d.\n", c);
                rc = ESR_RC_INTERNAL;
            } else if ((c = servicePause(reco->hService)) != 0) {
                esrTraceFailure("%s Internal Error in servicePause() Err=%d\n", c);
                rc = ESR_RC_INTERNAL;
            }
            esrUnlockEngine(engine);
        }
        if (rc == ESR_RC_OK) {
            // Set only after the service calls have succeeded, and before the state callbacks are
            // told, so a callback that calls esrRecoResume is not answered with
            // ESR_RC_NOT_SUSPENDED.
            reco->suspended.store(1);
            esrRecoSetState(engine, ESR_RECO_SUSPENDED, true);
        }
        return rc;
    });
}

uint32_t esrRecoResume(uint32_t hEngine)
{
    return esrTraced("esrRecoResume", [&] {
        _ESREngine* engine = nullptr;
        _ESRRecoService* reco = nullptr;
        uint32_t rc = recoOf(hEngine, &engine, &reco);
        if (rc == ESR_RC_OK && reco->suspended.load() == 0) rc = ESR_RC_NOT_SUSPENDED;
        if (rc == ESR_RC_OK) {
            const bool onTask = onEngineTask(engine);
            esrLockEngine(engine);
            int32_t c = 0;
            int32_t serviceState = kEseServiceIdle;
            if (reco->state.load() != ESR_RECO_SUSPENDED) {
                rc = ESR_RC_SERVICE_STATE;
            } else if ((c = serviceResume(reco->hService)) != 0) {
                esrTraceFailure("%s Internal Error: serviceResume() Err=%d.\n", c);
                rc = ESR_RC_INTERNAL;
            } else {
                // On the engine task clearing this flag is all that is done: once the callback
                // returns in modes 0 and 1, ESERecoResultListener or esrRecoDispatchError sees 0
                // and sets the state. A host thread has no such follow-up, so it asks the service
                // and announces listening or idle itself.
                reco->suspended.store(0);
                if (!onTask && (c = serviceQuery(reco->hService, kEsrQueryServiceState, &serviceState)) != 0) {
                    esrTraceFailure("%s Internal Error in serviceQuery() Err=%d\n", c);
                    rc = ESR_RC_INTERNAL;
                }
            }
            esrUnlockEngine(engine);
            if (rc == ESR_RC_OK && !onTask) {
                esrRecoSetState(engine, serviceState == kEseServiceOn ? ESR_RECO_LISTENING : ESR_RECO_IDLE, true);
                esrWakeEngine(engine);
            }
        }
        return rc;
    });
}

uint32_t esrRecoRegisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void* pUserData)
{
    return kReco.add(hEngine, kReco.errors, reinterpret_cast<void*>(pfnCB), pUserData);
}
uint32_t esrRecoUnregisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void** ppUserData)
{
    return kReco.remove(hEngine, kReco.errors, reinterpret_cast<void*>(pfnCB), ppUserData);
}
uint32_t esrRecoRegisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void* pUserData)
{
    return kReco.add(hEngine, kReco.states, reinterpret_cast<void*>(pfnCB), pUserData);
}
uint32_t esrRecoUnregisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void** ppUserData)
{
    return kReco.remove(hEngine, kReco.states, reinterpret_cast<void*>(pfnCB), ppUserData);
}
uint32_t esrRecoQueryState(uint32_t hEngine, int32_t* pState) { return kReco.queryState(hEngine, pState); }

namespace {

// Ends a requested utterance (engine lock held on entry; released when it ends one): the audio stop told
// unless a mode-2 result already told it, the service cancelled, the state idle, or suspended while a
// suspension holds outside mode 2.
bool esrRecoEndRequested(_ESREngine* engine, _ESRRecoService* reco)
{
    // The mode is copied while the lock is held, since it is needed again after the lock has been
    // released.
    const uint32_t mode = engine->attrs.ListeningMode;
    const int32_t request = reco->endRequest.load();
    if (request == 0) return false;
    esrUnlockEngine(engine);
    // A request of 2 was left by ESERecoResultListener, which has already told the stop; a second
    // one would lower the start count again. With 2 starts outstanding, for instance, one
    // utterance would use up both.
    if (request != 2) esrDispatchAudio(0, ESR_AUDIO_STOP);
    esrLockEngine(engine);
    const int32_t c = serviceCancel(reco->hService);
    if (c != 0 && c != kEseErrServiceState) esrTraceFailure("%s Internal Error: serviceCancel() Err=%d.\n", c);
    // Cleared under the same lock hold as the cancel, so that a completion noted before it does
    // not lead to a further state change on a later pass.
    reco->completed.store(0);
    esrUnlockEngine(engine);
    // Both possible states clear endRequest in esrRecoSetStateOf, which keeps the next pass from
    // ending the utterance again. With `suspended` set, mode 1 goes to ESR_RECO_SUSPENDED but mode
    // 2 to ESR_RECO_IDLE.
    const bool holdSuspended = reco->suspended.load() != 0 && mode != 2;
    esrRecoSetStateOf(reco, holdSuspended ? ESR_RECO_SUSPENDED : ESR_RECO_IDLE, true);
    esrWakeEngine(engine);
    // True tells the caller that the lock has been released; after false it is still held.
    return true;
}

}  // namespace

// Runs on the engine task without the engine lock, at every idle and step pass: ends a requested
// utterance, and turns the service's completion into the state it leads to, unless it is suspended.
void esrRecoOnIdle(_ESREngine* engine)
{
    esrServicePass(
        engine, kReco, ESR_RECO_LISTENING, ESR_RECO_IDLE,
        [engine](_ESRRecoService* reco) { return esrRecoEndRequested(engine, reco); },
        [](_ESRRecoService* reco) { return reco->suspended.load() == 0; },
        [](_ESRRecoService* reco, int32_t state) { esrRecoSetStateOf(reco, state, true); });
}

void esrRecoOnStep(_ESREngine* engine) { esrRecoOnIdle(engine); }

// Calls the service's error callbacks newest first until one returns 0, then sets the state the error
// leaves. Runs on the engine task, holding the engine lock on entry and exit.
uint32_t esrRecoDispatchError(_ESREngine* engine, _ESRRecoService* reco, uint32_t code)
{
    const uint32_t mode = engine->attrs.ListeningMode;
    esrUnlockEngine(engine);
    // Code 109, which esrMapEngineError gives for the engine codes -94 and -51, shows the host a
    // suspended state before its error callbacks run.
    if (code == 109) esrRecoSetStateOf(reco, ESR_RECO_SUSPENDED, true);
    const uint32_t rc = esrServiceCallErrorCallbacks(reco, code);
    if (mode != 2) {
        // A host suspension wins over requested listening. With `suspended` 0 and
        // listeningRequested 1 the service is back at ESR_RECO_LISTENING after the callbacks; with
        // both 0 it becomes ESR_RECO_NOT_INITIALIZED.
        const int32_t next = reco->suspended.load() != 0 ? ESR_RECO_SUSPENDED
            : reco->listeningRequested.load() != 0       ? ESR_RECO_LISTENING
                                                         : ESR_RECO_NOT_INITIALIZED;
        esrRecoSetStateOf(reco, next, true);
    } else if (code < 100 || code > 102) {
        // In mode 2 an error ends the utterance on the next pass. Codes 100 to 102 are left out
        // because ESERecoErrorListener has already told the audio stop and cancelled the service
        // for them; a request would do both again.
        reco->endRequest.store(1);
    }
    esrRetakeEngineLock(engine);
    return rc;
}

namespace {

// Entered and left with the engine lock held; the parts that call the host let it go and take it
// back with esrRetakeEngineLock, which gives waiting host threads a turn.
int32_t ESERecoErrorListener(int32_t hService, int32_t engineCode)
{
    uint32_t code = 0;
    if (!esrListenerTakesError("ESERecoErrorListener", hService, engineCode, &code)) return 0;
    _ESREngine* engine = kReco.engineOf(hService);
    if (engine == nullptr) return 0;
    _ESRRecoService* reco = esrRecoAcquire(engine);
    if (code >= 100 && code <= 102) {
        // An audio-input fault: the utterance starts again (modes 0 and 1) or ends (mode 2).
        int32_t serviceState = kEseServiceIdle;
        // Asked before the cancel, which would otherwise change the answer: the state found here
        // decides whether the service is turned on again and whether it is then paused.
        serviceQuery(hService, kEsrQueryServiceState, &serviceState);
        if (engine->attrs.ListeningMode != 2) {
            serviceCancel(hService);
            // A paused service is turned on first and then paused again, so it waits with a new
            // utterance; an idle one is only cancelled.
            if (serviceState == kEseServiceOn || serviceState == kEseServicePaused) serviceOn(hService);
            if (serviceState == kEseServicePaused) servicePause(hService);
        } else {
            esrUnlockEngine(engine);
            esrDispatchAudio(0, ESR_AUDIO_STOP);
            esrRetakeEngineLock(engine);
            serviceCancel(hService);
            const bool paused = serviceState == kEseServicePaused;
            if (paused) {
                serviceOn(hService);
                servicePause(hService);
            }
            esrUnlockEngine(engine);
            esrRecoSetStateOf(reco, paused ? ESR_RECO_SUSPENDED : ESR_RECO_IDLE, true);
            esrRetakeEngineLock(engine);
        }
    }
    // Comes after the recovery above, so the error callbacks run with the service already
    // restarted or ended.
    esrRecoDispatchError(engine, reco, code);
    esrRecoRelease(reco);
    return 0;
}

// Hands one result to the callback registered for its vocabulary. While the callback runs the
// state is ESR_RECO_SUSPENDED, which lets it use the vocabulary functions that ESR_RECO_LISTENING
// would refuse. The engine lock is held on entry and exit but not during the callback, so the
// callback can take it through the public calls.
void ESERecoResultListener(int32_t hService, int32_t kind, int32_t hSet, int32_t vocabId, const uint32_t* words,
                           int32_t wordCount)
{
    _ESREngine* engine = kReco.engineOf(hService);
    if (engine == nullptr) return;
    _ESRRecoService* reco = esrRecoAcquire(engine);
    const uint32_t mode = engine->attrs.ListeningMode;
    const uint32_t resultCount = reco->resultCount;
    esrUnlockEngine(engine);
    esrRecoSetStateOf(reco, ESR_RECO_SUSPENDED, true);

    _ESRRecoResultEntry entry{static_cast<uint32_t>(kind),
                              static_cast<uint32_t>(hSet),
                              static_cast<uint32_t>(vocabId),
                              words,
                              wordCount > 0 ? static_cast<uint32_t>(wordCount) : 0u,
                              0};
    // Entry and result live on this stack frame, and `words` still points to the listener's
    // argument, so the host must copy what it wants to keep before its callback returns.
    _ESRRecoResult result{ESR_RESULT_TAG, 0, &entry, 1};
    ESRRecoCallback callback = nullptr;
    void* userData = nullptr;
    // The callback is copied out and the semaphore given back before the call, so the callback can
    // register or unregister vocabularies, its own included, without waiting on this list.
    if (SemTest(reco->vocabListSem, kEsrListWait) == 0) {
        for (_ESRVocabEntry* e = reco->pVocabs; e != nullptr; e = e->pNext) {
            if (e->hVocabSet == entry.hVocabSet && e->vocabId == entry.ulVocabId) {
                callback = reinterpret_cast<ESRRecoCallback>(e->pfnRecoCB);
                userData = e->pUserData;
                break;
            }
        }
        SemSig(reco->vocabListSem);
    }
    if (callback != nullptr) {
        // Mode 2: the audio stops before the host sees the result.
        if (mode == 2) esrDispatchAudio(0, ESR_AUDIO_STOP);
        reco->pCurrentResult.store(&result);
        // Kind 1 is reported as accepted and kind 0 as rejected; other kinds, or a result count
        // other than 1, do not reach the callback.
        if (resultCount == 1 && (kind == 0 || kind == 1)) {
            callback(0, kind == 1 ? ESR_RECO_ACCEPTED : ESR_RECO_REJECTED, entry.hVocabSet, entry.ulVocabId, &result,
                     userData);
        }
        reco->pCurrentResult.store(nullptr);
        // The value 2 rather than 1 records that the audio stop has been told, so
        // esrRecoEndRequested goes straight to the cancel.
        if (mode == 2) reco->endRequest.store(2);
    }
    // If the callback called esrRecoSuspend, the flag is set and the suspended state stays. Mode 2
    // is left out because the request above lets esrRecoOnIdle set its state.
    if (mode != 2 && reco->suspended.load() == 0) {
        esrRecoSetStateOf(reco, reco->listeningRequested.load() != 0 ? ESR_RECO_LISTENING : ESR_RECO_NOT_INITIALIZED,
                          true);
    }
    esrRetakeEngineLock(engine);
    esrRecoRelease(reco);
}

// The completion is only handed to kReco here; the state it leads to is set later by an
// esrRecoOnIdle pass.
void ESERecoCompletionListener(int32_t hService) { kReco.complete(hService); }

}  // namespace
