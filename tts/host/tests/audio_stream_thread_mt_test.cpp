// Tests of AudioStreamThread, AudioServiceThread and AudioFormatRegistry over a recording test driver and
// the "pcm" file driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tts/base/host_alloc.h"
#include "support/temp_dir.h"
#include "support/test_worker.h"
#include "tts/host/audio_driver.h"
#include "tts/host/audio_format_registry.h"
#include "tts/host/audio_service_thread.h"
#include "tts/host/audio_stream.h"
#include "tts/host/audio_stream_thread.h"

using host_test::TempDir;

namespace {

// A driver named "rec" (chosen by the extension "rec") that records the size of every write and answers
// busy for the next `busyAnswers` writes.
struct Recorder {
    std::mutex lock;
    std::vector<std::uint32_t> writes;
    std::vector<std::int32_t> samples;
    std::atomic<int> busyAnswers{0};
    std::atomic<int> busyAfter{0};  // the busy answers begin once this many writes were recorded
    std::atomic<int> ticks{0};
    std::atomic<int> failWrites{0};
    std::vector<std::string> calls;  // flush, pause 1, pause 0 and close, in order
    std::vector<std::thread::id> callThreads;  // the thread each of them ran on
    std::atomic<int> busyFlushes{0};
    std::atomic<int> failFlush{0};
    std::atomic<int> failPause{0};
};
Recorder gRec;

void recordCall(const std::string& call)
{
    std::lock_guard<std::mutex> g(gRec.lock);
    gRec.calls.push_back(call);
    gRec.callThreads.push_back(std::this_thread::get_id());
}

AudioDriver* recorderDriver()
{
    static AudioDriver d = [] {
        AudioDriver r = *pcmAudioDriver();
        r.name = "rec";
        r.isFile = 0;
        r.checkFormat = [](AudioStream* s) {
            if (s->sampleRate == 0) s->sampleRate = 11025;
            if (s->bitsPerSample == 0) s->bitsPerSample = 16;
            if (s->formatCode == 0) s->formatCode = 2;
            return 1;
        };
        r.open = [](AudioDriver*, AudioStream*) { return 1; };
        r.close = [](AudioStream*, int) {
            recordCall("close");
            return 1;
        };
        r.seek = [](AudioStream*, std::int32_t) { return std::int32_t(0); };
        r.flush = [](AudioStream*) {
            recordCall("flush");
            if (gRec.busyFlushes.load() > 0) {
                gRec.busyFlushes--;
                return int(kDriverBusy);
            }
            return gRec.failFlush.load() ? 0 : 1;
        };
        r.reset = [](AudioStream*) {
            recordCall("reset");
            return 1;
        };
        r.pause = [](AudioStream*, int on) {
            recordCall(on ? "pause 1" : "pause 0");
            return gRec.failPause.load() ? 0 : 1;
        };
        r.write = [](AudioStream*, const AudioSampleRange*, const std::int32_t* samples, std::uint32_t n) {
            std::lock_guard<std::mutex> g(gRec.lock);
            if (gRec.busyAnswers.load() > 0 && int(gRec.writes.size()) >= gRec.busyAfter.load()) {
                gRec.busyAnswers--;
                return 2;
            }
            gRec.writes.push_back(n);
            gRec.samples.insert(gRec.samples.end(), samples, samples + n);
            if (gRec.failWrites.load() > 0 && int(gRec.writes.size()) >= gRec.failWrites.load()) return 0;
            return 1;
        };
        r.serviceTick = [](AudioStream*) {
            gRec.ticks++;
            return 1;
        };
        return r;
    }();
    return &d;
}

// The recorder as a file driver (extension "frec"): the stream opens the named file itself.
AudioDriver* fileRecorderDriver()
{
    static AudioDriver d = [] {
        AudioDriver r = *recorderDriver();
        r.name = "frec";
        r.isFile = 1;
        return r;
    }();
    return &d;
}

class StreamThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioDriverRegistry::registerBuiltins();
        if (AudioDriverRegistry::find("rec") == nullptr) AudioDriverRegistry::add(recorderDriver());
        if (AudioDriverRegistry::find("frec") == nullptr) AudioDriverRegistry::add(fileRecorderDriver());
        std::lock_guard<std::mutex> g(gRec.lock);
        gRec.writes.clear();
        gRec.samples.clear();
        gRec.busyAnswers = 0;
        gRec.busyAfter = 0;
        gRec.failWrites = 0;
        gRec.ticks = 0;
        gRec.calls.clear();
        gRec.callThreads.clear();
        gRec.busyFlushes = 0;
        gRec.failFlush = 0;
        gRec.failPause = 0;
    }
    int configure(AudioStreamThread& t, const char* name)
    {
        std::uint32_t rate = 0, bits = 0;
        std::int32_t code = 0, n = 10, size = 2200, p = 0, ps = 2200;
        return t.setFormat(name, &rate, &bits, &code, &n, &size, &p, &ps);
    }
    AudioServiceThread service;
};

