// Creation and destruction of the engine, and the PCM format check.
#include <cstdlib>
#include <new>

#include "api/esr_engine.h"
#include "api/esr_sem.h"
#include "api/esr_trace.h"
#include "api/esr_vmgr_state.h"
#include "engine/ese.h"

namespace {

// Builds and tears down the single engine and the process-wide state that goes with it. esrCreate
// runs esrCreateEngine, which carries one return code through its steps so that the first failure
// skips the rest and falls into a shared cleanup. esrDestroy turns down what must not be destroyed
// yet, then esrDestroyEngine closes the instance before freeing the record. On both paths the
// engine count decides whether esrVmgrTerm runs and the shared configuration pointer and model
// name are dropped.
void deleteSemaphores(_ESREngine* engine)
{
    for (RalWord* sem : {&engine->errorListSem, &engine->audioListSem, &engine->wakeSem, &engine->lock}) {
        // Zero marks a semaphore that was not created, so this also works for an engine whose
        // setup stopped early; clearing the word makes a second call harmless.
        if (*sem != 0) SemDelete(*sem);
        *sem = 0;
    }
}

// The body of esrCreate; on failure no engine is left behind.
uint32_t esrCreateEngine(uint32_t* phEngine, _ESRInitializationData* initData, const _ESRPCMAttrs* pcm,
                         _ESRAttrs* attrs)
{
    EsrInterfaceState& state = esrState();
    if (state.engines[0] != nullptr) return ESR_RC_ENGINE_EXISTS;
    auto* engine = new (std::nothrow) _ESREngine();
    if (engine == nullptr) return ESR_RC_NO_MEMORY;
    // The slot is filled before the engine is ready because esrSetAttrs below names it by handle
    // 0, which is the slot index. The cleanup at the end empties it again.
    state.engines[0] = engine;
    *phEngine = 0;
    engine->pInitData = initData;

    bool locked = false;
    uint32_t rc = esrCheckInitData(initData);
    if (rc == ESR_RC_OK) {
        engine->pcm = *pcm;
        rc = esrBuildConfigRecord(initData, engine->configRecord, &state.modelName);
    }
    if (rc == ESR_RC_OK) {
        state.configRecord = engine->configRecord;
        // The two list semaphores and the engine lock start at 1, free to take; the wake semaphore
        // starts at 0, so the engine task sleeps on it until someone signals.
        if (SemCreate(&engine->errorListSem, 1) != 0 || SemCreate(&engine->audioListSem, 1) != 0 ||
            SemCreate(&engine->wakeSem, 0) != 0 || SemCreate(&engine->lock, 1) != 0) {
            rc = ESR_RC_INTERNAL;
        }
    }
    if (rc == ESR_RC_OK) {
        esrLockEngine(engine);
        locked = true;
        const int32_t handle = eseOpen(engine->configRecord);
        if (handle <= 0) {
            ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error-eseOpen() Err=%d\n", kEsrError, static_cast<int>(handle));
            // Three codes have a public meaning of their own, for example -10 as ESR_RC_NO_MEMORY;
            // anything else, 0 included, becomes ESR_RC_INTERNAL. hInstance stays 0, which tells
            // the cleanup that there is nothing to close.
            rc = handle == -78  ? ESR_RC_INIT_DATA_INVALID
                : handle == -75 ? ESR_RC_ENGINE_EXISTS
                : handle == -10 ? ESR_RC_NO_MEMORY
                                : ESR_RC_INTERNAL;
        } else {
            engine->hInstance = handle;
        }
    }
    if (rc == ESR_RC_OK) rc = esrCheckPCMAttrs(engine, pcm);
    if (rc == ESR_RC_OK) {
        engine->attrs.ListeningMode = 0;
        engine->attrs.ulValid = ESR_ATTR_LISTENING_MODE;
        if (attrs != nullptr) {
            // The lock is let go for the call and retaken whatever it returns, since `locked`
            // stays true and the code below unlocks once.
            esrUnlockEngine(engine);
            rc = esrSetAttrs(0, attrs);
            esrLockEngine(engine);
        }
    }
    if (rc == ESR_RC_OK) rc = esrInstallListeners(engine);
    if (rc == ESR_RC_OK) {
        engine->state.store(ESR_ENGINE_CREATED);
        state.currentEngine = engine;
        esrUnlockEngine(engine);
        return ESR_RC_OK;
    }

    // Order matters: the instance is closed while the lock is still held, the lock is released
    // before its semaphore is deleted, and the record goes last.
    if (engine->hInstance > 0) eseClose(engine->hInstance);
    if (locked) esrUnlockEngine(engine);
    deleteSemaphores(engine);
    state.engines[0] = nullptr;
    delete engine;
    return rc;
}

// Empties the engine table before the first engine is made.
void esrClearEngineTable()
{
    for (_ESREngine*& slot : esrState().engines) slot = nullptr;
}

// The body of esrDestroy: refused while services or callbacks are registered or the engine loop runs;
// otherwise the instance is closed, the engine freed and its slot emptied.
uint32_t esrDestroyEngine(uint32_t hEngine, _ESREngine* engine, _ESRInitializationData** ppInitData)
{
    if (engine->pReco != nullptr || engine->pAcbf != nullptr) return ESR_RC_SERVICES_INSTALLED;
    if (engine->pErrorCallbacks != nullptr) return ESR_RC_ERROR_CBS_REGISTERED;
    if (engine->pAudioCallbacks != nullptr) return ESR_RC_AUDIO_CBS_REGISTERED;
    // The task may still run after a stop that timed out or a start that was abandoned: the record stays.
    if (engine->taskAlive.load() != 0) return ESR_RC_ENGINE_STATE;
    esrLockEngine(engine);
    const int32_t closed = eseClose(engine->hInstance);
    esrUnlockEngine(engine);
    // Both failures leave the record, its semaphores and its slot in place, so the engine can
    // still be reached by its handle.
    if (closed == -82) return ESR_RC_ENGINE_STATE;
    if (closed != 0) {
        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error-eseClose() Err=%d\n", kEsrError, static_cast<int>(closed));
        return ESR_RC_INTERNAL;
    }
    EsrInterfaceState& state = esrState();
    deleteSemaphores(engine);
    // Left behind by a stop that timed out; the task has signalled it by now.
    if (engine->taskEndSem != 0) SemDelete(engine->taskEndSem);
    engine->taskEndSem = 0;
    // The initialization data is handed back, not freed: the engine only kept the caller's
    // pointer.
    if (ppInitData != nullptr) *ppInitData = engine->pInitData;
    if (state.currentEngine == engine) state.currentEngine = nullptr;
    state.engines[hEngine] = nullptr;
    delete engine;
    return ESR_RC_OK;
}

}  // namespace

