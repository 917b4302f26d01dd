// Process-wide state of the wave stand-in: settings, pacing and clocks, injected faults, and the open and
// close sequences shared by wave output and input.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "wave_device.h"

namespace ce::wave {
namespace {

// Keeps the single process-wide wave state and runs the open and close sequences for both
// directions. One non-recursive mutex guards most of that state: helpers ending in Locked expect
// it to be held, while findDevice, lookupDevice and faultDue take it themselves and must be called
// without it. Opening checks the request, connects the device to a sound card, a file or input
// data, publishes it in its slot and then starts it. Later calls find it there by handle until
// closeDevice empties the slot. Test settings take precedence over environment variables.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    // A variable set to an empty string counts as unset.
    return (v && *v) ? std::string(v) : fallback;
}

bool endsWithWav(const std::string& s)
{
    // Without this check the start position below would wrap around for short strings.
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".wav";
}

// The output setting: the test override, else CE_WAVE_OUT.
std::string outputSettingLocked(WaveState& s) { return s.outputPath.empty() ? envOr("CE_WAVE_OUT", "") : s.outputPath; }

// The input setting: the test path, else CE_WAVE_IN.
std::string inputSettingLocked(WaveState& s) { return s.inputPath.empty() ? envOr("CE_WAVE_IN", "") : s.inputPath; }

// The file of the next output stream, from the test override, CE_WAVE_OUT or the temporary folder. Without
// any setting the user expects to hear something: where the audio went instead is said on standard error.
std::string outputFileLocked(WaveState& s)
{
    std::string where = outputSettingLocked(s);
    // A setting ending in .wav names the file itself, so each stream opened under it uses the same
    // path. Anything else is a folder: "/tmp/a" in process 42 gives "/tmp/a/waveout-42-1.wav" for
    // the first stream, then "-2" and so on.
    if (!where.empty() && endsWithWav(where)) return where;
    const bool unset = where.empty();
    if (unset) where = envOr("TMPDIR", "/tmp");
    if (where.back() != '/') where += '/';
    std::string file = where + "waveout-" + std::to_string(::getpid()) + "-" + std::to_string(++s.streamSeq) + ".wav";
    if (unset)
        std::fprintf(stderr,
                     "wave: CE_WAVE_OUT is not set (CE_WAVE_OUT=device plays on the sound device); the audio "
                     "goes to %s\n",
                     file.c_str());
    return file;
}

// Fills the device's input from the test data, the test path or CE_WAVE_IN; false when a named file cannot
// be read or parsed.
bool loadInputLocked(WaveState& s, Device& d, const WAVEFORMATEX& format)
{
    // Test data is taken as PCM already in the device's format, so source and target formats are
    // equal.
    if (!s.inputData.empty()) {
        d.source = PcmConverter(s.inputData, format, format);
    } else {
        std::string path = inputSettingLocked(s);
        if (path.empty()) return true;  // silence
        std::vector<std::uint8_t> image;
        if (!readWholeFile(path, image)) return false;
        // A WAV image brings its own format and is converted to the device's; other bytes are read
        // as raw PCM in the device's format.
        if (wavLooksLikeWav(image)) {
            WavData wav;
            std::string error;
            if (!wavParse(image, wav, error)) return false;
            d.source = PcmConverter(std::move(wav.samples), wav.format, format);
        } else {
            d.source = PcmConverter(std::move(image), format, format);
        }
    }
    return true;
}

// Opens the sound device a setting names for the device; false, with the reason on standard error, when it
// cannot (`r` is then MMSYSERR_ALLOCATED for a device another program holds, else MMSYSERR_ERROR).
bool openCard(Device& d, bool output, const std::string& setting, const WAVEFORMATEX& f, MMRESULT& r)
{
    std::string error;
    bool busy = false;
    d.cardName = setting;
    d.card = SoundCard::open(soundDeviceName(setting), output, f, error, busy);
    if (d.card) return true;
    std::fprintf(stderr, "wave: %s=%s: cannot open the sound device \"%s\" for %s: %s\n",
                 output ? "CE_WAVE_OUT" : "CE_WAVE_IN", setting.c_str(), soundDeviceName(setting).c_str(),
                 output ? "playback" : "capture", error.c_str());
    r = busy ? MMSYSERR_ALLOCATED : MMSYSERR_ERROR;
    return false;
}

}  // namespace