TEST_F(StreamThreadTest, WritesAreSplitIntoMessagesOf400From1601On)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.open(), 1);
    std::vector<std::int32_t> samples(1601);
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = std::int32_t(k);
    ASSERT_EQ(t.write(samples.data(), 1601), 1);
    ASSERT_EQ(t.write(samples.data(), 1600), 1);
    std::lock_guard<std::mutex> g(gRec.lock);
    EXPECT_EQ(gRec.writes, (std::vector<std::uint32_t>{400, 400, 400, 400, 1, 1600}));
    for (std::size_t k = 0; k < 1601; ++k) ASSERT_EQ(gRec.samples[k], std::int32_t(k));
}

TEST_F(StreamThreadTest, BusyDriverIsRetriedEvery50Ms)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.open(), 1);
    gRec.busyAnswers = 2;
    std::int32_t s[] = {1, 2, 3};
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(t.write(s, 3), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(95));
    std::lock_guard<std::mutex> g(gRec.lock);
    EXPECT_EQ(gRec.writes, (std::vector<std::uint32_t>{3}));
}

TEST_F(StreamThreadTest, FirstFailingChunkEndsTheWrite)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.open(), 1);
    gRec.failWrites = 2;
    std::vector<std::int32_t> samples(2000);
    EXPECT_EQ(t.write(samples.data(), 2000), 0);
    std::lock_guard<std::mutex> g(gRec.lock);
    EXPECT_EQ(gRec.writes.size(), 2u);
}

// Queued samples, given in engine-sized blocks, reach the driver in buffers of the stream's buffer size
// (at most 1600 samples), in order, each sample once.
TEST_F(StreamThreadTest, QueuedSamplesReachTheDriverInBuffersOfTheStreamsSize)
{
    struct Case {
        const char* name;
        const char* file;
        std::int32_t bufferBytes;
        std::vector<std::uint32_t> writes;
    };
    const Case cases[] = {
        {"default buffers", "x.rec", 2200, {1100, 1100, 1100, 1100, 600}},
        {"large buffers are capped", "x.rec", 8000, {1600, 1600, 1600, 200}},
        {"a file takes the largest unsplit writes", "x.frec", 2200, {1600, 1600, 1600, 200}},
        {"small buffers of a file too", "x.frec", 220, {1600, 1600, 1600, 200}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        AudioStreamThread t(&service);
        std::uint32_t rate = 0, bits = 0;
        std::int32_t code = 0, n = 10, size = c.bufferBytes, p = 0, ps = 2200;
        const std::string name = dir.file(c.file);
        ASSERT_EQ(t.setFormat(name.c_str(), &rate, &bits, &code, &n, &size, &p, &ps), 1);
        ASSERT_EQ(t.open(), 1);
        // Negative and positive values, each sample's own, given in blocks of 55.
        std::vector<std::int16_t> samples(5000);
        for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::int16_t>(k * 13 - 32000);
        for (std::size_t k = 0; k < samples.size(); k += 55) {
            const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(55, samples.size() - k));
            ASSERT_EQ(t.queueSamples(samples.data() + k, count), 1);
        }
        ASSERT_EQ(t.flushSamples(), 1);
        std::lock_guard<std::mutex> g(gRec.lock);
        EXPECT_EQ(gRec.writes, c.writes);
        ASSERT_EQ(gRec.samples.size(), samples.size());
        for (std::size_t k = 0; k < samples.size(); ++k) ASSERT_EQ(gRec.samples[k], std::int32_t(samples[k])) << k;
    }
}

