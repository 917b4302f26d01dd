// The baseform service on the engine task with the tone model: a trained tone becomes a list word that
// is then recognised; and a service removed while the engine task works with its record leaves the record
// to that pass.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "api/esr_services.h"
#include "engine/baseform_record.h"
#include "recognizer/esr_acbf.h"
#include "recognizer/esr_vmgr.h"
#include "support/reco_engine.h"

using namespace reco_test;

namespace {

constexpr uint32_t kList = 7;
constexpr uint32_t kNamesVocab = 3;

struct Events {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint8_t> baseform;
    int32_t baseforms = 0;
    int32_t acbfState = 0;
    int32_t recoState = 0;
    int32_t results = 0;
    std::vector<uint32_t> acbfErrors;
    int32_t flag = -1;
    uint32_t word = 0;
    std::string phraseText;
    uint32_t phraseInfoRc = 99;
    std::vector<_ESRWordInfo> info;
    std::string infoText;

    template<class P> bool waitFor(P p)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return p(); });
    }
    template<class F> void update(F f)
    {
        std::lock_guard<std::mutex> lock(mutex);
        f();
        changed.notify_all();
    }
};
Events* g_events = nullptr;

void onBaseform(uint32_t, const void* record, uint32_t size, void*)
{
    g_events->update([&] {
        const auto* bytes = static_cast<const uint8_t*>(record);
        g_events->baseform.assign(bytes, bytes + size);
        ++g_events->baseforms;
    });
}
void onAcbfState(uint32_t, int32_t, int32_t newState, void*)
{
    g_events->update([&] { g_events->acbfState = newState; });
}
uint32_t onAcbfError(uint32_t, uint32_t code, void*)
{
    g_events->update([&] { g_events->acbfErrors.push_back(code); });
    return 0;
}
void onRecoState(uint32_t, int32_t, int32_t newState, void*)
{
    g_events->update([&] { g_events->recoState = newState; });
}
void onResult(uint32_t, int32_t flag, uint32_t hSet, uint32_t vocabId, _ESRRecoResult* result, void*)
{
    // Inside the callback the phrase can be read through the vocabulary manager.
    char text[64] = {};
    uint32_t length = sizeof text;
    int32_t type = -1;
    const uint32_t textRc = esrVmgrQueryPhraseText(hSet, vocabId, result, text, &length, &type);
    uint32_t elements = 0, bytes = 0;
    uint32_t infoRc = esrVmgrQueryPhraseInfo(hSet, vocabId, result, nullptr, &elements, &bytes, &type);
    std::vector<uint64_t> storage(bytes / 8 + 1);
    auto* info = reinterpret_cast<_ESRWordInfo*>(storage.data());
    if (infoRc == ESR_RC_OK) infoRc = esrVmgrQueryPhraseInfo(hSet, vocabId, result, info, &elements, &bytes, &type);
    g_events->update([&] {
        ++g_events->results;
        g_events->flag = flag;
        g_events->word = result->pEntries[0].ulWordCount > 0 ? result->pEntries[0].pWords[0] : 0;
        g_events->phraseText = textRc == ESR_RC_OK ? text : "rc " + std::to_string(textRc);
        g_events->phraseInfoRc = infoRc;
        if (infoRc == ESR_RC_OK) {
            g_events->info.assign(info, info + elements);
            g_events->infoText =
                elements > 0 && info[0].pText != nullptr ? static_cast<const char*>(info[0].pText) : "";
        }
    });
}

class EsrAcbfSession : public RecoEngine {
protected:
    void SetUp() override
    {
        RecoEngine::SetUp();
        g_events = &events;
        listImage = setImage(tonemodel::externalListSetBody());
        ASSERT_EQ(esrVmgrRegisterVocabSetOfSize(listImage.data(), static_cast<uint32_t>(listImage.size()), &listSet),
                  ESR_RC_OK);
    }
    void TearDown() override
    {
        if (taskStarted) {
            EXPECT_EQ(esrStopEngineTask(handle), ESR_RC_OK);
        }
        esrSetTaskPassHook(nullptr);
        if (_ESREngine* engine = esrEngineFromHandle(handle); engine != nullptr && engine->pAcbf != nullptr) {
            esrAcbfUnregisterResultCB(handle, onBaseform, nullptr);
            esrAcbfUnregisterStateChangeCB(handle, onAcbfState, nullptr);
            esrAcbfUnregisterErrorCB(handle, onAcbfError, nullptr);
            engine->pAcbf->state.store(ESR_ACBF_IDLE);
            EXPECT_EQ(esrAcbfUninitialize(handle), ESR_RC_OK);
        }
        if (_ESREngine* engine = esrEngineFromHandle(handle); engine != nullptr && engine->pReco != nullptr) {
            esrRecoUnregisterVocab(handle, listSet, kNamesVocab, nullptr);
        }
        EXPECT_EQ(esrVmgrUnregisterVocabSet(listSet, nullptr), ESR_RC_OK);
        RecoEngine::TearDown();
        g_events = nullptr;
    }
    void startTask()
    {
        OSTaskInfo info{};
        ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);
        taskStarted = true;
    }

    Events events;
    std::vector<uint8_t> listImage;
    uint32_t listSet = 0;
    bool taskStarted = false;
};

