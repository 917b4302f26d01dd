// Osu events and named semaphores on one thread.
#include <gtest/gtest.h>

#include <chrono>

#include "ce/kernel.h"
#include "ce/kernel_test.h"
#include "osu/osu_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Checks events, named semaphores and the simple thread calls without a second thread, so waits
// either succeed at once or run into their time limit. System failures are produced by naming the
// call that should fail next; the fixture clears such requests after each test and then expects
// the open handle count to be what it was before. Tests therefore have to close each handle they
// open, including those a forced failure leaves behind.
class OsuThreadTest : public ::testing::Test {
protected:
    void SetUp() override { handles_ = ceTestOpenHandleCount(); }
    void TearDown() override
    {
        ceTestClearFaults();
        EXPECT_EQ(ceTestOpenHandleCount(), handles_);
    }
    std::size_t handles_ = 0;
};

TEST_F(OsuThreadTest, EventPostedBeforeTheWaitIsTakenOnce)
{
    OsuEvent e = reinterpret_cast<OsuEvent>(0x1);
    ASSERT_EQ(OsuEventOpen(&e), 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(OsuEventWait(e, 0), OSU_TIMEOUT);  // opened not set
    EXPECT_EQ(OsuEventPost(e), 0);
    EXPECT_EQ(OsuEventPost(e), 0);  // two posts before a wait count once
    EXPECT_EQ(OsuEventWait(e, 1000), 0);
    auto start = Clock::now();
    // The one successful wait used up both posts, so this one has to last its full 10 ms.
    EXPECT_EQ(OsuEventWait(e, 10), OSU_TIMEOUT);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 10);
    EXPECT_EQ(OsuEventPost(e), 0);
    // Clearing discards the post, so the next wait finds nothing.
    EXPECT_EQ(OsuEventClear(e), 0);
    EXPECT_EQ(OsuEventWait(e, 0), OSU_TIMEOUT);
    EXPECT_EQ(OsuEventClose(e), 0);
}

