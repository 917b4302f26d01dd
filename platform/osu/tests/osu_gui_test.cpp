// Messages to the main window, key strokes, the program search, starting and closing programs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "ce/shell.h"
#include "ce/system_test.h"
#include "osu/osu_gui.h"
#include "ce_testing/temp_env.h"

namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Received> gReceived;
LRESULT gRefreshAnswer = 1;

LRESULT mainProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_CREATE || m == WM_DESTROY) return 0;
    gReceived.push_back({m, w, l});
    switch (m) {
    case WM_USER + 4: return 41;
    case WM_USER + 5: return 51;
    case WM_USER + 6: return 1;
    case WM_USER + 11: return gRefreshAnswer;
    default: return DefWindowProcW(h, m, w, l);
    }
}

LRESULT otherProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

void registerClasses()
{
    static bool done = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = mainProc;
        wc.lpszClassName = u"QuintaraGuiAppMainClass";
        WNDCLASSW other{};
        other.lpfnWndProc = otherProc;
        other.lpszClassName = u"OsuGuiTestOther";
        return RegisterClassW(&wc) != 0 && RegisterClassW(&other) != 0;
    }();
    ASSERT_TRUE(done);
}

// Takes every posted message of the calling thread off its queue and hands it to its window.
void drain()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

class OsuGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerClasses();
        gReceived.clear();
        gRefreshAnswer = 1;
        ceTestLogMessages(true);
    }
    void TearDown() override
    {
        if (IsWindow(main_)) DestroyWindow(main_);
        if (IsWindow(other_)) DestroyWindow(other_);
        drain();
        ceTestLogMessages(false);
    }
    void createMain()
    {
        main_ = CreateWindowExW(0, u"QuintaraGuiAppMainClass", u"Any title", 0, 0, 0, 240, 320, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(main_, nullptr);
    }
    HWND main_ = nullptr;
    HWND other_ = nullptr;
};

TEST_F(OsuGui, EveryMessageFunctionWithoutMainWindowGivesMinusFour)
{
    int record = 0;
    EXPECT_EQ(OsuGuiShowWCIS(), -4);
    EXPECT_EQ(OsuGuiShowSpelling(u"abc"), -4);
    EXPECT_EQ(OsuGuiHideSpelling(), -4);
    EXPECT_EQ(OsuGuiRecordWaveFile(u"\\x.wav"), -4);
    EXPECT_EQ(OsuGuiStartRecording(), -4);
    EXPECT_EQ(OsuGuiShowOptions(), -4);
    EXPECT_EQ(OsuGuiShowWelcome(), -4);
    EXPECT_EQ(OsuGuiRefreshWCIS(), -4);
    EXPECT_EQ(OsuGuiDisplayInfo(reinterpret_cast<_PIMDATASERVICERQST*>(&record)), -4);
    EXPECT_EQ(OsuGuiRefreshOptions(), -4);
    EXPECT_EQ(OsuGuiShowHelp(0), -4);
    EXPECT_EQ(OsuGuiShowHelp(1), -4);  // no foreground window either
    EXPECT_EQ(OsuGuiCloseKaln(), -4);
    EXPECT_TRUE(ceTestMessageLog().empty());
}

