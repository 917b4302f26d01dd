// Speech control as a client drives it, over a recording engine (one sample per character) playing on the
// wave stand-in in real time or written to "pcm" files: every index mark is reported once, in order, after
// the audio before it was played; a synchronisation returns only once everything written has been played,
// also after a stop or a pause; stop and start again, delete while speaking, three instances at once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce/wave_test.h"
#include "eal/eal.h"
#include "support/recording_engine.h"
#include "support/temp_dir.h"
#include "tts/host/second_level.h"

namespace {

using host_test::RecordingEngine;

// Where the audio stood when each index mark was reported: bytes played by the device, or written to the
// instance's file.
struct MarkLog {
    std::mutex lock;
    std::string file;  // empty: the device
    std::vector<std::pair<std::uint32_t, std::uint64_t>> marks;

    std::uint64_t audioBytes() const
    {
        if (file.empty()) return ceWaveTestStreamBytes(true, 0);
        std::error_code ec;
        const auto n = std::filesystem::file_size(file, ec);
        return ec ? 0 : n;
    }
    static int callback(void*, std::int32_t type, std::uintptr_t payload, std::uintptr_t cookie)
    {
        auto* self = reinterpret_cast<MarkLog*>(cookie);
        if (type != kNotifyIndexMark) return 0;
        const std::uint64_t at = self->audioBytes();
        std::lock_guard<std::mutex> g(self->lock);
        self->marks.emplace_back(static_cast<std::uint32_t>(payload), at);
        return 0;
    }
    std::vector<std::uint32_t> values()
    {
        std::lock_guard<std::mutex> g(lock);
        std::vector<std::uint32_t> v;
        for (const auto& m : marks) v.push_back(m.first);
        return v;
    }
};

// One instance with its output, its texts and the samples they make.
class Speaker {
public:
    explicit Speaker(const std::string& file = "") { log_.file = file; }
    ~Speaker()
    {
        if (h_) vsxDelete2(h_);
    }
    ::testing::AssertionResult open()
    {
        if (vsxNew2(&h_, 0x60001) != 0 || !h_) return ::testing::AssertionFailure() << "vsxNew2";
        if (vsxRegisterCallback2(h_, &MarkLog::callback, reinterpret_cast<std::uintptr_t>(&log_), 0, nullptr) != 0)
            return ::testing::AssertionFailure() << "vsxRegisterCallback2";
        AudioFormat format = kDefaultAudioFormat;
        format.deviceName = log_.file.empty() ? "0" : log_.file.c_str();
        if (const std::int32_t r = vsxNewAudioFormat2(h_, &format); r != 0)
            return ::testing::AssertionFailure() << "vsxNewAudioFormat2 " << r;
        return ::testing::AssertionSuccess();
    }
    // A text of `samples` characters, then index mark `index`; the mark's audio starts after those samples.
    void say(std::uint32_t samples, std::uint32_t index)
    {
        const std::string text(samples, 'a');
        ASSERT_EQ(vsxAddText2(h_, text.c_str(), static_cast<std::int32_t>(text.size()), 0, 0, 0), 0);
        ASSERT_EQ(vsxInsertIndex2(h_, index), 0);
        written_ += samples;
        expected_.emplace_back(index, written_ * 2);
    }
    // A new utterance after a stop: the device's stream starts again, and so do its byte counts; a file is
    // appended to.
    void restart()
    {
        written_ = 0;
        base_ = log_.file.empty() ? 0 : log_.audioBytes();
        expected_.clear();
        std::lock_guard<std::mutex> g(log_.lock);
        log_.marks.clear();
    }
    // Checks the marks against the audio: each expected mark once, in order, reported only after the audio
    // before it had been played; when `complete`, everything (and the one drain sample) has been played or
    // written.
    void expectMarksWithTheirAudio(bool complete)
    {
        std::lock_guard<std::mutex> g(log_.lock);
        ASSERT_EQ(log_.marks.size(), expected_.size());
        for (std::size_t i = 0; i < expected_.size(); ++i) {
            SCOPED_TRACE("mark " + std::to_string(i));
            EXPECT_EQ(log_.marks[i].first, expected_[i].first);
            // A file stream reports its marks as the samples before them are written, which may still sit in
            // the file's buffer: only the device's count is measured.
            if (log_.file.empty()) {
                EXPECT_GE(log_.marks[i].second, expected_[i].second);
            }
        }
        if (complete) {
            EXPECT_EQ(log_.audioBytes() - base_, (written_ + 1) * 2);
        }
    }
    VSXHandle handle() const { return h_; }
    MarkLog& log() { return log_; }
    void release() { h_ = nullptr; }

private:
    VSXHandle h_ = nullptr;
    MarkLog log_;
    std::uint64_t written_ = 0;
    std::uint64_t base_ = 0;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> expected_;
};

class SpeechControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        RecordingEngine::refuseSampleCallback = false;
        RecordingEngine::refuseCommand.clear();
        setSecondLevelEngineFactory(&RecordingEngine::factory);
        ceWaveTestReset();
        ceWaveTestSetOutputPath(dir.file("out.wav"));
        ceWaveTestSetPacing(CeWavePacing::RealTime);
        ASSERT_EQ(ealOpen(), EALRC_SUCCESS);
    }
    void TearDown() override
    {
        speaker.reset();
        ealClose();
        ceWaveTestReset();
        setSecondLevelEngineFactory(nullptr);
    }
    void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    host_test::TempDir dir;
    std::unique_ptr<Speaker> speaker = std::make_unique<Speaker>();
};

