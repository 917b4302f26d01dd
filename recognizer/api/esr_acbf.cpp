// The baseform service interface: installation and removal, listening, callbacks, and the delivery of
// the baseform decoder's pronunciations as baseform records.
//
//   0 not installed --esrAcbfInitialize--> 1 idle --esrAcbfStartListening--> 2 listening
//   2 --result or error--> 3 --delivered--> 2 (listening requested) or 0
//   2 --esrAcbfStopListening, then completion with no work pending (idle pass)--> 1
//   2 --a word longer than the feature port (error 101)--> 1
//   any --esrAcbfUninitialize--> 0
#include "recognizer/esr_acbf.h"

#include <cctype>
#include <vector>

#include "api/esr_engine.h"
#include "api/esr_sem.h"
#include "api/esr_services.h"
#include "api/esr_trace.h"
#include "ce/byte_order.h"
#include "decoder/baseform_decoder.h"
#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "engine/service.h"
#include "recognizer/esr_vmgr.h"

namespace {

constexpr int32_t kErrFeaturePortFull = -3;  // the front end could not write its output port
// Init-data bits of the resources the baseform service needs: DSP, SD_, LBL, ABS, MN_, PQ_, CQ_, RQ_, TR_.
constexpr uint32_t kAcbfResources = 0x3F7u;

int32_t ESEAcbfErrorListener(int32_t hService, int32_t engineCode);
void ESEAcbfResultListener(int32_t hService, const void* result);
void ESEAcbfCompletionListener(int32_t hService);

constexpr EsrServiceFace<_ESRAcbfService> kAcbf{
    &_ESREngine::pAcbf,
    &_ESRAcbfService::resultListSem,
    {&_ESRAcbfService::pErrorCallbacks, &_ESRAcbfService::errorListSem},
    {&_ESRAcbfService::pStateCallbacks, &_ESRAcbfService::stateListSem},
};
constexpr EsrCallbackList<_ESRAcbfService> kResultList{&_ESRAcbfService::pResultCallbacks,
                                                       &_ESRAcbfService::resultListSem};

const EsrServiceKind kAcbfKind = {
    eseInstallacousticBaseformService,
    "eseInstallacousticBaseformService",
    "esrAcbfInstallListeners",
    ESEAcbfErrorListener,
    ESEAcbfCompletionListener,
    [](int32_t hService) { return baseformRegisterResultListener(hService, ESEAcbfResultListener); },
    [](int32_t hService) { return baseformUnregisterResultListener(hService, ESEAcbfResultListener); },
};

// Changes the state and, when asked, tells the state-change callbacks newest first; idle is entered
// holding the state semaphore. A state list that cannot be taken is not told.
void esrAcbfSetState(_ESRAcbfService* acbf, int32_t newState, bool notify)
{
    esrServiceSetState(acbf, newState, ESR_ACBF_IDLE, notify, [] {});
}

// The state after a delivery: listening again while listening was requested.
void esrAcbfAfterDelivery(_ESRAcbfService* acbf)
{
    esrAcbfSetState(acbf, acbf->listeningRequested.load() != 0 ? ESR_ACBF_LISTENING : ESR_ACBF_NOT_INITIALIZED, true);
}

// Calls the error callbacks newest first until one returns 0, then sets the state after the delivery.
// Runs on the engine task without the engine lock.
void esrAcbfDispatchError(_ESRAcbfService* acbf, uint32_t code)
{
    if (code == 109) esrAcbfSetState(acbf, ESR_ACBF_SUSPENDED, true);
    esrServiceCallErrorCallbacks(acbf, code);
    esrAcbfAfterDelivery(acbf);
}

// Starts the utterance again after an audio-input fault (engine lock held).
void esrAcbfRestartService(int32_t hService)
{
    int32_t serviceState = kEseServiceIdle;
    int32_t c = serviceQuery(hService, kEsrQueryServiceState, &serviceState);
    if (c != 0) esrTraceFailure("%s Internal Error in serviceQuery() Err=%d\n", c);
    if ((c = serviceCancel(hService)) != 0) esrTraceFailure("%s Internal Error: serviceCancel() Err=%d.\n", c);
    if (serviceState == kEseServiceOn && (c = serviceOn(hService)) != 0) {
        esrTraceFailure("%s Internal Error: serviceOn() Err=%d.\n", c);
    }
}

// Ends a listening attempt the service cannot finish (engine lock held): the utterance is dropped, the
// service is idle again and listening is no longer requested.
void esrAcbfEndAttempt(_ESRAcbfService* acbf)
{
    const int32_t c = serviceCancel(acbf->hService);
    if (c != 0) esrTraceFailure("%s Internal Error: serviceCancel() Err=%d.\n", c);
    acbf->listeningRequested.store(0);
    acbf->completed.store(0);
}

}  // namespace

_ESRAcbfService* esrAcbfAcquire(_ESREngine* engine) { return kAcbf.acquire(engine); }

void esrAcbfRelease(_ESRAcbfService* acbf) { kAcbf.release(acbf); }

