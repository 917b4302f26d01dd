// The "EsrEng" engine task: start, stop and restart, and PCM fed from another thread while the
// scheduler runs the processing network.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "api/esr_engine.h"
#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "engine/module.h"
#include "engine/module_manager.h"
#include "recognizer/esr.h"
#include "support/init_data_fixture.h"
#include "support/test_modules.h"

using namespace reco_test;

namespace {

class EngineTaskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CEseModuleManager::SetModuleFactory(&factory);
        factory.decoderCounter = &decoded;
        factory.frontEndCounter = &framed;
        ASSERT_EQ(esrCreate(&handle, &init.data, &pcm, nullptr), ESR_RC_OK);
    }
    void TearDown() override
    {
        EXPECT_EQ(esrDestroy(handle, nullptr), ESR_RC_OK);
        CEseModuleManager::SetModuleFactory(nullptr);
    }

    // What the recognition service's installation does: a port, a service, connected and switched on; then
    // the audio started.
    void openNetwork()
    {
        engine = esrEngineFromHandle(handle);
        port = eseRequestInputAudio(engine->hInstance, engine->configRecord);
        service = eseInstallRecognitionService(engine->hInstance, engine->configRecord);
        ASSERT_GT(port, 0);
        ASSERT_GT(service, 0);
        engine->hAudioPort = port;
        ASSERT_EQ(serviceConnectAudio(port, service), 0);
        ASSERT_EQ(audioInMicOn(port), 0);
        ASSERT_EQ(serviceOn(service), 0);
        ASSERT_EQ(esrDispatchAudio(handle, ESR_AUDIO_START), ESR_RC_OK);
    }

    // Stops the audio and takes down what openNetwork set up.
    void closeNetwork()
    {
        ASSERT_EQ(esrDispatchAudio(handle, ESR_AUDIO_STOP), ESR_RC_OK);
        ASSERT_EQ(serviceCancel(service), 0);
        ASSERT_EQ(serviceDisconnectAudio(port, service), 0);
        ASSERT_EQ(eseUninstallService(service), 0);
        ASSERT_EQ(eseReleaseAudio(port), 0);
        engine->hAudioPort = 0;
    }

    InitDataSet init;
    _ESRPCMAttrs pcm = standardPcm();
    _ESREngine* engine = nullptr;
    int32_t port = 0;
    int32_t service = 0;
    uint32_t handle = 0;
    TestModuleFactory factory;
    std::atomic<int64_t> decoded{0};
    std::atomic<int64_t> framed{0};
};

}  // namespace

TEST_F(EngineTaskTest, FullQueueTakesNoSamplesAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(openNetwork());
    // No task runs: the 400-sample queue fills up and stays full.
    std::vector<int16_t> chunk(100, 2);
    uint32_t used = 0;
    int32_t taken = 0;
    uint32_t rc = ESR_RC_OK;
    for (int i = 0; i < 10 && rc == ESR_RC_OK; ++i) {
        rc = esrEnqueuePCM(handle, chunk.data(), 200, &used);
        if (rc == ESR_RC_OK) taken += static_cast<int32_t>(used / 2);
    }
    EXPECT_EQ(rc, ESR_RC_PCM_NOT_TAKEN);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(taken, 300);  // room is kept for an event per reader plus one
    ASSERT_NO_FATAL_FAILURE(closeNetwork());
}

TEST_F(EngineTaskTest, StartsStopsAndRestarts)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        OSTaskInfo info{7, 7};
        ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);
        EXPECT_EQ(info.ulStarted, 1u);
        EXPECT_NE(info.ulTaskId, 0u);
        EXPECT_EQ(esrEngineFromHandle(handle)->state.load(), ESR_ENGINE_TASK_RUNNING);
        OSTaskInfo again{};
        EXPECT_EQ(esrStartEngineTask(handle, &again, 1024), ESR_RC_ENGINE_STATE);
        EXPECT_EQ(again.ulStarted, 0u);
        // The running loop keeps the instance open.
        EXPECT_EQ(esrDestroy(handle, nullptr), ESR_RC_ENGINE_STATE);
        ASSERT_EQ(esrStopEngineTask(handle), ESR_RC_OK);
        EXPECT_EQ(esrEngineFromHandle(handle)->state.load(), ESR_ENGINE_CREATED);
        EXPECT_EQ(esrStopEngineTask(handle), ESR_RC_TASK_NOT_RUNNING);
    }
}

namespace {
// Waits, bounded, until the engine task has let go of the engine record.
bool taskEnded(_ESREngine* engine)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engine->taskAlive.load() != 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return engine->taskAlive.load() == 0;
}
}  // namespace

TEST_F(EngineTaskTest, StartThatTimesOutLeavesNoTaskBehind)
{
    _ESREngine* e = esrEngineFromHandle(handle);
    const int32_t wait = esrSetTaskWait(50);
    // Holding the engine lock keeps the new task from reaching its loop.
    ASSERT_EQ(esrLockEngine(e), 0u);
    OSTaskInfo info{};
    EXPECT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_TASK_NOT_STARTED);
    EXPECT_EQ(info.ulStarted, 0u);
    // While it has not ended, the record is kept.
    EXPECT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_ENGINE_STATE);
    ASSERT_EQ(esrUnlockEngine(e), 0u);
    esrSetTaskWait(wait);
    // The task stops its own loop at once and ends.
    ASSERT_TRUE(taskEnded(e));
    EXPECT_EQ(e->state.load(), ESR_ENGINE_CREATED);
    EXPECT_EQ(esrStopEngineTask(handle), ESR_RC_TASK_NOT_RUNNING);
    ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);
    ASSERT_EQ(esrStopEngineTask(handle), ESR_RC_OK);
}