// A queued write that finds the driver busy holds back the ones posted behind it: they are sent again after
// it, every 50 ms while the driver stays busy, and the samples keep their order.
TEST_F(StreamThreadTest, BusyQueuedWriteIsSentAgainBeforeTheOnesBehindIt)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.open(), 1);
    gRec.busyAnswers = 3;
    std::vector<std::int16_t> samples(3 * 1100 + 7);
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::int16_t>(k);
    ASSERT_EQ(t.queueSamples(samples.data(), static_cast<std::uint32_t>(samples.size())), 1);
    ASSERT_EQ(t.flushSamples(), 1);
    std::lock_guard<std::mutex> g(gRec.lock);
    EXPECT_EQ(gRec.writes, (std::vector<std::uint32_t>{1100, 1100, 1100, 7}));
    ASSERT_EQ(gRec.samples.size(), samples.size());
    for (std::size_t k = 0; k < samples.size(); ++k) ASSERT_EQ(gRec.samples[k], std::int32_t(k));
}

// A queued buffer of a file stream carries several writes: one that finds the driver busy ends its message,
// and the rest of that buffer, then the buffers behind it, are sent again from where it stopped. Each row
// gives the write that is answered busy (by count of writes before it) and how often.
TEST_F(StreamThreadTest, BusyWriteInAFileBufferGoesOnWhereItStopped)
{
    struct Case {
        int busyAfter;
        int busyAnswers;
    };
    const std::uint32_t perBuffer = AudioStreamThread::kFileBufferWrites;
    TempDir dir;
    const std::string name = dir.file("x.frec");
    for (const Case& c : {Case{3, 2}, Case{0, 1}, Case{int(perBuffer), 1}, Case{int(perBuffer) - 1, 1}}) {
        SCOPED_TRACE(c.busyAfter);
        SetUp();
        AudioStreamThread t(&service);
        ASSERT_EQ(configure(t, name.c_str()), 1);
        ASSERT_EQ(t.queuedBufferSamples(), perBuffer * AudioStreamThread::kMaxUnsplit);
        ASSERT_EQ(t.open(), 1);
        gRec.busyAfter = c.busyAfter;
        gRec.busyAnswers = c.busyAnswers;
        std::vector<std::int16_t> samples(2 * t.queuedBufferSamples() + 7);
        for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<std::int16_t>(k);
        ASSERT_EQ(t.queueSamples(samples.data(), static_cast<std::uint32_t>(samples.size())), 1);
        ASSERT_EQ(t.flushSamples(), 1);
        std::lock_guard<std::mutex> g(gRec.lock);
        std::vector<std::uint32_t> writes(2 * perBuffer, AudioStreamThread::kMaxUnsplit);
        writes.push_back(7);
        EXPECT_EQ(gRec.writes, writes);
        EXPECT_EQ(gRec.busyAnswers.load(), 0);
        ASSERT_EQ(gRec.samples.size(), samples.size());
        for (std::size_t k = 0; k < samples.size(); ++k) ASSERT_EQ(gRec.samples[k], std::int16_t(k)) << k;
    }
}

TEST_F(StreamThreadTest, FailedQueuedWriteIsReportedByTheNextFlush)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.open(), 1);
    gRec.failWrites = 1;
    std::vector<std::int16_t> samples(1100);
    ASSERT_EQ(t.queueSamples(samples.data(), 1100), 1);  // posted, not yet answered
    EXPECT_EQ(t.flushSamples(), 0);
}

// While the thread is paused (a stop), queued writes are dropped and count as written; samples gathered
// and then dropped never reach the driver.
TEST_F(StreamThreadTest, PausedThreadDropsQueuedWritesAndDroppedSamplesAreNotWritten)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.open(), 1);
    std::vector<std::int16_t> samples(2500);
    ASSERT_EQ(t.MessageThread::pause(), 1);
    ASSERT_EQ(t.queueSamples(samples.data(), 2500), 1);
    EXPECT_EQ(t.flushSamples(), 1);
    ASSERT_EQ(t.MessageThread::resume(), 1);
    ASSERT_EQ(t.queueSamples(samples.data(), 500), 1);
    t.dropSamples();
    EXPECT_EQ(t.flushSamples(), 1);
    std::lock_guard<std::mutex> g(gRec.lock);
    EXPECT_TRUE(gRec.writes.empty());
}

std::vector<std::string> recordedCalls()
{
    std::lock_guard<std::mutex> g(gRec.lock);
    return gRec.calls;
}

