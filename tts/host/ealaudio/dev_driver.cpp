// The "dev" output driver: buffers lent to the eal output device, preroll, marks per buffer, pause, reset.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "ce/byte_order.h"
#include "ealaudio/dev_driver_internal.h"
#include "tts/base/host_alloc.h"
#include "core/host_trace.h"
#include "tts/host/audio_stream.h"

namespace tts::host::dev {
namespace {

constexpr std::uint32_t kDefaultRate = 11025;
constexpr std::uint32_t kDefaultBits = 16;
constexpr std::int32_t kMinBufferSize = 220;
constexpr std::int32_t kEndfilePollMs = 100;

// The driver's process-wide settings, written by every format check. An open stream works from the copies
// in its own StatusInfo.
struct Settings {
    std::mutex lock;
    std::int32_t N = 0, S = 0, P = 0, PS = 0;
    std::int32_t prerollRemaining = 0;
    std::uint32_t currentRate = kDefaultRate;
};

Settings& settings()
{
    static Settings s;
    return s;
}

StatusInfo* statusOf(AudioStream* s) { return static_cast<StatusInfo*>(s->driverStatus); }

// Moves every handle of `from` behind those of `to` (taking `from` over when `to` is empty); `from` goes.
void appendMarks(std::unique_ptr<ORVQueue>& to, std::unique_ptr<ORVQueue>& from)
{
    if (from == nullptr) return;
    if (to == nullptr) {
        to = std::move(from);
        return;
    }
    ORVQueue::Entry e;
    while (from->pop(&e)) to->push(e);
    from.reset();
}

// The status record owns all it points to.
void freeEalData(AudioStream* s)
{
    delete statusOf(s);
    s->driverStatus = nullptr;
}

// Makes one piece of the status record through the host's allocation gate; false when it failed.
template<class T, class... Args> bool made(std::unique_ptr<T>& to, Args&&... args)
{
    to.reset(hostNew<T>(std::forward<Args>(args)...));
    return to != nullptr;
}

template<class T> bool madeArray(HostArray<T>& to, std::size_t n)
{
    to.reset(hostNewArray<T>(n));
    return to != nullptr;
}

// A buffer of the current range in state 1, else the first free one (now state 1); -1 when none is free
// and `wait` is false.
int findABufferToFill(StatusInfo* st, bool wait)
{
    std::int32_t first = st->prerollRemaining > 0 ? 0 : st->P;
    std::int32_t last = st->prerollRemaining > 0 ? st->P : st->P + st->N;
    for (;;) {
        {
            MutexGuard g(*st->lock);
            for (std::int32_t i = first; i < last; ++i)
                if (st->bufferState[i] == kBufFilling) return i;
            for (std::int32_t i = first; i < last; ++i) {
                if (st->bufferState[i] == kBufFree) {
                    st->bufferState[i] = kBufFilling;
                    return i;
                }
            }
            if (!st->bufferFreed->unsignal())
                hostTrace("ERROR-Internal Error:ealaudio: findABufferToFill: unsignal1 returned %d\n", 0);
        }
        if (!wait) return -1;
        if (!st->bufferFreed->wait(-1)) {
            hostTrace("ERROR-Internal Error:ealaudio: findABufferToFill: wait returned %d\n", 0);
            return -1;
        }
    }
}

bool lend(StatusInfo* st, int i)
{
    EALRC rc = ealDevRegisterBuffer(st->eal->device, &st->bufInfo[i]);
    if (rc == EALRC_SUCCESS) return true;
    hostTrace("ERROR-Internal Error: ealaudio: sendBufferToEal: ealDevRegisterBuffer() returned error code %d\n",
              int(rc));
    return false;
}

// Ends the preroll: lends every buffer held back for it, in order. A buffer the device refuses is free
// again; false when that happened.
bool releasePreroll(StatusInfo* st)
{
    st->prerollReleased = false;
    st->prerollRemaining = 0;
    bool result = true;
    ORVQueue::Entry held;
    while (st->preRollQueue->pop(&held)) {
        if (!lend(st, int(held))) {
            MutexGuard g(*st->lock);
            st->bufferState[held] = kBufFree;
            result = false;
        }
    }
    return result;
}

// Lends the full buffer i (never the spare), or holds it back while the preroll runs.
bool sendBufferToEal(StatusInfo* st, int i, std::uint32_t flags)
{
    if (i < 0 || i >= st->P + st->N) return false;  // the spare has no EALBufInfo
    if (st->bufUsedCount[i] == 0) return true;
    EALBufInfo& b = st->bufInfo[i];
    b = EALBufInfo{st->bufferArray[i].get(), EAL_BUF_NOT_QUEUED, st->bufUsedCount[i], 0, nullptr, nullptr, 0, 0, flags};
    {
        MutexGuard g(*st->lock);
        st->bufferState[i] = kBufLent;
    }
    if (st->prerollRemaining < 1) {
        if (lend(st, i)) return true;
        MutexGuard g(*st->lock);
        st->bufferState[i] = kBufFilling;
        return false;
    }
    bool result = true;
    if (!st->preRollQueue->push(ORVQueue::Entry(i))) {
        result = false;
        MutexGuard g(*st->lock);
        st->bufferState[i] = kBufFilling;
    }
    --st->prerollRemaining;
    if ((st->prerollRemaining < 1 || st->prerollReleased) && !releasePreroll(st)) result = false;
    return result;
}

void listAsSent(StatusInfo* st, int i)
{
    MutexGuard g(*st->lock);
    st->sentOrder->append(LinkedListValue{std::uint32_t(i), 0});
}

// Moves the spare's samples to the start of buffer i; the spare is free again.
void takeSpare(StatusInfo* st, int i)
{
    MutexGuard g(*st->lock);
    int sp = st->spare();
    if (st->bufferState[sp] != kBufFilling) return;
    std::uint32_t n = std::min(st->bufUsedCount[sp], st->bufsize[i]);
    std::memcpy(st->bufferArray[i].get(), st->bufferArray[sp].get(), n);
    st->bufUsedCount[i] = n;
    st->bufferState[sp] = kBufFree;
    st->bufUsedCount[sp] = 0;
}

int checkFormat(AudioStream* s)
{
    if (s->bufferCount < 2 || s->bufferSize < kMinBufferSize) return 0;
    if (s->prerollCount != 0 && (s->prerollCount < 0 || s->prerollSize < kMinBufferSize)) return 0;
    Settings& g = settings();
    {
        std::lock_guard<std::mutex> l(g.lock);
        g.N = s->bufferCount;
        g.S = s->bufferSize;
        g.P = s->prerollCount;
        g.PS = s->prerollSize;
        g.prerollRemaining = g.P;
    }
    if (s->deviceNumber == -1) s->deviceNumber = 0;
    if (s->deviceNumber != 0) return 0;
    if (s->sampleRate == 0) {
        s->sampleRate = kDefaultRate;
        std::lock_guard<std::mutex> l(g.lock);
        g.currentRate = kDefaultRate;
    }
    if (s->bitsPerSample == 0 || s->bitsPerSample == 8) s->bitsPerSample = 16;
    if (s->formatCode == 0) s->formatCode = 2;
    if (s->formatCode != 2 || s->bitsPerSample != 16) return 0;
    std::uint32_t flags = EAL_CAPS_FORMATS;
    EALDevCaps caps{};
    if (ealQueryDevCaps(0, EAL_DEVTYPE_OUTPUT, &flags, &caps) != EALRC_SUCCESS) return 0;
    if (s->sampleRate == 8000) {
        if (!(caps.formats & 1u)) return 0;
    } else if (s->sampleRate == 11025) {
        if (!(caps.formats & EAL_FORMAT_11K_MONO_16)) return 0;
    } else {
        return 0;
    }
    std::lock_guard<std::mutex> l(g.lock);
    g.currentRate = s->sampleRate;
    return 1;
}

bool allocFailed(const char* text)
{
    hostTrace("%s", text);
    return false;
}

int checkFile(AudioDriver* driver, AudioStream* s)
{
    if (!s->openForOutput()) {
        hostTrace("ERROR-Internal Error: checkFile(): status not output or update\n");
        return 0;
    }
    auto* st = hostNew<StatusInfo>();
    if (st == nullptr)
        return allocFailed("ERROR-Internal Error: checkFile():unable to allocate StatusInfo structure.\n");
    // This stream's own counts and sizes, checked by its format check.
    st->N = s->bufferCount;
    st->S = s->bufferSize + (s->bufferSize & 1);
    st->P = s->prerollCount;
    st->PS = s->prerollSize + (s->prerollSize & 1);
    st->sampleRate = s->sampleRate ? s->sampleRate : kDefaultRate;
    const std::int32_t total = st->total(), lendable = st->P + st->N;
    s->driver = driver;
    s->driverStatus = st;  // freeEalData can undo everything from here on

    bool ok = true;
    if (ok && !madeArray(st->bufferArray, total))
        ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate bufferArray structure.\n");
    if (ok && !madeArray(st->bufInfo, lendable))
        ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate bufInfo structure.\n");
    if (ok && !madeArray(st->bufUsedCount, total))
        ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate bufUsedCount structure.\n");
    if (ok && !madeArray(st->bufferState, total))
        ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate bufferState structure.\n");
    if (ok && !madeArray(st->bufsize, total))
        ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate bufsize structure.\n");
    st->prerollRemaining = st->P;
    st->prerollReleased = false;
    if (ok && !made(st->sentOrder))
        ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate hIndex structure.\n");
    if (ok && !madeArray(st->hIndex, lendable))
        ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate hIndex structure.\n");
    if (ok) {
        if (!made(st->eal) || !made(st->eal->countSemaphore) || !st->eal->countSemaphore->valid())
            ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate EALData structure.\n");
    }
    if (ok && !made(st->eal->format, EALAudioFormat{1, st->sampleRate, 16, 1}))
        ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate EALAudioFormat structure.\n");
    for (std::int32_t i = 0; ok && i < total; ++i) {
        st->bufsize[i] = std::uint32_t(i < st->P ? st->PS : st->S);
        if (!madeArray(st->bufferArray[i], st->bufsize[i])) {
            hostTrace("ERROR-Internal Error: checkFile():unable to allocate bufferArray[%d]\n", int(i));
            ok = false;
        }
    }
    if (ok) {
        if (!made(st->bufferFreed, false) || !st->bufferFreed->valid())
            ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate new ORVEvent \n");
    }
    if (ok && !made(st->lock)) ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate new Mutex \n");
    if (ok) {
        if (!made(st->preRollQueue, 1) || st->preRollQueue->capacity() == 0)
            ok = allocFailed("ERROR-Internal Error: checkFile():unable to allocate new ORVQueue for preRollQueue\n");
    }
    if (!ok) {
        freeEalData(s);
        return 0;
    }
    st->indexCallback = s->indexCallback;
    st->indexData = s->indexData;

    std::uint32_t devices = 0;
    EALRC rc = ealQueryDevCount(EAL_DEVTYPE_OUTPUT, &devices);
    if (rc != EALRC_SUCCESS) {
        hostTrace("ERROR-Internal Error:ealaudio:  checkFile: ealQueryDevCount() returned error code %d\n", int(rc));
        freeEalData(s);
        return 0;
    }
    rc = ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &st->eal->device, nullptr, nullptr);
    if (rc != EALRC_SUCCESS) {
        hostTrace("ERROR-Internal Error: ealaudio:  checkFile: ealDevCreate() returned error code %d\n", int(rc));
        freeEalData(s);
        return 0;
    }
    EALDevHandle dev = st->eal->device;
    auto user = reinterpret_cast<std::uintptr_t>(st);
    bool registered = false;
    if ((rc = ealDevRegisterStateCB(dev, ealStateCallback, user)) != EALRC_SUCCESS) {
        hostTrace("ERROR-Internal Error: ealaudio:  checkFile: ealDevRegisterStateCB returned error code %d\n",
                  int(rc));
    } else if ((rc = ealDevRegisterErrorCB(dev, ealErrorCallback, user)) != EALRC_SUCCESS) {
        hostTrace("ERROR-Internal Error: ealaudio:  checkFile: ealDevRegisterErrorCB returned error code %d\n",
                  int(rc));
        ealDevUnregisterStateCB(dev, nullptr);
    } else if ((rc = ealDevRegisterBufDoneCB(dev, ealBufferDoneCallback, user)) != EALRC_SUCCESS) {
        hostTrace("ERROR-Internal Error: ealaudio:  checkFile: ealDevRegisterBufDoneCB returned error code %d\n",
                  int(rc));
        ealDevUnregisterStateCB(dev, nullptr);
        ealDevUnregisterErrorCB(dev, nullptr);
    } else {
        registered = true;
    }
    if (registered) {
        if (soundOpen(st->eal.get())) {
            if (soundStart(st->eal.get())) {
                st->range = AudioSampleRange{0, 32767};
                return 1;
            }
            soundStop(st->eal.get());
            // The device is open: close it so that it can be destroyed.
            soundClose(st->eal.get());
        }
    }
    rc = ealDevDestroy(&st->eal->device);
    if (rc != EALRC_SUCCESS)
        hostTrace("ERROR-Internal Error: ealaudio: checkFile: ealDevDestroy error. Code = %d\n", int(rc));
    freeEalData(s);
    return 0;
}

void sampleRange(AudioStream* s, AudioSampleRange* out)
{
    if (out == nullptr) return;
    if (s->bitsPerSample == 8) {
        *out = AudioSampleRange{128, 127};
    } else if (s->bitsPerSample == 16) {
        *out = AudioSampleRange{0, 32767};
    } else {
        out->low = 0;
    }
}

int addSamples(AudioStream* s, const AudioSampleRange*, const std::int32_t* samples, std::uint32_t count)
{
    StatusInfo* st = statusOf(s);
    if (st == nullptr) return 0;
    if (st->closedByPause) return kDriverBusy;
    if (s->bitsPerSample == 8) {
        hostTrace("ERROR-Internal Error: ealaudio: addSamples: 8 bit sample width not supported\n");
        return 0;
    }
    if (s->bitsPerSample != 16) return 1;
    int i = findABufferToFill(st, true);
    if (i < 0) return kDriverBusy;
    const int sp = st->spare();
    {
        MutexGuard g(*st->lock);
        // Marks inserted since the last write ride with this buffer, behind any it already carries.
        appendMarks(st->hIndex[i], st->hIndexForNextBuffer);
    }
    takeSpare(st, i);
    for (std::uint32_t k = 0; k < count; ++k) {
        ce::writeLe16(st->bufferArray[i].get() + st->bufUsedCount[i], static_cast<std::uint16_t>(samples[k] & 0xFFFF));
        st->bufUsedCount[i] += 2;
        if (st->bufUsedCount[i] < st->bufsize[i]) continue;
        if (i == sp) {
            // The spare filled up while every buffer is lent: wait for a returned one and move the samples there.
            int j = findABufferToFill(st, true);
            if (j < 0) return 0;
            takeSpare(st, j);
            i = j;
            if (st->bufUsedCount[i] < st->bufsize[i]) continue;
        }
        listAsSent(st, i);
        if (!sendBufferToEal(st, i, 0)) return 0;
        i = findABufferToFill(st, false);
        if (i < 0) {
            i = sp;
            MutexGuard g(*st->lock);
            st->bufferState[sp] = kBufFilling;
            st->bufUsedCount[sp] = 0;
        }
    }
    return 1;
}

int flush(AudioStream* s)
{
    if (!s->openForOutput()) return 0;
    StatusInfo* st = statusOf(s);
    if (st == nullptr || st->closedByPause) return 1;
    int i = -1;
    {
        MutexGuard g(*st->lock);
        for (std::int32_t k = 0; k < st->P + st->N; ++k)
            if (st->bufferState[k] == kBufFilling) {
                i = k;
                break;
            }
    }
    // Without a buffer being filled there is nothing to flush, and the preroll goes on.
    if (i < 0) return 1;
    st->prerollReleased = true;
    // Only a buffer that holds samples is sent; an empty one stays the one being filled (listing it would
    // leave a stale entry in the sent-order list).
    if (st->bufUsedCount[i] == 0) return 1;
    {
        MutexGuard g(*st->lock);
        appendMarks(st->hIndex[i], st->hIndexForNextBuffer);
    }
    listAsSent(st, i);
    if (!sendBufferToEal(st, i, EAL_BUF_FLAG_REPORT_FULL))
        hostTrace("ERROR-Internal Error: ealaudio: flush: ERROR sendBufferToEal returned %d\n", 0);
    return 1;
}

int endfile(AudioStream* s, int)
{
    StatusInfo* st = statusOf(s);
    if (st == nullptr) return 1;
    if (!st->paused && !st->closedByPause) {
        // Samples left in the spare (every buffer was lent when they came) would be lost with it: move them
        // into the next returned buffer and lend that.
        if (st->bufferState[st->spare()] == kBufFilling && st->bufUsedCount[st->spare()] > 0) {
            int j = findABufferToFill(st, true);
            if (j >= 0) {
                takeSpare(st, j);
                listAsSent(st, j);
                sendBufferToEal(st, j, EAL_BUF_FLAG_REPORT_FULL);
            }
        }
        // Buffers still held back for the preroll were never lent, and no later buffer will release them:
        // lend them now so that their samples play, then wait for every lent buffer to come back.
        if (!st->preRollQueue->isEmpty()) releasePreroll(st);
        for (;;) {
            {
                MutexGuard g(*st->lock);
                bool lent = false;
                for (std::int32_t k = 0; k < st->P + st->N && !lent; ++k) lent = st->bufferState[k] == kBufLent;
                if (!lent || st->paused) break;
                st->bufferFreed->unsignal();
            }
            st->bufferFreed->wait(kEndfilePollMs);
        }
    }
    int result;
    if (!st->closedByPause) {
        soundStop(st->eal.get());
        result = soundClose(st->eal.get());
        EALRC rc = ealDevDestroy(&st->eal->device);
        if (rc != EALRC_SUCCESS) {
            hostTrace("ERROR-Internal Error: ealaudio: endfile: ealDevDestroy error. Code = %d\n", int(rc));
            result = 0;
        }
    } else {
        st->endedWhilePaused = true;
        EALRC rc = ealDevDestroy(&st->eal->device);
        result = 1;
        if (rc != EALRC_SUCCESS) {
            hostTrace("ERROR-Internal Error: ealaudio: endfile: ealDevDestroy error. Code = %d\n", int(rc));
            result = 0;
        }
    }
    freeEalData(s);
    return result;
}

int EALPause(AudioStream* s, int on)
{
    StatusInfo* st = statusOf(s);
    if (st == nullptr) return 0;
    if (on == 1) {
        if (st->closedByPause) return 1;
        st->closedByPause = true;
        soundStop(st->eal.get());
        {
            MutexGuard g(*st->lock);
            st->paused = true;
        }
        return soundClose(st->eal.get());
    }
    if (!st->closedByPause) return 0;
    int result;
    if (!st->endedWhilePaused) {
        result = soundOpen(st->eal.get());
        if (result) result = soundStart(st->eal.get());
        MutexGuard g(*st->lock);
        st->paused = false;
        // While the preroll runs, the listed buffers are the ones held back and never lent: they stay held
        // (sending them again would hold, and later lend, each of them twice).
        if (st->prerollRemaining < 1)
            for (LinkedListNode* n = st->sentOrder->headNode(); n != nullptr; n = n->next)
                sendBufferToEal(st, int(n->value.first), 0);
    } else {
        hostTrace("ERROR-Internal Error: ealaudio: EALPause: Unpause msg recived after endFile closed eal.\n");
        result = 0;
    }
    st->closedByPause = false;
    return result;
}

int reset(AudioStream* s)
{
    if (!s->openForOutput()) return 0;
    StatusInfo* st = statusOf(s);
    if (st == nullptr) return 0;
    // The marks of lent buffers are taken away first: the device hands those buffers back through the done
    // callback while it resets, and audio that was never played must not report its marks.
    const std::int32_t lendable = st->P + st->N;
    // (Kept aside so that a failed reset loses nothing; without room for that they are dropped at once.)
    std::unique_ptr<std::unique_ptr<ORVQueue>[]> held(
        hostNewArray<std::unique_ptr<ORVQueue>>(static_cast<std::size_t>(lendable)));
    {
        MutexGuard g(*st->lock);
        for (std::int32_t i = 0; i < lendable; ++i) {
            if (held)
                held[i] = std::move(st->hIndex[i]);
            else
                st->hIndex[i].reset();
        }
    }
    EALRC rc = ealDevReset(st->eal->device);
    if (rc != EALRC_SUCCESS) {
        hostTrace("ERROR-Internal Error: ealaudio: reset: ealDevReset error, erc = %d\n", int(rc));
        MutexGuard g(*st->lock);
        for (std::int32_t i = 0; held && i < lendable; ++i) {
            if (!st->hIndex[i]) st->hIndex[i] = std::move(held[i]);
        }
        return 0;
    }
    MutexGuard g(*st->lock);
    st->hIndexForNextBuffer.reset();
    for (std::int32_t i = 0; i < lendable; ++i) st->hIndex[i].reset();
    for (std::int32_t i = 0; i < st->total(); ++i) {
        st->bufUsedCount[i] = 0;
        st->bufferState[i] = kBufFree;
    }
    st->preRollQueue->clear();
    st->prerollRemaining = st->P;
    st->prerollReleased = false;
    return 1;
}

int ealInsertIndex(AudioStream* s, std::uint32_t markHandle, void*)
{
    StatusInfo* st = statusOf(s);
    if (st == nullptr) return 0;
    if (st->hIndexForNextBuffer == nullptr) {
        if (!made(st->hIndexForNextBuffer, 1) || st->hIndexForNextBuffer->capacity() == 0) {
            st->hIndexForNextBuffer.reset();
            hostTrace("ERROR-Internal Error: ealInsertIndex(): cannot allocate hIndexForNextBuffer ORVQueue\n");
            return 0;
        }
    }
    if (!st->hIndexForNextBuffer->push(markHandle)) return 0;
    MutexGuard g(*st->lock);
    st->indexCallback = s->indexCallback;
    st->indexData = s->indexData;
    return 1;
}

std::int32_t seekNowhere(AudioStream*, std::int32_t) { return 0; }

}  // namespace

