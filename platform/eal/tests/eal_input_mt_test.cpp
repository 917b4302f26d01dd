// eal input devices over the wave stand-in on a manual clock: capture from a file, stop in the middle of a
// buffer, the capture-time setting, the input gain, and capture while completions cannot be posted.
#include <atomic>
#include <cstring>
#include <vector>

#include "ce/errors.h"
#include "eal_wave_binding.h"
#include "support/eal_fixture.h"

using namespace eal_test;

namespace {

class EalInput : public EalTest {
protected:
    void SetUp() override
    {
        EalTest::SetUp();
        samples.resize(4000);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 13 + 1);
        writeWav(dir + "/in.wav", 1, 11025, 16, samples);
        ceWaveTestSetInputPath(dir + "/in.wav");
        ASSERT_EQ(ealOpen(), 0u);
        dev = create(EAL_DEVTYPE_INPUT, rec);
        openAndWait(dev, rec);
    }
    std::vector<std::uint8_t> samples;
    Recorder rec;
    EALDevHandle dev = nullptr;
};

}  // namespace

TEST_F(EalInput, CaptureDeliversTheFilesSamplesAndHoldsTheCaptureTime)
{
    EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::CaptureTime), 60u);
    Buffer a(2000, 0, EAL_BUF_FLAG_REPORT_FULL), b(2000, 0, EAL_BUF_FLAG_REPORT_FULL);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &a.info), 0u);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &b.info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(false, 0) == 2; }));
    EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::CaptureTime), 0u);
    ceWaveTestAdvance(200);  // 4410 bytes: both buffers full
    ASSERT_TRUE(rec.waitBuffers(2));
    auto done = rec.buffers();
    EXPECT_EQ(done[0].buffer, &a.info);
    EXPECT_EQ(done[0].state, EAL_BUF_RETURNED_FULL);
    EXPECT_EQ(done[1].done, 2000u);
    EXPECT_EQ(std::memcmp(a.bytes.data(), samples.data(), 2000), 0);
    EXPECT_EQ(std::memcmp(b.bytes.data(), samples.data() + 2000, 2000), 0);
    ASSERT_TRUE(rec.waitState(EAL_STATE_STARVED));
    ASSERT_EQ(ealDevStop(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::CaptureTime), 60u);
}

TEST_F(EalInput, StopInTheMiddleOfABufferReturnsItPartFilled)
{
    Buffer a(2000, 0xEE, EAL_BUF_FLAG_REPORT_FULL), b(2000, 0xEE);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &a.info), 0u);
    ASSERT_EQ(ealDevRegisterBuffer(dev, &b.info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    ASSERT_TRUE(rec.waitFor([] { return ceWaveTestHeldBuffers(false, 0) == 2; }));
    ceWaveTestAdvance(20);  // 441 bytes, 440 of whole samples
    ASSERT_EQ(ealDevStop(dev), 0u);
    ASSERT_TRUE(rec.waitState(EAL_STATE_OPEN));
    ASSERT_TRUE(rec.waitBuffers(1));
    auto done = rec.buffers();
    EXPECT_EQ(done[0].buffer, &a.info);
    EXPECT_EQ(done[0].done, 440u);
    EXPECT_EQ(done[0].state, EAL_BUF_RETURNED);  // flag bit 0, but not its whole size
    EXPECT_EQ(std::memcmp(a.bytes.data(), samples.data(), 440), 0);
    EXPECT_EQ(a.bytes[440], 0xEE);
    EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::CaptureTime), 60u);
    ASSERT_EQ(ealDevReset(dev), 0u);  // b comes back untouched
    ASSERT_EQ(rec.buffers().size(), 2u);
    EXPECT_EQ(rec.buffers()[1].buffer, &b.info);
    EXPECT_EQ(rec.buffers()[1].state, EAL_BUF_RETURNED);
}

TEST_F(EalInput, GainPercentIsSentToTheDriver)
{
    struct Case {
        std::uint32_t percent, gain;
    } cases[] = {{100, 127}, {0, 0}, {50, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        std::uint32_t v = c.percent;
        ASSERT_EQ(ealMixSetVolume(0, EAL_DEVTYPE_INPUT, &v), 0u);
        EXPECT_EQ(ceWaveTestDriverValue(CeWaveDriverValue::InputGain), c.gain);
        EXPECT_EQ(ceWaveTestDriverLog().back().command, WAV1_SET_INPUT_GAIN);
    }
    std::size_t requests = ceWaveTestDriverLog().size();
    std::uint32_t v = 101;
    EXPECT_EQ(ealMixSetVolume(0, EAL_DEVTYPE_INPUT, &v), EALRC_BAD_STATE);
    EXPECT_EQ(ceWaveTestDriverLog().size(), requests);  // nothing sent
    ceWaveTestFailCall("DeviceIoControl", ERROR_NOT_SUPPORTED);
    v = 10;
    EXPECT_EQ(ealMixSetVolume(0, EAL_DEVTYPE_INPUT, &v), EALRC_FAILURE);
}

// A completion that cannot be posted is handled on the wave device's thread, which takes the queue lock. The
// worker hands the next buffer over under that lock and starts wave input for it: that start must not wait
// for the device's pending callbacks, or both threads wait for each other.
TEST_F(EalInput, CaptureGoesOnWhileCompletionsCannotBePosted)
{
    ceWaveTestSetPacing(CeWavePacing::Fast);  // every buffer is full as soon as the device has it
    eal::testFailCompletionPosts(1000);
    constexpr std::size_t kWanted = 40;
    std::atomic<std::size_t> returned{0};
    std::vector<std::uint8_t> captured;  // what the first eight buffers brought back
    rec.onBufDone = [&](EALBufInfo* b) {
        std::size_t n = ++returned;
        if (n <= 8)
            captured.insert(captured.end(), static_cast<std::uint8_t*>(b->data),
                            static_cast<std::uint8_t*>(b->data) + b->done);
        if (n > kWanted - 4) return;
        b->state = EAL_BUF_NOT_QUEUED;
        ealDevRegisterBuffer(dev, b);
    };
    std::vector<Buffer> buffers;
    buffers.reserve(4);
    for (int i = 0; i < 4; ++i) buffers.emplace_back(500);
    for (Buffer& b : buffers) ASSERT_EQ(ealDevRegisterBuffer(dev, &b.info), 0u);
    ASSERT_EQ(ealDevStart(dev), 0u);
    EXPECT_TRUE(rec.waitBuffers(kWanted));
    auto done = rec.buffers();
    ASSERT_GE(done.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {  // in the order the buffers were lent
        EXPECT_EQ(done[i].buffer, &buffers[i % 4].info) << i;
        EXPECT_EQ(done[i].done, 500u) << i;
    }
    EXPECT_EQ(captured, samples);  // the file's 4000 bytes
    EXPECT_TRUE(rec.errors().empty());
    ASSERT_EQ(ealDevStop(dev), 0u);
    ASSERT_EQ(ealDevReset(dev), 0u);
    eal::testFailCompletionPosts(0);
}
