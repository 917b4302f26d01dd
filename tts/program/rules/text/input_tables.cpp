// Keyed input-text tables 20 (English) and 24 (Mandarin): a span of inp tokens looked up by its names and
// rewritten with the reading of the entry's alternative.
#include "tts/program/rule_authoring.h"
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

// Alternatives of the signs and marks that read by their context.
constexpr int kAltNumberSign = 14, kAltPlus = 15, kAltDegree = 17, kAltAbout = 32, kAltSlash = 33;
// Alternatives 41-52 and 54-58: punctuation marks and brackets, read only under text mode 3 (every mark
// spoken); 53 is the hyphen or minus sign, whose readings depend on what stands around it.
constexpr int kFirstMarkAlternative = 41, kLastMarkAlternative = 52, kFirstBracketAlternative = 54,
              kLastBracketAlternative = 58, kAltDot = 41, kAltColon = 45, kAltDash = 47, kAltUnderscore = 51,
              kAltMinus = 53;
bool markRefused(RuleState* s, int alt)
{
    const std::int16_t mode = getShort(s, asv::text_mode);
    const bool mark = (alt >= kFirstMarkAlternative && alt <= kLastMarkAlternative) ||
        (alt >= kFirstBracketAlternative && alt <= kLastBracketAlternative);
    return mark && mode != 3;
}

// A sign that is not said: its token is taken out.
constexpr Run kUnsaid = "";

std::int16_t textMode(RuleState* s) { return getShort(s, asv::text_mode); }
std::int16_t charContext(RuleState* s) { return getShort(s, dsv::char_context); }
std::int16_t symbolContext(RuleState* s) { return getShort(s, dsv::symbol_context); }
bool englishDialect(RuleState* s) { return getShort(s, sv::dialect) == getShort(s, sv::dialect_english); }
// The step before read a number or an amount (segment kind 3).
bool afterANumber(RuleState* s) { return getShort(s, dsv::previous_segment_kind) == 3; }

// The first inp token after m past blanks and the romanizer's word annotation.
TokenNode* tokenAhead(RuleState* s, SyncMark* m) { return inpAfter(s, overBlanksAndAnnotation(s, m)); }

// The readings of table 20's signs that depend on the text mode, the dialect and the number contexts. Returns
// the reading to write, or none when the sign is not read here (the rule fails).
const Run* englishContextReading(RuleState* s, RulePtr b, int alt)
{
    switch (alt) {
    case kAltMinus:
        // A range between numbers ("1998-2000", "June 5-10"); then the shared statement: a minus sign before
        // a digit ("-5"), else the dash, spoken only under text mode 3.
        if (charContext(s) == 1) return &englishHyphenReadings().range;
        if (symbolContext(s) == 6) return &englishHyphenReadings().minus;
        return textMode(s) == 3 ? &englishHyphenReadings().dash : nullptr;
    case kAltNumberSign:
        // "#5" number five; alone, under text mode 3 its name, in American English the telephone key "pound".
        if (digitAt(s, markOf(b))) return englishSymbolReading(alt);
        if (textMode(s) == 3) return &englishNumberSignReadings().name;
        return englishDialect(s) ? &englishNumberSignReadings().key : nullptr;
    case kAltSlash:
        // Between two words ("he/she") the word rules say "or" after it, so it has no reading of its own;
        // elsewhere "slash", and under text mode 3 always.
        if (textMode(s) != 3 && isLetter(tokenAhead(s, markOf(b)))) return &kUnsaid;
        return englishSymbolReading(alt);
    case kAltAbout:
        // "~5" about five; between the two numbers of a range ("5~10") "to"; its name under text mode 3.
        if (charContext(s) == 1) return &englishHyphenReadings().range;
        return textMode(s) == 3 ? englishSymbolName(alt) : englishSymbolReading(alt);
    case kAltColon:
        // Two numbers that are no clock time ("won 3:1"): a ratio or a score.
        if (afterANumber(s) && isDigit(tokenAhead(s, markOf(b)))) return &englishHyphenReadings().range;
        return textMode(s) == 3 ? englishSymbolReading(alt) : nullptr;
    case kAltDot:
    case kAltUnderscore:
        // Spelled spans and addresses (text modes 1 and 2: "ann_lee@mail.com"), and every mark under mode 3.
        return textMode(s) == 0 ? nullptr : englishSymbolReading(alt);
    default:
        if (markRefused(s, alt)) return nullptr;
        if (const Run* name = textMode(s) == 3 ? englishSymbolName(alt) : nullptr) return name;
        return englishSymbolReading(alt);
    }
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
        if (!writeSignReading(s, a, b, englishContextReading(s, b, alt))) return int{kRuleFailed};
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
        const bool digitFirst = digitAt(s, markOf(a));
        auto finish = [s, a, digitFirst] {
            if (!digitFirst) input_rewrite(s, a);
            return int{kRuleSuccess};
        };
        const MandarinSignReadings& zh = mandarinSignReadings();
        // A sign before a temperature ("-5°"): fu4 (negative), jia1 (positive).
        if ((alt == kAltMinus || alt == kAltPlus) && table24_cond(s, b) == kRuleSuccess) {
            writeRun(s, a, b, alt == kAltMinus ? zh.negative_temperature : zh.positive_temperature);
            return finish();
        }
        if (alt == kAltMinus) {
            // A range after a number ("5-10" wu3 dao4 shi2); in a digit string read digit by digit ("ka3
            // 123-456") a pause between the groups; before a digit the negative sign; else the dash, a mark.
            if (charContext(s) == 1) {
                writeRun(s, a, b, zh.range);
                return finish();
            }
            if (charContext(s) == 3) {
                pauseAt(s, a);
                return finish();
            }
            if (digitAt(s, markOf(b)) || isDigit(tokenAhead(s, markOf(b)))) {
                writeRun(s, a, b, zh.negative);
                return finish();
            }
        }
        if ((alt == kAltPlus || alt == kAltAbout) && symbolContext(s) == 6) {
            // A single sign directly before a digit: the positive sign ("+5"), about ("~5").
            writeRun(s, a, b, alt == kAltPlus ? zh.positive : zh.approximately);
            return finish();
        }
        if (alt == kAltColon && afterANumber(s) && isDigit(tokenAhead(s, markOf(b)))) {
            // Two numbers that are no clock time: a ratio or a score ("3:1" san1 bi3 yi1).
            writeRun(s, a, b, zh.ratio);
            return finish();
        }
        if (alt == kAltSlash && afterANumber(s) && isLetter(tokenAhead(s, markOf(b)))) {
            // A number's unit per another ("60km/h" ... mei3 h): each.
            writeRun(s, a, b, zh.per);
            return finish();
        }
        if (alt == kAltDot && litBefore(markOf(a), lit::K3) && litBefore(beforeInp(markOf(a)), lit::K3)) {
            // The last full stop of an ellipsis written as three ("..."): the marks stand for a pause.
            pauseAt(s, a);
            return finish();
        }
        const int sign = alt == kAltMinus ? kAltDash : alt;
        if (markRefused(s, sign) || !writeSignReading(s, a, b, mandarinSymbolReading(sign))) return int{kRuleFailed};
        return finish();
    });
}
