// The text-to-speech service: the speaking instance for waiting speech, the TTS service thread with its own
// instance for speech that does not wait, and the speaking states 7 to 10.
//
//   7 not speaking --speak--> 8 speaking --pause--> 9 paused --resume--> 10 resumed
//   8/10 --end or stop--> 7 (flag 1 for a stop);  9 --stop--> 7
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ce/codepage.h"
#include "services/engine_calls.h"
#include "services/services_internal.h"
#include "speech/app_speech_services.h"

namespace {

enum TtsCommand : std::int32_t { kSpeak = 1, kStop = 2, kPause = 3, kResume = 4 };

constexpr std::uint32_t kThreadStack = 65536;
constexpr std::uint32_t kPollMs = 100;
// The synthesis host offers only dialect 1 of language 6; "zh_cn" is served by the same engine as "zh_tw".
constexpr std::uint32_t kZhCn = 0x60801;
constexpr std::uint32_t kZhTw = 0x60801;

// Synthesis parameters.
constexpr std::int32_t kParamAnnotations = 1;
constexpr std::int32_t kParamBufCount = 13;
constexpr std::int32_t kParamBufSize = 14;
constexpr std::int32_t kParamPreRollCount = 15;
constexpr std::int32_t kParamPreRollSize = 16;
constexpr std::int32_t kParamLanguage = 9;
constexpr std::int32_t kTextFormUtf16 = 8;  // bits 8-15 of the language code

void setParams(void* instance, const _TTSAttrs* attrs)
{
    const speech::EngineCalls& c = speech::engineCalls();
    if (!c.vsxSetParam) return;
    const _TTSAttrs none{};
    if (!attrs) attrs = &none;
    c.vsxSetParam(instance, kParamAnnotations, 1);
    std::int32_t preRollSize = attrs->ulFlags & kTtsPreRollBufSize
        ? static_cast<std::int32_t>(attrs->PreRollBufSize)
        : 3 * speech::callOr<std::int32_t>(0, c.vsxGetParam, instance, kParamPreRollSize);
    c.vsxSetParam(instance, kParamPreRollSize, preRollSize);
    std::int32_t preRollCount = attrs->ulFlags & kTtsPreRollBufCount
        ? static_cast<std::int32_t>(attrs->PreRollBufCount)
        : speech::callOr<std::int32_t>(0, c.vsxGetDefaultParam, kParamPreRollCount) + 1;
    c.vsxSetParam(instance, kParamPreRollCount, preRollCount);
    if (attrs->ulFlags & kTtsBufSize) c.vsxSetParam(instance, kParamBufSize, static_cast<std::int32_t>(attrs->BufSize));
    if (attrs->ulFlags & kTtsBufCount) {
        c.vsxSetParam(instance, kParamBufCount, static_cast<std::int32_t>(attrs->BufCount));
    }
}

void* makeInstance(std::uint32_t code)
{
    const speech::EngineCalls& c = speech::engineCalls();
    if (code == 0) return c.vsxNew ? c.vsxNew() : nullptr;
    return c.vsxNewEx ? c.vsxNewEx(code) : nullptr;
}

void deleteInstance(void* instance)
{
    if (instance && speech::engineCalls().vsxDelete) speech::engineCalls().vsxDelete(instance);
}

bool vsx(bool (*fn)(void*), void* instance) { return fn && fn(instance); }

// Adds a terminated text of the locale's engine string type. An instance whose language code takes UTF-16
// text (text form 8, as vsxNew makes every instance) would read 8-bit text two bytes at a time, past its
// end; it is given a UTF-16 copy, and an 8-bit instance an 8-bit copy of UTF-16 text.
bool addText(void* instance, const void* text, bool textIsUtf16)
{
    const speech::EngineCalls& c = speech::engineCalls();
    if (!c.vsxAddText) return false;
    const std::int32_t code = speech::callOr<std::int32_t>(-1, c.vsxGetParam, instance, kParamLanguage);
    const bool takesUtf16 = code >= 0 && ((code >> 8) & 0xFF) == kTextFormUtf16;
    if (!text || textIsUtf16 == takesUtf16) return c.vsxAddText(instance, text);
    if (takesUtf16) {
        const auto* narrow = static_cast<const char*>(text);
        const int units = MultiByteToWideChar(CP_ACP, 0, narrow, -1, nullptr, 0);
        if (units <= 0) return false;
        std::vector<char16_t> wide(static_cast<std::size_t>(units) + 1, u'\0');
        MultiByteToWideChar(CP_ACP, 0, narrow, -1, wide.data(), units);
        return c.vsxAddText(instance, wide.data());
    }
    const auto* wide = static_cast<const char16_t*>(text);
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    std::vector<char> narrow(static_cast<std::size_t>(bytes) + 1, '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow.data(), bytes, nullptr, nullptr);
    return c.vsxAddText(instance, narrow.data());
}

// The thread's loop is called directly, not through the object's virtual table: the object may already be
// in its destructor, which rewrites that table, when a thread that was just started first runs.
void ttsEntry(void* services)
{
    auto* self = static_cast<CAppSpeechServices*>(services);
    OsuThreadExit(static_cast<std::uint32_t>(self->CAppSpeechServices::TtsServiceThread()));
}

}  // namespace

std::int32_t CAppSpeechServices::InitTTS(const _TTSAttrs* attrs)
{
    const std::u16string_view locale(m_locale);
    std::uint32_t code = locale == u"zh_cn" ? kZhCn : locale == u"zh_tw" ? kZhTw : 0;
    m_speakingInstance = makeInstance(code);
    if (!m_speakingInstance) return kAssNoInstance;
    setParams(m_speakingInstance, attrs);
    if (OsuEventOpen(&m_ttsCommandEvent) == 0) {
        OsuEventOpen(&m_ttsEndEvent);
        if (OsuThreadCreate(&ttsEntry, this, 0, kThreadStack, &m_ttsThread) != 0) m_ttsThread = 0;
    }
    return 0;
}

std::int32_t CAppSpeechServices::UninitTTS()
{
    deleteInstance(m_speakingInstance);
    m_speakingInstance = nullptr;
    m_ttsQuit = 1;
    bool ended = m_ttsThread == 0;
    if (m_ttsThread && m_ttsCommandEvent) {
        m_ttsCommand = kStop;
        OsuEventPost(m_ttsCommandEvent);
        // Each check waits its pause out only while the thread goes on; its end wakes the wait at once.
        for (std::int32_t i = 0; i < m_ttsQuitChecks && !ended; ++i) {
            if (m_ttsEndEvent) {
                ended = OsuEventWait(m_ttsEndEvent, m_ttsQuitCheckMs) == 0;
            } else {
                if (m_ttsQuit) OsuSleep(m_ttsQuitCheckMs);
                ended = !m_ttsQuit;
            }
        }
    }
    // A thread that cleared the flag just after the last check is about to post: its post is awaited before
    // the event is closed. A thread still running is terminated and touches nothing of this object again.
    if (!ended && !m_ttsQuit && m_ttsEndEvent) OsuEventWait(m_ttsEndEvent, m_ttsQuitCheckMs);
    std::free(m_ttsText);
    m_ttsText = nullptr;
    if (m_ttsQuit && m_ttsThread) OsuThreadTerminate(m_ttsThread);
    m_ttsThread = 0;
    OsuEventClose(m_ttsEndEvent);
    m_ttsEndEvent = nullptr;
    OsuEventClose(m_ttsCommandEvent);
    m_ttsCommandEvent = nullptr;
    OsuEventClose(m_ttsReplyEvent);
    m_ttsReplyEvent = nullptr;
    return 0;
}

std::int32_t CAppSpeechServices::TtsServiceThread()
{
    const speech::EngineCalls& c = speech::engineCalls();
    std::int32_t rc = 0;
    while (!m_ttsQuit) {
        if (!m_threadInstance) {
            m_threadInstance = makeInstance(0);
            if (!m_threadInstance) {
                rc = kAssNoInstance;
                break;
            }
            setParams(m_threadInstance, nullptr);
        }
        std::int32_t wait = OsuEventWait(m_ttsCommandEvent, m_ttsIdleMs);
        if (wait == OSU_TIMEOUT) {
            deleteInstance(m_threadInstance);
            m_threadInstance = nullptr;
            continue;
        }
        if (wait != 0) {
            rc = kAssTimeout;
            break;
        }
        bool running = false;
        if (m_ttsCommand == kSpeak) {
            if (addText(m_threadInstance, m_ttsText, m_ttsTextUtf16) && vsx(c.vsxSynthesize, m_threadInstance)) {
                SetSpeakingState(kSpeechSpeaking, 0);
                running = true;
            }
        } else if (m_ttsCommand == kResume) {
            if (c.vsxPause && c.vsxPause(m_threadInstance, 0)) {
                SetSpeakingState(kSpeechResumed, 0);
                running = true;
            }
        }
        while (!m_ttsQuit) {
            // The pending claim is given up before "not speaking" is reported, so a listener that starts the
            // next text on that report is not refused as busy.
            if (!running) {
                m_ttsPending = 0;
                SetSpeakingState(kSpeechNotSpeaking, 0);
                break;
            }
            if (m_ttsCommand == kStop) {
                if (vsx(c.vsxStop, m_threadInstance)) {
                    m_ttsPending = 0;
                    SetSpeakingState(kSpeechNotSpeaking, 1);
                }
                break;
            }
            if (m_ttsCommand == kPause) {
                if (c.vsxPause && c.vsxPause(m_threadInstance, 1)) SetSpeakingState(kSpeechPaused, 0);
                break;
            }
            if (vsx(c.vsxSpeaking, m_threadInstance)) {
                // The poll interval is the longest wait: a notification (the end of speech among them) wakes
                // the thread to poll at once.
                if (!c.vsxWaitNotification) {
                    OsuSleep(kPollMs);
                } else {
                    c.vsxWaitNotification(m_threadInstance, kPollMs);
                }
            } else {
                running = false;
            }
        }
    }
    deleteInstance(m_threadInstance);
    m_threadInstance = nullptr;
    // Once the quit flag is clear shut-down may free this object: the end event is taken before and posted
    // last (shut-down closes it only after it has seen the post).
    OsuEvent ended = m_ttsEndEvent;
    m_ttsQuit = 0;
    OsuEventPost(ended);
    return rc;
}

std::int32_t CAppSpeechServices::StartSpeaking(const void* text, std::uint32_t size, std::int32_t wait)
{
    return speakText(text, size, GetEStringType() == kEStringUtf16, wait);
}

std::int32_t CAppSpeechServices::StartSpeakingUtf16(const char16_t* text, std::uint32_t size, std::int32_t wait)
{
    return speakText(text, size, true, wait);
}

std::int32_t CAppSpeechServices::speakText(const void* text, std::uint32_t size, bool utf16, std::int32_t wait)
{
    if (m_ttsPattern && text) {
        const std::u16string name = speech::formatNumbered(m_ttsPattern, m_ttsCounter++);
        if (std::FILE* file = std::fopen(speech::hostPath(name.c_str()).c_str(), "at+")) {
            if (GetEStringType() == kEStringUtf16) {
                std::fwrite(text, 2, speech::length16(static_cast<const char16_t*>(text)), file);
            } else if (utf16) {
                // The file keeps the locale's single-byte text, as every other reply in it.
                const auto* wide = static_cast<const char16_t*>(text);
                const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
                if (bytes > 0) {
                    std::vector<char> narrow(static_cast<std::size_t>(bytes) + 1, '\0');
                    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow.data(), bytes, nullptr, nullptr);
                    std::fputs(narrow.data(), file);
                }
            } else {
                std::fputs(static_cast<const char*>(text), file);
            }
            std::fclose(file);
        }
    }
    if (!m_speakingInstance) return kAssNoDevice;
    if (!text) return 0;
    if (m_speakingState != kSpeechNotSpeaking || m_ttsPending) return kAssBusySpeaking;
    const speech::EngineCalls& c = speech::engineCalls();
    if (wait) {
        if (!addText(m_speakingInstance, text, utf16)) return kAssAddText;
        if (!vsx(c.vsxSynthesize, m_speakingInstance)) return kAssSynthesize;
        SetSpeakingState(kSpeechSpeaking, 0);
        vsx(c.vsxSynchronize, m_speakingInstance);
        SetSpeakingState(kSpeechNotSpeaking, 0);
        return 0;
    }
    // One utterance at a time: the pending flag keeps a second call from replacing the buffer the thread
    // is about to read, before the thread has reported speaking.
    std::int32_t idle = 0;
    if (!m_ttsPending.compare_exchange_strong(idle, 1)) return kAssBusySpeaking;
    // Two zero bytes past the copy: a text given without its terminator still ends.
    void* copy = std::calloc(static_cast<std::size_t>(size) + 2, 1);
    if (!copy) {
        m_ttsPending = 0;
        return kAssNoMemory;
    }
    std::memcpy(copy, text, size);
    std::free(m_ttsText);
    m_ttsText = copy;
    m_ttsTextUtf16 = utf16;
    m_ttsCommand = kSpeak;
    if (OsuEventPost(m_ttsCommandEvent) != 0) {
        m_ttsPending = 0;
        return kAssTimeout;
    }
    return 0;
}

