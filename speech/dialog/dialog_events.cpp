// Dispatch of dialog events by kind.
#include "speech/dialog_events.h"

void CDialogEventAdapter::DialogEventOccurred(CDialogEvent* event)
{
    if (!event) return;
    CDialogManager* source = event->GetSource();
    auto first = static_cast<std::int32_t>(event->GetFirst());
    switch (event->GetKind()) {
    case kDialogEventSpeechState:
        SpeechStateChangeOccurred(source, first, static_cast<std::int32_t>(event->GetSecond()));
        break;
    case kDialogEventTrace: TraceMessage(source, first, reinterpret_cast<const char16_t*>(event->GetSecond())); break;
    case kDialogEventVocab: VocabChangeOccurred(source, first, static_cast<std::int32_t>(event->GetSecond())); break;
    case kDialogEventFvt: FvtChangeOccurred(source, first, static_cast<std::int32_t>(event->GetSecond())); break;
    default: break;
    }
}
