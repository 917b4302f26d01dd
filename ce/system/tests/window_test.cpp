// Windows and messages on one thread: classes, retrieval order and filters, quit, timers, destruction.
#include <gtest/gtest.h>

#include <vector>

#include "ce/system_test.h"
#include "ce/window.h"

namespace {

std::vector<UINT> gHandled;
int gTimerCalls = 0;

LRESULT recordProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    gHandled.push_back(m);
    if (m == WM_USER + 7) return static_cast<LRESULT>(w + static_cast<WPARAM>(l));
    return DefWindowProcW(h, m, w, l);
}

LRESULT refuseProc(HWND, UINT m, WPARAM, LPARAM) { return m == WM_CREATE ? -1 : 0; }

void timerProc(HWND, UINT, UINT_PTR, DWORD) { ++gTimerCalls; }

class Windows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = recordProc;
        wc.lpszClassName = u"RecordClass";
        ASSERT_NE(RegisterClassW(&wc), 0);
        EXPECT_EQ(RegisterClassW(&wc), 0);
        EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
        wc.lpfnWndProc = refuseProc;
        wc.lpszClassName = u"RefuseClass";
        ASSERT_NE(RegisterClassW(&wc), 0);
    }
    void SetUp() override
    {
        gHandled.clear();
        window = CreateWindowExW(0, u"recordclass", u"Recorder", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        if (IsWindow(window)) DestroyWindow(window);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    }
    HWND window = nullptr;
};

TEST_F(Windows, CreateFindTitleAndDestroy)
{
    EXPECT_EQ(gHandled, std::vector<UINT>{WM_CREATE});
    EXPECT_EQ(FindWindowW(u"RECORDCLASS", nullptr), window);
    EXPECT_EQ(FindWindowW(nullptr, u"recorder"), window);
    EXPECT_EQ(FindWindowW(u"RecordClass", u"Other"), nullptr);
    char16_t title[4];
    EXPECT_EQ(GetWindowTextW(window, title, 4), 3);
    EXPECT_EQ(std::u16string(title), u"Rec");
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(window, &pid), 0u);
    EXPECT_NE(pid, 0u);
    EXPECT_EQ(CreateWindowExW(0, u"RefuseClass", u"x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateWindowExW(0, u"NoClass", u"x", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(gHandled.back(), WM_DESTROY);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Windows, PostedMessagesComeInOrderThenQuit)
{
    PostQuitMessage(5);
    ASSERT_TRUE(PostMessageW(window, WM_USER + 1, 1, 0));
    ASSERT_TRUE(PostMessageW(nullptr, WM_USER + 2, 2, 0));  // a thread message
    ASSERT_TRUE(PostMessageW(window, WM_USER + 3, 3, 0));
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, window, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2);
    EXPECT_EQ(msg.hwnd, nullptr);
    std::vector<WPARAM> order;
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        order.push_back(msg.wParam);
        DispatchMessageW(&msg);
    }
    EXPECT_EQ(order, (std::vector<WPARAM>{1, 3}));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // the quit request was taken
}

TEST_F(Windows, SendOnTheOwnThreadCallsTheProcedure)
{
    ceTestLogMessages(true);
    EXPECT_EQ(SendMessageW(window, WM_USER + 7, 40, 2), 42);
    auto log = ceTestMessageLog();
    ceTestLogMessages(false);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(log[0].sent);
    EXPECT_EQ(SendMessageW(nullptr, WM_USER, 0, 0), 0);
}

