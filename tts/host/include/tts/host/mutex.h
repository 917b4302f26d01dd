// Mutex: recursive lock with a time-out on wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// The owner may take it again while holding it; every successful wait needs one release. No program handle
// reaches it, so it is a lock of the host's own, not a kernel object: taking and releasing it free costs
// no kernel call. `owner_` is meaningful only while `count_` is not 0; both are guarded by `lock_`.
class Mutex {
public:
    explicit Mutex(bool initiallyOwned = false);
    ~Mutex();

    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // 1 when obtained within `timeoutMs` milliseconds (-1 waits for ever), else 0 (time-out included).
    int wait(std::int32_t timeoutMs = -1);
    // 1, or 0 when the caller does not hold it.
    int release();

private:
    std::mutex lock_;
    std::condition_variable freed_;  // notified when count_ falls to 0
    std::thread::id owner_;
    unsigned count_ = 0;
};

namespace tts::host {

// Holds a Mutex (waiting for ever) for the lifetime of the guard.
class MutexGuard {
public:
    explicit MutexGuard(Mutex& m) : m_(m) { held_ = m_.wait(-1) != 0; }
    ~MutexGuard()
    {
        if (held_) m_.release();
    }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;

private:
    Mutex& m_;
    bool held_;
};

}  // namespace tts::host
