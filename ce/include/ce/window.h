// Windows and messages of the platform stand-in: window classes, windows, per-thread message queues,
// posted and sent messages, timers, the foreground window, the cursor and simulated key strokes.
//
// Behaviour callers rely on:
// - A thread gets its message queue on its first call here. A window belongs to the thread that created it;
//   its procedure runs only on that thread. When the thread ends its windows go away and senders waiting
//   on them get 0.
// - SendMessageW to a window of another thread blocks until that thread handles the message inside
//   GetMessageW, PeekMessageW or its own SendMessageW (so two threads sending to each other do not lock).
//   To a window of the calling thread it calls the procedure directly.
// - Retrieval order: sent messages, then posted messages in order, then the quit request of
//   PostQuitMessage, then due timers (WM_TIMER, one per due timer; the next one is due a full period later).
// - A queue holds at most 10000 posted messages; a post beyond that fails with ERROR_NOT_ENOUGH_QUOTA.
//   Messages for a window that is destroyed are dropped with it.
// - SetTimer may be called from any thread for an existing window; the timer runs on the window's thread.
// - EnumWindows reports TRUE once it has run, also when the callback ended it early.
// - keybd_event records the stroke (see system_test.h) and posts WM_KEYDOWN or WM_KEYUP with the key to
//   the foreground window, if there is one.
// - Window classes and titles are found without regard to case; FindWindowW and EnumWindows see top-level
//   windows only, in the order they were created.
#pragma once

#include <cstdint>

#include "ce/kernel.h"

struct HWND__;
using HWND = HWND__*;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HMENU = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HBRUSH = HANDLE;
using ATOM = WORD;
using UINT_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR timerId, DWORD tickCount);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM lParam);

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_HELP = 0x0053;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

inline constexpr UINT PM_NOREMOVE = 0;
inline constexpr UINT PM_REMOVE = 1;

inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
inline constexpr DWORD KEYEVENTF_SILENT = 0x0004;

inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_NOT_ENOUGH_QUOTA = 1816;

struct POINT {
    LONG x;
    LONG y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

struct WNDCLASSW {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
};

// What WM_CREATE carries in its lParam.
struct CREATESTRUCTW {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// 0 with ERROR_CLASS_ALREADY_EXISTS when the name is taken.
ATOM RegisterClassW(const WNDCLASSW* windowClass);
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// Sends WM_CREATE (a result of -1 refuses the window). A window with no parent, or with WS_POPUP and not
// WS_CHILD, is a top-level window (`parent` is then its owner); any other window with a parent is its child.
// WS_VISIBLE activates a top-level window (see SetForegroundWindow).
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width, int height,
                     HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Only the owner thread may destroy a window; sends it WM_DESTROY, then destroys its children (the platform's
// order: a window can still read its children while it handles WM_DESTROY). When it was the active window,
// its owner (when it has one) becomes active.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// Null `className` or `title` matches any.
HWND FindWindowW(LPCWSTR className, LPCWSTR title);
BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);
// Copies at most `capacity` - 1 characters and a terminator; returns the characters copied.
int GetWindowTextW(HWND window, LPWSTR buffer, int capacity);
BOOL SetWindowTextW(HWND window, LPCWSTR title);
// The owner thread's id (0 for no window); `processId` (may be null) receives the process id.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
// WM_CLOSE destroys the window; every other message gives 0.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A null window posts to the calling thread's own queue.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// 0 for WM_QUIT, -1 for a window that does not exist or belongs to another thread, else non-zero.
// `window` null takes every message of the thread, (HWND)-1 only messages posted to no window; a range of
// 0 to 0 takes every message number.
BOOL GetMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Calls the window's procedure (or the timer's procedure for a WM_TIMER that carries one).
LRESULT DispatchMessageW(const MSG* message);

// A new timer, or the timer `id` of `window` restarted; periods below 10 ms count as 10 ms. With a null
// window a fresh id is returned. 0 on failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR id);

inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;

// The active window is the foreground window. Making another window active sends the one losing the
// activation WM_ACTIVATE (WA_INACTIVE, the new window) and then the new one WM_ACTIVATE (WA_ACTIVE, the old
// window or null); a window of another thread has the message posted instead, as it cannot be sent without
// waiting for that thread. Making the active window active again sends nothing.
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetActiveWindow();
// Returns the window that was active.
HWND SetActiveWindow(HWND window);
// GA_PARENT: the parent of a child window (null for a top-level one); GA_ROOT: the top-level window a window
// belongs to, itself for a top-level one. Null for no window.
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
HWND GetAncestor(HWND window, UINT flags);
// Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);
