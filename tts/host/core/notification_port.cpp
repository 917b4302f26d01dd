// NotificationPort: queuing client notifications and running them on the client thread.
#include "core/notification_port.h"

#include <algorithm>
#include <climits>

#include "tts/base/host_alloc.h"
#include "core/window_link.h"
#include "tts/host/orv_thread.h"

// Carries notifications from worker threads to a client callback that runs on the thread calling
// synchronize() or poll(). notify() and notifySync() queue a message, and a configured window also
// gets one window message per entry. The callback's result steers delivery: -1 asks for another
// try and -18 aborts. Delivery is finished when the request-done notification of the last posted
// request has been taken. poll() keeps a refused message in pending_ for later calls, whereas
// synchronize() repeats it on the spot.
void NotificationMessage::execute()
{
    NotificationCallback cb = port_->callback_.load();
    // The callback is read at execution, so a queued notification goes to whichever one is set by
    // then. Without a callback the result is 0, the same as handled.
    result_ = cb ? cb(port_->handle_.load(), type_, payload_, port_->cookie_.load()) : 0;
}

NotificationPort::~NotificationPort()
{
    // pending_ has already left the queue, so the queue's own clean-up would not release it.
    if (pending_ != nullptr) {
        stopRetryTimer();
        pending_->release();
        pending_ = nullptr;
    }
}

void NotificationPort::setCallback(void* handle, NotificationCallback callback, std::uintptr_t cookie,
                                   std::uint32_t windowMessage, void* window)
{
    handle_.store(handle);
    callback_.store(callback);
    cookie_.store(cookie);
    windowMessage_.store(windowMessage);
    window_.store(window);
}

// False means the message could not be made or queued. A port paused by pause() drops the message,
// yet the answer is true, because post() then returns 2.
bool NotificationPort::notify(std::int32_t type, std::uintptr_t payload)
{
    auto* m = tts::host::hostNew<NotificationMessage>(this, type, payload);
    if (m == nullptr) return false;
    // Our own reference keeps the message alive through the call, as the receiver may release the
    // queue's reference before post() returns.
    m->addRef();
    int r = post(m, windowMessage_.load(), window_.load(), cookie_.load());
    m->release();
    return r != 0;
}

// Blocks until the client thread completes the message or a flush does. While poll() holds it in
// pending_, the sender stays blocked.
bool NotificationPort::notifySync(std::int32_t type, std::uintptr_t payload)
{
    auto* m = tts::host::hostNew<NotificationMessage>(this, type, payload);
    if (m == nullptr) return false;
    m->addRef();
    int r = send(m, windowMessage_.load(), window_.load(), cookie_.load());
    m->release();
    return r != 0;
}

// Called for each entry taken, so the window messages stay in step with the queue.
void NotificationPort::removeOneAnnouncement()
{
    if (void* w = window_.load()) tts::host::windowRemove(w, windowMessage_.load(), false);
}

void NotificationPort::removeAllAnnouncements()
{
    // Only the port's own announcements: other messages of the client's window are the client's.
    if (void* w = window_.load()) tts::host::windowRemove(w, windowMessage_.load(), true);
}

void NotificationPort::startRetryTimer()
{
    if (void* w = window_.load()) tts::host::windowSetTimer(w, cookie_.load(), kRetryMs);
}

void NotificationPort::stopRetryTimer()
{
    if (void* w = window_.load()) tts::host::windowKillTimer(w, cookie_.load());
}

bool NotificationPort::takeRequestDone(NotificationMessage* m)
{
    auto completed = static_cast<std::uint32_t>(m->payload());
    setLastCompleted(completed);
    // Only the last posted request ends delivery: with 5 posted, completing 4 gives false and
    // completing 5 gives true.
    if (completed != lastPosted()) return false;
    removeAllAnnouncements();
    return true;
}

