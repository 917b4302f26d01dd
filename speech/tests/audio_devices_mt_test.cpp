// Capture and playback devices over the audio layer and the wave stand-in: captured samples reach the
// recogniser and a copy buffer, playback waits for the end, a busy output device is retried, and bad
// volume maps are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "ce/wave_test.h"
#include "ce_testing/temp_env.h"
#include "services/audio_devices.h"
#include "support/fake_engine.h"

namespace {

using speech::test::FakeEngine;

class Devices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ceWaveTestReset();
        ceWaveTestSetPacing(CeWavePacing::Fast);
        ceWaveTestSetOutputPath(dir.path() + "/out.wav");
    }
    void TearDown() override
    {
        ceWaveTestClearFaults();
        ceWaveTestReset();
    }
    ce::test::TempDir dir;
    // With CE_ROOT on the temporary directory, a device path such as \good.map finds the file the
    // test wrote there. This member must stay below dir, whose path its initialiser reads.
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    FakeEngine engine;
};

TEST_F(Devices, RecorderDefaultsWithoutAttributes)
{
    CAudioRecorder recorder;
    ASSERT_EQ(recorder.Initialize(0, nullptr), 0);
    // Null attributes select the defaults: 22 buffers of 2200 bytes, 48400 bytes in all.
    EXPECT_EQ(recorder.BufferCount(), 22u);
    EXPECT_EQ(recorder.BufferSize(), 2200u);
    EXPECT_EQ(recorder.Volume(), 50);
    EXPECT_EQ(recorder.Initialize(0, nullptr), 0);  // a second call
}

