// Recording doubles of the English modules that are not built yet (they replace the frame's pending
// definitions in the tests).
#include "module_doubles.h"

#include <map>

#include "tts/program/program_state.h"
#include "letter_rules.h"
#include "tts/program/rule_procedures.h"

namespace pron_test {
namespace {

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

void resetModuleDoubles()
{
    moduleCalls().clear();
    actions().clear();
}

}  // namespace pron_test

int lexicon_pronounce(RuleState* state, RulePtr a, RulePtr b) { return pron_test::record(__func__, state, a, b); }
int syllable_rules(RuleState* state, RulePtr a, RulePtr b) { return pron_test::record(__func__, state, a, b); }
int stress_syllables(RuleState* state, RulePtr a, RulePtr b) { return pron_test::record(__func__, state, a, b); }
int english_word_stress(RuleState* state, RulePtr a, RulePtr b) { return pron_test::record(__func__, state, a, b); }

// The vowel letter rules come with their own module: until then each vowel letter gets one phone (a final e
// after a consonant none), so that the consonant rules see phones and gaps where the vowel rules leave them.
namespace {
int vowelDouble(RuleState* state, char letter, const char* phone)
{
    tts::program::pron::LetterView v(state);
    if (!v.valid()) return kRuleFailed;
    if (letter == 'e' && v.endsAt(v.i() + 1) && v.consonant(v.i() - 1)) return kRuleSuccess;
    return v.write(phone) ? kRuleSuccess : kRuleFailed;
}
}  // namespace

int lts_vowel_1(RuleState* state) { return vowelDouble(state, 'a', "@"); }
int lts_vowel_2(RuleState* state) { return vowelDouble(state, 'e', "E"); }
int lts_vowel_3(RuleState* state) { return vowelDouble(state, 'i', "I"); }
int lts_vowel_4(RuleState* state) { return vowelDouble(state, 'o', "a"); }
int lts_vowel_5(RuleState* state) { return vowelDouble(state, 'u', "A"); }
