// The assistant's voice dialog: the dialog manager specialised for the personal information on the device.
// It supplies the dialog states and vocabularies, loads the spoken-reply library, turns every recognised
// phrase's annotation into a CCommandInfo for the handler of its vocabulary, and pre-handles the listening
// prompt, list reading, the program-name list, spoken replies on request and finished voice recordings.
#pragma once

#include <cstdint>

#include "pimdialog/command_info.h"
#include "mail/mail_store.h"
#include "poom/poom.h"
#include "ce/clock.h"
#include "ce/library.h"
#include "speech/dialog_manager.h"

class CCalItemInfo;
class CTaskItemInfo;
class CConItemInfo;
class CMailItemInfo;

// Dialog state ids.
enum PimDialogState : std::int32_t {
    kPimStateOff = -100,
    kPimStateTop = 100,
    kPimStateCalendar = 200,
    kPimStateContacts = 300,
    kPimStateMail = 400,
    kPimStateTasks = 500,
    kPimStateSpelling = 600,
    kPimStateYesNo = 700,
};

// Application requests of the dialog's queue.
enum PimRequestType : std::int32_t {
    kRequestSpeakIntro = 33,
    kRequestRecordComplete = 34,
    kRequestLastPim = 34,
};

class CPIMDialogManager : public CDialogManager {
public:
    static constexpr std::int32_t kStateCount = 8;
    static constexpr std::int32_t kVocabCount = 9;
    static constexpr std::int32_t kContactNameList = 1000;
    static constexpr std::int32_t kProgramNameList = 1001;

    CPIMDialogManager();
    ~CPIMDialogManager() override;

    // Makes a manager and initialises it; null when that fails.
    static CPIMDialogManager* Create(const char16_t* locale, std::int32_t nameOrder, const char16_t* acousticId,
                                     const char16_t* dataPath, const _ESRAttrs* esrAttrs, const _ESRPCMAttrs* pcmAttrs,
                                     const _AudioAttrs* audioAttrs, const _TTSAttrs* ttsAttrs,
                                     const _ESRInitializationData* initData, std::uint32_t engineBaseId,
                                     std::uint32_t vocabsBaseId);

    std::int32_t ProcessRequest(CServiceRequest* request) override;
    void DialogStateChanged(CDialogState* previous, CDialogState* current) override;
    std::int32_t InitRejectResponses() override;
    std::int32_t ProcessAcceptedPhrase(_DLGPHRASEACCEPTEDDATA* phrase) override;
    std::int32_t ProcessCommand(std::uint32_t vocabId, const char16_t* annotation) override;
    std::int32_t ProcessRejectedPhrase(const char16_t* text) override;
    std::int32_t SetListeningMode(std::int32_t mode) override;
    // The base's reply, remembering that one was handed to the speech services.
    std::int32_t Speak(std::int32_t stringId, const char16_t* insert1 = nullptr, const char16_t* insert2 = nullptr,
                       const char16_t* insert3 = nullptr, const char16_t* insert4 = nullptr,
                       const char16_t* insert5 = nullptr, const char16_t* insert6 = nullptr) override;
    std::int32_t SpeakAndWait(std::int32_t stringId, const char16_t* insert1 = nullptr,
                              const char16_t* insert2 = nullptr, const char16_t* insert3 = nullptr,
                              const char16_t* insert4 = nullptr, const char16_t* insert5 = nullptr,
                              const char16_t* insert6 = nullptr) override;

    // The reply with its inserts in place and its joins tidied (PimFormatReply), handed to the base as the
    // single insert of reply 188 ("%1"), so that a reply reads as a person says it whatever inserts are empty.
    std::int32_t BuildTtsString(std::int32_t stringId, std::int32_t insertCount,
                                const char16_t* const* inserts) override;

