// The phrase tree: the categories of what can be said with their phrases, the programs found under the
// Start Menu, the contact names loaded on a worker thread, trained marks from the external lists, and the
// highlighted category of the enabled vocabulary.
#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/shell.h"
#include "ce/files.h"
#include "ce/shell.h"
#include "osu/osu_thread.h"

namespace {

// Positions in the categories and label tables. They are not vocabulary numbers: mail is 2 here,
// but its items carry category 6.
constexpr int kCategoryGlobal = 0, kCategoryCalendar = 1, kCategoryMail = 2, kCategoryContacts = 3, kCategoryTasks = 4;
constexpr UINT kCategoryLabels[5] = {40100, 40300, 40400, 40501, 40600};

// Returns an empty string when the text cannot be loaded, which callers use to leave an entry out.
std::u16string label(UINT id)
{
    char16_t text[129];
    LoadResString(id, text, 129);
    return text;
}

// Request 20 for a list word: whether the speech services know it under exactly this name.
bool listWordTrained(std::int32_t listId, const char16_t* name)
{
    // Without speech services no word counts as trained.
    if (!g_shell.dialog) return false;
    struct Block {
        std::intptr_t list;
        std::intptr_t name;
        _ExtListItem item;
    } block{listId, reinterpret_cast<std::intptr_t>(name), {}};
    // The request waits for its answer, so the block can live on the stack and the reply is read
    // from it afterwards.
    CServiceRequest request(kRequestQueryExternListItem, kRequestWaits, &block, sizeof block);
    std::int32_t rc = g_shell.dialog->RequestService(&request);
    // The reply names the list's own item (not a copy to free).
    return rc == 0 && block.item.name && std::u16string_view(block.item.name) == std::u16string_view(name);
}

// Adds a category with its fixed phrases, sorted by text, and returns the category's item.
// Children may be null if count is 0. The data is the category with bit 0x20000, so category 5
// gives 0x20005; without bit 0x10000 these items cannot be recorded.
HTREEITEM addCategory(HWND tree, HTREEITEM parent, UINT labelId, const UINT* children, int count, std::int32_t category,
                      HTREEITEM after)
{
    HTREEITEM item = InsertTreeItem(tree, after, label(labelId).c_str(), parent, true, category, category | 0x20000);
    for (int i = 0; i < count; ++i) {
        std::u16string text = label(children[i]);
        if (!text.empty()) InsertTreeItem(tree, TVI_SORT, text.c_str(), item, false, category, category | 0x20000);
    }
    return item;
}

void addProgramsInFolder(HWND tree, const std::u16string& folder, HTREEITEM parent)
{
    for (const char16_t* ext : {u".lnk", u".exe"}) {
        WIN32_FIND_DATAW data;
        std::u16string pattern = folder + u"\\*" + ext;
        HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::u16string name(data.cFileName);
            // The lower-case copy serves to find the extension in any case; the name shown keeps
            // its own letters. "Calc.LNK" is found at position 4 and becomes "Calc".
            std::u16string lower = name;
            for (char16_t& c : lower)
                if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
            std::size_t at = lower.find(ext);
            if (at != std::u16string::npos) name.resize(at);
            // The low word is the list number and bit 0x10000 marks a list word: 0x103E9 for an
            // untrained program, 0x303E9 for a trained one.
            LPARAM itemData = 0x10000 | 1001;
            if (listWordTrained(1001, name.c_str())) itemData |= 0x20000;
            InsertTreeItem(tree, TVI_SORT, name.c_str(), parent, false, 1001, itemData);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
}

void addProgramsUnder(HWND tree, const std::u16string& folder, HTREEITEM parent, int depth = 0)
{
    // Bounds the recursion, so a very deep folder tree cannot use up the stack.
    if (depth > 16) return;
    WIN32_FIND_DATAW data;
    std::u16string pattern = folder + u"\\*.*";
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                addProgramsUnder(tree, folder + u"\\" + data.cFileName, parent, depth + 1);
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    // Programs from all levels go under the same parent, so the tree shows one sorted list without
    // folders.
    addProgramsInFolder(tree, folder, parent);
}

// The folder above the Start Menu's programs folder.
std::u16string startMenuFolder()
{
    char16_t path[MAX_PATH] = {};
    SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAMS, FALSE);
    std::u16string folder(path);
    std::size_t slash = folder.rfind(u'\\');
    // Cuts off the last part: "\Windows\Start Menu\Programs" becomes "\Windows\Start Menu". A path
    // whose only backslash is the first character stays whole, as the cut would leave it empty.
    if (slash != std::u16string::npos && slash > 0) folder.resize(slash);
    return folder;
}

// With a label it first makes a node for the names; with label 0 it adds them straight to the
// parent. FillPhraseTree uses the first form without names to make an empty node, and the loader
// thread uses the second to fill it.
HTREEITEM addContactNames(HWND tree, HTREEITEM parent, UINT labelId, _ContactEntry** names, std::int32_t count)
{
    HTREEITEM node = parent;
    if (labelId) node = InsertTreeItem(tree, TVI_SORT, label(labelId).c_str(), parent, true, 1000, 1000 | 0x20000);
    for (std::int32_t i = 0; i < count && names; ++i) {
        std::u16string name(names[i]->text);
        std::u16string display = name;
        // A tilde divides the text, and the part before it is shown; if it comes first, what
        // follows it is shown. "Ann~x" and "~Ann" both appear as "Ann".
        std::size_t tilde = name.find(u'~');
        if (tilde == 0) {
            display = name.substr(1);
        } else if (tilde != std::u16string::npos) {
            display = name.substr(0, tilde);
        }
        LPARAM data = 0x10000 | 1000;
        // With speech services the mark is asked for and stored in the entry. Without them the
        // stored mark decides.
        if (g_shell.dialog) {
            bool trained = listWordTrained(1000, display.c_str());
            names[i]->trained = trained ? 1 : 0;
            if (trained) data |= 0x20000;
        } else if (names[i]->trained) {
            data |= 0x20000;
        }
        // Appended, not sorted, so the names keep the order in which they were loaded.
        InsertTreeItem(tree, TVI_LAST, display.c_str(), node, false, 1000, data);
    }
    return node;
}

// Runs on the worker thread. Its tree calls are messages sent to the window's thread, so that
// thread must handle sent messages whenever it waits for this one.
void loadNamesThread(void* argument)
{
    HWND tree = static_cast<HWND>(argument);
    HMENU tools =
        g_shell.menuBar ? reinterpret_cast<HMENU>(SendMessageW(g_shell.menuBar, SHCMBM_GETSUBMENU, 0, 402)) : nullptr;
    // The refresh command is greyed while the names are loading and enabled again at the end.
    if (tools) EnableMenuItem(tools, 40010, MF_GRAYED);
    // Names that are already loaded are used again; RefreshPhraseTree clears them first to force a
    // new load.
    if (!g_shell.names) LoadContactNames(&g_shell.names, &g_shell.nameCount, g_shell.settings.NameOrder);
    SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    addContactNames(tree, g_shell.contactNamesItem, 0, g_shell.names, g_shell.nameCount);
    SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    if (tools) EnableMenuItem(tools, 40010, MF_ENABLED);
    // Cleared before namesWait is looked at. The wait dialog does the reverse, storing its handle
    // and then testing loaderThread, so whichever comes second sees the other and the dialog does
    // not stay open.
    g_shell.loaderThread = 0;
    if (g_shell.namesWait) SendMessageW(g_shell.namesWait, WM_COMMAND, IDOK, 0);
    // Signaled last, since a waiting thread may then free the names or destroy the tree.
    SetEvent(g_shell.loaderDone);
}

BOOL NamesWaitDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        g_shell.namesWait = dialog;
        SHINITDLGINFO info{1, dialog, 0};
        SHInitDialog(&info);
        SetWindowTextW(dialog, g_shell.title);
        char16_t text[256];
        LoadResString(40909, text, 256);
        SetDlgItemTextW(dialog, 1034, text);
        // The names may have come in while the dialog was being made.
        if (g_shell.loaderThread == 0) EndDialog(dialog, IDOK);
        return TRUE;
    }
    // Accepts OK and Cancel; the loader closes the dialog by sending OK.
    if (message == WM_COMMAND && (wParam & 0xFFFF) <= 2 && (wParam & 0xFFFF) >= 1) {
        EndDialog(dialog, static_cast<std::intptr_t>(wParam & 0xFFFF));
        g_shell.namesWait = nullptr;
        return TRUE;
    }
    return FALSE;
}

