// The speech services' threads over fake engine calls: speech without waiting on the TTS service thread
// with its state events, stop and refusals; the PCM supply thread in listening modes 0 and 2; results from
// the engine task with their events and the adjustment data.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "ce/kernel_test.h"
#include "ce_testing/temp_env.h"
#include "osu/osu_thread.h"
#include "speech/app_speech_services.h"
#include "support/fake_engine.h"

namespace {

using speech::test::FakeEngine;
using Lines = std::vector<std::string>;
constexpr auto kGenerous = std::chrono::seconds(20);

// Keeps the state events and lets a test wait for one.
struct States : CAppSpeechEventAdapter {
    void StateChangeOccurred(CAppSpeechServices*, std::int32_t state, std::int32_t flag) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::to_string(state) + " " + std::to_string(flag));
        changed.notify_all();
    }
    void CommandAccepted(CAppSpeechServices*, std::uint32_t, std::uint32_t vocabId, _ESRRecoResult*) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back("accepted " + std::to_string(vocabId));
    }
    void CommandRejected(CAppSpeechServices*, std::uint32_t, std::uint32_t vocabId, _ESRRecoResult*) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back("rejected " + std::to_string(vocabId));
    }
    bool waitFor(const std::string& line)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kGenerous,
                                [&] { return std::find(lines.begin(), lines.end(), line) != lines.end(); });
    }
    Lines all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::condition_variable changed;
    Lines lines;
};

class Threads : public ::testing::Test {
protected:
    using Bytes = std::vector<unsigned char>;
    void SetUp() override
    {
        FakeEngine::speaking() = false;
        dir.write("data/.keep", "");
    }
    std::int32_t start(std::uint32_t mode = 0)
    {
        _ESRAttrs attrs{};
        attrs.ulValid = ESR_ATTR_LISTENING_MODE;
        attrs.ListeningMode = mode;
        std::int32_t rc =
            services.Initialize(nullptr, nullptr, u"\\data", &attrs, nullptr, nullptr, nullptr, nullptr, 1000, 1000);
        services.AddEventListener(&states);
        FakeEngine::clearLog();
        return rc;
    }
    void TearDown() override { services.RemoveEventListener(&states); }
    Bytes readFile(const std::string& name)
    {
        std::ifstream in(dir.path() + "/data/" + name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    ce::test::TempDir dir;
    ce::test::ScopedEnv root{"CE_ROOT", dir.path().c_str()};
    FakeEngine engine;
    CAppSpeechServices services;
    States states;
};

TEST_F(Threads, SpeechWithoutWaitingRunsOnTheServiceThread)
{
    ASSERT_EQ(start(), 0);
    FakeEngine::speaking() = true;
    const char text[] = "hello";
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 0), 0);
    // At once, before the thread has reported speaking: refused, the first text untouched.
    EXPECT_EQ(services.StartSpeaking(text, sizeof text, 0), kAssBusySpeaking);
    EXPECT_EQ(services.StartSpeaking(text, sizeof text, 1), kAssBusySpeaking);
    ASSERT_TRUE(states.waitFor("8 0"));
    EXPECT_EQ(services.StartSpeaking(text, sizeof text, 0), kAssBusySpeaking);
    EXPECT_EQ(services.StartSpeaking(nullptr, 0, 0), 0);
    FakeEngine::speaking() = false;  // the synthesis ends by itself
    ASSERT_TRUE(states.waitFor("7 0"));
    EXPECT_EQ(services.GetSpeakingState(), kSpeechNotSpeaking);
}

// Starts the next text from the "not speaking" report, as a dialog reading a list does.
struct NextOnIdle : CAppSpeechEventAdapter {
    void StateChangeOccurred(CAppSpeechServices* services, std::int32_t state, std::int32_t) override
    {
        if (state != kSpeechNotSpeaking || started.exchange(true)) return;
        static const char next[] = "next";
        result = services->StartSpeaking(next, sizeof next, 0);
    }
    std::atomic<bool> started{false};
    std::atomic<std::int32_t> result{-1};
};

TEST_F(Threads, TheNextTextIsTakenFromTheNotSpeakingReport)
{
    ASSERT_EQ(start(), 0);
    NextOnIdle next;
    services.AddEventListener(&next);
    const char text[] = "first";
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 0), 0);
    ASSERT_TRUE(states.waitFor("7 0"));
    services.RemoveEventListener(&next);
    EXPECT_TRUE(next.started);
    EXPECT_EQ(next.result, 0);  // not refused as busy
}

