// AudioStreamThread: stream requests as messages executed on the stream's own thread.
#include "tts/host/audio_stream_thread.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <utility>

#include "tts/base/host_alloc.h"
#include "tts/host/orv_thread.h"

using tts::host::MutexGuard;

namespace {

constexpr int kStreamPriority = 2;

// Message ids of the stream requests (1004 is not used; state and tick share 1007).
enum : std::uint32_t {
    kStreamOpen = 1000,
    kStreamWrite = 1001,
    kStreamPause = 1002,
    kStreamClose = 1003,
    kStreamFlush = 1005,
    kStreamIndex = 1006,
    kStreamState = 1007,
    kStreamTick = 1007,
    kStreamCallback = 1008,
    kStreamFormat = 1009,
};

// One stream request: its work runs on the stream thread and leaves its result for the sender.
class StreamRequest : public SynthMessage {
public:
    StreamRequest(std::uint32_t id, std::function<int()> work) : SynthMessage(id), work_(std::move(work)) {}
    void execute() override { result_ = work_(); }
    int result() const { return result_; }

private:
    std::function<int()> work_;
    int result_ = 0;
};

// A queued write: executes the write of one of the thread's queued buffers, and its end (after execution,
// or when a pause dropped it unexecuted) hands the buffer back to the sender.
class QueuedWriteRequest : public SynthMessage {
public:
    QueuedWriteRequest(AudioStreamThread* thread, std::uint32_t slot)
        : SynthMessage(kStreamWrite), thread_(thread), slot_(slot)
    {}
    ~QueuedWriteRequest() override { thread_->finishQueuedWrite(slot_); }
    void execute() override { thread_->executeQueuedWrite(slot_); }

private:
    AudioStreamThread* thread_;
    std::uint32_t slot_;
};

// Outcome of a synchronous request: whether it was executed, and its result.
struct Outcome {
    bool created = false;
    bool executed = false;
    int result = 0;
};

Outcome sendRequest(MessageThread& thread, std::uint32_t id, std::function<int()> work)
{
    Outcome out;
    auto* m = tts::host::hostNew<StreamRequest>(id, std::move(work));
    if (m == nullptr) return out;
    out.created = true;
    m->addRef();
    out.executed = thread.send(m) == 1;
    out.result = m->result();
    m->release();
    return out;
}

// Sends the request again every 50 ms while it is executed and answers kDriverBusy. 1 done (also when not
// executed), 0 failed.
int sendWhileBusy(MessageThread& thread, StreamRequest* m)
{
    m->addRef();
    int answer = 1;
    for (;;) {
        if (thread.send(m) != 1) break;  // not executed: counts as done
        if (m->result() == kDriverBusy) {
            threadSleep(AudioStreamThread::kBusyRetryMs);
            continue;
        }
        answer = m->result() == 0 ? 0 : 1;
        break;
    }
    m->release();
    return answer;
}

// The n samples as 32-bit words, in groups of a fixed size, which the compiler turns into vector operations.
void widen(const std::int16_t* from, std::uint32_t n, std::int32_t* to)
{
    constexpr std::uint32_t kGroup = 16;
    std::uint32_t i = 0;
    for (; i + kGroup <= n; i += kGroup) {
        std::int16_t in[kGroup];
        std::int32_t out[kGroup];
        std::memcpy(in, from + i, sizeof in);
        for (std::uint32_t k = 0; k < kGroup; ++k) out[k] = in[k];
        std::memcpy(to + i, out, sizeof out);
    }
    for (; i < n; ++i) to[i] = from[i];
}

}  // namespace

AudioStreamThread::AudioStreamThread(AudioServiceThread* service) : service_(service)
{
    auto* tick = tts::host::hostNew<StreamRequest>(kStreamTick, [this] { return stream_.serviceTick(); });
    if (tick != nullptr) {
        tick->addRef();
        tickMessage_ = tick;
    }
    start(kStreamPriority);
}

AudioStreamThread::~AudioStreamThread()
{
    stopAndWait();
    cancelTick();
    if (tickMessage_ != nullptr) tickMessage_->release();
}

int AudioStreamThread::registerTick()
{
    MutexGuard g(tickLock_);
    if (tick_ != nullptr) {
        service_->remove(tick_);
        tick_ = nullptr;
    }
    if (service_ == nullptr || tickMessage_ == nullptr) return 0;
    tick_ = service_->add(this, tickMessage_, kTickPeriodMs);
    return tick_ != nullptr ? 1 : 0;
}

void AudioStreamThread::cancelTick()
{
    MutexGuard g(tickLock_);
    if (tick_ != nullptr) {
        service_->remove(tick_);
        tick_ = nullptr;
    }
}

