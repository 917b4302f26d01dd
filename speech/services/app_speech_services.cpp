// The speech services object: construction, getters and strings, start-up with its ordered undo, shut-down,
// the recogniser engine and recognition-service set-up, and the recogniser data files in their reading form.
#include "speech/app_speech_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ce/codepage.h"
#include "grammar/kx.h"
#include "osu/osu_thread.h"
#include "services/engine_calls.h"
#include "services/services_internal.h"
#include "services/translation_grammar.h"

using speech::copyCut;

namespace {

constexpr char16_t kDefaultAcousticId[] = u"ELU01HG6";
constexpr char16_t kDefaultLocale[] = u"en_us";
constexpr char16_t kDefaultDataPath[] = u"\\Program Files\\quintara\\kelvane\\en_us";
constexpr std::uint32_t kEngineTaskStack = 1024;
constexpr std::uint32_t kLastInitBlock = 10;  // the only optional init-data block

// Static adapters: the object rides in the user word.
CAppSpeechServices* self(void* user) { return static_cast<CAppSpeechServices*>(user); }

// On entry `*length` is the buffer's capacity in characters, on return the number copied, without
// the terminator. A null buffer asks for the length only: the locale "en_us" gives 5. A text that
// did not fit gives kAssCut.
std::int32_t getString(const char16_t* stored, char16_t* buffer, std::uint32_t* length)
{
    if (!length) return 0;
    const auto stringLength = static_cast<std::uint32_t>(speech::length16(stored));
    if (!buffer) {
        *length = stringLength;
        return 0;
    }
    // Without room for even one character the buffer stays untouched, and only an empty stored
    // string counts as complete.
    if (*length == 0) return stringLength > 0 ? kAssCut : 0;
    copyCut(buffer, *length, stored);
    std::uint32_t copied = static_cast<std::uint32_t>(speech::length16(buffer));
    *length = copied;
    return copied < stringLength ? kAssCut : 0;
}

}  // namespace

// The recogniser's callbacks reach the object through these.
struct SpeechCallbackAdapters {
    static ESRErrorCBRc engineError(uint32_t engine, uint32_t code, void* user)
    {
        return self(user)->EsrErrorCB(engine, code);
    }
    static void audio(uint32_t engine, uint32_t event, void* user) { self(user)->EsrAudioCB(engine, event); }
    static ESRErrorCBRc recoError(uint32_t engine, uint32_t code, void* user)
    {
        return self(user)->EsrRecoErrorCB(engine, code);
    }
    static void recoState(uint32_t engine, int32_t oldState, int32_t newState, void* user)
    {
        self(user)->EsrRecoStateCB(engine, oldState, newState);
    }
};

// Sets the values that stay in force where Initialize is given null pointers.
CAppSpeechServices::CAppSpeechServices()
{
    copyCut(m_acousticId, kAcousticChars, kDefaultAcousticId);
    copyCut(m_locale, kLocaleChars, kDefaultLocale);
    copyCut(m_dataPath, kPathChars, kDefaultDataPath);
    m_esrAttrs.ulValid = ESR_ATTR_LISTENING_MODE;
    m_pcmAttrs = {11025, 16, 1};
    // Only the two capture fields are marked as valid; the playback, volume and mixer fields are
    // ignored until the application passes a record with their bits set.
    m_audioAttrs.ulMask = kAudioRecBufSize | kAudioRecBufCount;
    m_audioAttrs.RecBufCount = 22;
    m_audioAttrs.RecBufSize = 2200;
    // A constructor cannot return an error, so a failed open is kept as a null lock, which
    // Initialize and lockData test for.
    if (OsuSemOpen(speech::kDataLockName, OSU_SEM_MUTEX, &m_dataLock) != 0) m_dataLock = nullptr;
}

