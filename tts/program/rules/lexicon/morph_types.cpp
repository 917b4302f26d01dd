// Morph type rules: the suffix-rule driver, the split of a stem off its ending (morph_split and its stem
// check), the ing and ed inflections and the smaller suffix rules (4, 8, 10, 11), the British -ise spelling
// turned into -ize, and the ending split of the pronunciation pass (lexicon_ending_split).
//
// Every rule reads its ending backward from morph_end inside the morph; "split at A" runs morph_split(A)
// and, when the stem is refused, makes the rule succeed at once.
#include "affix_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::program::lex::lt;

namespace {

constexpr std::uint8_t kMorphSet[1] = {kMorph};

// Word lists: 371 stems never read as "X man", 373 stems of the four- and five-letter endings of the
// pronunciation pass, 379 spans never split, 380 spans of French spelling, 381 -ise words kept as they are.
constexpr int kListNotMan = 371, kListShipStems = 373, kListNoSplit = 379, kListFrench = 380, kListKeepIse = 381;
// Unlabelled literals: the ending of rule 4 and its five-letter exception before "en"; the five-letter
// ending of rule 8; the four- and five-letter endings of lexicon_ending_split; the five letters after a
// refused -ise split that drop the stem's final letter.
constexpr const char *kRule4Ending = "ish", *kRule4Keep = "sudd", *kRule8Ending = "ation", *kShip = "ship",
                     *kShips = "ships", *kAfterIse = "ation";

SyncMark*& var(RuleState* s, int k) { return pointerValue(s, k); }

void clearFlags(RuleState* s)
{
    setVar(s, asv::restore_final_letter, 0);
    setVar(s, asv::undouble_candidate, 0);
    setVar(s, asv::replace_final_candidate, 0);
}

}  // namespace

int lexicon_morph_type_rules(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        using Rule = int (*)(RuleState*);
        static constexpr Rule kRules[] = {
            morph_type_ing,      morph_type_ed,       morph_suffix_rule_1, morph_suffix_rule_2, morph_suffix_rule_3,
            morph_suffix_rule_4, lexicon_suffix_rule, morph_suffix_rule_5, morph_suffix_rule_6, morph_suffix_rule_7,
            morph_suffix_rule_8, morph_suffix_rule_9, morph_suffix_rule_10};
        for (Rule r : kRules)
            if (r(s) == kRuleSuccess) break;
        return int{kRuleSuccess};
    });
}

int morph_split(RuleState* state, RulePtr position)
{
    return runRule(state, [=](RuleState* s) {
        if (morph_stem_check(s, position) != kRuleSuccess) return int{kRuleFailed};
        morph_split_apply(s, position);
        return int{kRuleSuccess};
    });
}

int morph_stem_check(RuleState* state, RulePtr position)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        if (shortVar(s, lsv::skip_stem_check) == 1) return int{kRuleSuccess};
        SpanView v(s);
        const int p = v.valid() ? indexOf(v, markOf(position)) : -1;
        bool accept = p >= 2 && v.vowelIn(0, p, true) && !v.wholeInList(kListNoSplit);
        if (accept && v.wholeInList(kListFrench)) {
            setVar(s, lsv::word_orthography, 3);
            accept = false;
        }
        // A split beyond the nesting bound is refused like a stem that cannot stand.
        if (accept && shortVar(s, asv::suffix_nesting) > kMaxSuffixNesting) accept = false;
        if (accept) return int{kRuleSuccess};
        clearFlags(s);
        setVar(s, asv::suffix_stress_hint, 0);
        return int{kRuleFailed};
    });
}

namespace {

// The morph tokens of [morph_end, b] get the type.
void typeStripped(RuleState* s, SyncMark* b, std::uint8_t type)
{
    SyncMark* a = var(s, lpv::morph_end);
    if (!a || !b) return;
    TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
    rtSetWindow(s, &x, &y);
    rtSetEnumFieldInWindow(s, kMorph, morph::field::type, type, 0);
}

// The common actions of an inflection after its ending matched: flags, the split, the type of the stripped
// morph, and the further suffix rules on the stem.
int inflection(RuleState* s, const SpanView& v, int a, std::uint8_t type, bool replace)
{
    TypedValue end = pointerValueOf(var(s, lpv::morph_end));
    pron::declareLocal(s, &end);
    setVar(s, asv::restore_final_letter, 1);
    setVar(s, asv::undouble_candidate, 1);
    if (replace) setVar(s, asv::replace_final_candidate, 1);
    if (!splitAt(s, v.mark(a))) return kRuleSuccess;
    typeStripped(s, end.value.pointer, type);
    if (type == morph::ing) setVar(s, asv::suffix_stress_hint, 1);
    morph_suffix_continue(s);
    return kRuleSuccess;
}

}  // namespace

