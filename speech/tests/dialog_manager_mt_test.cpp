// The dialog manager's threads: speech events from the services' threads become requests, which the service
// thread turns into dialog events, phrase processing and reject responses; requests with out values.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "services/engine_calls.h"
#include "recognizer/esr_vmgr.h"
#include "support/dialog_fixture.h"

namespace {

using speech::test::EventLog;
using speech::test::RecordingServices;
using speech::test::TestManager;
using Lines = std::vector<std::string>;

// A recognised phrase the fake vocabulary manager reports: "call smith", the second word from list 1000.
struct FakePhrase {
    static inline int queries = 0;
    static inline int failOnQuery = 0;  // 0: never
    static bool fail() { return failOnQuery != 0 && ++queries >= failOnQuery; }

    static uint32_t text(uint32_t, uint32_t, _ESRRecoResult*, void* buffer, uint32_t* size, int32_t* type)
    {
        static const char kText[] = "call smith";
        *type = 0;
        if (buffer) std::memcpy(buffer, kText, std::min<uint32_t>(*size, sizeof kText));
        *size = sizeof kText;
        return 0;
    }
    static uint32_t info(uint32_t, uint32_t, _ESRRecoResult*, _ESRWordInfo* buffer, uint32_t* count, uint32_t* size,
                         int32_t* type)
    {
        if (fail()) return ESR_RC_BAD_RESULT;
        *type = 0;
        *count = 2;
        *size = 2 * sizeof(_ESRWordInfo);
        if (buffer) {
            _ESRWordInfo* words = buffer;
            words[0] = {"call", 1, 0, nullptr, 0, 0};
            words[1] = {"smith", 2, 0, nullptr, 0, 1000};
        }
        return 0;
    }
};

class DialogThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = speech::engineCalls();
        speech::engineCalls().vmgrQueryPhraseText = &FakePhrase::text;
        speech::engineCalls().vmgrQueryPhraseInfo = &FakePhrase::info;
        FakePhrase::queries = 0;
        FakePhrase::failOnQuery = 0;
        if (!manager.library) GTEST_SKIP() << "the test reply library speechtestreplies.dll is not built";
        ASSERT_EQ(manager.start(), 0);
        speech::test::installTables(manager);
        services = manager.services();
        services->clearCalls();
        ASSERT_EQ(manager.AddEventListener(&events), 0);
    }
    void TearDown() override { speech::engineCalls() = saved; }

    // Sends a request and waits for its completion code.
    std::int32_t send(CServiceRequest& request) { return manager.RequestService(&request); }

    speech::EngineCalls saved{};
    TestManager manager;
    RecordingServices* services = nullptr;
    EventLog events;
};

TEST_F(DialogThreads, SpeechEventsFromAnotherThreadReachTheListeners)
{
    std::thread engine([&] {
        CAppSpeechEvent state{services, kSpeechEventStateChange, kSpeechListening, 0, 0};
        services->FireEvent(&state);
        CAppSpeechEvent vocab{services, kSpeechEventVocabChange, 6, 1, 0};
        services->FireEvent(&vocab);
    });
    engine.join();
    ASSERT_TRUE(events.waitFor(2));
    EXPECT_EQ(events.lines(), (Lines{"state 12 0", "vocab 6 1"}));
    manager.TraceMessage(3, "done %d", 1);
    EXPECT_EQ(events.lines().back(), "trace 3 done %d");
}

TEST_F(DialogThreads, AcceptedPhraseIsTranslatedAndItsWordsTagged)
{
    services->annotation = u"command:call name:smith";
    std::thread engine([&] {
        CAppSpeechEvent accepted{services, kSpeechEventAccepted, 3, 7, 0};
        services->FireEvent(&accepted);
    });
    engine.join();
    ASSERT_TRUE(manager.waitCommands(1));
    EXPECT_EQ(manager.commands(), Lines{"7 command:call name:smith"});
    // Words without a vocabulary id belong to the accepted vocabulary; a list word keeps its list.
    EXPECT_EQ(services->wordVocabs, (std::vector<std::uint32_t>{7, 1000}));
}

TEST_F(DialogThreads, PhraseWithoutAnnotationStillReachesTheApplication)
{
    services->translationResult = kAssNoTranslation;
    CAppSpeechEvent accepted{services, kSpeechEventAccepted, 3, 5, 0};
    services->FireEvent(&accepted);
    ASSERT_TRUE(manager.waitCommands(1));
    EXPECT_EQ(manager.commands(), Lines{"5 (none)"});
}