bool AudioStreamThread::hasTick()
{
    MutexGuard g(tickLock_);
    return tick_ != nullptr;
}

int AudioStreamThread::open()
{
    Outcome o = sendRequest(*this, kStreamOpen, [this] { return stream_.open(); });
    if (!o.created) return 0;
    return o.executed ? o.result : kNotExecuted;
}

int AudioStreamThread::write(const std::int32_t* samples, std::uint32_t count)
{
    std::uint32_t chunk = count > kMaxUnsplit ? kChunkSamples : count;
    std::uint32_t done = 0;
    do {
        std::uint32_t n = count - done < chunk ? count - done : chunk;
        const std::int32_t* from = samples + done;
        auto* m = tts::host::hostNew<StreamRequest>(kStreamWrite, [this, from, n] { return stream_.write(from, n); });
        if (m == nullptr) return 0;
        if (sendWhileBusy(*this, m) == 0) return 0;
        done += n;
    } while (done < count);
    return 1;
}

int AudioStreamThread::flush()
{
    auto* m = tts::host::hostNew<StreamRequest>(kStreamFlush, [this] { return stream_.flush(); });
    if (m == nullptr) return 0;
    return sendWhileBusy(*this, m);
}

int AudioStreamThread::pause(int on)
{
    Outcome o = sendRequest(*this, kStreamPause, [this, on] { return stream_.pause(on); });
    if (!o.created) return 0;
    return !o.executed || o.result ? 1 : 0;
}

int AudioStreamThread::close()
{
    Outcome o = sendRequest(*this, kStreamClose, [this] {
        cancelTick();
        stalled_ = false;
        return stream_.close(0);
    });
    if (!o.created) return 0;
    return !o.executed || o.result ? 1 : 0;
}

int AudioStreamThread::state()
{
    Outcome o = sendRequest(*this, kStreamState, [this] { return stream_.state(); });
    if (!o.created) return kNoMessage;
    return o.executed ? o.result : kNotExecuted;
}

int AudioStreamThread::setIndexCallback(AudioIndexCallback callback, void* data)
{
    Outcome o = sendRequest(*this, kStreamCallback, [this, callback, data] {
        stream_.setIndexCallback(callback, data);
        if (callback != nullptr) return registerTick();
        cancelTick();
        return 1;
    });
    if (!o.created) return 0;
    return !o.executed || o.result ? 1 : 0;
}

int AudioStreamThread::setFormat(const char* deviceName, std::uint32_t* rate, std::uint32_t* bits,
                                 std::int32_t* formatCode, std::int32_t* bufferCount, std::int32_t* bufferSize,
                                 std::int32_t* prerollCount, std::int32_t* prerollSize)
{
    bool file = false;
    Outcome o = sendRequest(*this, kStreamFormat, [=, this, &file] {
        const int r =
            stream_.setFormat(deviceName, rate, bits, formatCode, bufferCount, bufferSize, prerollCount, prerollSize);
        file = stream_.driver != nullptr && stream_.driver->isFile != 0;
        return r;
    });
    if (!o.created) return 0;
    if (!o.executed) return kNotExecuted;
    if (o.result != 1) return kRefused;
    if (file) {
        // A file driver keeps no buffers of the stream's size: a queued buffer carries several writes as large
        // as a write may be unsplit, which makes the fewest hand-overs to this thread.
        batchSamples_ = kFileBufferWrites * kMaxUnsplit;
    } else if (bufferSize != nullptr && *bufferSize >= 2) {
        batchSamples_ = std::min(static_cast<std::uint32_t>(*bufferSize) / 2, kMaxUnsplit);
    }
    return 1;
}

bool AudioStreamThread::insertIndex(std::uint32_t markHandle)
{
    auto* m = tts::host::hostNew<StreamRequest>(kStreamIndex, [this, markHandle] {
        if (hasTick()) stream_.insertIndex(markHandle, this);
        return 1;
    });
    if (m == nullptr) return false;
    m->addRef();
    bool posted = post(m) == 1;
    m->release();
    return posted;
}

// ---- queued writes -----------------------------------------------------------------------------------------

int AudioStreamThread::writeInOrder(const std::int32_t* samples, std::uint32_t count, bool again)
{
    if (stalled_ && !again) return kStalled;
    const int r = stream_.write(samples, count);
    stalled_ = r == kDriverBusy;
    return r;
}

void AudioStreamThread::executeQueuedWrite(std::uint32_t slot)
{
    // The buffer's writes in order, none longer than kMaxUnsplit; the first that is not done ends the message,
    // and `written` tells the sender where its remainder begins.
    QueuedBuffer& b = queued_[slot];
    b.result = kDriverDone;
    while (b.written < b.count) {
        const std::uint32_t n = std::min(b.count - b.written, kMaxUnsplit);
        const int r = writeInOrder(b.samples.get() + b.written, n, false);
        if (r != kDriverDone) {
            b.result = r;
            return;
        }
        b.written += n;
    }
}

