// SynthMessage: reference counting under the message's own lock.
#include "tts/host/synth_message.h"

std::uint32_t SynthMessage::addRef()
{
    tts::host::MutexGuard g(refLock_);
    return ++refCount_;
}

std::uint32_t SynthMessage::release()
{
    std::uint32_t left;
    {
        tts::host::MutexGuard g(refLock_);
        left = refCount_ == 0 ? 0 : --refCount_;
    }
    if (left == 0) delete this;
    return left;
}
