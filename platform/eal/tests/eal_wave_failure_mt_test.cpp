// Failures of the platform under the eal layer: every failed wave step reaches the error callback with its
// code, and failed objects of the kernel make creation and opening fail cleanly.
#include <string>
#include <vector>

#include "ce/errors.h"
#include "ce/kernel_test.h"
#include "support/eal_fixture.h"

using namespace eal_test;

namespace {

// Opens the layer but creates no device, so each test picks its type and arms its fault at the
// right moment. Wave calls fail through ceWaveTestFailCall and kernel calls through
// ceTestFailCall. Failures inside a posted operation return 0 to the caller and show up in the
// recorder; failed creation and opening of the layer show up in the return value.
class EalWaveFailure : public EalTest {
protected:
    void SetUp() override
    {
        EalTest::SetUp();
        ASSERT_EQ(ealOpen(), 0u);
    }
    void TearDown() override
    {
        // A test that stops early at an ASSERT can leave a kernel fault armed. It is cleared first
        // so that it does not hit the calls made by the base tear-down.
        ceTestClearFaults();
        EalTest::TearDown();
    }
    Recorder rec;
    Recorder inRec;  // outlives the devices, which go at tear-down
};

}  // namespace

TEST_F(EalWaveFailure, AFailedWaveOpenKeepsOnlyItsOwnCodesAndLeavesTheDeviceClosed)
{
    // Three wave errors keep a code of their own: no memory, in use and bad format. The others
    // tried, such as a bad device id, become EALRC_WAVE_OPEN_FAILED.
    struct Case {
        const char* name;
        std::uint32_t type;
        MMRESULT wave;
        EALRC code;
    } cases[] = {
        {"output, general failure", EAL_DEVTYPE_OUTPUT, MMSYSERR_ERROR, EALRC_WAVE_OPEN_FAILED},
        {"output, bad device id", EAL_DEVTYPE_OUTPUT, MMSYSERR_BADDEVICEID, EALRC_WAVE_OPEN_FAILED},
        {"output, no memory", EAL_DEVTYPE_OUTPUT, MMSYSERR_NOMEM, EALRC_NO_MEMORY},
        {"output, in use", EAL_DEVTYPE_OUTPUT, MMSYSERR_ALLOCATED, EALRC_DEVICE_IN_USE},
        {"output, bad format", EAL_DEVTYPE_OUTPUT, WAVERR_BADFORMAT, EALRC_BAD_FORMAT},
        {"input, general failure", EAL_DEVTYPE_INPUT, MMSYSERR_ERROR, EALRC_WAVE_OPEN_FAILED},
    };
    EALDevHandle out = create(EAL_DEVTYPE_OUTPUT, rec);
    EALDevHandle in = create(EAL_DEVTYPE_INPUT, inRec);
    EALAudioFormat f{1, 11025, 16, 1};
    // The recorders keep every error across the loop, so the expected lists grow with it. In the
    // third output case, for example, the test waits for three errors and compares all three.
    std::vector<std::uintptr_t> outErrors, inErrors;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool output = c.type == EAL_DEVTYPE_OUTPUT;
        ceWaveTestFailCall(output ? "waveOutOpen" : "waveInOpen", c.wave);
        Recorder& r = output ? rec : inRec;
        (output ? outErrors : inErrors).push_back(c.code);
        ASSERT_EQ(ealDevOpen(output ? out : in, &f, 0), 0u);  // only the post is reported
        ASSERT_TRUE(r.waitErrors((output ? outErrors : inErrors).size()));
        EXPECT_EQ(r.errors(), output ? outErrors : inErrors);
        // A refused open makes no state change at all, not even one from closed to closed.
        EXPECT_TRUE(r.states().empty());
        EXPECT_FALSE(ceWaveTestIsOpen(output, 0));
    }
    // Nothing was left marked in use: both open now.
    openAndWait(out, rec);
    openAndWait(in, inRec);
}

