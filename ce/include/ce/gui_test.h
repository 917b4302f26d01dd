// Script and test controls of the window-system model: the queue of answers for message boxes, popup
// menus and the voice recorder, the hardware key, the voice recorder's audio, logs, lookups and the text
// dump of windows. The system itself never calls these.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ce/gui.h"

// Answers, taken in order: message boxes take the first queued answer ("ok", "cancel", "yes", "no"; an
// answer that is no button of the box gives its first button), popup menus a number (the command), the
// voice recorder "ok", "cancel" or "play" (it plays its file back, then takes the next answer) once it has
// stopped recording or playing. An open voice recorder that waits for its answer takes it at once.
void ceGuiQueueAnswer(const std::string& answer);
void ceGuiClearAnswers();
std::size_t ceGuiPendingAnswers();

// Presses (down) or releases the key: its state changes and WM_HOTKEY goes to the window of a hot key
// registered for it (with MOD_KEYUP in the modifiers for a release, when the hot key asked for releases).
// False when no hot key is registered for the key.
bool ceGuiSetKey(UINT virtualKey, bool down);
// The key of the hot key registered under `id` for `window` (0 when none).
UINT ceGuiHotKey(HWND window, int id);

// The audio the voice recorder records next (a WAV or raw PCM file); empty: wave-in as configured.
void ceGuiSetRecorderAudio(const std::string& path);
// The open voice recorder, null when none is open; whether it waits for its OK or cancel.
HWND ceGuiRecorder();
bool ceGuiRecorderWaits();
// Whether the open voice recorder is recording now; whether it is playing its file back now.
bool ceGuiRecorderRecording();
bool ceGuiRecorderPlaying();

// Every message box shown, program started, and what was last drawn into each window.
struct CeGuiMessageBox {
    std::u16string caption;
    std::u16string text;
    UINT type;
    int answer;
};
std::vector<CeGuiMessageBox> ceGuiMessageBoxes();
struct CeGuiProcess {
    std::u16string application;
    std::u16string commandLine;
};
std::vector<CeGuiProcess> ceGuiProcesses();
std::vector<std::u16string> ceGuiDrawnTexts(HWND window);
// Called (on the showing thread) whenever a message box is shown, with its record (the answer filled in).
void ceGuiOnMessageBox(std::function<void(const CeGuiMessageBox&)> observer);
void ceGuiClearLogs();

// The open dialog made from template `templateId` (the latest, searching every thread), null when none.
HWND ceGuiFindDialog(UINT templateId);
// The control `id` of a dialog or window: the same as GetDlgItem.
HWND ceGuiControl(HWND parent, int id);
// Sets a control as a user would and sends its owner the notification that follows: check and radio
// buttons take "0"/"1" (a radio button set to 1 clears the others of its group), combo boxes an entry's
// text or position, tab controls a tab's position (TCN_SELCHANGE), push buttons "click" (WM_COMMAND),
// edit and static controls a text. Call on the dialog's thread. False when the value does not fit.
bool ceGuiSetControl(HWND control, const std::u16string& value);
// The menu bar of a window (null when none); a menu item's state: 1 enabled, 0 gray, -1 no such item.
HWND ceGuiMenuBar(HWND owner);
int ceGuiMenuItemState(HWND menuBar, UINT id);
// The toolbar buttons' enabled state, in button order (command, enabled).
std::vector<std::pair<int, bool>> ceGuiToolbarButtons(HWND toolbar);

// Every window from `window` down as indented text: one line per window ("class id "text" state...") and,
// for a tree view, one line per item ("item "text" data=0x... image=N bold expanded selected").
std::string ceGuiDump(HWND window);
