// The dialog manager: a service whose thread runs every dialog step, a listener of the speech services it
// owns, the keeper of the dialog state, the source of dialog events and the builder of spoken replies.
#pragma once

#include <cstdint>

#include "ce/library.h"
#include "speech/app_speech_services.h"
#include "speech/dialog_events.h"
#include "speech/dialog_state.h"
#include "speech/request_types.h"
#include "speech/service.h"

struct _ESRWordInfo;

// A recognised phrase as one malloc'd block: this header, the word-info array, then the text; the two
// pointers point into the same block.
struct _DLGPHRASEACCEPTEDDATA {
    std::uint32_t vocabId;
    void* text;  // in the engine string type, terminated
    std::uint32_t textSize;
    _ESRWordInfo* wordInfos;
    std::int32_t wordCount;
    std::uint32_t wordInfoSize;
    std::int32_t stringType;  // EStringType
};

// Codes of the dialog manager, on top of the service codes -1 to -10 and the speech services' own.
enum DialogManagerCode : std::int32_t {
    kDlgNotHandled = -1,
    kDlgNoServices = -8,
    kDlgNoData = -9,
    kDlgNoListener = -11,
    kDlgListenersFull = -12,
    kDlgServicesFailed = -13,
    kDlgLock = -14,
    kDlgNoMemory = -15,
    kDlgRegister = -16,
    kDlgNoString = -18,
    kDlgNoState = -19,
    kDlgEnable = -20,
    kDlgGrammar = -22,
    kDlgStringType = -23,
};

class CDialogManager : public CService, public CAppSpeechEventAdapter {
public:
    static constexpr int kMaxListeners = 10;
    static constexpr std::uint32_t kReplyBufferBytes = 3500;

    CDialogManager();
    // Stops the service thread before the speech services go, so no request can reach them.
    ~CDialogManager() override;

    static CDialogManager* Create(const char16_t* locale, const char16_t* acousticId, const char16_t* dataPath,
                                  const _ESRAttrs* esrAttrs, const _ESRPCMAttrs* pcmAttrs,
                                  const _AudioAttrs* audioAttrs, const _TTSAttrs* ttsAttrs,
                                  const _ESRInitializationData* initData, std::uint32_t engineBaseId,
                                  std::uint32_t vocabsBaseId);

    std::int32_t ProcessRequest(CServiceRequest* request) override;
    virtual std::int32_t AddEventListener(IDialogEventListener* listener);
    virtual std::int32_t Initialize(const char16_t* locale, const char16_t* acousticId, const char16_t* dataPath,
                                    const _ESRAttrs* esrAttrs, const _ESRPCMAttrs* pcmAttrs,
                                    const _AudioAttrs* audioAttrs, const _TTSAttrs* ttsAttrs,
                                    const _ESRInitializationData* initData, std::uint32_t engineBaseId,
                                    std::uint32_t vocabsBaseId);
    virtual std::int32_t RemoveEventListener(IDialogEventListener* listener);
    virtual void TraceMessage(std::int32_t level, const char* text, ...);
    virtual void TraceMessage(CDialogManager* source, std::int32_t level, const char16_t* text);
    virtual std::int32_t AppendTtsString(std::int32_t stringId, const char16_t* insert1 = nullptr,
                                         const char16_t* insert2 = nullptr, const char16_t* insert3 = nullptr,
                                         const char16_t* insert4 = nullptr, const char16_t* insert5 = nullptr,
                                         const char16_t* insert6 = nullptr);
    virtual std::int32_t BuildTtsString(std::int32_t stringId, std::int32_t insertCount,
                                        const char16_t* const* inserts);
    virtual void ClearTtsString();
    virtual void DialogStateChanged(CDialogState* previous, CDialogState* current);
    virtual void FireEvent(CDialogEvent* event);
    virtual CDialogState* GetStateFromID(std::int32_t stateId);
    // Fetches a reply string; with `keep` it becomes the pending reply, else it is copied to `buffer` (3500
    // bytes) and its byte length (terminator included) to `*length`. 0, -18, -15.
    virtual std::int32_t GetTtsString(std::int32_t stringId, void* buffer, std::uint32_t* length, std::int32_t keep);
    virtual CTranslationInfo* GetVocabInfoFromID(std::int32_t vocabId);
    virtual std::int32_t InitRejectResponses();
    virtual std::int32_t ProcessAcceptedPhrase(_DLGPHRASEACCEPTEDDATA* phrase);
    virtual std::int32_t ProcessCommand(std::uint32_t vocabId, const char16_t* annotation);
    virtual std::int32_t ProcessRejectedPhrase(const char16_t* text);
    virtual std::int32_t SetCurState(std::int32_t stateId);
    virtual std::int32_t SetListeningMode(std::int32_t mode);
    virtual std::int32_t Speak(std::int32_t stringId, const char16_t* insert1 = nullptr,
                               const char16_t* insert2 = nullptr, const char16_t* insert3 = nullptr,
                               const char16_t* insert4 = nullptr, const char16_t* insert5 = nullptr,
                               const char16_t* insert6 = nullptr);
    virtual std::int32_t SpeakAndWait(std::int32_t stringId, const char16_t* insert1 = nullptr,
                                      const char16_t* insert2 = nullptr, const char16_t* insert3 = nullptr,
                                      const char16_t* insert4 = nullptr, const char16_t* insert5 = nullptr,
                                      const char16_t* insert6 = nullptr);

