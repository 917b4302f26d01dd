// The dialog manager: start-up and shut-down, listeners and dialog events, request dispatch, the
// recognised-phrase flow and dialog state switching.
#include "speech/dialog_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "ce/codepage.h"
#include "osu/osu_thread.h"
#include "recognizer/esr_vmgr.h"
#include "speech/memory_mapped.h"

namespace {

constexpr char16_t kListenerLockName[] = u"2222 QZDlgDataSem";
constexpr std::uint32_t kLockWaitMs = 10000;

// Every request data block is an array of pointer-sized words.
std::intptr_t word(const CServiceRequest* request, int index)
{
    return static_cast<const std::intptr_t*>(request->Data())[index];
}

std::intptr_t* words(CServiceRequest* request) { return static_cast<std::intptr_t*>(request->Data()); }

std::size_t length16(const char16_t* text)
{
    std::size_t n = 0;
    while (text[n]) ++n;
    return n;
}

// Appends `text` to `path` (capacity `capacity` characters, currently `*used` long), cut so that the last
// position always holds the terminator.
void appendCut(char16_t* path, std::size_t capacity, std::size_t* used, const char16_t* text)
{
    for (; *text && *used + 1 < capacity; ++text) path[(*used)++] = *text;
    path[*used] = 0;
}

}  // namespace

CDialogManager::CDialogManager()
{
    if (OsuSemOpen(kListenerLockName, OSU_SEM_MUTEX, &m_listenerLock) != 0) m_listenerLock = nullptr;
}

CDialogManager::~CDialogManager()
{
    // No request may run on, or reach, the speech services once their deletion begins: leave their
    // listener table, then stop the service thread (queued requests complete with -10).
    if (m_services) m_services->RemoveEventListener(this);
    CService::Uninitialize();
    Uninitialize();
}

CDialogManager* CDialogManager::Create(const char16_t* locale, const char16_t* acousticId, const char16_t* dataPath,
                                       const _ESRAttrs* esrAttrs, const _ESRPCMAttrs* pcmAttrs,
                                       const _AudioAttrs* audioAttrs, const _TTSAttrs* ttsAttrs,
                                       const _ESRInitializationData* initData, std::uint32_t engineBaseId,
                                       std::uint32_t vocabsBaseId)
{
    auto* manager = new (std::nothrow) CDialogManager;
    if (!manager) return nullptr;
    if (manager->Initialize(locale, acousticId, dataPath, esrAttrs, pcmAttrs, audioAttrs, ttsAttrs, initData,
                            engineBaseId, vocabsBaseId) != 0) {
        delete manager;
        return nullptr;
    }
    return manager;
}

CAppSpeechServices* CDialogManager::CreateSpeechServices() { return new (std::nothrow) CMemoryMappedASS; }

std::int32_t CDialogManager::Initialize(const char16_t* locale, const char16_t* acousticId, const char16_t* dataPath,
                                        const _ESRAttrs* esrAttrs, const _ESRPCMAttrs* pcmAttrs,
                                        const _AudioAttrs* audioAttrs, const _TTSAttrs* ttsAttrs,
                                        const _ESRInitializationData* initData, std::uint32_t engineBaseId,
                                        std::uint32_t vocabsBaseId)
{
    std::int32_t rc = CService::Initialize();
    if (rc != 0) return rc;
    queue()->SetMinRequestID(kRequestStartListening);
    queue()->SetMaxRequestID(kRequestLastDialog);
    if (!m_listenerLock) return kDlgLock;
    m_services = CreateSpeechServices();
    if (!m_services) return kDlgNoMemory;
    if (m_services->AddEventListener(this) != 0) {
        delete m_services;
        m_services = nullptr;
        return kDlgRegister;
    }
    if (m_services->Initialize(locale, acousticId, dataPath, esrAttrs, pcmAttrs, audioAttrs, ttsAttrs, initData,
                               engineBaseId, vocabsBaseId) != 0) {
        m_services->RemoveEventListener(this);
        delete m_services;
        m_services = nullptr;
        return kDlgServicesFailed;
    }
    rc = InitRejectResponses();
    if (rc == 0) m_initialized = 1;
    return rc;
}

std::int32_t CDialogManager::Uninitialize()
{
    delete m_services;
    m_services = nullptr;
    if (m_listenerLock) {
        OsuSemClose(m_listenerLock);
        m_listenerLock = nullptr;
    }
    m_initialized = 0;
    ClearTtsString();
    return 0;
}

// Listeners and events

