// Wave audio of the platform stand-in: wave output and input devices, and the audio driver "WAV1:".
//
// The calls keep the handheld's names, records, message numbers and result codes. Behaviour callers rely on:
// - Devices: waveOutGetNumDevs / waveInGetNumDevs devices of each kind (one each by default). Capabilities
//   offer 11025 Hz mono 16-bit (WAVE_FORMAT_1M16); an open accepts any PCM format of 8 or 16 bits, 1 or 2
//   channels and 1000 to 192000 samples per second, else WAVERR_BADFORMAT. A device index is open at most
//   once at a time (MMSYSERR_ALLOCATED).
// - Callbacks: CALLBACK_FUNCTION or CALLBACK_NULL. Every callback (open, done or data, close) runs on the
//   device's own thread, never on the caller's, and the callbacks of one device come one at a time in order.
//   WOM_OPEN / WIM_OPEN comes first after a successful open, WOM_CLOSE / WIM_CLOSE last, after the close call.
// - Output: buffers are played in the order written; a written header carries WHDR_INQUEUE until it is done,
//   then WHDR_DONE, and then its WOM_DONE callback comes. waveOutPause holds playing (the buffer being played
//   keeps its position), waveOutRestart resumes it, waveOutReset ends playing and returns every buffer as
//   done. What is played goes to a WAV file, one per opened stream (CE_WAVE_OUT, below).
// - Input: buffers are filled in the order added, once waveInStart has been called; a full buffer comes back
//   through WIM_DATA with dwBytesRecorded. waveInStop stops and returns the buffer being filled when it holds
//   any bytes (with that byte count); waveInReset stops and returns every buffer. Input comes from CE_WAVE_IN.
// - Pacing: samples are played and recorded at the format's byte rate in real time, or as fast as buffers
//   come (CE_WAVE_PACE=fast); tests may drive a manual clock instead (ce/wave_test.h).
// - waveOutReset, waveInStop and waveInReset return once the callbacks of the buffers they returned have been
//   made (at once when called from a callback of the same device).
// - A header must be prepared to be written or added (WAVERR_UNPREPARED) and cannot be unprepared while the
//   device holds it (WAVERR_STILLPLAYING); a device that holds buffers cannot be closed (WAVERR_STILLPLAYING).
// - Volume: waveOutSetVolume / waveOutGetVolume take an open handle or a device index; left channel in the low
//   16 bits. The volume is kept per device and read back; it does not scale the samples written to the file.
//
// Settings (environment variables, read when a device is opened):
// - CE_WAVE_OUT: a file name ending in ".wav" receives every output stream (each open starts it afresh);
//   otherwise a folder that receives "waveout-<pid>-<n>.wav" for the n-th stream the process opens. Default:
//   that naming in $TMPDIR, or /tmp. "device" plays on the machine's sound device (the ALSA PCM "default",
//   whose plug layer converts the rate), "device:NAME" on the ALSA PCM NAME; the card then paces playing and a
//   buffer is done once the card has taken all of it.
// - CE_WAVE_IN: the file input is recorded from: a WAV file (PCM 8 or 16 bits, any rate and channel count,
//   converted to the opened format) or, when it does not begin with a RIFF/WAVE header, raw PCM in the opened
//   format. Every open reads it from its start; nothing of it is lost while no buffer is queued; after its
//   end the input is silence. Unset: silence. "device" or "device:NAME" records from the sound device as for
//   CE_WAVE_OUT (test input data set through ce/wave_test.h still comes first).
// - A sound device that cannot be opened fails the open with MMSYSERR_ERROR (MMSYSERR_ALLOCATED while another
//   program holds it) and a line on standard error naming the setting and ALSA's reason.
// - CE_WAVE_PACE: "realtime" (default) or "fast"; it and the manual clock do not move a sound device.
//
// The audio driver "WAV1:" is opened with CreateDeviceFileW, asked with DeviceIoControl (IOCTL_WAV_MESSAGE and
// the 20-byte message record: device id, message 5953, user word, command, value, 32-bit little-endian) and
// closed with CloseDeviceFile. It keeps the input gain (0 to 127) and the capture-time setting.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ce/types.h"

