// Capture and playback devices over the audio layer, 11025 Hz, 16 bits, mono. Each state-changing call
// issues its asynchronous device command and waits up to 3000 ms for the device's state callback.
#pragma once

#include <atomic>
#include <cstdint>

#include "eal/eal.h"
#include "osu/osu_thread.h"
#include "speech/speech_attrs.h"

// Ring of capture buffers queued on the wave input device; every filled buffer goes to the recogniser and,
// while one is set, into the caller's copy buffer.
//   not initialised -> initialised -> open (buffers queued) -> started -> stopped -> closed
class CAudioRecorder {
public:
    CAudioRecorder() = default;
    virtual void OnBufferDone(EALDevHandle device, EALBufInfo* buffer);
    virtual void OnError(EALDevHandle device, std::uintptr_t error);
    virtual void OnStateChange(EALDevHandle device, std::uint32_t state);
    virtual ~CAudioRecorder();
    CAudioRecorder(const CAudioRecorder&) = delete;
    CAudioRecorder& operator=(const CAudioRecorder&) = delete;

    // 0, -4 no input device, -7 no audio layer, -9 callbacks, -11 no device, -21 bad volume map.
    virtual std::int32_t Initialize(std::uint32_t engine, const _AudioAttrs* attrs);
    // Takes effect when the device is next opened. Always 0.
    virtual std::int32_t SetVolume(std::int32_t volume);
    virtual std::int32_t Start(void* copyBuffer, std::uint32_t capacity);
    virtual std::int32_t Stop(std::uint32_t* bytesCopied);
    virtual std::int32_t CloseDevice();
    virtual std::int32_t OpenDevice();
    virtual std::int32_t Uninitialize();

    std::uint32_t BufferCount() const { return m_bufferCount; }
    std::uint32_t BufferSize() const { return m_bufferSize; }
    std::int32_t Volume() const { return m_volume; }

private:
    // Runs `command` with a fresh event awaiting `awaited`; the state found after the wait decides.
    std::int32_t command(EALRC (*call)(EALDevHandle), std::uint32_t awaited, std::int32_t callFailure);

    EALDevHandle m_device = nullptr;
    std::uint32_t m_engine = 0;
    std::uint32_t m_bufferCount = 22;
    std::uint32_t m_bufferSize = 2200;
    std::int32_t m_volume = 50;
    unsigned char m_volumeMap[48] = {};
    bool m_mapRegistered = false;
    std::int32_t m_initialized = 0;
    std::atomic<OsuEvent> m_event{nullptr};
    std::atomic<std::uint32_t> m_state{0};
    std::atomic<std::uint32_t> m_awaited{0};
    std::atomic<std::uintptr_t> m_error{0};
    void* m_copyBuffer = nullptr;
    std::uint32_t m_copyCapacity = 0;
    std::atomic<std::uint32_t> m_copied{0};
    std::atomic<std::int32_t> m_stopping{0};
};

// Plays one buffer of PCM on the wave output device.
class CAudioPlayer {
public:
    CAudioPlayer() = default;
    virtual ~CAudioPlayer();
    CAudioPlayer(const CAudioPlayer&) = delete;
    CAudioPlayer& operator=(const CAudioPlayer&) = delete;

    virtual std::int32_t Initialize();
    // With `wait` returns once the buffer has been played (or its play time and 2 s have passed) and the
    // device is stopped and closed; without it the device plays on until Stop.
    virtual std::int32_t Play(const void* buffer, std::uint32_t size, std::int32_t wait);
    virtual std::int32_t Stop();
    virtual void OnError(EALDevHandle device, std::uintptr_t error);
    virtual void OnBufferDone(EALDevHandle device, EALBufInfo* buffer);
    virtual void OnStateChange(EALDevHandle device, std::uint32_t state);
    virtual std::int32_t CloseDevice();
    // Retries a busy device every 100 ms, six times at most.
    virtual std::int32_t OpenDevice();
    virtual std::int32_t Uninitialize();

private:
    EALDevHandle m_device = nullptr;
    std::int32_t m_initialized = 0;
    EALBufInfo m_buffer{};
    std::atomic<OsuEvent> m_general{nullptr};
    std::atomic<OsuEvent> m_started{nullptr};
    std::atomic<OsuEvent> m_finished{nullptr};
    std::atomic<std::uint32_t> m_state{0};
    std::atomic<std::uintptr_t> m_error{0};
};
