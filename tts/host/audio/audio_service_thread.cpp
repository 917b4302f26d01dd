// AudioServiceThread: registrations and the periodic posting loop.
#include "tts/host/audio_service_thread.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "tts/base/host_alloc.h"

using tts::host::MutexGuard;

namespace {
// Posts each registered message to its target thread at its own period, from one loop that sleeps
// until the nearest due time. The first add starts the loop's thread and the removal of the last
// registration stops it. registrationLock_ serialises add and remove, including that start and
// stop, while listLock_ guards the array and is held by the loop except while it waits. add and
// requestStop signal wake_ to end a wait early.
constexpr std::uint32_t kForever = 0xFFFFFFFFu;
constexpr int kServicePriority = 3;
}  // namespace

AudioServiceThread::AudioServiceThread() = default;

AudioServiceThread::~AudioServiceThread()
{
    // Normally stopped by the remove of the last registration; a thread still running is stopped here.
    stopAndWait();
    for (std::uint32_t i = 0; i < count_; ++i) array_[i]->message->release();
}

std::uint32_t AudioServiceThread::count()
{
    MutexGuard g(listLock_);
    return count_;
}

AudioServiceThread::Registration* AudioServiceThread::add(MessageThread* target, SynthMessage* message,
                                                          std::uint32_t period)
{
    if (target == nullptr || message == nullptr || period == 0) return nullptr;
    MutexGuard registering(registrationLock_);
    std::uint32_t newCount;
    Registration* added;
    {
        MutexGuard listing(listLock_);
        // This temporary reference is given back on each path below, so the count ends one higher
        // on success and unchanged on failure.
        message->addRef();
        std::unique_ptr<Registration> r(tts::host::hostNew<Registration>());
        if (r == nullptr) {
            message->release();
            return nullptr;
        }
        *r = Registration{target, message, period, clock_.load() % period, count_};
        message->addRef();  // the registration's own reference
        newCount = count_ + 1;
        if (newCount > capacity_) {
            // Room for twice the new count: the third registration makes a capacity of 6. Only the
            // owning pointers move, so Registration pointers already handed out stay valid.
            std::unique_ptr<std::unique_ptr<Registration>[]> grown(
                tts::host::hostNewArray<std::unique_ptr<Registration>>(std::size_t(newCount) * 2));
            if (grown == nullptr) {
                message->release();
                message->release();
                return nullptr;
            }
            std::move(array_.get(), array_.get() + count_, grown.get());
            array_ = std::move(grown);
            capacity_ = newCount * 2;
        }
        added = r.get();
        array_[count_] = std::move(r);
        count_ = newCount;
        wake_.signal();
        message->release();  // the extra reference taken above
    }
    if (newCount == 1) start(kServicePriority);
    return added;
}

void AudioServiceThread::remove(Registration* registration)
{
    if (registration == nullptr) return;
    MutexGuard registering(registrationLock_);
    std::uint32_t left;
    {
        MutexGuard listing(listLock_);
        std::uint32_t i = registration->index;
        if (i >= count_ || array_[i].get() != registration) return;  // not one of ours
        std::unique_ptr<Registration> gone = std::move(array_[i]);
        // The last entry fills the gap, and its index must follow or its own removal would miss
        // it.
        if (i != count_ - 1) {
            array_[i] = std::move(array_[count_ - 1]);
            array_[i]->index = i;
        }
        --count_;
        gone->message->release();
        left = count_;
    }
    // listLock_ is released by now: the loop must take it again before it can see the stop, so
    // waiting with it held would deadlock.
    if (left == 0) stopAndWait();
}

void AudioServiceThread::requestStop()
{
    ORVThread::requestStop();
    wake_.signal();
}

int AudioServiceThread::run()
{
    listLock_.wait(-1);
    std::uint32_t elapsed = 0;
    while (!stopRequested()) {
        std::uint32_t wait = kForever;
        for (std::uint32_t i = 0; i < count_; ++i) {
            Registration* r = array_[i].get();
            r->phase += elapsed;
            bool due = r->phase >= r->period;
            // With period 50, phase 40 and elapsed 20, the phase reaches 60: the message is
            // posted, 10 carries over and the next wait is at most 40. Several periods elapsed at
            // once still give one post.
            r->phase %= r->period;
            if (due) r->target->post(r->message);
            wait = std::min(wait, r->period - r->phase);
        }
        listLock_.release();
        wake_.wait(wait == kForever ? -1 : std::int32_t(wait));
        // Cleared before the list is read again, so the coming pass still sees a change signalled
        // up to here.
        wake_.unsignal();
        listLock_.wait(-1);
        // A wait without registrations plans no time.
        elapsed = wait == kForever ? 0 : wait;
        clock_.fetch_add(elapsed, std::memory_order_acq_rel);
    }
    listLock_.release();
    return 0;
}