// Uninitialize does nothing on an object whose start failed, so the lock, patterns and grammars
// are released here as well; after a full shut-down those pointers are already null. Virtual calls
// made from here reach this class's versions, so a derived class has to release its own data in
// its own destructor.
CAppSpeechServices::~CAppSpeechServices()
{
    Uninitialize();
    stopSupplyThread();
    if (m_dataLock) {
        OsuSemClose(m_dataLock);
        m_dataLock = nullptr;
    }
    std::free(m_baseform);
    std::free(m_pcmInputFile);
    std::free(m_supplyFile);
    for (char16_t* pattern : {m_pcmPattern, m_recoTextPattern, m_ttsPattern, m_sprPattern}) std::free(pattern);
    speech::releaseGrammars(m_grammars);
}

// Gives a started object or null, never a half-started one. The caller deletes it.
CAppSpeechServices* CAppSpeechServices::Create(const char16_t* locale, const char16_t* acousticId,
                                               const char16_t* dataPath, const _ESRAttrs* esrAttrs,
                                               const _ESRPCMAttrs* pcmAttrs, const _AudioAttrs* audioAttrs,
                                               const _TTSAttrs* ttsAttrs, const _ESRInitializationData* initData,
                                               std::uint32_t engineBaseId, std::uint32_t vocabsBaseId)
{
    auto* services = new (std::nothrow) CAppSpeechServices;
    if (!services) return nullptr;
    if (services->Initialize(locale, acousticId, dataPath, esrAttrs, pcmAttrs, audioAttrs, ttsAttrs, initData,
                             engineBaseId, vocabsBaseId) != 0) {
        delete services;
        return nullptr;
    }
    return services;
}

// Releases blocks this class allocated and handed out, such as the baseform from
// StopRecordingBaseform or the single-byte copy from GetEString, with the allocator that made
// them.
void CAppSpeechServices::FreeMemory(void* memory) { std::free(memory); }

// False when there is no lock or the wait runs out. Call unlockData only after true.
bool CAppSpeechServices::lockData() const
{
    return m_dataLock && OsuSemRequest(m_dataLock, speech::kDataLockWaitMs) == 0;
}

void CAppSpeechServices::unlockData() const { OsuSemRelease(m_dataLock); }

// Wakes the caller waiting on `slot` when the engine reaches the state it awaits. The lock is held
// through the post, so dropReply cannot close the event in between.
void CAppSpeechServices::postReply(std::atomic<OsuEvent>& slot, std::atomic<std::int32_t>& awaited, std::int32_t state,
                                   std::int32_t none)
{
    std::lock_guard<std::mutex> lock(m_replyLock);
    OsuEvent event = slot;
    if (!event || state != awaited) return;
    // `none` must be a state the engine never reports: it makes each wait post at most once. With
    // 2 awaited, the first report of 2 posts, and a second one no longer matches.
    awaited = none;
    OsuEventPost(event);
}

// Ends a wait. The slot is cleared under the lock that postReply holds, so once the lock is
// released no callback can still reach the event and it can be closed. A callback that comes later
// finds null and does nothing.
void CAppSpeechServices::dropReply(std::atomic<OsuEvent>& slot, OsuEvent event)
{
    {
        std::lock_guard<std::mutex> lock(m_replyLock);
        slot = nullptr;
    }
    OsuEventClose(event);
}

// Getters and strings

std::int32_t CAppSpeechServices::GetLocale(char16_t* buffer, std::uint32_t* length) const
{
    return getString(m_locale, buffer, length);
}

std::int32_t CAppSpeechServices::GetAcousticID(char16_t* buffer, std::uint32_t* length) const
{
    return getString(m_acousticId, buffer, length);
}

std::int32_t CAppSpeechServices::GetDataPath(char16_t* buffer, std::uint32_t* length) const
{
    return getString(m_dataPath, buffer, length);
}

std::int32_t CAppSpeechServices::GetESRAttrs(_ESRAttrs* attrs) const
{
    if (attrs) *attrs = m_esrAttrs;
    return 0;
}

std::int32_t CAppSpeechServices::GetESRPCMAttrs(_ESRPCMAttrs* attrs) const
{
    if (attrs) *attrs = m_pcmAttrs;
    return 0;
}

