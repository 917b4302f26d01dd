// The recogniser's engine interface: creation and destruction of the engine, its engine task, the PCM
// feed, error and audio callbacks, the recogniser attributes, and the public result codes.
#pragma once

#include <cstdint>

// Public result codes of every esr function; 0 is success.
enum : uint32_t {
    ESR_RC_OK = 0,
    ESR_RC_NO_MEMORY = 1,
    ESR_RC_NOT_INITIALIZED = 2,
    ESR_RC_BUFFER_TOO_SMALL = 3,
    ESR_RC_INTERNAL = 4,
    ESR_RC_INIT_DATA_INVALID = 10,
    ESR_RC_ADJUST_DATA_SIZE = 11,
    ESR_RC_ALREADY_INITIALIZED = 12,
    ESR_RC_PCM_RATE = 14,
    ESR_RC_PCM_BITS = 15,
    ESR_RC_PCM_CHANNELS = 16,
    ESR_RC_IMAGE_HEADER = 17,
    ESR_RC_UNKNOWN_SET = 18,
    ESR_RC_IN_USE = 19,
    ESR_RC_UNKNOWN_VOCAB = 20,
    ESR_RC_DUPLICATE = 21,
    ESR_RC_NO_RESULT_CALLBACK = 22,
    ESR_RC_NOT_FOUND = 23,
    ESR_RC_BAD_RESULT = 24,
    ESR_RC_PCM_NOT_TAKEN = 25,
    ESR_RC_TASK_NOT_STARTED = 26,
    ESR_RC_SETS_REGISTERED = 27,
    ESR_RC_ERROR_CBS_REGISTERED = 28,
    ESR_RC_OTHER_MODEL = 37,
    ESR_RC_LOCK_TIMEOUT = 38,
    ESR_RC_ENGINE_STATE = 45,
    ESR_RC_TASK_NOT_RUNNING = 46,
    ESR_RC_STATE_CBS_REGISTERED = 47,
    ESR_RC_SERVICE_STATE = 48,
    ESR_RC_VOCAB_NOT_INSTALLED = 49,
    ESR_RC_ALREADY_SUSPENDED = 50,
    ESR_RC_NOT_SUSPENDED = 51,
    ESR_RC_ENGINE_EXISTS = 54,
    ESR_RC_BAD_HANDLE = 55,
    ESR_RC_WORD_NOT_IN_LIST = 58,
    ESR_RC_BAD_ARGUMENT = 60,
    ESR_RC_VOCAB_DOES_NOT_FIT = 62,
    ESR_RC_SERVICES_INSTALLED = 63,
    ESR_RC_AUDIO_CBS_REGISTERED = 64,
    ESR_RC_BASEFORM_CBS_REGISTERED = 65,
    ESR_RC_OUT_OF_RANGE = 67,
    ESR_RC_LIST_NOT_IN_SET = 68,
    ESR_RC_STRING_TYPE = 70,
    ESR_RC_BAD_BASEFORM = 71,
    ESR_RC_PARTIAL_SAMPLE = 72,
    ESR_RC_ENTRY_OUT_OF_RANGE = 73,
    ESR_RC_NOT_SUPPORTED = 74,
    ESR_RC_TOO_MANY_WORDS = 75,
    ESR_RC_INIT_DATA_KIND = 79,
    ESR_RC_PRONUNCIATION_TOO_LONG = 110,
};

// Engine states.
enum : int32_t {
    ESR_ENGINE_CREATED = 1,
    ESR_ENGINE_TASK_STARTING = 2,
    ESR_ENGINE_TASK_RUNNING = 3,
    ESR_ENGINE_TASK_STOPPING = 4,
};

// Audio events of the audio callback: the host starts or stops feeding esrEnqueuePCM.
enum : uint32_t {
    ESR_AUDIO_START = 0,
    ESR_AUDIO_STOP = 1,
};

// Format of the PCM handed to the recogniser; only 16 bits, 1 channel are accepted.
struct _ESRPCMAttrs {
    uint32_t ulSampleRate;
    uint32_t ulBitsPerSample;
    uint32_t ulChannels;
};

// Init-data resources, owned by the caller until esrDestroy hands the record back. Bit n of the mask
// (0 to 10) says that pointer n holds the resource "RESDSP", "RESSD_", "RESLBL", "RESDCD", "RESABS",
// "RESMN_", "RESPQ_", "RESCQ_", "RESRQ_", "RESTR_", "RESPCH" (in this order); each begins with its text
// header.
struct _ESRInitializationData {
    uint32_t ulMask;
    const void* pResource[11];
};

// Filled by esrStartEngineTask.
struct OSTaskInfo {
    uint32_t ulStarted;  // 1 once the task runs
    uint32_t ulTaskId;  // id of the "EsrEng" task
};