TEST_F(EalWaveFailure, FailedStartHandOverAndCloseReportTheirStepCodes)
{
    EALDevHandle d = create(EAL_DEVTYPE_OUTPUT, rec);
    openAndWait(d, rec);

    // Start: the state stays 1, without a state change.
    ceWaveTestFailCall("waveOutRestart", MMSYSERR_ERROR);
    ASSERT_EQ(ealDevStart(d), 0u);
    ASSERT_TRUE(rec.waitErrors(1));
    EXPECT_EQ(rec.errors().back(), EALRC_WAVE_START_FAILED);
    // The single entry is the change to state 1 made by opening.
    EXPECT_EQ(rec.states().size(), 1u);

    // Hand-over: the refused buffer comes back at once with state word 4; the next one plays.
    ceWaveTestFailCall("waveOutPrepareHeader", MMSYSERR_INVALHANDLE);
    // Both buffers ask for the full report, but only b can earn it. The refused a never plays a
    // byte and comes back as plain EAL_BUF_RETURNED.
    Buffer a(100, 1, EAL_BUF_FLAG_REPORT_FULL), b(100, 2, EAL_BUF_FLAG_REPORT_FULL);
    ASSERT_EQ(ealDevRegisterBuffer(d, &a.info), 0u);
    // A second start is needed because the failed one left the device in state 1.
    ASSERT_EQ(ealDevStart(d), 0u);
    ASSERT_TRUE(rec.waitErrors(2));
    EXPECT_EQ(rec.errors().back(), EALRC_WAVE_WRITE_FAILED);
    ASSERT_TRUE(rec.waitBuffers(1));
    EXPECT_EQ(rec.buffers()[0].buffer, &a.info);
    EXPECT_EQ(rec.buffers()[0].state, EAL_BUF_RETURNED);
    // The refusal did not end the started state, so b goes out without another start.
    ASSERT_EQ(ealDevRegisterBuffer(d, &b.info), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 1; }));
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(rec.waitBuffers(2));
    EXPECT_EQ(rec.buffers()[1].state, EAL_BUF_RETURNED_FULL);
    EXPECT_EQ(ceWaveTestPlayed(0), b.bytes);

    // Close: the wave device stays open and the device in state 1; the next close succeeds.
    ASSERT_EQ(ealDevStop(d), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    ceWaveTestFailCall("waveOutClose", MMSYSERR_ERROR);
    ASSERT_EQ(ealDevClose(d), 0u);
    ASSERT_TRUE(rec.waitErrors(3));
    EXPECT_EQ(rec.errors().back(), EALRC_WAVE_CLOSE_FAILED);
    EXPECT_EQ(rec.states().back().newState, EAL_STATE_OPEN);
    EXPECT_TRUE(ceWaveTestIsOpen(true, 0));
    std::uint32_t v = 30;
    // Setting the volume needs an open device, so its success shows that the failed close left the
    // device usable.
    EXPECT_EQ(ealMixSetVolume(0, EAL_DEVTYPE_OUTPUT, &v), 0u);  // still open
    ASSERT_EQ(ealDevClose(d), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_CLOSED));
    EXPECT_EQ(rec.states().back(), (StateChange{0, 1, 1}));
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
    // Still three: the successful close adds no error.
    EXPECT_EQ(rec.errors().size(), 3u);
}

TEST_F(EalWaveFailure, AHeaderThatCannotBeReleasedReportsItsBufferAndComesBackWithTheReset)
{
    EALDevHandle d = create(EAL_DEVTYPE_OUTPUT, rec);
    openAndWait(d, rec);
    Buffer a(100);
    ASSERT_EQ(ealDevRegisterBuffer(d, &a.info), 0u);
    ASSERT_EQ(ealDevStart(d), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 1; }));
    // The buffer will have played, but its header cannot be released, so it may not go back to its
    // owner yet.
    ceWaveTestFailCall("waveOutUnprepareHeader", MMSYSERR_ERROR);
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(rec.waitErrors(1));
    EXPECT_EQ(rec.errors()[0], reinterpret_cast<std::uintptr_t>(&a.info));  // the buffer in place of a code
    EXPECT_TRUE(rec.buffers().empty());
    ASSERT_EQ(ealDevReset(d), 0u);
    // No wait is needed: the reset releases the header on a second try and returns the buffer
    // before it returns itself.
    ASSERT_EQ(rec.buffers().size(), 1u);
    EXPECT_EQ(rec.buffers()[0].buffer, &a.info);
    EXPECT_EQ(rec.buffers()[0].state, EAL_BUF_RETURNED);
}

TEST_F(EalWaveFailure, AFailedInputStartRestoresTheCaptureTime)
{
    EALDevHandle d = create(EAL_DEVTYPE_INPUT, rec);
    openAndWait(d, rec);
    ceWaveTestFailCall("waveInStart", MMSYSERR_ERROR);
    ASSERT_EQ(ealDevStart(d), 0u);
    ASSERT_TRUE(rec.waitErrors(1));
    EXPECT_EQ(rec.errors()[0], EALRC_WAVE_START_FAILED);
    // The driver value must read 60 after each failed start, so a start that changes it has to put
    // it back when waveInStart fails.
    EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::CaptureTime), 60u);

    // The hand-over of an input buffer starts the input again; its failure returns the buffer.
    Buffer a(200);
    // The 2 lets the first waveInStart, made by the start itself, pass and fails the second, made
    // when the buffer is handed over. This error has its own code, so EALRC_NO_MEMORY is reported
    // and not the general start failure.
    ceWaveTestFailCall("waveInStart", MMSYSERR_NOMEM, 2);
    ASSERT_EQ(ealDevRegisterBuffer(d, &a.info), 0u);
    ASSERT_EQ(ealDevStart(d), 0u);
    ASSERT_TRUE(rec.waitErrors(2));
    EXPECT_EQ(rec.errors()[1], EALRC_NO_MEMORY);
    ASSERT_TRUE(rec.waitBuffers(1));
    EXPECT_EQ(rec.buffers()[0].state, EAL_BUF_RETURNED);
    EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::CaptureTime), 60u);
}

