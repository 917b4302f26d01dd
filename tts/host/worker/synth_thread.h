// SynthThread: the synthesis worker of one second-level instance. Client requests become messages executed in
// order on the worker thread, where the instance's rule engine runs and calls back; samples go to the audio
// stream or a client buffer, index marks and events become client notifications.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "tts/host/audio_format.h"
#include "core/block_gate.h"
#include "tts/host/config_reader.h"
#include "tts/host/dialect_table.h"
#include "worker/index_counting.h"
#include "tts/host/language_manager.h"
#include "worker/mark_records.h"
#include "tts/host/message_thread.h"
#include "tts/host/mutex.h"
#include "core/notification_port.h"
#include "tts/host/orv_event.h"
#include "tts/host/orv_queue.h"
#include "tts/host/second_level_codes.h"
#include "second_level/synth_params.h"
#include "tts/runtime/rule_engine.h"

struct AudioFormatEntry;
class AudioStreamThread;

// Message ids of the worker's requests.
enum : std::uint32_t {
    kMsgAddText = 2000,
    kMsgLanguage = 2001,
    kMsgIndex = 2002,
    kMsgPhonemeMarks = 2003,
    kMsgBlock = 2004,
    kMsgSynthesize = 2005,
    kMsgCommand = 2006,
    kMsgParameter = 2007,
    kMsgFilter = 2008,
};

// Sequence numbers: every counted request gets the next number; the notification port's last posted number
// follows the synthesize requests only, because only they complete with a request-done notification, so a
// synchronisation never waits for a request queued after the last synthesize.
//
// Stop: the client never calls the engine or the language manager while the worker may run them. It sets the
// cancel flag (the worker drops samples and skips the rest of its request), releases a drain or block wait,
// pauses the worker (which waits for the request in execution), and only then resets the engine.
class SynthThread : public MessageThread, private LanguageManagerOwner {
public:
    SynthThread(NotificationPort* port, SynthParams* params, LanguageDialectCode code,
                ComponentFactory factory = nullptr);
    ~SynthThread() override;

    int constructionResult() const { return constructionResult_; }
    LanguageManager* languageManager() { return languageManager_.get(); }
    FilterManager* filterManager() { return filterManager_.get(); }
    DialectTable& dialectTable() { return dialects_; }
    RuleEngine* engine() const { return engine_; }
    LanguageRecord language();

    // Instance creation, on the creating thread: 0, -14, -15 (also when the callbacks could not be
    // registered), -21.
    std::int32_t selectLanguage(LanguageDialectCode code);

    // Counted requests (client thread): 0, -2, or an error of opening the audio stream.
    std::int32_t addText(const char* text, std::int32_t length, std::int32_t codeSet);
    std::int32_t addCommand(const char* text, std::int32_t length);
    std::int32_t queueIndex(std::uint32_t value);
    std::int32_t synthesize();
    std::int32_t setLanguage(LanguageDialectCode code);
    std::int32_t setPhonemeMarks(std::int32_t value);
    std::int32_t setParameter(std::int32_t number, std::int32_t value);
    std::int32_t setFilter(std::int32_t number, std::int32_t onOff);
    std::int32_t block();
    std::int32_t unblock();

    // Registrations (client thread; -9 while busy).
    std::int32_t registerCallback(void* handle, NotificationCallback callback, std::uintptr_t cookie,
                                  std::uint32_t windowMessage, void* window);
    std::int32_t registerSampleBuffer(std::int16_t* buffer, std::uint32_t sizeBytes, std::int32_t* formatCode,
                                      std::uint32_t* rate, std::uint32_t* bits);
    std::int32_t registerPhonemeBuffer(void* buffer, std::uint32_t sizeBytes);
    std::int32_t newAudioFormat(AudioFormat* format);
    std::int32_t deleteAudioFormat();

    // Control (client thread).
    std::int32_t pause(bool on);
    std::int32_t synchronize();
    std::int32_t poll();
    // 1 when a notification is ready for poll or nothing is outstanding, 0 after `timeoutMs` without.
    std::int32_t awaitNotification(std::uint32_t timeoutMs);
    std::int32_t stop();

    bool busy();
    std::int32_t pendingUnits();
    std::uint32_t markRecordsInUse() { return marks_.inUse(); }
    // The current audio format entry's stream thread, or none.
    AudioStreamThread* streamThread();

    // Worker side (run by the messages).
    void processText(const char* text, std::int32_t length, std::int32_t codeSet);
    void processCommand(const char* text, std::int32_t length);
    void switchLanguage(LanguageDialectCode code);
    void insertIndex(std::uint32_t value);
    void applyPhonemeMarks(std::int32_t value);
    void applyParameter(std::int32_t number, std::int32_t value);
    void applyFilter(std::int32_t number, std::int32_t onOff);
    void finishUtterance(std::uint32_t sequence);
    void passBlock();

