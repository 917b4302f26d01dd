// Shared input-text tests and insertions: what begins or ends a word, closing skips, the table check that
// finishes every consumed span, the sentence-end automatons, spans of letters and words, and the char_count
// split, word boundary mark and pause phone insertions.
#include <cstring>
#include <initializer_list>

#include "tts/program/rule_authoring.h"
#include "tts/program/word_loop_roles.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "number_rules.h"
#include "text_rules.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// Word list 2 is asked about the word after a stop in m49WordListed, list 5 about the word before
// a position in prev_word_list5_test.
constexpr int kWordList2 = 2, kWordList5 = 5;
constexpr std::uint8_t kPausePhone = 96;  // "#"

// A null v is allowed and means the caller doesn't want the value; otherwise x is narrowed to 16
// bits before it is stored.
void storeShortArg(RuleState* s, RulePtr v, std::int32_t x)
{
    if (v) rtStoreConst(s, v, static_cast<std::int16_t>(x));
}
bool anyLitBefore(SyncMark* m, std::initializer_list<int> ks)
{
    for (int k : ks)
        if (litBefore(m, k)) return true;
    return false;
}
// Gives null for a null m, so callers can chain it and test only the final result.
SyncMark* nearestMark(RuleState* s, SyncMark* m, std::uint32_t st, bool backward)
{
    return m ? static_cast<SyncMark*>(rtNearestMarkOfStream(s, backward ? 1 : 0, 1, m, st)) : nullptr;
}

// The closing literals (M4 only in Mandarin), and with `punct` every punctuation character too.
SyncMark* skipClosing(RuleState* s, SyncMark* m, bool punct)
{
    // The language is read once here, since the lambda runs for every token of the run.
    const bool mandarin = isMandarin(s);
    return skipRun(s, m, [&](TokenNode* t) {
        if (punct && isPunct(t)) return true;
        for (int k : {lit::M1, lit::K11, lit::M3, lit::K10, lit::M2})
            if (matchesLiteral(kInp, t, k)) return true;
        return mandarin && matchesLiteral(kInp, t, lit::M4);
    });
}

// ---- The sentence-end automatons

enum Class : int { cK10, cM2, cQ, cF, cG, cK3, cM48, cM49, cS, cCL, cM3, cM4, cO, cLower, cUpper, cOther };
// Both outcomes are negative so that they can share a field with the row numbers, which start at
// 0; sentenceEndWalk stops as soon as the value is below zero.
constexpr int kYes = -1, kNo = -2;
// An unused slot is zero-filled and reads as class cK10 going to state 0. The walk takes that pair
// as the end of the list, so a real K10 move back to state 0 cannot be written in these tables.
struct Transition {
    int cls;
    int to;
};
// Moves are tried in the order listed and the first class that fits wins, so order matters where
// two classes can fit the same input: in state 0 cM49 stands before cK3, which would otherwise
// take the stop. A row has room for eight moves; enlarge the array before adding a ninth.
struct StateRow {
    int end;  // the outcome when the input ends in this state
    Transition moves[8];
    int others;  // the outcome for any token not listed
};

