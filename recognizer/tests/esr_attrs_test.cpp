// Recogniser attributes over a real recognition service of the tone model: storing, pushing in frames,
// reading back in milliseconds, refusals that change nothing, and the audio adjustment data.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "api/esr_engine.h"
#include "api/esr_services.h"
#include "engine/ese.h"
#include "engine/module_manager.h"
#include "recognizer/esr.h"
#include "support/init_data_fixture.h"
#include "tone_model.h"

using namespace reco_test;

namespace {

// Compares the attribute calls with what a live recognition service reports, not just with the
// stored words. Each fixture case gets an engine built from the tone model's resources, without an
// engine task. installReco has to come before listen, which connects the port to the installed
// service; query then reads the service's own values by code. These helpers work on the engine
// record under its lock, and TearDown undoes the steps that were taken. The length conversion case
// uses no engine.
class EsrAttrsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory is set through a static call, so one left by an earlier suite could still
        // apply; null clears it before the engine is created.
        CEseModuleManager::SetModuleFactory(nullptr);
        resources = tonemodel::initDataResources();
        for (size_t i = 0; i < resources.size(); ++i) {
            if (resources[i].empty()) continue;
            // Bit i announces pResource[i]: resources 0 and 2 alone would give mask 5. The
            // pointers lead into `resources`, so that vector must stay unchanged while the engine
            // lives.
            init.ulMask |= 1u << i;
            init.pResource[i] = resources[i].data();
        }
        const _ESRPCMAttrs pcm = standardPcm();
        ASSERT_EQ(esrCreate(&handle, &init, &pcm, nullptr), ESR_RC_OK);
        engine = esrEngineFromHandle(handle);
    }
    void TearDown() override
    {
        if (reco.hService != 0) {
            esrLockEngine(engine);
            // The order reverses listen: service and microphone go off, the port is disconnected,
            // the service is uninstalled, and the port is released last, when nothing uses it.
            if (listening) {
                EXPECT_EQ(serviceCancel(reco.hService), 0);
                EXPECT_EQ(audioInMicOff(port), 0);
            }
            if (port != 0) {
                EXPECT_EQ(serviceDisconnectAudio(port, reco.hService), 0);
            }
            EXPECT_EQ(eseUninstallService(reco.hService), 0);
            if (port != 0) {
                EXPECT_EQ(eseReleaseAudio(port), 0);
            }
            // The record points at the fixture's own `reco` member, so the pointer is taken out
            // before esrDestroy works on the record.
            engine->pReco = nullptr;
            engine->hAudioPort = 0;
            esrUnlockEngine(engine);
        }
        EXPECT_EQ(esrDestroy(handle, nullptr), ESR_RC_OK);
    }
    // Installs the recognition service and hands it to the engine record, as its installation does.
    void installReco()
    {
        esrLockEngine(engine);
        reco.hService = eseInstallRecognitionService(engine->hInstance, engine->configRecord);
        if (reco.hService > 0) engine->pReco = &reco;
        esrUnlockEngine(engine);
        // Asserted after the unlock, because a failing ASSERT returns at once and would otherwise
        // leave the engine locked.
        ASSERT_GT(reco.hService, 0);
    }
    // Port connected, microphone and service on: the service is no longer idle.
    void listen()
    {
        esrLockEngine(engine);
        port = eseRequestInputAudio(engine->hInstance, engine->configRecord);
        engine->hAudioPort = port;
        // The chain stops at the first step that fails, so the service is switched on only with a
        // connected port and a live microphone.
        const bool on = port > 0 && serviceConnectAudio(port, reco.hService) == 0 && audioInMicOn(port) == 0 &&
            serviceOn(reco.hService) == 0;
        esrUnlockEngine(engine);
        ASSERT_TRUE(on);
        listening = true;
    }
    int32_t query(int32_t code)
    {
        // An unlikely start value: if the query fails without filling it in, later comparisons do
        // not pass on a plausible 0.
        int32_t value = -12345;
        esrLockEngine(engine);
        EXPECT_EQ(serviceQuery(reco.hService, code, &value), 0) << "code " << code;
        esrUnlockEngine(engine);
        return value;
    }

    std::vector<Bytes> resources;
    _ESRInitializationData init{};
    uint32_t handle = 9;
    _ESREngine* engine = nullptr;
    _ESRRecoService reco;
    int32_t port = 0;
    bool listening = false;
};

}  // namespace

TEST(EsrLengthConversion, RoundsToTheNearestFrameAndNeverBelowOne)
{
    // 110-sample frames at 11025 Hz: about 9.98 ms each, half a frame 5 ms (110 / 22).
    struct Case {
        uint32_t ms;
        // For 15 ms, 15 * 11025 / 1000 is 165.4 samples or 1.50 frames, which rounds to 2; 14 ms
        // gives 1.40 and so 1. The last row needs a product wider than 32 bits: 0xFFFFFFFF * 11025
        // is about 4.7e13.
        uint32_t frames;
    } cases[] = {{0, 1}, {4, 1}, {10, 1}, {15, 2}, {14, 1}, {100, 10}, {1000, 100}, {0xFFFFFFFFu, 430472858u}};
    for (const Case& c : cases) {
        EXPECT_EQ(esrMsToFrames(c.ms, 110, 11025), c.frames) << c.ms << " ms";
    }
    // One frame is 110 * 1000 / 11025 = 9.98 ms, cut to 9. This direction has no minimum, so 0
    // frames stay 0 ms.
    EXPECT_EQ(esrFramesToMs(1, 110, 11025), 9u);  // truncated
    EXPECT_EQ(esrFramesToMs(100, 110, 11025), 997u);
    EXPECT_EQ(esrFramesToMs(0, 110, 11025), 0u);
}

