// The engine instance: owns the services and audio-input ports and runs the scheduler loop.
#pragma once

#include <cstdint>

#include "engine/engine_object.h"
#include "engine/ese_codes.h"

class CEseAudioPort;
class CEseModuleManager;
class CEseObjectTable;
class CEseScheduler;
class CEseService;

// Attributes 1 to 3 size the queues of networks built later: 1 the PCM port module's capacity in
// samples, 2 the feature frames of a front end's output port, 3 the ranked frames of a speech detector's
// output port; 0 keeps the size of the configuration item.
class CEseInstance : public CEseEngineObject {
public:
    int32_t GetObjectClass() const override { return kEseClassInstance; }
    int32_t GetKind() const override { return kEseKindInstance; }
    void SetHandle(int32_t handle) override;

    int32_t Open();
    int32_t Start(int32_t handle);
    int32_t Stop(int32_t handle);
    int32_t SetAttr(int32_t code, const int32_t* value);
    int32_t GetAttr(int32_t code, int32_t* value) const;
    int32_t Attribute(int32_t index) const { return attributes_[index - 1]; }
    // 1 from Start until its loop has ended, also after Stop asked the loop to end.
    int32_t IsRunning() const { return running_; }

    int32_t RequestInputAudio(const uint8_t* record);
    int32_t InstallRecognitionService(const uint8_t* record);
    int32_t InstallBaseformService(const uint8_t* record);
    int32_t ReleasePort(CEseAudioPort* port);
    int32_t UninstallService(CEseService* service);

private:
    int32_t InstallService(int32_t kind, const uint8_t* record);

    int32_t running_ = 0;
    int32_t stopping_ = 0;  // Stop was called; the loop ends when control returns to it
    int32_t attributes_[3] = {0, 0, 0};
    CEseObjectTable* table_ = nullptr;
    CEseScheduler* scheduler_ = nullptr;
    CEseModuleManager* manager_ = nullptr;
};