// English: F is ? or !, G is ; or :, CL a closing quote, O an opening mark, S the separator. M49 is a full
// stop and its blank.
const StateRow kEnglish[16] = {
    {kNo, {{cK10, 1}, {cM2, 1}, {cF, 2}, {cG, 4}, {cM49, 11}, {cK3, 4}}, kNo},
    {kNo, {{cK10, 1}, {cM2, 1}, {cF, 3}, {cG, 4}, {cK3, 4}}, kNo},
    {kYes, {{cF, 2}, {cM48, 10}, {cS, 5}, {cCL, 6}, {cM3, 6}, {cK10, 7}, {cM2, 8}}, kNo},
    {kYes, {{cF, 3}, {cM48, 10}, {cCL, 9}, {cM3, 9}, {cK10, 12}, {cM2, 8}}, kNo},
    {kYes, {{cM48, 10}, {cCL, 9}, {cM3, 9}, {cK10, 8}, {cM2, 8}}, kNo},
    {kYes, {{cCL, 5}, {cO, 5}, {cLower, kNo}}, kYes},
    {kYes, {{cCL, 6}, {cM3, 6}, {cK10, 13}, {cS, 5}}, kNo},
    {kYes, {{cK3, kYes}, {cM48, 10}, {cCL, 13}, {cM3, 13}, {cS, 5}, {cK10, 7}, {cM2, 8}}, kNo},
    {kYes, {{cM48, 10}, {cK10, 8}, {cM2, 8}}, kNo},
    {kYes, {{cS, kYes}, {cCL, 9}, {cM3, 9}}, kNo},
    {kNo, {{cLower, kNo}}, kYes},
    {kNo, {{cCL, 14}, {cO, 14}, {cUpper, 15}}, kNo},
    {kYes, {{cK3, kYes}, {cM48, 10}, {cK10, 12}, {cM2, 8}}, kNo},
    {kNo, {{cCL, 13}, {cM3, 13}, {cK10, 13}, {cS, 5}}, kNo},
    {kNo, {{cUpper, 15}}, kNo},
    {kYes, {{cUpper, kNo}}, kYes},
};
// Mandarin: K10 and M2 form one class Q.
const StateRow kMandarin[12] = {
    {kNo, {{cF, 1}, {cG, 2}, {cM49, 5}, {cK3, 2}, {cCL, 3}, {cM4, 3}, {cQ, 4}}, kNo},
    {kYes, {{cK3, kYes}, {cS, kYes}, {cF, 1}, {cCL, 6}, {cQ, 6}, {cM4, 6}}, kNo},
    {kYes, {{cQ, 7}, {cM48, 8}, {cCL, 9}, {cM3, 9}, {cM4, 9}}, kNo},
    {kNo, {{cF, 1}, {cCL, 3}, {cQ, 3}, {cM4, 3}}, kNo},
    {kNo, {{cF, 1}, {cG, 2}, {cK3, 2}, {cCL, 3}, {cM4, 3}, {cQ, 4}}, kNo},
    {kNo, {{cCL, 10}, {cO, 10}, {cUpper, 11}}, kNo},
    {kYes, {{cK3, kYes}, {cS, kYes}, {cCL, 6}, {cQ, 6}, {cM4, 6}}, kNo},
    {kYes, {{cQ, 7}, {cM48, 8}}, kNo},
    {kNo, {{cLower, kNo}}, kYes},
    {kYes, {{cS, kYes}, {cCL, 9}, {cM3, 9}, {cM4, 9}}, kNo},
    {kNo, {{cUpper, 11}}, kNo},
    {kYes, {{cUpper, kNo}}, kYes},
};

// Whether class c takes the input at m; `next` receives the position after what it takes.
bool takes(RuleState* s, int c, SyncMark* m, bool mandarin, SyncMark** next)
{
    TokenNode* t = inpAfter(s, m);
    // With no token no class fits and next stays unset. Otherwise next is set past that one token,
    // which is right for every single-token class; only M48 and M49 overwrite it with the end of a
    // longer match.
    if (!t) return false;
    *next = tokenNextMark(t);
    auto lit1 = [t](int k) { return matchesLiteral(kInp, t, k); };
    switch (c) {
    case cK10: return lit1(lit::K10);
    case cM2: return lit1(lit::M2);
    case cQ: return lit1(lit::K10) || lit1(lit::M2);
    case cF: return lit1(lit::M9) || lit1(lit::M7);
    case cG: return lit1(lit::M8) || lit1(lit::K4);
    case cK3: return lit1(lit::K3);
    case cS: return lit1(lit::separator_literal);
    case cCL: return lit1(lit::M1) || lit1(lit::K11);
    case cM3: return lit1(lit::M3);
    case cM4: return lit1(lit::M4);
    // M6 counts as an opening mark in Mandarin only, matching the M6 and M4 pair in
    // text_literal_choice.
    case cO: return lit1(lit::K9) || lit1(lit::M5) || (mandarin && lit1(lit::M6));
    case cLower: return isLetter(t) && letCase(t) == kCaseLower;
    case cUpper: return isLetter(t) && letCase(t) == kCaseUpper;
    case cM48:
        // matchLit returns the position after the whole literal, so the walk resumes behind all of
        // it and not after its first token.
        if (SyncMark* after = matchLit(s, m, lit::M48)) {
            *next = after;
            return true;
        }
        return false;
    case cM49: {
        SyncMark* after = matchLit(s, m, lit::M49);
        // Where the input ends right after the first token, M49 is refused. A stop that closes the
        // input is therefore read by the K3 move of state 0, which leads to a state whose end
        // outcome is yes.
        if (!after || atInputEnd(s, afterInp(s, m))) return false;
        // The romanizer writes the one blank before a word as blanks and the word's annotation
        // ("etc.  `gFu.3_The"): the literal takes them all. A second blank without an annotation is
        // the two-blank literal's, after the stop alone.
        if (SyncMark* word = overWordAnnotation(
                s, skipRun(s, after, [](TokenNode* b) { return matchesLiteral(kInp, b, lit::separator_literal); }),
                "g"))
            after = word;
        else if (matchesLiteral(kInp, inpAfter(s, after), lit::separator_literal))
            return false;
        *next = after;
        return true;
    }
    default: return false;
    }
}