std::int32_t CAppSpeechServices::GetAudioAttrs(_AudioAttrs* attrs) const
{
    // The record is copied but the path behind VolMap is not: the pointer is the one the
    // application passed in.
    if (attrs) *attrs = m_audioAttrs;
    return 0;
}

std::int32_t CAppSpeechServices::GetTTSAttrs(_TTSAttrs* attrs) const
{
    if (attrs) *attrs = m_ttsAttrs;
    return 0;
}

std::int32_t CAppSpeechServices::GetESRInitData(_ESRInitializationData* data) const
{
    // The resource pointers in the copy lead into the engine data, which UninitESRData frees, so
    // they must not be used after shut-down.
    if (data) *data = m_initData;
    return 0;
}

// The comparison is exact, so "ja_jp" gives UTF-16 while "ja_JP" or "ja" gives the single-byte
// type.
std::int32_t CAppSpeechServices::GetEStringType() const
{
    for (const char16_t* wide : {u"ja_jp", u"zh_cn", u"zh_tw", u"ko_kr"}) {
        if (std::u16string_view(m_locale) == wide) return kEStringUtf16;
    }
    return kEStringSingleByte;
}

// Who owns the result depends on the type. For UTF-16 it is the caller's own `text` and must not
// be freed; for single-byte it is a new copy to be released with FreeMemory. With a null
// `engineText` only the type is reported.
std::int32_t CAppSpeechServices::GetEString(const char16_t* text, void** engineText, std::int32_t* stringType) const
{
    const std::int32_t type = GetEStringType();
    if (stringType) *stringType = type;
    if (!engineText) return 0;
    if (!text || type == kEStringUtf16) {
        *engineText = const_cast<char16_t*>(text);
        return 0;
    }
    // With length -1 the count includes the terminator: "yes" gives 4.
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // A failed conversion gives 0. One zeroed byte then still makes a valid empty string.
    if (bytes <= 0) bytes = 1;
    auto* copy = static_cast<char*>(std::calloc(static_cast<std::size_t>(bytes), 1));
    if (!copy) {
        *engineText = nullptr;
        return kAssNoMemory;
    }
    WideCharToMultiByte(CP_ACP, 0, text, -1, copy, bytes, nullptr, nullptr);
    *engineText = copy;
    return 0;
}

// Data file paths

namespace {

// Joins folder, backslash, name and optional extension. The result is 0 even for a null buffer or
// a path that was cut to fit.
std::int32_t buildPath(char16_t* buffer, std::uint32_t length, const char16_t* folder, const char16_t* name,
                       const char16_t* extension = nullptr)
{
    if (!buffer || length == 0) return 0;
    copyCut(buffer, length, folder);
    speech::appendCut(buffer, length, u"\\");
    speech::appendCut(buffer, length, name);
    if (extension) speech::appendCut(buffer, length, extension);
    return 0;
}

}  // namespace

std::int32_t CAppSpeechServices::InitEngineDataFile(char16_t* buffer, std::uint32_t length)
{
    return buildPath(buffer, length, m_dataPath, u"engdata.bin");
}

std::int32_t CAppSpeechServices::InitVocabsDataFile(char16_t* buffer, std::uint32_t length)
{
    return buildPath(buffer, length, m_dataPath, u"vocabs.bin");
}

std::int32_t CAppSpeechServices::InitAudioDataFile(char16_t* buffer, std::uint32_t length)
{
    return buildPath(buffer, length, m_dataPath, u"audprmts.bin");
}

// The file is named after the acoustic id, so each acoustic model has its own user vocabulary; the
// default id gives "ELU01HG6.voc".
std::int32_t CAppSpeechServices::InitUVocabDataFile(char16_t* buffer, std::uint32_t length)
{
    return buildPath(buffer, length, m_dataPath, m_acousticId, u".voc");
}

// Start-up and shut-down

