// Host-side records of the recognition and baseform services, and the transfer of the engine's stored
// attributes into and out of them.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <new>
#include <vector>

#include "api/esr_engine.h"
#include "api/esr_sem.h"
#include "api/esr_trace.h"
#include "engine/ese.h"
#include "engine/listener_slots.h"
#include "ral/ral_parm.h"
#include "recognizer/esr_reco.h"

struct _ESRRecoResult;

// What serviceQuery is asked: the service's state (kEseService...), the results still pending.
inline constexpr int32_t kEsrQueryServiceState = 6;
inline constexpr int32_t kEsrQueryPending = 28;

// A vocabulary registered with the recognition service, with its result callback.
struct _ESRVocabEntry {
    uint32_t hVocabSet;
    uint32_t vocabId;
    void* pfnRecoCB;
    void* pUserData;
    _ESRVocabEntry* pNext;
};

// The recognition service of an engine; exists while the service is installed and while the engine task
// still works with it. `refs` counts the installation (1, dropped at removal) and each pass of the engine
// task that took the record under the engine lock; whoever drops it to 0 frees the record.
struct _ESRRecoService {
    std::atomic<int32_t> refs{1};
    _ESRVocabEntry* pVocabs = nullptr;
    int32_t hService = 0;
    std::atomic<int32_t> state{0};  // ESRRecoStates
    _ESRCallbackNode* pErrorCallbacks = nullptr;
    _ESRCallbackNode* pStateCallbacks = nullptr;
    uint32_t resultCount = 1;  // word 8 of the attributes last pushed
    RalWord errorListSem = 0;
    RalWord stateListSem = 0;
    RalWord vocabListSem = 0;
    RalWord stateSem = 0;
    std::atomic<_ESRRecoResult*> pCurrentResult{nullptr};
    std::atomic<int32_t> listeningRequested{0};
    std::atomic<int32_t> suspended{0};
    std::atomic<int32_t> endRequest{0};
    std::atomic<int32_t> completed{0};
};

// The baseform service of an engine, kept alive like the recognition service's record.
struct _ESRAcbfService {
    std::atomic<int32_t> refs{1};
    int32_t hService = 0;
    std::atomic<int32_t> state{0};
    uint32_t listenWord = 0;  // cleared when listening starts
    _ESRCallbackNode* pErrorCallbacks = nullptr;
    _ESRCallbackNode* pStateCallbacks = nullptr;
    _ESRCallbackNode* pResultCallbacks = nullptr;
    RalWord errorListSem = 0;
    RalWord stateListSem = 0;
    RalWord resultListSem = 0;
    RalWord stateSem = 0;
    std::atomic<int32_t> listeningRequested{0};
    std::atomic<int32_t> completed{0};
};

// The engine's service record for a pass of the engine task, or null; the caller holds the engine lock and
// releases what it got, without the lock, when the pass ends.
_ESRRecoService* esrRecoAcquire(_ESREngine* engine);
void esrRecoRelease(_ESRRecoService* reco);
_ESRAcbfService* esrAcbfAcquire(_ESREngine* engine);
void esrAcbfRelease(_ESRAcbfService* acbf);

// Connects a service just installed to the engine's audio-input port, making the port for the first user;
// on failure nothing is left connected or counted. The caller holds the engine lock.
uint32_t esrAttachService(_ESREngine* engine, int32_t hService);
// Undoes it: the microphone off when `micOff` and this is the last user, the connection (when
// `connected`), the port with its last user. Returns the first failure, each traced.
uint32_t esrDetachService(_ESREngine* engine, int32_t hService, bool connected, bool micOff);

// What tells the recognition and the baseform service apart where the interface installs and removes one:
// the engine's installer, the listeners it reports through and the names the trace gives them.
struct EsrServiceKind {
    int32_t (*install)(int32_t hInstance, const uint8_t* configRecord);
    const char* installName;  // the installer, as a failure is traced
    const char* listenersName;  // the registration of the listeners, likewise
    EseErrorListener errorListener;
    EseNotifyListener completionListener;
    int32_t (*registerResult)(int32_t hService);  // the result listener, which has a type of its own per service
    int32_t (*unregisterResult)(int32_t hService);
};

// The engine of a handle and its service at `slot`, for a public call: ESR_RC_BAD_HANDLE without the engine,
// ESR_RC_NOT_INITIALIZED without the service.
template<class Service>
uint32_t esrServiceOf(uint32_t hEngine, Service* _ESREngine::*slot, _ESREngine** engine, Service** service)
{
    *engine = esrEngineFromHandle(hEngine);
    if (*engine == nullptr) return ESR_RC_BAD_HANDLE;
    *service = (*engine)->*slot;
    return *service == nullptr ? ESR_RC_NOT_INITIALIZED : ESR_RC_OK;
}

