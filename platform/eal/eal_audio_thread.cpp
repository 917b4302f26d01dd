// The audio message thread: a queue of completion messages, the thread that drains it, and the handling of
// one completion.
#include "eal_audio_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "ce/kernel.h"

namespace eal {
namespace {

constexpr UINT kQuitMessage = 0x0012;

struct Message {
    UINT id;
    BindingRecord* binding;
    CompletionRecord* record;
};

struct AudioThread {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Message> queue;
    unsigned failPosts = 0;
    HANDLE thread = nullptr;
    HANDLE exitEvent = nullptr;
    std::vector<CompletionRecord*> kept;  // records whose header could not be released
};

AudioThread& audio()
{
    static AudioThread* a = new AudioThread;
    return *a;
}

bool post(const Message& m)
{
    AudioThread& a = audio();
    {
        std::lock_guard<std::mutex> lk(a.lock);
        if (a.failPosts > 0) {
            --a.failPosts;
            return false;
        }
        try {
            a.queue.push_back(m);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    a.ready.notify_one();
    return true;
}

DWORD threadMain(void*)
{
    AudioThread& a = audio();
    for (;;) {
        Message m;
        {
            std::unique_lock<std::mutex> lk(a.lock);
            a.ready.wait(lk, [&] { return !a.queue.empty(); });
            m = a.queue.front();
            a.queue.pop_front();
        }
        if (m.id == kQuitMessage) break;
        if (m.id == kCompletionMessage) handleCompletion(m.binding, m.record, true);
    }
    SetEvent(a.exitEvent);
    return 0;
}

}  // namespace

bool audioThreadStart()
{
    AudioThread& a = audio();
    a.exitEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    if (!a.exitEvent) return false;
    a.thread = CreateThread(nullptr, 0, threadMain, nullptr, 0, nullptr);
    if (!a.thread) {
        CloseHandle(a.exitEvent);
        a.exitEvent = nullptr;
        return false;
    }
    return true;
}

bool audioThreadStop()
{
    AudioThread& a = audio();
    if (!post({kQuitMessage, nullptr, nullptr})) return false;
    WaitForSingleObject(a.exitEvent, INFINITE);
    WaitForSingleObject(a.thread, INFINITE);  // the thread has returned, so nothing of it runs on
    bool ok = CloseHandle(a.exitEvent) != FALSE;
    CloseHandle(a.thread);
    a.exitEvent = nullptr;
    a.thread = nullptr;
    return ok;
}

bool audioThreadPost(BindingRecord* binding, CompletionRecord* record)
{
    return post({kCompletionMessage, binding, record});
}

void handleCompletion(BindingRecord* binding, CompletionRecord* record, bool owned)
{
    std::lock_guard<std::mutex> handling(binding->handling);
    MMRESULT r = record->kind == 1
        ? waveOutUnprepareHeader(static_cast<HWAVEOUT>(record->waveHandle), record->header, sizeof(WAVEHDR))
        : waveInUnprepareHeader(static_cast<HWAVEIN>(record->waveHandle), record->header, sizeof(WAVEHDR));
    WaveCallbackRecord* cb = binding->callback;
    if (r == MMSYSERR_NOERROR) {
        cb->entry(cb, kCompletionFinished, record->buffer);
        delete record->header;
        if (owned) delete record;
    } else {
        cb->entry(cb, kCompletionUnprepareFailed, record->buffer);
        CompletionRecord* keep = owned ? record : new (std::nothrow) CompletionRecord(*record);
        if (keep) {
            AudioThread& a = audio();
            std::lock_guard<std::mutex> lk(a.lock);
            a.kept.push_back(keep);
        }
    }
    std::int32_t n = binding->inFlight.load();
    while (n > 0 && !binding->inFlight.compare_exchange_weak(n, n - 1)) {}
    n = binding->atDevice.load();
    while (n > 0 && !binding->atDevice.compare_exchange_weak(n, n - 1)) {}
    if (binding->inFlight.load() == 0 && binding->stopping.load() == 1) SetEvent(binding->drainedEvent);
    if (binding->atDevice.load() == 0 && binding->resetting.load() == 1) SetEvent(binding->allReturnedEvent);
}

void releaseKeptCompletions()
{
    AudioThread& a = audio();
    std::vector<CompletionRecord*> kept;
    {
        std::lock_guard<std::mutex> lk(a.lock);
        kept.swap(a.kept);
    }
    for (CompletionRecord* r : kept) {
        delete r->header;
        delete r;
    }
}

void testFailCompletionPosts(unsigned count)
{
    AudioThread& a = audio();
    std::lock_guard<std::mutex> lk(a.lock);
    a.failPosts = count;
}

}  // namespace eal
