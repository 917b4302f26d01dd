// Mandarin number readers: a digit run cut into places, each digit read by keyed table 24 and the place
// words (tens to hundred-millions) and zero gaps written or inserted; and the Mandarin symbol tree that reads
// a number and its decimal part.
#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "input_rules.h"
#include "number_rules.h"
#include "text_rules.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// m moved past a K2 that stands there.
SyncMark* overK2(RuleState* s, SyncMark* m) { return m && litAt(s, m, lit::K2) ? afterInp(s, m) : m; }

// The position after `count` digits from m, a K2 between groups stepped over; none when they run out.
SyncMark* digitsOverK2(RuleState* s, SyncMark* m, int count)
{
    for (int i = 0; i < count && m; ++i) {
        m = overK2(s, m);
        if (!digitAt(s, m)) return nullptr;
        m = afterInp(s, m);
    }
    return m;
}

// The position before the last `count` digits that end at b (a K2 among them stepped over); none when fewer
// digits stand there.
SyncMark* digitsBefore(SyncMark* b, int count)
{
    SyncMark* m = b;
    for (int i = 0; i < count && m; ++i) {
        TokenNode* t = inpBefore(m);
        if (t && matchesLiteral(kInp, t, lit::K2)) {
            m = tokenPrevMark(t);
            t = inpBefore(m);
        }
        if (!isDigit(t)) return nullptr;
        m = tokenPrevMark(t);
    }
    return m;
}

// The position after literal k at m, with an optional K2 tried first before it.
SyncMark* litOverK2(RuleState* s, SyncMark* m, int k)
{
    if (!m) return nullptr;
    if (litAt(s, m, lit::K2))
        if (SyncMark* e = matchLit(s, afterInp(s, m), k)) return e;
    return matchLit(s, m, k);
}

// True when n D0 digits follow m, a K2 allowed between them.
bool zerosAt(RuleState* s, SyncMark* m, int n)
{
    for (int i = 0; i < n; ++i) {
        if (i > 0) m = overK2(s, m);
        if (!digitIs(s, m, 0)) return false;
        m = afterInp(s, m);
    }
    return true;
}

// Reads the digit from a to v1 that a place word follows (hundreds, thousands, ten-thousands, hundred-
// millions): a 2 there is liang3, not er4 ("2000" liang3 qian1, "20000" liang3 wan4).
void readPlaceDigit(RuleState* s, TypedValue* a, TypedValue* v1)
{
    static constexpr Run kLiang = "liang3";
    const bool two = digitIs(s, markOf(a), 2);
    if (text_table_24(s, a, v1) == kRuleSuccess && two) writeRun(s, a, v1, kLiang);
}

// m moved past the separators that stand there.
SyncMark* overSeparators(RuleState* s, SyncMark* m)
{
    return skipRun(s, m, [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
}

// True when only sync marks lie between m and b.
bool endsAt(RuleState* s, SyncMark* m, SyncMark* b) { return m && coincide(s, m, b, kInp); }

}  // namespace

int text_mandarin_cluster(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        text_char_pair_test(s, a, b);
        const std::int16_t n = getShort(s, dsv::digit_count);
        if (n == 1 && digitIs(s, markOf(a), 2) && mandarinQuantityAfter(s, markOf(b)) && !mandarinOrdinalBefore(s, a)) {
            // Two of what is counted is liang3 ("2個" liang3 ge4, "2公斤"); the ordinal keeps er4 ("第2個").
            static constexpr Run kLiang = "liang3";
            writeRun(s, a, b, kLiang);
        } else if (n == 1) {
            text_table_24(s, a, b);
        } else if (n == 2)
            text_mandarin_e(s, a, b);
        else if (n == 3)
            mandarin_digits_3(s, a, b);
        else if (n == 4)
            mandarin_digits_1_4(s, a, b);
        else if (n <= 8)
            mandarin_digits_5_8(s, a, b);
        else if (n <= 12)
            mandarin_digits_9_12(s, a, b);
        else
            text_read_to_separator(s, a, b);
        return int{kRuleSuccess};
    });
}