// One of a service's callback lists: its head and the semaphore that guards it.
template<class Service> struct EsrCallbackList {
    _ESRCallbackNode* Service::*head;
    RalWord Service::*sem;
};

// Adds a callback (not null: ESR_RC_BAD_ARGUMENT) to the list of the engine's service, as esrCbListAdd does.
template<class Service>
uint32_t esrServiceListAdd(uint32_t hEngine, Service* _ESREngine::*slot, EsrCallbackList<Service> list, void* callback,
                           void* userData)
{
    _ESREngine* engine = nullptr;
    Service* s = nullptr;
    uint32_t rc = esrServiceOf(hEngine, slot, &engine, &s);
    if (rc == ESR_RC_OK && callback == nullptr) rc = ESR_RC_BAD_ARGUMENT;
    if (rc != ESR_RC_OK) return rc;
    return esrCbListAdd(engine, &(s->*list.head), s->*list.sem, callback, userData);
}

// Removes a callback from the list, handing back its user data, as esrCbListRemove does.
template<class Service>
uint32_t esrServiceListRemove(uint32_t hEngine, Service* _ESREngine::*slot, EsrCallbackList<Service> list,
                              void* callback, void** userData)
{
    _ESREngine* engine = nullptr;
    Service* s = nullptr;
    const uint32_t rc = esrServiceOf(hEngine, slot, &engine, &s);
    if (rc != ESR_RC_OK) return rc;
    return esrCbListRemove(engine, &(s->*list.head), s->*list.sem, callback, userData);
}

// The service's state into *state (not null: ESR_RC_BAD_ARGUMENT).
template<class Service> uint32_t esrServiceQueryState(uint32_t hEngine, Service* _ESREngine::*slot, int32_t* state)
{
    _ESREngine* engine = nullptr;
    Service* s = nullptr;
    uint32_t rc = esrServiceOf(hEngine, slot, &engine, &s);
    if (rc == ESR_RC_OK && state == nullptr) rc = ESR_RC_BAD_ARGUMENT;
    if (rc == ESR_RC_OK) *state = s->state.load();
    return rc;
}

// Takes a reference to the engine's service record at `slot` (engine lock held); null without the service.
template<class Service> Service* esrServiceAcquire(_ESREngine* engine, Service* _ESREngine::*slot)
{
    Service* s = engine->*slot;
    if (s != nullptr) s->refs.fetch_add(1);
    return s;
}

// Deletes the semaphores that were made and clears each.
void esrDeleteSemaphores(std::initializer_list<RalWord*> sems);

// Drops a reference; the last one deletes the record with its four semaphores (`third` the service's own).
template<class Service> void esrServiceRelease(Service* s, RalWord Service::*third)
{
    if (s == nullptr || s->refs.fetch_sub(1) != 1) return;
    esrDeleteSemaphores({&s->errorListSem, &s->stateListSem, &(s->*third), &s->stateSem});
    delete s;
}

// One kind of service as its public calls reach it: where the engine keeps the record, the semaphore of the
// service's own list, and the error and state-change callback lists. Each esrReco... and esrAcbf... call that
// only forwards is one line over its service's row.
template<class Service> struct EsrServiceFace {
    Service* _ESREngine::*slot;
    RalWord Service::*ownSem;
    EsrCallbackList<Service> errors;
    EsrCallbackList<Service> states;

    uint32_t of(uint32_t hEngine, _ESREngine** engine, Service** s) const
    {
        return esrServiceOf(hEngine, slot, engine, s);
    }
    // The engine whose service of this kind has the handle, or null.
    _ESREngine* engineOf(int32_t hService) const
    {
        _ESREngine* engine = esrEngineFromInstance(hService);
        if (engine == nullptr || engine->*slot == nullptr || (engine->*slot)->hService != hService) return nullptr;
        return engine;
    }
    // The service's completion listener: the next pass of the engine task takes the completion.
    void complete(int32_t hService) const
    {
        if (_ESREngine* engine = engineOf(hService)) (engine->*slot)->completed.store(1);
    }
    Service* acquire(_ESREngine* engine) const { return esrServiceAcquire(engine, slot); }
    void release(Service* s) const { esrServiceRelease(s, ownSem); }
    uint32_t add(uint32_t hEngine, EsrCallbackList<Service> list, void* callback, void* userData) const
    {
        return esrServiceListAdd(hEngine, slot, list, callback, userData);
    }
    uint32_t remove(uint32_t hEngine, EsrCallbackList<Service> list, void* callback, void** userData) const
    {
        return esrServiceListRemove(hEngine, slot, list, callback, userData);
    }
    uint32_t queryState(uint32_t hEngine, int32_t* state) const { return esrServiceQueryState(hEngine, slot, state); }
};

