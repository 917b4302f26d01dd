// English numeric forms tried before a digit run is read as a plain number: clock times, three-field forms
// (dates, scores), four-digit numbers read as two pairs (years), and telephone digit groups read digit by
// digit with pauses between the groups.
#include "../../frame/rule_authoring.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "number_rules.h"
#include "text_rules.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// Pool entries of the English forms.
enum : int {
    K13 = 98,
    K14 = 99,
    late_hour_run = 100,
    zero_minutes_run = 101,
    pair_zero_run = 102,
    area_prefix = 103,
    area_prefix_run = 104,
};

// Duration of the pause phones between digit groups.
constexpr std::int16_t kGroupPauseDuration = 25;

bool tokenCount(RuleState* s, SyncMark* a, SyncMark* b, int n) { return coincide(s, tokensAfter(s, a, n), b, kInp); }

bool boundaryAfter(RuleState* s, TypedValue* p) { return text_char_test(s, p) == kRuleSuccess; }

void pauseAt(RuleState* s, TypedValue* p)
{
    TypedValue duration{kTypeShort, 0, {}};
    duration.half = kGroupPauseDuration;
    text_insert_phone(s, p, &duration);
}

// First field of two or one tokens: a pair through text_english_e, one digit through text_english_i.
void readField(RuleState* s, TypedValue* a, TypedValue* b)
{
    if (tokenCount(s, a->value.pointer, b->value.pointer, 1))
        text_english_i(s, a, b);
    else
        text_english_e(s, a, b);
}

}  // namespace

int pair_split_test(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        SyncMark* m = markOf(p);
        const bool zeroBefore = matchesLiteral(kInp, inpBefore(m), nlit::D0);
        return zeroBefore && digitIs(s, m, 0) ? int{kRuleFailed} : int{kRuleSuccess};
    });
}

int read_digit_pairs(RuleState* state, RulePtr first, RulePtr middle, RulePtr end)
{
    return runRule(state, [first, middle, end](RuleState* s) {
        setShort(s, dsv::symbol_context, 8);
        text_english_e(s, first, middle);
        SyncMark* m = markOf(middle);
        if (matchLit(s, m, lit::Z2)) {
            writeLit(s, middle, end, pair_zero_run);
        } else if (digitIs(s, m, 0)) {
            Locals<1> l(s);
            l[0]->value.pointer = afterInp(s, m);
            english_zero_digit(s, middle, l[0], end);
        } else {
            text_english_e(s, middle, end);
        }
        return int{kRuleSuccess};
    });
}

int english_digit_pairs(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (getShort(s, asv::ty_flag) == 0) return int{kRuleFailed};
        SyncMark* v1m = digitsAfter(s, markOf(a), 2);
        SyncMark* bm = digitsAfter(s, v1m, 2);
        if (!bm) return int{kRuleFailed};
        if (litAt(s, bm, lit::K3) && digitAt(s, afterInp(s, bm))) return int{kRuleFailed};
        Locals<3> l(s);
        l[0]->value.pointer = v1m;
        l[1]->value.pointer = bm;
        l[2]->value.pointer = bm;
        if (litAt(s, bm, lit::K20) || litAt(s, bm, lit::K21)) l[2]->value.pointer = afterInp(s, bm);
        if (!boundaryAfter(s, l[2])) return int{kRuleFailed};
        if (pair_split_test(s, l[0]) != kRuleSuccess) return int{kRuleFailed};
        store(s, b, bm);
        read_digit_pairs(s, a, l[0], b);
        return int{kRuleSuccess};
    });
}

