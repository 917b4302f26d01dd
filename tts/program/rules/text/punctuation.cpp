// Punctuation, marks and symbols: sentence punctuation with its break codes and phrase breaks, brackets,
// dots, joiners and dashes, quotes with their pauses, marks left in the text, and the catch-all that sends
// currency amounts to the currency rules and finishes any other token alone.
#include <initializer_list>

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

constexpr int kWordList0 = 0;
// M38's word "or" as a group of its own, blanks on both sides.
constexpr Run kOrBetweenGroups = " or ", kOrWord = "or";
constexpr std::int16_t kMandarinQuotePause = 100;
constexpr std::int16_t kGroupPause = 25;

SyncMark* skipLit(RuleState* s, SyncMark* m, std::initializer_list<int> ks)
{
    return skipRun(s, m, [ks](TokenNode* t) {
        for (int k : ks)
            if (matchesLiteral(kInp, t, k)) return true;
        return false;
    });
}
// The word mark at or before m.
SyncMark* wordMarkBefore(RuleState* s, SyncMark* m)
{
    return m ? static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, m, kWord)) : nullptr;
}
// A phrase boundary already stands at the word mark at or before m.
bool phraseBoundaryBefore(RuleState* s, SyncMark* m)
{
    SyncMark* w = wordMarkBefore(s, m);
    return w && markPasses(w, kIntonPhr);
}
bool enclosed(RuleState* s, RulePtr a, RulePtr b) { return text_literal_choice(s, a, b) == kRuleSuccess; }
bool sentenceEnd(RuleState* s, SyncMark* m)
{
    TypedValue p{kTypePointer, 0, {}};
    p.value.pointer = m;
    return text_literal_table(s, &p) == kRuleSuccess;
}
void finish(RuleState* s, RulePtr x, RulePtr y) { text_table_check(s, x, y); }
// The romanizer writes every word after blanks and its word annotation (" `gFu.5_Smith"). After a full stop
// that ends an abbreviation, those blanks and the annotation stand where the text had one blank before the
// next word: the word's start when they follow d.
SyncMark* annotatedWordStart(RuleState* s, SyncMark* d)
{
    SyncMark* m = skipRun(s, d, [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
    return m != d ? overWordAnnotation(s, m, "g") : nullptr;
}
// In Mandarin text the romanizer writes the full stop of a name without a blank before it ("打開.pdf檔",
// "*.*") as the start of a group, the name's own group after it. Such a stop, before a small letter or a
// wildcard, is the dot of the name and no sentence end; a capital after it ("好.Hello") still ends the
// sentence.
bool stopBeforeAName(RuleState* s, SyncMark* x, SyncMark* y)
{
    if (!isMandarin(s) || !litAt(s, x, lit::K3)) return false;
    if (!litBefore(x, lit::M18) && !litBefore(x, lit::separator_literal)) return false;
    SyncMark* word = annotatedWordStart(s, y);
    TokenNode* t = word ? inpAfter(s, word) : nullptr;
    return (isLetter(t) && letCase(t) == kCaseLower) || matchesLiteral(kInp, t, lit::M10);
}
// The dot of a name read as the syllable the romanizer gives a dot inside a name.
constexpr Run kNameDot = "dian3";
bool blankTok(TokenNode* t) { return t && nameCode(t) == inp::blank; }
// True when the word that ends at m, behind the romanizer's annotation and blanks, follows the dot word
// of a dotted name ("example dot com" as the English name rules wrote it) or the slash of a path.
bool afterDottedName(SyncMark* m)
{
    static constexpr Run kDotWord = "dot", kMandarinDot = "dian3", kSlashAfter = "slash";
    // Back over the romanizer's word annotation and the blanks before it.
    auto overAnnotationBack = [](SyncMark* at) -> SyncMark* {
        TokenNode* t = inpBefore(at);
        if (matchesLiteral(kInp, t, lit::M18)) {
            for (int n = 0; t && !matchesLiteral(kInp, t, lit::phonetic_opener); ++n) {
                if (n > 16) return at;
                t = inpBefore(tokenPrevMark(t));
            }
            if (!t) return at;
            at = tokenPrevMark(t);
        }
        while (blankTok(inpBefore(at))) at = tokenPrevMark(inpBefore(at));
        return at;
    };
    m = overAnnotationBack(m);
    SyncMark* start = m;
    while (isLetter(inpBefore(start)) || isDigit(inpBefore(start))) start = tokenPrevMark(inpBefore(start));
    if (start == m) return false;
    SyncMark* before = overAnnotationBack(start);
    if (before == start) return false;
    return matchRunBack(before, kDotWord) || matchRunBack(before, kMandarinDot) || matchRunBack(before, kSlashAfter);
}
constexpr Run kSlashWord = " slash ";

void closingMarksSkip(RuleState* s, RulePtr y) { closing_marks_skip(s, y); }
void closingLiteralsSkip(RuleState* s, RulePtr y) { closing_literals_skip(s, y); }

// Makes the word mark at or before x a boundary of inton_phr: a phrase break.
void phraseBreakAt(RuleState* s, SyncMark* x)
{
    SyncMark* w = wordMarkBefore(s, x);
    if (!w || markPasses(w, kIntonPhr)) return;
    TypedValue left{kTypePointer, 0, {}};
    left.value.pointer = w;
    rtSetLeftPointer(s, &left);
    rtAddStreamAtLeft(s, kIntonPhr);
}

}  // namespace

int text_char_rules_a(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        TokenNode* mark = inpAfter(s, xm);
        if (!isPunct(mark)) return int{kRuleFailed};
        store(s, y, tokenNextMark(mark));
        setShort(s, dsv::segment_kind, 10);
        const bool english = isEnglish(s);
        if (english && litAt(s, xm, lit::K3) && isDigit(inpAfter(s, markOf(y))) &&
            input_text_english_6(s, x, y) == kRuleSuccess) {
            word_break_insert(s, y);
            return int{kRuleSuccess};
        }
        if (stopBeforeAName(s, xm, markOf(y))) {
            // The syllable is read at once as the letter rules read any romanized syllable.
            writeRun(s, x, y, kNameDot);
            return text_letters_driver(s, x, y);
        }
        if (phraseBoundaryBefore(s, xm) || enclosed(s, x, y) || !boundaryAt(s, markOf(y)) ||
            (english && litBefore(xm, lit::separator_literal))) {
            store(s, y, skipRun(s, markOf(y), [](TokenNode* t) { return isPunct(t); }));
            finish(s, x, y);
            return int{kRuleSuccess};
        }
        std::int16_t code = getShort(s, dsv::word_pass_state);
        if (matchesLiteral(kInp, mark, lit::K3)) {
            code = 13;
        } else if (matchesLiteral(kInp, mark, lit::K4)) {
            if (isMandarin(s) && mandarin_digit_string(s, x, y) == kRuleSuccess) return int{kRuleSuccess};
            if (SyncMark* after = matchLit(s, markOf(y), lit::M36)) {
                store(s, y, after);
                word_boundary_mark(s, y);
                setShort(s, asv::break_level, 1);
                setShort(s, dsv::word_pass_state, 1);
                return int{kRuleSuccess};
            }
            code = 13;
        } else if (matchesLiteral(kInp, mark, lit::M9)) {
            code = 14;
            SyncMark* run = skipLit(s, markOf(y), {lit::M9, lit::M7});
            if (run != markOf(y)) {
                store(s, y, run);
                code = 15;
            }
            if (!sentenceEnd(s, xm)) code = 3;
        } else if (matchesLiteral(kInp, mark, lit::M7)) {
            code = 16;
            SyncMark* run = skipLit(s, markOf(y), {lit::M7});
            if (run != markOf(y)) {
                store(s, y, run);
                code = 17;
                SyncMark* questions = skipLit(s, run, {lit::M9});
                if (questions != run) {
                    store(s, y, questions);
                    code = 15;
                }
            }
            if (!sentenceEnd(s, xm)) code = code == 15 ? 3 : 4;
        } else if (matchesLiteral(kInp, mark, lit::M8)) {
            code = 12;
        } else if (matchesLiteral(kInp, mark, lit::K2)) {
            code = 1;
        }
        setShort(s, dsv::word_pass_state, code);
        closingMarksSkip(s, y);
        if (boundaryAt(s, markOf(y))) {
            if (code == 1 && !atInputEnd(s, markOf(y)) && getShort(s, asv::break_level) == 0) {
                setShort(s, dsv::word_pass_state, 0);
                phraseBreakAt(s, xm);
            }
            return int{kRuleSuccess};
        }
        finish(s, x, y);
        setShort(s, dsv::word_pass_state, 0);
        return int{kRuleSuccess};
    });
}

