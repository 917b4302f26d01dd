// Keyed input-text tables 20 (English) and 24 (Mandarin): a span of inp tokens looked up by its names and
// rewritten with the reading of the entry's alternative.
#include "../../frame/rule_authoring.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "number_rules.h"
#include "number_runs.h"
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

// Alternatives of the signs: the degree sign, the number sign, the minus and plus signs (Mandarin).
constexpr int kAltNumberSign = 14, kAltPlus = 15, kAltDegree = 17;
// Alternatives 41-52: punctuation marks, read only under text mode 3 (every mark spoken); in Mandarin the
// minus sign has alternative 53, the dash's reading where no temperature follows.
constexpr int kFirstMarkAlternative = 41, kLastMarkAlternative = 52, kAltDash = 47, kAltMinus = 53;
bool markRefused(RuleState* s, int alt)
{
    const std::int16_t mode = getShort(s, asv::text_mode);
    return alt >= kFirstMarkAlternative && alt <= kLastMarkAlternative && mode != 3;
}

// Writes the sign reading of alternative alt; false for an alternative without one.
bool writeSignReading(RuleState* s, RulePtr a, RulePtr b, const Run* reading)
{
    if (!reading) return false;
    writeRun(s, a, b, *reading);
    return true;
}

// After the degree sign, a unit letter c or f standing alone is written as the scale's name.
void degreeScale(RuleState* s, RulePtr b)
{
    static constexpr Run kCelsius = " celsius", kFahrenheit = " fahrenheit";
    SyncMark* bm = markOf(b);
    const bool c = matchRun(s, bm, nrun::K22) != nullptr;
    if (!c && !matchRun(s, bm, nrun::K23)) return;
    Locals<2> l(s);
    l[0]->value.pointer = bm;
    l[1]->value.pointer = afterInp(s, bm);
    if (text_char_test(s, l[1]) != kRuleSuccess) return;
    writeRun(s, l[0], l[1], c ? kCelsius : kFahrenheit);
}

// True when the word before m (blanks between skipped) is the number one standing alone ("1°", not "21°").
bool afterTheNumberOne(SyncMark* m)
{
    static constexpr Run kOne = "one";
    for (TokenNode* t = inpBefore(m); t && nameCode(t) == inp::blank; t = inpBefore(m)) m = tokenPrevMark(t);
    SyncMark* start = matchRunBack(m, kOne);
    if (!start) return false;
    // The blank a digit's reading begins with, then no letter of a tens word ("twenty one").
    if (TokenNode* t = inpBefore(start); t && nameCode(t) == inp::blank) start = tokenPrevMark(t);
    return !isLetter(inpBefore(start));
}

}  // namespace

int table24_cond(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        auto separators = [s](SyncMark* m) {
            return skipRun(s, m, [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
        };
        SyncMark* m = separators(markOf(p));
        if (!digitAt(s, m)) return int{kRuleFailed};
        m = separators(digitRunEnd(s, m));
        return litAt(s, m, lit::K7) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int text_table_20(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (refusedInTextMode1(s, a)) return int{kRuleFailed};
        const int alt = lookupSpan(s, kTableEnglishNumbers, a, b);
        if (alt < 0) return int{kRuleFailed};
        // In the digit groups of a telephone number, a decimal part and a five-digit number, an American
        // reader says "oh" for 0 ("555-1034", "90210").
        const std::int16_t context = getShort(s, dsv::symbol_context);
        if (alt == kFirstDigitAlternative && getShort(s, sv::dialect) == getShort(s, sv::dialect_english) &&
            context >= 11 && context <= 14) {
            writeLit(s, a, b, nlit::zero_pair_word);
            return int{kRuleSuccess};
        }
        if (writeDigitReading(s, a, b, alt, nlit::en_digit_0)) return int{kRuleSuccess};
        // "#" is read as "number" only before a digit ("#5"); elsewhere it stays a mark.
        if (alt == kAltNumberSign && !digitAt(s, markOf(b))) return int{kRuleFailed};
        if (markRefused(s, alt)) return int{kRuleFailed};
        if (!writeSignReading(s, a, b, englishSymbolReading(alt))) return int{kRuleFailed};
        if (alt == kAltDegree) {
            // "1°" one degree; any other number, degrees.
            if (!afterTheNumberOne(markOf(a))) putListBefore(s, b, nlit::J2);
            degreeScale(s, b);
        }
        input_rewrite(s, a);
        return int{kRuleSuccess};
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
        if (writeDigitReading(s, a, b, alt, nlit::zh_digit_0)) return int{kRuleSuccess};
        // A sign before a temperature ("-5°"): fu4 (negative), jia1 (positive).
        static constexpr Run kNegative = "fu4 ", kPositive = "jia1";
        if ((alt == kAltMinus || alt == kAltPlus) && table24_cond(s, b) == kRuleSuccess) {
            writeRun(s, a, b, alt == kAltMinus ? kNegative : kPositive);
            input_rewrite(s, a);
            return int{kRuleSuccess};
        }
        // Elsewhere the minus sign is the dash, a mark.
        const int sign = alt == kAltMinus ? kAltDash : alt;
        if (markRefused(s, sign) || !writeSignReading(s, a, b, mandarinSymbolReading(sign))) return int{kRuleFailed};
        input_rewrite(s, a);
        return int{kRuleSuccess};
    });
}
