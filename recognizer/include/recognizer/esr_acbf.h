// The recogniser's baseform-service interface: a second service beside recognition that listens to one
// spoken word and hands its pronunciation to the host as a baseform record (see esr_vmgr.h), which the host
// may later add to an external list with esrVmgrAddBaseformToList.
#pragma once

#include <cstdint>

#include "recognizer/esr.h"
#include "recognizer/esr_reco.h"

// States of the baseform service.
enum ESRAcbfStates : int32_t {
    ESR_ACBF_NOT_INITIALIZED = 0,
    ESR_ACBF_IDLE = 1,
    ESR_ACBF_LISTENING = 2,
    ESR_ACBF_SUSPENDED = 3,  // while a result or an error is delivered
};

// Longest pronunciation delivered, in phones; a longer one reaches the error callbacks as 110.
inline constexpr uint32_t ESR_ACBF_MAX_PHONES = 500;

// The record (form 0, one baseform per pronunciation the decoder found) belongs to the service and is
// freed when the callback returns: the host copies it.
typedef void (*ESRAcbfResultCallback)(uint32_t hEngine, const void* pBaseform, uint32_t size, void* pUserData);

// 55 bad handle; 2 not installed (12 already installed for esrAcbfInitialize); 10 init data without the
// baseform resources DSP, SD_, LBL, ABS, MN_, CQ_, RQ_, TR_, PQ_.
uint32_t esrAcbfInitialize(uint32_t hEngine);
// 48 while listening or delivering; 28, 47, 65 while error, state-change or result callbacks are registered.
uint32_t esrAcbfUninitialize(uint32_t hEngine);
// audioFlag as for esrRecoStartListening (60 otherwise).
uint32_t esrAcbfStartListening(uint32_t hEngine, uint32_t audioFlag);
// 48 unless listening; the state becomes idle once the service has no work left.
uint32_t esrAcbfStopListening(uint32_t hEngine);
uint32_t esrAcbfRegisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void* pUserData);
uint32_t esrAcbfUnregisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void** ppUserData);
uint32_t esrAcbfRegisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void* pUserData);
uint32_t esrAcbfUnregisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void** ppUserData);
uint32_t esrAcbfRegisterResultCB(uint32_t hEngine, ESRAcbfResultCallback pfnCB, void* pUserData);
uint32_t esrAcbfUnregisterResultCB(uint32_t hEngine, ESRAcbfResultCallback pfnCB, void** ppUserData);
uint32_t esrAcbfQueryState(uint32_t hEngine, int32_t* pState);
