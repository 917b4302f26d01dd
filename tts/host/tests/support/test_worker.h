// Test helpers: a running MessageThread and messages that record their execution.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "tts/host/message_thread.h"
#include "tts/host/orv_event.h"
#include "tts/host/synth_message.h"

namespace host_test {

// A MessageThread started at priority 3 that counts the stop messages it executes.
class TestWorker : public MessageThread {
public:
    TestWorker() { start(3); }
    ~TestWorker() override { stopAndWait(); }
    void beforeExecute(SynthMessage* m) override
    {
        if (m->id() == 0) stopMessages.fetch_add(1);
    }
    std::atomic<int> stopMessages{0};
};

// Appends its value to a shared log when executed.
class LogMessage : public SynthMessage {
public:
    LogMessage(std::vector<int>* log, std::mutex* lock, int value)
        : SynthMessage(2000), log_(log), lock_(lock), value_(value)
    {}
    void execute() override
    {
        std::lock_guard<std::mutex> g(*lock_);
        log_->push_back(value_);
    }

private:
    std::vector<int>* log_;
    std::mutex* lock_;
    int value_;
};

// Runs a function when executed.
class CallMessage : public SynthMessage {
public:
    explicit CallMessage(std::function<void()> f, std::uint32_t id = 2001) : SynthMessage(id), f_(std::move(f)) {}
    void execute() override { f_(); }

private:
    std::function<void()> f_;
};

// Posts a message with the senders' life cycle: addRef, post, release (deleted when not queued).
inline int postOnce(MessageThread& t, SynthMessage* m)
{
    m->addRef();
    int r = t.post(m);
    m->release();
    return r;
}

inline int sendOnce(MessageThread& t, SynthMessage* m)
{
    m->addRef();
    int r = t.send(m);
    m->release();
    return r;
}

}  // namespace host_test