std::int32_t CDialogManager::AddEventListener(IDialogEventListener* listener)
{
    if (!listener) return kDlgNoListener;
    if (!m_listenerLock || OsuSemRequest(m_listenerLock, kLockWaitMs) != 0) return kDlgLock;
    std::int32_t rc = kDlgListenersFull;
    for (auto& slot : m_listeners) {
        if (!slot) {
            slot = listener;
            rc = 0;
            break;
        }
    }
    OsuSemRelease(m_listenerLock);
    return rc;
}

std::int32_t CDialogManager::RemoveEventListener(IDialogEventListener* listener)
{
    if (!m_listenerLock || OsuSemRequest(m_listenerLock, kLockWaitMs) != 0) return kDlgLock;
    std::int32_t rc = kDlgNoListener;
    for (auto& slot : m_listeners) {
        if (listener && slot == listener) {
            slot = nullptr;
            rc = 0;
            break;
        }
    }
    OsuSemRelease(m_listenerLock);
    return rc;
}

void CDialogManager::FireEvent(CDialogEvent* event)
{
    if (!event || !m_listenerLock || OsuSemRequest(m_listenerLock, kLockWaitMs) != 0) return;
    for (IDialogEventListener* listener : m_listeners) {
        if (listener) listener->DialogEventOccurred(event);
    }
    OsuSemRelease(m_listenerLock);
}

void CDialogManager::TraceMessage(std::int32_t level, const char* text, ...)
{
    if (!text) return;
    int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 0) return;
    auto* wide = new (std::nothrow) char16_t[static_cast<std::size_t>(units)];
    if (!wide) return;
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide, units);
    CDialogTraceMessageEvent event(this, level, wide);
    FireEvent(&event);
    delete[] wide;
}

void CDialogManager::TraceMessage(CDialogManager*, std::int32_t level, const char16_t* text)
{
    CDialogTraceMessageEvent event(this, level, text);
    FireEvent(&event);
}

// Tables and hooks

CDialogState* CDialogManager::GetStateFromID(std::int32_t stateId)
{
    for (std::int32_t i = 0; i < m_stateCount; ++i) {
        if (m_states[i].GetID() == stateId) return &m_states[i];
    }
    return nullptr;
}

CTranslationInfo* CDialogManager::GetVocabInfoFromID(std::int32_t vocabId)
{
    for (std::int32_t i = 0; i < m_vocabCount; ++i) {
        if (m_vocabs[i].Serves(vocabId)) return &m_vocabs[i];
    }
    return nullptr;
}

void CDialogManager::DialogStateChanged(CDialogState*, CDialogState*) {}

std::int32_t CDialogManager::InitRejectResponses() { return 0; }

std::int32_t CDialogManager::ProcessCommand(std::uint32_t, const char16_t*) { return 0; }

// Speech-listener face

void CDialogManager::sendPair(std::int32_t type, std::int32_t first, std::int32_t second)
{
    std::intptr_t pair[2] = {first, second};
    CServiceRequest request(type, 0, pair, static_cast<std::int32_t>(sizeof pair));
    RequestService(&request);  // copied with its block: nothing of this frame is kept
}

void CDialogManager::StateChangeOccurred(CAppSpeechServices*, std::int32_t state, std::int32_t flag)
{
    sendPair(kRequestSpeechStateChange, state, flag);
}

void CDialogManager::VocabChangeOccurred(CAppSpeechServices*, std::int32_t vocabId, std::int32_t enabled)
{
    sendPair(kRequestVocabChange, vocabId, enabled);
}