// Makes a single tap on an item with children open or close it, by handing the tap to the tree as
// a double click. Items without children get the plain click.
LRESULT PhraseTreeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN) {
        // The coordinates are signed 16-bit values: 0xFFFF must become -1 and not 65535.
        TVHITTESTINFO hit{{static_cast<LONG>(static_cast<std::int16_t>(lParam & 0xFFFF)),
                           static_cast<LONG>(static_cast<std::int16_t>((lParam >> 16) & 0xFFFF))},
                          0,
                          nullptr};
        HTREEITEM item = TreeView_HitTest(window, &hit);
        if (item && (hit.flags & TVHT_ONITEM) && TreeView_GetChild(window, item)) {
            TreeView_SelectItem(window, item);
            return CallWindowProcW(g_shell.treeProc, window, WM_LBUTTONDBLCLK, wParam, lParam);
        }
        return CallWindowProcW(g_shell.treeProc, window, message, wParam, lParam);
    }
    // Real double clicks are swallowed; the first tap has already toggled the item and the second
    // would undo it.
    if (message == WM_LBUTTONDBLCLK) return 0;
    return CallWindowProcW(g_shell.treeProc, window, message, wParam, lParam);
}

// Covers the item and its direct children, not deeper levels. A null item is ignored, so the first
// highlight needs no special case.
void setBold(HWND tree, HTREEITEM item, bool bold)
{
    if (!item) return;
    auto apply = [&](HTREEITEM h) {
        TVITEMW t{};
        t.mask = TVIF_HANDLE | TVIF_STATE;
        t.hItem = h;
        t.stateMask = TVIS_BOLD;
        t.state = bold ? TVIS_BOLD : 0;
        TreeView_SetItem(tree, &t);
    };
    apply(item);
    for (HTREEITEM c = TreeView_GetChild(tree, item); c; c = TreeView_GetNextSibling(tree, c)) apply(c);
}

}  // namespace

