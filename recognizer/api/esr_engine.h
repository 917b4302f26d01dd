// The interface layer's engine record, its process-wide state and the engine lock.
#pragma once

#include <atomic>
#include <cstdint>

#include "api/init_data.h"
#include "ral/ral_parm.h"
#include "recognizer/esr.h"

// A callback list node; lists are singly linked, newest first.
struct _ESRCallbackNode {
    void* pfnCallback;
    void* pUserData;
    _ESRCallbackNode* pNext;
};

// Host-side records of the recognition and baseform services; they exist while a service is installed.
struct _ESRRecoService;
struct _ESRAcbfService;

// One engine. Fields written by the engine task and read by host threads without the engine lock (state,
// audio-start count, start semaphore) are atomic; everything else is used under the engine lock or, for
// the callback lists, under their own semaphores.
struct _ESREngine {
    std::atomic<int32_t> state{0};  // ESR_ENGINE_...
    uint32_t ulTaskId = 0;
    int32_t hInstance = 0;  // engine instance (eseOpen)
    int32_t hAudioPort = 0;  // audio-input port, made by the first service that needs it
    int32_t portUsers = 0;  // installed services sharing the audio-input port
    std::atomic<int32_t> audioStarts{0};  // outstanding audio "start" events; PCM refused at 0
    _ESRAttrs attrs{};  // values accepted so far (mask word = stored mask)
    _ESRPCMAttrs pcm{};
    _ESRInitializationData* pInitData = nullptr;
    alignas(8) uint8_t configRecord[kEsrConfigRecordBytes] = {};
    _ESRRecoService* pReco = nullptr;
    _ESRAcbfService* pAcbf = nullptr;
    _ESRCallbackNode* pErrorCallbacks = nullptr;
    _ESRCallbackNode* pAudioCallbacks = nullptr;
    std::atomic<RalWord> startSem{0};  // exists only while esrStartEngineTask waits
    // Start handshake between esrStartEngineTask and the task: kEsrStart... below. The side that moves it
    // away from "waiting" decides whether the task runs on (handshake) or ends at once (abandoned).
    std::atomic<int32_t> startPhase{0};
    // 1 from the creation of the "EsrEng" task until its very last access to this record; the record is
    // not freed while it is set.
    std::atomic<int32_t> taskAlive{0};
    RalWord taskEndSem = 0;  // exists only while esrStopEngineTask waits
    RalWord wakeSem = 0;  // the engine task sleeps on it when nothing is runnable
    RalWord errorListSem = 0;  // guards pErrorCallbacks
    RalWord audioListSem = 0;  // guards audioStarts and pAudioCallbacks
    RalWord lock = 0;  // the engine lock
    // Hand-off of the engine lock: host threads count themselves while they wait, so that the engine
    // task, between two steps, lets at least one of them in before it takes the lock back.
    std::atomic<int32_t> lockWaiters{0};
    std::atomic<uint32_t> lockGrants{0};
};

inline constexpr uint32_t kEsrMaxEngines = 1;

enum : int32_t {
    kEsrStartIdle = 0,
    kEsrStartWaiting = 1,  // esrStartEngineTask waits for the task's first listener call
    kEsrStartHandshook = 2,  // the task reached its loop and signalled the start semaphore
    kEsrStartAbandoned = 3,  // the start wait timed out: the task stops its loop as soon as it sees this
};

// How long esrStartEngineTask waits for the task to reach its loop, and esrStopEngineTask for it to end
// (10000 ms); tests shorten it. Returns the previous value.
int32_t esrSetTaskWait(int32_t milliseconds);

// Process-wide state of the interface.
struct EsrInterfaceState {
    _ESREngine* engines[kEsrMaxEngines] = {};
    uint32_t engineCount = 0;
    _ESREngine* currentEngine = nullptr;  // used by the vocabulary functions
    const uint8_t* configRecord = nullptr;  // the current engine's configuration record
    char* modelName = nullptr;  // name token of the init-data resources
};
EsrInterfaceState& esrState();

// The engine of a handle, or null (bad handle or empty slot).
_ESREngine* esrEngineFromHandle(uint32_t hEngine);
// The engine whose instance or one of whose services the engine handle names; null when none.
_ESREngine* esrEngineFromInstance(int32_t hInstance);

// Host side of the engine lock (infinite wait).
uint32_t esrLockEngine(_ESREngine* engine);
uint32_t esrUnlockEngine(_ESREngine* engine);
// Engine-task side: takes the lock back after a listener or callback, letting waiting host threads in.
void esrRetakeEngineLock(_ESREngine* engine);

// Signals the wake-up semaphore; every call that gives the engine work ends with it.
void esrWakeEngine(_ESREngine* engine);

// Callback lists (100 ms list waits): 38 lock time-out, 21 duplicate, 1 no memory, 23 not found.
uint32_t esrCbListAdd(_ESREngine* engine, _ESRCallbackNode** head, RalWord listSem, void* callback, void* userData);
uint32_t esrCbListRemove(_ESREngine* engine, _ESRCallbackNode** head, RalWord listSem, void* callback, void** userData);
uint32_t esrDispatchError(uint32_t hEngine, uint32_t code);
uint32_t esrDispatchAudio(uint32_t hEngine, uint32_t event);

// Negative engine codes to public codes.
uint32_t esrMapEngineError(int32_t engineCode);

// The PCM format checks: 15 when the bits per sample are not 16, 16 when the channels are not 1.
uint32_t esrCheckPCMAttrs(_ESREngine* engine, const _ESRPCMAttrs* pcm);

// Engine listeners registered on the instance.
int32_t ESEErrorListener(int32_t hInstance, int32_t engineCode);
void ESEIdleListener(int32_t hInstance);
void ESEStepListener(int32_t hInstance);
uint32_t esrInstallListeners(_ESREngine* engine);

// The task procedure of "EsrEng".
void esrEngineTaskProc(void* engine);
