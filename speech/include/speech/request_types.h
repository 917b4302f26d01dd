// Request types of the dialog manager's queue, shared with the application. Types 1 to 32 belong to the
// dialog manager; the application's own start at kRequestFirstApplication.
#pragma once

#include <cstdint>

enum DialogRequestType : std::int32_t {
    kRequestStartListening = 1,
    kRequestStopListening = 2,
    kRequestStartPlaying = 3,  // data: buffer, size, wait
    kRequestStopPlaying = 4,
    kRequestStartRecording = 5,  // data: buffer, size
    kRequestStopRecording = 6,  // data word receives the recorded size
    kRequestStartRecordingBaseform = 7,  // data: buffer, size
    kRequestStopRecordingBaseform = 8,  // data: recorded bytes, baseform size, baseform data (out)
    kRequestStartSpeaking = 9,  // data: text, size, wait
    kRequestStopSpeaking = 10,
    kRequestPauseSpeaking = 11,
    kRequestResumeSpeaking = 12,
    kRequestSetListeningMode = 13,  // data word: mode
    kRequestSpeechStateChange = 14,  // data: state, second word
    kRequestPhraseAccepted = 15,  // data: a _DLGPHRASEACCEPTEDDATA block
    kRequestPhraseRejected = 16,  // data: the rejected phrase text or none
    kRequestVocabChange = 17,  // data: vocabulary id, enabled
    kRequestAddExternListItem = 18,  // data: list id, name, name bytes, baseform, baseform size
    kRequestRemExternListItem = 19,  // data: list id, name, flag
    kRequestQueryExternListItem = 20,  // data: list id, name, then the _ExtListItem (out)
    kRequestPurgeExternList = 21,  // data: list id
    kRequestQueryExternListCount = 22,  // data: list id, count (out)
    kRequestStartSavingPCM = 23,  // data: pattern, first number
    kRequestStopSavingPCM = 24,
    kRequestStartSavingRecoText = 25,  // data: pattern, first number
    kRequestStopSavingRecoText = 26,
    kRequestStartSavingSPR = 27,  // data: pattern, first number
    kRequestStopSavingSPR = 28,
    kRequestStartSavingTTS = 29,  // data: pattern, first number
    kRequestStopSavingTTS = 30,
    kRequestSetPCMInputFile = 31,  // data word: the path, kept alive by the sender
    kRequestSetRecVol = 32,  // data word: volume in percent
    kRequestLastDialog = 32,
    kRequestFirstApplication = 33,
};
