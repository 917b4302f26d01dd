// An engine of the tone model at the esr level, with its vocabulary set registered in the manager.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "api/esr_engine.h"
#include "api/esr_services.h"
#include "api/vocab_image.h"
#include "engine/ese.h"
#include "engine/module_manager.h"
#include "engine/vocab_mngr.h"
#include "recognizer/esr.h"
#include "recognizer/esr_reco.h"
#include "recognizer/esr_vmgr.h"
#include "support/init_data_fixture.h"
#include "tone_model.h"

namespace reco_test {

// Feeds the samples from another thread in 2200-byte blocks, as a host's audio thread does, retrying
// while the queue is full; true when all were taken.
inline bool feedPcm(uint32_t handle, const std::vector<int16_t>& samples)
{
    // Written by the feeder thread and read only after join, which orders the two accesses without
    // an atomic.
    bool done = false;
    std::thread feeder([&] {
        size_t at = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (at < samples.size() && std::chrono::steady_clock::now() < deadline) {
            // 2500 samples go out as blocks of 1100, 1100 and 300.
            const size_t n = std::min<size_t>(1100, samples.size() - at);
            uint32_t used = 0;
            const uint32_t rc = esrEnqueuePCM(handle, samples.data() + at, static_cast<uint32_t>(n * 2), &used);
            // A full queue is retried until the 60-second deadline. Any other error ends the feed,
            // and the result is then false unless all samples were already taken.
            if (rc != ESR_RC_OK && rc != ESR_RC_PCM_NOT_TAKEN) break;
            // The count taken is in bytes and the position in samples, so 2200 bytes move it by
            // 1100. After a partial take the next block starts at the first sample not taken.
            at += used / 2;
            if (used == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        done = at == samples.size();
    });
    feeder.join();
    return done;
}

// A tone of the model followed by a second of silence.
inline std::vector<int16_t> toneThenSilence(size_t index)
{
    std::vector<int16_t> samples = tonemodel::tonePcm(tonemodel::tones()[index]);
    samples.insert(samples.end(), tonemodel::kSampleRate, 0);
    return samples;
}

// Each test gets an engine with no recognition service set up by the fixture; a test that starts
// one may leave it to TearDown. The members hold the memory the engine and the vocabulary manager
// are given pointers to.
class RecoEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        CEseModuleManager::SetModuleFactory(nullptr);
        resources = tonemodel::initDataResources();
        for (size_t i = 0; i < resources.size(); ++i) {
            // An absent resource keeps its mask bit clear and its pointer null, as init starts
            // zeroed.
            if (resources[i].empty()) continue;
            init.ulMask |= 1u << i;
            init.pResource[i] = resources[i].data();
        }
        const _ESRPCMAttrs pcm = standardPcm();
        // A failed assertion ends SetUp and skips the test body, but gtest still runs TearDown.
        ASSERT_EQ(esrCreate(&handle, &init, &pcm, nullptr), ESR_RC_OK);
        image = setImage(tonemodel::vocabularySetBody());
        uint32_t h = 0;
        ASSERT_EQ(esrVmgrRegisterVocabSetOfSize(image.data(), static_cast<uint32_t>(image.size()), &h), ESR_RC_OK);
        set = static_cast<int32_t>(h);
    }
    // A set image of the tone model: its text header, then the body.
    static std::vector<uint8_t> setImage(const std::vector<uint8_t>& body, const char* model = "tone01")
    {
        // The leading 32 is the header's own length. With "tone01" the text has 21 characters and
        // is padded with 11 blanks; a model name over 17 characters would lose the end of the text
        // to the resize.
        std::string header = std::string("32 FSG ") + model + " 1.4 x S";
        header.resize(32, ' ');
        std::vector<uint8_t> out(header.size() + body.size());
        std::copy(header.begin(), header.end(), out.begin());
        std::copy(body.begin(), body.end(), out.begin() + static_cast<std::ptrdiff_t>(header.size()));
        return out;
    }
    void TearDown() override
    {
        // A test that leaves the service running or with registrations ends it here.
        if (_ESREngine* engine = esrEngineFromHandle(handle); engine != nullptr && engine->pReco != nullptr) {
            // The service is taken down in order: cancelled under the engine lock, its state words
            // set, its three lists emptied, and only then uninitialized.
            _ESRRecoService* reco = engine->pReco;
            esrLockEngine(engine);
            serviceCancel(reco->hService);
            esrUnlockEngine(engine);
            reco->state.store(1);
            reco->suspended.store(0);
            // Unregistering takes the entry off the list, so the head is read afresh on each pass
            // and its two ids are copied out before the call.
            while (reco->pVocabs != nullptr) {
                const uint32_t s = reco->pVocabs->hVocabSet;
                const uint32_t v = reco->pVocabs->vocabId;
                EXPECT_EQ(esrRecoUnregisterVocab(handle, s, v, nullptr), ESR_RC_OK);
            }
            // The head is removed by its own function pointer until the list is empty; the state
            // callbacks below go the same way under their own semaphore.
            while (reco->pErrorCallbacks != nullptr) {
                esrCbListRemove(engine, &reco->pErrorCallbacks, reco->errorListSem, reco->pErrorCallbacks->pfnCallback,
                                nullptr);
            }
            while (reco->pStateCallbacks != nullptr) {
                esrCbListRemove(engine, &reco->pStateCallbacks, reco->stateListSem, reco->pStateCallbacks->pfnCallback,
                                nullptr);
            }
            EXPECT_EQ(esrRecoUninitialize(handle), ESR_RC_OK);
        }
        // The set goes before the engine, the reverse of the order in SetUp.
        EXPECT_EQ(esrVmgrUnregisterVocabSet(static_cast<uint32_t>(set), nullptr), ESR_RC_OK);
        EXPECT_EQ(esrDestroy(handle, nullptr), ESR_RC_OK);
    }

    // init.pResource points into these vectors, so they must not be changed or freed while init is
    // in use.
    std::vector<Bytes> resources;
    _ESRInitializationData init{};
    uint32_t handle = 7;
    std::vector<uint8_t> image;
    int32_t set = -1;
};

}  // namespace reco_test