TEST_F(OsuThreadTest, EventCloseOfNullAndFailures)
{
    EXPECT_EQ(OsuEventClose(nullptr), 0);
    EXPECT_EQ(OsuEventPost(nullptr), static_cast<OSURC>(RALRC_INVALID_PARAMETER));
    EXPECT_EQ(OsuEventWait(nullptr, 0), static_cast<OSURC>(RALRC_INVALID_PARAMETER));

    // A non-null start value shows that the failed open stores null.
    OsuEvent e = reinterpret_cast<OsuEvent>(0x1);
    ceTestFailCall("CreateEvent", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(OsuEventOpen(&e), static_cast<OSURC>(RALRC_OUT_OF_MEMORY));
    EXPECT_EQ(e, nullptr);

    // The forced failure applied to one call only, so this open succeeds.
    ASSERT_EQ(OsuEventOpen(&e), 0);
    ceTestFailCall("WaitForSingleObject", ERROR_INVALID_HANDLE);
    EXPECT_EQ(OsuEventWait(e, 0), static_cast<OSURC>(RALRC_WAIT_FAILED));
    // Copied before the close, because e may not be read once its record is released.
    HANDLE system = e->event;
    ceTestFailCall("CloseHandle", ERROR_INVALID_HANDLE);
    EXPECT_EQ(OsuEventClose(e), static_cast<OSURC>(RALRC_EVENT_DELETE_FAILED));  // the record is released anyway
    EXPECT_EQ(ceTestOpenHandleCount(), handles_ + 1);  // the system event the failed close left open
    // Closes the leftover handle by hand, which brings the count back to what TearDown expects.
    EXPECT_TRUE(CloseHandle(system));
}

TEST_F(OsuThreadTest, SemaphoreTypeMustBeOne)
{
    HANDLE h = reinterpret_cast<HANDLE>(0x1);
    // Types other than OSU_SEM_MUTEX are refused, and the caller's handle is set to null.
    EXPECT_EQ(OsuSemOpen(u"type test", 2, &h), OSU_BAD_ARGUMENT);
    EXPECT_EQ(h, nullptr);
    h = reinterpret_cast<HANDLE>(0x1);
    EXPECT_EQ(OsuSemObtain(u"type test", 0, 0, &h), OSU_BAD_ARGUMENT);
    EXPECT_EQ(h, nullptr);
}

TEST_F(OsuThreadTest, NamedSemaphoreIsRecursiveForItsOwner)
{
    HANDLE a = nullptr;
    HANDLE b = nullptr;
    // Obtaining opens and takes the semaphore in one step, so this thread now owns it once.
    ASSERT_EQ(OsuSemObtain(u"2222 QZDlgDataSem", OSU_SEM_MUTEX, 10000, &a), 0);
    ASSERT_EQ(OsuSemOpen(u"2222 QZDlgDataSem", OSU_SEM_MUTEX, &b), 0);  // an existing name opens it
    EXPECT_NE(a, b);
    EXPECT_EQ(OsuSemRequest(b, 0), 0);  // the owner again
    // Ownership belongs to the thread and not to a handle: taken once through each, it is given
    // back by two releases, and the third fails.
    EXPECT_EQ(OsuSemRelease(a), 0);
    EXPECT_EQ(OsuSemRelease(b), 0);
    EXPECT_EQ(OsuSemRelease(a), static_cast<OSURC>(ERROR_NOT_OWNER));
    EXPECT_EQ(OsuSemClose(b), 0);
    // Closing b leaves the semaphore usable through a.
    EXPECT_EQ(OsuSemRequest(a, 0), 0);
    EXPECT_EQ(OsuSemRelinquish(a), 0);
    EXPECT_EQ(OsuSemClose(a), static_cast<OSURC>(ERROR_INVALID_HANDLE));  // closed by the relinquish
    EXPECT_EQ(OsuSemRequest(a, 0), static_cast<OSURC>(WAIT_FAILED));
}

TEST_F(OsuThreadTest, SemaphoreOpenReportsTheSystemError)
{
    HANDLE h = reinterpret_cast<HANDLE>(0x1);
    ceTestFailCall("CreateMutex", ERROR_ACCESS_DENIED);
    EXPECT_EQ(OsuSemOpen(u"denied", OSU_SEM_MUTEX, &h), static_cast<OSURC>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(h, nullptr);
    // The first failure was used up by the open, so it is requested again for the obtain.
    ceTestFailCall("CreateMutex", ERROR_ACCESS_DENIED);
    EXPECT_EQ(OsuSemObtain(u"denied", OSU_SEM_MUTEX, 0, &h), static_cast<OSURC>(ERROR_ACCESS_DENIED));
}

TEST_F(OsuThreadTest, ThreadCallsOnTheCallingThread)
{
    // The call returns to its caller: it does not end the thread, and the test goes on.
    EXPECT_EQ(OsuThreadExit(3), 0);
    EXPECT_EQ(OsuThreadGetID(), GetCurrentThreadId());
    EXPECT_NE(OsuThreadGetID(), 0u);
    auto start = Clock::now();
    EXPECT_EQ(OsuSleep(30), 0);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 30);
    // The id is valid, but only threads started through OsuThreadCreate are known as tasks.
    EXPECT_EQ(OsuThreadTerminate(OsuThreadGetID()), static_cast<OSURC>(RALRC_TASK_NOT_FOUND));  // not a task
    DWORD id = 99;
    // Without a function no thread is started, and the id is set to 0 just as after a failed
    // creation.
    EXPECT_EQ(OsuThreadCreate(nullptr, nullptr, 0, 0, &id), static_cast<OSURC>(RALRC_NO_TASK_FUNCTION));
    EXPECT_EQ(id, 0u);
}

}  // namespace
