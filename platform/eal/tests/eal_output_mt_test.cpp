// eal output devices over the wave stand-in on a manual clock: playing, states, stop, reset, close, faults
// and volume.
#include <cstring>
#include <vector>

#include "support/eal_fixture.h"
#include "eal_device.h"
#include "eal_wave_binding.h"

using namespace eal_test;

namespace {

// Gives each test an open layer and an output device on index 0 that is already in state 1. The
// clock is manual, so a handed-over buffer stays at the wave device until ceWaveTestStepOutput
// plays it. A test therefore queues, starts, waits until the expected number of buffers is held,
// steps, and then waits for the callbacks that rec collects.
class EalOutput : public EalTest {
protected:
    void SetUp() override
    {
        EalTest::SetUp();
        ASSERT_EQ(ealOpen(), 0u);
        dev = create(EAL_DEVTYPE_OUTPUT, rec);
        // Waiting here means that the change from 0 to 1 is already recorded when the test body
        // begins, which is why the expected state lists start with {1, 0, 1}.
        openAndWait(dev, rec);
    }
    // The device reports into this recorder, so it must live until tear-down has destroyed the
    // device. Members of the fixture do, because TearDown runs before the destructor.
    Recorder rec;
    Recorder other;  // a second device's callbacks; outlives it (devices go at tear-down)
    EALDevHandle dev = nullptr;
};

}  // namespace

TEST_F(EalOutput, ThreeBuffersPlayExactlyTheirBytesInOrder)
{
    Buffer a(400, 0x11, EAL_BUF_FLAG_REPORT_FULL), b(300, 0x22), c(200, 0x33, EAL_BUF_FLAG_REPORT_FULL);
    // A ramp that wraps after 255 shows bytes moved within the buffer, which a constant fill would
    // hide.
    for (std::size_t i = 0; i < a.bytes.size(); ++i) a.bytes[i] = static_cast<std::uint8_t>(i);
    for (Buffer* x : {&a, &b, &c}) ASSERT_EQ(ealDevRegisterBuffer(dev, &x->info), 0u);
    EXPECT_EQ(a.info.state, EAL_BUF_QUEUED);
    EXPECT_EQ(ealDevRegisterBuffer(dev, &a.info), EALRC_BAD_STATE);  // already queued
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
    // Reaching the active state and handing over the buffers are waited for separately. Stepping
    // before all three are held could play fewer than three.
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 3; }));
    EXPECT_EQ(a.info.state, EAL_BUF_AT_DEVICE);
    EXPECT_EQ(ceWaveTestStepOutput(0, 3), 3u);
    ASSERT_TRUE(rec.waitBuffers(3));
    ASSERT_TRUE(rec.waitState(EAL_STATE_STARVED));

    auto done = rec.buffers();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[0].buffer, &a.info);
    EXPECT_EQ(done[1].buffer, &b.info);
    EXPECT_EQ(done[2].buffer, &c.info);
    EXPECT_EQ(done[0].state, EAL_BUF_RETURNED_FULL);  // flag bit 0 and its whole size played
    EXPECT_EQ(done[1].state, EAL_BUF_RETURNED);  // no flag
    EXPECT_EQ(done[2].state, EAL_BUF_RETURNED_FULL);
    EXPECT_EQ(done[1].done, 300u);

    std::vector<std::uint8_t> expected = a.bytes;
    expected.insert(expected.end(), b.bytes.begin(), b.bytes.end());
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    // The output must be all 900 bytes, 400 + 300 + 200, without a gap or a repeat.
    EXPECT_EQ(ceWaveTestPlayed(0), expected);

    // Each entry begins with the new state and then the one it left: closed to open, open to
    // active, active to starved.
    EXPECT_EQ(rec.states(), (std::vector<StateChange>{{1, 0, 1}, {2, 1, 1}, {3, 2, 0}}));
    EXPECT_TRUE(rec.errors().empty());
}

