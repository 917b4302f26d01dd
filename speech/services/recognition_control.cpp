// Recognition control and speech events: listeners, event firing, listening, vocabulary switching, the
// recognition service's callbacks and the recognised-phrase queries.
#include <chrono>
#include <thread>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ce/codepage.h"
#include "services/engine_calls.h"
#include "services/services_internal.h"
#include "speech/app_speech_services.h"

namespace {

// Links the application to the recogniser in both directions: methods start and stop listening,
// switch vocabularies and query phrases, while callbacks bring back states, errors and results. A
// result enters through recoResult, which finds the object in the user pointer given at
// registration, and leaves as an event through FireEvent. Starting and stopping wait on a reply
// event that the state callback serves. The data lock guards the listener slots, and m_vocabLock
// the list of installed vocabularies.
void recoResult(uint32_t engine, int32_t flag, uint32_t vocabSet, uint32_t vocabId, _ESRRecoResult* result, void* user)
{
    static_cast<CAppSpeechServices*>(user)->EsrRecoResultCB(engine, flag, vocabSet, vocabId, result);
}

// A new UTF-16 copy of single-byte text of `bytes` bytes (terminator not needed).
char16_t* widen(const char* text, std::uint32_t bytes)
{
    // The search for the end stops at `bytes`, so text without a terminator is not read past its
    // size. The zeroed buffer also ends the text early when a double-byte code page yields fewer
    // units than bytes. The caller frees the copy.
    std::size_t n = strnlen(text, bytes);
    auto* wide = static_cast<char16_t*>(std::calloc(n + 1, sizeof(char16_t)));
    if (!wide) return nullptr;
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(n), wide, static_cast<int>(n + 1));
    wide[n] = 0;
    return wide;
}

}  // namespace

void CAppSpeechEventAdapter::AppSpeechEventOccurred(CAppSpeechEvent* event)
{
    if (!event) return;
    // The meaning of value1 to value3 depends on the type, and the code that fires an event must
    // pack them in the order unpacked here. Types not listed are ignored.
    switch (event->type) {
    case kSpeechEventStateChange:
        StateChangeOccurred(event->source, static_cast<std::int32_t>(event->value1),
                            static_cast<std::int32_t>(event->value2));
        break;
    case kSpeechEventAccepted:
        CommandAccepted(event->source, static_cast<std::uint32_t>(event->value1),
                        static_cast<std::uint32_t>(event->value2), reinterpret_cast<_ESRRecoResult*>(event->value3));
        break;
    case kSpeechEventRejected:
        CommandRejected(event->source, static_cast<std::uint32_t>(event->value1),
                        static_cast<std::uint32_t>(event->value2), reinterpret_cast<_ESRRecoResult*>(event->value3));
        break;
    case kSpeechEventTraceMessage:
        TraceMessageOccurred(event->source, static_cast<std::int32_t>(event->value1),
                             reinterpret_cast<const char16_t*>(event->value2));
        break;
    case kSpeechEventVocabChange:
        VocabChangeOccurred(event->source, static_cast<std::int32_t>(event->value1),
                            static_cast<std::int32_t>(event->value2));
        break;
    default: break;
    }
}

// Listeners

std::int32_t CAppSpeechServices::AddEventListener(IAppSpeechEventListener* listener)
{
    if (!listener) return kAssNoListener;
    if (!lockData()) return kAssTimeout;
    // Assumes a full table until an empty slot turns up. A listener already present is not looked
    // for: added twice, it takes two slots, hears each event twice and needs two removals.
    std::int32_t rc = kAssListenersFull;
    for (auto& slot : m_listeners) {
        if (!slot) {
            slot = listener;
            rc = 0;
            break;
        }
    }
    unlockData();
    return rc;
}

std::int32_t CAppSpeechServices::RemoveEventListener(IAppSpeechEventListener* listener)
{
    if (!lockData()) return kAssTimeout;
    std::int32_t rc = kAssNoListener;
    for (auto& slot : m_listeners) {
        if (listener && slot == listener) {
            slot = nullptr;
            rc = 0;
            break;
        }
    }
    unlockData();
    return rc;
}

void CAppSpeechServices::FireEvent(CAppSpeechEvent* event)
{
    // Listeners run on the firing thread with the data lock held, so a slow one holds back other
    // threads that want the listener table or the translation grammars. If the lock cannot be had,
    // the event is dropped.
    if (!event || !lockData()) return;
    for (IAppSpeechEventListener* listener : m_listeners) {
        if (listener) listener->AppSpeechEventOccurred(event);
    }
    unlockData();
}