// Flush, pause and close reach the driver on the stream's own thread, with the driver's answer as result; a
// busy flush is sent again until the driver takes it.
TEST_F(StreamThreadTest, FlushPauseAndCloseRunOnTheStreamThreadWithTheDriversAnswer)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.open(), 1);
    gRec.busyFlushes = 2;
    EXPECT_EQ(t.flush(), 1);
    EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"flush", "flush", "flush"}));
    gRec.failFlush = 1;
    EXPECT_EQ(t.flush(), 0);
    gRec.failFlush = 0;

    EXPECT_EQ(t.pause(1), 1);
    EXPECT_TRUE(t.stream().paused);
    EXPECT_EQ(t.pause(1), 1);  // already paused: the driver is not asked again
    EXPECT_EQ(t.pause(0), 1);
    EXPECT_FALSE(t.stream().paused);
    gRec.failPause = 1;
    EXPECT_EQ(t.pause(1), 0);  // the driver refused: the stream stays unpaused
    EXPECT_FALSE(t.stream().paused);
    gRec.failPause = 0;

    ASSERT_EQ(t.setIndexCallback([](std::uint32_t, void*) {}, nullptr), 1);
    EXPECT_TRUE(t.hasTick());
    EXPECT_EQ(t.close(), 1);
    EXPECT_FALSE(t.hasTick());  // closing cancels the service tick
    EXPECT_EQ(t.state(), kStreamClosed);
    EXPECT_EQ(recordedCalls(),
              (std::vector<std::string>{"flush", "flush", "flush", "flush", "pause 1", "pause 0", "pause 1", "flush",
                                        "close"}));  // close flushes first
    std::lock_guard<std::mutex> g(gRec.lock);
    for (std::thread::id id : gRec.callThreads) EXPECT_NE(id, std::this_thread::get_id());
}

// The direct calls a stop makes after pausing the stream thread run on the caller's thread: the state, a reset
// of the driver, and a close that also ends the service tick.
TEST_F(StreamThreadTest, DirectCallsOfAStopWorkWhileTheThreadIsPaused)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.open(), 1);
    ASSERT_EQ(t.setIndexCallback([](std::uint32_t, void*) {}, nullptr), 1);
    ASSERT_EQ(t.MessageThread::pause(), 1);
    EXPECT_EQ(t.state(), AudioStreamThread::kNotExecuted);  // messages are not executed now
    EXPECT_EQ(t.streamState(), kStreamOpenForUpdate);
    EXPECT_EQ(t.resetStream(), 1);
    EXPECT_EQ(t.closeStream(), 1);
    EXPECT_EQ(t.streamState(), kStreamClosed);
    EXPECT_FALSE(t.hasTick());
    EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"reset", "flush", "close"}));
    std::lock_guard<std::mutex> g(gRec.lock);
    for (std::thread::id id : gRec.callThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

// A close that finds the driver's final flush failing reports the failure and still closes.
TEST_F(StreamThreadTest, CloseReportsAFailedFinalFlushAndStillCloses)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.open(), 1);
    gRec.failFlush = 1;
    EXPECT_EQ(t.close(), 0);
    EXPECT_EQ(t.state(), kStreamClosed);
    EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"flush", "close"}));
}

TEST_F(StreamThreadTest, PausedThreadCountsWritesAsDoneAndOpenAsNotExecuted)
{
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, "x.rec"), 1);
    ASSERT_EQ(t.MessageThread::pause(), 1);
    std::int32_t s[] = {1};
    EXPECT_EQ(t.write(s, 1), 1);
    EXPECT_EQ(t.open(), AudioStreamThread::kNotExecuted);
    EXPECT_EQ(t.state(), AudioStreamThread::kNotExecuted);
    EXPECT_EQ(t.close(), 1);
    ASSERT_EQ(t.MessageThread::resume(), 1);
    EXPECT_EQ(t.state(), kStreamClosed);
    std::lock_guard<std::mutex> g(gRec.lock);
    EXPECT_TRUE(gRec.writes.empty());
}

