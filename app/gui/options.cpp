// The options dialog with its two pages, help through the help viewer, and the welcome dialog.
#include <string>

#include "gui/shell.h"
#include "osu/osu_options.h"

namespace {

BOOL ReplyPageProc(HWND page, UINT message, WPARAM, LPARAM);
BOOL ListeningPageProc(HWND page, UINT message, WPARAM wParam, LPARAM);

// Takes the choice from the radio button and not from the settings, so text and picture follow a
// selection that has not been confirmed. Does nothing until the listening page exists.
void UpdateEnvironmentPicture()
{
    HWND page = g_shell.optionPages[1];
    if (!page) return;
    bool quiet = IsDlgButtonChecked(page, 1016) == BST_CHECKED;
    char16_t text[257];
    LoadResString(quiet ? 9 : 8, text, 257);
    HBITMAP picture = LoadBitmapW(g_shell.resources, quiet ? 131 : 130);
    SetDlgItemTextW(page, 143, text);
    SendDlgItemMessageW(page, 1029, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
    // Deleted after the control has been given the new bitmap, so it does not draw with a deleted
    // one.
    if (g_shell.environmentPicture) DeleteObject(g_shell.environmentPicture);
    g_shell.environmentPicture = picture;
}

// A page is created when first shown and afterwards just hidden, which keeps its entries while the
// user switches tabs. The index must be 0 or 1, as the other page is found as 1 - index.
void showPage(int index)
{
    HWND dialog = g_shell.options;
    if (!dialog) return;
    int other = 1 - index;
    if (g_shell.optionPages[other]) ShowWindow(g_shell.optionPages[other], SW_HIDE);
    if (!g_shell.optionPages[index]) {
        g_shell.optionPages[index] = CreateDialogParamW(g_shell.resources, index == 0 ? 122 : 123, dialog,
                                                        index == 0 ? ReplyPageProc : ListeningPageProc, 0);
    }
    if (g_shell.optionPages[index]) ShowWindow(g_shell.optionPages[index], SW_SHOW);
    if (index == 1) UpdateEnvironmentPicture();
}

void tabChanged()
{
    // Both pages get a command with the tab control's number before the switch; the listening page
    // refreshes its picture on it.
    for (HWND page : g_shell.optionPages)
        if (page) SendMessageW(page, WM_COMMAND, 115, 0);
    HWND tabs = GetDlgItem(g_shell.options, 115);
    int selected = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    // With no tab selected the control answers -1, and the pages stay as they are.
    if (selected == 0 || selected == 1) showPage(selected);
}

BOOL OptionsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // Cleared for each new dialog, or an earlier OK would make a later cancel save the
        // settings.
        g_shell.okPressed = false;
        g_shell.background = GetSysColorBrush(25);
        SHINITDLGINFO info{1, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        SHInitDialog(&info);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = static_cast<int>(wParam & 0xFFFF);
        if (id == IDOK) {
            // Command 40014 is a toggle, so it is sent only while capturing, where it asks for
            // listening to stop.
            if (g_shell.capturing) SendMessageW(g_shell.mainWindow, WM_COMMAND, 40014, 0);
            // Must be set before DestroyWindow: the pages read their controls during destruction,
            // and only if this flag is set.
            g_shell.okPressed = true;
            DestroyWindow(dialog);
        } else if (id == IDCANCEL) {
            DestroyWindow(dialog);
        } else {
            // Commands from other controls go to both pages, whichever is visible.
            for (HWND page : g_shell.optionPages)
                if (page) SendMessageW(page, WM_COMMAND, wParam, lParam);
        }
        return TRUE;
    }
    case WM_ACTIVATE:
        if ((wParam & 0xFFFF) != WA_INACTIVE) UpdateEnvironmentPicture();
        return FALSE;
    case WM_PAINT: UpdateEnvironmentPicture(); return FALSE;
    case WM_NOTIFY:
        if (reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGE) tabChanged();
        return TRUE;
    case WM_HELP: ShowHelp(u"#options"); return TRUE;
    case WM_DESTROY:
        g_shell.background = nullptr;
        if (g_shell.captionFont) DeleteObject(g_shell.captionFont);
        g_shell.captionFont = nullptr;
        // Destroying the pages here runs their WM_DESTROY handlers, which copy the controls into
        // the settings.
        for (HWND& page : g_shell.optionPages) {
            if (page) DestroyWindow(page);
            page = nullptr;
        }
        // Comes after the pages are gone, when the settings hold the new choices. After a cancel
        // the pages have changed nothing and nothing is saved.
        if (g_shell.okPressed) SaveAppSettings(&g_shell.settings);
        g_shell.options = nullptr;
        return TRUE;
    default: return FALSE;
    }
}

