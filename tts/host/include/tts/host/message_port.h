// MessagePort: the queue of messages of one worker, with posting, synchronous sending, pause and flush.
#pragma once

#include <cstdint>
#include <functional>

#include "tts/host/mutex.h"
#include "tts/host/orv_event.h"
#include "tts/host/orv_queue.h"
#include "tts/host/synth_message.h"

// The queue of a port: an ORVQueue of message pointers (capacity 64) that, when destroyed, drops the
// reference of every message still queued.
class MessageQueue : public ORVQueue {
public:
    MessageQueue() : ORVQueue(64) {}
    ~MessageQueue() override;
};

// Any number of threads post; one worker receives. The lock covers the queue and the paused flag; the send
// lock lets one synchronous sender at a time use the reply event.
//
// A window, when given to post or send, is a window of the platform's window stand-in; the announcing
// window message is posted to it with the wParam (lParam 0).
class MessagePort {
public:
    MessagePort();
    virtual ~MessagePort();

    MessagePort(const MessagePort&) = delete;
    MessagePort& operator=(const MessagePort&) = delete;

    // 1 executed, 2 not executed (refused while paused, or flushed before it ran), 0 failed.
    virtual int send(SynthMessage* message, std::uint32_t windowMessage = 0, void* window = nullptr,
                     std::uintptr_t wParam = 0);
    // 1 queued, 2 refused because the port is paused, 0 failed (the port is then as before the post and the
    // caller still owns the message).
    virtual int post(SynthMessage* message, std::uint32_t windowMessage = 0, void* window = nullptr,
                     std::uintptr_t wParam = 0);
    // 1 (with a message, or none when the queue was empty), 0 on failure. Unless noWait, waits for the
    // not-empty event first. A given idle event is unsignalled when a message is taken.
    virtual int receive(SynthMessage** out, bool noWait, ORVEvent* idle);
    // Flushes and sets the paused flag: posts are then refused with 2.
    virtual int pause();
    virtual int resume();
    // Wakes the sender waiting for this message, if any.
    virtual void complete(SynthMessage* message);
    // Drops every queued message (completing each, so a waiting sender gets 2) and wakes the receiver.
    virtual void flush();

    bool paused();
    // Waits at most `timeoutMs` (-1 for ever) for a queued message without taking it: 1 when there is one,
    // 0 on time-out or failure.
    int waitNotEmpty(std::int32_t timeoutMs) { return notEmpty_.wait(timeoutMs); }

protected:
    friend class MessageThread;
    // send with a caller-supplied posting step (used by MessageThread to post under its stop gate).
    int sendThrough(SynthMessage* message, const std::function<int()>& postStep);

private:
    MessageQueue queue_;
    Mutex lock_;
    ORVEvent notEmpty_{false};
    bool paused_ = false;
    ORVEvent reply_{false};
    Mutex sendLock_;
};