// The further condition of the M49 pattern's "yes" in English: letters after the upper-case letter that
// end at a boundary, the whole word an entry of word list 2.
bool m49WordListed(RuleState* s, SyncMark* upper)
{
    // The span must hold at least one letter after the upper-case one, so a lone capital is
    // refused before the list is asked. For "Smith" the skip starts behind S and ends behind h,
    // and the list is given the span from S to h.
    SyncMark* end = skipRun(s, afterInp(s, upper), [](TokenNode* t) { return isLetter(t); });
    if (end == afterInp(s, upper) || !boundaryAt(s, end)) return false;
    return spanInWordList(s, upper, end, kWordList2);
}

// One walk of the automaton from p. With `m49` false the M49 transition is not taken. `refused` is set when
// the walk took M49 and ended without a sentence end by the tables alone (not by M49's further condition);
// `took` when it took M49.
bool sentenceEndWalk(RuleState* s, SyncMark* p, bool m49, bool* refused, bool* took = nullptr)
{
    const bool mandarin = isMandarin(s);
    const StateRow* rows = mandarin ? kMandarin : kEnglish;
    // The row entered by the upper-case letter after M49: 11 in kMandarin, 15 in kEnglish. It must
    // follow any renumbering of the tables, or the position of that letter is no longer recorded.
    const int m49Final = mandarin ? 11 : 15;
    // Both variables are read once before the walk and used only in finish, to decide whether a
    // yes reached through M49 needs more proof.
    const std::int16_t segmentKind = getShort(s, dsv::segment_kind);
    const std::int16_t table19 = getShort(s, dsv::table19_state);
    bool viaM49 = false;
    SyncMark* upper = nullptr;
    int state = 0;
    SyncMark* m = p;
    // Turns a table outcome into the answer. Without M49 the outcome stands as it is. A yes
    // through M49 must pass the language's further condition, and if that fails refused is left as
    // the caller set it, so callers have to start it at false.
    auto finish = [&](int outcome) {
        if (took) *took = viaM49;
        if (outcome != kYes || !viaM49) {
            *refused = viaM49;
            return outcome == kYes;
        }
        // In Mandarin a yes through M49 stands unless table19_state is 1; no word list is asked.
        if (mandarin) return table19 != 1;
        // For "Dr. Smith" M49 leads to state 11, S to state 15, and m, not being upper case, gives
        // yes. With segment_kind 2 or table19_state 1 that yes holds only if "Smith" is in word
        // list 2; otherwise it holds at once.
        if (segmentKind == 2 || table19 == 1) return upper && m49WordListed(s, upper);
        return true;
    };
    // Every move taken advances m by at least one token, so the walk ends by itself on finite
    // input; the cap bounds very long runs of marks. Reaching it answers false and leaves refused
    // and took unwritten.
    for (int steps = 0; steps < 4096; ++steps) {
        // Input that runs out is no token, so the row's own end outcome decides, not its others
        // value.
        if (atInputEnd(s, m) || !inpAfter(s, m)) return finish(rows[state].end);
        int outcome = rows[state].others;
        SyncMark* next = nullptr;
        for (const Transition& tr : rows[state].moves) {
            if (tr.cls == 0 && tr.to == 0) break;
            // Skipping M49 lets the same stop reach the K3 move listed after it, which is how the
            // second reading in sentenceEndAt comes about.
            if (tr.cls == cM49 && !m49) continue;
            SyncMark* after = nullptr;
            if (!takes(s, tr.cls, m, mandarin, &after)) continue;
            outcome = tr.to;
            next = after;
            if (tr.cls == cM49) viaM49 = true;
            // Remembers where the capital stands, because m49WordListed needs the start of the
            // word and m will have moved on by the time finish runs.
            if (tr.cls == cUpper && tr.to == m49Final) upper = m;
            break;
        }
        // A negative value is an outcome and not a row number, so it must be caught before it is
        // used as an index.
        if (outcome < 0) return finish(outcome);
        state = outcome;
        m = next;
    }
    return false;
}

