// Wave output and input devices of the stand-in: order, pacing, pause, reset, stop, files and callbacks.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce/wave.h"
#include "ce_testing/temp_env.h"
#include "ce/wave_test.h"
#include "ce/wav_file.h"

namespace {

// Playback and recording run through the wave calls while test controls supply the clock, the
// source and the output location. The fixture starts from a reset state with manual pacing, so
// buffers move when a test advances the clock or steps the output; tests wanting another pacing
// switch before they open. Its Recorder travels as the callback instance, and the lock there lets
// the device's thread append while a test reads. Headers are prepared before they are queued, and
// a device still holding buffers refuses to close, so such tests reset it first.
WAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) { return ce::wave::pcmFormat(channels, rate, bits); }

// Every callback a device made, with the thread it came on.
struct Recorder {
    struct Entry {
        UINT message;
        DWORD_PTR header;
        DWORD bytesRecorded;
        std::thread::id thread;
    };
    std::mutex lock;
    std::vector<Entry> entries;

    // The device knows nothing of Recorder: the fixture passes its address as the instance value
    // of the open call, and it comes back here as an integer to be cast. The pointer must
    // therefore stay valid until the device is closed.
    static void outProc(HWAVEOUT, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR)
    {
        reinterpret_cast<Recorder*>(instance)->add(msg, p1);
    }
    static void inProc(HWAVEIN, UINT msg, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR)
    {
        reinterpret_cast<Recorder*>(instance)->add(msg, p1);
    }
    void add(UINT msg, DWORD_PTR p1)
    {
        std::lock_guard<std::mutex> lk(lock);
        // Open and close callbacks carry no header, hence the zero check. The count is copied now
        // because the header may be queued again before a test looks at it.
        DWORD recorded = p1 ? reinterpret_cast<WAVEHDR*>(p1)->dwBytesRecorded : 0;
        entries.push_back({msg, p1, recorded, std::this_thread::get_id()});
    }
    std::vector<UINT> messages()
    {
        std::lock_guard<std::mutex> lk(lock);
        std::vector<UINT> m;
        for (auto& e : entries) m.push_back(e.message);
        return m;
    }
    std::vector<Entry> snapshot()
    {
        std::lock_guard<std::mutex> lk(lock);
        return entries;
    }
};

// The header points into this object's own vector, so a copy would carry a header aimed at the
// other object's bytes. The helpers take pointers for that reason, and a Buffer must outlive its
// time in the device's queue.
struct Buffer {
    std::vector<char> data;
    WAVEHDR header{};
    explicit Buffer(std::size_t n, char fill = 0) : data(n, fill)
    {
        header.lpData = data.data();
        header.dwBufferLength = static_cast<DWORD>(n);
    }
};

