// The plural and possessive ending: where the final s (or es) of a span begins, the stem's final letters
// and the word's origin adjusted on the way (-ies back to -y, Spanish -zes, Greek -ches), one suffix morph
// of type s with its phone, and the stem looked up again.
#include "affix_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::program::lex::lt;

namespace {

constexpr std::uint8_t kMorphSet[1] = {kMorph};
// Word lists: 361 words in -is, -us or -ies that take a plain s, 362 Spanish words, 363 words whose -es
// is the plural ending, 364 words never split before s, 365 Greek stems, 367 words in -oes that keep the e.
constexpr int kListPlainS = 361, kListSpanish = 362, kListEs = 363, kListNoSplit = 364, kListGreek = 365,
              kListOeWords = 367;
// The suffix's phone: s, which the morphophonemic rules voice after a voiced sound and give a vowel after
// a sibilant (cats s, dogs z, boxes x z); the three-letter endings of singular -sis words and of plurals in
// -aris.
constexpr const char *kSuffixPhone = "s", *kSingularSis = "ysi", *kPluralAris = "ari";

SyncMark*& var(RuleState* s, int k) { return pointerValue(s, k); }
TypedValue* pref(RuleState* s, int k) { return pvar(s, k); }

// Puts the suffix at a: its phone, a suffix morph of type s, morph_end moved before it, the stem looked up.
int putSuffix(RuleState* s, SyncMark* a)
{
    setVar(s, lsv::dict_lookup_armed, 1);
    SyncMark* e = var(s, lpv::morph_end);
    if (writePhoneText(s, a, e, kSuffixPhone) != kRuleSuccess) return kRuleFailed;
    if (putMorph(s, a, e, morph::suf, morph::pa::undef) != kRuleSuccess) return kRuleFailed;
    if (TokenNode* t = morphAfter(a)) pron::setField(kMorph, t, morph::field::type, morph::s);
    var(s, lpv::morph_end) = a;
    const bool twoRoots = shortVar(s, lsv::root_count) == 2;
    if ((twoRoots || shortVar(s, lsv::suffix_count) > 0) &&
        lexicon_dict_lookup(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) == kRuleSuccess)
        return kRuleSuccess;
    if (twoRoots) lexicon_suffix_rule(s);
    return kRuleSuccess;
}

}  // namespace

int plural_suffix_rule(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        NestGuard guard(s);
        SpanView v(s);
        if (!guard.ok() || !v.valid()) return int{kRuleFailed};
        const int n = v.size();
        if (!v.endsWith(a17) || v.before(n - 1, a17) || n - 1 < 2) return int{kRuleFailed};
        int a = n - 1;
        const std::int32_t plural = wordValue(s, field::word::plural);
        if (plural == wordCode("plural", "s")) return putSuffix(s, v.mark(a));
        if (plural == wordCode("plural", "es")) {
            if (v.before(a, a11)) --a;
            return putSuffix(s, v.mark(a));
        }
        if (wordValue(s, field::word::origin) == wordCode("origin", "frnch")) return int{kRuleFailed};
        if (v.wholeInList(kListNoSplit)) return int{kRuleFailed};
        TypedValue S = pron::shortValueOf(0);
        // 6: -azes, -ezes, -izes.
        if (v.before(a, a11) && v.before(a - 1, a24) &&
            (v.before(a - 2, a1) || v.before(a - 2, a11) || v.before(a - 2, a22))) {
            const bool aOrE = !v.before(a - 2, a22);
            TypedValue B = pointerValueOf(aOrE ? v.mark(a - 2) : nullptr),
                       K = pointerValueOf(aOrE ? nullptr : v.mark(a - 2));
            TypedValue D = pointerValueOf(v.mark(a - 2)), E = pointerValueOf(v.mark(a - 1)),
                       A = pointerValueOf(v.mark(a));
            for (TypedValue* x : {&B, &K, &D, &E, &A}) pron::declareLocal(s, x);
            origin_spanish_test(s, &S, &B, &K, &D, &E, &A);
            return putSuffix(s, A.value.pointer);
        }
        // 7: -as, -os, -es.
        if (v.before(a, a1) || v.before(a, a25) || v.before(a, a11)) {
            const bool eSet = v.before(a, a11);
            const int e = a - 1;
            const bool fSet = eSet && v.before(e, b26);
            if (origin_spanish_list(s, &S, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) == kRuleSuccess)
                return int{kRuleFailed};
            if (!eSet) return putSuffix(s, v.mark(a));
            TypedValue E = pointerValueOf(v.mark(e)), A = pointerValueOf(v.mark(a));
            pron::declareLocal(s, &E);
            pron::declareLocal(s, &A);
            if (origin_classical_test(s, &S, pref(s, lpv::morph_start), &E, pref(s, lpv::morph_end)) == kRuleSuccess)
                return int{kRuleFailed};
            if (fSet && v.inList(kListGreek, 0, e)) {
                setWordValue(s, field::word::origin, "grk");
                return putSuffix(s, E.value.pointer);
            }
            if (v.inList(kListEs, 0, e)) return putSuffix(s, E.value.pointer);
            if (v.inList(kListSpanish, 0, e)) {
                setWordValue(s, field::word::origin, "spnsh");
                return putSuffix(s, E.value.pointer);
            }
            // -ies: the y comes back.
            if (v.before(e, a22)) {
                const int g = e - 1;
                if (g >= 2 && !v.inList(kListPlainS, 0, a)) writeLetters(s, v.mark(g), A.value.pointer, a23);
                return putSuffix(s, A.value.pointer);
            }
            if (v.before(e, a25)) {
                if (lexicon_letter_test(s, pref(s, lpv::morph_start), &A) == kRuleSuccess ||
                    v.wholeInList(kListOeWords))
                    return putSuffix(s, A.value.pointer);
                return putSuffix(s, E.value.pointer);
            }
            // A sibilant before the e: "boxes", "churches", "buzzes", "viruses".
            int h = -1;
            if (v.before(e, a7) && (v.before(e - 1, a3) || v.before(e - 1, a17)))
                h = e - 2;
            else if (v.before(e, b27) || v.before(e, b37))
                h = e - 2;
            else if (v.before(e, a8) || v.before(e, a21))
                h = e - 1;
            else if (v.before(e, b29) && !(v.before(e - 2, a1) || v.before(e - 2, a25) || v.before(e - 2, a11)))
                h = e - 2;
            if (h > 0) {
                TypedValue H = pointerValueOf(v.mark(h));
                pron::declareLocal(s, &H);
                stem_restore_check(s, &S, &H, &E, &A);
                return putSuffix(s, S.half == 1 ? E.value.pointer : A.value.pointer);
            }
            return putSuffix(s, A.value.pointer);
        }
        // 8: -is, -us.
        if (v.before(a, a22) || v.before(a, a26)) {
            if (v.before(a, kSingularSis) && a > 3) return int{kRuleFailed};
            const bool plainS = v.before(a, kPluralAris) ||
                (v.before(a, a22) && v.before(a - 1, a26) &&
                 !(v.before(a - 2, a15) || v.before(a - 2, a10) || v.vow(a - 3))) ||
                (v.before(a, a22) && v.before(a - 1, a11));
            if (plainS || v.inList(kListPlainS, 0, a)) return putSuffix(s, v.mark(a));
            return int{kRuleFailed};
        }
        return putSuffix(s, v.mark(a));
    });
}
