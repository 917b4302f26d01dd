// The wave binding of the eal layer: the process-wide part that ealOpen starts (audio message thread, in-use
// flags, open-device table, the "WAV1:" driver and the capture-time setting) and, per open device, the
// binding record with its wave handle and the events that wave callbacks set.
//
// Threads: device workers call open, close, hand over, start, stop and reset; the wave device's own thread
// calls the wave callbacks, which only note the result in the buffer and post a completion message; the
// audio message thread alone calls the devices' completion entries. Counters shared by these threads are
// atomic; stop and reset wait on them through the drained and all-returned events.
#pragma once

#include <atomic>
#include <mutex>
#include <cstdint>

#include "ce/wave.h"
#include "eal/eal.h"

namespace eal {

// Private message of a finished wave buffer (WM_USER + 100).
inline constexpr UINT kCompletionMessage = 0x0400 + 100;

// Kinds of completion-entry calls.
inline constexpr std::uint32_t kCompletionFinished = 3;  // a finished buffer
inline constexpr std::uint32_t kCompletionUnprepareFailed = 4;  // its wave header could not be released

// Handed by a device to its binding: the binding calls `entry` on the audio message thread.
struct WaveCallbackRecord {
    void (*entry)(WaveCallbackRecord* record, std::uint32_t kind, EALBufInfo* buffer);
    std::uint32_t zero;
    EALDevice* device;
};

// One open wave device. Exists from the device's open command to its close command.
struct BindingRecord {
    std::uint32_t type = 0;
    std::uint32_t index = 0;
    std::uint32_t volumeMode = 0;  // always 0: volumes are applied to the device
    std::atomic<std::uint32_t> volume{0};  // percent, last applied or read
    HWAVEOUT waveOut = nullptr;
    HWAVEIN waveIn = nullptr;
    std::atomic<std::uint32_t> stopping{0};
    std::atomic<std::uint32_t> resetting{0};
    std::atomic<std::int32_t> inFlight{0};  // completions posted and not yet handled
    std::atomic<std::int32_t> atDevice{0};  // buffers handed over and not yet handled
    HANDLE closeEvent = nullptr;
    HANDLE openEvent = nullptr;
    HANDLE drainedEvent = nullptr;
    HANDLE allReturnedEvent = nullptr;
    WaveCallbackRecord* callback = nullptr;
    std::mutex handling;  // held by the audio message thread while it handles a completion of this record
};

// Process-wide binding (from ealOpen / ealClose): 0, 2003 or 2018; stop 0 or 2018.
EALRC bindingStart();
EALRC bindingStop();

// Opens the wave device of the type: 2006 bad format, 2017 in use, 2030, or a translated wave failure.
EALRC bindingOpen(std::uint32_t index, std::uint32_t type, const EALAudioFormat& format, WaveCallbackRecord* callback,
                  BindingRecord** out);
// Closes the wave device and releases the record (only when the close succeeded).
EALRC bindingClose(BindingRecord* record);
// The device slots 0, 9, 10 and 11.
EALRC bindingHandOver(BindingRecord* record, EALBufInfo* buffer);
EALRC bindingStartWave(BindingRecord* record);
EALRC bindingResetWave(BindingRecord* record);
EALRC bindingStopWave(BindingRecord* record);

// Open-device table: indices 0 to 7 of each type.
EALRC openTableEnter(std::uint32_t index, std::uint32_t type, EALDevice* device);
void openTableRemove(std::uint32_t index, std::uint32_t type, EALDevice* device);
EALRC openTableLookup(std::uint32_t index, std::uint32_t type, EALDevice** device);

// Wave result to EALRC: 0 and 33 give 0, 2 gives 2002, 4 2017, 7 2030, 32 2006, anything else 2018.
EALRC translateWave(MMRESULT r);
// A step code for a failed step: 2006, 2017 and 2030 stay, any other failure becomes `stepCode`.
EALRC stepCode(EALRC rc, EALRC stepCode);
// The layer's format bits for the platform's standard format flags.
std::uint32_t translateFormats(DWORD waveFormats);

// One request to the "WAV1:" driver (command, value; reads fill `out`); false when it failed or the driver
// is not open.
bool driverRequest(DWORD command, DWORD value, DWORD* out);
// Input gain of the driver (0 to 127) from and to percent.
std::uint32_t gainFromPercent(std::uint32_t percent);
std::uint32_t percentFromGain(std::uint32_t gain);
// Output volume word from percent (both channels) and percent from a volume word (its low 16 bits).
DWORD volumeFromPercent(std::uint32_t percent);
std::uint32_t percentFromVolume(DWORD volume);

// Test-only: makes the next `count` completion posts fail, as a full message queue would.
void testFailCompletionPosts(unsigned count);

}  // namespace eal
