// Recogniser attributes: checking, storing and pushing the words of an _ESRAttrs record, reading them
// back, and the audio adjustment data of the front end and speech detector.
#include <cstring>
#include <new>
#include <vector>

#include "api/esr_engine.h"
#include "api/esr_services.h"
#include "api/esr_trace.h"
#include "engine/ese.h"

namespace {

// A word checked by its range and kept in the stored attributes.
struct StoredWord {
    // The word's flag in ulValid, both in the caller's record and in the stored one.
    uint32_t bit;
    // A member pointer lets the same loops check, store, restore and read back each word.
    uint32_t _ESRAttrs::*field;
    // Both limits are inclusive. The rows for lengths leave them at 0 because their loop does not
    // look at them.
    uint32_t low;
    uint32_t high;
    // Return code for a value outside the limits.
    uint32_t refusal;
};

// Row order matters when several words are refused, since the last refusal sets the return code.
// The decoder row refuses only 0, and the result count row accepts only 1.
constexpr StoredWord kCheckedWords[] = {
    {ESR_ATTR_FRONTEND, &_ESRAttrs::FrontEndSwitch, 0, 1, ESR_RC_OUT_OF_RANGE},
    {ESR_ATTR_LISTENING_MODE, &_ESRAttrs::ListeningMode, 0, 2, ESR_RC_OUT_OF_RANGE},
    {ESR_ATTR_REJECTION, &_ESRAttrs::RejThreshold, 0, 10, ESR_RC_OUT_OF_RANGE},
    {ESR_ATTR_DECODER, &_ESRAttrs::DecoderValue, 1, 0xFFFFFFFFu, ESR_RC_OUT_OF_RANGE},
    {ESR_ATTR_RESULT_COUNT, &_ESRAttrs::ResultCount, 1, 1, ESR_RC_NOT_SUPPORTED},
};

// Lengths in milliseconds, kept as given.
constexpr StoredWord kLengthWords[] = {
    {ESR_ATTR_MIN_SPEECH, &_ESRAttrs::MinSpeechLen, 0, 0, 0},
    {ESR_ATTR_MIN_SILENCE, &_ESRAttrs::MinSilenceLen, 0, 0, 0},
    {ESR_ATTR_MIN_EOU_SILENCE, &_ESRAttrs::MinEOUSilenceLen, 0, 0, 0},
};

// Bits 4 to 11. The queue sizes use bits 0 to 2 and are read from the engine instance, not from
// the stored attributes.
constexpr uint32_t kStoredBits = 0xFF0u;
// Code 7 asks a service for its number of 32-bit adjustment words, and code 8 reads or writes the
// words themselves.
constexpr int32_t kCodeAdjustSize = 7;
constexpr int32_t kCodeAdjustData = 8;

// Puts back the words a service refused, as they were before the call, and marks them refused for the
// caller: the service still holds its earlier value.
void restoreRefused(uint32_t refused, const _ESRAttrs& before, uint32_t accepted, _ESRAttrs* stored, _ESRAttrs* caller)
{
    // The tables differ in length, so the loop takes each one's first element and finds the row
    // count by comparing that pointer.
    for (const StoredWord* table : {&kCheckedWords[0], &kLengthWords[0]}) {
        const size_t count = table == &kCheckedWords[0] ? std::size(kCheckedWords) : std::size(kLengthWords);
        for (size_t i = 0; i < count; ++i) {
            const StoredWord& word = table[i];
            if ((refused & word.bit) == 0) continue;
            stored->*word.field = before.*word.field;
            // The valid bit goes back as well: a word stored for the first time by this call
            // becomes unset again, so later pushes skip it.
            stored->ulValid = (stored->ulValid & ~word.bit) | (before.ulValid & word.bit);
            // A push sends each valid stored word the service takes, not just those of this call.
            // A refused word the caller did not pass is therefore not flagged in the caller's
            // record.
            if ((accepted & word.bit) != 0) caller->ulValid |= word.bit;
        }
    }
}

// The service whose adjustment data is used: the recognition service, else the baseform service.
int32_t adjustmentService(const _ESREngine* engine)
{
    // With both services installed, reading and writing both use the recognition service, so data
    // that was read goes back to the same kind of service.
    if (engine->pReco != nullptr) return engine->pReco->hService;
    if (engine->pAcbf != nullptr) return engine->pAcbf->hService;
    // 0 stands for no service; both callers turn it into ESR_RC_SERVICE_STATE.
    return 0;
}

}  // namespace