int english_clock_time(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* v1m = digitsAfter(s, am, 1);
        if (v1m && digitAt(s, v1m)) v1m = afterInp(s, v1m);
        if (!v1m || !litAt(s, v1m, lit::K4)) return int{kRuleFailed};
        SyncMark* v2m = afterInp(s, v1m);
        SyncMark* bm = digitsAfter(s, v2m, 2);
        if (!bm || digitAt(s, bm)) return int{kRuleFailed};
        Locals<3> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        v1->value.pointer = v1m;
        v2->value.pointer = v2m;
        const bool pair = tokenCount(s, am, v1m, 2);
        bool late = false;
        if (getShort(s, sv::dialect) == getShort(s, sv::dialect_english) && pair) {
            const bool lateTeen = digitIs(s, am, 1) && !digitIs(s, afterInp(s, am), 0) &&
                !digitIs(s, afterInp(s, am), 1) && !digitIs(s, afterInp(s, am), 2);
            late = lateTeen || digitIs(s, am, 2);
        }
        if (pair)
            text_english_e(s, a, v1);
        else
            text_table_20(s, a, v1);
        setShort(s, dsv::symbol_context, 1);
        store(s, b, bm);
        if (matchLit(s, v2->value.pointer, lit::Z2)) {
            if (late) {
                writeLit(s, v2, b, late_hour_run);
                return int{kRuleSuccess};
            }
            SyncMark* m =
                skipRun(s, markOf(b), [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
            if (litAt(s, m, lit::K12) || litAt(s, m, K13)) {
                SyncMark* n = afterInp(s, m);
                if (litAt(s, n, lit::K3)) n = afterInp(s, n);
                if (litAt(s, n, K14)) {
                    l[2]->value.pointer = afterInp(s, n);
                    if (boundaryAfter(s, l[2])) return int{kRuleSuccess};
                }
            }
            writeLit(s, v2, b, zero_minutes_run);
            return int{kRuleSuccess};
        }
        if (digitIs(s, v2->value.pointer, 0)) {
            l[2]->value.pointer = afterInp(s, v2->value.pointer);
            english_zero_digit(s, v2, l[2], b);
        } else {
            text_english_e(s, v2, b);
        }
        return int{kRuleSuccess};
    });
}

int english_field_triple(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        // First field: 1 and one of 0, 1, 2; else an optional 0 and a digit.
        SyncMark* v1m = nullptr;
        if (digitIs(s, am, 1) &&
            (digitIs(s, afterInp(s, am), 0) || digitIs(s, afterInp(s, am), 1) || digitIs(s, afterInp(s, am), 2)))
            v1m = tokensAfter(s, am, 2);
        else if (digitIs(s, am, 0) && digitAt(s, afterInp(s, am)))
            v1m = tokensAfter(s, am, 2);
        else if (digitAt(s, am))
            v1m = afterInp(s, am);
        if (!v1m) return int{kRuleFailed};
        int separator = -1;
        if (litAt(s, v1m, lit::K5))
            separator = lit::K5;
        else if (litAt(s, v1m, lit::K1))
            separator = lit::K1;
        if (separator < 0) return int{kRuleFailed};
        SyncMark* v2m = afterInp(s, v1m);
        SyncMark* v3m = digitsAfter(s, v2m, 2);
        if (!v3m || !litAt(s, v3m, separator)) v3m = digitsAfter(s, v2m, 1);
        if (!v3m || !litAt(s, v3m, separator)) return int{kRuleFailed};
        SyncMark* v5m = afterInp(s, v3m);
        SyncMark* v4m = digitsAfter(s, v5m, 2);
        SyncMark* bm = digitsAfter(s, v4m, 2);
        if (!bm) {
            bm = v4m;
            v4m = nullptr;
        }
        if (!bm || digitAt(s, bm)) return int{kRuleFailed};
        Locals<6> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        TypedValue* v3 = l[2];
        TypedValue* v4 = l[3];
        TypedValue* v5 = l[4];
        TypedValue* end = l[5];
        v1->value.pointer = v1m;
        v2->value.pointer = v2m;
        v3->value.pointer = v3m;
        v4->value.pointer = v4m;
        v5->value.pointer = v5m;
        end->value.pointer = bm;
        if (!boundaryAfter(s, end)) return int{kRuleFailed};
        setShort(s, dsv::symbol_context, 3);
        readField(s, a, v1);
        readField(s, v2, v3);
        store(s, b, end->value.pointer);
        if (!v4m) {
            if (digitIs(s, v5->value.pointer, 0))
                text_table_check(s, v5, b);
            else
                text_english_e(s, v5, b);
        } else if (pair_split_test(s, v4) == kRuleSuccess) {
            read_digit_pairs(s, v5, v4, b);
        } else {
            setShort(s, dsv::digit_count, 4);
            read_digit_groups(s, v5, b);
        }
        return int{kRuleSuccess};
    });
}

