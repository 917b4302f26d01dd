// The application shell over the window-system model and a recording double of the speech services: the
// command line, the single instance, the hardware button in both modes, options OK and Cancel against the
// registry, the phrase tree, word training and the voice recorder.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "gui/shell.h"
#include "ce/gui_test.h"
#include "ce/wav_file.h"
#include "ce/wave_test.h"
#include "ce_testing/temp_env.h"
#include "osu/osu_gui.h"
#include "support/recording_services.h"

namespace shell_test {

using app_test::narrow;

// Speech services that record the calls the shell's requests reach.
class Services : public app_test::RecordingServices {
public:
    std::int32_t DisableVocab(std::uint32_t) override { return 0; }
    std::int32_t EnableVocab(std::uint32_t) override { return 0; }
    std::int32_t LoadTranslationGrammar(const char16_t*, const char16_t*, const std::int32_t*, std::int32_t) override
    {
        return 0;
    }
    std::int32_t UnloadTranslationGrammar(const char16_t*) override { return 0; }
    std::int32_t StartPlaying(std::uint32_t, std::int32_t) override { return 0; }
    std::int32_t StartPlaying(const void*, std::uint32_t size, std::int32_t) override
    {
        return log("play " + std::to_string(size));
    }
    std::int32_t StartListening() override { return log("listen"); }
    std::int32_t StopListening() override { return log("stop listening"); }
    std::int32_t StopSpeaking() override { return log("stop speaking"); }
    std::int32_t SetListeningMode(std::int32_t mode) override { return log("mode " + std::to_string(mode)); }
    std::int32_t SetRecVol(std::int32_t volume) override { return log("volume " + std::to_string(volume)); }
    std::int32_t StartSpeaking(const void*, std::uint32_t, std::int32_t) override { return 0; }
    std::int32_t QueryExternListItem(std::uint32_t list, const char16_t* name, _ExtListItem* copy) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (copy) std::memset(copy, 0, sizeof *copy);
        for (const std::u16string& t : trained) {
            if (t != name) continue;
            m_names.push_back(t);
            if (copy) copy->name = m_names.back().data();
            return 0;
        }
        (void)list;
        return kAssWordNotInList;
    }
    std::int32_t PurgeExternList(std::uint32_t) override { return 0; }
    std::int32_t QueryExternListCount(std::uint32_t list, std::uint32_t* count) override
    {
        *count = list == 1000 ? contactCount : 0;
        return 0;
    }
    std::int32_t StartRecordingBaseform(void*, std::uint32_t size) override
    {
        return log("record word " + std::to_string(size));
    }
    std::int32_t StopRecordingBaseform(std::uint32_t* recorded, std::uint32_t* size, void** baseform) override
    {
        log("stop word");
        *recorded = 22050;
        *size = 16;
        *baseform = std::calloc(16, 1);
        return stopResult;
    }
    std::int32_t AddExternListItem(std::uint32_t list, const char16_t* name, std::uint32_t, const void*,
                                   std::uint32_t size, std::int32_t, std::int32_t, const char16_t*) override
    {
        ++contactCount;
        return log("add " + std::to_string(list) + " " + narrow(name) + " " + std::to_string(size));
    }
    std::int32_t RemExternListItem(std::uint32_t list, const char16_t* name, std::int32_t, std::int32_t) override
    {
        if (contactCount) --contactCount;
        return log("remove " + std::to_string(list) + " " + narrow(name));
    }

    std::vector<std::u16string> trained;
    std::uint32_t contactCount = 0;
    std::int32_t stopResult = 0;

private:
    std::vector<std::u16string> m_names;
};

Services* g_services = nullptr;

// Set by a test: the manager's record-complete command asks the window for something (it sends to it).
std::atomic<bool> g_askWindowOnRecord{false}, g_askingWindow{false}, g_windowAnswered{false};

class Manager : public CPIMDialogManager {
public:
    std::int32_t ProcessRequest(CServiceRequest* request) override
    {
        if (request && request->GetType() == kRequestRecordComplete) {
            ++recordingsCompleted;
            if (g_askWindowOnRecord) {
                // A command that asks the window for something while the program is being closed.
                g_askingWindow = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                OsuGuiRefreshOptions();
                g_windowAnswered = true;
            }
        }
        return CPIMDialogManager::ProcessRequest(request);
    }
    std::atomic<int> recordingsCompleted{0};

protected:
    CAppSpeechServices* CreateSpeechServices() override
    {
        g_services = new Services;
        g_services->trained = {u"Ann Lee"};
        return g_services;
    }
};

