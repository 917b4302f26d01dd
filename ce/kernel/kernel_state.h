// Private state of the kernel stand-in: kernel objects, the handle table, the name table, per-thread contexts.
//
// One process-wide lock guards every object, the handle and name tables and the thread contexts' wait
// fields. A thread that waits registers its context in the object's waiter list for the length of the wait
// and sleeps on its own condition variable; whoever changes an object's state notifies the registered
// waiters, and TerminateThread notifies the target's context.
//
// The system area (ce/system) builds on this header: it adds objects of kinds of its own (values from 0x100)
// through addHandleLocked and finds them in the handle table, so that CloseHandle closes them. A kind the
// kernel does not know is never signalled; an object's destructor runs outside the kernel lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "ce/kernel.h"

namespace ce::kernel {

struct ThreadContext;

enum class ObjectKind { Event, Mutex, Thread };

// Base of every waitable object. `waiters` holds exactly the contexts blocked in a wait on this object.
struct Object {
    explicit Object(ObjectKind k) : kind(k) {}
    virtual ~Object() = default;
    ObjectKind kind;
    std::u16string name;  // empty for an unnamed object
    std::vector<ThreadContext*> waiters;
};

struct Event : Object {
    Event(bool manual, bool initial) : Object(ObjectKind::Event), manualReset(manual), signaled(initial) {}
    bool manualReset;
    bool signaled;
};

// `owner` is 0 exactly when `count` is 0; `abandoned` is set when the owner ended while owning it and
// cleared by the next obtain, which reports WAIT_ABANDONED.
struct Mutex : Object {
    Mutex() : Object(ObjectKind::Mutex) {}
    DWORD owner = 0;
    unsigned count = 0;
    bool abandoned = false;
};

// A thread known to the kernel. `context` is valid while the thread runs and null once it has ended.
// `foreign` marks a thread the kernel did not start (the main thread, a std::thread): it has an object so
// that the thread calls work on it, but it cannot be terminated.
struct Thread : Object {
    Thread() : Object(ObjectKind::Thread) {}
    DWORD id = 0;
    int priority = THREAD_PRIORITY_NORMAL;
    bool foreign = false;
    bool ended = false;
    DWORD exitCode = STILL_ACTIVE;
    bool terminateRequested = false;
    DWORD terminateCode = 0;
    ThreadContext* context = nullptr;
};

// Per-thread state, created on the thread's first call and finished when the thread ends: mutexes still
// owned are abandoned and the thread object becomes signalled.
struct ThreadContext {
    explicit ThreadContext(std::shared_ptr<Thread> t) : thread(std::move(t)) {}
    std::shared_ptr<Thread> thread;
    // Shared, so that a waker can notify it after letting the kernel lock go while this thread may end.
    std::shared_ptr<std::condition_variable> wake = std::make_shared<std::condition_variable>();
    bool pulsed = false;  // set by a pulse while this thread waits on the pulsed event
    DWORD exitCode = 0;  // the code the thread ends with
    std::vector<std::shared_ptr<Mutex>> owned;
};

struct Kernel {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<Object>> handles;
    std::uintptr_t nextHandle = 0x100;
    std::unordered_map<std::u16string, std::weak_ptr<Object>> names;
    std::size_t runningThreads = 0;
    DWORD nextThreadId = 0x1000;
};

// The process-wide kernel; never destroyed, so threads that end during process exit may still use it.
Kernel& kernel();

// The calling thread's context, created on first use (for a thread the kernel did not start, with a foreign
// thread object and a fresh id). Call without holding the kernel lock.
ThreadContext& currentContext();
// Installs the context of a thread started by CreateThread; called first thing on that thread.
ThreadContext& installContext(std::shared_ptr<Thread> thread);

// A fresh thread id (never 0).
DWORD newThreadId();
// The handle that stands for the calling thread.
HANDLE currentThreadPseudoHandle();

// With the kernel lock held: the object of a handle (the pseudo-handle gives the caller's thread), or null.
std::shared_ptr<Object> lookupLocked(HANDLE handle, ThreadContext& caller);
// With the kernel lock held: the object of a handle when it is of `kind`, else null with ERROR_INVALID_HANDLE.
std::shared_ptr<Object> lookupKindLocked(HANDLE handle, ThreadContext& caller, ObjectKind kind);
// With the kernel lock held: a new handle for the object.
HANDLE addHandleLocked(std::shared_ptr<Object> object);
// With the kernel lock held: wakes every thread waiting on the object.
void notifyWaitersLocked(Object& object);
// The wake-ups of the object's waiters, to be notified once the kernel lock is let go: a waiter woken
// under the lock would run only to block on it again, two more task switches on a busy core.
std::vector<std::shared_ptr<std::condition_variable>> waitersLocked(const Object& object);
void notifyAll(const std::vector<std::shared_ptr<std::condition_variable>>& wakes);

// True when an injected failure of `call` is due; it then has set the last error.
bool faultDue(const char* call);

// Ends the calling thread (unwinding its stack). The kernel lock must not be held.
[[noreturn]] void endCallingThread(DWORD exitCode);

// With `lk` holding the kernel lock: ends the caller when a termination was requested for it.
void honorTerminationLocked(std::unique_lock<std::mutex>& lk, ThreadContext& caller);

}  // namespace ce::kernel