void CDialogManager::CommandAccepted(CAppSpeechServices*, std::uint32_t vocabSet, std::uint32_t vocabId,
                                     _ESRRecoResult* result)
{
    std::uint32_t textSize = 0;
    std::uint32_t wordsSize = 0;
    std::int32_t wordCount = 0;
    std::int32_t stringType = 0;
    if (CAppSpeechServices::GetRecoPhraseInfo(vocabSet, vocabId, result, nullptr, &textSize, nullptr, &wordsSize,
                                              &wordCount, &stringType) != 0) {
        return;
    }
    const std::size_t blockSize = sizeof(_DLGPHRASEACCEPTEDDATA) + wordsSize + textSize;
    auto* phrase = static_cast<_DLGPHRASEACCEPTEDDATA*>(std::calloc(1, blockSize));
    if (!phrase) return;
    phrase->vocabId = vocabId;
    phrase->textSize = textSize;
    phrase->wordCount = wordCount;
    phrase->wordInfoSize = wordsSize;
    phrase->stringType = stringType;
    auto* base = reinterpret_cast<unsigned char*>(phrase);
    phrase->wordInfos = reinterpret_cast<_ESRWordInfo*>(base + sizeof(_DLGPHRASEACCEPTEDDATA));
    phrase->text = base + sizeof(_DLGPHRASEACCEPTEDDATA) + wordsSize;
    if (CAppSpeechServices::GetRecoPhraseInfo(vocabSet, vocabId, result, phrase->text, &phrase->textSize,
                                              phrase->wordInfos, &phrase->wordInfoSize, &phrase->wordCount,
                                              &phrase->stringType) != 0) {
        std::free(phrase);
        return;
    }
    // The recogniser leaves the vocabulary id of most words at 0: they belong to the accepted vocabulary.
    _ESRWordInfo* infos = phrase->wordInfos;
    const std::size_t capacity = phrase->wordInfoSize / sizeof(_ESRWordInfo);
    for (std::int32_t i = 0; i < phrase->wordCount && static_cast<std::size_t>(i) < capacity; ++i) {
        if (infos[i].ulValue == 0) infos[i].ulValue = vocabId;
    }
    auto* request = new (std::nothrow)
        CServiceRequest(kRequestPhraseAccepted, kRequestHandedOver, phrase, static_cast<std::int32_t>(blockSize));
    if (!request) {
        std::free(phrase);
        return;
    }
    if (RequestService(request) != 0) {
        std::free(phrase);
        request->SetData(nullptr);
        delete request;
    }
}

void CDialogManager::CommandRejected(CAppSpeechServices*, std::uint32_t vocabSet, std::uint32_t vocabId,
                                     _ESRRecoResult* result)
{
    char16_t* text = nullptr;
    if (CAppSpeechServices::GetRecoPhrase(vocabSet, vocabId, result, &text) != 0) text = nullptr;
    // The size travels in bytes, terminator included, so the block is freed and copied whole.
    const std::int32_t bytes = text ? static_cast<std::int32_t>((length16(text) + 1) * sizeof(char16_t)) : 0;
    auto* request = new (std::nothrow) CServiceRequest(kRequestPhraseRejected, kRequestHandedOver, text, bytes);
    if (!request) {
        CAppSpeechServices::FreeMemory(text);
        return;
    }
    if (RequestService(request) != 0) {
        CAppSpeechServices::FreeMemory(text);
        request->SetData(nullptr);
        delete request;
    }
}

// Requests

