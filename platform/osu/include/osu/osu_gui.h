// Messages to the application's main window and program control of the Osu utilities.
//
// The main window is the top-level window of class "QuintaraGuiAppMainClass", whatever its title. Results:
// 0 success, -1 the platform call failed (for a post: the post failed), -4 no main window, -5 program not
// found; the functions that send return the window procedure's result instead of 0 and -1. A posted record
// or text must stay valid until the main window has handled the message.
#pragma once

#include <cstdint>

#include "ce/window.h"

struct _PIMDATASERVICERQST;

inline constexpr UINT kOsuMainWindowMessageBase = WM_USER;
inline constexpr const char16_t* kOsuMainWindowClass = u"QuintaraGuiAppMainClass";

std::int32_t OsuGuiShowWCIS();  // posts WM_USER+3
std::int32_t OsuGuiShowSpelling(const char16_t* text);  // sends WM_USER+4 (1, text)
std::int32_t OsuGuiHideSpelling();  // posts WM_USER+4 (0, 0)
std::int32_t OsuGuiRecordWaveFile(const char16_t* fileName);  // sends WM_USER+5 (0, file name)
std::int32_t OsuGuiStartRecording();  // sends WM_USER+6
std::int32_t OsuGuiShowOptions();  // posts WM_USER+7
std::int32_t OsuGuiShowWelcome();  // posts WM_USER+8
std::int32_t OsuGuiRefreshWCIS();  // posts WM_USER+9
std::int32_t OsuGuiDisplayInfo(_PIMDATASERVICERQST* record);  // posts WM_USER+10 (0, record)
// Sends WM_USER+11: 0 when the window answers non-zero, else -1.
std::int32_t OsuGuiRefreshOptions();
// Posts WM_HELP to the main window, or with flag bit 0 to the foreground window.
std::int32_t OsuGuiShowHelp(std::uint32_t flags);
std::int32_t OsuGuiCloseKaln();  // posts WM_CLOSE

// Sets the cursor; the previous one into `previous` when given. Returns 0.
std::int32_t OsuGuiSetCursor(HCURSOR cursor, HCURSOR* previous);
// With a window, brings it to the foreground and checks up to 5 times, 50 ms apart, that it is there
// (going on in any case); then presses and releases the key `count` times without a click. Returns 0.
std::int32_t OsuGuiKeystroke(std::uint32_t virtualKey, std::int32_t count, HWND window);
// Presses and releases the power-off key (223). Returns 0.
std::int32_t OsuPowerOff();

// Searches `folder` and its sub-folders for a file named `program` (case counts) or `program` with the
// extension ".lnk" or ".exe" (any case). 0 with the file's full path in `result` (cut to `capacity`
// characters with the terminator), -5 with an empty result, -3 for a missing argument. Paths are limited to
// 260 characters, "." and ".." are never entered and at most 4096 entries are looked at.
std::int32_t OsuGuiGetProgramExecutable(const char16_t* folder, const char16_t* program, std::uint32_t capacity,
                                        char16_t* result);
// Starts the program whose shortcut or executable lies in the Start Menu folder tree: 0, -5 not found,
// -1 when the shell fails to start it.
std::int32_t OsuGuiShowApplication(const char16_t* program);
// Closes the program of the first top-level window with that title (any case): WM_CLOSE, after 1 s the quit
// message when the window still exists, after another second the end of its process. 0 when the windows
// could be enumerated, else -1.
std::int32_t OsuGuiCloseApplication(const char16_t* title);
