// eal::DeviceEvents over an output device on the manual-clock wave stand-in: the states, returned buffers and
// errors its waits report.
#include "ce/kernel_test.h"
#include "eal/eal_events.h"
#include "support/eal_fixture.h"

using namespace eal_test;

namespace {

class EalEvents : public EalTest {
protected:
    void SetUp() override
    {
        EalTest::SetUp();
        ASSERT_EQ(ealOpen(), 0u);
        ASSERT_EQ(ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &dev, "test", nullptr), 0u);
        devices.push_back(dev);
    }
    eal::DeviceEvents events;  // outlives the device, which goes at tear-down
    EALDevHandle dev = nullptr;
};

}  // namespace

TEST_F(EalEvents, WaitsSeeEachStateAndTheBuffersInTheOrderTheyCameBack)
{
    ASSERT_EQ(events.attach(dev), 0u);
    eal::DeviceEvents second;
    EXPECT_EQ(second.attach(dev), EALRC_CALLBACK_REGISTERED);  // the first failing registration's code

    EALAudioFormat f{1, 11025, 16, 1};
    ASSERT_EQ(ealDevOpen(dev, &f, 0), 0u);
    ASSERT_TRUE(events.waitState(EAL_STATE_OPEN));
    Buffer a(200, 1, EAL_BUF_FLAG_REPORT_FULL), b(100, 2);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &a.info), 0u);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &b.info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(events.waitState(EAL_STATE_ACTIVE));
    Recorder poll;  // not attached: only its polling wait
    ASSERT_TRUE(poll.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 2; }));
    EXPECT_EQ(ceWaveTestStepOutput(0, 2), 2u);
    EXPECT_EQ(events.waitReturned(), &a.info);
    EXPECT_EQ(events.waitReturned(), &b.info);
    ASSERT_TRUE(events.waitState(EAL_STATE_STARVED));

    ASSERT_EQ(ealDevStop(dev), 0u);
    ASSERT_EQ(ealDevReset(dev), 0u);
    ASSERT_EQ(ealDevClose(dev), 0u);
    EXPECT_TRUE(events.waitState(EAL_STATE_CLOSED));
    EXPECT_EQ(events.error(), 0u);
}

TEST_F(EalEvents, AnErrorEndsEveryWaitUntilItIsCleared)
{
    ASSERT_EQ(events.attach(dev), 0u);
    EALAudioFormat f{1, 11025, 16, 1};
    ASSERT_EQ(ealDevOpen(dev, &f, 0), 0u);
    ASSERT_TRUE(events.waitState(EAL_STATE_OPEN));

    ceWaveTestFailCall("waveOutRestart", MMSYSERR_ERROR);
    ASSERT_EQ(ealDevStart(dev), 0u);  // only the post is reported
    EXPECT_EQ(events.waitReturned(), nullptr);
    EXPECT_EQ(events.error(), EALRC_WAVE_START_FAILED);
    EXPECT_FALSE(events.waitState(EAL_STATE_ACTIVE));
    EXPECT_FALSE(events.waitState(EAL_STATE_OPEN));  // even a state already reached

    events.clearError();
    EXPECT_EQ(events.error(), 0u);
    EXPECT_TRUE(events.waitState(EAL_STATE_OPEN));  // the start failed: still open
    ASSERT_EQ(ealDevClose(dev), 0u);
    EXPECT_TRUE(events.waitState(EAL_STATE_CLOSED));
}
