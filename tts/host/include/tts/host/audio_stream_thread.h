// AudioStreamThread: the message thread that owns one AudioStream and performs every operation on it.
#pragma once

#include <cstdint>
#include <memory>

#include "tts/host/audio_service_thread.h"
#include "tts/host/audio_stream.h"
#include "tts/host/message_thread.h"
#include "tts/host/mutex.h"

// Every call but insertIndex and the queued writes sends its message synchronously and waits for its
// execution. A message that is not executed (the thread is paused or stopping) yields kNotExecuted for open,
// state and setFormat and counts as success for write, flush, pause, close and the index callback. Runs at
// priority 2, one level above the synthesis worker.
//
// Queued writes (queueSamples, postSamples, flushSamples, dropSamples; the synthesis worker only): samples
// gather in a buffer of the stream's buffer size (at most kMaxUnsplit samples; for a file driver, which has
// no buffers of its own, kFileBufferWrites writes of kMaxUnsplit), which goes to this thread
// as a posted write message when it is full, while the sender fills the next one; up to kQueuedBuffers are
// on their way at once, and the sender waits only for a buffer that is still on its way when it needs it
// again. A queued write that finds the driver busy stalls the stream: the queued writes behind it leave the
// driver alone, and the sender, settling the buffers in the order it posted them, sends each of those again
// synchronously with the retry rule of write. So the samples reach the driver in order; a sender that wants
// an index mark in place calls flushSamples before insertIndex.
class AudioStreamThread : public MessageThread {
public:
    // Samples per write message when a write is split.
    static constexpr std::uint32_t kChunkSamples = 400;
    // A write of more samples than this is split into chunks.
    static constexpr std::uint32_t kMaxUnsplit = 1600;
    // Buffers of queued samples on their way to the stream at once.
    static constexpr std::uint32_t kQueuedBuffers = 4;
    // Writes of kMaxUnsplit samples that one queued buffer of a file stream carries.
    static constexpr std::uint32_t kFileBufferWrites = 8;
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

    // Adds the samples to the buffer being filled, posting each buffer that fills up. 1, or 0 when a queued
    // write failed or no buffer or message could be had (the samples from there on are dropped).
    int queueSamples(const std::int16_t* samples, std::uint32_t count);
    // Posts a partly filled buffer without waiting; 1, or 0 when no message could be had.
    int postSamples();
    // Posts a partly filled buffer, then waits until every queued write has been written (sending a stalled
    // one again) or dropped by a pause of this thread. 1, or 0 when one of them failed.
    int flushSamples();
    // Forgets the samples not yet written: the buffer being filled and those whose writes were stalled or
    // dropped (a stop, an audio failure). Waits for the writes still queued.
    void dropSamples();
    // Samples per queued buffer: the stream's buffer size (kFileBufferWrites x kMaxUnsplit for a file) once a
    // format was accepted.
    std::uint32_t queuedBufferSamples() const { return batchSamples_; }

    // Direct calls, for a stop made after this thread was paused.
    int streamState();
    int resetStream();
    int closeStream();

    // Run on this thread by the messages.
    AudioStream& stream() { return stream_; }
    int registerTick();
    void cancelTick();
    bool hasTick();
    // The queued write of buffer `slot`, and the end of its message (executed or dropped).
    void executeQueuedWrite(std::uint32_t slot);
    void finishQueuedWrite(std::uint32_t slot);

private:
    // Results of a queued write besides the driver's own (kDriverFailed, kDriverDone, kDriverBusy).
    static constexpr int kStalled = 3;  // left alone behind a busy write
    static constexpr int kDropped = 4;  // not executed: counts as written

    // One buffer of queued samples. While `inFlight`, its message owns `result` and the samples; the
    // sender reads them again after `finished` is signalled (by the message's end).
    struct QueuedBuffer {
        std::unique_ptr<std::int32_t[]> samples;
        std::uint32_t capacity = 0;  // samples the buffer can hold
        std::uint32_t count = 0;
        std::uint32_t written = 0;  // of `count`, by the message before the write that ended it
        int result = kDropped;
        bool inFlight = false;
        ORVEvent finished{true};
    };

    // The driver's write, on this thread; a write that is not `again` is left alone while stalled.
    int writeInOrder(const std::int32_t* samples, std::uint32_t count, bool again);
    // Posts the buffer being filled and moves on to the next one. 1, or 0 when no message could be had (or,
    // for a buffer without its event, written at once, when that write failed).
    int postBuffer();
    // Sends the buffer's write synchronously, again every kBusyRetryMs while the driver is busy; 1 written
    // (or not executed), 0 failed.
    int writeAgain(const QueuedBuffer& buffer);
    // Waits for an in-flight buffer and sends a stalled write again; 1, or 0 when it failed.
    int settle(QueuedBuffer& buffer);
    // settle for every buffer in flight, oldest first; 1, or 0 when one failed.
    int settleAll();

    QueuedBuffer queued_[kQueuedBuffers];  // sender side, but for the fields a message owns
    std::uint32_t filling_ = 0;  // the buffer being filled; the one after it is the oldest in flight
    std::uint32_t batchSamples_ = kChunkSamples;
    bool stalled_ = false;  // this thread: a queued write found the driver busy and was not sent again yet

    AudioStream stream_;
    AudioServiceThread* service_;
    Mutex tickLock_;
    AudioServiceThread::Registration* tick_ = nullptr;  // guarded by tickLock_
    SynthMessage* tickMessage_ = nullptr;  // the StreamTickMessage, one reference held
};
