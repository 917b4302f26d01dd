// Tasks: creation with its argument checks and failures, ids, priorities, termination and the task list.
#include <atomic>
#include <cstring>

#include "support/ral_fixture.h"

namespace {

using namespace ral_test;

// Drives the task calls through parameter blocks and checks the return code, the block's output
// fields and what the task itself saw. Most tests fill a block with createBlock, start a task that
// either returns at once or waits on a TaskProbe event, and then poll with waitFor and
// waitUntilGone. Probes and flags live on the test's stack while the task holds a pointer to them,
// so a test must see its task finished or ended before it returns. Failure tests arm a fault with
// ceTestFailCall just before the call that should meet it.
class RalTasks : public RalFixture {};

// What a test task sees and does: it records its id and priority, then waits for `go` (a manual event).
struct TaskProbe {
    // Manual reset keeps the event signaled, so a SetEvent made before the task reaches its wait
    // is not lost.
    HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> ran{false};
    std::atomic<bool> finished{false};
    std::atomic<DWORD> id{0};
    std::atomic<int> priority{-1};
    // Starts at a value other than success, so a passing check proves that the task stored the
    // result of its exit call.
    std::atomic<RALRC> exitRc{99};
    // Runs when the test body ends, before the fixture's TearDown compares the number of open
    // handles.
    ~TaskProbe() { CloseHandle(go); }
};

// Sets `ran` before the wait, so a test can tell that the task has started, and reads its priority
// after the wait, so a change made meanwhile is seen. `finished` is stored last: once a test sees
// it, the id, priority and exit code are there to read.
void probeTask(void* arg)
{
    auto* p = static_cast<TaskProbe*>(arg);
    p->ran = true;
    WaitForSingleObject(p->go, INFINITE);
    RalParmBlock pb{};
    ralTaskGetID(&pb);
    p->id = static_cast<DWORD>(pb.p1);
    p->priority = GetThreadPriority(GetCurrentThread());
    RalParmBlock ex{};
    ex.p1 = 5;
    p->exitRc = ralTaskExit(&ex);  // does nothing: the task goes on
    p->finished = true;
}

void returnAtOnce(void* arg) { static_cast<std::atomic<bool>*>(arg)->store(true); }

// p1 stays 0 here, so a test can tell an id written by ralTaskCreate from none at all.
RalParmBlock createBlock(RalTaskFunction f, void* arg, RalWord priority)
{
    RalParmBlock pb{};
    pb.p2 = reinterpret_cast<RalWord>(f);
    pb.p3 = reinterpret_cast<RalWord>(arg);
    pb.p4 = priority;
    pb.p5 = 20000;
    // Copies six bytes, the five letters and the closing zero, because the name is stored inside
    // the block and not pointed to.
    std::memcpy(&pb.p6, "Probe", 6);
    return pb;
}

// Polls for at least 10 seconds (2000 sleeps of 5 ms) before giving up. The flag is read once more
// at the end, so one set during the last sleep still counts.
bool waitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 2000 && !flag.load(); ++i) Sleep(5);
    return flag.load();
}

// Until a task has left the list (its entry removes it a moment after its function returns).
RALRC waitUntilGone(DWORD id)
{
    // Uses a priority change as the lookup, so a task that is still listed is set to normal
    // priority as a side effect. After about 5 seconds the last code is returned, which is a
    // success if the task never left, so callers compare with RALRC_TASK_NOT_FOUND.
    RALRC rc = RALRC_SUCCESS;
    for (int i = 0; i < 1000; ++i) {
        RalParmBlock pb{};
        pb.p1 = id;
        pb.p2 = RAL_PRIORITY_NORMAL;
        rc = ralTaskPrioritySet(&pb);
        if (rc == RALRC_TASK_NOT_FOUND) break;
        Sleep(5);
    }
    return rc;
}

