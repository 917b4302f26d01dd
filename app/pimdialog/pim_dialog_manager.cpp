// The PIM dialog: tables, start-up and shut-down, command dispatch by vocabulary, request pre-handling,
// state-change side effects and the spoken command list.
#include "pimdialog/pim_dialog_manager.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "items/item_info.h"
#include "mail/mail_item_info.h"
#include "mail/mail_store.h"
#include "app/reply_text.h"
#include "osu/osu_date_text.h"
#include "osu/osu_gui.h"
#include "osu/osu_resource.h"
#include "speech/event_types.h"

namespace {

// Sets up the dialog's states and vocabularies, hands accepted commands to the handler of their
// vocabulary, and reacts to requests and state changes. Vocabulary ids tie the tables together: a
// state lists the ids it listens for, and ProcessCommand switches on the same ids. Two flows run
// across several methods: while m_listReading is set, the end of one spoken item makes
// ProcessRequest ask for the next, and a command waiting in m_pendingCommand runs when the yes/no
// state gives way to mail. Start-up needs the base first, then the tables, then the first state.
constexpr std::int32_t kCalendarIds[] = {1};
// These six ids have to agree with the contact cases in ProcessCommand, with the contact state's
// id string and with the count in the constructor's table.
constexpr std::int32_t kContactIds[] = {2, 3, 4, 10, 11, 12};
constexpr std::int32_t kGlobalIds[] = {5};
constexpr std::int32_t kMailIds[] = {6};
constexpr std::int32_t kSpellIds[] = {7};
constexpr std::int32_t kTaskIds[] = {8};
constexpr std::int32_t kYesNoIds[] = {9};
constexpr std::int32_t kContactNameIds[] = {1000};
constexpr std::int32_t kProgramNameIds[] = {1001};

constexpr std::int32_t kRejectIds[] = {2, 1, 0};

// Vocabularies that have a name in the spoken command list, with that name's reply string.
struct VocabName {
    std::int32_t vocab;
    std::int32_t stringId;
};
// Looked up by id, so the order here has no meaning. Ids without an entry, such as 3 or 1000, are
// left out of the spoken list.
constexpr VocabName kVocabNames[] = {{5, 196}, {2, 194}, {1, 192}, {6, 193}, {8, 195}, {7, 197}, {9, 198}};
constexpr std::int32_t kJoiningWord = 191;

// Returns -1 for a vocabulary without a name; callers test for a negative value to skip it.
std::int32_t vocabNameId(std::int32_t vocab)
{
    for (const VocabName& n : kVocabNames)
        if (n.vocab == vocab) return n.stringId;
    return -1;
}

// A reply string as UTF-16; empty when missing.
std::u16string loadText(HMODULE module, std::int32_t id, std::uint32_t bufferBytes = 520)
{
    if (!module) return {};
    // The size is given in bytes, two per character: 520 bytes hold 260 characters.
    std::u16string buffer(bufferBytes / 2, u'\0');
    std::uint32_t type = kOsuStringDefault;
    std::uint64_t rc = OsuLoadString(module, static_cast<std::uint32_t>(id), &type, buffer.data(), bufferBytes);
    // Only the low 32 bits of the result tell whether a string was found. A string of another type
    // is treated as missing, since the buffer is read as UTF-16.
    if (static_cast<std::uint32_t>(rc) == 0 || type != kOsuStringUtf16) return {};
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    return buffer;
}

// Allocated with malloc because the owner frees it with std::free. Returns null when memory runs
// out.
char16_t* duplicate(const std::u16string& text)
{
    auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (copy) std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return copy;
}

}  // namespace

// A state row holds its id, the ids of its vocabularies and the reply string with its entry
// commands, -1 for none. A vocabulary row gives its ids and how many there are, so the number must
// match the array: 6 for contacts, 1 for the others.
CPIMDialogManager::CPIMDialogManager()
    : m_states{{kPimStateOff, nullptr, -1},        {kPimStateTop, "1001 5", -1},
               {kPimStateCalendar, "1001 5 1", 7}, {kPimStateContacts, "1001 5 1000 2 3 4 10 11 12", 10},
               {kPimStateMail, "1001 5 6", 8},     {kPimStateTasks, "1001 5 8", 9},
               {kPimStateSpelling, "7", -1},       {kPimStateYesNo, "9", -1}},
      m_vocabs{{u"calendar", kCalendarIds, 1, 0},
               {u"contact", kContactIds, 6, 0},
               {u"global", kGlobalIds, 1, 0},
               {u"mail", kMailIds, 1, 0},
               {u"spell", kSpellIds, 1, 0},
               {u"task", kTaskIds, 1, 0},
               {u"yesno", kYesNoIds, 1, 0},
               {u"contactname", kContactNameIds, 1, 1},
               {u"programname", kProgramNameIds, 1, 1}}
{}

