// Tests of Mutex, ORVEvent, ORVThread, BlockGate and threadSleep across threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/block_gate.h"
#include "tts/host/mutex.h"
#include "tts/host/orv_event.h"
#include "tts/host/orv_thread.h"

#include <string>
#include <vector>

#include "ral/ral_trace.h"

namespace {

// These tests check the host's locking and thread classes by making real threads compete for them.
// Most follow one pattern: a second thread tries to pass, a short sleep or time-out shows that it
// can't, then the first thread lets it through and joins it. Results written by a helper thread
// are plain variables where they are read only after the join, and atomics where they are read
// while it runs.
TEST(Mutex, RecursiveOwnerAndTimeOutElsewhere)
{
    Mutex m;
    ASSERT_EQ(m.wait(-1), 1);
    ASSERT_EQ(m.wait(-1), 1);
    int elsewhere = -1;
    std::thread([&] { elsewhere = m.wait(20); }).join();
    EXPECT_EQ(elsewhere, 0);
    // Two waits need two releases: this one lowers the hold from 2 to 1, so the next thread still
    // times out.
    EXPECT_EQ(m.release(), 1);
    std::thread([&] { elsewhere = m.wait(20); }).join();
    EXPECT_EQ(elsewhere, 0);  // still held once
    EXPECT_EQ(m.release(), 1);
    // Waiting and releasing happen in the same thread, because a hold belongs to the thread that
    // took it.
    std::thread([&] {
        elsewhere = m.wait(1000);
        if (elsewhere) m.release();
    }).join();
    EXPECT_EQ(elsewhere, 1);
}

// Threads that take the lock in turn, some of them twice over, never overlap inside it; a waiter without a
// time-out wakes when the last release frees it.
TEST(Mutex, ExcludesOtherThreadsAndWakesWaiters)
{
    Mutex m;
    int inside = 0, overlaps = 0;
    long total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                ASSERT_EQ(m.wait(-1), 1);
                // The shift by t makes the threads nest at different rounds: thread 0 at i = 0, 3,
                // 6 and thread 1 at i = 2, 5, 8.
                const bool twice = (i + t) % 3 == 0;
                if (twice) {
                    ASSERT_EQ(m.wait(-1), 1);
                }
                // These counters are plain on purpose of the check: only the mutex protects them,
                // so a second thread inside would make inside 2 or lose an increment.
                if (++inside != 1) ++overlaps;
                ++total;
                --inside;
                if (twice) {
                    ASSERT_EQ(m.release(), 1);
                }
                ASSERT_EQ(m.release(), 1);
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(overlaps, 0);
    // 4 threads of 2000 rounds each; a lost update would leave less.
    EXPECT_EQ(total, 8000);

    ASSERT_EQ(m.wait(-1), 1);
    std::atomic<int> got{-1};
    std::thread waiter([&] {
        got = m.wait(-1);
        if (got == 1) m.release();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Still -1 means the wait has not returned while this thread holds the mutex.
    EXPECT_EQ(got.load(), -1);
    EXPECT_EQ(m.release(), 1);
    waiter.join();
    EXPECT_EQ(got.load(), 1);
}

// The thread that takes the mutex after another's release may destroy it at once (a shared message's last
// reference): the release touches nothing of it after the waiter can run (ThreadSanitizer saw this).
TEST(Mutex, NextHolderMayDestroyItAtOnce)
{
    for (int round = 0; round < 200; ++round) {
        auto* m = new Mutex;
        ASSERT_EQ(m->wait(-1), 1);
        std::thread next([m] {
            if (m->wait(-1)) m->release();
            delete m;
        });
        // Yielding on odd rounds varies which thread runs first around the release.
        if (round % 2) std::this_thread::yield();
        // The other thread may have deleted the mutex by the time this returns, so m must not be
        // used after it.
        EXPECT_EQ(m->release(), 1);
        next.join();
    }
}

// An initially owned mutex belongs to the thread that made it until that thread releases it.
TEST(Mutex, InitiallyOwnedBelongsToItsCreator)
{
    Mutex m(true);
    int elsewhere = -1, releasedElsewhere = -1;
    std::thread([&] {
        elsewhere = m.wait(20);
        // A release by a thread that isn't the owner returns 0 and leaves the hold as it was,
        // which the creator's successful release below confirms.
        releasedElsewhere = m.release();
    }).join();
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(releasedElsewhere, 0);
    EXPECT_EQ(m.release(), 1);
    // Initial ownership counts as one hold, so a second release has nothing left to free.
    EXPECT_EQ(m.release(), 0);
    std::thread([&] {
        elsewhere = m.wait(1000);
        if (elsewhere) m.release();
    }).join();
    EXPECT_EQ(elsewhere, 1);
}

TEST(Mutex, ReleaseWithoutHoldingFails)
{
    Mutex m;
    EXPECT_EQ(m.release(), 0);
}

// Error texts go to trace channel 8 only from level 4 on.
TEST(HostTrace, ErrorTextsNeedLevelFourOnChannelEight)
{
    // Static, so that the sink, which captures nothing, can reach it. Clearing it first keeps a
    // repeated run in the same process from seeing old lines.
    static std::vector<std::string> lines;
    lines.clear();
    ralTraceSinkSet(
        [](std::int32_t type, const void* line, std::uintptr_t) {
            if (type == 0) lines.emplace_back(static_cast<const char*>(line));
            return 0;
        },
        0);
    Mutex m;
    ralTraceLevelSet(RAL_TRACE_TTS, 3);
    EXPECT_EQ(m.release(), 0);
    EXPECT_TRUE(lines.empty());
    ralTraceLevelSet(RAL_TRACE_TTS, 4);
    EXPECT_EQ(m.release(), 0);
    // Level and sink are put back before the next ASSERT, which would leave the function on
    // failure and keep the sink installed for later tests.
    ralTraceLevelSet(RAL_TRACE_TTS, 0);
    ralTraceSinkSet(nullptr, 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("ERROR-Internal Error: Mutex::release: ralRecMutexSemaphoreSignal failure. "),
              std::string::npos);
}

TEST(ORVEvent, SignaledEventPassesEveryWaitUntilUnsignaled)
{
    ORVEvent e(false);
    EXPECT_EQ(e.wait(0), 0);
    ASSERT_EQ(e.signal(), 1);
    // A successful wait doesn't use up the signal, so the second wait and the one in another
    // thread pass too.
    EXPECT_EQ(e.wait(0), 1);
    EXPECT_EQ(e.wait(0), 1);
    int other = 0;
    std::thread([&] { other = e.wait(0); }).join();
    EXPECT_EQ(other, 1);
    ASSERT_EQ(e.unsignal(), 1);
    EXPECT_EQ(e.wait(10), 0);
}

TEST(ORVEvent, WaiterWakesWhenSignaled)
{
    ORVEvent e(false);
    std::atomic<int> got{-1};
    std::thread t([&] { got = e.wait(-1); });
    // Gives the thread time to block. Should it start late, the test still passes, because the
    // event stays signaled.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    e.signal();
    t.join();
    EXPECT_EQ(got.load(), 1);
}

class CountingThread : public ORVThread {
public:
    // The thread must end here, while runs and this class's run() still exist; the base destructor
    // would come too late.
    ~CountingThread() override { stopAndWait(); }
    int run() override
    {
        runs.fetch_add(1);
        return 0;
    }
    std::atomic<int> runs{0};
};

TEST(ORVThread, WaitForExitOfNeverStartedThreadReturnsAtOnce)
{
    CountingThread t;
    EXPECT_EQ(t.state(), ORVThread::kNeverStarted);
    EXPECT_EQ(t.waitForExit(), 1);
    EXPECT_EQ(t.runs.load(), 0);
}

TEST(ORVThread, StartRunExitAndStartAgain)
{
    CountingThread t;
    ASSERT_TRUE(t.start(3));
    EXPECT_NE(t.taskId(), 0);
    EXPECT_EQ(t.waitForExit(), 1);
    EXPECT_EQ(t.state(), ORVThread::kEnded);
    EXPECT_EQ(t.runs.load(), 1);
    // An ended thread object can be started again, and runs adds up over both starts.
    ASSERT_TRUE(t.start(3));
    EXPECT_EQ(t.waitForExit(), 1);
    EXPECT_EQ(t.runs.load(), 2);
}

TEST(ORVThread, FailedStartReportsStartFailedAndDoesNotBlockAStartAgain)
{
    CountingThread t;
    EXPECT_FALSE(t.start(0));  // priority outside 1 to 5
    EXPECT_EQ(t.state(), ORVThread::kStartFailed);
    EXPECT_EQ(t.waitForExit(), 1);
    ASSERT_TRUE(t.start(3));
    EXPECT_EQ(t.waitForExit(), 1);
    // One run in all: the failed start never reached run().
    EXPECT_EQ(t.runs.load(), 1);
}

class StoppableThread : public ORVThread {
public:
    ~StoppableThread() override { stopAndWait(); }
    int run() override
    {
        while (!stopRequested()) threadSleep(1);
        return 0;
    }
};

TEST(ORVThread, StopAndWaitEndsALoopingBody)
{
    StoppableThread t;
    ASSERT_TRUE(t.start(3));
    EXPECT_FALSE(t.stopRequested());
    t.stopAndWait();
    // The request stays set after the thread has ended.
    EXPECT_TRUE(t.stopRequested());
    EXPECT_EQ(t.state(), ORVThread::kEnded);
}

TEST(BlockGate, ReleaseBeforePassLetsThePassThrough)
{
    BlockGate gate(0);
    // The gate starts at 0 and remembers a release that comes before anyone waits.
    EXPECT_EQ(gate.release(1), 1);
    EXPECT_EQ(gate.pass(), 1);  // would hang if it waited
}

TEST(BlockGate, PassBeforeReleaseWaitsForTheRelease)
{
    BlockGate gate(0);
    std::atomic<bool> passed{false};
    std::thread t([&] {
        gate.pass();
        passed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(passed.load());
    gate.release(1);
    t.join();
    EXPECT_TRUE(passed.load());
}

TEST(BlockGate, TwoPassersNeedTwoReleases)
{
    BlockGate gate(0);
    std::atomic<int> passed{0};
    std::thread a([&] {
        gate.pass();
        passed++;
    });
    std::thread b([&] {
        gate.pass();
        passed++;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(passed.load(), 0);
    gate.release(1);
    while (passed.load() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Leaves the second thread time to slip through wrongly. Either thread may be the first, so
    // only the count is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(passed.load(), 1);
    gate.release(1);
    a.join();
    b.join();
    EXPECT_EQ(passed.load(), 2);
}

TEST(ThreadSleep, SleepsAtLeastTheTime)
{
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(threadSleep(30), 0);
    // The limit is 1 ms below the time asked for, which leaves room for clock rounding.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(29));
}

}  // namespace
