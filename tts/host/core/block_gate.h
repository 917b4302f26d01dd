// BlockGate: counting gate on which a worker waits until a client releases it.
#pragma once

#include <cstdint>

#include "tts/host/mutex.h"
#include "tts/host/orv_event.h"

// pass() lowers the count and blocks while it is negative; release(n) raises it and opens the gate for a
// waiting passer. A waiting passer holds the pass lock, so at most one thread waits on the event.
class BlockGate {
public:
    explicit BlockGate(std::int32_t count = 0);
    ~BlockGate() = default;

    BlockGate(const BlockGate&) = delete;
    BlockGate& operator=(const BlockGate&) = delete;

    int pass();
    int release(std::int32_t n);

private:
    Mutex countLock_;
    ORVEvent open_{false};
    Mutex passLock_;
    std::int32_t count_;
};