void CAppSpeechServices::TraceMessage(std::int32_t number, const char* text, ...)
{
    if (!text) return;
    char16_t* wide = widen(text, static_cast<std::uint32_t>(std::strlen(text)));
    if (!wide) return;
    CAppSpeechEvent event{this, kSpeechEventTraceMessage, number, reinterpret_cast<std::intptr_t>(wide), 0};
    FireEvent(&event);
    // The text lives only as long as FireEvent runs; a listener that wants to keep it must copy
    // it.
    std::free(wide);
}

// Listening

std::int32_t CAppSpeechServices::StartListening()
{
    // Withdraws any earlier reply event first, so that a state callback arriving during the checks
    // below has none to answer.
    m_recoReplyEvent = nullptr;
    if (!m_recorder) return kAssNoDevice;
    // Paused speech does not block listening; only the speaking and resumed states do.
    if (m_speakingState == kSpeechSpeaking || m_speakingState == kSpeechResumed) return kAssSpeaking;
    if (m_recoState == 2 || m_recoState == 3) return 0;
    OsuEvent reply = nullptr;
    if (OsuEventOpen(&reply) != 0) return kAssTimeout;
    // The awaited state is set before the event is published, and both before the recogniser is
    // called, because the state callback may come before that call returns. Published later, the
    // reply could be missed and the wait would run its full 5000 ms.
    m_awaitedRecoState = 2;
    m_recoReplyEvent = reply;
    std::int32_t rc = 0;
    if (SPEECH_ESR(recoStartListening, m_engine, 0u) != 0) {
        rc = kAssStartListening;
    } else if (OsuEventWait(reply, speech::kReplyWaitMs) != 0) {
        rc = kAssTimeout;
    }
    // Reached on success, refusal and timeout alike, so the member does not keep an event whose
    // waiter has gone.
    dropReply(m_recoReplyEvent, reply);
    return rc;
}

std::int32_t CAppSpeechServices::StopListening()
{
    m_recoReplyEvent = nullptr;
    if (!m_recorder) return kAssNoDevice;
    // State 1 is the one awaited below; if it already holds, no change would come to end the wait.
    if (m_recoState == 1) return 0;
    OsuEvent reply = nullptr;
    if (OsuEventOpen(&reply) != 0) return kAssTimeout;
    m_awaitedRecoState = 1;
    m_recoReplyEvent = reply;
    std::int32_t rc = 0;
    if (SPEECH_ESR(recoStopListening, m_engine) != 0) {
        rc = kAssStopListening;
    } else if (OsuEventWait(reply, speech::kReplyWaitMs) != 0) {
        rc = kAssTimeout;
    }
    dropReply(m_recoReplyEvent, reply);
    return rc;
}

std::int32_t CAppSpeechServices::SetListeningMode(std::int32_t mode)
{
    _ESRAttrs attrs{};
    // Only the listening mode is marked valid, which keeps the zeros in the other fields from
    // being taken as settings.
    attrs.ulValid = ESR_ATTR_LISTENING_MODE;
    attrs.ListeningMode = static_cast<std::uint32_t>(mode);
    if (SPEECH_ESR(setAttrs, m_engine, &attrs) != 0) return kAssModeRefused;
    // With all bits set, every attribute is asked for, so the cached copy also shows what the
    // recogniser changed along with the mode. The return value reports the setting alone, not this
    // refresh.
    m_esrAttrs.ulValid = 0xFFFFFFFFu;
    SPEECH_ESR(getAttrs, m_engine, &m_esrAttrs);
    return 0;
}

// Recognition service callbacks

void CAppSpeechServices::EsrRecoStateCB(std::uint32_t, std::int32_t, std::int32_t newState)
{
    m_recoState = newState;
    const std::int32_t listening = (newState == 2 || newState == 3) ? kSpeechListening : kSpeechNotListening;
    // States 2 and 3 both count as listening, so a step from 2 to 3 fires no event. The reply
    // below is still handled, since it depends on the exact state.
    if (listening != m_listeningState) {
        m_listeningState = listening;
        CAppSpeechEvent event{this, kSpeechEventStateChange, listening, 0, 0};
        FireEvent(&event);
    }
    postReply(m_recoReplyEvent, m_awaitedRecoState, newState, -1);
}

std::uint32_t CAppSpeechServices::EsrRecoErrorCB(std::uint32_t, std::uint32_t code)
{
    m_recoError = code;
    return 1;
}

