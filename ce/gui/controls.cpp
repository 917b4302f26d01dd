// Window classes of the model and the state every control keeps: visibility, place, enable state, checks,
// combo entries, tabs, pictures, toolbar buttons; plain window functions over that state.
#include <algorithm>

#include "ce/utf.h"
#include "gui_state.h"

namespace ce::gui {

GuiState& gs()
{
    static GuiState* s = new GuiState;  // never destroyed: windows may go away during process exit
    return *s;
}

Control* findLocked(HWND window)
{
    auto it = gs().controls.find(window);
    return it == gs().controls.end() ? nullptr : &it->second;
}

Control* recordLocked(HWND window)
{
    if (Control* c = findLocked(window)) return c;
    if (!window || !IsWindow(window)) return nullptr;
    return &gs().controls[window];
}

std::string takeAnswer()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    if (gs().answers.empty()) return "";
    std::string a = gs().answers.front();
    gs().answers.pop_front();
    return a;
}

std::u16string windowText(HWND window)
{
    char16_t buffer[1024];
    int n = GetWindowTextW(window, buffer, 1024);
    return std::u16string(buffer, static_cast<std::size_t>(n));
}

std::vector<std::u16string> split(const std::u16string& text, char16_t separator)
{
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::u16string::npos ? std::u16string::npos : at - start));
        if (at == std::u16string::npos) break;
        start = at + 1;
    }
    return parts;
}

LRESULT notifyOwner(HWND control, NMHDR* header, UINT code)
{
    HWND owner;
    int id;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        Control* c = findLocked(control);
        if (!c) return 0;
        owner = c->owner;
        id = c->id;
    }
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(id);
    header->code = code;
    return owner ? SendMessageW(owner, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(header)) : 0;
}

namespace {

struct ClassName {
    const char16_t* name;
    Kind kind;
};
const ClassName kClasses[] = {
    {u"static", Kind::Static},      {u"TTSTATIC", Kind::Static},          {u"button", Kind::Button},
    {u"combobox", Kind::Combo},     {u"SysTabControl32", Kind::Tab},      {u"edit", Kind::Edit},
    {u"SysTreeView32", Kind::Tree}, {u"ToolbarWindow32", Kind::Toolbar},  {u"CeMenuBar", Kind::MenuBar},
    {u"CeDialog", Kind::Dialog},    {u"CeVoiceRecorder", Kind::Recorder},
};

Kind kindOfClass(const char16_t* name)
{
    std::u16string n(name ? name : u"");
    for (const ClassName& c : kClasses) {
        std::u16string a(c.name);
        if (a.size() == n.size() && std::equal(a.begin(), a.end(), n.begin(), [](char16_t x, char16_t y) {
                auto low = [](char16_t ch) { return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + 32) : ch; };
                return low(x) == low(y);
            }))
            return c.kind;
    }
    return Kind::Window;
}

// Creation data a template-made control or dialog hands to its WM_CREATE (the creating thread's).
thread_local Control* tlsPending = nullptr;

}  // namespace

void setPendingRecord(Control* pending) { tlsPending = pending; }

void ensureClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (const ClassName& c : kClasses) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = controlProc;
            wc.lpszClassName = c.name;
            RegisterClassW(&wc);
        }
    });
}

LRESULT controlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        Control& c = gs().controls[window];
        if (tlsPending) {
            c = std::move(*tlsPending);
            tlsPending = nullptr;
        } else {
            c.kind = kindOfClass(cs->lpszClass);
            c.owner = cs->hwndParent;
            c.id = static_cast<int>(reinterpret_cast<std::intptr_t>(cs->hMenu));
        }
        if (c.owner == nullptr) c.owner = cs->hwndParent;
        c.visible = (static_cast<DWORD>(cs->style) & WS_VISIBLE) != 0 || c.kind == Kind::Dialog;
        c.rect = RECT{cs->x == CW_USEDEFAULT ? 0 : cs->x, cs->y == CW_USEDEFAULT ? 0 : cs->y,
                      (cs->x == CW_USEDEFAULT ? 0 : cs->x) + (cs->cx == CW_USEDEFAULT ? 240 : cs->cx),
                      (cs->y == CW_USEDEFAULT ? 0 : cs->y) + (cs->cy == CW_USEDEFAULT ? 294 : cs->cy)};
        return 0;
    }
    WNDPROC sub = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        if (Control* c = findLocked(window)) sub = c->subclass;
    }
    return sub ? sub(window, message, wParam, lParam) : controlBaseProc(window, message, wParam, lParam);
}