// takeBack (slot 6) unlinks a queued buffer from any place in the queue; the others still play in order and
// only they come back.
TEST_F(EalOutput, TakeBackUnlinksAQueuedBufferWhereverItIs)
{
    // The queue goes from a b c d to a c d, then c d, then c. Queueing a again gives c a, and this
    // is the order in which the two must play.
    Buffer a(100, 0x11), b(100, 0x22), c(100, 0x33), d(100, 0x44);
    for (Buffer* x : {&a, &b, &c, &d}) ASSERT_EQ(ealDevRegisterBuffer(dev, &x->info), 0u);
    EXPECT_EQ(dev->takeBack(&b.info), EALRC_SUCCESS);  // middle
    EXPECT_EQ(b.info.state, EAL_BUF_NOT_QUEUED);
    EXPECT_EQ(b.info.next, nullptr);
    EXPECT_EQ(b.info.previous, nullptr);
    // The state word decides this: the first call set it to not queued, so the second has nothing
    // to unlink.
    EXPECT_EQ(dev->takeBack(&b.info), EALRC_BAD_STATE);  // no longer queued
    EXPECT_EQ(dev->takeBack(&a.info), EALRC_SUCCESS);  // head
    EXPECT_EQ(dev->takeBack(&d.info), EALRC_SUCCESS);  // tail
    // A buffer taken back can be queued again, behind what is left.
    ASSERT_EQ(ealDevRegisterBuffer(dev, &a.info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 2; }));
    EXPECT_EQ(ceWaveTestStepOutput(0, 2), 2u);
    ASSERT_TRUE(rec.waitBuffers(2));
    ASSERT_TRUE(rec.waitState(EAL_STATE_STARVED));
    auto done = rec.buffers();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].buffer, &c.info);
    EXPECT_EQ(done[1].buffer, &a.info);
    std::vector<std::uint8_t> expected = c.bytes;
    expected.insert(expected.end(), a.bytes.begin(), a.bytes.end());
    EXPECT_EQ(ceWaveTestPlayed(0), expected);
    EXPECT_EQ(b.info.state, EAL_BUF_NOT_QUEUED);
    EXPECT_EQ(d.info.state, EAL_BUF_NOT_QUEUED);
}

TEST_F(EalOutput, StartingEmptyStarvesAndAQueuedBufferMakesItActiveAgain)
{
    // With nothing queued, the device goes from state 1 straight to 3 without passing through
    // active.
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_STARVED));
    Buffer a(100);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &a.info), 0u);
    // The starved device takes the new buffer by itself; no second ealDevStart is needed.
    ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 1; }));
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_STARVED));
    EXPECT_EQ(rec.states(), (std::vector<StateChange>{{1, 0, 1}, {3, 1, 1}, {2, 3, 1}, {3, 2, 0}}));
    EXPECT_TRUE(rec.errors().empty());  // an empty queue at start is starvation, not an error
}

TEST_F(EalOutput, StopEndsInOpenWhileStarvationEndsInStarved)
{
    Buffer a(100), b(100);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &a.info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
    // An active device cannot be closed directly; it has to be stopped or reset first.
    EXPECT_EQ(ealDevClose(dev), EALRC_ACTIVE);
    ASSERT_EQ(ealDevStop(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    EXPECT_TRUE(ceWaveTestIsPaused(0));
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 0u);  // paused: nothing plays
    EXPECT_EQ(ealDevStop(dev), 0u);  // not active: nothing to do

    // A stop whose pause fails leaves the device active; the last buffer then ends it in state 1.
    ASSERT_EQ(ealDevRegisterBuffer(dev, &b.info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
    // Two are held because a stayed at the paused device through the stop and b has now joined it.
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 2; }));
    ceWaveTestFailCall("waveOutPause", MMSYSERR_ERROR);
    // The call returns 0 because it does not report the outcome of the pause. The failure arrives
    // later through the error callback.
    ASSERT_EQ(ealDevStop(dev), 0u);
    ASSERT_TRUE(rec.waitErrors(1));
    EXPECT_EQ(rec.errors()[0], EALRC_WAVE_STOP_FAILED);
    EXPECT_EQ(ceWaveTestStepOutput(0, 2), 2u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    // The stop still counts although its pause failed. Running out of buffers therefore ends in
    // {1, 2, 1} and not in the starved {3, 2, 0}.
    EXPECT_EQ(rec.states().back(), (StateChange{1, 2, 1}));
}

TEST_F(EalOutput, ResetReturnsEveryBufferBeforeItReturns)
{
    Buffer a(100), b(100), c(100);
    for (Buffer* x : {&a, &b, &c}) ASSERT_EQ(ealDevRegisterBuffer(dev, &x->info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 3; }));
    // One buffer has played and two are still at the device, so the reset has both kinds to deal
    // with.
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(rec.waitBuffers(1));
    ASSERT_EQ(ealDevReset(dev), 0u);
    // Read without a wait: the callbacks for b and c must have run by the time ealDevReset
    // returned, and in queue order.
    auto done = rec.buffers();
    ASSERT_EQ(done.size(), 3u);
    EXPECT_EQ(done[1].buffer, &b.info);
    EXPECT_EQ(done[2].buffer, &c.info);
    EXPECT_EQ(done[2].state, EAL_BUF_RETURNED);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    EXPECT_EQ(ceWaveTestHeldBuffers(true, 0), 0u);
}

