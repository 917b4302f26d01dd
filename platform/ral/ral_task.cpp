// Tasks: threads started through the layer's task entry, and the process-wide task list.
//
// Creation handshake: the creator holds the start semaphore while it creates the thread, lists the task,
// fills the start record and sets the priority; only then does it release the semaphore. The new task takes
// the semaphore before it reads the start record, so it never reads it unfilled, and it is in the task list
// before its function runs. When a step after the thread creation fails, the creator marks the start record
// cancelled: the task then ends without running its function, so no caller is left believing a task gone
// whose function runs.
#include <cstring>
#include <new>

#include "ce/kernel.h"
#include "ral/ral_memory.h"
#include "ral/ral_sync.h"
#include "ral/ral_task.h"
#include "ral_binary.h"
#include "ral_guard.h"
#include "ral_system_call.h"
#include "ral_trace_internal.h"

using namespace ral;

namespace {

// One record per listed task, guarded by the task-list guard; the record owns the thread handle.
struct TaskRecord {
    HANDLE thread;
    DWORD id;
    std::uint32_t ended;  // 1 once the task's function has returned
    TaskRecord* next;
    TaskRecord* previous;
};

TaskRecord* gHead = nullptr;
TaskRecord* gTail = nullptr;

// Owned by the creator until the task has taken the start semaphore; then the task releases it.
struct StartRecord {
    RalWord startSemaphore;
    RalParmBlock parms;  // the creator's block: p1 task id, p2 function, p3 argument
    bool canceled;
};

// Task-list operations; the caller holds the task-list guard.
RALRC addLocked(HANDLE thread, DWORD id)
{
    RalParmBlock mem{};
    mem.p1 = sizeof(TaskRecord);
    auto* r = static_cast<TaskRecord*>(ralMemoryAllocate(&mem));
    if (!r) return mem.rc;
    *r = TaskRecord{thread, id, 0, nullptr, gTail};
    (gTail ? gTail->next : gHead) = r;
    gTail = r;
    return RALRC_SUCCESS;
}

// Removes every record with the id or with the ended mark (id 0: exactly the ended ones). A record whose
// handle cannot be closed stays. 0 when at least one was removed, else 10049.
RALRC removeLocked(DWORD id)
{
    RALRC rc = RALRC_TASK_NOT_FOUND;
    for (TaskRecord* r = gHead; r;) {
        TaskRecord* next = r->next;
        if ((id != 0 && r->id == id) || r->ended) {
            if (CloseHandle(r->thread)) {
                (r->previous ? r->previous->next : gHead) = r->next;
                (r->next ? r->next->previous : gTail) = r->previous;
                RalParmBlock mem{};
                mem.p1 = reinterpret_cast<RalWord>(r);
                ralMemoryFree(&mem);
                rc = RALRC_SUCCESS;
            }
        }
        r = next;
    }
    return rc;
}

TaskRecord* findLocked(DWORD id)
{
    for (TaskRecord* r = gHead; r; r = r->next) {
        if (r->id == id) return r;
    }
    return nullptr;
}

RALRC removeTasks(DWORD id)
{
    GuardHold hold(GuardId::TaskList);
    return removeLocked(id);
}

RALRC markEnded(DWORD id)
{
    GuardHold hold(GuardId::TaskList);
    TaskRecord* r = findLocked(id);
    if (!r) return RALRC_TASK_NOT_FOUND;
    r->ended = 1;
    return RALRC_SUCCESS;
}

bool validPriority(RalWord p) { return p >= RAL_PRIORITY_HIGHEST && p <= RAL_PRIORITY_LOWEST; }

// The start function of every task's thread.
DWORD taskEntry(void* arg)
{
    auto* start = static_cast<StartRecord*>(arg);
    // Wait for the creator; a failed wait (it cannot time out) is retried, the record is not read before.
    while (binaryTest(start->startSemaphore, RAL_WAIT_FOREVER) != RALRC_OBTAINED) Sleep(1);
    auto id = static_cast<DWORD>(start->parms.p1);
    auto function = reinterpret_cast<RalTaskFunction>(start->parms.p2);
    auto* argument = reinterpret_cast<void*>(start->parms.p3);
    bool canceled = start->canceled;
    binarySignal(start->startSemaphore);
    binaryDelete(start->startSemaphore);
    delete start;

    if (!canceled) function(argument);

    RALRC marked = markEnded(id);
    removeTasks(0);
    return marked;
}

void traceCreateExit(CallTrace& trace, const RalParmBlock* pb)
{
    if (pb->rc != RALRC_SUCCESS) trace.errorLine(pb->rc);
    traceLine(kLevelEntry, "ralTaskCreate() exited with RC=%d  created task/thread ID=%d\n", static_cast<int>(pb->rc),
              static_cast<int>(pb->p1));
}

}  // namespace

