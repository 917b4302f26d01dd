// Windows and messages across threads: sends block until the owner handles them, replies cross, timers fire.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ce/system_test.h"
#include "ce/window.h"

namespace {

std::atomic<int> gSeen{0};

LRESULT testProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER + 1) return static_cast<LRESULT>(w * 10 + l);
    if (m == WM_USER + 2) {
        ++gSeen;
        return 0;
    }
    if (m == WM_CLOSE) DestroyWindow(h);
    if (m == WM_DESTROY) PostQuitMessage(7);
    return 0;
}

void registerOnce()
{
    static bool done = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = testProc;
        wc.lpszClassName = u"MtTestClass";
        return RegisterClassW(&wc) != 0;
    }();
    ASSERT_TRUE(done);
}

// Runs a window with a message loop on its own thread until the window is closed.
class WindowThread {
public:
    explicit WindowThread(const char16_t* title)
    {
        registerOnce();
        thread_ = std::thread([this, title] {
            HWND h = CreateWindowExW(0, u"MtTestClass", title, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
            window_.store(h);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
            exitCode_ = static_cast<int>(msg.wParam);
        });
        while (!window_.load()) std::this_thread::yield();
    }
    ~WindowThread()
    {
        if (!thread_.joinable()) return;
        if (IsWindow(window_.load())) PostMessageW(window_.load(), WM_CLOSE, 0, 0);
        thread_.join();
    }
    HWND window() const { return window_.load(); }
    void join() { thread_.join(); }
    int exitCode() const { return exitCode_; }

private:
    std::atomic<HWND> window_{nullptr};
    std::thread thread_;
    int exitCode_ = -1;
};

TEST(WindowMessages, SendAcrossThreadsReturnsTheProcedureResult)
{
    WindowThread t(u"Sender target");
    EXPECT_EQ(SendMessageW(t.window(), WM_USER + 1, 4, 2), 42);
    EXPECT_EQ(FindWindowW(u"mttestclass", u"SENDER TARGET"), t.window());
}

TEST(WindowMessages, ManyThreadsSendAndPostToOneWindow)
{
    gSeen = 0;
    WindowThread t(u"Busy");
    std::vector<std::thread> senders;
    std::atomic<int> ok{0};
    for (int i = 0; i < 8; ++i) {
        senders.emplace_back([&, i] {
            for (int k = 0; k < 50; ++k) {
                if (SendMessageW(t.window(), WM_USER + 1, static_cast<WPARAM>(i), k) == i * 10 + k) ++ok;
                PostMessageW(t.window(), WM_USER + 2, 0, 0);
            }
        });
    }
    for (auto& s : senders) s.join();
    EXPECT_EQ(ok.load(), 400);
    // Posts are handled in order, so all of them come before the close posted last.
    PostMessageW(t.window(), WM_CLOSE, 0, 0);
    t.join();
    EXPECT_EQ(gSeen.load(), 400);
    EXPECT_EQ(t.exitCode(), 7);
}

TEST(WindowMessages, SendToAWindowWhoseThreadEndsReturnsZero)
{
    registerOnce();
    std::atomic<HWND> window{nullptr};
    std::atomic<bool> release{false};
    std::thread owner([&] {
        window = CreateWindowExW(0, u"MtTestClass", u"Short", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        while (!release) std::this_thread::yield();  // never pumps: the send waits until the thread ends
    });
    while (!window.load()) std::this_thread::yield();
    std::thread sender([&] { EXPECT_EQ(SendMessageW(window.load(), WM_USER + 1, 1, 1), 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
    owner.join();
    sender.join();
    EXPECT_FALSE(IsWindow(window.load()));
}

TEST(WindowTimers, TimerSetFromAnotherThreadFiresOnTheOwner)
{
    registerOnce();
    HWND h = CreateWindowExW(0, u"MtTestClass", u"Timed", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    std::thread([h] { EXPECT_EQ(SetTimer(h, 5, 30, nullptr), 5u); }).join();
    MSG msg;
    ASSERT_EQ(GetMessageW(&msg, h, 0, 0), TRUE);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_TRUE(KillTimer(h, 5));
    EXPECT_FALSE(PeekMessageW(&msg, h, 0, 0, PM_REMOVE));
    DestroyWindow(h);
    PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

}  // namespace
