// Dialogs built from the templates of a resource library, their controls, keyboard navigation, and message
// boxes answered from the queue of answers.
#include <algorithm>

#include "ce/library.h"
#include "gui_state.h"

namespace ce::gui {
void setPendingRecord(Control* pending);
}

using namespace ce::gui;

namespace {

struct TemplateControl {
    Kind kind;
    std::u16string group;
    int id;
    std::u16string text;
};

struct Template {
    std::u16string caption;
    std::vector<TemplateControl> controls;
};

const char16_t* className(Kind kind)
{
    switch (kind) {
    case Kind::Static:
    case Kind::Picture: return u"static";
    case Kind::Button:
    case Kind::Check:
    case Kind::Radio: return u"button";
    case Kind::Combo: return u"combobox";
    case Kind::Tab: return u"SysTabControl32";
    case Kind::Edit: return u"edit";
    default: return u"static";
    }
}

// "caption|kind id text|...": false when the template is missing or a control line is malformed.
bool loadTemplate(HINSTANCE instance, UINT templateId, Template& out)
{
    std::u16string text;
    if (!libraryString(instance, 0x10000u + templateId, text)) return false;
    auto parts = split(text, u'|');
    out.caption = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::u16string& line = parts[i];
        std::size_t a = line.find(u' ');
        if (a == std::u16string::npos) return false;
        std::size_t b = line.find(u' ', a + 1);
        std::u16string kind = line.substr(0, a);
        std::u16string idText = line.substr(a + 1, b == std::u16string::npos ? std::u16string::npos : b - a - 1);
        TemplateControl c{};
        if (idText.empty() || idText.size() > 6) return false;
        for (char16_t ch : idText) {
            if (ch < u'0' || ch > u'9') return false;
            c.id = c.id * 10 + (ch - u'0');
        }
        c.text = b == std::u16string::npos ? u"" : line.substr(b + 1);
        if (kind == u"static") {
            c.kind = Kind::Static;
        } else if (kind == u"button") {
            c.kind = Kind::Button;
        } else if (kind == u"check") {
            c.kind = Kind::Check;
        } else if (kind.rfind(u"radio", 0) == 0) {
            c.kind = Kind::Radio;
            c.group = kind.size() > 6 ? kind.substr(6) : u"";
        } else if (kind == u"combo") {
            c.kind = Kind::Combo;
        } else if (kind == u"tab") {
            c.kind = Kind::Tab;
        } else if (kind == u"picture") {
            c.kind = Kind::Picture;
        } else if (kind == u"edit") {
            c.kind = Kind::Edit;
        } else {
            return false;
        }
        out.controls.push_back(c);
    }
    return true;
}

HWND createDialog(HINSTANCE instance, UINT_PTR templateId, HWND owner, DLGPROC proc, LPARAM param, bool modal)
{
    ensureClasses();
    Template t;
    if (!loadTemplate(instance, static_cast<UINT>(templateId), t)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    // A dialog whose owner is itself a dialog is its child (a page); others are top-level and owned.
    bool child = false;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        if (Control* o = findLocked(owner)) child = o->kind == Kind::Dialog;
    }
    Control pending;
    pending.kind = Kind::Dialog;
    pending.owner = owner;
    pending.templateId = static_cast<UINT>(templateId);
    pending.dialogProc = nullptr;  // set after the controls exist, so WM_INITDIALOG comes first
    pending.modal = modal;
    setPendingRecord(&pending);
    // A dialog owned by a window that is no dialog is a top-level pop-up of its owner; it becomes active
    // once its controls exist and it has been initialised.
    HWND dialog = CreateWindowExW(0, u"CeDialog", t.caption.c_str(), child ? WS_VISIBLE | WS_CHILD : WS_POPUP, 0, 0,
                                  240, 294, owner, nullptr, instance, nullptr);
    setPendingRecord(nullptr);
    if (!dialog) return nullptr;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        if (Control* d = findLocked(dialog)) d->owner = owner;
    }
    for (const TemplateControl& tc : t.controls) {
        Control record;
        record.kind = tc.kind;
        record.owner = dialog;
        record.id = tc.id;
        record.group = tc.group;
        setPendingRecord(&record);
        HWND control =
            CreateWindowExW(0, className(tc.kind), tc.text.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog,
                            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(tc.id)), instance, nullptr);
        setPendingRecord(nullptr);
        if (!control) {
            DestroyWindow(dialog);
            return nullptr;
        }
    }
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        if (Control* d = findLocked(dialog)) d->dialogProc = proc;
    }
    if (proc) proc(dialog, WM_INITDIALOG, 0, param);
    if (IsWindow(dialog) && !child) SetForegroundWindow(dialog);
    return IsWindow(dialog) ? dialog : nullptr;
}

}  // namespace

HWND CreateDialogParamW(HINSTANCE instance, UINT_PTR templateId, HWND owner, DLGPROC proc, LPARAM param)
{
    return createDialog(instance, templateId, owner, proc, param, false);
}

std::intptr_t DialogBoxParamW(HINSTANCE instance, UINT_PTR templateId, HWND owner, DLGPROC proc, LPARAM param)
{
    HWND dialog = createDialog(instance, templateId, owner, proc, param, true);
    if (!dialog) return -1;
    std::intptr_t result = 0;
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> lk(gs().lock);
            Control* d = findLocked(dialog);
            if (!d) break;
            if (d->ended) {
                result = d->result;
                break;
            }
        }
        MSG msg;
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessageW(dialog, &msg)) DispatchMessageW(&msg);
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    return result;
}

