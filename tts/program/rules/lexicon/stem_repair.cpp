// Stem repair after a suffix split: the stripped letters get their suffix morph and phones, the span is cut
// back to the stem, and the stem's final letters are repaired (a dropped final e put back, a doubled final
// consonant undoubled, i turned back into y) before it is looked up again. Deciding about the final e also
// decides, through four small origin rules, whether the word is Spanish, Latin or Greek.
#include "affix_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::program::lex::lt;

namespace {

constexpr std::uint8_t kMorphSet[1] = {kMorph};

// Word lists: 362 Spanish words, 363 words ending in o or a that keep their -es or -s, 364 words never
// given back a final e nor split before s, 365 Greek stems, 366 Latin stems, 368 stems ending in a sibilant
// spelled with a final e, 370 exceptions among them, 374 and 375 Spanish words in -z, 376 stems kept as
// they are, 377 stems that take their e back at once, 382 and 383 doubled consonants kept, 384 stems in -i
// kept.
constexpr int kListSpanish = 362, kListOes = 363, kListNoRestore = 364, kListGreek = 365, kListLatin = 366,
              kListSibilantE = 368, kListSibilantKeep = 370, kListSpanishZ = 374, kListSpanishIz = 375,
              kListKeepStem = 376, kListRestoreE = 377, kListKeepDouble = 382, kListKeepPair = 383, kListKeepI = 384;
// The restored letter; the four-letter stems of statements 10 and 25; the three letters before a sibilant
// whose stems take the e back.
constexpr const char *kRestored = "e", *kFourKeep = "ault", *kFourRestore = "ienc", *kThreeBeforeQ = "eez";

SyncMark*& var(RuleState* s, int k) { return pointerValue(s, k); }
TypedValue* pref(RuleState* s, int k) { return pvar(s, k); }

// An -ed ending split off a stem that takes its e back gives the stem its own e: the ending becomes -d ("liked"
// like + d, "shared" share + d), so that no letter is written into the text ("likeed"), as a listed root with
// its e takes -d ("closed").
bool endingGivesE(RuleState* s)
{
    SyncMark* m = var(s, lpv::morph_end);
    TokenNode* suffix = morphAfter(m);
    if (!suffix || morphField(suffix, morph::field::name) != morph::suf) return false;
    SyncMark* end = pron::after(suffix);
    const SpanView ending(s, m, end);
    if (!ending.valid() || ending.text() != "ed") return false;
    TypedValue a = pointerValueOf(m), b = pointerValueOf(end), e = pointerValueOf(ending.mark(1));
    pron::declareLocal(s, &a);
    pron::declareLocal(s, &b);
    pron::declareLocal(s, &e);
    delete_phone_span(s, &a, &b);
    delete_morph_span(s, &a, &b);
    // The suffix is counted again as table 10 gives it its phones anew.
    setVar(s, lsv::suffix_count, static_cast<std::int16_t>(shortVar(s, lsv::suffix_count) - 1));
    if (lexicon_table_10(s, &e, &b) != kRuleSuccess) rtAbort(s);
    var(s, lpv::morph_end) = e.value.pointer;
    return true;
}

int restore(RuleState* s)
{
    if (!endingGivesE(s) && insertLettersBefore(s, var(s, lpv::morph_end), kRestored) != kRuleSuccess)
        return kRuleFailed;
    setVar(s, lsv::dict_lookup_armed, 1);
    return kRuleSuccess;
}

bool vowelOrY(const SpanView& v, int k) { return v.vow(k) || v.at(k) == 'y'; }

}  // namespace

int morph_split_apply(RuleState* state, RulePtr position)
{
    return runRule(state, [=](RuleState* s) {
        TypedValue p = pointerValueOf(markOf(position));
        pron::declareLocal(s, &p);
        lexicon_table_10(s, &p, pref(s, lpv::morph_end));
        var(s, lpv::morph_end) = p.value.pointer;
        setVar(s, lsv::dict_lookup_armed, 1);
        stem_repair_group(s);
        if (shortVar(s, lsv::lexicon_hit) == 0)
            lexicon_dict_lookup(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end));
        setVar(s, asv::restore_final_letter, 0);
        setVar(s, asv::undouble_candidate, 0);
        setVar(s, asv::replace_final_candidate, 0);
        setVar(s, lsv::skip_stem_check, 0);
        return int{kRuleSuccess};
    });
}

