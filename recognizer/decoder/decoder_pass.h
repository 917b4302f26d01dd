// The pass both decoders run on the engine task: one frame or event read from the input port, and what the
// stream's start, the utterance's end and a frame mean to the module; each decoder gives its own handling.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ese_codes.h"
#include "engine/module.h"
#include "engine/port.h"

// One pass of `module`, reading a frame of `labels` values into `frame` (empty until configured: the module
// then sleeps). Events of the served services only are passed on:
//   stream start   StreamStarted(), then onStart()
//   audio stop, or a served stream's end (StreamEnded() first)
//                  onEnd() delivers what was decoded, then the completion is broadcast and, at a stream's end,
//                  the service released
//   a frame        onFrame(flag) while a stream is active
// False when there was nothing to read (or nowhere to read from): the module then sleeps, as a module's own
// Sleep() makes it.
template<class OnStart, class OnEnd, class OnFrame>
bool eseDecoderPass(CEseModule& module, std::vector<int16_t>& frame, int32_t labels, OnStart onStart, OnEnd onEnd,
                    OnFrame onFrame)
{
    if (module.IsSuspended()) return true;
    CEsePort* in = module.GetInputPort();
    if (in == nullptr || module.GetReaderSlot() < 0 || frame.empty()) return false;
    int32_t flag = 0, argument = 0;
    const int32_t got = in->ReadFrame(module.GetReaderSlot(), frame.data(), labels, &flag, &argument);
    switch (got) {
    case kEseNoData: return false;
    case kEseStreamStart:
        if (module.Serves(argument)) {
            module.StreamStarted();
            onStart();
        }
        return true;
    case kEseAudioStart: return true;
    case kEseStreamEnd:
    case kEseAudioStop:
        if (got == kEseStreamEnd) {
            if (!module.Serves(argument)) return true;
            module.StreamEnded();
        }
        onEnd();
        module.BroadcastCompletion();
        if (got == kEseStreamEnd) CEseModule::ReleaseService(argument);
        return true;
    default: break;
    }
    if (got < 0 || !module.IsStreamActive()) return true;
    onFrame(flag);
    return true;
}
