// Hot keys with the key-up flag, the key state, accelerators, and the shell helpers of the handheld
// (dialog sizing, setting changes, the done button, the application buttons).
#include <cstdlib>

#include "gui_state.h"

using namespace ce::gui;

// Keeps the hot key list and the table of pressed keys, and turns simulated key changes into
// window messages. RegisterHotKey lets a key belong to one window and id at a time, and
// registering the same pair again replaces its entry. ceGuiSetKey updates the table that
// GetAsyncKeyState reads, then posts WM_HOTKEY to the key's holder once the lock is released.
// Accelerator tables are separate heap objects that stay outside the shared state, and the shell
// helpers mostly just check their window.
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey)
{
    if (!IsWindow(window) || virtualKey == 0 || virtualKey > 255) return FALSE;
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    std::erase_if(gs().hotKeys, [](const HotKey& h) { return !IsWindow(h.window); });  // of windows gone since
    for (HotKey& h : gs().hotKeys) {
        if (h.key == virtualKey && (h.window != window || h.id != id)) {
            SetLastError(1409);  // the key is taken by another hot key
            return FALSE;
        }
    }
    std::erase_if(gs().hotKeys, [&](const HotKey& h) { return h.window == window && h.id == id; });
    gs().hotKeys.push_back(HotKey{window, id, modifiers, virtualKey});
    return TRUE;
}

BOOL UnregisterHotKey(HWND window, int id)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    return std::erase_if(gs().hotKeys, [&](const HotKey& h) { return h.window == window && h.id == id; }) ? TRUE
                                                                                                          : FALSE;
}

std::int16_t GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255) return 0;
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    // Only the high bit is set for a pressed key, which makes the 16-bit result negative.
    return gs().keyDown[virtualKey] ? static_cast<std::int16_t>(0x8000) : 0;
}

std::int16_t GetKeyState(int virtualKey) { return GetAsyncKeyState(virtualKey); }

// Returns true when the key belongs to a hot key, even if this change posts nothing, and false
// when it is free or above 255.
bool ceGuiSetKey(UINT virtualKey, bool down)
{
    if (virtualKey > 255) return false;
    HotKey found{};
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        gs().keyDown[virtualKey] = down;
        std::erase_if(gs().hotKeys, [](const HotKey& h) { return !IsWindow(h.window); });
        bool any = false;
        for (HotKey& h : gs().hotKeys)
            if (h.key == virtualKey) {
                // Copied out, because the list may change once the lock is released.
                found = h;
                any = true;
            }
        if (!any) return false;
    }
    // A release is announced only to hot keys registered with MOD_KEYUP; a press is always
    // announced.
    if (!down && !(found.modifiers & MOD_KEYUP)) return true;
    // MOD_KEYUP is removed for a press and set for a release, so the receiver can tell them apart.
    // The key goes in the high word: key 0xC1 adds 0xC10000 to the modifiers.
    UINT mods = (found.modifiers & ~MOD_KEYUP) | (down ? 0 : MOD_KEYUP);
    PostMessageW(found.window, WM_HOTKEY, static_cast<WPARAM>(found.id),
                 static_cast<LPARAM>(mods | (static_cast<std::uint32_t>(virtualKey) << 16)));
    return true;
}

UINT ceGuiHotKey(HWND window, int id)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    for (HotKey& h : gs().hotKeys)
        if (h.window == window && h.id == id) return h.key;
    return 0;
}

namespace {
struct Accelerators {
    std::vector<ACCEL> entries;
};
}  // namespace

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count)
{
    if (!entries || count <= 0) return nullptr;
    // The entries are copied, so the caller's array may go away. The table lives until
    // DestroyAcceleratorTable.
    return new Accelerators{std::vector<ACCEL>(entries, entries + count)};
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    delete static_cast<Accelerators*>(table);
    return TRUE;
}

int TranslateAcceleratorW(HWND window, HACCEL table, MSG* message)
{
    if (!table || !message || message->message != WM_KEYDOWN || !IsWindow(window)) return 0;
    for (const ACCEL& a : static_cast<Accelerators*>(table)->entries) {
        if (a.key != message->wParam) continue;
        // The 1 in the high word marks the command as coming from an accelerator: command 5
        // arrives as 0x10005. It is sent, not posted, so it has been handled before the 1 is
        // returned.
        SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(a.cmd) | (WPARAM{1} << 16), 0);
        return 1;
    }
    return 0;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

BOOL SHInitDialog(SHINITDLGINFO* info) { return info && IsWindow(info->hDlg) ? TRUE : FALSE; }
BOOL SHHandleWMSettingChange(HWND window, WPARAM, LPARAM, void*) { return IsWindow(window); }
BOOL SHDoneButton(HWND window, DWORD) { return IsWindow(window); }

DWORD SHGetAppKeyAssoc(LPCWSTR program)
{
    if (!program || !*program) return 0;
    const char* v = std::getenv("CE_APP_BUTTON");
    if (!v || !*v) return 0xC1;
    char* end = nullptr;
    long key = std::strtol(v, &end, 10);
    // The whole value must be a decimal number from 1 to 255: "194" gives 194, while "12x" and
    // "300" give 0. Only an unset or empty variable falls back to 0xC1.
    return (*end == 0 && key > 0 && key < 256) ? static_cast<DWORD>(key) : 0;
}
