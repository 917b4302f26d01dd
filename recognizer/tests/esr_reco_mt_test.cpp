// The recognition interface end to end on the engine task with the tone model: a second thread feeds
// the PCM, results reach the vocabulary's callback as "PH00" records, and the listening modes and
// suspension order the audio events, results and states.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "recognizer/esr_reco.h"
#include "support/reco_engine.h"

using namespace reco_test;

namespace {

struct Log {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> events;
    int32_t results = 0;
    int32_t flag = -1;
    uint32_t firstWord = 0;
    uint32_t tag = 0;
    int32_t state = 0;
    std::string text;
    uint32_t textRc = 99;
    uint32_t entryTwoRc = 99;
    _ESRRecoResult* last = nullptr;

    void add(const std::string& e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(e);
        changed.notify_all();
    }
    // Waits (bounded, generously) until the predicate holds.
    template<class P> bool waitFor(P p)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return p(); });
    }
    size_t indexOf(const std::string& e)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<size_t>(std::find(events.begin(), events.end(), e) - events.begin());
    }
};
Log* g_log = nullptr;

void onAudio(uint32_t, uint32_t event, void*) { g_log->add(event == ESR_AUDIO_START ? "audio start" : "audio stop"); }
void onState(uint32_t, int32_t oldState, int32_t newState, void*)
{
    {
        std::lock_guard<std::mutex> lock(g_log->mutex);
        g_log->state = newState;
    }
    g_log->add("state " + std::to_string(oldState) + "-" + std::to_string(newState));
}
void onResult(uint32_t, int32_t flag, uint32_t, uint32_t vocabId, _ESRRecoResult* result, void*)
{
    {
        std::lock_guard<std::mutex> lock(g_log->mutex);
        ++g_log->results;
        g_log->flag = flag;
        g_log->tag = result->ulTag;
        if (vocabId == 1 && result->ulEntryCount == 1 && result->pEntries[0].ulWordCount > 0) {
            g_log->firstWord = result->pEntries[0].pWords[0];
        }
        char text[64] = {};
        uint32_t length = sizeof text;
        uint32_t set = 0, vocab = 0, reserved = 9;
        int32_t type = -1, rejected = -1;
        g_log->textRc = esrRecoQueryResultText(0, result, 1, &set, &vocab, text, &length, &type, &rejected, &reserved);
        g_log->text = text;
        g_log->entryTwoRc =
            esrRecoQueryResultText(0, result, 2, &set, &vocab, text, &length, &type, &rejected, &reserved);
        g_log->last = result;
    }
    g_log->add("result");
}

class EsrRecoSession : public RecoEngine {
protected:
    void SetUp() override
    {
        RecoEngine::SetUp();
        g_log = &log;
        ASSERT_EQ(esrRegisterAudioCB(handle, onAudio, nullptr), ESR_RC_OK);
        ASSERT_EQ(esrRecoInitialize(handle), ESR_RC_OK);
        ASSERT_EQ(esrRecoRegisterStateChangeCB(handle, onState, nullptr), ESR_RC_OK);
        ASSERT_EQ(esrRecoRegisterVocab(handle, static_cast<uint32_t>(set), 1, onResult, nullptr), ESR_RC_OK);
        ASSERT_EQ(esrRecoEnableVocab(handle, static_cast<uint32_t>(set), 1), ESR_RC_OK);
    }
    void TearDown() override
    {
        if (taskStarted) {
            EXPECT_EQ(esrStopEngineTask(handle), ESR_RC_OK);
        }
        EXPECT_EQ(esrRecoUnregisterStateChangeCB(handle, onState, nullptr), ESR_RC_OK);
        EXPECT_EQ(esrUnregisterAudioCB(handle, onAudio, nullptr), ESR_RC_OK);
        RecoEngine::TearDown();
        g_log = nullptr;
    }
    void setMode(uint32_t mode)
    {
        _ESRAttrs attrs{ESR_ATTR_LISTENING_MODE, 0, 0, 0, 0, mode, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(esrSetAttrs(handle, &attrs), ESR_RC_OK);
    }
    void startTask()
    {
        OSTaskInfo info{};
        ASSERT_EQ(esrStartEngineTask(handle, &info, 1024), ESR_RC_OK);
        taskStarted = true;
    }
    bool feed(const std::vector<int16_t>& samples) { return feedPcm(handle, samples); }

    Log log;
    bool taskStarted = false;
};

}  // namespace

