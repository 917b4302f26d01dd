// Tests of MessagePort and MessageThread: order, pause, flushed sends, the stop message and its gate.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "ce/errors.h"
#include "ce/kernel_test.h"
#include "support/test_worker.h"
#include "tts/base/host_alloc.h"
#include "tts/host/message_port.h"
#include "tts/host/message_thread.h"

using host_test::CallMessage;
using host_test::LogMessage;
using host_test::postOnce;
using host_test::sendOnce;
using host_test::TestWorker;

namespace {

TEST(MessageThread, MessagesRunInPostOrder)
{
    // Declared outside the inner block because the worker writes to both. The block's end destroys
    // the worker, so the log can then be read without the lock.
    std::vector<int> log;
    std::mutex lock;
    {
        TestWorker w;
        for (int i = 0; i < 200; ++i) ASSERT_EQ(postOnce(w, new LogMessage(&log, &lock, i)), 1);
        // The send returns after its message has run, and messages run in order, so the 200 posts
        // before it are done as well.
        ASSERT_EQ(sendOnce(w, new LogMessage(&log, &lock, 200)), 1);
    }
    ASSERT_EQ(log.size(), 201u);
    for (int i = 0; i <= 200; ++i) EXPECT_EQ(log[i], i);
}

TEST(MessageThread, SendReturnsAfterExecution)
{
    TestWorker w;
    std::atomic<bool> ran{false};
    EXPECT_EQ(sendOnce(w, new CallMessage([&] {
                           // The delay gives a send that returns too early time to be caught: ran
                           // is set at the very end of the callback.
                           std::this_thread::sleep_for(std::chrono::milliseconds(20));
                           ran = true;
                       })),
              1);
    EXPECT_TRUE(ran.load());
}

TEST(MessageThread, PostToPausedPortIsRefusedAndNeverRun)
{
    TestWorker w;
    std::atomic<int> runs{0};
    ASSERT_EQ(w.pause(), 1);
    EXPECT_EQ(postOnce(w, new CallMessage([&] { runs++; })), 2);
    EXPECT_EQ(sendOnce(w, new CallMessage([&] { runs++; })), 2);
    ASSERT_EQ(w.resume(), 1);
    // Adds 10 where the refused messages would add 1, so a refused message that ran after all
    // would show as 11 or 12. Being last in the queue, this send also waits for anything left
    // before it.
    EXPECT_EQ(sendOnce(w, new CallMessage([&] { runs += 10; })), 1);
    EXPECT_EQ(runs.load(), 10);
}

TEST(MessageThread, SendFlushedByAPauseReturnsTwo)
{
    TestWorker w;
    ORVEvent release(false);
    std::atomic<bool> blockerRunning{false};
    std::atomic<bool> flushedRan{false};
    // Occupies the worker until release is signalled, so that the next send cannot be executed and
    // has to wait in the queue.
    ASSERT_EQ(postOnce(w, new CallMessage([&] {
                           blockerRunning = true;
                           release.wait(-1);
                       })),
              1);
    while (!blockerRunning.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Starts at -1, which differs from the results 0, 1 and 2 that sends give in these tests.
    std::atomic<int> sendResult{-1};
    std::thread sender([&] { sendResult = sendOnce(w, new CallMessage([&] { flushedRan = true; })); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the send is queued behind the blocker (or refused)
    // Runs on its own thread because pause waits for the blocker, which this thread releases
    // further down; called here directly, it would wait forever.
    std::thread pauser([&] { w.pause(); });  // flushes, then waits for the blocker
    // Joined before the release is signalled: the sender must come back through the flush alone,
    // while the blocker is still running.
    sender.join();
    EXPECT_EQ(sendResult.load(), 2);
    release.signal();
    pauser.join();
    ASSERT_EQ(w.resume(), 1);
    // Shows that the port works again after the pause, and lets a message wrongly left in the
    // queue run before flushedRan is checked.
    EXPECT_EQ(sendOnce(w, new CallMessage([] {})), 1);
    EXPECT_FALSE(flushedRan.load());
}

TEST(MessageThread, PauseWaitsForTheMessageInExecution)
{
    TestWorker w;
    std::atomic<bool> started{false}, finished{false};
    // The test waits for started before it pauses. A pause that came earlier could flush the
    // message unrun, and finished would stay false.
    ASSERT_EQ(postOnce(w, new CallMessage([&] {
                           started = true;
                           std::this_thread::sleep_for(std::chrono::milliseconds(50));
                           finished = true;
                       })),
              1);
    while (!started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(w.pause(), 1);
    EXPECT_TRUE(finished.load());
    w.resume();
}

TEST(MessageThread, RequestStopTwiceSendsOneStopMessage)
{
    TestWorker w;
    w.requestStop();
    w.requestStop();
    EXPECT_EQ(w.waitForExit(), 1);
    // A request after the thread has ended must not add a message either, so the count is read
    // after this third call.
    w.requestStop();
    EXPECT_EQ(w.stopMessages.load(), 1);
    EXPECT_EQ(w.state(), ORVThread::kEnded);
}

// Without memory for the stop message the thread still ends: its owner may free it at once afterwards.
TEST(MessageThread, StopWithoutMemoryForTheStopMessageStillEndsTheThread)
{
    auto w = std::make_unique<TestWorker>();
    // Set after the worker is built and lifted right after requestStop, so that the shortage hits
    // the stop request and not the allocations around it.
    tts::host::hostFailAllocationsAfter(0);
    w->requestStop();
    tts::host::hostFailAllocationsAfter(-1);
    EXPECT_EQ(w->waitForExit(), 1);
    EXPECT_EQ(w->state(), ORVThread::kEnded);
    EXPECT_EQ(w->stopMessages.load(), 0);  // the flag ended it, not a message
    w.reset();  // nothing runs on in the freed object
}

TEST(MessageThread, PostsAfterAStopAreRefused)
{
    TestWorker w;
    w.requestStop();
    std::atomic<int> runs{0};
    // After a stop the answer is 0, whereas a paused port answers 2; pause itself is refused with
    // 0 too.
    EXPECT_EQ(postOnce(w, new CallMessage([&] { runs++; })), 0);
    EXPECT_EQ(w.pause(), 0);
    EXPECT_EQ(w.waitForExit(), 1);
    EXPECT_EQ(runs.load(), 0);
}

TEST(MessageThread, StopOfAPausedThreadStillEnds)
{
    TestWorker w;
    ASSERT_EQ(w.pause(), 1);
    // The stop gets through a port that refuses ordinary posts while paused, and it arrives as a
    // message, as the count of 1 shows.
    w.requestStop();
    EXPECT_EQ(w.waitForExit(), 1);
    EXPECT_EQ(w.stopMessages.load(), 1);
}

TEST(MessageThread, MessagesQueuedBeforeTheStopRun)
{
    std::vector<int> log;
    std::mutex lock;
    auto w = std::make_unique<TestWorker>();
    for (int i = 0; i < 50; ++i) postOnce(*w, new LogMessage(&log, &lock, i));
    // Unlike a pause, which drops what is queued, a stop lets the 50 earlier messages run first.
    // The join also makes it correct to read the log without its lock.
    w.reset();  // the destructor stops and joins
    EXPECT_EQ(log.size(), 50u);
}

// Every message admitted concurrently with a stop is either refused (0) or executed; no synchronous sender
// is left waiting for a message queued behind the stop message.
TEST(MessageThread, StopGateIsAtomicAgainstConcurrentPostsAndSends)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto w = std::make_unique<TestWorker>();
        std::atomic<int> executed{0}, accepted{0};
        // Holds the four clients back until all of them exist, so that their calls overlap with
        // each other and with the stop.
        std::atomic<bool> go{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < 4; ++c) {
            clients.emplace_back([&, c] {
                while (!go.load()) std::this_thread::yield();
                for (int i = 0; i < 30; ++i) {
                    auto* m = new CallMessage([&] { executed++; });
                    // Odd clients send and even ones post, so both paths meet the stop in each
                    // round.
                    int r = (c % 2) ? sendOnce(*w, m) : postOnce(*w, m);
                    if (r == 1) accepted++;
                    if (c % 2) {
                        // The result 2 belongs to a pause, and nothing pauses here; a send caught
                        // by the stop must give 0 or 1.
                        ASSERT_NE(r, 2);
                    }
                }
            });
        }
        go = true;
        // Moves the stop through the clients' work: 0, 200, 400, 600 and 800 microseconds,
        // repeated every five rounds.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
        w->requestStop();
        for (auto& t : clients) t.join();
        // Accepted posts may still be queued when the clients have finished, so the counts are
        // compared after the thread has ended.
        EXPECT_EQ(w->waitForExit(), 1);
        EXPECT_EQ(executed.load(), accepted.load());
    }
}

TEST(MessagePort, ReceiveWithoutWaitOnEmptyPortGivesNone)
{
    MessagePort port;
    // A marker that is not dereferenced. An empty port still returns 1 and sets the pointer to
    // null, so the receiver must test the message and not the result.
    SynthMessage* m = reinterpret_cast<SynthMessage*>(1);
    EXPECT_EQ(port.receive(&m, true, nullptr), 1);
    EXPECT_EQ(m, nullptr);
}

TEST(MessagePort, FlushDropsQueueReferences)
{
    MessagePort port;
    std::atomic<int> runs{0};
    auto* a = new CallMessage([&] { runs++; });
    // Keeps the message alive past the flush, so that its count can be read afterwards; without
    // this reference the flush would free it.
    a->addRef();
    ASSERT_EQ(port.post(a), 1);
    port.flush();
    EXPECT_EQ(a->release(), 0u);  // only the sender's reference was left
    SynthMessage* m = nullptr;
    EXPECT_EQ(port.receive(&m, true, nullptr), 1);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(runs.load(), 0);
}

// A post whose wake-up of the receiver fails is taken back: the port is as before and the caller still owns
// the message; the messages queued before it stay, in order.
TEST(MessagePort, APostThatCannotWakeTheReceiverIsTakenBack)
{
    MessagePort port;
    std::vector<int> runs;
    auto* first = new CallMessage([&] { runs.push_back(1); });
    auto* second = new CallMessage([&] { runs.push_back(2); });
    first->addRef();
    second->addRef();
    ASSERT_EQ(port.post(first), 1);
    // Set after the first post, so that only the second one meets the failing SetEvent, and
    // cleared before receive is called.
    ceTestFailCall("SetEvent", ERROR_INVALID_HANDLE);
    EXPECT_EQ(port.post(second), 0);
    ceTestClearFaults();
    SynthMessage* m = nullptr;
    ASSERT_EQ(port.receive(&m, true, nullptr), 1);
    ASSERT_EQ(m, first);
    m->execute();
    // Gives back the reference that came with the received message; the test's own reference to
    // first is released further down and must be the last.
    m->release();
    EXPECT_EQ(port.receive(&m, true, nullptr), 1);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(second->release(), 0u);  // only the caller's reference was left
    EXPECT_EQ(first->release(), 0u);
    EXPECT_EQ(runs, std::vector<int>{1});
}

}  // namespace
