// Compound splitting: a span no table knows whole is read as two roots, split at a compound of keyed table
// 6, before the longest known ending (word list 357), after the longest known beginning (word list 358) or
// before an inner capital; each half is then looked up.
#include "affix_rules.h"
#include "tts/program/rule_authoring.h"

using namespace tts::program;
using namespace tts::program::lex;

namespace {

constexpr std::uint8_t kMorphSet[1] = {kMorph};
constexpr int kListEndings = 357, kListBeginnings = 358, kListNeverSplit = 360;
constexpr int kCompoundTable = 6;
constexpr int kMinLetters = 5;  // a shorter span is never split
constexpr int kMinPart = 3;  // letters each side of a word-list split

SyncMark*& var(RuleState* s, int k) { return pointerValue(s, k); }
TypedValue* pref(RuleState* s, int k) { return pvar(s, k); }

// Every letter of [p, q) is a consonant or an apostrophe (the part has no vowel).
bool noVowel(const SpanView& v, int p, int q) { return v.allConsonantsOr(p, q, '\''); }

int stepAt(RuleState* s, SyncMark* m)
{
    TypedValue p = pointerValueOf(m);
    pron::declareLocal(s, &p);
    return lexicon_morph_step(s, &p);
}

}  // namespace

int compound_candidate_test(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        if (shortVar(s, lsv::compound_allowed) == 0) return int{kRuleFailed};
        SpanView v(s);
        if (!v.valid() || v.size() < kMinLetters) return int{kRuleFailed};
        if (lexicon_letter_test(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) == kRuleSuccess)
            return int{kRuleFailed};
        return v.wholeInList(kListNeverSplit) ? int{kRuleFailed} : int{kRuleSuccess};
    });
}

int compound_split_tail(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        NestGuard guard(s);
        if (!guard.ok() || compound_candidate_test(s) != kRuleSuccess) return int{kRuleFailed};
        if (lexicon_table_6(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) == kRuleSuccess)
            return int{kRuleSuccess};
        SpanView v(s);
        const int n = v.size();
        // The longest ending first: split points from the left.
        for (int p = kMinPart; p <= n - kMinPart; ++p) {
            if (!v.inList(kListEndings, p, n)) continue;
            if (noVowel(v, 0, p)) return int{kRuleFailed};
            stepAt(s, v.mark(p));
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

int compound_split_head(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        NestGuard guard(s);
        if (!guard.ok() || compound_candidate_test(s) != kRuleSuccess) return int{kRuleFailed};
        SpanView v(s);
        const int n = v.size();
        // The longest beginning first: split points from the right.
        for (int p = n - kMinPart; p >= kMinPart; --p) {
            bool vowelAfter = false;
            for (int k = p; k < n; ++k) vowelAfter = vowelAfter || v.vow(k) || v.glide(k);
            if (vowelAfter && v.inList(kListBeginnings, 0, p)) {
                stepAt(s, v.mark(p));
                return int{kRuleSuccess};
            }
        }
        TypedValue p = pointerValueOf(nullptr);
        pron::declareLocal(s, &p);
        if (compound_case_split(s, &p) != kRuleSuccess) return int{kRuleFailed};
        lexicon_morph_step(s, &p);
        return int{kRuleSuccess};
    });
}

int compound_case_split(RuleState* state, RulePtr position)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SpanView v(s);
        if (!v.valid() || v.size() < 2) return int{kRuleFailed};
        int k = 1;
        while (v.lower(k)) ++k;
        if (k == 1 || !v.upper(k) || !v.lower(k + 1) || !v.lower(k + 2)) return int{kRuleFailed};
        if (noVowel(v, 0, v.size()) || noVowel(v, k, v.size())) return int{kRuleFailed};
        position->value.pointer = v.mark(k);
        return int{kRuleSuccess};
    });
}

int lexicon_table_6(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kMorphSet);
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        if (!a || !b || !tts::runtime::markPasses(a, kInp) || !tts::runtime::markPasses(b, kInp))
            return int{kRuleFailed};
        TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
        rtSetWindow(s, &x, &y);
        TypedValue l = pointerValueOf(nullptr);
        pron::declareLocal(s, &l);
        if (rtLookupWindow(s, kCompoundTable, &l, nullptr) != 0) return int{kRuleFailed};
        switch (s->control->lookupResult) {
        case 1:
        case 4:
        case 6:
            if (!l.value.pointer) return int{kRuleFailed};
            lexicon_morph_step(s, &l);
            return int{kRuleSuccess};
        case 5:
            // Known whole: the span is one root. Without its root morph nothing read it and the word was silent
            // ("sandwich", "butterfly").
            lexicon_root_lookup(s, start, end);
            return int{kRuleSuccess};
        default: return int{kRuleFailed};
        }
    });
}

int lexicon_morph_step(RuleState* state, RulePtr position)
{
    return runRule(state, [=](RuleState* s) {
        NestGuard guard(s);
        if (!guard.ok()) return int{kRuleSuccess};
        TypedValue p = pointerValueOf(markOf(position));
        pron::declareLocal(s, &p);
        setVar(s, lsv::root_count, 2);
        setVar(s, lsv::dict_lookup_armed, 1);
        lexicon_root_lookup(s, &p, pref(s, lpv::morph_end));
        setVar(s, lsv::dict_lookup_armed, 1);
        setVar(s, lsv::lexicon_hit, 0);
        var(s, lpv::morph_end) = p.value.pointer;
        if (lexicon_dict_lookup(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end)) == kRuleSuccess)
            return int{kRuleSuccess};
        if (plural_suffix_rule(s) != kRuleSuccess && lexicon_suffix_rule(s) != kRuleSuccess) morph_type_ing(s);
        lexicon_root_lookup(s, pref(s, lpv::morph_start), pref(s, lpv::morph_end));
        return int{kRuleSuccess};
    });
}
