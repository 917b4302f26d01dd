// Services: connection to an audio-input port, switching on and off, pause, resume and cancel.
#include "engine/service.h"

#include "decoder/decoder.h"
#include "engine/audio_port.h"
#include "engine/listener_slots.h"
#include "engine/module.h"
#include "engine/module_manager.h"
#include "engine/port.h"
#include "engine/vocab_manager.h"

namespace {
// Counted in items, not bytes. Passing this test does not mean an event fits: 4 items of 2 bytes
// are 8 bytes while an event needs 16, so WriteEvent's own result is still tested.
constexpr int32_t kMinFreeItems = 4;
}

void CEseService::SetHandle(int32_t handle)
{
    CEseEngineObject::SetHandle(handle);
    // The listener slots carry the handle as their owner, so both must change together.
    if (slots_ != nullptr) slots_->SetOwner(handle);
}

int32_t CEseService::Initialise(const uint8_t* record)
{
    record_ = record;
    if (!CreateListenerSlots()) return kEseErrNoMemory;
    CEseModuleManager* manager = CEseModuleManager::Get();
    if (manager == nullptr) return kEseErrNoMemory;
    const int32_t rc = manager->BuildNetwork(this, record, 0);
    if (rc != kEseOk || GetKind() != kEseKindRecognition) return rc;
    // The decoder gets one vocabulary slot per entry the vocabulary manager already holds.
    auto* decoder = dynamic_cast<CEseDecoder*>(manager->FindProcessingModule(this, kEseModRecoDecoder));
    CEseVocabManager* vocabs = CEseVocabManager::Existing();
    if (decoder != nullptr && vocabs != nullptr && vocabs->RegisterDecoder(decoder) != kEseOk) {
        // The network just built is taken down again, so a failed registration does not leave it
        // behind.
        manager->RemoveNetwork(this);
        return kEseErrNoMemory;
    }
    return kEseOk;
}

int32_t CEseService::Uninitialise()
{
    if (state_ != kEseServiceIdle) return kEseErrServiceState;
    CEseModuleManager* manager = CEseModuleManager::Existing();
    const int32_t rc = manager != nullptr ? manager->RemoveNetwork(this) : kEseOk;
    DeleteListenerSlots();
    return rc;
}

// port must not be null, as it is used unchecked. port_ is set only after the manager has
// connected the two, so On does not find a port whose connection failed.
int32_t CEseService::ConnectAudio(CEseAudioPort* port)
{
    if (state_ != kEseServiceIdle) return kEseErrServiceState;
    if (port_ != nullptr) return kEseErrConnected;
    if (port->GetInstance() != GetInstance()) return kEseErrOtherInstance;
    if (port->GetKind() != kEseKindAudioPort) return kEseErrNotPortClass;
    CEseModuleManager* manager = CEseModuleManager::Existing();
    if (manager == nullptr) return kEseErrMissing;
    const int32_t rc = manager->Connect(port, this);
    if (rc != kEseOk) return rc;
    port_ = port;
    return kEseOk;
}

int32_t CEseService::DisconnectAudio(CEseAudioPort* port)
{
    if (state_ != kEseServiceIdle) return kEseErrServiceState;
    if (port_ == nullptr || port_ != port) return kEseErrNotConnected;
    if (CEseModuleManager* manager = CEseModuleManager::Existing()) manager->Disconnect(this);
    port_ = nullptr;
    return kEseOk;
}