TEST_F(Devices, CapturedSamplesReachTheRecognizerAndTheCopyBuffer)
{
    std::vector<std::uint8_t> input(22050);
    // The values step by 7 and wrap at 256. Losing one 2200-byte buffer would shift them by 2200 *
    // 7 mod 256 = 40, which the comparison with the copy would notice.
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<std::uint8_t>(i * 7);
    ceWaveTestSetInputData(input);
    _AudioAttrs attrs{};
    attrs.ulMask = kAudioRecBufSize | kAudioRecBufCount | kAudioRecVolume;
    attrs.RecBufSize = 2200;
    attrs.RecBufCount = 4;
    attrs.RecVolume = 60;
    CAudioRecorder recorder;
    ASSERT_EQ(recorder.Initialize(0, &attrs), 0);
    std::vector<std::uint8_t> copy(3000, 0);
    ASSERT_EQ(recorder.Start(copy.data(), static_cast<std::uint32_t>(copy.size())), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Samples arrive while this thread waits, so the test polls. The deadline turns a stalled
    // capture into a failed check instead of a hang.
    while (FakeEngine::enqueued() < input.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::uint32_t copied = 0;
    ASSERT_EQ(recorder.Stop(&copied), 0);
    // The input is ten buffers of 2200 bytes and 50 bytes more, so the total can run past it and
    // an exact count would be too strict.
    EXPECT_GE(FakeEngine::enqueued(), input.size());
    EXPECT_EQ(copied, 3000u);  // only the copy buffer's capacity
    EXPECT_EQ(std::vector<std::uint8_t>(input.begin(), input.begin() + 3000), copy);
    // The device opens again for the next capture.
    ASSERT_EQ(recorder.Start(nullptr, 0), 0);
    ASSERT_EQ(recorder.Stop(&copied), 0);
}

// A recogniser whose queue is full takes only part of a buffer (ESR_RC_PCM_NOT_TAKEN) and now and then
// nothing at all: the rest is offered again until all of it is taken, in order.
TEST_F(Devices, CapturedSamplesTheRecognizerCannotTakeAtOnceAreOfferedAgain)
{
    // The hook below captures nothing, so what it shares with the test needs static storage.
    // Statics outlive the test body, hence the clearing before use.
    static std::mutex mutex;
    static std::vector<std::uint8_t> taken;
    static int calls = 0;
    taken.clear();
    calls = 0;
    speech::engineCalls().enqueuePCM = [](uint32_t, const void* data, uint32_t bytes, uint32_t* used) -> uint32_t {
        std::lock_guard<std::mutex> lock(mutex);
        // Every third call takes nothing, the others at most 700 bytes.
        const uint32_t n = ++calls % 3 == 0 ? 0 : std::min<uint32_t>(bytes, 700);
        const auto* p = static_cast<const std::uint8_t*>(data);
        // Keeping just the accepted bytes makes a skipped remainder show up as a gap and a piece
        // sent twice as a repeat.
        taken.insert(taken.end(), p, p + n);
        *used = n;
        // A partly taken buffer gives this code too, so the caller has to go by *used. A first
        // offer of 2200 bytes needs five calls: 700, 700, none, 700 and the last 100.
        return n < bytes ? ESR_RC_PCM_NOT_TAKEN : ESR_RC_OK;
    };
    std::vector<std::uint8_t> input(8800);
    // The i / 256 term shifts each 256-byte block by one; without it the blocks would be identical
    // and a swap of two could pass.
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    ceWaveTestSetInputData(input);
    _AudioAttrs attrs{};
    attrs.ulMask = kAudioRecBufSize | kAudioRecBufCount;
    attrs.RecBufSize = 2200;
    // The 8800 input bytes fill four buffers, so both of these have to be queued again after use.
    attrs.RecBufCount = 2;
    CAudioRecorder recorder;
    ASSERT_EQ(recorder.Initialize(0, &attrs), 0);
    ASSERT_EQ(recorder.Start(nullptr, 0), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto takenSoFar = [] {
        std::lock_guard<std::mutex> lock(mutex);
        return taken.size();
    };
    while (takenSoFar() < input.size() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::uint32_t copied = 0;
    ASSERT_EQ(recorder.Stop(&copied), 0);
    std::lock_guard<std::mutex> lock(mutex);
    // This has to stop the test on failure, as the range below would otherwise run past the end of
    // taken.
    ASSERT_GE(taken.size(), input.size());
    EXPECT_EQ(std::vector<std::uint8_t>(taken.begin(), taken.begin() + static_cast<std::ptrdiff_t>(input.size())),
              input);
}

TEST_F(Devices, PlaybackWithWaitPlaysItAllThenStops)
{
    std::vector<std::uint8_t> samples(22050, 0x40);
    CAudioPlayer player;
    ASSERT_EQ(player.Initialize(), 0);
    // The last argument asks Play to wait, which is why the played samples and the closed device
    // can be checked straight after it returns.
    ASSERT_EQ(player.Play(samples.data(), static_cast<std::uint32_t>(samples.size()), 1), 0);
    EXPECT_EQ(ceWaveTestPlayed(0), samples);
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
}

TEST_F(Devices, BusyOutputIsRetriedSixTimes)
{
    std::vector<std::uint8_t> samples(2200, 0x10);
    CAudioPlayer player;
    ASSERT_EQ(player.Initialize(), 0);
    ceWaveTestFailCall("waveOutOpen", MMSYSERR_ALLOCATED, 1, 3);
    EXPECT_EQ(player.Play(samples.data(), static_cast<std::uint32_t>(samples.size()), 1), 0);
    // Three refusals were survived above. Seven use up the first attempt and all six retries, and
    // Play gives -15.
    ceWaveTestFailCall("waveOutOpen", MMSYSERR_ALLOCATED, 1, 7);
    EXPECT_EQ(player.Play(samples.data(), static_cast<std::uint32_t>(samples.size()), 1), -15);
}

TEST_F(Devices, VolumeMapMustBeReadableAndValid)
{
    // This file has the full 48 bytes but the wrong start, and the next has the right start but
    // just 4 bytes. Both give the same code as a missing file.
    dir.write("bad.map", std::string(48, 'x'));
    dir.write("short.map", "GC10");
    for (const char16_t* path : {u"\\bad.map", u"\\short.map", u"\\missing.map"}) {
        _AudioAttrs attrs{};
        attrs.ulMask = kAudioVolMap;
        attrs.VolMap = path;
        CAudioRecorder recorder;
        EXPECT_EQ(recorder.Initialize(0, &attrs), -21);
    }
    // The count constructor is needed for the 44 zero bytes, since a literal would end at the
    // first one.
    std::string good = "GC10" + std::string(44, '\0');
    dir.write("good.map", good);
    _AudioAttrs attrs{};
    attrs.ulMask = kAudioVolMap;
    attrs.VolMap = u"\\good.map";
    CAudioRecorder recorder;
    EXPECT_EQ(recorder.Initialize(0, &attrs), 0);
}

}  // namespace