// A baseform record of the decoder's pronunciations: 0, or 110 for one longer than 500 phones.
uint32_t esrAcbfBuildRecord(const EseBaseformResult& result, char modelLetter, std::vector<uint8_t>* record)
{
    std::vector<uint32_t> lengths;
    uint32_t total = 0;
    for (int32_t i = 0; i < result.count; ++i) {
        uint32_t n = 0;
        while (result.baseforms[i][n] != 0xFFFF) {
            if (++n > ESR_ACBF_MAX_PHONES) return ESR_RC_PRONUNCIATION_TOO_LONG;
        }
        lengths.push_back(n + 1);
        total += n + 1;
    }
    const auto count = static_cast<uint32_t>(lengths.size());
    record->assign(12 + 4 * count + 2 * total, 0);
    uint8_t* out = record->data();
    ce::writeLe16(out, ESR_BASEFORM_MAGIC);
    out[2] = static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(modelLetter)));
    out[3] = 0;
    ce::writeLe32(out + 4, count);
    ce::writeLe32(out + 8, (total + 2 * count) * 2);
    uint32_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        ce::writeLe32(out + 12 + 4 * i, offset);
        for (uint32_t k = 0; k < lengths[i]; ++k) {
            ce::writeLe16(out + 12 + 4 * count + offset + 2 * k, result.baseforms[i][k]);
        }
        offset += 2 * lengths[i];
    }
    return ESR_RC_OK;
}

uint32_t esrAcbfInitialize(uint32_t hEngine)
{
    return esrTraced("esrAcbfInitialize", [hEngine] {
        _ESREngine* engine = esrEngineFromHandle(hEngine);
        return esrSetUpService(
            engine, kAcbf.slot, kAcbf.ownSem, kAcbfResources, kAcbfKind,
            [](_ESRAcbfService*) { return static_cast<uint32_t>(ESR_RC_OK); },
            [engine](_ESRAcbfService* acbf) { return esrAcbfPushAttrs(acbf, &engine->attrs); },
            [](_ESRAcbfService* acbf) { esrAcbfSetState(acbf, ESR_ACBF_IDLE, true); });
    });
}

uint32_t esrAcbfUninitialize(uint32_t hEngine)
{
    return esrTraced("esrAcbfUninitialize", [hEngine] {
        _ESREngine* engine = nullptr;
        _ESRAcbfService* acbf = nullptr;
        uint32_t rc = kAcbf.of(hEngine, &engine, &acbf);
        if (rc == ESR_RC_OK) {
            rc = esrServiceRemovable(acbf, ESR_ACBF_LISTENING, ESR_ACBF_SUSPENDED, [acbf] {
                return static_cast<uint32_t>(acbf->pResultCallbacks != nullptr ? ESR_RC_BASEFORM_CBS_REGISTERED
                                                                               : ESR_RC_OK);
            });
        }
        if (rc == ESR_RC_OK) {
            rc = esrRemoveService(
                engine, acbf, kAcbf.slot, kAcbfKind, [acbf] { esrAcbfSetState(acbf, ESR_ACBF_NOT_INITIALIZED, true); },
                esrAcbfRelease);
        }
        return rc;
    });
}

uint32_t esrAcbfStartListening(uint32_t hEngine, uint32_t audioFlag)
{
    return esrTraced("esrAcbfStartListening", [hEngine, audioFlag] {
        _ESREngine* engine = nullptr;
        _ESRAcbfService* acbf = nullptr;
        uint32_t rc = kAcbf.of(hEngine, &engine, &acbf);
        if (rc == ESR_RC_OK && audioFlag > 1) rc = ESR_RC_BAD_ARGUMENT;
        if (rc != ESR_RC_OK) return rc;
        return esrStartListening(
            hEngine, engine, acbf->hService, audioFlag,
            [acbf] {
                acbf->listenWord = 0;
                acbf->listeningRequested.store(1);
            },
            [acbf] { esrAcbfSetState(acbf, ESR_ACBF_LISTENING, true); });
    });
}

uint32_t esrAcbfStopListening(uint32_t hEngine)
{
    return esrTraced("esrAcbfStopListening", [hEngine] {
        _ESREngine* engine = nullptr;
        _ESRAcbfService* acbf = nullptr;
        uint32_t rc = kAcbf.of(hEngine, &engine, &acbf);
        if (rc == ESR_RC_OK) {
            const int32_t state = acbf->state.load();
            if (state != ESR_ACBF_LISTENING && state != ESR_ACBF_SUSPENDED) rc = ESR_RC_SERVICE_STATE;
        }
        return rc == ESR_RC_OK ? esrStopListening(hEngine, engine, acbf->hService) : rc;
    });
}