TEST_F(EsrAttrsTest, LengthsArePushedInFramesAndReadBackInMilliseconds)
{
    installReco();
    // Codes 15 and 10 supply the frame shift in samples and the sample rate, so the expected
    // lengths follow the loaded model.
    const int32_t shift = query(15);
    const int32_t rate = query(10);
    ASSERT_GT(shift, 0);
    ASSERT_GT(rate, 0);
    _ESRAttrs attrs{ESR_ATTR_MIN_SPEECH | ESR_ATTR_MIN_SILENCE | ESR_ATTR_MIN_EOU_SILENCE | ESR_ATTR_REJECTION,
                    0,
                    0,
                    0,
                    0,
                    0,
                    4,
                    0,
                    0,
                    300,
                    0,
                    700};
    ASSERT_EQ(esrSetAttrs(handle, &attrs), ESR_RC_OK);
    // The call clears the bit of each word it has dealt with, so 0 means that all four were taken.
    EXPECT_EQ(attrs.ulValid, 0u);
    EXPECT_EQ(query(20), static_cast<int32_t>(esrMsToFrames(300, shift, rate)));
    EXPECT_EQ(query(16), 1);  // 0 ms is still one frame
    EXPECT_EQ(query(25), static_cast<int32_t>(esrMsToFrames(700, shift, rate)));
    EXPECT_EQ(query(21), 4);

    _ESRAttrs back{};
    back.ulValid = ESR_ATTR_MIN_SPEECH | ESR_ATTR_MIN_SILENCE | ESR_ATTR_LISTENING_MODE | ESR_ATTR_RESULT_COUNT;
    ASSERT_EQ(esrGetAttrs(handle, &back), ESR_RC_OK);
    EXPECT_EQ(back.ulValid, 0u);
    // The length comes back from whole frames and need not equal what was set: with a shift of 110
    // at 11025 Hz, 300 ms becomes 30 frames and reads back as 299.
    EXPECT_EQ(back.MinSpeechLen, esrFramesToMs(query(20), shift, rate));
    // The 0 ms set above was raised to one frame, so one frame's length is read back, not 0.
    EXPECT_EQ(back.MinSilenceLen, static_cast<uint32_t>(shift) * 1000u / static_cast<uint32_t>(rate));
    // Neither of these two words was set here; the call reports the values in force, mode 0 and
    // one result.
    EXPECT_EQ(back.ListeningMode, 0u);
    EXPECT_EQ(back.ResultCount, 1u);
}

