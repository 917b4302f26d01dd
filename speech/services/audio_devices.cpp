// Capture and playback devices over the audio layer, made synchronous with events posted by the layer's
// state callbacks.
#include "services/audio_devices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "services/engine_calls.h"
#include "services/services_internal.h"

namespace {

// Upper bound in milliseconds on one wait for a device callback. Most waits here discard the
// result, so running out of time shows up only when m_state is compared afterwards.
constexpr std::uint32_t kDeviceWaitMs = 3000;
constexpr EALRC kDeviceBusy = 2017;
constexpr int kBusyRetries = 6;
// Follows from kFormat: 11025 samples a second of 2 bytes on one channel make 22050. The two have
// to change together, or Play waits for the wrong length of time.
constexpr std::uint32_t kBytesPerSecond = 22050;

const EALAudioFormat kFormat = {1, 11025, 16, 1};

template<typename T> T* owner(std::uintptr_t user) { return reinterpret_cast<T*>(user); }

// Static adapters: the object rides in the user word.
int recorderBufferDone(EALDevHandle device, EALBufInfo* buffer, std::uintptr_t user)
{
    if (user) owner<CAudioRecorder>(user)->OnBufferDone(device, buffer);
    return 0;
}
int recorderState(EALDevHandle device, std::uint32_t state, std::uint32_t, std::uint32_t, std::uintptr_t user)
{
    if (user) owner<CAudioRecorder>(user)->OnStateChange(device, state);
    return 0;
}
int recorderError(EALDevHandle device, std::uintptr_t code, std::uintptr_t user)
{
    if (user) owner<CAudioRecorder>(user)->OnError(device, code);
    return 0;
}
int playerBufferDone(EALDevHandle device, EALBufInfo* buffer, std::uintptr_t user)
{
    if (user) owner<CAudioPlayer>(user)->OnBufferDone(device, buffer);
    return 0;
}
int playerState(EALDevHandle device, std::uint32_t state, std::uint32_t, std::uint32_t, std::uintptr_t user)
{
    if (user) owner<CAudioPlayer>(user)->OnStateChange(device, state);
    return 0;
}
int playerError(EALDevHandle device, std::uintptr_t code, std::uintptr_t user)
{
    if (user) owner<CAudioPlayer>(user)->OnError(device, code);
    return 0;
}

// Opens an event into `slot`; false when it cannot be had.
bool openEvent(std::atomic<OsuEvent>& slot)
{
    OsuEvent event = nullptr;
    if (OsuEventOpen(&event) != 0) return false;
    // The slot is filled only after the open has succeeded, so callbacks that test it for null
    // never see a half-made event.
    slot = event;
    return true;
}

void closeEvent(std::atomic<OsuEvent>& slot)
{
    // The slot is emptied before the event is closed, so a callback that loads the slot from then
    // on finds null and skips its post.
    OsuEvent event = slot.exchange(nullptr);
    OsuEventClose(event);
}

}  // namespace

// CAudioRecorder

CAudioRecorder::~CAudioRecorder() { Uninitialize(); }