// Returns an empty string when the setting does not name a sound device. "device" and "device:"
// both give "default", "device:hw:1" gives "hw:1", and "/tmp/x.wav" gives "".
std::string soundDeviceName(const std::string& setting)
{
    if (setting == "device") return "default";
    static const std::string prefix = "device:";
    if (setting.compare(0, prefix.size(), prefix) != 0) return {};
    return setting.size() > prefix.size() ? setting.substr(prefix.size()) : "default";
}

WaveState& state()
{
    // Never deleted, so threads and static destructors can still use it while the process exits.
    static WaveState* s = new WaveState;
    return *s;
}

// Takes no lock, because openDevice calls it with the lock held. Any value other than "fast" means
// real time.
void refreshPacing()
{
    WaveState& s = state();
    if (s.pacingOverridden) return;
    std::string v = envOr("CE_WAVE_PACE", "realtime");
    s.pacing = (v == "fast") ? CeWavePacing::Fast : CeWavePacing::RealTime;
}

CeWavePacing pacing() { return state().pacing.load(); }

std::int64_t clockUs(CeWavePacing p)
{
    // Manual time moves only when a test advances it; the other modes read the steady clock, which
    // wall-clock changes do not affect.
    if (p == CeWavePacing::Manual) return state().manualUs.load();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Counts a call against the first fault registered for it. With skip 2 and times 2, calls one and
// two pass, three and four fail with the stored result, and the entry is then erased. The result
// is left unset when no fault is due.
bool faultDue(const char* call, MMRESULT& result)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    for (auto it = s.faults.begin(); it != s.faults.end(); ++it) {
        if (it->call != call) continue;
        if (it->skip > 0) {
            --it->skip;
            // Later entries for the same call wait until this one is used up.
            return false;
        }
        result = it->result;
        if (--it->times == 0) s.faults.erase(it);
        return true;
    }
    return false;
}

std::shared_ptr<Device> findDevice(const void* handle, bool output)
{
    if (!handle) return nullptr;
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    for (auto& d : output ? s.openOut : s.openIn) {
        if (d && d->handle() == handle) return d;
    }
    return nullptr;
}

MMRESULT lookupDevice(const char* call, const void* handle, bool output, std::shared_ptr<Device>& d)
{
    // The handle is checked first, so a call with a bad handle does not consume a fault.
    d = findDevice(handle, output);
    if (!d) return MMSYSERR_INVALHANDLE;
    MMRESULT r;
    if (faultDue(call, r)) return r;
    return MMSYSERR_NOERROR;
}

MMRESULT deviceIdOf(const char* call, const void* handle, bool output, UINT* deviceId)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice(call, handle, output, d);
    if (r) return r;
    if (!deviceId) return MMSYSERR_INVALPARAM;
    *deviceId = d->id();
    return MMSYSERR_NOERROR;
}

void fillDeviceName(WCHAR (&dst)[32], const char* prefix, UINT id)
{
    std::string name = std::string(prefix) + std::to_string(id);
    // Leaves room for the terminator in the 32-character field.
    std::size_t n = std::min<std::size_t>(name.size(), 31);
    for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<WCHAR>(name[i]);
    dst[n] = 0;
}

// Looks at neither the advertised format mask nor the alignment fields, which openDevice computes
// afresh.
bool formatAcceptable(const WAVEFORMATEX* f)
{
    if (!f || f->wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) return false;
    if (f->nChannels < 1 || f->nChannels > 2) return false;
    if (f->nSamplesPerSec < 1000 || f->nSamplesPerSec > 192000) return false;
    return true;
}

