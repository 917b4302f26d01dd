// English numeric forms tried before a digit run is read as a plain number: clock times, three-field forms
// (dates, scores), four-digit numbers read as two pairs (years), and telephone digit groups read digit by
// digit with pauses between the groups.
#include "tts/program/rule_authoring.h"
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

// What stands between the hour and the minutes of a clock time once they are read.
constexpr Run clock_field_blank = " ";

// The clock markers as English speakers say them, by their letters' names: a.m. and p.m.
constexpr Run marker_run_am = "ay em", marker_run_pm = "pee em";

bool tokenCount(RuleState* s, SyncMark* a, SyncMark* b, int n) { return coincide(s, tokensAfter(s, a, n), b, kInp); }

bool boundaryAfter(RuleState* s, TypedValue* p) { return text_char_test(s, p) == kRuleSuccess; }

// First field of two or one tokens: a pair through text_english_e, one digit through text_english_i.
void readField(RuleState* s, TypedValue* a, TypedValue* b)
{
    if (tokenCount(s, a->value.pointer, b->value.pointer, 1))
        text_english_i(s, a, b);
    else
        text_english_e(s, a, b);
}

// A clock marker after a time: from m, blanks and the romanizer's word annotation skipped, (K12 or K13) [K3]
// K14 with a boundary after it. On success `start` and `end` hold the marker's tokens and `pm` says which
// marker it is; a full stop after the marker joins it when the sentence goes on after it ("9 a.m. today"),
// and is left as the sentence's end otherwise.
bool clockMarker(RuleState* s, SyncMark* m, SyncMark*& start, SyncMark*& end, bool& pm)
{
    m = overBlanksAndAnnotation(s, m);
    pm = litAt(s, m, K13);
    if (!pm && !litAt(s, m, lit::K12)) return false;
    start = m;
    SyncMark* n = afterInp(s, m);
    if (litAt(s, n, lit::K3)) n = afterInp(s, n);
    if (!litAt(s, n, K14)) return false;
    n = afterInp(s, n);
    Locals<1> l(s);
    l[0]->value.pointer = n;
    if (!boundaryAfter(s, l[0])) return false;
    if (SyncMark* stop = matchLit(s, n, lit::K3)) {
        SyncMark* next = overBlanksAndAnnotation(s, stop);
        if (separatorAt(s, stop)) {
            TokenNode* t = inpAfter(s, next);
            if (t && (isDigit(t) || (isLetter(t) && letCase(t) != kCaseUpper))) n = stop;
        }
    }
    end = n;
    return true;
}

