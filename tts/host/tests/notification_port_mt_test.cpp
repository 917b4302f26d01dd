// Tests of NotificationPort: synchronisation results, retry spacing, abort, and notifications sent
// synchronously from a worker thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/notification_port.h"

namespace {

using Clock = std::chrono::steady_clock;

// A scripted client callback: answers from a list (then 0) and records each call.
struct Client {
    std::vector<int> answers;
    std::vector<std::int32_t> types;
    std::vector<std::uintptr_t> payloads;
    std::vector<Clock::time_point> times;
    std::atomic<int> calls{0};

    static int callback(void* handle, std::int32_t type, std::uintptr_t payload, std::uintptr_t cookie)
    {
        auto* c = static_cast<Client*>(handle);
        EXPECT_EQ(cookie, 77u);
        c->types.push_back(type);
        c->payloads.push_back(payload);
        c->times.push_back(Clock::now());
        int n = c->calls.fetch_add(1);
        return n < int(c->answers.size()) ? c->answers[n] : 0;
    }
};

class NotificationPortTest : public ::testing::Test {
protected:
    void SetUp() override { port.setCallback(&client, &Client::callback, 77, 0, nullptr); }
    NotificationPort port;
    Client client;
};

TEST_F(NotificationPortTest, NothingOutstandingReturnsTwoWithoutCallingBack)
{
    ASSERT_TRUE(port.notify(kNotifyIndexMark, 5));
    EXPECT_EQ(port.synchronize(), 2);
    EXPECT_EQ(port.poll(), 2);
    EXPECT_EQ(client.calls.load(), 0);
}

TEST_F(NotificationPortTest, DeliveryPausedReturnsOneOrSix)
{
    port.setPaused(true);
    EXPECT_EQ(port.synchronize(), 1);
    EXPECT_EQ(port.poll(), 6);
    port.setLastPosted(3);
    EXPECT_EQ(port.synchronize(), 1);
    EXPECT_EQ(port.poll(), 1);
}

TEST_F(NotificationPortTest, SynchronizeRunsNotificationsUntilTheLastRequestIsDone)
{
    port.setLastPosted(2);
    port.notify(kNotifyIndexMark, 10);
    port.notify(kNotifyRequestDone, 1);
    port.notify(kNotifyIndexMark, 11);
    port.notify(kNotifyRequestDone, 2);
    port.notify(kNotifyIndexMark, 12);
    EXPECT_EQ(port.synchronize(), 4);
    EXPECT_EQ(client.payloads, (std::vector<std::uintptr_t>{10, 11}));  // type 7 never reaches the callback
    EXPECT_EQ(port.lastCompleted(), 2u);
    EXPECT_EQ(port.synchronize(), 2);
}

TEST_F(NotificationPortTest, SynchronizeRetriesEvery30Ms)
{
    client.answers = {-1, -1, 0};
    port.setLastPosted(1);
    port.notify(kNotifyIndexMark, 1);
    port.notify(kNotifyRequestDone, 1);
    EXPECT_EQ(port.synchronize(), 4);
    ASSERT_EQ(client.calls.load(), 3);
    EXPECT_GE(client.times[1] - client.times[0], std::chrono::milliseconds(29));
    EXPECT_GE(client.times[2] - client.times[1], std::chrono::milliseconds(29));
}

TEST_F(NotificationPortTest, PollCallsOncePerPollUntilTaken)
{
    client.answers = {-1, -1, 0};
    port.setLastPosted(1);
    port.notify(kNotifyIndexMark, 1);
    port.notify(kNotifyRequestDone, 1);
    EXPECT_EQ(port.poll(), 3);
    EXPECT_EQ(client.calls.load(), 1);
    EXPECT_EQ(port.poll(), 3);
    EXPECT_EQ(client.calls.load(), 2);
    EXPECT_EQ(port.poll(), 3);  // taken now
    EXPECT_EQ(client.calls.load(), 3);
    EXPECT_EQ(port.poll(), 4);
    EXPECT_EQ(port.poll(), 2);
}

TEST_F(NotificationPortTest, AbortEndsSynchronizeAndPoll)
{
    client.answers = {-18, 0, -18};
    port.setLastPosted(1);
    port.notify(kNotifyIndexMark, 1);
    port.notify(kNotifyIndexMark, 2);
    port.notify(kNotifyIndexMark, 3);
    port.notify(kNotifyRequestDone, 1);
    EXPECT_EQ(port.synchronize(), -18);
    EXPECT_EQ(client.calls.load(), 1);
    EXPECT_EQ(port.poll(), -18);  // 2 taken, then 3 aborts
    EXPECT_EQ(client.calls.load(), 3);
    EXPECT_EQ(port.poll(), 4);
}

// awaitDelivery returns at once when nothing is outstanding, is woken by a notification from the worker,
// times out without one, and does not return early for a queue that poll would not run: delivery paused, or
// a notification the callback did not take (its retry is due after 30 ms).
TEST_F(NotificationPortTest, AwaitDeliveryWakesOnlyForWhatPollWouldRun)
{
    EXPECT_EQ(port.awaitDelivery(10000), 1);
    port.setLastPosted(1);
    EXPECT_EQ(port.awaitDelivery(20), 0);
    std::thread worker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        port.notify(kNotifyIndexMark, 4);
    });
    EXPECT_EQ(port.awaitDelivery(10000), 1);
    worker.join();
    client.answers = {-1, 0};
    EXPECT_EQ(port.poll(), 3);
    EXPECT_EQ(client.calls.load(), 1);
    const auto before = Clock::now();
    EXPECT_EQ(port.awaitDelivery(10000), 1);
    EXPECT_GE(Clock::now() - before, std::chrono::milliseconds(29));
    EXPECT_EQ(port.poll(), 3);
    EXPECT_EQ(client.calls.load(), 2);

    port.setPaused(true);
    port.notify(kNotifyIndexMark, 5);
    EXPECT_EQ(port.awaitDelivery(20), 0);
    port.setPaused(false);
    EXPECT_EQ(port.awaitDelivery(10000), 1);
    port.notify(kNotifyRequestDone, 1);
    EXPECT_EQ(port.poll(), 4);
    EXPECT_EQ(port.awaitDelivery(10000), 1);
}