int text_char_rules_b(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        const bool mandarin = isMandarin(s);
        const bool english = isEnglish(s);
        if (litAt(s, xm, lit::K9)) {
            store(s, y, skipLit(s, xm, {lit::K9}));
            if (english && english_dialect_gate(s, x, y) == kRuleSuccess) {
                setShort(s, dsv::segment_kind, 3);
                return int{kRuleSuccess};
            }
            if (SyncMark* pair = matchLit(s, xm, lit::M46); pair && markPasses(xm, kWord)) {
                store(s, y, pair);
                return int{kRuleSuccess};
            }
            SyncMark* ym = markOf(y);
            const bool m47 = matchLit(s, ym, lit::M47) != nullptr;
            const bool endOrPunct = atInputEnd(s, ym) || isPunct(inpAfter(s, ym));
            if (mandarin && endOrPunct && !m47) {
                finish(s, x, y);
                return int{kRuleSuccess};
            }
            if (english && (endOrPunct || separatorAt(s, ym)) && !m47) {
                finish(s, x, y);
                return int{kRuleSuccess};
            }
            if (enclosed(s, x, y)) {
                SyncMark* after = nullptr;
                if (SyncMark* m1 = matchLit(s, ym, lit::M1))
                    after = m1;
                else if (SyncMark* k11 = matchLit(s, ym, lit::K11))
                    after = k11;
                if (!after || boundaryAt(s, after)) {
                    finish(s, x, y);
                    return int{kRuleSuccess};
                }
            }
            if (phraseBoundaryBefore(s, xm)) return int{kRuleSuccess};
            word_boundary_mark(s, y);
            if (mandarin) setShort(s, dsv::word_pass_state, 2);
            return int{kRuleSuccess};
        }
        if (!litAt(s, xm, lit::K10)) return int{kRuleFailed};
        store(s, y, afterInp(s, xm));
        if (enclosed(s, x, y)) {
            TokenNode* before = inpBefore(xm);
            const bool quoteBefore = matchesLiteral(kInp, before, lit::M1) || matchesLiteral(kInp, before, lit::K11);
            bool exception = false;
            if (quoteBefore) {
                TypedValue p{kTypePointer, 0, {}};
                p.value.pointer = tokenPrevMark(before);
                exception = word_start_test(s, &p) != kRuleSuccess;
            }
            if (!exception) {
                finish(s, x, y);
                return int{kRuleSuccess};
            }
        }
        if (!boundaryAt(s, markOf(y))) {
            finish(s, x, y);
            return int{kRuleSuccess};
        }
        closingLiteralsSkip(s, y);
        const bool atStart = coincide(s, xm, at(s, tpv::phase_start), kInp);
        if ((mandarin && atStart) || (english && (atStart || litBefore(xm, lit::separator_literal)))) {
            finish(s, x, y);
            return int{kRuleSuccess};
        }
        SyncMark* ym = markOf(y);
        if (isPunct(inpAfter(s, ym)) || atInputEnd(s, ym) || sentenceEnd(s, ym)) return int{kRuleSuccess};
        setShort(s, dsv::word_pass_state, static_cast<std::int16_t>(english ? 1 : 2));
        return int{kRuleSuccess};
    });
}

