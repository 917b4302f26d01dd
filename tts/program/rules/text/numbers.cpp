// The input-character driver and the number-reading core: counting a number's digits, choosing a reader by
// the count, reading a long number group by group, and the letters or digits that follow a number.
#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "input_rules.h"
#include "number_rules.h"
#include "text_rules.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace tts::program::text {

SyncMark* tokensAfter(RuleState* s, SyncMark* m, int n)
{
    for (int i = 0; i < n && m; ++i) m = afterInp(s, m);
    return m;
}

bool digitAt(RuleState* s, SyncMark* m) { return m && isDigit(inpAfter(s, m)); }

int digitValueAt(RuleState* s, SyncMark* m)
{
    TokenNode* t = m ? inpAfter(s, m) : nullptr;
    for (int d = 0; t && d <= 9; ++d)
        if (matchesLiteral(kInp, t, nlit::D0 + d)) return d;
    return -1;
}

SyncMark* digitsAfter(RuleState* s, SyncMark* m, int n)
{
    for (int i = 0; i < n; ++i) {
        if (!digitAt(s, m)) return nullptr;
        m = afterInp(s, m);
    }
    return m;
}

SyncMark* digitRunEnd(RuleState* s, SyncMark* m)
{
    return skipRun(s, m, [](TokenNode* t) { return isDigit(t); });
}

