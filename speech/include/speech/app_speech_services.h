// The speech services: recogniser engine and services, translation grammars, external word lists,
// text-to-speech, capture and playback, and the speech-event listeners, behind one object.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

#include "ce/types.h"
#include "osu/osu_thread.h"
#include "recognizer/esr.h"
#include "recognizer/esr_vmgr.h"
#include "speech/speech_attrs.h"
#include "speech/speech_event.h"
#include "speech/speech_states.h"

class CTranslationGrammar;
class CAudioPlayer;
class CAudioRecorder;

// String type of engine strings: the recogniser's EStringType.
inline constexpr std::int32_t kEStringSingleByte = ESR_STRING_SINGLE_BYTE;
inline constexpr std::int32_t kEStringUtf16 = ESR_STRING_UTF16;
inline constexpr std::int32_t kEStringMultiByte = ESR_STRING_MULTIBYTE;

// One word of an external list, in a doubly linked chain.
struct _ExtListItem {
    std::int32_t mark;  // 1 for "dummy" and for a word looked up since it was added or read
    std::uint32_t nameSize;  // bytes of the name, terminator included
    char16_t* name;  // owned
    std::uint32_t dataSize;  // bytes of the pronunciation data
    void* data;  // owned, opaque recogniser baseform bytes
    _ExtListItem* prev;
    _ExtListItem* next;
};

// One external list of the vocabulary set.
struct CExtListInfo {
    std::uint32_t listId;
    std::uint32_t count;
    _ExtListItem* first;
};

// Codes of the speech services (0 success).
enum SpeechServicesCode : std::int32_t {
    kAssNoMemory = -3,
    kAssTimeout = -6,  // data lock, reply event, awaited state
    kAssEngineCreate = -23,
    kAssEngineDestroy = -24,
    kAssRegister = -25,
    kAssUnregister = -26,
    kAssStart = -27,
    kAssStop = -28,
    kAssRecoCallbacks = -29,
    kAssRecoCallbacksUnregister = -30,
    kAssVocabUninstall = -32,
    kAssVocabEnable = -33,
    kAssVocabDisable = -34,
    kAssStartListening = -35,
    kAssStopListening = -36,
    kAssAcbfStart = -37,
    kAssAcbfStop = -38,
    kAssAcbfCallbacks = -39,
    kAssAcbfCallbacksUnregister = -40,
    kAssBaseformStart = -41,
    kAssBaseformStop = -42,
    kAssBaseformFailed = -43,
    kAssCollection = -44,
    kAssMissingBlock = -45,
    kAssCreateFile = -46,
    kAssReadFile = -47,
    kAssNoDevice = -48,
    kAssAddText = -49,
    kAssSynthesize = -50,
    kAssNotSpeaking = -52,
    kAssNotPaused = -53,
    kAssNoInstance = -54,
    kAssBaseformTooLong = -55,
    kAssBaseformBad = -56,
    kAssNoListener = -57,
    kAssListenersFull = -58,
    kAssNoListFile = -59,
    kAssCut = -60,
    kAssNoGrammar = -61,
    kAssGrammarLoad = -62,
    kAssNoTranslationGrammar = -63,
    kAssNoTranslation = -64,
    kAssPhraseQuery = -65,
    kAssListHasItems = -66,
    kAssListIds = -67,
    kAssNoList = -68,
    kAssWordRefused = -69,
    kAssWordRemove = -70,
    kAssNoData = -71,
    kAssSupplyThread = -72,
    kAssSupplyTerminate = -73,
    kAssBusySpeaking = -74,
    kAssAdjustQuery = -75,
    kAssAdjustRefused = -76,
    kAssAdjustWrite = -79,
    kAssWordNotInList = -80,
    kAssSpeaking = -81,
    kAssModeRefused = -82,
    kAssMapping = -83,
};

class CAppSpeechServices {
public:
    static constexpr int kMaxListeners = 10;
    static constexpr std::uint32_t kLocaleChars = 6;
    static constexpr std::uint32_t kAcousticChars = 12;
    static constexpr std::uint32_t kPathChars = 260;

    CAppSpeechServices();
    CAppSpeechServices(const CAppSpeechServices&) = delete;
    CAppSpeechServices& operator=(const CAppSpeechServices&) = delete;

    // Makes the reading variant and initialises it; null (after deleting it) on failure.
    static CAppSpeechServices* Create(const char16_t* locale, const char16_t* acousticId, const char16_t* dataPath,
                                      const _ESRAttrs* esrAttrs, const _ESRPCMAttrs* pcmAttrs,
                                      const _AudioAttrs* audioAttrs, const _TTSAttrs* ttsAttrs,
                                      const _ESRInitializationData* initData, std::uint32_t engineBaseId,
                                      std::uint32_t vocabsBaseId);
    // Frees memory handed out by the speech services (phrase texts, translations, baseform data).
    static void FreeMemory(void* memory);

