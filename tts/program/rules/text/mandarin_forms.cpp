// Mandarin numeric forms tried before a plain number: digit strings read digit by digit (telephone numbers),
// clock times with an optional marker (am, pm) and two numbers joined by a slash read as a fraction.
#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "number_rules.h"
#include "number_runs.h"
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
        const bool oneDigitHour = coincide(s, afterInp(s, am), v1m, kInp);
        const int hour = oneDigitHour ? x2 : x1 * 10 + x2;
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
        // Two o'clock is liang3 dian3.
        static constexpr Run kLiang = "liang3", kEr = "er4";
        if (oneDigitHour && hour == 2 && matchRun(s, am, kEr)) writeRun(s, a, v1, kLiang);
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
        // The numerator now stands after the fraction word; its digits and the slash are taken out of the
        // front, where the driver would otherwise read the whole span again, tone digits and all, as a digit
        // run. The span is emptied in place, so the step's own positions stay where the reading starts.
        static constexpr Run kNone = "";
        writeRun(s, a, v2, kNone);
        return int{kRuleSuccess};
    });
}

namespace {

// Words after which a digit string is read digit by digit: telephone, fax, card and identity-card numbers.
constexpr Run digit_word_9 = "dian4hua4", digit_word_11 = "chuan2zhen1", digit_word_3 = "ka3",
              digit_word_14 = "shen1fen4zheng4";
// Fields of a date: year, month and day words (the day as written, and as spoken after a month first).
constexpr Run triple_run_a = " nian2", triple_run_b = " yue4", triple_run_c = " ri4", triple_run_d = " hao4";
// Words after a two-digit block ("95 nian2": a year read digit by digit; "95 jie4": the 95th session), the
// word that must not follow it ("90 nian2dai4": the nineties), and the word between two years ("to").
constexpr Run block_word_5 = "nian2", block_word_4a = "jie4", block_word_4b = "dai4", block_join_5 = " dao4";
// The romanizer's word annotation may stand between a two-digit block and its word (" `gXu.1_nian2"): the
// opener, "g" with the first letter of the class tag (X, a word of undetermined class, which the year and
// session words are given), the rest of the tag, "." with the syllable count, and the closing "_".
constexpr Run block_word_2 = "gx";
// The ordinal prefix (di4) before a number.
constexpr Run ordinal_prefix = "di4";
// Four digits before what they count are a quantity, not a year ("3000kg" san1qian1 gong1jin1, "3000ge4"
// san1qian1 ge4): a unit of the letter-word table, a word the romanizer tags as a measure word (class tag
// Nb), or a word that opens with one of the syllables below (the places wan4 and yi4, the approximations
// duo1 and yu2, units written in characters), or is one of the words below whole (people, money, the
// one-syllable units, and the first syllables of units the romanizer writes as two words: gong1 jin1).
// Source: our knowledge of Mandarin; the syllables as the romanizer writes them.
constexpr Run kMeasureWordTag = "gnb";
constexpr Run kQuantityOpeners[] = {
    "wan4",       "yi4",         "duo1",     "yu2",      "gong1jin1", "gong1li3",  "gong1fen1",   "gong1chi3",
    "gong1qing3", "gong1sheng1", "qian1ke4", "qian1mi3", "qian1wa3",  "hao2mi3",   "hao2ke4",     "hao2sheng1",
    "li2mi3",     "ping2fang1",  "li4fang1", "ying1li3", "ying1chi3", "ying1cun4", "ren2min2bi4", "mei3yuan2",
};
constexpr Run kQuantityWords[] = {
    "ren2", "yuan2", "kuai4", "mao2",  "jiao3", "fen1", "mi3", "ke4",   "jin1",  "liang3", "dun1", "sheng1", "du4",
    "chi3", "cun4",  "mu3",   "bang4", "wa3",   "ma3",  "li3", "gong1", "qian1", "hao2",   "li2",  "ping2",  "ying1",
};

constexpr int kCategoryAdv = 2, kCategoryVerb = 12;

bool separatorTok(TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); }