uint32_t esrAcbfRegisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void* pUserData)
{
    return kAcbf.add(hEngine, kAcbf.errors, reinterpret_cast<void*>(pfnCB), pUserData);
}
uint32_t esrAcbfUnregisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void** ppUserData)
{
    return kAcbf.remove(hEngine, kAcbf.errors, reinterpret_cast<void*>(pfnCB), ppUserData);
}
uint32_t esrAcbfRegisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void* pUserData)
{
    return kAcbf.add(hEngine, kAcbf.states, reinterpret_cast<void*>(pfnCB), pUserData);
}
uint32_t esrAcbfUnregisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void** ppUserData)
{
    return kAcbf.remove(hEngine, kAcbf.states, reinterpret_cast<void*>(pfnCB), ppUserData);
}
uint32_t esrAcbfRegisterResultCB(uint32_t hEngine, ESRAcbfResultCallback pfnCB, void* pUserData)
{
    return kAcbf.add(hEngine, kResultList, reinterpret_cast<void*>(pfnCB), pUserData);
}
uint32_t esrAcbfUnregisterResultCB(uint32_t hEngine, ESRAcbfResultCallback pfnCB, void** ppUserData)
{
    return kAcbf.remove(hEngine, kResultList, reinterpret_cast<void*>(pfnCB), ppUserData);
}
uint32_t esrAcbfQueryState(uint32_t hEngine, int32_t* pState) { return kAcbf.queryState(hEngine, pState); }

// Engine task, without the engine lock: a completed service goes to listening while work is pending,
// else to idle. The baseform service has no end-of-utterance request and is never held suspended.
void esrAcbfOnIdle(_ESREngine* engine)
{
    esrServicePass(
        engine, kAcbf, ESR_ACBF_LISTENING, ESR_ACBF_IDLE, [](_ESRAcbfService*) { return false; },
        [](_ESRAcbfService*) { return true; },
        [](_ESRAcbfService* acbf, int32_t state) { esrAcbfSetState(acbf, state, true); });
}

void esrAcbfOnStep(_ESREngine* engine) { esrAcbfOnIdle(engine); }

namespace {

int32_t ESEAcbfErrorListener(int32_t hService, int32_t engineCode)
{
    uint32_t code = 0;
    if (!esrListenerTakesError("ESEAcbfErrorListener", hService, engineCode, &code)) return 0;
    _ESREngine* engine = kAcbf.engineOf(hService);
    if (engine == nullptr) return 0;
    if (engineCode == kErrFeaturePortFull) {
        // The word is longer than the feature port holds: starting it again would only fill the port again,
        // so the attempt ends. The first report cancels the service; the frames the front end still fails
        // to write after it are not reported again.
        // The service may be stopping already: the host stopped listening before the front end caught up
        // with the queued samples.
        int32_t serviceState = kEseServiceIdle;
        if (serviceQuery(hService, kEsrQueryServiceState, &serviceState) != 0 ||
            (serviceState != kEseServiceOn && serviceState != kEseServiceStopping)) {
            return 0;
        }
        _ESRAcbfService* acbf = esrAcbfAcquire(engine);
        esrAcbfEndAttempt(acbf);
        esrUnlockEngine(engine);
        esrDispatchAudio(0, ESR_AUDIO_STOP);
        esrAcbfSetState(acbf, ESR_ACBF_IDLE, true);
        esrServiceCallErrorCallbacks(acbf, code);
        esrRetakeEngineLock(engine);
        esrAcbfRelease(acbf);
        return 0;
    }
    _ESRAcbfService* acbf = esrAcbfAcquire(engine);
    if (code >= 100 && code <= 102) esrAcbfRestartService(hService);
    esrUnlockEngine(engine);
    esrAcbfDispatchError(acbf, code);
    esrRetakeEngineLock(engine);
    esrAcbfRelease(acbf);
    return 0;
}

void ESEAcbfResultListener(int32_t hService, const void* result)
{
    _ESREngine* engine = kAcbf.engineOf(hService);
    if (engine == nullptr || result == nullptr) return;
    _ESRAcbfService* acbf = esrAcbfAcquire(engine);
    const char* model = esrState().modelName;
    const char letter = model != nullptr ? model[0] : '\0';
    esrUnlockEngine(engine);
    esrAcbfSetState(acbf, ESR_ACBF_SUSPENDED, true);
    std::vector<uint8_t> record;
    uint32_t rc = ESR_RC_OK;
    try {
        rc = esrAcbfBuildRecord(*static_cast<const EseBaseformResult*>(result), letter, &record);
    } catch (const std::bad_alloc&) {
        rc = ESR_RC_NO_MEMORY;
    }
    if (rc != ESR_RC_OK) {
        esrAcbfDispatchError(acbf, rc);
    } else {
        if (SemTest(acbf->resultListSem, kEsrListWait) == 0) {
            if (_ESRCallbackNode* newest = acbf->pResultCallbacks) {
                reinterpret_cast<ESRAcbfResultCallback>(newest->pfnCallback)(
                    0, record.data(), static_cast<uint32_t>(record.size()), newest->pUserData);
            }
            SemSig(acbf->resultListSem);
        }
        esrAcbfAfterDelivery(acbf);
    }
    esrRetakeEngineLock(engine);
    esrAcbfRelease(acbf);
}

void ESEAcbfCompletionListener(int32_t hService) { kAcbf.complete(hService); }

}  // namespace