// Changes the service's state and, when `notify` is set, tells its state-change callbacks newest first.
// Entering `idleState` is done holding the state semaphore; `entered()` runs right after the store, inside
// that hold. ESR_RC_LOCK_TIMEOUT when the callback list could not be taken (the state is changed all the
// same), else ESR_RC_OK, also when the state does not change.
template<class Service, class Entered>
uint32_t esrServiceSetState(Service* s, int32_t newState, int32_t idleState, bool notify, Entered entered)
{
    const int32_t oldState = s->state.load();
    if (oldState == newState) return ESR_RC_OK;
    const bool idle = newState == idleState;
    if (idle) SemTest(s->stateSem, kEsrWaitForever);
    s->state.store(newState);
    entered();
    if (idle) SemSig(s->stateSem);
    if (!notify) return ESR_RC_OK;
    if (SemTest(s->stateListSem, kEsrListWait) != 0) return ESR_RC_LOCK_TIMEOUT;
    for (_ESRCallbackNode* node = s->pStateCallbacks; node != nullptr; node = node->pNext) {
        reinterpret_cast<ESRStateChangeCallback>(node->pfnCallback)(0, oldState, newState, node->pUserData);
    }
    SemSig(s->stateListSem);
    return ESR_RC_OK;
}

// Calls the service's error callbacks newest first until one returns 0: ESR_RC_LOCK_TIMEOUT when the list
// could not be taken, else ESR_RC_OK. Runs without the engine lock.
template<class Service> uint32_t esrServiceCallErrorCallbacks(Service* s, uint32_t code)
{
    if (SemTest(s->errorListSem, kEsrListWait) != 0) return ESR_RC_LOCK_TIMEOUT;
    for (_ESRCallbackNode* node = s->pErrorCallbacks; node != nullptr; node = node->pNext) {
        if (reinterpret_cast<ESRErrorCallback>(node->pfnCallback)(0, code, node->pUserData) == 0) break;
    }
    SemSig(s->errorListSem);
    return ESR_RC_OK;
}

// The start of a service's error listener: traces the engine's error under the listener's name and maps it
// into *code. False for the errors the interface leaves alone (-116, -117), which the listener ignores.
bool esrListenerTakesError(const char* listener, int32_t hService, int32_t engineCode, uint32_t* code);

// A test seam: called on the engine task at the start of each service pass, after the engine lock was
// released.
void esrSetTaskPassHook(void (*hook)());
void esrTaskPassHook();

// One idle or step pass of the engine task over a service (run without the engine lock). The record is held
// for the whole pass, so a removal meanwhile cannot free it. Under the engine lock `end(s)` comes first: it
// returns false to go on, or true once it has ended the utterance itself and released the lock. Otherwise a
// completion the service reported, when `mayComplete(s)`, becomes `setState(s, listening)` while results are
// pending and `setState(s, idle)` when none are, told without the lock.
template<class Service, class End, class MayComplete, class SetState>
void esrServicePass(_ESREngine* engine, const EsrServiceFace<Service>& face, int32_t listening, int32_t idle, End end,
                    MayComplete mayComplete, SetState setState)
{
    esrLockEngine(engine);
    Service* s = face.acquire(engine);
    esrUnlockEngine(engine);
    if (s == nullptr) return;
    esrTaskPassHook();
    esrLockEngine(engine);
    if (end(s)) {
        // The utterance ended; the lock is released.
    } else if (s->completed.exchange(0) != 0 && mayComplete(s)) {
        int32_t pending = 0;
        const int32_t c = serviceQuery(s->hService, kEsrQueryPending, &pending);
        esrUnlockEngine(engine);
        if (c != 0) {
            esrTraceFailure("%s Internal Error in serviceQuery() Err=%d\n", c);
        } else {
            setState(s, pending > 0 ? listening : idle);
        }
    } else {
        esrUnlockEngine(engine);
    }
    face.release(s);
}

