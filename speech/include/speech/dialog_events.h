// Dialog events that the dialog manager hands to its listeners, the listener interface and its adapter.
#pragma once

#include <cstdint>

#include "speech/event_types.h"

class CDialogManager;

// An event, valid only while it is delivered; built by the sender on its stack.
class CDialogEvent {
public:
    CDialogEvent(CDialogManager* source, std::int32_t kind) : m_source(source), m_kind(kind) {}
    CDialogManager* GetSource() const { return m_source; }
    std::int32_t GetKind() const { return m_kind; }
    // The two words of the subclasses (0 for a plain event).
    std::intptr_t GetFirst() const { return m_first; }
    std::intptr_t GetSecond() const { return m_second; }

protected:
    CDialogEvent(CDialogManager* source, std::int32_t kind, std::intptr_t first, std::intptr_t second)
        : m_source(source), m_kind(kind), m_first(first), m_second(second)
    {}

private:
    CDialogManager* m_source;
    std::int32_t m_kind;
    std::intptr_t m_first = 0;
    std::intptr_t m_second = 0;
};

// Speech state 1-12 and the second word of the speech services' state event.
class CDialogSpeechStateChangeEvent : public CDialogEvent {
public:
    CDialogSpeechStateChangeEvent(CDialogManager* source, std::int32_t state, std::int32_t second)
        : CDialogEvent(source, kDialogEventSpeechState, state, second)
    {}
};

// Level and UTF-16 text, the text owned by the sender.
class CDialogTraceMessageEvent : public CDialogEvent {
public:
    CDialogTraceMessageEvent(CDialogManager* source, std::int32_t level, const char16_t* text)
        : CDialogEvent(source, kDialogEventTrace, level, reinterpret_cast<std::intptr_t>(text))
    {}
};

// Vocabulary id and 1 when enabled, 0 when disabled.
class CDialogVocabChangeEvent : public CDialogEvent {
public:
    CDialogVocabChangeEvent(CDialogManager* source, std::int32_t vocabId, std::int32_t enabled)
        : CDialogEvent(source, kDialogEventVocab, vocabId, enabled)
    {}
};

// Two values of the application's own meaning.
class CDialogFvtChangeEvent : public CDialogEvent {
public:
    CDialogFvtChangeEvent(CDialogManager* source, std::int32_t first, std::int32_t second)
        : CDialogEvent(source, kDialogEventFvt, first, second)
    {}
};

class IDialogEventListener {
public:
    virtual void DialogEventOccurred(CDialogEvent* event) = 0;
    virtual void FvtChangeOccurred(CDialogManager* source, std::int32_t first, std::int32_t second) = 0;
    virtual void SpeechStateChangeOccurred(CDialogManager* source, std::int32_t state, std::int32_t second) = 0;
    virtual void TraceMessage(CDialogManager* source, std::int32_t level, const char16_t* text) = 0;
    virtual void VocabChangeOccurred(CDialogManager* source, std::int32_t vocabId, std::int32_t enabled) = 0;

protected:
    ~IDialogEventListener() = default;
};

// Dispatches each event by kind to one handler; every handler does nothing unless overridden.
class CDialogEventAdapter : public IDialogEventListener {
public:
    void DialogEventOccurred(CDialogEvent* event) override;
    void FvtChangeOccurred(CDialogManager*, std::int32_t, std::int32_t) override {}
    void SpeechStateChangeOccurred(CDialogManager*, std::int32_t, std::int32_t) override {}
    void TraceMessage(CDialogManager*, std::int32_t, const char16_t*) override {}
    void VocabChangeOccurred(CDialogManager*, std::int32_t, std::int32_t) override {}

protected:
    ~CDialogEventAdapter() = default;
};