int text_char_rules_c(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        if (getShort(s, asv::text_mode) == 2) return int{kRuleFailed};
        SyncMark* xm = markOf(x);
        SyncMark* end = nullptr;
        if (SyncMark* dots = matchLit(s, xm, lit::M23)) {
            SyncMark* run = skipLit(s, dots, {lit::K3});
            if (run != dots) end = run;
        }
        if (!end) {
            SyncMark* run = skipLit(s, xm, {lit::M24});
            if (run != xm) end = run;
        }
        if (!end) return int{kRuleFailed};
        store(s, y, end);
        setShort(s, dsv::segment_kind, 12);
        if (phraseBoundaryBefore(s, xm)) {
            closingMarksSkip(s, y);
            return int{kRuleSuccess};
        }
        closingLiteralsSkip(s, y);
        TokenNode* next = inpAfter(s, markOf(y));
        if (isPunct(next)) {
            if (matchesLiteral(kInp, next, lit::K2)) {
                setShort(s, asv::break_level, 1);
                Locals<2> l(s);
                l[0]->value.pointer = markOf(y);
                text_char_rules_a(s, l[0], l[1]);
                if (l[1]->value.pointer) store(s, y, l[1]->value.pointer);
            }
            return int{kRuleSuccess};
        }
        word_boundary_mark(s, y);
        setShort(s, asv::break_level, 1);
        return int{kRuleSuccess};
    });
}

