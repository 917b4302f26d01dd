// Osu threads, events and named semaphores: handle-based calls over the ral tasks, events and the system's
// named mutexes.
#pragma once

#include <cstdint>

#include "ce/types.h"
#include "osu/osu_codes.h"
#include "ral/ral_sync.h"

// A thread function; the thread ends when it returns.
using OsuThreadFunction = void (*)(void* argument);

// An event: the address of a RalEventRecord allocated by OsuEventOpen; null is no event.
using OsuEvent = RalEventRecord*;

// The only semaphore type: a named mutex.
inline constexpr std::int32_t OSU_SEM_MUTEX = 1;

// Threads.

// Starts `function(argument)` as a ral task. `level` -2 (lowest) to 2 (highest), values outside clamped;
// `stackSize` in bytes (a minimum). Always stores the new thread's id in `*threadId` (0 when none was
// created; `threadId` may be null). Returns the RALRC of ralTaskCreate.
OSURC OsuThreadCreate(OsuThreadFunction function, void* argument, std::int32_t level, std::uint32_t stackSize,
                      DWORD* threadId);
// Does nothing (a thread ends by returning from its function); returns 0.
OSURC OsuThreadExit(std::uint32_t exitCode);
// The id of the calling thread.
DWORD OsuThreadGetID();
// Ends a thread started by OsuThreadCreate (at its next wait or sleep); the RALRC of ralTaskTerminate (10049
// for a thread that is not a task or has ended).
OSURC OsuThreadTerminate(DWORD threadId);
// Sleeps; returns 0.
OSURC OsuSleep(std::uint32_t milliseconds);

// Events for one waiter: a wait resets the event whatever its outcome, so it behaves as an auto-reset event.

// Sets `*event` to null, then opens a new event, not set. 0, 10017 without memory, or the RALRC of the create.
OSURC OsuEventOpen(OsuEvent* event);
// 0 for null; otherwise deletes the event and its record and returns the RALRC of the delete.
OSURC OsuEventClose(OsuEvent event);
// Sets the event; the RALRC of ralEventSignal.
OSURC OsuEventPost(OsuEvent event);
// Resets the event; the RALRC of ralEventUnSignal.
OSURC OsuEventClear(OsuEvent event);
// Waits up to `milliseconds` for the event, then resets it. 0 when it was set, -7 on time-out, otherwise the
// RALRC of the wait.
OSURC OsuEventWait(OsuEvent event, std::uint32_t milliseconds);

// Named semaphores (mutexes shared by name in the process; the owner may request again and must release as
// often).

// Sets `*handle` to null; type other than 1 gives -3. Creates the named mutex unowned, or opens it when the
// name exists; stores the handle. 0 or the system error code.
OSURC OsuSemOpen(const char16_t* name, std::int32_t type, HANDLE* handle);
// 0 when obtained (also when the previous owner ended without releasing), 258 on time-out, 4294967295 (-1)
// when the wait failed.
OSURC OsuSemRequest(HANDLE handle, std::uint32_t milliseconds);
// Releases it: 0 or the system error code (288 for a thread that does not own it).
OSURC OsuSemRelease(HANDLE handle);
// Closes the handle: 0 or the system error code.
OSURC OsuSemClose(HANDLE handle);
// OsuSemOpen, then OsuSemRequest when that returned 0; the first non-zero result.
OSURC OsuSemObtain(const char16_t* name, std::int32_t type, std::uint32_t milliseconds, HANDLE* handle);
// OsuSemRelease, then OsuSemClose when that returned 0.
OSURC OsuSemRelinquish(HANDLE handle);