SyncMark* overBlanksAndAnnotation(RuleState* s, SyncMark* m)
{
    m = skipRun(s, m, [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
    if (SyncMark* annotated = overWordAnnotation(s, m, "g")) m = annotated;
    return m;
}

void pauseAt(RuleState* s, TypedValue* p)
{
    // group_pause_duration: the pause between digit groups, in ms.
    constexpr std::int16_t kGroupPauseDuration = 25;
    TypedValue duration{kTypeShort, 0, {}};
    duration.half = kGroupPauseDuration;
    text_insert_phone(s, p, &duration);
}

SyncMark* overWordAnnotation(RuleState* s, SyncMark* m, const Run& tag)
{
    SyncMark* e = matchLit(s, m, lit::phonetic_opener);
    if (!e || !(e = matchRun(s, e, tag))) return nullptr;
    e = skipRun(s, e, [](TokenNode* t) { return isLetter(t); });
    if (SyncMark* k = matchLit(s, e, lit::K3); k && digitAt(s, k)) e = digitRunEnd(s, k);
    if (SyncMark* close = matchLit(s, e, lit::M18)) return close;
    return matchLit(s, e, lit::separator_literal);
}

}  // namespace tts::program::text

namespace {

// Upper bound on the digits one count walks; longer runs are ended there (no number has that many).
constexpr int kMaxDigitsCounted = 4096;

bool languageKnown(RuleState* s) { return isMandarin(s) || isEnglish(s); }

}  // namespace

// Deletes the digits 0 and the group separators K2 that a number's readers left between a and b: the places
// that get no reading ("1000", the empty groups of a long number, round minutes) and the separators the
// readers step over, so no bare digit or comma is left inside the number's words. The runs the readers
// write hold no 0 and no comma.
void tts::program::text::deleteUnreadDigits(RuleState* s, RulePtr a, RulePtr b)
{
    SyncMark* end = markOf(b);
    if (!markOf(a) || !end) return;
    Locals<2> w(s);
    SyncMark* m = markOf(a);
    for (int steps = 0; steps < kMaxDigitsCounted && m && !coincide(s, m, end, kInp); ++steps) {
        TokenNode* t = inpAfter(s, m);
        if (!t) break;
        if (!matchesLiteral(kInp, t, nlit::D0) && !matchesLiteral(kInp, t, lit::K2)) {
            m = tokenNextMark(t);
            continue;
        }
        w[0]->value.pointer = tokenPrevMark(t);
        w[1]->value.pointer = tokenNextMark(t);
        deleteInp(s, w[0], w[1]);
        m = w[0]->value.pointer;
    }
}

namespace {

// True when exactly three digits follow m (a fourth digit after them cancels it).
bool threeDigitGroupAt(RuleState* s, SyncMark* m)
{
    for (int i = 0; i < 3; ++i) {
        if (!digitAt(s, m)) return false;
        m = afterInp(s, m);
    }
    return !digitAt(s, m);
}

}  // namespace

namespace {

// Two numbers joined by K1 or a tilde with nothing between ("5-10", "1998-2000", "5~10"): a range, whose
// joiner the digit tables read in the number context ("to", dao4) before the second number is read at the
// next step. Left alone, the joiner ends the first number's word and is passed over unread ("five ten").
void readRangeJoiner(RuleState* s, RulePtr a, RulePtr b)
{
    static constexpr Run kTilde = "~";
    SyncMark* bm = markOf(b);
    if (!bm || !(litAt(s, bm, lit::K1) || matchRun(s, bm, kTilde)) || !digitAt(s, afterInp(s, bm))) return;
    // Three or more numbers joined so ("1-2-3") are a code, not a range.
    if (litAt(s, digitRunEnd(s, afterInp(s, bm)), lit::K1) || litBefore(markOf(a), lit::K1)) return;
    Locals<1> l(s);
    l[0]->value.pointer = afterInp(s, bm);
    setShort(s, dsv::char_context, 1);
    word_lists_by_language_2(s, b, l[0]);
}

// English: an amount written with its currency sign after it ("12.50$", as the romanizer passes "$12.50" on)
// is read as the amount after the sign would be: the sign is taken out and the currency rules read the
// digits. True when they did; b then holds the amount's end.
bool amountBeforeItsSign(RuleState* s, RulePtr a, RulePtr b)
{
    if (!isEnglish(s)) return false;
    SyncMark* e = skipRun(s, markOf(a), [](TokenNode* t) { return isDigit(t) || matchesLiteral(kInp, t, lit::K2); });
    if (SyncMark* k = matchLit(s, e, lit::K3); k && digitAt(s, k)) e = digitRunEnd(s, k);
    struct Currency {
        int mark;
        std::int16_t code;
    };
    static constexpr Currency kCurrencies[] = {{lit::M22, 1}, {lit::M42, 4}, {lit::M43, 7}};  // $, £, €
    // The pound sign reaches the text rules as the romanizer's reading of it, after the amount ("£5" becomes
    // "5ying1bang4").
    static constexpr Run kPoundSyllables = "ying1bang4";
    static constexpr std::int16_t kPoundCode = 4;
    for (const Currency& c : kCurrencies) {
        SyncMark* after = matchLit(s, e, c.mark);
        if (!after && c.code == kPoundCode) after = matchRun(s, e, kPoundSyllables);
        if (!after) continue;
        Locals<2> l(s);
        l[0]->value.pointer = e;
        l[1]->value.pointer = after;
        if (text_char_test(s, l[1]) != kRuleSuccess) return false;
        static constexpr Run kNone = "";
        writeRun(s, l[0], l[1], kNone);
        TypedValue code{kTypeShort, c.code, {}}, second{kTypeShort, 0, {}};
        store(s, b, e);
        return input_text_by_language_5(s, a, b, &code, &second) == kRuleSuccess;
    }
    return false;
}

// English: the cent sign after an amount reaches the text rules as the romanizer's reading of it ("5¢"
// becomes "5fen1"); it is written as the English word after the number, which is then read as usual.
void centsAfterAnAmount(RuleState* s, RulePtr a)
{
    static constexpr Run kCentSyllable = "fen1", kCent = " cent", kCents = " cents";
    static constexpr Run kOne = "1";
    if (!isEnglish(s)) return;
    SyncMark* e = skipRun(s, markOf(a), [](TokenNode* t) { return isDigit(t); });
    SyncMark* after = matchRun(s, e, kCentSyllable);
    if (!after) return;
    Locals<2> l(s);
    l[0]->value.pointer = e;
    l[1]->value.pointer = after;
    if (text_char_test(s, l[1]) != kRuleSuccess) return;
    const bool one = coincide(s, matchRun(s, markOf(a), kOne), e, kInp);
    writeRun(s, l[0], l[1], one ? kCent : kCents);
}

}  // namespace

bool tts::program::text::currencyBeforeAnAmount(RuleState* s, RulePtr x)
{
    // The romanizer's readings of the euro and yen signs, the sign (or word) an English amount is read with
    // after it, and no mark for the yen (its word is the same in the plural).
    struct Sign {
        Run syllables;
        int mark;
        const char* word;
    };
    static constexpr Sign kSigns[] = {{"ou1yuan2", lit::M43, ""}, {"ri4bi4", -1, " yen"}};
    static constexpr Run kNone = "";
    SyncMark* xm = markOf(x);
    for (const Sign& sign : kSigns) {
        SyncMark* end = matchRun(s, xm, sign.syllables);
        if (!end) continue;
        SyncMark* number = overBlanksAndAnnotation(s, end);
        if (number == end || !digitAt(s, number) || !groupInEnglishText(s, xm)) return false;
        SyncMark* e = skipRun(s, number, [](TokenNode* t) { return isDigit(t) || matchesLiteral(kInp, t, lit::K2); });
        if (SyncMark* k = matchLit(s, e, lit::K3); k && digitAt(s, k)) e = digitRunEnd(s, k);
        // The amount's last digit is written again with the sign or word after it ("5" becomes "5€", "500"
        // "500 yen").
        TokenNode* last = inpBefore(e);
        if (!isDigit(last)) return false;
        Locals<2> l(s);
        l[0]->value.pointer = tokenPrevMark(last);
        l[1]->value.pointer = e;
        std::uint8_t codes[8] = {static_cast<std::uint8_t>(nameCode(last))};
        std::uint32_t count = 1;
        if (sign.mark >= 0) codes[count++] = kLiteralPool[sign.mark].data[0];
        for (const char* c = sign.word; *c && count < sizeof codes; ++c) codes[count++] = runCode(*c);
        rtSetWindow(s, l[0], l[1]);
        if (rtWriteInWindow(s, kInp, count, codes, 0) != kRuleSuccess) rtAbort(s);
        l[0]->value.pointer = xm;
        l[1]->value.pointer = end;
        writeRun(s, l[0], l[1], kNone);
        return true;
    }
    return false;
}

namespace {

// The start of the group the romanizer joined to the text at m: exactly one blank, then the group's word
// annotation. A blank of the text itself stands as a blank of its own before the group's blank.
SyncMark* joinedGroup(RuleState* s, SyncMark* m)
{
    SyncMark* blank = matchLit(s, m, lit::separator_literal);
    if (!blank || litAt(s, blank, lit::separator_literal)) return nullptr;
    return overWordAnnotation(s, blank, "g");
}

// The end of the run r at m when no letter or digit follows it; none otherwise.
SyncMark* wholeRunAt(RuleState* s, SyncMark* m, const Run& r)
{
    SyncMark* end = m ? matchRun(s, m, r) : nullptr;
    TokenNode* after = end ? inpAfter(s, end) : nullptr;
    return end && !isLetter(after) && !isDigit(after) ? end : nullptr;
}

}  // namespace

bool tts::program::text::numberEndingAcrossJoin(RuleState* s, RulePtr x)
{
    static constexpr Run kEndings[] = {"st", "nd", "rd", "th", "s"};
    // The romanizer's Mandarin reading of the degree sign, and the scale letters after it (75°F).
    static constexpr Run kDegree = "du4", kScales[] = {"f", "c", "k"};
    SyncMark* xm = markOf(x);
    if (!isEnglish(s) || !digitAt(s, xm)) return false;
    SyncMark* digitsEnd = digitRunEnd(s, xm);
    SyncMark* letters = joinedGroup(s, digitsEnd);
    if (!letters) return false;
    // What goes onto the last digit, and the spans of the groups it came from, each made a blank.
    std::uint8_t codes[4] = {static_cast<std::uint8_t>(nameCode(inpBefore(digitsEnd)))};
    std::uint32_t count = 1;
    SyncMark* spans[2][2] = {};
    int groups = 0;
    for (const Run& r : kEndings) {
        if (SyncMark* end = wholeRunAt(s, letters, r)) {
            for (std::uint8_t i = 0; i < r.length; ++i) codes[count++] = runCode(r.text[i]);
            spans[groups][0] = letters;
            spans[groups++][1] = end;
            break;
        }
    }
    if (groups == 0) {
        SyncMark* end = wholeRunAt(s, letters, kDegree);
        if (!end) return false;
        codes[count++] = runCode('\xb0');
        spans[groups][0] = letters;
        spans[groups++][1] = end;
        SyncMark* scale = joinedGroup(s, end);
        for (const Run& r : kScales) {
            if (SyncMark* e = wholeRunAt(s, scale, r)) {
                codes[count++] = runCode(r.text[0]);
                spans[groups][0] = scale;
                spans[groups++][1] = e;
                break;
            }
        }
    }
    Locals<2> l(s);
    // The groups' text becomes a blank: a sentence that ends with it keeps its last position, and the
    // annotations (with the marks of their unit counts) stay where they are.
    for (int g = groups - 1; g >= 0; --g) {
        l[0]->value.pointer = spans[g][0];
        l[1]->value.pointer = spans[g][1];
        writeLit(s, l[0], l[1], lit::separator_literal);
    }
    TokenNode* last = inpBefore(digitsEnd);
    l[0]->value.pointer = tokenPrevMark(last);
    l[1]->value.pointer = digitsEnd;
    rtSetWindow(s, l[0], l[1]);
    if (rtWriteInWindow(s, kInp, count, codes, 0) != kRuleSuccess) rtAbort(s);
    return true;
}

bool tts::program::text::microSignAcrossJoin(RuleState* s, RulePtr x)
{
    // The micro sign, a letter of the input, and the unit letters written with it: meter, gram, second,
    // liter, ampere, volt, farad, watt.
    constexpr std::uint8_t kMicroSign = 140;
    static constexpr Run kUnits[] = {"m", "g", "s", "l", "a", "v", "f", "w"};
    SyncMark* xm = markOf(x);
    TokenNode* sign = inpAfter(s, xm);
    if (!isEnglish(s) || !sign || nameCode(sign) != kMicroSign) return false;
    SyncMark* letters = joinedGroup(s, tokenNextMark(sign));
    if (!letters) return false;
    for (const Run& r : kUnits) {
        SyncMark* end = wholeRunAt(s, letters, r);
        if (!end) continue;
        Locals<2> l(s);
        // The unit letter takes the sign before it; the sign's own place becomes a blank, its group's
        // annotation staying where it is.
        l[0]->value.pointer = letters;
        l[1]->value.pointer = end;
        const std::uint8_t codes[2] = {kMicroSign, static_cast<std::uint8_t>(nameCode(inpAfter(s, letters)))};
        rtSetWindow(s, l[0], l[1]);
        if (rtWriteInWindow(s, kInp, 2, codes, 0) != kRuleSuccess) rtAbort(s);
        l[0]->value.pointer = tokenPrevMark(sign);
        l[1]->value.pointer = tokenNextMark(sign);
        writeLit(s, l[0], l[1], lit::separator_literal);
        return true;
    }
    return false;
}

int text_char_driver(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        TokenNode* t = inpAfter(s, am);
        if (!isDigit(t) || !inpAfter(s, tokenNextMark(t))) return int{kRuleFailed};
        setShort(s, dsv::segment_kind, 3);
        if (amountBeforeItsSign(s, a, b)) {
            // The amount's readers leave the unread places too ("$100" one hundred dollars).
            deleteUnreadDigits(s, a, b);
            word_break_insert(s, b);
            return int{kRuleSuccess};
        }
        centsAfterAnAmount(s, a);
        input_text_by_language_3(s, a, b);
        deleteUnreadDigits(s, a, b);
        readRangeJoiner(s, a, b);
        if (number_continuation_rule(s, a, b) == kRuleSuccess) return int{kRuleSuccess};
        if (number_suffix_rule(s, a, b, b) == kRuleSuccess) return int{kRuleSuccess};
        word_break_insert(s, b);
        return int{kRuleSuccess};
    });
}

