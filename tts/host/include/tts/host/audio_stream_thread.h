// AudioStreamThread: the message thread that owns one AudioStream and performs every operation on it.
#pragma once

#include <cstdint>

#include "tts/host/audio_service_thread.h"
#include "tts/host/audio_stream.h"
#include "tts/host/message_thread.h"
#include "tts/host/mutex.h"

// Every call but insertIndex sends its message synchronously and waits for its execution. A message that
// is not executed (the thread is paused or stopping) yields kNotExecuted for open, state and setFormat and counts as
// success for write, flush, pause, close and the index callback. Runs at priority 2, one level above the
// synthesis worker.
class AudioStreamThread : public MessageThread {
public:
    // Samples per write message when a write is split.
    static constexpr std::uint32_t kChunkSamples = 400;
    // A write of more samples than this is split into chunks.
    static constexpr std::uint32_t kMaxUnsplit = 1600;
    // Pause between retries of a write or flush that found the driver busy.
    static constexpr std::uint32_t kBusyRetryMs = 50;
    // Period of the driver's service tick while an index callback is set.
    static constexpr std::uint32_t kTickPeriodMs = 30;
    // Answers of open, state and setFormat besides the stream's own results.
    static constexpr int kNotExecuted = 4;  // the thread is paused or stopping
    static constexpr int kNoMessage = 5;  // state: no message could be made
    static constexpr int kRefused = 5;  // setFormat: the driver refused the format

    explicit AudioStreamThread(AudioServiceThread* service);
    ~AudioStreamThread() override;

    // 1 opened, 0 failed (or no message), kNotExecuted.
    int open();
    // 1 written, 0 failed.
    int write(const std::int32_t* samples, std::uint32_t count);
    // 1 done, 0 failed.
    int flush();
    int pause(int on);
    int close();
    // The stream state (an AudioStreamState); kNotExecuted; kNoMessage.
    int state();
    int setIndexCallback(AudioIndexCallback callback, void* data);
    // 1 accepted, kRefused, kNotExecuted, 0 no message. The addressed values take the driver's defaults.
    int setFormat(const char* deviceName, std::uint32_t* rate, std::uint32_t* bits, std::int32_t* formatCode,
                  std::int32_t* bufferCount, std::int32_t* bufferSize, std::int32_t* prerollCount,
                  std::int32_t* prerollSize);
    // Posts the mark; true when posted.
    bool insertIndex(std::uint32_t markHandle);

    // Direct calls, for a stop made after this thread was paused.
    int streamState();
    int resetStream();
    int closeStream();

    // Run on this thread by the messages.
    AudioStream& stream() { return stream_; }
    int registerTick();
    void cancelTick();
    bool hasTick();

private:
    AudioStream stream_;
    AudioServiceThread* service_;
    Mutex tickLock_;
    AudioServiceThread::Registration* tick_ = nullptr;  // guarded by tickLock_
    SynthMessage* tickMessage_ = nullptr;  // the StreamTickMessage, one reference held
};
