// Tests of the "dev" output driver stepped by hand through the wave-output stand-in: buffers, spare,
// preroll, marks per buffer, pause and unpause, reset and close.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ce/byte_order.h"
#include "ce/wave_test.h"
#include "eal/eal.h"
#include "support/temp_dir.h"
#include "tts/host/audio_driver.h"
#include "tts/base/host_alloc.h"
#include "tts/host/audio_format_registry.h"
#include "tts/host/audio_stream.h"
#include "tts/host/audio_stream_thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits (generously) until `done` holds; false on time-out.
bool eventually(const std::function<bool()>& done, int ms = 5000)
{
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Marks {
    std::mutex lock;
    std::vector<std::uint32_t> seen;
    std::vector<std::uint32_t> get()
    {
        std::lock_guard<std::mutex> g(lock);
        return seen;
    }
    static void callback(std::uint32_t h, void* data)
    {
        auto* m = static_cast<Marks*>(data);
        std::lock_guard<std::mutex> g(m->lock);
        m->seen.push_back(h);
    }
};

// Samples 1, 2, 3, ... from `from`.
std::vector<std::int32_t> ramp(std::int32_t from, std::size_t n)
{
    std::vector<std::int32_t> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = from + std::int32_t(k);
    return v;
}

// The 16-bit samples in the bytes the device played.
std::vector<std::int32_t> played()
{
    std::vector<std::uint8_t> b = ceWaveTestPlayed(0);
    std::vector<std::int32_t> out;
    for (std::size_t k = 0; k + 1 < b.size(); k += 2) out.push_back(static_cast<std::int16_t>(ce::readLe16(&b[k])));
    return out;
}

class DevDriverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ceWaveTestReset();
        ceWaveTestSetOutputPath(dir.file("out.wav"));
        ceWaveTestSetPacing(CeWavePacing::Manual);
        ASSERT_EQ(ealOpen(), EALRC_SUCCESS);
    }
    void TearDown() override
    {
        stopStepping();
        ealClose();
        ceWaveTestReset();
    }
    // Configures `s` for device 0; the format check's result.
    int configure(AudioStream& s, std::int32_t n, std::int32_t size, std::int32_t p = 0, std::int32_t ps = 0,
                  std::uint32_t rate = 0, const char* name = "0")
    {
        std::uint32_t bits = 0;
        std::int32_t code = 0;
        return s.setFormat(name, &rate, &bits, &code, &n, &size, &p, &ps);
    }
    UINT held()
    {
        ceWaveTestSync();
        return ceWaveTestHeldBuffers(true, 0);
    }
    // The device's worker hands buffers over on its own thread: true once the device holds `n` buffers
    // (for 0: still none after a pause in which a faulty hand-over would have arrived).
    bool holds(UINT n)
    {
        if (n == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return held() == 0;
        }
        return eventually([&] { return held() == n; });
    }
    // Plays every buffer the device gets, on a thread of its own, until stopped.
    void startStepping()
    {
        stepping = true;
        stepper = std::thread([this] {
            while (stepping.load()) {
                if (ceWaveTestIsOpen(true, 0) && !ceWaveTestIsPaused(0)) ceWaveTestStepOutput(0, 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    void stopStepping()
    {
        stepping = false;
        if (stepper.joinable()) stepper.join();
    }
    // Closes `s` while every buffer the device gets is played; the close's result.
    int closeWhileStepping(AudioStream& s)
    {
        startStepping();
        int r = s.close(0);
        stopStepping();
        return r;
    }

    host_test::TempDir dir;
    std::atomic<bool> stepping{false};
    std::thread stepper;
};

TEST_F(DevDriverTest, FormatCheckRefusals)
{
    struct Case {
        const char* name;
        std::int32_t n, size, p, ps;
        std::uint32_t rate;
        const char* device;
        int accepted;
    } cases[] = {
        {"defaults", 10, 2200, 0, 2200, 0, "0", 1},
        {"one buffer", 1, 2200, 0, 0, 0, "0", 0},
        {"buffer of 219 bytes", 10, 219, 0, 0, 0, "0", 0},
        {"preroll buffers of 200 bytes", 10, 2200, 2, 200, 0, "0", 0},
        {"negative preroll", 10, 2200, -1, 2200, 0, "0", 0},
        {"8000 Hz never offered", 10, 2200, 0, 0, 8000, "0", 0},
        {"22050 Hz", 10, 2200, 0, 0, 22050, "0", 0},
        {"device 12", 10, 2200, 0, 0, 0, "12", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioStream s;
        EXPECT_EQ(configure(s, c.n, c.size, c.p, c.ps, c.rate, c.device), c.accepted);
        EXPECT_EQ(s.driver, devAudioDriver());
        if (c.accepted) {
            EXPECT_EQ(s.sampleRate, 11025u);
        }
    }
}

TEST_F(DevDriverTest, FullBuffersAreLentAndPlayedSampleExact)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 3, 220), 1);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(1, 250);
    ASSERT_EQ(s.write(v.data(), 250), 1);  // two full buffers of 110 samples and 30 in the third
    EXPECT_TRUE(holds(2));
    ASSERT_EQ(s.flush(), 1);
    EXPECT_TRUE(holds(3));
    EXPECT_EQ(ceWaveTestStepOutput(0, 3), 3u);
    ASSERT_EQ(s.close(0), 1);
    EXPECT_EQ(played(), v);
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
}

// The starvation notice of the last played buffer races with the close's stop step and its "open"
// report; in whatever order they come, the close returns. Many rounds, since an order that lost the
// "open" report (and hung the close) shows only now and then.
TEST_F(DevDriverTest, CloseRightAfterTheLastBufferPlayedReturnsEveryTime)
{
    std::vector<std::int32_t> v = ramp(1, 220);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        AudioStream s;
        ASSERT_EQ(configure(s, 2, 220), 1);
        ASSERT_EQ(s.open(), 1);
        ASSERT_EQ(s.write(v.data(), 220), 1);
        ASSERT_TRUE(holds(2));
        ASSERT_EQ(ceWaveTestStepOutput(0, 2), 2u);
        ASSERT_EQ(s.close(0), 1);
        ASSERT_FALSE(ceWaveTestIsOpen(true, 0));
    }
}

TEST_F(DevDriverTest, MarksAreReportedAfterTheirBuffersDoneCallback)
{
    AudioStream s;
    Marks marks;
    ASSERT_EQ(configure(s, 3, 220), 1);
    s.setIndexCallback(&Marks::callback, &marks);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(1, 220);
    ASSERT_EQ(s.insertIndex(1, nullptr), 1);
    ASSERT_EQ(s.write(v.data(), 110), 1);  // buffer 0 full and lent, carrying mark 1
    ASSERT_EQ(s.insertIndex(2, nullptr), 1);
    ASSERT_EQ(s.write(v.data() + 110, 50), 1);  // buffer 1 being filled, carrying mark 2
    ASSERT_EQ(s.insertIndex(3, nullptr), 1);  // arrives while buffer 1 is being filled
    ASSERT_EQ(s.write(v.data() + 160, 60), 1);  // buffer 1 full and lent, carrying marks 2 and 3
    EXPECT_TRUE(holds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(marks.get().empty());
    ASSERT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(eventually([&] { return marks.get().size() >= 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(marks.get(), (std::vector<std::uint32_t>{1}));
    ASSERT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(eventually([&] { return marks.get().size() >= 3; }));
    EXPECT_EQ(marks.get(), (std::vector<std::uint32_t>{1, 2, 3}));
    ASSERT_EQ(s.close(0), 1);
    EXPECT_EQ(played(), v);
}

TEST_F(DevDriverTest, PrerollHoldsBuffersUntilTheLastPrerollBufferIsFull)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 2, 220, 3, 220), 1);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(100, 400);
    ASSERT_EQ(s.write(v.data(), 220), 1);  // two preroll buffers full: held back
    EXPECT_TRUE(holds(0));
    ASSERT_EQ(s.write(v.data() + 220, 110), 1);  // the third: all three lent in order
    EXPECT_TRUE(holds(3));
    ASSERT_EQ(s.write(v.data() + 330, 70), 1);
    ASSERT_EQ(s.flush(), 1);
    EXPECT_TRUE(holds(4));
    ASSERT_EQ(closeWhileStepping(s), 1);
    EXPECT_EQ(played(), v);
}

TEST_F(DevDriverTest, FlushReleasesThePreroll)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 2, 220, 3, 220), 1);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(1, 150);
    ASSERT_EQ(s.write(v.data(), 150), 1);  // one preroll buffer held, 40 samples in the next
    EXPECT_TRUE(holds(0));
    ASSERT_EQ(s.flush(), 1);
    EXPECT_TRUE(holds(2));
    EXPECT_EQ(ceWaveTestStepOutput(0, 2), 2u);
    ASSERT_EQ(s.close(0), 1);
    EXPECT_EQ(played(), v);
}

