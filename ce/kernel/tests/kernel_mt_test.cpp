// Threads of the kernel stand-in and the waits between them: start and end, wake-ups, abandoned mutexes,
// cooperative termination, pulses and the stack size.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>

#include "ce/kernel.h"
#include "ce/kernel_test.h"

namespace {

using Clock = std::chrono::steady_clock;

// Reads a monotonic clock, so a change of the system time during a wait cannot bend the result.
long long msSince(Clock::time_point start)
{
    // The cast drops the fraction: 149.9 ms reads as 149, so a lower bound of 150 is met only by
    // 150 full milliseconds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

constexpr DWORD kLong = 10000;  // generous bound for things that should happen at once

// Compares the process-wide counts of open handles and running threads before and after each test.
// A test must therefore close every handle it creates and let its threads end, or TearDown fails
// it.
class KernelThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        handles_ = ceTestOpenHandleCount();
        threads_ = ceTestRunningThreadCount();
    }
    void TearDown() override
    {
        // Runs even after a failed ASSERT, so a fault left armed cannot hit the next test.
        ceTestClearFaults();
        EXPECT_EQ(ceTestOpenHandleCount(), handles_);
        // Thread objects are signalled from the ending thread a moment before it is gone from the count.
        for (int i = 0; i < 500 && ceTestRunningThreadCount() != threads_; ++i) Sleep(10);
        // The loop above allows up to 500 x 10 ms = 5 s; a thread still counted after that is
        // reported as left running.
        EXPECT_EQ(ceTestRunningThreadCount(), threads_);
    }
    // Baselines rather than an expected zero, so something left over from an earlier test does not
    // fail this one too. The last test also polls against threads_.
    std::size_t handles_ = 0, threads_ = 0;
};

// Shared between a test and the thread it starts, through the thread's void* argument. It lives on
// the test's stack, so the thread must be done with it before the test returns. The handles are
// set before the thread starts; seenId and waitResult need no atomics because the test reads them
// only after waiting for the thread's end.
struct Probe {
    DWORD seenId = 0;
    HANDLE go = nullptr;
    HANDLE object = nullptr;
    // Polled while the thread is still running, hence atomic. Mostly a step number; the mutex
    // timeout test stores elapsed milliseconds in it.
    std::atomic<int> stage{0};
    std::atomic<bool> unwound{false};
    DWORD waitResult = 0;
};

TEST_F(KernelThreads, ThreadRunsWithItsIdAndEndsWithItsCode)
{
    Probe p;
    p.go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    // A lambda without captures converts to the plain function pointer the call takes, so all
    // state has to travel through the argument.
    HANDLE t = CreateThread(
        nullptr, 20000,
        [](void* arg) -> DWORD {
            auto* pr = static_cast<Probe*>(arg);
            pr->seenId = GetCurrentThreadId();
            // Parks the thread so that the checks on a live thread below cannot race with its end.
            WaitForSingleObject(pr->go, INFINITE);
            return 42;
        },
        &p, 0, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    // The thread's handle must stay unsignalled while it runs; the short timeout shows that
    // without holding the test up.
    EXPECT_EQ(WaitForSingleObject(t, 50), WAIT_TIMEOUT);
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(GetThreadPriority(t), THREAD_PRIORITY_LOWEST);
    SetEvent(p.go);
    EXPECT_EQ(WaitForSingleObject(t, kLong), WAIT_OBJECT_0);
    EXPECT_EQ(p.seenId, id);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(t);
    CloseHandle(p.go);
}

TEST_F(KernelThreads, AutoResetEventReleasesOneWaiterPerSet)
{
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::atomic<int> passed{0};
    struct Arg {
        HANDLE e;
        std::atomic<int>* passed;
    } arg{e, &passed};
    auto waiter = [](void* a) -> DWORD {
        auto* x = static_cast<Arg*>(a);
        // Counts only a successful wait, so a failing one cannot pass for a release.
        if (WaitForSingleObject(x->e, INFINITE) == WAIT_OBJECT_0) ++*x->passed;
        return 0;
    };
    HANDLE t1 = CreateThread(nullptr, 0, waiter, &arg, 0, nullptr);
    HANDLE t2 = CreateThread(nullptr, 0, waiter, &arg, 0, nullptr);
    // No handshake with the waiters is needed: an auto-reset event stays set until a wait consumes
    // it, so a thread that arrives late still gets through.
    SetEvent(e);
    // Exactly one of the two gets through; the other is still waiting.
    for (int i = 0; i < 1000 && passed.load() == 0; ++i) Sleep(5);
    // Gives a wrongly released second waiter time to show up; without it the count could be read
    // as 1 too early.
    Sleep(100);
    EXPECT_EQ(passed.load(), 1);
    // Comes only after the first set was consumed. Two sets in a row without a wait between them
    // count as one and would leave a thread waiting for good.
    SetEvent(e);
    EXPECT_EQ(WaitForSingleObject(t1, kLong), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(t2, kLong), WAIT_OBJECT_0);
    EXPECT_EQ(passed.load(), 2);
    CloseHandle(t1);
    CloseHandle(t2);
    CloseHandle(e);
}

TEST_F(KernelThreads, WaitOnMutexHeldElsewhereTimesOutAfterTheTimeAsked)
{
    Probe p;
    p.object = CreateMutex(nullptr, TRUE, nullptr);  // owned by this thread
    HANDLE t = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            auto* pr = static_cast<Probe*>(arg);
            auto start = Clock::now();
            pr->waitResult = WaitForSingleObject(pr->object, 150);
            // Elapsed milliseconds, not a step number.
            pr->stage = static_cast<int>(msSince(start));
            // Not the owner: releasing fails.
            return ReleaseMutex(pr->object) ? 1 : GetLastError();
        },
        &p, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(t, kLong), WAIT_OBJECT_0);
    EXPECT_EQ(p.waitResult, WAIT_TIMEOUT);
    EXPECT_GE(p.stage.load(), 150);
    // The upper bound is loose, to tolerate a busy machine.
    EXPECT_LT(p.stage.load(), 5000);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    // The thread passes the error out as its exit code; a release that wrongly succeeded would
    // have given 1.
    EXPECT_EQ(code, ERROR_NOT_OWNER);
    // Succeeds because the refused release from the other thread left the ownership here.
    EXPECT_TRUE(ReleaseMutex(p.object));
    CloseHandle(t);
    CloseHandle(p.object);
}

