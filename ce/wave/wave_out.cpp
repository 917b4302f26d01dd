// Wave output calls of the stand-in.
#include <algorithm>
#include <cstring>

#include "wave_device.h"

using namespace ce::wave;

namespace {

// The device index of a volume call: an open handle, or an index cast to a handle.
MMRESULT volumeIndex(HWAVEOUT h, UINT& id)
{
    // Open handles are tried first. A null handle is never found there, so it falls through and
    // means index 0, which is valid as long as there is at least one output.
    if (auto d = findDevice(h, true)) {
        id = d->id();
        return MMSYSERR_NOERROR;
    }
    auto v = reinterpret_cast<std::uintptr_t>(h);
    WaveState& s = state();
    // Taken only after findDevice has returned, since that function locks the same mutex.
    std::lock_guard<std::mutex> lk(s.lock);
    if (v >= s.outputs) return MMSYSERR_INVALHANDLE;
    id = static_cast<UINT>(v);
    return MMSYSERR_NOERROR;
}

}  // namespace

UINT waveOutGetNumDevs()
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    return s.outputs;
}

MMRESULT waveOutGetDevCaps(UINT deviceId, WAVEOUTCAPS* caps, UINT capsSize)
{
    MMRESULT r;
    if (faultDue("waveOutGetDevCaps", r)) return r;
    if (!caps) return MMSYSERR_INVALPARAM;
    WaveState& s = state();
    WAVEOUTCAPS c{};
    {
        // The lock covers just the reads of shared state; the rest is built from local data.
        std::lock_guard<std::mutex> lk(s.lock);
        if (deviceId >= s.outputs) return MMSYSERR_BADDEVICEID;
        c.dwFormats = s.outputFormats;
    }
    c.vDriverVersion = 0x0100;
    fillDeviceName(c.szPname, "Wave Output ", deviceId);
    c.wChannels = 1;
    // Volume and separate left and right volume are reported for every output, whatever the test
    // settings are.
    c.dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
    // Copies no more than the caller has room for, so a short structure receives a truncated
    // result.
    std::memcpy(caps, &c, std::min<std::size_t>(capsSize, sizeof c));
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    void* h = nullptr;
    MMRESULT r = openDevice(true, device ? &h : nullptr, deviceId, format, callback, instance, flags);
    // A successful format query opens nothing, so the caller's handle variable is left alone.
    if (r == MMSYSERR_NOERROR && device && !(flags & WAVE_FORMAT_QUERY)) *device = static_cast<HWAVEOUT>(h);
    return r;
}

MMRESULT waveOutClose(HWAVEOUT device) { return closeDevice(device, true); }

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize)
{
    // Holds a reference to the Device, so a close on another thread cannot destroy it during the
    // call.
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveOutPrepareHeader", device, true, d);
    return r ? r : d->prepare(header, headerSize);
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveOutUnprepareHeader", device, true, d);
    return r ? r : d->unprepare(header, headerSize);
}

// Input and output share Device::queue, so waveInAddBuffer takes the same path with the other
// direction.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveOutWrite", device, true, d);
    return r ? r : d->queue(header, headerSize);
}

// Pausing and restarting flip the same running switch that waveInStop and waveInStart use.
MMRESULT waveOutPause(HWAVEOUT device)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveOutPause", device, true, d);
    if (r == MMSYSERR_NOERROR) d->setRunning(false);
    return r;
}

MMRESULT waveOutRestart(HWAVEOUT device)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveOutRestart", device, true, d);
    if (r == MMSYSERR_NOERROR) d->setRunning(true);
    return r;
}

MMRESULT waveOutReset(HWAVEOUT device)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice("waveOutReset", device, true, d);
    if (r == MMSYSERR_NOERROR) d->reset();
    return r;
}

MMRESULT waveOutGetID(HWAVEOUT device, UINT* deviceId) { return deviceIdOf("waveOutGetID", device, true, deviceId); }

// Checks run in a fixed order: injected fault, null pointer, then handle. A call with a null
// pointer therefore still uses up a due fault.
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume)
{
    MMRESULT r;
    if (faultDue("waveOutGetVolume", r)) return r;
    if (!volume) return MMSYSERR_INVALPARAM;
    UINT id;
    // volumeIndex releases the lock before returning, so it can be taken again below.
    if ((r = volumeIndex(device, id)) != MMSYSERR_NOERROR) return r;
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    *volume = s.volume[id];
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume)
{
    MMRESULT r;
    if (faultDue("waveOutSetVolume", r)) return r;
    UINT id;
    if ((r = volumeIndex(device, id)) != MMSYSERR_NOERROR) return r;
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    // The whole DWORD is stored unchanged, with no range check, and is kept per device index
    // rather than per open stream, so it outlasts a close.
    s.volume[id] = volume;
    return MMSYSERR_NOERROR;
}