// Writes the marker from start to end as its spoken letters.
void sayClockMarker(RuleState* s, SyncMark* start, SyncMark* end, bool pm)
{
    Locals<2> l(s);
    l[0]->value.pointer = start;
    l[1]->value.pointer = end;
    writeRun(s, l[0], l[1], pm ? marker_run_pm : marker_run_am);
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

namespace {

// An hour of 1 to 12 with a marker after it and no minutes ("9 am", "11 p.m."): the hour is read as a number
// and the marker by its letters.
int hourBeforeMarker(RuleState* s, RulePtr a, RulePtr b, SyncMark* v1m, SyncMark* markerStart, SyncMark* markerEnd,
                     bool pm)
{
    SyncMark* am = markOf(a);
    const bool pair = tokenCount(s, am, v1m, 2);
    const int first = digitValueAt(s, am);
    const int hour = pair ? first * 10 + digitValueAt(s, afterInp(s, am)) : first;
    if (hour < 1 || hour > 12) return kRuleFailed;
    Locals<1> l(s);
    l[0]->value.pointer = v1m;
    if (pair)
        text_english_e(s, a, l[0]);
    else
        text_table_20(s, a, l[0]);
    setShort(s, dsv::symbol_context, 1);
    store(s, b, v1m);
    sayClockMarker(s, markerStart, markerEnd, pm);
    return kRuleSuccess;
}

}  // namespace

namespace {
constexpr Run kSecondsJoin = " and ", kSecondsWord = " seconds", kSecondWord = " second", kNoSeconds = "";
}  // namespace

int english_clock_time(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* v1m = digitsAfter(s, am, 1);
        if (v1m && digitAt(s, v1m)) v1m = afterInp(s, v1m);
        SyncMark *markerStart = nullptr, *markerEnd = nullptr;
        bool pm = false;
        if (v1m && !litAt(s, v1m, lit::K4) && clockMarker(s, v1m, markerStart, markerEnd, pm))
            return hourBeforeMarker(s, a, b, v1m, markerStart, markerEnd, pm);
        if (!v1m || !litAt(s, v1m, lit::K4)) return int{kRuleFailed};
        SyncMark* v2m = afterInp(s, v1m);
        SyncMark* bm = digitsAfter(s, v2m, 2);
        if (!bm || digitAt(s, bm)) return int{kRuleFailed};
        Locals<6> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        // Seconds after the minutes ("14:45:30"): a colon and two digits below 60, read first, as they stand
        // after the minutes: "and thirty seconds"; ":00" is not said.
        TypedValue* secondsEnd = l[3];
        if (SyncMark* colon = matchLit(s, bm, lit::K4)) {
            SyncMark* e = digitsAfter(s, colon, 2);
            if (e && !digitAt(s, e) && digitValueAt(s, colon) < 6) {
                l[4]->value.pointer = bm;
                l[5]->value.pointer = colon;
                secondsEnd->value.pointer = e;
                if (matchLit(s, colon, lit::Z2)) {
                    writeRun(s, l[4], secondsEnd, kNoSeconds);
                } else {
                    writeRun(s, l[4], l[5], kSecondsJoin);
                    const bool one = digitIs(s, colon, 0) && digitIs(s, afterInp(s, colon), 1);
                    if (digitIs(s, colon, 0)) {
                        l[4]->value.pointer = afterInp(s, colon);
                        writeRun(s, l[5], l[4], kNoSeconds);
                        text_table_20(s, l[5], secondsEnd);
                    } else {
                        text_english_e(s, l[5], secondsEnd);
                    }
                    putRunBefore(s, secondsEnd, one ? kSecondWord : kSecondsWord);
                }
            }
        }
        // Every reading of the minutes ends the time after the seconds, when there are any.
        auto done = [&] {
            if (secondsEnd->value.pointer) store(s, b, secondsEnd->value.pointer);
            return int{kRuleSuccess};
        };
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
        // The colon between the fields is no punctuation here: left in place it would end a phrase inside the
        // time ("nine: thirty") or glue the hour to the next word ("nine:o'clock"). A blank stands in its place.
        writeRun(s, v1, v2, clock_field_blank);
        setShort(s, dsv::symbol_context, 1);
        store(s, b, bm);
        if (matchLit(s, v2->value.pointer, lit::Z2)) {
            if (late) {
                writeLit(s, v2, b, late_hour_run);
                return done();
            }
            // A round hour before its marker is said without "o'clock" ("9:00 am" nine a m).
            if (clockMarker(s, markOf(b), markerStart, markerEnd, pm)) {
                sayClockMarker(s, markerStart, markerEnd, pm);
                return done();
            }
            writeLit(s, v2, b, zero_minutes_run);
            return done();
        }
        if (digitIs(s, v2->value.pointer, 0)) {
            l[2]->value.pointer = afterInp(s, v2->value.pointer);
            english_zero_digit(s, v2, l[2], b);
        } else {
            text_english_e(s, v2, b);
        }
        if (clockMarker(s, markOf(b), markerStart, markerEnd, pm)) sayClockMarker(s, markerStart, markerEnd, pm);
        return done();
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
            // The romanizer writes the brackets, the area group and the rest as groups of their own, each
            // behind blanks and its annotation.
            SyncMark* m1 = overBlanksAndAnnotation(s, afterInp(s, am));
            SyncMark* m2 = digitsAfter(s, m1, 3);
            SyncMark* close = m2 ? overBlanksAndAnnotation(s, m2) : nullptr;
            if (close && litAt(s, close, lit::K10)) {
                SyncMark* m6 = afterInp(s, close);
                if (litAt(s, m6, lit::separator_literal)) m6 = afterInp(s, m6);
                m6 = overBlanksAndAnnotation(s, m6);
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
            if (!digitIs(s, m, 0) && matchLit(s, afterInp(s, m), lit::Z2)) {
                text_english_j(s, v1, v2);
                deleteUnreadDigits(s, v1, v2);  // "(800)" eight hundred, its zeros unread
            } else
                text_table_check(s, v1, v2);
            pauseAt(s, v2);
        }
        text_table_check(s, v6, b);
        setShort(s, asv::text_mode, 0);
        pauseAt(s, v4);
        return int{kRuleSuccess};
    });
}

