// The eal audio layer: devices over the wave output and input, their buffers, callbacks, volume and mixer maps.
//
// Every function returns an EALRC (0 on success). Every function except ealOpen and ealClose first returns
// 2012 while the layer is not open; every function that takes a handle then returns 2019 for a handle that
// is not in the device table. Commands posted to a device's worker (open, start, stop) report only whether
// they could be posted: their outcome arrives through the state or error callback. Callbacks run on the
// device's worker task or on the layer's audio message thread, never on the caller's thread, one at a time
// per device, with the device's callback lock held (a callback may register or remove callbacks of its own
// device). Every function traces on channel 3: "Enter <name>\n" and "Leave <name>\n" at level 3,
// "<name>: rc = %d\n" at level 2 when the result is not 0.
#pragma once

#include <cstdint>

// Return codes.
using EALRC = std::uint32_t;
inline constexpr EALRC EALRC_SUCCESS = 0;
inline constexpr EALRC EALRC_BAD_INDEX = 2002;  // device index out of range
inline constexpr EALRC EALRC_NO_DEVICES = 2003;  // the platform has no wave devices at all
inline constexpr EALRC EALRC_BAD_TYPE = 2004;  // device type other than 1 or 2
inline constexpr EALRC EALRC_TABLE_FULL = 2005;  // 255 devices exist
inline constexpr EALRC EALRC_BAD_FORMAT = 2006;  // not PCM, or not 8 or 16 bits
inline constexpr EALRC EALRC_NOTHING_TO_HAND_OVER = 2007;  // internal: no queued buffer left to hand over
inline constexpr EALRC EALRC_ACTIVE = 2009;  // close refused while active or starved
inline constexpr EALRC EALRC_NOT_OPEN = 2012;  // the layer is not open
inline constexpr EALRC EALRC_QUEUE_EMPTY = 2013;  // internal: nothing queued
inline constexpr EALRC EALRC_BAD_STATE = 2014;  // not closed, buffer already queued, volume above 100
inline constexpr EALRC EALRC_OBJECTS_LEFT = 2016;  // a destroyed device kept objects that failed to delete
inline constexpr EALRC EALRC_DEVICE_IN_USE = 2017;  // the wave device is in use
inline constexpr EALRC EALRC_FAILURE = 2018;  // driver, worker or lock failure
inline constexpr EALRC EALRC_BAD_HANDLE = 2019;  // handle not in the device table (or 0)
inline constexpr EALRC EALRC_DEVICE_NOT_OPEN = 2021;  // start or volume of a device that is not open
inline constexpr EALRC EALRC_DEVICES_EXIST = 2022;  // close of the layer while devices exist
inline constexpr EALRC EALRC_CALLBACK_REGISTERED = 2025;  // a callback of that kind is already registered
inline constexpr EALRC EALRC_NO_MEMORY = 2030;
inline constexpr EALRC EALRC_MAP_REGISTERED = 2031;  // a mixer map is registered for that device
inline constexpr EALRC EALRC_BAD_MAP = 2032;  // the map does not begin with "GC10"
inline constexpr EALRC EALRC_WAVE_OPEN_FAILED = 2037;
inline constexpr EALRC EALRC_WAVE_CLOSE_FAILED = 2038;
inline constexpr EALRC EALRC_WAVE_START_FAILED = 2039;
inline constexpr EALRC EALRC_WAVE_WRITE_FAILED = 2040;  // handing a buffer to the wave device failed
inline constexpr EALRC EALRC_WAVE_RESET_FAILED = 2041;
inline constexpr EALRC EALRC_WAVE_STOP_FAILED = 2042;

// Device types.
inline constexpr std::uint32_t EAL_DEVTYPE_OUTPUT = 1;
inline constexpr std::uint32_t EAL_DEVTYPE_INPUT = 2;

// Device states.
inline constexpr std::uint32_t EAL_STATE_CLOSED = 0;  // created, or closed again
inline constexpr std::uint32_t EAL_STATE_OPEN = 1;  // open and idle: opened, stopped or reset
inline constexpr std::uint32_t EAL_STATE_ACTIVE = 2;  // started with buffers in the queue
inline constexpr std::uint32_t EAL_STATE_STARVED = 3;  // started, queue empty: resumes when a buffer comes
inline constexpr std::uint32_t EAL_STATE_DESTROYED = 4;  // torn down, just before it is deleted