namespace {
void word_end_after_marks(RuleState* s, RulePtr x, RulePtr y)
{
    if (isPunct(inpAfter(s, markOf(y))) || phraseBoundaryBefore(s, markOf(x))) return;
    setShort(s, dsv::segment_kind, 13);
    closingLiteralsSkip(s, y);
    word_boundary_mark(s, y);
}

void single_mark_rule(RuleState* s, RulePtr x, RulePtr y)
{
    SyncMark* xm = markOf(x);
    SyncMark* ym = markOf(y);
    // In English text a sign the romanizer passed as a group of its own before a number's group ("-5":
    // " `gXu.2_- `gXu.1_5") stands directly before the digit as well.
    SyncMark* annotated = isEnglish(s) ? overWordAnnotation(s, skipLit(s, ym, {lit::separator_literal}), "g") : nullptr;
    if (isDigit(inpAfter(s, ym)) || (annotated && isDigit(inpAfter(s, annotated)))) {
        if (!markPasses(xm, kWord)) {
            setShort(s, dsv::symbol_context, 6);
            finish(s, x, y);
        }
        return;
    }
    SyncMark* afterSeparators = skipLit(s, ym, {lit::separator_literal});
    if (afterSeparators != ym && isDigit(inpAfter(s, afterSeparators))) {
        finish(s, x, y);
        return;
    }
    SyncMark* w = wordMarkBefore(s, xm);
    if (w && coincide(s, w, at(s, tpv::phase_start), kInp)) return;
    if (litBefore(xm, lit::separator_literal) && (separatorAt(s, ym) || atInputEnd(s, ym))) {
        setShort(s, dsv::segment_kind, 13);
        setShort(s, dsv::word_pass_state, 1);
        return;
    }
    TokenNode* before = inpBefore(xm);
    if ((isLetter(before) || isDigit(before) || nameCode(before) == inp::period) &&
        isLetter(inpAfter(s, afterSeparators)))
        return;
    finish(s, x, y);
}
}  // namespace

int text_char_rules_d(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        bool emDash = false;
        int count = 0;
        SyncMark* end = skipRun(s, xm, [&](TokenNode* t) {
            const bool dash = matchesLiteral(kInp, t, lit::M25);
            if (!(dash || matchesLiteral(kInp, t, lit::K1) || matchesLiteral(kInp, t, lit::M26) ||
                  matchesLiteral(kInp, t, lit::M15)))
                return false;
            emDash = emDash || dash;
            ++count;
            return true;
        });
        if (count == 0) return int{kRuleFailed};
        store(s, y, end);
        if (emDash || count > 1)
            word_end_after_marks(s, x, y);
        else
            single_mark_rule(s, x, y);
        return int{kRuleSuccess};
    });
}