std::int32_t CAppSpeechServices::EsrRecoResultCB(std::uint32_t, std::int32_t flag, std::uint32_t vocabSet,
                                                 std::uint32_t vocabId, _ESRRecoResult* result)
{
    // With a pattern set, the text of each result is appended to a numbered file whatever its
    // flag. The counter moves on only when a phrase was obtained.
    if (m_recoTextPattern) {
        char16_t* text = nullptr;
        if (GetRecoPhrase(vocabSet, vocabId, result, &text) == 0 && text) {
            const std::u16string name = speech::formatNumbered(m_recoTextPattern, m_recoTextCounter++);
            if (std::FILE* file = std::fopen(speech::hostPath(name.c_str()).c_str(), "at+")) {
                // Allows four bytes for each UTF-16 unit plus one for the terminator: ten units
                // give a limit of 41, which is 40 bytes of text.
                const std::string narrow = speech::narrow(text, speech::length16(text) * 4 + 1);
                std::fputs(narrow.c_str(), file);
                std::fclose(file);
            }
        }
        FreeMemory(text);
    }
    m_lastResult = flag;
    // Other flags are kept in m_lastResult but reach no listener. The audio adjustment data is
    // saved for accepted results only, after the listeners have run.
    if (flag == 0 || flag == 1) {
        CAppSpeechEvent event{this, flag == 0 ? kSpeechEventAccepted : kSpeechEventRejected,
                              static_cast<std::intptr_t>(vocabSet), static_cast<std::intptr_t>(vocabId),
                              reinterpret_cast<std::intptr_t>(result)};
        FireEvent(&event);
        if (flag == 0) SaveAudioAdjustmentData();
    }
    return 0;
}

// Vocabularies

namespace {

// With recognition suspended the recogniser is busy only while an utterance ends: a second at most.
constexpr int kCommitTries = 20;

}  // namespace

std::int32_t CAppSpeechServices::EnableVocab(std::uint32_t vocabId)
{
    CAppSpeechEvent event{this, kSpeechEventVocabChange, static_cast<std::intptr_t>(vocabId), 1, 0};
    std::int32_t state = 0;
    // A recogniser in state 2 is suspended for the change. No path returns before the matching
    // resume at the end, so a failure does not leave it suspended.
    if (SPEECH_ESR(recoQueryState, m_engine, &state) == 0 && state == 2) SPEECH_ESR(recoSuspend, m_engine);
    // The answer picks the route: kAssNoList means an ordinary vocabulary, which is registered and
    // enabled below; 0 or kAssListHasItems means an external list, which needs neither. Any other
    // code goes back to the caller.
    std::int32_t rc = LoadExternList(vocabId);
    if (rc == kAssListHasItems || m_listCommitPending) {
        // A list loaded or changed while the recogniser was busy (the name loader reads it early) could not
        // be committed then; with recognition suspended its words reach the engine now.
        CommitListChanges(kCommitTries);
        if (rc == kAssListHasItems) rc = 0;
    }
    if (rc == kAssNoList) {
        std::uint32_t registered = SPEECH_ESR(recoRegisterVocab, m_engine, m_vocabSet, vocabId, &recoResult, this);
        // Refused for a list without committed words: the commit the recogniser refused while it was busy is
        // tried again, then the registration that failed with it.
        if (registered == ESR_RC_VOCAB_DOES_NOT_FIT && CommitListChanges(kCommitTries) == 0) {
            registered = SPEECH_ESR(recoRegisterVocab, m_engine, m_vocabSet, vocabId, &recoResult, this);
        }
        // If registration stays refused, rc still holds kAssNoList and that is what the caller
        // receives.
        if (registered == 0) {
            if (SPEECH_ESR(recoEnableVocab, m_engine, m_vocabSet, vocabId) != 0) {
                // Takes the registration back, so that a vocabulary that could not be enabled does
                // not stay registered without an entry in m_installedVocabs.
                SPEECH_ESR(recoUnregisterVocab, m_engine, m_vocabSet, vocabId, nullptr);
                rc = kAssVocabEnable;
            } else {
                std::lock_guard<std::mutex> lock(m_vocabLock);
                m_installedVocabs.push_back(vocabId);
                rc = 0;
            }
        }
    }
    // Fired before recognition resumes, so listeners know of the vocabulary before results from it
    // can arrive.
    if (rc == 0) FireEvent(&event);
    if (SPEECH_ESR(recoQueryState, m_engine, &state) == 0 && state == 3) SPEECH_ESR(recoResume, m_engine);
    return rc;
}

std::uint32_t CAppSpeechServices::CommitListChanges(int tries)
{
    constexpr auto kWait = std::chrono::milliseconds(50);
    std::uint32_t esr = 0;
    for (int attempt = 1;; ++attempt) {
        esr = SPEECH_ESR0(vmgrCommitBaseformChanges);
        // Only the busy answer is worth another try. The last try is not followed by a pause: 20
        // tries wait 19 times 50 ms, 950 ms in all, and one try does not wait.
        if (esr != ESR_RC_SERVICE_STATE || attempt >= tries) break;
        std::this_thread::sleep_for(kWait);
    }
    // Remembers a commit refused as busy, so that the next EnableVocab, for whatever vocabulary,
    // tries it again. Success or any other error clears the mark.
    m_listCommitPending = esr == ESR_RC_SERVICE_STATE;
    return esr;
}