CPIMDialogManager* makeManager() { return new Manager; }

// Handles every message waiting for the test thread (the GUI thread).
void pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        DispatchMessageW(&msg);
    }
}

// Until the dialog's queue has served everything queued so far and the window has handled what followed.
void settle()
{
    for (int round = 0; round < 3; ++round) {
        pump();
        if (g_shell.dialog) {
            std::intptr_t words[2] = {1001, 0};
            QueueRequest(kRequestQueryExternListCount, true, words, 2);
        }
    }
    WaitForNameLoader();
    pump();
}

const char kRegistryHead[] = "[HKEY_LOCAL_MACHINE\\Software\\QOR\\QOR Duzidavu Quintara Lumenta\\1.1.6]\n";

class Shell : public ::testing::Test {
protected:
    void SetUp() override
    {
        ceGuiClearAnswers();
        ceGuiClearLogs();
        ceWaveTestReset();
        ceWaveTestSetPacing(CeWavePacing::Fast);
        g_shell.~ShellState();
        new (&g_shell) ShellState{};
        std::filesystem::copy(std::string(QX_TEST_DATA_DIR) + "/../samples/assistant/Contacts",
                              dir.path() + "/Contacts");
    }
    void TearDown() override
    {
        if (g_shell.mainWindow) DestroyWindow(g_shell.mainWindow);
        pump();
        FreeAppBuffers();
        UnregisterClassW(u"QuintaraGuiAppMainClass", nullptr);
        g_services = nullptr;
        ceGuiClearAnswers();
    }
    void writeOptions(const std::string& values) { dir.write("registry.txt", kRegistryHead + values); }
    // Starts the shell with the double of the speech services.
    void start(const char16_t* commandLine = u"-Len_us -D\\data")
    {
        std::u16string line(commandLine);
        std::copy(line.begin(), line.end(), g_shell.commandLine);
        g_shell.makeDialogManager = makeManager;
        ASSERT_TRUE(InitInstance(nullptr, SW_SHOW));
        ASSERT_NE(g_shell.dialog, nullptr);
        settle();
        // The welcome dialog of a first start goes away.
        if (g_shell.welcome) DestroyWindow(g_shell.welcome);
        g_services->clear();
    }
    std::vector<std::string> calls() { return g_services->calls(); }
    std::vector<std::u16string> messageTexts()
    {
        std::vector<std::u16string> texts;
        for (const CeGuiMessageBox& m : ceGuiMessageBoxes()) texts.push_back(m.text);
        return texts;
    }
    void button(bool down)
    {
        ASSERT_TRUE(ceGuiSetKey(g_shell.hotKey, down));
        settle();
    }
    HTREEITEM findItem(const std::u16string& text, HTREEITEM from = nullptr)
    {
        for (HTREEITEM i = from ? TreeView_GetChild(g_shell.tree, from) : TreeView_GetRoot(g_shell.tree); i;
             i = TreeView_GetNextSibling(g_shell.tree, i)) {
            char16_t buffer[129];
            TVITEMW t{};
            t.mask = TVIF_HANDLE | TVIF_TEXT;
            t.hItem = i;
            t.pszText = buffer;
            t.cchTextMax = 129;
            TreeView_GetItem(g_shell.tree, &t);
            if (text == buffer) return i;
            if (HTREEITEM found = findItem(text, i)) return found;
        }
        return nullptr;
    }

    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    ce::test::ScopedEnv registry{"CE_REGISTRY", (dir.path() + "/registry.txt").c_str()};
    ce::test::ScopedEnv data{"CE_DATA", dir.path().c_str()};
};