using MMRESULT = UINT;
using DWORD_PTR = std::uintptr_t;

inline constexpr MMRESULT MMSYSERR_NOERROR = 0;
inline constexpr MMRESULT MMSYSERR_ERROR = 1;
inline constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
inline constexpr MMRESULT MMSYSERR_NOTENABLED = 3;
inline constexpr MMRESULT MMSYSERR_ALLOCATED = 4;
inline constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
inline constexpr MMRESULT MMSYSERR_NODRIVER = 6;
inline constexpr MMRESULT MMSYSERR_NOMEM = 7;
inline constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
inline constexpr MMRESULT MMSYSERR_INVALFLAG = 10;
inline constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
inline constexpr MMRESULT WAVERR_BADFORMAT = 32;
inline constexpr MMRESULT WAVERR_STILLPLAYING = 33;
inline constexpr MMRESULT WAVERR_UNPREPARED = 34;

inline constexpr WORD WAVE_FORMAT_PCM = 1;

// Standard format flags of the capabilities records.
inline constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001;
inline constexpr DWORD WAVE_FORMAT_1S08 = 0x00000002;
inline constexpr DWORD WAVE_FORMAT_1M16 = 0x00000004;
inline constexpr DWORD WAVE_FORMAT_1S16 = 0x00000008;
inline constexpr DWORD WAVE_FORMAT_2M08 = 0x00000010;
inline constexpr DWORD WAVE_FORMAT_2S08 = 0x00000020;
inline constexpr DWORD WAVE_FORMAT_2M16 = 0x00000040;
inline constexpr DWORD WAVE_FORMAT_2S16 = 0x00000080;
inline constexpr DWORD WAVE_FORMAT_4M08 = 0x00000100;
inline constexpr DWORD WAVE_FORMAT_4S08 = 0x00000200;
inline constexpr DWORD WAVE_FORMAT_4M16 = 0x00000400;
inline constexpr DWORD WAVE_FORMAT_4S16 = 0x00000800;

// dwSupport bits of WAVEOUTCAPS.
inline constexpr DWORD WAVECAPS_VOLUME = 0x0004;
inline constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;

// Open flags.
inline constexpr DWORD CALLBACK_NULL = 0x00000000;
inline constexpr DWORD CALLBACK_FUNCTION = 0x00030000;
inline constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
inline constexpr DWORD WAVE_FORMAT_QUERY = 0x00000001;

// Callback messages.
inline constexpr UINT WOM_OPEN = 0x3BB;
inline constexpr UINT WOM_CLOSE = 0x3BC;
inline constexpr UINT WOM_DONE = 0x3BD;
inline constexpr UINT WIM_OPEN = 0x3BE;
inline constexpr UINT WIM_CLOSE = 0x3BF;
inline constexpr UINT WIM_DATA = 0x3C0;

// Header flags.
inline constexpr DWORD WHDR_DONE = 0x00000001;
inline constexpr DWORD WHDR_PREPARED = 0x00000002;
inline constexpr DWORD WHDR_BEGINLOOP = 0x00000004;
inline constexpr DWORD WHDR_ENDLOOP = 0x00000008;
inline constexpr DWORD WHDR_INQUEUE = 0x00000010;

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};

// One buffer lent to a device. The caller owns it; the device reads lpData/dwBufferLength and writes
// dwBytesRecorded (input) and dwFlags while it holds the buffer.
struct WAVEHDR {
    char* lpData;
    DWORD dwBufferLength;
    DWORD dwBytesRecorded;
    DWORD_PTR dwUser;
    DWORD dwFlags;
    DWORD dwLoops;
    WAVEHDR* lpNext;
    DWORD_PTR reserved;
};

struct WAVEOUTCAPS {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    WCHAR szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
    DWORD dwSupport;
};

struct WAVEINCAPS {
    WORD wMid;
    WORD wPid;
    UINT vDriverVersion;
    WCHAR szPname[32];
    DWORD dwFormats;
    WORD wChannels;
    WORD wReserved1;
};

