// The host's rule engines: the runtime's engine factory installed as the host's default.
#pragma once

// Makes the host make its rule engines with ruleEngineFactory where no factory is given
// (setDefaultEngineFactory).
void installRuleEngineComponents();
