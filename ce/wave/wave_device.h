// Private core of the wave stand-in: one open wave device with its own thread, its buffer queue and its
// pacing, and the process-wide state (device slots, settings, faults, the manual clock).
//
// A Device exists from its open to its close. Its thread is the only caller of the device's callback. Every
// field below `lock` is guarded by it; the callback is made with the lock released.
//
//   API call (any thread)                device thread
//   ---------------------                -------------
//   write / add  -> held.push_back       advance(): plays or records what the clock allows, moving finished
//   pause, restart, start, stop            headers from `held` to `calls`
//   reset        -> held -> calls        delivers `calls` in order, one at a time, lock released
//   close        -> calls += CLOSE       ends after the CLOSE call
//
// `generation` counts the changes made by API calls and clock moves; the thread copies it to `processed`
// after each advance, so a waiter knows when the thread has seen everything up to its own change.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ce/wave.h"
#include "ce/wave_test.h"
#include "ce/wav_file.h"

namespace ce::wave {

inline constexpr UINT kMaxDevices = 16;

// A stream on the machine's sound device (wave_alsa.cpp). Opened by the open call, then used only by its wave
// device's thread, which also destroys it: an output stream not reset plays to its end first.
class SoundCard {
public:
    // Opens the PCM `name` for playback or capture in `format`; null with `error` set when it cannot (`busy`
    // when another program holds it).
    static std::unique_ptr<SoundCard> open(const std::string& name, bool output, const WAVEFORMATEX& format,
                                           std::string& error, bool& busy);
    ~SoundCard();
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    // Bytes of one period, the unit the device thread moves.
    std::size_t periodBytes() const { return periodBytes_; }
    // Plays or records `bytes` (whole frames), blocking until the card has taken or given them all; false with
    // `error` set when the card fails.
    bool transfer(std::uint8_t* data, std::size_t bytes, std::string& error);
    // Output: holds or resumes playing what the card has.
    void pause(bool on);
    // Output: starts playing what the card holds when that is less than its start threshold (a short sound,
    // or the end of one, with nothing more coming yet).
    void start();
    // Discards what the card holds; the stream stays ready for more.
    void drop();

private:
    struct Pcm;
    SoundCard() = default;
    std::unique_ptr<Pcm> pcm_;
    bool output_ = true;
    bool paused_ = false;
    std::size_t blockAlign_ = 1;
    std::size_t periodBytes_ = 0;
};

// The ALSA PCM name of a CE_WAVE_OUT / CE_WAVE_IN value that selects the sound device ("device" gives
// "default", "device:NAME" gives NAME), or "" for a file setting.
std::string soundDeviceName(const std::string& setting);

// What the latest stream of a device index did, for the tests.
struct StreamInfo {
    std::string path;  // output file ("" for input)
    std::atomic<std::uint64_t> bytes{0};  // played or recorded
};

class Device : public std::enable_shared_from_this<Device> {
public:
    Device(bool output, UINT id, const WAVEFORMATEX& format, DWORD_PTR callback, DWORD_PTR instance,
           std::shared_ptr<StreamInfo> info);
    ~Device();

    // Starts the thread and queues the open callback.
    void start();
    // Queues the close callback and ends the thread (joined unless called on the device thread itself).
    // WAVERR_STILLPLAYING while buffers are held.
    MMRESULT close();

    MMRESULT prepare(WAVEHDR* h, UINT size);
    MMRESULT unprepare(WAVEHDR* h, UINT size);
    MMRESULT queue(WAVEHDR* h, UINT size);  // write (output) or add (input)
    // Output: pause/restart. Input: start/stop (stop returns the part-filled buffer).
    void setRunning(bool running);
    void reset();

    void* handle() { return this; }
    bool output() const { return output_; }
    UINT id() const { return id_; }

    // Output sink and input source, set before start(): the sound device, else the file.
    std::unique_ptr<SoundCard> card;
    std::string cardName;  // the setting that chose the card, for its messages
    WavWriter writer;
    PcmConverter source;  // input, converted to the device's format as it is recorded
    std::uint64_t sourcePos = 0;

    // Test controls.
    void wake();  // the clock or the pacing changed
    void waitIdle();  // until the thread has seen every change and made every call
    UINT step(UINT buffers);  // manual pacing: play whole buffers
    UINT heldCount();
    bool paused();

private:
    struct Call {
        UINT message;
        DWORD_PTR param1;
    };

