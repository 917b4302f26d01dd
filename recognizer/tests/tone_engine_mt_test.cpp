// The engine task running the real front end and speech detector of the tone model while another thread
// feeds the PCM of a tone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "api/esr_engine.h"
#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "decoder/decoder.h"
#include "engine/module_manager.h"
#include "engine/object_table.h"
#include "engine/vocab_manager.h"
#include "recognizer/esr.h"
#include "support/init_data_fixture.h"
#include "support/tone_session.h"
#include "tone_model.h"

using namespace reco_test;

// Runs the engine on its own task while a second thread feeds it tone PCM, once with recording
// decoders and once with the standard modules. Each test creates the engine, wires port and
// service together under the engine lock, starts the audio and the task, and joins the feeder. It
// then polls an atomic until the expected output appears or 60 seconds pass. The task is stopped
// before the final values are checked, and the wiring is undone under the lock before the engine
// is destroyed.
TEST(ToneEngineTask, ToneFedFromAnotherThreadIsGatedAndLabeled)
{
    ToneModuleFactory factory;
    // The manager is handed the address of a local, so the factory has to outlive the engine; the
    // pointer is set back to null after esrDestroy.
    CEseModuleManager::SetModuleFactory(&factory);
    std::vector<Bytes> resources = tonemodel::initDataResources();
    _ESRInitializationData init{};
    for (size_t i = 0; i < resources.size(); ++i) {
        // The index is the resource's slot, so an empty one leaves its mask bit clear and the
        // others keep their places. With slots 0 and 2 filled and slot 1 empty the mask is 5.
        if (resources[i].empty()) continue;
        init.ulMask |= 1u << i;
        // Only the address is stored here, so the resources vector must stay unchanged while init
        // is in use.
        init.pResource[i] = resources[i].data();
    }
    const _ESRPCMAttrs pcm = standardPcm();
    uint32_t handle = 0;
    ASSERT_EQ(esrCreate(&handle, &init, &pcm, nullptr), ESR_RC_OK);
    _ESREngine* engine = esrEngineFromHandle(handle);

    // What the recognition service's installation and listening start do, under the engine lock.
    esrLockEngine(engine);
    const int32_t port = eseRequestInputAudio(engine->hInstance, engine->configRecord);
    const int32_t service = eseInstallRecognitionService(engine->hInstance, engine->configRecord);
    engine->hAudioPort = port;
    // The chain stops at the first failure, so the handles are used only when both are positive,
    // and the service goes on last. The outcome is kept in a flag and asserted after the unlock,
    // because a failing ASSERT returns from the test and would leave the engine locked.
    const bool ready = port > 0 && service > 0 && serviceConnectAudio(port, service) == 0 && audioInMicOn(port) == 0 &&
        serviceOn(service) == 0;
    esrUnlockEngine(engine);
    ASSERT_TRUE(ready);
    ASSERT_EQ(esrDispatchAudio(handle, ESR_AUDIO_START), ESR_RC_OK);
    OSTaskInfo info{};
    ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);

    const tonemodel::Tone& tone = tonemodel::tones()[2];
    const std::vector<int16_t> samples = tonemodel::tonePcm(tone);
    std::thread feeder([&] {
        size_t at = 0;
        // The deadline ends the loop if the engine stops taking samples, so the join below does
        // not wait on endless retries.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (at < samples.size() && std::chrono::steady_clock::now() < deadline) {
            const size_t n = std::min<size_t>(1100, samples.size() - at);
            uint32_t used = 0;
            // The call counts bytes while the loop counts samples: a full block of 1100 samples is
            // passed as 2200 bytes, and a used count of 2200 moves the position on by 1100.
            const uint32_t rc = esrEnqueuePCM(handle, samples.data() + at, static_cast<uint32_t>(n * 2), &used);
            // PCM that was not taken is offered again on the next round; any other failure ends
            // the feed.
            if (rc != ESR_RC_OK && rc != ESR_RC_PCM_NOT_TAKEN) break;
            at += used / 2;
            if (used == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    feeder.join();

    // The task is still running here, so only the decoder's atomic counters may be read; its
    // frames and events are plain vectors.
    RecordingDecoder* decoder = factory.decoders.back();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The tone's speech frames are released once the classifier has seen its end.
    while (decoder->frameCount.load() < 110 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // With the task stopped the counters no longer move, so the two checks below compare values of
    // the same moment.
    ASSERT_EQ(esrStopEngineTask(handle), ESR_RC_OK);
    EXPECT_GT(decoder->speechCount.load(), 30);
    // More than 60 percent in whole numbers: of 50 speech frames, 31 must carry the tone's label
    // (310 > 300), while 30 are too few.
    EXPECT_GT(decoder->firstLabelCount[tone.labelId].load() * 10, decoder->speechCount.load() * 6);

    ASSERT_EQ(esrDispatchAudio(handle, ESR_AUDIO_STOP), ESR_RC_OK);
    esrLockEngine(engine);
    EXPECT_EQ(audioInMicOff(port), 0);
    EXPECT_EQ(serviceCancel(service), 0);
    EXPECT_EQ(serviceDisconnectAudio(port, service), 0);
    EXPECT_EQ(eseUninstallService(service), 0);
    EXPECT_EQ(eseReleaseAudio(port), 0);
    engine->hAudioPort = 0;
    esrUnlockEngine(engine);
    EXPECT_EQ(esrDestroy(handle, nullptr), ESR_RC_OK);
    CEseModuleManager::SetModuleFactory(nullptr);
}

namespace {
// The listener writes these on the engine task and the test thread reads them, hence the atomics.
// The -1 differs from both kinds a result can bring in these tests, 0 and 1.
std::atomic<int32_t> g_results{0};
std::atomic<uint32_t> g_firstWord{0};
std::atomic<int32_t> g_accepted{-1};
void onResult(int32_t, int32_t kind, int32_t, int32_t, const uint32_t* words, int32_t count)
{
    if (count > 0) g_firstWord.store(words[0]);
    g_accepted.store(kind);
    // Counted last: once the polling thread sees a count above zero, the kind and the first word
    // stored before it are visible too.
    g_results.fetch_add(1);
}
}  // namespace

TEST(ToneEngineTask, RegisteredWordIsRecognizedOnTheEngineTask)
{
    CEseModuleManager::SetModuleFactory(nullptr);
    std::vector<Bytes> resources = tonemodel::initDataResources();
    _ESRInitializationData init{};
    for (size_t i = 0; i < resources.size(); ++i) {
        if (resources[i].empty()) continue;
        init.ulMask |= 1u << i;
        init.pResource[i] = resources[i].data();
    }
    const _ESRPCMAttrs pcm = standardPcm();
    uint32_t handle = 0;
    ASSERT_EQ(esrCreate(&handle, &init, &pcm, nullptr), ESR_RC_OK);
    _ESREngine* engine = esrEngineFromHandle(handle);
    const std::vector<uint8_t> body = tonemodel::vocabularySetBody();

    esrLockEngine(engine);
    const int32_t port = eseRequestInputAudio(engine->hInstance, engine->configRecord);
    const int32_t service = eseInstallRecognitionService(engine->hInstance, engine->configRecord);
    engine->hAudioPort = port;
    // Any handle from 0 up is valid, and negative values are errors.
    const int32_t set = CEseVocabManager::Existing()->RegisterSet(body.data(), static_cast<uint32_t>(body.size()));
    // The cast gives null if the module found is not the standard decoder; the chain below tests
    // for that before it uses the pointer.
    auto* decoder = service > 0 ? dynamic_cast<CEseDecoder*>(CEseModuleManager::Existing()->FindProcessingModule(
                                      CEseObjectTable::Existing()->Lookup(service), kEseModRecoDecoder))
                                : nullptr;
    // The vocabulary is installed before it is enabled, and the listener is registered before the
    // service goes on, so no result can come before there is someone to receive it.
    const bool ready = port > 0 && service > 0 && set >= 0 && decoder != nullptr &&
        decoder->InstallVocab(set, 1) == 0 && decoder->EnableVocab(set, 1) == 0 &&
        recognitionRegisterResultListener(service, onResult) == 0 && serviceConnectAudio(port, service) == 0 &&
        audioInMicOn(port) == 0 && serviceOn(service) == 0;
    esrUnlockEngine(engine);
    ASSERT_TRUE(ready);
    ASSERT_EQ(esrDispatchAudio(handle, ESR_AUDIO_START), ESR_RC_OK);
    OSTaskInfo info{};
    ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);

    const std::vector<int16_t> samples = tonemodel::tonePcm(tonemodel::tones()[1]);
    std::thread feeder([&] {
        size_t at = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (at < samples.size() && std::chrono::steady_clock::now() < deadline) {
            const size_t n = std::min<size_t>(1100, samples.size() - at);
            uint32_t used = 0;
            const uint32_t rc = esrEnqueuePCM(handle, samples.data() + at, static_cast<uint32_t>(n * 2), &used);
            if (rc != ESR_RC_OK && rc != ESR_RC_PCM_NOT_TAKEN) break;
            at += used / 2;
            if (used == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    feeder.join();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (g_results.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(esrStopEngineTask(handle), ESR_RC_OK);
    EXPECT_EQ(g_results.load(), 1);
    EXPECT_EQ(g_accepted.load(), 1);
    // A word carries its node in the low 16 bits and its vocabulary id in the high 16: node 3 of
    // vocabulary 1 is 65539.
    EXPECT_EQ(g_firstWord.load(), 3u | 1u << 16);  // beta

    ASSERT_EQ(esrDispatchAudio(handle, ESR_AUDIO_STOP), ESR_RC_OK);
    esrLockEngine(engine);
    EXPECT_EQ(audioInMicOff(port), 0);
    EXPECT_EQ(serviceCancel(service), 0);
    EXPECT_EQ(recognitionUnregisterResultListener(service, onResult), 0);
    // The order matters: disable, uninstall, then unregister, since a set with an installed
    // vocabulary cannot be unregistered.
    EXPECT_EQ(decoder->DisableVocab(set, 1), 0);
    EXPECT_EQ(decoder->UninstallVocab(set, 1), 0);
    EXPECT_EQ(CEseVocabManager::Existing()->UnregisterSet(set), 0);
    EXPECT_EQ(serviceDisconnectAudio(port, service), 0);
    EXPECT_EQ(eseUninstallService(service), 0);
    EXPECT_EQ(eseReleaseAudio(port), 0);
    engine->hAudioPort = 0;
    esrUnlockEngine(engine);
    EXPECT_EQ(esrDestroy(handle, nullptr), ESR_RC_OK);
}
