// The PIM dialog over a recording double of the speech services: start-up into the top level, the
// listening-mode round trip, the listening prompt, the program names kept by a purge, and list reading.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "items/item_info.h"
#include "pimdialog/pim_dialog_manager.h"
#include "ce_testing/temp_env.h"
#include "support/recording_services.h"

namespace {

using app_test::narrow;

class Services : public app_test::RecordingServices {
public:
    std::int32_t DisableVocab(std::uint32_t id) override { return log("disable " + std::to_string(id)); }
    std::int32_t EnableVocab(std::uint32_t id) override { return log("enable " + std::to_string(id)); }
    std::int32_t LoadTranslationGrammar(const char16_t* name, const char16_t*, const std::int32_t*,
                                        std::int32_t) override
    {
        return log("load " + narrow(name));
    }
    std::int32_t UnloadTranslationGrammar(const char16_t* name) override { return log("unload " + narrow(name)); }
    std::int32_t StartPlaying(std::uint32_t block, std::int32_t wait) override
    {
        return log("play " + std::to_string(block) + " wait " + std::to_string(wait));
    }
    std::int32_t StartListening() override { return log("listen"); }
    std::int32_t StopListening() override { return log("stop listening"); }
    std::int32_t SetListeningMode(std::int32_t mode) override { return log("mode " + std::to_string(mode)); }
    std::int32_t StartSpeaking(const void* text, std::uint32_t size, std::int32_t) override
    {
        {
            // en_us replies are 8-bit text; `size` counts the terminator.
            std::lock_guard<std::mutex> lock(m_mutex);
            const char* t = static_cast<const char*>(text);
            spokenText.assign(t, t ? strnlen(t, size) : 0);
        }
        if (busyOnce.exchange(false)) {
            log("busy");
            return kAssBusySpeaking;
        }
        return log("speak");
    }
    std::atomic<bool> busyOnce{false};
    std::string spoken()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return spokenText;
    }
    std::int32_t QueryExternListItem(std::uint32_t list, const char16_t* name, _ExtListItem*) override
    {
        return log("query " + std::to_string(list) + " " + narrow(name));
    }
    std::int32_t PurgeExternList(std::uint32_t list) override { return log("purge " + std::to_string(list)); }

private:
    std::string spokenText;
};

class Manager : public CPIMDialogManager {
public:
    ~Manager() override { Stop(); }
    Services* services() const { return static_cast<Services*>(GetSpeechServices()); }
    std::int32_t ProcessCalendarCommand(CCommandInfo* c) override
    {
        calendarItems.push_back(c->m_item);
        return 0;
    }
    // Starts reading a list of appointments at `position`, as the calendar commands do.
    void readingAppointments(std::int32_t position)
    {
        m_curAppointment = new CCalItemInfo(GetReplyLibrary());
        m_curAppointment->SetSequence(position);
        m_itemLastRead = m_curAppointment;
        m_listReading = 1;
    }
    std::vector<std::int32_t> calendarItems;

protected:
    CAppSpeechServices* CreateSpeechServices() override { return new Services; }
};

// A manager whose calendar command takes a while on the service thread, noting the reply library it finds at
// its end.
std::atomic<bool> g_commandEntered{false};
std::atomic<bool> g_commandDone{false};
std::atomic<const void*> g_libraryAtEnd{nullptr};

class SlowManager : public CPIMDialogManager {
public:
    ~SlowManager() override { Stop(); }
    std::int32_t ProcessCalendarCommand(CCommandInfo*) override
    {
        g_commandEntered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        g_libraryAtEnd = reinterpret_cast<const void*>(GetReplyLibrary());
        g_commandDone = true;
        return 0;
    }
    void readingAppointments()
    {
        m_curAppointment = new CCalItemInfo(GetReplyLibrary());
        m_curAppointment->SetSequence(1);
        m_itemLastRead = m_curAppointment;
        m_listReading = 1;
    }

protected:
    CAppSpeechServices* CreateSpeechServices() override { return new Services; }
};

class PimDialogServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(manager.Initialize(u"en_us", 0, u"tone01", u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr,
                                     1000, 1000),
                  0);
        ASSERT_NE(manager.services(), nullptr);
    }
    std::int32_t request(std::int32_t type, std::intptr_t first = 0, std::intptr_t second = 0)
    {
        std::intptr_t words[2] = {first, second};
        CServiceRequest r(type, kRequestWaits, words, sizeof words);
        return manager.RequestService(&r);
    }
    ce::test::TempDir dir;
    std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv registryEnv{"CE_REGISTRY", file.c_str()};
    Manager manager;
};

using Calls = std::vector<std::string>;

TEST_F(PimDialogServices, StartsAtTheTopLevelAndReturnsThereAfterAModeChange)
{
    ASSERT_NE(manager.GetCurState(), nullptr);
    EXPECT_EQ(manager.GetCurState()->GetID(), 100);
    EXPECT_EQ(manager.SetCurState(400), 0);
    manager.services()->clear();
    EXPECT_EQ(manager.SetListeningMode(1), 0);
    EXPECT_EQ(manager.GetCurState()->GetID(), 400);
    // The mode change restarts the speech services; the new ones get the mail state's grammars again.
    EXPECT_EQ(manager.services()->calls(),
              (Calls{"load programname", "enable 1001", "load global", "enable 5", "load mail", "enable 6"}));
}