TEST_F(RalTasks, ArgumentsAreCheckedBeforeAnyThreadStarts)
{
    struct Case {
        const char* name;
        bool function;
        RalWord priority;
        RALRC rc;
    };
    // The last case has both arguments wrong and expects the priority error, which fixes the order
    // of the checks: priority first, then function.
    const Case cases[] = {{"no function", false, 3, RALRC_NO_TASK_FUNCTION},
                          {"priority 0", true, 0, RALRC_BAD_TASK_PRIORITY},
                          {"priority 6", true, 6, RALRC_BAD_TASK_PRIORITY},
                          {"both wrong", false, 9, RALRC_BAD_TASK_PRIORITY}};
    std::atomic<bool> ran{false};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RalParmBlock pb = createBlock(c.function ? returnAtOnce : nullptr, &ran, c.priority);
        // Counted afresh for each case, so a thread started by one refused call is pinned to that
        // case.
        std::size_t before = ceTestRunningThreadCount();
        EXPECT_EQ(ralTaskCreate(&pb), c.rc);
        EXPECT_EQ(pb.rc, c.rc);
        EXPECT_EQ(pb.osCall, RAL_OSCALL_NONE);
        EXPECT_EQ(pb.osResult, 0u);
        EXPECT_EQ(pb.p1, 0u);
        EXPECT_EQ(ceTestRunningThreadCount(), before);
    }
    // Gives a thread started by mistake the time to set the flag before it is checked.
    Sleep(50);
    EXPECT_FALSE(ran.load());
}