    using CDialogManager::Initialize;  // the base form without a name order stays callable
    virtual std::int32_t Initialize(const char16_t* locale, std::int32_t nameOrder, const char16_t* acousticId,
                                    const char16_t* dataPath, const _ESRAttrs* esrAttrs, const _ESRPCMAttrs* pcmAttrs,
                                    const _AudioAttrs* audioAttrs, const _TTSAttrs* ttsAttrs,
                                    const _ESRInitializationData* initData, std::uint32_t engineBaseId,
                                    std::uint32_t vocabsBaseId);
    // The spoken list of the current state's commands: a new text (std::free) or null.
    virtual char16_t* GetActiveVocabList();
    virtual std::int32_t ProcessCalendarCommand(CCommandInfo* command);
    virtual std::int32_t ProcessContactCommand(CCommandInfo* command);
    virtual std::int32_t ProcessGlobalCommand(CCommandInfo* command);
    virtual std::int32_t ProcessMailCommand(CCommandInfo* command);
    virtual std::int32_t ProcessSpellCommand(CCommandInfo* command);
    virtual std::int32_t ProcessTaskCommand(CCommandInfo* command);
    virtual std::int32_t ProcessYesNoCommand(CCommandInfo* command);

    // The command list of a state's vocabularies, names taken from the reply library: a new text or null.
    static char16_t* BuildVocabList(HMODULE replies, const std::int32_t* vocabs, std::int32_t count);

    HMODULE GetReplyLibrary() const { return m_replies; }
    std::int32_t GetConfirmation() const { return m_confirmation; }
    const char16_t* GetSpelledName() const { return m_spelledName; }
    std::int32_t GetSpelledCapacity() const { return m_spelledCapacity; }
    const char16_t* GetActiveVocabText() const { return m_activeVocabText; }
    std::int32_t IsListReading() const { return m_listReading; }

protected:
    // Installs the tables and reply library without the speech services (used by Initialize).
    void InstallTables(const char16_t* locale, std::int32_t nameOrder);
    // Unread Inbox and queued Outbox counts for the mail greeting: 0, or a mail store error.
    virtual std::int32_t GetMailCounts(std::int32_t* unread, std::int32_t* outbox);
    // Looks the program name up among the states' entry commands; the buffer (260 characters) then holds
    // the program's own name. The state found, or null.
    CDialogState* FindProgramState(char16_t* buffer);
    // Releases every handle of the list (the manager's own list when none is given, which is then emptied),
    // except the reply's; the current message goes when its handle is among them.
    void FreeMailList(MailHandle** list = nullptr, std::int32_t count = 0);
    // Inserts the reply's handle into the mail list at the reply's sequence: 0, or -10 without memory.
    std::int32_t AddReplyToList();
    // Takes the reply's handle out of the mail list and releases it; a current message that was the reply
    // moves to the entry before it.
    void RemoveReplyFromList();
    // Builds the mail list when there is none; the current message goes whenever a new list is built.
    void EnsureMailList();
    // The answer file: the speech services' data folder and "\audreply.wav", at most 259 characters.
    void AnswerFilePath(char16_t (&path)[260]) const;

    std::int32_t m_initialized = 0;
    void* m_itemLastRead = nullptr;
    std::int32_t m_listReading = 0;
    char16_t* m_activeVocabText = nullptr;
    std::int32_t m_confirmation = 0;
    char16_t* m_spelledName = nullptr;
    std::int32_t m_spelledCapacity = 0;
    _PIMCALCRITERIA m_calCriteria{};
    CCalItemInfo* m_curAppointment = nullptr;
    _PIMTASKCRITERIA m_taskCriteria{};
    CTaskItemInfo* m_curTask = nullptr;
    CConItemInfo* m_curContact = nullptr;
    std::int32_t* m_choiceList = nullptr;
    std::int32_t m_choiceCapacity = 0;
    std::int32_t m_choiceCount = 0;
    std::int32_t m_nameOrder = 0;
    _PIMMAILCRITERIA m_mailCriteria{};  // list mode: 1 unread, 3 all
    MailHandle** m_mailList = nullptr;  // Inbox order; a 0 entry is a message deleted since
    std::int32_t m_mailCount = 0;
    MailHandle* m_pendingDeletion = nullptr;
    std::int32_t m_pendingDeletionPos = 0;
    CMailItemInfo* m_curMessage = nullptr;
    CMailItemInfo* m_reply = nullptr;
    char16_t* m_pendingCommand = nullptr;
    char16_t m_singularWord[50] = {};
    char16_t m_pluralWord[50] = {};
    char16_t m_locale[8] = {};
    HMODULE m_replies = nullptr;
    std::int32_t m_pimReplied = 0;

private:
    std::int32_t Uninitialize();

    CDialogState m_states[kStateCount];
    CTranslationInfo m_vocabs[kVocabCount];
};
