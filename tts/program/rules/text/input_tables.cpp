// Keyed input-text tables 20 (English) and 24 (Mandarin): a span of inp tokens looked up by its names and
// rewritten with the reading of the entry's alternative.
#include "../../frame/rule_authoring.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "number_rules.h"
#include "text_rules.h"
#include "tts/runtime/keyed_lookup.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr int kTableEnglishNumbers = 20;
constexpr int kTableMandarinNumbers = 24;

// Alternatives of both rules: 1-10 write the reading of the digits 0-9.
constexpr int kFirstDigitAlternative = 1;
constexpr int kDigitAlternatives = 10;

// word.category codes the head of table 24 accepts, and word.forgn "yes".
constexpr int kCategoryUndef = 0, kCategoryUndet = 11, kCategoryNum = 16;
constexpr int kForeignYes = 1;

// The alternative of the entry whose key is the names of the tokens from a to b; -1 when the span is not a
// key (or a position is missing).
int lookupSpan(RuleState* s, int table, RulePtr a, RulePtr b)
{
    if (!markOf(a) || !markOf(b)) return -1;
    rtSetWindow(s, a, b);
    if (rtLookupWindow(s, static_cast<std::uint32_t>(table), nullptr, nullptr) != 0) return -1;
    return s->control->lookupResult;
}

// Text mode 1 reads only spans that start with a digit or a letter.
bool refusedInTextMode1(RuleState* s, RulePtr a)
{
    if (getShort(s, asv::text_mode) != 1) return false;
    TokenNode* t = inpAfter(s, markOf(a));
    return t && !isDigit(t) && !isLetter(t);
}

// Writes the digit reading of alternative alt (first literal of the ten at `firstLiteral`); false for an
// alternative the table does not have.
bool writeDigitReading(RuleState* s, RulePtr a, RulePtr b, int alt, int firstLiteral)
{
    const int d = alt - kFirstDigitAlternative;
    if (d < 0 || d >= kDigitAlternatives) return false;
    writeLit(s, a, b, firstLiteral + d);
    return true;
}

}  // namespace

int text_table_20(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (refusedInTextMode1(s, a)) return int{kRuleFailed};
        const int alt = lookupSpan(s, kTableEnglishNumbers, a, b);
        if (alt < 0) return int{kRuleFailed};
        return writeDigitReading(s, a, b, alt, nlit::en_digit_0) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int text_table_24(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (refusedInTextMode1(s, a)) return int{kRuleFailed};
        const int category = varField(s, tv::word_template, kWord, field::word::category);
        const int foreign = varField(s, tv::word_template, kWord, field::word::forgn);
        if (foreign != kForeignYes && category != kCategoryNum && category != kCategoryUndet &&
            category != kCategoryUndef)
            return int{kRuleFailed};
        const int alt = lookupSpan(s, kTableMandarinNumbers, a, b);
        if (alt < 0) return int{kRuleFailed};
        return writeDigitReading(s, a, b, alt, nlit::zh_digit_0) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}