    // Listeners and events.
    virtual std::int32_t AddEventListener(IAppSpeechEventListener* listener);
    virtual ~CAppSpeechServices();
    // Vocabularies of the recognition service.
    virtual std::int32_t DisableVocab(std::uint32_t vocabId);
    virtual std::int32_t EnableVocab(std::uint32_t vocabId);
    // Recogniser callbacks.
    virtual std::int32_t EsrAudioCB(std::uint32_t engine, std::uint32_t audioEvent);
    virtual std::uint32_t EsrErrorCB(std::uint32_t engine, std::uint32_t code);
    virtual std::uint32_t EsrAcbfErrorCB(std::uint32_t engine, std::uint32_t code);
    virtual void EsrAcbfStateCB(std::uint32_t engine, std::int32_t oldState, std::int32_t newState);
    virtual std::int32_t EsrAcbfResultCB(std::uint32_t engine, const void* baseform, std::uint32_t length);
    virtual std::uint32_t EsrRecoErrorCB(std::uint32_t engine, std::uint32_t code);
    virtual void EsrRecoStateCB(std::uint32_t engine, std::int32_t oldState, std::int32_t newState);
    virtual std::int32_t EsrRecoResultCB(std::uint32_t engine, std::int32_t flag, std::uint32_t vocabSet,
                                         std::uint32_t vocabId, _ESRRecoResult* result);
    // The annotation of a recognised phrase, a new UTF-16 text into `*text` (free with FreeMemory).
    virtual std::int32_t GetTranslation(std::uint32_t vocabId, const _ESRWordInfo* words, std::int32_t count,
                                        std::int32_t stringType, char16_t** text);
    virtual std::int32_t Initialize(const char16_t* locale, const char16_t* acousticId, const char16_t* dataPath,
                                    const _ESRAttrs* esrAttrs, const _ESRPCMAttrs* pcmAttrs,
                                    const _AudioAttrs* audioAttrs, const _TTSAttrs* ttsAttrs,
                                    const _ESRInitializationData* initData, std::uint32_t engineBaseId,
                                    std::uint32_t vocabsBaseId);
    virtual std::int32_t LoadTranslationGrammar(const char16_t* name, const char16_t* path, const std::int32_t* ids,
                                                std::int32_t count);
    virtual std::int32_t UnloadTranslationGrammar(const char16_t* name);
    virtual std::int32_t PcmSupplyThread();
    virtual std::int32_t RemoveEventListener(IAppSpeechEventListener* listener);
    virtual std::int32_t SetRecVol(std::int32_t volume);
    virtual std::int32_t SetListeningMode(std::int32_t mode);
    virtual std::int32_t SetPCMInputFile(const char16_t* path);
    virtual std::int32_t StartListening();
    virtual std::int32_t StopListening();
    virtual std::int32_t StartPlaying(std::uint32_t blockId, std::int32_t wait);
    virtual std::int32_t StartPlaying(const void* buffer, std::uint32_t size, std::int32_t wait);
    virtual std::int32_t StopPlaying();
    virtual std::int32_t StartRecording(void* buffer, std::uint32_t capacity);
    virtual std::int32_t StopRecording(std::uint32_t* bytes);
    virtual std::int32_t StartRecordingBaseform(void* buffer, std::uint32_t size);
    virtual std::int32_t StopRecordingBaseform(std::uint32_t* recorded, std::uint32_t* baseformSize, void** baseform);
    virtual std::int32_t StartSavingPCM(const char16_t* pattern, std::int32_t first);
    virtual std::int32_t StopSavingPCM();
    virtual std::int32_t StartSavingRecoText(const char16_t* pattern, std::int32_t first);
    virtual std::int32_t StopSavingRecoText();
    virtual std::int32_t StartSavingSPR(const char16_t* pattern, std::int32_t first);
    virtual std::int32_t StopSavingSPR();
    virtual std::int32_t StartSavingTTS(const char16_t* pattern, std::int32_t first);
    virtual std::int32_t StopSavingTTS();
    // Text in the locale's engine string type, `size` bytes with its terminator.
    virtual std::int32_t StartSpeaking(const void* text, std::uint32_t size, std::int32_t wait);
    // UTF-16 text in any locale, `size` bytes with its terminator: a reply holding characters that the
    // locale's single-byte engine strings cannot carry. The synthesis host reads UTF-16 in every locale; in a
    // UTF-16 locale this is StartSpeaking.
    virtual std::int32_t StartSpeakingUtf16(const char16_t* text, std::uint32_t size, std::int32_t wait);
    virtual std::int32_t StopSpeaking();
    virtual std::int32_t PauseSpeaking();
    virtual std::int32_t ResumeSpeaking();
    virtual std::int32_t TtsEventCB(std::int32_t message, std::int32_t value);
    virtual std::int32_t TtsServiceThread();
    // External word lists.
    virtual std::int32_t LoadExternList(std::uint32_t listId);
    virtual std::int32_t AddExternListItem(std::uint32_t listId, const char16_t* name, std::uint32_t nameSize,
                                           const void* data, std::uint32_t dataSize, std::int32_t commit,
                                           std::int32_t save, const char16_t* unused);
    virtual std::int32_t QueryExternListItem(std::uint32_t listId, const char16_t* name, _ExtListItem* copy);
    virtual std::int32_t RemExternListItem(std::uint32_t listId, const char16_t* name, std::int32_t save,
                                           std::int32_t commit);
    virtual std::int32_t DelExternList(std::uint32_t listId);
    virtual std::int32_t PurgeExternList(std::uint32_t listId);
    virtual std::int32_t QueryExternListCount(std::uint32_t listId, std::uint32_t* count);
    virtual void FireEvent(CAppSpeechEvent* event);