CPIMDialogManager::~CPIMDialogManager()
{
    // The service thread runs this class's commands: it is stopped (and the services' events cut off) before
    // the members go, not after them in the base's destructor.
    if (CAppSpeechServices* services = GetSpeechServices()) services->RemoveEventListener(this);
    CService::Uninitialize();
    // Inside a destructor this calls the version of this class, even if a class derived from it
    // overrides the method.
    Uninitialize();
}

// Returns a ready manager, owned by the caller, or null. If Initialize fails half-way the
// destructor still runs, so Uninitialize must cope with members that were never set.
CPIMDialogManager* CPIMDialogManager::Create(const char16_t* locale, std::int32_t nameOrder, const char16_t* acousticId,
                                             const char16_t* dataPath, const _ESRAttrs* esrAttrs,
                                             const _ESRPCMAttrs* pcmAttrs, const _AudioAttrs* audioAttrs,
                                             const _TTSAttrs* ttsAttrs, const _ESRInitializationData* initData,
                                             std::uint32_t engineBaseId, std::uint32_t vocabsBaseId)
{
    auto* manager = new (std::nothrow) CPIMDialogManager;
    if (!manager) return nullptr;
    if (manager->Initialize(locale, nameOrder, acousticId, dataPath, esrAttrs, pcmAttrs, audioAttrs, ttsAttrs, initData,
                            engineBaseId, vocabsBaseId) != 0) {
        delete manager;
        return nullptr;
    }
    return manager;
}

// Loads the reply library of the locale and fills the tables and defaults that depend on it. The
// library has to come first, because the entry commands and the singular and plural words are read
// from it.
void CPIMDialogManager::InstallTables(const char16_t* locale, std::int32_t nameOrder)
{
    std::u16string name = u"pimtts";
    if (locale) name += locale;
    name += u".dll";
    // Locale "ja_JP" gives "pimttsja_JP.dll". A library that is already loaded is kept, so a
    // repeated call does not load it twice.
    if (!m_replies) m_replies = OsuLoadLibrary(name.c_str());
    SetReplyLibrary(m_replies);
    m_locale[0] = 0;
    if (locale) {
        std::size_t i = 0;
        // Stops one short of the array's size, so a long locale is cut and the terminator still
        // fits.
        for (; i + 1 < sizeof m_locale / sizeof m_locale[0] && locale[i]; ++i) m_locale[i] = locale[i];
        m_locale[i] = 0;
    }

    DATE now = 0.0;
    OsuGetTime(1, &now);
    m_calCriteria.date = now;
    m_taskCriteria.date = now;
    m_taskCriteria.mode = 1;
    // 3 lists all messages and 1 only the unread ones, as getlist in the mail commands sets them.
    m_mailCriteria.mode = 3;

    SetVocabTable(m_vocabs, kVocabCount);
    SetStateTable(m_states, kStateCount);
    for (CDialogState& state : m_states) {
        if (state.GetEntryCmdsID() == -1) continue;
        std::u16string text = loadText(m_replies, state.GetEntryCmdsID(), 520);
        // A missing string leaves the state without entry commands, so no program name leads to
        // it.
        if (!text.empty()) state.SetEntryCmds(text.c_str());
    }
    std::u16string singular = loadText(m_replies, 127, 100), plural = loadText(m_replies, 128, 100);
    // Copies at most 49 characters into the word and then terminates it, as copy adds no
    // terminator. The 100 bytes allowed above hold 50 characters.
    singular.copy(m_singularWord, 49);
    m_singularWord[std::min<std::size_t>(singular.size(), 49)] = 0;
    plural.copy(m_pluralWord, 49);
    m_pluralWord[std::min<std::size_t>(plural.size(), 49)] = 0;
    m_nameOrder = nameOrder;
}

