// Mandarin numeric forms tried before a plain number: digit strings read digit by digit (telephone numbers),
// clock times with an optional marker (am, pm) and two numbers joined by a slash read as a fraction.
#include "../../frame/rule_authoring.h"
#include "analysis_driver.h"
#include "input_rules.h"
#include "number_rules.h"
#include "text_rules.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// Pool entries of the Mandarin forms (inp stream).
enum : int {
    clock_run_hour = 249,
    clock_run_minute = 250,
    clock_run_second = 251,
    clock_marker_run_1 = 252,
    clock_marker_run_2a = 253,
    clock_marker_run_2b = 254,
    ratio_run = 255,
    T1 = 256,
    T2 = 257,
};

// The position after `separator_literal`* and the two-token marker k at m, with a boundary there; none else.
SyncMark* markerAt(RuleState* s, SyncMark* m, int k, TypedValue* at, TypedValue* end)
{
    SyncMark* v3 = skipRun(s, m, [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
    SyncMark* e = matchLit(s, v3, k);
    if (!e) return nullptr;
    at->value.pointer = v3;
    end->value.pointer = e;
    return text_char_test(s, end) == kRuleSuccess ? e : nullptr;
}

}  // namespace

int mandarin_clock_time(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        // Hour of two digits or one, then K4 and two minute digits, optionally K4 and two second digits.
        int x1 = 0, x2 = 0;
        SyncMark* v1m = nullptr;
        if (digitsAfter(s, am, 2)) {
            x1 = digitValueAt(s, am);
            x2 = digitValueAt(s, afterInp(s, am));
            v1m = tokensAfter(s, am, 2);
            if (!litAt(s, v1m, lit::K4)) v1m = nullptr;
        }
        if (!v1m && digitValueAt(s, am) >= 0 && litAt(s, afterInp(s, am), lit::K4)) {
            x2 = digitValueAt(s, am);
            v1m = afterInp(s, am);
        }
        if (!v1m) return int{kRuleFailed};
        SyncMark* v2m = afterInp(s, v1m);
        SyncMark* minutesEnd = digitsAfter(s, v2m, 2);
        if (!minutesEnd) return int{kRuleFailed};
        const int x3 = digitValueAt(s, v2m);
        int x4 = 0;
        SyncMark* secondsAt = litAt(s, minutesEnd, lit::K4) ? afterInp(s, minutesEnd) : nullptr;
        const bool seconds = secondsAt && digitsAfter(s, secondsAt, 2);
        if (seconds) x4 = digitValueAt(s, secondsAt);
        if (!(x1 < 2 || (x1 == 2 && x2 < 5)) || x3 >= 6 || x4 >= 6) return int{kRuleFailed};
        if (!seconds && digitAt(s, minutesEnd)) return int{kRuleFailed};
        const int hour = coincide(s, afterInp(s, am), v1m, kInp) ? x2 : x1 * 10 + x2;
        Locals<5> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        TypedValue* v9 = l[2];
        TypedValue* v3 = l[3];
        TypedValue* mark = l[4];
        v1->value.pointer = v1m;
        v2->value.pointer = v2m;
        store(s, b, minutesEnd);
        setShort(s, dsv::symbol_context, 9);
        number_pair_rule(s, a, v1);
        putListBefore(s, v1, clock_run_hour);
        if (!matchLit(s, v2->value.pointer, lit::Z2)) {
            text_mandarin_e(s, v2, b);
            putListBefore(s, b, clock_run_minute);
        }
        SyncMark* bm = markOf(b);
        if (litAt(s, bm, lit::K4) && digitsAfter(s, afterInp(s, bm), 2)) {
            v9->value.pointer = afterInp(s, bm);
            store(s, b, digitsAfter(s, v9->value.pointer, 2));
            if (!matchLit(s, v9->value.pointer, lit::Z2)) {
                text_mandarin_e(s, v9, b);
                putListBefore(s, b, clock_run_second);
            }
        }
        bm = markOf(b);
        int markerRun = -1;
        if (markerAt(s, bm, T2, v3, mark))
            markerRun = hour <= 6 ? clock_marker_run_2a : clock_marker_run_2b;
        else if (markerAt(s, bm, T1, v3, mark))
            markerRun = clock_marker_run_1;
        if (markerRun < 0) return int{kRuleSuccess};
        putListAfter(s, a, markerRun);
        store(s, b, mark->value.pointer);
        text_set_char_fields(s, v3, b);
        text_trailing_mark(s, v3, b, pvar(s, tpv::null_position));
        return int{kRuleSuccess};
    });
}

