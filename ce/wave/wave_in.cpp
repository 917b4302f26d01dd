// Wave input calls of the stand-in.
#include <algorithm>
#include <cstring>
#include <string>

#include "wave_device.h"

using namespace ce::wave;

namespace {

MMRESULT lookup(const char* call, HWAVEIN h, std::shared_ptr<Device>& d) {
  d = findDevice(h, false);
  if (!d) return MMSYSERR_INVALHANDLE;
  MMRESULT r;
  if (faultDue(call, r)) return r;
  return MMSYSERR_NOERROR;
}

}  // namespace

UINT waveInGetNumDevs() {
  WaveState& s = state();
  std::lock_guard<std::mutex> lk(s.lock);
  return s.inputs;
}

MMRESULT waveInGetDevCaps(UINT deviceId, WAVEINCAPS* caps, UINT capsSize) {
  MMRESULT r;
  if (faultDue("waveInGetDevCaps", r)) return r;
  if (!caps) return MMSYSERR_INVALPARAM;
  WaveState& s = state();
  WAVEINCAPS c{};
  {
    std::lock_guard<std::mutex> lk(s.lock);
    if (deviceId >= s.inputs) return MMSYSERR_BADDEVICEID;
    c.dwFormats = s.inputFormats;
  }
  c.vDriverVersion = 0x0100;
  std::string name = "Wave Input " + std::to_string(deviceId);
  std::size_t n = std::min<std::size_t>(name.size(), 31);
  for (std::size_t i = 0; i < n; ++i) c.szPname[i] = static_cast<WCHAR>(name[i]);
  c.wChannels = 1;
  std::memcpy(caps, &c, std::min<std::size_t>(capsSize, sizeof c));
  return MMSYSERR_NOERROR;
}

MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags) {
  void* h = nullptr;
  MMRESULT r = openDevice(false, device ? &h : nullptr, deviceId, format, callback, instance, flags);
  if (r == MMSYSERR_NOERROR && device && !(flags & WAVE_FORMAT_QUERY)) *device = static_cast<HWAVEIN>(h);
  return r;
}

MMRESULT waveInClose(HWAVEIN device) { return closeDevice(device, false); }

MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
  std::shared_ptr<Device> d;
  MMRESULT r = lookup("waveInPrepareHeader", device, d);
  return r ? r : d->prepare(header, headerSize);
}

MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
  std::shared_ptr<Device> d;
  MMRESULT r = lookup("waveInUnprepareHeader", device, d);
  return r ? r : d->unprepare(header, headerSize);
}

MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT headerSize) {
  std::shared_ptr<Device> d;
  MMRESULT r = lookup("waveInAddBuffer", device, d);
  return r ? r : d->queue(header, headerSize);
}

MMRESULT waveInStart(HWAVEIN device) {
  std::shared_ptr<Device> d;
  MMRESULT r = lookup("waveInStart", device, d);
  if (r == MMSYSERR_NOERROR) d->setRunning(true);
  return r;
}

MMRESULT waveInStop(HWAVEIN device) {
  std::shared_ptr<Device> d;
  MMRESULT r = lookup("waveInStop", device, d);
  if (r == MMSYSERR_NOERROR) d->setRunning(false);
  return r;
}

MMRESULT waveInReset(HWAVEIN device) {
  std::shared_ptr<Device> d;
  MMRESULT r = lookup("waveInReset", device, d);
  if (r == MMSYSERR_NOERROR) d->reset();
  return r;
}

MMRESULT waveInGetID(HWAVEIN device, UINT* deviceId) {
  std::shared_ptr<Device> d;
  MMRESULT r = lookup("waveInGetID", device, d);
  if (r) return r;
  if (!deviceId) return MMSYSERR_INVALPARAM;
  *deviceId = d->id();
  return MMSYSERR_NOERROR;
}
