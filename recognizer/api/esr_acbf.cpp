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

constexpr int32_t kListWait = 100;
constexpr int32_t kCodeServiceState = 6;
constexpr int32_t kCodePending = 28;
constexpr int32_t kErrFeaturePortFull = -3;  // the front end could not write its output port
// Init-data bits of the resources the baseform service needs: DSP, SD_, LBL, ABS, MN_, PQ_, CQ_, RQ_, TR_.
constexpr uint32_t kAcbfResources = 0x3F7u;

int32_t ESEAcbfErrorListener(int32_t hService, int32_t engineCode);
void ESEAcbfResultListener(int32_t hService, const void* result);
void ESEAcbfCompletionListener(int32_t hService);

void traceFailure(const char* format, int32_t code)
{
    ESR_TRACE(RAL_TRACE_ESR, 4, format, kEsrError, static_cast<int>(code));
}

uint32_t acbfOf(uint32_t hEngine, _ESREngine** engine, _ESRAcbfService** acbf)
{
    return esrServiceOf(hEngine, &_ESREngine::pAcbf, engine, acbf);
}

// The engine whose baseform service has this handle (engine lock held).
_ESREngine* engineOfService(int32_t hService)
{
    _ESREngine* engine = esrEngineFromInstance(hService);
    if (engine == nullptr || engine->pAcbf == nullptr || engine->pAcbf->hService != hService) return nullptr;
    return engine;
}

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
// holding the state semaphore.
void esrAcbfSetState(_ESRAcbfService* acbf, int32_t newState, bool notify)
{
    const int32_t oldState = acbf->state.load();
    if (oldState == newState) return;
    const bool idle = newState == ESR_ACBF_IDLE;
    if (idle) SemTest(acbf->stateSem, kEsrWaitForever);
    acbf->state.store(newState);
    if (idle) SemSig(acbf->stateSem);
    if (notify && SemTest(acbf->stateListSem, kListWait) == 0) {
        for (_ESRCallbackNode* node = acbf->pStateCallbacks; node != nullptr; node = node->pNext) {
            reinterpret_cast<ESRStateChangeCallback>(node->pfnCallback)(0, oldState, newState, node->pUserData);
        }
        SemSig(acbf->stateListSem);
    }
}

// The state after a delivery: listening again while listening was requested.
void esrAcbfAfterDelivery(_ESRAcbfService* acbf)
{
    esrAcbfSetState(acbf, acbf->listeningRequested.load() != 0 ? ESR_ACBF_LISTENING : ESR_ACBF_NOT_INITIALIZED, true);
}

// Calls the error callbacks newest first until one returns 0, then sets the state after the delivery.
// Runs on the engine task without the engine lock.
void esrAcbfCallErrorCallbacks(_ESRAcbfService* acbf, uint32_t code)
{
    if (SemTest(acbf->errorListSem, kListWait) == 0) {
        for (_ESRCallbackNode* node = acbf->pErrorCallbacks; node != nullptr; node = node->pNext) {
            if (reinterpret_cast<ESRErrorCallback>(node->pfnCallback)(0, code, node->pUserData) == 0) break;
        }
        SemSig(acbf->errorListSem);
    }
}

void esrAcbfDispatchError(_ESRAcbfService* acbf, uint32_t code)
{
    if (code == 109) esrAcbfSetState(acbf, ESR_ACBF_SUSPENDED, true);
    esrAcbfCallErrorCallbacks(acbf, code);
    esrAcbfAfterDelivery(acbf);
}

// Starts the utterance again after an audio-input fault (engine lock held).
void esrAcbfRestartService(int32_t hService)
{
    int32_t serviceState = kEseServiceIdle;
    int32_t c = serviceQuery(hService, kCodeServiceState, &serviceState);
    if (c != 0) traceFailure("%s Internal Error in serviceQuery() Err=%d\n", c);
    if ((c = serviceCancel(hService)) != 0) traceFailure("%s Internal Error: serviceCancel() Err=%d.\n", c);
    if (serviceState == kEseServiceOn && (c = serviceOn(hService)) != 0) {
        traceFailure("%s Internal Error: serviceOn() Err=%d.\n", c);
    }
}

// Ends a listening attempt the service cannot finish (engine lock held): the utterance is dropped, the
// service is idle again and listening is no longer requested.
void esrAcbfEndAttempt(_ESRAcbfService* acbf)
{
    const int32_t c = serviceCancel(acbf->hService);
    if (c != 0) traceFailure("%s Internal Error: serviceCancel() Err=%d.\n", c);
    acbf->listeningRequested.store(0);
    acbf->completed.store(0);
}

}  // namespace

_ESRAcbfService* esrAcbfAcquire(_ESREngine* engine) { return esrServiceAcquire(engine, &_ESREngine::pAcbf); }

