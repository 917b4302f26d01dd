// MessagePort: post, send, receive, flush, pause and resume of a worker's message queue.
#include "tts/host/message_port.h"

#include "core/window_link.h"

using tts::host::MutexGuard;

MessageQueue::~MessageQueue()
{
    Entry e;
    while (pop(&e)) reinterpret_cast<SynthMessage*>(e)->release();
}

MessagePort::MessagePort() = default;

MessagePort::~MessagePort() = default;

bool MessagePort::paused()
{
    MutexGuard g(lock_);
    return paused_;
}

int MessagePort::post(SynthMessage* message, std::uint32_t windowMessage, void* window, std::uintptr_t wParam)
{
    if (message == nullptr) return 0;
    {
        MutexGuard g(lock_);
        message->setDone(false);
        if (paused_) return 2;
        message->addRef();
        if (!queue_.pushPointer(message)) {
            message->release();
            return 0;
        }
        if (window != nullptr) {
            bool woken = notEmpty_.signal() != 0 && tts::host::windowPost(window, windowMessage, wParam);
            if (woken) return 1;
            // Only this post's entry comes back out; the receiver cannot have taken it while we hold the lock.
            queue_.unpush();
            message->release();
            return 0;
        }
    }
    // Signalled once the lock is let go: a receiver woken under it would run only to block on the lock, two
    // more task switches for every message on a busy core.
    if (notEmpty_.signal() != 0) return 1;
    MutexGuard g(lock_);
    // Not announced: taken back, unless a receiver that was awake anyway has already taken it.
    if (queue_.removeNewest(reinterpret_cast<ORVQueue::Entry>(message)) == 0) return 1;
    message->release();
    return 0;
}

int MessagePort::sendThrough(SynthMessage* message, const std::function<int()>& postStep)
{
    if (message == nullptr) return 0;
    MutexGuard sending(sendLock_);
    message->addRef();
    message->setWaiting(true);
    int result = postStep();
    if (result == 1) {
        if (!reply_.wait(-1)) {
            result = 0;
        } else {
            reply_.unsignal();
            result = message->done() ? 1 : 2;
        }
    }
    message->setWaiting(false);
    message->release();
    return result;
}

int MessagePort::send(SynthMessage* message, std::uint32_t windowMessage, void* window, std::uintptr_t wParam)
{
    return sendThrough(message, [&] { return post(message, windowMessage, window, wParam); });
}

int MessagePort::receive(SynthMessage** out, bool noWait, ORVEvent* idle)
{
    if (out == nullptr) return 0;
    *out = nullptr;
    if (!noWait && !notEmpty_.wait(-1)) return 0;
    MutexGuard g(lock_);
    if (!queue_.isEmpty()) {
        ORVQueue::Entry e = 0;
        if (!queue_.pop(&e)) return 0;
        *out = reinterpret_cast<SynthMessage*>(e);
        if (idle != nullptr) idle->unsignal();
        if (!queue_.isEmpty()) return 1;
    }
    notEmpty_.unsignal();
    return 1;
}

void MessagePort::complete(SynthMessage* message)
{
    if (message != nullptr && message->waiting()) reply_.signal();
}

void MessagePort::flush()
{
    MutexGuard g(lock_);
    ORVQueue::Entry e;
    while (queue_.pop(&e)) {
        auto* m = reinterpret_cast<SynthMessage*>(e);
        complete(m);
        m->release();
    }
    notEmpty_.signal();
}

int MessagePort::pause()
{
    MutexGuard g(lock_);
    flush();
    paused_ = true;
    return 1;
}

int MessagePort::resume()
{
    MutexGuard g(lock_);
    paused_ = false;
    return 1;
}