std::int32_t CAudioRecorder::Initialize(std::uint32_t engine, const _AudioAttrs* attrs)
{
    // A repeated call returns here, so its engine and attributes are ignored until Uninitialize
    // has run.
    if (m_initialized) return 0;
    m_engine = engine;
    if (attrs) {
        // Only fields named in the mask replace the members. With the defaults, 22 buffers of 2200
        // bytes hold about 100 ms each, some 2.2 s of sound together.
        if (attrs->ulMask & kAudioRecBufSize) m_bufferSize = attrs->RecBufSize;
        if (attrs->ulMask & kAudioRecBufCount) m_bufferCount = attrs->RecBufCount;
        if (attrs->ulMask & kAudioRecVolume) m_volume = static_cast<std::int32_t>(attrs->RecVolume);
    }
    if (ealOpen() != 0) return -7;
    std::uint32_t count = 0;
    if (ealQueryDevCount(EAL_DEVTYPE_INPUT, &count) != 0 || count == 0) return -4;
    if (ealDevCreate(0, EAL_DEVTYPE_INPUT, &m_device, nullptr, nullptr) != 0) {
        m_device = nullptr;
        return -11;
    }
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    // The callbacks have to be in place before any open, start, stop or close, since those wait
    // for an event that only OnStateChange or OnError posts.
    if (ealDevRegisterStateCB(m_device, &recorderState, self) != 0 ||
        ealDevRegisterErrorCB(m_device, &recorderError, self) != 0 ||
        ealDevRegisterBufDoneCB(m_device, &recorderBufferDone, self) != 0) {
        return -9;
    }
    m_copyBuffer = nullptr;
    m_copyCapacity = 0;
    m_stopping = 0;
    if (attrs && (attrs->ulMask & kAudioVolMap)) {
        std::FILE* file = attrs->VolMap ? std::fopen(speech::hostPath(attrs->VolMap).c_str(), "rb") : nullptr;
        // With an element size of 1, fread returns a byte count, so a file shorter than the 48
        // byte map fails. A longer file passes and its tail is ignored. A null path or a file that
        // won't open also ends in -21.
        bool read = file && std::fread(m_volumeMap, 1, sizeof m_volumeMap, file) == sizeof m_volumeMap;
        if (file) std::fclose(file);
        if (!read || ealMixRegisterMap(0, EAL_DEVTYPE_INPUT, m_volumeMap) != 0) return -21;
        m_mapRegistered = true;
    }
    m_initialized = 1;
    return 0;
}

std::int32_t CAudioRecorder::SetVolume(std::int32_t volume)
{
    m_volume = volume;
    return 0;
}

// A return of 0 means only that the layer accepted the command. The wait may have ended on the
// expected state, on an error or on the timeout, so callers check m_state themselves.
std::int32_t CAudioRecorder::command(EALRC (*call)(EALDevHandle), std::uint32_t awaited, std::int32_t callFailure)
{
    if (!openEvent(m_event)) return -6;
    m_error = 0;
    // The event and the awaited state are both set before the call, because the callback may
    // arrive before the wait begins and would otherwise post nothing.
    m_awaited = awaited;
    std::int32_t rc = 0;
    if (call(m_device) != 0) {
        rc = callFailure;
    } else {
        OsuEventWait(m_event, kDeviceWaitMs);
    }
    closeEvent(m_event);
    return rc;
}

std::int32_t CAudioRecorder::OpenDevice()
{
    if (!openEvent(m_event)) return -6;
    // Clears the state left by an earlier session, so that the check after the wait can't pass on
    // an old OPEN.
    m_state = EAL_STATE_CLOSED;
    m_error = 0;
    m_awaited = EAL_STATE_OPEN;
    std::int32_t rc = 0;
    if (ealDevOpen(m_device, &kFormat, 0) != 0) {
        rc = -15;
    } else {
        OsuEventWait(m_event, kDeviceWaitMs);
        if (m_state == EAL_STATE_OPEN) {
            // The volume is applied here and nowhere else, which is why SetVolume has no effect on
            // a device already open.
            auto volume = static_cast<std::uint32_t>(m_volume);
            ealMixSetVolume(0, EAL_DEVTYPE_INPUT, &volume);
        } else {
            rc = -20;
        }
    }
    closeEvent(m_event);
    for (std::uint32_t i = 0; rc == 0 && m_error == 0 && i < m_bufferCount; ++i) {
        auto* record = static_cast<EALBufInfo*>(std::calloc(1, sizeof(EALBufInfo)));
        // malloc(0) may return null, which would be taken for lack of memory, so a zero buffer
        // size still asks for one byte.
        void* data = record ? std::malloc(m_bufferSize ? m_bufferSize : 1) : nullptr;
        if (!data) {
            std::free(record);
            rc = -3;
            break;
        }
        record->data = data;
        record->size = m_bufferSize;
        // Once registered, the record and its data belong to the device until OnBufferDone gets
        // them back. If registration fails they are still ours and are freed here.
        if (ealDevRegisterBuffer(m_device, record) != 0) {
            std::free(data);
            std::free(record);
            rc = -22;
        }
    }
    return rc;
}