std::int32_t CAppSpeechServices::StopSpeaking()
{
    m_ttsReplyEvent = nullptr;
    if (!m_threadInstance) return kAssNoDevice;
    if (m_speakingState == kSpeechNotSpeaking) return 0;
    OsuEvent reply = nullptr;
    if (OsuEventOpen(&reply) != 0) return kAssTimeout;
    m_awaitedSpeakingState = kSpeechNotSpeaking;
    m_ttsReplyEvent = reply;
    m_ttsCommand = kStop;
    std::int32_t rc = 0;
    if (m_speakingState == kSpeechPaused && OsuEventPost(m_ttsCommandEvent) != 0) {
        rc = kAssTimeout;
    } else if (OsuEventWait(reply, speech::kReplyWaitMs) != 0) {
        rc = kAssTimeout;
    }
    dropReply(m_ttsReplyEvent, reply);
    return rc;
}

std::int32_t CAppSpeechServices::PauseSpeaking()
{
    if (!m_threadInstance) return kAssNoDevice;
    if (m_speakingState == kSpeechPaused) return 0;
    if (m_speakingState == kSpeechNotSpeaking) return kAssNotSpeaking;
    m_ttsCommand = kPause;
    return 0;
}

std::int32_t CAppSpeechServices::ResumeSpeaking()
{
    if (!m_threadInstance) return kAssNoDevice;
    if (m_speakingState != kSpeechPaused) return kAssNotPaused;
    m_ttsCommand = kResume;
    return OsuEventPost(m_ttsCommandEvent) == 0 ? 0 : kAssTimeout;
}

void CAppSpeechServices::SetSpeakingState(std::int32_t state, std::int32_t flag)
{
    if (state == m_speakingState) return;
    m_speakingState = state;
    CAppSpeechEvent event{this, kSpeechEventStateChange, state, flag, 0};
    FireEvent(&event);
    postReply(m_ttsReplyEvent, m_awaitedSpeakingState, state, 0);
}

std::int32_t CAppSpeechServices::TtsEventCB(std::int32_t message, std::int32_t value)
{
    if (message == 2) {
        m_speakingState = value == 2 ? kSpeechNotSpeaking : kSpeechSpeaking;
        CAppSpeechEvent event{this, kSpeechEventStateChange, m_speakingState, 0, 0};
        FireEvent(&event);
    }
    return 1;
}