// A flush that finds no buffer being filled (nothing written yet) sends nothing and leaves the preroll
// running: the next full preroll buffer is still held back.
TEST_F(DevDriverTest, FlushBeforeAnyWriteKeepsThePreroll)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 2, 220, 3, 220), 1);
    ASSERT_EQ(s.open(), 1);
    ASSERT_EQ(s.flush(), 1);
    std::vector<std::int32_t> v = ramp(1, 330);
    ASSERT_EQ(s.write(v.data(), 220), 1);  // two preroll buffers full: held back
    EXPECT_TRUE(holds(0));
    ASSERT_EQ(s.write(v.data() + 220, 110), 1);  // the third ends the preroll
    EXPECT_TRUE(holds(3));
    EXPECT_EQ(ceWaveTestStepOutput(0, 3), 3u);
    ASSERT_EQ(s.close(0), 1);
    EXPECT_EQ(played(), v);
}

// The buffers held for the preroll are lent by the close when nothing else released them, and the close
// returns once they have played.
TEST_F(DevDriverTest, CloseWithHeldPrerollBuffersReturns)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 2, 220, 3, 220), 1);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(1, 220);
    ASSERT_EQ(s.write(v.data(), 220), 1);  // exactly two preroll buffers: held, the next one empty
    EXPECT_TRUE(holds(0));
    // The flush sends nothing; the close must not wait for held buffers for ever.
    ASSERT_EQ(closeWhileStepping(s), 1);
    EXPECT_EQ(played(), v);
}