int NotificationPort::synchronize()
{
    if (deliveryPaused_.load()) return 1;
    if (lastPosted() == lastCompleted()) return 2;
    for (;;) {
        SynthMessage* received = nullptr;
        if (!receive(&received, false, nullptr)) return -2;
        // A flush signals the event on an empty queue, so a wake-up without a message is normal.
        if (received == nullptr) continue;
        auto* m = static_cast<NotificationMessage*>(received);
        removeOneAnnouncement();
        bool allDone = false;
        if (m->type() == kNotifyRequestDone) {
            allDone = takeRequestDone(m);
        } else {
            m->execute();
            while (m->result() == -1) {
                threadSleep(kRetryMs);
                m->execute();
            }
        }
        // Set before complete(), because the woken sender reads done() to tell an executed message
        // from a flushed one.
        m->setDone(true);
        complete(m);
        // Worked out before release(), which may drop the last reference.
        bool aborted = m->type() != kNotifyRequestDone && m->result() == -18;
        m->release();
        if (aborted) return -18;
        if (allDone) return 4;
    }
}

// Does not block on the queue. Answers 1 or 6 when delivery is paused (6 with nothing
// outstanding), 2 when nothing is outstanding, 3 when requests are still open, 4 when the last one
// is done, -18 on abort and -2 when receiving fails.
int NotificationPort::poll()
{
    bool nothingOutstanding = lastPosted() == lastCompleted();
    if (deliveryPaused_.load()) return nothingOutstanding ? 6 : 1;
    if (nothingOutstanding) return 2;

    // The kept notification is tried once per call, and nothing newer is taken from the queue
    // while it is held, so the order is preserved.
    if (pending_ != nullptr) {
        pending_->execute();
        pending_->setDone(true);
        int answer = pending_->result();
        if (answer == -18) return -18;
        if (answer != 0) return 3;
        complete(pending_);
        pending_->release();
        pending_ = nullptr;
        stopRetryTimer();
        return 3;
    }

    for (;;) {
        SynthMessage* received = nullptr;
        if (!receive(&received, true, nullptr)) return -2;
        if (received == nullptr) return 3;
        auto* m = static_cast<NotificationMessage*>(received);
        removeOneAnnouncement();
        bool allDone = false;
        bool aborted = false;
        if (m->type() == kNotifyRequestDone) {
            allDone = takeRequestDone(m);
        } else {
            m->execute();
            m->setDone(true);
            if (m->result() == -1) {
                pending_ = m;  // kept, neither completed nor released, until a later poll takes it
                startRetryTimer();
                return 3;
            }
            aborted = m->result() == -18;
        }
        // An aborted notification is consumed like a handled one, so a worker that sent it synchronously
        // wakes up.
        complete(m);
        m->release();
        if (aborted) return -18;
        if (allDone) return 4;
    }
}

// Returns 1 when another poll() is worthwhile and 0 when the time ran out first. With a refused
// notification pending, that means a full kRetryMs has passed.
int NotificationPort::awaitDelivery(std::uint32_t timeoutMs)
{
    if (lastPosted() == lastCompleted()) return 1;
    if (pending_ != nullptr) {
        threadSleep(std::min(timeoutMs, kRetryMs));
        return timeoutMs >= kRetryMs ? 1 : 0;
    }
    // A paused port keeps its queue: waiting for it to be non-empty would return at once, again and again.
    if (deliveryPaused_.load()) {
        threadSleep(timeoutMs);
        return 0;
    }
    // Capped because a larger value would turn negative in the cast, and a negative time-out is
    // how this code asks for an endless wait.
    return waitNotEmpty(static_cast<std::int32_t>(std::min<std::uint32_t>(timeoutMs, INT32_MAX)));
}

// Holds back delivery but keeps the queue and pending_, unlike pause(), which empties both.
void NotificationPort::setPaused(bool paused)
{
    deliveryPaused_.store(paused);
    if (paused) {
        if (pending_ != nullptr) stopRetryTimer();
        return;
    }
    if (pending_ != nullptr) startRetryTimer();
    // One window message prompts the client to look again at what was queued in the meantime.
    if (void* w = window_.load()) tts::host::windowPost(w, windowMessage_.load(), cookie_.load());
}

int NotificationPort::pause()
{
    // Refuses new posts and flushes the queue first; pending_ is outside the queue and has to be
    // completed separately, or a synchronous sender would go on waiting.
    MessagePort::pause();
    if (pending_ != nullptr) {
        stopRetryTimer();
        complete(pending_);
        pending_->release();
        pending_ = nullptr;
    }
    removeAllAnnouncements();
    return 1;
}

// Only lets posts in again; a hold set by setPaused() stays in force.
int NotificationPort::resume() { return MessagePort::resume(); }
