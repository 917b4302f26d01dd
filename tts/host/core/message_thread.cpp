// MessageThread: the receive-and-execute loop, the stop message and the stop gate.
#include "tts/host/message_thread.h"

#include "tts/base/host_alloc.h"

using tts::host::MutexGuard;

namespace {

// Id 0: ends the loop of the thread that executes it.
class StopMessage : public SynthMessage {
public:
    explicit StopMessage(MessageThread* thread) : SynthMessage(0), thread_(thread) {}
    void execute() override { thread_->setStopFlag(); }

private:
    MessageThread* thread_;
};

}  // namespace

MessageThread::MessageThread() = default;

MessageThread::~MessageThread() { stopAndWait(); }

bool MessageThread::admits() const { return state() == kStarted && !stopRequested() && !stopping_; }

int MessageThread::post(SynthMessage* message)
{
    MutexGuard g(gate_);
    if (!admits()) return 0;
    return port_.post(message);
}

int MessageThread::send(SynthMessage* message)
{
    return port_.sendThrough(message, [&] {
        MutexGuard g(gate_);
        if (!admits()) return 0;
        return port_.post(message);
    });
}

int MessageThread::pause()
{
    {
        MutexGuard g(gate_);
        if (!admits()) return 0;
        port_.pause();
    }
    idle_.wait(-1);
    return 1;
}

int MessageThread::resume()
{
    MutexGuard g(gate_);
    if (state() != kStarted) return 0;
    port_.resume();
    return 1;
}

void MessageThread::requestStop()
{
    {
        MutexGuard g(gate_);
        if (stopPosted_.load() || stopping_) return;
        if (state() != kStarted) {
            // No task to run a stop message: just record the request.
            ORVThread::requestStop();
            return;
        }
        stopping_ = true;
        // A paused port would refuse the stop message; nothing else is admitted from here on.
        port_.resume();
    }
    auto* stop = tts::host::hostNew<StopMessage>(this);
    int result = 0;
    if (stop != nullptr) {
        stop->addRef();
        result = port_.send(stop);
        stop->release();
    }
    MutexGuard g(gate_);
    if (result != 1) {
        // The stop message could not be made or queued (out of memory). The thread must still end, or the
        // owner would free it under a running task: set the stop flag and wake the receiver. Messages that
        // cannot run behind a stop any more are completed as not executed, as by a pause.
        ORVThread::requestStop();
        port_.flush();
    }
    stopPosted_.store(1);
}

int MessageThread::waitForExit()
{
    bool posted;
    {
        MutexGuard g(gate_);
        posted = stopPosted_.load() != 0;
    }
    if (state() != kStarted) return ORVThread::waitForExit();
    return posted ? ORVThread::waitForExit() : 0;
}

void MessageThread::setStopFlag() { ORVThread::requestStop(); }

void MessageThread::beforeExecute(SynthMessage*) {}

int MessageThread::run()
{
    if (stopRequested()) return 0;
    do {
        SynthMessage* m = nullptr;
        if (!port_.receive(&m, false, &idle_)) return 0;
        if (m != nullptr) {
            beforeExecute(m);
            m->execute();
            m->setDone(true);
            port_.complete(m);
            m->release();
        }
        idle_.signal();
    } while (!stopRequested());
    return 0;
}