// With every buffer lent, the spare takes the samples; when it fills up the writer waits for a returned
// buffer and moves the spare's samples there. The spare itself never reaches the device.
TEST_F(DevDriverTest, FullSpareWaitsForAReturnedBuffer)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 2, 220), 1);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(1, 401);
    std::atomic<int> result{-1};
    std::thread writer([&] { result = s.write(v.data(), 400); });
    ASSERT_TRUE(holds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(result.load(), -1);  // the spare is full: waiting
    ASSERT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    writer.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_TRUE(holds(2));
    // The drain's last sample moves the spare's 70 samples into the next returned buffer.
    ASSERT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_EQ(s.write(v.data() + 400, 1), 1);
    ASSERT_EQ(s.flush(), 1);
    ASSERT_EQ(closeWhileStepping(s), 1);
    EXPECT_EQ(played(), v);
}

TEST_F(DevDriverTest, NextWriteMovesTheSpareIntoAReturnedBufferFirst)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 2, 220), 1);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(1, 300);
    ASSERT_EQ(s.write(v.data(), 250), 1);  // both buffers lent, 30 samples in the spare
    EXPECT_TRUE(holds(2));
    ASSERT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_EQ(s.write(v.data() + 250, 50), 1);
    ASSERT_EQ(s.flush(), 1);
    ASSERT_EQ(closeWhileStepping(s), 1);
    EXPECT_EQ(played(), v);
}

