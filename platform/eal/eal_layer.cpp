// The eal interface: opening and closing the layer, the device table and handles, device queries, and the
// ealDev functions that check their handle and pass the call to the device.
#include <mutex>
#include <new>

#include "eal_device.h"
#include "eal_layer.h"
#include "eal_trace.h"
#include "eal_wave_binding.h"

using eal::TraceScope;

namespace {

constexpr std::size_t kTableSlots = 255;

// The device table and the opened flag. The system opens the layer and creates and destroys its devices on
// its initialisation and shut-down paths; the lock only keeps concurrent lookups well defined.
struct Layer {
    std::mutex lock;
    bool opened = false;
    EALDevice* slots[kTableSlots] = {};
    std::size_t count = 0;
};

Layer& layer()
{
    static Layer* l = new Layer;
    return *l;
}

bool isOpen()
{
    std::lock_guard<std::mutex> lk(layer().lock);
    return layer().opened;
}

// 0 with the device, 2012 or 2019.
EALRC checkHandle(EALDevHandle h, EALDevice** device)
{
    Layer& l = layer();
    std::lock_guard<std::mutex> lk(l.lock);
    if (!l.opened) return EALRC_NOT_OPEN;
    if (!h) return EALRC_BAD_HANDLE;
    for (EALDevice* d : l.slots) {
        if (d == h) {
            *device = d;
            return EALRC_SUCCESS;
        }
    }
    return EALRC_BAD_HANDLE;
}

EALRC deviceCount(std::uint32_t type, std::uint32_t* count)
{
    if (type == EAL_DEVTYPE_OUTPUT) {
        *count = waveOutGetNumDevs();
    } else if (type == EAL_DEVTYPE_INPUT) {
        *count = waveInGetNumDevs();
    } else {
        return EALRC_BAD_TYPE;
    }
    return EALRC_SUCCESS;
}

// Runs `op` on the device of a checked handle, with the function's trace lines.
template<typename Op> EALRC onDevice(const char* name, EALDevHandle h, Op op)
{
    TraceScope trace(name);
    EALDevice* d = nullptr;
    EALRC rc = checkHandle(h, &d);
    if (rc != EALRC_SUCCESS) return trace.result(rc);
    return trace.result(op(d));
}

}  // namespace

namespace eal {

EALRC checkIndex(std::uint32_t index, std::uint32_t type)
{
    if (!isOpen()) return EALRC_NOT_OPEN;
    std::uint32_t count = 0;
    EALRC rc = deviceCount(type, &count);
    if (rc != EALRC_SUCCESS) return rc;
    return index < count ? 0 : EALRC_BAD_INDEX;
}

}  // namespace eal

EALRC ealOpen()
{
    TraceScope trace("ealOpen");
    Layer& l = layer();
    {
        std::lock_guard<std::mutex> lk(l.lock);
        if (l.opened) return trace.result(0);
        for (auto& s : l.slots) s = nullptr;
        l.count = 0;
    }
    EALRC rc = eal::bindingStart();
    if (rc == EALRC_SUCCESS) {
        std::lock_guard<std::mutex> lk(l.lock);
        l.opened = true;
    }
    return trace.result(rc);
}

EALRC ealClose()
{
    TraceScope trace("ealClose");
    Layer& l = layer();
    {
        std::lock_guard<std::mutex> lk(l.lock);
        if (!l.opened) return trace.result(0);
        if (l.count > 0) return trace.result(EALRC_DEVICES_EXIST);
    }
    EALRC rc = eal::bindingStop();
    std::lock_guard<std::mutex> lk(l.lock);
    l.opened = false;
    return trace.result(rc);
}

EALRC ealQueryDevCount(std::uint32_t type, std::uint32_t* count)
{
    TraceScope trace("ealQueryDevCount");
    if (!isOpen()) return trace.result(EALRC_NOT_OPEN);
    std::uint32_t n = 0;
    EALRC rc = deviceCount(type, &n);
    if (rc == EALRC_SUCCESS && count) *count = n;
    return trace.result(rc);
}

EALRC ealQueryDevCaps(std::uint32_t index, std::uint32_t type, std::uint32_t* flags, EALDevCaps* caps)
{
    TraceScope trace("ealQueryDevCaps");
    EALRC rc = eal::checkIndex(index, type);
    if (rc != EALRC_SUCCESS || !flags || !caps) return trace.result(rc);
    if (*flags & EAL_CAPS_PRESENT) caps->present = 1;
    if (*flags & (EAL_CAPS_CHANNELS | EAL_CAPS_FORMATS)) {
        DWORD formats = 0;
        WORD channels = 0;
        MMRESULT r;
        if (type == EAL_DEVTYPE_OUTPUT) {
            WAVEOUTCAPS c{};
            r = waveOutGetDevCaps(index, &c, sizeof c);
            formats = c.dwFormats;
            channels = c.wChannels;
        } else {
            WAVEINCAPS c{};
            r = waveInGetDevCaps(index, &c, sizeof c);
            formats = c.dwFormats;
            channels = c.wChannels;
        }
        if (r != MMSYSERR_NOERROR) {
            rc = eal::translateWave(r);
            return trace.result(rc ? rc : EALRC_FAILURE);
        }
        if (*flags & EAL_CAPS_CHANNELS) caps->channels = channels;
        if (*flags & EAL_CAPS_FORMATS) caps->formats = eal::translateFormats(formats);
    }
    *flags &= ~6u;
    return trace.result(0);
}