int text_word_annot_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        if (!litAt(s, xm, lit::K5)) return int{kRuleFailed};
        store(s, y, afterInp(s, xm));
        // The word after the slash, also when the romanizer passed it as a group of its own (" `gFu.1_h").
        SyncMark* w = overBlanksAndAnnotation(s, markOf(y));
        SyncMark* b = skipRun(s, w, [](TokenNode* t) { return isLetter(t); });
        if (b != w && boundaryAt(s, b)) {
            if (isEnglish(s) && afterDottedName(xm)) {
                // A path after an address ("example.com/news"): the slash is said.
                writeRun(s, x, y, kSlashWord);
            } else if (isEnglish(s) && spanInWordList(s, w, b, kWordList0)) {
                writeLit(s, x, y, lit::M37);
            } else if (isEnglish(s) && coincide(s, matchRun(s, w, kOrWord), b, kInp)) {
                // "and/or": the word after the slash is the "or" itself; the slash is not said.
                finish(s, x, y);
            } else if (isEnglish(s) && w != markOf(y)) {
                // The romanizer's groups ("he `/ `she"): the slash itself becomes the word, so that the
                // annotation of the next group stays whole.
                writeRun(s, x, y, kOrBetweenGroups);
            } else {
                finish(s, x, y);
                // "he/she" he or she; Mandarin text has no English "or" (the slash is read by the sign table).
                if (isEnglish(s)) putListAfter(s, y, lit::M38);
            }
        } else {
            finish(s, x, y);
        }
        setShort(s, dsv::segment_kind, 4);
        if (markPasses(xm, kWord)) {
            if (TokenNode* w = tokenBefore(xm, kWord)) {
                Locals<2> l(s);
                l[0]->value.pointer = tokenPrevMark(w);
                l[1]->value.pointer = xm;
                TypedValue one{kTypeShort, 1, {}};
                word_annot_test(s, l[0], &one);
                word_annot_test_2(s, l[0], l[1]);
            }
        }
        return int{kRuleSuccess};
    });
}

int text_phone_insert_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        SyncMark* after = afterInp(s, xm);
        if (!after) return int{kRuleFailed};
        auto alone = [&] {
            store(s, y, after);
            return int{kRuleSuccess};
        };
        auto finished = [&] {
            store(s, y, after);
            finish(s, x, y);
            return int{kRuleSuccess};
        };
        if (isMandarin(s)) {
            if (litAt(s, xm, lit::M5))
                return isPunct(inpAfter(s, after)) || atInputEnd(s, after) ? finished() : alone();
            if (litAt(s, xm, lit::M3))
                return coincide(s, xm, at(s, tpv::phase_start), kInp) || !boundaryAt(s, after) ? finished() : alone();
            if (litAt(s, xm, lit::M1)) {
                store(s, y, after);
                TypedValue pause{kTypeShort, kMandarinQuotePause, {}};
                text_insert_phone(s, y, &pause);
                return int{kRuleSuccess};
            }
            return int{kRuleFailed};
        }
        TokenNode* next = inpAfter(s, after);
        TokenNode* before = inpBefore(xm);
        if (litAt(s, xm, lit::M5)) return next && !blankTok(next) ? alone() : finished();
        if (litAt(s, xm, lit::M6) || litAt(s, xm, lit::M4)) return finished();
        if (litAt(s, xm, lit::M3)) return before && !blankTok(before) ? alone() : finished();
        if (litAt(s, xm, lit::M1))
            return (before && !blankTok(before)) || (next && !blankTok(next)) ? alone() : finished();
        return int{kRuleFailed};
    });
}

int text_literal_step(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        if (!anyLitAt(s, markOf(x), {lit::M44, lit::M45})) return int{kRuleFailed};
        store(s, y, afterInp(s, markOf(x)));
        finish(s, x, y);
        return int{kRuleSuccess};
    });
}

