// Recording doubles of the rule-module procedures (they take the place of the rule modules in the frame's tests).
#include "recording_rules.h"

#include <map>

#include "tts/program/rule_procedures.h"

namespace frametest {
namespace {

// Stands in for the rule procedures with functions that log their name, run an optional action and
// return a preset number. The log, results and actions are function-local statics that outlive a
// test, so a fixture calls resetRuleDoubles to start clean.
std::map<std::string, int>& results()
{
    static std::map<std::string, int> r;
    return r;
}

std::map<std::string, std::function<void()>>& actions()
{
    static std::map<std::string, std::function<void()>> a;
    return a;
}

template<typename... T> int record(const char* name, T&&...)
{
    ruleCalls().push_back(name);
    auto a = actions().find(name);
    if (a != actions().end()) a->second();
    // Looked up after the action has run, so an action can set the result of the very call it runs
    // in.
    auto r = results().find(name);
    return r == results().end() ? 0 : r->second;
}

}  // namespace

std::vector<std::string>& ruleCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

void setRuleResult(const std::string& name, int result) { results()[name] = result; }
void setRuleAction(const std::string& name, std::function<void()> action) { actions()[name] = std::move(action); }

void resetRuleDoubles()
{
    ruleCalls().clear();
    results().clear();
    actions().clear();
}

}  // namespace frametest

#define TTS_RECORDING_RULE_PROCEDURE(name, params, args)                                                               \
    int name params { return frametest::record args; }
// Puts the procedure's own name in front of the arguments that the table supplies.
#define record(...) record(__func__, __VA_ARGS__)
TTS_RULE_MODULE_PROCEDURES(TTS_RECORDING_RULE_PROCEDURE)
#undef record

int annotation_voice_preset(RuleState* state, RulePtr, RulePtr, RulePtr, RulePtr, RulePtr, RulePtr, RulePtr, RulePtr,
                            RulePtr)
{
    // The name is written out because the record macro is undefined by now.
    return frametest::record("annotation_voice_preset", state);
}
