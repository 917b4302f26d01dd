// Shell and process services of the platform stand-in: special folders, opening a program through the
// shell, and process handles.
//
// Behaviour callers rely on:
// - CSIDL_PROGRAMS is "\Windows\Start Menu\Programs" (under CE_ROOT, see files.h).
// - ShellExecuteExW with the verb "open" (or none) opens a device file: a shortcut (".lnk", text of the form
//   "<count>#<target> [arguments]", the target quoted when it holds blanks) opens its target. A target that is
//   a host executable is started directly (no command interpreter; the shortcut's arguments are passed as
//   separate words); any other file fails with ERROR_NO_ASSOCIATION. Every program started is recorded
//   (ceTestLaunches in system_test.h).
// - Windows of this stand-in belong to this process. OpenProcess opens this process or a program the shell
//   started; TerminateProcess of this process ends it at once with the exit code.
#pragma once

#include "ce/window.h"

inline constexpr int CSIDL_PROGRAMS = 0x0002;

inline constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x00000040;
inline constexpr DWORD SEE_MASK_FLAG_NO_UI = 0x00000400;

inline constexpr DWORD PROCESS_ALL_ACCESS = 0x001F0FFF;
inline constexpr DWORD PROCESS_TERMINATE = 0x0001;

inline constexpr DWORD ERROR_NO_ASSOCIATION = 1155;

struct SHELLEXECUTEINFOW {
    DWORD cbSize;
    DWORD fMask;
    HWND hwnd;
    LPCWSTR lpVerb;
    LPCWSTR lpFile;
    LPCWSTR lpParameters;
    LPCWSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCWSTR lpClass;
    HANDLE hkeyClass;
    DWORD dwHotKey;
    HANDLE hIcon;
    HANDLE hProcess;
};

// Writes the folder's device path into `path` (MAX_PATH characters); with `create` the folder is made.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int folder, BOOL create);
// TRUE when the program was started; FALSE with the last error (2 no such file, 1155 nothing to run it).
// With SEE_MASK_NOCLOSEPROCESS, hProcess receives a process handle (close it with CloseHandle).
BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);

DWORD GetCurrentProcessId();
// Null with ERROR_INVALID_PARAMETER for a process that is neither this one nor one the shell started.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
BOOL TerminateProcess(HANDLE process, UINT exitCode);