std::int32_t CDialogManager::ProcessRequest(CServiceRequest* request)
{
    if (!request) return kDlgNoServices;
    CAppSpeechServices* s = m_services;
    std::int32_t rc;
    if (!s) {
        rc = kDlgNoServices;
        request->ServiceComplete(rc);
        return rc;
    }
    // A row reads (and some write) the words it needs: a block too short for them counts as none.
    static constexpr int kWordsNeeded[] = {0, 0, 0, 3, 0, 2, 0, 2, 3, 3, 0, 0, 0, 0, 2, 0, 0,
                                           2, 5, 3, 2, 1, 2, 2, 0, 2, 0, 2, 0, 2, 0, 0, 0};
    static_assert(std::size(kWordsNeeded) == kRequestLastDialog + 1);
    const std::int32_t type = request->GetType();
    std::size_t needed = 0;
    if (type >= 0 && type <= kRequestLastDialog) needed = kWordsNeeded[type] * sizeof(std::intptr_t);
    if (type == kRequestQueryExternListItem) needed += sizeof(_ExtListItem);
    if (type == kRequestPhraseAccepted) needed = sizeof(_DLGPHRASEACCEPTEDDATA);
    const bool hasBlock = request->GetSize() > 0 && request->Data() &&
        static_cast<std::size_t>(request->GetSize()) >= std::max<std::size_t>(needed, 1);
    auto ptr = [&](int i) { return reinterpret_cast<void*>(word(request, i)); };
    auto u32 = [&](int i) { return static_cast<std::uint32_t>(word(request, i)); };
    auto i32 = [&](int i) { return static_cast<std::int32_t>(word(request, i)); };
    auto text = [&](int i) { return reinterpret_cast<const char16_t*>(word(request, i)); };
    auto dataWord = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(request->Data()));
    switch (request->GetType()) {
    case kRequestStartListening: rc = s->StartListening(); break;
    case kRequestStopListening: rc = s->StopListening(); break;
    case kRequestStartPlaying: rc = hasBlock ? s->StartPlaying(ptr(0), u32(1), i32(2)) : kDlgNoData; break;
    case kRequestStopPlaying: rc = s->StopPlaying(); break;
    case kRequestStartRecording: rc = hasBlock ? s->StartRecording(ptr(0), u32(1)) : kDlgNoData; break;
    case kRequestStopRecording: {
        std::uint32_t bytes = 0;
        rc = s->StopRecording(&bytes);
        request->SetData(reinterpret_cast<void*>(static_cast<std::intptr_t>(bytes)));
        break;
    }
    case kRequestStartRecordingBaseform: rc = hasBlock ? s->StartRecordingBaseform(ptr(0), u32(1)) : kDlgNoData; break;
    case kRequestStopRecordingBaseform: {
        if (!hasBlock) {
            rc = kDlgNoData;
            break;
        }
        std::uint32_t recorded = 0;
        std::uint32_t size = 0;
        void* baseform = nullptr;
        rc = s->StopRecordingBaseform(&recorded, &size, &baseform);
        words(request)[0] = recorded;
        words(request)[1] = size;
        words(request)[2] = reinterpret_cast<std::intptr_t>(baseform);
        break;
    }
    case kRequestStartSpeaking: rc = hasBlock ? s->StartSpeaking(ptr(0), u32(1), i32(2)) : kDlgNoData; break;
    case kRequestStopSpeaking: rc = s->StopSpeaking(); break;
    case kRequestPauseSpeaking: rc = s->PauseSpeaking(); break;
    case kRequestResumeSpeaking: rc = s->ResumeSpeaking(); break;
    case kRequestSetListeningMode: rc = s->SetListeningMode(dataWord); break;
    case kRequestSpeechStateChange: {
        if (!hasBlock) {
            rc = kDlgNoData;
            break;
        }
        CDialogSpeechStateChangeEvent event(this, i32(0), i32(1));
        FireEvent(&event);
        rc = 0;
        break;
    }
    case kRequestPhraseAccepted:
        rc = hasBlock ? ProcessAcceptedPhrase(static_cast<_DLGPHRASEACCEPTEDDATA*>(request->Data())) : kDlgNoData;
        break;
    case kRequestPhraseRejected:
        rc = ProcessRejectedPhrase(hasBlock ? static_cast<const char16_t*>(request->Data()) : nullptr);
        break;
    case kRequestVocabChange: {
        if (!hasBlock) {
            rc = kDlgNoData;
            break;
        }
        CDialogVocabChangeEvent event(this, i32(0), i32(1));
        FireEvent(&event);
        rc = 0;
        break;
    }
    case kRequestAddExternListItem:
        rc = hasBlock ? s->AddExternListItem(u32(0), text(1), u32(2), ptr(3), u32(4), 1, 1, nullptr) : kDlgNoData;
        break;
    case kRequestRemExternListItem:
        rc = hasBlock ? s->RemExternListItem(u32(0), text(1), word(request, 2) != 0, 1) : kDlgNoData;
        break;
    case kRequestQueryExternListItem:
        rc = hasBlock ? s->QueryExternListItem(u32(0), text(1), reinterpret_cast<_ExtListItem*>(words(request) + 2))
                      : kDlgNoData;
        break;
    case kRequestPurgeExternList: rc = hasBlock ? s->PurgeExternList(u32(0)) : kDlgNoData; break;
    case kRequestQueryExternListCount: {
        if (!hasBlock) {
            rc = kDlgNoData;
            break;
        }
        std::uint32_t count = 0;
        rc = s->QueryExternListCount(u32(0), &count);
        words(request)[1] = count;
        break;
    }
    case kRequestStartSavingPCM: rc = hasBlock ? s->StartSavingPCM(text(0), i32(1)) : kDlgNoData; break;
    case kRequestStopSavingPCM: rc = s->StopSavingPCM(); break;
    case kRequestStartSavingRecoText: rc = hasBlock ? s->StartSavingRecoText(text(0), i32(1)) : kDlgNoData; break;
    case kRequestStopSavingRecoText: rc = s->StopSavingRecoText(); break;
    case kRequestStartSavingSPR: rc = hasBlock ? s->StartSavingSPR(text(0), i32(1)) : kDlgNoData; break;
    case kRequestStopSavingSPR: rc = s->StopSavingSPR(); break;
    case kRequestStartSavingTTS: rc = hasBlock ? s->StartSavingTTS(text(0), i32(1)) : kDlgNoData; break;
    case kRequestStopSavingTTS: rc = s->StopSavingTTS(); break;
    case kRequestSetPCMInputFile: rc = s->SetPCMInputFile(static_cast<const char16_t*>(request->Data())); break;
    case kRequestSetRecVol: rc = s->SetRecVol(dataWord); break;
    default: rc = kDlgNotHandled; break;
    }
    request->ServiceComplete(rc);
    return rc;
}

// Recognised phrases and states

