// Semaphores, mutexes and events between threads: time-outs, abandoned mutexes, recursion seen from another
// thread, counting semaphores with several testers, and trace lines written at once from many threads.
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "support/ral_fixture.h"

namespace {

using namespace ral_test;

// Fixture for tests where two or more threads share one synchronisation object. Atomics or short
// sleeps bring the threads into position, return codes and elapsed times are then checked, and
// threads are joined before the object they use is deleted. Waits that should succeed carry long
// but finite limits in most tests, so a lost wake-up shows as a failed check instead of a hang.
class RalSyncThreads : public RalFixture {};

TEST_F(RalSyncThreads, MutexHeldElsewhereTimesOutAfterTheTimeAsked)
{
    RalWord m = mutexCreate();
    // Handshake between the threads: 0 is the start, 1 means the owner holds the mutex, 2 allows
    // it to release. A second thread is essential, because a mutex test by the owner itself would
    // succeed at once.
    std::atomic<int> stage{0};
    std::thread owner([&] {
        EXPECT_EQ(mutexTest(m, 0), RALRC_OBTAINED);
        stage = 1;
        while (stage.load() != 2) Sleep(1);
        EXPECT_EQ(mutexSignal(m), RALRC_SUCCESS);
    });
    while (stage.load() != 1) Sleep(1);
    // The clock starts once the mutex is known to be held, so the measured time is the wait alone.
    auto start = Clock::now();
    RalParmBlock pb{};
    pb.p1 = m;
    pb.p2 = 150;
    EXPECT_EQ(ralMutexSemaphoreTest(&pb), RALRC_TIMEOUT);
    EXPECT_EQ(pb.osResult, WAIT_TIMEOUT);
    long long waited = msSince(start);
    EXPECT_GE(waited, 150);
    // The upper bound is loose to tolerate a busy machine. It only tells a timed wait from one
    // that hangs.
    EXPECT_LT(waited, 5000);
    EXPECT_EQ(mutexSignal(m), RALRC_SYSTEM_ERROR);  // not ours to release
    // This has to come before the join, since the owner loops until it sees 2.
    stage = 2;
    owner.join();
    EXPECT_EQ(mutexTest(m, 0), RALRC_OBTAINED);
    mutexSignal(m);
    mutexDelete(m);
}

TEST_F(RalSyncThreads, MutexOfAnEndedOwnerIsObtained)
{
    RalWord m = mutexCreate();
    std::thread([&] { EXPECT_EQ(mutexTest(m, 0), RALRC_OBTAINED); }).join();  // ends without releasing
    RalParmBlock pb{};
    pb.p1 = m;
    pb.p2 = 1000;
    // A mutex left behind by an ended thread counts as obtained. The abandonment shows only in
    // osResult, so a caller that must distrust the protected data has to look there.
    EXPECT_EQ(ralMutexSemaphoreTest(&pb), RALRC_OBTAINED);
    EXPECT_EQ(pb.osResult, WAIT_ABANDONED);
    // The successful signal proves that ownership really passed to this thread.
    EXPECT_EQ(mutexSignal(m), RALRC_SUCCESS);
    mutexDelete(m);
}

TEST_F(RalSyncThreads, OwnerMustSignalAsOftenAsItObtained)
{
    RalWord m = mutexCreate();
    // Number of releases begun by the owner. It is raised before each signal, so the thread that
    // obtains the mutex can check how many came first.
    std::atomic<int> released{0};
    std::atomic<bool> obtained{false};
    EXPECT_EQ(mutexTest(m, 0), RALRC_OBTAINED);
    EXPECT_EQ(mutexTest(m, 0), RALRC_OBTAINED);
    std::thread other([&] {
        EXPECT_EQ(mutexTest(m, RAL_WAIT_FOREVER), RALRC_OBTAINED);
        EXPECT_EQ(released.load(), 2);
        obtained = true;
        mutexSignal(m);
    });
    // Gives the other thread time to reach its wait while the mutex is owned twice.
    Sleep(50);
    released = 1;
    EXPECT_EQ(mutexSignal(m), RALRC_SUCCESS);
    // Leaves time for a wrongly admitted thread to set the flag before it is checked.
    Sleep(100);
    EXPECT_FALSE(obtained.load());  // still owned once
    // Stored before the signal: in the opposite order the other thread could obtain the mutex and
    // still read 1.
    released = 2;
    EXPECT_EQ(mutexSignal(m), RALRC_SUCCESS);
    other.join();
    EXPECT_TRUE(obtained.load());
    mutexDelete(m);
}

TEST_F(RalSyncThreads, BinarySemaphoreSignalWakesAWaitingTester)
{
    RalWord b = binaryCreate(0);
    // Timed from before the signaller starts: its 80 ms may pass before this thread runs again.
    auto start = Clock::now();
    std::thread signaler([&] {
        Sleep(80);
        RalParmBlock pb{};
        pb.p1 = b;
        ralBinarySemaphoreSignal(&pb);
    });
    EXPECT_EQ(binaryTest(b, 10000), RALRC_OBTAINED);
    // The bound is 10 ms under the signaller's sleep, which leaves room for coarse timers.
    EXPECT_GE(msSince(start), 70);
    EXPECT_LT(msSince(start), 5000);
    signaler.join();
    binaryDelete(b);
}

TEST_F(RalSyncThreads, CountingSemaphoreSignalWakesAWaitingTester)
{
    RalWord c = countingCreate(0, 10);
    std::thread signaler([&] {
        Sleep(80);
        EXPECT_EQ(countingSignal(c), RALRC_SUCCESS);
    });
    // Timing begins after the signaller was started, so part of its sleep may already be over. For
    // that reason there is no lower bound here.
    auto start = Clock::now();
    EXPECT_EQ(countingTest(c, 10000), RALRC_OBTAINED);
    EXPECT_LT(msSince(start), 5000);
    signaler.join();
    // The wake-up used the one unit, so none may be left.
    EXPECT_EQ(countingTest(c, 0), RALRC_TIMEOUT);
    countingDelete(c);
}

// Signals that come while the wake semaphore is already set must still reach every waiting tester.
TEST_F(RalSyncThreads, EveryWaitingTesterGetsAUnit)
{
    constexpr int kTesters = 4;
    // The maximum equals the number of testers, so all four signals fit even if no tester has
    // taken a unit yet.
    RalWord c = countingCreate(0, kTesters);
    std::atomic<int> obtained{0};
    std::vector<std::thread> testers;
    for (int i = 0; i < kTesters; ++i) {
        testers.emplace_back([&] {
            if (countingTest(c, 20000) == RALRC_OBTAINED) ++obtained;
        });
    }
    // Lets the testers block first, which makes the signals below arrive in a quick burst. The
    // expected totals hold even if a tester starts late.
    Sleep(100);
    for (int i = 0; i < kTesters; ++i) EXPECT_EQ(countingSignal(c), RALRC_SUCCESS);
    for (auto& t : testers) t.join();
    EXPECT_EQ(obtained.load(), kTesters);
    EXPECT_EQ(countingTest(c, 0), RALRC_TIMEOUT);
    countingDelete(c);
}

// Producers and consumers through a counting semaphore: every unit is taken exactly once.
TEST_F(RalSyncThreads, CountingSemaphoreUnitsAreNeitherLostNorDuplicated)
{
    constexpr int kPerProducer = 200;
    // Two producers add 400 units in all, far below this maximum, so no signal can be refused for
    // lack of room.
    RalWord c = countingCreate(0, 1000000);
    std::atomic<int> taken{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i) {
        threads.emplace_back([&] {
            for (int k = 0; k < kPerProducer; ++k) EXPECT_EQ(countingSignal(c), RALRC_SUCCESS);
        });
    }
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                // The short time-out brings each consumer back to the stop flag regularly. With an
                // endless wait the join would hang once the units ran out.
                if (countingTest(c, 20) == RALRC_OBTAINED) ++taken;
            }
        });
    }
    // Polls for at least 10 s (2000 times 5 ms) before giving up, and ends early when all 400
    // units are taken.
    for (int i = 0; i < 2000 && taken.load() < 2 * kPerProducer; ++i) Sleep(5);
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(taken.load(), 2 * kPerProducer);
    // The count above shows that no unit was lost or taken twice, and this one that none is left
    // over.
    EXPECT_EQ(countingTest(c, 0), RALRC_TIMEOUT);
    countingDelete(c);
}