TEST_F(RalTasks, TaskRunsWithItsIdAndPriority)
{
    TaskProbe probe;
    RalParmBlock pb = createBlock(probeTask, &probe, RAL_PRIORITY_BELOW_NORMAL);
    ASSERT_EQ(ralTaskCreate(&pb), RALRC_SUCCESS);
    EXPECT_NE(pb.p1, 0u);
    // On success the block names the priority step, the last one of a creation.
    EXPECT_EQ(pb.osCall, RAL_OSCALL_TASK_PRIORITY_STEP);
    EXPECT_EQ(pb.osResult, 0u);
    // No wait for `ran` is needed first, as the event stays signaled until the task gets to it.
    SetEvent(probe.go);
    ASSERT_TRUE(waitFor(probe.finished));
    EXPECT_EQ(probe.id.load(), pb.p1);
    EXPECT_EQ(probe.priority.load(), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(probe.exitRc.load(), RALRC_SUCCESS);
    EXPECT_EQ(waitUntilGone(static_cast<DWORD>(pb.p1)), RALRC_TASK_NOT_FOUND);
}

// The task is held at its event while the priority changes, and reads it only after being
// released.
TEST_F(RalTasks, ReprioritizedTaskRunsAtTheNewPriority)
{
    TaskProbe probe;
    RalParmBlock pb = createBlock(probeTask, &probe, RAL_PRIORITY_NORMAL);
    ASSERT_EQ(ralTaskCreate(&pb), RALRC_SUCCESS);
    RalParmBlock prio{};
    prio.p1 = pb.p1;
    prio.p2 = RAL_PRIORITY_HIGHEST;
    EXPECT_EQ(ralTaskPrioritySet(&prio), RALRC_SUCCESS);
    EXPECT_EQ(prio.osCall, RAL_OSCALL_SET_THREAD_PRIORITY);
    // 6 is just above the valid range of 1 to 5. The block still holds the system call of the
    // successful change, so finding RAL_OSCALL_NONE shows that the refusal resets it. The final
    // check shows that the priority set before stays in force.
    prio.p2 = 6;
    EXPECT_EQ(ralTaskPrioritySet(&prio), RALRC_BAD_TASK_PRIORITY);
    EXPECT_EQ(prio.osCall, RAL_OSCALL_NONE);
    SetEvent(probe.go);
    ASSERT_TRUE(waitFor(probe.finished));
    EXPECT_EQ(probe.priority.load(), THREAD_PRIORITY_HIGHEST);
}

TEST_F(RalTasks, EndedTaskIsGoneFromTheList)
{
    std::atomic<bool> ran{false};
    RalParmBlock pb = createBlock(returnAtOnce, &ran, RAL_PRIORITY_NORMAL);
    ASSERT_EQ(ralTaskCreate(&pb), RALRC_SUCCESS);
    ASSERT_TRUE(waitFor(ran));
    auto id = static_cast<DWORD>(pb.p1);
    // The flag is set inside the task's function, so the entry may still be listed at this point;
    // terminating before it is gone could succeed.
    EXPECT_EQ(waitUntilGone(id), RALRC_TASK_NOT_FOUND);
    RalParmBlock t{};
    t.p1 = id;
    EXPECT_EQ(ralTaskTerminate(&t), RALRC_TASK_NOT_FOUND);
    EXPECT_EQ(t.osCall, RAL_OSCALL_NONE);
    RalParmBlock unknown{};
    // Id 0, which a failed creation leaves in p1, matches no task either.
    unknown.p1 = 0;
    EXPECT_EQ(ralTaskTerminate(&unknown), RALRC_TASK_NOT_FOUND);
}

TEST_F(RalTasks, TerminatedTaskEndsAndLeavesTheList)
{
    TaskProbe probe;
    RalParmBlock pb = createBlock(probeTask, &probe, RAL_PRIORITY_NORMAL);
    ASSERT_EQ(ralTaskCreate(&pb), RALRC_SUCCESS);
    // Makes sure that the task's function has begun, so the terminate hits a running task and not
    // one still starting.
    ASSERT_TRUE(waitFor(probe.ran));
    RalParmBlock t{};
    t.p1 = pb.p1;
    EXPECT_EQ(ralTaskTerminate(&t), RALRC_SUCCESS);
    EXPECT_EQ(t.osCall, RAL_OSCALL_TERMINATE_THREAD);
    // No polling here: the first terminate must have taken the task off the list by the time it
    // returns.
    EXPECT_EQ(ralTaskTerminate(&t), RALRC_TASK_NOT_FOUND);
    // The task ends in its wait: its thread is gone, and a later post finds nobody.
    for (int i = 0; i < 1000 && ceTestRunningThreadCount() != threads_; ++i) Sleep(5);
    EXPECT_EQ(ceTestRunningThreadCount(), threads_);
    SetEvent(probe.go);
    // A task that had survived would wake from the event and set `finished` within this time.
    Sleep(50);
    EXPECT_FALSE(probe.finished.load());
}

// Stores the id before `ran`, so a test that has seen `ran` can read the id, and both before the
// terminate, since nothing after that call runs.
void selfTerminating(void* arg)
{
    auto* p = static_cast<TaskProbe*>(arg);
    RalParmBlock id{};
    ralTaskGetID(&id);
    p->id = static_cast<DWORD>(id.p1);
    p->ran = true;
    RalParmBlock t{};
    t.p1 = id.p1;
    ralTaskTerminate(&t);
    p->finished = true;  // never reached
}

TEST_F(RalTasks, TaskTerminatingItselfEndsAtOnce)
{
    TaskProbe probe;
    RalParmBlock pb = createBlock(selfTerminating, &probe, RAL_PRIORITY_NORMAL);
    ASSERT_EQ(ralTaskCreate(&pb), RALRC_SUCCESS);
    ASSERT_TRUE(waitFor(probe.ran));
    EXPECT_EQ(waitUntilGone(probe.id.load()), RALRC_TASK_NOT_FOUND);
    Sleep(50);
    EXPECT_FALSE(probe.finished.load());
}

TEST_F(RalTasks, DelaySleepsAboutTheTimeAsked)
{
    RalParmBlock pb{};
    pb.p1 = 120;
    auto start = Clock::now();
    EXPECT_EQ(ralTaskDelay(&pb), RALRC_SUCCESS);
    // Only the lower bound is checked, because a busy machine may sleep longer than asked.
    EXPECT_GE(msSince(start), 120);
    EXPECT_EQ(pb.osCall, RAL_OSCALL_SLEEP);
    RalParmBlock id{};
    // Asked on the test's own thread, which ralTaskCreate did not make: the call still succeeds
    // and gives that thread's id.
    EXPECT_EQ(ralTaskGetID(&id), RALRC_SUCCESS);
    EXPECT_EQ(id.osCall, RAL_OSCALL_GET_THREAD_ID);
    EXPECT_EQ(id.p1, GetCurrentThreadId());
}

TEST_F(RalTasks, PriorityAndTerminateTranslateSystemErrors)
{
    struct Case {
        const char* call;
        DWORD error;
        RALRC rc;
    };
    // Both calls share one translation: 5 gives 10016, 8 and 14 give 10017, 1444 gives 10024, and
    // the other codes tried, 87 and 6, give 10050. The system's own code must still appear in
    // osResult.
    const Case cases[] = {{"SetThreadPriority", 5, 10016},  {"SetThreadPriority", 8, 10017},
                          {"SetThreadPriority", 14, 10017}, {"SetThreadPriority", 1444, 10024},
                          {"SetThreadPriority", 87, 10050}, {"TerminateThread", 5, 10016},
                          {"TerminateThread", 1444, 10024}, {"TerminateThread", 8, 10017},
                          {"TerminateThread", 14, 10017},   {"TerminateThread", 6, 10050}};
    TaskProbe probe;
    RalParmBlock pb = createBlock(probeTask, &probe, RAL_PRIORITY_NORMAL);
    // Created before any fault is armed, because creation sets a priority too and would meet a
    // SetThreadPriority fault.
    ASSERT_EQ(ralTaskCreate(&pb), RALRC_SUCCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.error));
        ceTestFailCall(c.call, c.error);
        RalParmBlock op{};
        op.p1 = pb.p1;
        op.p2 = RAL_PRIORITY_LOWEST;
        RALRC rc = std::string(c.call) == "SetThreadPriority" ? ralTaskPrioritySet(&op) : ralTaskTerminate(&op);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(op.osResult, c.error);
        EXPECT_EQ(op.osCall,
                  std::string(c.call) == "SetThreadPriority" ? RAL_OSCALL_SET_THREAD_PRIORITY
                                                             : RAL_OSCALL_TERMINATE_THREAD);
    }
    // A failed terminate leaves the task listed and running.
    SetEvent(probe.go);
    ASSERT_TRUE(waitFor(probe.finished));
}