void esrAcbfRelease(_ESRAcbfService* acbf) { esrServiceRelease(acbf, &_ESRAcbfService::resultListSem); }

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
    esrTraceEntry(RAL_TRACE_ESR, "esrAcbfInitialize");
    _ESREngine* engine = esrEngineFromHandle(hEngine);
    const uint32_t rc = esrSetUpService(
        engine, &_ESREngine::pAcbf, &_ESRAcbfService::resultListSem, kAcbfResources, kAcbfKind,
        [](_ESRAcbfService*) { return static_cast<uint32_t>(ESR_RC_OK); },
        [engine](_ESRAcbfService* acbf) { return esrAcbfPushAttrs(acbf, &engine->attrs); },
        [](_ESRAcbfService* acbf) { esrAcbfSetState(acbf, ESR_ACBF_IDLE, true); });
    esrTraceExit(RAL_TRACE_ESR, "esrAcbfInitialize", rc);
    return rc;
}

uint32_t esrAcbfUninitialize(uint32_t hEngine)
{
    esrTraceEntry(RAL_TRACE_ESR, "esrAcbfUninitialize");
    _ESREngine* engine = nullptr;
    _ESRAcbfService* acbf = nullptr;
    uint32_t rc = acbfOf(hEngine, &engine, &acbf);
    if (rc == ESR_RC_OK) {
        rc = esrServiceRemovable(acbf, ESR_ACBF_LISTENING, ESR_ACBF_SUSPENDED, [acbf] {
            return static_cast<uint32_t>(acbf->pResultCallbacks != nullptr ? ESR_RC_BASEFORM_CBS_REGISTERED
                                                                           : ESR_RC_OK);
        });
    }
    if (rc == ESR_RC_OK) {
        rc = esrRemoveService(
            engine, acbf, &_ESREngine::pAcbf, kAcbfKind,
            [acbf] { esrAcbfSetState(acbf, ESR_ACBF_NOT_INITIALIZED, true); }, esrAcbfRelease);
    }
    esrTraceExit(RAL_TRACE_ESR, "esrAcbfUninitialize", rc);
    return rc;
}

uint32_t esrAcbfStartListening(uint32_t hEngine, uint32_t audioFlag)
{
    esrTraceEntry(RAL_TRACE_ESR, "esrAcbfStartListening");
    _ESREngine* engine = nullptr;
    _ESRAcbfService* acbf = nullptr;
    uint32_t rc = acbfOf(hEngine, &engine, &acbf);
    if (rc == ESR_RC_OK && audioFlag > 1) rc = ESR_RC_BAD_ARGUMENT;
    if (rc == ESR_RC_OK) {
        rc = esrStartListening(
            hEngine, engine, acbf->hService, audioFlag,
            [acbf] {
                acbf->listenWord = 0;
                acbf->listeningRequested.store(1);
            },
            [acbf] { esrAcbfSetState(acbf, ESR_ACBF_LISTENING, true); });
    }
    esrTraceExit(RAL_TRACE_ESR, "esrAcbfStartListening", rc);
    return rc;
}

uint32_t esrAcbfStopListening(uint32_t hEngine)
{
    esrTraceEntry(RAL_TRACE_ESR, "esrAcbfStopListening");
    _ESREngine* engine = nullptr;
    _ESRAcbfService* acbf = nullptr;
    uint32_t rc = acbfOf(hEngine, &engine, &acbf);
    if (rc == ESR_RC_OK) {
        const int32_t state = acbf->state.load();
        if (state != ESR_ACBF_LISTENING && state != ESR_ACBF_SUSPENDED) rc = ESR_RC_SERVICE_STATE;
    }
    if (rc == ESR_RC_OK) rc = esrStopListening(hEngine, engine, acbf->hService);
    esrTraceExit(RAL_TRACE_ESR, "esrAcbfStopListening", rc);
    return rc;
}

namespace {

using AcbfList = EsrCallbackList<_ESRAcbfService>;
constexpr AcbfList errorList{&_ESRAcbfService::pErrorCallbacks, &_ESRAcbfService::errorListSem};
constexpr AcbfList stateList{&_ESRAcbfService::pStateCallbacks, &_ESRAcbfService::stateListSem};
constexpr AcbfList resultList{&_ESRAcbfService::pResultCallbacks, &_ESRAcbfService::resultListSem};

uint32_t acbfListAdd(uint32_t hEngine, AcbfList list, void* callback, void* userData)
{
    return esrServiceListAdd(hEngine, &_ESREngine::pAcbf, list, callback, userData);
}

uint32_t acbfListRemove(uint32_t hEngine, AcbfList list, void* callback, void** userData)
{
    return esrServiceListRemove(hEngine, &_ESREngine::pAcbf, list, callback, userData);
}

}  // namespace

