// Wave devices on the machine's sound device: selection by CE_WAVE_OUT / CE_WAVE_IN, the error of a device
// that cannot be opened, and the play and record paths through ALSA's "null" device (which takes and gives
// samples without a card).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce/wav_file.h"
#include "ce/wave.h"
#include "ce/wave_test.h"
#include "wave_device.h"

namespace {

// Wave streams are run against ALSA instead of files. The fixture saves and clears the settings
// that choose a device and points TMPDIR at its own folder, so a test starts from the file default
// and selects a card itself, before opening. Since a card moves on its own time, tests don't
// advance a clock: they wait on the Recorder, which the device's thread fills and signals under a
// lock. Tests needing the "null" device are skipped where it does not open.
WAVEFORMATEX pcm(WORD channels, DWORD rate, WORD bits) { return ce::wave::pcmFormat(channels, rate, bits); }

// The callbacks of one device, with a wait for a count of them.
struct Recorder {
    struct Entry {
        UINT message;
        WAVEHDR* header;
        DWORD bytesRecorded;
        std::thread::id thread;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Entry> entries;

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
        auto* h = reinterpret_cast<WAVEHDR*>(p1);
        std::lock_guard<std::mutex> lk(lock);
        // Open and close come with a null header, so the count is read only when there is one. It
        // is copied because the header can be queued again later.
        entries.push_back({msg, h, h ? h->dwBytesRecorded : 0, std::this_thread::get_id()});
        changed.notify_all();
    }
    // Waits (generously) until `count` callbacks of `msg` came; true when they did.
    bool waitFor(UINT msg, std::size_t count)
    {
        std::unique_lock<std::mutex> lk(lock);
        // The condition is tested with the lock held and again after each wake-up, so a callback
        // that came before the wait is not missed. It accepts more than `count`; tests that care
        // about extras compare count() afterwards.
        return changed.wait_for(lk, std::chrono::seconds(30), [&] { return countLocked(msg) >= count; });
    }
    std::size_t count(UINT msg)
    {
        std::lock_guard<std::mutex> lk(lock);
        return countLocked(msg);
    }
    std::vector<Entry> snapshot()
    {
        std::lock_guard<std::mutex> lk(lock);
        return entries;
    }

private:
    // The caller must hold the lock. The wait's condition needs this form, since the mutex is not
    // recursive and count() would lock it a second time.
    std::size_t countLocked(UINT msg) const
    {
        std::size_t n = 0;
        for (auto& e : entries) n += e.message == msg;
        return n;
    }
};

// The header points into this object's vector, so a Buffer must stay in place while queued. A size
// of 0 is allowed and gives a header of length 0.
struct Buffer {
    std::vector<char> data;
    WAVEHDR header{};
    explicit Buffer(std::size_t n, char fill = 0) : data(n, fill)
    {
        header.lpData = data.data();
        header.dwBufferLength = static_cast<DWORD>(n);
    }
};

// Whether this ALSA offers the "null" device; without it the paths through it cannot be run here.
bool nullDeviceOpens()
{
    WAVEFORMATEX f = pcm(1, 11025, 16);
    std::string error;
    bool busy;
    return ce::wave::SoundCard::open("null", true, f, error, busy) != nullptr;
}

class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        ceWaveTestReset();
        char tmpl[] = "/tmp/wavesndXXXXXX";
        dir = mkdtemp(tmpl);
        for (auto& v : saved) {
            const char* was = std::getenv(v.name);
            // Records whether the variable existed, since the saved text is "" both for an unset
            // variable and for an empty one.
            v.set = was != nullptr;
            v.value = was ? was : "";
        }
        unsetenv("CE_WAVE_OUT");
        unsetenv("CE_WAVE_IN");
        // Default output files land in the temporary folder, which lets a test check their path
        // and TearDown remove them.
        setenv("TMPDIR", dir.c_str(), 1);
    }
    void TearDown() override
    {
        ceWaveTestReset();
        for (auto& v : saved) {
            if (v.set) {
                setenv(v.name, v.value.c_str(), 1);
            } else {
                unsetenv(v.name);
            }
        }
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // The settings the tests change, restored for the tests after them.
    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    Saved saved[3] = {{"CE_WAVE_OUT", false, {}}, {"CE_WAVE_IN", false, {}}, {"TMPDIR", false, {}}};
    // Hands back the result instead of checking it, because one test expects the open to fail.
    MMRESULT openOut(HWAVEOUT& h, const WAVEFORMATEX& f = pcm(1, 11025, 16))
    {
        return waveOutOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(&Recorder::outProc),
                           reinterpret_cast<DWORD_PTR>(&rec), CALLBACK_FUNCTION);
    }
    MMRESULT openIn(HWAVEIN& h, const WAVEFORMATEX& f = pcm(1, 11025, 16))
    {
        return waveInOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(&Recorder::inProc), reinterpret_cast<DWORD_PTR>(&rec),
                          CALLBACK_FUNCTION);
    }
    std::string dir;
    Recorder rec;
};

}  // namespace