struct HWAVEOUT__;
struct HWAVEIN__;
using HWAVEOUT = HWAVEOUT__*;
using HWAVEIN = HWAVEIN__*;

// Function callbacks: (device handle, message, instance word given at open, parameter 1, parameter 2).
// For WOM_DONE and WIM_DATA parameter 1 is the header's address.
using WAVEOUTPROC = void (*)(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);
using WAVEINPROC = void (*)(HWAVEIN device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2);

// Wave output.
UINT waveOutGetNumDevs();
MMRESULT waveOutGetDevCaps(UINT deviceId, WAVEOUTCAPS* caps, UINT capsSize);
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags);
MMRESULT waveOutClose(HWAVEOUT device);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
MMRESULT waveOutReset(HWAVEOUT device);
MMRESULT waveOutGetID(HWAVEOUT device, UINT* deviceId);
// `device` is an open handle or a device index cast to a handle.
MMRESULT waveOutGetVolume(HWAVEOUT device, DWORD* volume);
MMRESULT waveOutSetVolume(HWAVEOUT device, DWORD volume);

// Wave input.
UINT waveInGetNumDevs();
MMRESULT waveInGetDevCaps(UINT deviceId, WAVEINCAPS* caps, UINT capsSize);
MMRESULT waveInOpen(HWAVEIN* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags);
MMRESULT waveInClose(HWAVEIN device);
MMRESULT waveInPrepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize);
MMRESULT waveInUnprepareHeader(HWAVEIN device, WAVEHDR* header, UINT headerSize);
MMRESULT waveInAddBuffer(HWAVEIN device, WAVEHDR* header, UINT headerSize);
MMRESULT waveInStart(HWAVEIN device);
MMRESULT waveInStop(HWAVEIN device);
MMRESULT waveInReset(HWAVEIN device);
MMRESULT waveInGetID(HWAVEIN device, UINT* deviceId);

// The audio driver "WAV1:".

// Control code of the wave-driver message request.
inline constexpr DWORD IOCTL_WAV_MESSAGE = 0x001D000C;
// The driver's private message and its commands (in the record's command word).
inline constexpr DWORD WAV1_PRIVATE_MESSAGE = 5953;
inline constexpr DWORD WAV1_SET_CAPTURE_TIME = 0xFFAD000B;
inline constexpr DWORD WAV1_GET_CAPTURE_TIME = 0xFFAD000C;
inline constexpr DWORD WAV1_SET_INPUT_GAIN = 0xFFAD0011;
inline constexpr DWORD WAV1_GET_INPUT_GAIN = 0xFFAD0012;
inline constexpr DWORD WAV1_MAX_INPUT_GAIN = 127;

// Opens the device driver `name` ("WAV1:", case-insensitive) as an existing device; `access` and `shareMode`
// as for files (0x80000000 read, 0x40000000 write; share 0 opens it exclusively). `creation` must be 3 (open
// existing). Returns INVALID_HANDLE_VALUE with the last error ERROR_FILE_NOT_FOUND for an unknown or absent
// driver, ERROR_SHARING_VIOLATION while an exclusive open holds it, ERROR_INVALID_PARAMETER otherwise.
HANDLE CreateDeviceFileW(LPCWSTR name, DWORD access, DWORD shareMode, DWORD creation);
// Closes a handle from CreateDeviceFileW; FALSE with ERROR_INVALID_HANDLE for any other value.
BOOL CloseDeviceFile(HANDLE device);
// A request to the driver. "WAV1:" answers IOCTL_WAV_MESSAGE with an input record of at least 20 bytes whose
// message word is WAV1_PRIVATE_MESSAGE: the set commands store the value (the gain must be at most 127), the
// read commands write 4 bytes to `out` (at least 4 bytes) and 4 to `returned`. Failures return FALSE with
// ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER, ERROR_INSUFFICIENT_BUFFER or ERROR_NOT_SUPPORTED.
BOOL DeviceIoControl(HANDLE device, DWORD controlCode, void* in, DWORD inSize, void* out, DWORD outSize,
                     DWORD* returned, void* overlapped);
