// The public text-to-speech interface: one vsxHandle per instance over a second-level SynthInstance, with the 17
// public parameters, the voice settings, the queue of text elements and the status word of the instance.
//
// Results: handles (NULL on failure), values (-1 when refused) or booleans. A failure is recorded as a bit of
// the instance's status word (vsxGetStatus). Calls on one instance must not overlap; notifications run on the
// thread inside vsxSpeaking or vsxSynchronize, where a guarded call fails with status 0x800.
#pragma once

#include <cstdint>

#include "tts/host/dialect_table.h"

struct TtsInstanceData;
using vsxHandle = TtsInstanceData*;

// Message kinds given to a user callback, and its answers.
enum VSXMessage : std::int32_t {
    kVsxSamplesReady = 0,  // value: 16-bit samples in the client sample buffer
    kVsxPhonemeText = 1,  // value: the notification's value
    kVsxIndexReached = 2,  // value: the index value
    kVsxPhonemeRecord = 3,  // value: address of the instance's phoneme record (vsxPhonemeRecordSize bytes)
    kVsxValueMark = 4,  // value: the rule program's value
};
enum VSXCallbackReturn : std::int32_t {
    kVsxNotProcessed = 0,  // offered again 30 ms later
    kVsxProcessed = 1,
    kVsxAbort = 2,  // ends the synchronisation and stops the instance
};
// The value is pointer-sized so that kind 3 can pass the record's address.
using VSXUserCallback = VSXCallbackReturn (*)(vsxHandle instance, VSXMessage kind, std::intptr_t value,
                                              std::uintptr_t userData);

// Status bits of the status word and the last error.
enum : std::uint32_t {
    kVsxStatusSecondLevel = 0x1,
    kVsxStatusNoMemory = 0x2,
    kVsxStatusEngine = 0x10,
    kVsxStatusAudio = 0x20,
    kVsxStatusArgument = 0x80,
    kVsxStatusBusy = 0x100,
    kVsxStatusStream = 0x200,
    kVsxStatusSynchronize = 0x400,
    kVsxStatusReentered = 0x800,
    kVsxStatusTextComponent = 0x1000,
    kVsxStatusLanguage = 0x4000,
};

// The phoneme record of kVsxPhonemeRecord: 10 name bytes, the 32-bit language code (little-endian), eight values.
constexpr std::uint32_t vsxPhonemeRecordSize = 22;

// A new instance for the code (NULL on failure; a code without an engine, 0x60800 among them, fails).
vsxHandle vsxNewEx(LanguageDialectCode code);
// A new instance in the first configured language, then set to 0x60801 (UTF-16 text through the romanizer).
vsxHandle vsxNew();
// Stops and frees the instance; always NULL.
vsxHandle vsxDelete(vsxHandle hVSX);

// The default of a parameter (parameter 3 as read, parameter 9 as 0x60001); -1 outside 0..16.
std::int32_t vsxGetDefaultParam(std::int32_t param);
// The current value; -1 for a NULL handle, for 11 and for numbers outside 0..16.
std::int32_t vsxGetParam(vsxHandle hVSX, std::int32_t param);
// The previous value (0 for 13 to 16); -1 when refused. The value reaches the engine with the next text.
std::int32_t vsxSetParam(vsxHandle hVSX, std::int32_t param, std::int32_t value);

// A NUL-terminated text: UTF-16 (char16_t) when parameter 9 has text form 8, 8-bit text otherwise. NULL or
// empty text is accepted and does nothing.
bool vsxAddText(vsxHandle hVSX, const void* text);
bool vsxSynthesize(vsxHandle hVSX);
bool vsxStop(vsxHandle hVSX);
// True while speech is in progress; delivers pending notifications on this thread.
bool vsxSpeaking(vsxHandle hVSX);
// Delivers notifications until every synthesized text has been spoken; true when it has.
bool vsxSynchronize(vsxHandle hVSX);
// Device numbers below 1 count as 0.
bool vsxSetOutputDevice(vsxHandle hVSX, std::int32_t deviceNum);
bool vsxPause(vsxHandle hVSX, std::int32_t on);

// Additions of this system: the user callback (none until set) and the status word with the last error.
bool vsxSetCallback(vsxHandle hVSX, VSXUserCallback callback, std::uintptr_t userData);
bool vsxGetStatus(vsxHandle hVSX, std::uint32_t* status, std::uint32_t* lastError);
// Waits at most timeoutMs until the instance has a notification for vsxSpeaking to deliver or has nothing
// outstanding; true then, false on time-out or for a NULL handle. Delivers nothing, so a client that polls
// vsxSpeaking at an interval can wait here for that interval and poll at once when something happens.
bool vsxWaitNotification(vsxHandle hVSX, std::uint32_t timeoutMs);
