// English amounts of money after a currency symbol: an optional sign, the integer part with its unit word
// and a two-digit sub-unit part with its word, or an amount with a scale word or abbreviation; the plural of
// the unit words.
#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "input_rules.h"
#include "number_rules.h"
#include "text_rules.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// Pool entries of the currency rules (inp stream).
enum : int {
    K14 = 99,
    sign_run = 105,
    zero_amount_run = 106,
    one_run = 107,
    subunit_one = 108,
    joiner_run = 109,
    unit_run_1 = 110,
    unit_run_4 = 111,
    unit_run_7 = 112,
    subunit_run_17 = 113,
    subunit_run_4 = 114,
    J2 = 115,
    scale_word_8 = 116,
    scale_word_6 = 117,
    scale_pre_2 = 118,
    K19 = 119,
    scale_abbr_2a = 244,
    scale_abbr_2b = 245,
    scale_abbr_run_a = 246,
    scale_abbr_run_b = 247,
    scale_abbr_run_c = 248,
};

// Currency codes that have unit words: the dollar, the pound and the euro.
constexpr std::int16_t kDollar = 1, kPound = 4, kEuro = 7;

// English: set by unit_plural_guard at every amount; not cleared per step.
constexpr int kUnitNoPlural = 557;

// The position after a scale word at m (thousand, or m / b / tr before illion); none when none is there.
SyncMark* scaleWordAt(RuleState* s, SyncMark* m)
{
    // The literals are tried whole: a prefix such as K14 counts only when scale_word_6 follows it
    // directly, so a lone "m" yields none here and is left to the abbreviation tests in
    // text_english_d.
    if (SyncMark* e = matchLit(s, m, scale_word_8)) return e;
    for (int first : {int{K14}, int{K19}, int{scale_pre_2}})
        if (SyncMark* p = matchLit(s, m, first))
            if (SyncMark* e = matchLit(s, p, scale_word_6)) return e;
    return nullptr;
}

// Puts the plural J2 before p unless the amount is exactly one (symbol_state 1) or
// unit_plural_guard has set kUnitNoPlural. Both variables must therefore be settled before a unit
// word is written.
void pluralStep(RuleState* s, TypedValue* p)
{
    if (getShort(s, dsv::symbol_state) == 0 && getShort(s, kUnitNoPlural) == 0) putListBefore(s, p, J2);
}

}  // namespace

// The currency code comes from u's half, and a null u counts as code 0, which has no word here.
// Word and plural both go in before p, so the word must be put first for J2 to land behind it.
int currency_unit_word(RuleState* state, RulePtr p, RulePtr u)
{
    return runRule(state, [p, u](RuleState* s) {
        const std::int16_t code = u ? u->half : 0;
        if (code == kDollar)
            putListBefore(s, p, unit_run_1);
        else if (code == kPound)
            putListBefore(s, p, unit_run_4);
        else if (code == kEuro)
            putListBefore(s, p, unit_run_7);
        pluralStep(s, p);
        return int{kRuleSuccess};
    });
}

int currency_subunit_word(RuleState* state, RulePtr p, RulePtr u)
{
    return runRule(state, [p, u](RuleState* s) {
        const std::int16_t code = u ? u->half : 0;
        // The pound returns before pluralStep: its sub-unit run stays the same for one and for
        // many. The dollar and the euro share a run and take J2 when the count is not one.
        if (code == kPound) {
            putListBefore(s, p, subunit_run_4);
            return int{kRuleSuccess};
        }
        if (code == kDollar || code == kEuro) putListBefore(s, p, subunit_run_17);
        pluralStep(s, p);
        return int{kRuleSuccess};
    });
}

// Decides whether the unit word stays singular because the amount qualifies a noun: K1 and a
// letter follow it ("$5-a-day"), or the word before it is K12, alone or with K18 ("a $5 bill").
// Callers here ignore the result and rely on the flag, which is cleared first so that an earlier
// amount cannot leave it set.
int unit_plural_guard(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        setShort(s, kUnitNoPlural, 0);
        SyncMark* bm = markOf(b);
        bool qualified = litAt(s, bm, lit::K1) && isLetter(inpAfter(s, afterInp(s, bm)));
        if (!qualified) {
            Locals<2> w(s);
            if (text_scan_to_pointer(s, w[0], w[1], a) == kRuleSuccess) {
                SyncMark* from = w[0]->value.pointer;
                SyncMark* to = w[1]->value.pointer;
                SyncMark* afterK12 = matchLit(s, from, lit::K12);
                // The match must end exactly where the preceding word ends; otherwise a longer
                // word that merely begins with K12 would qualify too.
                qualified = afterK12 &&
                    (coincide(s, afterK12, to, kInp) || coincide(s, matchLit(s, afterK12, lit::K18), to, kInp));
            }
        }
        if (!qualified) return int{kRuleFailed};
        setShort(s, kUnitNoPlural, 1);
        return int{kRuleSuccess};
    });
}

