// Word training: the toolbar and menu items, recording with its time limit, playback, saving and removing a
// trained contact or program name, the limit on trained words and the messages shown to the user.
#include <cstdio>
#include <string>

#include "gui/shell.h"
#include "ce/files.h"

namespace {

constexpr UINT_PTR kTrainingTimer = 0x401;
constexpr UINT kTrainingLimitMs = 6000;

// Puts `insert` in place of the first "%i", or of the first "%d" when there is no "%i". This is a
// plain text replacement, not printf formatting, so a text without either placeholder is shown
// unchanged.
void messageBox(UINT id, UINT type, const char16_t* insert = nullptr)
{
    char16_t text[256];
    LoadResString(id, text, 256);
    std::u16string shown(text);
    if (insert) {
        std::size_t at = shown.find(u"%i");
        if (at == std::u16string::npos) at = shown.find(u"%d");
        if (at != std::u16string::npos) shown.replace(at, 2, insert);
    }
    MessageBoxW(g_shell.mainWindow, shown.c_str(), g_shell.title, type);
}

// A yes/no question of the resource library: IDYES or IDNO.
int ask(UINT id)
{
    char16_t text[256];
    LoadResString(id, text, 256);
    return MessageBoxW(g_shell.mainWindow, text, g_shell.title, MB_YESNO | MB_ICONEXCLAMATION);
}

void enable(int command, bool on)
{
    if (g_shell.toolbar) SendMessageW(g_shell.toolbar, TB_ENABLEBUTTON, static_cast<WPARAM>(command), on ? 1 : 0);
}

// Asks the menu bar for the submenu on each call instead of keeping the handle, so nothing stale
// remains if the bar is replaced. Callers must expect null.
HMENU trainMenu()
{
    return g_shell.menuBar ? reinterpret_cast<HMENU>(SendMessageW(g_shell.menuBar, SHCMBM_GETSUBMENU, 0, 40015))
                           : nullptr;
}

// Clears the pointer and the size along with the memory, so that calling it again from another
// path cannot free the same block twice.
void freePronunciation()
{
    CAppSpeechServices::FreeMemory(g_shell.pronunciation);
    g_shell.pronunciation = nullptr;
    g_shell.pronunciationSize = 0;
}

// Request 8: stops the recording and takes its result.
std::int32_t stopRecordingBaseform()
{
    std::intptr_t words[3] = {};
    std::int32_t rc = QueueRequest(kRequestStopRecordingBaseform, true, words, 3);
    // A pronunciation can come back even with an error code. It is taken over in that case too, so
    // that a later freePronunciation() releases it.
    if (rc == 0 || words[2]) {
        g_shell.recordedBytes = static_cast<std::uint32_t>(words[0]);
        g_shell.pronunciationSize = static_cast<std::uint32_t>(words[1]);
        freePronunciation();
        g_shell.pronunciation = reinterpret_cast<void*>(words[2]);
        // Set again because freePronunciation() has just zeroed the size.
        g_shell.pronunciationSize = static_cast<std::uint32_t>(words[1]);
    }
    return rc;
}

void TrainingTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    // The flag must be set before the command is sent: stop() runs inside the SendMessageW call
    // and reads it to choose the time limit message.
    g_shell.recordingTimedOut = true;
    SendMessageW(window, WM_COMMAND, 1022, 0);
}