// A device: the address of its object; 0 is never a valid handle.
struct EALDevice;
using EALDevHandle = EALDevice*;

// The audio format given to ealDevOpen. A new device holds PCM, 11025, 16, 1 until it is opened.
struct EALAudioFormat {
    std::uint32_t formatTag;  // 1 = PCM, the only one accepted
    std::uint32_t samplesPerSec;
    std::uint32_t bitsPerSample;  // 8 or 16
    std::uint32_t channels;
};

// Buffer states (the state word) and completions.
inline constexpr std::uint32_t EAL_BUF_NOT_QUEUED = 0;  // the caller sets 0 before queuing
inline constexpr std::uint32_t EAL_BUF_QUEUED = 1;
inline constexpr std::uint32_t EAL_BUF_RETURNED = 4;
inline constexpr std::uint32_t EAL_BUF_RETURNED_FULL = 5;  // returned with its full length done
inline constexpr std::uint32_t EAL_BUF_AT_DEVICE = 6;  // handed to the wave device
// Flag bit 0: report a fully done buffer as 5. Bit 31 belongs to the layer.
inline constexpr std::uint32_t EAL_BUF_FLAG_REPORT_FULL = 1;

// One audio buffer, owned by the caller and lent to the layer from ealDevRegisterBuffer until its
// buffer-done callback. `next` and `previous` belong to the layer while the buffer is queued.
struct EALBufInfo {
    void* data;  // the samples
    std::uint32_t state;  // EAL_BUF_...
    std::uint32_t size;  // bytes of data
    std::uint32_t done;  // bytes played or recorded, written when the buffer comes back
    EALBufInfo* next;
    EALBufInfo* previous;
    std::uint32_t completion;  // the wave device's report: 6 while it holds the buffer, then 4 or 5
    std::uint32_t reserved;  // cleared when queued
    std::uint32_t flags;  // EAL_BUF_FLAG_REPORT_FULL; bit 31 is cleared when queued
};

// Capabilities (ealQueryDevCaps) and their request flags.
struct EALDevCaps {
    std::uint32_t present;  // set to 1 when asked for
    std::uint32_t unused1;
    std::uint32_t unused2;
    std::uint32_t channels;
    std::uint32_t unused3;
    std::uint32_t formats;  // EAL_FORMAT_... bits
};
inline constexpr std::uint32_t EAL_CAPS_PRESENT = 1;
inline constexpr std::uint32_t EAL_CAPS_CHANNELS = 8;
inline constexpr std::uint32_t EAL_CAPS_FORMATS = 16;
// Format bits: rate, channels, bits. 1, 2, 4 and 8 are never set.
inline constexpr std::uint32_t EAL_FORMAT_11K_MONO_16 = 16;
inline constexpr std::uint32_t EAL_FORMAT_11K_STEREO_16 = 32;
inline constexpr std::uint32_t EAL_FORMAT_11K_MONO_8 = 64;
inline constexpr std::uint32_t EAL_FORMAT_11K_STEREO_8 = 128;
inline constexpr std::uint32_t EAL_FORMAT_22K_MONO_16 = 256;
inline constexpr std::uint32_t EAL_FORMAT_22K_STEREO_16 = 512;
inline constexpr std::uint32_t EAL_FORMAT_22K_MONO_8 = 1024;
inline constexpr std::uint32_t EAL_FORMAT_22K_STEREO_8 = 2048;
inline constexpr std::uint32_t EAL_FORMAT_44K_MONO_16 = 4096;
inline constexpr std::uint32_t EAL_FORMAT_44K_STEREO_16 = 8192;
inline constexpr std::uint32_t EAL_FORMAT_44K_MONO_8 = 16384;
inline constexpr std::uint32_t EAL_FORMAT_44K_STEREO_8 = 32768;

// The task record of ealDevCreate: 1 and the worker's task id once the device exists, else 0, 0.
struct EALTaskInfo {
    std::uint32_t created;
    std::uint32_t taskId;
};