uint32_t esrCheckPCMAttrs(_ESREngine* /*engine*/, const _ESRPCMAttrs* pcm)
{
    // The first mismatch decides: 8 bits and 2 channels give ESR_RC_PCM_BITS. Both engine creation
    // and esrRecoInitialize run this check.
    if (pcm == nullptr) return ESR_RC_BAD_ARGUMENT;
    if (pcm->ulBitsPerSample != 16) return ESR_RC_PCM_BITS;
    if (pcm->ulChannels != 1) return ESR_RC_PCM_CHANNELS;
    return ESR_RC_OK;
}

uint32_t esrInstallListeners(_ESREngine* engine)
{
    // Registration stops at the first failure and earlier listeners are not taken back here;
    // esrCreateEngine closes the whole instance in that case.
    if (eseRegisterErrorListener(engine->hInstance, ESEErrorListener) != 0 ||
        eseRegisterIdleListener(engine->hInstance, ESEIdleListener) != 0 ||
        eseRegisterStepListener(engine->hInstance, ESEStepListener) != 0) {
        return ESR_RC_INTERNAL;
    }
    return ESR_RC_OK;
}

uint32_t esrCreate(uint32_t* phEngine, _ESRInitializationData* pInitData, const _ESRPCMAttrs* pPCMAttrs,
                   _ESRAttrs* pAttrs)
{
    return esrTraced("esrCreate", [&] {
        ESR_TRACE(RAL_TRACE_ESR, 5, "%sInput: phEngine=(%p) pInitData=(%p) PCMAttrs=(%p) ESRAttrs=(%p) Valid=0x%X\n",
                  kEsrIndent, static_cast<void*>(phEngine), static_cast<void*>(pInitData),
                  static_cast<const void*>(pPCMAttrs), static_cast<void*>(pAttrs),
                  pAttrs != nullptr ? pAttrs->ulValid : 0u);
        EsrInterfaceState& state = esrState();
        uint32_t rc;
        if (phEngine == nullptr || pPCMAttrs == nullptr) {
            rc = ESR_RC_BAD_ARGUMENT;
        } else {
            if (state.engineCount == 0) esrClearEngineTable();
            rc = esrCreateEngine(phEngine, pInitData, pPCMAttrs, pAttrs);
            if (rc == ESR_RC_OK) {
                ++state.engineCount;
            } else if (state.engineCount == 0) {
                // With no other engine left, the globals that a partial creation may have set are
                // cleared; configRecord in particular would point into the deleted record. When
                // the count is not 0, as after ESR_RC_ENGINE_EXISTS, they belong to the living
                // engine and stay.
                esrVmgrTerm();
                state.configRecord = nullptr;
                std::free(state.modelName);
                state.modelName = nullptr;
            }
        }
        return rc;
    });
}

uint32_t esrDestroy(uint32_t hEngine, _ESRInitializationData** ppInitData)
{
    return esrTraced("esrDestroy", [&] {
        ESR_TRACE(RAL_TRACE_ESR, 5, "%sInput: hEngine=%d ppInitData=(%p)\n", kEsrIndent, static_cast<int>(hEngine),
                  static_cast<void*>(ppInitData));
        EsrInterfaceState& state = esrState();
        _ESREngine* engine = esrEngineFromHandle(hEngine);
        // Taken before the engine is destroyed, because the refusal for registered sets applies
        // only when the last engine goes.
        const bool last = state.engineCount <= 1;
        uint32_t rc;
        // Every refusal comes before anything is freed, so a refused destroy leaves the engine whole.
        if (engine == nullptr) {
            rc = ESR_RC_BAD_HANDLE;
        } else if (last && esrVmgrState().registeredSets > 0) {
            rc = ESR_RC_SETS_REGISTERED;
        } else {
            rc = esrDestroyEngine(hEngine, engine, ppInitData);
        }
        if (rc == ESR_RC_OK) {
            if (last) {
                esrVmgrTerm();
                state.configRecord = nullptr;
                std::free(state.modelName);
                state.modelName = nullptr;
            }
            if (state.engineCount > 0) --state.engineCount;
        }
        return rc;
    });
}
