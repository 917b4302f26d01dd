// The suffix rules with several endings each: -ly (rule 1), -ness and -less (rule 2), the learned endings
// of rule 3, -al (lexicon_suffix_rule), -ment, -able, -ive (rule 5), -ism, -hood, -dom (rule 6), -ic, -ous,
// -ee, -ence, -ity (rule 7) and -y, -er (rule 9). Each weighs its exceptions, sets the stem-repair flags,
// splits, and after a split tries the further rules of its continuation on the stem.
#include "affix_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::program::lex::lt;

namespace {

// A one-element set: the count 1 handed to rtSetStreamSet with it has to match this length.
constexpr std::uint8_t kMorphSet[1] = {kMorph};
// Word lists: 355 roots with the second syllable stressed, the -use verbs among them, 378 -er words whose
// stem ends in y turned i, 385 stems of the feminine -ess.
constexpr int kListUseVerbs = 355, kListErStems = 378, kListFeminine = 385;

// Unlabelled endings and exception letters, per rule.
namespace r1 {
constexpr const char* kFul = "ful";
constexpr const char* kInsert = "le";  // "probab|ly" -> "probable"
}  // namespace r1
namespace r2 {
constexpr const char *kFul = "ful", *kLess = "less";
}
namespace rs {
constexpr const char *kThree = "ent", *kFive = "ation";  // "-ental", "-ational" are not split here
}
namespace r5 {
constexpr const char *kMent = "ment", *kFul = "ful", *kAble = "able", *kIve = "ive", *kIble = "ible", *kAnce = "ance",
                     *kAtive = "ative", *kAnt = "ant";
}
namespace r6 {
constexpr const char *kIsm = "ism", *kHood = "hood", *kDom = "dom", *kWard = "ward", *kOlogy = "ology", *kShip = "ship";
}
namespace r7 {
constexpr const char *kOus = "ous", *kAfterT = "com", *kEnce = "ence", *kEnt = "ent", *kAbility = "ability",
                     *kIty = "ity";
}
namespace r9 {
constexpr const char *kOugh = "ough", *kAck = "ack", *kEad = "ead", *kAtely = "ately";
}
namespace r3 {
constexpr const char *kIcal = "ical", *kAlity = "ality", *kOusness = "ousness", *kMent = "ment", *kNess = "ness",
                     *kShip = "ship", *kIty = "ity", *kIstic = "istic", *kIcity = "icity", *kIst = "ist", *kIal = "ial",
                     *kIcally = "ically";
}

// A true argument sets its variable to 1; a false one leaves the value found there and does not
// clear it. Code that needs a flag off must write 0 itself, as rule 7 does after rule 11.
void flags(RuleState* s, bool restore, bool undouble, bool replace, bool hint = false)
{
    if (restore) setVar(s, asv::restore_final_letter, 1);
    if (undouble) setVar(s, asv::undouble_candidate, 1);
    if (replace) setVar(s, asv::replace_final_candidate, 1);
    if (hint) setVar(s, asv::suffix_stress_hint, 1);
}

// The rules read this after a split: a value of 1 ends them with success before their continuation
// is tried on the stem.
bool hit(RuleState* s) { return shortVar(s, lsv::lexicon_hit) == 1; }

// A vowel somewhere before position k, after a consonant just before k.
bool consonantThenVowel(const SpanView& v, int k) { return v.con(k - 1) && v.vowelIn(0, k - 1); }

// The rule's frame: the stream set, the nesting guard and a view of the span.
template<typename Body> int suffixRule(RuleState* state, Body body)
{
    // All returns inside the lambda are given type int, since a lambda's return type is deduced
    // and its returns must agree with what the body returns.
    return runRule(state, [&](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        // The guard lives until the body has returned, so it also spans the further rules the body
        // calls. Those come through this frame again and nest: rule 1 can call rule 9, which can
        // call rule 7.
        NestGuard guard(s);
        // The view is taken once, before any split. Indexes into it describe the span as it was on
        // entry; a rule called on the stem afterwards builds its own view.
        SpanView v(s);
        // A refused guard or an invalid view looks to the caller like an ending that did not
        // match, so a chain of rules simply moves on to its next one.
        if (!guard.ok() || !v.valid()) return int{kRuleFailed};
        return body(s, v);
    });
}

}  // namespace