TEST_F(KernelThreads, MutexOfAnEndedOwnerIsAbandonedOnce)
{
    HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE t = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            // The mutex handle itself is the thread's argument.
            WaitForSingleObject(static_cast<HANDLE>(arg), INFINITE);
            WaitForSingleObject(static_cast<HANDLE>(arg), INFINITE);  // owned twice, released never
            return 0;
        },
        m, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(t, kLong), WAIT_OBJECT_0);
    // An abandoned result still hands over the mutex; it differs from WAIT_OBJECT_0 only in
    // telling that the last owner ended without releasing.
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // now ours, recursively
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    // The two waits above made the count 2 and two releases brought it to 0. Had the ended owner's
    // two acquisitions been carried over, this third release would succeed.
    EXPECT_FALSE(ReleaseMutex(m));
    CloseHandle(t);
    CloseHandle(m);
}

TEST_F(KernelThreads, WaiterBlockedOnMutexGetsItWhenTheOwnerEnds)
{
    Probe p;
    p.object = CreateMutex(nullptr, FALSE, nullptr);
    p.go = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE owner = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            auto* pr = static_cast<Probe*>(arg);
            WaitForSingleObject(pr->object, INFINITE);
            // Set only once the mutex is held, so the main thread cannot take it first.
            pr->stage = 1;
            WaitForSingleObject(pr->go, INFINITE);
            return 0;
        },
        &p, 0, nullptr);
    while (p.stage.load() == 0) Sleep(1);
    // Taken before the helper starts, so the helper's whole 80 ms sleep falls inside the measured
    // time.
    auto start = Clock::now();
    // The main thread will be blocked on the mutex, so another thread has to let the owner end.
    HANDLE helper = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            Sleep(80);
            SetEvent(static_cast<Probe*>(arg)->go);
            return 0;
        },
        &p, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(p.object, kLong), WAIT_ABANDONED);
    // Shows that the wait really blocked until the owner ended and did not return early.
    EXPECT_GE(msSince(start), 80);
    EXPECT_TRUE(ReleaseMutex(p.object));
    WaitForSingleObject(owner, kLong);
    WaitForSingleObject(helper, kLong);
    CloseHandle(owner);
    CloseHandle(helper);
    CloseHandle(p.go);
    CloseHandle(p.object);
}

TEST_F(KernelThreads, TerminateEndsABlockedThreadAtItsWait)
{
    Probe p;
    p.go = CreateEvent(nullptr, TRUE, FALSE, nullptr);  // never set
    p.object = CreateMutex(nullptr, FALSE, nullptr);
    HANDLE t = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            auto* pr = static_cast<Probe*>(arg);
            // Its destructor runs only if the stack is unwound, so the flag tells an orderly end
            // from a thread that was simply cut off.
            struct Guard {
                Probe* pr;
                ~Guard() { pr->unwound = true; }
            } guard{pr};
            WaitForSingleObject(pr->object, INFINITE);
            // Tells the test that the mutex is held; from here the thread goes straight into the
            // wait it is to be terminated in.
            pr->stage = 1;
            WaitForSingleObject(pr->go, INFINITE);
            pr->stage = 2;  // never reached
            return 0;
        },
        &p, 0, nullptr);
    while (p.stage.load() == 0) Sleep(1);
    // stage is set just before the wait, so this gives the thread time to enter it.
    Sleep(20);
    EXPECT_TRUE(TerminateThread(t, 7));
    ASSERT_EQ(WaitForSingleObject(t, kLong), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(p.stage.load(), 1);
    EXPECT_TRUE(p.unwound.load());
    // Termination counts as an owner's end like a normal return: the mutex becomes abandoned and
    // passes to this thread.
    EXPECT_EQ(WaitForSingleObject(p.object, 0), WAIT_ABANDONED);
    ReleaseMutex(p.object);
    EXPECT_TRUE(TerminateThread(t, 9));  // already ended: nothing changes
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 7u);
    CloseHandle(t);
    CloseHandle(p.go);
    CloseHandle(p.object);
}

