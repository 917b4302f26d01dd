// The window-system model of the stand-in: controls (static text, buttons, check and radio buttons, combo
// boxes, tab controls, pictures, tree views, toolbars), dialogs built from templates of a resource library,
// menu bars and popup menus, message boxes, hot keys and the key state, painting and fonts, the voice
// recorder and the help viewer.
//
// Behaviour callers rely on:
// - Controls are windows (ce/window.h) with the state a program reads and sets through messages; the
//   helpers below send those messages, so a control used from another thread is changed on its own thread.
// - A resource library's "LoadString" export also serves dialog templates (string 0x10000 + template id),
//   menus (0x20000 + menu id) and the picture count of bitmaps (0x30000 + bitmap id). A template is one line:
//   "caption|kind id text|kind id text|..." with the kinds static, button, check, radio/G (G names the radio
//   group), combo, tab, picture and edit. A menu is "popup ID text|item ID text|...|popup ID text|...".
// - Message boxes, popup menus and the voice recorder take their answers from the queue of answers
//   (gui_test.h) or, with none queued, the default: the first button, no menu command.
// - Painting is recorded: the last texts drawn into each window can be read back (gui_test.h).
// - Every window and control can be dumped as indented text (gui_test.h).
#pragma once

#include <cstdint>

#include "ce/window.h"

struct _TREEITEM;
using HTREEITEM = _TREEITEM*;
using HDC = HANDLE;
using HFONT = HANDLE;
using HBITMAP = HANDLE;
using HGDIOBJ = HANDLE;
using HIMAGELIST = HANDLE;
using HACCEL = HANDLE;
using COLORREF = DWORD;
using DWORD_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DLGPROC = BOOL (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_SETTINGCHANGE = 0x001A;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_HOTKEY = 0x0312;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;

inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_SHOWNORMAL = 1;

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr WPARAM BST_UNCHECKED = 0;
inline constexpr WPARAM BST_CHECKED = 1;
inline constexpr UINT BN_CLICKED = 0;

inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr LRESULT CB_ERR = -1;

inline constexpr UINT STM_SETIMAGE = 0x0172;
inline constexpr WPARAM IMAGE_BITMAP = 0;

// Tab control.
inline constexpr UINT TCM_GETITEMCOUNT = 0x1304;
inline constexpr UINT TCM_INSERTITEMW = 0x133E;
inline constexpr UINT TCM_GETCURSEL = 0x130B;
inline constexpr UINT TCM_SETCURSEL = 0x130C;
inline constexpr UINT TCM_SETITEMSIZE = 0x1329;
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
struct TCITEMW {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
inline constexpr UINT TCIF_TEXT = 0x1;

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Tree view ("SysTreeView32").
inline HTREEITEM const TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x10000));
inline HTREEITEM const TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFF));
inline HTREEITEM const TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFE));
inline HTREEITEM const TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<std::intptr_t>(-0x0FFFD));
inline constexpr UINT TVIF_TEXT = 0x1;
inline constexpr UINT TVIF_IMAGE = 0x2;
inline constexpr UINT TVIF_PARAM = 0x4;
inline constexpr UINT TVIF_STATE = 0x8;
inline constexpr UINT TVIF_HANDLE = 0x10;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x20;
inline constexpr UINT TVIF_CHILDREN = 0x40;
inline constexpr UINT TVIS_SELECTED = 0x2;
inline constexpr UINT TVIS_BOLD = 0x10;
inline constexpr UINT TVIS_EXPANDED = 0x20;
inline constexpr UINT TVE_COLLAPSE = 1;
inline constexpr UINT TVE_EXPAND = 2;
inline constexpr UINT TVE_TOGGLE = 3;
inline constexpr UINT TVGN_ROOT = 0;
inline constexpr UINT TVGN_NEXT = 1;
inline constexpr UINT TVGN_PARENT = 3;
inline constexpr UINT TVGN_CHILD = 4;
inline constexpr UINT TVGN_CARET = 9;
inline constexpr UINT TVHT_ONITEMICON = 0x2;
inline constexpr UINT TVHT_ONITEMLABEL = 0x4;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x40;
inline constexpr UINT TVHT_ONITEM = 0x46;
inline constexpr UINT TVSIL_NORMAL = 0;
inline constexpr UINT TVN_SELCHANGINGW = static_cast<UINT>(-450);
inline constexpr UINT TVN_SELCHANGEDW = static_cast<UINT>(-451);
inline constexpr UINT TVN_ITEMEXPANDINGW = static_cast<UINT>(-454);
inline constexpr UINT NM_RECOGNIZEGESTURE = static_cast<UINT>(-16);
inline constexpr UINT GN_CONTEXTMENU = 1000;
inline constexpr UINT TVM_INSERTITEMW = 0x1132;
inline constexpr UINT TVM_DELETEITEM = 0x1101;
inline constexpr UINT TVM_EXPAND = 0x1102;
inline constexpr UINT TVM_GETITEMRECT = 0x1104;
inline constexpr UINT TVM_SETIMAGELIST = 0x1109;
inline constexpr UINT TVM_GETNEXTITEM = 0x110A;
inline constexpr UINT TVM_SELECTITEM = 0x110B;
inline constexpr UINT TVM_GETITEMW = 0x113E;
inline constexpr UINT TVM_SETITEMW = 0x113F;
inline constexpr UINT TVM_HITTEST = 0x1111;
inline constexpr int kTreeRowHeight = 16;  // each visible item is one row of this height, from y 0