TEST_F(DevDriverTest, PauseAndUnpauseLendTheListedBuffersAgainInOrder)
{
    AudioStream s;
    Marks marks;
    ASSERT_EQ(configure(s, 3, 220), 1);
    s.setIndexCallback(&Marks::callback, &marks);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(1, 330);
    for (std::uint32_t b = 0; b < 3; ++b) {
        ASSERT_EQ(s.insertIndex(10 + b, nullptr), 1);
        ASSERT_EQ(s.write(v.data() + 110 * b, 110), 1);
    }
    EXPECT_TRUE(holds(3));
    ASSERT_EQ(ceWaveTestStepOutput(0, 1), 1u);
    ASSERT_TRUE(eventually([&] { return marks.get().size() == 1; }));
    ASSERT_EQ(s.pause(1), 1);  // the device is stopped and closed; buffers 1 and 2 stay listed
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
    std::int32_t more[] = {7};
    EXPECT_EQ(s.write(more, 1), 2);  // busy while paused
    EXPECT_EQ(marks.get(), (std::vector<std::uint32_t>{10}));
    ASSERT_EQ(s.pause(0), 1);
    EXPECT_TRUE(holds(2));
    EXPECT_EQ(ceWaveTestStepOutput(0, 2), 2u);
    ASSERT_TRUE(eventually([&] { return marks.get().size() == 3; }));
    EXPECT_EQ(marks.get(), (std::vector<std::uint32_t>{10, 11, 12}));
    ASSERT_EQ(s.close(0), 1);
    // The device's latest stream is the one opened by the unpause: buffers 1 and 2, in the order first lent.
    EXPECT_EQ(played(), std::vector<std::int32_t>(v.begin() + 110, v.end()));
    EXPECT_EQ(marks.get().size(), 3u);
}

TEST_F(DevDriverTest, PauseBeforeOpenTakesEffectAtTheOpenAndCanBeUndone)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 3, 220), 1);
    ASSERT_EQ(s.pause(1), 1);  // closed: recorded only
    ASSERT_EQ(s.open(), 1);
    EXPECT_TRUE(s.paused);
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));  // the open paused the device at once
    std::vector<std::int32_t> v = ramp(1, 110);
    EXPECT_EQ(s.write(v.data(), 110), 2);  // busy while paused
    ASSERT_EQ(s.pause(0), 1);  // the unpause is accepted and clears the flag
    EXPECT_FALSE(s.paused);
    ASSERT_EQ(s.write(v.data(), 110), 1);
    ASSERT_EQ(closeWhileStepping(s), 1);
    EXPECT_EQ(played(), v);
}

// A pause while the preroll still holds buffers back: the unpause leaves them held (they were never lent),
// so each is lent exactly once when the preroll ends, and every sample plays once, in order.
TEST_F(DevDriverTest, UnpauseDuringThePrerollKeepsHeldBuffersHeld)
{
    AudioStream s;
    Marks marks;
    ASSERT_EQ(configure(s, 2, 220, 3, 220), 1);
    s.setIndexCallback(&Marks::callback, &marks);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(1, 400);
    ASSERT_EQ(s.insertIndex(1, nullptr), 1);
    ASSERT_EQ(s.write(v.data(), 160), 1);  // preroll buffer 0 held with mark 1, 50 samples in buffer 1
    EXPECT_TRUE(holds(0));
    ASSERT_EQ(s.pause(1), 1);
    ASSERT_EQ(s.pause(0), 1);
    EXPECT_TRUE(holds(0));  // still held back
    ASSERT_EQ(s.insertIndex(2, nullptr), 1);
    ASSERT_EQ(s.write(v.data() + 160, 170), 1);  // buffers 1 and 2 full: the preroll ends, 0, 1, 2 lent
    EXPECT_TRUE(holds(3));
    ASSERT_EQ(s.write(v.data() + 330, 70), 1);
    ASSERT_EQ(s.flush(), 1);
    EXPECT_TRUE(holds(4));
    ASSERT_EQ(closeWhileStepping(s), 1);
    EXPECT_EQ(played(), v);
    EXPECT_EQ(marks.get(), (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(DevDriverTest, ResetDropsMarksOfBuffersNotPlayed)
{
    AudioStream s;
    Marks marks;
    ASSERT_EQ(configure(s, 3, 220), 1);
    s.setIndexCallback(&Marks::callback, &marks);
    ASSERT_EQ(s.open(), 1);
    std::vector<std::int32_t> v = ramp(1, 200);
    ASSERT_EQ(s.insertIndex(1, nullptr), 1);
    ASSERT_EQ(s.write(v.data(), 110), 1);  // lent with mark 1
    ASSERT_EQ(s.insertIndex(2, nullptr), 1);
    ASSERT_EQ(s.write(v.data() + 110, 50), 1);  // being filled with mark 2
    ASSERT_EQ(s.insertIndex(3, nullptr), 1);  // waiting for the next write
    EXPECT_TRUE(holds(1));
    ASSERT_EQ(s.reset(), 1);
    EXPECT_TRUE(holds(0));
    // Mark 1 rode a buffer that was never played: the reset hands it back through the done callback, which
    // frees it without its mark; 2 and 3 are dropped with the rest. No mark is ever reported.
    ASSERT_EQ(s.close(0), 1);  // nothing is lent any more: the close does not wait
    EXPECT_EQ(marks.get(), (std::vector<std::uint32_t>{}));
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
}

// Buffer counts and sizes are this stream's own from its open on: another stream's format check does not
// change them.
TEST_F(DevDriverTest, AnotherStreamsFormatCheckDoesNotChangeAnOpenStream)
{
    AudioStream a;
    ASSERT_EQ(configure(a, 3, 220), 1);
    ASSERT_EQ(a.open(), 1);
    AudioStream b;
    ASSERT_EQ(configure(b, 2, 4400, 4, 880), 1);
    std::vector<std::int32_t> v = ramp(1, 330);
    ASSERT_EQ(a.write(v.data(), 330), 1);
    EXPECT_TRUE(holds(3));
    EXPECT_EQ(ceWaveTestStepOutput(0, 3), 3u);
    ASSERT_EQ(a.close(0), 1);
    EXPECT_EQ(played(), v);
}

TEST_F(DevDriverTest, OpenFailsCleanlyWhenTheDeviceCannotOpen)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 3, 220), 1);
    ceWaveTestFailCall("waveOutOpen", MMSYSERR_ALLOCATED);
    EXPECT_EQ(s.open(), 0);
    EXPECT_EQ(s.state(), kStreamClosed);
    EXPECT_EQ(s.driverStatus, nullptr);
    ceWaveTestClearFaults();
    ASSERT_EQ(s.open(), 1);
    ASSERT_EQ(s.close(0), 1);
}