// Chooses the split point and repairs by what stands before the ending, splits, then sends the
// stem on according to g, d, e and f. The result tells a caller whether the ending was claimed,
// not whether it was split: kRuleSuccess also comes back for a word deliberately left whole, which
// stops the caller's chain from trying other rules on it.
int morph_suffix_rule_1(RuleState* state)
{
    return suffixRule(state, [](RuleState* s, const SpanView& v) {
        if (!v.endsWith(b35)) return int{kRuleFailed};
        // Here and in the other rules, a is the index of the ending's first letter, so the stem is
        // letters 0 to a - 1 and the split goes at v.mark(a). For "quickly", 7 letters, a is 5.
        int a = v.size() - 2;
        bool g = false, d = false, e = false, f = false;
        // Once suffix_count is above 0 the ending is split as it stands, with no repair flag and
        // no inserted letters. All four booleans stay false, so the full chain at the end still
        // runs on the stem.
        if (shortVar(s, lsv::suffix_count) > 0) {
            if (!splitAt(s, v.mark(a))) return int{kRuleSuccess};
        } else if (v.before(a, r1::kFul)) {
            // b is where "ful" begins. If c1 matches before it, a moves to b and "ful" leaves
            // together with the ending as one piece. Otherwise a consonant at b - 1 with a vowel
            // further left keeps the word whole: "thankfully" has a = 8, b = 5, the k at 4 and the
            // a before it.
            const int b = a - 3;
            if (v.before(b, c1)) {
                a = b;
                g = true;
                setVar(s, lsv::skip_stem_check, 1);
            } else if (consonantThenVowel(v, b)) {
                return int{kRuleSuccess};
            } else {
                setVar(s, asv::replace_final_candidate, 1);
            }
            if (!splitAt(s, v.mark(a))) return int{kRuleSuccess};
        } else if (v.before(a, a2) && (v.before(a - 1, a22) || v.before(a - 1, a1))) {
            // Exactly one of d and e is true here. After the split d ends the rule, while e passes
            // the stem to rule 5.
            d = v.before(a - 1, a22);
            e = !d;
            const int b = a - 2;
            // Looks left of the ending's own vowel for another vowel, y not counted. In "probably"
            // a is 6 and b is 4, so k goes from 3 to the o at 2 and "le" is inserted. In "drably"
            // a is 4 and b is 2, k runs down to -1, nothing is inserted and the stem stays "drab".
            int k = b - 1;
            while (k >= 0 && (!v.vow(k) || v.at(k) == 'y')) --k;
            // One mark serves both the insertion and the split, so the inserted letters land on
            // the stem's side.
            SyncMark* split = v.mark(a);
            if (k >= 0) {
                // "-ably", "-ibly": the stem takes its "le" back before the split.
                if (insertLettersBefore(s, split, r1::kInsert) != kRuleSuccess) return int{kRuleFailed};
            }
            if (!splitAt(s, split)) return int{kRuleSuccess};
        } else {
            if (v.before(a, b4)) {
                // The two letters matched before the ending leave with it, so four letters are cut
                // in all, and f later limits the continuation to compound_split_tail.
                a -= 2;
                f = true;
                flags(s, true, true, false);
            }
            setVar(s, asv::replace_final_candidate, 1);
            if (!splitAt(s, v.mark(a))) return int{kRuleSuccess};
        }
        // A hit needs no further analysis; g and d stop here even without one.
        if (hit(s) || g || d) return int{kRuleSuccess};
        if (e) {
            morph_suffix_rule_5(s);
            return int{kRuleSuccess};
        }
        if (f) {
            compound_split_tail(s);
            return int{kRuleSuccess};
        }
        // The order matters: the first rule to claim the stem's ending stops the chain, even if it
        // decides to keep the ending. Rule 9 comes last and its result is dropped, because the
        // ending has been split already and this rule has succeeded.
        if (lexicon_ending_split(s) == kRuleSuccess || morph_type_ing(s) == kRuleSuccess ||
            morph_suffix_rule_5(s) == kRuleSuccess)
            return int{kRuleSuccess};
        morph_suffix_rule_9(s);
        return int{kRuleSuccess};
    });
}