TEST(ShellCommandLine, SwitchesTheirValuesAndDefaults)
{
    struct Case {
        const char* name;
        const char16_t* line;
        const char16_t* locale;
        const char16_t* acoustic;
        const char16_t* folder;
    };
    const Case cases[] = {
        {"empty line: usable defaults", u"", u"en_us", u"", u"\\Program Files\\quintara\\kelvane"},
        {"all three", u"-Lzh_tw -Atone01 -D\\data", u"zh_tw", u"tone01", u"\\data"},
        {"any order and case", u"-d\\x -aAM -lja_jp", u"ja_jp", u"AM", u"\\x"},
        {"quoted folder with blanks", u"-D\"\\My Data\\x\" -Len_us", u"en_us", u"", u"\\My Data\\x"},
        {"a blank and minus inside quotes ends the token", u"-D\"\\a -b\" -Len_us", u"en_us", u"", u"\\a"},
        {"unclosed quote takes the rest", u"-D\"\\open", u"en_us", u"", u"\\open"},
        {"repeated switch: the last wins", u"-Lzh_tw -Len_us", u"en_us", u"", u"\\Program Files\\quintara\\kelvane"},
        {"-IP is skipped", u"-IP 10.0.0.1 -Lzh_tw", u"zh_tw", u"", u"\\Program Files\\quintara\\kelvane"},
        {"unknown switch ends parsing", u"-Lzh_tw -X1 -Aam", u"zh_tw", u"", u"\\Program Files\\quintara\\kelvane"},
        {"I without P ends parsing", u"-Ix -Lzh_tw", u"en_us", u"", u"\\Program Files\\quintara\\kelvane"},
        {"locale cut to nine characters", u"-Labcdefghijkl", u"abcdefghi", u"", u"\\Program Files\\quintara\\kelvane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_shell.~ShellState();
        new (&g_shell) ShellState{};
        std::u16string line(c.line);
        std::copy(line.begin(), line.end(), g_shell.commandLine);
        ParseCommandLine();
        EXPECT_EQ(std::u16string(g_shell.locale), c.locale);
        EXPECT_EQ(std::u16string(g_shell.acousticId), c.acoustic);
        EXPECT_EQ(std::u16string(g_shell.dataFolder), c.folder);
    }
}

TEST_F(Shell, SettingsDefaultsAndTheSplashValue)
{
    writeOptions("\"ShowSplash\"=\"5\"\n\"NameOrder\"=\"1\"\n");
    AppSettings s{};
    LoadAppSettings(&s);
    EXPECT_EQ(s.ShowSplash, 1);
    EXPECT_EQ(s.TrainwordLimit, kDefaultTrainwordLimit);  // missing: training still works
    EXPECT_EQ(s.SpeakingEnv, 1);
    EXPECT_EQ(s.NameOrder, 1);
    writeOptions("\"TrainwordLimit\"=\"3\"\n");
    LoadAppSettings(&s);
    EXPECT_EQ(s.TrainwordLimit, 3);
}

// Closing the program while the dialog's thread asks the window for something: the window's thread answers
// while it waits for the dialog's thread to end, and the program ends (neither thread waits for ever, and
// the manager is not deleted under a running command).
TEST_F(Shell, ClosingWhileTheDialogAsksTheWindowEnds)
{
    writeOptions("\"ShowSplash\"=\"0\"\n");
    start();
    g_askWindowOnRecord = true;
    g_askingWindow = g_windowAnswered = false;
    QueueRequest(kRequestRecordComplete, false);
    while (!g_askingWindow) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    DestroyWindow(g_shell.mainWindow);
    g_askWindowOnRecord = false;
    EXPECT_TRUE(g_windowAnswered);  // the command ran to its end before the manager went
    EXPECT_EQ(g_shell.dialog, nullptr);
}

TEST_F(Shell, SecondInstanceBringsTheFirstForwardAndEnds)
{
    writeOptions("\"ShowSplash\"=\"0\"\n");
    start();
    HWND first = g_shell.mainWindow;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return DefWindowProcW(w, m, wp, lp); };
    wc.lpszClassName = u"OtherProgram";
    RegisterClassW(&wc);
    HWND other =
        CreateWindowExW(0, u"OtherProgram", u"other", WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(GetForegroundWindow(), other);
    // A second start over the same state: the running window comes forward, the start fails.
    CPIMDialogManager* dialog = g_shell.dialog;
    std::free(g_shell.trainingBuffer);  // the second start allocates its own
    g_shell.trainingBuffer = nullptr;
    EXPECT_FALSE(InitInstance(nullptr, SW_SHOW));
    EXPECT_EQ(GetForegroundWindow(), first);
    EXPECT_EQ(g_shell.dialog, dialog);
    g_shell.trainingBuffer = static_cast<unsigned char*>(std::calloc(kTrainingBufferBytes, 1));
    DestroyWindow(other);
    UnregisterClassW(u"OtherProgram", nullptr);
}

TEST_F(Shell, ToggleButtonListensOnReleaseAndAPressThatStopsSpeechDoesNotToggle)
{
    writeOptions("\"RecoMode\"=\"0\"\n\"ShowSplash\"=\"0\"\n");
    start();
    button(true);
    EXPECT_TRUE(calls().empty());
    button(false);
    EXPECT_EQ(calls(), std::vector<std::string>{"listen"});
    PostMessageW(g_shell.mainWindow, WM_USER + 2, 12, 0);  // listening
    settle();
    g_services->clear();
    button(true);
    button(false);
    EXPECT_EQ(calls(), std::vector<std::string>{"stop listening"});
    // A repeated report of the same button state does nothing.
    g_services->clear();
    PostMessageW(g_shell.mainWindow, WM_HOTKEY, 255, static_cast<LPARAM>(g_shell.hotKey) << 16);
    settle();
    EXPECT_TRUE(calls().empty());
    // Speaking: the press only stops the speech; its release leaves listening alone.
    PostMessageW(g_shell.mainWindow, WM_USER + 2, 11, 0);
    PostMessageW(g_shell.mainWindow, WM_USER + 2, 8, 0);
    settle();
    button(true);
    button(false);
    EXPECT_EQ(calls(), std::vector<std::string>{"stop speaking"});
}

TEST_F(Shell, PushToTalkListensWhileTheButtonIsDown)
{
    writeOptions("\"RecoMode\"=\"1\"\n\"ShowSplash\"=\"0\"\n");
    start();
    EXPECT_EQ(g_shell.esrAttrs.ListeningMode, 0u);
    button(true);
    EXPECT_EQ(calls(), std::vector<std::string>{"listen"});
    // With the spelling window open the release stops at once (no wait for the utterance's end).
    ShowSpellingWindow(g_shell.resources, g_shell.mainWindow, u"a b");
    ASSERT_NE(g_shell.spelling, nullptr);
    EXPECT_EQ(ceGuiDump(g_shell.spelling).find("\"a b\"") != std::string::npos, true);
    button(false);
    EXPECT_EQ(calls(), (std::vector<std::string>{"listen", "stop listening"}));
    CloseSpellingWindow();
    EXPECT_EQ(g_shell.spelling, nullptr);
}

TEST_F(Shell, MicrophoneWhileSpeakingStopsTheSpeechThenListens)
{
    writeOptions("\"ShowSplash\"=\"0\"\n");
    start();
    PostMessageW(g_shell.mainWindow, WM_USER + 2, 8, 0);
    settle();
    // The command posts "stop speaking" and itself again; the speech ends before they are handled.
    PostMessageW(g_shell.mainWindow, WM_COMMAND, 40014, 0);
    PostMessageW(g_shell.mainWindow, WM_USER + 2, 7, 0);
    settle();
    EXPECT_EQ(calls(), (std::vector<std::string>{"stop speaking", "listen"}));
}

TEST_F(Shell, OptionsOkStoresEightValuesAndCancelNone)
{
    writeOptions("\"RecoMode\"=\"0\"\n\"RespSetting\"=\"2\"\n\"DateFormat\"=\"0\"\n\"TimeFormat\"=\"0\"\n"
                 "\"ShowSplash\"=\"0\"\n\"SpeakingEnv\"=\"1\"\n\"NameOrder\"=\"1\"\n\"SavePCM\"=\"0\"\n"
                 "\"RecVolNoisy\"=\"40\"\n");
    start();
    auto change = [&](UINT page, int control, const char16_t* value) {
        HWND dialog = ceGuiFindDialog(page);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(ceGuiSetControl(GetDlgItem(dialog, control), value));
    };
    // Cancel after changes: every value stays.
    ASSERT_NE(ShowOptions(g_shell.resources, g_shell.mainWindow), nullptr);
    change(122, 1008, u"1");
    change(106, 115, u"1");
    change(123, 1010, u"1");
    SendMessageW(g_shell.options, WM_COMMAND, IDCANCEL, 0);
    settle();
    EXPECT_EQ(g_shell.options, nullptr);
    AppSettings stored{};
    LoadAppSettings(&stored);
    EXPECT_EQ(stored.DateFormat, 0);
    EXPECT_EQ(stored.RecoMode, 0);
    EXPECT_TRUE(calls().empty());
    // OK: long dates, push-to-talk, noisy place, reply setting by the combo entry.
    ShowOptions(g_shell.resources, g_shell.mainWindow);
    change(122, 1008, u"1");
    change(122, 1003, u"Speak every answer");
    change(122, 1006, u"0");
    change(106, 115, u"1");
    change(123, 1010, u"1");
    change(123, 1017, u"1");
    SendMessageW(g_shell.options, WM_COMMAND, IDOK, 0);
    settle();
    LoadAppSettings(&stored);
    EXPECT_EQ(stored.DateFormat, 1);
    EXPECT_EQ(stored.RespSetting, 0);
    EXPECT_EQ(stored.TimeFormat, 1);
    EXPECT_EQ(stored.RecoMode, 1);
    EXPECT_EQ(stored.SpeakingEnv, 2);
    EXPECT_EQ(stored.NameOrder, 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"mode 0", "volume 40"}));
    std::string text = dir.read("registry.txt");
    EXPECT_EQ(text.find("SavePCM\"=\"0"), text.rfind("SavePCM\"=\"0"));
    // OK again without a change sends nothing.
    g_services->clear();
    ShowOptions(g_shell.resources, g_shell.mainWindow);
    SelectOptionsPage(1);
    SendMessageW(g_shell.options, WM_COMMAND, IDOK, 0);
    settle();
    EXPECT_TRUE(calls().empty());
}