namespace {

// Word lists of the listed ordinal: words after which a number is a day of the month (the month names),
// and words that may stand before such a month name ("by June 3").
constexpr int kWordsBeforeAnOrdinal = 391, kWordsBeforeTheMonth = 390;
// The two-token word before a month that makes its day an ordinal ("on June 3").
constexpr Run listed_word_2 = "on";
// A listed ordinal or a denominator whose words end in a teen takes J1 after its ending.
constexpr Run word_tail_3 = "een";

bool separatorTok(TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); }

// True when the word from a to b is exactly the run r.
bool wordIsRun(RuleState* s, SyncMark* a, SyncMark* b, const Run& r)
{
    SyncMark* e = matchRun(s, a, r);
    return e && coincide(s, e, b, kInp);
}

// True when the inp tokens from a to b are exactly the digit d.
bool exactlyDigit(RuleState* s, SyncMark* a, SyncMark* b, int d)
{
    return digitIs(s, a, d) && coincide(s, afterInp(s, a), b, kInp);
}

// Deletes the non-letters between the nearest letter before m and m (the zeros a reader left unread).
void deleteNonLettersBefore(RuleState* s, TypedValue* m)
{
    SyncMark* from = m->value.pointer;
    for (TokenNode* t = inpBefore(from); t && !isLetter(t); t = inpBefore(from)) from = tokenPrevMark(t);
    if (!inpBefore(from) || coincide(s, from, m->value.pointer, kInp)) return;
    Locals<1> l(s);
    l[0]->value.pointer = from;
    delete_inp_span(s, l[0], m);
}

}  // namespace

int ordinal_suffix_letters(RuleState* state, RulePtr a, RulePtr e, RulePtr f)
{
    return runRule(state, [a, e, f](RuleState* s) {
        (void)a;
        SyncMark* fm = markOf(f);
        SyncMark* last = beforeInp(fm);
        const int d = digitValueAt(s, last);
        const bool teen = digitIs(s, beforeInp(last), 1);
        int ending = nlit::N4;
        if (!teen && d == 1) ending = nlit::N1;
        if (!teen && d == 2) ending = nlit::N2;
        if (!teen && d == 3) ending = nlit::N3;
        // A new mark before f opens the ending, which is written between it and f.
        Locals<1> l(s);
        newMarkBefore(s, f, l[0]);
        writeLit(s, l[0], f, ending);
        store(s, e, l[0]->value.pointer);
        return int{kRuleSuccess};
    });
}

int english_listed_ordinal(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* bm = nullptr;
        if (digitValueAt(s, am) >= 0 && digitValueAt(s, am) <= 3 && digitAt(s, afterInp(s, am)))
            bm = tokensAfter(s, am, 2);
        else if (digitAt(s, am))
            bm = afterInp(s, am);
        if (!bm || digitAt(s, bm)) return int{kRuleFailed};
        Locals<6> l(s);
        l[0]->value.pointer = bm;
        if (text_char_test(s, l[0]) != kRuleSuccess) return int{kRuleFailed};
        // The word before the number: a month name.
        TypedValue* prevStart = l[1];
        TypedValue* prevEnd = l[2];
        if (text_scan_to_pointer(s, prevStart, prevEnd, a) != kRuleSuccess ||
            !spanInWordList(s, prevStart->value.pointer, prevEnd->value.pointer, kWordsBeforeAnOrdinal))
            return int{kRuleFailed};
        // A year after a comma ("June 3, 2026"), a year's two digits ("June 3, '26"), or a listed word before
        // the month ("on June 3").
        bool dated = false;
        if (litAt(s, bm, lit::K2)) {
            SyncMark* m = skipRun(s, afterInp(s, bm), separatorTok);
            if (digitsAfter(s, m, 4) || (litAt(s, m, lit::K11) && digitsAfter(s, afterInp(s, m), 2))) dated = true;
        }
        if (dated) {
            setShort(s, asv::break_level, 5);
        } else {
            TypedValue* wordStart = l[3];
            TypedValue* wordEnd = l[4];
            if (text_prev_word_span(s, wordStart, wordEnd, prevStart) != kRuleSuccess) return int{kRuleFailed};
            if (!wordIsRun(s, wordStart->value.pointer, wordEnd->value.pointer, listed_word_2) &&
                !spanInWordList(s, wordStart->value.pointer, wordEnd->value.pointer, kWordsBeforeTheMonth))
                return int{kRuleFailed};
        }
        TypedValue* v1 = l[5];
        ordinal_suffix_letters(s, a, v1, l[0]);
        if (tokenCount(s, am, v1->value.pointer, 2)) {
            text_english_e(s, a, v1);
            if (matchRunBack(v1->value.pointer, word_tail_3)) putListBefore(s, l[0], nlit::J1);
        } else {
            text_english_i(s, a, v1);
        }
        store(s, b, l[0]->value.pointer);
        return int{kRuleSuccess};
    });
}

