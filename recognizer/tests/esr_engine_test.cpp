// The engine interface: creation and its refusals, the configuration record, destruction, callback
// lists, audio events and the checks of the PCM feed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/esr_engine.h"
#include "api/esr_vmgr_state.h"
#include "recognizer/esr.h"
#include "ce/byte_order.h"
#include "support/data_writer.h"
#include "support/init_data_fixture.h"

using namespace reco_test;

namespace {

class EsrEngineTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (created) {
            EXPECT_EQ(esrDestroy(0, nullptr), ESR_RC_OK);
        }
    }
    uint32_t create(_ESRAttrs* attrs = nullptr)
    {
        const uint32_t rc = esrCreate(&handle, &init.data, &pcm, attrs);
        created = rc == ESR_RC_OK;
        return rc;
    }
    InitDataSet init;
    _ESRPCMAttrs pcm = standardPcm();
    uint32_t handle = 99;
    bool created = false;
};

uintptr_t pointerAt(const uint8_t* p)
{
    uintptr_t value = 0;
    std::memcpy(&value, p, sizeof value);
    return value;
}

}  // namespace

TEST_F(EsrEngineTest, CreatesTheEngineAndHandsBackItsInitData)
{
    ASSERT_EQ(create(), ESR_RC_OK);
    EXPECT_EQ(handle, 0u);
    uint32_t second = 7;
    EXPECT_EQ(esrCreate(&second, &init.data, &pcm, nullptr), ESR_RC_ENGINE_EXISTS);
    _ESRInitializationData* back = nullptr;
    ASSERT_EQ(esrDestroy(0, &back), ESR_RC_OK);
    created = false;
    EXPECT_EQ(back, &init.data);
    EXPECT_EQ(esrDestroy(0, &back), ESR_RC_BAD_HANDLE);
    EXPECT_EQ(esrDestroy(1, &back), ESR_RC_BAD_HANDLE);
    ASSERT_EQ(create(), ESR_RC_OK);  // and again
}

TEST_F(EsrEngineTest, BuildsTheConfigurationRecordFromTheResourceBodies)
{
    ASSERT_EQ(create(), ESR_RC_OK);
    const uint8_t* record = esrState().configRecord;
    ASSERT_NE(record, nullptr);
    const uint32_t p = sizeof(void*);
    EXPECT_EQ(ce::readLe32(record), 0xF0AEu);
    EXPECT_EQ(ce::readLe32(record + 4), 32 + 19 * p);
    EXPECT_EQ(ce::readLe32(record + 8), 5u);
    EXPECT_EQ(ce::readLe32(record + 12), 8 + p);
    const auto body = [&](int index) {
        return reinterpret_cast<uintptr_t>(init.resources[index].data() + InitDataSet::kHeaderLength);
    };
    EXPECT_EQ(pointerAt(record + 16), body(6));
    const uint8_t* reco = record + 16 + p;
    EXPECT_EQ(ce::readLe32(reco), 3u);
    EXPECT_EQ(ce::readLe32(reco + 4), 8 + 9 * p);
    const int recoOrder[9] = {0, 1, 2, 3, 5, 7, 8, 9, 10};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(pointerAt(reco + 8 + i * p), body(recoOrder[i])) << i;
    const uint8_t* acbf = reco + 8 + 9 * p;
    EXPECT_EQ(ce::readLe32(acbf), 9u);
    const int acbfOrder[9] = {0, 1, 2, 4, 5, 7, 8, 9, 10};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(pointerAt(acbf + 8 + i * p), body(acbfOrder[i])) << i;
    EXPECT_STREQ(esrState().modelName, "tmodel");
}

TEST_F(EsrEngineTest, MissingPitchResourceLeavesAnEmptyItem)
{
    init.data.ulMask = 0x3FF;
    ASSERT_EQ(create(), ESR_RC_OK);
    const uint8_t* record = esrState().configRecord;
    const uint32_t p = sizeof(void*);
    EXPECT_EQ(pointerAt(record + 16 + p + 8 + 8 * p), 0u);
}

