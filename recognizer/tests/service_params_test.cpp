// Service parameters on the tone model's network: routing by code and kind, the idle rules and the
// decoder's refusals.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ese.h"
#include "engine/ese_codes.h"
#include "engine/module_manager.h"
#include "support/tone_session.h"

using namespace reco_test;

namespace {

class ServiceParamsTest : public ToneSession {
protected:
    void SetUp() override
    {
        ToneSession::SetUp();
        CEseModuleManager::SetModuleFactory(nullptr);  // the real recognition decoder
        port = eseRequestInputAudio(instance, record.data());
        service = eseInstallRecognitionService(instance, record.data());
        CEseModuleManager::SetModuleFactory(&factory);  // no baseform decoder yet: a recording one
        baseform = eseInstallacousticBaseformService(instance, record.data());
        ASSERT_GT(port, 0);
        ASSERT_GT(service, 0);
        ASSERT_GT(baseform, 0);
        ASSERT_EQ(serviceConnectAudio(port, service), 0);
    }
    int32_t Query(int32_t handle, int32_t code)
    {
        int32_t v = -12345;
        EXPECT_EQ(serviceQuery(handle, code, &v), 0) << "code " << code;
        return v;
    }
    int32_t baseform = 0;
};

}  // namespace

TEST_F(ServiceParamsTest, QueriesReadTheModulesOfTheNetwork)
{
    EXPECT_EQ(Query(service, 6), 1);
    EXPECT_EQ(Query(service, 10), 11025);
    EXPECT_EQ(Query(service, 15), 110);
    EXPECT_EQ(Query(service, 7), 9);
    EXPECT_EQ(Query(service, 12), 9 * 4);
    EXPECT_EQ(Query(service, 11), static_cast<int32_t>(400 * 10 * 4 / 36));
    EXPECT_EQ(Query(service, 14), 5 * 2);
    EXPECT_EQ(Query(service, 16), 10);
    EXPECT_EQ(Query(service, 20), 20);
    EXPECT_EQ(Query(service, 21), 0);
    EXPECT_EQ(Query(service, 28), 0);
    std::vector<int32_t> means(9, 0);
    EXPECT_EQ(serviceQuery(service, 8, means.data()), 0);
    int32_t v = 0;
    EXPECT_EQ(serviceQuery(service, 26, &v), -123);
    EXPECT_EQ(serviceQuery(service, 99, &v), -88);
    EXPECT_EQ(serviceQuery(service, 10, nullptr), -71);
    EXPECT_EQ(serviceQuery(baseform, 21, &v), -62);
    EXPECT_EQ(Query(baseform, 10), 11025);
}

TEST_F(ServiceParamsTest, SettersFollowTheIdleRulesAndTheDecodersRanges)
{
    const int32_t eleven = 11, zero = 0, three = 3, twelve = 12, one = 1;
    EXPECT_EQ(serviceSet(service, 21, &eleven), -48);
    EXPECT_EQ(serviceSet(service, 21, &three), 0);
    EXPECT_EQ(Query(service, 21), 3);
    EXPECT_EQ(serviceSet(service, 21, &zero), 0);
    EXPECT_EQ(serviceSet(service, 12, &one), -88);
    EXPECT_EQ(serviceSet(baseform, 12, &one), -88);
    EXPECT_EQ(serviceSet(baseform, 22, &one), -62);
    const int32_t small = 99999;
    EXPECT_EQ(serviceSet(service, 23, &small), -103);
    // Window and history need an idle service.
    ASSERT_EQ(serviceOn(service), 0);
    EXPECT_EQ(serviceSet(service, 16, &twelve), -121);
    EXPECT_EQ(serviceSet(service, 20, &twelve), -122);
    EXPECT_EQ(serviceSet(service, 25, &twelve), -120);
    EXPECT_EQ(serviceSet(service, 22, &one), -99);
    EXPECT_EQ(Query(service, 16), 10);
    EXPECT_EQ(serviceSet(service, 17, &three), 0);  // thresholds may change at any time
    ASSERT_EQ(serviceOff(service), 0);
    RunUntilIdle();  // the decoder reads the stream end: the service is idle again
    EXPECT_EQ(Query(service, 6), 1);
    EXPECT_EQ(serviceSet(service, 16, &twelve), 0);
    EXPECT_EQ(Query(service, 16), 12);
    EXPECT_EQ(serviceSet(service, 20, &twelve), 0);
    EXPECT_EQ(Query(service, 20), 12);
    EXPECT_EQ(serviceSet(service, 25, &twelve), 0);
    EXPECT_EQ(Query(service, 25), 12);
    // The adjustment data goes to both normalisers and reads back from the detector's.
    std::vector<int32_t> means(9, 0);
    ASSERT_EQ(serviceQuery(service, 8, means.data()), 0);
    means[0] += 128;
    ASSERT_EQ(serviceSet(service, 8, means.data()), 0);
    std::vector<int32_t> back(9, 0);
    ASSERT_EQ(serviceQuery(service, 8, back.data()), 0);
    EXPECT_EQ(back, means);
}