void AudioStreamThread::finishQueuedWrite(std::uint32_t slot) { queued_[slot].finished.signal(); }

int AudioStreamThread::postBuffer()
{
    const std::uint32_t slot = filling_;
    QueuedBuffer& b = queued_[slot];
    b.written = 0;
    if (!b.finished.valid()) {
        // Without its event the buffer's end could not be awaited: write it synchronously, behind the others.
        int answer = settleAll();
        if (answer != 0) answer = writeAgain(b);
        b.count = 0;
        return answer;
    }
    b.result = kDropped;
    b.inFlight = true;
    b.finished.unsignal();
    auto* m = tts::host::hostNew<QueuedWriteRequest>(this, slot);
    if (m == nullptr) {
        b.inFlight = false;
        b.count = 0;
        b.finished.signal();
        return 0;
    }
    // A refused post (the thread is paused or stopping) ends the message at once: not executed, which counts
    // as written, as for a synchronous write.
    m->addRef();
    if (post(m) == 1) {
        m->release();
    } else {
        delete m;
    }
    filling_ = (slot + 1) % kQueuedBuffers;
    return 1;
}

int AudioStreamThread::writeAgain(const QueuedBuffer& b)
{
    for (std::uint32_t done = b.written; done < b.count;) {
        const std::uint32_t n = std::min(b.count - done, kMaxUnsplit);
        const std::int32_t* from = b.samples.get() + done;
        for (;;) {
            Outcome o = sendRequest(*this, kStreamWrite, [this, from, n] { return writeInOrder(from, n, true); });
            if (!o.created) return 0;
            if (!o.executed) return 1;  // counts as written, and so does the rest
            if (o.result == kDriverBusy) {
                threadSleep(kBusyRetryMs);
                continue;
            }
            if (o.result == kDriverFailed) return 0;
            break;
        }
        done += n;
    }
    return 1;
}

int AudioStreamThread::settle(QueuedBuffer& b)
{
    b.finished.wait(-1);
    b.inFlight = false;
    int answer = b.result == kDriverFailed ? 0 : 1;
    if (b.result == kDriverBusy || b.result == kStalled) answer = writeAgain(b);
    b.count = 0;
    return answer;
}

int AudioStreamThread::queueSamples(const std::int16_t* samples, std::uint32_t count)
{
    std::uint32_t done = 0;
    while (done < count) {
        QueuedBuffer& b = queued_[filling_];
        if (b.inFlight && settle(b) == 0) return 0;
        if (b.capacity < batchSamples_ && b.count == 0) {
            // Sized for the stream's batch; a buffer is made larger only while it is empty.
            b.samples.reset(new (std::nothrow) std::int32_t[batchSamples_]);
            b.capacity = b.samples ? batchSamples_ : 0;
            if (!b.samples) return 0;
        }
        const std::uint32_t batch = std::min(batchSamples_, b.capacity);
        const std::uint32_t n = std::min(batch - b.count, count - done);
        widen(samples + done, n, b.samples.get() + b.count);
        b.count += n;
        done += n;
        if (b.count == batch && postBuffer() == 0) return 0;
    }
    return 1;
}

int AudioStreamThread::postSamples()
{
    // The buffer after the last one posted may still be on its way: then nothing is being gathered.
    const QueuedBuffer& b = queued_[filling_];
    return b.inFlight || b.count == 0 ? 1 : postBuffer();
}

int AudioStreamThread::settleAll()
{
    int answer = 1;
    // The oldest buffer in flight follows the one being filled.
    for (std::uint32_t k = 0; k < kQueuedBuffers; ++k) {
        QueuedBuffer& b = queued_[(filling_ + k) % kQueuedBuffers];
        if (b.inFlight && settle(b) == 0) answer = 0;
    }
    return answer;
}

int AudioStreamThread::flushSamples()
{
    const int posted = postSamples();
    return settleAll() != 0 && posted != 0 ? 1 : 0;
}

void AudioStreamThread::dropSamples()
{
    for (QueuedBuffer& b : queued_) {
        if (b.inFlight) b.finished.wait(-1);
        b.inFlight = false;
        b.count = 0;
    }
}

// ---- direct calls ------------------------------------------------------------------------------------------

int AudioStreamThread::streamState() { return stream_.state(); }

int AudioStreamThread::resetStream()
{
    stalled_ = false;
    return stream_.reset();
}

int AudioStreamThread::closeStream()
{
    cancelTick();
    stalled_ = false;
    return stream_.close(0);
}