LRESULT controlBaseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Kind kind;
    DLGPROC dialogProc = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        Control* c = findLocked(window);
        if (!c) return DefWindowProcW(window, message, wParam, lParam);
        kind = c->kind;
        dialogProc = c->dialogProc;
    }
    if (message == WM_DESTROY) {
        if (dialogProc) dialogProc(window, message, wParam, lParam);
        if (kind == Kind::Recorder) recorderMessage(window, message, wParam, lParam);
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        gs().controls.erase(window);
        std::erase_if(gs().hotKeys, [window](const HotKey& h) { return h.window == window; });
        if (gs().focus == window) gs().focus = nullptr;
        return 0;
    }
    if (kind == Kind::Dialog) {
        if (dialogProc && dialogProc(window, message, wParam, lParam)) return TRUE;
        if (message == WM_CLOSE) {
            bool modal;
            {
                std::lock_guard<std::recursive_mutex> lk(gs().lock);
                modal = findLocked(window)->modal;
            }
            if (modal) {
                EndDialog(window, IDCANCEL);
            } else {
                DestroyWindow(window);
            }
        }
        return 0;
    }
    if (kind == Kind::Tree) return treeMessage(window, message, wParam, lParam);
    if (kind == Kind::Recorder) return recorderMessage(window, message, wParam, lParam);
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(window);
    switch (message) {
    case BM_GETCHECK: return c->check;
    case BM_SETCHECK: c->check = static_cast<UINT>(wParam); return 0;
    case CB_ADDSTRING:
        c->entries.emplace_back(reinterpret_cast<const char16_t*>(lParam));
        return static_cast<LRESULT>(c->entries.size() - 1);
    case CB_GETCOUNT: return static_cast<LRESULT>(c->entries.size());
    case CB_SETCURSEL:
        if (static_cast<std::intptr_t>(wParam) >= static_cast<std::intptr_t>(c->entries.size())) {
            c->selection = -1;
            return CB_ERR;
        }
        c->selection = static_cast<int>(static_cast<std::intptr_t>(wParam));
        return c->selection;
    case CB_GETCURSEL: return c->selection;
    case TCM_INSERTITEMW: {
        const auto* item = reinterpret_cast<const TCITEMW*>(lParam);
        std::size_t at = std::min<std::size_t>(wParam, c->entries.size());
        c->entries.insert(c->entries.begin() + static_cast<std::ptrdiff_t>(at),
                          item && item->pszText ? std::u16string(item->pszText) : std::u16string());
        if (c->selection < 0) c->selection = 0;
        return static_cast<LRESULT>(at);
    }
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(c->entries.size());
    case TCM_GETCURSEL: return c->selection;
    case TCM_SETCURSEL: {
        int previous = c->selection;
        if (wParam < c->entries.size()) c->selection = static_cast<int>(wParam);
        return previous;
    }
    case TCM_SETITEMSIZE: return 0;
    case STM_SETIMAGE: {
        HBITMAP previous = c->picture;
        c->picture = reinterpret_cast<HBITMAP>(lParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TB_ENABLEBUTTON:
        for (auto& b : c->buttons)
            if (b.command == static_cast<int>(wParam)) {
                b.enabled = (lParam & 0xFFFF) != 0;
                return TRUE;
            }
        return FALSE;
    case TB_ISBUTTONENABLED:
        for (auto& b : c->buttons)
            if (b.command == static_cast<int>(wParam)) return b.enabled ? TRUE : FALSE;
        return FALSE;
    case TB_BUTTONCOUNT: return static_cast<LRESULT>(c->buttons.size());
    case TB_SETTOOLTIPS: {
        const auto* texts = reinterpret_cast<const LPCWSTR*>(lParam);
        c->tooltips.clear();
        for (WPARAM i = 0; texts && i < wParam; ++i) c->tooltips.emplace_back(texts[i] ? texts[i] : u"");
        return TRUE;
    }
    case SHCMBM_GETSUBMENU:
        for (auto& [id, menu] : c->popups)
            if (id == static_cast<UINT>(lParam)) return reinterpret_cast<LRESULT>(menu);
        return 0;
    case WM_SETREDRAW: c->redraw = wParam != 0; return 0;
    default: break;
    }
    return 0;
}

}  // namespace ce::gui

