// eal::DeviceEvents: what one device's callbacks report (state, error, returned buffers), for a thread that
// drives the device to wait on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "eal/eal.h"

namespace eal {

class DeviceEvents {
public:
    // Registers the buffer-done, state and error callbacks of the device with this record as their user word;
    // the first failing registration's code, or 0. The record must outlive the device.
    EALRC attach(EALDevHandle device);
    // Waits until the device reaches the state or reports an error; false on an error.
    bool waitState(std::uint32_t state);
    // Waits for the next returned buffer, in the order they came back; nullptr on an error.
    EALBufInfo* waitReturned();
    // The code of the latest error, 0 while none.
    std::uintptr_t error();
    void clearError();

private:
    static int bufDoneCb(EALDevHandle, EALBufInfo* buffer, std::uintptr_t user);
    static int stateCb(EALDevHandle, std::uint32_t state, std::uint32_t, std::uint32_t, std::uintptr_t user);
    static int errorCb(EALDevHandle, std::uintptr_t code, std::uintptr_t user);
    std::mutex lock_;
    std::condition_variable changed_;
    std::uint32_t state_ = EAL_STATE_CLOSED;
    std::uintptr_t error_ = 0;
    std::deque<EALBufInfo*> returned_;
};

}  // namespace eal
