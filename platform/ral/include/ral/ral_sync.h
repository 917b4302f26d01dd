// Synchronisation objects of the layer: binary, counting, mutex and recursive-mutex semaphores, and events.
//
// Ids are pointer-sized words: a binary semaphore's id is its auto-reset event's handle, a mutex's id its
// handle, a counting semaphore's id the address of its record. Waits are milliseconds, RAL_WAIT_FOREVER
// (4294967295) without limit. The tests report 10041 (obtained) or 10042 (time-out) on every normal return.
#pragma once

#include <cstdint>

#include "ce/types.h"
#include "ral/ral_parm.h"

// The caller-owned record of an event.
struct RalEventRecord {
    HANDLE event = nullptr;  // a manual-reset event; null when there is none
    RalWord guard = 0;  // printed as "SyncSWMutex semaphore ID" by the trace; not created or used
    std::uint32_t pulse = 0;  // set to 0 by ralEventCreate, not used otherwise
};

// Binary semaphores. Create: p1 initial value 0 or 1 (else 10021), p2 out id. Signal: p1 id (a second signal
// before a test changes nothing). Test: p1 id, p2 wait; 10041, 10042 or 10050, osResult the wait result.
RALRC ralBinarySemaphoreCreate(RalParmBlock* pb);
RALRC ralBinarySemaphoreDelete(RalParmBlock* pb);
RALRC ralBinarySemaphoreSignal(RalParmBlock* pb);
RALRC ralBinarySemaphoreTest(RalParmBlock* pb);

// Counting semaphores. Create: p1 initial count, p2 maximum, p3 out id; 0, 10017 without memory, or the code
// of a failed creation of an inner binary semaphore (then nothing is created). Delete: p1 id, always 0 (a
// null id deletes nothing). Signal: p1 id; 0, 10009 at the maximum, or the code of a failed guard wait.
// Test: p1 id, p2 wait; 10041, 10042 or the code of a failed wait.
RALRC ralCountingSemaphoreCreate(RalParmBlock* pb);
RALRC ralCountingSemaphoreDelete(RalParmBlock* pb);
RALRC ralCountingSemaphoreSignal(RalParmBlock* pb);
RALRC ralCountingSemaphoreTest(RalParmBlock* pb);

// Mutex semaphores, created unowned, recursive for their owner. Create: p1 out id. Signal (release): p1 id;
// fails for a thread that does not own it. Test: p1 id, p2 wait; 10041 (also when the previous owner ended
// without releasing), 10042, or the translated system error.
RALRC ralMutexSemaphoreCreate(RalParmBlock* pb);
RALRC ralMutexSemaphoreDelete(RalParmBlock* pb);
RALRC ralMutexSemaphoreSignal(RalParmBlock* pb);
RALRC ralMutexSemaphoreTest(RalParmBlock* pb);

// Recursive mutexes whose handle the caller keeps: p1 the address of the caller's HANDLE word. Create: p2
// initial-owner flag (non-zero: the caller owns it at once); the word receives the handle on success. Test:
// p2 wait. Delete, signal and test forward to the mutex-semaphore call with a block of their own and leave
// the caller's block as it was.
RALRC ralRecMutexSemaphoreCreate(RalParmBlock* pb);
RALRC ralRecMutexSemaphoreDelete(RalParmBlock* pb);
RALRC ralRecMutexSemaphoreSignal(RalParmBlock* pb);
RALRC ralRecMutexSemaphoreTest(RalParmBlock* pb);

// Events (manual-reset: a wait passes while the event is set and does not reset it). Create: p1 initial state
// (non-zero: set), p2 the address of the caller's RalEventRecord. Delete, signal, unsignal: p1 the record's
// address. Wait: p1 the record's address, p3 wait (p2 not read); 0 when set, 10051 on time-out. Delete,
// signal, unsignal and wait refuse a record without an event with 10021. Delete leaves the closed handle's
// value in the record.
RALRC ralEventCreate(RalParmBlock* pb);
RALRC ralEventDelete(RalParmBlock* pb);
RALRC ralEventSignal(RalParmBlock* pb);
RALRC ralEventUnSignal(RalParmBlock* pb);
RALRC ralEventWait(RalParmBlock* pb);