    // Getters. The state fields are written on the recogniser's and the TTS thread and read anywhere.
    std::int32_t GetListeningState() const { return m_listeningState; }
    std::int32_t GetMicState() const { return m_captureState; }
    std::int32_t GetRecordingState() const { return m_captureState; }
    std::int32_t GetRecordBaseformState() const { return m_wordRecordingState; }
    std::int32_t GetPlaybackState() const { return m_playbackState; }
    std::int32_t GetSpeakingState() const { return m_speakingState; }
    std::int32_t GetLastRecoResult() const { return m_lastResult; }
    std::uint32_t GetEngineDataBaseID() const { return m_engineBaseId; }
    std::uint32_t GetVocabsDataBaseID() const { return m_vocabsBaseId; }
    // With no buffer `*length` becomes the string's length; otherwise at most `*length` characters with the
    // last always the terminator; -60 when cut.
    std::int32_t GetLocale(char16_t* buffer, std::uint32_t* length) const;
    std::int32_t GetAcousticID(char16_t* buffer, std::uint32_t* length) const;
    std::int32_t GetDataPath(char16_t* buffer, std::uint32_t* length) const;
    std::int32_t GetESRAttrs(_ESRAttrs* attrs) const;
    std::int32_t GetESRPCMAttrs(_ESRPCMAttrs* attrs) const;
    std::int32_t GetAudioAttrs(_AudioAttrs* attrs) const;
    std::int32_t GetTTSAttrs(_TTSAttrs* attrs) const;
    std::int32_t GetESRInitData(_ESRInitializationData* data) const;
    std::int32_t GetEStringType() const;
    // `*engineText` is `text` itself for UTF-16 engine strings or no text, else a new single-byte copy to free
    // with FreeMemory. -3 without memory.
    std::int32_t GetEString(const char16_t* text, void** engineText, std::int32_t* stringType) const;

