// Test-only controls of the wave stand-in: device counts and formats, pacing with a manual clock, injected
// failures, the "WAV1:" driver's presence, values and request log, and what the output devices played.
// The system itself never calls these.
//
// A typical scripted playback test:
//   ceWaveTestReset();                          // defaults; every device closed
//   ceWaveTestSetOutputPath(dir + "/out.wav");  // instead of CE_WAVE_OUT
//   ceWaveTestSetPacing(CeWavePacing::Manual);  // nothing plays until the test says so
//   ... open device 0, write buffers ...
//   ceWaveTestStepOutput(0, 1);                 // the first buffer is played; its WOM_DONE has been called
//   ceWaveTestAdvance(100);                     // or: 100 ms pass on every running device
//   ceWaveTestPlayed(0)                         // the bytes played by device 0's latest stream
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ce/wave.h"

enum class CeWavePacing {
    RealTime,  // the format's byte rate against the monotonic clock (the default)
    Fast,  // every buffer is done as soon as the device has it (input: filled at once)
    Manual,  // only ceWaveTestAdvance and ceWaveTestStepOutput move the devices
};

// Back to the defaults: one output and one input device offering WAVE_FORMAT_1M16, pacing from CE_WAVE_PACE,
// output and input from the environment, "WAV1:" present with gain 64 and capture time 60, no faults, empty
// driver log, manual clock at 0. Call only while no device is open.
void ceWaveTestReset();

// Device counts (at most 16 each) and the dwFormats of their capabilities. Only while no device is open.
void ceWaveTestSetDeviceCounts(UINT outputs, UINT inputs);
void ceWaveTestSetFormats(DWORD outputFormats, DWORD inputFormats);

// Pacing for the devices opened from now on and those open now.
void ceWaveTestSetPacing(CeWavePacing pacing);

// Output file for every stream opened from now on (overrides CE_WAVE_OUT; empty: back to it).
void ceWaveTestSetOutputPath(const std::string& path);
// Input for the input devices opened from now on: a file as CE_WAVE_IN would name it (overrides it; empty:
// back to it).
void ceWaveTestSetInputPath(const std::string& path);
// Input bytes in the opened format for the input devices opened from now on (overrides any file; an empty
// vector goes back to the file or the environment).
void ceWaveTestSetInputData(const std::vector<std::uint8_t>& pcm);

// Manual pacing: lets `milliseconds` pass on every device that plays or records, and returns once every
// callback that this caused has returned.
void ceWaveTestAdvance(DWORD milliseconds);
// Manual pacing: plays the next `buffers` buffers of the open output device whole (only while it is not
// paused) and returns once their WOM_DONE callbacks have returned; the result is the number played.
UINT ceWaveTestStepOutput(UINT deviceId, UINT buffers);
// Returns once every open device has no callback waiting to be made (any pacing).
void ceWaveTestSync();

// Buffers the open device of that kind and index holds (0 when it is not open).
UINT ceWaveTestHeldBuffers(bool output, UINT deviceId);
// Whether a device of that kind and index is open; whether the open output device is paused.
bool ceWaveTestIsOpen(bool output, UINT deviceId);
bool ceWaveTestIsPaused(UINT deviceId);
// Total bytes played (output) or recorded (input) by the device's latest stream.
std::uint64_t ceWaveTestStreamBytes(bool output, UINT deviceId);
// The WAV file of the output device's latest stream ("" before its first open), and the sample bytes in it.
std::string ceWaveTestOutputFile(UINT deviceId);
std::vector<std::uint8_t> ceWaveTestPlayed(UINT deviceId);
// The volume word of an output device (0xFFFFFFFF until set).
DWORD ceWaveTestVolume(UINT deviceId);

// Makes calls of the wave function `call` (its name: "waveOutOpen", "waveOutWrite", "waveInStart",
// "waveOutUnprepareHeader", ...) fail with `result`: the `nth` next call and the `times - 1` calls after it
// return `result` and do nothing else. For "CreateDeviceFileW" and "DeviceIoControl" `result` is the last
// error of the failed call.
void ceWaveTestFailCall(const char* call, MMRESULT result, unsigned nth = 1, unsigned times = 1);
void ceWaveTestClearFaults();

// The "WAV1:" driver: present or absent (absent: CreateDeviceFileW fails with ERROR_FILE_NOT_FOUND).
void ceWaveTestSetDriverPresent(bool present);
enum class CeWaveDriverValue { InputGain, CaptureTime };
DWORD ceWaveTestDriverValue(CeWaveDriverValue which);
void ceWaveTestSetDriverValue(CeWaveDriverValue which, DWORD value);
// Every request the driver answered or refused since the last reset, in order.
struct CeWaveDriverRequest {
    DWORD command;
    DWORD value;  // the record's value word (sets), 0 for reads
    BOOL succeeded;
};
std::vector<CeWaveDriverRequest> ceWaveTestDriverLog();
// True while a handle from CreateDeviceFileW is open.
bool ceWaveTestDriverOpen();
