// Error and audio callback lists of the engine, their registration, and error and audio dispatch.
#include <new>

#include "api/esr_engine.h"
#include "api/esr_sem.h"
#include "api/esr_trace.h"

// Keeps two singly linked callback lists per engine, one for errors and one for audio events, each
// changed and walked under its own list semaphore. The public calls go through registerCallback
// and unregisterCallback, which resolve the handle and pick the head and semaphore that
// esrCbListAdd or esrCbListRemove works on. The dispatchers walk the same lists from the head, so
// the newest registration is called first. Because a list semaphore stays held while its callbacks
// run, a callback that tries to change its own list gets ESR_RC_LOCK_TIMEOUT.
uint32_t esrCbListAdd(_ESREngine* /*engine*/, _ESRCallbackNode** head, RalWord listSem, void* callback, void* userData)
{
    if (SemTest(listSem, kEsrListWait) != 0) return ESR_RC_LOCK_TIMEOUT;
    uint32_t rc = ESR_RC_OK;
    for (_ESRCallbackNode* node = *head; node != nullptr; node = node->pNext) {
        if (node->pfnCallback == callback) rc = ESR_RC_DUPLICATE;
    }
    if (rc == ESR_RC_OK) {
        auto* node = new (std::nothrow) _ESRCallbackNode{callback, userData, *head};
        if (node == nullptr) {
            rc = ESR_RC_NO_MEMORY;
        } else {
            *head = node;
        }
    }
    SemSig(listSem);
    return rc;
}

// Walks the links rather than the nodes, so unhooking the head and unhooking a later node are the
// same assignment. The node is freed here, but the user data goes back to the caller, who may pass
// null when it is not wanted; *userData is left untouched when nothing matches.
uint32_t esrCbListRemove(_ESREngine* /*engine*/, _ESRCallbackNode** head, RalWord listSem, void* callback,
                         void** userData)
{
    if (SemTest(listSem, kEsrListWait) != 0) return ESR_RC_LOCK_TIMEOUT;
    uint32_t rc = ESR_RC_NOT_FOUND;
    for (_ESRCallbackNode** link = head; *link != nullptr; link = &(*link)->pNext) {
        _ESRCallbackNode* node = *link;
        if (node->pfnCallback != callback) continue;
        *link = node->pNext;
        if (userData != nullptr) *userData = node->pUserData;
        delete node;
        rc = ESR_RC_OK;
        break;
    }
    SemSig(listSem);
    return rc;
}

namespace {

uint32_t registerCallback(const char* name, uint32_t hEngine, bool audio, void* callback, void* userData)
{
    return esrTraced(name, [&] {
        ESR_TRACE(RAL_TRACE_ESR, 5, "%sInput: hEngine=%d pfnCB=(%p) pUserData=(%p)\n", kEsrIndent,
                  static_cast<int>(hEngine), callback, userData);
        uint32_t rc = ESR_RC_BAD_HANDLE;
        if (_ESREngine* engine = esrEngineFromHandle(hEngine)) {
            // The handle is judged before the callback, so a bad handle with a null callback
            // answers ESR_RC_BAD_HANDLE. Null is refused here because esrCbListAdd would store it
            // and a dispatcher would later call through it.
            rc = callback == nullptr ? ESR_RC_BAD_ARGUMENT
                : audio ? esrCbListAdd(engine, &engine->pAudioCallbacks, engine->audioListSem, callback, userData)
                        : esrCbListAdd(engine, &engine->pErrorCallbacks, engine->errorListSem, callback, userData);
        }
        return rc;
    });
}

uint32_t unregisterCallback(const char* name, uint32_t hEngine, bool audio, void* callback, void** userData)
{
    return esrTraced(name, [&] {
        ESR_TRACE(RAL_TRACE_ESR, 5, "%sInput: hEngine=%d pfnCB=(%p) pUserData=(%p)\n", kEsrIndent,
                  static_cast<int>(hEngine), callback, static_cast<void*>(userData));
        uint32_t rc = ESR_RC_BAD_HANDLE;
        if (_ESREngine* engine = esrEngineFromHandle(hEngine)) {
            rc = audio ? esrCbListRemove(engine, &engine->pAudioCallbacks, engine->audioListSem, callback, userData)
                       : esrCbListRemove(engine, &engine->pErrorCallbacks, engine->errorListSem, callback, userData);
        }
        return rc;
    });
}

}  // namespace

