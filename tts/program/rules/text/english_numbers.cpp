// English number words written over digits (one digit and the irregular ordinals, two digits, teens, three
// digits, scale words after a group) and the English symbol tree that reads a number and what follows it.
#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "input_rules.h"
#include "number_rules.h"
#include "text_rules.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// The position after the ordinal ending N4 (or its second form) at m; none when neither stands there.
SyncMark* fourthEndingAt(RuleState* s, SyncMark* m)
{
    if (SyncMark* e = matchLit(s, m, nlit::N4)) return e;
    return matchLit(s, m, nlit::N4B);
}

// True when the plural ending K20 stands at m with a word boundary after it ("1990s", "the 20s").
bool pluralEndingAt(RuleState* s, SyncMark* m)
{
    if (!litAt(s, m, lit::K20)) return false;
    TypedValue end{kTypePointer, 0, {}};
    end.value.pointer = afterInp(s, m);
    return text_char_test(s, &end) == kRuleSuccess;
}

// The scale words after which an ordinal takes J4: "thousand", and "illion" after m, b or tr.
constexpr Run ordinal_word_8 = "thousand", ordinal_word_6 = "illion", ordinal_word_6_prefix = "tr", K19 = "b";

// True when non-letters stand before m and the letters before them end with a scale word.
bool afterScaleWord(SyncMark* m)
{
    TokenNode* t = inpBefore(m);
    if (!t || isLetter(t)) return false;
    // The walk leaves m just after the last letter, so both matches run backward from the end of
    // the word. In "1001st" it first crosses the zeros that still stand between the scale word and
    // the final 1.
    for (; t && !isLetter(t); t = inpBefore(m)) m = tokenPrevMark(t);
    if (matchRunBack(m, ordinal_word_8)) return true;
    SyncMark* p = matchRunBack(m, ordinal_word_6);
    if (!p) return false;
    return matchRunBack(p, K19) || matchRunBack(p, nrun::K15) || matchRunBack(p, ordinal_word_6_prefix);
}

// The ordinal ending a last digit d takes (N1, N2, N3 after 1, 2, 3; N4 after 5 and 9), matched at m.
SyncMark* ownEndingAt(RuleState* s, int d, SyncMark* m)
{
    switch (d) {
    case 1:
        if (SyncMark* e = matchLit(s, m, nlit::N1)) return e;
        return matchLit(s, m, nlit::N1B);
    case 2:
        if (SyncMark* e = matchLit(s, m, nlit::N2)) return e;
        return matchLit(s, m, nlit::N2B);
    case 3:
        if (SyncMark* e = matchLit(s, m, nlit::N3)) return e;
        return matchLit(s, m, nlit::N3B);
    case 5:
    case 9: return fourthEndingAt(s, m);
    // After 0, 4, 6, 7 and 8 no ending is consumed here. text_english_i then writes the plain
    // digit, and the driver's english_number_suffix takes the N4 that is still in the input.
    default: return nullptr;
    }
}

// Only called once ownEndingAt has found an ending, so d is 1, 2, 3, 5 or 9 and the default stands
// for 9 alone.
int ordinalLiteral(int d)
{
    switch (d) {
    case 1: return nlit::ordinal_1;
    case 2: return nlit::ordinal_2;
    case 3: return nlit::ordinal_3;
    case 5: return nlit::ordinal_5;
    default: return nlit::ordinal_9;
    }
}

}  // namespace

// Reads the digit at A, with B as both input and output: B bounds the digit handed to
// text_table_20, and moves past the ending when an ordinal is written.
int text_english_i(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        const int d = digitValueAt(s, am);
        // Marks a number that is just the digit 1. This comes before the ordinal test, so "1" and
        // "1st" both get it; text_english_k clears it again when decimals follow.
        if (getShort(s, dsv::digit_count) == 1 && d == 1) setShort(s, dsv::symbol_state, 1);
        Locals<1> l(s);
        TypedValue* end = l[0];
        end->value.pointer = ownEndingAt(s, d, afterInp(s, am));
        // Without a boundary after the ending, the letters belong to something longer and the
        // digit is read as a plain number.
        if (end->value.pointer && text_char_test(s, end) == kRuleSuccess) {
            // Context 5 tells the driver that the ending is already consumed, so it returns
            // without trying suffix, decimals or fraction.
            setShort(s, dsv::symbol_context, 5);
            writeLit(s, a, end, ordinalLiteral(d));
            store(s, b, end->value.pointer);
            input_rewrite(s, a);
            // After a scale word: "1001st" one thousand and first. J4 gets a blank before it, since the
            // zeros between the scale word and the ordinal are taken out after the number is read.
            if (afterScaleWord(am)) {
                putListBefore(s, a, lit::J3);
                putRunBefore(s, a, nrun::J4);
            }
            return int{kRuleSuccess};
        }
        text_table_20(s, a, b);
        return int{kRuleSuccess};
    });
}