    // The recognised phrase as a new UTF-16 text (FreeMemory). 0, -65, -3.
    static std::int32_t GetRecoPhrase(std::uint32_t vocabSet, std::uint32_t vocabId, _ESRRecoResult* result,
                                      char16_t** text);
    // With a text buffer and a word-info array fills both; otherwise reports only the sizes, the word count
    // and the string type. 0 or -65.
    static std::int32_t GetRecoPhraseInfo(std::uint32_t vocabSet, std::uint32_t vocabId, _ESRRecoResult* result,
                                          void* text, std::uint32_t* textSize, _ESRWordInfo* words,
                                          std::uint32_t* wordsSize, std::int32_t* wordCount, std::int32_t* stringType);

protected:
    virtual std::int32_t QueryExternListItem(CExtListInfo* list, const char16_t* name, _ExtListItem** item);
    virtual std::int32_t InitAudioDataFile(char16_t* buffer, std::uint32_t length);
    virtual std::int32_t InitEngineDataFile(char16_t* buffer, std::uint32_t length);
    virtual std::int32_t InitESRAttrs(_ESRAttrs* attrs);
    virtual std::int32_t InitESRInitData(const void* collection, std::uint32_t collectionSize, std::uint32_t baseId,
                                         _ESRInitializationData* data);
    virtual std::int32_t InitESRPCMAttrs(_ESRPCMAttrs* attrs);
    virtual std::int32_t InitUVocabDataFile(char16_t* buffer, std::uint32_t length);
    virtual std::int32_t InitVocabsDataFile(char16_t* buffer, std::uint32_t length);
    virtual std::int32_t InitAcbfService();
    virtual std::int32_t UninitAcbfService();
    virtual std::int32_t InitAudio(const _AudioAttrs* attrs);
    virtual std::int32_t UninitAudio();
    virtual std::int32_t InitESR();
    virtual std::int32_t UninitESR();
    virtual std::int32_t InitESRData();
    virtual std::int32_t UninitESRData();
    virtual std::int32_t Uninitialize();
    virtual std::int32_t InitRecoService();
    virtual std::int32_t UninitRecoService();
    virtual std::int32_t InitTTS(const _TTSAttrs* attrs);
    virtual std::int32_t UninitTTS();
    virtual std::int32_t LoadAudioAdjustmentData();
    // Commits the list changes the recogniser holds, up to `tries` times 50 ms apart while it refuses because
    // it is not idle (esr 48: it listens, or an utterance is ending); the esr code of the last try. A refused
    // commit stays pending for the next vocabulary change.
    std::uint32_t CommitListChanges(int tries);
    // Loads a data collection file whole into a new buffer (`*data`, `*size`). 0, -3, -44.
    virtual std::int32_t LoadCollection(const char16_t* path, void** data, std::uint32_t* size);
    virtual std::int32_t LoadUVocabData(const char16_t* path, void** data, std::uint32_t* size);
    virtual std::int32_t SaveAudioAdjustmentData();
    virtual void SetSpeakingState(std::int32_t state, std::int32_t flag);
    virtual void TraceMessage(std::int32_t number, const char* text, ...);
    virtual std::int32_t GetExternListItem(CExtListInfo* list, const char16_t* name, _ExtListItem** item);
    virtual std::int32_t AddItemToList(_ExtListItem* item, const char16_t* name, std::uint32_t nameSize,
                                       const void* data, std::uint32_t dataSize, _ExtListItem* prev,
                                       _ExtListItem* next);
    virtual std::int32_t ReadExtList(std::FILE* file, CExtListInfo* list);
    virtual std::int32_t WriteExtList(CExtListInfo* list);

    CExtListInfo* GetExtListFromID(std::uint32_t listId) const;
    // Ends a running PCM supply thread before the fields it uses go (waits up to 2 s, then terminates it).
    void stopSupplyThread();
    // Posts the reply event in `slot` when `state` is the awaited one (which then becomes `none`), and ends a
    // wait: the event is forgotten and closed. Both under one lock, so a late report never posts an event
    // that its waiter has closed.
    void postReply(std::atomic<OsuEvent>& slot, std::atomic<std::int32_t>& awaited, std::int32_t state,
                   std::int32_t none);
    void dropReply(std::atomic<OsuEvent>& slot, OsuEvent event);
    // Takes the data lock for at most 10000 ms; false when it cannot be had.
    bool lockData() const;
    void unlockData() const;