TEST_F(StreamThreadTest, IndexCallbackTicksTheDriverAndReportsFileMarks)
{
    TempDir dir;
    std::string path = dir.file("m.pcm");
    AudioStreamThread t(&service);
    ASSERT_EQ(configure(t, path.c_str()), 1);
    ASSERT_EQ(t.open(), 1);
    struct Marks {
        std::mutex lock;
        std::vector<std::uint32_t> seen;
    } marks;
    EXPECT_TRUE(t.insertIndex(5));  // no callback yet: dropped
    ASSERT_EQ(t.setIndexCallback(
                  [](std::uint32_t h, void* d) {
                      auto* m = static_cast<Marks*>(d);
                      std::lock_guard<std::mutex> g(m->lock);
                      m->seen.push_back(h);
                  },
                  &marks),
              1);
    EXPECT_TRUE(t.hasTick());
    EXPECT_EQ(service.count(), 1u);
    EXPECT_TRUE(t.insertIndex(6));
    EXPECT_TRUE(t.insertIndex(7));
    EXPECT_EQ(t.state(), kStreamOpenForUpdate);  // runs after the two marks
    {
        std::lock_guard<std::mutex> g(marks.lock);
        EXPECT_EQ(marks.seen, (std::vector<std::uint32_t>{6, 7}));
    }
    EXPECT_EQ(t.close(), 1);
    EXPECT_FALSE(t.hasTick());
    EXPECT_EQ(service.count(), 0u);
    EXPECT_EQ(service.state(), ORVThread::kEnded);  // the last registration's removal stopped the service thread
}

// The schedule of the service thread for A (30 ms, from clock 0) and B (45 ms) when B is added during the
// wait after loop `k` (k = -1: before the first loop): the names of the posts in order.
std::string schedule(int k, std::size_t n)
{
    struct Reg {
        char name;
        std::uint32_t period, phase;
        bool present;
    } regs[2] = {{'A', 30, 0, true}, {'B', 45, 0, k < 0}};
    std::uint32_t clock = 0, elapsed = 0;
    std::string out;
    for (int loop = 0; out.size() < n; ++loop) {
        if (!regs[1].present && loop == k + 1) {
            regs[1].present = true;
            regs[1].phase = (clock - elapsed) % 45;  // the clock while the thread waited
        }
        std::uint32_t wait = 0xFFFFFFFFu;
        for (Reg& r : regs) {
            if (!r.present) continue;
            r.phase += elapsed;
            bool due = r.phase >= r.period;
            r.phase %= r.period;
            if (due) out += r.name;
            wait = std::min(wait, r.period - r.phase);
        }
        clock += wait;
        elapsed = wait;
    }
    return out.substr(0, n);
}

