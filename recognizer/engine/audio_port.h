// Audio-input ports: where the host's PCM enters the engine, through one port module.
#pragma once

#include <cstdint>

#include "engine/engine_object.h"
#include "engine/ese_codes.h"

class CEsePort;

// The port module is a PCM port (kind 6, feeding a service's front end, stage 1), a feature-frame port
// (7, feeding the speech detector, stage 2) or a ranked-frame port (8, feeding the decoder, stage 0),
// whichever the configuration record offers first.
class CEseAudioPort : public CEseEngineObject {
public:
    explicit CEseAudioPort(int32_t kind) : kind_(kind) {}
    int32_t GetObjectClass() const override { return kEseClassPort; }
    int32_t GetKind() const override { return kind_; }

    // -71 for a null record; otherwise builds the port's network and keeps its port module.
    int32_t Initialise(const uint8_t* record);
    int32_t MicOn();
    int32_t MicOff();
    int32_t PcmReady();
    // Samples taken, 0 when dropped (microphone off or nobody reading), -4 when they do not fit.
    int32_t PcmPutDi(const int16_t* samples, int32_t count);

    CEsePort* GetPortModule() const { return module_; }
    void SetPortModule(CEsePort* module) { module_ = module; }
    int32_t GetPortModuleKind() const { return moduleKind_; }
    int32_t GetFeedStage() const { return feedStage_; }
    void SetFeed(int32_t moduleKind, int32_t feedStage)
    {
        moduleKind_ = moduleKind;
        feedStage_ = feedStage;
    }
    int32_t IsMicOn() const { return micOn_; }

private:
    int32_t kind_;
    CEsePort* module_ = nullptr;
    int32_t moduleKind_ = 0;
    int32_t feedStage_ = 0;
    int32_t micOn_ = 0;
};
