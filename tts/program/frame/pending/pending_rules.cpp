// Failing stand-ins of the rule-module procedures, for the tests of one rule module and the tools that run
// no rules: a procedure of a module such a program does not link fails (94), so that its caller's test fails
// and nothing pretends a result. They are weak, so that the modules linked whole and the recording doubles
// take their place. The program frame itself holds none: a program missing a rule module does not link.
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
