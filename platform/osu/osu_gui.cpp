// Messages to the main window, key strokes and power off.
#include "osu/osu_gui.h"

#include "osu/osu_codes.h"

namespace {

constexpr UINT kShowWcis = WM_USER + 3;
constexpr UINT kSpelling = WM_USER + 4;
constexpr UINT kRecordWaveFile = WM_USER + 5;
constexpr UINT kStartRecording = WM_USER + 6;
constexpr UINT kShowOptions = WM_USER + 7;
constexpr UINT kShowWelcome = WM_USER + 8;
constexpr UINT kRefreshWcis = WM_USER + 9;
constexpr UINT kDisplayInfo = WM_USER + 10;
constexpr UINT kRefreshOptions = WM_USER + 11;
constexpr BYTE kPowerOffKey = 223;

HWND mainWindow() { return FindWindowW(kOsuMainWindowClass, nullptr); }

std::int32_t postTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window) return OSU_WINDOW_MISSING;
    return PostMessageW(window, message, wParam, lParam) ? OSU_SUCCESS : OSU_ERROR_GENERAL;
}

std::int32_t postMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return postTo(mainWindow(), message, wParam, lParam);
}

std::int32_t sendMain(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    HWND window = mainWindow();
    if (!window) return OSU_WINDOW_MISSING;
    return static_cast<std::int32_t>(SendMessageW(window, message, wParam, lParam));
}

void pressAndRelease(BYTE key)
{
    keybd_event(key, 0, KEYEVENTF_SILENT, 0);
    keybd_event(key, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
}

}  // namespace

std::int32_t OsuGuiShowWCIS() { return postMain(kShowWcis); }

std::int32_t OsuGuiShowSpelling(const char16_t* text) { return sendMain(kSpelling, 1, reinterpret_cast<LPARAM>(text)); }

std::int32_t OsuGuiHideSpelling() { return postMain(kSpelling, 0, 0); }

std::int32_t OsuGuiRecordWaveFile(const char16_t* fileName)
{
    return sendMain(kRecordWaveFile, 0, reinterpret_cast<LPARAM>(fileName));
}

std::int32_t OsuGuiStartRecording() { return sendMain(kStartRecording); }
std::int32_t OsuGuiShowOptions() { return postMain(kShowOptions); }
std::int32_t OsuGuiShowWelcome() { return postMain(kShowWelcome); }
std::int32_t OsuGuiRefreshWCIS() { return postMain(kRefreshWcis); }

std::int32_t OsuGuiDisplayInfo(_PIMDATASERVICERQST* record)
{
    return postMain(kDisplayInfo, 0, reinterpret_cast<LPARAM>(record));
}

std::int32_t OsuGuiRefreshOptions()
{
    HWND window = mainWindow();
    if (!window) return OSU_WINDOW_MISSING;
    return SendMessageW(window, kRefreshOptions, 0, 0) != 0 ? OSU_SUCCESS : OSU_ERROR_GENERAL;
}

std::int32_t OsuGuiShowHelp(std::uint32_t flags)
{
    return postTo((flags & 1) ? GetForegroundWindow() : mainWindow(), WM_HELP, 0, 0);
}

std::int32_t OsuGuiCloseKaln() { return postMain(WM_CLOSE); }

std::int32_t OsuGuiSetCursor(HCURSOR cursor, HCURSOR* previous)
{
    HCURSOR old = SetCursor(cursor);
    if (previous) *previous = old;
    return OSU_SUCCESS;
}

std::int32_t OsuGuiKeystroke(std::uint32_t virtualKey, std::int32_t count, HWND window)
{
    if (window) {
        SetForegroundWindow(window);
        for (int check = 0; check < 5; ++check) {
            if (GetForegroundWindow() == window) break;
            Sleep(50);
        }
    }
    for (std::int32_t i = 0; i < count; ++i) pressAndRelease(static_cast<BYTE>(virtualKey));
    return OSU_SUCCESS;
}

std::int32_t OsuPowerOff()
{
    pressAndRelease(kPowerOffKey);
    return OSU_SUCCESS;
}