void LoadResString(UINT id, char16_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0) return;
    // Emptied first, so a text that cannot be loaded leaves an empty string and not old contents.
    buffer[0] = 0;
    LoadStringW(g_shell.resources, id, buffer, capacity);
}

HWND CreatePhraseTree(HMODULE, HWND mainWindow)
{
    InitCommonControlsEx(nullptr);
    // Leaves a margin of 7 on both sides, so a client width of 240 gives a tree of 226. The top of
    // 52 keeps clear of the header.
    HWND tree = CreateWindowExW(0, u"SysTreeView32", u"", 0x50830020u, 7, 52, g_shell.clientWidth - 14,
                                g_shell.clientHeight - 78, mainWindow, reinterpret_cast<HMENU>(std::intptr_t{1001}),
                                g_shell.instance, nullptr);
    if (!tree) return nullptr;
    // The tree's own procedure is kept, as PhraseTreeProc passes its messages on to it.
    g_shell.treeProc =
        reinterpret_cast<WNDPROC>(SetWindowLongW(tree, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(PhraseTreeProc)));
    return tree;
}

BOOL SetTreeImageList(HWND tree)
{
    // The list is made once and kept in the shell for later calls.
    if (!g_shell.treeImages) {
        g_shell.treeImages = ImageList_Create(16, 15, ILC_MASK, 4, 0);
        HBITMAP bitmap = LoadBitmapW(g_shell.resources, 116);
        ImageList_AddMasked(g_shell.treeImages, bitmap, 0xFFFFFF);
        DeleteObject(bitmap);
    }
    // The items use pictures 0 to 3, so a list with fewer is not set and the call fails.
    if (ImageList_GetImageCount(g_shell.treeImages) < 4) return FALSE;
    TreeView_SetImageList(tree, g_shell.treeImages, TVSIL_NORMAL);
    return TRUE;
}