// A failed thread creation reports 10044, even when the system gave no error code.
TEST_F(RalTasks, FailedThreadCreationStartsNothing)
{
    // The second round injects error 0: osResult is then 0 as after a success, so only the return
    // code and the empty id show the failure.
    for (DWORD error : {DWORD{ERROR_NOT_ENOUGH_MEMORY}, DWORD{0}}) {
        SCOPED_TRACE(error);
        std::atomic<bool> ran{false};
        ceTestFailCall("CreateThread", error);
        RalParmBlock pb = createBlock(returnAtOnce, &ran, RAL_PRIORITY_NORMAL);
        EXPECT_EQ(ralTaskCreate(&pb), RALRC_THREAD_CREATE_FAILED);
        EXPECT_EQ(pb.osCall, RAL_OSCALL_CREATE_THREAD);
        EXPECT_EQ(pb.osResult, error);
        EXPECT_EQ(pb.p1, 0u);
        Sleep(30);
        EXPECT_FALSE(ran.load());
    }
}

// When the last step (the priority) fails, the task's function never runs and its thread ends by itself.
TEST_F(RalTasks, FailedPriorityStepLeavesNoTaskRunning)
{
    struct Case {
        DWORD error;
        RALRC rc;
        RalWord osResult;
    };
    // osResult differs between the cases: for 1444 it holds the translated code 10024, for 87 the
    // system's own 87, although the return code is 10050.
    for (const Case& c : {Case{1444, 10024, 10024}, Case{87, 10050, 87}}) {
        SCOPED_TRACE(c.error);
        std::atomic<bool> ran{false};
        std::size_t running = ceTestRunningThreadCount();
        ceTestFailCall("SetThreadPriority", c.error);
        RalParmBlock pb = createBlock(returnAtOnce, &ran, RAL_PRIORITY_NORMAL);
        EXPECT_EQ(ralTaskCreate(&pb), c.rc);
        EXPECT_EQ(pb.osCall, RAL_OSCALL_TASK_PRIORITY_STEP);
        EXPECT_EQ(pb.osResult, c.osResult);
        EXPECT_EQ(pb.p1, 0u);
        // The thread already exists when the priority step fails, so the count needs a moment to
        // fall back to its earlier value.
        for (int i = 0; i < 1000 && ceTestRunningThreadCount() != running; ++i) Sleep(5);
        EXPECT_EQ(ceTestRunningThreadCount(), running);
        EXPECT_FALSE(ran.load());
    }
}