int morph_type_ing(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        NestGuard guard(s);
        SpanView v(s);
        if (!guard.ok() || !v.valid()) return int{kRuleFailed};
        if (v.endsWith(c4)) return inflection(s, v, v.size() - 3, morph::ing, false);
        // "goin'": the word ends where the morph does, with an apostrophe after it.
        SyncMark* e = var(s, lpv::morph_end);
        if (v.endsWith(b19) && pron::boundaryAt(e, kInp, kWord) && lettersAt(e, letters::apostrophe, false))
            return inflection(s, v, v.size() - 2, morph::ing, false);
        return int{kRuleFailed};
    });
}

int morph_type_ed(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        NestGuard guard(s);
        SpanView v(s);
        if (!guard.ok() || !v.valid()) return int{kRuleFailed};
        int a = -1;
        if (v.before(v.size() - 2, a11) && v.endsWith(b7))
            a = v.size() - 3;
        else if (v.before(v.size() - 1, a11) && v.endsWith(a4))
            a = v.size() - 2;
        if (a < 0) return int{kRuleFailed};
        return inflection(s, v, a, morph::ed, true);
    });
}

int morph_suffix_continue(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        NestGuard guard(s);
        if (!guard.ok()) return int{kRuleSuccess};
        if (shortVar(s, lsv::lexicon_hit) == 1 || shortVar(s, lsv::root_count) == 2) return int{kRuleSuccess};
        if (compound_split_tail(s) == kRuleSuccess) return int{kRuleSuccess};
        if (morph_suffix_rule_10(s) == kRuleSuccess) return int{kRuleSuccess};
        if (morph_suffix_rule_4(s) == kRuleSuccess) return int{kRuleSuccess};
        if (morph_suffix_rule_7(s) == kRuleSuccess) return int{kRuleSuccess};
        morph_suffix_rule_9(s);
        return int{kRuleSuccess};
    });
}

int morph_suffix_rule_4(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        NestGuard guard(s);
        SpanView v(s);
        if (!guard.ok() || !v.valid()) return int{kRuleFailed};
        if (v.endsWith(kRule4Ending)) {
            splitAt(s, v.mark(v.size() - 3));
            return int{kRuleSuccess};
        }
        if (v.endsWith(b13)) {
            const int p = v.size() - 2;
            if (v.before(p, kRule4Keep)) return int{kRuleFailed};
            setVar(s, asv::restore_final_letter, 1);
            setVar(s, asv::undouble_candidate, 1);
            splitAt(s, v.mark(p));
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

int morph_suffix_rule_8(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        NestGuard guard(s);
        SpanView v(s);
        if (!guard.ok() || !v.valid() || !v.endsWith(kRule8Ending)) return int{kRuleFailed};
        const int a = v.size() - 5;
        if (a == 0) return int{kRuleSuccess};
        if ((v.before(a, a17) || v.before(a, a24)) && v.before(a - 1, a22)) {
            setVar(s, asv::restore_final_letter, 2);
            TypedValue p = pointerValueOf(v.mark(a));
            pron::declareLocal(s, &p);
            morph_split_apply(s, &p);
            setVar(s, lsv::compound_allowed, 0);
            if (shortVar(s, lsv::lexicon_hit) == 0) morph_suffix_rule_10(s);
        }
        return int{kRuleSuccess};
    });
}

int morph_suffix_rule_11(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        NestGuard guard(s);
        SpanView v(s);
        if (!guard.ok() || !v.valid() || !v.endsWith(c2)) return int{kRuleFailed};
        int a = v.size() - 3;
        // "actress": the r goes with the ending after a consonant.
        if (v.before(a, a16) && v.con(a - 2))
            a -= 1;
        else
            setVar(s, asv::restore_final_letter, 1);
        splitAt(s, v.mark(a));
        return int{kRuleSuccess};
    });
}