int text_span_replace_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        SyncMark* after = afterInp(s, xm);
        if (!after) return int{kRuleFailed};
        store(s, y, after);
        const bool mandarin = isMandarin(s);
        TokenNode* next = inpAfter(s, after);
        TokenNode* before = inpBefore(xm);
        if (litAt(s, xm, lit::phonetic_marker)) {
            if (isLetter(next)) {
                SyncMark* m2 = tokenNextMark(next);
                if (litAt(s, m2, lit::M2) && isLetter(inpAfter(s, afterInp(s, m2)))) {
                    Locals<2> l(s);
                    l[0]->value.pointer = m2;
                    l[1]->value.pointer = afterInp(s, m2);
                    delete_inp_span(s, l[0], l[1]);
                    return int{kRuleSuccess};
                }
            }
            if (!mandarin && next && !blankTok(next)) return int{kRuleSuccess};
            if (!mandarin) finish(s, x, y);
            return int{kRuleSuccess};
        }
        if (litAt(s, xm, lit::M2) || litAt(s, xm, lit::M17)) {
            if (!mandarin && before && !blankTok(before)) return int{kRuleSuccess};
            if (!mandarin) finish(s, x, y);
            return int{kRuleSuccess};
        }
        if (litAt(s, xm, lit::M16)) {
            if (next && !blankTok(next)) return int{kRuleSuccess};
            if (!mandarin) finish(s, x, y);
            return int{kRuleSuccess};
        }
        if (!litAt(s, xm, lit::M39)) return int{kRuleFailed};
        if (mandarin && litAt(s, after, lit::M39)) {
            store(s, y, afterInp(s, after));
            if (!phraseBoundaryBefore(s, xm)) {
                TypedValue pause{kTypeShort, kGroupPause, {}};
                text_insert_phone(s, x, &pause);
            }
            return int{kRuleSuccess};
        }
        // A closing M20 further on, with at least one token between: the last such M20 is deleted.
        SyncMark* last = nullptr;
        SyncMark* m = afterInp(s, after);
        for (int n = 0; m && n < 4096 && !atInputEnd(s, m); ++n) {
            if (litAt(s, m, lit::M20)) last = m;
            m = afterInp(s, m);
        }
        if (last) {
            Locals<2> l(s);
            l[0]->value.pointer = last;
            l[1]->value.pointer = afterInp(s, last);
            delete_inp_span(s, l[0], l[1]);
            return int{kRuleSuccess};
        }
        finish(s, x, y);
        return int{kRuleSuccess};
    });
}

int text_symbols_dispatch(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* xm = markOf(x);
        if (SyncMark* after = matchLit(s, xm, lit::M41)) {
            store(s, y, after);
            return int{kRuleSuccess};
        }
        struct Currency {
            int mark;
            std::int16_t code;
        } currencies[] = {{lit::M22, 1}, {lit::M42, 4}, {lit::M43, 7}};  // $ dollar, £ pound, € euro
        for (const Currency& c : currencies) {
            SyncMark* after = matchLit(s, xm, c.mark);
            if (!after) continue;
            store(s, y, after);
            Locals<1> start(s);
            start[0]->value.pointer = after;
            TypedValue code{kTypeShort, c.code, {}}, second{kTypeShort, 0, {}};
            if (input_text_by_language_5(s, start[0], y, &code, &second) != kRuleSuccess) {
                store(s, y, after);
                finish(s, x, y);
            }
            return int{kRuleSuccess};
        }
        SyncMark* after = afterInp(s, xm);
        if (!after) return int{kRuleSuccess};
        store(s, y, after);
        finish(s, x, y);
        return int{kRuleSuccess};
    });
}

int text_trailing_mark(RuleState* state, RulePtr a, RulePtr b, RulePtr k)
{
    return runRule(state, [a, b, k](RuleState* s) {
        SyncMark* bm = markOf(b);
        SyncMark* d = matchLit(s, bm, lit::K3);
        if (!d) return int{kRuleFailed};
        if (matchLit(s, d, lit::M23)) return int{kRuleSuccess};
        if (getShort(s, dsv::table19_state) == 2) {
            SyncMark* from = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, markOf(a), kCharCount));
            SyncMark* to = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, bm, kCharCount));
            if (from != to) return int{kRuleSuccess};
        }
        // An abbreviation's full stop before the next word ("Mr. Smith") ends no sentence unless that word
        // opens one ("etc. The"), also when the romanizer's blanks and word annotation stand between them:
        // the test reads them as the one blank.
        if (annotatedWordStart(s, d) ? sentenceOpensAfterStop(s, bm) : sentenceEnd(s, bm)) return int{kRuleSuccess};
        if (!isEnglish(s)) {
            store(s, b, d);
            return int{kRuleSuccess};
        }
        Locals<3> l(s);
        l[0]->value.pointer = bm;
        l[1]->value.pointer = d;
        SyncMark* km = markOf(k);
        if (km && km != at(s, tpv::null_position)) {
            deleteInp(s, l[0], l[1]);
            store(s, b, km);
            return int{kRuleSuccess};
        }
        if (input_text_english_2(s, l[1], l[2]) == kRuleSuccess && l[2]->value.pointer) {
            deleteInp(s, l[0], l[1]);
            store(s, b, l[2]->value.pointer);
        } else {
            store(s, b, d);
        }
        return int{kRuleSuccess};
    });
}

