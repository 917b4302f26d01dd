// The rule-module procedures whose modules are not built yet: each fails, so that its caller's test fails
// and nothing pretends a result. These are weak definitions, so that tests can link recording doubles in
// their place. A module that lands takes its procedures out of TTS_RULE_MODULE_PROCEDURES and declares them
// itself (a static archive is not searched again for a symbol that a weak definition already resolved).
#include "tts/program/rule_procedures.h"
#include "tts/runtime/rule_types.h"

namespace {
template<typename... T> void ignore(T&&...) {}
}  // namespace

#define TTS_PENDING_RULE_PROCEDURE(name, params, args)                                                                 \
    __attribute__((weak)) int name params                                                                              \
    {                                                                                                                  \
        ignore args;                                                                                                   \
        return kRuleFailed;                                                                                            \
    }
TTS_RULE_MODULE_PROCEDURES(TTS_PENDING_RULE_PROCEDURE)
#undef TTS_PENDING_RULE_PROCEDURE

__attribute__((weak)) int annotation_voice_preset(RuleState*, RulePtr, RulePtr, RulePtr, RulePtr, RulePtr, RulePtr,
                                                  RulePtr, RulePtr, RulePtr)
{
    return kRuleFailed;
}
