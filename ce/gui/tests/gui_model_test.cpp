// The window-system model: tree insertion orders, deletion and navigation, selection notifications,
// templates and their refusals, message-box answers, popup menus, hot keys and the dump.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ce/gui_test.h"
#include "ce/library.h"
#include "ce/wav_file.h"
#include "ce/wave_test.h"
#include "ce_testing/temp_env.h"

namespace gui_test {

std::vector<UINT> g_notifications;

LRESULT ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) g_notifications.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
    return DefWindowProcW(window, message, wParam, lParam);
}

class GuiModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_notifications.clear();
        ceGuiClearAnswers();
        ceGuiClearLogs();
        WNDCLASSW wc{};
        wc.lpfnWndProc = ownerProc;
        wc.lpszClassName = u"GuiModelOwner";
        RegisterClassW(&wc);
        owner = CreateWindowExW(0, u"GuiModelOwner", u"owner", WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                                nullptr);
        InitCommonControlsEx(nullptr);
        tree = CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, owner,
                               reinterpret_cast<HMENU>(std::intptr_t{7}), nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(owner);
        UnregisterClassW(u"GuiModelOwner", nullptr);
    }
    HTREEITEM insert(HTREEITEM parent, HTREEITEM after, const char16_t* text, LPARAM data = 0)
    {
        TVINSERTSTRUCTW in{};
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT | TVIF_PARAM;
        in.item.pszText = const_cast<char16_t*>(text);
        in.item.lParam = data;
        return TreeView_InsertItem(tree, &in);
    }
    HWND owner = nullptr;
    HWND tree = nullptr;
};

TEST_F(GuiModel, TreeInsertsFirstLastSortedAndAfterAndDeletesSubtrees)
{
    HTREEITEM root = insert(TVI_ROOT, TVI_LAST, u"root");
    insert(root, TVI_SORT, u"m");
    HTREEITEM b = insert(root, TVI_SORT, u"b");
    insert(root, TVI_SORT, u"x");
    insert(root, TVI_FIRST, u"first");
    insert(root, TVI_LAST, u"last");
    insert(root, b, u"after b");
    insert(b, TVI_LAST, u"child of b", 0x20005);
    EXPECT_EQ(ceGuiDump(tree),
              "tree id=7 \"\"\n"
              "  item \"root\" data=0x0 image=0\n"
              "    item \"first\" data=0x0 image=0\n"
              "    item \"b\" data=0x0 image=0\n"
              "      item \"child of b\" data=0x20005 image=0\n"
              "    item \"after b\" data=0x0 image=0\n"
              "    item \"m\" data=0x0 image=0\n"
              "    item \"x\" data=0x0 image=0\n"
              "    item \"last\" data=0x0 image=0\n");
    EXPECT_EQ(TreeView_GetParent(tree, TreeView_GetChild(tree, b)), b);
    EXPECT_TRUE(TreeView_DeleteItem(tree, b));
    // A deleted item's handle (and its children's) is refused from then on.
    TVITEMW t{TVIF_HANDLE | TVIF_PARAM, b, 0, 0, nullptr, 0, 0, 0, 0, 0};
    EXPECT_FALSE(TreeView_GetItem(tree, &t));
    EXPECT_FALSE(TreeView_DeleteItem(tree, b));
    EXPECT_TRUE(TreeView_DeleteAllItems(tree));
    EXPECT_EQ(TreeView_GetRoot(tree), nullptr);
}

TEST_F(GuiModel, SelectionAndExpansionNotifyTheOwnerAndHitTestsFollowTheVisibleRows)
{
    HTREEITEM a = insert(TVI_ROOT, TVI_LAST, u"a");
    HTREEITEM a1 = insert(a, TVI_LAST, u"a1");
    HTREEITEM b = insert(TVI_ROOT, TVI_LAST, u"b");
    TVHITTESTINFO hit{{20, kTreeRowHeight + 2}, 0, nullptr};
    EXPECT_EQ(TreeView_HitTest(tree, &hit), b);  // a is closed: b is the second row
    EXPECT_TRUE(TreeView_Expand(tree, a, TVE_EXPAND));
    EXPECT_EQ(TreeView_HitTest(tree, &hit), a1);
    EXPECT_TRUE(hit.flags & TVHT_ONITEM);
    hit.pt.y = 5 * kTreeRowHeight;
    EXPECT_EQ(TreeView_HitTest(tree, &hit), nullptr);
    EXPECT_TRUE(TreeView_SelectItem(tree, b));
    EXPECT_EQ(TreeView_GetSelection(tree), b);
    EXPECT_EQ(g_notifications, (std::vector<UINT>{TVN_ITEMEXPANDINGW, TVN_SELCHANGINGW, TVN_SELCHANGEDW}));
    EXPECT_TRUE(TreeView_DeleteItem(tree, b));
    EXPECT_EQ(TreeView_GetSelection(tree), nullptr);
}