TEST_F(EalOutput, CloseReturnsQueuedBuffersAndEndsClosed)
{
    Buffer a(100), b(100);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &a.info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
    ASSERT_EQ(ealDevStop(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    ASSERT_EQ(ealDevRegisterBuffer(dev, &b.info), 0u);  // queued while stopped: never handed over
    // Destroy clears the handle it is given when it succeeds, so a copy is passed and dev stays
    // usable. The refused destroy must leave the copy intact, as it is used again below.
    EALDevHandle copy = dev;
    EXPECT_EQ(ealDevDestroy(&copy), EALRC_BAD_STATE);
    EALAudioFormat f{1, 11025, 16, 1};
    EXPECT_EQ(ealDevOpen(dev, &f, 0), EALRC_BAD_STATE);
    ASSERT_EQ(ealDevClose(dev), 0u);
    // Both buffers are back when close returns: a from the paused wave device and b from the
    // queue.
    auto done = rec.buffers();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0].state, EAL_BUF_RETURNED);
    EXPECT_EQ(done[1].state, EAL_BUF_RETURNED);
    ASSERT_TRUE(rec.waitState(EAL_STATE_CLOSED));
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
    EXPECT_EQ(ealDevDestroy(&copy), 0u);
    EXPECT_EQ(copy, nullptr);
    // The fixture's list still holds the handle destroyed above. It is emptied so that tear-down
    // does not destroy the device again.
    devices.clear();
}

TEST_F(EalOutput, BadFormatsAndASecondOpenOfTheIndexReachTheErrorCallback)
{
    EALDevHandle d2 = create(EAL_DEVTYPE_OUTPUT, other);
    EALAudioFormat bits12{1, 11025, 12, 1}, tag2{2, 11025, 16, 1}, good{1, 11025, 16, 1};
    // These opens return 0 even though each one fails, because the result comes through the error
    // callback. Waiting for each error before the next open keeps their order fixed.
    ASSERT_EQ(ealDevOpen(d2, &bits12, 0), 0u);
    ASSERT_TRUE(other.waitErrors(1));
    ASSERT_EQ(ealDevOpen(d2, &tag2, 0), 0u);
    ASSERT_TRUE(other.waitErrors(2));
    ASSERT_EQ(ealDevOpen(d2, &good, 0), 0u);  // index 0 is open through `dev`
    ASSERT_TRUE(other.waitErrors(3));
    EXPECT_EQ(other.errors(), (std::vector<std::uintptr_t>{EALRC_BAD_FORMAT, EALRC_BAD_FORMAT, EALRC_DEVICE_IN_USE}));
    EXPECT_TRUE(other.states().empty());
    // Start, unlike open, checks the state in the call itself and returns the code directly.
    EXPECT_EQ(ealDevStart(d2), EALRC_DEVICE_NOT_OPEN);
}

TEST_F(EalOutput, ABufferTheWaveDeviceRefusesComesBackAtOnce)
{
    // The fault hits a single write, so only a is refused. It is returned and not tried again.
    ceWaveTestFailCall("waveOutWrite", MMSYSERR_NOMEM);
    Buffer a(100), b(100);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &a.info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitBuffers(1));
    ASSERT_TRUE(rec.waitErrors(1));
    EXPECT_EQ(rec.buffers()[0].state, EAL_BUF_RETURNED);
    EXPECT_EQ(rec.errors()[0], EALRC_NO_MEMORY);
    // The device stays started after the refusal, so b is handed over without another start.
    ASSERT_EQ(ealDevRegisterBuffer(dev, &b.info), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 1; }));
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(rec.waitBuffers(2));
}

