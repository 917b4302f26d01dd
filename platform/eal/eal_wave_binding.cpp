// The wave binding: start and stop of the process-wide part, open and close of wave devices, hand-over of
// buffers, start, stop and reset, the wave callbacks, and the open-device table.
#include "eal_wave_binding.h"

#include <memory>
#include <new>

#include "ce/byte_order.h"
#include "ce/kernel.h"
#include "eal_audio_thread.h"

namespace eal {
namespace {

constexpr DWORD kGenericReadWrite = 0xC0000000u;
constexpr DWORD kOpenExisting = 3;
constexpr std::uint32_t kOpenSlots = 8;

// Process-wide binding state. The in-use flags, the open-device table and the capture-time setting are used
// without a lock (atomics, so that threads never see torn values).
struct Binding {
    // Set once the driver is open and the audio thread runs. The in-use arrays are allocated after
    // that, so a start that fails there can be repeated and skips the first part.
    bool started = false;
    HANDLE driver = INVALID_HANDLE_VALUE;
    UINT outputs = 0, inputs = 0;
    std::unique_ptr<std::atomic<std::uint8_t>[]> outputInUse, inputInUse;
    std::atomic<EALDevice*> openOutput[kOpenSlots] = {}, openInput[kOpenSlots] = {};
    std::atomic<DWORD> savedCaptureTime{0};
    std::atomic<std::uint32_t> captureHeld{0};  // 1 while input capture holds the setting at 0
};

Binding& binding()
{
    static Binding* b = new Binding;
    return *b;
}

// Gives null when the index is not below the device count or the array is not allocated. Callers
// then carry on without in-use tracking.
std::atomic<std::uint8_t>* inUseFlag(std::uint32_t type, std::uint32_t index)
{
    Binding& b = binding();
    if (type == EAL_DEVTYPE_OUTPUT) return index < b.outputs && b.outputInUse ? &b.outputInUse[index] : nullptr;
    return index < b.inputs && b.inputInUse ? &b.inputInUse[index] : nullptr;
}

// Capture time: saved and set to 0 while input runs, restored afterwards. A failed read keeps the value
// saved before; failed driver requests are otherwise ignored.
void holdCaptureTime()
{
    Binding& b = binding();
    // A second hold must not read the setting again: it would save the 0 written by the first
    // hold, and the restore would then write 0 instead of the original value.
    if (b.captureHeld.load() != 0) return;
    DWORD v;
    if (driverRequest(WAV1_GET_CAPTURE_TIME, 0, &v)) b.savedCaptureTime = v;
    driverRequest(WAV1_SET_CAPTURE_TIME, 0, nullptr);
    b.captureHeld = 1;
}

void restoreCaptureTime()
{
    Binding& b = binding();
    // Does nothing unless a hold is active, so stop, reset and bindingStop can call it without
    // knowing whether input ran.
    if (b.captureHeld.load() == 0) return;
    driverRequest(WAV1_SET_CAPTURE_TIME, b.savedCaptureTime.load(), nullptr);
    b.captureHeld = 0;
}

// The wave callback of output and input: notes the result in the buffer and posts it to the audio message
// thread. When it cannot be posted, the completion is handled here, so that the buffer still comes back
// and a waiting reset or close is released.
void onWaveMessage(void* handle, UINT message, DWORD_PTR instance, DWORD_PTR param1, bool output)
{
    auto* rec = reinterpret_cast<BindingRecord*>(instance);
    if (message == WOM_OPEN || message == WIM_OPEN) {
        // Releases bindingOpen, which waits for this event before it uses the new handle further.
        SetEvent(rec->openEvent);
        return;
    }
    if (message == WOM_CLOSE || message == WIM_CLOSE) {
        SetEvent(rec->closeEvent);
        return;
    }
    if (message != WOM_DONE && message != WIM_DATA) return;
    auto* header = reinterpret_cast<WAVEHDR*>(param1);
    // bindingHandOver stored the buffer's address in dwUser, which is how a finished header leads
    // back to its buffer.
    auto* buf = reinterpret_cast<EALBufInfo*>(header->dwUser);
    buf->done = output ? header->dwBufferLength : header->dwBytesRecorded;
    // For a buffer of 320 bytes with the report-full flag, 320 recorded bytes give
    // EAL_BUF_RETURNED_FULL and 200 give EAL_BUF_RETURNED. Without the flag a full buffer is also
    // just EAL_BUF_RETURNED.
    buf->completion =
        ((buf->flags & EAL_BUF_FLAG_REPORT_FULL) && buf->done == buf->size) ? EAL_BUF_RETURNED_FULL : EAL_BUF_RETURNED;
    CompletionRecord local{output ? 1u : 2u, buf, header, handle};
    auto* record = new (std::nothrow) CompletionRecord(local);
    // Raised before the post, because the audio thread may handle the completion at once and would
    // otherwise lower the count before it was raised. Stop and close wait for this count to reach
    // zero.
    rec->inFlight.fetch_add(1);
    // After a successful post the completion record belongs to the audio thread and must not be
    // touched here. If allocation or posting fails, the stack copy is handled instead.
    if (record && audioThreadPost(rec, record)) return;
    delete record;
    handleCompletion(rec, &local, false);  // lowers the in-flight count again
}

void waveOutProc(HWAVEOUT h, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR)
{
    onWaveMessage(h, message, instance, p1, true);
}

void waveInProc(HWAVEIN h, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR)
{
    onWaveMessage(h, message, instance, p1, false);
}

// Skips null handles, so it also cleans up after bindingOpen when only some of the events could be
// created.
void closeEvents(BindingRecord* rec)
{
    for (HANDLE* e : {&rec->closeEvent, &rec->openEvent, &rec->drainedEvent, &rec->allReturnedEvent}) {
        if (*e) CloseHandle(*e);
        *e = nullptr;
    }
}

}  // namespace

// WAVERR_STILLPLAYING counts as success here. Callers that must notice every failure therefore
// test the MMRESULT itself and use EALRC_FAILURE when the translation is 0.
EALRC translateWave(MMRESULT r)
{
    switch (r) {
    case MMSYSERR_NOERROR:
    case WAVERR_STILLPLAYING: return EALRC_SUCCESS;
    case MMSYSERR_BADDEVICEID: return EALRC_BAD_INDEX;
    case MMSYSERR_ALLOCATED: return EALRC_DEVICE_IN_USE;
    case MMSYSERR_NOMEM: return EALRC_NO_MEMORY;
    case WAVERR_BADFORMAT: return EALRC_BAD_FORMAT;
    default: return EALRC_FAILURE;
    }
}

EALRC stepCode(EALRC rc, EALRC step)
{
    if (rc == 0 || rc == EALRC_BAD_FORMAT || rc == EALRC_DEVICE_IN_USE || rc == EALRC_NO_MEMORY) return rc;
    return step;
}

bool driverRequest(DWORD command, DWORD value, DWORD* out)
{
    Binding& b = binding();
    if (b.driver == INVALID_HANDLE_VALUE) return false;
    // The request is a 20-byte record with little-endian fields: the message at offset 4, the
    // command at 12 and the value at 16. The remaining bytes stay zero.
    std::uint8_t record[20] = {};
    ce::writeLe32(record + 4, WAV1_PRIVATE_MESSAGE);
    ce::writeLe32(record + 12, command);
    ce::writeLe32(record + 16, value);
    std::uint8_t reply[4] = {};
    DWORD returned = 0;
    if (!DeviceIoControl(b.driver, IOCTL_WAV_MESSAGE, record, sizeof record, out ? reply : nullptr,
                         out ? sizeof reply : 0, &returned, nullptr)) {
        return false;
    }
    if (out) {
        // A reply shorter than four bytes counts as a failure and leaves *out untouched, so
        // callers may read their variable only after true.
        if (returned < 4) return false;
        *out = ce::readLe32(reply);
    }
    return true;
}

// Scales by 127/100 and rounds to nearest: 50 gives (12700 + 100) / 200 = 64, and 100 gives 127.
std::uint32_t gainFromPercent(std::uint32_t p) { return (p * 254 + 100) / 200; }
// The inverse, also rounded by adding half the divisor: 64 gives (12800 + 127) / 254 = 50.
std::uint32_t percentFromGain(std::uint32_t g) { return (g * 200 + 127) / 254; }
DWORD volumeFromPercent(std::uint32_t p)
{
    // 50 gives 3276750 / 100 = 32767, which the next line copies into both halves as 0x7FFF7FFF.
    // The division truncates, and percentFromVolume makes up for that.
    DWORD v = p * 65535u / 100u;
    return v | (v << 16);
}
std::uint32_t percentFromVolume(DWORD volume)
{
    DWORD w = volume & 0xFFFFu;
    std::uint32_t percent = w * 100u / 65535u;
    // Rounds up on nearly any remainder to undo the truncation in volumeFromPercent. For 32767 the
    // quotient is 49 with remainder 65485, so the result is 50 again. The full word 65535 has
    // remainder 0 and stays at 100.
    if (w * 100u % 65535u > 49) ++percent;
    return percent;
}

// May be called again while started: the driver and thread are then left alone, the device counts
// are read afresh and missing in-use arrays are allocated. Failures after the first block leave
// the driver and thread running until bindingStop.
EALRC bindingStart()
{
    Binding& b = binding();
    if (!b.started) {
        b.driver = CreateDeviceFileW(u"WAV1:", kGenericReadWrite, 0, kOpenExisting);
        if (b.driver == INVALID_HANDLE_VALUE) return EALRC_FAILURE;
        DWORD v;
        // Read before any hold, so that a later restore has a value to write even if the read in
        // holdCaptureTime fails.
        if (driverRequest(WAV1_GET_CAPTURE_TIME, 0, &v)) b.savedCaptureTime = v;
        if (!audioThreadStart()) {
            CloseDeviceFile(b.driver);
            b.driver = INVALID_HANDLE_VALUE;
            return EALRC_FAILURE;
        }
        b.started = true;
    }
    b.outputs = waveOutGetNumDevs();
    b.inputs = waveInGetNumDevs();
    if (b.outputs == 0 && b.inputs == 0) return EALRC_NO_DEVICES;
    // An existing array is kept, because replacing it would lose the marks of devices that are
    // open. A new one starts with all flags at 0.
    if (b.outputs > 0 && !b.outputInUse) {
        b.outputInUse.reset(new (std::nothrow) std::atomic<std::uint8_t>[b.outputs]());
        if (!b.outputInUse) return EALRC_NO_MEMORY;
    }
    if (b.inputs > 0 && !b.inputInUse) {
        b.inputInUse.reset(new (std::nothrow) std::atomic<std::uint8_t>[b.inputs]());
        if (!b.inputInUse) return EALRC_NO_MEMORY;
    }
    return EALRC_SUCCESS;
}

EALRC bindingStop()
{
    Binding& b = binding();
    if (!b.started) return EALRC_SUCCESS;
    // Must come before the driver is closed, since the restore is itself a driver request and
    // would fail on a closed handle.
    restoreCaptureTime();
    CloseDeviceFile(b.driver);
    b.driver = INVALID_HANDLE_VALUE;
    EALRC rc = audioThreadStop() ? 0 : EALRC_FAILURE;
    releaseKeptCompletions();
    b.outputInUse.reset();
    b.inputInUse.reset();
    b.started = false;
    return rc;
}

// On success the caller owns the record in *out until bindingClose succeeds. On each failure *out
// stays null and the record and its events are released here.
EALRC bindingOpen(std::uint32_t index, std::uint32_t type, const EALAudioFormat& format, WaveCallbackRecord* callback,
                  BindingRecord** out)
{
    *out = nullptr;
    if (format.formatTag != 1 || (format.bitsPerSample != 16 && format.bitsPerSample != 8)) {
        return EALRC_BAD_FORMAT;
    }
    WAVEFORMATEX wf{};
    wf.wFormatTag = WAVE_FORMAT_PCM;
    wf.nChannels = static_cast<WORD>(format.channels);
    wf.nSamplesPerSec = format.samplesPerSec;
    wf.wBitsPerSample = static_cast<WORD>(format.bitsPerSample);
    // Bytes per sample frame: 2 channels of 16 bits give 4, which at 8000 samples per second makes
    // 32000 bytes per second below.
    wf.nBlockAlign = static_cast<WORD>(format.channels * format.bitsPerSample / 8);
    wf.nAvgBytesPerSec = wf.nBlockAlign * format.samplesPerSec;

    auto* rec = new (std::nothrow) BindingRecord;
    if (!rec) return EALRC_NO_MEMORY;
    rec->type = type;
    rec->index = index;
    rec->callback = callback;
    // All four events are auto-reset and start unsignalled, so one set releases one wait and is
    // used up by it.
    rec->closeEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    rec->openEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    rec->drainedEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    rec->allReturnedEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!rec->closeEvent || !rec->openEvent || !rec->drainedEvent || !rec->allReturnedEvent) {
        closeEvents(rec);
        delete rec;
        return EALRC_NO_MEMORY;
    }
    std::atomic<std::uint8_t>* inUse = inUseFlag(type, index);
    EALRC rc;
    if (inUse && inUse->load() != 0) {
        rc = EALRC_DEVICE_IN_USE;
    } else {
        // The record's address travels through the wave device as the callback instance, so the
        // record must stay alive until the close message has arrived.
        auto instance = reinterpret_cast<DWORD_PTR>(rec);
        MMRESULT r = type == EAL_DEVTYPE_OUTPUT
            ? waveOutOpen(&rec->waveOut, index, &wf, reinterpret_cast<DWORD_PTR>(&waveOutProc), instance,
                          CALLBACK_FUNCTION)
            : waveInOpen(&rec->waveIn, index, &wf, reinterpret_cast<DWORD_PTR>(&waveInProc), instance,
                         CALLBACK_FUNCTION);
        rc = translateWave(r);
        // Waits only when the open succeeded, as a failed open brings no open message and the wait
        // would not end. The wait also makes sure the callback has signalled before the record is
        // used.
        if (r == MMSYSERR_NOERROR) WaitForSingleObject(rec->openEvent, INFINITE);
    }
    if (rc != 0) {
        closeEvents(rec);
        delete rec;
        return rc;
    }
    if (type == EAL_DEVTYPE_INPUT) {
        DWORD gain;
        // If the gain cannot be read the open still succeeds and the volume stays 0. The output
        // branch behaves the same way.
        if (driverRequest(WAV1_GET_INPUT_GAIN, 0, &gain)) rec->volume = percentFromGain(gain);
    } else {
        DWORD v;
        // The device index stands in for a handle, so this reads the device's volume, the same one
        // ealMixSetVolume changes.
        if (waveOutGetVolume(reinterpret_cast<HWAVEOUT>(std::uintptr_t(index)), &v) == MMSYSERR_NOERROR) {
            rec->volume = percentFromVolume(v);
        }
    }
    // Marked only after the open succeeded, so a failed attempt does not block the next one.
    // bindingClose clears the mark.
    if (inUse) inUse->store(1);
    *out = rec;
    return EALRC_SUCCESS;
}