TEST_F(GuiModel, MessageBoxesTakeQueuedAnswersOrTheirFirstButton)
{
    ceGuiQueueAnswer("no");
    EXPECT_EQ(MessageBoxW(owner, u"Sure?", u"Caption", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(owner, u"Sure?", u"Caption", MB_YESNO), IDYES);
    ceGuiQueueAnswer("no");  // no button of an OK box: its first button
    EXPECT_EQ(MessageBoxW(owner, u"Done", u"Caption", MB_OK), IDOK);
    ASSERT_EQ(ceGuiMessageBoxes().size(), 3u);
    EXPECT_EQ(ceGuiMessageBoxes()[2].text, u"Done");
    EXPECT_EQ(ceGuiPendingAnswers(), 0u);
}

TEST_F(GuiModel, PopupMenusReturnTheAnsweredCommandUnlessItIsGray)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 40019, u"Train");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 40020, u"Untrain");
    ceGuiQueueAnswer("40019");
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, owner, nullptr), 40019);
    ceGuiQueueAnswer("40020");
    EXPECT_EQ(TrackPopupMenuEx(menu, TPM_RETURNCMD, 0, 0, owner, nullptr), 0);
    EXPECT_EQ(EnableMenuItem(menu, 40020, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 99, MF_ENABLED), static_cast<DWORD>(-1));
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(AppendMenuW(menu, MF_STRING, 1, u"gone"));
}

TEST_F(GuiModel, HotKeysReportPressAndReleaseWithTheKeyUpFlag)
{
    ASSERT_TRUE(RegisterHotKey(owner, 255, MOD_WIN | MOD_KEYUP, 0xC1));
    EXPECT_FALSE(RegisterHotKey(tree, 1, MOD_WIN, 0xC1));  // the key is taken
    EXPECT_TRUE(ceGuiSetKey(0xC1, true));
    EXPECT_TRUE(GetAsyncKeyState(0xC1) & 0x8000);
    EXPECT_TRUE(ceGuiSetKey(0xC1, false));
    EXPECT_FALSE(GetAsyncKeyState(0xC1) & 0x8000);
    std::vector<LPARAM> seen;
    MSG msg;
    while (PeekMessageW(&msg, owner, WM_HOTKEY, WM_HOTKEY, PM_REMOVE)) seen.push_back(msg.lParam);
    EXPECT_EQ(seen, (std::vector<LPARAM>{MOD_WIN | (0xC1 << 16), MOD_WIN | MOD_KEYUP | (0xC1 << 16)}));
    EXPECT_FALSE(ceGuiSetKey(0xC2, true));  // no hot key for it
    ceGuiSetKey(0xC2, false);
}

