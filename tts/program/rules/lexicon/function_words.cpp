// Keyed table 2: English function words and their contracted forms. A hit gives the word its class fields and
// starting stress level, writes the word's phones and puts a root morph whose phones count as found.
#include "lexicon_rules.h"
#include "rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

namespace {

std::uint32_t codeOf(const char* fieldName, const char* name)
{
    if (name[0] == '-' && name[1] == 0) return 0;
    const std::int32_t c = pron::valueCode("word", fieldName, name);
    return c < 0 ? 0 : static_cast<std::uint32_t>(c);
}

bool setWords(RuleState* s, std::uint32_t f, SyncMark* a, SyncMark* b, std::uint32_t code)
{
    return pron::setEnumField(s, kWord, f, a, b, code) == kRuleSuccess;
}

}  // namespace

int lexicon_table_2(RuleState* state, RulePtr p1, RulePtr p2, RulePtr p3, RulePtr)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        SyncMark* a = markOf(p1);
        SyncMark* b = markOf(p2);
        SyncMark* z = markOf(p3);
        const int k = lookupTable(s, 2, a, b);
        if (k < 0 || !z) return int{kRuleFailed};
        int count = 0;
        const FunctionWord* table = functionWords(&count);
        if (k < 1 || k > count) return int{kRuleFailed};
        const FunctionWord& e = table[k - 1];
        pointerValue(s, lpv::lookup_start) = a;
        pointerValue(s, lpv::lookup_end) = b;
        if (writePhones(s, a, b, e.reading.phones, e.reading.length) != kRuleSuccess) return int{kRuleFailed};
        // A word marked for stress or accent keeps its level; so does one the text rules' literal tests pick out.
        TokenNode* w = pron::nextToken(a, kWord);
        const bool marked = w && pron::fieldOf(kWord, w, field::word::annot) != 0;
        if (!marked && text_literal_pair(s, p1, p3) != kRuleSuccess && text_literal_choice(s, p1, p3) != kRuleSuccess &&
            pron::setShortField(s, kWord, field::word::stress_level, a, z, e.stressLevel) != kRuleSuccess)
            return int{kRuleFailed};
        if (!setWords(s, field::word::category, a, z, codeOf("category", e.category)) ||
            !setWords(s, field::word::number, a, z, codeOf("number", e.number)))
            return int{kRuleFailed};
        const bool whole = pron::samePoint(b, z, kInp) || b == z;
        if (!whole || !setWords(s, field::word::subcat, a, z, codeOf("subcat", e.subcat)) ||
            !setWords(s, field::word::contrac, a, z, codeOf("contrac", e.contrac))) {
            TypedValue zero = pron::shortValueOf(0);
            wordclass_contraction_be(s, p1, p2, p3, &zero);
        }
        return putMorph(s, a, b, morph::root, morph::pa::dict);
    });
}
