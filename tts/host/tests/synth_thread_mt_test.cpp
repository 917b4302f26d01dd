// The synthesis worker over a recording engine and over the real runtime: requests in order, index marks,
// client sample buffers, registrations refused while busy, stop in the middle of an utterance, audio to a
// "pcm" file.
#include "worker/synth_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "support/recording_engine.h"
#include "support/temp_dir.h"
#include "tts/host/audio_stream_thread.h"

namespace {

using host_test::RecordingEngine;

// Drives the synthesis worker through whole utterances and checks what comes back through a
// recording callback. A typical test queues text and index marks, ends the utterance with
// synthesize() and waits in synchronize(), which gives 4 for a completed utterance and 2 when none
// is outstanding; results are compared after that wait. Where a test needs the worker to stay
// busy, it queues block() first, so the state cannot change under the checks. The fixture supplies
// a worker with language and callback in place, while the creation and runtime tests build their
// own.
struct Seen {
    std::int32_t type;
    std::uintptr_t payload;
};

struct Client {
    std::mutex lock;
    std::vector<Seen> seen;
    std::vector<std::int16_t> samples;
    std::int16_t* buffer = nullptr;

    // The handle is the pointer given to registerCallback, so it has to be a Client. The lock
    // covers both vectors and is not recursive: calling of() from in here would deadlock.
    static int callback(void* handle, std::int32_t type, std::uintptr_t payload, std::uintptr_t)
    {
        auto* c = static_cast<Client*>(handle);
        std::lock_guard<std::mutex> g(c->lock);
        c->seen.push_back({type, payload});
        // The payload is a byte count, hence the division by two: 8 bytes are 4 samples. The copy
        // has to be made during the notification, because the same small buffer is filled again
        // for the samples that follow. With no buffer set, the notification is merely logged.
        if (type == kNotifySamplesReady && c->buffer) {
            c->samples.insert(c->samples.end(), c->buffer, c->buffer + payload / 2);
        }
        return 0;
    }
    std::vector<std::uintptr_t> of(std::int32_t type)
    {
        std::lock_guard<std::mutex> g(lock);
        std::vector<std::uintptr_t> out;
        for (const Seen& s : seen) {
            if (s.type == type) out.push_back(s.payload);
        }
        return out;
    }
};

class SynthThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These switches are static and outlive a test, so a refusal left over from another test
        // would make the language selection below fail.
        RecordingEngine::refuseSampleCallback = false;
        RecordingEngine::refuseCommand.clear();
        worker = std::make_unique<SynthThread>(&port, &params, 0x60801, &RecordingEngine::factory);
        ASSERT_EQ(worker->constructionResult(), 0);
        ASSERT_EQ(worker->selectLanguage(0x60801), 0);
        ASSERT_EQ(worker->registerCallback(&client, &Client::callback, 0, 0, nullptr), 0);
    }
    // The worker was given pointers to port, params and client, so it goes first, while they still
    // exist.
    void TearDown() override { worker.reset(); }

    // The mark is queued after its text, so it is reported behind that text's samples. A failed
    // ASSERT here returns from this helper alone; the calling test runs on with the failure
    // recorded.
    void speak(const char* text, std::uint32_t index)
    {
        ASSERT_EQ(worker->addText(text, static_cast<std::int32_t>(std::strlen(text)), 0), 0);
        ASSERT_EQ(worker->queueIndex(index), 0);
    }

    NotificationPort port;
    SynthParams params;
    Client client;
    std::unique_ptr<SynthThread> worker;
};