std::int32_t CAudioRecorder::Start(void* copyBuffer, std::uint32_t capacity)
{
    std::int32_t rc = OpenDevice();
    if (rc != 0) return rc;
    // Stop and CloseDevice leave this flag set. If it stayed set, OnBufferDone would free each
    // buffer after its first use and the ring would run dry.
    m_stopping = 0;
    m_copyBuffer = copyBuffer;
    m_copyCapacity = copyBuffer ? capacity : 0;
    m_copied = 0;
    rc = command(ealDevStart, EAL_STATE_ACTIVE, -13);
    if (rc != 0) return rc;
    // STARVED counts as started too, matching OnStateChange, which ends a wait for ACTIVE on
    // either state.
    return m_state == EAL_STATE_ACTIVE || m_state == EAL_STATE_STARVED ? 0 : -19;
}

std::int32_t CAudioRecorder::Stop(std::uint32_t* bytesCopied)
{
    m_stopping = 1;  // no buffer waits for the recogniser any more, none is queued again
    std::int32_t rc = command(ealDevStop, EAL_STATE_OPEN, -14);
    if (rc == 0 && m_state != EAL_STATE_OPEN) rc = -20;
    // The count is written only after a successful stop, and the caller may pass null. The device
    // is closed in either case, and the result returned is that of the stop.
    if (rc == 0 && bytesCopied) *bytesCopied = m_copied;
    CloseDevice();
    return rc;
}

std::int32_t CAudioRecorder::CloseDevice()
{
    m_stopping = 1;  // buffers that come back now are freed
    std::int32_t rc = command(ealDevClose, EAL_STATE_CLOSED, -16);
    if (rc == 0 && m_state != EAL_STATE_CLOSED) rc = -18;
    return rc;
}

void CAudioRecorder::OnBufferDone(EALDevHandle device, EALBufInfo* buffer)
{
    if (!buffer) return;
    const std::uint32_t n = buffer->done;
    if (n > 0) {
        std::uint32_t copied = m_copied;
        if (m_copyBuffer && copied < m_copyCapacity) {
            // Clips the copy to the space left. With a capacity of 5000 and full buffers of 2200
            // bytes, the copies are 2200, 2200 and 600, then none, while the recogniser still gets
            // every buffer whole.
            std::uint32_t take = std::min(n, m_copyCapacity - copied);
            std::memcpy(static_cast<unsigned char*>(m_copyBuffer) + copied, buffer->data, take);
            m_copied = copied + take;
        }
        // A device that delivers faster than the recogniser reads loses nothing while the recogniser reads.
        speech::enqueueAll(m_engine, buffer->data, n, m_stopping);
    }
    if (!m_stopping) {
        buffer->state = EAL_BUF_NOT_QUEUED;
        // On success the device owns the buffer again and it must not be touched. When stopping,
        // or when it can't be queued, control falls through and the buffer is freed.
        if (ealDevRegisterBuffer(device, buffer) == 0) return;
    }
    std::free(buffer->data);
    std::free(buffer);
}

void CAudioRecorder::OnStateChange(EALDevHandle, std::uint32_t state)
{
    // The state is stored before the post, so the woken thread reads the new value. States other
    // than the awaited one are recorded without waking it.
    m_state = state;
    OsuEvent event = m_event;
    if (event && (state == m_awaited || (state == EAL_STATE_STARVED && m_awaited == EAL_STATE_ACTIVE))) {
        OsuEventPost(event);
    }
}