std::int32_t CAppSpeechServices::Initialize(const char16_t* locale, const char16_t* acousticId,
                                            const char16_t* dataPath, const _ESRAttrs* esrAttrs,
                                            const _ESRPCMAttrs* pcmAttrs, const _AudioAttrs* audioAttrs,
                                            const _TTSAttrs* ttsAttrs, const _ESRInitializationData* initData,
                                            std::uint32_t engineBaseId, std::uint32_t vocabsBaseId)
{
    // A second call on a running object succeeds without looking at its arguments.
    if (m_initialized) return 0;
    if (locale) copyCut(m_locale, kLocaleChars, locale);
    if (acousticId) copyCut(m_acousticId, kAcousticChars, acousticId);
    if (dataPath) copyCut(m_dataPath, kPathChars, dataPath);
    if (esrAttrs) m_esrAttrs = *esrAttrs;
    if (pcmAttrs) m_pcmAttrs = *pcmAttrs;
    // A record replaces the stored one whole, mask included: passing audio attributes also drops
    // the default capture buffers set by the constructor.
    if (audioAttrs) m_audioAttrs = *audioAttrs;
    if (ttsAttrs) m_ttsAttrs = *ttsAttrs;
    if (initData) m_initData = *initData;
    m_engineBaseId = engineBaseId;
    m_vocabsBaseId = vocabsBaseId;
    KxSetlang(speech::narrow(m_locale, 64).c_str());
    // The lock is opened only by the constructor and closed by Uninitialize, so an object that has
    // been shut down ends here when started again.
    if (!m_dataLock) return kAssTimeout;

    // The steps build on each other. A step that fails cleans up after itself, so each branch
    // below undoes only the steps before it, latest first.
    std::int32_t rc = InitESR();
    if (rc != 0) return rc;
    rc = InitRecoService();
    if (rc != 0) {
        UninitESR();
        return rc;
    }
    rc = InitAcbfService();
    if (rc != 0) {
        UninitRecoService();
        UninitESR();
        return rc;
    }
    rc = InitTTS(&m_ttsAttrs);
    if (rc != 0) {
        UninitAcbfService();
        UninitRecoService();
        UninitESR();
        return rc;
    }
    // Set last, so that Uninitialize does nothing after a failed start, whose steps have already
    // been undone.
    m_initialized = 1;
    return 0;
}

// Takes the services down in the reverse order of Initialize. Only the result of UninitESR is
// returned; the results of the other steps are dropped.
std::int32_t CAppSpeechServices::Uninitialize()
{
    if (!m_initialized) return 0;
    // Comes first, while the engine and the buffers released below still exist.
    stopSupplyThread();
    speech::releaseGrammars(m_grammars);
    m_grammars = nullptr;
    std::free(m_captureFileBuffer);
    m_captureFileBuffer = nullptr;
    for (char16_t** pattern : {&m_pcmPattern, &m_recoTextPattern, &m_ttsPattern, &m_sprPattern}) {
        std::free(*pattern);
        *pattern = nullptr;
    }
    KxCleanStatic();
    UninitTTS();
    UninitAcbfService();
    UninitRecoService();
    std::int32_t rc = UninitESR();
    if (m_dataLock) {
        OsuSemClose(m_dataLock);
        m_dataLock = nullptr;
    }
    m_initialized = 0;
    return rc;
}

// InitESR calls this and InitESRPCMAttrs between loading the data and creating the engine, with
// the records the engine is about to receive. A non-zero result would end the start.
std::int32_t CAppSpeechServices::InitESRAttrs(_ESRAttrs*) { return 0; }

std::int32_t CAppSpeechServices::InitESRPCMAttrs(_ESRPCMAttrs*) { return 0; }

std::uint32_t CAppSpeechServices::EsrErrorCB(std::uint32_t, std::uint32_t code)
{
    m_engineError = code;
    return 1;
}