struct TVITEMW {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPWSTR pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

struct TVINSERTSTRUCTW {
    HTREEITEM hParent;
    HTREEITEM hInsertAfter;
    TVITEMW item;
};

struct NMTREEVIEWW {
    NMHDR hdr;
    UINT action;
    TVITEMW itemOld;
    TVITEMW itemNew;
    POINT ptDrag;
};

struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};

// The tap-and-hold gesture reported by a control (NM_RECOGNIZEGESTURE with GN_CONTEXTMENU in dwFlags).
struct NMRGINFO {
    NMHDR hdr;
    POINT ptAction;
    DWORD dwFlags;
};

inline HTREEITEM TreeView_InsertItem(HWND tree, const TVINSERTSTRUCTW* insert)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(insert)));
}
// TVI_ROOT deletes every item.
inline BOOL TreeView_DeleteItem(HWND tree, HTREEITEM item)
{
    return static_cast<BOOL>(SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_DeleteAllItems(HWND tree) { return TreeView_DeleteItem(tree, TVI_ROOT); }
inline BOOL TreeView_Expand(HWND tree, HTREEITEM item, UINT action)
{
    return static_cast<BOOL>(SendMessageW(tree, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item)));
}
inline HTREEITEM TreeView_GetNextItem(HWND tree, HTREEITEM item, UINT code)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}
inline HTREEITEM TreeView_GetChild(HWND tree, HTREEITEM item) { return TreeView_GetNextItem(tree, item, TVGN_CHILD); }
inline HTREEITEM TreeView_GetNextSibling(HWND tree, HTREEITEM item)
{
    return TreeView_GetNextItem(tree, item, TVGN_NEXT);
}
inline HTREEITEM TreeView_GetParent(HWND tree, HTREEITEM item) { return TreeView_GetNextItem(tree, item, TVGN_PARENT); }
inline HTREEITEM TreeView_GetRoot(HWND tree) { return TreeView_GetNextItem(tree, nullptr, TVGN_ROOT); }
inline HTREEITEM TreeView_GetSelection(HWND tree) { return TreeView_GetNextItem(tree, nullptr, TVGN_CARET); }
// Selecting sends TVN_SELCHANGINGW and TVN_SELCHANGEDW to the parent (null: no selection).
inline BOOL TreeView_SelectItem(HWND tree, HTREEITEM item)
{
    return static_cast<BOOL>(SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_GetItem(HWND tree, TVITEMW* item)
{
    return static_cast<BOOL>(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
inline BOOL TreeView_SetItem(HWND tree, const TVITEMW* item)
{
    return static_cast<BOOL>(SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(item)));
}
inline HTREEITEM TreeView_HitTest(HWND tree, TVHITTESTINFO* info)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info)));
}
// `rect->left` must hold the item on entry (as the platform's macro stores it); FALSE when it is not visible.
inline BOOL TreeView_GetItemRect(HWND tree, HTREEITEM item, RECT* rect, BOOL textOnly)
{
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    return static_cast<BOOL>(SendMessageW(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}
inline HIMAGELIST TreeView_SetImageList(HWND tree, HIMAGELIST list, UINT kind)
{
    return reinterpret_cast<HIMAGELIST>(SendMessageW(tree, TVM_SETIMAGELIST, kind, reinterpret_cast<LPARAM>(list)));
}

// Image lists: a list knows how many pictures it holds.
inline constexpr UINT ILC_MASK = 0x1;
HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
// Adds the pictures of the bitmap; the index of the first, -1 on failure.
int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_Destroy(HIMAGELIST list);

// Toolbar ("ToolbarWindow32").
inline constexpr BYTE TBSTATE_ENABLED = 0x4;
inline constexpr BYTE TBSTYLE_BUTTON = 0x0;
inline constexpr DWORD TBSTYLE_TOOLTIPS = 0x100;
inline constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
inline constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
inline constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
inline constexpr UINT TB_SETTOOLTIPS = WM_USER + 81;  // wParam count, lParam array of texts
struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    DWORD_PTR dwData;
    std::intptr_t iString;
};
BOOL InitCommonControlsEx(const void* init);
// A toolbar child of `parent` with the buttons, pictures from bitmap `bitmapId` of `instance`.
HWND CreateToolbarEx(HWND parent, DWORD style, UINT id, int bitmaps, HINSTANCE instance, UINT_PTR bitmapId,
                     const TBBUTTON* buttons, int buttonCount, int buttonWidth, int buttonHeight, int bitmapWidth,
                     int bitmapHeight, UINT buttonStructSize);

// Plain window functions the model keeps: visibility, place, size, enable state, focus and owner.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL UpdateWindow(HWND window);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL EnableWindow(HWND window, BOOL enable);
HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetParent(HWND window);
int GetDlgCtrlID(HWND window);
// Window procedure replacement (GWL_WNDPROC) and the call of a kept procedure.
inline constexpr int GWL_WNDPROC = -4;
LONG_PTR SetWindowLongW(HWND window, int index, LONG_PTR value);
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);

