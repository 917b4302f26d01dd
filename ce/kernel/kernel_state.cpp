// Kernel state of the stand-in: the process-wide tables, thread contexts, last error and injected faults.
#include "kernel_state.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "ce/kernel_test.h"

namespace ce::kernel {
namespace {

// Hands out the process-wide kernel and ties each host thread to a ThreadContext kept in
// thread-local storage. A call fetches its context before it takes the kernel lock, because
// currentContext takes that same lock on a thread's first use. Handles resolve to shared objects
// through lookupLocked, and state changes reach sleeping threads through the condition variables
// of their contexts. When a thread ends, the holder's destructor runs finishContext, which gives
// up what the thread owned and signals its object. Injected faults have a lock of their own, so
// faultDue needs neither a context nor the kernel lock.
HANDLE const kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2));

// Ends the context of a thread: abandons the mutexes it still owns and signals its thread object.
void finishContext(ThreadContext& ctx)
{
    Kernel& k = kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    for (auto& m : ctx.owned) {
        m->owner = 0;
        m->count = 0;
        m->abandoned = true;
        notifyWaitersLocked(*m);
    }
    ctx.owned.clear();
    Thread& t = *ctx.thread;
    t.ended = true;
    t.exitCode = ctx.exitCode;
    // Cleared under the lock, before the holder frees the context, so that TerminateThread cannot
    // reach a context that is gone.
    t.context = nullptr;
    // Foreign threads were not counted when their context was made, so subtracting them would
    // upset the count.
    if (!t.foreign) --k.runningThreads;
    notifyWaitersLocked(t);
}

// Owns the calling thread's context; its destructor runs when the thread ends (by return or by unwinding).
struct ContextHolder {
    std::unique_ptr<ThreadContext> context;
    ~ContextHolder()
    {
        if (context) finishContext(*context);
    }
};

thread_local ContextHolder tContext;
thread_local DWORD tLastError = 0;

// Skips 0 on wrap-around, because an owner of 0 marks a free mutex: after 0xFFFFFFFF is handed out
// the counter is 0, and the next id is 1.
DWORD newThreadIdLocked(Kernel& k)
{
    if (k.nextThreadId == 0) k.nextThreadId = 1;
    return k.nextThreadId++;
}

struct Fault {
    std::string call;
    DWORD error;
    unsigned skip;  // matching calls still to let through
    unsigned times;  // failures still to inject
};

// `armed` is faults.size(), kept beside it so that calls pass without the lock while no fault is armed.
struct FaultTable {
    std::mutex lock;
    std::vector<Fault> faults;
    std::atomic<std::size_t> armed{0};
};

FaultTable& faultTable()
{
    static FaultTable* table = new FaultTable;
    return *table;
}

}  // namespace

Kernel& kernel()
{
    static Kernel* k = new Kernel;
    return *k;
}

ThreadContext& currentContext()
{
    if (!tContext.context) {
        auto t = std::make_shared<Thread>();
        t->foreign = true;
        tContext.context = std::make_unique<ThreadContext>(t);
        Kernel& k = kernel();
        std::lock_guard<std::mutex> lk(k.lock);
        t->id = newThreadIdLocked(k);
        t->context = tContext.context.get();
    }
    return *tContext.context;
}

// Has to come before any currentContext call on the new thread: a foreign context made earlier
// would be replaced without finishContext having run for it.
ThreadContext& installContext(std::shared_ptr<Thread> thread)
{
    tContext.context = std::make_unique<ThreadContext>(thread);
    Kernel& k = kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    thread->context = tContext.context.get();
    return *tContext.context;
}

DWORD newThreadId()
{
    Kernel& k = kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    return newThreadIdLocked(k);
}

std::shared_ptr<Object> lookupLocked(HANDLE handle, ThreadContext& caller)
{
    if (handle == kCurrentThreadPseudoHandle) return caller.thread;
    Kernel& k = kernel();
    auto it = k.handles.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == k.handles.end()) return nullptr;
    // Returns a reference of its own, so the object outlives a CloseHandle by another thread while
    // the caller still works with it.
    return it->second;
}