    // Listeners and the data lock.
    IAppSpeechEventListener* m_listeners[kMaxListeners] = {};
    std::mutex m_replyLock;
    HANDLE m_dataLock = nullptr;
    // Configuration.
    char16_t m_acousticId[kAcousticChars];
    char16_t m_locale[kLocaleChars];
    char16_t m_dataPath[kPathChars];
    std::int32_t m_initialized = 0;
    // Speech states.
    std::atomic<std::int32_t> m_listeningState{kSpeechNotListening};
    std::atomic<std::int32_t> m_captureState{kSpeechCaptureStopped};
    std::atomic<std::int32_t> m_wordRecordingState{kSpeechWordRecordingIdle};
    std::atomic<std::int32_t> m_playbackState{kSpeechPlaybackStopped};
    // Text-to-speech.
    // StartSpeaking and StartSpeakingUtf16: the text is UTF-16 when `utf16` is set, else single-byte.
    std::int32_t speakText(const void* text, std::uint32_t size, bool utf16, std::int32_t wait);
    std::atomic<std::int32_t> m_ttsQuit{0};
    void* m_speakingInstance = nullptr;
    std::atomic<void*> m_threadInstance{nullptr};
    OsuEvent m_ttsCommandEvent = nullptr;
    // Posted by the TTS thread as the last thing it does, so that shut-down need not sleep out its checks.
    OsuEvent m_ttsEndEvent = nullptr;
    void* m_ttsText = nullptr;
    bool m_ttsTextUtf16 = false;  // m_ttsText is UTF-16, whatever the locale's engine string type
    std::atomic<OsuEvent> m_ttsReplyEvent{nullptr};
    std::atomic<std::int32_t> m_awaitedSpeakingState{0};
    std::atomic<std::int32_t> m_speakingState{kSpeechNotSpeaking};
    DWORD m_ttsThread = 0;
    std::atomic<std::int32_t> m_ttsCommand{0};
    // How long the TTS thread keeps its instance without a command before it makes a fresh one.
    std::uint32_t m_ttsIdleMs = 180000;
    // How long shut-down waits for the TTS thread to end before terminating it: checks and the pause between
    // them (about 15 s).
    std::int32_t m_ttsQuitChecks = 30;
    std::uint32_t m_ttsQuitCheckMs = 500;
    // Set by StartSpeaking for the text buffer the thread is given, cleared by the thread once speech is over.
    std::atomic<std::int32_t> m_ttsPending{0};
    _TTSAttrs m_ttsAttrs{};
    // Recordings to files.
    char16_t* m_ttsPattern = nullptr;
    std::int32_t m_ttsCounter = 0;
    char16_t* m_sprPattern = nullptr;
    std::int32_t m_sprCounter = 0;
    // Recogniser data.
    void* m_engineData = nullptr;
    std::uint32_t m_engineDataSize = 0;
    std::uint32_t m_engineBaseId = 1000;
    void* m_vocabsData = nullptr;
    std::uint32_t m_vocabsDataSize = 0;
    std::uint32_t m_vocabsBaseId = 1000;
    void* m_audioData = nullptr;
    std::uint32_t m_audioDataSize = 0;
    void* m_userVocab = nullptr;
    std::uint32_t m_userVocabSize = 0;
    std::uint32_t m_engine = 0;
    std::int32_t m_engineCreated = 0;
    OSTaskInfo m_engineTask{};
    _ESRAttrs m_esrAttrs{};
    _ESRPCMAttrs m_pcmAttrs{};
    _ESRInitializationData m_initData{};
    const void* m_vocabSetImage = nullptr;
    std::uint32_t m_vocabSet = 0;
    // Vocabularies EnableVocab installed in the recognition service and DisableVocab has not removed; shut-down
    // removes them, since the recogniser keeps the set and the service while one is installed.
    std::vector<std::uint32_t> m_installedVocabs;
    std::mutex m_vocabLock;
    std::uint32_t m_engineError = 0;
    // A list change reached the recogniser but its commit was refused while it was not idle: the next
    // vocabulary change commits it.
    bool m_listCommitPending = false;
    std::int32_t m_adjustSaveCounter = 0;
    char16_t* m_recoTextPattern = nullptr;
    std::int32_t m_recoTextCounter = 0;
    // Capture.
    void* m_recordBuffer = nullptr;
    std::uint32_t m_recordSize = 0;
    void* m_captureFileBuffer = nullptr;
    char16_t* m_pcmPattern = nullptr;
    std::int32_t m_pcmCounter = 1;
    // Devices.
    CAudioPlayer* m_player = nullptr;
    CAudioRecorder* m_recorder = nullptr;
    _AudioAttrs m_audioAttrs{};
    // PCM input.
    char16_t* m_pcmInputFile = nullptr;
    // The file the running supply thread reads: taken from m_pcmInputFile when the thread starts and freed
    // by the thread, so that a name set meanwhile for the next utterance is neither freed nor read by it.
    char16_t* m_supplyFile = nullptr;
    void* m_supplyBuffer = nullptr;
    std::uint32_t m_supplySize = 0;
    std::atomic<std::uint32_t> m_supplyCopied{0};
    std::atomic<std::int32_t> m_supplyStop{0};
    std::atomic<DWORD> m_supplyThread{0};
    // Recognition service.
    std::atomic<std::int32_t> m_lastResult{0};
    std::uint32_t m_recoError = 0;
    std::atomic<OsuEvent> m_recoReplyEvent{nullptr};
    std::atomic<std::int32_t> m_awaitedRecoState{-1};
    std::atomic<std::int32_t> m_recoState{-1};
    // Translation grammars.
    CTranslationGrammar* m_grammars = nullptr;
    // Baseform service.
    void* m_baseform = nullptr;
    std::uint32_t m_baseformSize = 0;
    std::uint32_t m_acbfError = 0;
    std::atomic<OsuEvent> m_acbfReplyEvent{nullptr};
    std::atomic<std::int32_t> m_awaitedAcbfState{-1};
    std::atomic<std::int32_t> m_acbfState{-1};
    // External lists.
    std::uint32_t m_listCount = 0;
    CExtListInfo* m_lists = nullptr;
};