// Makes the record of a service the engine (at `slot`) does not have yet, with its four semaphores: the error
// list's, the state list's, `third` and the state semaphore. ESR_RC_BAD_HANDLE without an engine,
// ESR_RC_ALREADY_INITIALIZED when it has the service, ESR_RC_NO_MEMORY, ESR_RC_INTERNAL for a semaphore not
// made, ESR_RC_INIT_DATA_INVALID when the init data lack `resources`. *made is set as soon as the record
// exists; the caller deletes it (with esrDeleteSemaphores) on any failure.
template<class Service>
uint32_t esrNewService(_ESREngine* engine, Service* _ESREngine::*slot, RalWord Service::*third, uint32_t resources,
                       Service** made)
{
    if (engine == nullptr) return ESR_RC_BAD_HANDLE;
    if (engine->*slot != nullptr) return ESR_RC_ALREADY_INITIALIZED;
    Service* s = new (std::nothrow) Service();
    if (s == nullptr) return ESR_RC_NO_MEMORY;
    *made = s;
    for (RalWord* sem : {&s->errorListSem, &s->stateListSem, &(s->*third), &s->stateSem})
        if (SemCreate(sem, 1) != 0) return ESR_RC_INTERNAL;
    if (engine->pInitData == nullptr || (engine->pInitData->ulMask & resources) != resources)
        return ESR_RC_INIT_DATA_INVALID;
    return ESR_RC_OK;
}

// Installs a service of `kind` and connects it (engine lock held): the engine's installer, then
// `configure(hService)` (it keeps the handle and may refuse), the listeners, the audio-input port, then
// `push()` (the stored attributes). On any failure what was done is undone in reverse order and the code is
// returned: ESR_RC_INIT_DATA_INVALID, ESR_RC_NO_MEMORY or ESR_RC_INTERNAL from the installer, ESR_RC_INTERNAL
// for the listeners, or what configure, the port or push gave.
uint32_t esrInstallService(_ESREngine* engine, const EsrServiceKind& kind,
                           const std::function<uint32_t(int32_t hService)>& configure,
                           const std::function<uint32_t()>& push);

// Removes an installed service (engine lock held): the port (the microphone off with its last user), the
// listeners, the service. Returns the first failure, each traced.
uint32_t esrUninstallService(_ESREngine* engine, const EsrServiceKind& kind, int32_t hService);

// Installs a service of `kind` on the engine (at `slot`): its record made (esrNewService), then under the
// engine lock esrInstallService, with `check(record)` once the record holds the service's handle and
// `push(record)` once connected; on success the engine holds the record and `idle(record)` sets and tells the
// first state, on failure the record is deleted. Returns what esrNewService or esrInstallService gave.
template<class Service, class Check, class Push, class SetIdle>
uint32_t esrSetUpService(_ESREngine* engine, Service* _ESREngine::*slot, RalWord Service::*third, uint32_t resources,
                         const EsrServiceKind& kind, Check check, Push push, SetIdle idle)
{
    Service* s = nullptr;
    uint32_t rc = esrNewService(engine, slot, third, resources, &s);
    if (rc == ESR_RC_OK) {
        esrLockEngine(engine);
        rc = esrInstallService(
            engine, kind,
            [s, &check](int32_t hService) {
                s->hService = hService;
                return check(s);
            },
            [s, &push] { return push(s); });
        if (rc == ESR_RC_OK) engine->*slot = s;
        esrUnlockEngine(engine);
    }
    if (rc == ESR_RC_OK) {
        idle(s);
    } else if (s != nullptr) {
        esrDeleteSemaphores({&s->errorListSem, &s->stateListSem, &(s->*third), &s->stateSem});
        delete s;
    }
    return rc;
}

// Removes a service whose removal esrServiceRemovable allowed: listening is no longer requested,
// `notInitialised()` sets and tells the state, then under the state semaphore and the engine lock the service is
// uninstalled and the engine's `slot` cleared; last `release(s)` drops the installation's reference to the
// record (a pass of the engine task that still holds it frees it when it ends). Returns what
// esrUninstallService gave.
template<class Service, class SetState, class Release>
uint32_t esrRemoveService(_ESREngine* engine, Service* s, Service* _ESREngine::*slot, const EsrServiceKind& kind,
                          SetState notInitialised, Release release)
{
    s->listeningRequested.store(0);
    notInitialised();
    SemTest(s->stateSem, kEsrWaitForever);
    esrLockEngine(engine);
    const uint32_t rc = esrUninstallService(engine, kind, s->hService);
    engine->*slot = nullptr;
    esrUnlockEngine(engine);
    SemSig(s->stateSem);
    release(s);
    return rc;
}