std::shared_ptr<Object> lookupKindLocked(HANDLE handle, ThreadContext& caller, ObjectKind kind)
{
    auto obj = lookupLocked(handle, caller);
    if (obj && obj->kind == kind) return obj;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

HANDLE addHandleLocked(std::shared_ptr<Object> object)
{
    Kernel& k = kernel();
    std::uintptr_t value = k.nextHandle;
    k.nextHandle += 4;
    k.handles.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

void notifyWaitersLocked(Object& object)
{
    for (ThreadContext* w : object.waiters) w->wake->notify_all();
}

std::vector<std::shared_ptr<std::condition_variable>> waitersLocked(const Object& object)
{
    std::vector<std::shared_ptr<std::condition_variable>> wakes;
    wakes.reserve(object.waiters.size());
    for (ThreadContext* w : object.waiters) wakes.push_back(w->wake);
    return wakes;
}

void notifyAll(const std::vector<std::shared_ptr<std::condition_variable>>& wakes)
{
    for (const auto& w : wakes) w->notify_all();
}

bool faultDue(const char* call)
{
    FaultTable& t = faultTable();
    if (t.armed.load(std::memory_order_acquire) == 0) return false;
    std::lock_guard<std::mutex> lk(t.lock);
    for (auto it = t.faults.begin(); it != t.faults.end(); ++it) {
        // The first entry with this name decides alone; a later entry for the same call neither
        // counts down nor fires until the earlier one is used up.
        if (it->call != call) continue;
        if (it->skip > 0) {
            --it->skip;
            return false;
        }
        DWORD error = it->error;
        if (--it->times == 0) {
            t.faults.erase(it);
            t.armed.store(t.faults.size(), std::memory_order_release);
        }
        tLastError = error;
        return true;
    }
    return false;
}

void endCallingThread(DWORD exitCode)
{
    // Must be stored before the exit, since finishContext copies it into the thread object when
    // the thread-local holder is destroyed.
    currentContext().exitCode = exitCode;
    pthread_exit(nullptr);
}

void honorTerminationLocked(std::unique_lock<std::mutex>& lk, ThreadContext& caller)
{
    if (!caller.thread->terminateRequested) return;
    DWORD code = caller.thread->terminateCode;
    // Destructors run by the unwinding may enter the kernel, and the lock is not recursive, so it
    // is let go first. The code was read while the lock still guarded it.
    lk.unlock();
    endCallingThread(code);
}

HANDLE currentThreadPseudoHandle() { return kCurrentThreadPseudoHandle; }

}  // namespace ce::kernel

DWORD GetLastError() { return ce::kernel::tLastError; }

void SetLastError(DWORD error) { ce::kernel::tLastError = error; }

void ceTestFailCall(const char* call, DWORD lastError, unsigned nth, unsigned times)
{
    if (times == 0) return;
    auto& t = ce::kernel::faultTable();
    std::lock_guard<std::mutex> lk(t.lock);
    // With nth 3 and times 2, skip becomes 2: calls one and two pass, three and four fail, and the
    // fifth passes again. An nth of 0 acts like 1.
    t.faults.push_back({call, lastError, nth > 0 ? nth - 1 : 0, times});
    t.armed.store(t.faults.size(), std::memory_order_release);
}

void ceTestClearFaults()
{
    auto& t = ce::kernel::faultTable();
    std::lock_guard<std::mutex> lk(t.lock);
    t.faults.clear();
    t.armed.store(0, std::memory_order_release);
}

std::size_t ceTestOpenHandleCount()
{
    auto& k = ce::kernel::kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    return k.handles.size();
}

std::size_t ceTestRunningThreadCount()
{
    auto& k = ce::kernel::kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    return k.runningThreads;
}