uint32_t esrAcbfRegisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void* pUserData)
{
    return acbfListAdd(hEngine, errorList, reinterpret_cast<void*>(pfnCB), pUserData);
}
uint32_t esrAcbfUnregisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void** ppUserData)
{
    return acbfListRemove(hEngine, errorList, reinterpret_cast<void*>(pfnCB), ppUserData);
}
uint32_t esrAcbfRegisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void* pUserData)
{
    return acbfListAdd(hEngine, stateList, reinterpret_cast<void*>(pfnCB), pUserData);
}
uint32_t esrAcbfUnregisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void** ppUserData)
{
    return acbfListRemove(hEngine, stateList, reinterpret_cast<void*>(pfnCB), ppUserData);
}
uint32_t esrAcbfRegisterResultCB(uint32_t hEngine, ESRAcbfResultCallback pfnCB, void* pUserData)
{
    return acbfListAdd(hEngine, resultList, reinterpret_cast<void*>(pfnCB), pUserData);
}
uint32_t esrAcbfUnregisterResultCB(uint32_t hEngine, ESRAcbfResultCallback pfnCB, void** ppUserData)
{
    return acbfListRemove(hEngine, resultList, reinterpret_cast<void*>(pfnCB), ppUserData);
}

uint32_t esrAcbfQueryState(uint32_t hEngine, int32_t* pState)
{
    return esrServiceQueryState(hEngine, &_ESREngine::pAcbf, pState);
}

// Engine task, without the engine lock: a completed service goes to listening while work is pending,
// else to idle.
void esrAcbfOnIdle(_ESREngine* engine)
{
    esrLockEngine(engine);
    _ESRAcbfService* acbf = esrAcbfAcquire(engine);
    esrUnlockEngine(engine);
    if (acbf == nullptr) return;
    esrTaskPassHook();
    if (acbf->completed.exchange(0) != 0) {
        int32_t pending = 0;
        esrLockEngine(engine);
        const int32_t c = serviceQuery(acbf->hService, kCodePending, &pending);
        esrUnlockEngine(engine);
        if (c != 0) {
            traceFailure("%s Internal Error in serviceQuery() Err=%d\n", c);
        } else {
            esrAcbfSetState(acbf, pending > 0 ? ESR_ACBF_LISTENING : ESR_ACBF_IDLE, true);
        }
    }
    esrAcbfRelease(acbf);
}

void esrAcbfOnStep(_ESREngine* engine) { esrAcbfOnIdle(engine); }

namespace {

int32_t ESEAcbfErrorListener(int32_t hService, int32_t engineCode)
{
    const uint32_t code = esrMapEngineError(engineCode);
    if (code == ESR_RC_INTERNAL) {
        ESR_TRACE(RAL_TRACE_ESR, 2, "%s ESEAcbfErrorListener Called hService=%d Err=%d, IntErr=%d\n", kEsrError,
                  static_cast<int>(hService), static_cast<int>(code), static_cast<int>(engineCode));
    } else {
        ESR_TRACE(RAL_TRACE_ESR, 2, "%s ESEAcbfErrorListener Called hService=%d Err=%d\n", kEsrError,
                  static_cast<int>(hService), static_cast<int>(code));
    }
    if (engineCode == -116 || engineCode == -117) return 0;
    _ESREngine* engine = engineOfService(hService);
    if (engine == nullptr) return 0;
    if (engineCode == kErrFeaturePortFull) {
        // The word is longer than the feature port holds: starting it again would only fill the port again,
        // so the attempt ends. The first report cancels the service; the frames the front end still fails
        // to write after it are not reported again.
        // The service may be stopping already: the host stopped listening before the front end caught up
        // with the queued samples.
        int32_t serviceState = kEseServiceIdle;
        if (serviceQuery(hService, kCodeServiceState, &serviceState) != 0 ||
            (serviceState != kEseServiceOn && serviceState != kEseServiceStopping)) {
            return 0;
        }
        _ESRAcbfService* acbf = esrAcbfAcquire(engine);
        esrAcbfEndAttempt(acbf);
        esrUnlockEngine(engine);
        esrDispatchAudio(0, ESR_AUDIO_STOP);
        esrAcbfSetState(acbf, ESR_ACBF_IDLE, true);
        esrAcbfCallErrorCallbacks(acbf, code);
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
    _ESREngine* engine = engineOfService(hService);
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
        if (SemTest(acbf->resultListSem, kListWait) == 0) {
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

void ESEAcbfCompletionListener(int32_t hService)
{
    _ESREngine* engine = engineOfService(hService);
    if (engine != nullptr) engine->pAcbf->completed.store(1);
}

}  // namespace
