// Events, mutexes, waits on one object and handle closing of the kernel stand-in.
#include <algorithm>
#include <chrono>

#include "kernel_state.h"

using namespace ce::kernel;

namespace {

// With the kernel lock held: creates the object (or opens the existing one of that name) and returns a new
// handle for it; sets the last error as CreateEvent and CreateMutex do.
template<class Make>
HANDLE createObjectLocked(ObjectKind kind, LPCWSTR name, Make make, std::shared_ptr<Object>* existing)
{
    Kernel& k = kernel();
    // A null name and an empty one both mean unnamed: such an object stays out of the name table,
    // so each call makes a new one.
    std::u16string key = name ? std::u16string(name) : std::u16string();
    if (!key.empty()) {
        auto it = k.names.find(key);
        if (it != k.names.end()) {
            // The table holds weak references, so a name does not keep its object alive. When the
            // lock yields null the object has died, and the stale entry makes way for a new one.
            if (auto obj = it->second.lock()) {
                // All kinds share one name space: asking for a mutex under the name of a live
                // event fails here.
                if (obj->kind != kind) {
                    SetLastError(ERROR_INVALID_HANDLE);
                    return nullptr;
                }
                *existing = obj;
                HANDLE h = addHandleLocked(obj);
                SetLastError(ERROR_ALREADY_EXISTS);
                return h;
            }
            k.names.erase(it);
        }
    }
    std::shared_ptr<Object> obj = make();
    obj->name = key;
    // Has to precede the move into addHandleLocked, which leaves obj empty.
    if (!key.empty()) k.names[key] = obj;
    HANDLE h = addHandleLocked(std::move(obj));
    SetLastError(ERROR_SUCCESS);
    return h;
}

// With the kernel lock held: takes the object for the caller when it is signalled. Returns true with the
// wait result in `result`.
bool tryAcquireLocked(const std::shared_ptr<Object>& held, ThreadContext& caller, DWORD& result)
{
    Object& obj = *held;
    switch (obj.kind) {
    case ObjectKind::Event: {
        auto& e = static_cast<Event&>(obj);
        if (!e.signaled) return false;
        // An auto-reset event lets one thread through: if three waiters wake after one SetEvent,
        // the first to get the lock clears the flag, and the other two find it unset and sleep on.
        if (!e.manualReset) e.signaled = false;
        result = WAIT_OBJECT_0;
        return true;
    }
    case ObjectKind::Mutex: {
        auto& m = static_cast<Mutex&>(obj);
        DWORD self = caller.thread->id;
        // The owner gets through without blocking; each nested obtain raises the count and needs a
        // ReleaseMutex of its own.
        if (m.owner == self) {
            ++m.count;
            result = WAIT_OBJECT_0;
            return true;
        }
        if (m.owner != 0) return false;
        m.owner = self;
        m.count = 1;
        result = m.abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
        m.abandoned = false;
        // finishContext walks this list, so a mutex missing from it would stay owned by a thread
        // that has ended. Nested obtains add no second entry.
        caller.owned.push_back(std::static_pointer_cast<Mutex>(held));
        return true;
    }
    case ObjectKind::Thread:
        if (!static_cast<Thread&>(obj).ended) return false;
        result = WAIT_OBJECT_0;
        return true;
    }
    return false;
}

// Erasing keeps the order of arrival, on which a pulse relies when it picks the front waiter.
void removeWaiterLocked(Object& obj, ThreadContext* w)
{
    auto it = std::find(obj.waiters.begin(), obj.waiters.end(), w);
    if (it != obj.waiters.end()) obj.waiters.erase(it);
}

BOOL modifyEventLocked(HANDLE event, DWORD function, ThreadContext& caller,
                       std::vector<std::shared_ptr<std::condition_variable>>* wakes)
{
    auto obj = lookupKindLocked(event, caller, ObjectKind::Event);
    if (!obj) return FALSE;
    auto& e = static_cast<Event&>(*obj);
    switch (function) {
    case EVENT_SET: e.signaled = true; break;
    case EVENT_RESET: e.signaled = false; return TRUE;
    case EVENT_PULSE:
        // A waiter can look at the event only after it gets the lock back, when the signal is
        // already cleared, so the pulse marks the contexts instead. With three waiters a
        // manual-reset event marks all three, an auto-reset event just the longest waiting one;
        // the unmarked ones wake and sleep again.
        if (e.manualReset) {
            for (ThreadContext* w : e.waiters) w->pulsed = true;
        } else if (!e.waiters.empty()) {
            e.waiters.front()->pulsed = true;
        }
        e.signaled = false;
        break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    *wakes = waitersLocked(e);
    return TRUE;
}

}  // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name)
{
    if (faultDue("CreateEvent")) return nullptr;
    Kernel& k = kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    std::shared_ptr<Object> existing;
    return createObjectLocked(
        ObjectKind::Event, name, [&] { return std::make_shared<Event>(manualReset != FALSE, initialState != FALSE); },
        &existing);
}

BOOL EventModify(HANDLE event, DWORD function)
{
    if (faultDue("EventModify")) return FALSE;
    // Fetched before the lock is taken: on a thread's first call currentContext locks the kernel
    // itself, which would deadlock inside the block below.
    ThreadContext& caller = currentContext();
    Kernel& k = kernel();
    std::vector<std::shared_ptr<std::condition_variable>> wakes;
    {
        std::lock_guard<std::mutex> lk(k.lock);
        if (!modifyEventLocked(event, function, caller, &wakes)) return FALSE;
    }
    notifyAll(wakes);
    return TRUE;
}

BOOL SetEvent(HANDLE event)
{
    if (faultDue("SetEvent")) return FALSE;
    // Passes through the fault check of EventModify as well, so a fault armed under either name
    // makes this call fail. ResetEvent and PulseEvent work the same way.
    return EventModify(event, EVENT_SET);
}

BOOL ResetEvent(HANDLE event)
{
    if (faultDue("ResetEvent")) return FALSE;
    return EventModify(event, EVENT_RESET);
}

BOOL PulseEvent(HANDLE event)
{
    if (faultDue("PulseEvent")) return FALSE;
    return EventModify(event, EVENT_PULSE);
}

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name)
{
    if (faultDue("CreateMutex")) return nullptr;
    ThreadContext& caller = currentContext();
    Kernel& k = kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    std::shared_ptr<Mutex> made;
    std::shared_ptr<Object> existing;
    HANDLE h = createObjectLocked(
        ObjectKind::Mutex, name,
        [&] {
            made = std::make_shared<Mutex>();
            return made;
        },
        &existing);
    // When an existing mutex was opened, the lambda did not run and made is null: initialOwner is
    // then ignored, and the caller has to wait for the mutex.
    if (h && made && initialOwner) {
        made->owner = caller.thread->id;
        made->count = 1;
        caller.owned.push_back(made);
    }
    return h;
}

