// Audio adjustment data kept in "adjust.dat" across runs, and word training through the baseform service.
//
// "adjust.dat": OFFSET 0 SIZE 4 the length N (32-bit little-endian); OFFSET 4 SIZE N the recogniser's data.
// A length beyond the file's bytes is refused; the file is written under a temporary name and renamed.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/engine_calls.h"
#include "services/services_internal.h"
#include "speech/app_speech_services.h"
#include "ce/byte_order.h"

namespace {

// Counting from 0, two calls of SaveAudioAdjustmentData only raise the counter; the third resets
// it and writes the file.
constexpr int kSaveEvery = 3;

std::string adjustPath(const char16_t* folder)
{
    char16_t path[CAppSpeechServices::kPathChars];
    speech::copyCut(path, std::size(path), folder);
    speech::appendCut(path, std::size(path), u"\\adjust.dat");
    return speech::hostPath(path);
}

CAppSpeechServices* self(void* user) { return static_cast<CAppSpeechServices*>(user); }

}  // namespace

// The recogniser calls plain function pointers, so these static functions get the object back from
// the user word, which InitAcbfService registers as `this`. UninitAcbfService passes the same
// function addresses again to name the callbacks it removes.
struct AcbfAdapters {
    static ESRErrorCBRc error(uint32_t engine, uint32_t code, void* user)
    {
        return self(user)->EsrAcbfErrorCB(engine, code);
    }
    static void state(uint32_t engine, int32_t oldState, int32_t newState, void* user)
    {
        self(user)->EsrAcbfStateCB(engine, oldState, newState);
    }
    static void result(uint32_t engine, const void* bytes, uint32_t length, void* user)
    {
        self(user)->EsrAcbfResultCB(engine, bytes, length);
    }
};

// A file that cannot be opened counts as no saved data and gives 0; a file that opens but is
// damaged gives an error code. The data block lives only for the duration of the engine call.
std::int32_t CAppSpeechServices::LoadAudioAdjustmentData()
{
    std::FILE* file = std::fopen(adjustPath(m_dataPath).c_str(), "rb");
    if (!file) return 0;
    std::int32_t rc = 0;
    unsigned char word[4];
    long fileSize = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) fileSize = std::ftell(file);
    // The tests run in this order: size, rewind, then read. A failed seek or tell leaves fileSize
    // at -1, which the first test catches as well.
    if (fileSize < 4 || std::fseek(file, 0, SEEK_SET) != 0 || std::fread(word, 1, 4, file) != 4) {
        rc = kAssReadFile;
    } else {
        const std::uint32_t length = ce::readLe32(word);
        // fileSize is at least 4 here, so the subtraction cannot wrap. A file of 104 bytes allows
        // lengths 1 to 100. Testing before the allocation keeps a damaged length from asking for
        // up to 4 GB.
        if (length == 0 || length > static_cast<std::uint64_t>(fileSize) - 4) {
            rc = kAssReadFile;  // a length the file cannot hold
        } else if (void* data = std::malloc(length)) {
            if (std::fread(data, 1, length, file) != length) {
                rc = kAssReadFile;
            } else if (SPEECH_ESR(setAudioAdjustmentData, m_engine, data) != 0) {
                rc = kAssAdjustRefused;
            }
            std::free(data);
        } else {
            rc = kAssNoMemory;
        }
    }
    std::fclose(file);
    return rc;
}

