// The PCM feed: samples from the host's audio thread into the engine's audio-input port.
#include "api/esr_engine.h"
#include "api/esr_trace.h"
#include "engine/ese.h"

namespace {

// Checks a block of samples, puts it into the audio-input port under the engine lock and wakes the
// engine. The port may take only part of the block, so esrEnqueuePCM reports the bytes taken and
// the caller can tell what is left.
uint32_t enqueue(uint32_t hEngine, const void* pcm, uint32_t numBytes, uint32_t* bytesUsed)
{
    _ESREngine* engine = esrEngineFromHandle(hEngine);
    if (engine == nullptr) return ESR_RC_BAD_HANDLE;
    // esrDispatchAudio raises this count on a start event and lowers it on a stop, so samples are
    // accepted only while a start is outstanding.
    if (engine->audioStarts.load() == 0) return ESR_RC_SERVICE_STATE;
    if (numBytes == 0) return ESR_RC_OUT_OF_RANGE;
    // With 16 bits this is 2, so 641 bytes are refused as a partial sample.
    const uint32_t sampleBytes = engine->pcm.ulBitsPerSample / 8;
    if (sampleBytes == 0 || numBytes % sampleBytes != 0) return ESR_RC_PARTIAL_SAMPLE;
    if (pcm == nullptr) return ESR_RC_BAD_ARGUMENT;

    esrLockEngine(engine);
    const auto offered = static_cast<int32_t>(numBytes / 2);
    const int32_t taken = audioInPcmPutDi(engine->hAudioPort, static_cast<const int16_t*>(pcm), offered);
    if (taken == -4) {
        esrUnlockEngine(engine);
        return ESR_RC_PCM_NOT_TAKEN;
    }
    if (taken < 0) {
        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error: audioInPcmPutDi() Err=%d.\n", kEsrError,
                  static_cast<int>(taken));
        esrUnlockEngine(engine);
        return ESR_RC_INTERNAL;
    }
    // A partial take is still progress: 640 bytes offer 320 samples, and if 300 are taken the
    // caller gets ESR_RC_PCM_NOT_TAKEN with 600 bytes used, and the engine is woken all the same.
    const uint32_t rc = taken < offered ? ESR_RC_PCM_NOT_TAKEN : ESR_RC_OK;
    const int32_t ready = audioInPcmReady(engine->hAudioPort);
    esrUnlockEngine(engine);
    if (ready != 0) {
        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error: audioInPcmReady() Err=%d.\n", kEsrError,
                  static_cast<int>(ready));
        return ESR_RC_INTERNAL;
    }
    esrWakeEngine(engine);
    if (bytesUsed != nullptr) *bytesUsed = static_cast<uint32_t>(taken) * 2;
    return rc;
}

}  // namespace

uint32_t esrEnqueuePCM(uint32_t hEngine, const void* pPCM, uint32_t numBytes, uint32_t* pBytesUsed)
{
    esrTraceEntry(RAL_TRACE_ESR, "esrEnqueuePCM", 6);
    ESR_TRACE(RAL_TRACE_ESR, 6, "%sInput: hEngine=%d pPCM=(%p) NumBytes=%d pBytesUsed=(%p)\n", kEsrIndent,
              static_cast<int>(hEngine), pPCM, static_cast<int>(numBytes), static_cast<void*>(pBytesUsed));
    // Cleared first because the refusals in enqueue return without writing it and must read as 0
    // bytes used.
    if (pBytesUsed != nullptr) *pBytesUsed = 0;
    const uint32_t rc = enqueue(hEngine, pPCM, numBytes, pBytesUsed);
    if (pBytesUsed != nullptr) {
        ESR_TRACE(RAL_TRACE_ESR, 6, "%sOutput: *pBytesUsed=%d\n", kEsrIndent, static_cast<int>(*pBytesUsed));
    }
    if (rc != ESR_RC_OK) ESR_TRACE(RAL_TRACE_ESR, 2, "%s esrEnqueuePCM() rc=%d\n", kEsrError, static_cast<int>(rc));
    return rc;
}