HTREEITEM InsertTreeItem(HWND tree, HTREEITEM after, const char16_t* text, HTREEITEM parent, bool hasChildren,
                         std::int32_t category, LPARAM data)
{
    TVINSERTSTRUCTW in{};
    in.hParent = parent ? parent : TVI_ROOT;
    in.hInsertAfter = after;
    in.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    in.item.pszText = const_cast<char16_t*>(text);
    // Picture 0 is a closed category, 2 an untrained phrase and 3 one with bit 0x20000. Picture 1,
    // the open category, is set in PhraseTreeNotify.
    int picture = hasChildren ? 0 : ((data & 0x20000) ? 3 : 2);
    in.item.iImage = in.item.iSelectedImage = picture;
    in.item.lParam = data;
    if (hasChildren) {
        in.item.mask |= TVIF_CHILDREN;
        // Declares children before there are any, so the contact names node can be opened while
        // its names are still loading.
        in.item.cChildren = 1;
    }
    HTREEITEM item = TreeView_InsertItem(tree, &in);
    // Items of category 5 are bold from the start. Others are bold if they belong to the last
    // reported vocabulary, so a refilled tree keeps the marking.
    if (item && (category == 5 || (g_shell.lastVocab != 0 && category == g_shell.lastVocab))) {
        TVITEMW t{};
        t.mask = TVIF_HANDLE | TVIF_STATE;
        t.hItem = item;
        t.stateMask = TVIS_BOLD;
        t.state = TVIS_BOLD;
        TreeView_SetItem(tree, &t);
    }
    return item;
}

void FillPhraseTree(HWND tree)
{
    TreeView_DeleteAllItems(tree);
    static constexpr UINT kGlobalFirst[] = {40101};
    g_shell.categories[kCategoryGlobal] = addCategory(tree, nullptr, 40100, kGlobalFirst, 1, 5, TVI_LAST);
    g_shell.programsItem = addCategory(tree, g_shell.categories[kCategoryGlobal], 40102, nullptr, 0, 5, TVI_SORT);
    addProgramsUnder(tree, startMenuFolder(), g_shell.programsItem);
    static constexpr UINT kGlobalRest[] = {40105, 40106, 40103, 40104, 40108, 40109, 40111, 40112, 40113,
                                           40114, 40115, 40116, 40117, 40118, 40119, 40120, 40121};
    for (UINT id : kGlobalRest) {
        std::u16string text = label(id);
        if (!text.empty())
            InsertTreeItem(tree, TVI_SORT, text.c_str(), g_shell.categories[kCategoryGlobal], false, 5, 5 | 0x20000);
    }
    // The four other categories in the order of their labels (a stable exchange sort by character code).
    int order[4] = {kCategoryMail, kCategoryCalendar, kCategoryContacts, kCategoryTasks};
    std::u16string labels[5];
    for (int i = 0; i < 5; ++i) labels[i] = label(kCategoryLabels[i]);
    // Each pass moves the greatest remaining label to the end. Equal labels are not exchanged and
    // keep their order.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j + 1 < 4 - i; ++j)
            if (labels[order[j + 1]] < labels[order[j]]) std::swap(order[j], order[j + 1]);
    // Each category is inserted after the one before it, so the sorted order becomes the order in
    // the tree, behind the global category.
    HTREEITEM after = g_shell.categories[kCategoryGlobal];
    for (int k : order) {
        HTREEITEM item = nullptr;
        if (k == kCategoryCalendar) {
            static constexpr UINT kChildren[] = {40301, 40302, 40303, 40304, 40305, 40307};
            item = addCategory(tree, nullptr, 40300, kChildren, 6, 1, after);
            UINT sub[13];
            for (UINT i = 0; i < 13; ++i) sub[i] = 40309 + i;
            addCategory(tree, item, 40308, sub, 13, 1, TVI_SORT);
        } else if (k == kCategoryMail) {
            static constexpr UINT kChildren[] = {40401, 40402, 40403, 40404, 40405, 40407,
                                                 40408, 40409, 40410, 40411, 40412, 40413};
            item = addCategory(tree, nullptr, 40400, kChildren, 12, 6, after);
        } else if (k == kCategoryContacts) {
            HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            static constexpr UINT kChildren[] = {40504, 40505, 40506, 40507};
            item = addCategory(tree, nullptr, 40501, kChildren, 4, 2, after);
            UINT sub[30];
            sub[0] = 40509;
            sub[1] = 40538;
            // Fills places 2 to 29 with the texts 40510 to 40537.
            for (UINT i = 0; i < 28; ++i) sub[2 + i] = 40510 + i;
            addCategory(tree, item, 40508, sub, 30, 2, TVI_SORT);
            // Must be set before the loader starts, as the thread adds the names under this item.
            g_shell.contactNamesItem = addContactNames(tree, item, 40503, nullptr, 0);
            StartNameLoader(tree);
            SetCursor(previous);
        } else {
            static constexpr UINT kChildren[] = {40601, 40602, 40603, 40604, 40606, 40608};
            item = addCategory(tree, nullptr, 40600, kChildren, 6, 8, after);
            UINT sub[9];
            for (UINT i = 0; i < 9; ++i) sub[i] = 40610 + i;
            addCategory(tree, item, 40609, sub, 9, 8, TVI_SORT);
        }
        // Stored by category and not by sorted position, so HighlightVocabCategory finds it
        // whatever the language's order.
        g_shell.categories[k] = item;
        after = item;
    }
    // Both lists are purged once per run; filling the tree again does not repeat it.
    if (!g_shell.purged) {
        g_shell.purged = true;
        std::intptr_t list = 1000;
        QueueRequest(kRequestPurgeExternList, true, &list, 1);
        list = 1001;
        QueueRequest(kRequestPurgeExternList, true, &list, 1);
    }
}