int stem_repair_group(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (shortVar(s, asv::restore_final_letter) > 0 && stem_final_letter_restore(s) == kRuleSuccess)
            return int{kRuleSuccess};
        if (lexicon_dict_lookup(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) == kRuleSuccess)
            return int{kRuleSuccess};
        if (shortVar(s, asv::undouble_candidate) == 1 && stem_undouble_consonant(s) == kRuleSuccess)
            return int{kRuleSuccess};
        if (shortVar(s, asv::replace_final_candidate) == 1 && stem_final_letter_replace(s) == kRuleSuccess)
            return int{kRuleSuccess};
        return int{kRuleFailed};
    });
}

int stem_final_letter_restore(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        if (shortVar(s, asv::restore_final_letter) == 2) return restore(s);
        SpanView v(s);
        if (!v.valid()) return int{kRuleFailed};
        const int n = v.size();
        auto ends = [&](const char* t) { return v.endsWith(t); };
        auto at = [&](int k, const char* t) { return v.before(k, t); };  // letters just before position k
        if (v.wholeInList(kListRestoreE)) return restore(s);
        if (lexicon_dict_lookup(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) == kRuleSuccess)
            return int{kRuleSuccess};
        if (v.wholeInList(kListKeepStem)) return int{kRuleFailed};
        if (wordValue(s, field::word::origin) != 0) return int{kRuleFailed};
        if (v.wholeInList(kListNoRestore)) return int{kRuleFailed};
        TypedValue S = pron::shortValueOf(0);
        // 7: -az, -ez, -iz.
        if (ends(a24)) {
            const int d = n - 1;
            const bool aOrE = at(d, a1) || at(d, a11);
            if (aOrE || at(d, a22)) {
                TypedValue A = pointerValueOf(aOrE ? v.mark(d - 1) : nullptr);
                TypedValue B = pointerValueOf(aOrE ? nullptr : v.mark(d - 1));
                TypedValue D = pointerValueOf(v.mark(d));
                TypedValue E = pointerValueOf(var(s, lpv::morph_end));
                for (TypedValue* x : {&A, &B, &D, &E}) pron::declareLocal(s, x);
                origin_spanish_test(s, &S, &A, &B, &D, &E, &E);
                return S.half == 1 ? int{kRuleFailed} : restore(s);
            }
        }
        // 8: -as, -os, -es.
        if (ends(a17) && (at(n - 1, a1) || at(n - 1, a25) || at(n - 1, a11))) {
            if (origin_spanish_list(s, &S, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) == kRuleSuccess)
                return int{kRuleFailed};
            if (at(n - 1, a11)) {
                TypedValue E = pointerValueOf(v.mark(n - 2));
                pron::declareLocal(s, &E);
                if (origin_classical_test(s, &S, pref(s, lpv::morph_start), &E, pref(s, lpv::morph_end)) ==
                    kRuleSuccess)
                    return int{kRuleFailed};
            }
            return restore(s);
        }
        // 9: a sibilant: ch, sh, ss, zz, x, z, and -us after another letter than a, o, e.
        {
            int g = -1, len = 0;
            if (ends(a7) && (at(n - 1, a3) || at(n - 1, a17)))
                len = 2;
            else if (ends(b27) || ends(b37))
                len = 2;
            else if (ends(a8) || ends(a21))
                len = 1;
            else if (ends(b29) && !(at(n - 2, a1) || at(n - 2, a25) || at(n - 2, a11))) {
                len = 2;
                g = n - 2;
            }
            if (len > 0 && n - len >= 1) {
                TypedValue G = pointerValueOf(g >= 0 ? v.mark(g) : nullptr);
                SyncMark* h = nullptr;
                if (TokenNode* t = pron::nextToken(var(s, lpv::morph_end), kInp)) h = pron::after(t);
                TypedValue H = pointerValueOf(h);
                pron::declareLocal(s, &G);
                pron::declareLocal(s, &H);
                stem_restore_check(s, &S, &G, pref(s, lpv::morph_end), &H);
                return S.half == 1 ? int{kRuleFailed} : restore(s);
            }
        }
        // 10: a stem of four letters.
        if (ends(kFourKeep) && n > 4) return int{kRuleFailed};
        if (ends(a11) && v.tailBegins(b10)) return restore(s);
        if (ends(c3)) return restore(s);
        if ((ends(a3) || ends(a6)) && v.tailBegins(b1)) return int{kRuleFailed};
        // 14: -al keeps, unless after an h that no c, p, t or s precedes.
        if (ends(b21)) {
            const bool goOn = at(n - 2, a7) && !(at(n - 3, a3) || at(n - 3, a14) || at(n - 3, a18) || at(n - 3, a17));
            if (!goOn) return int{kRuleSuccess};
        }
        // 15: unstressed endings (-er, -et, -el, -en, -it, -or, -our, -on) keep unless the stem is one syllable.
        if (ends(b8) || ((ends(a18) || ends(a10) || ends(a13)) && at(n - 1, a11)) || (ends(b32) && !at(n - 2, b23)) ||
            (ends(a16) && at(n - 1, a25)) || (ends(a16) && at(n - 1, a26) && at(n - 2, a25)) ||
            (ends(a13) && at(n - 1, a25))) {
            if (lexicon_letter_test(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) != kRuleSuccess)
                return int{kRuleSuccess};
        }
        if (ends(a17) && (at(n - 1, a10) || at(n - 1, a13) || at(n - 1, a14) || at(n - 1, a20) || at(n - 1, a16)))
            return restore(s);
        if (ends(b16) && !at(n - 2, a3) && v.vowelIn(0, n - 2)) return int{kRuleFailed};
        // 18: a closed syllable (consonant, vowel, consonant other than x, w, h), or -dge, -lge, -rge.
        {
            int k = -1;
            if (v.con(n - 1) && !ends("x") && !ends("w") && !ends("h"))
                k = n - 1;
            else if (ends(a6) && (at(n - 1, a4) || at(n - 1, a10) || at(n - 1, a16)))
                k = n - 2;
            if (k >= 2 && !v.con(k - 1) && v.con(k - 2)) return restore(s);
        }
        if ((ends(a17) || ends(b7) || ends(a6)) && v.vow(n - (ends(b7) ? 3 : 2))) return restore(s);
        if (ends(b5) &&
            (at(n - 2, a11) || at(n - 2, a1) || (at(n - 2, a26) && at(n - 3, a25)) || at(n - 2, a26) ||
             at(n - 2, a22))) {
            const int before = at(n - 2, a26) && at(n - 3, a25) ? n - 4 : n - 3;
            if (v.con(before - 1)) return restore(s);
        }
        if (ends(a3) || ends(a19) || (ends(a26) && v.con(n - 2)) || ends(c3)) return restore(s);
        if (v.con(n - 1) && (at(n - 1, a1) || at(n - 1, a22)) && at(n - 2, a26)) return restore(s);
        // 23: -ble, -dle, -fle, -gle, -kle, -ple, -tle, -zle after a vowel and consonants.
        if (ends(a10)) {
            for (const char* x : {a2, a3, a4, a5, a6, a9, a14, a17, a18, a19, a24}) {
                if (!at(n - 1, x)) continue;
                int k = n - 2;
                while (v.con(k - 1)) --k;
                if (k >= 1 && vowelOrY(v, k - 1)) return restore(s);
                break;
            }
        }
        if (ends(a6) && (at(n - 1, a4) || at(n - 1, a16)) && n == 3 && !v.con(0)) return restore(s);
        if (ends(kFourRestore)) return restore(s);
        return int{kRuleFailed};
    });
}

