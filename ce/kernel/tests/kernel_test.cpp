// Events, mutexes, named objects, waits, priorities and injected faults of the kernel stand-in, on one thread.
#include <gtest/gtest.h>

#include <chrono>

#include "ce/kernel.h"
#include "ce/kernel_test.h"

namespace {

using Clock = std::chrono::steady_clock;

// Whole milliseconds since start, rounded down, so the lower bounds in the tests are never met by
// rounding.
long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Takes the number of open handles before each test and expects the same number after it, so each
// test has to close what it opens, including second handles to a shared named object.
class KernelTest : public ::testing::Test {
protected:
    void SetUp() override { baseline_ = ceTestOpenHandleCount(); }
    void TearDown() override
    {
        ceTestClearFaults();
        EXPECT_EQ(ceTestOpenHandleCount(), baseline_) << "a test left a handle open";
    }
    std::size_t baseline_ = 0;
};

TEST_F(KernelTest, AutoResetEventIsConsumedByOneWait)
{
    // Created already set, so the first wait passes without SetEvent. The zero timeouts make each
    // wait a plain query of the state that never blocks.
    HANDLE e = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(e));
    EXPECT_TRUE(SetEvent(e));  // a second set before a wait changes nothing
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    // Two sets gave one pass: the event holds a state, not a count.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(e));
}

TEST_F(KernelTest, ManualResetEventStaysSetUntilReset)
{
    HANDLE e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(EventModify(e, EVENT_SET));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    // The repeated wait is the point: on a manual-reset event a successful wait does not consume
    // the signal.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(EventModify(e, EVENT_RESET));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(e));
    EXPECT_TRUE(PulseEvent(e));  // nobody waits: the pulse only leaves it reset
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    // Clears the error so that the code checked below can come only from the refused call.
    SetLastError(0);
    // An action code the call does not know is refused, not ignored.
    EXPECT_FALSE(EventModify(e, 7));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(CloseHandle(e));
}

TEST_F(KernelTest, TimedWaitWaitsAboutTheTimeAsked)
{
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    auto start = Clock::now();
    EXPECT_EQ(WaitForSingleObject(e, 120), WAIT_TIMEOUT);
    long long waited = msSince(start);
    EXPECT_GE(waited, 120);
    EXPECT_LT(waited, 5000);
    CloseHandle(e);
}

TEST_F(KernelTest, NamedObjectsAreSharedByName)
{
    // A stale value that the successful create must overwrite. Callers tell a new object from an
    // existing one by the last error, since both cases return a valid handle.
    SetLastError(77);
    HANDLE a = CreateEvent(nullptr, TRUE, FALSE, u"shared event");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Both flags are the opposite of the first create's, so the waits below would differ if either
    // were honoured.
    HANDLE b = CreateEvent(nullptr, FALSE, TRUE, u"shared event");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Each create gives its own handle to the one object, and each has to be closed.
    EXPECT_NE(a, b);
    // One object: the second create's arguments are ignored, a set through one handle shows through the other.
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_TIMEOUT);
    SetEvent(a);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);  // still manual-reset

    // Names are case-sensitive; a name held by an event cannot name a mutex.
    HANDLE other = CreateEvent(nullptr, TRUE, FALSE, u"Shared Event");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Events and mutexes share one set of names, so the clash gives null and not a handle to the
    // event.
    EXPECT_EQ(CreateMutex(nullptr, FALSE, u"shared event"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    EXPECT_TRUE(CloseHandle(a));
    EXPECT_TRUE(CloseHandle(b));
    EXPECT_TRUE(CloseHandle(other));
    // With every handle closed the object is gone: the name makes a fresh one.
    HANDLE c = CreateEvent(nullptr, TRUE, FALSE, u"shared event");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // The old event was left set; finding this one unset confirms that it is a new object.
    EXPECT_EQ(WaitForSingleObject(c, 0), WAIT_TIMEOUT);
    CloseHandle(c);
}

TEST_F(KernelTest, MutexIsRecursiveAndOnlyTheOwnerReleases)
{
    HANDLE m = CreateMutex(nullptr, TRUE, nullptr);
    ASSERT_NE(m, nullptr);
    // The initial-owner flag already counts as one acquisition and this wait makes two. Two
    // releases therefore succeed and the third fails.
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(m));
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    EXPECT_TRUE(CloseHandle(m));
}