MMRESULT openDevice(bool output, void** handle, UINT id, const WAVEFORMATEX* format, DWORD_PTR callback,
                    DWORD_PTR instance, DWORD flags)
{
    MMRESULT r;
    if (faultDue(output ? "waveOutOpen" : "waveInOpen", r)) return r;
    const bool query = flags & WAVE_FORMAT_QUERY;
    if (!handle && !query) return MMSYSERR_INVALPARAM;
    DWORD kind = flags & CALLBACK_TYPEMASK;
    if (kind != CALLBACK_NULL && kind != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
    if (kind == CALLBACK_FUNCTION && callback == 0 && !query) return MMSYSERR_INVALPARAM;

    WaveState& s = state();
    std::shared_ptr<Device> d;
    {
        // Held from the index check until the slot is filled, so two threads cannot both claim one
        // device.
        std::lock_guard<std::mutex> lk(s.lock);
        UINT count = output ? s.outputs : s.inputs;
        if (id == 0xFFFFFFFFu && count > 0) id = 0;  // the wave mapper: the first device
        if (id >= count) return count == 0 ? MMSYSERR_NODRIVER : MMSYSERR_BADDEVICEID;
        if (!formatAcceptable(format)) return WAVERR_BADFORMAT;
        // A query ends before the slot test, so it succeeds even for a device that is already
        // open.
        if (query) return MMSYSERR_NOERROR;
        auto& slot = output ? s.openOut[id] : s.openIn[id];
        if (slot) return MMSYSERR_ALLOCATED;

        WAVEFORMATEX f = *format;
        // Derived rather than taken from the caller: mono 16-bit at 11025 Hz gives 2 bytes per
        // block and 22050 per second.
        f.nBlockAlign = static_cast<WORD>(f.nChannels * f.wBitsPerSample / 8);
        f.nAvgBytesPerSec = f.nBlockAlign * f.nSamplesPerSec;
        f.cbSize = 0;
        refreshPacing();
        auto info = std::make_shared<StreamInfo>();
        d = std::make_shared<Device>(output, id, f, kind == CALLBACK_FUNCTION ? callback : 0, instance, info);
        const std::string setting = output ? outputSettingLocked(s) : inputSettingLocked(s);
        // For input, test data wins over a sound device named by the setting.
        if (!soundDeviceName(setting).empty() && (output || s.inputData.empty())) {
            if (!openCard(*d, output, setting, f, r)) return r;
        } else if (output) {
            info->path = outputFileLocked(s);
            if (!d->writer.open(info->path, f)) return MMSYSERR_ERROR;
        } else if (!loadInputLocked(s, *d, f)) {
            return MMSYSERR_ERROR;
        }
        // Filled only once the card, file or data is ready, so a failed open leaves the slot free.
        // The stream info stored beside it survives closing.
        slot = d;
        (output ? s.outInfo : s.inInfo)[id] = info;
    }
    *handle = d->handle();
    // Runs after the lock is released and the handle has been stored.
    d->start();
    return MMSYSERR_NOERROR;
}

MMRESULT closeDevice(const void* handle, bool output)
{
    std::shared_ptr<Device> d;
    MMRESULT r = lookupDevice(output ? "waveOutClose" : "waveInClose", handle, output, d);
    if (r != MMSYSERR_NOERROR) return r;
    r = d->close();
    // When the device refuses to close, its slot stays filled and the handle remains valid.
    if (r != MMSYSERR_NOERROR) return r;
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    auto& slot = output ? s.openOut[d->id()] : s.openIn[d->id()];
    // The lock was not held since the lookup, so the comparison keeps a newer device in this slot
    // from being dropped.
    if (slot == d) slot.reset();
    return MMSYSERR_NOERROR;
}

}  // namespace ce::wave
