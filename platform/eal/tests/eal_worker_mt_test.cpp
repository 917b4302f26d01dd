// The "EalCtrl" worker of an eal device: the newest command replaces one not yet taken, every state change
// comes with its notify flag, and a stop waits for the completions posted before it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "eal_device.h"
#include "support/eal_fixture.h"

using namespace eal_test;

namespace {

// Holds the thread that makes a callback until the test lets it go.
struct Gate {
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, open = false;
    void wait()
    {
        std::unique_lock<std::mutex> lk(lock);
        held = true;
        changed.notify_all();
        changed.wait(lk, [&] { return open; });
    }
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lk(lock);
        return changed.wait_for(lk, std::chrono::seconds(10), [&] { return held; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lk(lock);
        open = true;
        changed.notify_all();
    }
};

// A state callback that records like the Recorder and stops the worker in the change to `holdAt`.
struct HoldingStates {
    Gate gate;
    std::uint32_t holdAt = EAL_STATE_DESTROYED;  // never reported
    std::mutex lock;
    std::vector<StateChange> seen;
    static int cb(EALDevHandle, std::uint32_t n, std::uint32_t p, std::uint32_t notify, std::uintptr_t user)
    {
        auto* h = reinterpret_cast<HoldingStates*>(user);
        {
            std::lock_guard<std::mutex> lk(h->lock);
            h->seen.push_back({n, p, notify});
        }
        if (n == h->holdAt) h->gate.wait();
        return 0;
    }
    std::vector<StateChange> states()
    {
        std::lock_guard<std::mutex> lk(lock);
        return seen;
    }
};

class EalWorker : public EalTest {
protected:
    void SetUp() override
    {
        EalTest::SetUp();
        ASSERT_EQ(ealOpen(), 0u);
    }
    void TearDown() override
    {
        gate.release();  // a failed test must not leave a callback held
        holding.gate.release();
        EalTest::TearDown();
    }
    // These outlive the devices, which go at tear-down.
    Recorder rec;
    HoldingStates holding;
    Gate gate;
};

}  // namespace

TEST_F(EalWorker, EveryStateChangeComesWithItsNotifyFlag)
{
    EALDevHandle d = create(EAL_DEVTYPE_OUTPUT, rec);
    openAndWait(d, rec);  // 0 -> 1
    ASSERT_EQ(ealDevStart(d), 0u);  // 1 -> 3, queue empty
    ASSERT_TRUE(rec.waitState(EAL_STATE_STARVED));
    Buffer a(100), b(100), c(100);
    ASSERT_EQ(ealDevRegisterBuffer(d, &a.info), 0u);  // 3 -> 2, the start posted again
    ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 1; }));
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);  // 2 -> 3, ran out of buffers
    ASSERT_TRUE(rec.waitState(EAL_STATE_STARVED));
    ASSERT_EQ(ealDevStop(d), 0u);  // 3 -> 1
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    ASSERT_EQ(ealDevRegisterBuffer(d, &b.info), 0u);  // stopped: nothing posted
    ASSERT_EQ(ealDevRegisterBuffer(d, &c.info), 0u);
    ASSERT_EQ(ealDevStart(d), 0u);  // 1 -> 2
    ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 2; }));
    ASSERT_EQ(ealDevStop(d), 0u);  // 2 -> 1, b and c stay at the paused device
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    EXPECT_TRUE(ceWaveTestIsPaused(0));
    ASSERT_EQ(ealDevStart(d), 0u);  // 1 -> 2, playing resumes
    ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
    EXPECT_FALSE(ceWaveTestIsPaused(0));
    // The reset returns b and c through the audio message thread first: the last of them leaves the active
    // device starved (notify 0); then the reset command sets 1.
    ASSERT_EQ(ealDevReset(d), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    ASSERT_EQ(ealDevClose(d), 0u);  // 1 -> 0
    ASSERT_TRUE(rec.waitState(EAL_STATE_CLOSED));
    EXPECT_EQ(rec.states(),
              (std::vector<StateChange>{{1, 0, 1},
                                        {3, 1, 1},
                                        {2, 3, 1},
                                        {3, 2, 0},
                                        {1, 3, 1},
                                        {2, 1, 1},
                                        {1, 2, 1},
                                        {2, 1, 1},
                                        {3, 2, 0},
                                        {1, 3, 1},
                                        {0, 1, 1}}));
    auto done = rec.buffers();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[1].buffer, &b.info);
    EXPECT_EQ(done[2].buffer, &c.info);
    EXPECT_TRUE(rec.errors().empty());
}