// Tries three endings in turn and splits at most one itself, leaving the stem to the chain below.
// The -less case is narrower: it sets no repair flags and goes on with lexicon_ending_split alone.
int morph_suffix_rule_2(RuleState* state)
{
    return suffixRule(state, [](RuleState* s, const SpanView& v) {
        const int n = v.size();
        int a = -1;
        bool d = false, e = false;
        if (v.endsWith(c2) && v.before(n - 3, a13)) {
            // b is one letter to the right of a, because the feminine list is asked about the stem
            // of the three-letter ending. In "lioness", 7 letters, b is 4 and the list sees
            // "lion", whereas a is 3 and would leave "lio". A listed stem goes to rule 11, whose
            // result does not change the success returned here.
            const int b = n - 3;
            a = n - 4;
            if (v.before(a, b4)) {
                // As in rule 1, two more letters go with the ending; d then ends the rule right
                // after the split.
                a -= 2;
                d = true;
                flags(s, true, true, true);
            } else if (v.inList(kListFeminine, 0, b)) {
                morph_suffix_rule_11(s);
                return int{kRuleSuccess};
            } else {
                setVar(s, asv::replace_final_candidate, 1);
            }
        } else if (v.endsWith(r2::kFul) && !(v.before(n - 3, a20) && v.con(n - 5))) {
            // A word in "ful" caught by the exception in this condition cannot match "less"
            // either, so it falls through to kRuleFailed and the caller may still try its next
            // rule.
            a = n - 3;
            flags(s, true, true, true, true);
        } else if (v.endsWith(r2::kLess)) {
            a = n - 4;
            e = true;
        } else {
            return int{kRuleFailed};
        }
        if (!splitAt(s, v.mark(a))) return int{kRuleSuccess};
        if (hit(s) || d) return int{kRuleSuccess};
        if (e) {
            lexicon_ending_split(s);
            return int{kRuleSuccess};
        }
        // Stops at the first rule that claims the stem; morph_type_ing is the last resort and its
        // result is ignored.
        if (compound_split_tail(s) == kRuleSuccess || morph_suffix_rule_1(s) == kRuleSuccess ||
            morph_suffix_rule_5(s) == kRuleSuccess || morph_suffix_rule_9(s) == kRuleSuccess)
            return int{kRuleSuccess};
        morph_type_ing(s);
        return int{kRuleSuccess};
    });
}

// Words matching an exception are claimed but left whole, and they return before any flag is set.
// The others are split with all four flags on, then continued unless the counts say enough has
// been found.
int lexicon_suffix_rule(RuleState* state)
{
    return suffixRule(state, [](RuleState* s, const SpanView& v) {
        if (!v.endsWith(b21)) return int{kRuleFailed};
        const int a = v.size() - 2;
        // "ent" alone does not keep a word: a - 4 is the letter before it and must be a vowel. In
        // "oriental" a is 6 and letter 2 is i, so the word is kept; in "parental" letter 2 is r,
        // and this clause lets it pass. "national" is kept because its first six letters end in
        // "ation".
        if ((v.before(a, rs::kThree) && v.vow(a - 4)) || v.before(a, rs::kFive) || v.before(a, a11) ||
            ((v.before(a - 2, b6) || v.before(a - 2, b29)) && v.before(a - 1, a1) && v.con(a - 1)))
            return int{kRuleSuccess};
        flags(s, true, true, true, true);
        if (!splitAt(s, v.mark(a))) return int{kRuleSuccess};
        // The counts are read after the split. More than one suffix, or exactly two roots, ends
        // the analysis here, so no further rule is tried on the stem.
        if (hit(s) || shortVar(s, lsv::suffix_count) > 1 || shortVar(s, lsv::root_count) == 2) return int{kRuleSuccess};
        if (compound_split_tail(s) == kRuleSuccess || morph_suffix_rule_1(s) == kRuleSuccess ||
            morph_suffix_rule_5(s) == kRuleSuccess || morph_suffix_rule_9(s) == kRuleSuccess)
            return int{kRuleSuccess};
        morph_suffix_rule_10(s);
        return int{kRuleSuccess};
    });
}