TEST_F(EalOutput, CompletionsThatCannotBePostedStillReturnTheirBuffers)
{
    Buffer a(100), b(100), c(100);
    for (Buffer* x : {&a, &b, &c}) ASSERT_EQ(ealDevRegisterBuffer(dev, &x->info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(true, 0) == 3; }));
    // Three failures cover all three completions: one from the step below and two from the reset.
    // A buffer lost here would leave the reset waiting.
    eal::testFailCompletionPosts(3);
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(rec.waitBuffers(1));
    ASSERT_EQ(ealDevReset(dev), 0u);  // returns: the buffers reset at the device came back too
    EXPECT_EQ(rec.buffers().size(), 3u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    ASSERT_EQ(ealDevClose(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_CLOSED));
    // Zero disarms failures that were not used up, so that they cannot reach the next test.
    eal::testFailCompletionPosts(0);
}

TEST_F(EalOutput, CloseReturnsEvenWhenTheResetFails)
{
    ceWaveTestFailCall("waveOutReset", MMSYSERR_ERROR);
    // Close returns 0 although the reset it needs has failed. The device stays in state 1 with its
    // wave device open, and the error is already recorded when the call returns.
    ASSERT_EQ(ealDevClose(dev), 0u);
    EXPECT_EQ(rec.errors(), (std::vector<std::uintptr_t>{EALRC_WAVE_RESET_FAILED}));
    EXPECT_EQ(rec.states().back().newState, EAL_STATE_OPEN);
    EXPECT_TRUE(ceWaveTestIsOpen(true, 0));
    // The fault was used up by the first attempt, so the same call now goes through.
    ASSERT_EQ(ealDevClose(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_CLOSED));
}

TEST_F(EalOutput, VolumePercentIsSetOnBothChannelsAndReadBack)
{
    std::uint32_t v = 50;
    ASSERT_EQ(ealMixSetVolume(0, EAL_DEVTYPE_OUTPUT, &v), 0u);
    EXPECT_EQ(v, 50u);
    // 65535 * 50 / 100 is 32767, or 0x7FFF, once for each 16-bit channel. The percent still comes
    // back as 50, although 32767 * 100 / 65535 cut to a whole number would give 49.
    EXPECT_EQ(ceWaveTestVolume(0), 0x7FFF7FFFu);
    v = 101;
    // 101 is just past the range and is refused before the wave volume is touched.
    EXPECT_EQ(ealMixSetVolume(0, EAL_DEVTYPE_OUTPUT, &v), EALRC_BAD_STATE);
    EXPECT_EQ(ceWaveTestVolume(0), 0x7FFF7FFFu);
    EXPECT_EQ(ealMixSetVolume(0, EAL_DEVTYPE_OUTPUT, nullptr), 0u);
    // v is still 101 here, so the index is checked ahead of the range.
    EXPECT_EQ(ealMixSetVolume(1, EAL_DEVTYPE_OUTPUT, &v), EALRC_BAD_INDEX);
    v = 20;
    EXPECT_EQ(ealMixSetVolume(0, EAL_DEVTYPE_INPUT, &v), EALRC_DEVICE_NOT_OPEN);  // no input device open
    ASSERT_EQ(ealDevClose(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_CLOSED));
    // The volume can only be set while a device on that index is open, so the call that worked
    // before is refused after the close.
    EXPECT_EQ(ealMixSetVolume(0, EAL_DEVTYPE_OUTPUT, &v), EALRC_DEVICE_NOT_OPEN);
}

TEST_F(EalOutput, StopResetAndCloseInARowCloseTheDevice)
{
    // The reset leaves state 1 before it returns, and a signal left over from a command the worker ran once
    // more never ends a later wait early.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Buffer a(100);
        ASSERT_EQ(ealDevRegisterBuffer(dev, &a.info), 0u);
        ASSERT_EQ(ealDevStart(dev), 0u);
        ASSERT_TRUE(rec.waitState(EAL_STATE_ACTIVE));
        // There is no wait between stop, reset and close, so each call has to cope with whatever
        // the worker has reached from the one before. Repeating the round gives different timings
        // a chance to occur.
        EXPECT_EQ(ealDevStop(dev), 0u);
        EXPECT_EQ(ealDevReset(dev), 0u);
        EXPECT_EQ(a.info.state, EAL_BUF_RETURNED);
        ASSERT_EQ(ealDevClose(dev), 0u);
        ASSERT_TRUE(rec.waitState(EAL_STATE_CLOSED));
        // Opening again puts the device back in state 1 for the next round. Buffer a dies with
        // this round, which is fine because the reset has already returned it.
        openAndWait(dev, rec);
    }
}
