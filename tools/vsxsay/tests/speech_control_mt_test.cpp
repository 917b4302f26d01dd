// Speech control over the whole linked rule program, through the second-level interface as vsxsay uses it:
// index marks of several sentences, each reported once and after its sentence's audio, also across a pause,
// and text given after a stop, which is spoken with the instance's voice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce/wave_test.h"
#include "eal/eal.h"
#include "tts/host/second_level.h"
#include "tts/components/engine_components.h"
#include "tts/components/romanizer_factory.h"

namespace {

struct Marks {
    std::mutex lock;
    std::vector<std::pair<std::uint32_t, std::uint64_t>> seen;  // value, bytes the device had played

    static int callback(void*, std::int32_t type, std::uintptr_t payload, std::uintptr_t cookie)
    {
        if (type != kNotifyIndexMark) return 0;
        auto* self = reinterpret_cast<Marks*>(cookie);
        const std::uint64_t played = ceWaveTestStreamBytes(true, 0);
        std::lock_guard<std::mutex> g(self->lock);
        self->seen.emplace_back(static_cast<std::uint32_t>(payload), played);
        return 0;
    }
};

std::vector<std::int16_t> samplesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                    (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return samples;
}

class SpeechControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("vsxsay_control_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        ceWaveTestReset();
        ceWaveTestSetOutputPath((dir / "played.wav").string());
        ceWaveTestSetPacing(CeWavePacing::RealTime);
        ASSERT_EQ(ealOpen(), EALRC_SUCCESS);
        installRuleEngineComponents();
        installRomanizerComponents();
        ASSERT_EQ(vsxNew2(&h, 0x60001), 0);
        ASSERT_EQ(vsxRegisterCallback2(h, &Marks::callback, reinterpret_cast<std::uintptr_t>(&marks), 0, nullptr), 0);
    }
    void TearDown() override
    {
        if (h) vsxDelete2(h);
        ealClose();
        ceWaveTestReset();
        std::filesystem::remove_all(dir);
    }
    void output(const std::string& device)
    {
        AudioFormat format = kDefaultAudioFormat;
        format.deviceName = device.c_str();
        ASSERT_EQ(vsxNewAudioFormat2(h, &format), 0);
    }
    void say(const std::string& text, std::uint32_t index)
    {
        ASSERT_EQ(vsxAddText2(h, text.c_str(), static_cast<std::int32_t>(text.size()), 0, 1, 0), 0);
        ASSERT_EQ(vsxInsertIndex2(h, index), 0);
    }

    std::filesystem::path dir;
    VSXHandle h = nullptr;
    Marks marks;
};

// Each sentence's mark comes once, in order, after audio that the mark before it had not reached, and
// before the synchronisation returns with everything played. The mark count used to be reported again at
// every sentence, so that later marks came early and index 0 followed.
TEST_F(SpeechControl, EachMarkOfSeveralSentencesComesOnceAfterItsAudio)
{
    output("0");
    const char* sentences[] = {"One. ", "Two. ", "Three. ", "Four. "};
    for (std::uint32_t i = 0; i < 4; ++i) say(sentences[i], i + 1);
    ASSERT_EQ(vsxSynthesize2(h), 0);
    EXPECT_EQ(vsxSynchronize2(h), 4);
    const std::uint64_t played = ceWaveTestStreamBytes(true, 0);
    std::lock_guard<std::mutex> g(marks.lock);
    ASSERT_EQ(marks.seen.size(), 4u);
    for (std::size_t i = 0; i < marks.seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(marks.seen[i].first, i + 1);
        EXPECT_GT(marks.seen[i].second, i == 0 ? 0 : marks.seen[i - 1].second);
        EXPECT_LE(marks.seen[i].second, played);
    }
    EXPECT_EQ(vsxPoll2(h), 2);
}

// A pause holds the audio and the marks; after the resume every mark still comes once, in order, and the
// synchronisation returns once the device has played everything and closed.
TEST_F(SpeechControl, PauseAndResumeKeepEveryMarkAndTheWholeAudio)
{
    output("0");
    const char* sentences[] = {"One. ", "Two. ", "Three. "};
    for (std::uint32_t i = 0; i < 3; ++i) say(sentences[i], i + 1);
    ASSERT_EQ(vsxSynthesize2(h), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(vsxPause2(h, 1), 0);
    EXPECT_EQ(vsxSynchronize2(h), 1);
    std::size_t heard = 0;
    {
        std::lock_guard<std::mutex> g(marks.lock);
        heard = marks.seen.size();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    {
        std::lock_guard<std::mutex> g(marks.lock);
        EXPECT_EQ(marks.seen.size(), heard);  // nothing reported while paused
    }
    ASSERT_EQ(vsxPause2(h, 0), 0);
    EXPECT_EQ(vsxSynchronize2(h), 4);
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
    std::lock_guard<std::mutex> g(marks.lock);
    ASSERT_EQ(marks.seen.size(), 3u);
    for (std::size_t i = 0; i < marks.seen.size(); ++i) EXPECT_EQ(marks.seen[i].first, i + 1);
    EXPECT_EQ(vsxPoll2(h), 2);
}

// After a stop the engine starts again from its program's defaults; text given then used to be synthesised
// with a silent voice while the synchronisation reported it done.
TEST_F(SpeechControl, TextAfterAStopIsSpoken)
{
    const std::string pcm = (dir / "out.pcm").string();
    output(pcm);
    say("This sentence is stopped before it is spoken.", 1);
    ASSERT_EQ(vsxSynthesize2(h), 0);
    ASSERT_EQ(vsxStop2(h), 0);
    const std::size_t before = samplesOf(pcm).size();
    say("Hello again.", 2);
    ASSERT_EQ(vsxSynthesize2(h), 0);
    EXPECT_EQ(vsxSynchronize2(h), 4);
    const std::vector<std::int16_t> all = samplesOf(pcm);
    ASSERT_GT(all.size(), before + 11025 / 4);  // well over a quarter of a second of speech
    std::size_t loud = 0;
    for (std::size_t i = before; i < all.size(); ++i) loud += all[i] > 1000 || all[i] < -1000;
    EXPECT_GT(loud, 500u);
    std::lock_guard<std::mutex> g(marks.lock);
    ASSERT_FALSE(marks.seen.empty());
    EXPECT_EQ(marks.seen.back().first, 2u);
}

}  // namespace