int text_english_cluster(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        text_char_pair_test(s, a, b);
        number_empty_rule_a(s, a, b);
        text_english_dispatch_group(s, a, b);
        number_empty_rule_b(s, b);
        return int{kRuleSuccess};
    });
}

int text_char_pair_test(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        setShort(s, dsv::single_digit_mark, 0);
        setShort(s, nsv::digit_count_copy, 0);
        setShort(s, dsv::digit_count, 0);
        if (languageKnown(s)) count_digits(s, a, b);
        setShort(s, nsv::digit_count_copy, getShort(s, dsv::digit_count));
        if (getShort(s, dsv::digit_count) == 1 && litBefore(markOf(b), lit::M31))
            setShort(s, dsv::single_digit_mark, 1);
        return int{kRuleSuccess};
    });
}

int count_digits(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* m = markOf(a);
        std::int16_t count = getShort(s, dsv::digit_count);
        for (int n = 0; n < kMaxDigitsCounted && m; ++n) {
            if (litAt(s, m, lit::K2) && threeDigitGroupAt(s, afterInp(s, m))) {
                m = afterInp(s, m);
                continue;
            }
            TokenNode* t = inpAfter(s, m);
            if (!isDigit(t) || !inpAfter(s, tokenNextMark(t))) break;
            if (count < INT16_MAX) ++count;
            m = tokenNextMark(t);
        }
        setShort(s, dsv::digit_count, count);
        store(s, b, m);
        return int{kRuleSuccess};
    });
}