TEST_F(RalTasks, MissingStartSemaphoreStartsNoTask)
{
    std::atomic<bool> ran{false};
    // With this call failing, the creation ends as out of memory, with no id and without running
    // the function.
    ceTestFailCall("CreateEvent", ERROR_NOT_ENOUGH_MEMORY);
    RalParmBlock pb = createBlock(returnAtOnce, &ran, RAL_PRIORITY_NORMAL);
    EXPECT_EQ(ralTaskCreate(&pb), RALRC_OUT_OF_MEMORY);
    EXPECT_EQ(pb.p1, 0u);
    Sleep(30);
    EXPECT_FALSE(ran.load());
}

// The create lines report the new task's id, or the refusal with id 0.
TEST_F(RalTasks, CreateTraceReportsTheTaskMade)
{
    // Keeps only lines that begin with the create call's name, since the list guard and later task
    // calls are traced at this level too.
    auto createLines = [] {
        std::vector<std::string> out;
        for (const CapturedLine& l : capturedLines()) {
            if (l.text.rfind("ralTaskCreate()", 0) == 0) out.push_back(l.text);
        }
        return out;
    };
    captureTrace();
    ralTraceLevelSet(RAL_TRACE_RAL, 3);
    std::atomic<bool> ran{false};
    RalParmBlock pb = createBlock(returnAtOnce, &ran, RAL_PRIORITY_NORMAL);
    ASSERT_EQ(ralTaskCreate(&pb), RALRC_SUCCESS);
    const std::vector<std::string> made = {
        "ralTaskCreate() entered ",
        "ralTaskCreate() exited with RC=0  created task/thread ID=" + std::to_string(pb.p1) + " "};
    EXPECT_EQ(createLines(), made);
    ASSERT_TRUE(waitFor(ran));
    // Waits for the task to leave the list, so that none of its work overlaps the second capture.
    EXPECT_EQ(waitUntilGone(static_cast<DWORD>(pb.p1)), RALRC_TASK_NOT_FOUND);

    captureTrace();
    RalParmBlock none = createBlock(nullptr, nullptr, RAL_PRIORITY_NORMAL);
    EXPECT_EQ(ralTaskCreate(&none), RALRC_NO_TASK_FUNCTION);
    // A refusal writes an error line between entry and exit. The blank at the end of each text is
    // the final newline, which the printer replaces.
    const std::vector<std::string> refused = {"ralTaskCreate() entered ", "ralTaskCreate() exited with error RC=10023 ",
                                              "ralTaskCreate() exited with RC=10023  created task/thread ID=0 "};
    EXPECT_EQ(createLines(), refused);
}

TEST_F(RalTasks, ManyTasksComeAndGo)
{
    constexpr int kTasks = 24;
    std::atomic<bool> ran[kTasks];
    DWORD ids[kTasks];
    for (int i = 0; i < kTasks; ++i) {
        // Set before the task is created, so this store cannot overwrite the one the task makes.
        ran[i] = false;
        // The priorities run through the valid range: i = 0 gives 1, i = 4 gives 5, and i = 5
        // starts again at 1.
        RalParmBlock pb = createBlock(returnAtOnce, &ran[i], RalWord(1 + i % 5));
        ASSERT_EQ(ralTaskCreate(&pb), RALRC_SUCCESS);
        ids[i] = static_cast<DWORD>(pb.p1);
    }
    for (int i = 0; i < kTasks; ++i) {
        EXPECT_TRUE(waitFor(ran[i]));
        EXPECT_EQ(waitUntilGone(ids[i]), RALRC_TASK_NOT_FOUND);
        // Compares with the ids of earlier tasks, which have ended by now, so an id reused within
        // the run is caught.
        for (int j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
    }
}

}  // namespace
