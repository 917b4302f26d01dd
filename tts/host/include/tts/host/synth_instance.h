// One second-level instance: its worker, notification port and parameter block.
#pragma once

#include <cstdint>
#include <memory>

#include "tts/host/notification_port.h"
#include "tts/host/second_level.h"
#include "tts/host/synth_params.h"
#include "tts/host/synth_thread.h"

// Ties together what stands behind one VSXHandle and owns it; callers borrow the worker and the
// parameters through the accessors.
class SynthInstance {
public:
    SynthInstance(LanguageDialectCode code, ComponentFactory factory);
    ~SynthInstance();
    SynthInstance(const SynthInstance&) = delete;
    SynthInstance& operator=(const SynthInstance&) = delete;

    SynthThread* worker() { return worker_.get(); }
    SynthParams& params() { return params_; }
    std::int32_t status() const { return status_; }

private:
    NotificationPort port_;
    SynthParams params_;
    // Declared after the port and the parameters, so it is destroyed first, while both of them
    // still exist.
    std::unique_ptr<SynthThread> worker_;
    std::int32_t status_ = 0;
};