int text_english_dispatch_group(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        const std::int16_t n = getShort(s, dsv::digit_count);
        if (n == 1)
            input_text_english_4(s, a, b);
        else if (n == 2)
            input_text_by_language_4(s, a, b);
        else if (n == 3)
            input_text_english_5(s, a, b);
        else if (n < 16 || (n <= 18 && isEnglish(s)))
            read_digit_groups(s, a, b);
        else
            number_long_fallback(s, a, b);
        return int{kRuleSuccess};
    });
}

int read_digit_groups(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        // The group start moves past each group and its scale word; the caller's start stays.
        Locals<2> l(s);
        TypedValue* start = l[0];
        TypedValue* end = l[1];
        start->value.pointer = markOf(a);
        for (int guard = 0; guard < 8 && getShort(s, dsv::digit_count) >= 4; ++guard) {
            int g = getShort(s, dsv::digit_count) % 3;
            SyncMark* groupEnd = tokensAfter(s, start->value.pointer, g == 0 ? 3 : g);
            if (!groupEnd) break;
            end->value.pointer = groupEnd;
            if (g == 0) {
                input_text_english_5(s, start, end);
                g = 3;
            } else if (g == 2) {
                input_text_by_language_4(s, start, end);
            } else {
                number_group_one(s, start, end);
            }
            input_text_english_3(s, start, end);
            setShort(s, dsv::digit_count, static_cast<std::int16_t>(getShort(s, dsv::digit_count) - g));
        }
        input_text_english_5(s, start, b);
        return int{kRuleSuccess};
    });
}

