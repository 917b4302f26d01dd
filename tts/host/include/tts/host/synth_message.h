// SynthMessage: reference-counted message that a message thread executes.
#pragma once

#include <atomic>
#include <cstdint>

#include "tts/host/mutex.h"

// Message ids in use: 0 stop; 1000..1009 audio stream requests; 2000..2008 synthesis worker requests;
// 3000 client notification.
//
// Life cycle used by every sender: construct (count 0); addRef; post or send it; on success release (the
// queue holds its own reference, which the worker drops after execution); when the post failed, delete it
// at once. The count is guarded by its own Mutex because sender and worker release it on different threads.
class SynthMessage {
public:
    explicit SynthMessage(std::uint32_t id) : id_(id) {}
    virtual ~SynthMessage() = default;

    SynthMessage(const SynthMessage&) = delete;
    SynthMessage& operator=(const SynthMessage&) = delete;

    // The new reference count.
    virtual std::uint32_t addRef();
    // The new count; at 0 the message deletes itself.
    virtual std::uint32_t release();
    virtual std::uint32_t id() const { return id_; }
    virtual bool sameKind(const SynthMessage& other) const { return other.id() == id(); }
    virtual bool hasId(std::uint32_t id) const { return id_ == id; }
    // The work of the message, run on the receiving thread.
    virtual void execute() = 0;

    // Cleared when the message is queued; set by the worker after execute.
    bool done() const { return done_.load(std::memory_order_acquire) != 0; }
    void setDone(bool done) { done_.store(done ? 1 : 0, std::memory_order_release); }
    // Set while a sender waits for completion.
    bool waiting() const { return waiting_.load(std::memory_order_acquire) != 0; }
    void setWaiting(bool waiting) { waiting_.store(waiting ? 1 : 0, std::memory_order_release); }

private:
    std::uint32_t id_;
    std::atomic<int> done_{0};
    std::uint32_t refCount_ = 0;
    std::atomic<int> waiting_{0};
    Mutex refLock_;
};