BOOL ReplyPageProc(HWND page, UINT message, WPARAM, LPARAM)
{
    AppSettings& s = g_shell.settings;
    switch (message) {
    case WM_INITDIALOG: {
        HWND combo = GetDlgItem(page, 1003);
        const UINT ids[3] = {40802, 40801, 40800};
        for (UINT id : ids) {
            char16_t text[129];
            LoadResString(id, text, 129);
            // The combo box decides where a string ends up, so the position it returns is kept per
            // setting value: text 40802 belongs to value 2, and its position goes to
            // replyPositions[2].
            g_shell.replyPositions[id - 40800] =
                static_cast<int>(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
        }
        // Starts without a selection; a stored value outside 0 to 2 leaves it so.
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if (s.RespSetting >= 0 && s.RespSetting <= 2)
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(g_shell.replyPositions[s.RespSetting]), 0);
        CheckRadioButton(page, 1007, 1008, s.DateFormat != 0 ? 1008 : 1007);
        CheckDlgButton(page, 1006, s.TimeFormat == 0 ? BST_CHECKED : BST_UNCHECKED);
        // The box shows the opposite of bit 0: checked means the bit is clear.
        CheckDlgButton(page, 1027, (s.EMailAttrs & 1) == 0 ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    case WM_DESTROY:
        if (g_shell.okPressed) {
            int chosen = static_cast<int>(SendDlgItemMessageW(page, 1003, CB_GETCURSEL, 0, 0));
            // Turns the chosen position back into its value. With nothing chosen the position is
            // -1 and the old setting stays.
            for (int value = 0; value < 3; ++value)
                if (chosen >= 0 && g_shell.replyPositions[value] == chosen) s.RespSetting = value;
            s.DateFormat = IsDlgButtonChecked(page, 1007) == BST_CHECKED ? 0 : 1;
            s.TimeFormat = IsDlgButtonChecked(page, 1006) == BST_CHECKED ? 0 : 1;
            // Changes bit 0 and keeps the others: 5 becomes 4 when the box is checked, and 4
            // becomes 5 when it is not.
            if (IsDlgButtonChecked(page, 1027) == BST_CHECKED) {
                s.EMailAttrs &= ~1;
            } else {
                s.EMailAttrs |= 1;
            }
        }
        g_shell.optionPages[0] = nullptr;
        return TRUE;
    case WM_HELP: ShowHelp(u"#options"); return TRUE;
    default: return FALSE;
    }
}

BOOL ListeningPageProc(HWND page, UINT message, WPARAM wParam, LPARAM)
{
    AppSettings& s = g_shell.settings;
    switch (message) {
    case WM_INITDIALOG:
        // The page stores its own handle because CreateDialogParamW has not returned yet, and
        // UpdateEnvironmentPicture needs it three lines below.
        g_shell.optionPages[1] = page;
        CheckRadioButton(page, 1010, 1011, s.RecoMode != 0 ? 1010 : 1011);
        CheckRadioButton(page, 1016, 1017, s.SpeakingEnv == 1 ? 1016 : 1017);
        UpdateEnvironmentPicture();
        return TRUE;
    case WM_COMMAND:
        // A high word of 0 is a button click; the message tabChanged sends also passes this test.
        if ((wParam >> 16) == 0) UpdateEnvironmentPicture();
        return TRUE;
    case WM_DESTROY:
        if (g_shell.okPressed) {
            bool toggle = IsDlgButtonChecked(page, 1011) == BST_CHECKED;
            bool push = IsDlgButtonChecked(page, 1010) == BST_CHECKED;
            // The mode is written and sent on only when it differs from the current one, so an OK
            // without changes queues no request.
            if (toggle && s.RecoMode == 1) {
                s.RecoMode = 0;
                // RecoMode is already changed here, as command 40030 reads it to choose the value
                // it queues.
                SendMessageW(g_shell.mainWindow, WM_COMMAND, 40030, 0);
            } else if (push && s.RecoMode == 0) {
                s.RecoMode = 1;
                SendMessageW(g_shell.mainWindow, WM_COMMAND, 40030, 0);
            }
            bool noisy = IsDlgButtonChecked(page, 1017) == BST_CHECKED;
            bool quiet = IsDlgButtonChecked(page, 1016) == BST_CHECKED;
            if ((noisy && s.SpeakingEnv == 1) || (quiet && s.SpeakingEnv == 2)) {
                // For example, environment 1 with the noisy button checked becomes 2. The volume
                // is then derived from the new value, and command 40027 hands that volume to the
                // speech services.
                s.SpeakingEnv = noisy ? 2 : 1;
                g_shell.audioAttrs.RecVolume = static_cast<std::uint32_t>(OsuGetRecVolume(s.SpeakingEnv));
                SendMessageW(g_shell.mainWindow, WM_COMMAND, 40027, 0);
            }
        }
        g_shell.optionPages[1] = nullptr;
        return TRUE;
    case WM_HELP: ShowHelp(u"#options"); return TRUE;
    default: return FALSE;
    }
}

BOOL WelcomeDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        SHINITDLGINFO info{1, dialog, SHIDIF_DONEBUTTON | SHIDIF_FULLSCREENNOMENUBAR};
        SHInitDialog(&info);
        // The box has the opposite sense of the setting: checked means the dialog is not shown at
        // the next start.
        CheckDlgButton(dialog, 1014, g_shell.settings.ShowSplash == 0 ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    case WM_ACTIVATE:
        // Switching to another window counts as OK, so the state of the box is stored then too.
        if ((wParam & 0xFFFF) == WA_INACTIVE) SendMessageW(dialog, WM_COMMAND, IDOK, 0);
        return TRUE;
    case WM_COMMAND: {
        int id = static_cast<int>(wParam & 0xFFFF);
        if (id == 1013) {
            // Speaking the introduction leaves the dialog open.
            QueueRequest(kRequestSpeakIntro, false);
        } else if (id == IDOK) {
            g_shell.settings.ShowSplash = IsDlgButtonChecked(dialog, 1014) == BST_CHECKED ? 0 : 1;
            // This one setting is stored directly, without saving the others.
            OsuSetShowSplash(g_shell.settings.ShowSplash);
            DestroyWindow(dialog);
        } else if (id == IDCANCEL) {
            DestroyWindow(dialog);
        }
        return TRUE;
    }
    case WM_HELP: ShowHelp(u"#introduction"); return TRUE;
    case WM_DESTROY: g_shell.welcome = nullptr; return TRUE;
    default: return FALSE;
    }
}

}  // namespace