int stem_undouble_consonant(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SpanView v(s);
        const int n = v.valid() ? v.size() : 0;
        if (n < 2 || !v.con(n - 1) || v.at(n - 1) != v.at(n - 2)) return int{kRuleFailed};
        const char first = v.at(n - 2);
        if ((first == a5[0] || first == a17[0] || first == a10[0]) && !v.inList(kListKeepPair, 0, n - 1))
            return int{kRuleSuccess};
        if (v.wholeInList(kListKeepDouble)) return int{kRuleSuccess};
        TypedValue p1 = pointerValueOf(v.mark(n - 2)), p2 = pointerValueOf(v.mark(n - 1));
        pron::declareLocal(s, &p1);
        pron::declareLocal(s, &p2);
        delete_inp_span(s, &p1, &p2);
        setVar(s, lsv::dict_lookup_armed, 1);
        return int{kRuleSuccess};
    });
}

int stem_final_letter_replace(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SpanView v(s);
        if (!v.valid() || !v.endsWith(a22) || v.wholeInList(kListKeepI)) return int{kRuleFailed};
        if (writeLetters(s, v.mark(v.size() - 1), var(s, lpv::morph_end), a23) != kRuleSuccess) return int{kRuleFailed};
        setVar(s, lsv::dict_lookup_armed, 1);
        return int{kRuleSuccess};
    });
}

