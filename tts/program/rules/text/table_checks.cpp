// Keyed-table checks of the text rules. Not built yet: the check fails, so annotation text that no form
// takes stays in the input as it was read.
#include "annotations.h"
#include "tts/runtime/rule_types.h"

int text_table_check(RuleState*, RulePtr, RulePtr) { return kRuleFailed; }
