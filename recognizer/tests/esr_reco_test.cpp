// The recognition interface's refusals and lifecycle without the engine task.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/esr_engine.h"
#include "api/esr_services.h"
#include "recognizer/esr_reco.h"
#include "support/reco_engine.h"

using namespace reco_test;

namespace {

void onResult(uint32_t, int32_t, uint32_t, uint32_t, _ESRRecoResult*, void*) {}
std::vector<std::pair<int32_t, int32_t>> g_states;
void onState(uint32_t, int32_t oldState, int32_t newState, void*) { g_states.emplace_back(oldState, newState); }
uint32_t onError(uint32_t, uint32_t, void*) { return 1; }

class EsrRecoTest : public RecoEngine {};

}  // namespace

TEST_F(EsrRecoTest, CallsBeforeInstallationAreRefused)
{
    int32_t state = -1;
    EXPECT_EQ(esrRecoQueryState(handle, &state), ESR_RC_NOT_INITIALIZED);
    EXPECT_EQ(esrRecoStartListening(handle, 0), ESR_RC_NOT_INITIALIZED);
    EXPECT_EQ(esrRecoUninitialize(handle), ESR_RC_NOT_INITIALIZED);
    EXPECT_EQ(esrRecoInitialize(handle + 1), ESR_RC_BAD_HANDLE);
}