// The tables allow two readings of a full stop and its blank in state 0: M49, or the stop alone. M49 is
// tried first; where it leads to no sentence end by the tables ("no. 5"), the stop alone is read. Where
// M49 reaches its "yes" the walk's answer stands, its further condition included ("Dr. Smith").
bool sentenceEndAt(RuleState* s, SyncMark* p)
{
    // For "no. 5" the first walk goes by M49 to state 11, where 5 fits no move, and ends refused.
    // The second walk then takes the stop by K3 to state 4 and judges what follows from there.
    bool refused = false;
    if (sentenceEndWalk(s, p, true, &refused)) return true;
    return refused && sentenceEndWalk(s, p, false, &refused);
}

}  // namespace

// True only when the first reading, the one with M49 allowed, both took M49 and ended in yes.
// Unlike sentenceEndAt it never falls back to the stop alone, so a sentence end found by another
// path gives false.
bool tts::program::text::sentenceOpensAfterStop(RuleState* s, SyncMark* p)
{
    bool refused = false, took = false;
    return sentenceEndWalk(s, p, true, &refused, &took) && took;
}

namespace {}  // namespace

// Succeeds where a word can end: at a separator, the end of input, punctuation or one of the
// listed literals. K11 alone decides nothing and is stepped over, and the test is repeated behind
// it. The caller's pointer is not moved.
int text_char_test(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        SyncMark* m = markOf(p);
        // In English, K11 followed by K20 or K21 is passed as one unit, so the test is made on
        // what comes after the pair.
        if (isEnglish(s) && litAt(s, m, lit::K11)) {
            SyncMark* after = afterInp(s, m);
            if (anyLitAt(s, after, {lit::K20, lit::K21})) m = afterInp(s, after);
        }
        // Each further round has stepped over one K11; a run of 64 of them is given up as a
        // failure.
        for (int depth = 0; depth < 64; ++depth) {
            if (separatorAt(s, m) || atInputEnd(s, m) || isPunct(inpAfter(s, m))) return int{kRuleSuccess};
            // K9 is in the list but counts only when K10 follows it directly; K9 before anything
            // else goes on to the tests below and fails there.
            if (anyLitAt(s, m,
                         {lit::K10, lit::K9, lit::M2, lit::M17, lit::K5, lit::M18, lit::M19, lit::K7, lit::M20,
                          lit::M21, lit::K1, lit::M15, lit::M26, lit::M25, lit::M1, lit::M3, lit::M27, lit::M28,
                          lit::M24}) &&
                (!litAt(s, m, lit::K9) || litAt(s, afterInp(s, m), lit::K10)))
                return int{kRuleSuccess};
            if (isMandarin(s) && litAt(s, m, lit::M4)) return int{kRuleSuccess};
            if (!litAt(s, m, lit::K11)) return int{kRuleFailed};
            m = afterInp(s, m);
        }
        return int{kRuleFailed};
    });
}

// The counterpart of text_char_test on the left side: steps back over opening marks, then wants
// the phase start or a separator. The caller's pointer is not moved.
int word_start_test(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        SyncMark* m = markOf(p);
        // These literals count only directly before the position. They are not looked for again
        // after the loop, so one that stands in front of an opening mark does not make a word
        // start.
        if (anyLitBefore(m, {lit::K5, lit::K1, lit::M15, lit::M26, lit::M25})) return int{kRuleSuccess};
        const bool mandarin = isMandarin(s);
        while (TokenNode* t = inpBefore(m)) {
            bool opening = false;
            for (int k : {lit::K9, lit::phonetic_marker, lit::M16, lit::M1, lit::K11, lit::M5})
                opening = opening || matchesLiteral(kInp, t, k);
            opening = opening || (mandarin && matchesLiteral(kInp, t, lit::M6));
            if (!opening) break;
            m = tokenPrevMark(t);
        }
        if (coincide(s, m, at(s, tpv::phase_start), kInp) || litBefore(m, lit::separator_literal))
            return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

// Moves p itself forward and succeeds even when there was nothing to skip, so the result says
// nothing about whether p moved.
int closing_literals_skip(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        store(s, p, skipClosing(s, markOf(p), false));
        return int{kRuleSuccess};
    });
}