int number_group_one(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        word_lists_by_language_2(s, a, b);
        return int{kRuleSuccess};
    });
}

int number_pair_rule(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (coincide(s, afterInp(s, markOf(a)), markOf(b), kInp))
            word_lists_by_language_2(s, a, b);
        else
            input_text_by_language_4(s, a, b);
        return int{kRuleSuccess};
    });
}

int number_long_fallback(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        if (getShort(s, tsv::language) == getShort(s, kLanguageConstant9)) return int{kRuleSuccess};
        store(s, b, skipRun(s, markOf(b), [](TokenNode* t) { return isLetter(t); }));
        table_check_mode1(s, a, b);
        return int{kRuleSuccess};
    });
}

int number_suffix_rule(RuleState* state, RulePtr a, RulePtr b, RulePtr e)
{
    return runRule(state, [a, b, e](RuleState* s) {
        auto suffixLetter = [](TokenNode* t) { return isLetter(t) && nameCode(t) != inp::apostrophe; };
        SyncMark* bm = markOf(b);
        if (!suffixLetter(inpAfter(s, bm))) return int{kRuleFailed};
        Locals<2> l(s);
        TypedValue* from = l[0];
        TypedValue* to = l[1];
        from->value.pointer = bm;
        to->value.pointer = skipRun(s, bm, suffixLetter);
        if (text_char_test(s, to) != kRuleSuccess) return int{kRuleFailed};
        bool allUpper = true;
        for (SyncMark* m = bm; m && !coincide(s, m, to->value.pointer, kInp); m = afterInp(s, m))
            if (letCase(inpAfter(s, m)) != kCaseUpper) allUpper = false;
        if (allUpper) {
            table_check_mode2(s, from, to);
            store(s, e, to->value.pointer);
            return int{kRuleSuccess};
        }
        putListBefore(s, from, lit::J3);
        if (word_lists_by_language_3(s, from, to) == kRuleSuccess) {
            text_trailing_mark(s, a, to, pvar(s, tpv::null_position));
            store(s, e, to->value.pointer);
        } else {
            store(s, e, from->value.pointer);
        }
        return int{kRuleSuccess};
    });
}