TEST_F(SynthThreadTest, IndexMarksInOrderAndSamplesInFullAndPartialBuffers)
{
    std::int16_t buffer[4] = {};
    client.buffer = buffer;
    std::int32_t code = 0;
    std::uint32_t rate = 0, bits = 0;
    // The size is in bytes: four samples make 8, which is the upper limit for the announced sizes
    // below. "ab" gives two samples, so mark 7 forces out a part-filled buffer of 4 bytes.
    ASSERT_EQ(worker->registerSampleBuffer(buffer, sizeof buffer, &code, &rate, &bits), 0);
    speak("ab", 7);
    speak("cdefg", 9);
    ASSERT_EQ(worker->synthesize(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
    EXPECT_FALSE(worker->busy());
    EXPECT_EQ(worker->pendingUnits(), 0);

    EXPECT_EQ(client.of(kNotifyIndexMark), (std::vector<std::uintptr_t>{7, 9}));
    // Every sample the engine made reaches the client once, in order; a buffer is announced when full, and
    // partly filled (with its true byte count) before a mark and at the end.
    const std::vector<std::uintptr_t> sizes = client.of(kNotifySamplesReady);
    ASSERT_FALSE(sizes.empty());
    std::uintptr_t total = 0;
    for (std::uintptr_t n : sizes) {
        EXPECT_TRUE(n > 0 && n <= 8 && n % 2 == 0) << n;
        total += n;
    }
    EXPECT_EQ(total, client.samples.size() * 2);
    EXPECT_TRUE(std::find(sizes.begin(), sizes.end(), 8u) != sizes.end());
    // The engine numbers its samples from 1 without a break between the texts, so a lost, repeated
    // or swapped sample shows up as a wrong value at its position.
    for (std::size_t i = 0; i < client.samples.size(); ++i) EXPECT_EQ(client.samples[i], static_cast<int>(i + 1));
    EXPECT_GE(client.samples.size(), 7u);
    EXPECT_EQ(worker->markRecordsInUse(), 0u);
}

TEST_F(SynthThreadTest, SampleBufferSizesAndFormats)
{
    std::int16_t buffer[8] = {};
    struct Case {
        std::uint32_t size;
        std::int32_t code;
        std::uint32_t rate, bits;
        std::int32_t result;
    };
    // The refused cases have one bad field apiece: an odd or zero byte count gives -3, an
    // unsupported rate, code or width gives -5. Zero in the other fields means no preference.
    for (const Case& c : {Case{3, 0, 0, 0, -3}, Case{0, 0, 0, 0, -3}, Case{16, 0, 22050, 0, -5}, Case{16, 1, 0, 0, -5},
                          Case{16, 0, 0, 8, -5}, Case{16, 0, 8000, 0, 0}}) {
        // The call takes pointers and writes the chosen format back, so it works on copies of the
        // constant table row.
        std::int32_t code = c.code;
        std::uint32_t rate = c.rate, bits = c.bits;
        EXPECT_EQ(worker->registerSampleBuffer(buffer, c.size, &code, &rate, &bits), c.result) << c.size;
    }
    std::int32_t code = 0;
    std::uint32_t rate = 0, bits = 0;
    ASSERT_EQ(worker->registerSampleBuffer(buffer, 16, &code, &rate, &bits), 0);
    // All three went in as 0 and come back filled in. The 8000 Hz accepted in the last table row
    // is not carried over: the rate is 11025 again.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(rate, 11025u);
    EXPECT_EQ(bits, 16u);
    // An idle worker with a sample buffer registered answers -11 here, distinct from the -9 of a
    // busy one.
    EXPECT_EQ(worker->registerPhonemeBuffer(buffer, 16), -11);
    AudioFormat format = kDefaultAudioFormat;
    EXPECT_EQ(worker->newAudioFormat(&format), -11);
}

TEST_F(SynthThreadTest, RegistrationsRefusedWhileBusy)
{
    // Without this hold the empty utterance could finish before the checks below, and the -9
    // results would depend on timing.
    ASSERT_EQ(worker->block(), 0);
    ASSERT_EQ(worker->synthesize(), 0);
    std::int16_t buffer[4] = {};
    std::int32_t code = 0;
    std::uint32_t rate = 0, bits = 0;
    EXPECT_EQ(worker->registerSampleBuffer(buffer, 8, &code, &rate, &bits), -9);
    EXPECT_EQ(worker->registerPhonemeBuffer(buffer, 8), -9);
    EXPECT_EQ(worker->registerCallback(&client, &Client::callback, 0, 0, nullptr), -9);
    AudioFormat format = kDefaultAudioFormat;
    EXPECT_EQ(worker->newAudioFormat(&format), -9);
    EXPECT_EQ(worker->deleteAudioFormat(), -9);
    ASSERT_EQ(worker->unblock(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
    // The same registration that gave -9 now succeeds, which ties the refusal to the busy state
    // and not to the arguments.
    EXPECT_EQ(worker->registerSampleBuffer(buffer, 8, &code, &rate, &bits), 0);
}

TEST_F(SynthThreadTest, StopInTheMiddleThenANewUtterance)
{
    ASSERT_EQ(worker->block(), 0);
    speak("dropped", 5);
    ASSERT_EQ(worker->synthesize(), 0);
    // The worker is held at the block request: stop releases it, drops the rest and frees their marks.
    EXPECT_EQ(worker->stop(), 0);
    EXPECT_EQ(worker->synchronize(), 2);  // sequence numbers back at 0
    EXPECT_FALSE(worker->busy());
    EXPECT_EQ(worker->pendingUnits(), 0);
    EXPECT_EQ(worker->markRecordsInUse(), 0u);

    speak("kept", 6);
    ASSERT_EQ(worker->synthesize(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
    // Mark 5 is absent as well: the stop dropped it without a notification.
    EXPECT_EQ(client.of(kNotifyIndexMark), (std::vector<std::uintptr_t>{6}));
    // A block requested before the stop does not hold a later block request open.
    ASSERT_EQ(worker->block(), 0);
    ASSERT_EQ(worker->synthesize(), 0);
    // If the stop had left a release behind, this block would let the empty utterance run through
    // and the worker could already be idle.
    EXPECT_TRUE(worker->busy());
    ASSERT_EQ(worker->unblock(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
}

TEST_F(SynthThreadTest, SynchronizeEndsWithTheLastSynthesizeEvenWithTextQueuedAfterIt)
{
    speak("one", 1);
    ASSERT_EQ(worker->synthesize(), 0);
    speak("two", 2);  // counted, but not synthesised yet
    EXPECT_EQ(worker->synchronize(), 4);
    // Looking at the first mark alone keeps the check independent of whether mark 2 has been
    // delivered by now.
    EXPECT_EQ(client.of(kNotifyIndexMark).front(), 1u);
    ASSERT_EQ(worker->synthesize(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
    EXPECT_FALSE(worker->busy());
}

TEST_F(SynthThreadTest, BackToBackSynthesizeCompletesWithTheSecond)
{
    // Holding the worker ensures that the first request is still outstanding when the second is
    // queued; one synchronize() then covers both.
    ASSERT_EQ(worker->block(), 0);
    speak("x", 1);
    ASSERT_EQ(worker->synthesize(), 0);
    ASSERT_EQ(worker->synthesize(), 0);
    ASSERT_EQ(worker->unblock(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
    EXPECT_EQ(worker->synchronize(), 2);  // nothing left outstanding
}

TEST_F(SynthThreadTest, LanguageSwitchOfTheTextFormOnlyKeepsTheEngine)
{
    RuleEngine* before = worker->engine();
    // The new code differs from 0x60801 in the text form digit alone, 1 in place of 8. The result
    // 0 says that the request was accepted; its effect is checked after synchronize().
    ASSERT_EQ(worker->setLanguage(0x60101), 0);
    ASSERT_EQ(worker->synthesize(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
    EXPECT_EQ(worker->engine(), before);
    EXPECT_EQ(worker->language().code, 0x60101u);
    // A language without an engine keeps the current one (made again).
    ASSERT_EQ(worker->setLanguage(0x70001), 0);
    ASSERT_EQ(worker->synthesize(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
    // The engine was made again, so its address may differ from the earlier one and is tested for
    // presence only.
    EXPECT_NE(worker->engine(), nullptr);
    EXPECT_EQ(worker->language().code, 0x60101u);
}

// The fixture is not used because its SetUp requires the language selection to succeed.
TEST(SynthThreadCreation, RefusedEngineRegistrationOrStartAnnotationFailsTheLanguage)
{
    NotificationPort port;
    SynthParams params;
    RecordingEngine::refuseSampleCallback = true;
    {
        SynthThread w(&port, &params, 0x60801, &RecordingEngine::factory);
        EXPECT_EQ(w.selectLanguage(0x60801), -15);
        EXPECT_EQ(w.engine(), nullptr);
    }
    RecordingEngine::refuseSampleCallback = false;
    // This has to match the command sent to a new engine at its start; otherwise nothing is
    // refused and the selection succeeds.
    RecordingEngine::refuseCommand = "`v1 `ts0 `da1 `ty1 `pp1";
    {
        SynthThread w(&port, &params, 0x60801, &RecordingEngine::factory);
        EXPECT_EQ(w.selectLanguage(0x60801), -15);
    }
    RecordingEngine::refuseCommand.clear();
    SynthThread w(&port, &params, 0x60801, &RecordingEngine::factory);
    // With both refusals cleared, -14 comes from the language code itself, unlike the -15 of an
    // engine that fails to start.
    EXPECT_EQ(w.selectLanguage(0x70001), -14);
}

// The current output used to be released before the new one was made, so a refused format left the instance
// with no output at all.
TEST_F(SynthThreadTest, ARefusedFormatKeepsTheOutput)
{
    host_test::TempDir dir;
    const std::string path = dir.file("kept.pcm");
    AudioFormat format = kDefaultAudioFormat;
    format.deviceName = path.c_str();
    ASSERT_EQ(worker->newAudioFormat(&format), 0);
    AudioStreamThread* stream = worker->streamThread();
    ASSERT_NE(stream, nullptr);
    const std::string refused = dir.file("refused.xyz");  // no driver for the extension
    AudioFormat other = kDefaultAudioFormat;
    other.deviceName = refused.c_str();
    EXPECT_EQ(worker->newAudioFormat(&other), -4);
    EXPECT_EQ(worker->streamThread(), stream);
    // Speaking after the refusal shows that the kept stream still writes to its file, which the
    // equal pointer alone would not prove.
    speak("ab", 2);
    ASSERT_EQ(worker->synthesize(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
    EXPECT_EQ(host_test::readBytes(path).size(), 3u * 2);  // two samples and the drain sample
}

TEST_F(SynthThreadTest, PcmFileHoldsTheSamplesAndTheDrainSample)
{
    host_test::TempDir dir;
    const std::string path = dir.file("out.pcm");
    AudioFormat format = kDefaultAudioFormat;
    format.deviceName = path.c_str();
    ASSERT_EQ(worker->newAudioFormat(&format), 0);
    AudioStreamThread* stream = worker->streamThread();
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(worker->newAudioFormat(&format), 0);  // same format: same entry
    EXPECT_EQ(worker->streamThread(), stream);
    speak("abc", 3);
    ASSERT_EQ(worker->synthesize(), 0);
    EXPECT_EQ(worker->synchronize(), 4);
    EXPECT_EQ(client.of(kNotifyIndexMark), (std::vector<std::uintptr_t>{3}));

    std::vector<std::int16_t> expected;
    for (std::int16_t i = 1; i <= 3; ++i) expected.push_back(i);
    const auto bytes = host_test::readBytes(path);
    std::vector<std::int16_t> got;
    // Samples are stored low byte first: bytes 2 and 0 give 2. Writing the bound as i + 1 < size
    // keeps an empty file from wrapping around, as size - 1 would.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        got.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    ASSERT_EQ(bytes.size() % 2, 0u);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), 0);  // the drain sample
    // The closing zero would break the 1, 2, 3 numbering checked next.
    got.pop_back();
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], static_cast<int>(i + 1));
    EXPECT_GE(got.size(), 3u);
    EXPECT_EQ(worker->deleteAudioFormat(), 0);
    EXPECT_EQ(worker->streamThread(), nullptr);
}

}  // namespace

namespace {

// The real rule engine over the runtime's small test program (which places no index points of its own): the
// requests run through it without an engine error and the utterance completes.
TEST(SynthThreadRuntime, UtteranceCompletesWithoutEngineError)
{
    NotificationPort port;
    SynthParams params;
    Client client;
    // No factory is passed, so the worker uses its default engine in place of the recording one.
    SynthThread worker(&port, &params, 0x60801);
    ASSERT_EQ(worker.constructionResult(), 0);
    ASSERT_EQ(worker.selectLanguage(0x60801), 0);
    ASSERT_EQ(worker.registerCallback(&client, &Client::callback, 0, 0, nullptr), 0);
    std::int16_t buffer[64] = {};
    client.buffer = buffer;
    std::int32_t code = 0;
    std::uint32_t rate = 0, bits = 0;
    ASSERT_EQ(worker.registerSampleBuffer(buffer, sizeof buffer, &code, &rate, &bits), 0);
    ASSERT_EQ(worker.addText("hello there", 11, 0), 0);
    ASSERT_EQ(worker.queueIndex(11), 0);
    ASSERT_EQ(worker.addText("again", 5, 0), 0);
    ASSERT_EQ(worker.queueIndex(12), 0);
    ASSERT_EQ(worker.synthesize(), 0);
    EXPECT_EQ(worker.synchronize(), 4);
    // Errors arrive as notifications, not as results of synchronize(), so a 4 alone would not rule
    // them out.
    EXPECT_TRUE(client.of(kNotifyEngineError).empty());
    EXPECT_TRUE(client.of(kNotifyTextComponentFailed).empty());
    EXPECT_FALSE(worker.busy());
    // A second utterance after a stop runs as well.
    EXPECT_EQ(worker.stop(), 0);
    ASSERT_EQ(worker.addText("more", 4, 0), 0);
    ASSERT_EQ(worker.synthesize(), 0);
    EXPECT_EQ(worker.synchronize(), 4);
    // The client's log is never cleared, so this covers both utterances.
    EXPECT_TRUE(client.of(kNotifyEngineError).empty());
}

}  // namespace
