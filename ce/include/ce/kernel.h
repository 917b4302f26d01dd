// Kernel services of the platform stand-in: threads, events, mutexes, waits, last error, tick count, sleep.
//
// The calls keep the handheld kernel's names, results and last-error numbers, because the system's own code
// translates them. Behaviour that callers rely on:
// - Handles are opaque, pointer-sized and never reused within a process; a closed or unknown handle fails
//   with ERROR_INVALID_HANDLE (6). An object lives while a handle to it is open (a thread also while it runs).
// - Named events and mutexes are shared by name within the process (names are case-sensitive). Creating an
//   object whose name exists returns a new handle to the existing object and sets the last error to
//   ERROR_ALREADY_EXISTS (183); a name held by an object of the other kind fails with ERROR_INVALID_HANDLE.
//   A successful create of a new object sets the last error to 0.
// - Mutexes are owned by a thread and recursive (released once per obtain); release by a thread that does
//   not own it fails with ERROR_NOT_OWNER (288). When the owner ends without releasing, the mutex is
//   abandoned: the next wait obtains it and returns WAIT_ABANDONED (128).
// - Waits use a monotonic clock; a time-out of INFINITE waits for ever; spurious wake-ups neither shorten
//   nor end a wait. A wait on a thread handle returns once the thread has ended.
// - Thread ids are never 0. The stack size given to CreateThread is a minimum: the thread gets at least the
//   platform's default stack. Priorities are the handheld's levels 0 (time critical) to 7 (idle); the value
//   set is the value read back (this host does not change its own scheduling for them).
// - TerminateThread is cooperative: the target ends at its next wait or sleep (at once when it is blocked in
//   one), or at once when it terminates itself. A thread that ends this way, or through ExitThread, is
//   unwound (destructors run), so the code between it and that call must not be noexcept.
#pragma once

#include <cstddef>

#include "ce/errors.h"
#include "ce/types.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

// Thread priorities.
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 0;
inline constexpr int THREAD_PRIORITY_HIGHEST = 1;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 2;
inline constexpr int THREAD_PRIORITY_NORMAL = 3;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = 4;
inline constexpr int THREAD_PRIORITY_LOWEST = 5;
inline constexpr int THREAD_PRIORITY_ABOVE_IDLE = 6;
inline constexpr int THREAD_PRIORITY_IDLE = 7;
inline constexpr int THREAD_PRIORITY_ERROR_RETURN = 0x7FFFFFFF;

// Exit code of a thread that has not ended.
inline constexpr DWORD STILL_ACTIVE = 259;

// CreateThread flag: the stack size is a reservation (accepted; the size is a minimum either way).
inline constexpr DWORD STACK_SIZE_PARAM_IS_A_RESERVATION = 0x00010000;

// EventModify functions.
inline constexpr DWORD EVENT_PULSE = 1;
inline constexpr DWORD EVENT_RESET = 2;
inline constexpr DWORD EVENT_SET = 3;

// Threads.

// Starts `start(parameter)` on a new thread at THREAD_PRIORITY_NORMAL. `flags` may be 0 or
// STACK_SIZE_PARAM_IS_A_RESERVATION (others fail with ERROR_INVALID_PARAMETER). Returns the thread's handle
// and stores its id in `threadId` (may be null); null and the last error (8 when the system has no room for
// another thread) on failure.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, std::size_t stackSize, LPTHREAD_START_ROUTINE start,
                    void* parameter, DWORD flags, DWORD* threadId);
// A pseudo-handle that stands for the calling thread in the thread calls; closing it does nothing.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
// Ends the calling thread with `exitCode`.
[[noreturn]] void ExitThread(DWORD exitCode);
// Asks the thread to end with `exitCode` (see the header note). Threads not started by CreateThread cannot
// be terminated (ERROR_ACCESS_DENIED). A thread that has ended already succeeds without change.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
// STILL_ACTIVE while the thread runs, then its exit code.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// `priority` 0 to 7; other values fail with ERROR_INVALID_PARAMETER.
BOOL SetThreadPriority(HANDLE thread, int priority);
// THREAD_PRIORITY_ERROR_RETURN on failure.
int GetThreadPriority(HANDLE thread);
// Sleeps `milliseconds` (0 yields, INFINITE for ever).
void Sleep(DWORD milliseconds);

// Events.

// `name` may be null (an unnamed event).
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES security, BOOL manualReset, BOOL initialState, LPCWSTR name);
// EVENT_SET, EVENT_RESET or EVENT_PULSE (a pulse releases the threads waiting now, all of them for a
// manual-reset event and one for an auto-reset event, and leaves the event reset).
BOOL EventModify(HANDLE event, DWORD function);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);

// Mutexes.

// `name` may be null. `initialOwner` makes the caller the owner of a new mutex (ignored when the name exists).
HANDLE CreateMutex(LPSECURITY_ATTRIBUTES security, BOOL initialOwner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);

// Waits and handles.

// WAIT_OBJECT_0 when the object was signalled (an auto-reset event is reset, a mutex obtained),
// WAIT_ABANDONED when an abandoned mutex was obtained, WAIT_TIMEOUT, or WAIT_FAILED with the last error.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
BOOL CloseHandle(HANDLE object);

// Last error and time.

DWORD GetLastError();
void SetLastError(DWORD error);
// Milliseconds of the monotonic clock (since the machine started), wrapping at 2^32.
DWORD GetTickCount();
