// AudioServiceThread: wakes registered message threads periodically by posting their tick messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "tts/host/message_thread.h"
#include "tts/host/mutex.h"
#include "tts/host/orv_event.h"
#include "tts/host/orv_thread.h"
#include "tts/host/synth_message.h"

// Runs only while at least one registration exists: the first add starts it (priority 3), the remove of
// the last one stops and joins it. Its clock advances by each planned wait (also when the wake event ends
// a wait early), so the order of the posts follows the periods, not the machine's load. add and remove
// take the registration lock first and the list lock second; the thread holds the list lock while it
// walks the registrations and posts (posting never waits for the target's execution).
class AudioServiceThread : public ORVThread {
public:
    struct Registration {
        MessageThread* target;
        SynthMessage* message;  // one reference held
        std::uint32_t period;  // milliseconds
        std::uint32_t phase;  // milliseconds since the period began
        std::uint32_t index;  // position in the array
    };

    AudioServiceThread();
    ~AudioServiceThread() override;

    // Registers `message` to be posted to `target` every `period` ms; null when memory runs out.
    Registration* add(MessageThread* target, SynthMessage* message, std::uint32_t period);
    // Cancels a registration (null does nothing).
    void remove(Registration* registration);

    void requestStop() override;
    int run() override;

    std::uint32_t count();
    std::uint32_t clock() const { return clock_.load(std::memory_order_acquire); }

private:
    Mutex registrationLock_;
    Mutex listLock_;
    ORVEvent wake_{false};
    std::atomic<std::uint32_t> clock_{0};
    std::uint32_t count_ = 0;  // guarded by listLock_
    std::uint32_t capacity_ = 0;  // guarded by listLock_
    std::unique_ptr<std::unique_ptr<Registration>[]> array_;  // capacity_ slots, count_ used; guarded by listLock_
};