// Reads the two digits at A, with B expected just after the second. It succeeds without writing
// when A is not at a digit or nothing follows it.
int text_english_e(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        Locals<1> l(s);
        TypedValue* v1 = l[0];
        v1->value.pointer = afterInp(s, markOf(a));
        const int d = digitValueAt(s, markOf(a));
        if (!v1->value.pointer || d < 0) return int{kRuleSuccess};
        // A leading zero gets no word and stays in the input: for 05 only the 5 is read.
        if (d == 0) {
            text_english_i(s, v1, b);
        } else if (d == 1) {
            english_teens(s, a, b);
        } else {
            // The stem literals must be numbered consecutively from 2 to 9: the 4 of 42 gives
            // tens_stem_2 + 2, written over that digit alone.
            writeLit(s, a, v1, nlit::tens_stem_2 + (d - 2));
            SyncMark* afterZero = digitValueAt(s, v1->value.pointer) == 0 ? afterInp(s, v1->value.pointer) : nullptr;
            if (afterZero) {
                // B must move past the zero first, since it is the right edge of the span that the
                // tens ending is written over.
                store(s, b, afterZero);
                // The tens before an ordinal ending or a plural s end in "ie": "twentieth", "the nineties".
                const bool ie = fourthEndingAt(s, afterZero) || pluralEndingAt(s, afterZero);
                writeLit(s, v1, b, ie ? nlit::tens_end_ordinal : nlit::tens_end);
            } else {
                putListBefore(s, v1, nlit::tens_join);
                text_english_i(s, v1, b);
            }
        }
        input_rewrite(s, a);
        return int{kRuleSuccess};
    });
}

// Takes the value from the digit just before B, so B must stand directly after the second digit; A
// to B is then replaced as a whole.
int english_teens(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        const int d = digitValueAt(s, beforeInp(markOf(b)));
        if (d < 0) return int{kRuleSuccess};
        // Twelve has its own ordinal stem. N4 itself is not overwritten; it stays after B for
        // english_number_suffix.
        if (d == 2 && fourthEndingAt(s, markOf(b))) {
            writeLit(s, a, b, nlit::teen_2_ordinal);
            return int{kRuleSuccess};
        }
        writeLit(s, a, b, nlit::teen_0 + d);
        // Under context 1, 13 to 19 get J1 after the word, while 10, 11 and 12 do not.
        if (d >= 3 && getShort(s, dsv::symbol_context) == 1) putListBefore(s, b, nlit::J1);
        return int{kRuleSuccess};
    });
}

// M has to separate the two parts: A to M is replaced by the zero word, and M to E is read as a
// digit.
int english_zero_digit(RuleState* state, RulePtr a, RulePtr m, RulePtr e)
{
    return runRule(state, [a, m, e](RuleState* s) {
        writeLit(s, a, m, nlit::zero_pair_word);
        text_table_20(s, m, e);
        return int{kRuleSuccess};
    });
}

// Reads a group of three digits. For 342 the 3 is written as a digit, hundred_run goes in before
// the 4, and text_english_e reads 42; for 305 text_english_i reads only the 5.
int text_english_j(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        // A group matching Z3 gets no words, and text_english_h likewise gives it no scale word.
        if (matchLit(s, am, nlit::Z3)) return int{kRuleSuccess};
        Locals<2> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        if (SyncMark* m = matchLit(s, am, lit::Z2)) {
            v1->value.pointer = m;
            text_english_i(s, v1, b);
            return int{kRuleSuccess};
        }
        v1->value.pointer = afterInp(s, am);
        if (!v1->value.pointer) return int{kRuleSuccess};
        // With no hundreds digit to say, the last two digits are read alone, as in 042.
        if (digitValueAt(s, am) == 0) {
            text_english_e(s, v1, b);
            return int{kRuleSuccess};
        }
        text_table_20(s, a, v1);
        putListBefore(s, v1, nlit::hundred_run);
        if (matchLit(s, v1->value.pointer, lit::Z2)) return int{kRuleSuccess};
        if (digitValueAt(s, v1->value.pointer) == 0) {
            v2->value.pointer = afterInp(s, v1->value.pointer);
            text_english_i(s, v2, b);
        } else {
            text_english_e(s, v1, b);
        }
        return int{kRuleSuccess};
    });
}