int mandarin_ratio(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        if (!digitAt(s, am)) return int{kRuleFailed};
        SyncMark* v1m = afterInp(s, am);
        if (digitAt(s, v1m)) v1m = afterInp(s, v1m);
        if (!litAt(s, v1m, lit::K5)) return int{kRuleFailed};
        SyncMark* v2m = afterInp(s, v1m);
        if (!digitAt(s, v2m)) return int{kRuleFailed};
        Locals<4> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        TypedValue* v3 = l[2];
        TypedValue* end = l[3];
        v1->value.pointer = v1m;
        v2->value.pointer = v2m;
        end->value.pointer = digitRunEnd(s, v2m);
        if (text_char_test(s, end) != kRuleSuccess) return int{kRuleFailed};
        bool allZero = true;
        for (SyncMark* m = v2m; m && !coincide(s, m, end->value.pointer, kInp); m = afterInp(s, m))
            if (digitValueAt(s, m) != 0) allZero = false;
        if (allZero) return int{kRuleFailed};
        store(s, b, end->value.pointer);
        text_mandarin_cluster(s, v2, b);
        putListBefore(s, b, ratio_run);
        input_span_copy(s, a, v1, v3, b);
        number_pair_rule(s, v3, b);
        // The numerator now stands after the fraction word; its digits are taken out of the front, where the
        // driver would otherwise read the whole span again, tone digits and all, as a digit run.
        delete_inp_span(s, a, v1);
        return int{kRuleSuccess};
    });
}

// The words that make a digit string of the digits after them ("电话", "房间" ...) have no pool entries left,
// so no word qualifies yet.
int mandarin_word_digit_string(RuleState* state, RulePtr, RulePtr)
{
    return runRule(state, [](RuleState*) { return int{kRuleFailed}; });
}

int mandarin_digit_string(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        Locals<2> l(s);
        TypedValue* start = l[0];
        TypedValue* end = l[1];
        start->value.pointer = markOf(a);
        bool ledByK4 = false;
        if (litAt(s, start->value.pointer, lit::K4)) {
            ledByK4 = true;
            start->value.pointer = skipRun(s, afterInp(s, start->value.pointer), [](TokenNode* t) {
                return matchesLiteral(kInp, t, lit::separator_literal);
            });
        }
        if (mandarin_word_digit_string(s, start, end) != kRuleSuccess) {
            if (ledByK4) return int{kRuleFailed};
            // Groups of digits joined by K1: three or more always, two when one starts with 0 and a digit.
            SyncMark* am = start->value.pointer;
            SyncMark* v2m = digitRunEnd(s, am);
            if (coincide(s, v2m, am, kInp) || !litAt(s, v2m, lit::K1)) return int{kRuleFailed};
            v2m = afterInp(s, v2m);
            SyncMark* bm = digitRunEnd(s, v2m);
            if (coincide(s, bm, v2m, kInp)) return int{kRuleFailed};
            SyncMark* third = litAt(s, bm, lit::K1) ? digitRunEnd(s, afterInp(s, bm)) : nullptr;
            if (third && !coincide(s, third, afterInp(s, bm), kInp)) {
                bm = third;
            } else {
                auto zeroLed = [s](SyncMark* m) { return digitIs(s, m, 0) && digitAt(s, afterInp(s, m)); };
                if (!zeroLed(am) && !zeroLed(v2m)) return int{kRuleFailed};
            }
            end->value.pointer = bm;
        }
        if (text_char_test(s, end) != kRuleSuccess) return int{kRuleFailed};
        setShort(s, dsv::char_context, 3);
        setShort(s, dsv::symbol_context, 11);
        store(s, b, end->value.pointer);
        text_table_check(s, start, b);
        return int{kRuleSuccess};
    });
}