TEST_F(OsuGui, MessagesReachTheMainWindow)
{
    createMain();
    const char16_t* text = u"spell";
    const char16_t* file = u"\\audreply.wav";
    int record = 0;
    EXPECT_EQ(OsuGuiShowWCIS(), 0);
    EXPECT_EQ(OsuGuiShowSpelling(text), 41);
    EXPECT_EQ(OsuGuiHideSpelling(), 0);
    EXPECT_EQ(OsuGuiRecordWaveFile(file), 51);
    EXPECT_EQ(OsuGuiStartRecording(), 1);
    EXPECT_EQ(OsuGuiShowOptions(), 0);
    EXPECT_EQ(OsuGuiShowWelcome(), 0);
    EXPECT_EQ(OsuGuiRefreshWCIS(), 0);
    EXPECT_EQ(OsuGuiDisplayInfo(reinterpret_cast<_PIMDATASERVICERQST*>(&record)), 0);
    EXPECT_EQ(OsuGuiRefreshOptions(), 0);
    gRefreshAnswer = 0;
    EXPECT_EQ(OsuGuiRefreshOptions(), -1);
    EXPECT_EQ(OsuGuiShowHelp(0), 0);
    struct Expected {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool sent;
    } expected[] = {
        {WM_USER + 3, 0, 0, false},
        {WM_USER + 4, 1, reinterpret_cast<LPARAM>(text), true},
        {WM_USER + 4, 0, 0, false},
        {WM_USER + 5, 0, reinterpret_cast<LPARAM>(file), true},
        {WM_USER + 6, 0, 0, true},
        {WM_USER + 7, 0, 0, false},
        {WM_USER + 8, 0, 0, false},
        {WM_USER + 9, 0, 0, false},
        {WM_USER + 10, 0, reinterpret_cast<LPARAM>(&record), false},
        {WM_USER + 11, 0, 0, true},
        {WM_USER + 11, 0, 0, true},
        {WM_HELP, 0, 0, false},
    };
    auto log = ceTestMessageLog();
    ASSERT_EQ(log.size(), std::size(expected));
    for (std::size_t i = 0; i < log.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].hwnd, main_);
        EXPECT_EQ(log[i].message, expected[i].message);
        EXPECT_EQ(log[i].wParam, expected[i].wParam);
        EXPECT_EQ(log[i].lParam, expected[i].lParam);
        EXPECT_EQ(log[i].sent, expected[i].sent);
    }
    // The posted ones arrive when the window's thread takes them.
    gReceived.clear();
    drain();
    ASSERT_EQ(gReceived.size(), 7u);
    EXPECT_EQ(gReceived[0].message, WM_USER + 3u);
    EXPECT_EQ(gReceived[5].lParam, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(gReceived[6].message, WM_HELP);
    EXPECT_EQ(OsuGuiCloseKaln(), 0);
    log = ceTestMessageLog();
    ASSERT_EQ(log.size(), std::size(expected) + 1);
    EXPECT_EQ(log.back().hwnd, main_);
    EXPECT_EQ(log.back().message, WM_CLOSE);
    EXPECT_EQ(log.back().wParam, 0u);
    EXPECT_EQ(log.back().lParam, 0);
    EXPECT_FALSE(log.back().sent);
    drain();
    EXPECT_FALSE(IsWindow(main_));  // WM_CLOSE reached the default procedure
}

TEST_F(OsuGui, HelpWithFlagGoesToTheForegroundWindow)
{
    createMain();
    other_ =
        CreateWindowExW(0, u"OsuGuiTestOther", u"Calendar", WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(GetForegroundWindow(), other_);
    ceTestLogMessages(true);  // the log starts after the windows' activation
    EXPECT_EQ(OsuGuiShowHelp(1), 0);
    auto log = ceTestMessageLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].hwnd, other_);
    EXPECT_EQ(log[0].message, WM_HELP);
}

TEST_F(OsuGui, KeystrokesPressAsOftenAsAsked)
{
    ceTestClearKeystrokes();
    EXPECT_EQ(OsuGuiKeystroke(40, 3, nullptr), 0);
    EXPECT_EQ(OsuPowerOff(), 0);
    EXPECT_EQ(OsuGuiKeystroke(13, 0, nullptr), 0);
    auto keys = ceTestKeystrokes();
    ASSERT_EQ(keys.size(), 8u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(keys[2 * i].virtualKey, 40);
        EXPECT_EQ(keys[2 * i].flags, 4u);
        EXPECT_EQ(keys[2 * i + 1].flags, 6u);
    }
    EXPECT_EQ(keys[6].virtualKey, 223);
    EXPECT_EQ(keys[6].flags, 4u);
    EXPECT_EQ(keys[7].flags, 6u);
}

TEST_F(OsuGui, KeystrokeToAWindowBringsItForward)
{
    createMain();
    other_ = CreateWindowExW(0, u"OsuGuiTestOther", u"Dialog", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ceTestClearKeystrokes();
    EXPECT_EQ(OsuGuiKeystroke(13, 1, other_), 0);
    EXPECT_EQ(GetForegroundWindow(), other_);
    EXPECT_EQ(ceTestKeystrokes().size(), 2u);
    auto log = ceTestMessageLog();  // the strokes reach the foreground window, after its activation
    std::erase_if(log, [](const CeTestMessage& m) { return m.message == WM_ACTIVATE; });
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].message, WM_KEYDOWN);
    EXPECT_EQ(log[1].message, WM_KEYUP);
    EXPECT_EQ(log[1].wParam, 13u);
}

TEST_F(OsuGui, CursorHandsBackThePreviousOne)
{
    HCURSOR wait = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(32514));
    HCURSOR arrow = reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(32512));
    OsuGuiSetCursor(arrow, nullptr);
    HCURSOR previous = nullptr;
    EXPECT_EQ(OsuGuiSetCursor(wait, &previous), 0);
    EXPECT_EQ(previous, arrow);
    EXPECT_EQ(ceTestCurrentCursor(), wait);
}

