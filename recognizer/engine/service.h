// Services: the recognition service and the baseform service, each with its processing network.
#pragma once

#include <cstdint>

#include "engine/engine_object.h"
#include "engine/ese_codes.h"

class CEseAudioPort;

// Service states (reported through service query code 6).
enum : int32_t {
    kEseServiceOn = 0,
    kEseServiceIdle = 1,
    kEseServicePaused = 2,
    kEseServiceStopping = 3,
};

// State machine (every other call in a state not listed returns -87):
//   idle     --On (connected, room in the port module)-->  on
//   on       --Off-->                                     stopping
//   stopping --its decoder reads the stream-end event-->  idle
//   on       --Pause-->  paused  --Resume-->  on
//   on, paused, stopping --Cancel-->  idle
//   idle: ConnectAudio, DisconnectAudio, Uninitialise
// The configuration record is the caller's and must outlive the service.
class CEseService : public CEseEngineObject {
public:
    int32_t GetObjectClass() const override { return kEseClassService; }
    int32_t GetKind() const override { return kEseKindServiceBase; }
    void SetHandle(int32_t handle) override;

    virtual int32_t ConnectAudio(CEseAudioPort* port);
    virtual int32_t DisconnectAudio(CEseAudioPort* port);
    virtual int32_t On();
    virtual int32_t Off();
    virtual int32_t Cancel();
    virtual int32_t Resume();
    virtual int32_t Pause();
    virtual int32_t Uninitialise();
    virtual int32_t Initialise(const uint8_t* record);

    // Service parameters by code, routed to the modules of the network: 0 or a negative code (-71 null
    // value, -88 undefined code, -62 a code of another service kind, -1 a missing module).
    int32_t SetParam(int32_t code, const int32_t* value);
    int32_t QueryParam(int32_t code, int32_t* result);

    // Module kind of this service's decoder: 3 recognition decoder, 4 baseform decoder.
    virtual int32_t DecoderKind() const = 0;

    int32_t GetState() const { return state_; }
    void SetState(int32_t state) { state_ = state; }
    CEseAudioPort* GetConnectedPort() const { return port_; }
    void SetConnectedPort(CEseAudioPort* port) { port_ = port; }
    const uint8_t* GetConfigRecord() const { return record_; }

private:
    CEseAudioPort* port_ = nullptr;
    int32_t state_ = kEseServiceIdle;
    const uint8_t* record_ = nullptr;
};

class CEseRecognitionService : public CEseService {
public:
    int32_t GetKind() const override { return kEseKindRecognition; }
    int32_t DecoderKind() const override { return kEseModRecoDecoder; }
};

class CEseBaseformService : public CEseService {
public:
    int32_t GetKind() const override { return kEseKindBaseform; }
    int32_t DecoderKind() const override { return kEseModBaseformDecoder; }
};