int ealBufferDoneCallback(EALDevHandle, EALBufInfo* buffer, std::uintptr_t user)
{
    auto* st = reinterpret_cast<StatusInfo*>(user);
    MutexGuard g(*st->lock);
    int i = -1;
    for (std::int32_t k = 0; k < st->P + st->N; ++k)
        if (st->bufferArray[k].get() == buffer->data) {
            i = k;
            break;
        }
    if (i < 0) {
        hostTrace("ERROR-Internal Error: ealaudio: ealBufferDoneCallback: could not match buffer.\n");
        return 0;
    }
    if (!st->paused) {
        st->bufUsedCount[i] = 0;
        st->bufferState[i] = kBufFree;
    }
    if (!st->bufferFreed->signal())
        hostTrace("ERROR-Internal Error:ealaudio: ealBufferDoneCallback: signal returned %d\n", 0);
    if (st->paused) return 0;
    if (ORVQueue* marks = st->hIndex[i].get()) {
        ORVQueue::Entry h;
        while (marks->pop(&h))
            if (st->indexCallback != nullptr) st->indexCallback(std::uint32_t(h), st->indexData);
        st->hIndex[i].reset();
    }
    while (!st->sentOrder->isEmpty()) {
        int dq = int(st->sentOrder->headNode()->value.first);
        st->sentOrder->removeHead();
        if (dq == i) break;
        hostTrace("ERROR-Internal Error:ealaudio: ealBufferDoneCallback: Queue element mismatch. i=%d, dq=%d\n", i, dq);
    }
    return 0;
}

}  // namespace tts::host::dev

AudioDriver* devAudioDriver()
{
    using namespace tts::host::dev;
    static AudioDriver driver = {
        "dev",
        0,
        kDefaultRate,
        kDefaultBits,
        checkFormat,
        checkFile,
        endfile,
        sampleRange,
        addSamples,
        audio_shared::zero,
        flush,
        seekNowhere,
        audio_shared::firstArgument,
        audio_shared::unknownLength,
        EALPause,
        reset,
        audio_shared::zero,
        audio_shared::storeIndexCallback,
        ealInsertIndex,
        audio_shared::one,
    };
    return &driver;
}
