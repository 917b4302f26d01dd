// The host's tests make their rule engines with the runtime's factory unless a test gives another, as the
// programs' component wiring installs it.
#include "tts/host/language_manager.h"
#include "tts/runtime/rule_engine.h"

namespace {

[[maybe_unused]] const bool installed = (setDefaultEngineFactory(ruleEngineFactory), true);

}  // namespace
