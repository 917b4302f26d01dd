// The application shell: start-up and its command line, the option values, the main window, the phrase
// tree and its name loader, options, help and welcome, word training. All of it runs on the GUI thread,
// except the name loader and the window listener, which only send or post messages to the GUI thread's
// windows.
#pragma once

#include <atomic>
#include <cstdint>

#include "poom/contact_lookup.h"
#include "pimdialog/pim_dialog_manager.h"
#include "ce/gui.h"
#include "speech/dialog_events.h"

// The ten option values, in word order.
struct AppSettings {
    std::int32_t RecoMode;
    std::int32_t RespSetting;
    std::int32_t DateFormat;
    std::int32_t TimeFormat;
    std::int32_t ShowSplash;
    std::int32_t TrainwordLimit;
    std::int32_t EMailAttrs;
    std::int32_t SpeakingEnv;
    std::int32_t NameOrder;
    std::int32_t SavePCM;
};

// Trained words allowed when the option store has no "TrainwordLimit".
inline constexpr std::int32_t kDefaultTrainwordLimit = 50;
inline constexpr std::uint32_t kTrainingBufferBytes = 132300;

// The window listener: posts the speech states and enabled vocabularies to the main window.
class CAppDialogListener : public CDialogEventAdapter {
public:
    void SpeechStateChangeOccurred(CDialogManager* source, std::int32_t state, std::int32_t second) override;
    void TraceMessage(CDialogManager* source, std::int32_t level, const char16_t* text) override;
    void VocabChangeOccurred(CDialogManager* source, std::int32_t vocabId, std::int32_t change) override;
};

// Makes the dialog manager the main window connects (the PIM dialog manager unless a driver installs its
// own); null when none can be made.
using DialogManagerFactory = CPIMDialogManager* (*)();

// The shell's state: one per process, zero at start.
struct ShellState {
    HINSTANCE instance;
    HMODULE resources;
    HWND mainWindow;
    HWND menuBar;
    HWND toolbar;
    HWND tree;
    HWND options;
    HWND optionPages[2];
    HWND namesWait;
    HWND welcome;
    HWND spelling;
    char16_t commandLine[1024];
    char16_t locale[10];
    char16_t acousticId[20];
    char16_t dataFolder[260];
    char16_t helpFile[260];
    char16_t title[128];
    char16_t className[128];
    AppSettings settings;
    _ESRAttrs esrAttrs;
    _AudioAttrs audioAttrs;
    _TTSAttrs ttsAttrs;
    _ESRInitializationData initData;
    std::int32_t initDataPresent;
    unsigned char* trainingBuffer;
    std::uint32_t trainingBufferSize;
    char16_t tooltips[5][129];
    LPCWSTR tooltipTexts[5];
    std::int32_t clientWidth;
    std::int32_t clientHeight;
    BYTE hotKey;
    // Main window.
    CPIMDialogManager* dialog;
    bool speaking, listening, capturing, playingBack;
    bool recordingWord, wordRecorded, recordingCanceled, recordingTimedOut;
    bool buttonDown, stopDoneOnPress;
    bool recorderActive, recorderRecording, recorderPlaying;
    HWND beforeRecorder;
    char16_t recorderFile[260];
    HTREEITEM savedSelection;
    // Phrase tree.
    HFONT treeFont;
    WNDPROC treeProc;
    HIMAGELIST treeImages;
    HTREEITEM categories[5];  // 40100, 40300, 40400, 40501, 40600
    HTREEITEM programsItem;
    HTREEITEM contactNamesItem;
    HTREEITEM highlighted;
    std::atomic<std::int32_t> lastVocab;  // written by the window, read by the name loader
    _ContactEntry** names;
    std::int32_t nameCount;
    std::atomic<DWORD> loaderThread;
    HANDLE loaderDone;  // manual-reset event, set while no loader runs
    bool purged;
    // Options.
    bool okPressed;
    HFONT captionFont;
    HWND caption;
    HBRUSH background;
    int replyPositions[3];
    HBITMAP environmentPicture;
    // Training.
    std::int32_t selectedList;
    bool selectedTrained;
    char16_t word[129];
    std::uint32_t recordedBytes;
    std::uint32_t pronunciationSize;
    void* pronunciation;
    DialogManagerFactory makeDialogManager;
};

extern ShellState g_shell;

// Start-up.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
BOOL InitInstance(HINSTANCE instance, int show);
// Parses the shell's command line into the locale, acoustic model id and data folder; an empty command line
// leaves locale "en_us" and the data folder "\Program Files\quintara\kelvane".
void ParseCommandLine();
void LoadAppSettings(AppSettings* settings);
void SaveAppSettings(const AppSettings* settings);
int AllocTrainingBuffer();
void FreeAppBuffers();
ATOM RegisterMainWindowClass(HINSTANCE instance, LPCWSTR className);
void RegisterButtonHotKey(HWND window);
// Queues a request to the dialog manager with up to five data words: the completion code (with `wait`) or
// the queueing result; -8 without a dialog manager. `words` receives what the request wrote back.
std::int32_t QueueRequest(std::int32_t type, bool wait, std::intptr_t* words = nullptr, int count = 0);
std::int32_t QueueValueRequest(std::int32_t type, std::intptr_t value);

// Main window.
LRESULT MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void CreateMenuBar(HWND window, bool rebuild);
void ActivateMainWindow(HWND window);
void SaveTreeSelection();
void PaintHeader(HDC dc);
void ShowSpellingWindow(HMODULE resources, HWND owner, const char16_t* text);
void CloseSpellingWindow();

// Phrase tree and name loader.
HWND CreatePhraseTree(HMODULE resources, HWND mainWindow);
BOOL SetTreeImageList(HWND tree);
void FillPhraseTree(HWND tree);
void RefreshPhraseTree(HWND tree);
void HighlightVocabCategory(HWND tree, std::int32_t vocabId);
void SetContactTrainedMark(const char16_t* name, std::uint16_t mark);
HTREEITEM InsertTreeItem(HWND tree, HTREEITEM after, const char16_t* text, HTREEITEM parent, bool hasChildren,
                         std::int32_t category, LPARAM data);
std::int32_t StartNameLoader(HWND tree);
// Waits for a running name loader to end, handling the messages it sends meanwhile.
void WaitForNameLoader();
LRESULT PhraseTreeNotify(HWND window, NMHDR* header);
int TreeFontEnumProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM lParam);

// Options, help, welcome.
bool ShowHelp(const char16_t* anchor);
HWND ShowOptions(HMODULE resources, HWND mainWindow);
void SelectOptionsPage(int index);
bool OptionsKeyHandler(HWND dialog, MSG* message);
void ShowWelcome(HMODULE resources, HWND mainWindow);
void LoadResString(UINT id, char16_t* buffer, int capacity);

// Word training.
HWND CreateTrainingToolbar(HMODULE resources, HWND mainWindow);
void UpdateTrainingButtons();
void UpdateTrainMenuItems();
std::int32_t CountTrainedWords();
std::int32_t RemoveTrainedWord(std::int32_t listId, const char16_t* word);
void SaveTrainingPcm(const char16_t* word, const void* samples, std::uint32_t bytes);
// The trained word's file name: characters other than letters, digits, blank, '-' and '_' become '_', at
// most 64 characters, never empty.
void TrainingFileName(const char16_t* word, char16_t* name, int capacity);
void TrainingCommand(HWND window, int command, LPARAM lParam);
void TrainingSelectionChanging();
void TrainingSelectionChanged(HTREEITEM item);
void TrainingTapAndHold(const NMRGINFO* gesture);