// Brings up the base, then the tables, then the top state, and returns the first error.
// m_initialized is set only when all of it worked.
std::int32_t CPIMDialogManager::Initialize(const char16_t* locale, std::int32_t nameOrder, const char16_t* acousticId,
                                           const char16_t* dataPath, const _ESRAttrs* esrAttrs,
                                           const _ESRPCMAttrs* pcmAttrs, const _AudioAttrs* audioAttrs,
                                           const _TTSAttrs* ttsAttrs, const _ESRInitializationData* initData,
                                           std::uint32_t engineBaseId, std::uint32_t vocabsBaseId)
{
    std::int32_t rc = CDialogManager::Initialize(locale, acousticId, dataPath, esrAttrs, pcmAttrs, audioAttrs, ttsAttrs,
                                                 initData, engineBaseId, vocabsBaseId);
    if (rc != 0) return rc;
    if (queue()) queue()->SetMaxRequestID(kRequestLastPim);
    InstallTables(locale, nameOrder);
    // Comes after InstallTables, since the state is looked up by its id in the table installed
    // there.
    rc = SetCurState(kPimStateTop);
    if (rc != 0) return rc;
    m_initialized = 1;
    return 0;
}

std::int32_t CPIMDialogManager::InitRejectResponses()
{
    SetRejectResponses(kRejectIds, 3, 2);
    return 0;
}

// Releases what the manager holds and switches the dialog off. Pointers are set to null as they
// go, so a second call, such as the destructor's after an explicit one, finds nothing to free
// twice.
std::int32_t CPIMDialogManager::Uninitialize()
{
    delete m_curAppointment;
    m_curAppointment = nullptr;
    delete m_curTask;
    m_curTask = nullptr;
    FreeMailList();  // leaves the reply's handle, released with the reply
    if (m_reply) {
        // Read before the record is reloaded and deleted, since the release below still needs the
        // handle.
        auto* handle = reinterpret_cast<MailHandle*>(m_reply->GetObjectID());
        // A reply left unsent without its recording holds nothing the user made (at most the quoted message):
        // it leaves Drafts (trashed, so it can still be undone). One with a recording stays there.
        if (MailGetItem(m_reply) == 0 && m_reply->GetNumAttachments() == 0) MailDeleteItem(handle);
        MailReleaseItem(handle);
    }
    delete m_reply;
    m_reply = nullptr;
    delete m_curMessage;
    m_curMessage = nullptr;
    m_pendingDeletion = nullptr;
    m_pendingDeletionPos = 0;
    std::free(m_spelledName);
    m_spelledName = nullptr;
    m_spelledCapacity = 0;
    // The library is withdrawn from the base before it is freed, so that no reply is looked up in
    // an unloaded module.
    SetReplyLibrary(nullptr);
    if (m_replies) OsuFreeLibrary(m_replies);
    m_replies = nullptr;
    std::free(m_pendingCommand);
    m_pendingCommand = nullptr;
    delete m_curContact;
    m_curContact = nullptr;
    std::free(m_choiceList);
    m_choiceList = nullptr;
    m_choiceCapacity = m_choiceCount = 0;
    std::free(m_activeVocabText);
    m_activeVocabText = nullptr;
    m_itemLastRead = nullptr;
    // Without speech services the state change is skipped and counts as success.
    std::int32_t rc = GetSpeechServices() ? SetCurState(kPimStateOff) : 0;
    m_initialized = 0;
    return rc;
}

// Speaks a reply with its inserts filled in; id -1 speaks text that is already prepared. That is
// why the retry passes -1 and needs no inserts: the refused call has built the text before.
std::int32_t CPIMDialogManager::Speak(std::int32_t stringId, const char16_t* insert1, const char16_t* insert2,
                                      const char16_t* insert3, const char16_t* insert4, const char16_t* insert5,
                                      const char16_t* insert6)
{
    std::int32_t rc = CDialogManager::Speak(stringId, insert1, insert2, insert3, insert4, insert5, insert6);
    // The speech services report the end of speaking a moment before they take the next text: a reply
    // refused as busy while nothing is being spoken is handed over again (the pending reply, up to 1 s), so
    // a list read aloud item by item does not stop half-way.
    for (int retry = 0; rc == kAssBusySpeaking && retry < 100; ++retry) {
        CAppSpeechServices* services = GetSpeechServices();
        // Busy while something really is being spoken is passed on to the caller at once, without
        // waiting.
        if (!services || services->GetSpeakingState() != kSpeechNotSpeaking) break;
        Sleep(10);
        rc = CDialogManager::Speak(-1);
    }
    // ProcessAcceptedPhrase reads this flag to learn whether the command gave an answer.
    if (rc == 0) m_pimReplied = 1;
    return rc;
}

