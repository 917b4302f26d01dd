// Menu bars made from a library's menu resource, popup menus with gray and enabled items, and the menu
// bar's bitmap buttons.
#include "gui_state.h"

namespace ce::gui {
// Builds menus from resource text or item by item, and plays the user's choice from the queue of
// answers. The shared state owns each menu, and its handle is looked up there on every use, so a
// destroyed menu is simply not found. SHCreateMenuBar parses the text into popups first and
// creates the window afterwards, passing the filled record through setPendingRecord.
// TrackPopupMenuEx shows nothing: it takes a queued answer as an item id and returns or posts it.
// The ceGui functions and dumpMenusLocked read the same records back.
void setPendingRecord(Control* pending);
}

using namespace ce::gui;

namespace {

HMENU newMenuLocked()
{
    auto menu = std::make_unique<Menu>();
    // The handle is the menu's own address, read before ownership moves into the map. The menu
    // itself does not move, so the handle stays good until the entry is erased.
    auto handle = reinterpret_cast<HMENU>(menu.get());
    gs().menus.emplace(handle, std::move(menu));
    return handle;
}

// Call with the state lock held, and keep the pointer no longer than that lock, since DestroyMenu
// frees the menu.
Menu* menuLocked(HMENU handle)
{
    auto it = gs().menus.find(handle);
    return it == gs().menus.end() ? nullptr : it->second.get();
}

// "popup ID text|item ID text|...": the popups in order; false when malformed.
bool parseMenu(const std::u16string& text, std::vector<std::pair<UINT, HMENU>>& popups)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Menu* current = nullptr;
    for (const std::u16string& line : split(text, u'|')) {
        std::size_t a = line.find(u' ');
        if (a == std::u16string::npos) return false;
        std::size_t b = line.find(u' ', a + 1);
        UINT id = 0;
        // In "popup 10 File" the spaces are at 5 and 8, so the digits are "10" and the label is
        // "File". Without a second space the digits run to the end and the label is empty.
        std::u16string digits = line.substr(a + 1, b == std::u16string::npos ? std::u16string::npos : b - a - 1);
        // Six digits make at most 999999, so the sum below cannot overflow.
        if (digits.empty() || digits.size() > 6) return false;
        for (char16_t c : digits) {
            if (c < u'0' || c > u'9') return false;
            id = id * 10 + static_cast<UINT>(c - u'0');
        }
        std::u16string label = b == std::u16string::npos ? u"" : line.substr(b + 1);
        std::u16string kind = line.substr(0, a);
        if (kind == u"popup") {
            HMENU h = newMenuLocked();
            current = menuLocked(h);
            popups.emplace_back(id, h);
        } else if (kind == u"item" && current) {
            // An item goes to the latest popup; one that comes before the first popup makes the
            // text malformed.
            current->items.push_back(Menu::Item{id, label, false, nullptr});
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

BOOL SHCreateMenuBar(SHMENUBARINFO* info)
{
    if (!info || !info->hwndParent) return FALSE;
    ensureClasses();
    std::u16string text;
    // The menu text is a library string numbered 0x20000 above the toolbar id: id 100 reads string
    // 0x20064.
    if (!libraryString(info->hInstRes, 0x20000u + info->nToolBarId, text)) return FALSE;
    Control pending;
    pending.kind = Kind::MenuBar;
    pending.owner = info->hwndParent;
    pending.id = static_cast<int>(info->nToolBarId);
    if (!parseMenu(text, pending.popups)) return FALSE;
    // The pointer is to a local record, so it is set just before the window is created and
    // withdrawn right after, whether or not creation worked. Left in place, it would dangle once
    // this function returns.
    setPendingRecord(&pending);
    // The bar fills the bottom of a 240 by 320 screen: 294 + 26 = 320.
    HWND bar = CreateWindowExW(0, u"CeMenuBar", u"", WS_CHILD | WS_VISIBLE, 0, 294, 240, 26, info->hwndParent, nullptr,
                               nullptr, nullptr);
    setPendingRecord(nullptr);
    info->hwndMB = bar;
    return bar ? TRUE : FALSE;
}

HMENU CreatePopupMenu()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    return newMenuLocked();
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Menu* m = menuLocked(menu);
    if (!m) return FALSE;
    m->items.push_back(Menu::Item{static_cast<UINT>(id), text ? text : u"", (flags & MF_GRAYED) != 0, nullptr});
    return TRUE;
}

DWORD EnableMenuItem(HMENU menu, UINT id, UINT enable)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Menu* m = menuLocked(menu);
    if (!m) return static_cast<DWORD>(-1);
    for (auto& item : m->items) {
        if (item.id != id) continue;
        // The old state is read before it is overwritten, as it is the return value. Only the
        // first item with this id changes, and -1 means that the menu or the item was not found.
        DWORD previous = item.gray ? MF_GRAYED : MF_ENABLED;
        item.gray = (enable & MF_GRAYED) != 0;
        return previous;
    }
    return static_cast<DWORD>(-1);
}

BOOL DestroyMenu(HMENU menu)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    // Erasing the entry frees the menu and its items. A bar may still list the handle, which is
    // why readers of `popups` skip handles that are not found.
    return gs().menus.erase(menu) ? TRUE : FALSE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int, int, HWND owner, const void*)
{
    // The answer is taken before the menu is looked up, so a call with an unknown menu uses one up
    // too.
    std::string answer = takeAnswer();
    UINT chosen = 0;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        Menu* m = menuLocked(menu);
        if (!m) return FALSE;
        UINT wanted = 0;
        for (char c : answer) {
            // The size test comes before the multiplication, which keeps `wanted` at 1000009 or
            // less. An answer with any other character, such as "12a", counts as no choice.
            if (c < '0' || c > '9' || wanted > 100000) {
                wanted = 0;
                break;
            }
            wanted = wanted * 10 + static_cast<UINT>(c - '0');
        }
        for (auto& item : m->items)
            if (item.id == wanted && !item.gray) chosen = wanted;
    }
    // With TPM_RETURNCMD the id is the result and nothing is posted; 0 means no choice. Otherwise
    // the command is posted, after the lock is gone, and the result is TRUE even when nothing was
    // chosen.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen && owner) PostMessageW(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}