BOOL EndDialog(HWND dialog, std::intptr_t result)
{
    bool modal;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        Control* d = findLocked(dialog);
        if (!d || d->kind != Kind::Dialog) return FALSE;
        d->ended = true;
        d->result = result;
        modal = d->modal;
    }
    if (!modal) ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) { return ceGuiControl(dialog, id); }

HWND ceGuiControl(HWND parent, int id)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    for (auto& [h, c] : gs().controls)
        if (c.owner == parent && c.id == id && c.kind != Kind::Dialog && c.kind != Kind::Window) return h;
    return nullptr;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowTextW(control, text ? text : u"") : FALSE;
}

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(GetWindowTextW(control, buffer, capacity)) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessageW(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendMessageW(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int id)
{
    for (int i = first; i <= last; ++i) CheckDlgButton(dialog, i, i == id ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessageW(control, message, wParam, lParam) : 0;
}

BOOL IsDialogMessageW(HWND dialog, MSG* message)
{
    if (!dialog || !message) return FALSE;
    if (message->message != WM_KEYDOWN && message->message != WM_KEYUP) return FALSE;
    HWND target = message->hwnd;
    bool mine = false;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        for (HWND w = target; w && !mine; w = findLocked(w) ? findLocked(w)->owner : nullptr) mine = w == dialog;
    }
    if (!mine) return FALSE;
    if (message->message == WM_KEYDOWN && message->wParam == 13) SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    if (message->message == WM_KEYDOWN && message->wParam == 27) SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    std::string answer = takeAnswer();
    bool yesNo = (type & 0xF) == MB_YESNO;
    int result = yesNo ? IDYES : IDOK;
    if (yesNo && answer == "no") result = IDNO;
    if (!yesNo && answer == "cancel" && (type & 0xF) == 1) result = IDCANCEL;
    CeGuiMessageBox box{caption ? caption : u"", text ? text : u"", type, result};
    std::function<void(const CeGuiMessageBox&)> observer;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        gs().messageBoxes.push_back(box);
        if (gs().messageBoxes.size() > 1000) gs().messageBoxes.erase(gs().messageBoxes.begin());
        observer = gs().messageBoxObserver;
    }
    if (observer) observer(box);
    return result;
}

BOOL MessageBeep(UINT) { return TRUE; }

HWND ceGuiFindDialog(UINT templateId)
{
    std::lock_guard<std::recursive_mutex> lk(gs().lock);
    HWND found = nullptr;
    for (auto& [h, c] : gs().controls)
        if (c.kind == Kind::Dialog && c.templateId == templateId && !c.ended) found = h;
    return found;
}

bool ceGuiSetControl(HWND control, const std::u16string& value)
{
    Kind kind;
    HWND owner;
    int id;
    std::u16string group;
    {
        std::lock_guard<std::recursive_mutex> lk(gs().lock);
        Control* c = findLocked(control);
        if (!c) return false;
        kind = c->kind;
        owner = c->owner;
        id = c->id;
        group = c->group;
    }
    auto number = [&](int& out) {
        if (value.empty() || value.size() > 6) return false;
        out = 0;
        for (char16_t ch : value) {
            if (ch < u'0' || ch > u'9') return false;
            out = out * 10 + (ch - u'0');
        }
        return true;
    };
    int n = 0;
    switch (kind) {
    case Kind::Check:
        if (!number(n) || n > 1) return false;
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(n), 0);
        SendMessageW(owner, WM_COMMAND, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(control));
        return true;
    case Kind::Radio:
        if (!number(n) || n > 1) return false;
        if (n == 1) {
            std::vector<HWND> others;
            {
                std::lock_guard<std::recursive_mutex> lk(gs().lock);
                for (auto& [h, c] : gs().controls)
                    if (h != control && c.owner == owner && c.kind == Kind::Radio && c.group == group)
                        others.push_back(h);
            }
            for (HWND o : others) SendMessageW(o, BM_SETCHECK, BST_UNCHECKED, 0);
        }
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(n), 0);
        SendMessageW(owner, WM_COMMAND, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(control));
        return true;
    case Kind::Combo: {
        int position = -1;
        {
            std::lock_guard<std::recursive_mutex> lk(gs().lock);
            Control* c = findLocked(control);
            for (std::size_t i = 0; i < c->entries.size(); ++i)
                if (c->entries[i] == value) position = static_cast<int>(i);
            if (position < 0 && number(n) && static_cast<std::size_t>(n) < c->entries.size()) position = n;
        }
        if (position < 0) return false;
        SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
        return true;
    }
    case Kind::Tab: {
        if (!number(n) || n >= SendMessageW(control, TCM_GETITEMCOUNT, 0, 0)) return false;
        SendMessageW(control, TCM_SETCURSEL, static_cast<WPARAM>(n), 0);
        NMHDR header{};
        notifyOwner(control, &header, TCN_SELCHANGE);
        return true;
    }
    case Kind::Button:
        if (value != u"click") return false;
        SendMessageW(owner, WM_COMMAND, static_cast<WPARAM>(id) | (static_cast<WPARAM>(BN_CLICKED) << 16),
                     reinterpret_cast<LPARAM>(control));
        return true;
    case Kind::Edit:
    case Kind::Static: return SetWindowTextW(control, value.c_str()) != 0;
    default: return false;
    }
}