void WaitForNameLoader()
{
    // Without an event no loader has been started and there is nothing to wait for.
    if (!g_shell.loaderDone) return;
    // The loader sends its tree changes to this thread: they are handled while waiting.
    while (WaitForSingleObject(g_shell.loaderDone, 10) == WAIT_TIMEOUT) {
        MSG msg;
        // Removes nothing: the call is there to deliver sent messages, without which the loader
        // and this thread would wait for each other.
        PeekMessageW(&msg, nullptr, WM_NULL, WM_NULL, PM_NOREMOVE);
    }
}

void RefreshPhraseTree(HWND tree)
{
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // A running loader still uses the names: it ends before they are freed.
    WaitForNameLoader();
    if (g_shell.names) FreeContactNames(&g_shell.names, g_shell.nameCount);
    // The cleared pointer makes the loader read the names anew.
    g_shell.names = nullptr;
    g_shell.nameCount = 0;
    SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    while (HTREEITEM c = TreeView_GetChild(tree, g_shell.programsItem)) TreeView_DeleteItem(tree, c);
    addProgramsUnder(tree, startMenuFolder(), g_shell.programsItem);
    while (HTREEITEM c = TreeView_GetChild(tree, g_shell.contactNamesItem)) TreeView_DeleteItem(tree, c);
    SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    StartNameLoader(tree);
    SetCursor(previous);
}

// Returns 0 if the loader was started or is already running, otherwise the error of the thread
// creation.
std::int32_t StartNameLoader(HWND tree)
{
    if (g_shell.loaderThread != 0) return 0;
    // Manual reset and signaled at first: it stays signaled while no loader runs, so any number of
    // waits pass at once.
    if (!g_shell.loaderDone) g_shell.loaderDone = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    // Reset before the thread is created. Done later, it could wipe out the signal of a thread
    // that had already finished, and waiting would not end.
    ResetEvent(g_shell.loaderDone);
    DWORD id = 0;
    g_shell.loaderThread = 1;  // taken before the thread runs, so a second start waits for this one
    std::int32_t rc = OsuThreadCreate(loadNamesThread, tree, -3, 65536, &id);
    if (rc != 0) {
        // Both marks are taken back, or later starts would be refused and waits would hang.
        g_shell.loaderThread = 0;
        SetEvent(g_shell.loaderDone);
        char text[64];
        std::snprintf(text, sizeof text, "Thread Creation Failed, rc = %i", rc);
        char16_t wide[64];
        int i = 0;
        for (; text[i]; ++i) wide[i] = static_cast<char16_t>(text[i]);
        wide[i] = 0;
        MessageBoxW(nullptr, wide, u"Error", MB_OK);
        return rc;
    }
    DWORD expected = 1;
    // Replaces the placeholder 1 by the thread's number only if it is still there. A loader that
    // has already finished has set 0, and that must stay, or it would look as if it were running.
    g_shell.loaderThread.compare_exchange_strong(expected, id ? id : 1);
    return 0;
}