    void addTextToEngine(const char* piece, std::size_t length);
    void flushTextComponent();
    void audioFailure();
    // Hands the samples gathered for the audio stream on without waiting (the end of each request).
    void passSamples();
    // Any thread: a mark handle came back from the engine or the audio output.
    void markReached(std::uint32_t handle);

private:
    class Sink;
    friend class Sink;

    // LanguageManagerOwner
    void sendToEngine(const char* text, std::size_t length) override { addTextToEngine(text, length); }
    void componentOptionChanged(std::int32_t, std::int32_t, std::int32_t) override {}

    std::int32_t post(SynthMessage* message, std::int32_t units, bool streamRequest, bool synthesizeRequest);
    std::int32_t ensureStreamOpen(bool* openedHere);
    bool registerEngineCallbacks(RuleEngine* engine);
    // After a stop restarted the engine: the start-up command, every parameter and the output rate again.
    bool restoreEngineSettings(RuleEngine* engine);
    void unregisterCountCallback(RuleEngine* engine);
    void registerCountCallback(RuleEngine* engine);
    int setEngineRate(std::uint32_t rate);
    void lowerPending(std::int32_t units);
    void notify(std::int32_t type, std::uintptr_t payload);
    void reportEngineError();
    void reportTextError(bool language);
    void drainAudio();
    void releaseFormatEntry();

    // Engine callbacks (worker thread).
    static int onSamples(void* data, const std::int16_t* samples, std::uint32_t count);
    static int onWords(void* data);
    static int onIndexPoint(void* data);
    static int onValue(std::int32_t value, void* data);
    static int onParam(std::int32_t number, std::int32_t value, void* data);
    static int onMark(void* data, std::uint32_t handle, std::uint32_t time);
    static int onPhoneme(void* data, std::uint32_t name, std::uint32_t time);
    static void onStreamMark(std::uint32_t handle, void* data);

    // n characters consumed by the engine: queued index marks that fall due are given to it.
    void wordCallback(std::uint32_t n);
    void storeSamples(const std::int16_t* samples, std::uint32_t count);
    void flushSampleBuffer();
    void readPhonemeText();
    void flushPhonemeText();
    void announcePhonemeText();
    int giveMark(std::uint32_t handle);

    DialectTable dialects_;
    ConfigReader config_;
    ComponentFactory factory_;
    RuleEngine* engine_ = nullptr;
    LanguageRecord language_{};
    Mutex lock_;
    bool busy_ = false;  // guarded by lock_
    std::int32_t pending_ = 0;  // guarded by lock_
    std::int32_t pendingSynthesize_ = 0;  // guarded by lock_
    // m_uiCharsInEngine, m_iCharsAtLastIndex and the queued index marks (worker; reset by stop while the
    // worker is paused).
    CharacterIndexCounter counter_;
    AudioFormatEntry* formatEntry_ = nullptr;
    AudioFormat format_{};
    std::int32_t sampleCode_ = 0;
    std::uint32_t sampleRate_ = 0;
    std::uint32_t sampleBits_ = 0;
    AudioStreamThread* stream_ = nullptr;
    // stream_ for a resume and a stop, which must not wait for the worker lock: the end of an utterance holds
    // it while it writes, and a paused device keeps those writes waiting until the client resumes or stops.
    std::atomic<AudioStreamThread*> controlStream_{nullptr};
    MarkRecords marks_;
    ORVEvent drained_{false};
    NotificationPort* port_;
    SynthParams* params_;
    std::int16_t* sampleBuffer_ = nullptr;
    std::uint32_t sampleSize_ = 0;
    std::uint32_t sampleFill_ = 0;
    unsigned char* phonemeBuffer_ = nullptr;
    std::uint32_t phonemeSize_ = 0;
    std::unique_ptr<char[]> phonemeStaging_;
    std::uint32_t phonemeCapacity_ = 0;
    std::uint32_t phonemeFill_ = 0;
    std::atomic<bool> engineErrorReported_{false};
    std::atomic<bool> textErrorReported_{false};
    std::atomic<bool> audioFailed_{false};
    std::atomic<bool> hasCallback_{false};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> atBlock_{false};
    std::unique_ptr<BlockGate> block_;
    std::unique_ptr<LanguageManager> languageManager_;
    ORVQueue indexValues_{512};
    std::uint32_t callbackFlag_ = 0x3f;
    std::int32_t constructionResult_ = 0;
    std::unique_ptr<FilterManager> filterManager_;
    TextFilter* filter_ = nullptr;
    std::uint32_t sequence_ = 0;  // guarded by lock_
    bool registriesHeld_ = false;
};