int text_english_h(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* bm = markOf(b);
        SyncMark* groupStart = matchLitBack(bm, nlit::Z3);
        // The scale word is left out only when the Z3 before B starts exactly at A, that is, when
        // it is the whole group.
        if (!(groupStart && coincide(s, groupStart, markOf(a), kInp))) {
            const std::int16_t n = getShort(s, dsv::digit_count);
            // Up to 6 digits select scale_run_1, 7 to 9 the second run, 10 to 12 the third, 13 to
            // 15 the fourth, and more than 15 the fifth. A count of 7 gives scale 2, hence
            // scale_run_1 + 1.
            const int scale = n > 15 ? 5 : n > 12 ? 4 : n > 9 ? 3 : n > 6 ? 2 : 1;
            putListBefore(s, b, nlit::scale_run_1 + (scale - 1));
        }
        bm = markOf(b);
        // A is left at the start of the next group, past a K2 if one separates the groups.
        store(s, a, litAt(s, bm, lit::K2) ? afterInp(s, bm) : bm);
        return int{kRuleSuccess};
    });
}

// Tries the special forms first, and the first to succeed ends the reading. Otherwise it reads the
// number itself and then looks at B for what follows. It succeeds even when nothing follows, as
// the result of english_fraction is ignored.
int text_english_driver(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        using Form = int (*)(RuleState*, RulePtr, RulePtr);
        for (Form f : {english_field_triple, english_listed_ordinal, english_clock_time, english_dialect_gate})
            if (f(s, a, b) == kRuleSuccess) return int{kRuleSuccess};
        if (getShort(s, sv::dialect) == getShort(s, sv::dialect_english) &&
            english_digit_groups_3_2_4(s, a, b) == kRuleSuccess)
            return int{kRuleSuccess};
        if (digitValueAt(s, markOf(a)) == 0) {
            // A run starting with 0, such as 007, is not read as a quantity: the whole run goes to
            // the table check. B must be set beforehand because it is the end of that span.
            store(s, b, digitRunEnd(s, markOf(a)));
            text_table_check(s, a, b);
        } else if (english_digit_pairs(s, a, b) != kRuleSuccess) {
            text_english_cluster(s, a, b);
        }
        if (getShort(s, dsv::symbol_context) == 5) return int{kRuleSuccess};
        if (english_number_suffix(s, b, b) == kRuleSuccess) return int{kRuleSuccess};
        // Context 8 still allows a suffix but rules out decimals and a fraction.
        if (getShort(s, dsv::symbol_context) == 8) return int{kRuleSuccess};
        if (text_english_k(s, b, b) == kRuleSuccess) return int{kRuleSuccess};
        english_fraction(s, b, b);
        return int{kRuleSuccess};
    });
}

int text_english_k(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* v1m = matchLit(s, am, lit::K3);
        // K3 counts as a decimal mark only with a digit directly after it; otherwise the rule
        // fails before changing anything.
        if (!v1m || !digitAt(s, v1m)) return int{kRuleFailed};
        Locals<3> l(s);
        TypedValue* start = l[0];
        TypedValue* v1 = l[1];
        TypedValue* end = l[2];
        start->value.pointer = am;
        v1->value.pointer = v1m;
        end->value.pointer = digitRunEnd(s, v1m);
        writeLit(s, start, v1, nlit::decimal_mark_run);
        input_rewrite(s, start);
        setShort(s, dsv::symbol_context, 12);
        text_table_check(s, v1, end);
        // Must follow text_table_check, which sets segment_kind to 2 itself.
        setShort(s, dsv::segment_kind, 3);
        setShort(s, dsv::symbol_state, 0);
        // The table check may shorten the span, so B is taken from end and not from the digit run
        // measured earlier.
        store(s, b, end->value.pointer);
        return int{kRuleSuccess};
    });
}

// Accepts N4, its second form, or K20 or K21 with an optional K11 before it, and fails with the
// input unchanged unless a word boundary follows.
int english_number_suffix(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* end = matchLit(s, am, nlit::N4);
        bool secondForm = false;
        if (!end && (end = matchLit(s, am, nlit::N4B))) secondForm = true;
        if (!end) {
            SyncMark* m = litAt(s, am, lit::K11) ? afterInp(s, am) : am;
            if (litAt(s, m, lit::K20) || litAt(s, m, lit::K21)) {
                end = afterInp(s, m);
                secondForm = true;
            }
        }
        if (!end) return int{kRuleFailed};
        Locals<3> l(s);
        l[0]->value.pointer = end;
        if (text_char_test(s, l[0]) != kRuleSuccess) return int{kRuleFailed};
        // Non-letters left between the number word and the ending are deleted so that the two
        // join: in "1000th" the zeros after the scale word go. If no letter stands before them,
        // nothing is deleted.
        if (TokenNode* before = inpBefore(am); before && !isLetter(before)) {
            SyncMark* m = am;
            for (TokenNode* t = inpBefore(m); t && !isLetter(t); t = inpBefore(m)) m = tokenPrevMark(t);
            if (inpBefore(m)) {
                l[1]->value.pointer = m;
                l[2]->value.pointer = am;
                delete_inp_span(s, l[1], l[2]);
            }
        }
        store(s, b, l[0]->value.pointer);
        if (secondForm) text_letcase_rule(s, a, b);
        return int{kRuleSuccess};
    });
}