TEST_F(EsrRecoSession, ToneWordsAreAcceptedAndListeningGoesOnInModeOne)
{
    setMode(1);
    startTask();
    ASSERT_EQ(esrRecoStartListening(handle, 0), ESR_RC_OK);
    struct Case {
        int tone;
        uint32_t word;
        const char* text;
    } cases[] = {{0, 2, "alpha"}, {1, 3, "beta"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone);
        const int32_t before = log.results;
        ASSERT_TRUE(feed(toneThenSilence(c.tone)));
        ASSERT_TRUE(log.waitFor([&] { return log.results > before && log.state == ESR_RECO_LISTENING; }));
        std::lock_guard<std::mutex> lock(log.mutex);
        EXPECT_EQ(log.flag, ESR_RECO_ACCEPTED);
        EXPECT_EQ(log.tag, ESR_RESULT_TAG);
        EXPECT_EQ(log.firstWord & 0xFFFFu, c.word);
        EXPECT_EQ(log.textRc, ESR_RC_OK);
        EXPECT_EQ(log.text, c.text);
        EXPECT_EQ(log.entryTwoRc, ESR_RC_ENTRY_OUT_OF_RANGE);
    }
    // The record is valid only during its callback.
    uint32_t length = 64;
    char text[64];
    EXPECT_EQ(esrRecoQueryResultText(handle, log.last, 1, nullptr, nullptr, text, &length, nullptr, nullptr, nullptr),
              ESR_RC_BAD_RESULT);
    ASSERT_EQ(esrRecoStopListening(handle), ESR_RC_OK);
    ASSERT_TRUE(log.waitFor([&] { return log.state == ESR_RECO_IDLE; }));
    EXPECT_LT(log.indexOf("state 3-2"), log.indexOf("state 2-1"));
    EXPECT_LT(log.indexOf("audio start"), log.indexOf("result"));
}

TEST_F(EsrRecoSession, ModeTwoStopsTheAudioBeforeTheResultAndEndsIdle)
{
    setMode(2);
    startTask();
    ASSERT_EQ(esrRecoStartListening(handle, 0), ESR_RC_OK);
    feed(toneThenSilence(0));  // the PCM after the result is refused: the audio has stopped
    ASSERT_TRUE(log.waitFor([&] { return log.results == 1 && log.state == ESR_RECO_IDLE; }));
    EXPECT_LT(log.indexOf("audio stop"), log.indexOf("result"));
    EXPECT_LT(log.indexOf("result"), log.indexOf("state 3-1"));
    EXPECT_EQ(log.flag, ESR_RECO_ACCEPTED);
    EXPECT_EQ(esrRecoStopListening(handle), ESR_RC_OK);  // already ended: nothing to do
}

TEST_F(EsrRecoSession, SuspensionHoldsTheResultBackUntilResume)
{
    setMode(1);
    startTask();
    ASSERT_EQ(esrRecoStartListening(handle, 0), ESR_RC_OK);
    ASSERT_EQ(esrRecoSuspend(handle), ESR_RC_OK);
    std::vector<int16_t> tone = tonemodel::tonePcm(tonemodel::tones()[0]);
    ASSERT_TRUE(feed(tone));
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        EXPECT_EQ(log.results, 0);
        EXPECT_EQ(log.state, ESR_RECO_SUSPENDED);
    }
    ASSERT_EQ(esrRecoResume(handle), ESR_RC_OK);
    ASSERT_TRUE(feed(std::vector<int16_t>(tonemodel::kSampleRate, 0)));
    ASSERT_TRUE(log.waitFor([&] { return log.results == 1; }));
    EXPECT_EQ(log.flag, ESR_RECO_ACCEPTED);
    EXPECT_EQ(log.firstWord & 0xFFFFu, 2u);
    ASSERT_EQ(esrRecoStopListening(handle), ESR_RC_OK);
    ASSERT_TRUE(log.waitFor([&] { return log.state == ESR_RECO_IDLE; }));
}

TEST_F(EsrRecoSession, ToneOutsideTheVocabularyIsRejectedWithAThreshold)
{
    setMode(1);
    _ESRAttrs threshold{ESR_ATTR_REJECTION, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
    ASSERT_EQ(esrSetAttrs(handle, &threshold), ESR_RC_OK);
    startTask();
    ASSERT_EQ(esrRecoStartListening(handle, 0), ESR_RC_OK);
    ASSERT_TRUE(feed(toneThenSilence(3)));  // d: no word
    ASSERT_TRUE(log.waitFor([&] { return log.results == 1 && log.state == ESR_RECO_LISTENING; }));
    EXPECT_EQ(log.flag, ESR_RECO_REJECTED);
    ASSERT_EQ(esrRecoStopListening(handle), ESR_RC_OK);
    ASSERT_TRUE(log.waitFor([&] { return log.state == ESR_RECO_IDLE; }));
}
