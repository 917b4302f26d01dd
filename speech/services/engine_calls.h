// The recogniser, data-collection and synthesis calls the speech services make, through one table.
//
// Bound to the recogniser (engine, attributes, adjustment data, recognition and baseform services, vocabulary
// manager). The synthesis host's public interface is bound by the speech_vsx object library, which a program
// links together with the rule program it speaks with; without it the synthesis entries stay null. A null
// recogniser entry answers ESR_RC_NOT_SUPPORTED (74), a null synthesis entry the interface's failure value.
// Tests replace single entries to make one call fail or to observe it.
#pragma once

#include <cstdint>

#include "recognizer/edu.h"
#include "recognizer/esr.h"
#include "recognizer/esr_acbf.h"
#include "recognizer/esr_reco.h"
#include "recognizer/esr_vmgr.h"

namespace speech {

using EsrStateChangeCallback = ESRStateChangeCallback;
using EsrRecoCallback = ESRRecoCallback;
using EsrAcbfResultCallback = ESRAcbfResultCallback;

struct EngineCalls {
    // Engine.
    uint32_t (*create)(uint32_t*, _ESRInitializationData*, const _ESRPCMAttrs*, _ESRAttrs*);
    uint32_t (*destroy)(uint32_t, _ESRInitializationData**);
    uint32_t (*startEngineTask)(uint32_t, OSTaskInfo*, uint32_t);
    uint32_t (*stopEngineTask)(uint32_t);
    uint32_t (*enqueuePCM)(uint32_t, const void*, uint32_t, uint32_t*);
    uint32_t (*registerErrorCB)(uint32_t, ESRErrorCallback, void*);
    uint32_t (*unregisterErrorCB)(uint32_t, ESRErrorCallback, void**);
    uint32_t (*registerAudioCB)(uint32_t, ESRAudioCallback, void*);
    uint32_t (*unregisterAudioCB)(uint32_t, ESRAudioCallback, void**);
    uint32_t (*setAttrs)(uint32_t, _ESRAttrs*);
    uint32_t (*getAttrs)(uint32_t, _ESRAttrs*);
    uint32_t (*getAudioAdjustmentData)(uint32_t, void*, uint32_t*);
    uint32_t (*setAudioAdjustmentData)(uint32_t, const void*);
    // Recognition service.
    uint32_t (*recoInitialize)(uint32_t);
    uint32_t (*recoUninitialize)(uint32_t);
    uint32_t (*recoRegisterErrorCB)(uint32_t, ESRErrorCallback, void*);
    uint32_t (*recoUnregisterErrorCB)(uint32_t, ESRErrorCallback, void**);
    uint32_t (*recoRegisterStateChangeCB)(uint32_t, EsrStateChangeCallback, void*);
    uint32_t (*recoUnregisterStateChangeCB)(uint32_t, EsrStateChangeCallback, void**);
    uint32_t (*recoStartListening)(uint32_t, uint32_t);
    uint32_t (*recoStopListening)(uint32_t);
    uint32_t (*recoSuspend)(uint32_t);
    uint32_t (*recoResume)(uint32_t);
    uint32_t (*recoQueryState)(uint32_t, int32_t*);
    uint32_t (*recoRegisterVocab)(uint32_t, uint32_t, uint32_t, EsrRecoCallback, void*);
    uint32_t (*recoUnregisterVocab)(uint32_t, uint32_t, uint32_t, void**);
    uint32_t (*recoEnableVocab)(uint32_t, uint32_t, uint32_t);
    uint32_t (*recoDisableVocab)(uint32_t, uint32_t, uint32_t);
    // Vocabulary manager.
    // Image and its size in bytes (nothing outside it is read).
    uint32_t (*vmgrRegisterVocabSet)(const void*, uint32_t, uint32_t*);
    uint32_t (*vmgrUnregisterVocabSet)(uint32_t, const void**);
    uint32_t (*vmgrQueryListIds)(uint32_t, uint32_t*, uint32_t*);
    // Text buffer (null: size query), in/out length in bytes, out string type.
    uint32_t (*vmgrQueryPhraseText)(uint32_t, uint32_t, _ESRRecoResult*, void*, uint32_t*, int32_t*);
    // Word-info buffer (null: size query), in/out word count, in/out bytes, out string type.
    uint32_t (*vmgrQueryPhraseInfo)(uint32_t, uint32_t, _ESRRecoResult*, _ESRWordInfo*, uint32_t*, uint32_t*, int32_t*);
    uint32_t (*vmgrAddBaseformToList)(uint32_t, uint32_t, const _ESRWordDesc*, const void*, uint32_t);
    uint32_t (*vmgrRemoveBaseformFromList)(uint32_t, uint32_t, const void*, uint32_t);
    uint32_t (*vmgrCommitBaseformChanges)();
    // Baseform service.
    uint32_t (*acbfInitialize)(uint32_t);
    uint32_t (*acbfUninitialize)(uint32_t);
    uint32_t (*acbfRegisterErrorCB)(uint32_t, ESRErrorCallback, void*);
    uint32_t (*acbfUnregisterErrorCB)(uint32_t, ESRErrorCallback, void**);
    uint32_t (*acbfRegisterStateChangeCB)(uint32_t, EsrStateChangeCallback, void*);
    uint32_t (*acbfUnregisterStateChangeCB)(uint32_t, EsrStateChangeCallback, void**);
    uint32_t (*acbfRegisterResultCB)(uint32_t, EsrAcbfResultCallback, void*);
    uint32_t (*acbfUnregisterResultCB)(uint32_t, EsrAcbfResultCallback, void**);
    uint32_t (*acbfStartListening)(uint32_t, uint32_t);
    uint32_t (*acbfStopListening)(uint32_t);
    // Data collections.
    uint32_t (*loadCollection)(const char*, void*, uint32_t*);
    uint32_t (*getBlockByID)(const void*, uint32_t, uint32_t, uint32_t*, const void**);
    // Public synthesis interface: instances are opaque handles; null means none.
    void* (*vsxNew)();
    void* (*vsxNewEx)(uint32_t);
    void (*vsxDelete)(void*);
    int32_t (*vsxSetParam)(void*, int32_t, int32_t);
    int32_t (*vsxGetParam)(void*, int32_t);
    int32_t (*vsxGetDefaultParam)(int32_t);
    bool (*vsxAddText)(void*, const void*);
    bool (*vsxSynthesize)(void*);
    bool (*vsxSynchronize)(void*);
    bool (*vsxSpeaking)(void*);
    // Waits at most the milliseconds for a notification of the instance (the end of speech among them).
    bool (*vsxWaitNotification)(void*, uint32_t);
    bool (*vsxStop)(void*);
    bool (*vsxPause)(void*, int32_t);
};

// The table in use, process-wide.
EngineCalls& engineCalls();
// The table as the tree binds it.
EngineCalls defaultEngineCalls();
// Installs the binder of the synthesis entries: applied to the table in use at once and to every default
// table made from now on.
using SynthesisBinder = void (*)(EngineCalls&);
void setSynthesisBinder(SynthesisBinder binder);

// Call an entry, answering a missing one with `missing`.
template<typename R, typename F, typename... A> R callOr(R missing, F* fn, A... args)
{
    return fn ? fn(args...) : missing;
}

}  // namespace speech

// Calls a recogniser entry of the table: ESR_RC_NOT_SUPPORTED when it is not bound.
#define SPEECH_ESR(name, ...)                                                                                          \
    ::speech::callOr<uint32_t>(ESR_RC_NOT_SUPPORTED, ::speech::engineCalls().name, __VA_ARGS__)
#define SPEECH_ESR0(name) ::speech::callOr<uint32_t>(ESR_RC_NOT_SUPPORTED, ::speech::engineCalls().name)