TEST_F(EsrAttrsTest, GetWithEveryBitFillsWhatExistsAndLeavesTheRest)
{
    installReco();
    _ESRAttrs queues{ESR_ATTR_PCMQSIZE, 500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(esrSetAttrs(handle, &queues), ESR_RC_OK);
    _ESRAttrs all{};
    all.ulValid = 0xFFFFFFFFu;
    EXPECT_EQ(esrGetAttrs(handle, &all), ESR_RC_BAD_ARGUMENT);
    // Bits 0 to 11 are answered and cleared except 0x8, which stays set with the unknown bits from
    // 0x1000 up. The error therefore does not mean an empty answer: the words checked below are
    // filled in.
    EXPECT_EQ(all.ulValid, 0xFFFFF008u);
    EXPECT_EQ(all.PCMQSize, 500u);
    EXPECT_EQ(all.RejThreshold, static_cast<uint32_t>(query(21)));
    EXPECT_EQ(esrGetAttrs(handle + 1, &all), ESR_RC_BAD_HANDLE);
}

TEST_F(EsrAttrsTest, RefusedWordsChangeNothingStored)
{
    installReco();
    _ESRAttrs good{ESR_ATTR_REJECTION, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0};
    ASSERT_EQ(esrSetAttrs(handle, &good), ESR_RC_OK);
    struct Case {
        const char* name;
        _ESRAttrs attrs;
        uint32_t rc;
        // The bit still set after the refusal, which tells the caller which word was turned down.
        uint32_t left;
    } cases[] = {
        {"rejection 11", {ESR_ATTR_REJECTION, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0}, ESR_RC_OUT_OF_RANGE, 0x40},
        {"result count 2", {ESR_ATTR_RESULT_COUNT, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}, ESR_RC_NOT_SUPPORTED, 0x100},
        // The decoder takes 100000 to 1000000: the push refuses it and the stored word stays as it was.
        {"decoder value 5", {ESR_ATTR_DECODER, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0}, ESR_RC_OUT_OF_RANGE, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole stored structure is compared, including its ulValid, so a refused word may not
        // even leave its bit behind.
        const _ESRAttrs before = engine->attrs;
        _ESRAttrs attrs = c.attrs;
        EXPECT_EQ(esrSetAttrs(handle, &attrs), c.rc);
        EXPECT_EQ(attrs.ulValid, c.left);
        EXPECT_EQ(std::memcmp(&before, &engine->attrs, sizeof before), 0);
    }
    // The service itself still works with 5, so the refused 11 never reached it.
    EXPECT_EQ(query(21), 5);
    _ESRAttrs back{ESR_ATTR_REJECTION, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(esrGetAttrs(handle, &back), ESR_RC_OK);
    EXPECT_EQ(back.RejThreshold, 5u);
}

TEST_F(EsrAttrsTest, ListeningModeRefusedWhileListeningKeepsTheOldMode)
{
    installReco();
    listen();
    _ESRAttrs attrs{ESR_ATTR_LISTENING_MODE, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(esrSetAttrs(handle, &attrs), ESR_RC_SERVICE_STATE);
    EXPECT_EQ(attrs.ulValid, ESR_ATTR_LISTENING_MODE);  // the caller sees which word failed
    // The stored mode stays 0 and its bit stays set: the old mode remains a valid word after the
    // refusal.
    EXPECT_EQ(engine->attrs.ListeningMode, 0u);
    EXPECT_NE(engine->attrs.ulValid & ESR_ATTR_LISTENING_MODE, 0u);
}

TEST_F(EsrAttrsTest, AdjustmentDataIsSizedCopiedAndCheckedBeforeLoading)
{
    uint32_t bytes = 0;
    EXPECT_EQ(esrGetAudioAdjustmentData(handle, nullptr, &bytes), ESR_RC_SERVICE_STATE);
    EXPECT_EQ(esrSetAudioAdjustmentData(handle, &bytes), ESR_RC_SERVICE_STATE);
    installReco();
    const int32_t n = query(7);
    ASSERT_GT(n, 0);
    // The block is a count word followed by n values of 4 bytes each, so n = 10 would take 44
    // bytes. A null buffer asks for this size only.
    const uint32_t size = (static_cast<uint32_t>(n) + 1u) * 4u;
    ASSERT_EQ(esrGetAudioAdjustmentData(handle, nullptr, &bytes), ESR_RC_OK);
    EXPECT_EQ(bytes, size);

    // One byte in front makes the data start unaligned, and two behind it act as guards; 0xEE
    // shows whether a byte was written.
    std::vector<uint8_t> block(size + 3, 0xEE);
    bytes = size - 1;
    EXPECT_EQ(esrGetAudioAdjustmentData(handle, block.data() + 1, &bytes), ESR_RC_BUFFER_TOO_SMALL);
    EXPECT_EQ(block[1], 0xEE);  // nothing copied
    // `bytes` carries the capacity in and the size written out. The capacity covers the guard
    // bytes too, so block[size + 1] staying 0xEE shows that only the data was copied.
    bytes = size + 2;
    ASSERT_EQ(esrGetAudioAdjustmentData(handle, block.data() + 1, &bytes), ESR_RC_OK);  // unaligned buffer
    EXPECT_EQ(bytes, size);
    uint32_t count = 0;
    std::memcpy(&count, block.data() + 1, 4);
    EXPECT_EQ(count, static_cast<uint32_t>(n));
    EXPECT_EQ(block[size + 1], 0xEE);

    // Changed data loads and reads back; a wrong count word is refused and loads nothing.
    std::vector<int32_t> changed(static_cast<size_t>(n) + 1);
    std::memcpy(changed.data(), block.data() + 1, size);
    // Each value moves by a different amount, so values loaded in the wrong order or shifted by
    // one would show in the comparison.
    for (int32_t i = 1; i <= n; ++i) changed[static_cast<size_t>(i)] += 7 * i;
    ASSERT_EQ(esrSetAudioAdjustmentData(handle, changed.data()), ESR_RC_OK);
    std::vector<int32_t> wrong = changed;
    wrong[0] = n + 1;
    // Had any of the refused block been loaded, these -1 values would turn up in the read-back
    // below, which must still equal `changed`.
    for (int32_t i = 1; i <= n; ++i) wrong[static_cast<size_t>(i)] = -1;
    EXPECT_EQ(esrSetAudioAdjustmentData(handle, wrong.data()), ESR_RC_ADJUST_DATA_SIZE);
    std::vector<int32_t> now(static_cast<size_t>(n) + 1);
    bytes = size;
    ASSERT_EQ(esrGetAudioAdjustmentData(handle, now.data(), &bytes), ESR_RC_OK);
    EXPECT_EQ(now, changed);

    EXPECT_EQ(esrSetAudioAdjustmentData(handle, nullptr), ESR_RC_BAD_ARGUMENT);
    EXPECT_EQ(esrGetAudioAdjustmentData(handle, nullptr, nullptr), ESR_RC_BAD_ARGUMENT);
    EXPECT_EQ(esrSetAudioAdjustmentData(handle + 1, changed.data()), ESR_RC_BAD_HANDLE);
}