// As closing_literals_skip, but punctuation mixed in with the closing literals is passed too.
// text_pointer_order_test relies on this to find the char_count boundary behind both.
int closing_marks_skip(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        store(s, p, skipClosing(s, markOf(p), true));
        return int{kRuleSuccess};
    });
}

// Fills the two counts that word_pass_trigger compares with the threshold: n for what is pending
// up to a, m for what lies from a to the next char_count mark found forward from b.
int span_pending_counts(RuleState* state, RulePtr a, RulePtr b, RulePtr n, RulePtr m)
{
    return runRule(state, [=](RuleState* s) {
        // The carried value must be stored first, since the call below is given the same n to add
        // to.
        storeShortArg(s, n, getShort(s, tsv::carried_chars));
        input_span_count_add(s, pvar(s, tpv::count_start), a, n);
        Locals<1> q(s);
        q[0]->value.pointer = nearestMark(s, markOf(b), kCharCount, false);
        input_span_count(s, a, q[0], m);
        chars_since_position(s, q[0], m);
        return int{kRuleSuccess};
    });
}

// Raises word_pass_now once n and m together reach the threshold, and pulls b back to l2 so that
// the caller's span ends at the character just handled. With a threshold of 40, n at 15 and m at
// 25 trigger it; 15 and 24 do not.
int word_pass_trigger(RuleState* state, RulePtr l1, RulePtr l2, RulePtr b, RulePtr n, RulePtr m)
{
    return runRule(state, [=](RuleState* s) {
        input_span_count_add(s, l1, l2, n);
        if (n->half + m->half >= getShort(s, tsv::word_pass_threshold)) {
            setShort(s, dsv::word_pass_now, 1);
            store(s, b, markOf(l2));
        }
        return int{kRuleSuccess};
    });
}

// Puts the J3 list before p unless a word can already end there, in which case it fails and
// changes nothing.
int word_break_insert(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        if (text_char_test(s, p) == kRuleSuccess) return int{kRuleFailed};
        putListBefore(s, p, lit::J3);
        return int{kRuleSuccess};
    });
}

// Walks the span from a to b one input token at a time, running the word lists and the trigger on
// each. The trigger can move b back, so a caller must read b again afterwards instead of keeping
// its old end.
int text_table_check(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        TypedValue n{kTypeShort, 0, {}}, m{kTypeShort, 0, {}};
        span_pending_counts(s, a, b, &n, &m);
        Locals<3> l(s);
        l[0]->value.pointer = overMarks(s, markOf(a), kInp);
        l[2]->value.pointer = overMarks(s, markOf(b), kInp);
        // The end is compared by coincidence on the input stream, not by pointer, as several marks
        // can stand at one position. The loop also stops when no token follows or after 4096
        // steps.
        for (int steps = 0; steps < 4096 && !coincide(s, l[0]->value.pointer, l[2]->value.pointer, kInp); ++steps) {
            SyncMark* next = afterInp(s, l[0]->value.pointer);
            if (!next) break;
            l[1]->value.pointer = next;
            word_lists_by_language_2(s, l[0], l[1]);
            // The token just passed leaves m before the trigger is given its span to count into n,
            // so it is not in both terms of the sum.
            rtStoreConst(s, &m, static_cast<std::int16_t>(m.half - 1));
            word_pass_trigger(s, l[0], l[1], b, &n, &m);
            if (getShort(s, dsv::word_pass_now) == 1) break;
            l[0]->value.pointer = overMarks(s, l[1]->value.pointer, kInp);
        }
        // The kind must be read before it is overwritten with 2 at the end of this method.
        const std::int16_t kind = getShort(s, dsv::segment_kind);
        // No break is inserted when the word pass was triggered, since b was then pulled back, nor
        // for a segment of kind 3.
        if (getShort(s, dsv::word_pass_now) != 1 && kind != 3) {
            SyncMark* end = markOf(b);
            TokenNode* next = inpAfter(s, end);
            const bool quiet = separatorAt(s, end) || atInputEnd(s, end) || isPunct(next);
            // After a segment of kind 1 a following letter is left joined to it; any other kind
            // gets the break there.
            if (!quiet && !(kind == 1 && isLetter(next))) word_break_insert(s, b);
        }
        // Set on every path. sentenceEndWalk reads this value, and with 2 an English yes through
        // M49 must also pass word list 2.
        setShort(s, dsv::segment_kind, 2);
        return int{kRuleSuccess};
    });
}

