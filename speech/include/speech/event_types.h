// Event types shared with the application: speech events of the speech services and dialog events of the
// dialog manager.
#pragma once

#include <cstdint>

// CAppSpeechEvent types.
enum SpeechEventType : std::int32_t {
    kSpeechEventStateChange = 1,  // new state, stopped-on-request flag
    kSpeechEventAccepted = 2,  // vocabulary-set handle, vocabulary id, _ESRRecoResult
    kSpeechEventRejected = 3,  // as accepted
    kSpeechEventTraceMessage = 4,  // number, UTF-16 text
    kSpeechEventVocabChange = 5,  // vocabulary id, 1 enabled or 0 disabled
};

// CDialogEvent kinds.
enum DialogEventKind : std::int32_t {
    kDialogEventSpeechState = 1,
    kDialogEventTrace = 2,
    kDialogEventVocab = 3,
    kDialogEventFvt = 4,
};