void CAudioRecorder::OnError(EALDevHandle, std::uintptr_t error)
{
    // Posting on an error ends the wait early instead of letting it run to the timeout.
    m_error = error;
    if (OsuEvent event = m_event) OsuEventPost(event);
}

std::int32_t CAudioRecorder::Uninitialize()
{
    // Teardown goes on after a failure and a later code replaces an earlier one: -10 followed by a
    // failed destroy returns -8. The map flag and the null device make a second call, such as the
    // destructor's, do nothing.
    std::int32_t rc = 0;
    if (m_mapRegistered) {
        const void* map = nullptr;
        if (ealMixUnregisterMap(0, EAL_DEVTYPE_INPUT, &map) != 0) rc = -17;
        m_mapRegistered = false;
    }
    if (m_device) {
        std::uintptr_t user = 0;
        if (ealDevUnregisterStateCB(m_device, &user) != 0 || ealDevUnregisterErrorCB(m_device, &user) != 0 ||
            ealDevUnregisterBufDoneCB(m_device, &user) != 0) {
            rc = -10;
        }
        if (ealDevDestroy(&m_device) != 0) rc = -8;
        m_device = nullptr;
        ealClose();
    }
    m_initialized = 0;
    return rc;
}

// CAudioPlayer

CAudioPlayer::~CAudioPlayer() { Uninitialize(); }

std::int32_t CAudioPlayer::Initialize()
{
    if (m_initialized) return 0;
    if (ealOpen() != 0) return -7;
    std::uint32_t count = 0;
    if (ealQueryDevCount(EAL_DEVTYPE_OUTPUT, &count) != 0 || count == 0) return -5;
    if (ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &m_device, nullptr, nullptr) != 0) {
        m_device = nullptr;
        return -11;
    }
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    if (ealDevRegisterStateCB(m_device, &playerState, self) != 0 ||
        ealDevRegisterErrorCB(m_device, &playerError, self) != 0 ||
        ealDevRegisterBufDoneCB(m_device, &playerBufferDone, self) != 0) {
        return -9;
    }
    m_initialized = 1;
    return 0;
}

std::int32_t CAudioPlayer::OpenDevice()
{
    if (!openEvent(m_general)) return -6;
    m_state = EAL_STATE_CLOSED;
    m_error = 0;
    std::int32_t rc = 0;
    std::int32_t wait = 0;
    // Only kDeviceBusy leads to another attempt. Counting from 0 to 6 gives up to seven opens with
    // six pauses of 100 ms between them, after which the result is -15.
    for (int retries = 0;; ++retries) {
        if (ealDevOpen(m_device, &kFormat, 0) != 0) {
            rc = -15;
            break;
        }
        wait = OsuEventWait(m_general, kDeviceWaitMs);
        if (m_error != kDeviceBusy) break;
        if (retries == kBusyRetries) {
            rc = -15;
            break;
        }
        // Cleared so that the busy code of the last attempt isn't taken for the outcome of the
        // next.
        m_error = 0;
        OsuSleep(100);
    }
    // Stricter than the recorder: besides the OPEN state, it needs a wait that returned 0 and no
    // error reported.
    if (rc == 0 && (m_state != EAL_STATE_OPEN || m_error != 0 || wait != 0)) rc = -20;
    closeEvent(m_general);
    return rc;
}