int text_literal_table(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) { return sentenceEndAt(s, markOf(p)) ? kRuleSuccess : kRuleFailed; });
}

// Tests whether the span from a to b is enclosed by a matching pair: the opener directly before a
// and its closer at b. K11 and M1 serve as their own closers, so a mixed pair such as K11 and M1
// fails.
int text_literal_choice(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* am = markOf(a);
        SyncMark* bm = markOf(b);
        struct Pair {
            int before, at;
        } pairs[] = {{lit::K11, lit::K11}, {lit::M1, lit::M1}, {lit::M5, lit::M3}, {lit::M6, lit::M4}};
        for (const Pair& pr : pairs) {
            if (pr.before == lit::M6 && !isMandarin(s)) continue;
            if (litBefore(am, pr.before) && litAt(s, bm, pr.at)) return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

// Wants exactly one K1 at b: a second one behind it fails, and so does a K1 directly before a.
int text_literal_pair(RuleState* state, RulePtr a, RulePtr b)
{
    return runRule(state, [a, b](RuleState* s) {
        SyncMark* bm = markOf(b);
        if (!litAt(s, bm, lit::K1) || litAt(s, afterInp(s, bm), lit::K1) || litBefore(markOf(a), lit::K1))
            return int{kRuleFailed};
        return int{kRuleSuccess};
    });
}

// The same single K1 test as in text_literal_pair, without the look to the left.
int text_match_after_pointer(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        SyncMark* m = markOf(p);
        return litAt(s, m, lit::K1) && !litAt(s, afterInp(s, m), lit::K1) ? kRuleSuccess : kRuleFailed;
    });
}

// K3 at p is accepted if M23 follows it or if a sentence end is read from K3 itself; the automaton
// is walked only when M23 does not match.
int text_match_at_pointer(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        SyncMark* m = markOf(p);
        if (!litAt(s, m, lit::K3)) return int{kRuleFailed};
        if (matchLit(s, afterInp(s, m), lit::M23) || sentenceEndAt(s, m)) return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

namespace {
// The position before a digit at m, directly or after K3 and separators; none otherwise.
SyncMark* digitAfterDot(RuleState* s, SyncMark* m, bool direct)
{
    // With direct set, a digit at m needs no K3 before it and m itself is the answer.
    if (direct && isDigit(inpAfter(s, m))) return m;
    if (!litAt(s, m, lit::K3)) return nullptr;
    SyncMark* x =
        skipRun(s, afterInp(s, m), [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
    // For K3, two separators and 5, x is the position between the last separator and the 5. With
    // no separator it is the position right after K3.
    return isDigit(inpAfter(s, x)) ? x : nullptr;
}
}  // namespace

// q receives the position before the digit and is written only on success.
int text_letter_test_a(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [p, q](RuleState* s) {
        SyncMark* x = digitAfterDot(s, markOf(p), true);
        if (!x) return int{kRuleFailed};
        store(s, q, x);
        return int{kRuleSuccess};
    });
}

// Here K3 is required: a digit standing directly at p fails, and the position found is not handed
// back.
int text_letter_test_b(RuleState* state, RulePtr p)
{
    return runRule(state,
                   [p](RuleState* s) { return digitAfterDot(s, markOf(p), false) ? kRuleSuccess : kRuleFailed; });
}

namespace {
SyncMark* overSeparators(RuleState* s, SyncMark* m)
{
    return skipRun(s, m, [](TokenNode* t) { return matchesLiteral(kInp, t, lit::separator_literal); });
}
}  // namespace

// Always succeeds. The end is the next blank or the end of the input, so with nothing left after
// the separators b and e are the same position.
int text_word_span(RuleState* state, RulePtr a, RulePtr b, RulePtr e)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* start = overSeparators(s, markOf(a));
        store(s, b, start);
        store(s, e, skipRun(s, start, [](TokenNode* t) { return nameCode(t) != inp::blank; }));
        return int{kRuleSuccess};
    });
}

