// Mutex: recursive lock over the run-time layer's recursive mutex, with a time-out on wait.
#pragma once

#include <cstdint>

#include "ce/types.h"

// The owner may take it again while holding it; every successful wait needs one release. A mutex whose
// creation failed is unusable: every wait fails.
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
    HANDLE handle_ = nullptr;  // handle word of the recursive mutex; null when creation failed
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
