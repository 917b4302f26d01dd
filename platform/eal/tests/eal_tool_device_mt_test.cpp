// eal::ToolDevice on the wave stand-in: the lifecycle a tool drives, the codes a refused open gives, the
// statuses that close and release keep, and the failure lines they tell.
#include "eal/eal_tool_device.h"

#include <gtest/gtest.h>

#include <string>

#include "support/eal_fixture.h"

using namespace eal_test;

namespace {

// Each test builds its own eal::ToolDevice and takes it through create, open, close and release.
// The shared fixture leaves the layer closed and no test here calls ealOpen, so the tool device
// has to open it. Standard error is captured to prove what the object says, or that it says
// nothing.
class EalToolDevice : public EalTest {};

}  // namespace

TEST_F(EalToolDevice, OpensAndClosesEachDeviceTypeSilently)
{
    for (const std::uint32_t type : {EAL_DEVTYPE_OUTPUT, EAL_DEVTYPE_INPUT}) {
        const bool output = type == EAL_DEVTYPE_OUTPUT;
        SCOPED_TRACE(output ? "output" : "input");
        testing::internal::CaptureStderr();
        eal::ToolDevice device("tooltest");
        ASSERT_EQ(device.create(type), 0);
        ASSERT_NE(device.handle(), nullptr);
        ASSERT_EQ(device.open(EALAudioFormat{1, 22050, 16, 1}), 0u);
        EXPECT_TRUE(ceWaveTestIsOpen(output, 0));
        // Setting the volume works for both types once the device is open.
        EXPECT_EQ(device.setVolume(50), 0);
        // An earlier status is kept by both.
        EXPECT_EQ(device.close(1), 1);
        EXPECT_FALSE(ceWaveTestIsOpen(output, 0));
        EXPECT_EQ(device.release(2), 2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(EalToolDevice, ARefusedOpenGivesTheDevicesCodeAndReleasesCleanly)
{
    struct Case {
        const char* name;
        MMRESULT wave;
        EALRC code;
    } cases[] = {
        {"bad format", WAVERR_BADFORMAT, EALRC_BAD_FORMAT},
        {"in use", MMSYSERR_ALLOCATED, EALRC_DEVICE_IN_USE},
        {"general failure", MMSYSERR_ERROR, EALRC_WAVE_OPEN_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        eal::ToolDevice device("tooltest");
        ASSERT_EQ(device.create(EAL_DEVTYPE_OUTPUT), 0);
        // Armed after create and before open, so that this open is the one refused.
        ceWaveTestFailCall("waveOutOpen", c.wave);
        // ealDevOpen itself would return 0 here. ToolDevice::open returns the code that the layer
        // reports through the error callback.
        EXPECT_EQ(device.open(EALAudioFormat{1, 11025, 16, 1}), c.code);
        EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
        // A device whose open was refused can be released without a close.
        EXPECT_EQ(device.release(0), 0);
        // The caller tells a refused open in its own words.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST_F(EalToolDevice, AFailedCloseIsToldOnceAndOnlyWhenNothingFailedBefore)
{
    for (const int before : {0, 1}) {
        SCOPED_TRACE(before);
        eal::ToolDevice device("tooltest");
        ASSERT_EQ(device.create(EAL_DEVTYPE_OUTPUT), 0);
        ASSERT_EQ(device.open(EALAudioFormat{1, 11025, 16, 1}), 0u);
        ceWaveTestFailCall("waveOutClose", MMSYSERR_ERROR);
        testing::internal::CaptureStderr();
        const int status = device.close(before);
        const std::string said = testing::internal::GetCapturedStderr();
        // Disarmed before the closing calls below, which have to succeed.
        ceWaveTestClearFaults();
        if (before == 0) {
            // 3 is also what fail() returns. An earlier status wins over it: close(1) stays 1 and
            // prints nothing.
            EXPECT_EQ(status, 3);
            // rfind with position 0 tests for a prefix, so the code at the end of the line is left
            // open.
            EXPECT_EQ(said.rfind("tooltest: closing the device failed: ", 0), 0u) << said;
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(said, "");
        }
        // The failed close left the device open, so it is closed again before the release.
        device.close(0);
        device.release(0);
    }
}

TEST_F(EalToolDevice, FailureLinesNameTheToolTheStepAndTheCode)
{
    eal::ToolDevice device("tooltest");
    testing::internal::CaptureStderr();
    EXPECT_EQ(device.fail("ealDevStart", 7), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tooltest: ealDevStart failed: 7\n");
}