TEST_F(KernelThreads, TerminateEndsASleepingThreadAndSelfTerminationIsImmediate)
{
    HANDLE sleeper = CreateThread(
        nullptr, 0,
        [](void*) -> DWORD {
            // The sleep has no end of its own, so only the termination can finish this thread.
            Sleep(INFINITE);
            return 1;
        },
        nullptr, 0, nullptr);
    Sleep(20);
    EXPECT_TRUE(TerminateThread(sleeper, 3));
    EXPECT_EQ(WaitForSingleObject(sleeper, kLong), WAIT_OBJECT_0);

    std::atomic<int> after{0};
    HANDLE self = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            TerminateThread(GetCurrentThread(), 5);
            // Must not run: terminating the current thread does not return to the caller, so after
            // stays 0.
            static_cast<std::atomic<int>*>(arg)->store(1);
            return 1;
        },
        &after, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(self, kLong), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(self, &code);
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(after.load(), 0);
    GetExitCodeThread(sleeper, &code);
    EXPECT_EQ(code, 3u);
    CloseHandle(sleeper);
    CloseHandle(self);
}

TEST_F(KernelThreads, ExitThreadEndsWithItsCodeAfterUnwinding)
{
    Probe p;
    HANDLE t = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            auto* pr = static_cast<Probe*>(arg);
            struct Guard {
                Probe* pr;
                ~Guard() { pr->unwound = true; }
            } guard{pr};
            // Does not return, which is why the lambda has no return statement. The guard above
            // must still be destroyed on the way out.
            ExitThread(11);
        },
        &p, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(t, kLong), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 11u);
    EXPECT_TRUE(p.unwound.load());
    CloseHandle(t);
}

TEST_F(KernelThreads, PulseReleasesEveryWaiterOfAManualEvent)
{
    HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> waiting{0};
    struct Arg {
        HANDLE e;
        std::atomic<int>* waiting;
    } arg{e, &waiting};
    auto waiter = [](void* a) -> DWORD {
        auto* x = static_cast<Arg*>(a);
        // Counted before the wait begins, so a count of 2 means only that both threads are about
        // to wait.
        ++*x->waiting;
        return WaitForSingleObject(x->e, INFINITE);
    };
    HANDLE t1 = CreateThread(nullptr, 0, waiter, &arg, 0, nullptr);
    HANDLE t2 = CreateThread(nullptr, 0, waiter, &arg, 0, nullptr);
    while (waiting.load() < 2) Sleep(1);
    Sleep(100);  // both are inside their waits by now
    // A pulse is not remembered: a thread that entered its wait after it would block forever,
    // hence the sleep before.
    EXPECT_TRUE(PulseEvent(e));
    EXPECT_EQ(WaitForSingleObject(t1, kLong), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(t2, kLong), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);  // left reset
    // Starts at 1 because WAIT_OBJECT_0 is 0; an exit code that was never written would otherwise
    // pass the check.
    DWORD code = 1;
    GetExitCodeThread(t1, &code);
    EXPECT_EQ(code, WAIT_OBJECT_0);
    CloseHandle(t1);
    CloseHandle(t2);
    CloseHandle(e);
}

TEST_F(KernelThreads, SmallStackSizeIsAMinimum)
{
    HANDLE t = CreateThread(
        nullptr, 20000,
        [](void*) -> DWORD {
            // 1 << 20 is 1048576 bytes, about 52 times the size asked for, so the thread can
            // finish only on a larger stack. volatile keeps the array from being optimized away.
            volatile char big[1 << 20];  // far beyond the 20000 bytes asked for
            std::memset(const_cast<char*>(big), 1, sizeof big);
            // Returns 1, the value memset wrote, which shows that the buffer was really filled.
            return big[12345];
        },
        nullptr, 0, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, kLong), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(t, &code);
    EXPECT_EQ(code, 1u);
    CloseHandle(t);
}

TEST_F(KernelThreads, ClosingAThreadHandleLeavesTheThreadRunning)
{
    Probe p;
    p.go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
            auto* pr = static_cast<Probe*>(arg);
            WaitForSingleObject(pr->go, INFINITE);
            pr->stage = 1;
            return 0;
        },
        &p, 0, nullptr);
    // Closed while the thread is still held at go, so it is certainly running at this point.
    EXPECT_TRUE(CloseHandle(t));
    SetEvent(p.go);
    // With the handle gone there is nothing to wait on; stage and then the thread count are the
    // only signs of progress.
    for (int i = 0; i < 1000 && p.stage.load() == 0; ++i) Sleep(5);
    EXPECT_EQ(p.stage.load(), 1);
    // stage is set before the thread has ended, so the count is awaited as well before go is
    // closed and p goes out of scope.
    for (int i = 0; i < 500 && ceTestRunningThreadCount() != threads_; ++i) Sleep(10);
    CloseHandle(p.go);
}

}  // namespace