TEST_F(Shell, PhraseTreeCategoriesInLabelOrderAndTheHighlightFollowsTheVocabulary)
{
    writeOptions("\"ShowSplash\"=\"0\"\n");
    start();
    std::vector<std::string> top;
    for (HTREEITEM i = TreeView_GetRoot(g_shell.tree); i; i = TreeView_GetNextSibling(g_shell.tree, i)) {
        char16_t buffer[129];
        TVITEMW t{TVIF_HANDLE | TVIF_TEXT, i, 0, 0, buffer, 129, 0, 0, 0, 0};
        TreeView_GetItem(g_shell.tree, &t);
        top.push_back(narrow(buffer));
    }
    EXPECT_EQ(top, (std::vector<std::string>{"Global commands", "Calendar", "Contacts", "E-mail", "Tasks"}));
    // Contact names: the trained one marked by the speech services' list.
    HTREEITEM ann = findItem(u"Ann Lee");
    ASSERT_NE(ann, nullptr);
    TVITEMW t{TVIF_HANDLE | TVIF_PARAM | TVIF_IMAGE, ann, 0, 0, nullptr, 0, 0, 0, 0, 0};
    TreeView_GetItem(g_shell.tree, &t);
    EXPECT_EQ(t.lParam, 0x10000 | 0x20000 | 1000);
    EXPECT_EQ(t.iImage, 3);
    // Mail enabled: its category turns bold and opens; 5, 7 and 9 change nothing.
    PostMessageW(g_shell.mainWindow, WM_COMMAND, 40024, 6);
    settle();
    HTREEITEM mail = findItem(u"E-mail");
    TVITEMW m{TVIF_HANDLE | TVIF_STATE, mail, 0, 0xFFFFFFFFu, nullptr, 0, 0, 0, 0, 0};
    TreeView_GetItem(g_shell.tree, &m);
    EXPECT_TRUE(m.state & TVIS_BOLD);
    EXPECT_TRUE(m.state & TVIS_EXPANDED);
    for (LPARAM vocab : {5, 7, 9}) {
        PostMessageW(g_shell.mainWindow, WM_COMMAND, 40024, vocab);
        settle();
        EXPECT_EQ(g_shell.highlighted, mail);
    }
    PostMessageW(g_shell.mainWindow, WM_COMMAND, 40024, 1000);
    settle();
    TreeView_GetItem(g_shell.tree, &m);
    EXPECT_FALSE(m.state & TVIS_BOLD);
    EXPECT_EQ(g_shell.highlighted, findItem(u"Contacts"));
    // Two refreshes in a row: each waits for the running loader; the names come back once.
    PostMessageW(g_shell.mainWindow, WM_COMMAND, 40010, 0);
    PostMessageW(g_shell.mainWindow, WM_COMMAND, 40010, 0);
    settle();
    int names = 0;
    for (HTREEITEM i = TreeView_GetChild(g_shell.tree, g_shell.contactNamesItem); i;
         i = TreeView_GetNextSibling(g_shell.tree, i))
        ++names;
    EXPECT_EQ(names, g_shell.nameCount);
}

