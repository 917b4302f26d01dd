// User-dictionary words, the phonetic-input opener and its fallback, and spans read under a text mode: the
// alternatives of text_analysis that take whole spans before the character rules see them.
#include "tts/program/rule_authoring.h"
#include "analysis_driver.h"
#include "annotations.h"
#include "input_rules.h"
#include "text_rules.h"

using namespace tts::program;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// Rules that take a whole span starting at x. Those with a y store the span's end there; the
// dictionary and name rules rewrite the text and record where they stopped in dpv::held_position.
// asv::text_mode links them: text_type_rule acts only when it is non-zero, text_name_type_test
// only when it is zero, and phonetic_fallback sets it to 2 for the length of one read.
// text_phonetic_input tries its readings in a fixed order and ends in that fallback.
constexpr int kWordsReadAfterADot = 1;

// The first position from m at which a separator follows or the input ends; with `stopAtPunct` also one at
// which punctuation follows.
SyncMark* spanEnd(RuleState* s, SyncMark* m, bool stopAtPunct)
{
    // The bound caps a span at 4096 tokens; a longer one is cut at the mark reached, not rejected.
    for (int n = 0; n < 4096; ++n) {
        // Tested before a token is passed, so a start that already lies at a separator or at the
        // input end returns m itself, an empty span.
        if (atInputEnd(s, m) || separatorAt(s, m)) return m;
        TokenNode* t = inpAfter(s, m);
        if (!t || (stopAtPunct && isPunct(t))) return m;
        m = tokenNextMark(t);
    }
    return m;
}

}  // namespace

int text_read_to_separator(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        // y has to be stored first, since the table check takes the span from x to y. The rule
        // succeeds even when that span is empty.
        store(s, y, spanEnd(s, markOf(x), false));
        text_table_check(s, x, y);
        return int{kRuleSuccess};
    });
}

int span_to_break(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* end = spanEnd(s, markOf(x), false);
        // Drops at most one punctuation token from the end: a word followed by two of them keeps
        // the first. A span that is a single punctuation token stays whole, as dropping it would
        // leave nothing between x and y.
        if (TokenNode* t = inpBefore(end); isPunct(t) && !coincide(s, tokenPrevMark(t), markOf(x), kInp))
            end = tokenPrevMark(t);
        store(s, y, end);
        table_check_mode2(s, x, y);
        return int{kRuleSuccess};
    });
}

int phonetic_fallback(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        // Mode 2 holds only while the span is read. Afterwards the mode becomes 0, not the value
        // it had before the call.
        setShort(s, asv::text_mode, 2);
        text_read_to_separator(s, x, y);
        setShort(s, asv::text_mode, 0);
        return int{kRuleSuccess};
    });
}

int escaped_opener_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        TokenNode* t = inpAfter(s, markOf(x));
        // The afterslash field tells an escaped opener from a real one. An escaped opener is taken
        // as ordinary text together with what follows it, up to the break.
        if (!matchesLiteral(kInp, t, lit::phonetic_opener) ||
            tokenField(kInp, t, field::inp::afterslash) != kAfterslashYes)
            return int{kRuleFailed};
        span_to_break(s, x, y);
        return int{kRuleSuccess};
    });
}

// Fails only when no opener stands at x; after that each path succeeds. The order matters: an
// escaped opener must be ruled out before a doubled opener or the marker is looked for, and the
// fallback comes last because it accepts whatever follows.
int text_phonetic_input(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        SyncMark* b = matchLit(s, markOf(x), lit::phonetic_opener);
        if (!b) return int{kRuleFailed};
        store(s, y, b);
        if (escaped_opener_rule(s, x, y) == kRuleSuccess) return int{kRuleSuccess};
        if (SyncMark* twice = matchLit(s, b, lit::phonetic_opener)) {
            store(s, y, twice);
            return int{kRuleSuccess};
        }
        if (SyncMark* marker = matchLit(s, b, lit::phonetic_marker)) {
            Locals<1> e(s);
            // The local starts behind the marker, and y takes the position it holds after the
            // call. If the phones are not accepted, segment_kind is left alone and the fallback
            // reads again from x, opener included.
            e[0]->value.pointer = marker;
            TypedValue mode{kTypeShort, 0, {}};
            if (phonetic_input_phones(s, x, e[0], &mode) == kRuleSuccess) {
                store(s, y, e[0]->value.pointer);
                setShort(s, dsv::segment_kind, 1);
                return int{kRuleSuccess};
            }
        }
        phonetic_fallback(s, x, y);
        return int{kRuleSuccess};
    });
}