int text_mandarin_e(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        Locals<3> l(s);
        TypedValue* start = l[0];
        TypedValue* v1 = l[1];
        TypedValue* v2 = l[2];
        start->value.pointer = overK2(s, markOf(a));
        SyncMark* am = start->value.pointer;
        v1->value.pointer = afterInp(s, am);
        v2->value.pointer = overK2(s, v1->value.pointer);
        if (!v1->value.pointer) return int{kRuleSuccess};
        const bool hundreds = getShort(s, nsv::hundreds_context) == 1;
        const bool zeroSecond = digitIs(s, v2->value.pointer, 0);
        if (matchLit(s, am, lit::Z2)) {
            // an empty pair of places: nothing is read
        } else if (digitIs(s, am, 0)) {
            text_table_24(s, v2, b);
        } else if (digitIs(s, am, 1) && zeroSecond) {
            writeLit(s, start, b, hundreds ? nlit::ten_long : nlit::place_10);
        } else if (zeroSecond) {
            text_table_24(s, start, v1);
            writeLit(s, v2, b, nlit::place_10);
        } else if (digitIs(s, am, 1)) {
            writeLit(s, start, v1, hundreds ? nlit::place_10_long : nlit::place_10);
            text_table_24(s, v2, b);
        } else {
            text_table_24(s, start, v1);
            putListBefore(s, v1, nlit::place_10_coded);
            text_table_24(s, v2, b);
        }
        input_rewrite(s, start);
        return int{kRuleSuccess};
    });
}

int mandarin_digits_3(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        setShort(s, nsv::hundreds_context, 1);
        SyncMark* am = markOf(a);
        if (matchLit(s, am, nlit::Z3)) return int{kRuleSuccess};
        Locals<2> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        if (SyncMark* m = matchLit(s, am, lit::Z2)) {
            v1->value.pointer = m;
            putListBefore(s, v1, nlit::gap_list);
            text_table_24(s, v1, b);
            return int{kRuleSuccess};
        }
        v1->value.pointer = afterInp(s, am);
        if (!v1->value.pointer) return int{kRuleSuccess};
        if (digitIs(s, am, 0)) {
            putListBefore(s, v1, nlit::gap_list);
            text_mandarin_e(s, v1, b);
            return int{kRuleSuccess};
        }
        readPlaceDigit(s, a, v1);
        putListBefore(s, v1, nlit::place_100);
        SyncMark* m = v1->value.pointer;
        if (zerosAt(s, m, 2)) return int{kRuleSuccess};
        if (digitIs(s, m, 0)) {
            v2->value.pointer = afterInp(s, m);
            writeLit(s, v1, v2, nlit::zero_run);
            text_table_24(s, v2, b);
            return int{kRuleSuccess};
        }
        text_mandarin_e(s, v1, b);
        return int{kRuleSuccess};
    });
}