TEST_F(DialogThreads, PhraseThatCannotBeReadIsDropped)
{
    FakePhrase::failOnQuery = 2;  // the contents query
    CAppSpeechEvent accepted{services, kSpeechEventAccepted, 3, 5, 0};
    services->FireEvent(&accepted);
    // A later phrase shows the service thread has moved past the point where the first would be.
    FakePhrase::failOnQuery = 0;
    CAppSpeechEvent second{services, kSpeechEventAccepted, 3, 6, 0};
    services->FireEvent(&second);
    ASSERT_TRUE(manager.waitCommands(1));
    EXPECT_EQ(manager.commands(), Lines{"6 (none)"});
}

TEST_F(DialogThreads, RejectedPhraseSpeaksAResponse)
{
    static const std::int32_t kIds[] = {1};
    manager.SetRejectResponses(kIds, 1, 0);
    CAppSpeechEvent rejected{services, kSpeechEventRejected, 3, 5, 0};
    services->FireEvent(&rejected);
    // A waiting request behind it returns once the rejection has been served.
    CServiceRequest after(kRequestStopListening, kRequestWaits);
    EXPECT_EQ(send(after), 0);
    ASSERT_EQ(services->spoken.size(), 1u);
    EXPECT_EQ(services->spoken[0], std::string("Please repeat.", 15));
}

TEST_F(DialogThreads, RequestTableCodesAndOutValues)
{
    CServiceRequest outOfRange(kRequestFirstApplication, kRequestWaits);
    EXPECT_EQ(send(outOfRange), kServiceBadType);

    CServiceRequest noData(kRequestStartPlaying, kRequestWaits);
    EXPECT_EQ(send(noData), kDlgNoData);

    std::intptr_t play[3] = {0, 2200, 1};
    CServiceRequest playing(kRequestStartPlaying, kRequestWaits, play, sizeof play);
    EXPECT_EQ(send(playing), 0);

    CServiceRequest stop(kRequestStopRecording, kRequestWaits);
    EXPECT_EQ(send(stop), 0);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(stop.Data()), 4410);

    std::intptr_t shortBlock[1] = {1000};  // the count would be written past its end
    CServiceRequest tooShort(kRequestQueryExternListCount, kRequestWaits, shortBlock, sizeof shortBlock);
    EXPECT_EQ(send(tooShort), kDlgNoData);

    std::intptr_t count[2] = {1000, 0};
    CServiceRequest counting(kRequestQueryExternListCount, kRequestWaits, count, sizeof count);
    EXPECT_EQ(send(counting), 0);
    EXPECT_EQ(count[1], 7);

    CServiceRequest volume(kRequestSetRecVol, 0, reinterpret_cast<void*>(std::intptr_t{60}));
    EXPECT_EQ(send(volume), 0);
    CServiceRequest listen(kRequestStartListening, kRequestWaits);
    EXPECT_EQ(send(listen), 0);
    EXPECT_EQ(services->calls(),
              (Lines{"play 2200 wait 1", "stop recording", "count 1000", "volume 60", "start listening"}));
}

TEST_F(DialogThreads, ApplicationTypeReachingTheManagerIsNotHandled)
{
    // The application widens the range; this manager's dispatch still does not know the type.
    // Nobody waits for it: completion frees it.
    EXPECT_EQ(manager.ProcessRequest(new CServiceRequest(kRequestFirstApplication, kRequestHandedOver)),
              kDlgNotHandled);
}

}  // namespace

namespace {

// Speech services whose StartListening holds the service thread until the test lets it go, then writes to
// the object: with the object deleted under it, AddressSanitizer reports the write.
class BlockingServices : public speech::test::RecordingServices {
public:
    std::int32_t StartListening() override
    {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        lock.unlock();
        return RecordingServices::StartListening();
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    bool waitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(20), [&] { return entered; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};

// Only the factory is replaced, so the dialog manager's own destruction order is what runs.
class PlainManager : public CDialogManager {
public:
    ~PlainManager() override { Stop(); }
    BlockingServices* made = nullptr;

protected:
    CAppSpeechServices* CreateSpeechServices() override { return made = new BlockingServices; }
};

TEST(DialogShutDown, RequestInProgressFinishesBeforeTheServicesGo)
{
    auto* manager = new PlainManager;
    ASSERT_EQ(manager->Initialize(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0), 0);
    BlockingServices* services = manager->made;
    CServiceRequest listen(kRequestStartListening);
    ASSERT_EQ(manager->RequestService(&listen), 0);
    ASSERT_TRUE(services->waitEntered());
    std::thread releaser([&] {
        // Let the destructor begin first; either order must be safe.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        services->release();
    });
    delete manager;
    releaser.join();
}

}  // namespace
