// MessageThread: a worker thread that executes the messages of its own port in arrival order.
#pragma once

#include <atomic>
#include <cstdint>

#include "tts/host/message_port.h"
#include "tts/host/mutex.h"
#include "tts/host/orv_event.h"
#include "tts/host/orv_thread.h"

// The constructor does not start the task; each derived constructor calls start() with its priority, and
// each derived destructor calls stopAndWait() before its own members go.
//
// Stop gate: posting, pausing and resuming are admitted under one lock together with the check for a stop,
// and a stop request marks the thread as stopping under the same lock before it queues the stop message.
// So every message admitted before the stop is queued ahead of the stop message (and runs), and nothing is
// admitted after it; a pause cannot flush the stop message away.
class MessageThread : public ORVThread {
public:
    MessageThread();
    ~MessageThread() override;

    // Queues the stop message behind every earlier message and waits until it has run (once). When the stop
    // message cannot be made, the stop flag ends the thread after its current message instead and the queued
    // messages are completed as not executed.
    void requestStop() override;
    // ORVThread::waitForExit once a stop was requested (by the message or, failing that, the flag), else 0.
    int waitForExit() override;
    int run() override;
    // Called by the stop message: ORVThread::requestStop.
    virtual void setStopFlag();
    // Called before each message is executed; does nothing here.
    virtual void beforeExecute(SynthMessage* message);

    // The port's post result, or 0 when the thread is not running (state other than kStarted) or stopping.
    int post(SynthMessage* message);
    // As post, through MessagePort::send.
    int send(SynthMessage* message);
    // Drops every queued message and waits until the message in execution has finished; 1, or 0 when the
    // thread is not running or stopping.
    int pause();
    // 1 after MessagePort::resume; 0 when the thread is not running.
    int resume();

    MessagePort& port() { return port_; }

private:
    // True when posts may be admitted; call with the gate held.
    bool admits() const;

    MessagePort port_;
    ORVEvent idle_{true};
    Mutex gate_;
    bool stopping_ = false;  // guarded by gate_
    std::atomic<int> stopPosted_{0};  // set once the stop message has run or the stop flag replaced it
};
