// Speech events of the speech services, their listener interface and the adapter that splits them by type.
#pragma once

#include <cstdint>

#include "speech/event_types.h"

class CAppSpeechServices;
struct _ESRRecoResult;

// Belongs to the sender and lives only while it is delivered; listeners copy what they need.
struct CAppSpeechEvent {
    CAppSpeechServices* source;
    std::int32_t type;  // SpeechEventType
    std::intptr_t value1;
    std::intptr_t value2;
    std::intptr_t value3;
};

class IAppSpeechEventListener {
public:
    virtual void AppSpeechEventOccurred(CAppSpeechEvent* event) = 0;

protected:
    ~IAppSpeechEventListener() = default;
};

// Dispatches type 1 to StateChangeOccurred, 2 CommandAccepted, 3 CommandRejected, 4 TraceMessageOccurred,
// 5 VocabChangeOccurred; other types are ignored. Every handler does nothing unless overridden.
class CAppSpeechEventAdapter : public IAppSpeechEventListener {
public:
    void AppSpeechEventOccurred(CAppSpeechEvent* event) override;
    virtual void StateChangeOccurred(CAppSpeechServices*, std::int32_t /*state*/, std::int32_t /*flag*/) {}
    virtual void CommandAccepted(CAppSpeechServices*, std::uint32_t /*vocabSet*/, std::uint32_t /*vocabId*/,
                                 _ESRRecoResult*)
    {}
    virtual void CommandRejected(CAppSpeechServices*, std::uint32_t /*vocabSet*/, std::uint32_t /*vocabId*/,
                                 _ESRRecoResult*)
    {}
    virtual void TraceMessageOccurred(CAppSpeechServices*, std::int32_t /*number*/, const char16_t* /*text*/) {}
    virtual void VocabChangeOccurred(CAppSpeechServices*, std::int32_t /*vocabId*/, std::int32_t /*enabled*/) {}

protected:
    ~CAppSpeechEventAdapter() = default;
};