TEST_F(GuiModel, DialogsNeedATemplateFromALibrary)
{
    // A module without the export has no templates: the dialog is refused with the resource error.
    EXPECT_EQ(CreateDialogParamW(nullptr, 105, owner, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(DialogBoxParamW(nullptr, 105, owner, nullptr, 0), -1);
}

// The voice recorder plays its file back: start and stop notifications around the playback, the file's
// samples on wave-out device 0, the stop message ending it early, record ignored while playing, and OK only
// once the playback has stopped.
TEST_F(GuiModel, VoiceRecorderPlaysItsRecordingBackUntilItsEndOrAStop)
{
    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    ceWaveTestReset();
    ceWaveTestSetPacing(CeWavePacing::Fast);
    ceWaveTestSetOutputPath(dir.path() + "/played.wav");
    std::vector<std::uint8_t> pcm(11024, 0);  // half a second of a ramp
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::uint8_t>(i * 7);
    dir.write("source.pcm", std::string(pcm.begin(), pcm.end()));
    ceGuiSetRecorderAudio(dir.path() + "/source.pcm");
    CM_VOICE_RECORDER vr{28, 0, -1, -1, owner, 0, u"\\answer.wav"};
    HWND recorder = VoiceRecorder_Create(&vr);
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(GetForegroundWindow(), recorder);
    const auto pumpUntil = [&](auto done) {
        for (int round = 0; round < 1000 && !done(); ++round) {
            ceWaveTestSync();
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
        return done();
    };
    SendMessageW(recorder, VRM_RECORD, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return ceGuiRecorderWaits(); }));
    EXPECT_EQ(g_notifications, (std::vector<UINT>{VRN_RECORD_START, VRN_RECORD_STOP}));
    std::vector<std::uint8_t> image;
    ce::wave::WavData recorded;
    std::string error;
    ASSERT_TRUE(ce::wave::readWholeFile(dir.path() + "/answer.wav", image));
    ASSERT_TRUE(ce::wave::wavParse(image, recorded, error)) << error;
    ASSERT_EQ(recorded.samples, pcm);
    // The recording (a spoken reply to a mail) is private to the user, as the mail that carries it.
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() + "/answer.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // An output device that cannot be opened plays nothing and the recorder still waits for its answer.
    g_notifications.clear();
    ceWaveTestFailCall("waveOutOpen", MMSYSERR_ALLOCATED);
    SendMessageW(recorder, VRM_PLAY, 0, 0);
    EXPECT_TRUE(g_notifications.empty());
    EXPECT_TRUE(ceGuiRecorderWaits());
    // Played a buffer's worth, then stopped.
    ceWaveTestSetPacing(CeWavePacing::Manual);
    SendMessageW(recorder, VRM_PLAY, 0, 0);
    EXPECT_TRUE(ceGuiRecorderPlaying());
    EXPECT_FALSE(ceGuiRecorderWaits());
    EXPECT_GT(ceWaveTestHeldBuffers(true, 0), 1u);
    SendMessageW(recorder, VRM_RECORD, 0, 0);  // ignored while playing
    SendMessageW(recorder, VRM_PLAY, 0, 0);  // already playing
    ceGuiQueueAnswer("ok");  // waits until the playback has stopped
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    pumpUntil([] { return false; });
    EXPECT_TRUE(ceGuiRecorderPlaying());
    EXPECT_EQ(g_notifications, (std::vector<UINT>{VRN_PLAY_START}));
    // The stop ends the playback; the queued OK then closes the recorder.
    SendMessageW(recorder, VRM_STOP, 0, 0);
    EXPECT_FALSE(ceGuiRecorderPlaying());
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
    EXPECT_LT(ceWaveTestPlayed(0).size(), pcm.size());
    ASSERT_TRUE(pumpUntil([] { return ceGuiRecorder() == nullptr; }));
    EXPECT_EQ(g_notifications, (std::vector<UINT>{VRN_PLAY_START, VRN_PLAY_STOP, VRN_OK}));
    EXPECT_FALSE(IsWindow(recorder));
    EXPECT_EQ(GetForegroundWindow(), owner);  // the owner is active again

    // A second recorder on the same file plays it to its end, then takes its answer.
    g_notifications.clear();
    ceWaveTestSetPacing(CeWavePacing::Fast);
    recorder = VoiceRecorder_Create(&vr);
    ASSERT_NE(recorder, nullptr);
    ceGuiQueueAnswer("play");
    ceGuiQueueAnswer("cancel");
    SendMessageW(recorder, WM_CLOSE, 0, 0);  // not recording: closes with cancel at once
    EXPECT_FALSE(IsWindow(recorder));
    recorder = VoiceRecorder_Create(&vr);
    ASSERT_NE(recorder, nullptr);
    SendMessageW(recorder, VRM_PLAY, 0, 0);
    ASSERT_TRUE(pumpUntil([] { return ceGuiRecorder() == nullptr; }));
    EXPECT_EQ(
        g_notifications,
        (std::vector<UINT>{VRN_CANCEL, VRN_PLAY_START, VRN_PLAY_STOP, VRN_PLAY_START, VRN_PLAY_STOP, VRN_CANCEL}));
    EXPECT_EQ(ceWaveTestPlayed(0), pcm);
    ceGuiClearAnswers();
    ceWaveTestReset();
}

}  // namespace gui_test
