// Capture, playback and recording control: the recogniser's audio callback, the PCM input file fed by the
// supply thread in place of the microphone, playback, and the numbered recordings to files.
//
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <new>

#include "services/engine_calls.h"
#include "services/services_internal.h"
#include "speech/app_speech_services.h"
#include "services/audio_devices.h"

namespace {

constexpr std::uint32_t kSupplyBlock = 2200;  // 100 ms at 11025 Hz, 16-bit mono
constexpr std::uint32_t kSupplyPaceMs = 50;
constexpr int kTailPasses = 100;
constexpr std::uint32_t kCaptureFileBytes = 256000;
constexpr std::uint32_t kThreadStack = 65536;

constexpr char16_t kDefaultPcm[] = u"\\Program Files\\quintara\\kelvane\\reco%i.pcm";
constexpr char16_t kDefaultRecoText[] = u"\\Program Files\\quintara\\kelvane\\reco%i.txt";
constexpr char16_t kDefaultTts[] = u"\\Program Files\\quintara\\kelvane\\resp%i.txt";
constexpr char16_t kDefaultSpr[] = u"\\Program Files\\quintara\\kelvane\\resp%i.spr";

std::int32_t startSaving(char16_t** pattern, std::int32_t* counter, const char16_t* given, const char16_t* fallback,
                         std::int32_t first)
{
    char16_t* copy = speech::duplicate16(given ? given : fallback);
    if (!copy) return kAssNoMemory;
    std::free(*pattern);
    *pattern = copy;
    if (first >= 0) *counter = first;
    return 0;
}

std::int32_t stopSaving(char16_t** pattern)
{
    std::free(*pattern);
    *pattern = nullptr;
    return 0;
}

void supplyEntry(void* services)
{
    OsuThreadExit(static_cast<std::uint32_t>(static_cast<CAppSpeechServices*>(services)->PcmSupplyThread()));
}

}  // namespace

std::int32_t CAppSpeechServices::StartSavingPCM(const char16_t* pattern, std::int32_t first)
{
    return startSaving(&m_pcmPattern, &m_pcmCounter, pattern, kDefaultPcm, first);
}
std::int32_t CAppSpeechServices::StopSavingPCM() { return stopSaving(&m_pcmPattern); }
std::int32_t CAppSpeechServices::StartSavingRecoText(const char16_t* pattern, std::int32_t first)
{
    return startSaving(&m_recoTextPattern, &m_recoTextCounter, pattern, kDefaultRecoText, first);
}
std::int32_t CAppSpeechServices::StopSavingRecoText() { return stopSaving(&m_recoTextPattern); }
std::int32_t CAppSpeechServices::StartSavingSPR(const char16_t* pattern, std::int32_t first)
{
    return startSaving(&m_sprPattern, &m_sprCounter, pattern, kDefaultSpr, first);
}
std::int32_t CAppSpeechServices::StopSavingSPR() { return stopSaving(&m_sprPattern); }
std::int32_t CAppSpeechServices::StartSavingTTS(const char16_t* pattern, std::int32_t first)
{
    return startSaving(&m_ttsPattern, &m_ttsCounter, pattern, kDefaultTts, first);
}
std::int32_t CAppSpeechServices::StopSavingTTS() { return stopSaving(&m_ttsPattern); }

std::int32_t CAppSpeechServices::SetPCMInputFile(const char16_t* path)
{
    std::free(m_pcmInputFile);
    m_pcmInputFile = nullptr;
    if (!path) return 0;
    m_pcmInputFile = speech::duplicate16(path);
    return m_pcmInputFile ? 0 : kAssNoMemory;
}

std::int32_t CAppSpeechServices::SetRecVol(std::int32_t volume)
{
    if (!m_recorder) return kAssNoDevice;
    m_recorder->SetVolume(volume);
    return 0;
}

std::int32_t CAppSpeechServices::InitAudio(const _AudioAttrs* attrs)
{
    m_recorder = nullptr;
    m_player = nullptr;
    // A record without valid bits still gets a recorder, with its defaults: the system cannot listen
    // without one.
    m_recorder = new (std::nothrow) CAudioRecorder;
    if (m_recorder && m_recorder->Initialize(m_engine, attrs) != 0) {
        delete m_recorder;
        m_recorder = nullptr;
    }
    if (m_recorder) {
        m_player = new (std::nothrow) CAudioPlayer;
        if (m_player && m_player->Initialize() != 0) {
            delete m_player;
            m_player = nullptr;
        }
    }
    if (!m_recorder) {
        UninitAudio();
        return -4;
    }
    if (!m_player) {
        UninitAudio();
        return -5;
    }
    return 0;
}