int CommandBar_AddBitmap(HWND bar, HINSTANCE, int bitmapId, int, int, int)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(bar);
    if (!c) return -1;
    c->bitmapId = bitmapId;
    return 0;
}

BOOL CommandBar_AddButtons(HWND bar, UINT count, const TBBUTTON* buttons)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(bar);
    if (!c || !buttons) return FALSE;
    // Buttons are added after those already there, so repeated calls extend the bar.
    for (UINT i = 0; i < count; ++i)
        c->buttons.push_back(
            Control::Button{buttons[i].idCommand, (buttons[i].fsState & TBSTATE_ENABLED) != 0, buttons[i].iBitmap});
    return TRUE;
}

HWND ceGuiMenuBar(HWND owner)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    // If an owner has several bars, the one with the lowest handle is returned, since the map is
    // ordered by handle.
    for (auto& [h, c] : gs().controls)
        if (c.kind == Kind::MenuBar && c.owner == owner) return h;
    return nullptr;
}

// Gives 1 for enabled, 0 for gray or disabled and -1 when the id is not found. Popup items are
// searched before buttons, so an item wins over a button with the same number.
int ceGuiMenuItemState(HWND menuBar, UINT id)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(menuBar);
    if (!c) return -1;
    for (auto& [popupId, handle] : c->popups) {
        Menu* m = menuLocked(handle);
        if (!m) continue;
        for (auto& item : m->items)
            if (item.id == id) return item.gray ? 0 : 1;
    }
    for (auto& b : c->buttons)
        if (b.command == static_cast<int>(id)) return b.enabled ? 1 : 0;
    return -1;
}

std::vector<std::pair<int, bool>> ceGuiToolbarButtons(HWND toolbar)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    std::vector<std::pair<int, bool>> out;
    if (Control* c = findLocked(toolbar))
        for (auto& b : c->buttons) out.emplace_back(b.command, b.enabled);
    return out;
}

// Lines of the menu bar's popups for the dump.
namespace ce::gui {
// Call with the state lock held. The text converter comes in as a function pointer because the
// dump's own one is local to its source file.
void dumpMenusLocked(const Control& bar, std::string& out, const std::string& indent,
                     std::string (*utf8)(const std::u16string&))
{
    for (auto& [id, handle] : bar.popups) {
        Menu* m = menuLocked(handle);
        if (!m) continue;
        out += indent + "popup " + std::to_string(id) + "\n";
        for (auto& item : m->items)
            out += indent + "  item " + std::to_string(item.id) + " \"" + utf8(item.text) + "\"" +
                (item.gray ? " gray" : "") + "\n";
    }
}
}  // namespace ce::gui
