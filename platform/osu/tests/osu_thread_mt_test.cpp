// Osu threads and their levels, events for one waiter and named semaphores between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ce/kernel.h"
#include "ce/kernel_test.h"
#include "osu/osu_thread.h"

namespace {

// Checks threads, events and named semaphores where a second thread takes part. Tests hand work to
// a thread through events or a shared record, wait for its answer and then release what they
// opened. The fixture notes the counts of running threads and open handles before each test and
// expects the same counts afterwards, so a leaked thread or handle fails the test that caused it.
// Events and records used by a thread have to outlive it.
class OsuThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        handles_ = ceTestOpenHandleCount();
        threads_ = ceTestRunningThreadCount();
    }
    void TearDown() override
    {
        ceTestClearFaults();
        // A thread may still be ending when the test body returns, so the counts get up to 500 *
        // 10 ms to settle before they are checked.
        for (int i = 0; i < 500 && (ceTestRunningThreadCount() != threads_ || ceTestOpenHandleCount() != handles_);
             ++i) {
            Sleep(10);
        }
        EXPECT_EQ(ceTestRunningThreadCount(), threads_);
        EXPECT_EQ(ceTestOpenHandleCount(), handles_);
    }
    std::size_t handles_ = 0;
    std::size_t threads_ = 0;
};

// Lives on the test's stack, so the test must not leave its loop pass while the thread can still
// use it.
struct LevelProbe {
    OsuEvent go = nullptr;
    OsuEvent done = nullptr;
    std::atomic<int> priority{-1};
    std::atomic<DWORD> id{0};
};

void readPriority(void* arg)
{
    auto* p = static_cast<LevelProbe*>(arg);
    OsuEventWait(p->go, 20000);  // the creator sets the priority after the thread has started
    // Both results are stored before the post, because the test reads them as soon as the wait for
    // done returns.
    p->priority = GetThreadPriority(GetCurrentThread());
    p->id = OsuThreadGetID();
    OsuEventPost(p->done);
}

TEST_F(OsuThreads, LevelsMapToThreadPriorities)
{
    struct Case {
        std::int32_t level;
        int priority;
    };
    // Levels outside -2 to 2 are clamped: 7 acts like 2 and -9 like -2.
    const Case cases[] = {{7, THREAD_PRIORITY_HIGHEST},       {2, THREAD_PRIORITY_HIGHEST},
                          {1, THREAD_PRIORITY_ABOVE_NORMAL},  {0, THREAD_PRIORITY_NORMAL},
                          {-1, THREAD_PRIORITY_BELOW_NORMAL}, {-2, THREAD_PRIORITY_LOWEST},
                          {-9, THREAD_PRIORITY_LOWEST}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LevelProbe probe;
        ASSERT_EQ(OsuEventOpen(&probe.go), 0);
        ASSERT_EQ(OsuEventOpen(&probe.done), 0);
        DWORD id = 0;
        ASSERT_EQ(OsuThreadCreate(readPriority, &probe, c.level, 65536, &id), 0);
        EXPECT_NE(id, 0u);
        OsuEventPost(probe.go);
        ASSERT_EQ(OsuEventWait(probe.done, 20000), 0);
        EXPECT_EQ(probe.priority.load(), c.priority);
        EXPECT_EQ(probe.id.load(), id);
        // The thread ends right after; wait for it before its events go.
        for (int i = 0; i < 1000 && ceTestRunningThreadCount() != threads_; ++i) Sleep(2);
        OsuEventClose(probe.go);
        OsuEventClose(probe.done);
    }
}

// The wait has no time limit and nobody posts the event, so the thread stays here until it is
// terminated.
void blockForever(void* arg) { OsuEventWait(static_cast<OsuEvent>(arg), 0xFFFFFFFFu); }

struct Blocker {
    OsuEvent never = nullptr;
    std::atomic<bool> entered{false};
};

void enterAndBlock(void* arg)
{
    auto* b = static_cast<Blocker*>(arg);
    // Set before blocking, since the test terminates the thread only after seeing this flag.
    b->entered = true;
    blockForever(b->never);
}