// Statement-less rules of the English number reader; they succeed.
int number_empty_rule_a(RuleState* state, RulePtr, RulePtr)
{
    return runRule(state, [](RuleState*) { return int{kRuleSuccess}; });
}

int number_empty_rule_b(RuleState* state, RulePtr)
{
    return runRule(state, [](RuleState*) { return int{kRuleSuccess}; });
}

int number_continuation_rule(RuleState* state, RulePtr p, RulePtr y)
{
    return runRule(state, [p, y](RuleState* s) {
        SyncMark* m = markOf(p);
        const bool joined = litAt(s, m, lit::K1);
        if (joined) m = afterInp(s, m);
        if (!digitAt(s, m)) return int{kRuleFailed};
        Locals<2> l(s);
        TypedValue* start = l[0];
        start->value.pointer = m;
        SyncMark* digitsEnd = digitRunEnd(s, m);
        l[1]->value.pointer = digitsEnd;
        if (isEnglish(s) && getShort(s, dsv::symbol_context) == 8 &&
            coincide(s, tokensAfter(s, m, 4), digitsEnd, kInp) && text_char_test(s, l[1]) == kRuleSuccess) {
            setShort(s, dsv::char_context, 1);
        } else {
            input_text_by_language_6(s, p, start, y, y);
        }
        // In a number context the joiner joins a range ("1998-2000", "5-10"): the digit tables read it
        // ("to", dao4) before the number after it; elsewhere it stays a mark.
        if (joined && getShort(s, dsv::char_context) == 1) word_lists_by_language_2(s, p, start);
        text_table_check(s, start, y);
        putListBefore(s, y, lit::J3);
        return int{kRuleSuccess};
    });
}

bool tts::program::text::loneDigitFraction(RuleState* s, RulePtr x)
{
    static constexpr Run kNumerators[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    static constexpr Run kOne[] = {" half",    " third",  " fourth", " fifth", " sixth",
                                   " seventh", " eighth", " ninth",  " tenth"};
    static constexpr Run kMany[] = {" halves",   " thirds",  " fourths", " fifths", " sixths",
                                    " sevenths", " eighths", " ninths",  " tenths"};
    SyncMark* xm = markOf(x);
    if (!isEnglish(s) || !digitAt(s, xm)) return false;
    static constexpr Run kSlashWord = "slash";
    TokenNode* before = inpBefore(xm);
    if (isDigit(before) || isLetter(before) || matchesLiteral(kInp, before, lit::K5) ||
        matchesLiteral(kInp, before, lit::K3))
        return false;
    // Nor after a slash already read as its word ("1/2/3": the "2/3" follows "one slash").
    SyncMark* wordEnd = xm;
    while (matchesLiteral(kInp, inpBefore(wordEnd), lit::separator_literal))
        wordEnd = tokenPrevMark(inpBefore(wordEnd));
    if (matchRunBack(wordEnd, kSlashWord)) return false;
    SyncMark* slash = afterInp(s, xm);
    if (!litAt(s, slash, lit::K5) || !digitAt(s, afterInp(s, slash))) return false;
    SyncMark* end = digitRunEnd(s, afterInp(s, slash));
    const int numerator = digitValueAt(s, xm);
    int denominator = 0;
    for (SyncMark* m = afterInp(s, slash); m != end && denominator <= 10; m = afterInp(s, m))
        denominator = denominator * 10 + digitValueAt(s, m);
    // A proper fraction of small terms only: "24/7", "5/21" and dates ("1/2/2027") keep their other readings.
    if (numerator < 1 || denominator < 2 || denominator > 10 || numerator >= denominator) return false;
    SyncMark* mark = anyLitAt(s, end, {lit::K3, lit::K2}) ? afterInp(s, end) : nullptr;
    if (litAt(s, end, lit::K5) || isLetter(inpAfter(s, end)) || (mark && digitAt(s, mark))) return false;
    Locals<3> l(s);
    l[0]->value.pointer = xm;
    l[1]->value.pointer = slash;
    l[2]->value.pointer = end;
    writeRun(s, l[1], l[2], numerator == 1 ? kOne[denominator - 2] : kMany[denominator - 2]);
    writeRun(s, l[0], l[1], kNumerators[numerator - 1]);
    return true;
}