// Each word is judged on its own, so a call can succeed in part: accepted words have their bit
// cleared in pAttrs->ulValid, and bits still set on return name the words not taken. Queue sizes
// go directly to the engine instance. The others are stored first, then pushed to whichever
// services are installed; without a service they are just kept, and esrAcbfInitialize later pushes
// from the same stored record.
uint32_t esrSetAttrs(uint32_t hEngine, _ESRAttrs* pAttrs)
{
    return esrTraced("esrSetAttrs", [&] {
        ESR_TRACE(RAL_TRACE_ESR, 5, "%sInput: pAttrs=(%p) Valid=0x%X\n", kEsrIndent, static_cast<void*>(pAttrs),
                  pAttrs != nullptr ? pAttrs->ulValid : 0u);
        _ESREngine* engine = esrEngineFromHandle(hEngine);
        uint32_t rc = ESR_RC_OK;
        if (engine == nullptr) {
            rc = ESR_RC_BAD_HANDLE;
        } else if (pAttrs == nullptr) {
            rc = ESR_RC_BAD_ARGUMENT;
        } else {
            esrLockEngine(engine);
            _ESRAttrs& stored = engine->attrs;
            // Taken before any word is changed, because restoreRefused needs the old values and
            // valid bits.
            const _ESRAttrs before = stored;
            const uint32_t queueBits[3] = {ESR_ATTR_PCMQSIZE, ESR_ATTR_CEPQSIZE, ESR_ATTR_RANKQSIZE};
            const uint32_t queueValues[3] = {pAttrs->PCMQSize, pAttrs->CEPQSize, pAttrs->RankQSize};
            for (int32_t i = 0; i < 3; ++i) {
                if ((pAttrs->ulValid & queueBits[i]) == 0) continue;
                const int32_t value = static_cast<int32_t>(queueValues[i]);
                // The instance numbers the queue sizes 1 to 3, hence i + 1. Zero is refused here
                // without asking the instance.
                if (queueValues[i] != 0 && eseSetAttr(engine->hInstance, i + 1, &value) == 0) {
                    pAttrs->ulValid &= ~queueBits[i];
                } else {
                    rc = ESR_RC_OUT_OF_RANGE;
                }
            }
            // A refused word leaves the stored attributes as they were.
            uint32_t accepted = 0;
            for (const StoredWord& word : kCheckedWords) {
                if ((pAttrs->ulValid & word.bit) == 0) continue;
                const uint32_t value = pAttrs->*word.field;
                if (value >= word.low && value <= word.high) {
                    // Stored at once because the push reads from the stored record; restoreRefused
                    // undoes it if a service refuses.
                    stored.*word.field = value;
                    stored.ulValid |= word.bit;
                    pAttrs->ulValid &= ~word.bit;
                    accepted |= word.bit;
                } else {
                    rc = word.refusal;
                }
            }
            // Lengths have no range check here; the push converts them to frames, and
            // esrMsToFrames returns at least 1, even for 0 ms.
            for (const StoredWord& word : kLengthWords) {
                if ((pAttrs->ulValid & word.bit) == 0) continue;
                stored.*word.field = pAttrs->*word.field;
                stored.ulValid |= word.bit;
                pAttrs->ulValid &= ~word.bit;
                accepted |= word.bit;
            }
            // Both pushes add their bits to this one mask, so a word refused by either service is
            // restored.
            uint32_t refused = 0;
            uint32_t pushRc = ESR_RC_OK;
            if (engine->pReco != nullptr) pushRc = esrRecoPushAttrs(engine->pReco, &stored, &refused);
            if (engine->pAcbf != nullptr) {
                const uint32_t acbfRc = esrAcbfPushAttrs(engine->pAcbf, &stored, &refused);
                if (pushRc == ESR_RC_OK) pushRc = acbfRc;
            }
            // Runs after both pushes and before the unlock, so that other holders of the engine
            // lock do not see refused values.
            restoreRefused(refused, before, accepted, &stored, pAttrs);
            // A refusal found by the checks above takes precedence over a push failure.
            if (rc == ESR_RC_OK) rc = pushRc;
            esrUnlockEngine(engine);
            // With no error so far, a bit still set matches neither a queue size nor a table row.
            if (pAttrs->ulValid != 0 && rc == ESR_RC_OK) rc = ESR_RC_BAD_ARGUMENT;
        }
        return rc;
    });
}

