// One second-level instance: its worker, notification port and parameter block.
#pragma once

#include <cstdint>
#include <memory>

#include "core/notification_port.h"
#include "tts/host/second_level.h"
#include "second_level/synth_params.h"
#include "worker/synth_thread.h"

// Ties one worker to the port and parameter block it uses, and keeps the outcome of construction
// in a status. Callers check that status before they reach for the worker.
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
    // Declared after port_ and params_, because the worker holds pointers to both.
    std::unique_ptr<SynthThread> worker_;
    std::int32_t status_ = 0;
};