uint32_t esrRegisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void* pUserData)
{
    return registerCallback("esrRegisterErrorCB", hEngine, false, reinterpret_cast<void*>(pfnCB), pUserData);
}

uint32_t esrUnregisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void** ppUserData)
{
    return unregisterCallback("esrUnregisterErrorCB", hEngine, false, reinterpret_cast<void*>(pfnCB), ppUserData);
}

uint32_t esrRegisterAudioCB(uint32_t hEngine, ESRAudioCallback pfnCB, void* pUserData)
{
    return registerCallback("esrRegisterAudioCB", hEngine, true, reinterpret_cast<void*>(pfnCB), pUserData);
}

uint32_t esrUnregisterAudioCB(uint32_t hEngine, ESRAudioCallback pfnCB, void** ppUserData)
{
    return unregisterCallback("esrUnregisterAudioCB", hEngine, true, reinterpret_cast<void*>(pfnCB), ppUserData);
}

// Must be entered with the engine lock held: it is released while the callbacks run and retaken on
// both paths that follow the handle check.
uint32_t esrDispatchError(uint32_t hEngine, uint32_t code)
{
    _ESREngine* engine = esrEngineFromHandle(hEngine);
    if (engine == nullptr) return ESR_RC_BAD_HANDLE;
    esrUnlockEngine(engine);
    if (SemTest(engine->errorListSem, kEsrListWait) != 0) {
        esrRetakeEngineLock(engine);
        return ESR_RC_LOCK_TIMEOUT;
    }
    for (_ESRCallbackNode* node = engine->pErrorCallbacks; node != nullptr; node = node->pNext) {
        auto callback = reinterpret_cast<ESRErrorCallback>(node->pfnCallback);
        // A callback that returns 0 ends the walk, so older registrations do not hear of this
        // error.
        if (callback(hEngine, code, node->pUserData) == 0) break;
    }
    SemSig(engine->errorListSem);
    esrRetakeEngineLock(engine);
    return ESR_RC_OK;
}

// Unlike esrDispatchError this does not touch the engine lock; the recognition service releases it
// before calling here.
uint32_t esrDispatchAudio(uint32_t hEngine, uint32_t event)
{
    _ESREngine* engine = esrEngineFromHandle(hEngine);
    if (engine == nullptr) return ESR_RC_BAD_HANDLE;
    if (SemTest(engine->audioListSem, kEsrListWait) != 0) return ESR_RC_LOCK_TIMEOUT;
    bool call = false;
    if (event == ESR_AUDIO_START) {
        engine->audioStarts.fetch_add(1);
        call = true;
    } else if (event == ESR_AUDIO_STOP) {
        // Starts are counted, and only the stop that matches the last one is told: with 2
        // outstanding, the first stop stores 1 silently, the second stores 0 and calls the
        // callbacks, and a third finds 0 and does nothing. The separate load and store belong
        // together only because audioListSem is held.
        const int32_t starts = engine->audioStarts.load();
        if (starts == 1) {
            engine->audioStarts.store(0);
            call = true;
        } else if (starts > 1) {
            engine->audioStarts.store(starts - 1);
        }
    }
    if (call) {
        for (_ESRCallbackNode* node = engine->pAudioCallbacks; node != nullptr; node = node->pNext) {
            reinterpret_cast<ESRAudioCallback>(node->pfnCallback)(hEngine, event, node->pUserData);
        }
    }
    SemSig(engine->audioListSem);
    return ESR_RC_OK;
}
