// NotificationPort: queue of client notifications, run by the client on its own thread with retry.
#pragma once

#include <atomic>
#include <cstdint>

#include "tts/host/message_port.h"
#include "tts/host/second_level_codes.h"
#include "tts/host/synth_message.h"

class NotificationPort;

// One client notification (id 3000). Executing it calls the port's callback; result is the callback's
// answer, or 0 when no callback is registered.
class NotificationMessage : public SynthMessage {
public:
    static constexpr std::uint32_t kId = 3000;
    NotificationMessage(NotificationPort* port, std::int32_t type, std::uintptr_t payload)
        : SynthMessage(kId), port_(port), payload_(payload), type_(type)
    {}

    void execute() override;

    std::int32_t type() const { return type_; }
    std::uintptr_t payload() const { return payload_; }
    std::int32_t result() const { return result_; }

private:
    NotificationPort* port_;
    std::uintptr_t payload_;
    std::int32_t type_;
    std::int32_t result_ = 0;
};

// The worker queues notifications (notify, notifySync); the client runs them inside synchronize or poll,
// never on the worker. With a window registered, each queued notification is announced by a window
// message (wParam = cookie) and the 30 ms retry of poll runs on a window timer with the cookie as its id.
//
// Results of synchronize and poll: 1 delivery paused with work outstanding, 2 nothing outstanding, 3 work
// still outstanding after running what was ready, 4 the last request has just completed, 6 delivery
// paused with nothing outstanding, -18 the callback aborted, -2 the port failed.
class NotificationPort : public MessagePort {
public:
    NotificationPort() = default;
    ~NotificationPort() override;

    void setCallback(void* handle, NotificationCallback callback, std::uintptr_t cookie, std::uint32_t windowMessage,
                     void* window);

    // True when queued (or refused because the port is paused).
    bool notify(std::int32_t type, std::uintptr_t payload);
    // As notify, but waits until the client has run the notification (or the port flushed it).
    bool notifySync(std::int32_t type, std::uintptr_t payload);

    // Client thread: runs notifications until the worker has finished every request.
    int synchronize();
    // Client thread: runs what is ready, never waits.
    int poll();
    // Client thread: waits at most `timeoutMs` until poll has a notification to run or nothing is
    // outstanding; 1 then, 0 on time-out. Runs nothing. While delivery is paused it sleeps the whole time, and
    // with a notification the callback did not take it sleeps until that one's retry is due.
    int awaitDelivery(std::uint32_t timeoutMs);
    // Stores the delivery paused flag; stops or restarts the retry timer of a pending notification.
    void setPaused(bool paused);

    // Drops every queued notification and a pending one; removes the window's waiting announcements.
    int pause() override;
    int resume() override;

    // Sequence numbers of the requests handed to the worker and completed by it.
    void setLastPosted(std::uint32_t n) { lastPosted_.store(n, std::memory_order_release); }
    std::uint32_t lastPosted() const { return lastPosted_.load(std::memory_order_acquire); }
    void setLastCompleted(std::uint32_t n) { lastCompleted_.store(n, std::memory_order_release); }
    std::uint32_t lastCompleted() const { return lastCompleted_.load(std::memory_order_acquire); }

    // The retry period of a notification the callback did not take yet.
    static constexpr std::uint32_t kRetryMs = 30;

private:
    friend class NotificationMessage;

    // Runs one received message of type 7 (request done); true when the last request has completed.
    bool takeRequestDone(NotificationMessage* m);
    void removeOneAnnouncement();
    void removeAllAnnouncements();
    void startRetryTimer();
    void stopRetryTimer();

    std::atomic<NotificationCallback> callback_{nullptr};
    std::atomic<std::uintptr_t> cookie_{0};
    std::atomic<void*> handle_{nullptr};
    std::atomic<std::uint32_t> lastPosted_{0};
    std::atomic<std::uint32_t> lastCompleted_{0};
    std::atomic<bool> deliveryPaused_{false};
    NotificationMessage* pending_ = nullptr;  // client thread only
    std::atomic<void*> window_{nullptr};
    std::atomic<std::uint32_t> windowMessage_{0};
};