class ProgramSearch : public ::testing::Test {
protected:
    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};

    std::pair<std::int32_t, std::u16string> find(const char16_t* folder, const char16_t* program,
                                                 std::uint32_t capacity = 260)
    {
        char16_t result[300] = u"junk";
        std::int32_t rc = OsuGuiGetProgramExecutable(folder, program, capacity, result);
        return {rc, result};
    }
};

TEST_F(ProgramSearch, FindsByNameWithExtensionAndDepth)
{
    dir.write("Start/Calc.lnk", "");
    dir.write("Start/Notes.txt", "");
    dir.write("Start/Games/Cards/Solitaire.EXE", "");
    dir.write("Start/Tools", "");
    EXPECT_EQ(find(u"\\Start", u"Calc"), std::make_pair(0, std::u16string(u"\\Start\\Calc.lnk")));
    EXPECT_EQ(find(u"\\Start", u"calc").first, -5);  // case counts in the name
    EXPECT_EQ(find(u"\\Start", u"calc").second, u"");
    EXPECT_EQ(find(u"\\Start", u"Notes").first, -5);  // .txt is not cut off
    EXPECT_EQ(find(u"\\Start", u"Notes.txt").first, 0);
    EXPECT_EQ(find(u"\\Start", u"Solitaire"),
              std::make_pair(0, std::u16string(u"\\Start\\Games\\Cards\\Solitaire.EXE")));
    EXPECT_EQ(find(u"\\Start", u"Tools").first, 0);  // a plain file of that name
    EXPECT_EQ(find(u"\\Start", u"Calc", 8), std::make_pair(0, std::u16string(u"\\Start\\")));  // cut to capacity
    EXPECT_EQ(find(u"\\Nowhere", u"Calc").first, -5);
    EXPECT_EQ(find(u"\\Start", u"").first, -5);
}

TEST_F(ProgramSearch, LoopingFoldersAreBounded)
{
    dir.write("Loop/a/keep", "");
    ASSERT_EQ(::symlink("..", (dir.path() + "/Loop/a/up").c_str()), 0);
    ASSERT_EQ(::symlink(".", (dir.path() + "/Loop/a/self").c_str()), 0);
    auto r = find(u"\\Loop", u"Missing");
    EXPECT_EQ(r.first, -5);
}

TEST_F(ProgramSearch, ShowApplicationStartsTheShortcutTarget)
{
    dir.write("Windows/calc.sh", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(::chmod((dir.path() + "/Windows/calc.sh").c_str(), 0755), 0);
    dir.write("Windows/Start Menu/Programs/Accessories/Calc.lnk", "18#\"\\Windows\\calc.sh\"\n");
    dir.write("Windows/Start Menu/Readme.lnk", "20#\\Windows\\readme.txt");
    dir.write("Windows/readme.txt", "not a program");
    ceTestClearLaunches();
    EXPECT_EQ(OsuGuiShowApplication(u"Calc"), 0);
    auto launches = ceTestLaunches();
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].file, u"\\Windows\\Start Menu\\Programs\\..\\Programs\\Accessories\\Calc.lnk");
    EXPECT_EQ(launches[0].verb, u"open");
    EXPECT_EQ(launches[0].hostProgram, dir.path() + "/Windows/calc.sh");
    EXPECT_EQ(OsuGuiShowApplication(u"Paint"), -5);
    EXPECT_EQ(OsuGuiShowApplication(u"Readme"), -1);  // found, but nothing can run it
    EXPECT_EQ(ceTestLaunches().size(), 1u);
}

TEST_F(OsuGui, CloseApplicationOfAnUnknownTitleDoesNothing)
{
    createMain();
    EXPECT_EQ(OsuGuiCloseApplication(u"No such program"), 0);
    EXPECT_TRUE(IsWindow(main_));
    EXPECT_TRUE(ceTestMessageLog().empty());
}

// A window that never handles its messages makes the close end the process that owns it.
TEST(OsuGuiDeathTest, CloseApplicationEndsAProgramThatDoesNotClose)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    registerClasses();
    EXPECT_EXIT(
        {
            CreateWindowExW(0, u"OsuGuiTestOther", u"Stubborn", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
            OsuGuiCloseApplication(u"STUBBORN");
            std::exit(3);  // not reached: the close ends the process with 0
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
