// Binary, counting, mutex and recursive-mutex semaphores and events on one thread: values, maxima,
// recursion, the forwarders' blocks and time-outs that wait the time asked.
#include "support/ral_fixture.h"

namespace {

using namespace ral_test;

// Fixture for the single-threaded checks. Nobody else can signal or release an object here, so
// most tests use a zero time-out to ask whether a unit is available right now, and a longer one
// only where the waiting itself is measured. Parameter blocks are filled by hand where the fields
// of the block are part of what is checked.
class RalSync : public RalFixture {};

TEST_F(RalSync, BinarySemaphoreHoldsOneUnit)
{
    RalWord one = binaryCreate(1);
    EXPECT_EQ(binaryTest(one, 0), RALRC_OBTAINED);
    EXPECT_EQ(binaryTest(one, 0), RALRC_TIMEOUT);
    RalParmBlock pb{};
    pb.p1 = one;
    EXPECT_EQ(ralBinarySemaphoreSignal(&pb), RALRC_SUCCESS);
    EXPECT_EQ(ralBinarySemaphoreSignal(&pb), RALRC_SUCCESS);  // a second signal changes nothing
    EXPECT_EQ(binaryTest(one, 0), RALRC_OBTAINED);
    EXPECT_EQ(binaryTest(one, 0), RALRC_TIMEOUT);
    EXPECT_EQ(binaryDelete(one), RALRC_SUCCESS);

    RalWord zero = binaryCreate(0);
    EXPECT_EQ(binaryTest(zero, 0), RALRC_TIMEOUT);
    binaryDelete(zero);
}

TEST_F(RalSync, BinarySemaphoreRefusesAnotherInitialValueAndCreatesNothing)
{
    // The open handle count is the baseline that reveals a handle created before the parameter was
    // refused.
    std::size_t before = ceTestOpenHandleCount();
    RalParmBlock pb{};
    // Only 0 and 1 are possible counts for a binary semaphore, so 2 is the first value out of
    // range.
    pb.p1 = 2;
    EXPECT_EQ(ralBinarySemaphoreCreate(&pb), RALRC_INVALID_PARAMETER);
    EXPECT_EQ(pb.osCall, RAL_OSCALL_NONE);
    EXPECT_EQ(pb.p2, 0u);
    EXPECT_EQ(ceTestOpenHandleCount(), before);
}

TEST_F(RalSync, TestsWaitAboutTheTimeAsked)
{
    RalWord bin = binaryCreate(0);
    RalWord cnt = countingCreate(0, 5);
    RalEventRecord record{};
    RalParmBlock ev{};
    ev.p2 = reinterpret_cast<RalWord>(&record);
    ASSERT_EQ(ralEventCreate(&ev), RALRC_SUCCESS);

    auto start = Clock::now();
    EXPECT_EQ(binaryTest(bin, 150), RALRC_TIMEOUT);
    long long waited = msSince(start);
    // A wait may not end before the time asked. The loose upper bound allows for scheduling
    // delays.
    EXPECT_GE(waited, 150);
    EXPECT_LT(waited, 5000);

    start = Clock::now();
    EXPECT_EQ(countingTest(cnt, 150), RALRC_TIMEOUT);
    waited = msSince(start);
    EXPECT_GE(waited, 150);
    EXPECT_LT(waited, 5000);

    RalParmBlock w{};
    w.p1 = reinterpret_cast<RalWord>(&record);
    w.p2 = 1;  // not read
    // The event wait takes its time-out from p3. If p2 were used, the wait would end after about 1
    // ms and miss the lower bound.
    w.p3 = 150;
    start = Clock::now();
    EXPECT_EQ(ralEventWait(&w), RALRC_EVENT_TIMEOUT);
    EXPECT_EQ(w.osResult, WAIT_TIMEOUT);
    waited = msSince(start);
    EXPECT_GE(waited, 150);
    EXPECT_LT(waited, 5000);

    binaryDelete(bin);
    countingDelete(cnt);
    RalParmBlock del{};
    del.p1 = reinterpret_cast<RalWord>(&record);
    ralEventDelete(&del);
}

TEST_F(RalSync, CountingSemaphoreStopsAtItsMaximum)
{
    RalWord id = countingCreate(0, 1);
    EXPECT_EQ(countingSignal(id), RALRC_SUCCESS);
    // The refused signal adds nothing: of the two tests below, the first takes the single unit and
    // the second times out.
    EXPECT_EQ(countingSignal(id), RALRC_COUNTSEM_AT_MAXIMUM);
    EXPECT_EQ(countingTest(id, 0), RALRC_OBTAINED);
    EXPECT_EQ(countingTest(id, 0), RALRC_TIMEOUT);
    EXPECT_EQ(countingSignal(id), RALRC_SUCCESS);  // room again
    EXPECT_EQ(countingTest(id, 0), RALRC_OBTAINED);
    EXPECT_EQ(countingDelete(id), RALRC_SUCCESS);
}

TEST_F(RalSync, CountingSemaphoreHandsOutItsInitialUnitsAtOnce)
{
    RalWord id = countingCreate(2, 2);
    auto start = Clock::now();
    // Both units must be handed out without waiting. If a test had to wait out its 5000 ms, the
    // check for less than 1000 ms would fail too.
    EXPECT_EQ(countingTest(id, 5000), RALRC_OBTAINED);
    EXPECT_EQ(countingTest(id, 5000), RALRC_OBTAINED);
    EXPECT_LT(msSince(start), 1000);
    EXPECT_EQ(countingTest(id, 0), RALRC_TIMEOUT);
    countingDelete(id);
}

TEST_F(RalSync, CountingSemaphoreCreatedAboveItsMaximumKeepsItsCount)
{
    // Creation accepts a count above the maximum. Here the count goes 3, then 2 after one test and
    // 0 after two more. A signal is refused at 3 and at 2, and accepted again at 0.
    RalWord id = countingCreate(3, 1);
    EXPECT_EQ(countingSignal(id), RALRC_COUNTSEM_AT_MAXIMUM);
    EXPECT_EQ(countingTest(id, 0), RALRC_OBTAINED);
    EXPECT_EQ(countingSignal(id), RALRC_COUNTSEM_AT_MAXIMUM);  // count 2, still above 1
    EXPECT_EQ(countingTest(id, 0), RALRC_OBTAINED);
    EXPECT_EQ(countingTest(id, 0), RALRC_OBTAINED);
    EXPECT_EQ(countingSignal(id), RALRC_SUCCESS);
    countingDelete(id);
}

TEST_F(RalSync, CountingSemaphoreCallsWithoutAnIdAreRefused)
{
    for (auto call : {ralCountingSemaphoreSignal, ralCountingSemaphoreTest}) {
        // Only p1 and p2 are set here, so the call itself has to fill in rc and osCall even when
        // it refuses the request.
        RalParmBlock pb;
        pb.p1 = 0;
        pb.p2 = 0;
        EXPECT_EQ(call(&pb), RALRC_INVALID_PARAMETER);
        EXPECT_EQ(pb.rc, RALRC_INVALID_PARAMETER);
        EXPECT_EQ(pb.osCall, RAL_OSCALL_NONE);  // no system call was made
    }
}

TEST_F(RalSync, CountingSemaphoreDeleteReleasesBothInnerSemaphores)
{
    std::size_t before = ceTestOpenHandleCount();
    RalWord id = countingCreate(0, 4);
    // One counting semaphore costs two system handles, and deleting it must give both back.
    EXPECT_EQ(ceTestOpenHandleCount(), before + 2);
    EXPECT_EQ(countingDelete(id), RALRC_SUCCESS);
    EXPECT_EQ(ceTestOpenHandleCount(), before);
}

TEST_F(RalSync, MutexIsRecursiveForItsOwner)
{
    RalWord m = mutexCreate();
    EXPECT_EQ(mutexTest(m, 0), RALRC_OBTAINED);
    // A second test by the owner succeeds at once but adds a level of ownership, so two signals
    // are needed to free the mutex.
    EXPECT_EQ(mutexTest(m, 0), RALRC_OBTAINED);
    EXPECT_EQ(mutexSignal(m), RALRC_SUCCESS);
    EXPECT_EQ(mutexSignal(m), RALRC_SUCCESS);
    RalParmBlock pb{};
    pb.p1 = m;
    // The third signal has no ownership left to give up. The system's own reason is kept in
    // osResult.
    EXPECT_EQ(ralMutexSemaphoreSignal(&pb), RALRC_SYSTEM_ERROR);  // no longer owned
    EXPECT_EQ(pb.osResult, ERROR_NOT_OWNER);
    mutexDelete(m);
}

TEST_F(RalSync, RecursiveMutexForwardersLeaveTheCallersBlock)
{
    HANDLE word = nullptr;
    RalParmBlock pb{};
    // For recursive mutexes p1 is the address of the caller's handle variable, not an id. That
    // variable has to outlive all calls that use the mutex.
    pb.p1 = reinterpret_cast<RalWord>(&word);
    pb.p2 = 1;  // owned at once
    ASSERT_EQ(ralRecMutexSemaphoreCreate(&pb), RALRC_SUCCESS);
    EXPECT_EQ(pb.osCall, RAL_OSCALL_CREATE_MUTEX);
    ASSERT_NE(word, nullptr);

    RalParmBlock call{};
    // Marker values in the result fields. They must survive the calls below, which report through
    // their return value alone.
    call.rc = 4242;
    call.osResult = 77;
    call.osCall = 99;
    call.p1 = reinterpret_cast<RalWord>(&word);
    call.p2 = 0;
    // Creation gave one level of ownership and this test adds a second. The two signals that
    // follow bring it to zero, and the next one fails.
    EXPECT_EQ(ralRecMutexSemaphoreTest(&call), RALRC_OBTAINED);
    EXPECT_EQ(ralRecMutexSemaphoreSignal(&call), RALRC_SUCCESS);
    EXPECT_EQ(ralRecMutexSemaphoreSignal(&call), RALRC_SUCCESS);  // the creator's own ownership
    EXPECT_EQ(ralRecMutexSemaphoreSignal(&call), RALRC_SYSTEM_ERROR);
    EXPECT_EQ(call.rc, 4242u);
    EXPECT_EQ(call.osResult, 77u);
    EXPECT_EQ(call.osCall, 99);
    EXPECT_EQ(ralRecMutexSemaphoreDelete(&call), RALRC_SUCCESS);

    // A failed creation leaves the handle word alone.
    HANDLE untouched = reinterpret_cast<HANDLE>(0x1234);
    RalParmBlock fail{};
    fail.p1 = reinterpret_cast<RalWord>(&untouched);
    // Makes the system's mutex creation fail with this error, which must come back as
    // RALRC_OUT_OF_MEMORY.
    ceTestFailCall("CreateMutex", ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(ralRecMutexSemaphoreCreate(&fail), RALRC_OUT_OF_MEMORY);
    EXPECT_EQ(untouched, reinterpret_cast<HANDLE>(0x1234));
}

TEST_F(RalSync, EventPassesEveryWaitUntilReset)
{
    RalEventRecord record{};
    // Marker showing that event creation leaves the guard field of the record alone.
    record.guard = 17;
    RalParmBlock pb{};
    // With p1 set to 1 the event starts signalled, so the first wait below passes although nothing
    // has signalled it.
    pb.p1 = 1;
    pb.p2 = reinterpret_cast<RalWord>(&record);
    ASSERT_EQ(ralEventCreate(&pb), RALRC_SUCCESS);
    EXPECT_EQ(record.guard, 17u);  // neither created nor changed
    RalParmBlock w{};
    w.p1 = reinterpret_cast<RalWord>(&record);
    w.p3 = 0;
    EXPECT_EQ(ralEventWait(&w), RALRC_SUCCESS);
    // The second wait passes as well, because a successful wait leaves the event set until it is
    // explicitly reset.
    EXPECT_EQ(ralEventWait(&w), RALRC_SUCCESS);
    RalParmBlock u{};
    u.p1 = reinterpret_cast<RalWord>(&record);
    EXPECT_EQ(ralEventUnSignal(&u), RALRC_SUCCESS);
    EXPECT_EQ(ralEventWait(&w), RALRC_EVENT_TIMEOUT);
    EXPECT_EQ(ralEventSignal(&u), RALRC_SUCCESS);
    EXPECT_EQ(ralEventWait(&w), RALRC_SUCCESS);
    EXPECT_EQ(ralEventDelete(&u), RALRC_SUCCESS);
}

TEST_F(RalSync, MemoryBlocksAreTrackedUntilFreed)
{
    RalParmBlock a{};
    a.p1 = 16;
    auto* block = static_cast<unsigned char*>(ralMemoryAllocate(&a));
    ASSERT_NE(block, nullptr);
    RalParmBlock s{};
    s.p1 = reinterpret_cast<RalWord>(block);
    s.p2 = 0x1AB;  // the low byte is used
    s.p3 = 16;
    EXPECT_EQ(ralMemorySet(&s), block);
    EXPECT_EQ(s.rc, RALRC_SUCCESS);
    // 0x1AB is cut to 0xAB, and all 16 bytes must carry it.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0xAB);

    // Blocks freed out of order leave the others tracked.
    RalParmBlock b{};
    b.p1 = 1;
    void* second = ralMemoryAllocate(&b);
    RalParmBlock c{};
    c.p1 = 100;
    void* third = ralMemoryAllocate(&c);
    // The blocks were allocated as block, second, third. Freeing starts with the middle one, then
    // takes the oldest and the newest, so removal is tried at different places among the tracked
    // blocks.
    for (void* p : {second, static_cast<void*>(block), third}) {
        RalParmBlock f{};
        f.p1 = reinterpret_cast<RalWord>(p);
        ralMemoryFree(&f);
        EXPECT_EQ(f.rc, RALRC_SUCCESS);
        // The same block is passed again. The first free ended its tracking, so this call must
        // report that instead of success.
        ralMemoryFree(&f);
        EXPECT_EQ(f.rc, RALRC_MEMORY_NOT_TRACKED);
    }
}

}  // namespace