TEST(NotificationPort, WithoutCallbackNotificationsAreConsumedSilently)
{
    NotificationPort port;
    port.setLastPosted(1);
    port.notify(kNotifyIndexMark, 1);
    port.notify(kNotifyAudioFailed, 0);
    port.notify(kNotifyRequestDone, 1);
    EXPECT_EQ(port.synchronize(), 4);
}

TEST_F(NotificationPortTest, PauseDropsQueuedAndPendingNotifications)
{
    client.answers = {-1};
    port.setLastPosted(1);
    port.notify(kNotifyIndexMark, 1);
    port.notify(kNotifyIndexMark, 2);
    EXPECT_EQ(port.poll(), 3);  // 1 pending
    port.pause();
    EXPECT_TRUE(port.notify(kNotifyIndexMark, 3));  // refused while paused, still reported as true
    port.resume();
    port.notify(kNotifyRequestDone, 1);
    EXPECT_EQ(port.poll(), 4);
    EXPECT_EQ(client.payloads, (std::vector<std::uintptr_t>{1}));
}

// A worker blocked in notifySync is released once the client runs the notification.
TEST_F(NotificationPortTest, NotifySyncWaitsForTheClient)
{
    port.setLastPosted(1);
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        EXPECT_TRUE(port.notifySync(kNotifySamplesReady, 400));
        returned = true;
        port.notify(kNotifyRequestDone, 1);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(port.synchronize(), 4);
    worker.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(client.payloads, (std::vector<std::uintptr_t>{400}));
}

// A notification that the client aborts in a poll is still completed, so its synchronous sender wakes.
TEST_F(NotificationPortTest, AbortInPollReleasesASynchronousSender)
{
    client.answers = {-18};
    port.setLastPosted(1);
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        port.notifySync(kNotifyPhonemeText, 9);
        returned = true;
    });
    int r = 3;
    while (client.calls.load() == 0) {
        r = port.poll();
        if (client.calls.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(r, -18);
    worker.join();
    EXPECT_TRUE(returned.load());
}

// A pause releases a worker waiting in notifySync.
TEST_F(NotificationPortTest, PauseReleasesASynchronousSender)
{
    port.setLastPosted(1);
    std::thread worker([&] { port.notifySync(kNotifySamplesReady, 1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    port.pause();
    worker.join();
    EXPECT_EQ(client.calls.load(), 0);
}

}  // namespace
