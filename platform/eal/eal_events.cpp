// eal::DeviceEvents: the callbacks record under one lock and wake every waiter.
#include "eal/eal_events.h"

namespace eal {

EALRC DeviceEvents::attach(EALDevHandle device)
{
    const auto user = reinterpret_cast<std::uintptr_t>(this);
    EALRC rc = ealDevRegisterBufDoneCB(device, bufDoneCb, user);
    EALRC r = ealDevRegisterStateCB(device, stateCb, user);
    if (rc == EALRC_SUCCESS) rc = r;
    r = ealDevRegisterErrorCB(device, errorCb, user);
    if (rc == EALRC_SUCCESS) rc = r;
    return rc;
}

bool DeviceEvents::waitState(std::uint32_t state)
{
    std::unique_lock<std::mutex> lk(lock_);
    changed_.wait(lk, [&] { return state_ == state || error_ != 0; });
    return error_ == 0;
}

EALBufInfo* DeviceEvents::waitReturned()
{
    std::unique_lock<std::mutex> lk(lock_);
    changed_.wait(lk, [&] { return !returned_.empty() || error_ != 0; });
    if (error_ != 0) return nullptr;
    EALBufInfo* b = returned_.front();
    returned_.pop_front();
    return b;
}

std::uintptr_t DeviceEvents::error()
{
    std::lock_guard<std::mutex> lk(lock_);
    return error_;
}

void DeviceEvents::clearError()
{
    std::lock_guard<std::mutex> lk(lock_);
    error_ = 0;
}

int DeviceEvents::bufDoneCb(EALDevHandle, EALBufInfo* buffer, std::uintptr_t user)
{
    auto* e = reinterpret_cast<DeviceEvents*>(user);
    std::lock_guard<std::mutex> lk(e->lock_);
    e->returned_.push_back(buffer);
    e->changed_.notify_all();
    return 0;
}

int DeviceEvents::stateCb(EALDevHandle, std::uint32_t state, std::uint32_t, std::uint32_t, std::uintptr_t user)
{
    auto* e = reinterpret_cast<DeviceEvents*>(user);
    std::lock_guard<std::mutex> lk(e->lock_);
    e->state_ = state;
    e->changed_.notify_all();
    return 0;
}

int DeviceEvents::errorCb(EALDevHandle, std::uintptr_t code, std::uintptr_t user)
{
    auto* e = reinterpret_cast<DeviceEvents*>(user);
    std::lock_guard<std::mutex> lk(e->lock_);
    e->error_ = code;
    e->changed_.notify_all();
    return 0;
}

}  // namespace eal