EALRC bindingClose(BindingRecord* rec)
{
    MMRESULT r = rec->type == EAL_DEVTYPE_OUTPUT ? waveOutClose(rec->waveOut) : waveInClose(rec->waveIn);
    EALRC rc = translateWave(r);
    // A failed close leaves the record, its events and the in-use mark intact, so the caller still
    // owns it and can try again.
    if (r != MMSYSERR_NOERROR) return rc ? rc : EALRC_FAILURE;
    WaitForSingleObject(rec->closeEvent, INFINITE);
    // Completions still queued for this record are handled before it goes away.
    while (rec->inFlight.load() > 0) Sleep(1);
    {
        // Taking the lock once waits until the audio thread has let go of the record, which the
        // count alone does not show. Deleting earlier could destroy a mutex that is still held.
        std::lock_guard<std::mutex> wait(rec->handling);
    }
    if (std::atomic<std::uint8_t>* inUse = inUseFlag(rec->type, rec->index)) inUse->store(0);
    closeEvents(rec);
    delete rec;
    return EALRC_SUCCESS;
}

// On success the header and buffer are with the device until the completion is handled. On failure
// the header is freed, the counts are undone and the buffer is marked EAL_BUF_RETURNED, so it
// stays with the caller.
EALRC bindingHandOver(BindingRecord* rec, EALBufInfo* buf)
{
    auto* header = new (std::nothrow) WAVEHDR{};
    if (!header) return EALRC_NO_MEMORY;
    const bool output = rec->type == EAL_DEVTYPE_OUTPUT;
    if (!output) {
        holdCaptureTime();
        // Recording is started with every input buffer. Starting an input that already runs has no
        // effect.
        MMRESULT r = waveInStart(rec->waveIn);
        if (r != MMSYSERR_NOERROR) {
            delete header;
            buf->completion = EAL_BUF_RETURNED;
            restoreCaptureTime();
            return translateWave(r) ? translateWave(r) : EALRC_FAILURE;
        }
    }
    buf->completion = EAL_BUF_AT_DEVICE;
    // State and count are set before the write, because the device may finish the buffer before
    // the write call returns. Raised later, the count could be lowered first, and a reset could
    // miss the buffer.
    rec->atDevice.fetch_add(1);
    header->lpData = static_cast<char*>(buf->data);
    header->dwBufferLength = buf->size;
    header->dwUser = reinterpret_cast<DWORD_PTR>(buf);
    MMRESULT r = output ? waveOutPrepareHeader(rec->waveOut, header, sizeof(WAVEHDR))
                        : waveInPrepareHeader(rec->waveIn, header, sizeof(WAVEHDR));
    if (r == MMSYSERR_NOERROR) {
        r = output ? waveOutWrite(rec->waveOut, header, sizeof(WAVEHDR))
                   : waveInAddBuffer(rec->waveIn, header, sizeof(WAVEHDR));
        if (r == MMSYSERR_NOERROR) return EALRC_SUCCESS;
        if (output) {
            // A prepared header must be unprepared before its memory is freed. When the prepare
            // itself failed, this step is skipped.
            waveOutUnprepareHeader(rec->waveOut, header, sizeof(WAVEHDR));
        } else {
            waveInUnprepareHeader(rec->waveIn, header, sizeof(WAVEHDR));
        }
    }
    delete header;
    rec->atDevice.fetch_sub(1);
    buf->completion = EAL_BUF_RETURNED;
    if (!output) restoreCaptureTime();
    EALRC rc = translateWave(r);
    return rc ? rc : EALRC_FAILURE;
}

