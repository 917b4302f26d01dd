// Audio-input port: microphone on and off, and the host's samples into the port module.
#include "engine/audio_port.h"

#include "engine/module_manager.h"
#include "engine/port.h"

// Ties the microphone state to one port module. Initialise() builds the network first, because the
// lookup needs the kind stored by SetFeed(), and the module found may be null, which the other
// methods check. Samples pass only while the microphone is on and a reader slot is in use;
// PcmPutDi() wakes nobody, so PcmReady() must follow it.
int32_t CEseAudioPort::Initialise(const uint8_t* record)
{
    if (record == nullptr) return kEseErrNullArgument;
    CEseModuleManager* manager = CEseModuleManager::Get();
    if (manager == nullptr) return kEseErrNoMemory;
    const int32_t rc = manager->BuildNetwork(this, record, 0);
    if (rc != kEseOk) return rc;
    module_ = manager->FindPortModule(this, moduleKind_);
    return kEseOk;
}

int32_t CEseAudioPort::MicOn()
{
    if (micOn_) return kEseOk;
    if (module_ != nullptr && module_->GetSlotsInUse() > 0) {
        if (module_->WriteEvent(kEseAudioStart, 0) != kEseOk) return kEseErrPortRefused;
        module_->WakeReaders();
    }
    // Reached only once the start event is written or nobody reads; after a refused write the
    // state stays off, so a repeated call tries again.
    micOn_ = 1;
    return kEseOk;
}

int32_t CEseAudioPort::MicOff()
{
    if (!micOn_) return kEseOk;
    if (module_ == nullptr || module_->GetSlotsInUse() == 0) {
        // With no reader to take a stop event, the module is reset instead.
        if (module_ != nullptr) module_->Reset();
        micOn_ = 0;
        return kEseOk;
    }
    if (module_->WriteEvent(kEseAudioStop, 0) != kEseOk) return kEseErrPortRefused;
    module_->WakeReaders();
    micOn_ = 0;
    return kEseOk;
}

int32_t CEseAudioPort::PcmReady()
{
    if (module_ != nullptr) module_->WakeReaders();
    return kEseOk;
}

int32_t CEseAudioPort::PcmPutDi(const int16_t* samples, int32_t count)
{
    if (!micOn_ || module_ == nullptr || module_->GetSlotsInUse() == 0) return 0;
    const int32_t written = module_->WriteReserving(samples, count);
    return written < 0 ? kEseErrPortRefused : written;
}