// True when the word before m is exactly the run r.
bool wordBeforeIs(RuleState* s, RulePtr m, const Run& r)
{
    Locals<2> w(s);
    if (text_scan_to_pointer(s, w[0], w[1], m) != kRuleSuccess) return false;
    SyncMark* e = matchRun(s, w[0]->value.pointer, r);
    return e && coincide(s, e, w[1]->value.pointer, kInp);
}

// The word.category of the word before m; -1 when there is none.
int categoryBefore(RuleState* s, RulePtr m)
{
    Locals<2> w(s);
    if (text_scan_to_pointer(s, w[0], w[1], m) != kRuleSuccess) return -1;
    SyncMark* at = overMarks(s, w[0]->value.pointer, kWord);
    if (!markPasses(at, kWord)) return -1;
    TokenNode* word = tokenAfter(at, kWord);
    return word ? tokenField(kWord, word, field::word::category) : -1;
}

// True when what follows m, over the blanks and the romanizer's word annotation, is what a number counts.
// The annotation of a Mandarin word carries digits after its class tag (" `gNb3.1_zhang1").
SyncMark* overMandarinAnnotation(RuleState* s, SyncMark* m, const Run& tag)
{
    SyncMark* e = matchLit(s, m, lit::phonetic_opener);
    if (!e || !(e = matchRun(s, e, tag))) return nullptr;
    e = skipRun(s, e, [](TokenNode* t) { return isLetter(t) || isDigit(t) || matchesLiteral(kInp, t, lit::K3); });
    return matchLit(s, e, lit::M18);
}

}  // namespace

bool tts::program::text::mandarinQuantityAfter(RuleState* s, SyncMark* m)
{
    SyncMark* w = skipRun(s, m, separatorTok);
    if (overMandarinAnnotation(s, w, kMeasureWordTag)) return true;
    if (SyncMark* annotated = overMandarinAnnotation(s, w, "g")) w = annotated;
    if (mandarinUnitAt(s, w)) return true;
    for (const Run& r : kQuantityOpeners)
        if (matchRun(s, w, r)) return true;
    for (const Run& r : kQuantityWords)
        if (SyncMark* e = matchRun(s, w, r); e && !isLetter(inpAfter(s, e))) return true;
    return false;
}

bool tts::program::text::mandarinOrdinalBefore(RuleState* s, RulePtr a) { return wordBeforeIs(s, a, ordinal_prefix); }

namespace {

// m moved past K1 and one or more digits when they follow it.
SyncMark* overJoinedDigits(RuleState* s, SyncMark* m)
{
    if (litAt(s, m, lit::K1) && digitAt(s, afterInp(s, m))) return digitRunEnd(s, afterInp(s, m));
    return m;
}

// The position after d×4 or d×2 (four tried first) / d×2 or d (two first) at m; none when they are not
// there.
SyncMark* fourOrTwo(RuleState* s, SyncMark* m)
{
    if (SyncMark* e = digitsAfter(s, m, 4)) return e;
    return digitsAfter(s, m, 2);
}
SyncMark* twoOrOne(RuleState* s, SyncMark* m)
{
    if (SyncMark* e = digitsAfter(s, m, 2)) return e;
    return digitsAfter(s, m, 1);
}
bool fieldSeparatorAt(RuleState* s, SyncMark* m) { return anyLitAt(s, m, {lit::K3, lit::K5, lit::K1}); }

// A field of one digit through the table check, of two through the two-place reader.
void readDateField(RuleState* s, TypedValue* a, TypedValue* b)
{
    if (coincide(s, afterInp(s, a->value.pointer), b->value.pointer, kInp)) {
        // A blank before the digit, as the two-place reader puts one: "yue4 wu3 ri4".
        text_table_check(s, a, b);
        input_rewrite(s, a);
    } else
        text_mandarin_e(s, a, b);
}

}  // namespace

