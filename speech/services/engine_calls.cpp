// The table of engine calls as the tree binds it today.
#include "services/engine_calls.h"

#include "recognizer/esr_acbf.h"
#include "recognizer/esr_reco.h"
#include "recognizer/esr_vmgr.h"

namespace speech {

namespace {

SynthesisBinder& synthesisBinder()
{
    static SynthesisBinder binder = nullptr;
    return binder;
}

}  // namespace

EngineCalls defaultEngineCalls()
{
    EngineCalls calls{};
    calls.create = esrCreate;
    calls.destroy = esrDestroy;
    calls.startEngineTask = esrStartEngineTask;
    calls.stopEngineTask = esrStopEngineTask;
    calls.enqueuePCM = esrEnqueuePCM;
    calls.registerErrorCB = esrRegisterErrorCB;
    calls.unregisterErrorCB = esrUnregisterErrorCB;
    calls.registerAudioCB = esrRegisterAudioCB;
    calls.unregisterAudioCB = esrUnregisterAudioCB;
    calls.setAttrs = esrSetAttrs;
    calls.getAttrs = esrGetAttrs;
    calls.getAudioAdjustmentData = esrGetAudioAdjustmentData;
    calls.setAudioAdjustmentData = esrSetAudioAdjustmentData;
    calls.recoInitialize = esrRecoInitialize;
    calls.recoUninitialize = esrRecoUninitialize;
    calls.recoRegisterErrorCB = esrRecoRegisterErrorCB;
    calls.recoUnregisterErrorCB = esrRecoUnregisterErrorCB;
    calls.recoRegisterStateChangeCB = esrRecoRegisterStateChangeCB;
    calls.recoUnregisterStateChangeCB = esrRecoUnregisterStateChangeCB;
    calls.recoStartListening = esrRecoStartListening;
    calls.recoStopListening = esrRecoStopListening;
    calls.recoSuspend = esrRecoSuspend;
    calls.recoResume = esrRecoResume;
    calls.recoQueryState = esrRecoQueryState;
    calls.recoRegisterVocab = esrRecoRegisterVocab;
    calls.recoUnregisterVocab = esrRecoUnregisterVocab;
    calls.recoEnableVocab = esrRecoEnableVocab;
    calls.recoDisableVocab = esrRecoDisableVocab;
    calls.vmgrRegisterVocabSet = esrVmgrRegisterVocabSetOfSize;
    calls.vmgrUnregisterVocabSet = esrVmgrUnregisterVocabSet;
    calls.vmgrQueryListIds = esrVmgrQueryListIds;
    calls.vmgrQueryPhraseText = esrVmgrQueryPhraseText;
    calls.vmgrQueryPhraseInfo = esrVmgrQueryPhraseInfo;
    calls.vmgrAddBaseformToList = esrVmgrAddBaseformToList;
    calls.vmgrRemoveBaseformFromList = esrVmgrRemoveBaseformFromList;
    calls.vmgrCommitBaseformChanges = esrVmgrCommitBaseformChanges;
    calls.acbfInitialize = esrAcbfInitialize;
    calls.acbfUninitialize = esrAcbfUninitialize;
    calls.acbfRegisterErrorCB = esrAcbfRegisterErrorCB;
    calls.acbfUnregisterErrorCB = esrAcbfUnregisterErrorCB;
    calls.acbfRegisterStateChangeCB = esrAcbfRegisterStateChangeCB;
    calls.acbfUnregisterStateChangeCB = esrAcbfUnregisterStateChangeCB;
    calls.acbfRegisterResultCB = esrAcbfRegisterResultCB;
    calls.acbfUnregisterResultCB = esrAcbfUnregisterResultCB;
    calls.acbfStartListening = esrAcbfStartListening;
    calls.acbfStopListening = esrAcbfStopListening;
    calls.loadCollection = eduLoadCollection;
    calls.getBlockByID = eduGetBlockByID;
    if (synthesisBinder()) synthesisBinder()(calls);
    return calls;
}

EngineCalls& engineCalls()
{
    static EngineCalls calls = defaultEngineCalls();
    return calls;
}

void setSynthesisBinder(SynthesisBinder binder)
{
    synthesisBinder() = binder;
    if (binder) binder(engineCalls());
}

}  // namespace speech
