// BlockGate: pass and release.
#include "core/block_gate.h"

// Lets callers through while the count lasts and blocks the next until a release. With count 1,
// the first pass() returns at once and the second waits.
BlockGate::BlockGate(std::int32_t count) : count_(count) {}

int BlockGate::pass()
{
    passLock_.wait(-1);
    countLock_.wait(-1);
    --count_;
    if (count_ < 0) {
        // The count lock is given up before waiting, since release() needs it to signal the event.
        countLock_.release();
        open_.wait(-1);
        open_.unsignal();
    } else {
        countLock_.release();
    }
    passLock_.release();
    return 1;
}

int BlockGate::release(std::int32_t n)
{
    countLock_.wait(-1);
    count_ += n;
    if (count_ <= 0) open_.signal();
    countLock_.release();
    return 1;
}