// Each branch fixes a and the repair flags its ending needs; b and x then choose the continuation.
// The -able stem goes to rule 10, x stops after the split, and the remaining endings go to
// morph_type_ing.
int morph_suffix_rule_5(RuleState* state)
{
    return suffixRule(state, [](RuleState* s, const SpanView& v) {
        const int n = v.size();
        int a = -1;
        bool b = false, x = false;
        if (v.endsWith(r5::kMent) || v.endsWith(r5::kFul)) {
            // The 4 and 3 are the lengths of "ment" and "ful", which share a branch because both
            // need just the replace flag.
            a = n - (v.endsWith(r5::kMent) ? 4 : 3);
            setVar(s, asv::replace_final_candidate, 1);
        } else if (v.endsWith(r5::kAble)) {
            a = n - 4;
            b = true;
            // Tested before the flags are set, so a word kept whole leaves no repair flag behind
            // from this branch.
            if (v.before(a, b34)) return int{kRuleSuccess};
            flags(s, true, true, true, true);
        } else if (v.endsWith(r5::kIve)) {
            a = n - 3;
            flags(s, true, true, false, true);
        } else if (v.endsWith(r5::kIble)) {
            a = n - 4;
            setVar(s, asv::replace_final_candidate, 1);
            x = true;
        } else if (v.endsWith(r5::kAnce)) {
            a = n - 4;
            x = true;
        } else if (v.endsWith(r5::kAtive)) {
            a = n - 5;
            if (v.before(a, a6)) return int{kRuleSuccess};
            TypedValue at = pointerValueOf(v.mark(a));
            pron::declareLocal(s, &at);
            if (lexicon_letter_test(s, pvar(s, lpv::morph_start), &at) == kRuleSuccess && !v.vow(a - 1) &&
                v.vowelIn(0, a - 1))
                return int{kRuleSuccess};
            if ((v.before(a, a13) || v.before(a, a10) || v.before(a, a16)) &&
                (v.before(a - 1, a26) || v.before(a - 1, a23)) && a >= 3 && !v.vow(a - 3))
                setVar(s, asv::restore_final_letter, 1);
            x = true;
        } else if (v.endsWith(r5::kAnt)) {
            a = n - 3;
            // The test is inverted compared with the other branches: -ant is kept by default and
            // split only when c1 stands before it and one of two letters stands before a - 3.
            if (!(v.before(a, c1) && (v.before(a - 3, a17) || v.before(a - 3, a18)))) return int{kRuleSuccess};
            x = true;
        } else {
            return int{kRuleFailed};
        }
        // If no split was made the ending still counts as claimed, and no continuation runs
        // because there is no new stem.
        if (!splitAt(s, v.mark(a))) return int{kRuleSuccess};
        if (hit(s) || x) return int{kRuleSuccess};
        if (b) {
            morph_suffix_rule_10(s);
            return int{kRuleSuccess};
        }
        morph_type_ing(s);
        return int{kRuleSuccess};
    });
}

// Works like rule 5, but after a split it also clears compound_allowed before anything else looks
// at the stem. The -hood stem goes to rule 10 alone; the others run through the chain at the end.
int morph_suffix_rule_6(RuleState* state)
{
    return suffixRule(state, [](RuleState* s, const SpanView& v) {
        const int n = v.size();
        int a = -1;
        bool b = false;
        if (v.endsWith(r6::kIsm)) {
            a = n - 3;
            if (v.before(a, a6)) return int{kRuleSuccess};
            // These stems get the undouble flag without the restore flag; the other -ism stems get
            // both.
            if (v.before(a, b3) || v.before(a, b8) || (v.before(a, a13) && !v.before(a - 1, a26)) ||
                (v.before(a, a18) && !v.before(a - 1, a22) && !v.before(a - 1, a26)))
                setVar(s, asv::undouble_candidate, 1);
            else
                flags(s, true, true, false);
        } else if (v.endsWith(r6::kHood)) {
            a = n - 4;
            b = true;
            // A short stem has a vowel right before the ending and nothing but consonants ahead of
            // it, so that vowel is its only one. Such a word is kept whole.
            const bool shortStem = v.vow(a - 1) && v.allConsonantsOr(0, a - 1, '\0');
            if (v.before(a, a26) || v.before(a, a1) || shortStem) return int{kRuleSuccess};
            setVar(s, asv::replace_final_candidate, 1);
        } else if (v.endsWith(r6::kDom) || v.endsWith(r6::kWard)) {
            // No repair flag is set for these two: "freedom", 7 letters, gives a = 4 and the stem
            // "free" as it stands.
            a = n - (v.endsWith(r6::kDom) ? 3 : 4);
        } else if (v.endsWith(r6::kOlogy)) {
            a = n - 5;
            // Without c1 before it the ending is claimed but not split, and skip_stem_check stays
            // untouched.
            if (!v.before(a, c1)) return int{kRuleSuccess};
            setVar(s, lsv::skip_stem_check, 1);
        } else if (v.endsWith(r6::kShip)) {
            a = n - 4;
            setVar(s, asv::replace_final_candidate, 1);
        } else {
            return int{kRuleFailed};
        }
        if (!splitAt(s, v.mark(a))) return int{kRuleSuccess};
        // Cleared before the hit test, so it is 0 after a split whether or not the stem was found,
        // and the rules called below see it as 0.
        setVar(s, lsv::compound_allowed, 0);
        if (hit(s)) return int{kRuleSuccess};
        if (b) {
            morph_suffix_rule_10(s);
            return int{kRuleSuccess};
        }
        if (morph_suffix_rule_1(s) == kRuleSuccess || morph_suffix_rule_4(s) == kRuleSuccess ||
            morph_suffix_rule_7(s) == kRuleSuccess || morph_suffix_rule_9(s) == kRuleSuccess)
            return int{kRuleSuccess};
        lexicon_ending_split(s);
        return int{kRuleSuccess};
    });
}