TEST_F(EsrEngineTest, RefusesBadInitData)
{
    struct Case {
        const char* name;
        int index;
        std::string header;
        uint32_t mask;
        uint32_t rc;
    } cases[] = {
        {"name of another kind", 3, "40 RESDCD xmodel 1.4 x S", 0x7FF, ESR_RC_INIT_DATA_KIND},
        {"header length above 100", 0, "140 RESDSP tmodel 1.4 x S", 0x7FF, ESR_RC_INIT_DATA_INVALID},
        {"other version", 5, "40 RESMN_ tmodel 1.5 x S", 0x7FF, ESR_RC_INIT_DATA_INVALID},
        {"wrong tag", 9, "40 RESPCH tmodel 1.4 x S", 0x7FF, ESR_RC_INIT_DATA_INVALID},
        {"mask above 0x7FF", 0, "40 RESDSP tmodel 1.4 x S", 0xFFF, ESR_RC_BAD_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitDataSet bad;
        bad.SetHeader(c.index, c.header);
        bad.data.ulMask = c.mask;
        uint32_t h = 5;
        EXPECT_EQ(esrCreate(&h, &bad.data, &pcm, nullptr), c.rc);
        EXPECT_EQ(esrEngineFromHandle(0), nullptr);
    }
    uint32_t h = 5;
    EXPECT_EQ(esrCreate(&h, nullptr, &pcm, nullptr), ESR_RC_INIT_DATA_INVALID);
    // A resource whose bit is clear is not looked at.
    init.SetHeader(4, "junk");
    init.data.ulMask = 0x7FF & ~0x10u;
    EXPECT_EQ(create(), ESR_RC_OK);
}

TEST_F(EsrEngineTest, RefusesPcmFormatsOtherThanSixteenBitMono)
{
    struct Case {
        _ESRPCMAttrs pcm;
        uint32_t rc;
    } cases[] = {{{11025, 8, 1}, ESR_RC_PCM_BITS}, {{11025, 16, 2}, ESR_RC_PCM_CHANNELS}, {{8000, 16, 1}, ESR_RC_OK}};
    for (const Case& c : cases) {
        uint32_t h = 5;
        ASSERT_EQ(esrCreate(&h, &init.data, &c.pcm, nullptr), c.rc);
        if (c.rc == ESR_RC_OK) {
            EXPECT_EQ(esrDestroy(h, nullptr), ESR_RC_OK);
        }
    }
    uint32_t h = 5;
    EXPECT_EQ(esrCreate(&h, &init.data, nullptr, nullptr), ESR_RC_BAD_ARGUMENT);
}

TEST_F(EsrEngineTest, RefusedAttributesFailTheCreation)
{
    struct Case {
        const char* name;
        _ESRAttrs attrs;
        uint32_t rc;
        uint32_t leftBits;
    } cases[] = {
        {"bit 0x8", {0x8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ESR_RC_BAD_ARGUMENT, 0x8},
        {"bit above 0x800", {0x1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ESR_RC_BAD_ARGUMENT, 0x1000},
        {"rejection 11", {0x40, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0}, ESR_RC_OUT_OF_RANGE, 0x40},
        {"listening mode 3", {0x20, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0}, ESR_RC_OUT_OF_RANGE, 0x20},
        {"zero queue size", {0x2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ESR_RC_OUT_OF_RANGE, 0x2},
        {"result count 2", {0x140, 0, 0, 0, 0, 0, 11, 0, 2, 0, 0, 0}, ESR_RC_NOT_SUPPORTED, 0x140},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _ESRAttrs attrs = c.attrs;
        uint32_t h = 5;
        EXPECT_EQ(esrCreate(&h, &init.data, &pcm, &attrs), c.rc);
        EXPECT_EQ(attrs.ulValid, c.leftBits);
        EXPECT_EQ(esrEngineFromHandle(0), nullptr);
    }
}

TEST_F(EsrEngineTest, AcceptedAttributesAreStoredAndTheirBitsCleared)
{
    _ESRAttrs attrs{0xFF7, 500, 40, 30, 1, 2, 5, 200000, 1, 300, 0, 700};
    ASSERT_EQ(create(&attrs), ESR_RC_OK);
    EXPECT_EQ(attrs.ulValid, 0u);
    _ESREngine* engine = esrEngineFromHandle(0);
    EXPECT_EQ(engine->attrs.ulValid, 0xFF0u);
    EXPECT_EQ(engine->attrs.ListeningMode, 2u);
    EXPECT_EQ(engine->attrs.MinSilenceLen, 0u);
    EXPECT_EQ(engine->attrs.MinEOUSilenceLen, 700u);
    _ESRAttrs bad{0x40, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0, 0};
    EXPECT_EQ(esrSetAttrs(0, &bad), ESR_RC_OUT_OF_RANGE);
    EXPECT_EQ(bad.ulValid, 0x40u);
    EXPECT_EQ(engine->attrs.ulValid & 0x40u, 0x40u);  // a refused word changes nothing stored
    EXPECT_EQ(engine->attrs.RejThreshold, 5u);
    EXPECT_EQ(esrSetAttrs(1, &bad), ESR_RC_BAD_HANDLE);
}

namespace {

std::vector<std::string> g_calls;
uint32_t errorA(uint32_t, uint32_t code, void*)
{
    g_calls.push_back("A" + std::to_string(code));
    return 1;  // pass it on
}
uint32_t errorB(uint32_t, uint32_t code, void*)
{
    g_calls.push_back("B" + std::to_string(code));
    return 0;  // end the dispatch
}
void audioA(uint32_t, uint32_t event, void*) { g_calls.push_back("a" + std::to_string(event)); }
void audioB(uint32_t, uint32_t event, void*) { g_calls.push_back("b" + std::to_string(event)); }

}  // namespace

TEST_F(EsrEngineTest, DestroyIsRefusedWhileCallbacksAreRegisteredAndLeavesTheEngineWhole)
{
    ASSERT_EQ(create(), ESR_RC_OK);
    int userA = 0, userB = 0;
    ASSERT_EQ(esrRegisterErrorCB(0, errorA, &userA), ESR_RC_OK);
    EXPECT_EQ(esrRegisterErrorCB(0, errorA, &userB), ESR_RC_DUPLICATE);
    EXPECT_EQ(esrDestroy(0, nullptr), ESR_RC_ERROR_CBS_REGISTERED);
    ASSERT_EQ(esrRegisterAudioCB(0, audioA, &userB), ESR_RC_OK);
    EXPECT_EQ(esrDestroy(0, nullptr), ESR_RC_ERROR_CBS_REGISTERED);
    void* back = nullptr;
    ASSERT_EQ(esrUnregisterErrorCB(0, errorA, &back), ESR_RC_OK);
    EXPECT_EQ(back, &userA);
    EXPECT_EQ(esrUnregisterErrorCB(0, errorA, &back), ESR_RC_NOT_FOUND);
    EXPECT_EQ(esrDestroy(0, nullptr), ESR_RC_AUDIO_CBS_REGISTERED);
    // Still whole: its model name, configuration record and lists work.
    EXPECT_STREQ(esrState().modelName, "tmodel");
    EXPECT_NE(esrState().configRecord, nullptr);
    EXPECT_EQ(esrRegisterErrorCB(0, errorB, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrUnregisterErrorCB(0, errorB, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrUnregisterAudioCB(0, audioA, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrRegisterErrorCB(0, nullptr, nullptr), ESR_RC_BAD_ARGUMENT);
    EXPECT_EQ(esrRegisterErrorCB(3, errorA, nullptr), ESR_RC_BAD_HANDLE);
}

TEST_F(EsrEngineTest, DestroyIsRefusedWhileSetsOrServicesRemainAndFreesNothing)
{
    ASSERT_EQ(create(), ESR_RC_OK);
    _ESREngine* engine = esrEngineFromHandle(0);
    // What the vocabulary and service calls leave behind while a set is registered and a service installed.
    esrVmgrState().registeredSets = 1;
    int serviceRecord = 0;
    engine->pReco = reinterpret_cast<_ESRRecoService*>(&serviceRecord);
    ASSERT_EQ(esrRegisterErrorCB(0, errorA, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrDestroy(0, nullptr), ESR_RC_SETS_REGISTERED);
    esrVmgrState().registeredSets = 0;
    EXPECT_EQ(esrDestroy(0, nullptr), ESR_RC_SERVICES_INSTALLED);
    engine->pReco = nullptr;
    EXPECT_EQ(esrDestroy(0, nullptr), ESR_RC_ERROR_CBS_REGISTERED);
    // Nothing was freed by the refusals.
    EXPECT_EQ(esrEngineFromHandle(0), engine);
    EXPECT_STREQ(esrState().modelName, "tmodel");
    EXPECT_EQ(esrState().configRecord, engine->configRecord);
    EXPECT_EQ(esrUnregisterErrorCB(0, errorA, nullptr), ESR_RC_OK);
}

TEST_F(EsrEngineTest, ErrorCallbacksRunNewestFirstUntilOneEndsTheDispatch)
{
    ASSERT_EQ(create(), ESR_RC_OK);
    g_calls.clear();
    ASSERT_EQ(esrRegisterErrorCB(0, errorB, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrRegisterErrorCB(0, errorA, nullptr), ESR_RC_OK);
    _ESREngine* engine = esrEngineFromHandle(0);
    // The engine task calls the dispatch holding the engine lock.
    ASSERT_EQ(esrLockEngine(engine), 0u);
    EXPECT_EQ(ESEErrorListener(engine->hInstance, -4), 0);
    EXPECT_EQ(ESEErrorListener(engine->hInstance, -116), 0);  // never reported
    EXPECT_EQ(ESEErrorListener(engine->hInstance, -999), 0);
    esrUnlockEngine(engine);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A100", "B100", "A4", "B4"}));
    esrUnregisterErrorCB(0, errorA, nullptr);
    esrUnregisterErrorCB(0, errorB, nullptr);
}

TEST_F(EsrEngineTest, NestedAudioStartsStopTheAudioOnlyAtTheLastStop)
{
    ASSERT_EQ(create(), ESR_RC_OK);
    g_calls.clear();
    ASSERT_EQ(esrRegisterAudioCB(0, audioA, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrRegisterAudioCB(0, audioB, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrDispatchAudio(0, ESR_AUDIO_STOP), ESR_RC_OK);  // nothing outstanding: nothing happens
    EXPECT_EQ(esrDispatchAudio(0, ESR_AUDIO_START), ESR_RC_OK);
    EXPECT_EQ(esrDispatchAudio(0, ESR_AUDIO_START), ESR_RC_OK);
    EXPECT_EQ(esrDispatchAudio(0, ESR_AUDIO_STOP), ESR_RC_OK);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b0", "a0", "b0", "a0"}));
    EXPECT_EQ(esrDispatchAudio(0, ESR_AUDIO_STOP), ESR_RC_OK);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"b0", "a0", "b0", "a0", "b1", "a1"}));
    esrUnregisterAudioCB(0, audioA, nullptr);
    esrUnregisterAudioCB(0, audioB, nullptr);
}

TEST_F(EsrEngineTest, PcmFeedChecksItsArguments)
{
    ASSERT_EQ(create(), ESR_RC_OK);
    int16_t samples[8] = {};
    uint32_t used = 77;
    EXPECT_EQ(esrEnqueuePCM(0, samples, 16, &used), ESR_RC_SERVICE_STATE);  // no listening started
    EXPECT_EQ(used, 0u);
    ASSERT_EQ(esrDispatchAudio(0, ESR_AUDIO_START), ESR_RC_OK);
    EXPECT_EQ(esrEnqueuePCM(0, samples, 15, &used), ESR_RC_PARTIAL_SAMPLE);
    EXPECT_EQ(esrEnqueuePCM(0, samples, 0, &used), ESR_RC_OUT_OF_RANGE);
    EXPECT_EQ(esrEnqueuePCM(1, samples, 16, &used), ESR_RC_BAD_HANDLE);
    // No audio-input port yet: the engine refuses the handle, an internal failure.
    EXPECT_EQ(esrEnqueuePCM(0, samples, 16, &used), ESR_RC_INTERNAL);
    ASSERT_EQ(esrDispatchAudio(0, ESR_AUDIO_STOP), ESR_RC_OK);
}

TEST_F(EsrEngineTest, TaskCallsNeedTheRightState)
{
    ASSERT_EQ(create(), ESR_RC_OK);
    EXPECT_EQ(esrStopEngineTask(0), ESR_RC_TASK_NOT_RUNNING);
    OSTaskInfo info{};
    EXPECT_EQ(esrStartEngineTask(2, &info, 1024), ESR_RC_BAD_HANDLE);
    EXPECT_EQ(esrStopEngineTask(2), ESR_RC_BAD_HANDLE);
}

TEST(EsrMapEngineError, MapsListedCodesAndEverythingElseToInternal)
{
    const std::pair<int32_t, uint32_t> pairs[] = {{-105, 106}, {-94, 109}, {-51, 109}, {-31, 107}, {-20, 18},
                                                  {-18, 105},  {-17, 104}, {-10, 1},   {-9, 103},  {-5, 102},
                                                  {-4, 100},   {-3, 101},  {-1, 4},    {-82, 4},   {0, 4}};
    for (const auto& [engineCode, publicCode] : pairs)
        EXPECT_EQ(esrMapEngineError(engineCode), publicCode) << engineCode;
}