void record(HWND window)
{
    // Sent, not posted, so the command has been handled before the recording request is queued.
    if (g_shell.speaking) SendMessageW(window, WM_COMMAND, 40023, 0);
    if (!g_shell.dialog) return;
    // With the default limit of 50, having 50 trained words ends here with a message and nothing
    // is recorded.
    if (CountTrainedWords() == g_shell.settings.TrainwordLimit) {
        messageBox(40561, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    freePronunciation();
    std::intptr_t words[2] = {reinterpret_cast<std::intptr_t>(g_shell.trainingBuffer),
                              static_cast<std::intptr_t>(g_shell.trainingBufferSize)};
    // Queued without waiting, so the GUI thread stays free to receive the stop command or the
    // timer that is started next.
    QueueRequest(kRequestStartRecordingBaseform, false, words, 2);
    SetTimer(window, kTrainingTimer, kTrainingLimitMs, TrainingTimerProc);
}

void stop(HWND window)
{
    std::int32_t rc = stopRecordingBaseform();
    // A window timer repeats until it is killed, so it has to end here whether the user or the
    // timer itself stopped the recording.
    KillTimer(window, kTrainingTimer);
    bool shown = false;
    // The time limit is checked before the result code, so a recording that ran out of time shows
    // one message even if the request also reports an error.
    if (g_shell.recordingTimedOut) {
        g_shell.recordingTimedOut = false;
        messageBox(40562, MB_OK | MB_ICONEXCLAMATION);
        shown = true;
    } else if (rc == kAssBaseformTooLong) {
        messageBox(40562, MB_OK | MB_ICONEXCLAMATION);
        shown = true;
    } else if (rc == kAssBaseformBad) {
        messageBox(40563, MB_OK | MB_ICONEXCLAMATION);
        shown = true;
    }
    if (shown) {
        // A rejected recording must not be played or saved; clearing this flag keeps buttons 1019
        // and 1020 disabled.
        g_shell.wordRecorded = false;
        UpdateTrainingButtons();
    }
}

void play()
{
    std::intptr_t words[3] = {reinterpret_cast<std::intptr_t>(g_shell.trainingBuffer),
                              static_cast<std::intptr_t>(g_shell.recordedBytes), 1};
    QueueRequest(kRequestStartPlaying, false, words, 3);
    // Set at once, without waiting for the playback to begin, so that the update below already
    // disables the buttons.
    g_shell.playingBack = true;
    UpdateTrainingButtons();
}

void save(HWND window)
{
    // A word that is already trained loses its old entry first, so the new pronunciation replaces
    // it instead of joining it.
    if (g_shell.selectedTrained) RemoveTrainedWord(g_shell.selectedList, g_shell.word);
    std::size_t units = 0;
    while (g_shell.word[units]) ++units;
    // The text length is in bytes and includes the terminator: a word of 4 units gives (4 + 1) * 2
    // = 10.
    std::intptr_t words[5] = {g_shell.selectedList, reinterpret_cast<std::intptr_t>(g_shell.word),
                              static_cast<std::intptr_t>((units + 1) * sizeof(char16_t)),
                              reinterpret_cast<std::intptr_t>(g_shell.pronunciation),
                              static_cast<std::intptr_t>(g_shell.pronunciationSize)};
    std::int32_t rc = QueueRequest(kRequestAddExternListItem, true, words, 5);
    g_shell.wordRecorded = false;
    if (rc == 0) {
        // 0x20000 tells mark() to set the trained bit. The command is sent so that
        // `selectedTrained` is current when the buttons are updated below.
        SendMessageW(window, WM_COMMAND, 40022, 0x20000);
        if (g_shell.settings.SavePCM != 0) SaveTrainingPcm(g_shell.word, g_shell.trainingBuffer, g_shell.recordedBytes);
        std::int32_t count = CountTrainedWords();
        std::int32_t left = g_shell.settings.TrainwordLimit - count;
        // With a limit of 50, a count of 50 shows the limit message, 42 shows the other one with
        // "8" inserted, and 39 leaves 11 and shows nothing.
        if (count == g_shell.settings.TrainwordLimit) {
            messageBox(40561, MB_OK | MB_ICONEXCLAMATION);
        } else if (left <= 10) {
            std::u16string n;
            for (char c : std::to_string(left)) n += static_cast<char16_t>(c);
            messageBox(40560, MB_OK | MB_ICONEXCLAMATION, n.c_str());
        }
    }
    // Runs after a failed request as well. The recording is given up either way, since
    // `wordRecorded` is already false.
    freePronunciation();
    UpdateTrainingButtons();
    UpdateTrainMenuItems();
}

void untrain(HWND window)
{
    if (ask(50100) != IDYES) return;
    // 0xFFFDFFFF has every bit set except 0x20000, so mark() clears the trained bit and keeps the
    // rest. The tree changes only when the removal succeeded.
    if (RemoveTrainedWord(g_shell.selectedList, g_shell.word) == 0) SendMessageW(window, WM_COMMAND, 40022, 0xFFFDFFFF);
    UpdateTrainingButtons();
    UpdateTrainMenuItems();
}

// Changes the trained state of the selected tree item. The value is either exactly 0x20000, which
// sets that bit, or an AND mask: item data 0x303E8 with mask 0xFFFDFFFF becomes 0x103E8, still
// trainable and still in list 1000.
void mark(LPARAM value)
{
    if (!g_shell.tree) return;
    HTREEITEM item = TreeView_GetSelection(g_shell.tree);
    if (!item) return;
    char16_t text[129];
    TVITEMW t{};
    t.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    t.hItem = item;
    t.pszText = text;
    t.cchTextMax = 129;
    if (!TreeView_GetItem(g_shell.tree, &t)) return;
    auto bits = static_cast<std::uint32_t>(value);
    if (bits == 0x20000) {
        t.iImage = t.iSelectedImage = 3;
        t.lParam |= 0x20000;
    } else {
        t.iImage = t.iSelectedImage = 2;
        t.lParam = static_cast<LPARAM>(static_cast<std::uint32_t>(t.lParam) & bits);
    }
    // Taken from the new item data, so the buttons, the contact's mark and the tree item agree.
    g_shell.selectedTrained = (t.lParam & 0x20000) != 0;
    SetContactTrainedMark(text, g_shell.selectedTrained ? 1 : 0);
    TreeView_SetItem(g_shell.tree, &t);
}

}  // namespace

HWND CreateTrainingToolbar(HMODULE resources, HWND mainWindow)
{
    InitCommonControlsEx(nullptr);
    // Both tables run in button order: record, stop, play, save, untrain. The tooltip texts are
    // stored in another order, hence the swapped indexes 2 and 1 in `tips`.
    static const int kPictures[5] = {2, 0, 1, 3, 4};
    static const int kCommands[5] = {1018, 1022, 1019, 1020, 1021};
    TBBUTTON buttons[5];
    for (int i = 0; i < 5; ++i)
        buttons[i] = TBBUTTON{kPictures[i], kCommands[i], TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0};
    HWND bar = CreateToolbarEx(mainWindow, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS, 128, 5, resources, 121, buttons, 5,
                               16, 16, 16, 16, 20);
    if (!bar) return nullptr;
    LPCWSTR tips[5] = {g_shell.tooltips[0], g_shell.tooltips[2], g_shell.tooltips[1], g_shell.tooltips[3],
                       g_shell.tooltips[4]};
    SendMessageW(bar, TB_SETTOOLTIPS, 5, reinterpret_cast<LPARAM>(tips));
    // The bar is 24 high and starts 52 above the bottom of the client area, which leaves 28 free
    // below it. At a client height of 268 it covers 216 to 240.
    MoveWindow(bar, 0, g_shell.clientHeight - 52, g_shell.clientWidth, 24, TRUE);
    return bar;
}

// Disables all five buttons, then enables those that the state flags allow. With a recorded word
// that is not yet trained and nothing running, 1018, 1019 and 1020 end up enabled.
void UpdateTrainingButtons()
{
    for (int c : {1018, 1019, 1020, 1021, 1022}) enable(c, false);
    // Capturing for something other than a training word leaves every button disabled.
    if (g_shell.capturing && !g_shell.recordingWord) return;
    if (g_shell.recordingWord) enable(1022, true);
    if (g_shell.wordRecorded && !g_shell.recordingWord && !g_shell.playingBack) {
        enable(1019, true);
        enable(1020, true);
    }
    if (!g_shell.playingBack && !g_shell.recordingWord) enable(1018, true);
    if (g_shell.selectedTrained && !g_shell.recordingWord && !g_shell.playingBack) enable(1021, true);
}

void UpdateTrainMenuItems()
{
    HMENU menu = trainMenu();
    if (!menu) return;
    // Both items are grayed first, so each early return below leaves them unavailable.
    EnableMenuItem(menu, 40019, MF_GRAYED);
    EnableMenuItem(menu, 40020, MF_GRAYED);
    if (!g_shell.tree) return;
    HTREEITEM item = TreeView_GetSelection(g_shell.tree);
    if (!item) return;
    TVITEMW t{};
    t.mask = TVIF_HANDLE | TVIF_PARAM;
    t.hItem = item;
    if (!TreeView_GetItem(g_shell.tree, &t)) return;
    // Bit 0x10000 marks an item that can be trained and 0x20000 one that is trained. Removing is
    // offered only when both are set.
    if (t.lParam & 0x10000) {
        EnableMenuItem(menu, 40019, MF_ENABLED);
        if (t.lParam & 0x20000) EnableMenuItem(menu, 40020, MF_ENABLED);
    }
}

// Adds up the counts of lists 1000 and 1001, waiting for each answer. A list whose query fails
// adds nothing, so without a dialog manager the result is 0.
std::int32_t CountTrainedWords()
{
    std::int32_t total = 0;
    for (std::intptr_t list : {1000, 1001}) {
        std::intptr_t words[2] = {list, 0};
        if (QueueRequest(kRequestQueryExternListCount, true, words, 2) == 0)
            total += static_cast<std::int32_t>(words[1]);
    }
    return total;
}

std::int32_t RemoveTrainedWord(std::int32_t listId, const char16_t* word)
{
    std::intptr_t words[3] = {listId, reinterpret_cast<std::intptr_t>(word), 1};
    return QueueRequest(kRequestRemExternListItem, true, words, 3);
}

void TrainingFileName(const char16_t* word, char16_t* name, int capacity)
{
    int n = 0;
    // Stops one unit short of the capacity to leave room for the terminator, so a buffer of 65
    // holds the full 64 characters.
    for (int i = 0; word && word[i] && n < 64 && n + 1 < capacity; ++i) {
        char16_t c = word[i];
        // Units from 0x80 up are kept, so accented letters survive, while "O'Neil/Bob" becomes
        // "O_Neil_Bob".
        bool keep = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' ||
            c == u'-' || c == u'_' || c >= 0x80;
        // Surrogates are replaced one unit at a time, so a character stored as a pair turns into
        // two underscores.
        if (c >= 0xD800 && c <= 0xDFFF) keep = false;
        name[n++] = keep ? c : u'_';
    }
    if (n == 0 && capacity > 1) name[n++] = u'_';
    if (capacity > 0) name[n] = 0;
}

// Writes the bare samples with no header. An existing file is overwritten, also when two words map
// to the same name, as "A/B" and "A:B" do. A file that cannot be opened is skipped silently.
void SaveTrainingPcm(const char16_t* word, const void* samples, std::uint32_t bytes)
{
    char16_t name[65];
    TrainingFileName(word, name, 65);
    std::u16string path = std::u16string(u"\\Program Files\\quintara\\kelvane\\") + name + u".pcm";
    std::FILE* file = std::fopen(ce::hostPath(path).c_str(), "wb");
    if (!file) return;
    if (samples && bytes) std::fwrite(samples, 1, bytes, file);
    std::fclose(file);
}

void TrainingCommand(HWND window, int command, LPARAM lParam)
{
    switch (command) {
    case 1018: record(window); break;
    case 1019: play(); break;
    case 1020: save(window); break;
    case 1021: untrain(window); break;
    case 1022: stop(window); break;
    // The two menu commands are sent on as the toolbar's commands, so both routes run the same
    // code.
    case 40019: SendMessageW(window, WM_COMMAND, 1018, 0); break;
    case 40020: SendMessageW(window, WM_COMMAND, 1021, 0); break;
    case 40022: mark(lParam); break;
    case 40038: UpdateTrainingButtons(); break;
    case 40026:
        if (g_shell.wordRecorded) {
            if (ask(50101) == IDYES) {
                // Sent, so the save is complete before the tree is refreshed below.
                SendMessageW(window, WM_COMMAND, 1020, 0);
            } else {
                g_shell.wordRecorded = false;
                freePronunciation();
            }
        }
        if (g_shell.tree) RefreshPhraseTree(g_shell.tree);
        break;
    default: break;
    }
}

// Settles an unfinished word before the selection moves. `word` and `selectedList` still describe
// the old item here, so a save goes to the right entry.
void TrainingSelectionChanging()
{
    if (g_shell.recordingWord) {
        g_shell.recordingWord = false;
        g_shell.recordingCanceled = true;
        // Stopping hands over whatever pronunciation was made; the call to freePronunciation()
        // below then discards it.
        stopRecordingBaseform();
        KillTimer(g_shell.mainWindow, kTrainingTimer);
        freePronunciation();
    } else if (g_shell.wordRecorded) {
        if (ask(50101) == IDYES) {
            SendMessageW(g_shell.mainWindow, WM_COMMAND, 1020, 0);
        } else {
            g_shell.wordRecorded = false;
            freePronunciation();
        }
    }
}

void TrainingSelectionChanged(HTREEITEM item)
{
    if (!item) {
        if (g_shell.toolbar) ShowWindow(g_shell.toolbar, SW_HIDE);
        return;
    }
    char16_t text[129];
    TVITEMW t{};
    t.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
    t.hItem = item;
    t.pszText = text;
    t.cchTextMax = 129;
    if (!TreeView_GetItem(g_shell.tree, &t)) return;
    g_shell.savedSelection = item;
    HMENU menu = trainMenu();
    if (menu) {
        EnableMenuItem(menu, 40019, MF_GRAYED);
        EnableMenuItem(menu, 40020, MF_GRAYED);
    }
    if (t.lParam & 0x10000) {
        // The low 16 bits of the item data hold the list id: 0x103E8 is a trainable, untrained
        // item of list 1000.
        g_shell.selectedList = static_cast<std::int32_t>(t.lParam & 0xFFFF);
        g_shell.selectedTrained = (t.lParam & 0x20000) != 0;
        int i = 0;
        // At most 128 units are copied, which leaves the last place of `word` for the terminator.
        for (; text[i] && i < 128; ++i) g_shell.word[i] = text[i];
        g_shell.word[i] = 0;
        if (g_shell.toolbar) ShowWindow(g_shell.toolbar, SW_SHOW);
        // Posted, so the buttons are updated after this handler has returned.
        PostMessageW(g_shell.mainWindow, WM_COMMAND, 40038, 0);
        if (menu) {
            EnableMenuItem(menu, 40019, MF_ENABLED);
            if (g_shell.selectedTrained) EnableMenuItem(menu, 40020, MF_ENABLED);
        }
    } else if (g_shell.toolbar) {
        ShowWindow(g_shell.toolbar, SW_HIDE);
    }
}

void TrainingTapAndHold(const NMRGINFO* gesture)
{
    if (!g_shell.tree) return;
    TVHITTESTINFO hit{gesture->ptAction, 0, nullptr};
    // The gesture gives screen coordinates, but the hit test needs the tree's own.
    ScreenToClient(g_shell.tree, &hit.pt);
    HTREEITEM item = TreeView_HitTest(g_shell.tree, &hit);
    if (!item || !(hit.flags & TVHT_ONITEM)) return;
    // Selecting the item makes the tree send its selection notifications, so the commands posted
    // below act on the tapped word and not on the one selected before.
    TreeView_SelectItem(g_shell.tree, item);
    TVITEMW t{};
    t.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_IMAGE;
    t.hItem = item;
    RECT r{};
    if (!TreeView_GetItem(g_shell.tree, &t) || !TreeView_GetItemRect(g_shell.tree, item, &r, TRUE)) return;
    // Items with picture 0 or 1 get no menu; mark() gives word items 2 or 3.
    if (t.iImage == 0 || t.iImage == 1) return;
    bool trainable = (t.lParam & 0x10000) != 0;
    if (g_shell.toolbar) ShowWindow(g_shell.toolbar, trainable ? SW_SHOW : SW_HIDE);
    HMENU menu = CreatePopupMenu();
    char16_t train[129], untrainText[129];
    LoadResString(40900, train, 129);
    LoadResString(40904, untrainText, 129);
    AppendMenuW(menu, MF_STRING | (trainable ? MF_ENABLED : MF_GRAYED), 40019, train);
    // Besides the trained bit, the list id must be at least 1000, which covers both lists that
    // CountTrainedWords() queries.
    bool canUntrain = (t.lParam & 0x20000) && (t.lParam & 0xFFFF) >= 1000;
    AppendMenuW(menu, MF_STRING | (canUntrain ? MF_ENABLED : MF_GRAYED), 40020, untrainText);
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command. Closing the
    // menu without a choice returns 0, and neither test below matches.
    int chosen = TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_RETURNCMD, gesture->ptAction.x, gesture->ptAction.y,
                                  g_shell.mainWindow, nullptr);
    // Posted, so the menu is destroyed before the command runs and possibly opens a message box.
    if (chosen == 40020) PostMessageW(g_shell.mainWindow, WM_COMMAND, 1021, 0);
    if (chosen == 40019) PostMessageW(g_shell.mainWindow, WM_COMMAND, 1018, 0);
    DestroyMenu(menu);
}