int mandarin_word_digit_string(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        if (!digitAt(s, am)) return int{kRuleFailed};
        if (wordBeforeIs(s, a, digit_word_9) || wordBeforeIs(s, a, digit_word_11) || wordBeforeIs(s, a, digit_word_3)) {
            store(s, b, overJoinedDigits(s, overJoinedDigits(s, digitRunEnd(s, am))));
            return int{kRuleSuccess};
        }
        if (wordBeforeIs(s, a, digit_word_14)) {
            store(s, b, digitRunEnd(s, am));
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

int mandarin_field_triple(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        Locals<6> l(s);
        // Year, month, day: "2026/12/27", "2026-12-27", "2026.12.27".
        {
            SyncMark* v1 = fourOrTwo(s, am);
            SyncMark* v3 = v1 && fieldSeparatorAt(s, v1) ? twoOrOne(s, afterInp(s, v1)) : nullptr;
            SyncMark* bm = v3 && fieldSeparatorAt(s, v3) ? twoOrOne(s, afterInp(s, v3)) : nullptr;
            if (bm && !digitAt(s, bm)) {
                l[0]->value.pointer = v1;
                l[1]->value.pointer = afterInp(s, v1);
                l[2]->value.pointer = v3;
                l[3]->value.pointer = afterInp(s, v3);
                l[4]->value.pointer = bm;
                if (text_char_test(s, l[4]) == kRuleSuccess) {
                    setShort(s, dsv::symbol_context, 8);
                    text_table_check(s, a, l[0]);
                    writeRun(s, l[0], l[1], triple_run_a);
                    readDateField(s, l[1], l[2]);
                    writeRun(s, l[2], l[3], triple_run_b);
                    readDateField(s, l[3], l[4]);
                    putRunBefore(s, l[4], triple_run_c);
                    store(s, b, l[4]->value.pointer);
                    return int{kRuleSuccess};
                }
            }
        }
        // Month, day, year: "12/27/2026" reads the year first.
        SyncMark* v5 = nullptr;
        if (digitIs(s, am, 1) && digitValueAt(s, afterInp(s, am)) >= 0 && digitValueAt(s, afterInp(s, am)) <= 2)
            v5 = tokensAfter(s, am, 2);
        if (!v5 || !(litAt(s, v5, lit::K5) || litAt(s, v5, lit::K1))) {
            SyncMark* m = digitIs(s, am, 0) && digitAt(s, afterInp(s, am)) ? afterInp(s, am) : am;
            v5 = digitAt(s, m) ? afterInp(s, m) : nullptr;
        }
        if (!v5) return int{kRuleFailed};
        TokenNode* sep = inpAfter(s, v5);
        if (!(litAt(s, v5, lit::K5) || litAt(s, v5, lit::K1))) return int{kRuleFailed};
        SyncMark* v6 = tokenNextMark(sep);
        SyncMark* v7 = twoOrOne(s, v6);
        if (!v7 || nameCode(inpAfter(s, v7)) != nameCode(sep)) return int{kRuleFailed};
        SyncMark* v8 = afterInp(s, v7);
        SyncMark* bm = fourOrTwo(s, v8);
        if (!bm || digitAt(s, bm)) return int{kRuleFailed};
        TypedValue* pv5 = l[0];
        TypedValue* pv6 = l[1];
        TypedValue* pv7 = l[2];
        TypedValue* pv8 = l[3];
        TypedValue* end = l[4];
        TypedValue* p = l[5];
        pv5->value.pointer = v5;
        pv6->value.pointer = v6;
        pv7->value.pointer = v7;
        pv8->value.pointer = v8;
        end->value.pointer = bm;
        if (text_char_test(s, end) != kRuleSuccess) return int{kRuleFailed};
        setShort(s, dsv::symbol_context, 3);
        readDateField(s, a, pv5);
        putRunBefore(s, pv5, triple_run_b);
        readDateField(s, pv6, pv7);
        putRunBefore(s, pv7, triple_run_d);
        text_table_check(s, pv8, end);
        putRunBefore(s, end, triple_run_a);
        // The year with its word moves before the month: a copy after a, then the original deleted.
        std::uint8_t codes[64];
        std::uint32_t n = 0;
        for (SyncMark* m = pv8->value.pointer; m && !coincide(s, m, end->value.pointer, kInp) && n < 64;
             m = afterInp(s, m))
            codes[n++] = static_cast<std::uint8_t>(nameCode(inpAfter(s, m)));
        newMarkAfter(s, a, p);
        rtSetWindow(s, a, p);
        if (rtWriteInWindow(s, kInp, n, codes, 0) != kRuleSuccess) rtAbort(s);
        putListBefore(s, p, lit::J3);
        delete_inp_span(s, pv8, end);
        store(s, b, end->value.pointer);
        return int{kRuleSuccess};
    });
}