int mandarin_digits_1_4(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* bm = markOf(b);
        Locals<2> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        if (digitIs(s, am, 0)) {
            SyncMark* afterZero = afterInp(s, am);
            if (matchLit(s, afterZero, nlit::Z3) || litOverK2(s, afterZero, nlit::Z3)) return int{kRuleSuccess};
        }
        if (SyncMark* m = matchLit(s, am, lit::Z2)) {
            v1->value.pointer = m;
            writeLit(s, a, v1, nlit::zero_run);
            v1->value.pointer = overK2(s, v1->value.pointer);
            // The tens after a zero inside a longer number take their one ("10010" yi1wan4 ling2 yi1shi2).
            setShort(s, nsv::hundreds_context, 1);
            text_mandarin_e(s, v1, b);
            return int{kRuleSuccess};
        }
        if (digitIs(s, am, 0)) {
            v1->value.pointer = overK2(s, afterInp(s, am));
            mandarin_digits_3(s, v1, b);
            return int{kRuleSuccess};
        }
        if (endsAt(s, afterInp(s, am), bm)) {
            // One digit here is the high group of a longer number, before its place word.
            readPlaceDigit(s, a, b);
            return int{kRuleSuccess};
        }
        if (endsAt(s, tokensAfter(s, am, 2), bm)) {
            text_mandarin_e(s, a, b);
            return int{kRuleSuccess};
        }
        if (endsAt(s, digitsOverK2(s, am, 3), bm)) {
            mandarin_digits_3(s, a, b);
            return int{kRuleSuccess};
        }
        v1->value.pointer = afterInp(s, am);
        if (!v1->value.pointer) return int{kRuleSuccess};
        readPlaceDigit(s, a, v1);
        putListBefore(s, v1, nlit::place_1000);
        SyncMark* m = v1->value.pointer;
        if (zerosAt(s, m, 3)) return int{kRuleSuccess};
        if (digitIs(s, m, 0)) {
            v2->value.pointer = afterInp(s, m);
            writeLit(s, v1, v2, nlit::zero_run);
            // "1013" yi1qian1 ling2 yi1shi2san1: past the hundreds, the tens take their one.
            setShort(s, nsv::hundreds_context, 1);
            text_mandarin_e(s, v2, b);
            return int{kRuleSuccess};
        }
        v1->value.pointer = overK2(s, v1->value.pointer);
        mandarin_digits_3(s, v1, b);
        return int{kRuleSuccess};
    });
}

int mandarin_digits_5_8(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        Locals<2> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        SyncMark* afterZ2 = matchLit(s, am, lit::Z2);
        SyncMark* afterZ3 = matchLit(s, am, nlit::Z3);
        SyncMark* z2z3 = afterZ2 ? litOverK2(s, afterZ2, nlit::Z3) : nullptr;
        if (z2z3 && litOverK2(s, z2z3, nlit::Z3)) return int{kRuleSuccess};
        if (z2z3) {
            if (SyncMark* m = litOverK2(s, z2z3, lit::Z2)) {
                v1->value.pointer = m;
                text_table_24(s, v1, b);
                return int{kRuleSuccess};
            }
        }
        if (afterZ3) {
            if (SyncMark* m = litOverK2(s, afterZ3, nlit::Z3)) {
                v1->value.pointer = overK2(s, m);
                text_mandarin_e(s, v1, b);
                return int{kRuleSuccess};
            }
        }
        if (z2z3) {
            v1->value.pointer = overK2(s, z2z3);
            mandarin_digits_3(s, v1, b);
            return int{kRuleSuccess};
        }
        if (afterZ2) {
            SyncMark* m = matchLit(s, afterZ2, lit::Z2);
            if (!m && litAt(s, afterZ2, lit::K2)) m = matchLit(s, afterInp(s, afterZ2), lit::Z2);
            if (m) {
                v1->value.pointer = m;
                mandarin_digits_1_4(s, v1, b);
                return int{kRuleSuccess};
            }
        }
        SyncMark* low = digitsBefore(markOf(b), 4);
        if (!low) return int{kRuleSuccess};
        v2->value.pointer = low;
        mandarin_digits_1_4(s, a, v2);
        putListBefore(s, v2, nlit::place_10000);
        v2->value.pointer = overK2(s, v2->value.pointer);
        mandarin_digits_1_4(s, v2, b);
        return int{kRuleSuccess};
    });
}

int mandarin_digits_9_12(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* low = digitsBefore(markOf(b), 8);
        if (!low) return int{kRuleSuccess};
        Locals<1> l(s);
        TypedValue* v1 = l[0];
        v1->value.pointer = low;
        switch (getShort(s, dsv::digit_count)) {
        case 9: readPlaceDigit(s, a, v1); break;
        case 10: text_mandarin_e(s, a, v1); break;
        case 11: mandarin_digits_3(s, a, v1); break;
        default: mandarin_digits_1_4(s, a, v1); break;
        }
        putListBefore(s, v1, nlit::place_1e8);
        v1->value.pointer = overK2(s, v1->value.pointer);
        mandarin_digits_5_8(s, v1, b);
        return int{kRuleSuccess};
    });
}