// Attaches the stages from the feed stage to the decoder, then writes the start event. The order
// matters: WriteEvent reaches only readers already on the port. A failure after the state change
// undoes what was attached and returns to idle.
int32_t CEseService::On()
{
    if (port_ == nullptr) return kEseErrNotConnected;
    CEsePort* portModule = port_->GetPortModule();
    CEseModuleManager* manager = CEseModuleManager::Existing();
    if (portModule == nullptr || manager == nullptr) return kEseErrMissing;
    if (portModule->FreeItems() < kMinFreeItems) return kEseErrPortRefused;
    if (state_ != kEseServiceIdle) return kEseErrServiceState;
    state_ = kEseServiceOn;

    const int32_t decoderKind = DecoderKind();
    const int32_t feed = port_->GetFeedStage();
    const int32_t startStage = feed == 0 ? decoderKind : feed;
    CEseModule* modules[3] = {manager->FindProcessingModule(this, kEseModFrontEnd),
                              manager->FindProcessingModule(this, kEseModSpeechDetector),
                              manager->FindProcessingModule(this, decoderKind)};
    // A feed stage of the speech detector gives 1, so the front end is left out and the detector
    // reads the audio port; a feed of 0 gives 2, the decoder alone. All three modules must still
    // exist.
    const int32_t first = startStage == kEseModFrontEnd ? 0 : (startStage == kEseModSpeechDetector ? 1 : 2);
    if (modules[0] == nullptr || modules[1] == nullptr || modules[2] == nullptr) {
        state_ = kEseServiceIdle;
        return kEseErrMissing;
    }
    modules[first]->SetInputPort(portModule);
    for (int32_t i = first; i < 3; ++i) {
        const int32_t rc = modules[i]->AttachInput();
        if (rc != kEseOk) {
            // Stage i failed to attach, so only the ones before it are detached.
            for (int32_t j = first; j < i; ++j) modules[j]->DetachInput();
            state_ = kEseServiceIdle;
            return rc;
        }
    }
    // A start event that cannot be written would leave the stream unstarted: undo and refuse.
    if (portModule->WriteEvent(kEseStreamStart, GetHandle()) != kEseOk) {
        for (int32_t j = first; j < 3; ++j) modules[j]->DetachInput();
        state_ = kEseServiceIdle;
        return kEseErrPortRefused;
    }
    return kEseOk;
}

// The end event queues behind audio already written, so it is met after that audio. On success the
// service is still in the stopping state when this returns; nothing here makes it idle.
int32_t CEseService::Off()
{
    if (state_ != kEseServiceOn) return kEseErrServiceState;
    state_ = kEseServiceStopping;
    if (port_ == nullptr) return kEseErrNotConnected;
    CEsePort* portModule = port_->GetPortModule();
    if (portModule == nullptr) return kEseErrMissing;
    if (portModule->FreeItems() < kMinFreeItems) return kEseErrPortRefused;
    if (portModule->WriteEvent(kEseStreamEnd, GetHandle()) != kEseOk) return kEseErrPortRefused;
    // WriteEvent only stores the event and makes no module runnable, so the readers are woken to
    // fetch it.
    portModule->WakeReaders();
    return kEseOk;
}

// Works from any state but idle, paused and stopping included, and resets the network directly
// rather than sending an end event through the stream.
int32_t CEseService::Cancel()
{
    if (state_ == kEseServiceIdle) return kEseErrServiceState;
    state_ = kEseServiceIdle;
    CEseModuleManager* manager = CEseModuleManager::Existing();
    return manager != nullptr ? manager->ResetNetwork(this) : kEseErrMissing;
}

// Suspends the decoder alone; the front end and the detector are not touched here. The state is
// set before the lookup and put back if no decoder is found.
int32_t CEseService::Pause()
{
    if (state_ != kEseServiceOn) return kEseErrServiceState;
    state_ = kEseServicePaused;
    CEseModuleManager* manager = CEseModuleManager::Existing();
    CEseModule* decoder = manager != nullptr ? manager->FindProcessingModule(this, DecoderKind()) : nullptr;
    if (decoder == nullptr) {
        state_ = kEseServiceOn;
        return kEseErrMissing;
    }
    return decoder->Suspend();
}

// Accepted only while paused; a missing decoder puts that state back, so the call can be repeated.
int32_t CEseService::Resume()
{
    if (state_ != kEseServicePaused) return kEseErrServiceState;
    state_ = kEseServiceOn;
    CEseModuleManager* manager = CEseModuleManager::Existing();
    CEseModule* decoder = manager != nullptr ? manager->FindProcessingModule(this, DecoderKind()) : nullptr;
    if (decoder == nullptr) {
        state_ = kEseServicePaused;
        return kEseErrMissing;
    }
    return decoder->Resume();
}