TEST_F(EalWaveFailure, CreationThatCannotMakeItsObjectsLeavesNothingBehind)
{
    // nth selects which creation of that kind fails. For events and mutexes, lack of memory gives
    // EALRC_NO_MEMORY and another error gives EALRC_FAILURE. A failed thread gives EALRC_FAILURE
    // even when memory is the cause.
    struct Case {
        const char* call;
        DWORD error;
        unsigned nth;
        EALRC code;
    } cases[] = {
        {"CreateEvent", ERROR_NOT_ENOUGH_MEMORY, 1, EALRC_NO_MEMORY},  // the command semaphore
        {"CreateEvent", ERROR_ACCESS_DENIED, 3, EALRC_FAILURE},  // the reset-done semaphore
        {"CreateMutex", ERROR_NOT_ENOUGH_MEMORY, 2, EALRC_NO_MEMORY},  // the operation lock
        {"CreateMutex", ERROR_ACCESS_DENIED, 3, EALRC_FAILURE},  // the callback lock
        {"CreateThread", ERROR_NOT_ENOUGH_MEMORY, 1, EALRC_FAILURE},  // the worker
    };
    // Taken with the layer open, so its message thread is part of the baseline.
    const std::size_t threads = ceTestRunningThreadCount();
    EALDevHandle warm = nullptr;  // the first device may create process-wide objects of its own
    ASSERT_EQ(ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &warm, nullptr, nullptr), 0u);
    ASSERT_EQ(ealDevDestroy(&warm), 0u);
    Recorder idle;
    ASSERT_TRUE(idle.waitFor([&] { return ceTestRunningThreadCount() == threads; }));  // its worker has ended
    // Counted only after the warm-up worker has ended, so that nothing it still held gets into the
    // baseline.
    const std::size_t handles = ceTestOpenHandleCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + std::to_string(c.nth));
        ceTestFailCall(c.call, c.error, c.nth);
        // Non-null and non-zero at the start, so that the checks prove the failed create cleared
        // them.
        EALDevHandle d = reinterpret_cast<EALDevHandle>(1);
        EALTaskInfo task{5, 5};
        EXPECT_EQ(ealDevCreate(0, EAL_DEVTYPE_OUTPUT, &d, nullptr, &task), c.code);
        // Disarmed right after the call, before the checks and the next case run.
        ceTestClearFaults();
        EXPECT_EQ(d, nullptr);
        EXPECT_EQ(task.created, 0u);
        EXPECT_EQ(task.taskId, 0u);
        // Whatever was made before the failing object must be closed again. When the third event
        // fails, for instance, two events already exist.
        EXPECT_EQ(ceTestOpenHandleCount(), handles);
        EXPECT_EQ(ceTestRunningThreadCount(), threads);
    }
    // Close would give EALRC_DEVICES_EXIST if a failed create had left an entry.
    EXPECT_EQ(ealClose(), 0u);  // no device entered the table
}

TEST_F(EalWaveFailure, OpeningTheLayerFailsCleanlyWhenItsThreadCannotStart)
{
    // SetUp has already opened the layer. Without this close, ealOpen would find it open and
    // return 0 without making any object.
    ASSERT_EQ(ealClose(), 0u);
    for (const char* call : {"CreateEvent", "CreateThread"}) {
        SCOPED_TRACE(call);
        ceTestFailCall(call, ERROR_NOT_ENOUGH_MEMORY);
        EXPECT_EQ(ealOpen(), EALRC_FAILURE);
        ceTestClearFaults();
        // The wave driver must not stay open behind a failed ealOpen, whichever of the two objects
        // was missing.
        EXPECT_FALSE(ceWaveTestDriverOpen());
        std::uint32_t n;
        EXPECT_EQ(ealQueryDevCount(EAL_DEVTYPE_OUTPUT, &n), EALRC_NOT_OPEN);
    }
    // Neither failure leaves anything that blocks a later open.
    EXPECT_EQ(ealOpen(), 0u);
}
