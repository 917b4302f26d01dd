// Test-only controls of the system area of the stand-in: logs of messages, key strokes and launched
// programs, and the cursor. The system itself never calls these.
#pragma once

#include <string>
#include <vector>

#include "ce/window.h"

struct CeTestMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool sent;  // SendMessageW (true) or PostMessageW (false)
};

struct CeTestKeystroke {
    BYTE virtualKey;
    BYTE scanCode;
    DWORD flags;
};

struct CeTestLaunch {
    std::u16string file;  // the device path given to the shell
    std::u16string verb;  // as given ("" for none)
    std::u16string parameters;  // as given
    std::string hostProgram;  // the host program started, "" when none was
};

// Starts (on) or stops recording every successful post and every send; either way the log is emptied.
void ceTestLogMessages(bool on);
std::vector<CeTestMessage> ceTestMessageLog();
// The last 1000 key strokes, oldest first.
std::vector<CeTestKeystroke> ceTestKeystrokes();
void ceTestClearKeystrokes();
// The cursor last set with SetCursor.
HCURSOR ceTestCurrentCursor();
// Programs the shell started, oldest first (the last 1000).
std::vector<CeTestLaunch> ceTestLaunches();
void ceTestClearLaunches();