TEST_F(Threads, StopWaitsForTheStoppedState)
{
    ASSERT_EQ(start(), 0);
    FakeEngine::speaking() = true;
    const char text[] = "a long text";
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 0), 0);
    ASSERT_TRUE(states.waitFor("8 0"));
    EXPECT_EQ(services.PauseSpeaking(), 0);
    ASSERT_TRUE(states.waitFor("9 0"));
    EXPECT_EQ(services.ResumeSpeaking(), 0);
    ASSERT_TRUE(states.waitFor("10 0"));
    EXPECT_EQ(services.StopSpeaking(), 0);
    EXPECT_EQ(states.all().back(), "7 1");
    EXPECT_EQ(services.StopSpeaking(), 0);  // idle: at once
    EXPECT_EQ(services.ResumeSpeaking(), kAssNotPaused);
    EXPECT_EQ(services.PauseSpeaking(), kAssNotSpeaking);
}

TEST_F(Threads, WaitingSpeechReportsBothStatesOnTheCaller)
{
    ASSERT_EQ(start(), 0);
    const char text[] = "hi";
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 1), 0);
    EXPECT_EQ(states.all(), (Lines{"8 0", "7 0"}));
    EXPECT_EQ(FakeEngine::count("vsxSynchronize"), 1);
}

// A PCM input file in place of the microphone: blocks of 2200 bytes, then the end of listening.
TEST_F(Threads, PcmInputFileIsFedInBlocks)
{
    struct Case {
        std::uint32_t mode;
        std::size_t bytes;
        int blocks;  // enqueued
    } cases[] = {{0, 5000, 3}, {2, 1000, 101}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CAppSpeechServices local;
        _ESRAttrs attrs{};
        attrs.ulValid = ESR_ATTR_LISTENING_MODE;
        attrs.ListeningMode = c.mode;
        ASSERT_EQ(local.Initialize(nullptr, nullptr, u"\\data", &attrs, nullptr, nullptr, nullptr, nullptr, 1000, 1000),
                  0);
        dir.write("data/input.pcm", std::string(c.bytes, '\x01'));
        ASSERT_EQ(local.SetPCMInputFile(u"\\data\\input.pcm"), 0);
        FakeEngine::clearLog();
        std::vector<unsigned char> copy(8000);
        ASSERT_EQ(local.StartRecording(copy.data(), static_cast<std::uint32_t>(copy.size())), 0);
        EXPECT_EQ(local.GetRecordingState(), kSpeechCapturing);
        // The thread asks the recogniser to stop listening at the end; the recogniser would then stop the
        // audio, which StopRecording stands for here.
        auto deadline = std::chrono::steady_clock::now() + kGenerous;
        while (FakeEngine::count("recoStopListening") == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(FakeEngine::count("recoStopListening"), 1);
        std::uint32_t bytes = 0;
        ASSERT_EQ(local.StopRecording(&bytes), 0);
        EXPECT_EQ(FakeEngine::count("enqueuePCM"), c.blocks);
        EXPECT_EQ(bytes, std::min<std::uint32_t>(8000, static_cast<std::uint32_t>(c.bytes * (c.mode == 2 ? 9 : 1))));
        EXPECT_EQ(local.GetRecordingState(), kSpeechCaptureStopped);
    }
}

TEST_F(Threads, ResultsFireEventsAndEveryThirdAcceptanceSavesAdjustment)
{
    ASSERT_EQ(start(), 0);
    speech::engineCalls().getAudioAdjustmentData = [](uint32_t, void* buffer, uint32_t* size) -> uint32_t {
        if (buffer) std::memcpy(buffer, "ADJUST", 6);
        *size = 6;
        return 0;
    };
    ASSERT_EQ(services.StartSavingRecoText(u"\\data\\reco%i.txt", 5), 0);
    std::thread engineTask([&] {
        services.EsrRecoResultCB(0, 1, 1, 7, nullptr);
        for (int i = 0; i < 3; ++i) services.EsrRecoResultCB(0, 0, 1, 8, nullptr);
    });
    engineTask.join();
    EXPECT_EQ(states.all(), (Lines{"rejected 7", "accepted 8", "accepted 8", "accepted 8"}));
    EXPECT_EQ(services.GetLastRecoResult(), 0);
    EXPECT_EQ(readFile("adjust.dat"), (Bytes{6, 0, 0, 0, 'A', 'D', 'J', 'U', 'S', 'T'}));
    // The phrase text query fails in the fake: no recognised-text file is written.
    EXPECT_TRUE(readFile("reco5.txt").empty());
}

TEST_F(Threads, AdjustmentFileWithABadLengthIsRefused)
{
    dir.write("data/adjust.dat",
              std::string("\xff\xff\x00\x00"
                          "abc",
                          7));
    ASSERT_EQ(start(), 0);  // start-up goes on
    EXPECT_EQ(FakeEngine::count("setAudioAdjustmentData"), 0);
}

// Word training: the baseform service's state reports end the waits, its error decides the result.
TEST_F(Threads, BaseformErrorsAreMapped)
{
    ASSERT_EQ(start(), 0);
    static CAppSpeechServices* target;
    target = &services;
    speech::engineCalls().acbfStartListening = [](uint32_t, uint32_t) -> uint32_t {
        target->EsrAcbfStateCB(0, 1, 2);
        return 0;
    };
    static std::uint32_t error;
    speech::engineCalls().acbfStopListening = [](uint32_t) -> uint32_t {
        if (error) {
            target->EsrAcbfErrorCB(0, error);
        } else {
            const unsigned char baseform[] = {0x42, 0x46, 't', 0};
            target->EsrAcbfResultCB(0, baseform, sizeof baseform);
        }
        target->EsrAcbfStateCB(0, 2, 1);
        return 0;
    };
    struct Case {
        std::uint32_t error;
        std::int32_t expected;
        std::uint32_t size;
    } cases[] = {{0, 0, 4}, {109, kAssBaseformBad, 0}, {110, kAssBaseformTooLong, 0}, {77, kAssBaseformFailed, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        error = c.error;
        std::vector<unsigned char> audio(4400);
        ASSERT_EQ(services.StartRecordingBaseform(audio.data(), 4400), 0);
        EXPECT_EQ(services.GetRecordBaseformState(), kSpeechRecordingWord);
        std::uint32_t recorded = 0;
        std::uint32_t size = 99;
        void* baseform = nullptr;
        EXPECT_EQ(services.StopRecordingBaseform(&recorded, &size, &baseform), c.expected);
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(services.GetRecordBaseformState(), kSpeechWordRecordingIdle);
        CAppSpeechServices::FreeMemory(baseform);
    }
    EXPECT_TRUE(states.waitFor("6 0"));
}

// Recordings: each utterance's captured audio and each spoken text go to numbered files.
TEST_F(Threads, CapturedAudioAndSpokenTextAreSavedToNumberedFiles)
{
    ASSERT_EQ(start(2), 0);
    ASSERT_EQ(services.StartSavingPCM(u"\\data\\reco%i.pcm", -1), 0);
    for (int utterance = 0; utterance < 2; ++utterance) {
        dir.write("data/input.pcm", std::string(1000 + utterance, static_cast<char>('a' + utterance)));
        ASSERT_EQ(services.SetPCMInputFile(u"\\data\\input.pcm"), 0);
        FakeEngine::clearLog();
        services.EsrAudioCB(0, ESR_AUDIO_START);
        const auto deadline = std::chrono::steady_clock::now() + kGenerous;
        while (FakeEngine::count("recoStopListening") == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        services.EsrAudioCB(0, ESR_AUDIO_STOP);
    }
    // Mode 2 feeds the file's block again as a tail: 101 blocks of it, all of which fit the 256000 bytes.
    EXPECT_EQ(readFile("reco1.pcm"), Bytes(101 * 1000, 'a'));
    EXPECT_EQ(readFile("reco2.pcm"), Bytes(101 * 1001, 'b'));

    ASSERT_EQ(services.StartSavingTTS(u"\\data\\resp%i.txt", 3), 0);
    const char text[] = "It is ten.";
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 1), 0);
    const Bytes saved = readFile("resp3.txt");
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "It is ten.");
    ASSERT_EQ(services.StopSavingTTS(), 0);
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 1), 0);
    EXPECT_TRUE(readFile("resp4.txt").empty());
}

