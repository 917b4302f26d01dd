// Delivery of decoder results, errors and speech events through the listener slots of the served services,
// over a network whose decoder is a test module that reports a result when its stream ends.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/service.h"
#include "support/engine_fixture.h"
#include "support/test_modules.h"

namespace reco_test {
namespace {

constexpr int32_t kAccepted = 2;
constexpr int32_t kSetHandle = 5;
constexpr int32_t kVocabId = 3;
const std::vector<uint32_t> kWords = {7, 8, 9};

// A recognition decoder that, besides passing its input on like the other test modules, broadcasts a
// speech event when its stream starts and a result (then an error) when it ends.
class ResultDecoder : public TestModule {
public:
    using TestModule::TestModule;
    int32_t Process() override
    {
        const size_t seen = events.size();
        // The base takes the events (a stream end releases the service and reports completion); the result
        // and the error follow.
        const int32_t rc = TestModule::Process();
        for (size_t i = seen; i < events.size(); ++i) {
            if (events[i] == kEseStreamStart) BroadcastSpeechEvent(1);
            if (events[i] == kEseStreamEnd) {
                BroadcastResult(kAccepted, kSetHandle, kVocabId, kWords.data(), static_cast<int32_t>(kWords.size()));
                BroadcastError(-3);
            }
        }
        return rc;
    }
};

class ResultFactory : public TestModuleFactory {
public:
    CEseModule* NewModule(int32_t kind, int32_t owner) override
    {
        if (kind != kEseModRecoDecoder) return TestModuleFactory::NewModule(kind, owner);
        auto* module = new (std::nothrow) ResultDecoder(owner, kind, 0, detectorDimension, 0);
        if (module != nullptr) made.push_back(module);
        return module;
    }
};

// What the listeners saw, as one line per call.
std::vector<std::string> g_log;
int32_t g_reco = 0;
int32_t g_instance = 0;

void onResult(int32_t owner, int32_t kind, int32_t setHandle, int32_t vocabId, const uint32_t* words, int32_t count)
{
    std::string line = "result " + std::to_string(owner == g_reco) + " " + std::to_string(kind) + " " +
        std::to_string(setHandle) + " " + std::to_string(vocabId) + ":";
    for (int32_t i = 0; i < count; ++i) line += " " + std::to_string(words[i]);
    g_log.push_back(line);
}
void onCompletion(int32_t owner) { g_log.push_back("completion " + std::to_string(owner == g_reco)); }
int32_t onServiceError(int32_t owner, int32_t code)
{
    g_log.push_back("service error " + std::to_string(owner == g_reco) + " " + std::to_string(code));
    return 0;
}
int32_t onInstanceError(int32_t owner, int32_t code)
{
    // The instance's error callback gets the service's handle.
    g_log.push_back("instance error " + std::to_string(owner == g_reco) + " " + std::to_string(code));
    return 0;
}
void stopWhenIdle(int32_t handle) { eseStop(handle); }

class ListenerDelivery : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        CEseModuleManager::SetModuleFactory(&factory);
        record = items.Record();
        instance = eseOpen(record.data());
        ASSERT_EQ(instance, 1);
        g_instance = instance;
        port = eseRequestInputAudio(instance, record.data());
        reco = eseInstallRecognitionService(instance, record.data());
        ASSERT_GT(port, 0);
        ASSERT_GT(reco, 0);
        g_reco = reco;
        ASSERT_EQ(eseRegisterIdleListener(instance, stopWhenIdle), 0);
        ASSERT_EQ(serviceConnectAudio(port, reco), 0);
    }
    void TearDown() override
    {
        if (instance > 0) {
            EXPECT_EQ(eseClose(instance), 0);
        }
        CEseModuleManager::SetModuleFactory(nullptr);
    }
    // One utterance: microphone on, service on, samples, off; the engine runs until nothing is runnable.
    void runUtterance()
    {
        ASSERT_EQ(audioInMicOn(port), 0);
        ASSERT_EQ(serviceOn(reco), 0);
        std::vector<int16_t> samples(80, 9);
        ASSERT_EQ(audioInPcmPutDi(port, samples.data(), 80), 80);
        ASSERT_EQ(serviceOff(reco), 0);
        ASSERT_EQ(eseStart(instance), 0);
        ASSERT_EQ(audioInMicOff(port), 0);
    }

    ResultFactory factory;
    EngineItems items;
    Bytes record;
    int32_t instance = 0;
    int32_t port = 0;
    int32_t reco = 0;
};

TEST_F(ListenerDelivery, ResultCompletionAndErrorReachTheServedServicesListenersInOrder)
{
    ASSERT_EQ(recognitionRegisterResultListener(reco, onResult), 0);
    ASSERT_EQ(serviceRegisterCompletionListener(reco, onCompletion), 0);
    ASSERT_EQ(serviceRegisterErrorListener(reco, onServiceError), 0);
    ASSERT_EQ(eseRegisterErrorListener(instance, onInstanceError), 0);
    runUtterance();
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"completion 1", "result 1 2 5 3: 7 8 9", "service error 1 -3",
                                        "instance error 1 -3"}));
    // The speech event of the stream start reached no other slot: no listener call can fill the speech slot.
}

TEST_F(ListenerDelivery, UnregisteredOrEmptySlotsAreSkippedAndWrongKindsRefused)
{
    ASSERT_EQ(recognitionRegisterResultListener(reco, onResult), 0);
    EXPECT_EQ(recognitionRegisterResultListener(reco, onResult), kEseErrSlotTaken);
    EXPECT_EQ(baseformRegisterResultListener(reco, nullptr), kEseErrNotBaseform);  // a recognition service
    ASSERT_EQ(recognitionUnregisterResultListener(reco, onResult), 0);
    EXPECT_EQ(recognitionUnregisterResultListener(reco, onResult), kEseErrNotRegistered);
    runUtterance();
    EXPECT_TRUE(g_log.empty());  // every slot empty: the broadcasts call nobody
    // A second utterance delivers again once a listener is back.
    ASSERT_EQ(recognitionRegisterResultListener(reco, onResult), 0);
    runUtterance();
    EXPECT_EQ(g_log, (std::vector<std::string>{"result 1 2 5 3: 7 8 9"}));
}

}  // namespace
}  // namespace reco_test
