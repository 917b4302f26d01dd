// Result codes of the engine core: 0 success, negative codes for every refusal.
#pragma once

#include <cstdint>

enum : int32_t {
    kEseOk = 0,
    kEseErrMissing = -1,  // an object or module the call needs is missing
    kEseErrPortRefused = -4,  // a port module refused a control record or has too little room
    kEseErrNoMemory = -10,  // out of memory, or an object cannot be created or entered
    kEseErrVocabClosed = -27,  // vocabulary call while the engine is closed
    kEseErrNotPortClass = -58,  // handle is not an audio-input port (class test)
    kEseErrNotAudioPort = -60,  // handle is not an audio-input port of kind 5
    kEseErrNotInstance = -61,  // handle is not the engine instance
    kEseErrNotService = -62,  // handle is not a service
    kEseErrNotRecognition = -63,  // handle is not a recognition service
    kEseErrNotBaseform = -64,  // handle is not a baseform service
    kEseErrSlotTaken = -69,  // listener slot already holds a callback
    kEseErrNotRegistered = -70,  // listener not the registered one
    kEseErrNullArgument = -71,  // null callback, record or value pointer
    kEseErrAlreadyOpen = -75,  // engine already open
    kEseErrNoConfigItem = -78,  // configuration item missing, or an object kind without a network
    kEseErrPortInUse = -80,  // audio-input port still connected to a service, or still read
    kEseErrRunning = -82,  // instance running (close, second start) or not running (stop)
    kEseErrConnected = -83,  // service already connected
    kEseErrNotConnected = -84,  // service not connected, or connected to another port
    kEseErrOtherInstance = -85,  // port of another instance
    kEseErrServiceState = -87,  // service in the wrong state
    kEseErrUndefinedCode = -88,  // parameter or attribute code not defined
    kEseErrAttr1Negative = -96,
    kEseErrAttr2Negative = -97,
    kEseErrAttr3Negative = -98,
};

// Object kinds (GetKind) and object classes (GetObjectClass) of the handle-reachable engine objects.
enum : int32_t {
    kEseKindInstance = 1,
    kEseKindServiceBase = 2,
    kEseKindRecognition = 3,
    kEseKindAudioPort = 5,
    kEseKindBaseform = 9,

    kEseClassInstance = 0,
    kEseClassService = 2,
    kEseClassPort = 4,
};

// Module kinds of the processing networks.
enum : int32_t {
    kEseModFrontEnd = 1,
    kEseModSpeechDetector = 2,
    kEseModRecoDecoder = 3,
    kEseModBaseformDecoder = 4,
    kEseModItemPort = 5,
    kEseModPcmPort = 6,
    kEseModFeaturePort = 7,
    kEseModRankPort = 8,
};

// Control codes carried by ports, and the result of a read that finds too little data.
enum : int32_t {
    kEseStreamStart = -10004,
    kEseStreamEnd = -10003,
    kEseAudioStart = -10002,
    kEseAudioStop = -10001,
    kEseNoData = -10000,
};