// After the idle time without a command the thread's instance is replaced; speaking works as before.
TEST_F(Threads, IdleInstanceIsRenewed)
{
    struct ShortIdle : CAppSpeechServices {
        ShortIdle() { m_ttsIdleMs = 50; }
    } local;
    ASSERT_EQ(local.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000),
              0);
    local.AddEventListener(&states);
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (FakeEngine::count("vsxDelete") < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(FakeEngine::count("vsxDelete"), 2);
    EXPECT_GE(FakeEngine::count("vsxNew"), 3);  // the first, then one after each idle time
    FakeEngine::speaking() = false;
    const char text[] = "still here";
    ASSERT_EQ(local.StartSpeaking(text, sizeof text, 0), 0);
    EXPECT_TRUE(states.waitFor("7 0"));
    local.RemoveEventListener(&states);
}

// While speech goes on the thread waits for the instance's next notification, at most the poll interval
// (100 ms), and polls as soon as one comes: the end of speech is reported without waiting the interval out.
TEST_F(Threads, TheSpeakingPollWaitsForTheInstancesNotification)
{
    static OsuEvent notification = nullptr;
    static std::atomic<int> waits{0};
    static std::atomic<std::uint32_t> longest{0};
    waits = 0;
    longest = 0;
    ASSERT_EQ(OsuEventOpen(&notification), 0);
    speech::engineCalls().vsxWaitNotification = [](void*, std::uint32_t ms) {
        longest = std::max(longest.load(), ms);
        ++waits;
        return OsuEventWait(notification, ms) == 0;
    };
    ASSERT_EQ(start(), 0);
    FakeEngine::speaking() = true;
    const char text[] = "a long reply";
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 0), 0);
    ASSERT_TRUE(states.waitFor("8 0"));
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (waits == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GT(waits.load(), 0);
    FakeEngine::speaking() = false;
    ASSERT_EQ(OsuEventPost(notification), 0);
    EXPECT_TRUE(states.waitFor("7 0"));
    EXPECT_EQ(longest.load(), 100u);
    OsuEventClose(notification);  // not speaking: the thread waits for its next command, not for this
}

