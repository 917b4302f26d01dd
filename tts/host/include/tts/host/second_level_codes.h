// The second level's result codes, the worker's codes it passes on, and the client notifications with the
// callback that receives them.
#pragma once

#include <cstdint>

// Second-level result codes.
enum SecondLevelResult : std::int32_t {
    kSecondLevelOk = 0,
    kSecondLevelNoMemory = -2,
    kSecondLevelNullArgument = -3,
    kSecondLevelBadParameter = -6,
    kSecondLevelBadPhonemeCodeSet = -7,
    kSecondLevelBadSynthMode = -8,
    kSecondLevelNoEngine = -14,
    kSecondLevelAborted = -18,
};

// Worker results besides the second-level ones, which the second level passes on.
enum : std::int32_t {
    kWorkerBadSize = -3,
    kWorkerBadFormat = -5,
    kWorkerBusy = -9,
    kWorkerAudioFormatSet = -10,
    kWorkerSampleBufferSet = -11,
    kWorkerPhonemeBufferSet = -12,
    kWorkerStreamBusy = -13,
    kWorkerEngineRefused = -15,
    kWorkerAudioFailed = -16,
    kWorkerLanguageRefused = -21,
};

// The client's callback: (handle, notification type, payload, cookie) -> 0 handled, -1 not yet (offered
// again after 30 ms), -18 abort.
using NotificationCallback = int (*)(void* handle, std::int32_t type, std::uintptr_t payload, std::uintptr_t cookie);

// Notification types (the second-level numbering).
enum : std::int32_t {
    kNotifyIndexMark = 0,
    kNotifySamplesReady = 1,
    kNotifyPhonemeText = 2,
    kNotifyPhonemeMark = 3,
    kNotifyEngineError = 4,
    kNotifyAudioFailed = 5,
    kNotifyOutOfMemory = 6,
    kNotifyRequestDone = 7,
    kNotifyValueMark = 8,
    kNotifyTextComponentFailed = 9,
    kNotifyLanguageRefused = 10,
};
