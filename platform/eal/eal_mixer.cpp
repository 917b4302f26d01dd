// The volume side of the eal layer: input gain and output volume in percent, and the mixer maps.
#include <cstring>

#include "eal_device.h"
#include "eal_layer.h"
#include "eal_trace.h"
#include "eal_wave_binding.h"

namespace {

constexpr std::size_t kMapSlots = 256;

// A null slot means no map is registered. Only the caller's pointer is stored, so the map's memory
// has to stay valid while it is registered.
struct MixerMaps {
    const void* input[kMapSlots] = {};
    const void* output[kMapSlots] = {};
};

// Created on first use and not deleted, so the slots stay usable during static destruction.
MixerMaps& maps()
{
    static MixerMaps* m = new MixerMaps;
    return *m;
}

// Callers check the index against kMapSlots first, as nothing is checked here. Any type other than
// input selects the output slots.
const void*& mapSlot(std::uint32_t index, std::uint32_t type)
{
    return type == EAL_DEVTYPE_INPUT ? maps().input[index] : maps().output[index];
}

}  // namespace

// Needs an open device with a binding record. A null volume then returns success and changes
// nothing. Output writes the percent read back from the device into *volume, while input leaves
// *volume as passed.
EALRC ealMixSetVolume(std::uint32_t index, std::uint32_t type, std::uint32_t* volume)
{
    eal::TraceScope trace("ealMixSetVolume");
    EALRC rc = eal::checkIndex(index, type);
    if (rc != EALRC_SUCCESS) return trace.result(rc);
    EALDevice* device = nullptr;
    if (eal::openTableLookup(index, type, &device) != 0 || !device || !device->bindingRecord()) {
        return trace.result(EALRC_DEVICE_NOT_OPEN);
    }
    if (!volume) return trace.result(0);
    if (*volume > 100) return trace.result(EALRC_BAD_STATE);
    BindingRecord* rec = device->bindingRecord();
    if (type == EAL_DEVTYPE_INPUT) {
        if (!eal::driverRequest(WAV1_SET_INPUT_GAIN, eal::gainFromPercent(*volume), nullptr)) {
            return trace.result(EALRC_FAILURE);
        }
        rec->volume = *volume;
        return trace.result(0);
    }
    UINT waveId = 0;
    MMRESULT r = waveOutGetID(rec->waveOut, &waveId);
    // The wave volume calls accept a device id in place of a handle, so the volume is set on the
    // device itself.
    auto asHandle = reinterpret_cast<HWAVEOUT>(std::uintptr_t(waveId));
    if (r == MMSYSERR_NOERROR) r = waveOutSetVolume(asHandle, eal::volumeFromPercent(*volume));
    DWORD readBack = 0;
    if (r == MMSYSERR_NOERROR) r = waveOutGetVolume(asHandle, &readBack);
    if (r != MMSYSERR_NOERROR) {
        rc = eal::translateWave(r);
        // translateWave turns WAVERR_STILLPLAYING into 0, so the fallback keeps a failed step from
        // being reported as success.
        return trace.result(rc ? rc : EALRC_FAILURE);
    }
    rec->volume = eal::percentFromVolume(readBack);
    *volume = rec->volume;
    return trace.result(0);
}

EALRC ealMixRegisterMap(std::uint32_t index, std::uint32_t type, const void* map)
{
    eal::TraceScope trace("ealMixRegisterMap");
    EALRC rc = eal::checkIndex(index, type);
    if (rc != EALRC_SUCCESS) return trace.result(rc);
    if (index >= kMapSlots) return trace.result(EALRC_BAD_INDEX);
    const void*& slot = mapSlot(index, type);
    if (slot) return trace.result(EALRC_MAP_REGISTERED);
    // Reads four bytes of the map, after the null test. A refused map leaves the slot free.
    if (!map || std::memcmp(map, "GC10", 4) != 0) return trace.result(EALRC_BAD_MAP);
    slot = map;
    return trace.result(0);
}

EALRC ealMixUnregisterMap(std::uint32_t index, std::uint32_t type, const void** map)
{
    eal::TraceScope trace("ealMixUnregisterMap");
    EALRC rc = eal::checkIndex(index, type);
    if (rc != EALRC_SUCCESS) return trace.result(rc);
    if (index >= kMapSlots) return trace.result(EALRC_BAD_INDEX);
    const void*& slot = mapSlot(index, type);
    // The old pointer is handed back before the slot is cleared. An empty slot yields null and
    // still succeeds.
    if (map) *map = slot;
    slot = nullptr;
    return trace.result(0);
}