// The full stop of two English sentences joined without a blank ("appointments.Number 1."): the romanizer
// takes them for a dotted name and writes its dot word between them (" `[+dian3] "). At the blank before
// that dot word, after a word in small letters and before a capitalized word in English text, the text is
// written as the romanizer writes two sentences: the stop after the word, two blanks, and the next word
// behind an English word annotation of its own. The sentence then ends at the stop, and the next sentence
// is read from the capitalized word on.
bool tts::program::text::joinedSentenceStop(RuleState* s, RulePtr b)
{
    static constexpr Run kNameDotSyllable = "dian3", kStopAndBlanks = ".  ";
    constexpr std::int32_t kNameOpenBracket = 57;  // "["
    SyncMark* bm = markOf(b);
    if (letCase(inpBefore(bm)) != kCaseLower || !separatorAt(s, bm)) return false;
    SyncMark* opener = afterInp(s, bm);
    SyncMark* word = matchLit(s, opener, lit::phonetic_opener);
    if (!word || nameCode(inpAfter(s, word)) != kNameOpenBracket) return false;
    word = matchLit(s, afterInp(s, word), lit::M19);
    if (!word || !(word = matchRun(s, word, kNameDotSyllable)) || !(word = matchLit(s, word, lit::M2)) ||
        !separatorAt(s, word))
        return false;
    word = afterInp(s, word);
    TokenNode* first = inpAfter(s, word);
    TokenNode* second = first ? inpAfter(s, tokenNextMark(first)) : nullptr;
    if (!isLetter(first) || letCase(first) != kCaseUpper || !isLetter(second) || letCase(second) != kCaseLower ||
        !groupInEnglishText(s, opener))
        return false;
    int letters = 0;
    skipRun(s, word, [&letters](TokenNode* t) { return isLetter(t) && ++letters < 99; });
    // The word's annotation ("`gfu.6_" before "Number": an English word of six letters), then its first
    // letter again, written after it; the letter keeps its capital.
    std::uint8_t codes[12] = {kLiteralPool[lit::phonetic_opener].data[0], runCode('g'), runCode('f'), runCode('u'),
                              runCode('.')};
    std::uint32_t count = 5;
    if (letters >= 10) codes[count++] = runCode(static_cast<char>('0' + letters / 10));
    codes[count++] = runCode(static_cast<char>('0' + letters % 10));
    codes[count++] = kLiteralPool[lit::M18].data[0];
    codes[count++] = static_cast<std::uint8_t>(nameCode(first));
    Locals<2> l(s);
    l[0]->value.pointer = word;
    l[1]->value.pointer = tokenNextMark(first);
    rtSetWindow(s, l[0], l[1]);
    if (rtWriteInWindow(s, kInp, count, codes, 0) != kRuleSuccess) rtAbort(s);
    if (TokenNode* capital = inpBefore(l[1]->value.pointer))
        setTokenField(kInp, capital, field::inp::letcase, kCaseUpper);
    l[0]->value.pointer = bm;
    l[1]->value.pointer = word;
    writeRun(s, l[0], l[1], kStopAndBlanks);
    return true;
}

bool tts::program::text::schemeSeparator(RuleState* s, RulePtr x)
{
    static constexpr Run kSchemeSeparator = " colon slash slash ";
    SyncMark* xm = markOf(x);
    SyncMark* colon = isEnglish(s) ? matchLit(s, xm, lit::K4) : nullptr;
    SyncMark* first = colon ? matchLit(s, colon, lit::K5) : nullptr;
    SyncMark* second = first ? matchLit(s, first, lit::K5) : nullptr;
    if (!second) return false;
    TokenNode* name = inpAfter(s, overBlanksAndAnnotation(s, second));
    if (!isLetter(name) && !isDigit(name)) return false;
    Locals<2> l(s);
    l[0]->value.pointer = xm;
    l[1]->value.pointer = second;
    writeRun(s, l[0], l[1], kSchemeSeparator);
    return true;
}