int morph_suffix_rule_10(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        NestGuard guard(s);
        SpanView v(s);
        if (!guard.ok() || !v.valid() || !v.endsWith(a11)) return int{kRuleFailed};
        const int n = v.size();
        const bool middleS = v.before(n - 1, a17);
        if (!(middleS || v.before(n - 1, a24)) || !v.before(n - 2, a22)) return int{kRuleFailed};
        const int a = n - 3;
        if (v.vow(a - 1)) return int{kRuleSuccess};
        if (!v.vowelIn(0, a, true)) return int{kRuleSuccess};
        if (middleS) {
            TypedValue b = pointerValueOf(v.mark(n - 2)), d = pointerValueOf(v.mark(n - 1));
            pron::declareLocal(s, &b);
            pron::declareLocal(s, &d);
            if (morph_ending_letter_swap(s, &b, &d) != kRuleSuccess) return int{kRuleSuccess};
        }
        SpanView w(s);  // the letters after a swap
        if (!w.valid()) return int{kRuleSuccess};
        if (w.before(a, a6) || w.before(a, a26)) return int{kRuleSuccess};
        if ((w.before(a, a10) || w.before(a, a16)) && (w.before(a - 1, a26) || w.before(a - 1, a23)) && a >= 3 &&
            !w.vow(a - 3))
            setVar(s, asv::restore_final_letter, 1);
        if (!splitAt(s, w.mark(a))) {
            SpanView x(s);
            if (x.valid() && x.size() > 0 && x.tailBegins(kAfterIse)) {
                TypedValue p = pointerValueOf(x.mark(x.size() - 1));
                pron::declareLocal(s, &p);
                delete_inp_span(s, &p, pvar(s, lpv::morph_end));
            }
            return int{kRuleSuccess};
        }
        if (shortVar(s, lsv::lexicon_hit) == 0) morph_suffix_rule_9(s);
        return int{kRuleSuccess};
    });
}

int morph_ending_letter_swap(RuleState* state, RulePtr p, RulePtr q)
{
    return runRule(state, [=](RuleState* s) {
        if (lexicon_letter_match(s, pvar(s, lpv::morph_start), pvar(s, lpv::morph_end)) == kRuleSuccess)
            return int{kRuleFailed};
        SpanView v(s);
        if (v.valid() && v.wholeInList(kListKeepIse)) return int{kRuleFailed};
        return writeLetters(s, markOf(p), markOf(q), a24);
    });
}

int lexicon_ending_split(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        if (shortVar(s, lsv::lexicon_pass) == 1) return int{kRuleFailed};
        NestGuard guard(s);
        SpanView v(s);
        if (!guard.ok() || !v.valid()) return int{kRuleFailed};
        const int n = v.size();
        int a = -1;
        bool manEnding = false;
        if (v.endsWith(a13) && (v.before(n - 1, a1) || v.before(n - 1, a11)) && v.before(n - 2, a12)) {
            a = n - 3;
            manEnding = true;
            if (a < 3) return int{kRuleSuccess};
            if (v.before(a, b38)) return int{kRuleFailed};
            if (v.inList(kListNotMan, 0, a)) return int{kRuleFailed};
        } else if (v.endsWith(kShip) || v.endsWith(kShips)) {
            a = n - (v.endsWith(kShips) ? 5 : 4);
            if (!v.inList(kListShipStems, 0, a)) return int{kRuleFailed};
            setVar(s, lsv::skip_stem_check, 1);
        } else {
            return int{kRuleFailed};
        }
        if (!splitAt(s, v.mark(a))) return int{kRuleSuccess};
        if (!manEnding) setVar(s, lsv::compound_allowed, 0);
        if (shortVar(s, lsv::lexicon_hit) != 0) return int{kRuleSuccess};
        if (plural_suffix_rule(s) == kRuleSuccess) return int{kRuleSuccess};
        if (manEnding) compound_split_tail(s);
        return int{kRuleSuccess};
    });
}