// Shut-down waits for the TTS thread's end, check by check, and goes on as soon as the thread has ended: with
// one check of 20 s the thread's end, not the pause, ends the wait.
TEST_F(Threads, ShutDownGoesOnAsSoonAsTheTtsThreadHasEnded)
{
    struct LongChecks : CAppSpeechServices {
        using CAppSpeechServices::Uninitialize;
        LongChecks()
        {
            m_ttsQuitChecks = 1;
            m_ttsQuitCheckMs = 20000;
        }
    };
    const std::size_t threadsBefore = ceTestRunningThreadCount();
    {
        LongChecks local;
        ASSERT_EQ(
            local.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000), 0);
        const char text[] = "done at once";
        ASSERT_EQ(local.StartSpeaking(text, sizeof text, 0), 0);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(local.Uninitialize(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    }
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (ceTestRunningThreadCount() != threadsBefore && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ceTestRunningThreadCount(), threadsBefore);
}

// A TTS thread stuck inside a synthesis call is terminated once shut-down has checked for its end the set
// number of times (30 checks 500 ms apart by default, about 15 s); here a few short checks, since the thread
// never ends by itself whatever the wait.
TEST_F(Threads, ShutDownTerminatesATtsThreadThatDoesNotEnd)
{
    struct QuickQuit : CAppSpeechServices {
        using CAppSpeechServices::Uninitialize;
        QuickQuit()
        {
            EXPECT_EQ(m_ttsQuitChecks * m_ttsQuitCheckMs, 15000u);
            m_ttsQuitChecks = 3;
            m_ttsQuitCheckMs = 1;
        }
    };
    static std::atomic<bool> entered{false};
    static OsuEvent never = nullptr;
    entered = false;
    ASSERT_EQ(OsuEventOpen(&never), 0);
    speech::engineCalls().vsxAddText = [](void*, const void*) {
        entered = true;
        for (;;) OsuEventWait(never, 1000);  // until terminated: each wait is a call into the platform
        return false;
    };
    const std::size_t threadsBefore = ceTestRunningThreadCount();
    {
        QuickQuit local;
        ASSERT_EQ(
            local.Initialize(nullptr, nullptr, u"\\data", nullptr, nullptr, nullptr, nullptr, nullptr, 1000, 1000), 0);
        const char text[] = "never ends";
        ASSERT_EQ(local.StartSpeaking(text, sizeof text, 0), 0);
        const auto deadline = std::chrono::steady_clock::now() + kGenerous;
        while (!entered && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(entered);
        EXPECT_EQ(local.Uninitialize(), 0);
    }
    // The terminated thread ends at its wait; nothing is left running.
    const auto deadline = std::chrono::steady_clock::now() + kGenerous;
    while (ceTestRunningThreadCount() != threadsBefore && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ceTestRunningThreadCount(), threadsBefore);
    EXPECT_EQ(FakeEngine::count("vsxDelete"), 1);  // the speaking instance; the stuck thread's stays with it
    OsuEventClose(never);
}

// A text handed over without its terminator (the size counts only its characters) still ends where it
// should on the TTS thread, which reads it as a terminated text.
TEST_F(Threads, TextWithoutItsTerminatorEndsAtItsSize)
{
    // The calls are replaced before the services start: their TTS thread reads the table.
    static std::mutex mutex;
    static std::u16string added;
    added.clear();
    speech::engineCalls().vsxGetParam = [](void*, int32_t param) -> int32_t { return param == 9 ? 0x60801 : 2200; };
    speech::engineCalls().vsxAddText = [](void*, const void* text) {
        std::lock_guard<std::mutex> lock(mutex);
        added = static_cast<const char16_t*>(text);
        return true;
    };
    ASSERT_EQ(start(), 0);
    const char text[] = {'h', 'e', 'l', 'l', 'o'};
    ASSERT_EQ(services.StartSpeaking(text, sizeof text, 0), 0);
    ASSERT_TRUE(states.waitFor("7 0"));
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(added, u"hello");
}

}  // namespace