std::int32_t CAppSpeechServices::SaveAudioAdjustmentData()
{
    if (++m_adjustSaveCounter < kSaveEvery) return 0;
    m_adjustSaveCounter = 0;
    std::uint32_t size = 0;
    // The call with a null buffer only asks for the size. Size 0 is an error, so a file that
    // LoadAudioAdjustmentData would refuse is never written.
    if (SPEECH_ESR(getAudioAdjustmentData, m_engine, nullptr, &size) != 0 || size == 0) return kAssAdjustQuery;
    void* data = std::malloc(size);
    if (!data) return kAssNoMemory;
    std::int32_t rc = 0;
    std::uint32_t filled = size;
    if (SPEECH_ESR(getAudioAdjustmentData, m_engine, data, &filled) != 0) {
        rc = kAssAdjustQuery;
    } else {
        const std::string path = adjustPath(m_dataPath);
        // The data goes to a second file in the same folder, so a write that fails halfway leaves
        // the previous "adjust.dat" as it was.
        const std::string temporary = path + ".tmp";
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (!file) {
            rc = kAssCreateFile;
        } else {
            // The length is split by shifts so that its byte order does not depend on the
            // processor: 300 (0x12C) becomes 2C 01 00 00, which readLe32 turns back into 300.
            const unsigned char word[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                           static_cast<unsigned char>(size >> 16),
                                           static_cast<unsigned char>(size >> 24)};
            if (std::fwrite(word, 1, 4, file) != 4 || std::fwrite(data, 1, size, file) != size) rc = kAssAdjustWrite;
            // Closing flushes what is still buffered, so a full disk may only show up here. The
            // file is closed even after a failed write, because it is renamed or removed next.
            if (std::fclose(file) != 0 && rc == 0) rc = kAssAdjustWrite;
            if (rc != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
                std::remove(temporary.c_str());
                if (rc == 0) rc = kAssAdjustWrite;
            }
        }
    }
    std::free(data);
    return rc;
}

std::int32_t CAppSpeechServices::InitAcbfService()
{
    if (SPEECH_ESR(acbfInitialize, m_engine) != 0) return kAssAcbfStart;
    if (SPEECH_ESR(acbfRegisterErrorCB, m_engine, &AcbfAdapters::error, this) != 0 ||
        SPEECH_ESR(acbfRegisterStateChangeCB, m_engine, &AcbfAdapters::state, this) != 0 ||
        SPEECH_ESR(acbfRegisterResultCB, m_engine, &AcbfAdapters::result, this) != 0) {
        // Undoes the initialisation along with whichever callbacks did get registered; its own
        // result is dropped in favour of the registration error.
        UninitAcbfService();
        return kAssAcbfCallbacks;
    }
    return 0;
}

std::int32_t CAppSpeechServices::UninitAcbfService()
{
    bool failed = false;
    // `|=` always evaluates its right side, so each callback is unregistered even when an earlier
    // one failed.
    failed |= SPEECH_ESR(acbfUnregisterStateChangeCB, m_engine, &AcbfAdapters::state, nullptr) != 0;
    failed |= SPEECH_ESR(acbfUnregisterErrorCB, m_engine, &AcbfAdapters::error, nullptr) != 0;
    failed |= SPEECH_ESR(acbfUnregisterResultCB, m_engine, &AcbfAdapters::result, nullptr) != 0;
    if (SPEECH_ESR(acbfUninitialize, m_engine) != 0) return kAssAcbfStop;
    return failed ? kAssAcbfCallbacksUnregister : 0;
}

// Starts word recording and blocks until EsrAcbfStateCB reports state 2 or the wait runs out. It
// is refused without a recorder or while speech is being spoken.
std::int32_t CAppSpeechServices::StartRecordingBaseform(void* buffer, std::uint32_t size)
{
    m_acbfReplyEvent = nullptr;
    if (!m_recorder) return kAssNoDevice;
    if (m_speakingState == kSpeechSpeaking || m_speakingState == kSpeechResumed) return kAssSpeaking;
    // These are the states EsrAcbfStateCB counts as recording. The running recording goes on with
    // its earlier buffer; the new one is not taken.
    if (m_acbfState == 2 || m_acbfState == 3) return 0;
    OsuEvent reply = nullptr;
    if (OsuEventOpen(&reply) != 0) return kAssTimeout;
    // The awaited state, the buffer and the event are all in place before the engine is started,
    // because the state callback may come before the start call returns.
    m_awaitedAcbfState = 2;
    m_recordBuffer = buffer;
    m_recordSize = size;
    m_acbfReplyEvent = reply;
    std::int32_t rc = 0;
    if (SPEECH_ESR(acbfStartListening, m_engine, 0u) != 0) {
        rc = kAssBaseformStart;
    } else if (OsuEventWait(reply, speech::kReplyWaitMs) != 0) {
        rc = kAssTimeout;
    }
    dropReply(m_acbfReplyEvent, reply);
    return rc;
}