// Starts listening (the engine lock taken and released): the microphone on, then the service; `started` runs
// under the lock once both are. ESR_RC_INTERNAL when the microphone refuses; for the service
// ESR_RC_SERVICE_STATE (not idle), ESR_RC_NO_MEMORY or ESR_RC_INTERNAL. On success the audio start is told at
// once (audioFlag 0) or left for the audio callback (1, counted), and the engine task is woken; `listening`
// first sets the service's state, telling its state-change callbacks.
uint32_t esrStartListening(uint32_t hEngine, _ESREngine* engine, int32_t hService, uint32_t audioFlag,
                           const std::function<void()>& started, const std::function<void()>& listening);
// Stops listening now: the audio stop told, the service off under the engine lock, the engine task woken.
// ESR_RC_SERVICE_STATE when the service was not on, ESR_RC_INTERNAL for another refusal.
uint32_t esrStopListening(uint32_t hEngine, _ESREngine* engine, int32_t hService);

// Whether a service may be removed, looked at under its state semaphore: ESR_RC_SERVICE_STATE while listening
// or suspended, ESR_RC_ERROR_CBS_REGISTERED or ESR_RC_STATE_CBS_REGISTERED with callbacks left, else what
// `own` says of the service's own list.
template<class Service, class Own>
uint32_t esrServiceRemovable(Service* s, int32_t listening, int32_t suspended, Own own)
{
    SemTest(s->stateSem, kEsrWaitForever);
    const int32_t state = s->state.load();
    uint32_t rc = ESR_RC_OK;
    if (state == listening || state == suspended) {
        rc = ESR_RC_SERVICE_STATE;
    } else if (s->pErrorCallbacks != nullptr) {
        rc = ESR_RC_ERROR_CBS_REGISTERED;
    } else if (s->pStateCallbacks != nullptr) {
        rc = ESR_RC_STATE_CBS_REGISTERED;
    } else {
        rc = own();
    }
    SemSig(s->stateSem);
    return rc;
}

// The baseform record (form 0, the model letter in lower case) of the baseform decoder's pronunciations:
// 0, or 110 when one is longer than 500 phones.
struct EseBaseformResult;
uint32_t esrAcbfBuildRecord(const EseBaseformResult& result, char modelLetter, std::vector<uint8_t>* record);

// Writes each word of the stored mask into the service (lengths converted to frames). A word the service
// refuses gives 48 (service not idle) or 67 and is reported in *pRefused; the stored attributes are not
// changed here. Returns the last failure code, 0 when none. The caller holds the engine lock.
uint32_t esrRecoPushAttrs(_ESRRecoService* reco, _ESRAttrs* stored, uint32_t* pRefused = nullptr);
uint32_t esrAcbfPushAttrs(_ESRAcbfService* acbf, _ESRAttrs* stored, uint32_t* pRefused = nullptr);
// Reads the service's values back into the stored attributes (frames converted to milliseconds).
uint32_t esrRecoPullAttrs(_ESRRecoService* reco, _ESRAttrs* stored);
uint32_t esrAcbfPullAttrs(_ESRAcbfService* acbf, _ESRAttrs* stored);

// Recognition- and baseform-service work of the engine task's idle and step passes (run without the
// engine lock).
void esrRecoOnIdle(_ESREngine* engine);
void esrRecoOnStep(_ESREngine* engine);
void esrAcbfOnIdle(_ESREngine* engine);
void esrAcbfOnStep(_ESREngine* engine);
// Sets the recognition service's state, telling the state-change callbacks when `notify` is set; the
// first form works on the engine's current record.
uint32_t esrRecoSetState(_ESREngine* engine, int32_t newState, bool notify);
uint32_t esrRecoSetStateOf(_ESRRecoService* reco, int32_t newState, bool notify);
// Calls the recognition service's error callbacks (engine lock held on entry and exit).
uint32_t esrRecoDispatchError(_ESREngine* engine, _ESRRecoService* reco, uint32_t code);

// Joins word texts (without terminators) in a string type (0 single-byte, 1 UTF-16, 2 multibyte) into
// the buffer, or with a null buffer only measures; *length in bytes with the terminator; 3 too small.
uint32_t esrJoinResultTexts(const std::vector<std::vector<uint8_t>>& texts, int32_t stringType, void* buffer,
                            uint32_t* length);

// Length conversions between milliseconds and frames of `shift` samples at `rate` Hz.
uint32_t esrMsToFrames(uint32_t ms, int32_t shift, int32_t rate);
uint32_t esrFramesToMs(int32_t frames, int32_t shift, int32_t rate);