int mandarin_digit_block(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (getShort(s, asv::ty_flag) == 0) return int{kRuleFailed};
        SyncMark* am = markOf(a);
        Locals<3> l(s);
        // Two digits before a year or session word: "95 nian2" jiu3wu3 nian2.
        if (SyncMark* v1 = digitsAfter(s, am, 2); v1 && !digitAt(s, v1)) {
            SyncMark* w = skipRun(s, v1, separatorTok);
            if (SyncMark* annotated = overWordAnnotation(s, w, block_word_2)) w = annotated;
            SyncMark* e = matchRun(s, w, block_word_5);
            if (!e) e = matchRun(s, w, block_word_4a);
            // The decade word may follow as a word of its own, behind its annotation ("90 nian2 `gXu.1_dai4").
            SyncMark* after = e ? skipRun(s, e, separatorTok) : nullptr;
            if (SyncMark* annotated = after ? overWordAnnotation(s, after, block_word_2) : nullptr) after = annotated;
            if (e && !matchRun(s, e, block_word_4b) && !(after && matchRun(s, after, block_word_4b))) {
                const int category = categoryBefore(s, a);
                if (category == kCategoryAdv || category == kCategoryVerb) return int{kRuleFailed};
                // After the ordinal prefix the number counts ("di4 98 jie4", the 98th session).
                if (wordBeforeIs(s, a, ordinal_prefix)) return int{kRuleFailed};
                l[0]->value.pointer = v1;
                text_table_check(s, a, l[0]);
                store(s, b, v1);
                return int{kRuleSuccess};
            }
        }
        // Four digits: a year, read digit by digit; two years joined by K1 before the year word.
        SyncMark* v1 = digitsAfter(s, am, 4);
        if (!v1 || digitAt(s, v1)) return int{kRuleFailed};
        TokenNode* next = inpAfter(s, v1);
        // A mark after the year refuses it, except the K1 that joins a second year (which the inp table
        // types as a symbol too).
        if ((charType(next) == kCharPunct || charType(next) == kCharSymbol) && !litAt(s, v1, lit::K1))
            return int{kRuleFailed};
        if (mandarinQuantityAfter(s, v1)) return int{kRuleFailed};
        l[0]->value.pointer = v1;
        if (text_char_test(s, l[0]) != kRuleSuccess) return int{kRuleFailed};
        if (categoryBefore(s, a) == kCategoryAdv) {
            SyncMark* w = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, am, kWord));
            if (!w || !markPasses(w, kIntonPhr)) return int{kRuleFailed};
        }
        if (litAt(s, v1, lit::K1)) {
            SyncMark* v2 = afterInp(s, v1);
            SyncMark* bm = digitsAfter(s, v2, 4);
            if (bm && !digitAt(s, bm) && matchRun(s, skipRun(s, bm, separatorTok), block_word_5)) {
                l[1]->value.pointer = v2;
                l[2]->value.pointer = bm;
                if (text_char_test(s, l[2]) == kRuleSuccess) {
                    setShort(s, dsv::symbol_context, 8);
                    text_table_check(s, a, l[0]);
                    writeRun(s, l[0], l[1], block_join_5);
                    text_table_check(s, l[1], l[2]);
                    store(s, b, bm);
                    return int{kRuleSuccess};
                }
            }
        }
        setShort(s, dsv::symbol_context, 8);
        text_table_check(s, a, l[0]);
        store(s, b, v1);
        return int{kRuleSuccess};
    });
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