TEST_F(RalSyncThreads, EventReleasesEveryWaiterUntilReset)
{
    RalEventRecord record{};
    RalParmBlock pb{};
    // Creation takes the record's address in p2, while waiting, signalling and deleting take it in
    // p1.
    pb.p2 = reinterpret_cast<RalWord>(&record);
    ASSERT_EQ(ralEventCreate(&pb), RALRC_SUCCESS);
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            RalParmBlock w{};
            w.p1 = reinterpret_cast<RalWord>(&record);
            w.p3 = 20000;
            if (ralEventWait(&w) == RALRC_SUCCESS) ++passed;
        });
    }
    Sleep(50);
    RalParmBlock s{};
    s.p1 = reinterpret_cast<RalWord>(&record);
    EXPECT_EQ(ralEventSignal(&s), RALRC_SUCCESS);
    // One signal lets all three waiters through, since a wait does not use the signal up.
    for (auto& t : waiters) t.join();
    EXPECT_EQ(passed.load(), 3);
    // The waiters use the record, so it may be deleted only after they have been joined.
    ralEventDelete(&s);
}

// Lines traced at once from several threads arrive whole and unmixed.
TEST_F(RalSyncThreads, ConcurrentTraceLinesStayApart)
{
    // Capturing has to be on before the first thread traces, or early lines would be missing from
    // the count of 600.
    captureTrace();
    constexpr int kThreads = 4;
    constexpr int kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Each thread fills its lines with 300 copies of its own letter, so a piece of another
            // thread's line would show as a foreign letter.
            std::string filler(300, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) ralTrace(RAL_TRACE_ESR, "thread %d line %d %s\n", t, i, filler.c_str());
        });
    }
    for (auto& t : threads) t.join();
    auto lines = capturedLines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    std::set<std::string> seen;
    for (const CapturedLine& l : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(l.text.c_str(), "thread %d line %d", &t, &i), 2) << l.text;
        // The expected text is rebuilt from the two numbers parsed out of the line. It ends in a
        // space, which stands where the traced format had its newline.
        std::string expect = "thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
            std::string(300, static_cast<char>('a' + t)) + " ";
        EXPECT_EQ(l.text, expect);
        seen.insert(l.text);
    }
    // The set drops repeats, so equal sizes mean that no line was captured twice.
    EXPECT_EQ(seen.size(), lines.size());
}

// Tracked memory and the task list stay consistent under concurrent use.
TEST_F(RalSyncThreads, TrackedMemoryFromManyThreads)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            std::vector<void*> blocks;
            for (int i = 0; i < 200; ++i) {
                RalParmBlock pb{};
                // Sizes run from 1 to 200 bytes, and all 200 blocks of a thread stay allocated
                // until its second loop.
                pb.p1 = 1 + static_cast<RalWord>(i);
                blocks.push_back(ralMemoryAllocate(&pb));
                // A fatal assertion in a lambda only returns from that lambda. The thread then
                // ends early while the other threads go on.
                ASSERT_NE(blocks.back(), nullptr);
            }
            for (void* b : blocks) {
                RalParmBlock f{};
                f.p1 = reinterpret_cast<RalWord>(b);
                ralMemoryFree(&f);
                // Success here means the block was still tracked, so no other thread's allocations
                // or frees had dropped its entry.
                EXPECT_EQ(f.rc, RALRC_SUCCESS);
            }
        });
    }
    for (auto& t : threads) t.join();
}

}  // namespace