constexpr std::uint32_t k100ms = 1103;  // samples at 11025 Hz

TEST_F(SpeechControl, MarksFollowThePlayedAudioAndSynchronizeWaitsForIt)
{
    ASSERT_TRUE(speaker->open());
    for (std::uint32_t i = 1; i <= 3; ++i) speaker->say(k100ms, i);
    ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
    EXPECT_EQ(vsxSynchronize2(speaker->handle()), 4);
    speaker->expectMarksWithTheirAudio(true);
    EXPECT_EQ(vsxPoll2(speaker->handle()), 2);
}

TEST_F(SpeechControl, AfterAStopOnlyTheNewTextIsReportedAndPlayedBeforeSynchronizeReturns)
{
    ASSERT_TRUE(speaker->open());
    speaker->say(10 * k100ms, 1);
    ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
    sleepMs(150);
    ASSERT_EQ(vsxStop2(speaker->handle()), 0);
    // The stop cut the speech: the device did not go on to play the rest of the second (a stop used to
    // close the stream the way the end of an utterance does, waiting until every buffer had played).
    EXPECT_LT(ceWaveTestStreamBytes(true, 0), 5u * k100ms * 2);
    speaker->restart();
    speaker->say(3 * k100ms, 2);
    ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
    EXPECT_EQ(vsxSynchronize2(speaker->handle()), 4);
    speaker->expectMarksWithTheirAudio(true);
    EXPECT_EQ(vsxPoll2(speaker->handle()), 2);
}

TEST_F(SpeechControl, TwentyStopStartCyclesThenAWholeUtterance)
{
    ASSERT_TRUE(speaker->open());
    for (int cycle = 0; cycle < 20; ++cycle) {
        speaker->say(2 * k100ms, 100 + cycle);
        ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
        sleepMs(cycle % 4 * 10);
        ASSERT_EQ(vsxStop2(speaker->handle()), 0);
    }
    // A stopped text's mark may have been reported when its audio had played before the stop, never later.
    const std::vector<std::uint32_t> early = speaker->log().values();
    for (std::size_t i = 0; i < early.size(); ++i) {
        EXPECT_TRUE(early[i] >= 100 && early[i] < 120) << early[i];
        if (i > 0) {
            EXPECT_LT(early[i - 1], early[i]);
        }
    }
    speaker->restart();
    speaker->say(k100ms, 1);
    speaker->say(k100ms, 2);
    ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
    EXPECT_EQ(vsxSynchronize2(speaker->handle()), 4);
    speaker->expectMarksWithTheirAudio(true);
}

TEST_F(SpeechControl, PauseHoldsTheAudioAndTheMarksAndSynchronizeWaitsAfterTheResume)
{
    ASSERT_TRUE(speaker->open());
    for (std::uint32_t i = 1; i <= 4; ++i) speaker->say(k100ms, i);
    ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
    sleepMs(120);
    ASSERT_EQ(vsxPause2(speaker->handle(), 1), 0);
    EXPECT_EQ(vsxSynchronize2(speaker->handle()), 1);  // paused: not done
    const std::vector<std::uint32_t> beforePause = speaker->log().values();
    sleepMs(200);
    EXPECT_EQ(speaker->log().values(), beforePause);
    ASSERT_EQ(vsxPause2(speaker->handle(), 0), 0);
    EXPECT_EQ(vsxSynchronize2(speaker->handle()), 4);
    speaker->expectMarksWithTheirAudio(false);
    // Everything was played: the worker closed the device only after the last buffer came back.
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
    EXPECT_EQ(vsxPoll2(speaker->handle()), 2);
}