class WaveDevices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ceWaveTestReset();
        char tmpl[] = "/tmp/wavedevXXXXXX";
        dir = mkdtemp(tmpl);
        ceWaveTestSetOutputPath(dir + "/out.wav");
        ceWaveTestSetPacing(CeWavePacing::Manual);
    }
    void TearDown() override
    {
        ceWaveTestReset();
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // The default format takes 22050 bytes a second in 2-byte frames; the byte counts in the tests
    // below rest on that.
    HWAVEOUT openOut(const WAVEFORMATEX& f = pcm(1, 11025, 16))
    {
        HWAVEOUT h = nullptr;
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns a handle.
        EXPECT_EQ(waveOutOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(&Recorder::outProc),
                              reinterpret_cast<DWORD_PTR>(&rec), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return h;
    }
    HWAVEIN openIn(const WAVEFORMATEX& f = pcm(1, 11025, 16))
    {
        HWAVEIN h = nullptr;
        EXPECT_EQ(waveInOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(&Recorder::inProc),
                             reinterpret_cast<DWORD_PTR>(&rec), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        return h;
    }
    // A failed ASSERT leaves this helper but not the test that called it, which carries on with
    // fewer buffers queued.
    void writeAll(HWAVEOUT h, std::vector<Buffer*> bufs)
    {
        for (Buffer* b : bufs) {
            ASSERT_EQ(waveOutPrepareHeader(h, &b->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ(waveOutWrite(h, &b->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
    }
    void addAll(HWAVEIN h, std::vector<Buffer*> bufs)
    {
        for (Buffer* b : bufs) {
            ASSERT_EQ(waveInPrepareHeader(h, &b->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ(waveInAddBuffer(h, &b->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
    }
    std::string dir;
    Recorder rec;
};

}  // namespace

TEST_F(WaveDevices, OutputPlaysBuffersInOrderIntoTheFileAndCallsBackOnItsOwnThread)
{
    HWAVEOUT h = openOut();
    Buffer a(4, 'a'), b(6, 'b'), c(2, 'c');
    writeAll(h, {&a, &b, &c});
    // Manual pacing with no step or advance yet, so all three are still held, and both the
    // unprepare and the close below must be refused.
    EXPECT_EQ(ceWaveTestHeldBuffers(true, 0), 3u);
    EXPECT_EQ(waveOutUnprepareHeader(h, &a.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);
    EXPECT_TRUE(a.header.dwFlags & WHDR_INQUEUE);

    // A step finishes whole buffers, up to the number asked for, and returns how many it finished.
    EXPECT_EQ(ceWaveTestStepOutput(0, 2), 2u);
    EXPECT_TRUE(a.header.dwFlags & WHDR_DONE);
    EXPECT_FALSE(a.header.dwFlags & WHDR_INQUEUE);
    EXPECT_EQ(ceWaveTestStepOutput(0, 5), 1u);  // only one was left
    EXPECT_EQ(ceWaveTestPlayed(0),
              (std::vector<std::uint8_t>{'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b', 'b', 'b', 'c', 'c'}));
    for (Buffer* x : {&a, &b, &c}) EXPECT_EQ(waveOutUnprepareHeader(h, &x->header, sizeof(WAVEHDR)), 0u);
    ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);

    auto e = rec.snapshot();
    // One open, three finished buffers and one close.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].message, WOM_OPEN);
    EXPECT_EQ(e[1].header, reinterpret_cast<DWORD_PTR>(&a.header));
    EXPECT_EQ(e[2].header, reinterpret_cast<DWORD_PTR>(&b.header));
    EXPECT_EQ(e[3].header, reinterpret_cast<DWORD_PTR>(&c.header));
    EXPECT_EQ(e[4].message, WOM_CLOSE);
    for (auto& x : e) {
        // All five callbacks must share one thread, and it must not be the caller's.
        EXPECT_NE(x.thread, std::this_thread::get_id());
        EXPECT_EQ(x.thread, e[0].thread);
    }
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
}

TEST_F(WaveDevices, ManualClockPlaysAtTheByteRate)
{
    HWAVEOUT h = openOut();  // 22050 bytes per second
    Buffer a(4410), b(2205 + 1);
    writeAll(h, {&a, &b});
    ceWaveTestAdvance(100);
    EXPECT_EQ(ceWaveTestStreamBytes(true, 0), 2204u);  // whole 2-byte frames of 2205 bytes
    EXPECT_EQ(rec.messages().size(), 1u);
    ceWaveTestAdvance(100);
    // 200 ms are exactly 4410 bytes. Dropping the odd byte at each advance instead of carrying it
    // over would give 2204 + 2204 = 4408 and leave the first buffer unfinished.
    EXPECT_EQ(ceWaveTestStreamBytes(true, 0), 4410u);
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WOM_OPEN, WOM_DONE}));
    ceWaveTestAdvance(1000);
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WOM_OPEN, WOM_DONE, WOM_DONE}));
    // Time spent starved is not credited to a later buffer.
    Buffer c(2206);
    writeAll(h, {&c});
    // 50 ms are worth 1102 of the 2206 bytes, so the buffer is still held. If the idle part of the
    // 1000 ms above counted, it would already be done.
    ceWaveTestAdvance(50);
    EXPECT_EQ(ceWaveTestHeldBuffers(true, 0), 1u);
    // 101 ms make about 2227 bytes, enough for 2206; at 100 ms the 2205 bytes would fall one
    // short.
    ceWaveTestAdvance(51);
    EXPECT_EQ(ceWaveTestHeldBuffers(true, 0), 0u);
    waveOutClose(h);
}

TEST_F(WaveDevices, PauseHoldsPlayingAndResetReturnsEveryBuffer)
{
    HWAVEOUT h = openOut();
    Buffer a(4410, 1), b(4410, 2);
    writeAll(h, {&a, &b});
    ceWaveTestAdvance(50);
    ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
    EXPECT_TRUE(ceWaveTestIsPaused(0));
    ceWaveTestAdvance(1000);
    // 50 ms are 1102.5 bytes, cut to 551 whole frames; the second spent paused adds nothing.
    EXPECT_EQ(ceWaveTestStreamBytes(true, 0), 1102u);
    // Stepping respects the pause too and finishes no buffer.
    EXPECT_EQ(ceWaveTestStepOutput(0, 1), 0u);
    ASSERT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);
    ceWaveTestAdvance(50);
    EXPECT_EQ(ceWaveTestStreamBytes(true, 0), 2204u);
    // The first buffer is about half played and the second untouched, yet both must come back with
    // a done callback.
    ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    ceWaveTestSync();
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WOM_OPEN, WOM_DONE, WOM_DONE}));
    EXPECT_TRUE(b.header.dwFlags & WHDR_DONE);
    EXPECT_EQ(ceWaveTestPlayed(0).size(), 2204u);  // the file holds what was heard
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveDevices, RefusesBadFormatsBusyDevicesAndUnpreparedHeaders)
{
    struct Case {
        const char* name;
        WAVEFORMATEX f;
    } bad[] = {{"12 bits", pcm(1, 11025, 12)}, {"3 channels", pcm(3, 11025, 16)}, {"rate 0", pcm(1, 0, 16)}};
    for (auto& c : bad) {
        SCOPED_TRACE(c.name);
        HWAVEOUT h;
        EXPECT_EQ(waveOutOpen(&h, 0, &c.f, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    }
    WAVEFORMATEX adpcm = pcm(1, 11025, 16);
    // Only the tag differs from the good format, so the refusal can come from nothing else.
    adpcm.wFormatTag = 2;
    HWAVEOUT x;
    EXPECT_EQ(waveOutOpen(&x, 0, &adpcm, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT);
    auto good = pcm(1, 11025, 16);
    // A query opens nothing, so it needs no place to store a handle.
    EXPECT_EQ(waveOutOpen(nullptr, 0, &good, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
    // One output device exists after a reset, so index 0 is the only valid one.
    EXPECT_EQ(waveOutOpen(&x, 1, &good, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);

    HWAVEOUT h = openOut();
    HWAVEOUT second;
    EXPECT_EQ(waveOutOpen(&second, 0, &good, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    Buffer a(8);
    EXPECT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
    EXPECT_EQ(waveOutPrepareHeader(h, &a.header, sizeof(WAVEHDR) - 1), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    // A closed handle is refused by later calls rather than reaching whichever stream opens next.
    EXPECT_EQ(waveOutClose(h), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);

    // The 2 selects the second waveOutWrite from here on: the write of b passes and that of c
    // fails. Writes made earlier in the test do not count.
    ceWaveTestFailCall("waveOutWrite", MMSYSERR_NOMEM, 2);
    h = openOut();
    Buffer b(2), c(2);
    ASSERT_EQ(waveOutPrepareHeader(h, &b.header, sizeof(WAVEHDR)), 0u);
    ASSERT_EQ(waveOutPrepareHeader(h, &c.header, sizeof(WAVEHDR)), 0u);
    EXPECT_EQ(waveOutWrite(h, &b.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutWrite(h, &c.header, sizeof(WAVEHDR)), MMSYSERR_NOMEM);
    // The refused write must not leave its buffer in the queue.
    EXPECT_EQ(ceWaveTestHeldBuffers(true, 0), 1u);
    // Without the reset b would still be queued and the close would answer WAVERR_STILLPLAYING.
    waveOutReset(h);
    ceWaveTestSync();
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveDevices, FastPacingPlaysBuffersAsTheyCome)
{
    ceWaveTestSetPacing(CeWavePacing::Fast);
    HWAVEOUT h = openOut();
    Buffer a(22050, 5);  // a second of sound
    writeAll(h, {&a});
    // No advance is needed: with fast pacing a full second of sound is consumed by the time the
    // sync returns.
    ceWaveTestSync();
    EXPECT_EQ(ceWaveTestStreamBytes(true, 0), 22050u);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveDevices, RealTimePacingTakesAboutTheBuffersDuration)
{
    ceWaveTestSetPacing(CeWavePacing::RealTime);
    HWAVEOUT h = openOut();
    Buffer a(2205 * 2);  // 200 ms
    // Taken before the write, so the measured time cannot come out shorter than the playing
    // itself.
    auto t0 = std::chrono::steady_clock::now();
    writeAll(h, {&a});
    while (ceWaveTestHeldBuffers(true, 0) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    // 4410 bytes at 22050 a second last 200 ms, and 10 ms are allowed for rounding. There is no
    // upper limit, because a loaded machine may be late.
    EXPECT_GE(ms.count(), 190);
    ceWaveTestSync();
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveDevices, EveryStreamGetsItsOwnFileInTheOutputFolder)
{
    // Replaces the single file the fixture chose with a folder, in which the device names the
    // files itself.
    ceWaveTestSetOutputPath(dir);
    for (int i = 0; i < 2; ++i) {
        HWAVEOUT h = openOut();
        Buffer a(2, static_cast<char>(i + 1));
        writeAll(h, {&a});
        ceWaveTestStepOutput(0, 1);
        // The second round must see {2, 2}, not {1, 1, 2, 2}: played bytes belong to the current
        // stream.
        EXPECT_EQ(ceWaveTestPlayed(0), (std::vector<std::uint8_t>{std::uint8_t(i + 1), std::uint8_t(i + 1)}));
        // Finding the text at position 0 makes this a prefix check; what follows the process id is
        // left open.
        EXPECT_EQ(ceWaveTestOutputFile(0).rfind(dir + "/waveout-" + std::to_string(getpid()) + "-", 0), 0u);
        waveOutClose(h);
    }
}

TEST_F(WaveDevices, InputRecordsTheDataAndStopReturnsThePartFilledBuffer)
{
    std::vector<std::uint8_t> pcmBytes(3000);
    // The pattern repeats every 256 bytes and 2000 is not a multiple of that, so data put at the
    // wrong offset would show in the comparisons below.
    for (std::size_t i = 0; i < pcmBytes.size(); ++i) pcmBytes[i] = static_cast<std::uint8_t>(i * 7);
    ceWaveTestSetInputData(pcmBytes);
    HWAVEIN h = openIn();
    Buffer a(2000), b(2000, 0x55), c(2000);
    addAll(h, {&a, &b, &c});
    ceWaveTestAdvance(200);
    EXPECT_EQ(rec.messages().size(), 1u);  // not started yet: nothing recorded
    ASSERT_EQ(waveInStart(h), MMSYSERR_NOERROR);
    ceWaveTestAdvance(100);  // 2204 bytes: a full, 204 bytes in b
    EXPECT_EQ(rec.messages(), (std::vector<UINT>{WIM_OPEN, WIM_DATA}));
    EXPECT_EQ(a.header.dwBytesRecorded, 2000u);
    // 160 ms since the start make 3528 bytes. Taking off the 2000 in the first buffer leaves 1528
    // in the second.
    ceWaveTestAdvance(60);  // 1324 bytes more
    ASSERT_EQ(waveInStop(h), MMSYSERR_NOERROR);
    ceWaveTestSync();
    auto e = rec.snapshot();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[2].header, reinterpret_cast<DWORD_PTR>(&b.header));
    EXPECT_EQ(e[2].bytesRecorded, 1528u);
    // a and the start of b hold the data; past its end the input is silence.
    EXPECT_EQ(std::memcmp(a.data.data(), pcmBytes.data(), 2000), 0);
    EXPECT_EQ(std::memcmp(b.data.data(), pcmBytes.data() + 2000, 1000), 0);
    // The buffer was filled with 0x55, so zeros here prove that silence was written: 1000 bytes of
    // data remained for b, and bytes 1000 to 1527 lie past the end.
    EXPECT_EQ(b.data[1000], 0);
    EXPECT_EQ(b.data[1527], 0);
    // Stop hands back the buffer being filled but keeps the untouched one queued; it takes the
    // reset to return that, with a count of 0.
    EXPECT_EQ(ceWaveTestHeldBuffers(false, 0), 1u);
    ASSERT_EQ(waveInReset(h), MMSYSERR_NOERROR);
    ceWaveTestSync();
    EXPECT_EQ(rec.snapshot().back().header, reinterpret_cast<DWORD_PTR>(&c.header));
    EXPECT_EQ(c.header.dwBytesRecorded, 0u);
    EXPECT_EQ(waveInClose(h), MMSYSERR_NOERROR);
    EXPECT_EQ(rec.messages().back(), WIM_CLOSE);
}

TEST_F(WaveDevices, InputFromAWavFileIsConvertedToTheOpenedFormat)
{
    ce::wave::WavWriter w;
    std::string file = dir + "/in.wav";
    // Stereo mixed to the opened mono (the rate conversion's filter has its own tests).
    ASSERT_TRUE(w.open(file, pcm(2, 11025, 16)));
    // Two stereo frames. Averaging each pair gives (100 + 300) / 2 = 200 and (-50 - 150) / 2 =
    // -100.
    std::vector<std::int16_t> frames = {100, 300, -50, -150};
    ASSERT_TRUE(w.append(frames.data(), frames.size() * 2));
    w.close();
    ceWaveTestSetInputPath(file);
    ceWaveTestSetPacing(CeWavePacing::Fast);
    HWAVEIN h = openIn();
    // Room for three mono frames, one more than the file holds, to reach past its end.
    Buffer a(6);
    addAll(h, {&a});
    ASSERT_EQ(waveInStart(h), MMSYSERR_NOERROR);
    ceWaveTestSync();
    ASSERT_EQ(a.header.dwBytesRecorded, 6u);
    std::int16_t got[3];
    std::memcpy(got, a.data.data(), 6);
    EXPECT_EQ(got[0], 200);
    EXPECT_EQ(got[1], -100);
    EXPECT_EQ(got[2], 0);  // past the end of the file: silence
    waveInReset(h);
    ceWaveTestSync();
    EXPECT_EQ(waveInClose(h), MMSYSERR_NOERROR);

    // The path is checked when the device is opened, so a missing file fails the open instead of
    // recording silence.
    ceWaveTestSetInputPath(dir + "/missing.wav");
    HWAVEIN none;
    auto f = pcm(1, 11025, 16);
    EXPECT_EQ(waveInOpen(&none, 0, &f, 0, 0, CALLBACK_NULL), MMSYSERR_ERROR);
}

TEST_F(WaveDevices, InputWithNoSourceRecordsSilence)
{
    // Clears a source set in the environment of whoever runs the tests, which would otherwise be
    // recorded here.
    ce::test::ScopedEnv noInput("CE_WAVE_IN", nullptr);
    ceWaveTestSetPacing(CeWavePacing::Fast);
    HWAVEIN h = openIn();
    Buffer a(2000, 0x55);
    addAll(h, {&a});
    ASSERT_EQ(waveInStart(h), MMSYSERR_NOERROR);
    ceWaveTestSync();
    ASSERT_EQ(a.header.dwBytesRecorded, 2000u);
    // The 0x55 fill makes the zeros meaningful: the device has to write them.
    EXPECT_EQ(std::vector<char>(a.data.begin(), a.data.begin() + 2000), std::vector<char>(2000, 0));
    waveInReset(h);
    ceWaveTestSync();
    EXPECT_EQ(waveInClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveDevices, ALowRateInputIsConvertedAsItIsRecorded)
{
    // 200000 frames at 1 Hz are 2.2e9 frames at 11025 Hz: converted whole before recording they would ask for
    // gigabytes; converted as recorded, the first buffer holds the ramp between the first two source frames.
    ce::wave::WavWriter w;
    std::string file = dir + "/slow.wav";
    WAVEFORMATEX slow = pcm(1, 1, 16);
    ASSERT_TRUE(w.open(file, slow));
    std::vector<std::int16_t> frames(200000, 0);
    // One source second spans 11025 output frames, so a climb from 0 to 11025 rises by 1 per frame
    // and the first four samples are 0, 1, 2, 3.
    frames[1] = 11025;
    ASSERT_TRUE(w.append(frames.data(), frames.size() * 2));
    w.close();
    ceWaveTestSetInputPath(file);
    ceWaveTestSetPacing(CeWavePacing::Fast);
    HWAVEIN h = openIn();
    Buffer a(8);
    addAll(h, {&a});
    ASSERT_EQ(waveInStart(h), MMSYSERR_NOERROR);
    ceWaveTestSync();
    ASSERT_EQ(a.header.dwBytesRecorded, 8u);
    std::int16_t got[4];
    std::memcpy(got, a.data.data(), 8);
    EXPECT_EQ(got[0], 0);
    EXPECT_EQ(got[1], 1);
    EXPECT_EQ(got[3], 3);
    waveInReset(h);
    ceWaveTestSync();
    EXPECT_EQ(waveInClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveDevices, InjectedFaultsReturnTheirResult)
{
    // With no count given, the next call of that name fails, and just once: the open below
    // succeeds, as does the second reset further down.
    ceWaveTestFailCall("waveOutOpen", MMSYSERR_ALLOCATED);
    HWAVEOUT h;
    auto f = pcm(1, 11025, 16);
    EXPECT_EQ(waveOutOpen(&h, 0, &f, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
    // A failed open must leave the device free.
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
    h = openOut();
    ceWaveTestFailCall("waveOutReset", MMSYSERR_ERROR);
    EXPECT_EQ(waveOutReset(h), MMSYSERR_ERROR);
    EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}
