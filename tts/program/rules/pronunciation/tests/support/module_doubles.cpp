// Recording doubles of the English modules the pronunciation tests do not link (they replace the failing
// stand-ins in the tests).
#include "module_doubles.h"

#include <map>

#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"

namespace pron_test {
namespace {

// Keys are the names that the doubles pass as __func__, so an action is found only when it was set
// under the exact function name, such as "lexicon_pronounce". A name without an action is simply
// recorded.
std::map<std::string, std::function<void(SyncMark*, SyncMark*)>>& actions()
{
    static std::map<std::string, std::function<void(SyncMark*, SyncMark*)>> a;
    return a;
}

int record(const char* name, RuleState* state, RulePtr a, RulePtr b)
{
    moduleCalls().push_back({name, tts::program::shortValue(state, tts::program::sv::language)});
    auto it = actions().find(name);
    if (it != actions().end()) it->second(a ? a->value.pointer : nullptr, b ? b->value.pointer : nullptr);
    // Fails even when the action has written phones, so callers take their failure path after a
    // call that did leave results.
    return kRuleFailed;
}

}  // namespace

std::vector<ModuleCall>& moduleCalls()
{
    static std::vector<ModuleCall> calls;
    return calls;
}

void setModuleAction(const std::string& name, std::function<void(SyncMark*, SyncMark*)> action)
{
    actions()[name] = std::move(action);
}

// Both containers are static and outlast a test: reset them before its captured locals die, or a
// later call would run a stale action.
void resetModuleDoubles()
{
    moduleCalls().clear();
    actions().clear();
}

}  // namespace pron_test

int lexicon_pronounce(RuleState* state, RulePtr a, RulePtr b) { return pron_test::record(__func__, state, a, b); }
int syllable_rules(RuleState* state, RulePtr a, RulePtr b) { return pron_test::record(__func__, state, a, b); }