int text_type_rule(RuleState* state, RulePtr x, RulePtr y)
{
    return runRule(state, [x, y](RuleState* s) {
        const std::int16_t mode = getShort(s, asv::text_mode);
        if (mode == 0) return int{kRuleFailed};
        if (mode == 2) {
            text_read_to_separator(s, x, y);
            return int{kRuleSuccess};
        }
        // Modes other than 0 and 2 stop at punctuation as well as at separators, so a start at
        // punctuation gives an empty span. That fails before y is written.
        SyncMark* end = spanEnd(s, markOf(x), true);
        if (coincide(s, end, markOf(x), kInp)) return int{kRuleFailed};
        store(s, y, end);
        text_table_check(s, x, y);
        return int{kRuleSuccess};
    });
}

// Looks up the longest candidate first and then shortens it from the right, token by token, trying
// a lookup only where boundaryAt holds. For "ab-cd" the whole is tried first, and "ab" only if
// there is a boundary behind it.
int text_userdict_words(RuleState* state, RulePtr x)
{
    return runRule(state, [x](RuleState* s) {
        // Runs only while no position is held. A successful replacement places one, so the rule
        // fails from then on until the position is reset.
        if (at(s, dpv::held_position) != at(s, tpv::null_position)) return int{kRuleFailed};
        SyncMark* xm = markOf(x);
        TokenNode* first = inpAfter(s, xm);
        if (!first || nameCode(first) == inp::blank) return int{kRuleFailed};
        // The word: the run of non-blanks, less the punctuation that ends it.
        SyncMark* e = skipRun(s, xm, [](TokenNode* t) { return nameCode(t) != inp::blank; });
        while (isPunct(inpBefore(e)) && !coincide(s, e, xm, kInp)) e = beforeInp(e);
        if (coincide(s, e, xm, kInp)) return int{kRuleFailed};
        Locals<1> p(s);
        p[0]->value.pointer = e;
        const bool mandarin = isMandarin(s);
        for (int n = 0; n < 512; ++n) {
            SyncMark* pm = p[0]->value.pointer;
            if (coincide(s, pm, xm, kInp)) return int{kRuleFailed};
            // A candidate ending in punctuation is not looked up; the position just moves in front
            // of that token. The step still counts towards the 512 passes.
            if (isPunct(inpBefore(pm))) {
                p[0]->value.pointer = beforeInp(pm);
                continue;
            }
            if (boundaryAt(s, pm)) {
                SyncMark* q = pm;
                // Moves q left over closing marks, so that the key is looked up without them while
                // p keeps its place for the next, shorter candidate. M4 counts as closing only in
                // Mandarin. A null token matches no literal and ends the loop.
                for (;;) {
                    TokenNode* t = inpBefore(q);
                    bool closing = false;
                    for (int k : {lit::K10, lit::M2, lit::M1, lit::K11, lit::M3})
                        closing = closing || matchesLiteral(kInp, t, k);
                    closing = closing || (mandarin && matchesLiteral(kInp, t, lit::M4));
                    if (!closing) break;
                    q = tokenPrevMark(t);
                }
                if (coincide(s, q, xm, kInp)) return int{kRuleFailed};
                Locals<1> key(s);
                key[0]->value.pointer = q;
                // userdict_replace: the engine user dictionary, else the language's keyed table.
                rtSetWindow(s, x, key[0]);
                // The language's table is consulted only when the dictionary has no entry, so the
                // user's entry wins. The dictionary works on the window set just before; the table
                // rule is given the two ends directly.
                if (rtDictReplace(s, svar(s, sv::dict_volume_a)) == 0 ||
                    word_lists_by_language_1(s, x, key[0]) == kRuleSuccess) {
                    // The held position is the key's end, so closing marks and punctuation
                    // stripped from the word lie beyond it and are left for later reading.
                    place(s, dpv::held_position, key[0]->value.pointer);
                    return int{kRuleSuccess};
                }
            }
            p[0]->value.pointer = beforeInp(p[0]->value.pointer);
            if (!p[0]->value.pointer) return int{kRuleFailed};
        }
        return int{kRuleFailed};
    });
}

