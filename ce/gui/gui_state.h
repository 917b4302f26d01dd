// Private state of the window-system model: one record per window the model knows (controls, dialogs,
// menu bars, the voice recorder, and plain windows whose visibility or place was set), menus, hot keys,
// the key state, the queue of answers and the logs.
//
// Every field is guarded by `GuiState::lock`. Window procedures and notifications are never called with
// the lock held: a handler copies what it needs, lets go of the lock, then sends.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ce/gui.h"
#include "ce/gui_test.h"

namespace ce::gui {

enum class Kind {
    Window,
    Static,
    Button,
    Check,
    Radio,
    Combo,
    Tab,
    Picture,
    Edit,
    Tree,
    Toolbar,
    MenuBar,
    Dialog,
    Recorder
};

// One tree item; `children` in display order. Owned by its tree's `items`.
struct TreeItem {
    std::u16string text;
    LPARAM data = 0;
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;
    int children = 0;  // the cChildren count given (1: shows as having children)
    TreeItem* parent = nullptr;
    std::vector<TreeItem*> kids;
};

struct Menu {
    struct Item {
        UINT id;
        std::u16string text;
        bool gray;
        HMENU popup;  // a popup of a menu bar, else null
    };
    std::vector<Item> items;
};

struct Control {
    Kind kind = Kind::Window;
    HWND owner = nullptr;  // parent of a child, owner of a dialog or recorder
    int id = 0;
    bool visible = true;
    bool enabled = true;
    RECT rect{0, 26, 240, 320};
    WNDPROC subclass = nullptr;  // a procedure put in front with SetWindowLongW
    // Buttons, combo boxes, tabs, pictures.
    UINT check = 0;
    std::u16string group;  // radio group name
    std::vector<std::u16string> entries;
    int selection = -1;
    HBITMAP picture = nullptr;
    // Tree views.
    TreeItem root;
    std::map<TreeItem*, std::unique_ptr<TreeItem>> items;
    TreeItem* selected = nullptr;
    bool redraw = true;
    HIMAGELIST images = nullptr;
    // Toolbars and menu bars: (command, enabled, picture).
    struct Button {
        int command;
        bool enabled;
        int picture;
    };
    std::vector<Button> buttons;
    std::vector<std::u16string> tooltips;
    std::vector<std::pair<UINT, HMENU>> popups;
    int bitmapId = 0;
    // Dialogs.
    UINT templateId = 0;
    DLGPROC dialogProc = nullptr;
    bool modal = false;
    bool ended = false;
    std::intptr_t result = 0;
    // Painting.
    std::vector<std::u16string> drawn;
};

struct HotKey {
    HWND window;
    int id;
    UINT modifiers;
    UINT key;
};

struct GuiState {
    std::recursive_mutex lock;
    std::map<HWND, Control> controls;  // by handle value: creation order
    std::map<HMENU, std::unique_ptr<Menu>> menus;
    std::vector<HotKey> hotKeys;
    bool keyDown[256] = {};
    HWND focus = nullptr;
    std::deque<std::string> answers;
    std::vector<CeGuiMessageBox> messageBoxes;
    std::vector<CeGuiProcess> processes;
    std::function<void(const CeGuiMessageBox&)> messageBoxObserver;
    std::string recorderAudio;
    HWND recorder = nullptr;
    bool recorderWaits = false;
    bool recorderRecording = false;
    bool recorderPlaying = false;
};

GuiState& gs();
// Registers the model's window classes once.
void ensureClasses();
// With the lock held: the record of a window, made as a plain window record when there is none yet and the
// window exists; null otherwise.
Control* recordLocked(HWND window);
// With the lock held: the record only when there is one.
Control* findLocked(HWND window);
// Takes the first queued answer, "" when none is queued.
std::string takeAnswer();
// The text of a window (its title), as ce/window.h keeps it.
std::u16string windowText(HWND window);
// Sends WM_NOTIFY with `header` (whose first fields are an NMHDR) from `control` to its owner.
LRESULT notifyOwner(HWND control, NMHDR* header, UINT code);
// The procedure of every window class of the model.
LRESULT controlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The model's own handling behind a replaced procedure.
LRESULT controlBaseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Tree view messages (the tree's record exists).
LRESULT treeMessage(HWND tree, UINT message, WPARAM wParam, LPARAM lParam);
// Voice recorder messages.
LRESULT recorderMessage(HWND recorder, UINT message, WPARAM wParam, LPARAM lParam);
// A string of a resource library through its "LoadString" export; false when there is none.
bool libraryString(HINSTANCE instance, UINT id, std::u16string& text);
// Splits at `separator`.
std::vector<std::u16string> split(const std::u16string& text, char16_t separator);

}  // namespace ce::gui