std::int32_t CAppSpeechServices::UninitAudio()
{
    delete m_recorder;
    m_recorder = nullptr;
    delete m_player;
    m_player = nullptr;
    return 0;
}

std::int32_t CAppSpeechServices::StartRecording(void* buffer, std::uint32_t capacity)
{
    if (m_pcmInputFile) {
        // A thread told to stop (mode 0 does not wait for it) is let finish first, so that the next
        // utterance right after the last one is not refused.
        if (m_supplyThread && m_supplyStop) stopSupplyThread();
        if (m_supplyThread) return kAssNoDevice;
        std::free(m_supplyFile);
        m_supplyFile = m_pcmInputFile;
        m_pcmInputFile = nullptr;
        m_supplyStop = 0;
        m_supplyBuffer = buffer;
        m_supplySize = capacity;
        // A short file may be fed and done before the create returns: the thread clears the placeholder,
        // and then its id is not stored.
        constexpr DWORD kStarting = 0xFFFFFFFFu;
        m_supplyThread = kStarting;
        DWORD id = 0;
        if (OsuThreadCreate(&supplyEntry, this, 0, kThreadStack, &id) != 0 || !id) {
            m_supplyThread = 0;
            return kAssSupplyThread;
        }
        DWORD expected = kStarting;
        m_supplyThread.compare_exchange_strong(expected, id);
    } else {
        if (!m_recorder) return kAssNoDevice;
        std::int32_t rc = m_recorder->Start(buffer, capacity);
        if (rc != 0) return rc;
    }
    m_captureState = kSpeechCapturing;
    CAppSpeechEvent event{this, kSpeechEventStateChange, kSpeechCapturing, 0, 0};
    FireEvent(&event);
    return 0;
}

std::int32_t CAppSpeechServices::StopRecording(std::uint32_t* bytes)
{
    if (m_pcmInputFile || m_supplyThread) {
        if (bytes) *bytes = m_supplyCopied;
        if (DWORD thread = m_supplyThread) {
            m_supplyStop = 1;
            if (m_esrAttrs.ListeningMode == 2 && OsuThreadGetID() != thread) {
                for (int i = 0; i < 20 && m_supplyThread; ++i) OsuSleep(100);
                if (m_supplyThread) {
                    if (OsuThreadTerminate(thread) != 0) return kAssSupplyTerminate;
                    m_supplyThread = 0;
                    m_supplyStop = 0;
                }
            }
        }
    } else {
        if (!m_recorder) return kAssNoDevice;
        std::int32_t rc = m_recorder->Stop(bytes);
        if (rc != 0) return rc;
    }
    m_captureState = kSpeechCaptureStopped;
    CAppSpeechEvent event{this, kSpeechEventStateChange, kSpeechCaptureStopped, 0, 0};
    FireEvent(&event);
    return 0;
}

void CAppSpeechServices::stopSupplyThread()
{
    if (!m_supplyThread) return;
    m_supplyStop = 1;
    for (int i = 0; i < 200 && m_supplyThread; ++i) OsuSleep(10);
    if (DWORD thread = m_supplyThread) {
        OsuThreadTerminate(thread);
        m_supplyThread = 0;
    }
}