TEST_F(OsuThreads, TerminatedThreadEnds)
{
    Blocker blocker;
    ASSERT_EQ(OsuEventOpen(&blocker.never), 0);
    DWORD id = 0;
    ASSERT_EQ(OsuThreadCreate(enterAndBlock, &blocker, 0, 0, &id), 0);
    // Terminated once it runs its function, not after a guessed delay: a task ended before it has taken its
    // start record from its creator leaves the record and its start semaphore behind.
    for (int i = 0; i < 4000 && !blocker.entered.load(); ++i) Sleep(5);
    ASSERT_TRUE(blocker.entered.load());
    EXPECT_EQ(OsuThreadTerminate(id), 0);
    // The first call already dropped the task, so the same id is no longer found.
    EXPECT_EQ(OsuThreadTerminate(id), static_cast<OSURC>(RALRC_TASK_NOT_FOUND));
    // The thread was waiting on blocker.never, so the event is closed only once the thread is
    // gone.
    for (int i = 0; i < 1000 && ceTestRunningThreadCount() != threads_; ++i) Sleep(2);
    EXPECT_EQ(ceTestRunningThreadCount(), threads_);
    OsuEventClose(blocker.never);
}

TEST_F(OsuThreads, FailedCreationStoresIdZero)
{
    ceTestFailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
    // A nonzero start value shows that the failed call itself stores the 0.
    DWORD id = 77;
    EXPECT_EQ(OsuThreadCreate(blockForever, nullptr, 0, 0, &id), static_cast<OSURC>(RALRC_THREAD_CREATE_FAILED));
    EXPECT_EQ(id, 0u);
}

TEST_F(OsuThreads, PostFromAnotherThreadWakesTheWaiter)
{
    OsuEvent e = nullptr;
    ASSERT_EQ(OsuEventOpen(&e), 0);
    std::thread poster([e] {
        // The delay lets the wait normally begin first; if the post came earlier it would be kept
        // and the wait would still return 0.
        Sleep(60);
        OsuEventPost(e);
    });
    EXPECT_EQ(OsuEventWait(e, 20000), 0);
    poster.join();
    EXPECT_EQ(OsuEventWait(e, 10), OSU_TIMEOUT);  // reset by the wait
    OsuEventClose(e);
}

TEST_F(OsuThreads, NamedSemaphoreReachedByTwoOpens)
{
    HANDLE mine = nullptr;
    ASSERT_EQ(OsuSemOpen(u"1111 QZAssDataSem", OSU_SEM_MUTEX, &mine), 0);
    ASSERT_EQ(OsuSemRequest(mine, 0), 0);
    OSURC other = -100;
    // The request has to come from another thread, because the owner may take the semaphore again
    // and would get 0. The immediate join makes it valid to write to other by reference.
    std::thread([&] {
        HANDLE theirs = nullptr;
        ASSERT_EQ(OsuSemOpen(u"1111 QZAssDataSem", OSU_SEM_MUTEX, &theirs), 0);
        other = OsuSemRequest(theirs, 0);
        EXPECT_EQ(OsuSemRelease(theirs), static_cast<OSURC>(ERROR_NOT_OWNER));
        OsuSemClose(theirs);
    }).join();
    EXPECT_EQ(other, static_cast<OSURC>(WAIT_TIMEOUT));
    // Releases the semaphore and closes the handle, so no separate close follows.
    EXPECT_EQ(OsuSemRelinquish(mine), 0);
}

TEST_F(OsuThreads, SemaphoreOfAnEndedOwnerIsObtained)
{
    HANDLE h = nullptr;
    // The thread ends while still owning the semaphore. Its handle stays open in h, which keeps
    // the named object alive for the second obtain.
    std::thread([&] { ASSERT_EQ(OsuSemObtain(u"left behind", OSU_SEM_MUTEX, 1000, &h), 0); }).join();
    HANDLE again = nullptr;
    // Taking over from an ended owner is reported as plain success.
    EXPECT_EQ(OsuSemObtain(u"left behind", OSU_SEM_MUTEX, 1000, &again), 0);
    EXPECT_EQ(OsuSemRelinquish(again), 0);
    OsuSemClose(h);
}

}  // namespace