int english_fraction(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        Locals<6> l(s);
        TypedValue* v1 = l[0];
        TypedValue* v2 = l[1];
        TypedValue* v3 = l[2];
        TypedValue* end = l[3];
        // A fraction character after the number: "2½" two and a half.
        {
            const bool separated = separatorAt(s, am);
            SyncMark* v1m = separated ? afterInp(s, am) : am;
            TokenNode* t = inpAfter(s, v1m);
            const int name = nameCode(t);
            constexpr int kQuarter = 147, kHalf = 148, kThreeQuarters = 149;
            if (t && (name == kQuarter || name == kHalf || name == kThreeQuarters)) {
                v1->value.pointer = v1m;
                end->value.pointer = tokenNextMark(t);
                if (!separated) putListBefore(s, a, lit::J3);
                if (tokenIsRun(t, nrun::K24))
                    writeRun(s, v1, end, nrun::fraction_run_k24);
                else
                    text_table_20(s, v1, end);
                putRunAfter(s, v1, nrun::J4);
                store(s, b, end->value.pointer);
                return int{kRuleSuccess};
            }
        }
        // A digit fraction after the number and a blank: "3 1/2" three and a half, "2 3/4" two and three
        // fourths.
        if (!separatorAt(s, am)) return int{kRuleFailed};
        SyncMark* v1m = overBlanksAndAnnotation(s, am);
        if (!digitAt(s, v1m)) return int{kRuleFailed};
        SyncMark* v2m = digitRunEnd(s, v1m);
        if (!litAt(s, v2m, lit::K5)) return int{kRuleFailed};
        SyncMark* v3m = afterInp(s, v2m);
        if (!digitAt(s, v3m)) return int{kRuleFailed};
        SyncMark* bm = digitRunEnd(s, v3m);
        if (exactlyDigit(s, v3m, bm, 0) || exactlyDigit(s, v3m, bm, 1)) return int{kRuleFailed};
        end->value.pointer = bm;
        if (text_char_test(s, end) != kRuleSuccess) return int{kRuleFailed};
        v1->value.pointer = v1m;
        v2->value.pointer = v2m;
        v3->value.pointer = v3m;
        const bool one = exactlyDigit(s, v1m, v2m, 1);
        const bool half = exactlyDigit(s, v3m, bm, 2);
        if (one && half)
            writeLit(s, v1, v2, lit::K12);
        else
            text_english_cluster(s, v1, v2);
        if (half) {
            writeRun(s, v3, end, one ? nrun::denominator_d2_run_a : nrun::denominator_d2_run_b);
        } else {
            TypedValue* v5 = l[4];
            ordinal_suffix_letters(s, v3, v5, end);
            text_english_cluster(s, v3, v5);
            const bool tail = matchRunBack(v5->value.pointer, word_tail_3) != nullptr;
            if (!tail) deleteNonLettersBefore(s, v5);
            // The plural s stays on its word: it goes before J1 ("3/13" three thirteenths).
            if (!one) putListBefore(s, end, nlit::J2);
            if (tail) putListBefore(s, end, nlit::J1);
        }
        putRunAfter(s, v1, nrun::J4);
        store(s, b, end->value.pointer);
        return int{kRuleSuccess};
    });
}