// Dialogs from templates of a resource library. Each control is a child window whose id is its control id.
HWND CreateDialogParamW(HINSTANCE instance, UINT_PTR templateId, HWND owner, DLGPROC proc, LPARAM param);
// Runs the dialog until EndDialog; returns EndDialog's result, or -1 when the template is missing.
std::intptr_t DialogBoxParamW(HINSTANCE instance, UINT_PTR templateId, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, std::intptr_t result);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int capacity);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `id` and clears the other buttons from `first` to `last`.
BOOL CheckRadioButton(HWND dialog, int first, int last, int id);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Keyboard navigation of a dialog: TRUE when the message was meant for it (a key message for one of its
// windows), which it then handles.
BOOL IsDialogMessageW(HWND dialog, MSG* message);
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
BOOL MessageBeep(UINT type);

// Resources of a library: strings (the count of characters copied), bitmaps (a handle that names the id
// and its picture count), and the wait and arrow cursors.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity);
HBITMAP LoadBitmapW(HINSTANCE instance, UINT_PTR bitmapId);
inline constexpr UINT_PTR IDC_WAIT = 32514;
HCURSOR LoadCursorW(HINSTANCE instance, UINT_PTR cursorId);
HICON LoadIconW(HINSTANCE instance, UINT_PTR iconId);

// Accelerators: a key message for a table entry becomes WM_COMMAND (the entry's command | 1 << 16).
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
int TranslateAcceleratorW(HWND window, HACCEL table, MSG* message);
BOOL TranslateMessage(const MSG* message);

// Menus and the shell's menu bar.
inline constexpr UINT MF_ENABLED = 0x0;
inline constexpr UINT MF_GRAYED = 0x1;
inline constexpr UINT MF_STRING = 0x0;
inline constexpr UINT MF_BYCOMMAND = 0x0;
inline constexpr UINT TPM_RETURNCMD = 0x100;
inline constexpr UINT TPM_LEFTALIGN = 0x0;
inline constexpr UINT SHCMBM_GETSUBMENU = WM_USER + 401;  // lParam: the popup id
inline constexpr UINT TB_ADDBITMAP = WM_USER + 19;  // of a menu bar: lParam the picture count of its bitmap
inline constexpr UINT TB_ADDBUTTONSW = WM_USER + 68;  // of a menu bar: wParam count, lParam TBBUTTON array
struct SHMENUBARINFO {
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};
// The menu bar of menu `nToolBarId` in `hInstRes`, a child of the parent, into hwndMB.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
HMENU CreatePopupMenu();
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text);
// The previous state (MF_GRAYED or MF_ENABLED), -1 when the menu has no such item.
DWORD EnableMenuItem(HMENU menu, UINT id, UINT enable);
BOOL DestroyMenu(HMENU menu);
// With TPM_RETURNCMD the chosen command (the queued answer's command, else 0).
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void* params);
// The commands of the menu bar's bitmap buttons are added with CommandBar_AddBitmap and CommandBar_AddButtons.
int CommandBar_AddBitmap(HWND bar, HINSTANCE instance, int bitmapId, int count, int width, int height);
BOOL CommandBar_AddButtons(HWND bar, UINT count, const TBBUTTON* buttons);

