// Test-only controls of the wave stand-in.
#include <vector>

#include "ce/wave_test.h"
#include "wave_device.h"

using namespace ce::wave;

namespace {

// Lets tests set up the simulated devices, drive their clock and inspect what happened. Setters
// change the shared state under its lock, and most take effect at the next open or query. Calls
// that wake, step or wait for devices first copy shared pointers out under the lock and then act
// without it, so the devices stay alive and the mutex is free. Stream results are read from info
// records that outlast the device.
std::vector<std::shared_ptr<Device>> openDevices()
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    std::vector<std::shared_ptr<Device>> all;
    for (auto& d : s.openOut)
        if (d) all.push_back(d);
    for (auto& d : s.openIn)
        if (d) all.push_back(d);
    return all;
}

std::shared_ptr<Device> openDevice(bool output, UINT id)
{
    // Bounded by the table size, not the current device count, so an open device stays reachable
    // after the count is lowered.
    if (id >= kMaxDevices) return nullptr;
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    return (output ? s.openOut : s.openIn)[id];
}

}  // namespace

// Restores settings only: open devices, live driver handles, stream records and the file sequence
// number stay as they are.
void ceWaveTestReset()
{
    WaveState& s = state();
    {
        std::lock_guard<std::mutex> lk(s.lock);
        s.outputs = 1;
        s.inputs = 1;
        s.outputFormats = WAVE_FORMAT_1M16;
        s.inputFormats = WAVE_FORMAT_1M16;
        s.pacingOverridden = false;
        s.outputPath.clear();
        s.inputPath.clear();
        s.inputData.clear();
        s.volume.fill(0xFFFFFFFFu);
        s.faults.clear();
        s.driver.present = true;
        s.driver.gain = 64;
        s.driver.captureTime = 60;
        s.driver.log.clear();
        s.manualUs = 0;
    }
    // Must follow the clearing of pacingOverridden, or it would return without reading the
    // environment.
    refreshPacing();
}

void ceWaveTestSetDeviceCounts(UINT outputs, UINT inputs)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    // Clamped to the size of the device tables. A count of 0 makes opening report
    // MMSYSERR_NODRIVER.
    s.outputs = std::min(outputs, kMaxDevices);
    s.inputs = std::min(inputs, kMaxDevices);
}

// Changes only what the capability calls report; openDevice does not consult these masks.
void ceWaveTestSetFormats(DWORD outputFormats, DWORD inputFormats)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    s.outputFormats = outputFormats;
    s.inputFormats = inputFormats;
}

void ceWaveTestSetPacing(CeWavePacing p)
{
    WaveState& s = state();
    {
        std::lock_guard<std::mutex> lk(s.lock);
        // Keeps the next open from replacing this choice with the environment's.
        s.pacingOverridden = true;
        s.pacing = p;
    }
    // Done after the lock is released, because openDevices takes it again.
    for (auto& d : openDevices()) d->wake();
}

// An empty path hands the choice back to CE_WAVE_OUT.
void ceWaveTestSetOutputPath(const std::string& path)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    s.outputPath = path;
}

void ceWaveTestSetInputPath(const std::string& path)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    s.inputPath = path;
}

// Non-empty data outranks both the input path and a sound device; an empty vector removes it.
void ceWaveTestSetInputData(const std::vector<std::uint8_t>& pcm)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    s.inputData = pcm;
}

void ceWaveTestAdvance(DWORD milliseconds)
{
    // Widened before multiplying: 5,000,000 ms is 5,000,000,000 us, too large for 32 bits.
    state().manualUs += std::int64_t(milliseconds) * 1000;
    auto all = openDevices();
    // All devices are woken before any is waited for, so each sees the new time first.
    for (auto& d : all) d->wake();
    for (auto& d : all) d->waitIdle();
}

UINT ceWaveTestStepOutput(UINT deviceId, UINT buffers)
{
    auto d = openDevice(true, deviceId);
    // A closed or out-of-range device counts as zero buffers.
    return d ? d->step(buffers) : 0;
}

void ceWaveTestSync()
{
    for (auto& d : openDevices()) d->waitIdle();
}

UINT ceWaveTestHeldBuffers(bool output, UINT deviceId)
{
    auto d = openDevice(output, deviceId);
    return d ? d->heldCount() : 0;
}

bool ceWaveTestIsOpen(bool output, UINT deviceId) { return openDevice(output, deviceId) != nullptr; }

bool ceWaveTestIsPaused(UINT deviceId)
{
    auto d = openDevice(true, deviceId);
    return d && d->paused();
}

// Still answers after a close, for the latest stream opened on that device; 0 if there was none.
std::uint64_t ceWaveTestStreamBytes(bool output, UINT deviceId)
{
    if (deviceId >= kMaxDevices) return 0;
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    auto& info = (output ? s.outInfo : s.inInfo)[deviceId];
    return info ? info->bytes.load() : 0;
}

// Empty also when the latest stream went to a sound device, since only file output sets a path.
std::string ceWaveTestOutputFile(UINT deviceId)
{
    if (deviceId >= kMaxDevices) return {};
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    auto& info = s.outInfo[deviceId];
    return info ? info->path : std::string();
}

std::vector<std::uint8_t> ceWaveTestPlayed(UINT deviceId)
{
    std::string path = ceWaveTestOutputFile(deviceId);
    std::vector<std::uint8_t> image;
    WavData wav;
    std::string error;
    if (path.empty() || !readWholeFile(path, image) || !wavParse(image, wav, error)) return {};
    // Every byte behind the stand-in's 44-byte header has played, also those the header does not count yet.
    constexpr std::size_t kHeaderBytes = 44;
    std::size_t played = image.size() > kHeaderBytes ? image.size() - kHeaderBytes : 0;
    // Drops an incomplete last block: a 149-byte file has 105 bytes behind the header, and with
    // 2-byte blocks 104 are returned.
    played -= played % wav.format.nBlockAlign;
    return std::vector<std::uint8_t>(image.begin() + kHeaderBytes, image.begin() + kHeaderBytes + played);
}

DWORD ceWaveTestVolume(UINT deviceId)
{
    if (deviceId >= kMaxDevices) return 0;
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    return s.volume[deviceId];
}

void ceWaveTestFailCall(const char* call, MMRESULT result, unsigned nth, unsigned times)
{
    // nth counts from 1 and is stored as calls to skip, so nth 3 lets two pass. A zero times would
    // never meet the countdown's stop at 0 in faultDue.
    if (!call || nth == 0 || times == 0) return;
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    s.faults.push_back({call, result, nth - 1, times});
}

void ceWaveTestClearFaults()
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    s.faults.clear();
}

// Checked only when the driver is opened; handles already open keep working.
void ceWaveTestSetDriverPresent(bool present)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    s.driver.present = present;
}

DWORD ceWaveTestDriverValue(CeWaveDriverValue which)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    return which == CeWaveDriverValue::InputGain ? s.driver.gain : s.driver.captureTime;
}

// Stores any value, without the gain limit that DeviceIoControl applies.
void ceWaveTestSetDriverValue(CeWaveDriverValue which, DWORD value)
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    (which == CeWaveDriverValue::InputGain ? s.driver.gain : s.driver.captureTime) = value;
}

// Returns a copy in request order, refused requests included, except those made with an invalid
// handle.
std::vector<CeWaveDriverRequest> ceWaveTestDriverLog()
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    return s.driver.log;
}

bool ceWaveTestDriverOpen()
{
    WaveState& s = state();
    std::lock_guard<std::mutex> lk(s.lock);
    return s.driver.open;
}