// The end of an utterance writes to a device paused before it began, and retries while holding the worker
// lock: the resume still gets through, and the synchronisation ends.
TEST_F(SpeechControl, AResumeReachesADrainThatWritesToThePausedDevice)
{
    ASSERT_TRUE(speaker->open());
    ASSERT_EQ(vsxInsertIndex2(speaker->handle(), 1), 0);  // opens the device's stream
    ASSERT_EQ(vsxPause2(speaker->handle(), 1), 0);
    ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
    sleepMs(120);
    ASSERT_EQ(vsxPause2(speaker->handle(), 0), 0);
    EXPECT_EQ(vsxSynchronize2(speaker->handle()), 4);
    EXPECT_EQ(speaker->log().values(), (std::vector<std::uint32_t>{1}));
}

TEST_F(SpeechControl, DeleteWhileSpeakingStopsAndClosesTheDevice)
{
    ASSERT_TRUE(speaker->open());
    speaker->say(10 * k100ms, 1);
    ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
    sleepMs(100);
    EXPECT_EQ(vsxDelete2(speaker->handle()), 0);
    speaker->release();
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
    EXPECT_LT(ceWaveTestStreamBytes(true, 0), 5u * k100ms * 2);  // cut, not played to its end
    // The device is free for the next instance.
    speaker = std::make_unique<Speaker>();
    ASSERT_TRUE(speaker->open());
    speaker->say(k100ms, 2);
    ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
    EXPECT_EQ(vsxSynchronize2(speaker->handle()), 4);
    speaker->expectMarksWithTheirAudio(true);
}

// Texts of every size around the stream's buffer size, each followed by a mark: the device (which holds the
// samples back as it plays them) and a file each get every sample the engine made (it numbers them 1, 2,
// 3, ...) once and in order, then the drain's zero sample.
TEST_F(SpeechControl, EverySampleIsPlayedOnceAndInOrderAroundItsMarks)
{
    const std::uint32_t sizes[] = {1, 55, 1099, 1100, 1101, 4500, 3, 1600, 1601, 7};
    std::uint32_t total = 0;
    for (std::uint32_t n : sizes) total += n;
    for (const bool toFile : {false, true}) {
        SCOPED_TRACE(toFile ? "file" : "device");
        speaker = std::make_unique<Speaker>(toFile ? dir.file("order.pcm") : "");
        ASSERT_TRUE(speaker->open());
        std::uint32_t index = 0;
        for (std::uint32_t n : sizes) speaker->say(n, ++index);
        ASSERT_EQ(vsxSynthesize2(speaker->handle()), 0);
        EXPECT_EQ(vsxSynchronize2(speaker->handle()), 4);
        speaker->expectMarksWithTheirAudio(true);
        std::vector<std::uint8_t> bytes;
        if (toFile) {
            std::FILE* f = std::fopen(speaker->log().file.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            for (int c; (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
            std::fclose(f);
        } else {
            bytes = ceWaveTestPlayed(0);
        }
        ASSERT_EQ(bytes.size(), (total + 1) * 2);
        for (std::uint32_t k = 0; k <= total; ++k) {
            const auto value = static_cast<std::uint32_t>(bytes[2 * k] | bytes[2 * k + 1] << 8);
            ASSERT_EQ(value, k < total ? k + 1 : 0) << "sample " << k;
        }
    }
}

TEST_F(SpeechControl, ThreeInstancesOnThreeThreadsEachWriteTheirOwnFile)
{
    std::vector<std::unique_ptr<Speaker>> speakers;
    for (int i = 0; i < 3; ++i) speakers.push_back(std::make_unique<Speaker>(dir.file(std::to_string(i) + ".pcm")));
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&, i] {
            Speaker& s = *speakers[i];
            ASSERT_TRUE(s.open());
            for (std::uint32_t round = 0; round < 3; ++round) {
                if (round == 1) {
                    // Stop one utterance in the middle; the next starts a new file.
                    s.say(20 * k100ms, 50);
                    ASSERT_EQ(vsxSynthesize2(s.handle()), 0);
                    ASSERT_EQ(vsxStop2(s.handle()), 0);
                }
                s.restart();
                for (std::uint32_t k = 1; k <= 3; ++k) s.say(k100ms + static_cast<std::uint32_t>(i), k);
                ASSERT_EQ(vsxSynthesize2(s.handle()), 0);
                EXPECT_EQ(vsxSynchronize2(s.handle()), 4);
                s.expectMarksWithTheirAudio(true);
            }
        });
    }
    for (auto& t : threads) t.join();
}

}  // namespace