std::int32_t CAppSpeechServices::PcmSupplyThread()
{
    m_supplyCopied = 0;
    std::int32_t rc = 0;
    auto* blocks = static_cast<unsigned char*>(std::malloc(2 * kSupplyBlock));
    std::FILE* file = nullptr;
    if (!blocks) {
        rc = kAssNoMemory;
    } else if (!m_supplyFile || !(file = std::fopen(speech::hostPath(m_supplyFile).c_str(), "rb"))) {
        rc = kAssReadFile;
    }
    if (rc == 0) {
        const unsigned char* lastBlock = nullptr;  // the last full block, or the file's only shorter one
        std::uint32_t lastLength = 0;
        bool anyFull = false;
        int tail = 0;
        int which = 0;
        while (!m_supplyStop) {
            unsigned char* block = blocks + which * kSupplyBlock;
            std::uint32_t length = 0;
            if (!std::feof(file)) length = static_cast<std::uint32_t>(std::fread(block, 1, kSupplyBlock, file));
            if (length > 0) {
                if (length == kSupplyBlock || !anyFull) {
                    lastBlock = block;
                    lastLength = length;
                    anyFull = anyFull || length == kSupplyBlock;
                }
                which = 1 - which;  // the next read must not overwrite the block a tail repeats
            } else {
                if (m_esrAttrs.ListeningMode != 2 || !lastBlock || tail >= kTailPasses) {
                    SPEECH_ESR(recoStopListening, m_engine);
                    break;
                }
                // Mode 2 ends the utterance by itself: keep feeding the last block as a tail.
                ++tail;
                block = const_cast<unsigned char*>(lastBlock);
                length = lastLength;
            }
            if (m_supplyBuffer && m_supplyCopied < m_supplySize) {
                std::uint32_t n = std::min(length, m_supplySize - m_supplyCopied);
                std::memcpy(static_cast<unsigned char*>(m_supplyBuffer) + m_supplyCopied, block, n);
                m_supplyCopied += n;
            }
            speech::enqueueAll(m_engine, block, length, m_supplyStop);
            OsuSleep(kSupplyPaceMs);
        }
        while (!m_supplyStop) OsuSleep(10);
    }
    std::free(blocks);
    if (file) std::fclose(file);
    std::free(m_supplyFile);
    m_supplyFile = nullptr;
    m_supplyStop = 0;
    m_supplyThread = 0;
    return rc;
}

std::int32_t CAppSpeechServices::EsrAudioCB(std::uint32_t, std::uint32_t audioEvent)
{
    if (audioEvent == ESR_AUDIO_START) {
        if (m_pcmPattern && !m_recordBuffer) {
            if (!m_captureFileBuffer) m_captureFileBuffer = std::malloc(kCaptureFileBytes);
            StartRecording(m_captureFileBuffer, m_captureFileBuffer ? kCaptureFileBytes : 0);
        } else {
            StartRecording(m_recordBuffer, m_recordSize);
        }
    } else if (audioEvent == ESR_AUDIO_STOP) {
        StopRecording(&m_recordSize);
        const void* source = m_captureFileBuffer ? m_captureFileBuffer : m_recordBuffer;
        if (m_pcmPattern && m_recordSize && source) {
            const std::u16string name = speech::formatNumbered(m_pcmPattern, m_pcmCounter++);
            if (std::FILE* file = std::fopen(speech::hostPath(name.c_str()).c_str(), "wb")) {
                std::fwrite(source, 1, m_recordSize, file);
                std::fclose(file);
            }
        }
        std::free(m_captureFileBuffer);
        m_captureFileBuffer = nullptr;
    }
    return 0;
}

std::int32_t CAppSpeechServices::StartPlaying(const void* buffer, std::uint32_t size, std::int32_t wait)
{
    if (!m_player) return kAssNoDevice;
    m_playbackState = kSpeechPlaying;
    CAppSpeechEvent playing{this, kSpeechEventStateChange, kSpeechPlaying, 0, 0};
    FireEvent(&playing);
    std::int32_t rc = m_player->Play(buffer, size, wait);
    if (rc != 0 || wait) {
        m_playbackState = kSpeechPlaybackStopped;
        CAppSpeechEvent stopped{this, kSpeechEventStateChange, kSpeechPlaybackStopped, 0, 0};
        FireEvent(&stopped);
    }
    return rc;
}

std::int32_t CAppSpeechServices::StartPlaying(std::uint32_t blockId, std::int32_t wait)
{
    std::uint32_t size = 0;
    const void* block = nullptr;
    if (!m_audioData || SPEECH_ESR(getBlockByID, m_audioData, m_audioDataSize, blockId, &size, &block) != 0 || !block) {
        return kAssMissingBlock;
    }
    return StartPlaying(block, size, wait);
}

std::int32_t CAppSpeechServices::StopPlaying()
{
    if (!m_player) return kAssNoDevice;
    std::int32_t rc = m_player->Stop();
    if (rc != 0) return rc;
    m_playbackState = kSpeechPlaybackStopped;
    CAppSpeechEvent stopped{this, kSpeechEventStateChange, kSpeechPlaybackStopped, 0, 0};
    FireEvent(&stopped);
    return 0;
}