std::int32_t CAppSpeechServices::InitESR()
{
    // The data comes first because the engine is created from m_initData, whose pointers lead into
    // it.
    std::int32_t rc = InitESRData();
    if (rc == 0) rc = InitESRAttrs(&m_esrAttrs);
    if (rc == 0) rc = InitESRPCMAttrs(&m_pcmAttrs);
    if (rc == 0) {
        if (SPEECH_ESR(create, &m_engine, &m_initData, &m_pcmAttrs, &m_esrAttrs) != 0) {
            rc = kAssEngineCreate;
        } else {
            // Set as soon as the engine exists, so that the UninitESR below also destroys an
            // engine whose later set-up failed.
            m_engineCreated = 1;
            if (SPEECH_ESR(registerErrorCB, m_engine, &SpeechCallbackAdapters::engineError, this) != 0 ||
                SPEECH_ESR(registerAudioCB, m_engine, &SpeechCallbackAdapters::audio, this) != 0) {
                rc = kAssRegister;
            } else if (SPEECH_ESR(startEngineTask, m_engine, &m_engineTask, kEngineTaskStack) != 0) {
                rc = kAssStart;
            } else {
                rc = InitAudio(&m_audioAttrs);
            }
        }
    }
    if (rc != 0) UninitESR();
    return rc;
}

// Also serves as the undo of a partly finished InitESR. Each stage runs even when an earlier one
// failed. A data error outranks an engine error, which outranks an audio error.
std::int32_t CAppSpeechServices::UninitESR()
{
    std::int32_t rc = UninitAudio();
    if (m_engineCreated) {
        std::int32_t engineRc = 0;
        if (SPEECH_ESR(unregisterAudioCB, m_engine, &SpeechCallbackAdapters::audio, nullptr) != 0 ||
            SPEECH_ESR(unregisterErrorCB, m_engine, &SpeechCallbackAdapters::engineError, nullptr) != 0) {
            engineRc = kAssUnregister;
        }
        if (SPEECH_ESR(stopEngineTask, m_engine) != 0) engineRc = kAssStop;
        if (SPEECH_ESR(destroy, m_engine, nullptr) != 0) engineRc = kAssEngineDestroy;
        // Keeps a second call from destroying the engine again.
        m_engineCreated = 0;
        if (engineRc != 0) rc = engineRc;
    }
    // The data goes last: the engine was given pointers into it and must be gone before it is
    // freed.
    std::int32_t dataRc = UninitESRData();
    return dataRc != 0 ? dataRc : rc;
}

// The three collections are required; the user vocabulary is optional, as LoadUVocabData gives 0
// without one. After a failure the files already loaded are freed again.
std::int32_t CAppSpeechServices::InitESRData()
{
    char16_t path[kPathChars];
    std::int32_t rc;
    InitEngineDataFile(path, kPathChars);
    rc = LoadCollection(path, &m_engineData, &m_engineDataSize);
    if (rc == 0) {
        InitVocabsDataFile(path, kPathChars);
        rc = LoadCollection(path, &m_vocabsData, &m_vocabsDataSize);
    }
    if (rc == 0) {
        InitAudioDataFile(path, kPathChars);
        rc = LoadCollection(path, &m_audioData, &m_audioDataSize);
    }
    if (rc == 0) {
        InitUVocabDataFile(path, kPathChars);
        rc = LoadUVocabData(path, &m_userVocab, &m_userVocabSize);
    }
    if (rc == 0) rc = InitESRInitData(m_engineData, m_engineDataSize, m_engineBaseId, &m_initData);
    if (rc != 0) UninitESRData();
    return rc;
}

// Resets pointers and sizes as well as freeing, so repeated calls do no harm.
std::int32_t CAppSpeechServices::UninitESRData()
{
    for (void** data : {&m_engineData, &m_vocabsData, &m_audioData, &m_userVocab}) {
        std::free(*data);
        *data = nullptr;
    }
    m_engineDataSize = m_vocabsDataSize = m_audioDataSize = m_userVocabSize = 0;
    return 0;
}

