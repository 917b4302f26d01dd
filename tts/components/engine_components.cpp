// The host's default rule engine factory: the runtime's.
#include "tts/components/engine_components.h"

#include "tts/host/language_manager.h"
#include "tts/runtime/rule_engine.h"

void installRuleEngineComponents() { setDefaultEngineFactory(ruleEngineFactory); }
