// Display requests from the dialog thread shown by a main window on its own thread: a later request closes
// the item window left open, a request for a deleted item shows nothing and is freed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "poom/calendar_query.h"
#include "poom/contact_lookup.h"
#include "items/item_info.h"
#include "poom/poom.h"
#include "ce/pim_test.h"
#include "osu/osu_gui.h"
#include "osu/osu_resource.h"
#include "support/poom_fixture.h"

namespace {

std::mutex g_resultsLock;
std::vector<std::int32_t> g_results;

LRESULT mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 10) {
        std::int32_t r = PoombaDisplayInfo(reinterpret_cast<_PIMDATASERVICERQST*>(lParam));
        std::lock_guard<std::mutex> lock(g_resultsLock);
        g_results.push_back(r);
        return 0;
    }
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Bounded wait (generous for a loaded machine) for a condition another thread makes true.
template<class F> bool waitFor(F done)
{
    for (int i = 0; i < 4000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

size_t resultCount()
{
    std::lock_guard<std::mutex> lock(g_resultsLock);
    return g_results.size();
}

class PoomDisplay : public PoomFixture {
protected:
    void SetUp() override
    {
        PoomFixture::SetUp();
        g_results.clear();
        cePimTestClearLog();
        ASSERT_NE(library, nullptr);
        gui = std::thread([this] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = mainProc;
            wc.lpszClassName = kOsuMainWindowClass;
            RegisterClassW(&wc);
            main = CreateWindowExW(0, kOsuMainWindowClass, u"Assistant", 0, 0, 0, 240, 320, nullptr, nullptr, nullptr,
                                   nullptr);
            ready = true;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
        });
        ASSERT_TRUE(waitFor([this] { return ready.load(); }));
        ASSERT_NE(main.load(), nullptr);
    }
    void TearDown() override
    {
        if (main.load()) PostMessageW(main.load(), WM_CLOSE, 0, 0);
        if (gui.joinable()) gui.join();
        if (library) OsuFreeLibrary(library);
        PoomFixture::TearDown();
    }

    HMODULE library = OsuLoadLibrary(u"pimttsen_us.dll");
    std::thread gui;
    std::atomic<bool> ready{false};
    std::atomic<HWND> main{nullptr};
};

TEST_F(PoomDisplay, ALaterRequestClosesTheOpenItemWindow)
{
    const std::int32_t ann = FindContactOid(u"Ann", nullptr, u"Lee");
    ASSERT_NE(ann, 0);
    _PIMTASKCRITERIA tasks{1, 0.0};
    CTaskItemInfo task;
    ASSERT_EQ(TaskGetItem(0, &tasks, 1, &task, nullptr), 0);

    EXPECT_EQ(PoombaDisplayedKind(), -1);
    ASSERT_EQ(PoombaRequestDisplay(ann, kPoomContact, library, nullptr), 0);
    EXPECT_EQ(PoombaDisplayedKind(), kPoomContact);
    ASSERT_TRUE(waitFor([] { return FindWindowW(u"Dialog", u"Contacts") != nullptr; }));

    // The task request sends Enter to the open contact window before its own request is posted.
    ASSERT_EQ(PoombaRequestDisplay(task.GetObjectID(), kPoomTask, library, nullptr), 0);
    ASSERT_TRUE(waitFor([] { return FindWindowW(u"Dialog", u"Tasks") != nullptr; }));
    EXPECT_EQ(FindWindowW(u"Dialog", u"Contacts"), nullptr);

    // A request for an item that is gone closes the task window, shows nothing and returns 1.
    ASSERT_EQ(PoombaRequestDisplay(4242, kPoomContact, library, nullptr), 0);
    ASSERT_TRUE(waitFor([] { return resultCount() == 3; }));
    EXPECT_EQ(FindWindowW(u"Dialog", u"Tasks"), nullptr);
    {
        std::lock_guard<std::mutex> lock(g_resultsLock);
        EXPECT_EQ(g_results, (std::vector<std::int32_t>{0, 0, 1}));
    }
    EXPECT_EQ(PoombaDisplayedKind(), -1);
    const std::string a = "3 " + std::to_string(static_cast<CEOID>(ann));
    const std::string t = "2 " + std::to_string(static_cast<CEOID>(task.GetObjectID()));
    EXPECT_EQ(cePimTestLog(),
              (std::vector<std::string>{"display " + a + " Ann Lee", "closed " + a,
                                        "display " + t + " Buy a birthday present", "closed " + t}));
}

TEST_F(PoomDisplay, ARecurringAppointmentIsShownAsTheOccurrenceHeard)
{
    _PIMCALCRITERIA criteria{date(2002, 3, 18)};
    CCalItemInfo record(library);
    ASSERT_EQ(CalGetItem(1, &criteria, 1, &record, nullptr), 0);
    EXPECT_EQ(record.GetSequence(), 1);
    ASSERT_TRUE(waitFor([] { return FindWindowW(u"Dialog", u"Calendar") != nullptr; }));
    // The dialog moves on (and deletes its record) while the window is open: the request holds copies.
    criteria.date = date(2002, 3, 25);
    const std::int32_t oid = record.GetObjectID();
    record.SetObjectID(0);
    PostMessageW(FindWindowW(u"Dialog", u"Calendar"), WM_CLOSE, 0, 0);
    ASSERT_TRUE(waitFor([] { return resultCount() == 1; }));
    {
        std::lock_guard<std::mutex> lock(g_resultsLock);
        EXPECT_EQ(g_results, (std::vector<std::int32_t>{0}));
    }
    const std::string id = "1 " + std::to_string(static_cast<CEOID>(oid));
    EXPECT_EQ(cePimTestLog(), (std::vector<std::string>{"display " + id + " Team meeting", "closed " + id}));
}

TEST(PoomRequest, ARequestThatCannotBePostedIsFreed)
{
    // No main window: the post fails and the request with its block is freed (the leak checker sees it).
    auto* block = new PimCalRequery{{37328.0}, 1, 1, 1, 1};
    EXPECT_EQ(PoombaRequestDisplay(1, kPoomAppointment, nullptr, block), 0);
    EXPECT_EQ(PoombaDisplayedKind(), kPoomAppointment);
    NotifyDisplayReleased();
    EXPECT_EQ(PoombaDisplayedKind(), -1);
    // Without a connection the item cannot be had: 1, and the request is freed.
    auto* request = new _PIMDATASERVICERQST{kPoomTask, 5, nullptr, nullptr, nullptr};
    EXPECT_EQ(PoombaDisplayInfo(request), 1);
}

}  // namespace