namespace {

bool spansList(RuleState* s, int list, SyncMark* a, SyncMark* b) { return a && b && marksInList(s, list, a, b); }

// "V := U, S := 1, and the word is Spanish unless [morph_start, V] is one syllable".
void spanishEnding(RuleState* s, TypedValue* v, SyncMark* u, std::int16_t* out)
{
    v->value.pointer = u;
    *out = 1;
    TypedValue end = pointerValueOf(u);
    pron::declareLocal(s, &end);
    if (lexicon_letter_test(s, pref(s, lpv::morph_start), &end) != kRuleSuccess)
        setWordValue(s, field::word::origin, "spnsh");
}

}  // namespace

int origin_spanish_test(RuleState* state, RulePtr S, RulePtr p, RulePtr q, RulePtr t, RulePtr u, RulePtr v)
{
    return runRule(state, [=](RuleState* s) {
        std::int16_t out = 0;
        TypedValue vv = pointerValueOf(markOf(v));
        SyncMark* ms = var(s, lpv::morph_start);
        if (markOf(p)) {
            SpanView before(s, ms, markOf(t));
            if (before.valid() && before.endsWith(b13)) {
            } else if (spansList(s, kListSpanishZ, ms, markOf(u))) {
            } else {
                spanishEnding(s, &vv, markOf(u), &out);
            }
        } else if (markOf(q) && spansList(s, kListSpanishIz, ms, markOf(u))) {
            spanishEnding(s, &vv, markOf(u), &out);
        }
        S->half = out;
        v->value.pointer = vv.value.pointer;
        return int{kRuleSuccess};
    });
}

int origin_spanish_list(RuleState* state, RulePtr S, RulePtr p, RulePtr q)
{
    return runRule(state, [=](RuleState* s) {
        if (spansList(s, kListOes, markOf(p), markOf(q))) {
            S->half = 1;
            return int{kRuleSuccess};
        }
        if (spansList(s, kListSpanish, markOf(p), markOf(q))) {
            setWordValue(s, field::word::origin, "spnsh");
            S->half = 1;
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

int origin_classical_test(RuleState* state, RulePtr S, RulePtr p, RulePtr q, RulePtr r)
{
    return runRule(state, [=](RuleState* s) {
        SpanView between(s, markOf(p), markOf(q));
        if (between.valid() && between.allConsonantsOr(0, between.size(), '\0')) {
            S->half = 1;
            return int{kRuleSuccess};
        }
        if (spansList(s, kListLatin, markOf(p), markOf(q))) {
            setWordValue(s, field::word::origin, "latin");
            S->half = 1;
            return int{kRuleSuccess};
        }
        if (spansList(s, kListGreek, markOf(p), markOf(r))) {
            setWordValue(s, field::word::origin, "grk");
            S->half = 1;
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

int stem_restore_check(RuleState* state, RulePtr S, RulePtr p, RulePtr q, RulePtr r)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* ms = var(s, lpv::morph_start);
        S->half = 0;
        if (spansList(s, kListSibilantE, ms, markOf(q))) return int{kRuleSuccess};
        SpanView stem(s, ms, markOf(q));
        if (stem.valid() && stem.endsWith(kThreeBeforeQ) && stem.con(stem.size() - 4) &&
            !stem.wholeInList(kListSibilantKeep))
            return int{kRuleSuccess};
        if (markOf(p) && lexicon_letter_match(s, pref(s, lpv::morph_start), r) == kRuleSuccess)
            return int{kRuleSuccess};
        S->half = 1;
        return int{kRuleSuccess};
    });
}