TEST_F(EsrRecoTest, LifecycleRefusalsLeaveTheServiceInPlace)
{
    ASSERT_EQ(esrRecoInitialize(handle), ESR_RC_OK);
    EXPECT_EQ(esrRecoInitialize(handle), ESR_RC_ALREADY_INITIALIZED);
    int32_t state = -1;
    ASSERT_EQ(esrRecoQueryState(handle, &state), ESR_RC_OK);
    EXPECT_EQ(state, ESR_RECO_IDLE);
    EXPECT_EQ(esrDestroy(handle, nullptr), ESR_RC_SETS_REGISTERED);  // the set comes first

    const uint32_t s = static_cast<uint32_t>(set);
    EXPECT_EQ(esrRecoRegisterVocab(handle, s, 1, nullptr, nullptr), ESR_RC_NO_RESULT_CALLBACK);
    ASSERT_EQ(esrRecoRegisterVocab(handle, s, 1, onResult, this), ESR_RC_OK);
    EXPECT_EQ(esrRecoRegisterVocab(handle, s, 1, onResult, this), ESR_RC_DUPLICATE);
    EXPECT_EQ(esrRecoRegisterVocab(handle, s, 99, onResult, this), ESR_RC_UNKNOWN_VOCAB);
    EXPECT_EQ(esrRecoEnableVocab(handle, s, 1), ESR_RC_OK);
    EXPECT_EQ(esrRecoEnableVocab(handle, s, 1), ESR_RC_OK);  // already enabled counts as done
    EXPECT_EQ(esrRecoUninitialize(handle), ESR_RC_IN_USE);

    EXPECT_EQ(esrRecoStartListening(handle, 2), ESR_RC_BAD_ARGUMENT);
    EXPECT_EQ(esrRecoStopListening(handle), ESR_RC_SERVICE_STATE);
    EXPECT_EQ(esrRecoSuspend(handle), ESR_RC_SERVICE_STATE);
    EXPECT_EQ(esrRecoResume(handle), ESR_RC_NOT_SUSPENDED);

    ASSERT_EQ(esrRecoRegisterErrorCB(handle, onError, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrRecoRegisterErrorCB(handle, onError, nullptr), ESR_RC_DUPLICATE);
    ASSERT_EQ(esrRecoRegisterStateChangeCB(handle, onState, nullptr), ESR_RC_OK);

    g_states.clear();
    ASSERT_EQ(esrRecoStartListening(handle, 1), ESR_RC_OK);
    EXPECT_EQ(g_states, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
    EXPECT_EQ(esrRecoRegisterVocab(handle, s, 2, onResult, this), ESR_RC_SERVICE_STATE);
    EXPECT_EQ(esrRecoDisableVocab(handle, s, 1), ESR_RC_SERVICE_STATE);
    EXPECT_EQ(esrRecoUninitialize(handle), ESR_RC_SERVICE_STATE);
    ASSERT_EQ(esrRecoSuspend(handle), ESR_RC_OK);
    EXPECT_EQ(esrRecoSuspend(handle), ESR_RC_ALREADY_SUSPENDED);
    ASSERT_EQ(esrRecoQueryState(handle, &state), ESR_RC_OK);
    EXPECT_EQ(state, ESR_RECO_SUSPENDED);
    // Suspended, the vocabularies may change.
    EXPECT_EQ(esrRecoDisableVocab(handle, s, 1), ESR_RC_OK);
    EXPECT_EQ(esrRecoEnableVocab(handle, s, 1), ESR_RC_OK);
    ASSERT_EQ(esrRecoResume(handle), ESR_RC_OK);
    ASSERT_EQ(esrRecoQueryState(handle, &state), ESR_RC_OK);
    EXPECT_EQ(state, ESR_RECO_LISTENING);
    // Mode 1: stopping asks the engine task to end the utterance at its next idle pass.
    _ESRAttrs mode{ESR_ATTR_LISTENING_MODE, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(esrSetAttrs(handle, &mode), ESR_RC_SERVICE_STATE);  // not while listening
    g_states.clear();
    EXPECT_EQ(esrRecoStopListening(handle), ESR_RC_OK);  // mode 0: the service goes off
    EXPECT_EQ(esrRecoStopListening(handle), ESR_RC_SERVICE_STATE);

    void* user = nullptr;
    EXPECT_EQ(esrRecoUnregisterErrorCB(handle, onError, &user), ESR_RC_OK);
    EXPECT_EQ(esrRecoUnregisterStateChangeCB(handle, onState, nullptr), ESR_RC_OK);
    EXPECT_EQ(esrRecoUnregisterStateChangeCB(handle, onState, nullptr), ESR_RC_NOT_FOUND);
}

TEST_F(EsrRecoTest, ModeOneStopEndsTheUtteranceAtTheNextIdlePass)
{
    ASSERT_EQ(esrRecoInitialize(handle), ESR_RC_OK);
    const uint32_t s = static_cast<uint32_t>(set);
    ASSERT_EQ(esrRecoRegisterVocab(handle, s, 1, onResult, this), ESR_RC_OK);
    _ESRAttrs mode{ESR_ATTR_LISTENING_MODE, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(esrSetAttrs(handle, &mode), ESR_RC_OK);
    ASSERT_EQ(esrRecoRegisterStateChangeCB(handle, onState, nullptr), ESR_RC_OK);
    g_states.clear();
    ASSERT_EQ(esrRecoStartListening(handle, 1), ESR_RC_OK);
    EXPECT_EQ(esrRecoStopListening(handle), ESR_RC_OK);
    EXPECT_EQ(esrRecoStopListening(handle), ESR_RC_OK);  // already requested: nothing changes
    esrRecoOnIdle(esrEngineFromHandle(handle));
    EXPECT_EQ(g_states, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 1}}));
    int32_t state = -1;
    ASSERT_EQ(esrRecoQueryState(handle, &state), ESR_RC_OK);
    EXPECT_EQ(state, ESR_RECO_IDLE);
    EXPECT_EQ(esrRecoStopListening(handle), ESR_RC_SERVICE_STATE);
    EXPECT_EQ(esrRecoUninitialize(handle), ESR_RC_STATE_CBS_REGISTERED);
    EXPECT_EQ(esrRecoUnregisterStateChangeCB(handle, onState, nullptr), ESR_RC_OK);
    void* user = nullptr;
    EXPECT_EQ(esrRecoUnregisterVocab(handle, s, 1, &user), ESR_RC_OK);
    EXPECT_EQ(user, this);
    EXPECT_EQ(esrRecoUnregisterVocab(handle, s, 1, &user), ESR_RC_NOT_FOUND);
    EXPECT_EQ(esrRecoUninitialize(handle), ESR_RC_OK);
    EXPECT_EQ(esrRecoQueryState(handle, &state), ESR_RC_NOT_INITIALIZED);
}

TEST(EsrResultText, BlanksOnlyBetweenTextsThatBothBeginInAscii)
{
    auto utf16 = [](std::u16string_view text) {
        std::vector<uint8_t> bytes;
        for (char16_t c : text) {
            bytes.push_back(static_cast<uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::u16string_view> words;
        std::u16string_view joined;
    } cases[] = {
        {"two Latin words", {u"call", u"home"}, u"call home"},
        {"two Chinese words", {u"\u6253", u"\u7535\u8bdd"}, u"\u6253\u7535\u8bdd"},
        {"Latin after Chinese", {u"\u6253", u"home"}, u"\u6253home"},
        {"Chinese after Latin", {u"call", u"\u7535"}, u"call\u7535"},
        {"an empty text between", {u"call", u"", u"home"}, u"call home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<uint8_t>> texts;
        for (std::u16string_view w : c.words) texts.push_back(utf16(w));
        uint32_t length = 0;
        ASSERT_EQ(esrJoinResultTexts(texts, 1, nullptr, &length), ESR_RC_OK);
        EXPECT_EQ(length, (c.joined.size() + 1) * 2);
        std::vector<char16_t> out(c.joined.size() + 1, u'x');
        ASSERT_EQ(esrJoinResultTexts(texts, 1, out.data(), &length), ESR_RC_OK);
        EXPECT_EQ(std::u16string(out.data()), std::u16string(c.joined));
        uint32_t small = length - 1;
        EXPECT_EQ(esrJoinResultTexts(texts, 1, out.data(), &small), ESR_RC_BUFFER_TOO_SMALL);
    }
    std::vector<std::vector<uint8_t>> latin = {{'a', 'b'}, {'c'}};
    char text[8] = {};
    uint32_t length = sizeof text;
    ASSERT_EQ(esrJoinResultTexts(latin, 0, text, &length), ESR_RC_OK);
    EXPECT_STREQ(text, "ab c");
    EXPECT_EQ(length, 5u);
}

TEST_F(EsrRecoTest, InstallationWithoutTheDecoderResourceLeavesNoService)
{
    const uint32_t mask = init.ulMask;
    init.ulMask &= ~(1u << 3);  // "RESDCD"
    EXPECT_EQ(esrRecoInitialize(handle), ESR_RC_INIT_DATA_INVALID);
    init.ulMask = mask;
    EXPECT_EQ(esrEngineFromHandle(handle)->pReco, nullptr);
    ASSERT_EQ(esrRecoInitialize(handle), ESR_RC_OK);
}