// Tries the scaled form first, because the plain form would stop at the number and leave the scale
// unread. No token is rewritten until a form has matched and passed text_char_test, so a failure
// leaves the text as it was. Once rewriting starts, positions are taken from the locals, and the
// raw marks serve only as null tests.
int text_english_d(RuleState* state, RulePtr a, RulePtr b, RulePtr u, RulePtr)
{
    return runRule(state, [a, b, u](RuleState* s) {
        setShort(s, dsv::symbol_state, 0);
        bool intpart = false;
        SyncMark* am = markOf(a);
        Locals<8> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v4 = l[1];
        TypedValue* v7 = l[2];
        TypedValue* v8 = l[3];
        TypedValue* v9 = l[4];
        TypedValue* end = l[5];

        // An amount with a scale word or abbreviation: "$3 million", "$1.5bn".
        {
            SyncMark* v1m = nullptr;
            SyncMark* v9m = nullptr;
            SyncMark* bm = nullptr;
            int digits = 0;
            // An amount may start with the decimal mark (".5 million"); v9m then stays null and
            // only the decimal part is read.
            if (litAt(s, am, lit::K3) && digitAt(s, afterInp(s, am))) {
                v1m = am;
                bm = digitRunEnd(s, afterInp(s, am));
            } else {
                SyncMark* m = am;
                // At most three digits are taken. In "1234 million" bm stops before the 4, no
                // scale is found there, and the plain form gets its turn.
                while (digits < 3 && digitAt(s, m)) {
                    m = afterInp(s, m);
                    ++digits;
                }
                if (digits > 0) {
                    v9m = m;
                    bm = m;
                    if (litAt(s, m, lit::K3) && digitAt(s, afterInp(s, m))) {
                        v1m = m;
                        bm = digitRunEnd(s, afterInp(s, m));
                    }
                }
            }
            SyncMark* v4m = nullptr;
            int abbreviation = -1;
            if (bm) {
                SyncMark* m = overBlanksAndAnnotation(s, bm);
                // One K1 may stand in for the blank, as in "$3-million". A full scale word needs
                // one or the other, while the abbreviations below are matched from bm itself and
                // so must touch the number.
                if (coincide(s, m, bm, kInp) && litAt(s, bm, lit::K1)) m = afterInp(s, bm);
                if (!coincide(s, m, bm, kInp)) v4m = scaleWordAt(s, m);
                if (!v4m) {
                    // Million: the one-token abbreviation K15 ("m"), or K14 with K18 ("mn"); K15 is the
                    // letter of K14, so "mn" is tried first and K15 stands alone.
                    SyncMark* e = matchLit(s, bm, K14);
                    SyncMark* n = e ? matchLit(s, e, lit::K18) : nullptr;
                    if (n || (e = matchRun(s, bm, nrun::K15))) {
                        v4m = n ? n : e;
                        abbreviation = scale_abbr_run_a;
                    } else if ((v4m = matchLit(s, bm, scale_abbr_2a))) {
                        abbreviation = scale_abbr_run_b;
                    } else if ((v4m = matchLit(s, bm, scale_abbr_2b))) {
                        abbreviation = scale_abbr_run_c;
                    }
                }
            }
            if (v4m) {
                // A scale must end at a boundary. In "$5mph" K15 matches the "m", but the letter
                // after it makes the test fail and the scaled form is dropped.
                v4->value.pointer = v4m;
                if (text_char_test(s, v4) != kRuleSuccess) v4m = nullptr;
            }
            if (v4m) {
                end->value.pointer = bm;
                v1->value.pointer = v1m;
                v9->value.pointer = v9m;
                // The guard gets the end of the number, not of the scale. In "$3-million" it
                // therefore sees K1 and a letter, and the unit word takes no plural.
                unit_plural_guard(s, a, end);
                if (v9m) {
                    if (digits == 3)
                        text_english_j(s, a, v9);
                    else if (digits == 2)
                        text_english_e(s, a, v9);
                    else
                        text_table_20(s, a, v9);
                }
                if (v1m) text_english_k(s, v1, end);
                // An abbreviation is replaced by its run, while a scale word written out stays as
                // it stands.
                if (abbreviation >= 0) writeLit(s, end, v4, abbreviation);
                // Placed before v4, the unit follows the scale: "three million dollars". This
                // branch leaves symbol_state at 0, so "$1 million" takes the plural as well.
                currency_unit_word(s, v4, u);
                store(s, b, v4->value.pointer);
                setShort(s, dsv::segment_kind, 3);
                return int{kRuleSuccess};
            }
        }

        // A plain amount: [-] digits in groups [. two digits], or only the sub-unit part.
        SyncMark* v7m = litAt(s, am, lit::K1) ? afterInp(s, am) : am;
        SyncMark* v1m = nullptr;
        SyncMark* v8m = nullptr;
        SyncMark* bm = nullptr;
        // With no integer part v1 equals v7, and that empty span is what makes the integer step
        // below pass over ".50".
        if (litAt(s, v7m, lit::K3) && digitsAfter(s, afterInp(s, v7m), 2)) {
            v1m = v7m;
            v8m = afterInp(s, v7m);
            bm = digitsAfter(s, v8m, 2);
        } else if (digitAt(s, v7m)) {
            // Digits, a K2 stepped over where exactly three digits follow it.
            SyncMark* m = v7m;
            // Traced on "1,234": the 1 is stepped over, K2 has 234 and no fourth digit behind it,
            // so m moves past the 4. In "1,23" the scan stops before K2. The size of the first
            // group is not checked, and the count bounds the scan.
            for (int n = 0; n < 4096; ++n) {
                if (litAt(s, m, lit::K2)) {
                    SyncMark* e = digitsAfter(s, afterInp(s, m), 3);
                    if (!e || digitAt(s, e)) break;
                    m = e;
                } else if (digitAt(s, m)) {
                    m = afterInp(s, m);
                } else {
                    break;
                }
            }
            v1m = m;
            bm = m;
            // A mark without two digits after it stays outside the amount: in "$5." the end
            // remains before the full stop.
            if (litAt(s, m, lit::K3)) {
                if (SyncMark* e = digitsAfter(s, afterInp(s, m), 2)) {
                    v8m = afterInp(s, m);
                    bm = e;
                }
            }
        }
        if (!bm) return int{kRuleFailed};
        end->value.pointer = bm;
        if (text_char_test(s, end) != kRuleSuccess) return int{kRuleFailed};
        v1->value.pointer = v1m;
        v7->value.pointer = v7m;
        v8->value.pointer = v8m;
        // This has to come before either unit word is written, since pluralStep reads the flag for
        // the integer part and the sub-unit part alike.
        unit_plural_guard(s, a, end);
        if (!coincide(s, v7m, am, kInp)) writeLit(s, a, v7, sign_run);
        bool skipInteger = false;
        if (!coincide(s, v7->value.pointer, v1->value.pointer, kInp)) {
            bool zeros = true;
            // K2 counts as part of a zero amount, so "0,000" is still zero. "$0" and "$0.00" are
            // then read as zero with the unit word; only a nonzero sub-unit part lets the integer
            // be skipped.
            for (SyncMark* m = v7->value.pointer; m && !coincide(s, m, v1->value.pointer, kInp); m = afterInp(s, m))
                if (!digitIs(s, m, 0) && !litAt(s, m, lit::K2)) zeros = false;
            if (zeros) {
                if (!v8m || matchLit(s, v8->value.pointer, lit::Z2)) {
                    writeLit(s, v7, v1, zero_amount_run);
                } else {
                    // "$0.50" speaks only its cents: the zeros and the decimal mark are taken out.
                    skipInteger = true;
                    deleteInp(s, v7, v8);
                }
            } else if (coincide(s, afterInp(s, v7->value.pointer), v1->value.pointer, kInp) &&
                       digitIs(s, v7->value.pointer, 1)) {
                // Only a single digit 1 makes the unit singular; "$1,000" or "$21" goes to
                // text_english_cluster and keeps the plural.
                setShort(s, dsv::symbol_state, 1);
                writeLit(s, v7, v1, one_run);
            } else {
                text_english_cluster(s, v7, v1);
            }
            if (!skipInteger) {
                currency_unit_word(s, v1, u);
                // Cleared so that the one of the integer part does not carry over to the sub-unit:
                // "$1.50" is one dollar but fifty cents.
                setShort(s, dsv::symbol_state, 0);
                intpart = true;
            }
        }
        if (v8->value.pointer) {
            SyncMark* m = v8->value.pointer;
            bool read = true;
            if (matchLit(s, m, lit::Z2)) {
                if (intpart) {
                    // "$5.00": no cents are spoken, and the decimal mark and zeros are taken out.
                    read = false;
                    deleteInp(s, v1, end);
                } else {
                    // Reached only for an amount such as ".00", where no integer part has been
                    // spoken and the zero must be said.
                    writeLit(s, v8, end, zero_amount_run);
                }
            } else if (matchLit(s, m, subunit_one)) {
                setShort(s, dsv::symbol_state, 1);
                writeLit(s, v8, end, one_run);
            } else {
                text_english_e(s, v8, end);
            }
            if (read) {
                currency_subunit_word(s, end, u);
                // The joiner replaces the decimal mark. The unit word already stands before v1, so
                // "$5.25" comes out as five dollars, the joiner, then twenty-five cents. Without
                // an integer part there is nothing to join.
                if (intpart) writeLit(s, v1, v8, joiner_run);
                setShort(s, dsv::symbol_state, 0);
            }
        }
        store(s, b, end->value.pointer);
        setShort(s, dsv::segment_kind, 3);
        return int{kRuleSuccess};
    });
}