RALRC ralTaskCreate(RalParmBlock* pb)
{
    CallTrace trace("ralTaskCreate");
    char name[8] = {};
    std::memcpy(name, &pb->p6, 7);
    traceLine(kLevelParms,
              "ralTaskCreate() parms:\n\n  task function=%p\n  argument=%p\n  priority=%d\n  stack size=%d\n"
              "  task name=%s\n",
              reinterpret_cast<void*>(pb->p2), reinterpret_cast<void*>(pb->p3), static_cast<int>(pb->p4),
              static_cast<int>(pb->p5), name);
    removeTasks(0);

    pb->osResult = 0;
    pb->osCall = RAL_OSCALL_NONE;
    pb->rc = RALRC_SUCCESS;
    pb->p1 = 0;
    if (!pb->p2) pb->rc = RALRC_NO_TASK_FUNCTION;
    if (!validPriority(pb->p4)) pb->rc = RALRC_BAD_TASK_PRIORITY;
    if (pb->rc != RALRC_SUCCESS) {
        traceCreateExit(trace, pb);
        return pb->rc;
    }

    auto* start = new (std::nothrow) StartRecord{};
    if (!start) {
        pb->rc = RALRC_OUT_OF_MEMORY;
        traceCreateExit(trace, pb);
        return pb->rc;
    }
    RalWord semResult = 0;
    RALRC semRc = binaryCreate(1, &start->startSemaphore, &semResult);
    if (semRc != RALRC_SUCCESS) {
        // Without a start semaphore the task could read its record unfilled: no task is started.
        traceGuardCreationFailed(semRc);
        delete start;
        pb->rc = semRc;
        pb->osResult = semResult;
        traceCreateExit(trace, pb);
        return pb->rc;
    }
    binaryTest(start->startSemaphore, RAL_WAIT_FOREVER);  // free: returns at once

    pb->osCall = RAL_OSCALL_CREATE_THREAD;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, pb->p5, taskEntry, start, 0, &id);
    pb->osResult = reinterpret_cast<RalWord>(thread);
    if (!thread) {
        pb->osResult = GetLastError();
        binarySignal(start->startSemaphore);
        binaryDelete(start->startSemaphore);
        delete start;
        pb->rc = RALRC_THREAD_CREATE_FAILED;  // also when the system gave no error code
        traceCreateExit(trace, pb);
        return pb->rc;
    }

    pb->p1 = id;
    RALRC added;
    {
        GuardHold hold(GuardId::TaskList);
        added = addLocked(thread, id);
    }
    if (added != RALRC_SUCCESS) CloseHandle(thread);  // the list owns the handle only once listed
    start->parms = *pb;

    RalParmBlock prio{};
    prio.p1 = id;
    prio.p2 = pb->p4;
    RALRC prioRc = ralTaskPrioritySet(&prio);
    pb->osCall = RAL_OSCALL_TASK_PRIORITY_STEP;
    pb->osResult = prioRc;
    if (prioRc != RALRC_SUCCESS) {
        removeTasks(id);
        start->canceled = true;
        pb->rc = prioRc;
        if (prioRc == RALRC_SYSTEM_ERROR) pb->osResult = prio.osResult;
        pb->p1 = 0;
    }
    binarySignal(start->startSemaphore);  // the task may now read its record (and run or end)
    traceCreateExit(trace, pb);
    return pb->rc;
}