// Fills the inserts into the reply text here and gives the base the finished text as the single
// insert of reply 188. The base therefore never parses the original placeholders, except in the
// cases that fall back to it.
std::int32_t CPIMDialogManager::BuildTtsString(std::int32_t stringId, std::int32_t insertCount,
                                               const char16_t* const* inserts)
{
    constexpr std::int32_t kWholeReply = 188;  // "%1" in every reply library
    std::vector<char16_t> buffer(2048);
    std::uint32_t type = kOsuStringDefault;
    const std::uint64_t loaded = OsuLoadString(GetReplyLibrary(), static_cast<std::uint32_t>(stringId), &type,
                                               buffer.data(), static_cast<std::uint32_t>(buffer.size() * 2));
    // A string that cannot be loaded is left to the base, whose result then tells the caller.
    if (static_cast<std::uint32_t>(loaded) == 0) return CDialogManager::BuildTtsString(stringId, insertCount, inserts);
    const std::u16string_view text(buffer.data());
    std::u16string reply;
    try {
        reply = PimFormatReply(text, inserts, insertCount);
    } catch (const std::bad_alloc&) {
        return CDialogManager::BuildTtsString(stringId, insertCount, inserts);
    }
    // A reply without inserts that needs no mending is built as it stands (no speech services needed).
    if (insertCount <= 0 && reply == text) return CDialogManager::BuildTtsString(stringId, 0, nullptr);
    // Points into the local string, so the text has to outlive the call below.
    const char16_t* whole[1] = {reply.c_str()};
    return CDialogManager::BuildTtsString(kWholeReply, 1, whole);
}

// Sets the same flag as Speak, but a busy result is returned at once, with no further attempts.
std::int32_t CPIMDialogManager::SpeakAndWait(std::int32_t stringId, const char16_t* insert1, const char16_t* insert2,
                                             const char16_t* insert3, const char16_t* insert4, const char16_t* insert5,
                                             const char16_t* insert6)
{
    std::int32_t rc = CDialogManager::SpeakAndWait(stringId, insert1, insert2, insert3, insert4, insert5, insert6);
    if (rc == 0) m_pimReplied = 1;
    return rc;
}

// Commands

std::int32_t CPIMDialogManager::ProcessCommand(std::uint32_t vocabId, const char16_t* annotation)
{
    CCommandInfo command(annotation);
    // Spelling (7) and yes/no (9) phrases carry text and no verb, so a missing verb is an error
    // only for the other vocabularies.
    if (!annotation || (!command.m_command && vocabId != 7 && vocabId != 9)) {
        Speak(6);
        return 0;
    }
    switch (vocabId) {
    case 1: return ProcessCalendarCommand(&command);
    // The contact ids share one handler, which tells the commands apart by their verb.
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12: return ProcessContactCommand(&command);
    case 5: return ProcessGlobalCommand(&command);
    case 6: return ProcessMailCommand(&command);
    case 7: return ProcessSpellCommand(&command);
    case 8: return ProcessTaskCommand(&command);
    case 9: return ProcessYesNoCommand(&command);
    default: return 0;
    }
}

std::int32_t CPIMDialogManager::ProcessAcceptedPhrase(_DLGPHRASEACCEPTEDDATA* phrase)
{
    // Reset before the base runs the command, so that a reply to an earlier phrase does not count
    // for this one.
    m_pimReplied = 0;
    std::int32_t rc = CDialogManager::ProcessAcceptedPhrase(phrase);
    // When a command says nothing, no end of speaking will follow to fire the event, so it is
    // fired here.
    if (!m_pimReplied) {
        CDialogFvtChangeEvent event(this, 1, 0);
        FireEvent(&event);
    }
    return rc;
}

// Fires the event only when the base returns an error.
std::int32_t CPIMDialogManager::ProcessRejectedPhrase(const char16_t* text)
{
    std::int32_t rc = CDialogManager::ProcessRejectedPhrase(text);
    if (rc != 0) {
        CDialogFvtChangeEvent event(this, 1, 1);
        FireEvent(&event);
    }
    return rc;
}