// Shell helpers of the handheld: dialog sizing, input-panel setting changes, the application buttons.
inline constexpr DWORD SHIDIF_DONEBUTTON = 0x1;
inline constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x4;
inline constexpr DWORD SHIDIF_SIPDOWN = 0x8;
inline constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x10;
struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};
BOOL SHInitDialog(SHINITDLGINFO* info);
BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM lParam, void* activateInfo);
BOOL SHDoneButton(HWND window, DWORD state);
// The virtual key of the application button assigned to `program` (a file name), 0 when none is. The
// stand-in assigns key 0xC1 to every program unless CE_APP_BUTTON gives another key (decimal, 0 for none).
DWORD SHGetAppKeyAssoc(LPCWSTR program);

// Hot keys and the key state.
inline constexpr UINT MOD_WIN = 0x0008;
inline constexpr UINT MOD_KEYUP = 0x1000;
BOOL RegisterHotKey(HWND window, int id, UINT modifiers, UINT virtualKey);
BOOL UnregisterHotKey(HWND window, int id);
// Bit 15 set while the key is down.
std::int16_t GetAsyncKeyState(int virtualKey);
std::int16_t GetKeyState(int virtualKey);

// Painting and fonts (recorded; the texts drawn can be read back).
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};
struct LOGFONTW {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[32];
};
struct TEXTMETRICW {
    LONG tmHeight;
};
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM lParam);
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int WHITE_BRUSH = 0;
inline constexpr UINT DT_CALCRECT = 0x400;
inline constexpr UINT DT_LEFT = 0x0;
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HGDIOBJ GetStockObject(int object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, void* buffer);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HBRUSH GetSysColorBrush(int index);
HBRUSH CreateSolidBrush(COLORREF color);
DWORD GetSysColor(int index);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int DrawTextW(HDC dc, LPCWSTR text, int length, RECT* rect, UINT format);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
int GetDeviceCaps(HDC dc, int index);
// Calls `proc` for each font face of the stand-in: "Tahoma", "Courier New", "MingLiU", "Arial".
int EnumFontFamiliesW(HDC dc, LPCWSTR family, FONTENUMPROCW proc, LPARAM lParam);

// The voice recorder control.
inline constexpr UINT VRM_RECORD = 0x1900;  // lParam: the file name
inline constexpr UINT VRM_PLAY = 0x1901;
inline constexpr UINT VRM_STOP = 0x1902;
inline constexpr UINT VRN_RECORD_START = static_cast<UINT>(-861);
inline constexpr UINT VRN_RECORD_STOP = static_cast<UINT>(-862);
inline constexpr UINT VRN_PLAY_START = static_cast<UINT>(-863);
inline constexpr UINT VRN_PLAY_STOP = static_cast<UINT>(-864);
inline constexpr UINT VRN_CANCEL = static_cast<UINT>(-865);
inline constexpr UINT VRN_OK = static_cast<UINT>(-866);
inline constexpr UINT VRS_MODAL = 0x4;
struct CM_VOICE_RECORDER {
    UINT cb;
    DWORD dwStyle;
    int xPos;
    int yPos;
    HWND hwndParent;
    int id;
    LPCWSTR lpszRecordFileName;
};
// The recorder window; with VRS_MODAL the call returns (with null) only once the recorder is closed. A record
// message records 11025 Hz 16-bit mono audio from wave-in device 0 into the file (WAV) until the stop message
// or, when the script named the audio to record, until that audio has been taken whole. The play message
// plays the file on wave-out device 0 until its end or the stop message (VRN_PLAY_START, VRN_PLAY_STOP);
// record is ignored while playing and play while recording. OK and cancel come from the queue of answers
// once recording or playing has stopped. Without VRS_MODAL the recorder is destroyed when it closes.
HWND VoiceRecorder_Create(CM_VOICE_RECORDER* recorder);

// Processes (the help viewer). Every start is logged (gui_test.h); "peghelp.exe" opens the page named by
// its command line with the host program CE_HELP_VIEWER names (for example xdg-open) when it is set, and
// succeeds without opening anything when it is not.
struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
BOOL CreateProcessW(LPCWSTR application, LPCWSTR commandLine, void* processAttributes, void* threadAttributes,
                    BOOL inheritHandles, DWORD flags, void* environment, LPCWSTR directory, void* startupInfo,
                    PROCESS_INFORMATION* information);
