// The main window: connection and release of the stores and the speech services, the menu bar, the
// microphone and the hardware button, the private messages of the command handlers, the speech-state
// display, the voice recorder it hosts, the spelling window and the header.
#include <cstdio>

#include "mail/mail_store.h"
#include "poom/poom.h"
#include "gui/shell.h"
#include "osu/osu_options.h"

namespace {

// One static object serves the whole run, so it outlives the dialog manager that holds its
// address. Its callbacks do no work of their own: they post to the main window, and the state is
// changed in speechState and command on the window's thread.
CAppDialogListener g_listener;

// MainWndProc answers these numbers. The meaning of wParam and lParam differs per message:
// kSpeechState carries the state in wParam, kSpelling a show flag and a text pointer, and
// kRecorder a step number and a file name.
constexpr UINT kSpeechState = WM_USER + 2;
constexpr UINT kShowTree = WM_USER + 3;
constexpr UINT kSpelling = WM_USER + 4;
constexpr UINT kRecorder = WM_USER + 5;
constexpr UINT kStartRecording = WM_USER + 6;
constexpr UINT kShowOptions = WM_USER + 7;
constexpr UINT kShowWelcome = WM_USER + 8;
constexpr UINT kRefreshTree = WM_USER + 9;
constexpr UINT kDisplayInfo = WM_USER + 10;
constexpr UINT kReloadOptions = WM_USER + 11;

WORD low(WPARAM w) { return static_cast<WORD>(w & 0xFFFF); }

// Used to tell whether the foreground window can be the voice recorder's, which runs on this
// thread. A null window gives false before its thread is looked up.
bool ownThread(HWND window) { return window && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

// Formats in narrow characters and widens them one by one, which holds for plain ASCII text. The
// result is cut at 127 characters or at capacity - 1, whichever is smaller, and the terminator is
// written in either case, so capacity must be at least 1.
void formatCode(char16_t* out, std::size_t capacity, const char* format, std::int32_t code)
{
    char text[128];
    std::snprintf(text, sizeof text, format, code);
    std::size_t i = 0;
    for (; text[i] && i + 1 < capacity; ++i) out[i] = static_cast<char16_t>(text[i]);
    out[i] = 0;
}

void create(HWND window)
{
    // Set before anything else, because the listener drops its notifications while this handle is
    // null and the dialog manager may report during its initialization.
    g_shell.mainWindow = window;
    InitPoomba(window);
    MailInit();
    CreateMenuBar(window, false);
    g_shell.toolbar = CreateTrainingToolbar(g_shell.resources, window);
    if (g_shell.toolbar) ShowWindow(g_shell.toolbar, SW_HIDE);
    UpdateTrainingButtons();
    // A factory set in the shell takes precedence over the built-in manager; either way this file
    // owns the object and deletes it, here on failure or else in destroy.
    CPIMDialogManager* dm = g_shell.makeDialogManager ? g_shell.makeDialogManager() : new CPIMDialogManager;
    std::int32_t rc = -3;  // no dialog manager could be allocated: as out of memory
    if (dm) {
        // Registered ahead of Initialize so that state changes raised while it runs are not lost.
        dm->AddEventListener(&g_listener);
        rc = dm->Initialize(g_shell.locale, g_shell.settings.NameOrder, g_shell.acousticId, g_shell.dataFolder,
                            &g_shell.esrAttrs, nullptr, &g_shell.audioAttrs, &g_shell.ttsAttrs,
                            g_shell.initDataPresent ? &g_shell.initData : nullptr, 1000, 1000);
        // A failed start is undone in the same order as in destroy: listener off, services
        // stopped, object deleted. The null pointer then tells the rest of the program that there
        // is no speech.
        if (rc != 0) {
            dm->RemoveEventListener(&g_listener);
            dm->Stop();
            delete dm;
            dm = nullptr;
        }
    }
    g_shell.dialog = dm;
    // A failure is reported but does not stop the window from being created; the phrase tree and
    // the options work without a dialog manager.
    if (!dm) {
        char16_t text[128];
        formatCode(text, 128, "Speech Init Failed, rc = %i", rc);
        MessageBoxW(nullptr, text, u"Error", MB_OK);
    } else if (g_shell.settings.SavePCM != 0) {
        std::intptr_t words[2] = {0, -1};
        QueueRequest(kRequestStartSavingPCM, true, words, 2);
    }
    // Posted, not sent, so the welcome dialog opens after WM_CREATE has returned and the window is
    // complete.
    if (g_shell.settings.ShowSplash != 0) PostMessageW(window, WM_COMMAND, 40036, 0);
}

void destroy()
{
    if (g_shell.dialog) {
        // The service thread finishes the command it serves and ends before the manager is deleted: no
        // destructor may run while it still calls the manager's virtual functions. What it sends this thread
        // meanwhile (a command asking the window for something) is handled, or neither thread would go on.
        g_shell.dialog->RemoveEventListener(&g_listener);
        // PeekMessageW delivers messages sent from other threads as a side effect, while
        // PM_NOREMOVE leaves the posted ones in the queue. That is what lets a waiting service
        // thread get its answer.
        g_shell.dialog->Stop([] {
            MSG pending;
            PeekMessageW(&pending, nullptr, 0, 0, PM_NOREMOVE);
        });
        delete g_shell.dialog;
        g_shell.dialog = nullptr;
    }
    CloseSpellingWindow();
    if (g_shell.menuBar) DestroyWindow(g_shell.menuBar);
    g_shell.menuBar = nullptr;
    ClosePoomba();
    MailUninit();
    // The name loader inserts its items by sending messages to the tree, so it has to end before
    // the tree is destroyed.
    WaitForNameLoader();
    if (g_shell.tree) DestroyWindow(g_shell.tree);
    g_shell.tree = nullptr;
    // Deleted after the tree, which draws with this font.
    if (g_shell.treeFont) DeleteObject(g_shell.treeFont);
    g_shell.treeFont = nullptr;
    g_shell.mainWindow = nullptr;
    PostQuitMessage(0);
}

// The states come in pairs, the odd number for the end and the even one for the start: 7 clears
// speaking and 8 sets it. Numbers outside the listed pairs, such as 9 and 10, change nothing.
void speechState(HWND window, std::int32_t state)
{
    switch (state) {
    case 1:
    case 2:
        g_shell.playingBack = state == 2;
        UpdateTrainingButtons();
        break;
    case 3:
    case 4:
        g_shell.capturing = state == 4;
        // The microphone picture is chosen when the bar is made, so a change of capturing needs a
        // new bar.
        CreateMenuBar(window, true);
        UpdateTrainingButtons();
        break;
    case 5:
        g_shell.recordingWord = false;
        // The cancel flag is used up by the one end it belongs to. A canceled recording leaves
        // wordRecorded as it was, and the next one counts again.
        if (g_shell.recordingCanceled) {
            g_shell.recordingCanceled = false;
        } else {
            g_shell.wordRecorded = true;
        }
        UpdateTrainingButtons();
        break;
    case 6:
        g_shell.recordingWord = true;
        UpdateTrainingButtons();
        break;
    case 7:
    case 8: g_shell.speaking = state == 8; break;
    case 11:
    case 12: g_shell.listening = state == 12; break;
    default: break;
    }
}

// Toggles listening by the capturing flag. A press during word recording is ignored.
void microphone(HWND window)
{
    if (g_shell.recordingWord) return;
    if (g_shell.speaking) {
        // Stops the speech and then posts this same command again. The speaking flag is cleared by
        // a posted state 7, so going back through the queue gives that message its turn; if it has
        // not come yet, the pair is posted once more.
        PostMessageW(window, WM_COMMAND, 40023, 0);
        PostMessageW(window, WM_COMMAND, 40014, 0);
        return;
    }
    QueueRequest(g_shell.capturing ? kRequestStopListening : kRequestStartListening, false);
}

// Stops speech, the voice recorder and word recording for a button press; true when something was stopped.
bool stopForPress(HWND window)
{
    bool stopped = false;
    if (g_shell.speaking) {
        QueueRequest(kRequestStopSpeaking, true);
        stopped = true;
    }
    HWND front = GetForegroundWindow();
    // The recorder's window handle is not kept: it is taken to be the foreground window if that
    // belongs to this thread. An idle recorder is not told to stop and does not count as stopped.
    if (g_shell.recorderActive && ownThread(front) && (g_shell.recorderRecording || g_shell.recorderPlaying)) {
        SendMessageW(front, VRM_STOP, 0, 0);
        stopped = true;
    }
    if (g_shell.recordingWord) {
        SendMessageW(window, WM_COMMAND, 1022, 0);
        stopped = true;
    }
    return stopped;
}

void hotKey(HWND window, LPARAM lParam)
{
    // WM_HOTKEY carries the key code in the high word of lParam and the modifiers in the low word:
    // 0x00C10000 gives key 0xC1.
    UINT key = static_cast<UINT>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
    // Press and release arrive as the same message, so the key itself is asked which of the two it
    // was.
    bool down = (GetAsyncKeyState(static_cast<int>(key)) & 0x8000) != 0;
    // Drops repeats: while the button is held, further messages find the state unchanged.
    if (down == g_shell.buttonDown) return;
    g_shell.buttonDown = down;
    // Checked after buttonDown is updated, so a press made during playback does not make the
    // following release look like a repeat.
    if (g_shell.playingBack) return;
    // In mode 0 the button toggles on release. If the press already stopped something,
    // stopDoneOnPress makes the release do nothing but clear that flag; otherwise stopping a
    // prompt would at once start listening.
    if (g_shell.settings.RecoMode == 0) {
        if (down) {
            if (stopForPress(window)) g_shell.stopDoneOnPress = true;
        } else {
            if (!g_shell.stopDoneOnPress)
                QueueRequest(g_shell.listening ? kRequestStopListening : kRequestStartListening, false);
            g_shell.stopDoneOnPress = false;
        }
    } else if (g_shell.settings.RecoMode == 1) {
        // In mode 1 the button is held while talking: the press starts listening and the release
        // stops it.
        if (down) {
            stopForPress(window);
            // Stopping sends messages and can take a while. The key is asked again, so a button
            // let go meanwhile does not start listening.
            if (GetAsyncKeyState(static_cast<int>(key)) & 0x8000) QueueRequest(kRequestStartListening, true);
        } else {
            if (!g_shell.spelling) Sleep(500);  // the end of the utterance is still being captured
            QueueRequest(kRequestStopListening, true);
        }
    }
}

// Works in two steps. Step 0 copies the name and posts step 1, so the sender is released, and its
// string no longer needed, before the modal recorder opens. Step 1 shows the recorder.
void openRecorder(HWND window, WPARAM first, LPARAM second)
{
    if (first == 0) {
        g_shell.recorderFile[0] = 0;
        const auto* name = reinterpret_cast<const char16_t*>(second);
        // A null name leaves the stored file name empty and opens nothing.
        if (!name) return;
        int i = 0;
        // Takes at most 259 characters and leaves room for the terminator.
        for (; name[i] && i < 259; ++i) g_shell.recorderFile[i] = name[i];
        g_shell.recorderFile[i] = 0;
        PostMessageW(window, kRecorder, 1, reinterpret_cast<LPARAM>(g_shell.recorderFile));
        return;
    }
    // Remembered so that recorderNotify can bring this window back to the front when the recorder
    // closes.
    g_shell.beforeRecorder = GetForegroundWindow();
    g_shell.recorderActive = true;
    CM_VOICE_RECORDER vr{28, VRS_MODAL, -1, -1, window, 0, g_shell.recorderFile};
    VoiceRecorder_Create(&vr);
    // Clears the flags once more after the modal call, for the case that it ended without an OK or
    // cancel notification.
    g_shell.recorderActive = g_shell.recorderRecording = g_shell.recorderPlaying = false;
}

// Returns 0 when a recording was requested and 1 when there was nothing to record into. An idle
// recorder in front comes first, then the phrase selected in the tree while the training toolbar
// is visible.
LRESULT startRecording(HWND window)
{
    HWND front = GetForegroundWindow();
    if (g_shell.recorderActive && !g_shell.recorderRecording && !g_shell.recorderPlaying && ownThread(front)) {
        if (PostMessageW(front, VRM_RECORD, 0, reinterpret_cast<LPARAM>(g_shell.recorderFile))) return 0;
    }
    if (g_shell.toolbar && IsWindowVisible(g_shell.toolbar) && g_shell.tree) {
        HTREEITEM item = TreeView_GetSelection(g_shell.tree);
        TVITEMW t{};
        t.mask = TVIF_HANDLE | TVIF_PARAM;
        t.hItem = item;
        // Bit 0x10000 marks items made from the external lists, the program and contact names.
        // Category labels and fixed phrases lack it and cannot be recorded.
        if (item && TreeView_GetItem(g_shell.tree, &t) && (t.lParam & 0x10000) &&
            PostMessageW(window, WM_COMMAND, 1018, 0))
            return 0;
    }
    return 1;
}

void recorderNotify(NMHDR* header)
{
    switch (header->code) {
    case VRN_RECORD_START: g_shell.recorderRecording = true; break;
    case VRN_RECORD_STOP: g_shell.recorderRecording = false; break;
    case VRN_PLAY_START: g_shell.recorderPlaying = true; break;
    case VRN_PLAY_STOP: g_shell.recorderPlaying = false; break;
    // OK differs from cancel just by this request; both then restore the earlier foreground window
    // and clear the recorder flags.
    case VRN_OK: QueueRequest(kRequestRecordComplete, false); [[fallthrough]];
    case VRN_CANCEL:
        // The remembered window may have been destroyed while the recorder was open.
        if (g_shell.beforeRecorder && IsWindow(g_shell.beforeRecorder)) SetForegroundWindow(g_shell.beforeRecorder);
        g_shell.recorderActive = g_shell.recorderRecording = g_shell.recorderPlaying = false;
        break;
    default: break;
    }
}

LRESULT command(HWND window, WPARAM wParam, LPARAM lParam)
{
    int id = low(wParam);
    switch (id) {
    case 13:
        // A high word of 1 means the command came from an accelerator. The Enter key is then
        // passed on as OK to whichever window is in front.
        if ((wParam >> 16) == 1) {
            HWND front = GetForegroundWindow();
            if (front) SendMessageW(front, WM_COMMAND, IDOK, 0);
        }
        return 0;
    case 1018:
    case 1019:
    case 1020:
    case 1021:
    case 1022:
    case 40019:
    case 40020:
    case 40022:
    case 40038:
    case 40026: TrainingCommand(window, id, lParam); return 0;
    case 40002: DestroyWindow(window); return 0;
    case 40010: SendMessageW(window, WM_COMMAND, 40026, 0); return 0;
    case 40011: ShowOptions(g_shell.resources, window); return 0;
    case 40014: microphone(window); return 0;
    case 40023: QueueRequest(kRequestStopSpeaking, false); return 0;
    case 40024:
        // Kept besides the highlighting, because InsertTreeItem compares new items with it and
        // makes matching ones bold.
        g_shell.lastVocab = static_cast<std::int32_t>(lParam);
        HighlightVocabCategory(g_shell.tree, static_cast<std::int32_t>(lParam));
        return 0;
    case 40025: return 0;
    case 40027:
        QueueValueRequest(kRequestSetRecVol, static_cast<std::intptr_t>(g_shell.audioAttrs.RecVolume));
        return 0;
    // Reads RecoMode at the time of the command, so the sender must store the new mode first: mode
    // 1 queues 0, other modes queue 2.
    case 40030: QueueValueRequest(kRequestSetListeningMode, g_shell.settings.RecoMode == 1 ? 0 : 2); return 0;
    case 40036: ShowWelcome(g_shell.resources, window); return 0;
    default: return DefWindowProcW(window, WM_COMMAND, wParam, lParam);
    }
}

}  // namespace

void CAppDialogListener::SpeechStateChangeOccurred(CDialogManager*, std::int32_t state, std::int32_t)
{
    // Posting returns at once, so the caller does not wait for the window. After destroy has
    // cleared the handle, late notifications are dropped.
    if (HWND w = g_shell.mainWindow) PostMessageW(w, kSpeechState, static_cast<WPARAM>(state), 0);
}

void CAppDialogListener::TraceMessage(CDialogManager*, std::int32_t, const char16_t*) {}

void CAppDialogListener::VocabChangeOccurred(CDialogManager*, std::int32_t vocabId, std::int32_t change)
{
    // Other kinds of change are ignored; kind 1 becomes command 40024 with the vocabulary number
    // in lParam.
    if (change != 1) return;
    if (HWND w = g_shell.mainWindow) PostMessageW(w, WM_COMMAND, 40024, vocabId);
}

void CreateMenuBar(HWND window, bool rebuild)
{
    if (rebuild) {
        HWND front = GetForegroundWindow();
        // A rebuild goes ahead only while the main window, the options or the spelling window is
        // in front. The separate test of front keeps a null foreground window from matching an
        // options or spelling handle that is also null.
        if (front != window && (!front || (front != g_shell.options && front != g_shell.spelling))) return;
    }
    if (g_shell.menuBar) DestroyWindow(g_shell.menuBar);
    SHMENUBARINFO info{36, window, 4, 400, g_shell.resources, 0, 0, nullptr, 0};
    if (!SHCreateMenuBar(&info)) MessageBoxW(window, u"SHCreateMenuBar Failed", u"Error", MB_OK);
    g_shell.menuBar = info.hwndMB;
    if (g_shell.menuBar) {
        InvalidateRect(g_shell.menuBar, nullptr, TRUE);
        UpdateWindow(g_shell.menuBar);
        CommandBar_AddBitmap(g_shell.menuBar, g_shell.resources, g_shell.capturing ? 119 : 120, 2, 16, 16);
        TBBUTTON mic{0, 40014, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0};
        CommandBar_AddButtons(g_shell.menuBar, 1, &mic);
    }
    // The new bar comes with fresh menus, so the state of the training items has to be set again.
    UpdateTrainMenuItems();
}

// Called when the window loses activation; ActivateMainWindow selects the saved item again.
void SaveTreeSelection()
{
    if (g_shell.tree) g_shell.savedSelection = TreeView_GetSelection(g_shell.tree);
}

void ActivateMainWindow(HWND window)
{
    std::uint8_t activation[12] = {};
    SHHandleWMSettingChange(window, static_cast<WPARAM>(-1), 0, activation);
    SetForegroundWindow(window);
    if (g_shell.tree) {
        SetFocus(g_shell.tree);
        if (g_shell.savedSelection) TreeView_SelectItem(g_shell.tree, g_shell.savedSelection);
    }
}

void PaintHeader(HDC dc)
{
    HGDIOBJ base = g_shell.treeFont ? g_shell.treeFont : GetStockObject(SYSTEM_FONT);
    LOGFONTW font{};
    GetObjectW(base, sizeof font, &font);
    // The first line uses a heavier copy of the tree's font, or of the system font while no tree
    // font has been made.
    font.lfWeight = 800;
    HFONT bold = CreateFontIndirectW(&font);
    HGDIOBJ previous = SelectObject(dc, bold);
    char16_t text[256];
    LoadResString(40906, text, 256);
    // A COLORREF holds blue in its third byte, so 0x990000 is a dark blue.
    COLORREF color = SetTextColor(dc, 0x990000);
    // Starts as an empty rectangle, which DT_CALCRECT widens to fit the text. With a text 14 high,
    // bottom becomes 19, the line is drawn at 24 and the second text starts at 31.
    RECT r{7, 5, 7, 5};
    DrawTextW(dc, text, -1, &r, DT_CALCRECT);
    DrawTextW(dc, text, -1, &r, DT_LEFT);
    SetTextColor(dc, color);
    MoveToEx(dc, 0, r.bottom + 5, nullptr);
    LineTo(dc, g_shell.clientWidth - 1, r.bottom + 5);
    LoadResString(40907, text, 256);
    RECT second{7, r.bottom + 12, 7, r.bottom + 12};
    DrawTextW(dc, text, -1, &second, DT_CALCRECT);
    DrawTextW(dc, text, -1, &second, DT_LEFT);
    // The bold font must be out of the device context before it can be deleted.
    SelectObject(dc, previous);
    DeleteObject(bold);
}

namespace {
BOOL SpellingDlgProc(HWND, UINT message, WPARAM, LPARAM)
{
    // Clears the handle however the window came to be destroyed, so ShowSpellingWindow makes a new
    // one next time.
    if (message == WM_DESTROY) g_shell.spelling = nullptr;
    return message == WM_INITDIALOG ? TRUE : FALSE;
}
}  // namespace

// Reuses an open window and replaces its text; a null text empties the field. If the dialog cannot
// be made, the handle stays null and the next call tries again.
void ShowSpellingWindow(HMODULE resources, HWND owner, const char16_t* text)
{
    if (!g_shell.spelling) {
        g_shell.spelling = CreateDialogParamW(resources, 105, owner, SpellingDlgProc, 0);
        if (!g_shell.spelling) return;
    }
    SetForegroundWindow(g_shell.spelling);
    SetDlgItemTextW(g_shell.spelling, 1024, text ? text : u"");
}

void CloseSpellingWindow()
{
    if (g_shell.spelling) DestroyWindow(g_shell.spelling);
    g_shell.spelling = nullptr;
}

LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: create(window); return 0;
    case WM_DESTROY: destroy(); return 0;
    case WM_ACTIVATE:
        // Just the low word is the activation state; the high word tells whether the window is
        // minimized.
        if (low(wParam) == WA_INACTIVE) {
            SaveTreeSelection();
            return DefWindowProcW(window, message, wParam, lParam);
        }
        ActivateMainWindow(window);
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == 224) {
            std::uint8_t activation[12] = {};
            SHHandleWMSettingChange(window, static_cast<WPARAM>(-1), 0, activation);
        } else if (wParam == 228) {
            RegisterButtonHotKey(window);
        }
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        PaintHeader(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header) return 0;
        // The first test keeps a notification without a sender from matching a tree handle that is
        // still null. What does not come from the tree is taken as a recorder notification.
        if (header->hwndFrom && header->hwndFrom == g_shell.tree) return PhraseTreeNotify(window, header);
        recorderNotify(header);
        return 0;
    }
    case WM_HELP: ShowHelp(u"#Main_Contents"); return 0;
    case WM_TIMER: return 0;
    case WM_HOTKEY: hotKey(window, lParam); return 0;
    case WM_COMMAND: return command(window, wParam, lParam);
    case kSpeechState: speechState(window, static_cast<std::int32_t>(wParam)); return 0;
    case kShowTree:
        if (g_shell.options) {
            SendMessageW(g_shell.options, WM_CLOSE, 0, 0);
            g_shell.options = nullptr;
        }
        ActivateMainWindow(window);
        return 0;
    case kSpelling:
        if (wParam) {
            // The text pointer is read while this message is handled, so the sender must keep it
            // valid until its call returns.
            ShowSpellingWindow(g_shell.resources, GetForegroundWindow(), reinterpret_cast<const char16_t*>(lParam));
        } else {
            CloseSpellingWindow();
        }
        return 0;
    case kRecorder: openRecorder(window, wParam, lParam); return 0;
    // The result tells the sender whether recording was requested, so this message has to be sent
    // and not posted.
    case kStartRecording: return startRecording(window);
    // This and the next two messages are passed on as posted commands, so the sender need not wait
    // for a dialog or a tree reload.
    case kShowOptions: PostMessageW(window, WM_COMMAND, 40011, 0); return 0;
    case kShowWelcome: PostMessageW(window, WM_COMMAND, 40036, 0); return 0;
    case kRefreshTree: PostMessageW(window, WM_COMMAND, 40010, 0); return 0;
    case kDisplayInfo: PoombaDisplayInfo(reinterpret_cast<_PIMDATASERVICERQST*>(lParam)); return 0;
    case kReloadOptions:
        LoadAppSettings(&g_shell.settings);
        // The recording volume follows from the speaking environment, so it is worked out again
        // after the settings are read.
        g_shell.audioAttrs.RecVolume = static_cast<std::uint32_t>(OsuGetRecVolume(g_shell.settings.SpeakingEnv));
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