int text_mandarin_driver(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        setShort(s, nsv::hundreds_context, 0);
        if (mandarin_digit_string(s, a, b) != kRuleSuccess) {
            using Form = int (*)(RuleState*, RulePtr, RulePtr);
            for (Form f : {mandarin_field_triple, mandarin_digit_block, mandarin_clock_time, mandarin_ratio})
                if (f(s, a, b) == kRuleSuccess) return int{kRuleSuccess};
            SyncMark* am = markOf(a);
            if (digitIs(s, am, 0) && digitAt(s, afterInp(s, am))) {
                store(s, b, digitRunEnd(s, am));
                text_table_check(s, a, b);
            } else {
                text_mandarin_cluster(s, a, b);
            }
        }
        mandarin_decimal_part(s, b, b);
        if (mandarin_mark_after_number(s, a, b) == kRuleSuccess) return int{kRuleSuccess};
        mandarin_mark_letter_after_number(s, a, b);
        return int{kRuleSuccess};
    });
}

int mandarin_decimal_part(RuleState* state, RulePtr p, RulePtr b)
{
    return runRule(state, [p, b](RuleState* s) {
        SyncMark* pm = markOf(p);
        SyncMark* v1m = matchLit(s, pm, lit::K3);
        if (!v1m || !digitAt(s, v1m)) return int{kRuleFailed};
        Locals<3> l(s);
        l[0]->value.pointer = pm;
        l[1]->value.pointer = v1m;
        l[2]->value.pointer = digitRunEnd(s, v1m);
        writeLit(s, l[0], l[1], nlit::decimal_run);
        setShort(s, nsv::decimal_part_read, 1);
        text_table_check(s, l[1], l[2]);
        setShort(s, dsv::segment_kind, 3);
        store(s, b, l[2]->value.pointer);
        return int{kRuleSuccess};
    });
}

int mandarin_mark_after_number(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        // The reading puts a separator between a digit chunk and the sign after it ("50%"): it is stepped
        // over, or the mark would never be found after a number of running text.
        SyncMark* e = matchLit(s, overSeparators(s, markOf(b)), lit::K6);
        if (!e) return int{kRuleFailed};
        store(s, b, e);
        // "50%": bai3fen1zhi1 wu3shi2; the percent sign stays after the number.
        putRunAfter(s, a, nrun::mark_prefix_run);
        return int{kRuleSuccess};
    });
}

int mandarin_mark_letter_after_number(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* e = matchRun(s, overSeparators(s, markOf(b)), nrun::K8);
        if (!e) return int{kRuleFailed};
        store(s, b, e);
        putRunBefore(s, b, nrun::mark_suffix_run);
        // "25°C": she4shi4 er4shi2wu3 du4, the scale's letter made silent.
        Locals<2> l(s);
        SyncMark* v1 =
            skipRun(s, markOf(b), [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
        SyncMark* v2 = matchRun(s, v1, nrun::K22);
        SyncMark* end = v2 ? v2 : matchRun(s, v1, nrun::K23);
        if (!end) return int{kRuleSuccess};
        l[0]->value.pointer = v1;
        l[1]->value.pointer = end;
        if (text_char_test(s, l[1]) != kRuleSuccess) return int{kRuleSuccess};
        putRunAfter(s, a, v2 ? nrun::unit_prefix_run_a : nrun::unit_prefix_run_b);
        text_set_char_fields(s, l[0], l[1]);
        store(s, b, l[1]->value.pointer);
        return int{kRuleSuccess};
    });
}

// In Mandarin no amount form is read through input_text_by_language_5.
int text_mandarin_d(RuleState* state, RulePtr, RulePtr, RulePtr, RulePtr)
{
    return runRule(state, [](RuleState*) { return int{kRuleFailed}; });
}
