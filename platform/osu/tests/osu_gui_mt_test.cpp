// Messages to a main window on its own thread, and closing a program whose window runs a message loop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ce/system_test.h"
#include "osu/osu_gui.h"

namespace {

std::atomic<int> gCloses{0};
std::atomic<bool> gIgnoreClose{false};

LRESULT appProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_USER + 4) return w == 1 && l ? 17 : 0;
    if (m == WM_CLOSE) {
        ++gCloses;
        if (gIgnoreClose) return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// A window of class `cls` with the title `title` on a thread of its own that runs a message loop until the
// loop gets the quit message or the window is gone.
class AppThread {
public:
    AppThread(const char16_t* cls, const char16_t* title)
    {
        static bool registered = [] {
            for (const char16_t* name : {u"QuintaraGuiAppMainClass", u"OsuGuiMtApp"}) {
                WNDCLASSW wc{};
                wc.lpfnWndProc = appProc;
                wc.lpszClassName = name;
                if (!RegisterClassW(&wc)) return false;
            }
            return true;
        }();
        EXPECT_TRUE(registered);
        thread_ = std::thread([this, cls, title] {
            HWND h = CreateWindowExW(0, cls, title, 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
            window_ = h;
            MSG msg;
            while (IsWindow(h) && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        });
        while (!window_.load()) std::this_thread::yield();
    }
    ~AppThread()
    {
        if (IsWindow(window_.load())) PostMessageW(window_.load(), WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND window() const { return window_.load(); }

private:
    std::atomic<HWND> window_{nullptr};
    std::thread thread_;
};

TEST(OsuGuiThreads, SendsCrossToTheMainWindowThread)
{
    AppThread app(u"QuintaraGuiAppMainClass", u"Main");
    EXPECT_EQ(OsuGuiShowSpelling(u"abc"), 17);
    EXPECT_EQ(OsuGuiShowWCIS(), 0);
}

TEST(OsuGuiThreads, CloseApplicationOfAWindowThatCloses)
{
    gCloses = 0;
    gIgnoreClose = false;
    AppThread other(u"OsuGuiMtApp", u"Other");
    AppThread app(u"OsuGuiMtApp", u"Calendar");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OsuGuiCloseApplication(u"calendar"), 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(900));
    EXPECT_LT(elapsed, std::chrono::seconds(30));
    EXPECT_FALSE(IsWindow(app.window()));
    EXPECT_TRUE(IsWindow(other.window()));
    EXPECT_EQ(gCloses.load(), 1);
}

TEST(OsuGuiThreads, CloseApplicationPostsQuitWhenTheWindowStays)
{
    gCloses = 0;
    gIgnoreClose = true;
    AppThread app(u"OsuGuiMtApp", u"Stays");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(OsuGuiCloseApplication(u"Stays"), 0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The quit ends the program's loop, and with its thread the window: nothing is terminated.
    EXPECT_GE(elapsed, std::chrono::milliseconds(1900));
    EXPECT_FALSE(IsWindow(app.window()));
    EXPECT_EQ(gCloses.load(), 1);
    gIgnoreClose = false;
}

}  // namespace
