// The baseform service interface without the engine task: installation and removal refusals, listening
// refusals, the shared audio start count, and the baseform record built from the decoder's result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/esr_services.h"
#include "ce/byte_order.h"
#include "decoder/baseform_decoder.h"
#include "engine/baseform_record.h"
#include "engine/ese.h"
#include "recognizer/esr_acbf.h"
#include "support/reco_engine.h"

using namespace reco_test;

namespace {

// Checks the baseform calls by their return codes, all on the calling thread. The fixture cases
// install the service themselves on the engine behind `handle` and may end with it still
// installed, so TearDown removes it before the base class goes on. The callbacks serve as
// identities for registering and unregistering; onAudio alone keeps something, in g_audio, which
// outlives a case and has to be cleared before use. The record case needs no engine: it turns a
// hand-made decoder result into bytes and reads them back.
void onBaseform(uint32_t, const void*, uint32_t, void*) {}
void onState(uint32_t, int32_t, int32_t, void*) {}
uint32_t onError(uint32_t, uint32_t, void*) { return 1; }
std::vector<std::string> g_audio;
void onAudio(uint32_t, uint32_t event, void*) { g_audio.push_back(event == ESR_AUDIO_START ? "start" : "stop"); }

class EsrAcbfTest : public RecoEngine {
protected:
    // Removal is refused while callbacks are registered, so a case has to unregister its own
    // before it ends; what is left here is a service that may still be listening.
    void TearDown() override
    {
        if (_ESREngine* engine = esrEngineFromHandle(handle); engine != nullptr && engine->pAcbf != nullptr) {
            esrLockEngine(engine);
            serviceCancel(engine->pAcbf->hService);
            esrUnlockEngine(engine);
            // No engine task runs here to bring the service back to idle, so the state is set by
            // hand; otherwise the removal below could be refused with ESR_RC_SERVICE_STATE.
            engine->pAcbf->state.store(ESR_ACBF_IDLE);
            EXPECT_EQ(esrAcbfUninitialize(handle), ESR_RC_OK);
        }
        RecoEngine::TearDown();
    }
};

TEST_F(EsrAcbfTest, InstallationNeedsTheBaseformResourcesAndHappensOnce)
{
    int32_t state = -1;
    EXPECT_EQ(esrAcbfQueryState(handle, &state), ESR_RC_NOT_INITIALIZED);
    EXPECT_EQ(esrAcbfStartListening(handle, 0), ESR_RC_NOT_INITIALIZED);
    EXPECT_EQ(esrAcbfInitialize(handle + 1), ESR_RC_BAD_HANDLE);
    // The engine already exists at this point, so the refusal shows that the resource mask is
    // looked at when the service is installed.
    init.ulMask &= ~0x10u;  // no "RESABS"
    EXPECT_EQ(esrAcbfInitialize(handle), ESR_RC_INIT_DATA_INVALID);
    // A refused installation must not stay counted as a user of the shared audio port.
    EXPECT_EQ(esrEngineFromHandle(handle)->portUsers, 0);
    init.ulMask |= 0x10u;
    ASSERT_EQ(esrAcbfInitialize(handle), ESR_RC_OK);
    EXPECT_EQ(esrAcbfInitialize(handle), ESR_RC_ALREADY_INITIALIZED);
    ASSERT_EQ(esrAcbfQueryState(handle, &state), ESR_RC_OK);
    EXPECT_EQ(state, ESR_ACBF_IDLE);
    // An installed service keeps the engine from being destroyed, even when idle.
    EXPECT_EQ(esrDestroy(handle, nullptr), ESR_RC_SETS_REGISTERED);
}

TEST_F(EsrAcbfTest, RemovalIsRefusedWhileCallbacksAreRegisteredOrItListens)
{
    ASSERT_EQ(esrAcbfInitialize(handle), ESR_RC_OK);
    EXPECT_EQ(esrAcbfStopListening(handle), ESR_RC_SERVICE_STATE);
    EXPECT_EQ(esrAcbfStartListening(handle, 2), ESR_RC_BAD_ARGUMENT);
    EXPECT_EQ(esrAcbfRegisterResultCB(handle, nullptr, nullptr), ESR_RC_BAD_ARGUMENT);
    struct Case {
        const char* name;
        uint32_t (*add)(uint32_t);
        uint32_t (*remove)(uint32_t);
        uint32_t rc;
    };
    // Each row is registered alone, so the code that the removal returns names exactly the kind of
    // callback still in the way.
    const Case cases[] = {
        {"error callback", [](uint32_t h) { return esrAcbfRegisterErrorCB(h, onError, nullptr); },
         [](uint32_t h) { return esrAcbfUnregisterErrorCB(h, onError, nullptr); }, ESR_RC_ERROR_CBS_REGISTERED},
        {"state callback", [](uint32_t h) { return esrAcbfRegisterStateChangeCB(h, onState, nullptr); },
         [](uint32_t h) { return esrAcbfUnregisterStateChangeCB(h, onState, nullptr); }, ESR_RC_STATE_CBS_REGISTERED},
        {"result callback", [](uint32_t h) { return esrAcbfRegisterResultCB(h, onBaseform, nullptr); },
         [](uint32_t h) { return esrAcbfUnregisterResultCB(h, onBaseform, nullptr); }, ESR_RC_BASEFORM_CBS_REGISTERED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.add(handle), ESR_RC_OK);
        EXPECT_EQ(c.add(handle), ESR_RC_DUPLICATE);
        EXPECT_EQ(esrAcbfUninitialize(handle), c.rc);
        ASSERT_EQ(c.remove(handle), ESR_RC_OK);
        EXPECT_EQ(c.remove(handle), ESR_RC_NOT_FOUND);
    }
    // With every callback gone again, listening is the one remaining reason to refuse the removal.
    ASSERT_EQ(esrAcbfStartListening(handle, 1), ESR_RC_OK);
    EXPECT_EQ(esrAcbfUninitialize(handle), ESR_RC_SERVICE_STATE);
    ASSERT_EQ(esrAcbfStopListening(handle), ESR_RC_OK);
}

TEST_F(EsrAcbfTest, AudioStopsOnlyWhenNeitherServiceStillWantsIt)
{
    g_audio.clear();
    ASSERT_EQ(esrRegisterAudioCB(handle, onAudio, nullptr), ESR_RC_OK);
    ASSERT_EQ(esrRecoInitialize(handle), ESR_RC_OK);
    ASSERT_EQ(esrAcbfInitialize(handle), ESR_RC_OK);
    // Both services use one port, and each installation adds one to its user count.
    EXPECT_EQ(esrEngineFromHandle(handle)->portUsers, 2);
    ASSERT_EQ(esrRecoStartListening(handle, 0), ESR_RC_OK);
    ASSERT_EQ(esrAcbfStartListening(handle, 0), ESR_RC_OK);
    ASSERT_EQ(esrAcbfStopListening(handle), ESR_RC_OK);
    // Each start is reported, but the baseform stop is not, since recognition still listens: two
    // starts less one stop leave one. The recognition stop brings that to zero and yields the
    // single "stop".
    EXPECT_EQ(g_audio, (std::vector<std::string>{"start", "start"}));
    ASSERT_EQ(esrRecoStopListening(handle), ESR_RC_OK);
    EXPECT_EQ(g_audio, (std::vector<std::string>{"start", "start", "stop"}));
    EXPECT_EQ(esrUnregisterAudioCB(handle, onAudio, nullptr), ESR_RC_OK);
}

TEST(EsrAcbfRecord, TwoPronunciationsMakeOneRecord)
{
    // 0xFFFF ends a pronunciation; the reader returns it as the int16_t value -1.
    const uint16_t first[] = {1, 2, 3, 0xFFFF};
    const uint16_t second[] = {2, 0xFFFF};
    EseBaseformResult result{};
    result.count = 2;
    result.baseforms[0] = first;
    result.baseforms[1] = second;
    std::vector<uint8_t> record;
    // The upper-case 'T' is stored as 't', which is also what the reader is asked for below.
    ASSERT_EQ(esrAcbfBuildRecord(result, 'T', &record), ESR_RC_OK);
    // 12 header bytes, two offsets, 4 + 2 phone entries.
    ASSERT_EQ(record.size(), 12u + 8 + 12);
    EXPECT_EQ(ce::readLe16(record.data()), 0x4642);
    EXPECT_EQ(record[2], 't');
    EXPECT_EQ(record[3], 0);
    EXPECT_EQ(ce::readLe32(record.data() + 4), 2u);
    // The phone entries start at byte 20, after the 12 header bytes and two 4-byte offsets. The
    // offsets count from there: the first is 0, the second 8, past three phones and an end mark of
    // 2 bytes each.
    EXPECT_EQ(ce::readLe32(record.data() + 8), (6u + 2 * 2) * 2);
    EXPECT_EQ(ce::readLe32(record.data() + 12), 0u);
    EXPECT_EQ(ce::readLe32(record.data() + 16), (3u + 1) * 2);
    EseBaseformRecord read;
    ASSERT_EQ(eseReadBaseformRecord(record.data(), static_cast<uint32_t>(record.size()), 't', &read), 0);
    EXPECT_EQ(read.baseforms, (std::vector<std::vector<int16_t>>{{1, 2, 3, -1}, {2, -1}}));

    // The limit leaves out the end mark: 501 phones plus 0xFFFF are refused. Only the second
    // pronunciation is too long, which is enough to refuse the whole record.
    std::vector<uint16_t> tooLong(ESR_ACBF_MAX_PHONES + 1, 1);
    tooLong.push_back(0xFFFF);
    result.baseforms[1] = tooLong.data();
    EXPECT_EQ(esrAcbfBuildRecord(result, 't', &record), ESR_RC_PRONUNCIATION_TOO_LONG);
    tooLong.erase(tooLong.begin());  // exactly 500 phones
    result.baseforms[1] = tooLong.data();
    EXPECT_EQ(esrAcbfBuildRecord(result, 't', &record), ESR_RC_OK);
}

}  // namespace