// Asks the loader for the size first, then has it fill a buffer of that size. The buffer becomes
// the caller's. An empty path is a success without data.
std::int32_t CAppSpeechServices::LoadCollection(const char16_t* path, void** data, std::uint32_t* size)
{
    if (!data) return 0;
    *data = nullptr;
    if (size) *size = 0;
    if (!path || !*path) return 0;
    const std::string file = speech::hostPath(path);
    std::uint32_t bytes = 0;
    if (SPEECH_ESR(loadCollection, file.c_str(), nullptr, &bytes) != 0) return kAssCollection;
    // The init-data resources in a collection are texts whose header the engine reads up to its first 100
    // characters or a terminator: zeros after the file's bytes keep a resource at its end from reading on
    // past the buffer.
    constexpr std::uint32_t kTerminatorSlack = 128;
    // Keeps the 32-bit sum below from wrapping: 0xFFFFFFC0 + 128 would come out as 64, a buffer
    // far too small for the file.
    if (bytes > UINT32_MAX - kTerminatorSlack) return kAssNoMemory;
    void* buffer = std::calloc(bytes + kTerminatorSlack, 1);
    if (!buffer) return kAssNoMemory;
    std::uint32_t filled = bytes;
    if (SPEECH_ESR(loadCollection, file.c_str(), buffer, &filled) != 0) {
        std::free(buffer);
        return kAssCollection;
    }
    *data = buffer;
    // The reported size leaves out the added zeros.
    if (size) *size = filled;
    return 0;
}

// Gives 0 in every case. A file that is missing, empty or not fully readable leaves `*data` null
// and the size 0, so start-up goes on without a user vocabulary.
std::int32_t CAppSpeechServices::LoadUVocabData(const char16_t* path, void** data, std::uint32_t* size)
{
    if (!data) return 0;
    *data = nullptr;
    if (size) *size = 0;
    if (!path || !*path) return 0;
    std::FILE* file = std::fopen(speech::hostPath(path).c_str(), "rb");
    if (!file) return 0;
    void* buffer = nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        buffer = std::malloc(static_cast<std::size_t>(length));
        if (buffer &&
            std::fread(buffer, 1, static_cast<std::size_t>(length), file) != static_cast<std::size_t>(length)) {
            std::free(buffer);
            buffer = nullptr;
        }
    }
    std::fclose(file);
    if (buffer) {
        *data = buffer;
        if (size) *size = static_cast<std::uint32_t>(length);
    }
    return 0;
}

// Looks up blocks baseId to baseId + 10 and stores pointers to them without copying, so the
// collection must outlive the record.
std::int32_t CAppSpeechServices::InitESRInitData(const void* collection, std::uint32_t collectionSize,
                                                 std::uint32_t baseId, _ESRInitializationData* data)
{
    if (!data) return 0;
    // Eleven bits, one for each block. With base id 100, a missing block 110 clears bit 10,
    // leaving 0x3FF and result 0; a missing block 105 gives kAssMissingBlock. A null collection
    // fails at the first block.
    data->ulMask = 0x7FF;
    for (std::uint32_t i = 0; i <= kLastInitBlock; ++i) {
        std::uint32_t blockSize = 0;
        const void* block = nullptr;
        if (!collection || SPEECH_ESR(getBlockByID, collection, collectionSize, baseId + i, &blockSize, &block) != 0) {
            data->pResource[i] = nullptr;
            if (i == kLastInitBlock) {
                data->ulMask &= ~(1u << kLastInitBlock);
                break;
            }
            return kAssMissingBlock;
        }
        data->pResource[i] = block;
    }
    return 0;
}