// Appends the anchor to the help file's path and hands it to the viewer as its command line, cut
// to 259 characters. A null anchor opens the file without one; false means the viewer could not be
// started.
bool ShowHelp(const char16_t* anchor)
{
    std::u16string line = std::u16string(g_shell.helpFile) + (anchor ? anchor : u"");
    if (line.size() > 259) line.resize(259);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(u"peghelp.exe", line.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        return false;
    return true;
}

// There is at most one options dialog: while it is open, a further call brings it to the front.
// The result is null if it could not be created.
HWND ShowOptions(HMODULE resources, HWND mainWindow)
{
    if (g_shell.options) {
        SetForegroundWindow(g_shell.options);
        return g_shell.options;
    }
    g_shell.options = CreateDialogParamW(resources, 106, mainWindow, OptionsDlgProc, 0);
    if (!g_shell.options) return nullptr;
    HWND dialog = g_shell.options;
    HWND tabs = GetDlgItem(dialog, 115);
    RECT r{};
    GetClientRect(tabs, &r);
    // The low word is the width of a tab, a quarter of the control, and the high word its height
    // of 20. A control 240 wide gets tabs of 60.
    SendMessageW(tabs, TCM_SETITEMSIZE, 0, ((r.right / 4) & 0xFFFF) | (20 << 16));
    char16_t text[129];
    LoadResString(4, text, 129);
    g_shell.caption =
        CreateWindowExW(0, u"TTSTATIC", text, WS_VISIBLE, 2, 1, 85, 20, dialog, nullptr, g_shell.instance, nullptr);
    LOGFONTW font{};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font);
    font.lfWeight = 700;
    font.lfHeight = -12;
    // The control does not own its font, so the handle stays in the shell and is deleted when the
    // dialog is destroyed.
    g_shell.captionFont = CreateFontIndirectW(&font);
    if (g_shell.caption) SendMessageW(g_shell.caption, WM_SETFONT, reinterpret_cast<WPARAM>(g_shell.captionFont), TRUE);
    for (UINT id : {5u, 6u}) {
        LoadResString(id, text, 129);
        // Text 5 goes in at position 0 and text 6 at position 1; these positions are also the page
        // numbers showPage takes.
        TCITEMW item{TCIF_TEXT, 0, 0, text, 0, -1, 0};
        SendMessageW(tabs, TCM_INSERTITEMW, id - 5, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
    InvalidateRect(tabs, nullptr, TRUE);
    SelectOptionsPage(0);
    return dialog;
}

void SelectOptionsPage(int index)
{
    if (!g_shell.options) return;
    SendDlgItemMessageW(g_shell.options, 115, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    // TCM_SETCURSEL sends no selection notification, so the page change has to be started by hand.
    tabChanged();
}

// Meant to be called for a message before it is dispatched; true means it has been used up.
// Ctrl+Tab goes to the next tab and wraps round: from 1 of 2 tabs, (1 + 1) % 2 gives 0. Everything
// else is left to IsDialogMessageW.
bool OptionsKeyHandler(HWND dialog, MSG* message)
{
    if (message->message == WM_KEYDOWN && message->wParam == 9 && (GetKeyState(17) & 0x8000)) {
        HWND tabs = GetDlgItem(dialog, 115);
        int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        if (count >= 2) {
            int next = (static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0)) + 1) % count;
            SelectOptionsPage(next);
        }
        return true;
    }
    return IsDialogMessageW(dialog, message) != 0;
}

// As with the options, an open dialog is brought forward instead of making a second one; its
// WM_DESTROY handler clears the handle.
void ShowWelcome(HMODULE resources, HWND mainWindow)
{
    if (g_shell.welcome) {
        SetForegroundWindow(g_shell.welcome);
        return;
    }
    g_shell.welcome = CreateDialogParamW(resources, 127, mainWindow, WelcomeDlgProc, 0);
}