std::int32_t CDialogManager::ProcessAcceptedPhrase(_DLGPHRASEACCEPTEDDATA* phrase)
{
    if (!m_services) return kDlgNoServices;
    if (!phrase) return kDlgNoData;
    char16_t* annotation = nullptr;
    std::int32_t rc = m_services->GetTranslation(phrase->vocabId, phrase->wordInfos, phrase->wordCount,
                                                 phrase->stringType, &annotation);
    std::int32_t next = ProcessCommand(phrase->vocabId, annotation);
    SetCurState(next);
    CAppSpeechServices::FreeMemory(annotation);
    return rc;
}

std::int32_t CDialogManager::SetCurState(std::int32_t stateId)
{
    if (!m_services) return kDlgNoServices;
    if (stateId == 0) return 0;
    CDialogState* target = stateId == -1 ? m_prevState : GetStateFromID(stateId);
    if (!target) return kDlgNoState;
    if (m_curState && m_curState->GetID() == target->GetID()) return 0;

    const std::int32_t* ids = nullptr;
    if (m_curState) {
        std::int32_t count = m_curState->GetVocabArray(&ids);
        for (std::int32_t i = 0; i < count; ++i) {
            if (target->ContainsVocab(ids[i])) continue;
            m_services->DisableVocab(static_cast<std::uint32_t>(ids[i]));
            if (CTranslationInfo* info = GetVocabInfoFromID(ids[i])) m_services->UnloadTranslationGrammar(info->m_name);
        }
    }
    std::int32_t rc = 0;
    std::int32_t count = target->GetVocabArray(&ids);
    for (std::int32_t i = 0; i < count; ++i) {
        if (m_curState && m_curState->ContainsVocab(ids[i])) continue;
        if (CTranslationInfo* info = GetVocabInfoFromID(ids[i])) {
            char16_t path[CAppSpeechServices::kPathChars] = {};
            std::uint32_t length = CAppSpeechServices::kPathChars;
            m_services->GetDataPath(path, &length);
            std::size_t used = length16(path);
            appendCut(path, std::size(path), &used, u"\\");
            appendCut(path, std::size(path), &used, info->m_name);
            appendCut(path, std::size(path), &used, u".fst");
            if (m_services->LoadTranslationGrammar(info->m_name, info->m_external ? nullptr : path, info->m_ids,
                                                   info->m_count) != 0) {
                rc = kDlgGrammar;
            }
        }
        if (m_services->EnableVocab(static_cast<std::uint32_t>(ids[i])) != 0) rc = kDlgEnable;
    }
    m_prevState = m_curState;
    m_curState = target;
    DialogStateChanged(m_prevState, m_curState);
    return rc;
}

std::int32_t CDialogManager::SetListeningMode(std::int32_t mode)
{
    if (!m_services) return kDlgNoServices;
    _ESRAttrs esr{};
    m_services->GetESRAttrs(&esr);
    if (static_cast<std::int32_t>(esr.ListeningMode) == mode) return 0;
    esr.ListeningMode = static_cast<std::uint32_t>(mode);
    esr.ulValid |= ESR_ATTR_LISTENING_MODE;

    char16_t locale[CAppSpeechServices::kLocaleChars] = {};
    char16_t acoustic[CAppSpeechServices::kAcousticChars] = {};
    char16_t path[CAppSpeechServices::kPathChars] = {};
    std::uint32_t length = CAppSpeechServices::kLocaleChars;
    m_services->GetLocale(locale, &length);
    length = CAppSpeechServices::kAcousticChars;
    m_services->GetAcousticID(acoustic, &length);
    length = CAppSpeechServices::kPathChars;
    m_services->GetDataPath(path, &length);
    _ESRPCMAttrs pcm{};
    _AudioAttrs audio{};
    _TTSAttrs tts{};
    _ESRInitializationData init{};
    m_services->GetESRPCMAttrs(&pcm);
    m_services->GetAudioAttrs(&audio);
    m_services->GetTTSAttrs(&tts);
    m_services->GetESRInitData(&init);
    const std::uint32_t engineBase = m_services->GetEngineDataBaseID();
    const std::uint32_t vocabsBase = m_services->GetVocabsDataBaseID();

    m_services->RemoveEventListener(this);
    delete m_services;
    m_services = CreateSpeechServices();
    if (!m_services) return kDlgNoMemory;
    if (m_services->AddEventListener(this) != 0) {
        delete m_services;
        m_services = nullptr;
        return kDlgRegister;
    }
    if (m_services->Initialize(locale, acoustic, path, &esr, &pcm, &audio, &tts, &init, engineBase, vocabsBase) != 0) {
        m_services->RemoveEventListener(this);
        delete m_services;
        m_services = nullptr;
        return kDlgServicesFailed;
    }
    return 0;
}