TEST(SoundDeviceSetting, OnlyDeviceOrDeviceColonNameSelectsTheSoundDevice)
{
    // The word must match whole and in lower case. Only the first colon separates, so
    // "device:plughw:1,0" keeps the colon inside its name, and an empty name after the colon means
    // "default". Other settings yield "", meaning no sound device, even a path ending in "device".
    const struct {
        const char* setting;
        const char* pcm;
    } cases[] = {
        {"device", "default"},
        {"device:null", "null"},
        {"device:plughw:1,0", "plughw:1,0"},
        {"device:", "default"},
        {"", ""},
        {"Device", ""},
        {"devices", ""},
        {"device.wav", ""},
        {"/tmp/device", ""},
        {"/tmp/out.wav", ""},
    };
    for (auto& c : cases) EXPECT_EQ(ce::wave::soundDeviceName(c.setting), c.pcm) << c.setting;
}

TEST_F(SoundDevice, FilesStayTheDefault)
{
    HWAVEOUT h = nullptr;
    ASSERT_EQ(openOut(h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    std::string file = ceWaveTestOutputFile(0);
    EXPECT_EQ(file.rfind(dir + "/waveout-", 0), 0u) << file;
    // The file exists although no buffer was ever written to the stream.
    EXPECT_EQ(access(file.c_str(), F_OK), 0);
}

TEST_F(SoundDevice, ADeviceThatCannotBeOpenedFailsTheOpenWithAMessageNamingTheSetting)
{
    setenv("CE_WAVE_OUT", "device:qx-no-such-pcm", 1);
    setenv("CE_WAVE_IN", "device:qx-no-such-pcm", 1);
    HWAVEOUT out = nullptr;
    HWAVEIN in = nullptr;
    // Capturing spans both opens, so the line count further down covers the two messages together.
    testing::internal::CaptureStderr();
    EXPECT_EQ(openOut(out), MMSYSERR_ERROR);
    EXPECT_EQ(openIn(in), MMSYSERR_ERROR);
    std::string err = testing::internal::GetCapturedStderr();
    // The text is compared up to the colon; the reason after it comes from the system and may
    // differ.
    EXPECT_NE(err.find("wave: CE_WAVE_OUT=device:qx-no-such-pcm: cannot open the sound device \"qx-no-such-pcm\" "
                       "for playback: "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("wave: CE_WAVE_IN=device:qx-no-such-pcm: cannot open the sound device \"qx-no-such-pcm\" "
                       "for capture: "),
              std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;  // one line each, none of ALSA's own
    EXPECT_FALSE(ceWaveTestIsOpen(true, 0));
    EXPECT_FALSE(ceWaveTestIsOpen(false, 0));
    EXPECT_EQ(rec.snapshot().size(), 0u);  // no open callback
    // The slot is free again: the file default opens once the setting is gone.
    unsetenv("CE_WAVE_OUT");
    // Only the output setting was removed, so only the output is opened again.
    ASSERT_EQ(openOut(out), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
}

TEST_F(SoundDevice, PlaysEveryBufferInOrderOnTheCard)
{
    if (!nullDeviceOpens()) GTEST_SKIP() << "ALSA has no \"null\" device here";
    setenv("CE_WAVE_OUT", "device:null", 1);
    HWAVEOUT h = nullptr;
    ASSERT_EQ(openOut(h), MMSYSERR_NOERROR);
    EXPECT_EQ(ceWaveTestOutputFile(0), "");  // no file for a card stream
    Buffer a(22050, 1), b(3001 * 2, 2), c(0), d(512, 4);  // a second, an odd period count, empty, short
    for (Buffer* x : {&a, &b, &c, &d}) {
        ASSERT_EQ(waveOutPrepareHeader(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    ASSERT_TRUE(rec.waitFor(WOM_DONE, 4));
    // The total of 28564 bytes includes nothing for the empty buffer, which still has to get its
    // done callback in turn, between b and d.
    EXPECT_EQ(ceWaveTestStreamBytes(true, 0), 22050u + 6002u + 512u);
    // The mask leaves out the prepared flag, which stays set on these headers.
    for (Buffer* x : {&a, &b, &c, &d}) EXPECT_EQ(x->header.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
    ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    auto e = rec.snapshot();
    // An open, four finished buffers and a close.
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e.front().message, WOM_OPEN);
    EXPECT_EQ(e[1].header, &a.header);
    EXPECT_EQ(e[2].header, &b.header);
    EXPECT_EQ(e[3].header, &c.header);
    EXPECT_EQ(e[4].header, &d.header);
    EXPECT_EQ(e.back().message, WOM_CLOSE);
    for (auto& x : e) EXPECT_NE(x.thread, std::this_thread::get_id());
}

TEST_F(SoundDevice, PauseHoldsTheCardAndResetReturnsWhatItHeld)
{
    if (!nullDeviceOpens()) GTEST_SKIP() << "ALSA has no \"null\" device here";
    ceWaveTestSetOutputPath("device:null");  // the test override selects the card as CE_WAVE_OUT does
    for (const WAVEFORMATEX& f : {pcm(1, 11025, 16), pcm(2, 22050, 8), pcm(2, 44100, 16)}) {
        SCOPED_TRACE(f.nSamplesPerSec);
        // A fresh recorder for each format, so the callback counts below start from zero.
        Recorder local;
        HWAVEOUT h = nullptr;
        ASSERT_EQ(waveOutOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(&Recorder::outProc),
                              reinterpret_cast<DWORD_PTR>(&local), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        // Pausing before the first write leaves no moment in which the card could take a sample.
        ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
        EXPECT_TRUE(ceWaveTestIsPaused(0));
        // Half a second each. For the first format that is 11025 bytes, an odd number for 2-byte
        // frames, and the total below still expects every byte to be counted.
        Buffer a(f.nAvgBytesPerSec / 2, 1), b(f.nAvgBytesPerSec / 2, 2);
        for (Buffer* x : {&a, &b}) {
            ASSERT_EQ(waveOutPrepareHeader(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ(waveOutWrite(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
        ceWaveTestSync();
        EXPECT_EQ(ceWaveTestHeldBuffers(true, 0), 2u);
        EXPECT_EQ(ceWaveTestStreamBytes(true, 0), 0u);  // nothing reaches a paused card
        ASSERT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);
        ASSERT_TRUE(local.waitFor(WOM_DONE, 2));
        EXPECT_EQ(ceWaveTestStreamBytes(true, 0), 2u * a.data.size());

        // A reset while paused hands back the written buffer unplayed.
        ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
        // The header is still prepared from its first use, so it can be queued again as it is.
        ASSERT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
        // Two buffers played and one returned by the reset. There is no wait here on purpose: the
        // callback must already have happened.
        EXPECT_EQ(local.count(WOM_DONE), 3u);  // made before the reset returned
        EXPECT_EQ(a.header.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
        // Unchanged from before the pause, which shows that the reset returned the buffer without
        // playing it.
        EXPECT_EQ(ceWaveTestStreamBytes(true, 0), 2u * a.data.size());
        ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    }
}

TEST_F(SoundDevice, RecordsFromTheCardIntoTheQueuedBuffers)
{
    if (!nullDeviceOpens()) GTEST_SKIP() << "ALSA has no \"null\" device here";
    setenv("CE_WAVE_IN", "device:null", 1);
    for (WORD bits : {WORD(16), WORD(8)}) {
        SCOPED_TRACE(bits);
        Recorder local;
        WAVEFORMATEX f = pcm(1, 11025, bits);
        HWAVEIN h = nullptr;
        ASSERT_EQ(waveInOpen(&h, 0, &f, reinterpret_cast<DWORD_PTR>(&Recorder::inProc),
                             reinterpret_cast<DWORD_PTR>(&local), CALLBACK_FUNCTION),
                  MMSYSERR_NOERROR);
        // 2200 bytes last about 100 ms with 16-bit samples and about 200 ms with 8-bit ones.
        Buffer a(2200, 0x55), b(2200, 0x55), c(2200, 0x55);
        for (Buffer* x : {&a, &b, &c}) {
            ASSERT_EQ(waveInPrepareHeader(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
            ASSERT_EQ(waveInAddBuffer(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        }
        ceWaveTestSync();
        EXPECT_EQ(ceWaveTestHeldBuffers(false, 0), 3u);  // nothing is recorded before waveInStart
        ASSERT_EQ(waveInStart(h), MMSYSERR_NOERROR);
        ASSERT_TRUE(local.waitFor(WIM_DATA, 3));
        // All three buffers are back by now, so this reset serves to stop the recording.
        ASSERT_EQ(waveInReset(h), MMSYSERR_NOERROR);
        for (Buffer* x : {&a, &b, &c}) {
            EXPECT_EQ(x->header.dwBytesRecorded, 2200u);
            EXPECT_EQ(x->header.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
            // Every byte came from the card (the null device gives zeros), none is left from the fill.
            EXPECT_EQ(std::count(x->data.begin(), x->data.end(), char(0x55)), 0);
        }
        // After the reset the card is stopped: an added buffer waits, and a reset returns it empty.
        ASSERT_EQ(waveInAddBuffer(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ceWaveTestSync();
        EXPECT_EQ(ceWaveTestHeldBuffers(false, 0), 1u);
        ASSERT_EQ(waveInReset(h), MMSYSERR_NOERROR);
        EXPECT_EQ(a.header.dwBytesRecorded, 0u);
        ASSERT_EQ(waveInClose(h), MMSYSERR_NOERROR);
        auto e = local.snapshot();
        // front() and back() on an empty vector are undefined, so the test ends here if no
        // callback came.
        ASSERT_FALSE(e.empty());
        EXPECT_EQ(e.front().message, WIM_OPEN);
        EXPECT_EQ(e.back().message, WIM_CLOSE);
    }
}

TEST_F(SoundDevice, ResetsAndPausesWhileTheCardPlaysReturnEveryBufferOnce)
{
    if (!nullDeviceOpens()) GTEST_SKIP() << "ALSA has no \"null\" device here";
    ceWaveTestSetOutputPath("device:null");
    HWAVEOUT h = nullptr;
    ASSERT_EQ(openOut(h), MMSYSERR_NOERROR);
    Buffer a(22050, 1), b(22050, 2);
    // Prepared once and reused in all 50 rounds, which works because each round waits until both
    // are back.
    for (Buffer* x : {&a, &b}) ASSERT_EQ(waveOutPrepareHeader(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    std::size_t done = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        for (Buffer* x : {&a, &b}) ASSERT_EQ(waveOutWrite(h, &x->header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        // The two remainders mix the cases over six rounds: 0 and 2 reset, 1 pauses and restarts,
        // 4 does both, and 3 and 5 simply play to the end.
        if (round % 3 == 1) {
            ASSERT_EQ(waveOutPause(h), MMSYSERR_NOERROR);
            ASSERT_EQ(waveOutRestart(h), MMSYSERR_NOERROR);
        }
        if (round % 2 == 0) {
            ASSERT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
        }
        // The count runs over the whole stream, so a callback missing from one round cannot be
        // hidden by the next.
        done += 2;
        ASSERT_TRUE(rec.waitFor(WOM_DONE, done));
        ceWaveTestSync();
        // The wait above accepts a surplus; this exact comparison after the sync is what catches a
        // buffer returned twice.
        EXPECT_EQ(rec.count(WOM_DONE), done);  // each buffer once, whether played or reset
        for (Buffer* x : {&a, &b}) EXPECT_EQ(x->header.dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
    }
    // Only an upper bound, since a reset drops whatever had not been played: at most 100 buffers
    // of 22050 bytes, or 2205000.
    EXPECT_LE(ceWaveTestStreamBytes(true, 0), done * a.data.size());
    ASSERT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    EXPECT_EQ(rec.snapshot().back().message, WOM_CLOSE);
}