TEST_F(EsrAcbfSession, TrainedToneIsRecognizedAsTheListWord)
{
    _ESRAttrs mode{ESR_ATTR_LISTENING_MODE, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(esrSetAttrs(handle, &mode), ESR_RC_OK);
    ASSERT_EQ(esrRecoInitialize(handle), ESR_RC_OK);
    ASSERT_EQ(esrRecoRegisterStateChangeCB(handle, onRecoState, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrAcbfInitialize(handle), ESR_RC_OK);
    ASSERT_EQ(esrAcbfRegisterStateChangeCB(handle, onAcbfState, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrAcbfRegisterResultCB(handle, onBaseform, nullptr), ESR_RC_OK);
    startTask();

    // Training: the word is spoken, then listening stops and the pronunciation arrives.
    ASSERT_EQ(esrAcbfStartListening(handle, 1), ESR_RC_OK);
    ASSERT_TRUE(feedPcm(handle, tonemodel::tonePcm(tonemodel::tones()[0])));
    ASSERT_EQ(esrAcbfStopListening(handle), ESR_RC_OK);
    ASSERT_TRUE(events.waitFor([&] { return events.baseforms == 1 && events.acbfState == ESR_ACBF_IDLE; }));
    EseBaseformRecord read;
    ASSERT_EQ(eseReadBaseformRecord(events.baseform.data(), static_cast<uint32_t>(events.baseform.size()), 't', &read),
              0);
    ASSERT_EQ(read.baseforms.size(), 1u);
    EXPECT_EQ(read.baseforms[0], (std::vector<int16_t>{static_cast<int16_t>(tonemodel::tones()[0].labelId), -1}));

    // The record becomes a word of list 7, recognised after the commit.
    const _ESRWordDesc word{"Ann", ESR_STRING_SINGLE_BYTE, 77};
    ASSERT_EQ(esrVmgrAddBaseformToList(listSet, kList, &word, events.baseform.data(),
                                       static_cast<uint32_t>(events.baseform.size())),
              ESR_RC_OK);
    ASSERT_EQ(esrVmgrCommitBaseformChanges(), ESR_RC_OK);
    ASSERT_EQ(esrRecoRegisterVocab(handle, listSet, kNamesVocab, onResult, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrRecoEnableVocab(handle, listSet, kNamesVocab), ESR_RC_OK);
    ASSERT_EQ(esrRecoStartListening(handle, 1), ESR_RC_OK);
    ASSERT_TRUE(feedPcm(handle, toneThenSilence(0)));
    ASSERT_TRUE(events.waitFor([&] { return events.results == 1; }));
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        EXPECT_EQ(events.flag, ESR_RECO_ACCEPTED);
        EXPECT_EQ(events.word, 20002u | kList << 16);
        EXPECT_EQ(events.phraseText, "Ann");
        ASSERT_EQ(events.phraseInfoRc, ESR_RC_OK);
        ASSERT_EQ(events.info.size(), 1u);
        EXPECT_EQ(events.info[0].lKind, ESR_WORD_LIST);
        EXPECT_EQ(events.info[0].ulValue, 77u);
        EXPECT_EQ(events.infoText, "Ann");
    }
    ASSERT_EQ(esrRecoStopListening(handle), ESR_RC_OK);
    ASSERT_TRUE(events.waitFor([&] { return events.recoState == ESR_RECO_IDLE; }));
    EXPECT_EQ(esrRecoUnregisterStateChangeCB(handle, onRecoState, nullptr), ESR_RC_OK);
}

// A word longer than the front end's feature port holds cannot be trained: the attempt ends with one error
// 101 and the service is idle again, so that it can be removed.
TEST_F(EsrAcbfSession, WordLongerThanTheFeaturePortEndsTheAttemptIdle)
{
    ASSERT_EQ(esrAcbfInitialize(handle), ESR_RC_OK);
    ASSERT_EQ(esrAcbfRegisterStateChangeCB(handle, onAcbfState, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrAcbfRegisterResultCB(handle, onBaseform, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrAcbfRegisterErrorCB(handle, onAcbfError, nullptr), ESR_RC_OK);
    startTask();

    ASSERT_EQ(esrAcbfStartListening(handle, 1), ESR_RC_OK);
    // Two sequences of two tones and two seconds of silence: over five seconds of frames, which the service
    // holds until the word ends, for a port of 400 frames. The feed ends early once the service has given
    // the audio up.
    std::vector<int16_t> samples = tonemodel::sequencePcm(tonemodel::tones()[0], tonemodel::tones()[1]);
    const std::vector<int16_t> again = samples;
    samples.insert(samples.end(), again.begin(), again.end());
    samples.insert(samples.end(), 2 * tonemodel::kSampleRate, 0);
    feedPcm(handle, samples);
    ASSERT_TRUE(events.waitFor([&] { return events.acbfState == ESR_ACBF_IDLE && !events.acbfErrors.empty(); }));
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        EXPECT_EQ(events.acbfErrors, (std::vector<uint32_t>{101}));
        EXPECT_EQ(events.baseforms, 0);
    }
    EXPECT_EQ(esrAcbfStopListening(handle), ESR_RC_SERVICE_STATE);  // nothing left to stop

    // Nothing of the cancelled word stays behind: the next word trains as on a fresh service.
    ASSERT_EQ(esrAcbfStartListening(handle, 1), ESR_RC_OK);
    ASSERT_TRUE(feedPcm(handle, tonemodel::tonePcm(tonemodel::tones()[0])));
    ASSERT_EQ(esrAcbfStopListening(handle), ESR_RC_OK);
    ASSERT_TRUE(events.waitFor([&] { return events.baseforms == 1 && events.acbfState == ESR_ACBF_IDLE; }));
    {
        std::lock_guard<std::mutex> lock(events.mutex);
        EXPECT_EQ(events.acbfErrors, (std::vector<uint32_t>{101}));
    }
    EseBaseformRecord read;
    ASSERT_EQ(eseReadBaseformRecord(events.baseform.data(), static_cast<uint32_t>(events.baseform.size()), 't', &read),
              0);
    ASSERT_EQ(read.baseforms.size(), 1u);
    EXPECT_EQ(read.baseforms[0], (std::vector<int16_t>{static_cast<int16_t>(tonemodel::tones()[0].labelId), -1}));

    EXPECT_EQ(esrAcbfUnregisterErrorCB(handle, onAcbfError, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrAcbfUnregisterResultCB(handle, onBaseform, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrAcbfUnregisterStateChangeCB(handle, onAcbfState, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrAcbfUninitialize(handle), ESR_RC_OK);
}

// Holds the engine task inside its next service pass until the host has removed the service.
std::atomic<int32_t> g_hookArmed{0};
std::mutex g_hookMutex;
std::condition_variable g_hookChanged;
bool g_inPass = false;
bool g_go = false;
void holdPass()
{
    if (g_hookArmed.exchange(0) == 0) return;
    std::unique_lock<std::mutex> lock(g_hookMutex);
    g_inPass = true;
    g_hookChanged.notify_all();
    g_hookChanged.wait(lock, [] { return g_go; });
}

TEST_F(EsrAcbfSession, ServiceRemovedDuringATaskPassIsFreedByThatPass)
{
    ASSERT_EQ(esrRecoInitialize(handle), ESR_RC_OK);
    startTask();
    g_inPass = false;
    g_go = false;
    esrSetTaskPassHook(holdPass);
    g_hookArmed.store(1);
    esrWakeEngine(esrEngineFromHandle(handle));
    {
        std::unique_lock<std::mutex> lock(g_hookMutex);
        ASSERT_TRUE(g_hookChanged.wait_for(lock, std::chrono::seconds(60), [] { return g_inPass; }));
    }
    // The task holds the record; removal does not wait for it and does not free it under the task.
    ASSERT_EQ(esrRecoUninitialize(handle), ESR_RC_OK);
    EXPECT_EQ(esrEngineFromHandle(handle)->pReco, nullptr);
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        g_go = true;
    }
    g_hookChanged.notify_all();
    // Stopping the task waits until the pass has ended and freed the record.
    EXPECT_EQ(esrStopEngineTask(handle), ESR_RC_OK);
    taskStarted = false;
}

}  // namespace