// The caller sets the bits of the words it wants; each one answered is filled in and its bit
// cleared. Installed services are read first to refresh the stored record, so lengths come back
// rounded to whole frames: with a shift of 80 samples at 8000 Hz, 25 ms is pushed as (25 + 5) *
// 8000 / 80000 = 3 frames and reads back as 30 ms.
uint32_t esrGetAttrs(uint32_t hEngine, _ESRAttrs* pAttrs)
{
    return esrTraced("esrGetAttrs", [&] {
        _ESREngine* engine = esrEngineFromHandle(hEngine);
        uint32_t rc = ESR_RC_OK;
        if (engine == nullptr) {
            rc = ESR_RC_BAD_HANDLE;
        } else if (pAttrs == nullptr) {
            rc = ESR_RC_BAD_ARGUMENT;
        } else {
            esrLockEngine(engine);
            _ESRAttrs& stored = engine->attrs;
            if (engine->pReco != nullptr) rc = esrRecoPullAttrs(engine->pReco, &stored);
            // Read second, so for words both services have, such as the minimum speech length, the
            // baseform service's value is the one returned.
            if (engine->pAcbf != nullptr) {
                const uint32_t acbfRc = esrAcbfPullAttrs(engine->pAcbf, &stored);
                if (rc == ESR_RC_OK) rc = acbfRc;
            }
            uint32_t _ESRAttrs::*const queueFields[3] = {&_ESRAttrs::PCMQSize, &_ESRAttrs::CEPQSize,
                                                         &_ESRAttrs::RankQSize};
            for (int32_t i = 0; i < 3; ++i) {
                // Index, bit and instance code move together: i = 2 means bit 4 and code 3.
                const uint32_t bit = 1u << i;
                if ((pAttrs->ulValid & bit) == 0) continue;
                int32_t value = 0;
                if (eseGetAttr(engine->hInstance, i + 1, &value) == 0) {
                    pAttrs->*queueFields[i] = static_cast<uint32_t>(value);
                    pAttrs->ulValid &= ~bit;
                } else {
                    rc = ESR_RC_INTERNAL;
                }
            }
            // A snapshot made under the lock lets the caller's record be filled after the unlock.
            const _ESRAttrs copy = stored;
            esrUnlockEngine(engine);
            for (const StoredWord* table : {&kCheckedWords[0], &kLengthWords[0]}) {
                const size_t count = table == &kCheckedWords[0] ? std::size(kCheckedWords) : std::size(kLengthWords);
                for (size_t i = 0; i < count; ++i) {
                    const StoredWord& word = table[i];
                    // A word that was never stored or read from a service keeps its bit, and the
                    // call then ends with ESR_RC_BAD_ARGUMENT unless another error came first.
                    if ((pAttrs->ulValid & word.bit & kStoredBits & copy.ulValid) == 0) continue;
                    pAttrs->*word.field = copy.*word.field;
                    pAttrs->ulValid &= ~word.bit;
                }
            }
            if (pAttrs->ulValid != 0 && rc == ESR_RC_OK) rc = ESR_RC_BAD_ARGUMENT;
        }
        return rc;
    });
}

