// Mutex: a recursive lock of the host's own, with a time-out on wait.
#include "tts/host/mutex.h"

#include <chrono>

#include "core/host_trace.h"

using tts::host::hostTrace;

Mutex::Mutex(bool initiallyOwned)
{
    if (initiallyOwned) {
        owner_ = std::this_thread::get_id();
        count_ = 1;
    }
}

Mutex::~Mutex() = default;

int Mutex::wait(std::int32_t timeoutMs)
{
    const std::thread::id me = std::this_thread::get_id();
    std::unique_lock<std::mutex> lk(lock_);
    if (count_ != 0 && owner_ == me) {
        ++count_;
        return 1;
    }
    const auto free = [this] { return count_ == 0; };
    if (timeoutMs < 0) {
        freed_.wait(lk, free);
    } else if (!freed_.wait_for(lk, std::chrono::milliseconds(timeoutMs), free)) {
        lk.unlock();
        hostTrace("ERROR-Internal Error: Mutex::wait: ralRecMutexSemaphoreTest failure.\n");
        return 0;
    }
    owner_ = me;
    count_ = 1;
    return 1;
}

int Mutex::release()
{
    std::unique_lock<std::mutex> lk(lock_);
    if (count_ == 0 || owner_ != std::this_thread::get_id()) {
        lk.unlock();
        hostTrace("ERROR-Internal Error: Mutex::release: ralRecMutexSemaphoreSignal failure.\n");
        return 0;
    }
    // Notified with the lock held: a waiter that takes the mutex next may destroy it (the last reference of
    // a shared message), so nothing of it may be touched once the lock is given up.
    if (--count_ == 0) {
        owner_ = std::thread::id();
        freed_.notify_one();
    }
    return 1;
}