// The mode is changed with the dialog switched off, and the earlier state is then entered again.
// It is remembered by id; without a current state the top state is used.
std::int32_t CPIMDialogManager::SetListeningMode(std::int32_t mode)
{
    std::int32_t previous = GetCurState() ? GetCurState()->GetID() : kPimStateTop;
    std::int32_t rc = SetCurState(kPimStateOff);
    if (rc != 0) return rc;
    rc = CDialogManager::SetListeningMode(mode);
    if (rc != 0) return rc;
    return SetCurState(previous);
}

// Requests

std::int32_t CPIMDialogManager::ProcessRequest(CServiceRequest* request)
{
    CAppSpeechServices* services = GetSpeechServices();
    if (!request || !services) {
        // The request is completed with the error even though nothing is done, so that whoever
        // waits for it is told.
        if (request) request->ServiceComplete(kDlgNoServices);
        return kDlgNoServices;
    }
    const bool hasBlock = request->GetSize() > 0 && request->Data();
    // Reads the request's block as an array of pointer-sized integers. It must be used only after
    // hasBlock and the size have been checked.
    auto word = [&](int i) { return static_cast<const std::intptr_t*>(request->Data())[i]; };
    switch (request->GetType()) {
    case kRequestStartListening: services->StartPlaying(1000u, 1); return CDialogManager::ProcessRequest(request);
    case kRequestSpeechStateChange: {
        bool readNext = false;
        // Both words are read below, so the block has to hold two: 16 bytes where a pointer takes
        // 8.
        if (hasBlock && request->GetSize() >= static_cast<std::int32_t>(2 * sizeof(std::intptr_t)) && word(0) == 7) {
            if (m_listReading) {
                // A second word of 1 ends the reading of the list; any other value goes on to the
                // next item.
                if (word(1) == 1)
                    m_listReading = 0;
                else
                    readNext = true;
            }
            // Tested again because the branch above may just have ended the list. While a list
            // goes on, the event is held back between its items.
            if (!m_listReading) {
                CDialogFvtChangeEvent event(this, 1, services->GetLastRecoResult());
                FireEvent(&event);
            }
        }
        std::int32_t rc = CDialogManager::ProcessRequest(request);
        // The next item is spoken only after the base has dealt with the end of the last one.
        if (readNext) {
            // The item read last tells which list is being read; comparing pointers keeps an older
            // appointment or task from being continued by mistake.
            if (m_curAppointment && m_itemLastRead == m_curAppointment) {
                CCommandInfo next(u"command:get output:read item:1");
                // Replaces the item:1 of the command text: after entry 4 the calendar is asked for
                // 5.
                next.m_item = m_curAppointment->GetSequence() + 1;
                ProcessCalendarCommand(&next);
            } else if (m_curTask && m_itemLastRead == m_curTask) {
                CCommandInfo next(u"command:get output:read item:1");
                next.m_item = m_curTask->GetSequence() + 1;
                ProcessTaskCommand(&next);
            } else if (m_curMessage && m_itemLastRead == m_curMessage) {
                // Mail needs no number, because -2 makes its handler step on from the current
                // message.
                CCommandInfo next(u"command:get output:read item:-2");
                ProcessMailCommand(&next);
            }
        }
        return rc;
    }
    case kRequestPurgeExternList:
        // Marks every program name of the entry commands as present so that the purge keeps it.
        for (const CDialogState& state : m_states) {
            const char16_t* cmds = state.GetEntryCmds();
            if (!cmds) continue;
            std::u16string all(cmds);
            std::size_t start = 0;
            while (start < all.size()) {
                std::size_t end = all.find(u'%', start);
                if (end == std::u16string::npos) end = all.size();
                // Names are separated by '%', and empty pieces are skipped: "a%b%%c" yields a, b
                // and c.
                if (end > start) {
                    std::u16string name = all.substr(start, end - start);
                    services->QueryExternListItem(static_cast<std::uint32_t>(kProgramNameList), name.c_str(),
                                                  static_cast<_ExtListItem*>(nullptr));
                }
                start = end + 1;
            }
        }
        return CDialogManager::ProcessRequest(request);
    case kRequestSpeakIntro: {
        std::int32_t rc = Speak(49);
        request->ServiceComplete(rc);
        return rc;
    }
    case kRequestRecordComplete: {
        CCommandInfo command(u"command:record_complete_action");
        // Attaches the finished recording to the open reply. The request completes with 0 even if
        // that failed; the spoken reply tells the user.
        ProcessMailCommand(&command);
        request->ServiceComplete(0);
        return 0;
    }
    default: return CDialogManager::ProcessRequest(request);
    }
}

