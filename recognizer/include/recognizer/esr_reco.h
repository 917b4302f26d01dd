// The recogniser's recognition-service interface: installation, vocabularies with their result
// callbacks, listening, suspend and resume, state changes, errors and "PH00" results.
#pragma once

#include <cstdint>

#include "recognizer/esr.h"

// States of the recognition service.
enum ESRRecoStates : int32_t {
    ESR_RECO_NOT_INITIALIZED = 0,
    ESR_RECO_IDLE = 1,
    ESR_RECO_LISTENING = 2,
    ESR_RECO_SUSPENDED = 3,  // also while a result is delivered
};

enum ESRRecoResultFlag : int32_t {
    ESR_RECO_ACCEPTED = 0,
    ESR_RECO_REJECTED = 1,
};

// Tag of a result record: the bytes "PH00".
inline constexpr uint32_t ESR_RESULT_TAG = 0x30304850u;

// One result entry. The word array is the decoder's: per word, the low 16 bits are the word index in the
// vocabulary (20000 and up: a word of the external list named by the high 16 bits).
struct _ESRRecoResultEntry {
    uint32_t ulKind;  // 1 accepted, 0 rejected
    uint32_t hVocabSet;
    uint32_t ulVocabId;
    const uint32_t* pWords;
    uint32_t ulWordCount;
    uint32_t ulReserved;
};

// Valid only during the result callback it is handed to.
struct _ESRRecoResult {
    uint32_t ulTag;  // ESR_RESULT_TAG
    uint32_t hEngine;
    _ESRRecoResultEntry* pEntries;
    uint32_t ulEntryCount;  // always 1
};

typedef void (*ESRRecoCallback)(uint32_t hEngine, int32_t flag, uint32_t hVocabSet, uint32_t vocabId,
                                _ESRRecoResult* pResult, void* pUserData);
typedef void (*ESRStateChangeCallback)(uint32_t hEngine, int32_t oldState, int32_t newState, void* pUserData);

uint32_t esrRecoInitialize(uint32_t hEngine);
uint32_t esrRecoUninitialize(uint32_t hEngine);
uint32_t esrRecoRegisterVocab(uint32_t hEngine, uint32_t hVocabSet, uint32_t vocabId, ESRRecoCallback pfnRecoCB,
                              void* pUserData);
uint32_t esrRecoUnregisterVocab(uint32_t hEngine, uint32_t hVocabSet, uint32_t vocabId, void** ppUserData);
uint32_t esrRecoEnableVocab(uint32_t hEngine, uint32_t hVocabSet, uint32_t vocabId);
uint32_t esrRecoDisableVocab(uint32_t hEngine, uint32_t hVocabSet, uint32_t vocabId);
// audioFlag 0: the recogniser asks for audio with the audio "start" event; 1: the host feeds on its own.
uint32_t esrRecoStartListening(uint32_t hEngine, uint32_t audioFlag);
uint32_t esrRecoStopListening(uint32_t hEngine);
uint32_t esrRecoSuspend(uint32_t hEngine);
uint32_t esrRecoResume(uint32_t hEngine);
uint32_t esrRecoRegisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void* pUserData);
uint32_t esrRecoUnregisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void** ppUserData);
uint32_t esrRecoRegisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void* pUserData);
uint32_t esrRecoUnregisterStateChangeCB(uint32_t hEngine, ESRStateChangeCallback pfnCB, void** ppUserData);
uint32_t esrRecoQueryState(uint32_t hEngine, int32_t* pState);
// Text of result entry `entryNumber` (from 1) of the result being delivered: 24 for any other record, 73
// for an entry out of range. A null text buffer asks for the length in bytes (terminator included); a
// smaller *piLen gives 3. Words are joined by one blank only where both begin with an ASCII character.
uint32_t esrRecoQueryResultText(uint32_t hEngine, _ESRRecoResult* pResult, uint32_t entryNumber, uint32_t* phVocabSet,
                                uint32_t* pVocabId, void* pszText, uint32_t* piLen, int32_t* pStrType,
                                int32_t* pRejected, uint32_t* pReserved);