TEST_F(EalWorker, ACommandPostedWhileTheWorkerIsBusyReplacesTheOneNotYetTaken)
{
    EALDevHandle d = nullptr;
    ASSERT_EQ(ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &d, nullptr, nullptr), 0u);
    devices.push_back(d);
    HoldingStates& states = holding;
    states.holdAt = EAL_STATE_STARVED;
    ASSERT_EQ(ealDevRegisterStateCB(d, &HoldingStates::cb, reinterpret_cast<std::uintptr_t>(&states)), 0u);
    EALAudioFormat f{1, 11025, 16, 1};
    ASSERT_EQ(ealDevOpen(d, &f, 0), 0u);
    Recorder wait;
    ASSERT_TRUE(wait.waitFor([&] { return states.states().size() == 1; }));  // open
    ASSERT_EQ(ealDevStart(d), 0u);
    ASSERT_TRUE(states.gate.waitHeld());  // the worker is inside its start command, reporting state 3
    // Stop, then start again, before the worker takes another command: only the start is run.
    ASSERT_EQ(ealDevStop(d), 0u);
    ASSERT_EQ(ealDevStart(d), 0u);
    states.gate.release();
    Buffer a(100);
    ASSERT_EQ(ealDevRegisterBuffer(d, &a.info), 0u);
    ASSERT_TRUE(wait.waitFor([&] { return states.states().size() >= 3; }));
    EXPECT_EQ(states.states(), (std::vector<StateChange>{{1, 0, 1}, {3, 1, 1}, {2, 3, 1}}));
    EXPECT_FALSE(ceWaveTestIsPaused(0));  // the stop never paused the device
    ASSERT_EQ(ealDevReset(d), 0u);  // a comes back before it goes out of scope
}

TEST_F(EalWorker, StopWaitsForTheCompletionsPostedBeforeThePause)
{
    EALDevHandle d = create(EAL_DEVTYPE_OUTPUT, rec);
    openAndWait(d, rec);
    rec.onBufDone = [&](EALBufInfo*) { gate.wait(); };  // holds the audio message thread
    Buffer a(100), b(100);
    ASSERT_EQ(ealDevRegisterBuffer(d, &a.info), 0u);
    ASSERT_EQ(ealDevRegisterBuffer(d, &b.info), 0u);
    ASSERT_EQ(ealDevStart(d), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 2; }));
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);  // a's completion is posted
    ASSERT_TRUE(gate.waitHeld());
    ASSERT_EQ(ealDevStop(d), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestIsPaused(0); }));
    // The worker polls for the completion in flight every 100 ms; give it a few rounds.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    EXPECT_EQ(d->state(), EAL_STATE_ACTIVE);
    gate.release();
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    EXPECT_EQ(rec.states().back(), (StateChange{1, 2, 1}));
    ASSERT_EQ(rec.buffers().size(), 1u);
    EXPECT_EQ(rec.buffers()[0].buffer, &a.info);
    ASSERT_EQ(ealDevReset(d), 0u);  // b comes back before it goes out of scope
    EXPECT_EQ(rec.buffers().size(), 2u);
}

TEST_F(EalWorker, QueuingClearsTheLayersWordsAndKeepsTheCallersFlags)
{
    EALDevHandle d = create(EAL_DEVTYPE_OUTPUT, rec);
    openAndWait(d, rec);
    Buffer a(100, 0, 0x80000003u), b(100, 0, 0x80000000u);
    for (Buffer* x : {&a, &b}) {
        x->info.done = 7;
        x->info.next = &x->info;
        x->info.previous = &x->info;
        x->info.completion = 3;
        x->info.reserved = 9;
    }
    ASSERT_EQ(ealDevRegisterBuffer(d, &a.info), 0u);
    ASSERT_EQ(ealDevRegisterBuffer(d, &b.info), 0u);
    EXPECT_EQ(a.info.state, EAL_BUF_QUEUED);
    EXPECT_EQ(a.info.done, 0u);
    EXPECT_EQ(a.info.completion, 0u);
    EXPECT_EQ(a.info.reserved, 0u);
    EXPECT_EQ(a.info.flags, 3u);  // bit 31 cleared, the others kept
    EXPECT_EQ(b.info.flags, 0u);
    EXPECT_EQ(a.info.previous, nullptr);
    EXPECT_EQ(a.info.next, &b.info);
    EXPECT_EQ(b.info.previous, &a.info);
    EXPECT_EQ(b.info.next, nullptr);
    ASSERT_EQ(ealDevStart(d), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 2; }));
    EXPECT_EQ(a.info.state, EAL_BUF_AT_DEVICE);
    EXPECT_EQ(a.info.completion, EAL_BUF_AT_DEVICE);
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(rec.waitBuffers(1));
    EXPECT_EQ(rec.buffers()[0].state, EAL_BUF_RETURNED_FULL);  // flag bit 0 still set
    EXPECT_EQ(a.info.completion, EAL_BUF_RETURNED_FULL);
    EXPECT_EQ(a.info.done, 100u);
    ASSERT_EQ(ealDevReset(d), 0u);
    ASSERT_EQ(rec.buffers().size(), 2u);
    EXPECT_EQ(rec.buffers()[1].state, EAL_BUF_RETURNED);
}