BOOL ReleaseMutex(HANDLE mutex)
{
    if (faultDue("ReleaseMutex")) return FALSE;
    ThreadContext& caller = currentContext();
    Kernel& k = kernel();
    std::lock_guard<std::mutex> lk(k.lock);
    auto obj = lookupKindLocked(mutex, caller, ObjectKind::Mutex);
    if (!obj) return FALSE;
    auto& m = static_cast<Mutex&>(*obj);
    // Also refuses a free mutex, whose owner is 0, a value no thread has as its id.
    if (m.owner != caller.thread->id) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    if (--m.count == 0) {
        m.owner = 0;
        auto& owned = caller.owned;
        // Without this, finishContext would later reset a mutex that may by then belong to another
        // thread.
        owned.erase(std::remove_if(owned.begin(), owned.end(), [&](const auto& p) { return p.get() == &m; }),
                    owned.end());
        notifyWaitersLocked(m);
    }
    return TRUE;
}

// Tries the object once, then joins its waiter list and tries again after each wake-up. The lock
// is given up only inside the condition variable's wait, so no change can slip in between a failed
// try and the sleep.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds)
{
    if (faultDue("WaitForSingleObject")) return WAIT_FAILED;
    using Clock = std::chrono::steady_clock;
    ThreadContext& caller = currentContext();
    Kernel& k = kernel();
    // One fixed deadline covers all rounds: a 100 ms wait woken in vain after 40 ms sleeps for the
    // remaining 60. With INFINITE it goes unused.
    Clock::time_point const deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lk(k.lock);
    auto obj = lookupLocked(object, caller);
    if (!obj) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    // Checked before the first try, so that a thread about to end does not use up a signal or take
    // a mutex.
    honorTerminationLocked(lk, caller);
    DWORD result = WAIT_FAILED;
    if (tryAcquireLocked(obj, caller, result)) return result;
    if (milliseconds == 0) return WAIT_TIMEOUT;

    caller.pulsed = false;
    // The list holds a bare pointer to the context, so each way out of the loop has to remove it
    // again.
    obj->waiters.push_back(&caller);
    for (;;) {
        if (milliseconds == INFINITE) {
            caller.wake->wait(lk);
        } else {
            caller.wake->wait_until(lk, deadline);
        }
        // A termination asked for while waiting wins over a signal that came with it.
        if (caller.thread->terminateRequested) {
            removeWaiterLocked(*obj, &caller);
            honorTerminationLocked(lk, caller);
        }
        if (tryAcquireLocked(obj, caller, result) || caller.pulsed) {
            if (caller.pulsed) result = WAIT_OBJECT_0;
            caller.pulsed = false;
            removeWaiterLocked(*obj, &caller);
            return result;
        }
        // Tested after the try, so an object that became signalled right at the deadline still
        // counts as obtained.
        if (milliseconds != INFINITE && Clock::now() >= deadline) {
            removeWaiterLocked(*obj, &caller);
            return WAIT_TIMEOUT;
        }
    }
}

BOOL CloseHandle(HANDLE object)
{
    if (faultDue("CloseHandle")) return FALSE;
    if (object == currentThreadPseudoHandle()) return TRUE;
    Kernel& k = kernel();
    std::shared_ptr<Object> obj;  // released after the lock, so an object never dies under it
    std::lock_guard<std::mutex> lk(k.lock);
    auto it = k.handles.find(reinterpret_cast<std::uintptr_t>(object));
    if (it == k.handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    obj = std::move(it->second);
    k.handles.erase(it);
    // A count of 1 means that no other handle, waiting thread or owner refers to the object. With
    // two handles to one name, the first close sees 2 and keeps the entry, and the second sees 1
    // and removes it.
    if (!obj->name.empty() && obj.use_count() == 1) {
        auto n = k.names.find(obj->name);
        if (n != k.names.end() && n->second.lock() == obj) k.names.erase(n);
    }
    return TRUE;
}