using namespace ce::gui;

BOOL InitCommonControlsEx(const void*)
{
    ensureClasses();
    return TRUE;
}

HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int, HINSTANCE, UINT_PTR bitmapId, const TBBUTTON* buttons,
                     int buttonCount, int, int, int, int, UINT)
{
    ensureClasses();
    HWND bar = CreateWindowExW(0, u"ToolbarWindow32", u"", style | WS_CHILD, 0, 0, 240, 24, parent,
                               reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    if (!bar) return nullptr;
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(bar);
    c->bitmapId = static_cast<int>(bitmapId);
    for (int i = 0; buttons && i < buttonCount; ++i)
        c->buttons.push_back(
            Control::Button{buttons[i].idCommand, (buttons[i].fsState & TBSTATE_ENABLED) != 0, buttons[i].iBitmap});
    return bar;
}

BOOL ShowWindow(HWND window, int command)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = recordLocked(window);
    if (!c) return FALSE;
    bool was = c->visible;
    c->visible = command != SW_HIDE;
    return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(window);
    if (!c) return IsWindow(window);
    return c->visible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) { return IsWindow(window); }
BOOL InvalidateRect(HWND window, const RECT*, BOOL) { return IsWindow(window); }

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = recordLocked(window);
    if (!c) return FALSE;
    c->rect = RECT{x, y, x + width, y + height};
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = recordLocked(window);
    if (!c || !rect) return FALSE;
    *rect = c->rect;
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = recordLocked(window);
    if (!c || !rect) return FALSE;
    *rect = RECT{0, 0, c->rect.right - c->rect.left, c->rect.bottom - c->rect.top};
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = recordLocked(window);
    if (!c) return FALSE;
    bool wasDisabled = !c->enabled;
    c->enabled = enable != 0;
    return wasDisabled ? TRUE : FALSE;
}

// Focus on a window of a top-level window that is not active activates that window first.
HWND SetFocus(HWND window)
{
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (root && root != GetForegroundWindow()) SetForegroundWindow(root);
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    HWND previous = gs().focus;
    gs().focus = window;
    return previous;
}

HWND GetFocus()
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    return gs().focus && IsWindow(gs().focus) ? gs().focus : nullptr;
}

HWND GetParent(HWND window)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(window);
    return c ? c->owner : nullptr;
}

int GetDlgCtrlID(HWND window)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(window);
    return c ? c->id : 0;
}

LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value)
{
    if (index != GWL_WNDPROC) return 0;
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    Control* c = findLocked(window);
    if (!c) return 0;
    WNDPROC previous = c->subclass ? c->subclass : controlBaseProc;
    c->subclass = reinterpret_cast<WNDPROC>(value);
    if (c->subclass == controlBaseProc) c->subclass = nullptr;
    return reinterpret_cast<LONG_PTR>(previous);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(window, message, wParam, lParam) : 0;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    RECT r{};
    if (!point || !GetWindowRect(window, &r)) return FALSE;
    point->x -= r.left;
    point->y -= r.top;
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    RECT r{};
    if (!point || !GetWindowRect(window, &r)) return FALSE;
    point->x += r.left;
    point->y += r.top;
    return TRUE;
}