    // Speech-listener face, called on the speech services' threads: each only queues a request.
    void StateChangeOccurred(CAppSpeechServices* source, std::int32_t state, std::int32_t flag) override;
    void CommandAccepted(CAppSpeechServices* source, std::uint32_t vocabSet, std::uint32_t vocabId,
                         _ESRRecoResult* result) override;
    void CommandRejected(CAppSpeechServices* source, std::uint32_t vocabSet, std::uint32_t vocabId,
                         _ESRRecoResult* result) override;
    void VocabChangeOccurred(CAppSpeechServices* source, std::int32_t vocabId, std::int32_t enabled) override;

    CAppSpeechServices* GetSpeechServices() const { return m_services; }
    CDialogState* GetCurState() const { return m_curState; }
    CDialogState* GetPrevState() const { return m_prevState; }
    const void* GetReplyText() const { return m_replyText; }
    std::uint32_t GetReplyLength() const { return m_replyLength; }
    std::int32_t GetReplyKind() const { return m_replyKind; }
    std::int32_t HasReplied() const { return m_replied; }

protected:
    // Makes the speech services object this manager drives: the memory-mapped variant.
    virtual CAppSpeechServices* CreateSpeechServices();

    // The application's tables (not owned) and reject rotation.
    void SetStateTable(CDialogState* states, std::int32_t count)
    {
        m_states = states;
        m_stateCount = count;
    }
    void SetVocabTable(CTranslationInfo* vocabs, std::int32_t count)
    {
        m_vocabs = vocabs;
        m_vocabCount = count;
    }
    void SetRejectResponses(const std::int32_t* ids, std::int32_t count, std::int32_t position)
    {
        m_rejectIds = ids;
        m_rejectCount = count;
        m_rejectPosition = position;
        m_rejectRepeat = 0;
    }
    void SetReplyLibrary(HMODULE library) { m_replyLibrary = library; }

private:
    std::int32_t Uninitialize();
    // Speaks the pending reply (after building it for an id of 0 or more).
    std::int32_t speakReply(std::int32_t stringId, const char16_t* const* inserts, std::int32_t wait);
    // Queues a request with an 8-byte {first, second} block.
    void sendPair(std::int32_t type, std::int32_t first, std::int32_t second);

    std::int32_t m_initialized = 0;
    IDialogEventListener* m_listeners[kMaxListeners] = {};
    HANDLE m_listenerLock = nullptr;
    CAppSpeechServices* m_services = nullptr;
    std::int32_t m_stateCount = 0;
    CDialogState* m_states = nullptr;
    CDialogState* m_curState = nullptr;
    CDialogState* m_prevState = nullptr;
    std::int32_t m_vocabCount = 0;
    CTranslationInfo* m_vocabs = nullptr;
    std::int32_t m_rejectPosition = 0;
    std::int32_t m_rejectRepeat = 0;
    const std::int32_t* m_rejectIds = nullptr;
    std::int32_t m_rejectCount = 0;
    void* m_replyText = nullptr;
    std::uint32_t m_replyLength = 0;
    std::int32_t m_replyKind = 0;
    HMODULE m_replyLibrary = nullptr;
    std::int32_t m_replied = 0;
};