// States

void CPIMDialogManager::DialogStateChanged(CDialogState* previous, CDialogState* current)
{
    // The text names the vocabularies of the state being left, so it is dropped here and built
    // again on the next request.
    std::free(m_activeVocabText);
    m_activeVocabText = nullptr;
    // A list being read belongs to the state it was asked for in: going to another program (or to a yes/no
    // question) ends it, so the calendar's next entry is not read inside Tasks.
    if (previous != current) m_listReading = 0;
    if (!current) return;
    const std::int32_t from = previous ? previous->GetID() : 0;
    switch (current->GetID()) {
    case kPimStateContacts:
        // Coming back from spelling starts the lookup with the collected letters, so the user need
        // not give another command.
        if (from == kPimStateSpelling) {
            CCommandInfo command(u"command:stopspell");
            ProcessContactCommand(&command);
        }
        break;
    case kPimStateMail:
        // Reached after both yes and no. The follow-up command reads m_confirmation itself and
        // decides what to do.
        if (from == kPimStateYesNo && m_pendingCommand) {
            char16_t* pending = m_pendingCommand;
            // Taken out of the member before it runs, so the command runs only once and may store
            // a new follow-up without its own text being freed.
            m_pendingCommand = nullptr;
            CCommandInfo command(pending);
            std::free(pending);
            ProcessMailCommand(&command);
        }
        break;
    case kPimStateSpelling:
        // The letters are cleared on entering the state, not on leaving it, so that they are still
        // there when the contact state handles "stopspell".
        std::free(m_spelledName);
        m_spelledName = nullptr;
        m_spelledCapacity = 0;
        OsuGuiShowSpelling(nullptr);
        Speak(154);
        break;
    default: break;
    }
}

// Joins the names of the vocabularies into a spoken list, from last to first. The contact state
// has ids 1001 5 1000 2 3 4 10 11 12, of which only 2 and 5 have names, so it gives string 194,
// the joining word and string 196. Returns a malloc'ed text that the caller frees, or null when
// there is nothing to name.
char16_t* CPIMDialogManager::BuildVocabList(HMODULE replies, const std::int32_t* vocabs, std::int32_t count)
{
    std::int32_t named = 0;
    // Counted beforehand, because the loop must know which name is the last to put the joining
    // word before it.
    for (std::int32_t i = 0; i < count; ++i)
        if (vocabNameId(vocabs[i]) >= 0) ++named;
    std::u16string text;
    std::int32_t added = 0;
    for (std::int32_t i = count - 1; i >= 0; --i) {
        std::int32_t id = vocabNameId(vocabs[i]);
        if (id < 0) continue;
        // With three names the separators are a comma and then the joining word; with one name
        // there is none.
        if (added > 0) text += added == named - 1 ? u" " + loadText(replies, kJoiningWord) + u" " : u", ";
        text += loadText(replies, id);
        ++added;
    }
    if (text.size() > 255) text.resize(255);
    if (text.empty()) return nullptr;
    return duplicate(text);
}

// Describes what can be said in the current state. The text belongs to the caller and is null when
// there is no state or no named vocabulary.
char16_t* CPIMDialogManager::GetActiveVocabList()
{
    CDialogState* state = GetCurState();
    if (!state) return nullptr;
    const std::int32_t* vocabs = nullptr;
    std::int32_t count = state->GetVocabArray(&vocabs);
    return BuildVocabList(m_replies, vocabs, count);
}

// Finds the state whose entry commands contain the given program name, or null. The buffer must
// have room for 260 characters, as that size is passed on in bytes. The first match in table order
// wins.
CDialogState* CPIMDialogManager::FindProgramState(char16_t* buffer)
{
    for (CDialogState& state : m_states)
        if (state.IsEntryCmd(260 * sizeof(char16_t), buffer)) return &state;
    return nullptr;
}