TEST_F(Shell, TrainingLimitSaveAndMessages)
{
    writeOptions("\"ShowSplash\"=\"0\"\n\"TrainwordLimit\"=\"2\"\n");
    start();
    HTREEITEM bob = findItem(u"Bob Jones");
    ASSERT_NE(bob, nullptr);
    TreeView_SelectItem(g_shell.tree, bob);
    settle();
    EXPECT_TRUE(IsWindowVisible(g_shell.toolbar));
    EXPECT_EQ(g_shell.selectedList, 1000);
    // Limit reached: record shows 40561 and starts nothing.
    g_services->contactCount = 2;
    SendMessageW(g_shell.mainWindow, WM_COMMAND, 1018, 0);
    settle();
    EXPECT_EQ(calls(), std::vector<std::string>{});
    ASSERT_EQ(ceGuiMessageBoxes().size(), 1u);
    EXPECT_EQ(ceGuiMessageBoxes()[0].caption, u"Quintara");
    // One more allowed: record, stop, save shows the words left.
    g_services->contactCount = 0;
    ceGuiClearLogs();
    SendMessageW(g_shell.mainWindow, WM_COMMAND, 1018, 0);
    PostMessageW(g_shell.mainWindow, WM_USER + 2, 6, 0);
    settle();
    EXPECT_EQ(
        ceGuiToolbarButtons(g_shell.toolbar),
        (std::vector<std::pair<int, bool>>{{1018, false}, {1022, true}, {1019, false}, {1020, false}, {1021, false}}));
    SendMessageW(g_shell.mainWindow, WM_COMMAND, 1022, 0);
    PostMessageW(g_shell.mainWindow, WM_USER + 2, 5, 0);
    settle();
    EXPECT_TRUE(g_shell.wordRecorded);
    SendMessageW(g_shell.mainWindow, WM_COMMAND, 1020, 0);
    settle();
    EXPECT_EQ(calls(), (std::vector<std::string>{"record word 132300", "stop word", "add 1000 Bob Jones 16"}));
    EXPECT_EQ(messageTexts(), std::vector<std::u16string>{u"You can train 1 more words."});
    TVITEMW t{TVIF_HANDLE | TVIF_PARAM | TVIF_IMAGE, bob, 0, 0, nullptr, 0, 0, 0, 0, 0};
    TreeView_GetItem(g_shell.tree, &t);
    EXPECT_TRUE(t.lParam & 0x20000);
    EXPECT_EQ(t.iImage, 3);
    // Untrain, answered no: nothing is removed.
    ceGuiQueueAnswer("no");
    g_services->clear();
    SendMessageW(g_shell.mainWindow, WM_COMMAND, 1021, 0);
    settle();
    EXPECT_TRUE(calls().empty());
    // A phrase item hides the toolbar and leaves Train and Untrain gray.
    TreeView_SelectItem(g_shell.tree, findItem(u"Read my new mail"));
    settle();
    EXPECT_FALSE(IsWindowVisible(g_shell.toolbar));
    HWND bar = ceGuiMenuBar(g_shell.mainWindow);
    EXPECT_EQ(ceGuiMenuItemState(bar, 40019), 0);
    EXPECT_EQ(ceGuiMenuItemState(bar, 40020), 0);
}