// Callbacks; each is registered per device with a user word handed back on every call. Results are ignored.
// Buffer done: the buffer's state word already holds 4 or 5.
using EALBufDoneCB = int (*)(EALDevHandle device, EALBufInfo* buffer, std::uintptr_t user);
// State change: notify is 1 for changes made by a device command, 0 when an active device ran out of buffers.
using EALStateCB = int (*)(EALDevHandle device, std::uint32_t newState, std::uint32_t previousState,
                           std::uint32_t notify, std::uintptr_t user);
// Error: the EALRC of the failed operation; for a wave header that could not be released, the address of
// its EALBufInfo in its place (hence a pointer-sized word).
using EALErrorCB = int (*)(EALDevHandle device, std::uintptr_t code, std::uintptr_t user);

// Opens the layer once (0 when already open): clears the device table and starts the wave binding.
// 2003 no wave devices; 2018 binding failure (among them a missing "WAV1:" driver).
EALRC ealOpen();
// 0 when not open; 2022 while devices exist; otherwise stops the wave binding and closes the layer.
EALRC ealClose();

// The number of wave devices of the type; a null address does nothing. 2004.
EALRC ealQueryDevCount(std::uint32_t type, std::uint32_t* count);
// Fills what the request flags ask for (EAL_CAPS_...); clears bits 1 and 2 of the flags. 2002, 2004.
EALRC ealQueryDevCaps(std::uint32_t index, std::uint32_t type, std::uint32_t* flags, EALDevCaps* caps);

// Creates a device of the type on the wave device `index` with its "EalCtrl" worker. `name` is not used.
// `task` (may be null) receives 1 and the worker's task id. 2002, 2004, 2005, 2030, 2018.
EALRC ealDevCreate(std::uint32_t index, std::uint32_t type, EALDevHandle* handle, const void* name, EALTaskInfo* task);
// Destroys a closed device (2014 when it is not closed) and sets the handle to 0; 2016 leaves it in the table.
EALRC ealDevDestroy(EALDevHandle* handle);
// Posts the open command (2014 when not closed); the outcome is the state change 0 to 1 or an error
// callback (2006, 2017, 2030, 2037). The third argument is not used.
EALRC ealDevOpen(EALDevHandle device, const EALAudioFormat* format, std::uintptr_t unused);
// Posts the close command and waits until the worker has returned the buffers; 2009 while active or starved.
// The state change to 0 marks the end of the close.
EALRC ealDevClose(EALDevHandle device);
// Appends the buffer to the queue; 2014 when its state word is not 0.
EALRC ealDevRegisterBuffer(EALDevHandle device, EALBufInfo* buffer);
// Posts the start command; 2021 when the device is closed.
EALRC ealDevStart(EALDevHandle device);
// Posts the stop command when the device is active or starved; 0 otherwise.
EALRC ealDevStop(EALDevHandle device);
// Posts the reset command and waits until the worker has returned every queued buffer.
EALRC ealDevReset(EALDevHandle device);

// 2025 when a callback of that kind is registered.
EALRC ealDevRegisterBufDoneCB(EALDevHandle device, EALBufDoneCB callback, std::uintptr_t user);
EALRC ealDevRegisterStateCB(EALDevHandle device, EALStateCB callback, std::uintptr_t user);
EALRC ealDevRegisterErrorCB(EALDevHandle device, EALErrorCB callback, std::uintptr_t user);
// Removes the callback and hands back its user word (`user` may be null); 0 also when none was registered.
EALRC ealDevUnregisterBufDoneCB(EALDevHandle device, std::uintptr_t* user);
EALRC ealDevUnregisterStateCB(EALDevHandle device, std::uintptr_t* user);
EALRC ealDevUnregisterErrorCB(EALDevHandle device, std::uintptr_t* user);

// Sets the input gain or output volume of the open device of that index and type in percent. A null address
// does nothing; above 100 gives 2014; no open device (and any index of 8 or more) 2021; input 2018 when the
// driver refuses. For output the variable receives the percent read back.
EALRC ealMixSetVolume(std::uint32_t index, std::uint32_t type, std::uint32_t* volume);
// Keeps one caller-owned map per index and direction; it must begin with "GC10" (2032); 2031 when one is
// registered. The map must stay in place until it is unregistered.
EALRC ealMixRegisterMap(std::uint32_t index, std::uint32_t type, const void* map);
// Hands back the registered map (null when none; `map` may be null) and empties the slot.
EALRC ealMixUnregisterMap(std::uint32_t index, std::uint32_t type, const void** map);
