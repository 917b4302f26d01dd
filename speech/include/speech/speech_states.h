// Speech states: one numbering for every speech activity, shared by the speech services, the dialog manager
// and the application's window.
#pragma once

#include <cstdint>

enum SpeechState : std::int32_t {
    kSpeechPlaybackStopped = 1,
    kSpeechPlaying = 2,
    kSpeechCaptureStopped = 3,
    kSpeechCapturing = 4,
    kSpeechWordRecordingIdle = 5,
    kSpeechRecordingWord = 6,
    kSpeechNotSpeaking = 7,
    kSpeechSpeaking = 8,
    kSpeechPaused = 9,
    kSpeechResumed = 10,
    kSpeechNotListening = 11,
    kSpeechListening = 12,
};