TEST_F(Windows, TimersAreLowPriorityAndRepeat)
{
    ASSERT_EQ(SetTimer(window, 9, 10, nullptr), 9u);
    ASSERT_TRUE(PostMessageW(window, WM_USER + 1, 0, 0));
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, window, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1);  // posted messages first
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(GetMessageW(&msg, window, 0, 0));
        EXPECT_EQ(msg.message, WM_TIMER);
        EXPECT_EQ(msg.wParam, 9u);
    }
    EXPECT_TRUE(KillTimer(window, 9));
    EXPECT_FALSE(KillTimer(window, 9));
    gTimerCalls = 0;
    UINT_PTR id = SetTimer(nullptr, 0, 10, timerProc);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_TIMER);
    DispatchMessageW(&msg);
    EXPECT_EQ(gTimerCalls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(Windows, DestroyingAWindowDropsItsMessagesAndTimers)
{
    PostMessageW(window, WM_USER + 1, 0, 0);
    SetTimer(window, 1, 10, nullptr);
    DestroyWindow(window);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(GetMessageW(&msg, window, 0, 0), -1);
}

TEST_F(Windows, CloseThroughTheDefaultProcedure)
{
    PostMessageW(window, WM_CLOSE, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessageW(&msg);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Windows, ForegroundEnumerationAndKeyStrokes)
{
    EXPECT_TRUE(SetForegroundWindow(window));
    EXPECT_EQ(GetForegroundWindow(), window);
    std::vector<HWND> seen;
    EXPECT_TRUE(EnumWindows(
        [](HWND h, LPARAM l) {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return FALSE;  // stop at once: still reported as a finished enumeration
        },
        reinterpret_cast<LPARAM>(&seen)));
    EXPECT_EQ(seen.size(), 1u);
    ceTestClearKeystrokes();
    keybd_event(65, 0, KEYEVENTF_SILENT, 0);
    keybd_event(65, 0, KEYEVENTF_SILENT | KEYEVENTF_KEYUP, 0);
    auto keys = ceTestKeystrokes();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].flags, 6u);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    ASSERT_TRUE(PeekMessageW(&msg, window, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYUP);
    EXPECT_EQ(msg.wParam, 65u);
    DestroyWindow(window);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

// Activation: WM_ACTIVATE to the window losing it and then to the one gaining it, each naming the other; a
// visible child takes no activation; an active owned window gives it back to its owner when destroyed.
struct Activation {
    HWND window;
    WPARAM state;
    HWND other;
    bool operator==(const Activation&) const = default;
};
std::vector<Activation> gActivations;

LRESULT activationProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_ACTIVATE) gActivations.push_back({h, w, reinterpret_cast<HWND>(l)});
    return DefWindowProcW(h, m, w, l);
}

TEST_F(Windows, ActivationTellsTheWindowsThatLoseAndGainIt)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = activationProc;
    wc.lpszClassName = u"ActivationClass";
    RegisterClassW(&wc);
    gActivations.clear();
    const auto make = [](DWORD style, HWND parent) {
        return CreateWindowExW(0, u"ActivationClass", u"", style, 0, 0, 1, 1, parent, nullptr, nullptr, nullptr);
    };
    HWND first = make(WS_VISIBLE, nullptr);
    EXPECT_EQ(GetForegroundWindow(), first);
    HWND second = make(0, nullptr);  // not visible: not activated
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(SetActiveWindow(second), first);
    EXPECT_EQ(gActivations,
              (std::vector<Activation>{
                  {first, WA_ACTIVE, nullptr}, {first, WA_INACTIVE, second}, {second, WA_ACTIVE, first}}));
    gActivations.clear();
    EXPECT_TRUE(SetForegroundWindow(second));  // already active: nothing is sent
    HWND child = make(WS_CHILD | WS_VISIBLE, second);
    HWND plain = make(WS_VISIBLE, second);  // a parent without WS_POPUP: a child too
    EXPECT_EQ(GetForegroundWindow(), second);
    EXPECT_TRUE(gActivations.empty());
    EXPECT_EQ(GetAncestor(child, GA_ROOT), second);
    EXPECT_EQ(GetAncestor(plain, GA_PARENT), second);
    EXPECT_EQ(GetAncestor(second, GA_ROOT), second);
    EXPECT_EQ(GetAncestor(second, GA_PARENT), nullptr);
    // An owned pop-up: active when shown, its owner active again when it goes.
    HWND popup = make(WS_POPUP | WS_VISIBLE, second);
    EXPECT_EQ(GetAncestor(popup, GA_ROOT), popup);
    EXPECT_EQ(FindWindowW(u"ActivationClass", nullptr), first);  // top-level windows, in creation order
    DestroyWindow(popup);
    EXPECT_EQ(GetForegroundWindow(), second);
    EXPECT_EQ(gActivations,
              (std::vector<Activation>{
                  {second, WA_INACTIVE, popup}, {popup, WA_ACTIVE, second}, {second, WA_ACTIVE, nullptr}}));
    DestroyWindow(second);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_FALSE(IsWindow(child));
    DestroyWindow(first);
}

TEST_F(Windows, QueueLimit)
{
    int posted = 0;
    while (PostMessageW(window, WM_USER, 0, 0)) ++posted;
    EXPECT_EQ(posted, 10000);
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
}

}  // namespace