// A stricter text_word_span: letters and apostrophes only, ending at a boundary. b and e are left
// alone on failure.
int text_letter_word_span(RuleState* state, RulePtr a, RulePtr b, RulePtr e)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* start = overSeparators(s, markOf(a));
        SyncMark* end = skipRun(s, start, [](TokenNode* t) { return isLetter(t) || nameCode(t) == inp::apostrophe; });
        // The first token must be a letter, as the run also takes apostrophes: "don't" is
        // accepted, "'tis" is not.
        if (end == start || isLetter(inpAfter(s, start)) == false || !boundaryAt(s, end)) return int{kRuleFailed};
        store(s, b, start);
        store(s, e, end);
        return int{kRuleSuccess};
    });
}

namespace {
// The word before P: its end mark (P moved back to the nearest word mark and over consecutive ones) and
// its start; false when there is none.
bool wordBefore(RuleState* s, SyncMark* p, SyncMark** start, SyncMark** end)
{
    // Backing over coincident word marks reaches the one that directly follows the word token, so
    // that tokenBefore can find it.
    SyncMark* w = backOverMarks(nearestMark(s, p, kWord, true), kWord);
    TokenNode* t = tokenBefore(w, kWord);
    if (!w || !t) return false;
    *end = w;
    *start = tokenPrevMark(t);
    return true;
}
}  // namespace

// Gives the word before p, but fails when its end mark passes the intonation phrase stream, so the
// search does not reach across a phrase boundary.
int text_scan_to_pointer(RuleState* state, RulePtr start, RulePtr end, RulePtr p)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark *ws = nullptr, *we = nullptr;
        if (!wordBefore(s, markOf(p), &ws, &we) || markPasses(we, kIntonPhr)) return int{kRuleFailed};
        store(s, start, ws);
        store(s, end, we);
        return int{kRuleSuccess};
    });
}

// Differs from text_scan_to_pointer in the boundary test: here it takes a phrase token ending at
// the word's end mark to fail, not merely a mark that passes that stream.
int text_prev_word_span(RuleState* state, RulePtr start, RulePtr end, RulePtr p)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark *ws = nullptr, *we = nullptr;
        if (!wordBefore(s, markOf(p), &ws, &we) || tokenBefore(we, kIntonPhr)) return int{kRuleFailed};
        store(s, start, ws);
        store(s, end, we);
        return int{kRuleSuccess};
    });
}

int prev_word_list5_test(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        SyncMark *ws = nullptr, *we = nullptr;
        if (!wordBefore(s, markOf(p), &ws, &we) || markPasses(we, kIntonPhr)) return int{kRuleFailed};
        // The list is asked in English only; in Mandarin a previous word with no phrase boundary
        // at its end is enough.
        if (isEnglish(s) && !spanInWordList(s, ws, we, kWordList5)) return int{kRuleFailed};
        return int{kRuleSuccess};
    });
}

// Fails only when pp_flag is 0. Otherwise it succeeds whether or not it removes a boundary, and
// always sets prev_word_1_end, so it is an action as much as a test.
int text_window_test(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        if (getShort(s, asv::pp_flag) == 0) return int{kRuleFailed};
        SyncMark* w = nearestMark(s, markOf(p), kWord, true);
        place(s, pv::prev_word_1_end, w);
        // Nothing can be removed when there is no word mark, when it carries no phrase boundary,
        // or when it stands at the phase start.
        if (!w || !markPasses(w, kIntonPhr) || coincide(s, w, at(s, tpv::phase_start), kInp)) return int{kRuleSuccess};
        // The only phrase boundary since the phase start: nothing before it to step over.
        SyncMark* before = nearestMark(s, beforeInp(w) ? beforeInp(w) : w, kIntonPhr, true);
        // Another phrase boundary between the phase start and w keeps w in the stream. With
        // boundaries at the phase start and at w alone, the one at w is taken out.
        if (before && before != w && !coincide(s, before, at(s, tpv::phase_start), kInp)) return int{kRuleSuccess};
        TypedValue left{kTypePointer, 0, {}};
        left.value.pointer = w;
        // The removal works on the left pointer, so that has to be set to w first.
        rtSetLeftPointer(s, &left);
        rtRemoveStreamAtLeft(s, kIntonPhr);
        return int{kRuleSuccess};
    });
}

