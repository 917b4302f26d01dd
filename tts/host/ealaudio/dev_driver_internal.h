// Private records of the "dev" output driver: the stream's StatusInfo, the device link and its steps.
#pragma once

#include <cstdint>
#include <memory>

#include "eal/eal.h"
#include "ral/ral_parm.h"
#include "tts/host/audio_driver.h"
#include "tts/base/linked_list.h"
#include "tts/host/mutex.h"
#include "tts/host/orv_event.h"
#include "tts/host/orv_queue.h"

namespace tts::host::dev {

// A counting semaphore (initial 0, maximum 1) that carries one callback outcome at a time to the waiting
// device step.
class CountSemaphore {
public:
    CountSemaphore();
    ~CountSemaphore();
    bool valid() const { return id_ != 0; }
    // Ignores "already at the maximum".
    void signal();
    // 1 when obtained (waiting for ever), else 0.
    int wait();
    // Takes a unit left by an earlier callback, if any, without waiting.
    void drain();

private:
    RalWord id_ = 0;
};

// Callback kinds.
enum : int { kKindState = 0, kKindError = 1, kKindWaiting = 3 };

// The device link. Written by the callbacks on the audio layer's threads, read by the waiting step.
struct EALData {
    int callbackKind = kKindWaiting;
    EALDevHandle device = nullptr;
    std::unique_ptr<EALAudioFormat> format;
    std::uint32_t deviceState = EAL_STATE_CLOSED;  // state of the last state callback
    std::uint32_t notify = 0;
    std::uintptr_t lastError = 0;
    std::unique_ptr<CountSemaphore> countSemaphore;
    Mutex fields;  // orders the callback's writes before the step's reads
};

// Buffer states.
enum : int { kBufFree = 0, kBufFilling = 1, kBufLent = 2 };

// An array of the driver status record, made by hostNewArray (null when that failed).
template<class T> using HostArray = std::unique_ptr<T[]>;

// The stream's driver status record. Buffers 0..P-1 are preroll buffers (PS bytes), P..P+N-1 normal
// buffers (S bytes), P+N the spare (S bytes; it has no EALBufInfo and is never lent). The counts and sizes
// are this stream's own, copied when it was opened. `lock` guards states, fill counts, the per-buffer mark
// queues, the sent-order list and the paused flag; `hIndexForNextBuffer` belongs to the stream thread.
// The record owns everything it points to; the open builds it piece by piece without throwing (each piece
// may be missing when its allocation failed) and deleting the record frees whatever was made.
struct StatusInfo {
    AudioSampleRange range{0, 32767};
    std::int32_t N = 0, S = 0, P = 0, PS = 0;
    std::int32_t prerollRemaining = 0;
    bool prerollReleased = false;
    std::uint32_t sampleRate = 11025;
    HostArray<std::uint32_t> bufsize;  // total()
    HostArray<std::uint32_t> bufUsedCount;  // total()
    HostArray<HostArray<unsigned char>> bufferArray;  // total()
    HostArray<int> bufferState;  // total()
    HostArray<EALBufInfo> bufInfo;  // P + N
    std::unique_ptr<EALData> eal;
    std::unique_ptr<ORVEvent> bufferFreed;
    std::unique_ptr<Mutex> lock;
    bool closedByPause = false;
    bool endedWhilePaused = false;
    std::unique_ptr<ORVQueue> hIndexForNextBuffer;  // mark handles waiting for the buffer being filled
    bool paused = false;
    AudioIndexCallback indexCallback = nullptr;
    void* indexData = nullptr;
    HostArray<std::unique_ptr<ORVQueue>> hIndex;  // per lendable buffer: the mark handles it carries, or null
    std::unique_ptr<LinkedList> sentOrder;  // buffer indices in the order they were lent
    std::unique_ptr<ORVQueue> preRollQueue;  // indices of buffers held back during the preroll

    std::int32_t total() const { return P + N + 1; }
    std::int32_t spare() const { return P + N; }
};

// Device steps: each issues its eal call and waits for the callback that decides it. 1 or 0.
int soundOpen(EALData* d);
int soundStart(EALData* d);
int soundStop(EALData* d);
int soundClose(EALData* d);

// The callbacks registered on the device, with the status record as user word.
int ealStateCallback(EALDevHandle device, std::uint32_t newState, std::uint32_t previousState, std::uint32_t notify,
                     std::uintptr_t user);
int ealErrorCallback(EALDevHandle device, std::uintptr_t code, std::uintptr_t user);
int ealBufferDoneCallback(EALDevHandle device, EALBufInfo* buffer, std::uintptr_t user);

}  // namespace tts::host::dev