// Every allocation of the open that fails undoes what was made: the stream stays closed without a status
// record, and a later open works.
TEST_F(DevDriverTest, OpenUndoesEverythingWhenAnAllocationFails)
{
    AudioStream s;
    ASSERT_EQ(configure(s, 3, 220, 2, 220), 1);
    int opened = 0;
    for (int k = 0; k < 40 && !opened; ++k) {
        SCOPED_TRACE(k);
        tts::host::hostFailAllocationsAfter(k);
        opened = s.open();
        tts::host::hostFailAllocationsAfter(-1);
        if (!opened) {
            EXPECT_EQ(s.state(), kStreamClosed);
            EXPECT_EQ(s.driverStatus, nullptr);
            EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
        }
    }
    ASSERT_EQ(opened, 1);
    ASSERT_EQ(s.close(0), 1);
}

// The whole path: a stream thread of a registry entry writes through the "dev" driver to a device that
// plays as fast as buffers come; every mark is reported once, in order, and the samples arrive exactly.
TEST_F(DevDriverTest, StreamThreadPlaysThroughTheDeviceWithMarksInOrder)
{
    ceWaveTestSetPacing(CeWavePacing::Fast);
    AudioFormatRegistry registry;
    AudioFormat f{0, 0, 0, "0", 4, 440, 2, 440};
    AudioFormatEntry* e = nullptr;
    ASSERT_EQ(registry.create(&f, &e), 0);
    EXPECT_EQ(f.sampleRate, 11025u);
    Marks marks;
    ASSERT_EQ(e->thread->setIndexCallback(&Marks::callback, &marks), 1);
    ASSERT_EQ(e->thread->open(), 1);
    std::vector<std::int32_t> v = ramp(-3000, 6000);
    for (std::uint32_t k = 0; k < 6; ++k) {
        ASSERT_TRUE(e->thread->insertIndex(k + 1));
        ASSERT_EQ(e->thread->write(v.data() + 1000 * k, 1000), 1);
    }
    ASSERT_EQ(e->thread->close(), 1);
    EXPECT_EQ(marks.get(), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    std::vector<std::int32_t> p = played();
    ASSERT_EQ(p.size(), v.size());
    for (std::size_t k = 0; k < v.size(); ++k) ASSERT_EQ(p[k], v[k]) << "sample " << k;
    registry.release(e);
}

}  // namespace