// Stops word recording, waits for state 1 and hands out the result. The outputs are filled even
// when the recogniser reported a bad word, but not when the stop call itself fails. A baseform
// that is handed out belongs to the caller, who releases it with FreeMemory; with a null
// `baseform` the object keeps it.
std::int32_t CAppSpeechServices::StopRecordingBaseform(std::uint32_t* recorded, std::uint32_t* baseformSize,
                                                       void** baseform)
{
    m_acbfReplyEvent = nullptr;
    if (!m_recorder) return kAssNoDevice;
    OsuEvent reply = nullptr;
    if (OsuEventOpen(&reply) != 0) return kAssTimeout;
    m_awaitedAcbfState = 1;
    m_acbfReplyEvent = reply;
    std::int32_t rc = 0;
    if (SPEECH_ESR(acbfStopListening, m_engine) != 0) {
        rc = kAssBaseformStop;
    } else {
        OsuEventWait(reply, speech::kReplyWaitMs);
    }
    dropReply(m_acbfReplyEvent, reply);
    // The caller's buffer is not written to by a later capture.
    const std::uint32_t recordedBytes = m_recordSize;
    m_recordBuffer = nullptr;
    m_recordSize = 0;
    if (rc != 0) return rc;
    if (recorded) *recorded = recordedBytes;
    if (baseformSize) *baseformSize = m_baseformSize;
    if (baseform) {
        *baseform = m_baseform;
        m_baseform = nullptr;  // the caller's now
    }
    // EsrAcbfResultCB sets this to 0 and EsrAcbfErrorCB sets it to the recogniser's code. 109 and
    // 110 have results of their own; other codes share the general failure.
    if (m_acbfError == 0) return 0;
    if (m_acbfError == 109) return kAssBaseformBad;
    if (m_acbfError == 110) return kAssBaseformTooLong;
    return kAssBaseformFailed;
}

// The new state is stored and the listeners are told before the waiting caller is released, so
// both have happened when StartRecordingBaseform returns. A step from 1 to 2 fires an event; 2 to
// 3 does not, since both count as recording.
void CAppSpeechServices::EsrAcbfStateCB(std::uint32_t, std::int32_t, std::int32_t newState)
{
    m_acbfState = newState;
    const std::int32_t recording = (newState == 2 || newState == 3) ? kSpeechRecordingWord : kSpeechWordRecordingIdle;
    if (recording != m_wordRecordingState) {
        m_wordRecordingState = recording;
        CAppSpeechEvent event{this, kSpeechEventStateChange, recording, 0, 0};
        FireEvent(&event);
    }
    postReply(m_acbfReplyEvent, m_awaitedAcbfState, newState, -1);
}

// Keeps a private copy and frees the one before it, so a baseform nobody collected is not leaked.
std::int32_t CAppSpeechServices::EsrAcbfResultCB(std::uint32_t, const void* baseform, std::uint32_t length)
{
    m_baseformSize = length;
    m_acbfError = 0;
    std::free(m_baseform);
    m_baseform = length ? std::malloc(length) : nullptr;
    if (m_baseform && baseform) std::memcpy(m_baseform, baseform, length);
    return 0;
}

// Only notes the code; StopRecordingBaseform turns it into a result later, on its caller's thread.
std::uint32_t CAppSpeechServices::EsrAcbfErrorCB(std::uint32_t, std::uint32_t code)
{
    m_acbfError = code;
    if (code != 0) m_baseformSize = 0;
    return 1;
}
