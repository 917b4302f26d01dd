// The numeric forms that the symbol trees try before the plain number readers and that are not built yet
// (English listed ordinals and fractions; the Mandarin field triples, digit blocks and marks after a
// number): each fails, so the trees go on to read the digits as a number.
#include "../../frame/rule_authoring.h"
#include "number_rules.h"

using namespace tts::program;

namespace {

int notBuilt(RuleState* state)
{
    return runRule(state, [](RuleState*) { return int{kRuleFailed}; });
}

}  // namespace

int english_listed_ordinal(RuleState* state, RulePtr, RulePtr) { return notBuilt(state); }
int english_fraction(RuleState* state, RulePtr, RulePtr) { return notBuilt(state); }
int mandarin_field_triple(RuleState* state, RulePtr, RulePtr) { return notBuilt(state); }
int mandarin_digit_block(RuleState* state, RulePtr, RulePtr) { return notBuilt(state); }
int mandarin_mark_after_number(RuleState* state, RulePtr, RulePtr) { return notBuilt(state); }
int mandarin_mark_letter_after_number(RuleState* state, RulePtr, RulePtr) { return notBuilt(state); }