TEST_F(EngineTaskTest, StopThatTimesOutKeepsTheEngineUntilTheTaskHasEnded)
{
    _ESREngine* e = esrEngineFromHandle(handle);
    // With no wait at all the stop usually gives up before the task has ended; try until it does.
    bool timedOut = false;
    for (int round = 0; round < 50 && !timedOut; ++round) {
        OSTaskInfo info{};
        ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);
        const int32_t wait = esrSetTaskWait(0);
        const uint32_t rc = esrStopEngineTask(handle);
        esrSetTaskWait(wait);
        if (rc == ESR_RC_OK) continue;
        ASSERT_EQ(rc, ESR_RC_INTERNAL);
        timedOut = true;
        if (e->taskAlive.load() != 0) {
            const uint32_t refused = esrDestroy(handle, nullptr);
            // The task may end between the two reads; a destroy that went through ends the test here.
            if (refused == ESR_RC_OK) {
                ASSERT_EQ(esrCreate(&handle, &init.data, &pcm, nullptr), ESR_RC_OK);
                return;
            }
            EXPECT_EQ(refused, ESR_RC_ENGINE_STATE);
        }
        ASSERT_TRUE(taskEnded(e));
        // The ended task leaves the engine created: it can be started and stopped again.
        EXPECT_EQ(e->state.load(), ESR_ENGINE_CREATED);
        ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);
        ASSERT_EQ(esrStopEngineTask(handle), ESR_RC_OK);
    }
    if (!timedOut) GTEST_SKIP() << "every stop finished before its zero wait ran out";
}

TEST_F(EngineTaskTest, PcmFedFromAnotherThreadFlowsThroughTheRunningNetwork)
{
    ASSERT_NO_FATAL_FAILURE(openNetwork());

    OSTaskInfo info{};
    ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);

    constexpr int kSamples = 16000;
    constexpr int kChunk = 100;
    std::atomic<int> fed{0};
    std::thread feeder([&] {
        std::vector<int16_t> chunk(kChunk, 1);
        int sent = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (sent < kSamples && std::chrono::steady_clock::now() < deadline) {
            uint32_t used = 0;
            const uint32_t rc = esrEnqueuePCM(handle, chunk.data(), kChunk * 2, &used);
            if (rc == ESR_RC_OK || rc == ESR_RC_PCM_NOT_TAKEN) {
                sent += static_cast<int>(used / 2);
                if (used == 0) std::this_thread::yield();
            } else {
                break;
            }
        }
        fed.store(sent);
    });
    feeder.join();
    ASSERT_EQ(fed.load(), kSamples);

    // The front end reads every sample; its frames travel on to the decoder.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (framed.load() < kSamples && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(framed.load(), kSamples);
    while (decoded.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(decoded.load(), 0);
    EXPECT_EQ(decoded.load() % factory.detectorDimension, 0);

    ASSERT_EQ(esrStopEngineTask(handle), ESR_RC_OK);
    ASSERT_NO_FATAL_FAILURE(closeNetwork());
}

namespace {

// A module that always has work: the engine task never goes idle while it is listed.
class BusyModule : public CEseModule {
public:
    explicit BusyModule(int32_t owner) : CEseModule(owner, kEseModSpeechDetector)
    {
        SetPriority(1000);
        SetRunnable(1);
    }
    int32_t Process() override
    {
        steps.fetch_add(1);
        return 0;
    }
    std::atomic<int64_t> steps{0};
};

}  // namespace

TEST_F(EngineTaskTest, HostCallsGetInBetweenStepsOfABusyEngine)
{
    ASSERT_NO_FATAL_FAILURE(openNetwork());
    BusyModule busy(engine->hInstance);
    int listKey = 0;
    CEsePairList& list = CEseModuleManager::Existing()->ProcessingModules();
    ASSERT_EQ(list.Add(&listKey, static_cast<CEseModuleConnection*>(&busy)), 0);

    OSTaskInfo info{};
    ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);
    // The feeding thread needs the engine lock for every call while the task steps without pause.
    std::atomic<int> calls{0};
    std::thread feeder([&] {
        std::vector<int16_t> chunk(50, 4);
        for (int i = 0; i < 200; ++i) {
            uint32_t used = 0;
            const uint32_t rc = esrEnqueuePCM(handle, chunk.data(), 100, &used);
            if (rc != ESR_RC_OK && rc != ESR_RC_PCM_NOT_TAKEN) break;
            calls.fetch_add(1);
        }
    });
    feeder.join();
    EXPECT_EQ(calls.load(), 200);
    EXPECT_GT(busy.steps.load(), 0);
    ASSERT_EQ(esrStopEngineTask(handle), ESR_RC_OK);

    list.RemoveBySecond(static_cast<CEseModuleConnection*>(&busy));
    ASSERT_NO_FATAL_FAILURE(closeNetwork());
}