TEST_F(Shell, MovingTheSelectionWhileRecordingStopsIt)
{
    writeOptions("\"ShowSplash\"=\"0\"\n");
    start();
    TreeView_SelectItem(g_shell.tree, findItem(u"Bob Jones"));
    SendMessageW(g_shell.mainWindow, WM_COMMAND, 1018, 0);
    PostMessageW(g_shell.mainWindow, WM_USER + 2, 6, 0);
    settle();
    TreeView_SelectItem(g_shell.tree, findItem(u"Mary Chen"));
    PostMessageW(g_shell.mainWindow, WM_USER + 2, 5, 0);
    settle();
    EXPECT_FALSE(g_shell.wordRecorded);
    EXPECT_FALSE(g_shell.recordingCanceled);
    std::vector<std::string> c = calls();
    EXPECT_NE(std::find(c.begin(), c.end(), "stop word"), c.end());
}

TEST_F(Shell, TrainingRecordingEndsByTheTimeLimit)
{
    writeOptions("\"ShowSplash\"=\"0\"\n");
    start();
    TreeView_SelectItem(g_shell.tree, findItem(u"Bob Jones"));
    SendMessageW(g_shell.mainWindow, WM_COMMAND, 1018, 0);
    settle();
    // The 6-second timer stops the recording and says so: wait for its message, not for a time.
    for (int i = 0; i < 2000 && ceGuiMessageBoxes().empty(); ++i) {
        MSG msg;
        if (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
    ASSERT_EQ(messageTexts().size(), 1u);
    EXPECT_EQ(messageTexts()[0], u"The recording was too long. Say the name within six seconds.");
    EXPECT_FALSE(g_shell.recordingTimedOut);
}

TEST_F(Shell, SavedTrainingPcmNameIsSanitizedAndBounded)
{
    char16_t name[65];
    TrainingFileName(u"..\\..\\Windows/evil:name*?", name, 65);
    EXPECT_EQ(std::u16string(name), u"______Windows_evil_name__");
    std::u16string longName(300, u'a');
    TrainingFileName(longName.c_str(), name, 65);
    EXPECT_EQ(std::u16string(name).size(), 64u);
    TrainingFileName(u"", name, 65);
    EXPECT_EQ(std::u16string(name), u"_");
    std::filesystem::create_directories(dir.path() + "/Program Files/quintara/kelvane");
    const char samples[4] = {1, 2, 3, 4};
    SaveTrainingPcm(u"../Bob", samples, 4);
    EXPECT_EQ(dir.read("Program Files/quintara/kelvane/___Bob.pcm"), std::string(samples, 4));
}

TEST_F(Shell, HelpStartsTheViewerAtItsAnchorAndTheWelcomeStoresItsChoice)
{
    writeOptions("\"ShowSplash\"=\"1\"\n");
    start();
    ceGuiClearLogs();
    PostMessageW(g_shell.mainWindow, WM_HELP, 0, 0);
    settle();
    ASSERT_EQ(ceGuiProcesses().size(), 1u);
    EXPECT_EQ(ceGuiProcesses()[0].application, u"peghelp.exe");
    EXPECT_EQ(ceGuiProcesses()[0].commandLine, u"kelvaneen_us.htm#Main_Contents");
    // A help file name of 259 characters leaves no room for the anchor.
    std::u16string longName(259, u'h');
    std::copy(longName.begin(), longName.end(), g_shell.helpFile);
    g_shell.helpFile[259] = 0;
    EXPECT_TRUE(ShowHelp(u"#options"));
    EXPECT_EQ(ceGuiProcesses().back().commandLine, longName);
    // The welcome screen: "do not show at start" checked and OK stores ShowSplash 0.
    ShowWelcome(g_shell.resources, g_shell.mainWindow);
    HWND welcome = ceGuiFindDialog(127);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(IsDlgButtonChecked(welcome, 1014), BST_UNCHECKED);
    ASSERT_TRUE(ceGuiSetControl(GetDlgItem(welcome, 1014), u"1"));
    ASSERT_TRUE(ceGuiSetControl(GetDlgItem(welcome, IDOK), u"click"));
    settle();
    EXPECT_EQ(g_shell.welcome, nullptr);
    AppSettings stored{};
    LoadAppSettings(&stored);
    EXPECT_EQ(stored.ShowSplash, 0);
}

// Activation: the main window keeps its tree selection when another window becomes active and selects it
// again when it is active once more; the welcome dialog closes as OK as soon as it loses the activation; the options
// dialog redraws the speaking-environment picture when it becomes active.
TEST_F(Shell, ActivationKeepsTheTreeSelectionClosesTheWelcomeAndRedrawsTheEnvironment)
{
    writeOptions("\"ShowSplash\"=\"1\"\n\"SpeakingEnv\"=\"1\"\n");
    start();
    ASSERT_EQ(GetForegroundWindow(), g_shell.mainWindow);
    HTREEITEM first = TreeView_GetRoot(g_shell.tree);
    ASSERT_NE(first, nullptr);
    TreeView_SelectItem(g_shell.tree, first);
    ShowWelcome(g_shell.resources, g_shell.mainWindow);
    HWND welcome = ceGuiFindDialog(127);
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(GetForegroundWindow(), welcome);
    ASSERT_TRUE(ceGuiSetControl(GetDlgItem(welcome, 1014), u"1"));
    TreeView_SelectItem(g_shell.tree, nullptr);  // while the main window is not active
    // The user switches back to the main window: the welcome closes with OK and stores its check box.
    SetForegroundWindow(g_shell.mainWindow);
    EXPECT_EQ(g_shell.welcome, nullptr);
    EXPECT_FALSE(IsWindow(welcome));
    EXPECT_EQ(TreeView_GetSelection(g_shell.tree), first);
    EXPECT_EQ(GetFocus(), g_shell.tree);
    settle();
    AppSettings stored{};
    LoadAppSettings(&stored);
    EXPECT_EQ(stored.ShowSplash, 0);

    // Options: the environment picture follows the quiet button when the dialog becomes active again.
    ASSERT_NE(ShowOptions(g_shell.resources, g_shell.mainWindow), nullptr);
    SelectOptionsPage(1);
    HWND page = g_shell.optionPages[1];
    ASSERT_NE(page, nullptr);
    const auto environmentText = [&] {
        char16_t text[257] = {};
        GetDlgItemTextW(page, 143, text, 257);
        return std::u16string(text);
    };
    char16_t quiet[257], noisy[257];
    LoadResString(9, quiet, 257);
    LoadResString(8, noisy, 257);
    ASSERT_NE(std::u16string(quiet), std::u16string(noisy));
    EXPECT_EQ(environmentText(), quiet);
    CheckDlgButton(page, 1016, BST_UNCHECKED);
    CheckDlgButton(page, 1017, BST_CHECKED);
    EXPECT_EQ(environmentText(), quiet);  // setting the buttons alone redraws nothing
    const HBITMAP before = g_shell.environmentPicture;
    SetForegroundWindow(g_shell.mainWindow);
    EXPECT_EQ(environmentText(), quiet);
    SetForegroundWindow(g_shell.options);
    EXPECT_EQ(environmentText(), noisy);
    EXPECT_NE(g_shell.environmentPicture, before);
    SendMessageW(g_shell.options, WM_COMMAND, IDCANCEL, 0);
    settle();
    EXPECT_EQ(GetForegroundWindow(), g_shell.mainWindow);  // the owner is active again
}

class Recorder : public Shell {
protected:
    // Opens the recorder on the answer file as the mail reply does, records the scripted audio and answers.
    void recordAndAnswer(const std::string& answer)
    {
        writeOptions("\"ShowSplash\"=\"0\"\n");
        start();
        std::vector<std::uint8_t> pcm(11025 * 2, 0x11);  // one second
        std::string source = dir.path() + "/answer.pcm";
        {
            std::FILE* f = std::fopen(source.c_str(), "wb");
            std::fwrite(pcm.data(), 1, pcm.size(), f);
            std::fclose(f);
        }
        ceGuiSetRecorderAudio(source);
        ceGuiQueueAnswer(answer);
        frontBefore = GetForegroundWindow();
        SendMessageW(g_shell.mainWindow, WM_USER + 5, 0, reinterpret_cast<LPARAM>(u"\\reply.wav"));
        // +6 is handled inside the recorder's own loop, which returns once the recorder is closed.
        PostMessageW(g_shell.mainWindow, WM_USER + 6, 0, 0);
        settle();
    }
    HWND frontBefore = nullptr;
};

TEST_F(Recorder, OkKeepsTheRecordingAndReportsIt)
{
    recordAndAnswer("ok");
    EXPECT_FALSE(g_shell.recorderActive);
    EXPECT_EQ(ceGuiRecorder(), nullptr);
    EXPECT_EQ(GetForegroundWindow(), frontBefore);
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(ce::wave::readWholeFile(dir.path() + "/reply.wav", image));
    ce::wave::WavData wav;
    std::string error;
    ASSERT_TRUE(ce::wave::wavParse(image, wav, error)) << error;
    EXPECT_EQ(wav.samples.size(), 22050u);
    EXPECT_EQ(static_cast<Manager*>(g_shell.dialog)->recordingsCompleted, 1);
}

// The user listens to the recording before OK: the recorder plays the reply file on the output device and
// the shell follows its playing state; the reply is completed once.
TEST_F(Recorder, PlayingTheRecordingBeforeOkKeepsTheReply)
{
    ceGuiQueueAnswer("play");
    recordAndAnswer("ok");
    EXPECT_FALSE(g_shell.recorderActive);
    EXPECT_FALSE(g_shell.recorderPlaying);
    EXPECT_EQ(ceGuiRecorder(), nullptr);
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(ce::wave::readWholeFile(dir.path() + "/reply.wav", image));
    ce::wave::WavData wav;
    std::string error;
    ASSERT_TRUE(ce::wave::wavParse(image, wav, error)) << error;
    EXPECT_EQ(wav.samples.size(), 22050u);
    EXPECT_EQ(ceWaveTestPlayed(0), wav.samples);
    EXPECT_EQ(static_cast<Manager*>(g_shell.dialog)->recordingsCompleted, 1);
}

TEST_F(Recorder, CancelClosesWithoutCompletingTheReply)
{
    recordAndAnswer("cancel");
    EXPECT_FALSE(g_shell.recorderActive);
    EXPECT_EQ(ceGuiRecorder(), nullptr);
    EXPECT_EQ(static_cast<Manager*>(g_shell.dialog)->recordingsCompleted, 0);
    // While no recorder is open, +6 starts nothing and answers 1.
    EXPECT_EQ(SendMessageW(g_shell.mainWindow, WM_USER + 6, 0, 0), 1);
}

}  // namespace shell_test