std::int32_t CAudioPlayer::Play(const void* buffer, std::uint32_t size, std::int32_t wait)
{
    std::int32_t rc = OpenDevice();
    if (rc != 0) return rc;
    bool played = false;
    if (!openEvent(m_general) || !openEvent(m_started) || !openEvent(m_finished)) {
        rc = -6;
    } else {
        m_error = 0;
        // The descriptor is a member because the device may still be using it after Play returns
        // without waiting. Its data field is the caller's own pointer; no copy of the samples is
        // made here.
        m_buffer = EALBufInfo{};
        m_buffer.data = const_cast<void*>(buffer);
        m_buffer.size = size;
        m_buffer.flags = 1;
        if (ealDevRegisterBuffer(m_device, &m_buffer) != 0) {
            rc = -22;
        } else if (ealDevStart(m_device) != 0) {
            rc = -13;
        } else {
            OsuEventWait(m_started, kDeviceWaitMs);
            // Whole seconds of sound plus 2. For 33075 bytes, 1.5 s of sound, the division gives 1
            // and the limit is 3000 ms; the added seconds cover the dropped fraction.
            if (wait) OsuEventWait(m_finished, (size / kBytesPerSecond + 2) * 1000);
            played = true;
        }
    }
    // Closed before Stop or CloseDevice runs, since both open m_general afresh and would overwrite
    // a handle still in the slot.
    closeEvent(m_general);
    closeEvent(m_started);
    closeEvent(m_finished);
    if (played && wait) return Stop();  // stops and closes
    // After a failure the device is closed again and the first error is kept. A successful Play
    // without waiting leaves it open for Stop.
    if (rc != 0) CloseDevice();
    return rc;
}

std::int32_t CAudioPlayer::Stop()
{
    if (!openEvent(m_general)) return -6;
    m_error = 0;
    std::int32_t rc = 0;
    if (ealDevStop(m_device) != 0) {
        rc = -14;
    } else {
        OsuEventWait(m_general, kDeviceWaitMs);
        if (m_state != EAL_STATE_OPEN) rc = -20;
    }
    closeEvent(m_general);
    CloseDevice();
    return rc;
}

std::int32_t CAudioPlayer::CloseDevice()
{
    if (!openEvent(m_general)) return -6;
    m_error = 0;
    std::int32_t rc = 0;
    if (ealDevClose(m_device) != 0) {
        rc = -16;
    } else {
        OsuEventWait(m_general, kDeviceWaitMs);
        if (m_state != EAL_STATE_CLOSED) rc = -18;
    }
    closeEvent(m_general);
    return rc;
}

void CAudioPlayer::OnError(EALDevHandle, std::uintptr_t error)
{
    m_error = error;
    // An error can arrive during any of the waits, so each event now open is posted; empty slots
    // are skipped.
    for (std::atomic<OsuEvent>* slot : {&m_started, &m_finished, &m_general}) {
        if (OsuEvent event = *slot) OsuEventPost(event);
    }
}

// Nothing to release: the descriptor is a member and the samples are the caller's. The end of
// playback is taken from the STARVED state instead.
void CAudioPlayer::OnBufferDone(EALDevHandle, EALBufInfo*) {}

void CAudioPlayer::OnStateChange(EALDevHandle, std::uint32_t state)
{
    m_state = state;
    // ACTIVE wakes the wait for the start, STARVED the wait for the end, and other states, OPEN
    // and CLOSED among them, the waits in OpenDevice, Stop and CloseDevice.
    std::atomic<OsuEvent>& slot = state == EAL_STATE_ACTIVE ? m_started
        : state == EAL_STATE_STARVED                        ? m_finished
                                                            : m_general;
    if (OsuEvent event = slot) OsuEventPost(event);
}

std::int32_t CAudioPlayer::Uninitialize()
{
    // As in the recorder, the last failure wins and a second call finds no device and returns 0.
    std::int32_t rc = 0;
    if (m_device) {
        std::uintptr_t user = 0;
        if (ealDevUnregisterStateCB(m_device, &user) != 0 || ealDevUnregisterErrorCB(m_device, &user) != 0 ||
            ealDevUnregisterBufDoneCB(m_device, &user) != 0) {
            rc = -10;
        }
        if (ealDevDestroy(&m_device) != 0) rc = -8;
        m_device = nullptr;
        ealClose();
    }
    m_initialized = 0;
    return rc;
}
