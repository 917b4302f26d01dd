// Tests of the window form of NotificationPort: announcements posted to the client's window, removed as
// notifications run, and the 30 ms retry timer of a poll.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ce/window.h"
#include "core/notification_port.h"

namespace {

// Runs a NotificationPort against a real window whose messages the tests read by hand, with no
// message loop. Each test queues notifications with notify and runs them through synchronize or
// poll, which hand index marks to callback. The port posts kAnnounce with the cookie in wParam, so
// the tests count messages to see what was announced or withdrawn. SetUp must create the window
// before it gives it to the port, and it clears the counters that callback shares with the tests.
constexpr UINT kAnnounce = WM_USER + 50;
constexpr std::uintptr_t kCookie = 5;

LRESULT windowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

int gAnswer = 0;
int gCalls = 0;
int callback(void*, std::int32_t, std::uintptr_t, std::uintptr_t)
{
    ++gCalls;
    return gAnswer;
}

class NotificationWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = windowProc;
        wc.lpszClassName = u"TtsHostNotifyTest";
        RegisterClassW(&wc);
        window =
            CreateWindowExW(0, u"TtsHostNotifyTest", u"notify", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        gAnswer = 0;
        gCalls = 0;
        port.setCallback(nullptr, callback, kCookie, kAnnounce, window);
    }
    void TearDown() override
    {
        DestroyWindow(window);
        UnregisterClassW(u"TtsHostNotifyTest", nullptr);
    }
    // Takes the messages off the queue while counting them, so a second call counts only what was
    // posted since. The filter on a single message leaves timer messages where they are.
    int waiting(UINT message)
    {
        int n = 0;
        MSG m;
        while (PeekMessageW(&m, window, message, message, PM_REMOVE)) {
            EXPECT_EQ(m.wParam, kCookie);
            ++n;
        }
        return n;
    }
    // True when a WM_TIMER of the port's timer arrives within `ms`.
    bool timerWithin(int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        MSG m;
        while (std::chrono::steady_clock::now() < end) {
            // The wParam of a WM_TIMER is the timer's id, and the port's timer uses the cookie as
            // its id. PeekMessageW does not block, hence the short sleep between tries.
            if (PeekMessageW(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE) && m.wParam == kCookie) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    HWND window = nullptr;
    NotificationPort port;
};

TEST_F(NotificationWindowTest, EachNotificationIsAnnouncedWithTheCookie)
{
    port.notify(kNotifyIndexMark, 1);
    port.notify(kNotifyIndexMark, 2);
    EXPECT_EQ(waiting(kAnnounce), 2);
}

TEST_F(NotificationWindowTest, SynchronizeRemovesTheAnnouncementsItRuns)
{
    port.setLastPosted(1);
    port.notify(kNotifyIndexMark, 1);
    port.notify(kNotifyRequestDone, 1);
    EXPECT_EQ(port.synchronize(), 4);
    // Only the index mark reaches the callback; the completion shows as the result 4.
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(waiting(kAnnounce), 0);
}

TEST_F(NotificationWindowTest, PollRetryRunsOnTheWindowTimer)
{
    // With -1 the callback refuses the mark, so it stays queued and the next poll offers it again:
    // two polls make two calls, and the third, answered with 0, takes it.
    gAnswer = -1;
    port.setLastPosted(1);
    port.notify(kNotifyIndexMark, 1);
    EXPECT_EQ(port.poll(), 3);
    EXPECT_TRUE(timerWithin(2000));
    EXPECT_EQ(port.poll(), 3);
    EXPECT_EQ(gCalls, 2);
    gAnswer = 0;
    EXPECT_EQ(port.poll(), 3);  // taken: the timer stops
    EXPECT_EQ(gCalls, 3);
    MSG m;
    // Stopping a timer does not remove a WM_TIMER already in the queue, so old ones are drained
    // first. The 150 ms wait then spans five periods of 30 ms.
    while (PeekMessageW(&m, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {}
    EXPECT_FALSE(timerWithin(150));
}

TEST_F(NotificationWindowTest, PauseDropsNotificationsAndTheirAnnouncements)
{
    port.setLastPosted(1);
    port.notify(kNotifyIndexMark, 1);
    port.notify(kNotifyIndexMark, 2);
    port.pause();
    EXPECT_EQ(waiting(kAnnounce), 0);
    port.resume();
    port.notify(kNotifyRequestDone, 1);
    EXPECT_EQ(port.synchronize(), 4);
    EXPECT_EQ(gCalls, 0);
}

TEST_F(NotificationWindowTest, UnpausingDeliveryAnnouncesSoThatTheClientPolls)
{
    port.setPaused(true);
    port.setPaused(false);
    EXPECT_EQ(waiting(kAnnounce), 1);
}

TEST_F(NotificationWindowTest, FailedAnnouncementLeavesTheQueueAsBefore)
{
    port.setLastPosted(1);
    port.notify(kNotifyIndexMark, 1);
    HWND gone = window;
    DestroyWindow(window);
    port.setCallback(nullptr, callback, kCookie, kAnnounce, gone);
    EXPECT_FALSE(port.notify(kNotifyIndexMark, 2));
    // Message 0 and a null window turn announcements off, so the completion can be queued although
    // the window is gone.
    port.setCallback(nullptr, callback, kCookie, 0, nullptr);
    port.notify(kNotifyRequestDone, 1);
    EXPECT_EQ(port.synchronize(), 4);
    EXPECT_EQ(gCalls, 1);  // only the first one was queued
    // TearDown destroys the fixture's window, so it needs a live one again.
    window = CreateWindowExW(0, u"TtsHostNotifyTest", u"notify", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