namespace {

// Letters before position k (backward) match: consonants (any number), a vowel, consonants, a vowel.
bool twoVowelsBack(const SpanView& v, int k)
{
    // Each round skips any consonants, possibly none, and then steps over one vowel, so two
    // adjoining vowels also pass. For "intrin" with k = 6 it skips n, takes i, skips r, t, n and
    // takes the first i: true. For "ba" with k = 2 it takes a, skips b and reaches k = 0, so con
    // and vow must answer false at index -1.
    for (int round = 0; round < 2; ++round) {
        while (v.con(k - 1)) --k;
        if (!v.vow(k - 1)) return false;
        --k;
    }
    return true;
}

}  // namespace

// Tests its own endings first, then rule 11, then "ability" and "ity". It never continues on the
// stem after a split of its own; going further is left to the caller.
int morph_suffix_rule_7(RuleState* state)
{
    return suffixRule(state, [](RuleState* s, const SpanView& v) {
        const int n = v.size();
        // The result of splitAt is dropped because nothing depends on it here: the ending is
        // claimed either way.
        auto split = [&](int a) {
            splitAt(s, v.mark(a));
            return int{kRuleSuccess};
        };
        if (v.endsWith(b25)) {
            const int a = n - 2;
            // This case alone among those of this ending asks for a final letter to be restored;
            // the three below split with no flags, and a word matching none of them is kept whole.
            if (v.before(a, b30) || v.before(a, b28)) {
                setVar(s, asv::restore_final_letter, 1);
                return split(a);
            }
            if ((v.before(a, a23) || v.before(a, a16)) && v.before(a - 1, a11)) return split(a);
            // The s itself is left out of the count. In "intrinsic" a is 7, so the search starts
            // at k = 6 and finds two vowels; in "basic" a is 3, and the search from k = 2 finds
            // just one.
            if (v.before(a, "s") && twoVowelsBack(v, a - 1)) return split(a);
            // The vowel required at a - 3 is also the first of the two that twoVowelsBack looks
            // for from a - 2.
            if (v.before(a, b39) && v.vow(a - 3) && twoVowelsBack(v, a - 2)) return split(a);
            return int{kRuleSuccess};
        }
        if (v.endsWith(r7::kOus)) {
            const int a = n - 3;
            // Decided before the flags are touched, so a kept word leaves them as they were.
            const bool keep =
                ((v.before(a, a6) || v.before(a, a12)) && (v.before(a - 1, a1) || v.before(a - 1, a25)) &&
                 (v.before(a - 2, a10) || v.before(a - 2, a6) || v.before(a - 2, a13)) && a >= 4 && !v.con(a - 4)) ||
                (v.before(a, a16) && v.con(a - 2));
            if (keep) return int{kRuleSuccess};
            if (v.before(a, b8))
                flags(s, false, true, false, true);
            else
                flags(s, true, true, false, true);
            if (v.before(a, a18) && (v.before(a - 1, a25) || v.before(a - 1, b11) || v.before(a - 1, a1)))
                setVar(s, lsv::suffix_stress, 2);
            return split(a);
        }
        if (v.endsWith(b36)) {
            const int a = n - 2;
            const bool before =
                (v.before(a, a18) && !v.before(a - 1, r7::kAfterT)) || v.before(a, b2) || v.before(a, a4);
            if (before && v.from(a, b24)) return split(a);
            // Returns at once, without trying rule 11 or the endings below, and leaves the word to
            // the caller's next rule.
            return int{kRuleFailed};
        }
        if (v.endsWith(r7::kEnce)) {
            const int a = n - 4;
            if (v.before(a, b18) ||
                ((v.before(a - 1, a16) || v.before(a - 1, a10)) && v.con(a - 1) && !v.before(a, "r") &&
                 !v.before(a, "l")))
                return int{kRuleSuccess};
            flags(s, true, true, true);
            return split(a);
        }
        if (v.endsWith(r7::kEnt)) {
            const int a = n - 3;
            if (v.before(a, b40)) return int{kRuleSuccess};
            flags(s, true, true, true);
            return split(a);
        }
        if (morph_suffix_rule_11(s) == kRuleSuccess) {
            // When rule 11 succeeds the four flags are cleared, including any that were already
            // set when this rule was entered.
            setVar(s, asv::restore_final_letter, 0);
            setVar(s, asv::undouble_candidate, 0);
            setVar(s, asv::replace_final_candidate, 0);
            setVar(s, asv::suffix_stress_hint, 0);
            return int{kRuleSuccess};
        }
        // Rule 11 has run since v was taken, so the last two endings are measured on a fresh view.
        SpanView w(s);
        // Has to come before "ity", which "ability" also ends in. "usability", 9 letters, is split
        // at 2 into "us" and "ability"; the shorter ending would split it at 6.
        if (w.valid() && w.endsWith(r7::kAbility)) {
            flags(s, true, true, true, true);
            splitAt(s, w.mark(w.size() - 7));
            return int{kRuleSuccess};
        }
        if (w.valid() && w.endsWith(r7::kIty)) {
            splitAt(s, w.mark(w.size() - 3));
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

// Two families of endings set a, and then share the flags, the split and the hit test. Where no
// pattern decides, lexicon_letter_test on the letters before a does, and a failure there keeps the
// word whole.
int morph_suffix_rule_9(RuleState* state)
{
    return suffixRule(state, [](RuleState* s, const SpanView& v) {
        const int n = v.size();
        int a = -1;
        bool b = false, useFlags = true, doSplit = false;
        if (v.endsWith(a23)) {
            a = n - 1;
            if (v.before(a, b20)) {
                // Two more letters go with the ending, three in all, and this larger ending is
                // accepted only after c1.
                a -= 2;
                if (!v.before(a, c1)) return int{kRuleSuccess};
                setVar(s, lsv::skip_stem_check, 1);
                doSplit = true;
            } else if (!v.con(a - 1)) {
                return int{kRuleSuccess};
            } else if (v.before(a, b21) || (v.before(a, b41) && v.before(a - 2, b14)) ||
                       (v.before(a, b41) && (v.vow(a - 3) || v.before(a - 2, b15)) &&
                        !v.vow(a - (v.before(a - 2, b15) ? 5 : 4)))) {
                // In the last alternative the letter that must not be a vowel lies further left
                // when b15 matches before a - 2: at a - 5 instead of a - 4.
                doSplit = true;
            } else if (v.before(a, b22) && (v.before(a - 2, a11) || v.before(a - 2, a1) || v.before(a - 2, a25))) {
                return int{kRuleSuccess};
            } else {
                // The test takes positions as pointers to typed values, so the mark is wrapped in
                // a local and declared to the rule state before its address is passed.
                TypedValue at = pointerValueOf(v.mark(a));
                pron::declareLocal(s, &at);
                if (lexicon_letter_test(s, pvar(s, lpv::morph_start), &at) != kRuleSuccess) return int{kRuleSuccess};
                doSplit = true;
            }
        } else if (v.endsWith(b8)) {
            a = n - 2;
            b = true;
            if (v.before(a, b3)) {
                // The one case that is split with no repair flags at all.
                useFlags = false;
            } else if (v.before(a, a16) && v.con(a - 2) && v.at(a - 2) != 'r') {
                return int{kRuleSuccess};
            } else if (v.wholeInList(kListErStems)) {
                setVar(s, lsv::skip_stem_check, 1);
                setVar(s, asv::replace_final_candidate, 1);
            } else if (v.before(a, r9::kOugh) || (v.before(a - 1, r9::kAck) && v.con(a - 1)) || v.before(a, r9::kEad) ||
                       (v.before(a - 1, b33) && v.con(a - 1)) || v.before(a, c1)) {
                setVar(s, asv::replace_final_candidate, 1);
            } else if (v.inList(kListUseVerbs, 0, a + 1)) {
                // The agent of a -use verb shares the verb's e ("abuser", "accuser"): the stem takes it back.
            } else {
                // Last resort for this ending: a consonant must stand before it and the letter
                // test must succeed, otherwise the word is claimed and kept.
                TypedValue at = pointerValueOf(v.mark(a));
                pron::declareLocal(s, &at);
                if (!v.con(a - 1) || lexicon_letter_test(s, pvar(s, lpv::morph_start), &at) != kRuleSuccess)
                    return int{kRuleSuccess};
                setVar(s, asv::replace_final_candidate, 1);
            }
            doSplit = true;
        } else if (v.endsWith(r9::kAtely) && v.vow(n - 6)) {
            a = n - 5;
            setVar(s, asv::replace_final_candidate, 1);
            doSplit = true;
        } else {
            return int{kRuleFailed};
        }
        if (!doSplit) return int{kRuleSuccess};
        // Set just before the split, on top of any replace flag from above. For "abuser" a is 4:
        // the list was asked about letters 0 to 4, "abuse", but the split leaves "abus", which is
        // why the restore flag is needed.
        if (useFlags) flags(s, true, true, false);
        if (!splitAt(s, v.mark(a))) return int{kRuleSuccess};
        if (hit(s)) return int{kRuleSuccess};
        // The two endings continue differently: b tries rule 5 and, if that claims nothing, rule
        // 8; the other ending goes to rule 7 alone.
        if (b) {
            if (morph_suffix_rule_5(s) != kRuleSuccess) morph_suffix_rule_8(s);
        } else {
            morph_suffix_rule_7(s);
        }
        return int{kRuleSuccess};
    });
}

namespace {

// The closing steps of rule 3 after a split.
int closing(RuleState* s, bool bSet)
{
    // Matters when rule 3 reaches its end with no ending matched: if no suffix has been split at
    // all, the rule reports failure so that its caller can go on.
    if (shortVar(s, lsv::suffix_count) == 0) return kRuleFailed;
    setVar(s, lsv::compound_allowed, 0);
    if (hit(s)) return kRuleSuccess;
    // Looks for a final s on what is left of the span. Its result is dropped, since the suffix
    // already counted makes this a success.
    if (!bSet) plural_suffix_rule(s);
    return kRuleSuccess;
}

int splitAndClose(RuleState* s, const SpanView& v, int a, bool bSet)
{
    // Without a split the closing steps are skipped, so compound_allowed keeps its value and the
    // plural rule does not run.
    if (!splitAt(s, v.mark(a))) return kRuleSuccess;
    return closing(s, bSet);
}

}  // namespace

// Can take off two endings in one call: step 1 splits a first one, then the later steps look at
// what remains. From there the first ending that matches decides, either keeping the word or
// splitting it and closing.
int morph_suffix_rule_3(RuleState* state)
{
    return suffixRule(state, [](RuleState* s, const SpanView& first) {
        using namespace r3;
        // 1: a first ending; a hit ends the rule, else the rest runs on the stem.
        if (first.endsWith(kIcal) || first.endsWith(kAlity)) {
            // "historical", 10 letters, gives a = 6 and the stem "histor".
            const int a = first.size() - (first.endsWith(kIcal) ? 4 : 5);
            if (splitAt(s, first.mark(a)) && hit(s)) return int{kRuleSuccess};
        }
        // Step 1 may have shortened the span, so sizes taken from the first view no longer hold.
        // An invalid view at this point is reported as success, unlike in suffixRule.
        SpanView v(s);
        if (!v.valid()) return int{kRuleSuccess};
        const int n = v.size();
        // The first match wins, so "ousness" must stand before "ness": "famousness", 10 letters,
        // is split at 3 rather than at 6.
        for (const char* x : {kOusness, kMent, kNess, kShip, kIty, kIstic, kIcity}) {
            if (v.endsWith(x))
                return splitAndClose(s, v, n - static_cast<int>(std::char_traits<char>::length(x)), false);
        }
        // 3: -ist after a vowel, consonants and another vowel.
        if (v.endsWith(kIst)) {
            const int a = n - 3;
            if (v.before(a, a3) || v.before(a, a17)) return int{kRuleSuccess};
            // Walks left to a vowel with a consonant before it, then over the consonants to
            // another vowel. For "violin" (a = 6) k stops at the i at 4 and j passes l to reach
            // the o at 2, so the word is split. For "art" (a = 3) only k = 2 is tried, a
            // consonant, and the word is kept. The bound k >= 2 leaves room for a consonant and a
            // vowel on the left.
            for (int k = a - 1; k >= 2; --k) {
                if (v.con(k) || !v.con(k - 1)) continue;
                int j = k - 1;
                while (v.con(j)) --j;
                if (j >= 0 && !v.con(j)) return splitAndClose(s, v, a, false);
            }
            return int{kRuleSuccess};
        }
        // 4: -ial.
        if (v.endsWith(kIal)) {
            int a = n - 3;
            if (v.before(a, a18) || v.before(a, a23) || v.before(a, a20) || v.before(a, a22) || v.before(a, b42) ||
                v.before(a, c5))
                return int{kRuleSuccess};
            if (v.before(a, a17)) {
                // Moving a to b sends the letter before the ending out with it, so the stem is one
                // letter shorter and the suffix one longer.
                const int b = a - 1;
                if ((v.before(b, b12) && v.con(b - 3) && v.at(b - 3) != 'l' && v.at(b - 3) != 'r') || v.before(b, b5))
                    a = b;
            }
            return splitAndClose(s, v, a, false);
        }
        // 5: -son, -sen.
        if (v.endsWith(a13) && (v.before(n - 1, a25) || v.before(n - 1, a11)) && v.before(n - 2, a17)) {
            const int a = n - 3;
            // A vowel before the ending is enough to keep the word: in "reason" a is 3 and letter
            // 2 is a.
            if (v.before(a, "s") || v.vow(a - 1) || v.before(a, c5) || v.before(a, a21)) return int{kRuleSuccess};
            return splitAndClose(s, v, a, false);
        }
        if (v.endsWith(kIcally) || v.endsWith(kAlity))
            return splitAndClose(s, v, n - (v.endsWith(kIcally) ? 6 : 5), false);
        // 7: -ian, -iaan, -iaen, -iae (the letter before not a consonant).
        for (const char* tail : {"n", "an", "en", "e"}) {
            const int len = static_cast<int>(std::char_traits<char>::length(tail));
            if (!v.endsWith(tail) || !v.before(n - len, b17)) continue;
            // The 2 stands for the letters of b17 in front of the tail, so the tails "n" and "an"
            // on a 9-letter word give a = 6 and a = 5.
            const int a = n - len - 2;
            // A consonant here does not end the rule: the other tails and then step 8 are still
            // tried.
            if (v.con(a - 1)) continue;
            // Concerns the tails "en" and "e" only: after a vowel other than i they keep the word
            // whole, while after an i the split goes ahead.
            if (v.vow(a - 1) && v.at(a - 1) != 'i' && tail[0] == 'e') return int{kRuleSuccess};
            return splitAndClose(s, v, a, false);
        }
        // 8: the remaining endings, each with its own exception.
        struct Ending {
            const char* text;
            char kind;  // 'a' split, 'E', 'F', 'G', 'H', 'I' the exceptions below
        };
        // Searched in order, and the first matching text decides. Kind 'a' has no case in the
        // switch, so keep stays false and the ending is split.
        static constexpr Ending kEndings[] = {{"ary", 'a'},  {"ory", 'a'},  {"eric", 'E'}, {"ery", 'F'},
                                              {"able", 'G'}, {"ible", 'H'}, {"ard", 'H'},  {"ean", 'I'}};
        for (const Ending& e : kEndings) {
            if (!v.endsWith(e.text)) continue;
            const int a = n - static_cast<int>(std::char_traits<char>::length(e.text));
            bool keep = false;
            switch (e.kind) {
            // A consonant before the ending keeps the word: "generic" has a = 3 and n at 2.
            case 'E': keep = v.con(a - 1) || v.before(a, a26) || v.before(a, a23); break;
            case 'F': keep = v.con(a - 1); break;
            case 'G': keep = v.vow(a - 1) || v.before(a, a5); break;
            case 'H': keep = !v.con(a - 1); break;
            // Reversed against the others: the word is kept unless one of two letters stands
            // before the ending.
            case 'I': keep = !(v.before(a, a13) || v.before(a, a16)); break;
            default: break;
            }
            if (keep) return int{kRuleSuccess};
            // The stem of -able is repaired as the -able of rule 5 repairs it ("usable" use, "lovable" love);
            // a stem in -ic keeps its c hard without an e ("applicable", "amicable").
            if (e.kind == 'G' && !v.before(a, b25)) flags(s, true, true, true, true);
            return splitAndClose(s, v, a, false);
        }
        // Nothing matched on this span. If step 1 or an earlier rule has split a suffix, this is
        // still a success and the plural rule gets its turn; otherwise it is a failure.
        return closing(s, false);
    });
}