std::int32_t CAppSpeechServices::DisableVocab(std::uint32_t vocabId)
{
    CAppSpeechEvent event{this, kSpeechEventVocabChange, static_cast<std::intptr_t>(vocabId), 0, 0};
    // External lists were never registered with the recogniser by EnableVocab, so for them only
    // the event is fired.
    if (!GetExtListFromID(vocabId)) {
        std::int32_t state = 0;
        if (SPEECH_ESR(recoQueryState, m_engine, &state) == 0 && state == 2) SPEECH_ESR(recoSuspend, m_engine);
        std::int32_t rc = 0;
        // Undoes EnableVocab in reverse order. The id leaves m_installedVocabs only when both
        // steps succeed; after a failure it stays listed.
        if (SPEECH_ESR(recoDisableVocab, m_engine, m_vocabSet, vocabId) != 0) {
            rc = kAssVocabDisable;
        } else if (SPEECH_ESR(recoUnregisterVocab, m_engine, m_vocabSet, vocabId, nullptr) != 0) {
            rc = kAssVocabUninstall;
        } else {
            std::lock_guard<std::mutex> lock(m_vocabLock);
            std::erase(m_installedVocabs, vocabId);
        }
        if (SPEECH_ESR(recoQueryState, m_engine, &state) == 0 && state == 3) SPEECH_ESR(recoResume, m_engine);
        if (rc != 0) return rc;
    }
    FireEvent(&event);
    return 0;
}

// Phrase queries

std::int32_t CAppSpeechServices::GetRecoPhrase(std::uint32_t vocabSet, std::uint32_t vocabId, _ESRRecoResult* result,
                                               char16_t** text)
{
    if (!text) return kAssPhraseQuery;
    *text = nullptr;
    std::uint32_t size = 0;
    std::int32_t type = 0;
    // The first call passes no buffer and only learns the size in bytes; the second fills a buffer
    // of that size. An empty phrase counts as a failure.
    if (SPEECH_ESR(vmgrQueryPhraseText, vocabSet, vocabId, result, nullptr, &size, &type) != 0 || size == 0) {
        return kAssPhraseQuery;
    }
    // One spare terminator unit, so that a text the recogniser did not terminate still ends.
    auto* buffer = static_cast<char*>(std::calloc(size + 2, 1));
    if (!buffer) return kAssNoMemory;
    std::uint32_t filled = size;
    if (SPEECH_ESR(vmgrQueryPhraseText, vocabSet, vocabId, result, buffer, &filled, &type) != 0) {
        std::free(buffer);
        return kAssPhraseQuery;
    }
    // UTF-16 text is handed over in the buffer itself, other text as a widened copy with the
    // buffer freed. Either way the caller owns the result.
    if (type == kEStringUtf16) {
        *text = reinterpret_cast<char16_t*>(buffer);
        return 0;
    }
    char16_t* wide = widen(buffer, size);
    std::free(buffer);
    if (!wide) return kAssNoMemory;
    *text = wide;
    return 0;
}

std::int32_t CAppSpeechServices::GetRecoPhraseInfo(std::uint32_t vocabSet, std::uint32_t vocabId,
                                                   _ESRRecoResult* result, void* text, std::uint32_t* textSize,
                                                   _ESRWordInfo* words, std::uint32_t* wordsSize,
                                                   std::int32_t* wordCount, std::int32_t* stringType)
{
    // Meant to be called twice: first without buffers to get the sizes and the word count, then
    // with both buffers and those values passed back in. If only one buffer is given, it is left
    // unfilled and the call is a size query.
    const bool fill = text && words;
    std::uint32_t textBytes = textSize ? *textSize : 0;
    std::uint32_t infoBytes = wordsSize ? *wordsSize : 0;
    // Filling: the array holds the count a size query gave, the texts and baseforms follow it.
    std::uint32_t count = fill && wordCount && *wordCount > 0 ? static_cast<std::uint32_t>(*wordCount) : 0;
    std::int32_t type = 0;
    if (SPEECH_ESR(vmgrQueryPhraseText, vocabSet, vocabId, result, fill ? text : nullptr, &textBytes, &type) != 0 ||
        SPEECH_ESR(vmgrQueryPhraseInfo, vocabSet, vocabId, result, fill ? words : nullptr, &count, &infoBytes, &type) !=
            0) {
        return kAssPhraseQuery;
    }
    // The outputs are written only after both queries succeed; on failure the caller's values
    // stand.
    if (textSize) *textSize = textBytes;
    if (wordsSize) *wordsSize = infoBytes;
    if (wordCount) *wordCount = static_cast<std::int32_t>(count);
    if (stringType) *stringType = type;
    return 0;
}