    void run();
    void runCard();
    // Moves one period between the card and the front buffer, the lock released while the card blocks.
    void cardPeriodLocked(std::unique_lock<std::mutex>& lk, std::vector<std::uint8_t>& chunk);
    void fillFromPendingLocked();
    void advanceLocked();
    void consumeLocked(std::uint64_t bytes);
    void finishFrontLocked();
    void transferLocked(WAVEHDR* h, DWORD offset, DWORD n);
    void invoke(const Call& c);
    bool idleLocked() const { return processed_ == generation_ && calls_.empty() && !calling_ && steps_ == 0; }
    void changedLocked();
    // Waits until the calls queued so far have been made (not on the device thread itself).
    void waitDeliveredLocked(std::unique_lock<std::mutex>& lk);

    const bool output_;
    const UINT id_;
    const WAVEFORMATEX format_;
    const DWORD_PTR callback_;
    const DWORD_PTR instance_;
    std::shared_ptr<StreamInfo> info_;
    std::thread thread_;

    std::mutex lock_;
    std::condition_variable wake_;  // wakes the device thread
    std::condition_variable idle_;  // wakes waiters for idleness
    std::deque<WAVEHDR*> held_;
    DWORD position_ = 0;  // bytes of held_.front() played or recorded
    bool running_;  // output: not paused; input: started
    bool exiting_ = false;
    bool closing_ = false;
    bool ended_ = false;  // the thread has made its last call
    std::deque<Call> calls_;
    bool calling_ = false;
    std::uint64_t generation_ = 1, processed_ = 0;
    CeWavePacing lastPacing_;
    std::int64_t lastUs_ = 0;  // clock reading of the last advance
    std::int64_t credit_ = 0;  // unconsumed time, in microsecond-bytes-per-second units
    UINT steps_ = 0, stepped_ = 0;
    std::uint64_t pushed_ = 0, delivered_ = 0;  // calls queued and made so far
    std::thread::id threadId_;
    // Sound device only.
    std::uint64_t epoch_ = 0;  // bumped by every reset and input stop: a period in flight is void
    bool cardDrop_ = false;  // the card is to discard what it holds
    bool cardPaused_ = false;  // what the card was last told
    bool cardWritten_ = false;  // output went to the card since the queue last ran dry
    bool cardFailed_ = false;  // the card failed: buffers go on at the format's rate, silent
    std::vector<std::uint8_t> pending_;  // input read from the card that no buffer has taken yet
};

// Process-wide state.
struct Fault {
    std::string call;
    MMRESULT result;
    unsigned skip;
    unsigned times;
};

struct DriverState {
    bool present = true;
    bool open = false;
    bool exclusive = false;
    unsigned opens = 0;
    DWORD gain = 64;
    DWORD captureTime = 60;
    std::vector<CeWaveDriverRequest> log;
};

struct WaveState {
    std::mutex lock;
    UINT outputs = 1, inputs = 1;
    DWORD outputFormats = WAVE_FORMAT_1M16, inputFormats = WAVE_FORMAT_1M16;
    bool pacingOverridden = false;
    std::atomic<CeWavePacing> pacing{CeWavePacing::RealTime};
    std::string outputPath, inputPath;
    std::vector<std::uint8_t> inputData;
    std::array<std::shared_ptr<Device>, kMaxDevices> openOut, openIn;
    std::array<std::shared_ptr<StreamInfo>, kMaxDevices> outInfo, inInfo;
    std::array<DWORD, kMaxDevices> volume;
    unsigned streamSeq = 0;
    std::vector<Fault> faults;
    DriverState driver;
    std::atomic<std::int64_t> manualUs{0};

    WaveState() { volume.fill(0xFFFFFFFFu); }
};

// Never destroyed: device threads may still run while the process exits.
WaveState& state();

// Re-reads CE_WAVE_PACE unless a test set the pacing.
void refreshPacing();
CeWavePacing pacing();
// Microseconds of the clock of the pacing (monotonic, or the manual clock).
std::int64_t clockUs(CeWavePacing p);

// True when an injected failure of `call` is due; `result` receives its result.
bool faultDue(const char* call, MMRESULT& result);

// The open device of a handle, or null.
std::shared_ptr<Device> findDevice(const void* handle, bool output);

// The open device of a handle, after the call's injected fault: MMSYSERR_INVALHANDLE, the fault's result or
// MMSYSERR_NOERROR.
MMRESULT lookupDevice(const char* call, const void* handle, bool output, std::shared_ptr<Device>& d);

// The device index of an open handle (the GetID calls).
MMRESULT deviceIdOf(const char* call, const void* handle, bool output, UINT* deviceId);

// A capability name: the prefix and the index, cut to 31 characters and ended.
void fillDeviceName(WCHAR (&dst)[32], const char* prefix, UINT id);

// Checks a format an open accepts.
bool formatAcceptable(const WAVEFORMATEX* f);

// The open sequence shared by both kinds: checks, slot, sink or source, thread, open callback.
MMRESULT openDevice(bool output, void** handle, UINT id, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags);
MMRESULT closeDevice(const void* handle, bool output);

}  // namespace ce::wave