TEST_F(KernelTest, NamedMutexIgnoresInitialOwnerWhenItExists)
{
    HANDLE a = CreateMutex(nullptr, FALSE, u"lock");
    HANDLE b = CreateMutex(nullptr, TRUE, u"lock");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(ReleaseMutex(b));  // not owned: the initial-owner flag was ignored
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    // Acquired through one handle and released through the other: ownership belongs to the mutex
    // and the thread, not to the handle used.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(b));
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(KernelTest, UnknownAndClosedHandlesFailWithInvalidHandle)
{
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE m = CreateMutex(nullptr, FALSE, nullptr);
    // The handle is valid but of the wrong kind; the error is the same as for a handle that does
    // not exist.
    EXPECT_FALSE(SetEvent(m));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ReleaseMutex(e));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetThreadPriority(e, THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(m);
    EXPECT_TRUE(CloseHandle(e));
    // The calls above left this same error behind, so without the reset the next check could pass
    // on the old value.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(e));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // A bad handle gives WAIT_FAILED, which a caller can tell from a timeout.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(SetEvent(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(KernelTest, CurrentThreadPriorityReadsBack)
{
    HANDLE self = GetCurrentThread();
    EXPECT_NE(GetCurrentThreadId(), 0u);
    // Kept to be restored below, because later tests run on this same thread.
    int before = GetThreadPriority(self);
    EXPECT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_HIGHEST);
    EXPECT_FALSE(SetThreadPriority(self, 8));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(SetThreadPriority(self, -1));
    EXPECT_TRUE(SetThreadPriority(self, before));
    EXPECT_TRUE(CloseHandle(self));  // the pseudo-handle: nothing to close
    DWORD code = 0;
    // The pseudo-handle still works after CloseHandle, and the handle count in TearDown is
    // unchanged by it.
    EXPECT_TRUE(GetExitCodeThread(self, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
}

TEST_F(KernelTest, LastErrorIsWhatWasSet)
{
    SetLastError(1234);
    EXPECT_EQ(GetLastError(), 1234u);
}

TEST_F(KernelTest, SleepAndTickCountAdvance)
{
    DWORD t0 = GetTickCount();
    auto start = Clock::now();
    Sleep(60);
    EXPECT_GE(msSince(start), 60);
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x30 gives
    // 0x40, that is 64 ms. The bound of 59 leaves one millisecond of slack against the sleep of
    // 60.
    EXPECT_GE(static_cast<DWORD>(GetTickCount() - t0), 59u);
    Sleep(0);
}

TEST_F(KernelTest, InjectedFaultFailsTheNamedCallOnly)
{
    // Without further arguments the fault hits the next matching call and is then used up.
    ceTestFailCall("CreateEvent", ERROR_OUTOFMEMORY);
    HANDLE m = CreateMutex(nullptr, FALSE, nullptr);  // another call is not affected
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_OUTOFMEMORY);
    HANDLE e = CreateEvent(nullptr, FALSE, FALSE, nullptr);  // only the one call failed
    ASSERT_NE(e, nullptr);

    // The second and third matching calls fail; the first and fourth go through.
    ceTestFailCall("WaitForSingleObject", 121, 2, 2);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), 121u);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    // Of the four waits only the first and the fourth acquired the mutex, so exactly two releases
    // are due; a failed wait adds nothing to the count.
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));

    // SetEvent fails under its own name and through EventModify.
    ceTestFailCall("SetEvent", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(SetEvent(e));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ceTestFailCall("EventModify", ERROR_INVALID_HANDLE);
    // The fault for SetEvent was used up by the call before; this one fails because SetEvent also
    // answers to the name EventModify.
    EXPECT_FALSE(SetEvent(e));
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);  // nothing was set by the failed calls

    // Armed and cleared at once: the two closes below succeed only if clearing drops a fault that
    // has not fired yet.
    ceTestFailCall("CloseHandle", ERROR_INVALID_HANDLE);
    ceTestClearFaults();
    EXPECT_TRUE(CloseHandle(e));
    EXPECT_TRUE(CloseHandle(m));
}

TEST_F(KernelTest, InjectedFaultsCoverThreadCalls)
{
    ceTestFailCall("CreateThread", ERROR_NOT_ENOUGH_MEMORY);
    // A marker value: a failed create must leave the caller's id untouched.
    DWORD id = 99;
    EXPECT_EQ(CreateThread(
                  nullptr, 0, [](void*) -> DWORD { return 0; }, nullptr, 0, &id),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(id, 99u);
    ceTestFailCall("SetThreadPriority", 1444);
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(GetLastError(), 1444u);
    ceTestFailCall("GetThreadPriority", ERROR_ACCESS_DENIED);
    // The call returns a priority and not a success flag, so failure has its own reserved value.
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_ERROR_RETURN);
    ceTestFailCall("TerminateThread", ERROR_ACCESS_DENIED);
    EXPECT_FALSE(TerminateThread(GetCurrentThread(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(KernelTest, CreateThreadRefusesBadArguments)
{
    // Without a start function there is nothing to run, so the create fails before any thread
    // exists.
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateThread(
                  nullptr, 0, [](void*) -> DWORD { return 0; }, nullptr, 4, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(KernelTest, ForeignThreadCannotBeTerminated)
{
    // The thread running the tests was not started by CreateThread, so the call is refused and
    // returns. On a thread that CreateThread made, the same call ends it.
    EXPECT_FALSE(TerminateThread(GetCurrentThread(), 0));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