int text_name_type_test(RuleState* state, RulePtr x)
{
    return runRule(state, [x](RuleState* s) {
        if (getShort(s, asv::text_mode) != 0) return int{kRuleFailed};
        SyncMark* xm = markOf(x);
        // A preceding M10 is enough for a word start. Otherwise the marks at this one position are
        // searched, from the leftmost forward, for one that passes kWord; the walk stops at the
        // first node that is not a mark.
        bool wordStart = litBefore(xm, lit::M10);
        for (SyncMark* k = backOverMarks(xm, kInp); k && !wordStart;) {
            wordStart = markPasses(k, kWord);
            void* next = markForward(k, kInp);
            if (!next || !nodeIsMark(next)) break;
            k = asMark(next);
        }
        if (!wordStart) return int{kRuleFailed};
        SyncMark* b = matchLit(s, xm, lit::K3);
        if (!b) return int{kRuleFailed};
        // Three letters, or two, then a boundary; or M10.
        auto letterAt = [s](SyncMark* m) {
            // The apostrophe is excluded by name, so it cannot count as one of the two or three
            // letters.
            TokenNode* t = inpAfter(s, m);
            return isLetter(t) && nameCode(t) != inp::apostrophe ? tokenNextMark(t) : nullptr;
        };
        SyncMark *d = nullptr, *k = nullptr, *e = nullptr;
        SyncMark* l1 = letterAt(b);
        SyncMark* l2 = l1 ? letterAt(l1) : nullptr;
        SyncMark* l3 = l2 ? letterAt(l2) : nullptr;
        // Three letters are tested before two. After the opening literal, "pdf" sets d behind the
        // p and k behind the f, while "js" sets only k, behind the s. d therefore also records
        // that there is a middle letter.
        if (l3 && boundaryAt(s, l3)) {
            d = l1;
            k = l3;
        } else if (l2 && boundaryAt(s, l2)) {
            k = l2;
        } else if (SyncMark* m10 = matchLit(s, b, lit::M10)) {
            e = k = m10;
        } else {
            return int{kRuleFailed};
        }
        // Checked before the first write, so a failure in another language leaves the text as it
        // was.
        if (!isEnglish(s)) return int{kRuleFailed};
        Locals<4> l(s);  // B, K, D, E
        l[0]->value.pointer = b;
        l[1]->value.pointer = k;
        l[2]->value.pointer = d;
        l[3]->value.pointer = e;
        writeLit(s, x, l[0], lit::M12);
        // e is set only for the M10 form, where k is the same mark, so M11 is written over exactly
        // that literal.
        if (e) {
            writeLit(s, l[0], l[1], lit::M11);
        } else if (!spanInWordList(s, l[0]->value.pointer, l[1]->value.pointer, kWordsReadAfterADot)) {
            // A name that is not read as a word is spelled, as an upper-case acronym is: its letters' names,
            // each a word. In a name of three letters M13 ("`0 ") then makes the middle letter unstressed, as
            // in a spoken "dot P D F": the first letter keeps its stress and the last takes the main one.
            spellLetterNames(s, l[0]->value.pointer, l[1]->value.pointer);
            table_check_mode2(s, l[0], l[1]);
            if (d) putListBefore(s, l[2], lit::M13);
        }
        // Read from the local after the edits, not from the earlier k. While this position is
        // held, text_userdict_words fails.
        place(s, dpv::held_position, l[1]->value.pointer);
        return int{kRuleSuccess};
    });
}