int english_digit_groups_3_2_4(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* v1m = digitsAfter(s, markOf(a), 3);
        if (!v1m || !litAt(s, v1m, lit::K1)) return int{kRuleFailed};
        SyncMark* v2m = digitsAfter(s, afterInp(s, v1m), 2);
        if (!v2m || !litAt(s, v2m, lit::K1)) return int{kRuleFailed};
        SyncMark* bm = digitsAfter(s, afterInp(s, v2m), 4);
        if (!bm || litAt(s, bm, lit::K1)) return int{kRuleFailed};
        Locals<3> l(s);
        l[0]->value.pointer = v1m;
        l[1]->value.pointer = v2m;
        l[2]->value.pointer = bm;
        if (!boundaryAfter(s, l[2])) return int{kRuleFailed};
        store(s, b, bm);
        setShort(s, asv::text_mode, 1);
        setShort(s, dsv::symbol_context, 14);
        text_table_check(s, a, b);
        setShort(s, asv::text_mode, 0);
        pauseAt(s, l[0]);
        pauseAt(s, l[1]);
        return int{kRuleSuccess};
    });
}

int english_dialect_gate(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (getShort(s, sv::dialect) != getShort(s, sv::dialect_english)) return int{kRuleFailed};
        return english_long_digit_groups(s, a, b);
    });
}

int english_long_digit_groups(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* v1m = nullptr;  // the area group, when the form has one
        SyncMark* v2m = nullptr;
        SyncMark* v3m = nullptr;  // after the area prefix
        SyncMark* v6m = nullptr;  // the exchange group
        // Tail shared by every form: three digits, K1, four digits, no further K1.
        auto tail = [s](SyncMark* m, SyncMark** v4, SyncMark** end) {
            SyncMark* x = digitsAfter(s, m, 3);
            if (!x || !litAt(s, x, lit::K1)) return false;
            SyncMark* e = digitsAfter(s, afterInp(s, x), 4);
            if (!e || litAt(s, e, lit::K1)) return false;
            *v4 = x;
            *end = e;
            return true;
        };
        SyncMark* v4m = nullptr;
        SyncMark* bm = nullptr;
        bool matched = false;
        if (litAt(s, am, lit::K9)) {  // (800) 555-1234
            SyncMark* m1 = afterInp(s, am);
            SyncMark* m2 = digitsAfter(s, m1, 3);
            if (m2 && litAt(s, m2, lit::K10)) {
                SyncMark* m6 = afterInp(s, m2);
                if (litAt(s, m6, lit::separator_literal)) m6 = afterInp(s, m6);
                if (tail(m6, &v4m, &bm)) v1m = m1, v2m = m2, v6m = m6, matched = true;
            }
        }
        if (!matched) {  // 800 555-1234
            SyncMark* m2 = digitsAfter(s, am, 3);
            if (m2 && litAt(s, m2, lit::separator_literal) && tail(afterInp(s, m2), &v4m, &bm))
                v1m = am, v2m = m2, v6m = afterInp(s, m2), matched = true;
        }
        if (!matched) {  // [1-]800-555-1234
            SyncMark* m1 = am;
            SyncMark* m3 = matchLit(s, am, area_prefix);
            if (m3) m1 = m3;
            SyncMark* m2 = digitsAfter(s, m1, 3);
            if (m2 && litAt(s, m2, lit::K1) && tail(afterInp(s, m2), &v4m, &bm))
                v1m = m1, v2m = m2, v3m = m3, v6m = afterInp(s, m2), matched = true;
        }
        if (!matched && tail(am, &v4m, &bm)) v6m = am, matched = true;  // 555-1234
        if (!matched) return int{kRuleFailed};
        Locals<5> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        TypedValue* v3 = l[2];
        TypedValue* v4 = l[3];
        TypedValue* v6 = l[4];
        v1->value.pointer = v1m;
        v2->value.pointer = v2m;
        v3->value.pointer = v3m;
        v4->value.pointer = v4m;
        v6->value.pointer = v6m;
        store(s, b, bm);
        if (!boundaryAfter(s, b)) return int{kRuleFailed};
        setShort(s, dsv::symbol_context, 11);
        setShort(s, asv::text_mode, 1);
        if (v3m) {
            writeLit(s, a, v3, area_prefix_run);
            pauseAt(s, v3);
        }
        if (v1m) {
            SyncMark* m = v1->value.pointer;
            if (!digitIs(s, m, 0) && matchLit(s, afterInp(s, m), lit::Z2))
                text_english_j(s, v1, v2);
            else
                text_table_check(s, v1, v2);
            pauseAt(s, v2);
        }
        text_table_check(s, v6, b);
        setShort(s, asv::text_mode, 0);
        pauseAt(s, v4);
        return int{kRuleSuccess};
    });
}