EALRC ealDevCreate(std::uint32_t index, std::uint32_t type, EALDevHandle* handle, const void* /*name*/,
                   EALTaskInfo* task)
{
    TraceScope trace("ealDevCreate");
    if (handle) *handle = nullptr;
    if (task) *task = {0, 0};
    Layer& l = layer();
    {
        std::lock_guard<std::mutex> lk(l.lock);
        if (!l.opened) return trace.result(EALRC_NOT_OPEN);
        if (l.count >= kTableSlots) return trace.result(EALRC_TABLE_FULL);
    }
    EALRC rc = eal::checkIndex(index, type);
    if (rc != EALRC_SUCCESS) return trace.result(rc);
    if (!handle) return trace.result(EALRC_BAD_HANDLE);
    EALDevice* d = type == EAL_DEVTYPE_OUTPUT ? static_cast<EALDevice*>(new (std::nothrow) EALOutputDevice(index))
                                              : new (std::nothrow) EALInputDevice(index);
    if (!d) return trace.result(EALRC_NO_MEMORY);
    rc = d->startWorker();
    if (rc != EALRC_SUCCESS) {
        delete d;
        return trace.result(rc);
    }
    bool entered = false;
    {
        std::lock_guard<std::mutex> lk(l.lock);
        for (auto& s : l.slots) {
            if (!s) {
                s = d;
                ++l.count;
                entered = true;
                break;
            }
        }
    }
    if (!entered) {
        d->destroy();
        delete d;
        return trace.result(EALRC_TABLE_FULL);
    }
    d->handle = d;
    *handle = d;
    if (task) *task = {1, d->taskId()};
    return trace.result(0);
}

EALRC ealDevDestroy(EALDevHandle* handle)
{
    TraceScope trace("ealDevDestroy");
    EALDevice* d = nullptr;
    EALRC rc = checkHandle(handle ? *handle : nullptr, &d);
    if (rc != EALRC_SUCCESS) return trace.result(rc);
    rc = d->destroy();
    if (rc != EALRC_SUCCESS) return trace.result(rc);
    {
        Layer& l = layer();
        std::lock_guard<std::mutex> lk(l.lock);
        for (auto& s : l.slots) {
            if (s == d) {
                s = nullptr;
                --l.count;
            }
        }
    }
    delete d;
    *handle = nullptr;
    return trace.result(0);
}

EALRC ealDevOpen(EALDevHandle device, const EALAudioFormat* format, std::uintptr_t /*unused*/)
{
    return onDevice("ealDevOpen", device, [&](EALDevice* d) { return format ? d->open(format) : EALRC_BAD_FORMAT; });
}

EALRC ealDevClose(EALDevHandle device)
{
    return onDevice("ealDevClose", device, [](EALDevice* d) { return d->close(); });
}

EALRC ealDevRegisterBuffer(EALDevHandle device, EALBufInfo* buffer)
{
    return onDevice("ealDevRegisterBuffer", device,
                    [&](EALDevice* d) { return buffer ? d->queueBuffer(buffer) : EALRC_BAD_STATE; });
}

EALRC ealDevStart(EALDevHandle device)
{
    return onDevice("ealDevStart", device, [](EALDevice* d) { return d->start(); });
}

EALRC ealDevStop(EALDevHandle device)
{
    return onDevice("ealDevStop", device, [](EALDevice* d) { return d->requestStop(); });
}

EALRC ealDevReset(EALDevHandle device)
{
    return onDevice("ealDevReset", device, [](EALDevice* d) { return d->reset(); });
}

EALRC ealDevRegisterBufDoneCB(EALDevHandle device, EALBufDoneCB callback, std::uintptr_t user)
{
    return onDevice("ealDevRegisterBufDoneCB", device,
                    [&](EALDevice* d) { return d->registerBufDone(callback, user); });
}

EALRC ealDevRegisterStateCB(EALDevHandle device, EALStateCB callback, std::uintptr_t user)
{
    return onDevice("ealDevRegisterStateCB", device, [&](EALDevice* d) { return d->registerState(callback, user); });
}

EALRC ealDevRegisterErrorCB(EALDevHandle device, EALErrorCB callback, std::uintptr_t user)
{
    return onDevice("ealDevRegisterErrorCB", device, [&](EALDevice* d) { return d->registerError(callback, user); });
}

EALRC ealDevUnregisterBufDoneCB(EALDevHandle device, std::uintptr_t* user)
{
    return onDevice("ealDevUnregisterBufDoneCB", device, [&](EALDevice* d) { return d->unregisterBufDone(user); });
}

EALRC ealDevUnregisterStateCB(EALDevHandle device, std::uintptr_t* user)
{
    return onDevice("ealDevUnregisterStateCB", device, [&](EALDevice* d) { return d->unregisterState(user); });
}

EALRC ealDevUnregisterErrorCB(EALDevHandle device, std::uintptr_t* user)
{
    return onDevice("ealDevUnregisterErrorCB", device, [&](EALDevice* d) { return d->unregisterError(user); });
}
