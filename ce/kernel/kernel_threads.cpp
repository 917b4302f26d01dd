// Threads of the kernel stand-in: creation over POSIX threads, ids, priorities, exit, cooperative
// termination, sleep and the tick count.
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

#include "kernel_state.h"

using namespace ce::kernel;

namespace {

// Every thread gets at least this much stack: sizes that fit the handheld are far too small for 64-bit code
// (and for sanitizer builds).
constexpr std::size_t kMinimumStack = std::size_t{8} << 20;

// Lives on the heap because CreateThread may return before the new thread reads it. threadEntry
// owns it once pthread_create has succeeded; after a failure CreateThread deletes it.
struct Launch {
    std::shared_ptr<Thread> thread;
    LPTHREAD_START_ROUTINE start;
    void* parameter;
};

void* threadEntry(void* arg)
{
    std::unique_ptr<Launch> launch(static_cast<Launch*>(arg));
    LPTHREAD_START_ROUTINE start = launch->start;
    void* parameter = launch->parameter;
    // Comes before start runs, so that kernel calls made there find the object behind the caller's
    // handle instead of creating a foreign one.
    ThreadContext& ctx = installContext(std::move(launch->thread));
    launch.reset();
    {
        // A termination asked for before the thread first ran ends it here.
        std::unique_lock<std::mutex> lk(kernel().lock);
        honorTerminationLocked(lk, ctx);
    }
    // Reached only by a normal return; ExitThread and a termination store their code through
    // endCallingThread.
    ctx.exitCode = start(parameter);
    return nullptr;  // the context's holder finishes the thread
}

// With the kernel lock held: the thread object of a handle, or null with ERROR_INVALID_HANDLE.
std::shared_ptr<Thread> threadLocked(HANDLE handle, ThreadContext& caller)
{
    return std::static_pointer_cast<Thread>(lookupKindLocked(handle, caller, ObjectKind::Thread));
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, std::size_t stackSize, LPTHREAD_START_ROUTINE start, void* parameter,
                    DWORD flags, DWORD* threadId)
{
    if (faultDue("CreateThread")) return nullptr;
    if (!start || (flags & ~STACK_SIZE_PARAM_IS_A_RESERVATION) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<Thread>();
    thread->id = newThreadId();

    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::size_t defaultStack = 0;
    pthread_attr_getstacksize(&attr, &defaultStack);
    std::size_t stack = std::max({stackSize, defaultStack, kMinimumStack});
    // Rounds up to a multiple of 64 KiB: if 0x900001 is the largest of the three sizes, it becomes
    // 0x910000, while 0x900000 stays as it is.
    stack = (stack + 0xFFFF) & ~std::size_t{0xFFFF};
    pthread_attr_setstacksize(&attr, stack);
    // Nobody joins the thread; its end is seen by waiting on the Thread object.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);

    Kernel& k = kernel();
    HANDLE h;
    {
        std::lock_guard<std::mutex> lk(k.lock);
        h = addHandleLocked(thread);
        // Counted before the start, because a short thread may reach finishContext before
        // pthread_create returns here, and lowering an unsigned count of 0 would wrap it.
        ++k.runningThreads;
    }
    auto* launch = new Launch{thread, start, parameter};
    pthread_t tid;
    int err = pthread_create(&tid, &attr, threadEntry, launch);
    pthread_attr_destroy(&attr);
    if (err != 0) {
        // threadEntry did not run, so the launch data still belongs here, and the handle and the
        // count are taken back.
        delete launch;
        {
            std::lock_guard<std::mutex> lk(k.lock);
            k.handles.erase(reinterpret_cast<std::uintptr_t>(h));
            --k.runningThreads;
        }
        SetLastError(err == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Read through the local reference, which holds even if the new thread has already ended.
    if (threadId) *threadId = thread->id;
    return h;
}

HANDLE GetCurrentThread() { return currentThreadPseudoHandle(); }

DWORD GetCurrentThreadId() { return currentContext().thread->id; }

void ExitThread(DWORD exitCode) { endCallingThread(exitCode); }

// Only leaves a request, which the target honours when it starts, waits or sleeps. TRUE therefore
// does not mean that the thread has ended; wait on its handle for that.
BOOL TerminateThread(HANDLE thread, DWORD exitCode)
{
    if (faultDue("TerminateThread")) return FALSE;
    ThreadContext& caller = currentContext();
    Kernel& k = kernel();
    std::unique_lock<std::mutex> lk(k.lock);
    auto t = threadLocked(thread, caller);
    if (!t) return FALSE;
    if (t->ended) return TRUE;
    if (t->foreign) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    t->terminateRequested = true;
    t->terminateCode = exitCode;
    // Does not return when a thread terminates itself.
    if (t == caller.thread) honorTerminationLocked(lk, caller);
    // The context is still null if the thread has not installed it yet; threadEntry then finds the
    // request. Otherwise this wakes the target from a wait on any object or from Sleep, since both
    // use the same condition variable.
    if (t->context) t->context->wake->notify_all();
    return TRUE;
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode)
{
    if (faultDue("GetExitCodeThread")) return FALSE;
    ThreadContext& caller = currentContext();
    std::lock_guard<std::mutex> lk(kernel().lock);
    auto t = threadLocked(thread, caller);
    if (!t) return FALSE;
    // A termination that was requested but not yet honoured still reads as STILL_ACTIVE.
    if (exitCode) *exitCode = t->ended ? t->exitCode : STILL_ACTIVE;
    return TRUE;
}

BOOL SetThreadPriority(HANDLE thread, int priority)
{
    if (faultDue("SetThreadPriority")) return FALSE;
    ThreadContext& caller = currentContext();
    std::lock_guard<std::mutex> lk(kernel().lock);
    auto t = threadLocked(thread, caller);
    if (!t) return FALSE;
    if (priority < THREAD_PRIORITY_TIME_CRITICAL || priority > THREAD_PRIORITY_IDLE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Kept for GetThreadPriority; the host's scheduling is not touched here.
    t->priority = priority;
    return TRUE;
}

int GetThreadPriority(HANDLE thread)
{
    if (faultDue("GetThreadPriority")) return THREAD_PRIORITY_ERROR_RETURN;
    ThreadContext& caller = currentContext();
    std::lock_guard<std::mutex> lk(kernel().lock);
    auto t = threadLocked(thread, caller);
    if (!t) return THREAD_PRIORITY_ERROR_RETURN;
    return t->priority;
}

// Sleeps on the context's condition variable rather than in a host sleep call, so that
// TerminateThread can cut it short. With INFINITE only a termination ends it.
void Sleep(DWORD milliseconds)
{
    using Clock = std::chrono::steady_clock;
    ThreadContext& caller = currentContext();
    Clock::time_point const deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lk(kernel().lock);
    honorTerminationLocked(lk, caller);
    if (milliseconds == 0) {
        // Let go before yielding, so that the threads given the processor can enter the kernel.
        lk.unlock();
        sched_yield();
        return;
    }
    for (;;) {
        if (milliseconds == INFINITE) {
            caller.wake->wait(lk);
        } else {
            caller.wake->wait_until(lk, deadline);
        }
        honorTerminationLocked(lk, caller);
        // Wake-ups before the deadline go back to sleep.
        if (milliseconds != INFINITE && Clock::now() >= deadline) return;
    }
}

DWORD GetTickCount()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the count wraps after about 49.7 days. Unsigned
    // differences stay right across the wrap: 0x10 minus 0xFFFFFFF0 gives 32 ms.
    return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