// Maps the vocabulary to its category and moves the bold marking there. Several numbers share the
// contacts category: 3 and 1000 both lead to it. Unlisted ones, such as 5, leave the tree
// unchanged.
void HighlightVocabCategory(HWND tree, std::int32_t vocabId)
{
    if (!tree) return;
    int category;
    switch (vocabId) {
    case 1: category = kCategoryCalendar; break;
    case 2:
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
    case 1000: category = kCategoryContacts; break;
    case 6: category = kCategoryMail; break;
    case 8: category = kCategoryTasks; break;
    default: return;
    }
    HTREEITEM item = g_shell.categories[category];
    // A vocabulary of the category already highlighted changes neither the selection nor the
    // expansion.
    if (!item || item == g_shell.highlighted) return;
    SendMessageW(tree, WM_SETREDRAW, FALSE, 0);
    setBold(tree, g_shell.highlighted, false);
    setBold(tree, item, true);
    SendMessageW(tree, WM_SETREDRAW, TRUE, 0);
    g_shell.highlighted = item;
    TreeView_SelectItem(tree, item);
    TreeView_Expand(tree, item, TVE_EXPAND);
}

// Compares with the whole stored text, including a tilde part, and marks every entry that matches.
// The items already in the tree are not redrawn here.
void SetContactTrainedMark(const char16_t* name, std::uint16_t mark)
{
    if (!name) return;
    for (std::int32_t i = 0; i < g_shell.nameCount && g_shell.names; ++i)
        if (std::u16string_view(g_shell.names[i]->text) == std::u16string_view(name)) g_shell.names[i]->trained = mark;
}

// Called per installed font; lParam is the device context. A font whose name matches text 40908,
// ignoring ASCII case, becomes the tree's font. Returning 1 in every case continues the
// enumeration, so the last match stays.
int TreeFontEnumProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM lParam)
{
    char16_t face[129];
    LoadResString(40908, face, 129);
    if (!face[0] || !font) return 1;
    std::u16string a(face), b(font->lfFaceName);
    auto fold = [](std::u16string s) {
        for (char16_t& c : s)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        return s;
    };
    if (fold(a) != fold(b)) return 1;
    HDC dc = reinterpret_cast<HDC>(lParam);
    LOGFONTW f = *font;
    // 100/720 of an inch is 10 points: at 96 dots per inch, 9600 / 720 gives 13. The negative sign
    // asks for character height and not cell height.
    f.lfHeight = -std::abs(GetDeviceCaps(dc, LOGPIXELSY) * 100 / 720);
    f.lfWidth = 0;
    if (g_shell.treeFont) DeleteObject(g_shell.treeFont);
    g_shell.treeFont = CreateFontIndirectW(&f);
    SelectObject(dc, g_shell.treeFont);
    if (g_shell.tree) SendMessageW(g_shell.tree, WM_SETFONT, reinterpret_cast<WPARAM>(g_shell.treeFont), TRUE);
    return 1;
}

LRESULT PhraseTreeNotify(HWND, NMHDR* header)
{
    auto* nm = reinterpret_cast<NMTREEVIEWW*>(header);
    switch (header->code) {
    case TVN_SELCHANGINGW: TrainingSelectionChanging(); return 0;
    case TVN_SELCHANGEDW: TrainingSelectionChanged(nm->itemNew.hItem); return 0;
    case NM_RECOGNIZEGESTURE: {
        auto* gesture = reinterpret_cast<NMRGINFO*>(header);
        if (gesture->dwFlags == GN_CONTEXTMENU) TrainingTapAndHold(gesture);
        return 0;
    }
    case TVN_ITEMEXPANDINGW: {
        HTREEITEM item = nm->itemNew.hItem;
        // Opening the contact names while they load shows a dialog that the loader closes when it
        // has finished. The 0 returned afterwards lets the item expand, by then with its names.
        if (item == g_shell.contactNamesItem && g_shell.loaderThread != 0) {
            MessageBeep(MB_ICONEXCLAMATION);
            DialogBoxParamW(g_shell.resources, 145, g_shell.mainWindow, NamesWaitDlgProc, 0);
        } else {
            TVITEMW t{};
            t.mask = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
            t.hItem = item;
            // Shows the open picture on expanding and the closed one on collapsing; both image
            // fields are set so that selecting the item does not change its picture.
            t.iImage = t.iSelectedImage = nm->action == TVE_COLLAPSE ? 0 : 1;
            TreeView_SetItem(g_shell.tree, &t);
        }
        return 0;
    }
    default: return 0;
    }
}
