// Wave input calls of the stand-in.
#include <algorithm>
#include <cstring>

#include "wave_device.h"

using namespace ce::wave;

// Offers the input half of the wave API as thin wrappers over code shared with output. Each call
// on an open device turns its handle into a Device through lookupDevice, passing false for input,
// and forwards to that object; a failed lookup or an injected fault is returned before the Device
// is touched. Opening and closing go through openDevice and closeDevice, which own the table of
// open devices.
UINT waveInGetNumDevs()
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    return s.inputs;
}

MMRESULT waveInGetDevCaps(UINT deviceId, WAVEINCAPS* caps, UINT capsSize)
{
    MMRESULT r;
    if (faultDue("waveInGetDevCaps", r)) return r;
    if (!caps) return MMSYSERR_INVALPARAM;
    WaveState& s = state();
    // Filled in a local first, so a bad device number leaves the caller's structure unchanged.
    WAVEINCAPS c{};
    {
        std::lock_guard<std::mutex> lk(s.lock);
        if (deviceId >= s.inputs) return MMSYSERR_BADDEVICEID;
        c.dwFormats = s.inputFormats;
    }
    c.vDriverVersion = 0x0100;
    fillDeviceName(c.szPname, "Wave Input ", deviceId);
    c.wChannels = 1;
    // A smaller capsSize gets only the leading bytes; a larger one leaves the surplus untouched.
    std::memcpy(caps, &c, std::min<std::size_t>(capsSize, sizeof c));
    return MMSYSERR_NOERROR;
}

MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags)
{
    // A null device pointer is passed on as null, so openDevice can refuse it unless this is only
    // a format query.
    void* h = nullptr;
    MMRESULT r = openDevice(false, device ? &h : nullptr, deviceId, format, callback, instance, flags);
    if (r == MMSYSERR_NOERROR && device && !(flags & WAVE_FORMAT_QUERY)) *device = static_cast<HWAVEIN>(h);
    return r;
}

MMRESULT waveInClose(HWAVEIN device) { return closeDevice(device, false); }

MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize)
{
    // The shared pointer keeps the Device alive through the call, even if another thread closes it
    // meanwhile.
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveInPrepareHeader", device, false, d);
    return r ? r : d->prepare(header, headerSize);
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveInUnprepareHeader", device, false, d);
    return r ? r : d->unprepare(header, headerSize);
}

// Uses the same Device::queue as waveOutWrite; the direction was fixed when the device was opened.
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT headerSize)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveInAddBuffer", device, false, d);
    return r ? r : d->queue(header, headerSize);
}

MMRESULT waveInStart(HWAVEIN device)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveInStart", device, false, d);
    if (r == MMSYSERR_NOERROR) d->setRunning(true);
    return r;
}

MMRESULT waveInStop(HWAVEIN device)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveInStop", device, false, d);
    if (r == MMSYSERR_NOERROR) d->setRunning(false);
    return r;
}

MMRESULT waveInReset(HWAVEIN device)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveInReset", device, false, d);
    if (r == MMSYSERR_NOERROR) d->reset();
    return r;
}

MMRESULT waveInGetID(HWAVEIN device, UINT* deviceId) { return deviceIdOf("waveInGetID", device, false, deviceId); }
