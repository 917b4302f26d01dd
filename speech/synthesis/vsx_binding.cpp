// Binds the synthesis host's public interface into the speech services' engine-call table when the program
// starts. Linked as an object file, so that a program that links it is bound without calling anything. The
// host's UTF-16 language codes (vsxNew makes 0x60801) read their text through the romanizer; the rule engines
// and the romanizer's text components are installed before the first instance is made.
#include <mutex>

#include "services/engine_calls.h"
#include "tts/host/vsx.h"
#include "tts/components/engine_components.h"
#include "tts/components/romanizer_factory.h"

namespace {

vsxHandle instance(void* handle) { return static_cast<vsxHandle>(handle); }

void installComponents()
{
    static std::once_flag once;
    std::call_once(once, [] {
        installRuleEngineComponents();
        installRomanizerComponents();
    });
}

void bindVsx(speech::EngineCalls& calls)
{
    calls.vsxNew = []() -> void* {
        installComponents();
        return vsxNew();
    };
    calls.vsxNewEx = [](uint32_t code) -> void* {
        installComponents();
        return vsxNewEx(code);
    };
    calls.vsxDelete = [](void* h) { vsxDelete(instance(h)); };
    calls.vsxSetParam = [](void* h, int32_t param, int32_t value) { return vsxSetParam(instance(h), param, value); };
    calls.vsxGetParam = [](void* h, int32_t param) { return vsxGetParam(instance(h), param); };
    calls.vsxGetDefaultParam = vsxGetDefaultParam;
    calls.vsxAddText = [](void* h, const void* text) { return vsxAddText(instance(h), text); };
    calls.vsxSynthesize = [](void* h) { return vsxSynthesize(instance(h)); };
    calls.vsxSynchronize = [](void* h) { return vsxSynchronize(instance(h)); };
    calls.vsxSpeaking = [](void* h) { return vsxSpeaking(instance(h)); };
    calls.vsxWaitNotification = [](void* h, uint32_t ms) { return vsxWaitNotification(instance(h), ms); };
    calls.vsxStop = [](void* h) { return vsxStop(instance(h)); };
    calls.vsxPause = [](void* h, int32_t on) { return vsxPause(instance(h), on); };
}

[[maybe_unused]] const bool bound = (speech::setSynthesisBinder(&bindVsx), true);

}  // namespace