int text_pointer_window_test(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        // Starts from the first of the coincident char_count marks, so the forward search can also
        // find a word mark at p itself; the test below then rejects that one.
        SyncMark* q = nearestMark(s, backOverMarks(markOf(p), kCharCount), kWord, false);
        if (!q || !tokenAfter(overMarks(s, q, kWord), kWord) || coincide(s, q, markOf(p), kInp))
            return int{kRuleFailed};
        return int{kRuleSuccess};
    });
}

// Splits the char_count token that spans position in two. The right part keeps the old name value
// and the left part gets it less the count from position to the token's end: a token of 20 with 6
// counted behind position becomes 14 and 20.
int text_insert_char_count(RuleState* state, RulePtr position)
{
    return runRule(state, [position](RuleState* s) {
        SyncMark* p = markOf(position);
        SyncMark* a = markPasses(p, kCharCount) ? p : nearestMark(s, p, kCharCount, true);
        SyncMark* b = nearestMark(s, p, kCharCount, false);
        // A position already on a char_count mark is a boundary, and without a mark on both sides
        // there is no token to split; both cases succeed with nothing changed.
        if (!a || !b || a == p) return int{kRuleSuccess};
        TokenNode* t = tokenAfter(overMarks(s, a, kCharCount), kCharCount);
        if (!t) return int{kRuleSuccess};
        TokenVariable<kMaxTokenLength> whole{}, first{};
        whole.head.type = kCharCount;
        first.head.type = kCharCount;
        std::memcpy(rtTypedValueData(whole.tv()), rtTokenData(t), kTokenLength[kCharCount]);
        Locals<3> l(s);
        l[0]->value.pointer = a;
        l[1]->value.pointer = p;
        l[2]->value.pointer = b;
        TypedValue n{kTypeShort, 0, {}};
        input_span_count(s, l[1], l[2], &n);
        rtSetWindow(s, l[0], l[2]);
        rtDeleteInWindow(s, kCharCount, 0);
        // The position must pass the char_count stream before it can bound the two windows filled
        // below.
        if (!markPasses(l[1]->value.pointer, kCharCount)) rtLinkMarkIntoStream(s, l[1]->value.pointer, kCharCount);
        rtMakeToken(s, first.tv(), tokenField(kCharCount, t, field::name) - n.half);
        rtSetWindow(s, l[0], l[1]);
        if (rtPutTokenInWindow(s, kCharCount, first.tv(), 0) != kRuleSuccess) rtAbort(s);
        rtSetWindow(s, l[1], l[2]);
        if (rtPutTokenInWindow(s, kCharCount, whole.tv(), 0) != kRuleSuccess) rtAbort(s);
        return int{kRuleSuccess};
    });
}

// At a separator or the end of input no new mark is made, but word_pass_state is set to 1 in
// either case.
int word_boundary_mark(RuleState* state, RulePtr p)
{
    return runRule(state, [p](RuleState* s) {
        SyncMark* m = markOf(p);
        if (!separatorAt(s, m) && !atInputEnd(s, m)) {
            Locals<1> l(s);
            newMarkAfter(s, p, l[0]);
        }
        setShort(s, dsv::word_pass_state, 1);
        return int{kRuleSuccess};
    });
}

// Inserts one pause phone directly before p, between two new marks, leaving p behind it. A null
// duration gives 0.
int text_insert_phone(RuleState* state, RulePtr p, RulePtr duration)
{
    return runRule(state, [p, duration](RuleState* s) {
        Locals<2> l(s);
        // The order counts: the second mark also goes directly before p and so lands after the
        // first, which makes l[0] the left edge and l[1] the right edge of the window.
        newMarkBefore(s, p, l[0]);
        newMarkBefore(s, p, l[1]);
        TokenVariable<kMaxTokenLength> phone{};
        phone.head.type = kPhone;
        rtMakeToken(s, phone.tv(), kPausePhone);
        const std::int16_t d = duration ? duration->half : 0;
        ruleStreamTable[kPhone].fieldCopy[field::phone::duration](rtTypedValueData(phone.tv()), &d);
        rtSetWindow(s, l[0], l[1]);
        if (rtPutTokenInWindow(s, kPhone, phone.tv(), 0) != kRuleSuccess) rtAbort(s);
        return int{kRuleSuccess};
    });
}