// The service thread's clock advances by its planned waits, so the posts follow the periods whatever the
// machine's load: with 30 and 45 ms registered together it wakes at 30, 45, 60, 90 ... ms of its clock
// ("ABAABABAAB"), and posts the messages due at one wake in array order. When the second registration
// arrives later, the schedule is the same one seen from that clock.
TEST(AudioServiceThread, PostsDueMessagesInPeriodOrder)
{
    EXPECT_EQ(schedule(-1, 10), "ABAABABAAB");
    AudioServiceThread service;
    host_test::TestWorker target;
    std::mutex lock;
    std::string order;
    auto* a = new host_test::CallMessage([&] {
        std::lock_guard<std::mutex> g(lock);
        order += 'A';
    });
    auto* b = new host_test::CallMessage([&] {
        std::lock_guard<std::mutex> g(lock);
        order += 'B';
    });
    a->addRef();
    b->addRef();
    auto* ra = service.add(&target, a, 30);
    auto* rb = service.add(&target, b, 45);
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    for (;;) {
        {
            std::lock_guard<std::mutex> g(lock);
            if (order.size() >= 40) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    service.remove(ra);
    service.remove(rb);
    EXPECT_EQ(service.count(), 0u);
    host_test::sendOnce(target, new host_test::CallMessage([] {}));  // every posted tick has run
    std::lock_guard<std::mutex> g(lock);
    std::string seen = order.substr(0, 40);
    bool matches = false;
    for (int k = -1; k < 40 && !matches; ++k) matches = schedule(k, 40) == seen;
    EXPECT_TRUE(matches) << seen;
    a->release();
    b->release();
}

TEST(AudioServiceThread, RemovingTheLastRegistrationStopsAndAnAddRestarts)
{
    AudioServiceThread service;
    host_test::TestWorker target;
    auto* m = new host_test::CallMessage([] {});
    m->addRef();
    auto* r = service.add(&target, m, 30);
    EXPECT_EQ(service.state(), ORVThread::kStarted);
    service.remove(r);
    EXPECT_EQ(service.state(), ORVThread::kEnded);
    r = service.add(&target, m, 30);
    EXPECT_EQ(service.state(), ORVThread::kStarted);
    service.remove(r);
    m->release();
}

class RegistryTest : public StreamThreadTest {};

TEST_F(RegistryTest, CreateWithoutOutPointerCreatesNothing)
{
    AudioFormatRegistry registry;
    AudioFormat f{};
    EXPECT_EQ(registry.create(&f, nullptr), -3);
    EXPECT_EQ(registry.count(), 0u);
}

TEST_F(RegistryTest, EffectiveFormatShowsDriverDefaults)
{
    TempDir dir;
    std::string path = dir.file("e.pcm");
    AudioFormatRegistry registry;
    AudioFormat f{0, 0, 0, path.c_str(), 4, 1000, 0, 0};
    AudioFormatEntry* e = nullptr;
    ASSERT_EQ(registry.create(&f, &e), 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(f.sampleRate, 11025u);
    EXPECT_EQ(f.bits, 16u);
    EXPECT_EQ(f.formatCode, 2);
    EXPECT_EQ(e->format.sampleRate, 11025u);
    EXPECT_EQ(e->deviceName, path);
    EXPECT_EQ(e->refCount, 1u);
    registry.release(e);
    EXPECT_EQ(registry.count(), 0u);
}

TEST_F(RegistryTest, RefusedFormatGivesMinusFour)
{
    TempDir dir;
    std::string path = dir.file("r.pcm");
    AudioFormatRegistry registry;
    AudioFormat f{0, 22050, 0, path.c_str(), 4, 1000, 0, 0};
    AudioFormatEntry* e = reinterpret_cast<AudioFormatEntry*>(1);
    EXPECT_EQ(registry.create(&f, &e), -4);
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(registry.count(), 0u);
}

// Whichever allocation of a create fails, the create reports it (-2, or -4 when the format message could not
// be made) and leaves nothing behind; the next one succeeds.
TEST_F(RegistryTest, CreateUndoesEverythingWhenAnAllocationFails)
{
    TempDir dir;
    std::string path = dir.file("a.pcm");
    AudioFormatRegistry registry;
    AudioFormatEntry* e = nullptr;
    int rc = -1;
    for (int k = 0; k < 60 && rc != 0; ++k) {
        SCOPED_TRACE(k);
        AudioFormat f{0, 0, 0, path.c_str(), 4, 1000, 0, 0};
        e = reinterpret_cast<AudioFormatEntry*>(1);
        tts::host::hostFailAllocationsAfter(k);
        rc = registry.create(&f, &e);
        tts::host::hostFailAllocationsAfter(-1);
        if (rc != 0) {
            EXPECT_TRUE(rc == -2 || rc == -4) << rc;
            EXPECT_EQ(e, nullptr);
            EXPECT_EQ(registry.count(), 0u);
        }
    }
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(registry.count(), 1u);
    registry.release(e);
    EXPECT_EQ(registry.count(), 0u);
}

TEST_F(RegistryTest, EmptyDeviceNameBecomesZero)
{
    AudioFormat f{0, 0, 0, "", 10, 2200, 0, 2200};
    AudioFormatRegistry::normalize(&f);
    EXPECT_STREQ(f.deviceName, "0");
    AudioFormat g{};
    AudioFormatRegistry::normalize(&g);
    EXPECT_STREQ(g.deviceName, "0");
}

TEST_F(RegistryTest, ReleasingTheFirstOfThreeMovesTheThirdIntoItsSlot)
{
    AudioFormatRegistry registry;
    AudioFormatEntry* e[3] = {};
    const char* names[3] = {"a.rec", "b.rec", "c.rec"};
    for (int k = 0; k < 3; ++k) {
        AudioFormat f{0, 0, 0, names[k], 10, 2200, 0, 2200};
        ASSERT_EQ(registry.create(&f, &e[k]), 0);
        EXPECT_EQ(e[k]->index, std::uint32_t(k));
    }
    registry.release(e[0]);
    EXPECT_EQ(registry.count(), 2u);
    EXPECT_EQ(registry.entryAt(0), e[2]);
    EXPECT_EQ(e[2]->index, 0u);
    EXPECT_EQ(registry.entryAt(1), e[1]);
    registry.release(e[1]);
    registry.release(e[2]);
    EXPECT_EQ(registry.count(), 0u);
}

TEST_F(RegistryTest, EntriesOwnTheirDeviceName)
{
    AudioFormatRegistry registry;
    std::string name = "own.rec";
    AudioFormat f{0, 0, 0, name.c_str(), 10, 2200, 0, 2200};
    AudioFormatEntry* e = nullptr;
    ASSERT_EQ(registry.create(&f, &e), 0);
    name = "changed";
    EXPECT_STREQ(e->format.deviceName, "own.rec");
    registry.release(e);
}

}  // namespace