// Writes a count word followed by that many 32-bit words. A null pBuffer asks for the size in
// bytes; otherwise *pBytes gives the buffer's capacity and receives the bytes written on success.
uint32_t esrGetAudioAdjustmentData(uint32_t hEngine, void* pBuffer, uint32_t* pBytes)
{
    return esrTraced("esrGetAudioAdjustmentData", [&] {
        _ESREngine* engine = esrEngineFromHandle(hEngine);
        uint32_t rc = ESR_RC_OK;
        if (engine == nullptr) {
            rc = ESR_RC_BAD_HANDLE;
        } else if (pBytes == nullptr) {
            rc = ESR_RC_BAD_ARGUMENT;
        } else {
            esrLockEngine(engine);
            const int32_t hService = adjustmentService(engine);
            int32_t words = 0;
            int32_t q = 0;
            if (hService == 0) {
                rc = ESR_RC_SERVICE_STATE;
            } else if ((q = serviceQuery(hService, kCodeAdjustSize, &words)) != 0 || words < 0) {
                ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error-serviceQuery Err=%d\n", kEsrError, static_cast<int>(q));
                rc = ESR_RC_INTERNAL;
            } else {
                // One extra word for the count: 12 data words need (12 + 1) * 4 = 52 bytes.
                const uint32_t bytes = (static_cast<uint32_t>(words) + 1u) * 4u;
                if (pBuffer == nullptr) {
                    *pBytes = bytes;
                } else if (*pBytes < bytes) {
                    // *pBytes is left as it was; the needed size comes from a call with a null
                    // buffer.
                    rc = ESR_RC_BUFFER_TOO_SMALL;
                } else {
                    // Read into an aligned block first: the caller's buffer need not be word-aligned.
                    std::vector<int32_t> block(static_cast<size_t>(words) + 1u, 0);
                    block[0] = words;
                    // A service with no words is not asked for data, and the result is the 4-byte
                    // count word alone.
                    q = words > 0 ? serviceQuery(hService, kCodeAdjustData, block.data() + 1) : 0;
                    if (q != 0) {
                        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error-serviceQuery Err=%d\n", kEsrError,
                                  static_cast<int>(q));
                        rc = ESR_RC_INTERNAL;
                    } else {
                        std::memcpy(pBuffer, block.data(), bytes);
                        *pBytes = bytes;
                    }
                }
            }
            esrUnlockEngine(engine);
        }
        return rc;
    });
}

// Takes the layout that esrGetAudioAdjustmentData writes. No length is passed, so the caller must
// supply the count word and, when it matches the service's size, that many words behind it.
uint32_t esrSetAudioAdjustmentData(uint32_t hEngine, const void* pBuffer)
{
    return esrTraced("esrSetAudioAdjustmentData", [&] {
        _ESREngine* engine = esrEngineFromHandle(hEngine);
        uint32_t rc = ESR_RC_OK;
        if (engine == nullptr) {
            rc = ESR_RC_BAD_HANDLE;
        } else if (pBuffer == nullptr) {
            rc = ESR_RC_BAD_ARGUMENT;
        } else {
            esrLockEngine(engine);
            const int32_t hService = adjustmentService(engine);
            int32_t words = 0;
            int32_t q = 0;
            if (hService == 0) {
                rc = ESR_RC_SERVICE_STATE;
            } else if ((q = serviceQuery(hService, kCodeAdjustSize, &words)) != 0 || words < 0) {
                ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error-serviceQuery(DIM) Err=%d\n", kEsrError,
                          static_cast<int>(q));
                rc = ESR_RC_INTERNAL;
            } else {
                // The count word must name exactly the service's size before any of the data behind it is read.
                uint32_t count = 0;
                // Copied bytewise because pBuffer need not be word-aligned; the data words below
                // are copied into an aligned block for the same reason.
                std::memcpy(&count, pBuffer, 4);
                // Data read from a service with another word count is refused here; when both
                // counts are 0 the call succeeds without setting anything.
                if (count != static_cast<uint32_t>(words)) {
                    rc = ESR_RC_ADJUST_DATA_SIZE;
                } else if (words > 0) {
                    std::vector<int32_t> block(static_cast<size_t>(words), 0);
                    std::memcpy(block.data(), static_cast<const uint8_t*>(pBuffer) + 4,
                                static_cast<size_t>(words) * 4u);
                    q = serviceSet(hService, kCodeAdjustData, block.data());
                    if (q != 0) {
                        ESR_TRACE(RAL_TRACE_ESR, 4, "%s Internal Error-serviceQuery(COPY) Err=%d\n", kEsrError,
                                  static_cast<int>(q));
                        rc = ESR_RC_INTERNAL;
                    }
                }
            }
            // The branches above set rc instead of returning, so this one unlock serves them all.
            esrUnlockEngine(engine);
        }
        return rc;
    });
}