TEST_F(PimDialogServices, ListeningStartsAfterThePromptAndAPurgeKeepsTheProgramNames)
{
    manager.services()->clear();
    EXPECT_EQ(request(kRequestStartListening), 0);
    EXPECT_EQ(manager.services()->calls(), (Calls{"play 1000 wait 1", "listen"}));
    manager.services()->clear();
    EXPECT_EQ(request(kRequestPurgeExternList, 1001), 0);
    Calls calls = manager.services()->calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "purge 1001");
    for (const char* name : {"query 1001 Calendar", "query 1001 Schedule", "query 1001 Inbox", "query 1001 Tasks",
                             "query 1001 Phone book"})
        EXPECT_NE(std::find(calls.begin(), calls.end(), name), calls.end()) << name;
}

TEST_F(PimDialogServices, IntroductionRequestSpeaksTheIntroduction)
{
    manager.services()->clear();
    EXPECT_EQ(request(kRequestSpeakIntro), 0);
    EXPECT_EQ(manager.services()->calls(), Calls{"speak"});
    // A request of a type beyond the application's is refused by the queue.
    EXPECT_EQ(request(kRequestLastPim + 1), kServiceBadType);
}

TEST_F(PimDialogServices, AReplyRefusedAsBusyWhileNothingIsSpokenIsHandedOverAgain)
{
    manager.services()->clear();
    manager.services()->busyOnce = true;
    EXPECT_EQ(manager.Speak(199), 0);
    EXPECT_EQ(manager.services()->calls(), (Calls{"busy", "speak"}));
}

TEST_F(PimDialogServices, EachEndOfSpeechReadsTheNextAppointmentUntilStopped)
{
    // The sender is let go once the request is handled, while the next item is still being read on the service
    // thread: a later request of another state, served after it, marks the end of that reading.
    auto served = [&] { return request(kRequestSpeechStateChange, 3, 0); };
    manager.readingAppointments(1);
    EXPECT_EQ(request(kRequestSpeechStateChange, 7, 0), 0);
    EXPECT_EQ(served(), 0);
    EXPECT_EQ(manager.calendarItems, std::vector<std::int32_t>{2});
    EXPECT_EQ(served(), 0);  // another state: nothing read
    EXPECT_EQ(manager.calendarItems.size(), 1u);
    EXPECT_EQ(request(kRequestSpeechStateChange, 7, 1), 0);  // speech stopped
    EXPECT_EQ(served(), 0);
    EXPECT_EQ(manager.IsListReading(), 0);
    EXPECT_EQ(manager.calendarItems.size(), 1u);
}

// The commands build a reply from several library replies, joined as they stand: each sentence is heard apart
// from the next, with no mark or word run into the following reply.
TEST_F(PimDialogServices, AppendedRepliesAreSpokenAsSeparateSentences)
{
    struct Part {
        std::int32_t id;
        std::vector<const char16_t*> inserts;
    };
    struct Case {
        const char* name;
        std::vector<Part> parts;
        const char* spoken;
    };
    const Case cases[] = {
        {"a day's appointments",
         {{44, {u"Wednesday, March 13, 2002"}}, {45, {u"1", u"", u"12:00 PM", u"Harbour Cafe,", u"Lunch", u""}}},
         // The empty date and attendees leave no doubled blank and no blank before the full stop.
         "On Wednesday, March 13, 2002 you have the following appointments. Number 1. 12:00 PM Harbour Cafe, "
         "Lunch. "},
        {"the active tasks",
         {{66, {}}, {67, {u"1", u"Buy milk"}}, {187, {u"March 14"}}},
         "Here are your active tasks. Number 1. Buy milk. It is due on March 14. "},
        {"an appointment's properties",
         {{30, {u"Lunch"}}, {36, {u"Harbour Cafe"}}},
         "The subject is Lunch. The location is Harbour Cafe. "},
        {"the other matches of a spelled name",
         {{147, {}}, {148, {u"1", u"Ann Lee"}}, {149, {u"2"}}, {150, {}}},
         "I also found number 1, Ann Lee, I could not load choice 2. Say pick and a number to choose one."},
        {"a message and its text",
         // The received time and the one-line header come comma-ended, as the mail record formats them.
         {{137, {u"1", u"10:05 AM, ", u"From: Ann, "}}, {138, {u"Hello."}}},
         "Message 1, received 10:05 AM, From: Ann, Hello."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.ClearTtsString();
        for (const Part& p : c.parts) {
            const char16_t* in[6] = {};
            for (std::size_t k = 0; k < p.inserts.size(); ++k) in[k] = p.inserts[k];
            ASSERT_EQ(manager.AppendTtsString(p.id, in[0], in[1], in[2], in[3], in[4], in[5]), 0) << p.id;
        }
        ASSERT_EQ(manager.Speak(-1), 0);
        EXPECT_EQ(manager.services()->spoken(), c.spoken);
    }
}

}  // namespace

// Deleting the manager while its service thread is inside a command: the thread finishes and is stopped before
// the manager's members go (it used to run on in a manager being destroyed, its reply library already freed).
TEST(PimDialogShutdown, TheServiceThreadStopsBeforeTheMembersGo)
{
    ce::test::TempDir dir;
    const std::string file = dir.path() + "/registry.txt";
    ce::test::ScopedEnv registryEnv{"CE_REGISTRY", file.c_str()};
    auto* manager = new SlowManager;
    ASSERT_EQ(
        manager->Initialize(u"en_us", 0, u"tone01", u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000),
        0);
    ASSERT_NE(manager->GetReplyLibrary(), nullptr);
    manager->readingAppointments();
    std::intptr_t words[2] = {7, 0};
    CServiceRequest r(kRequestSpeechStateChange, kRequestWaits, words, sizeof words);
    ASSERT_EQ(manager->RequestService(&r), 0);
    while (!g_commandEntered) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    delete manager;
    EXPECT_TRUE(g_commandDone);
    EXPECT_NE(g_libraryAtEnd.load(), nullptr);
}