// Recogniser attributes: a valid mask, then eleven value words (bit 0x8 has no word).
struct _ESRAttrs {
    uint32_t ulValid;
    uint32_t PCMQSize;  // 0x1
    uint32_t CEPQSize;  // 0x2
    uint32_t RankQSize;  // 0x4
    uint32_t FrontEndSwitch;  // 0x10: 0 or 1
    uint32_t ListeningMode;  // 0x20: 0, 1 or 2
    uint32_t RejThreshold;  // 0x40: 0 to 10, 0 for no rejection
    uint32_t DecoderValue;  // 0x80: non-zero
    uint32_t ResultCount;  // 0x100: exactly 1
    uint32_t MinSpeechLen;  // 0x200: milliseconds
    uint32_t MinSilenceLen;  // 0x400: milliseconds
    uint32_t MinEOUSilenceLen;  // 0x800: milliseconds
};

inline constexpr uint32_t ESR_ATTR_PCMQSIZE = 0x1;
inline constexpr uint32_t ESR_ATTR_CEPQSIZE = 0x2;
inline constexpr uint32_t ESR_ATTR_RANKQSIZE = 0x4;
inline constexpr uint32_t ESR_ATTR_FRONTEND = 0x10;
inline constexpr uint32_t ESR_ATTR_LISTENING_MODE = 0x20;
inline constexpr uint32_t ESR_ATTR_REJECTION = 0x40;
inline constexpr uint32_t ESR_ATTR_DECODER = 0x80;
inline constexpr uint32_t ESR_ATTR_RESULT_COUNT = 0x100;
inline constexpr uint32_t ESR_ATTR_MIN_SPEECH = 0x200;
inline constexpr uint32_t ESR_ATTR_MIN_SILENCE = 0x400;
inline constexpr uint32_t ESR_ATTR_MIN_EOU_SILENCE = 0x800;

// An error callback returns 0 to end the dispatch, anything else to pass the error on.
typedef uint32_t ESRErrorCBRc;
typedef ESRErrorCBRc (*ESRErrorCallback)(uint32_t hEngine, uint32_t code, void* pUserData);
typedef void (*ESRAudioCallback)(uint32_t hEngine, uint32_t audioEvent, void* pUserData);

// Creates the one engine (handle 0). pAttrs may be null; its accepted bits are cleared.
uint32_t esrCreate(uint32_t* phEngine, _ESRInitializationData* pInitData, const _ESRPCMAttrs* pPCMAttrs,
                   _ESRAttrs* pAttrs);
// Destroys the engine and hands back the init data given to esrCreate (ppInitData may be null). Refused,
// with the engine left whole, while services or callbacks are registered or the task runs.
uint32_t esrDestroy(uint32_t hEngine, _ESRInitializationData** ppInitData);
// Starts the "EsrEng" task (stack: the requested size + 15360 bytes) and returns once it runs.
uint32_t esrStartEngineTask(uint32_t hEngine, OSTaskInfo* pTaskInfo, uint32_t stackSize);
// Ends the engine loop and waits for the task to finish.
uint32_t esrStopEngineTask(uint32_t hEngine);
// Queues 16-bit samples; *pBytesUsed receives the bytes taken (25 when only some or none were taken).
uint32_t esrEnqueuePCM(uint32_t hEngine, const void* pPCM, uint32_t numBytes, uint32_t* pBytesUsed);
uint32_t esrRegisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void* pUserData);
uint32_t esrUnregisterErrorCB(uint32_t hEngine, ESRErrorCallback pfnCB, void** ppUserData);
uint32_t esrRegisterAudioCB(uint32_t hEngine, ESRAudioCallback pfnCB, void* pUserData);
uint32_t esrUnregisterAudioCB(uint32_t hEngine, ESRAudioCallback pfnCB, void** ppUserData);
// Applies the words whose mask bits are set, clearing each accepted bit; refused words keep their bits.
uint32_t esrSetAttrs(uint32_t hEngine, _ESRAttrs* pAttrs);
// Fills the words whose mask bits are set (lengths in milliseconds), clearing each bit it filled.
uint32_t esrGetAttrs(uint32_t hEngine, _ESRAttrs* pAttrs);
// Audio adjustment data of the front end and speech detector: a 32-bit word count N, then N words,
// (N + 1) * 4 bytes. A null buffer asks for the size in *pBytes; a smaller *pBytes gives 3.
uint32_t esrGetAudioAdjustmentData(uint32_t hEngine, void* pBuffer, uint32_t* pBytes);
// Loads a block read by esrGetAudioAdjustmentData; a count word other than the service's N gives 11.
uint32_t esrSetAudioAdjustmentData(uint32_t hEngine, const void* pBuffer);