RALRC ralTaskGetID(RalParmBlock* pb)
{
    CallTrace trace("ralTaskGetID");
    pb->osCall = RAL_OSCALL_GET_THREAD_ID;
    pb->p1 = GetCurrentThreadId();
    pb->osResult = pb->p1;
    pb->rc = RALRC_SUCCESS;
    return trace.exit(pb->rc);
}

RALRC ralTaskDelay(RalParmBlock* pb)
{
    CallTrace trace("ralTaskDelay");
    traceLine(kLevelParms, "ralTaskDelay() parms:\n\n  wait millisecs=%d\n", static_cast<int>(pb->p1));
    pb->osCall = RAL_OSCALL_SLEEP;
    pb->osResult = 0;
    Sleep(asWait(pb->p1));
    pb->rc = RALRC_SUCCESS;
    return trace.exit(pb->rc);
}

RALRC ralTaskExit(RalParmBlock* pb)
{
    CallTrace trace("ralTaskExit");
    traceLine(kLevelParms, "ralTaskExit() parms:\n\n  exit code=%d\n", static_cast<int>(pb->p1));
    pb->rc = RALRC_SUCCESS;
    return trace.exit(pb->rc);
}

RALRC ralTaskPrioritySet(RalParmBlock* pb)
{
    CallTrace trace("ralTaskPrioritySet");
    traceLine(kLevelParms, "ralTaskPrioritySet() parms:\n\n  task ID=%d\n  priority=%d\n", static_cast<int>(pb->p1),
              static_cast<int>(pb->p2));
    pb->osResult = 0;
    pb->osCall = RAL_OSCALL_NONE;
    if (!validPriority(pb->p2)) {
        pb->rc = RALRC_BAD_TASK_PRIORITY;
        return trace.exit(pb->rc);
    }
    GuardHold hold(GuardId::TaskList);
    TaskRecord* r = pb->p1 ? findLocked(static_cast<DWORD>(pb->p1)) : nullptr;
    if (!r) {
        pb->rc = RALRC_TASK_NOT_FOUND;
        return trace.exit(pb->rc);
    }
    recordBoolCall(pb, RAL_OSCALL_SET_THREAD_PRIORITY, SetThreadPriority(r->thread, static_cast<int>(pb->p2)),
                   kTaskList);
    return trace.exit(pb->rc);
}

RALRC ralTaskTerminate(RalParmBlock* pb)
{
    CallTrace trace("ralTaskTerminate");
    traceLine(kLevelParms, "ralTaskTerminate() parms:\n\n  task ID=%d\n", static_cast<int>(pb->p1));
    pb->osResult = 0;
    pb->osCall = RAL_OSCALL_NONE;
    auto id = static_cast<DWORD>(pb->p1);
    bool self = false;
    {
        // Find, terminate and remove under one hold, so a task ending meanwhile cannot close the handle in between.
        GuardHold hold(GuardId::TaskList);
        TaskRecord* r = id ? findLocked(id) : nullptr;
        if (!r) {
            pb->rc = RALRC_TASK_NOT_FOUND;
            return trace.exit(pb->rc);
        }
        pb->osCall = RAL_OSCALL_TERMINATE_THREAD;
        self = id == GetCurrentThreadId();
        if (self) {
            // A task terminating itself ends at once: drop its record first.
            pb->rc = removeLocked(id);
        } else {
            recordBoolCall(pb, RAL_OSCALL_TERMINATE_THREAD, TerminateThread(r->thread, 0), kTaskList);
            if (pb->rc == RALRC_SUCCESS) pb->rc = removeLocked(id);
        }
    }
    if (self) {
        trace.exit(pb->rc);
        TerminateThread(GetCurrentThread(), 0);
    }
    return trace.exit(pb->rc);
}