EALRC bindingStartWave(BindingRecord* rec)
{
    // Resumes output that bindingStopWave paused. The capture setting concerns input only, so it
    // is not touched here.
    if (rec->type == EAL_DEVTYPE_OUTPUT) return translateWave(waveOutRestart(rec->waveOut));
    holdCaptureTime();
    EALRC rc = translateWave(waveInStart(rec->waveIn));
    if (rc != EALRC_SUCCESS) restoreCaptureTime();
    return rc;
}

EALRC bindingStopWave(BindingRecord* rec)
{
    // Stop waits for completions already posted, not for all buffers at the device: paused output
    // keeps its queued buffers. Each wait lasts at most 100 ms before the count is checked again,
    // so a missed event only delays the stop.
    rec->stopping = 1;
    MMRESULT r = rec->type == EAL_DEVTYPE_OUTPUT ? waveOutPause(rec->waveOut) : waveInStop(rec->waveIn);
    while (rec->inFlight.load() > 0) WaitForSingleObject(rec->drainedEvent, 100);
    rec->stopping = 0;
    if (rec->type == EAL_DEVTYPE_INPUT) restoreCaptureTime();
    return translateWave(r);
}

EALRC bindingResetWave(BindingRecord* rec)
{
    rec->resetting = 1;
    ResetEvent(rec->allReturnedEvent);  // a set left over from an earlier reset must not end this one early
    MMRESULT r = rec->type == EAL_DEVTYPE_OUTPUT ? waveOutReset(rec->waveOut) : waveInReset(rec->waveIn);
    // A successful reset makes the device give back all its buffers, so the wait for the count to
    // reach zero can end. After a failed reset they might not come back, so the wait is skipped.
    if (r == MMSYSERR_NOERROR) {
        while (rec->atDevice.load() > 0) WaitForSingleObject(rec->allReturnedEvent, INFINITE);
    }
    rec->resetting = 0;
    if (rec->type == EAL_DEVTYPE_INPUT) restoreCaptureTime();
    return translateWave(r);
}