std::int32_t CAppSpeechServices::InitRecoService()
{
    std::int32_t rc = 0;
    std::uint32_t imageSize = 0;
    // Nothing has been set up yet at this point, so there is nothing to undo.
    if (SPEECH_ESR(recoInitialize, m_engine) != 0) return kAssStart;
    if (SPEECH_ESR(recoRegisterErrorCB, m_engine, &SpeechCallbackAdapters::recoError, this) != 0 ||
        SPEECH_ESR(recoRegisterStateChangeCB, m_engine, &SpeechCallbackAdapters::recoState, this) != 0) {
        rc = kAssRecoCallbacks;
    }
    if (rc == 0) {
        // The result is dropped on purpose: a damaged "adjust.dat" does not keep recognition from
        // starting.
        LoadAudioAdjustmentData();
        // Without a vocabulary collection the service runs with no vocabulary set and no external
        // lists.
        if (!m_vocabsData) return 0;
        if (SPEECH_ESR(getBlockByID, m_vocabsData, m_vocabsDataSize, m_vocabsBaseId, &imageSize, &m_vocabSetImage) !=
            0) {
            // UninitRecoService unregisters the set only when this pointer is not null.
            m_vocabSetImage = nullptr;
            rc = kAssMissingBlock;
        }
    }
    if (rc == 0 && SPEECH_ESR(vmgrRegisterVocabSet, m_vocabSetImage, imageSize, &m_vocabSet) != 0) rc = kAssRegister;
    // The ids are fetched in two calls, first their number, then the values. A set without lists
    // is valid and leaves m_lists null.
    std::uint32_t count = 0;
    if (rc == 0 && SPEECH_ESR(vmgrQueryListIds, m_vocabSet, nullptr, &count) != 0) rc = kAssListIds;
    if (rc == 0 && count > 0) {
        auto* ids = static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t)));
        if (!ids) {
            rc = kAssNoMemory;
        } else {
            std::uint32_t got = count;
            if (SPEECH_ESR(vmgrQueryListIds, m_vocabSet, ids, &got) != 0 || got == 0) {
                rc = kAssListIds;
            } else {
                // The array has room for `count` ids, so a larger number from the second call must
                // not be used to read it.
                if (got > count) got = count;
                // Zeroed memory: apart from its id, each list starts out with empty fields.
                m_lists = static_cast<CExtListInfo*>(std::calloc(got, sizeof(CExtListInfo)));
                if (!m_lists) {
                    rc = kAssNoMemory;
                } else {
                    for (std::uint32_t i = 0; i < got; ++i) m_lists[i].listId = ids[i];
                    m_listCount = got;
                }
            }
            std::free(ids);
        }
    }
    if (rc != 0) UninitRecoService();
    return rc;
}

// Takes down lists, vocabularies, set, callbacks and service in that order, since each depends on
// what is removed after it. InitRecoService also uses it as its undo, so the lists and the set are
// tested for first. Every step is tried; a failed stop of the service outranks a callback error,
// and that outranks an error of the set.
std::int32_t CAppSpeechServices::UninitRecoService()
{
    if (m_lists) {
        for (std::uint32_t i = 0; i < m_listCount; ++i) DelExternList(m_lists[i].listId);
        std::free(m_lists);
        m_lists = nullptr;
        m_listCount = 0;
    }
    std::vector<std::uint32_t> installed;
    {
        std::lock_guard<std::mutex> lock(m_vocabLock);
        // Takes the whole list in one step, so the engine calls below run without holding the lock
        // and m_installedVocabs is already empty.
        installed.swap(m_installedVocabs);
    }
    for (std::uint32_t vocabId : installed) {
        // A vocabulary is disabled before it is unregistered, and both calls need m_vocabSet,
        // which is given up only further down.
        SPEECH_ESR(recoDisableVocab, m_engine, m_vocabSet, vocabId);
        SPEECH_ESR(recoUnregisterVocab, m_engine, m_vocabSet, vocabId, nullptr);
    }
    std::int32_t setRc = 0;
    if (m_vocabSetImage) {
        if (SPEECH_ESR(vmgrUnregisterVocabSet, m_vocabSet, nullptr) != 0) setRc = kAssUnregister;
        m_vocabSetImage = nullptr;
        m_vocabSet = 0;
    }
    std::int32_t callbackRc = 0;
    if (SPEECH_ESR(recoUnregisterStateChangeCB, m_engine, &SpeechCallbackAdapters::recoState, nullptr) != 0 ||
        SPEECH_ESR(recoUnregisterErrorCB, m_engine, &SpeechCallbackAdapters::recoError, nullptr) != 0) {
        callbackRc = kAssRecoCallbacksUnregister;
    }
    if (SPEECH_ESR(recoUninitialize, m_engine) != 0) return kAssStop;
    if (callbackRc != 0) return callbackRc;
    return setRc;
}