// Overwrites whatever the slot holds. The fixed table size applies, not the number of devices
// present.
EALRC openTableEnter(std::uint32_t index, std::uint32_t type, EALDevice* device)
{
    if (index >= kOpenSlots) return EALRC_BAD_INDEX;
    (type == EAL_DEVTYPE_OUTPUT ? binding().openOutput : binding().openInput)[index] = device;
    return EALRC_SUCCESS;
}

void openTableRemove(std::uint32_t index, std::uint32_t type, EALDevice* device)
{
    if (index >= kOpenSlots) return;
    auto& slot = (type == EAL_DEVTYPE_OUTPUT ? binding().openOutput : binding().openInput)[index];
    EALDevice* expected = device;
    // Clears the slot only if it still holds this device, so a late removal cannot drop another
    // device entered at the same index. The exchange writes the found value into its first
    // argument on failure, hence the local copy.
    slot.compare_exchange_strong(expected, nullptr);
}

// An empty slot is not an error: the result is success with *device null, so callers have to test
// both.
EALRC openTableLookup(std::uint32_t index, std::uint32_t type, EALDevice** device)
{
    *device = nullptr;
    if (index >= kOpenSlots) return EALRC_BAD_INDEX;
    *device = (type == EAL_DEVTYPE_OUTPUT ? binding().openOutput : binding().openInput)[index].load();
    return EALRC_SUCCESS;
}

}  // namespace eal
