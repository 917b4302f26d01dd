// English break priorities: the first-chance predicate for coordinators at a phrase's end, and the
// second-chance predicates before prepositions, wh-words, "that", negations, coordinators, subjects, verbs
// and comparisons (2 to 4; 1 the strongest), with the shared noun-phrase and coordinator tests.
#include "../../frame/rule_authoring.h"
#include "phrase_rules.h"
#include "word_class_passes.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

constexpr std::int16_t kNoValue = 0;

// A predicate's answer: fails, or succeeds with a priority (kNoValue: none).
struct Prio {
    bool ok;
    std::int16_t value;
};
constexpr Prio kFail{false, 0};
constexpr Prio give(std::int16_t v) { return Prio{true, v}; }

// From word k: any number of "adj" words, each possibly preceded by an "adv"; the index after them.
int adjectives(const WordContext& c, int k)
{
    for (;;) {
        int j = k;
        if (c.cat(j, {"adv"}) && c.cat(j + 1, {"adj"})) ++j;
        if (!c.cat(j, {"adj"})) return k;
        k = j + 1;
    }
}

// A noun phrase begins at word k.
bool categoryTest(const WordContext& c, int k)
{
    if (c.cat(k, {"det", "pro", "dem", "pro2", "quant"})) return true;
    return c.cat(adjectives(c, k), {"noun", "noun_adj"});
}

// The words from k up to (not including) word `stop` are a name or a noun phrase.
bool nameOrNp(const WordContext& c, int k, int stop)
{
    const int n = stop - k;
    if (n <= 0) return false;
    bool proper = n <= 3;
    for (int j = k; j < stop && proper; ++j) proper = c.cat(j, {"noun"}) && c.sub(j, {"proper"});
    if (proper) return true;
    if (n == 1 && c.cat(k, {"pro", "pro2", "dem", "quant"})) return true;
    int j = c.cat(k, {"det", "dem", "quant"}) ? k + 1 : k;
    j = adjectives(c, j);
    return j == stop - 1 && c.cat(j, {"noun"});
}

bool beNotTest(const WordContext& c, int k)
{
    if (c.sub(k, {"be"})) return true;
    return c.cat(k, {"not"}) && c.sub(k - 1, {"be"});
}

Prio prioSoAs(const WordContext& c, SyncMark** windowEnd)
{
    const int i = c.i;
    if (c.sub(i, {"subord"})) return give(2);
    if (c.sub(i, {"so"})) {
        if (c.sub(i + 1, {"that"})) {
            *windowEnd = c.end(i + 1);
            return give(2);
        }
        if (c.at(i + 1) && categoryTest(c, i + 1)) return give(2);
        return give(kNoValue);
    }
    if (c.sub(i, {"as"})) {
        int last = i + 1;
        if (c.sub(i + 2, {"as"}) && c.at(i + 3)) last = i + 3;
        if (c.at(last)) *windowEnd = c.end(last);
        if (c.sub(i - 1, {"such"})) return give(kNoValue);
        if (c.sub(i + 1, {"subord"})) {
            *windowEnd = c.end(i + 1);
            return give(beNotTest(c, i - 1) ? kNoValue : 2);
        }
        if (c.cat(i + 1, {"prep"})) return give(2);
        return give(kNoValue);
    }
    return kFail;
}

// The two input tokens just before word k are pool literal lit.
bool textBefore(const WordContext& c, int k, int lit) { return c.at(k) && matchLitBack(c.start(k), lit) != nullptr; }

bool verbIng(const WordContext& c, int k) { return c.cat(k, {"noun", "verb"}) && c.sub(k, {"ing"}); }

Prio prioInf(const WordContext& c)
{
    const int i = c.i;
    if (!c.sub(i - 1, {"be"})) return kFail;
    // "... is to go": the copula's last letter and the blank before the infinitive marker.
    if (textBefore(c, i, plit::inf_before) && c.cat(i, {"prep"}) && c.sub(i, {"inf"})) return give(2);
    return kFail;
}

Prio prioPrep(const WordContext& c)
{
    const int i = c.i;
    if (!c.cat(i, {"prep"})) return kFail;
    if (c.cat(i - 1, {"not"}) || c.sub(i - 1, {"be"})) return give(kNoValue);
    if (c.cat(i + 1, {"prep"}) || c.cat(i - 1, {"prep"})) return give(kNoValue);
    TokenNode* w = c.at(i);
    auto clauseFollows = [&] { return verbIng(c, i + 1) || c.sub(i + 1, {"subj"}) || c.cat(i + 1, {"prep", "pro2"}); };
    if (wordTextIs(c.s, w, plit::prep_before)) return give(clauseFollows() ? 2 : kNoValue);
    if (c.sub(i, {"of"})) return give(c.cat(i + 1, {"wh"}) ? 4 : kNoValue);
    if (wordTextIs(c.s, w, plit::prep_to)) {
        if (c.cat(i + 1, {"comp"})) return give(2);
        if (verbIng(c, i + 1)) return give(3);
        return give(kNoValue);
    }
    if (c.sub(i, {"inf"})) return give(c.cat(i - 1, {"noun", "adv"}) ? 3 : kNoValue);
    return give(kNoValue);
}

Prio prioWh(const WordContext& c)
{
    const int i = c.i;
    if (!c.cat(i, {"wh"})) return kFail;
    if (c.cat(i - 1, {"prep"})) return give(kNoValue);
    if (c.cat(i + 1, {"not"})) return give(2);
    if (c.sub(i - 1, {"ing"})) return give(4);
    if (c.cat(i - 1, {"verb"})) return give(kNoValue);
    return give(3);
}

Prio prioThat(const WordContext& c)
{
    const int i = c.i;
    if (!c.sub(i, {"that"})) return kFail;
    if (c.cat(i, {"comp"})) return give(2);
    if (c.cat(i - 1, {"noun", "adj", "noun_adj"})) return give(2);
    if (c.cat(i + 1, {"verb"}) && c.sub(i + 1, {"ing"})) return give(2);
    if (c.cat(i - 1, {"undef"})) {
        // Back over adjectives (each possibly after an adverb) to a determiner or a preposition.
        int j = i - 2;
        while (c.cat(j, {"adj"})) j -= c.cat(j - 1, {"adv"}) ? 2 : 1;
        if (c.cat(j, {"det", "dem", "quant"}) || c.cat(j, {"prep"})) return give(2);
        if (c.sub(i - 2, {"so"}) || (c.cat(i - 2, {"adv"}) && c.sub(i - 3, {"so"}))) return give(2);
    }
    return give(kNoValue);
}

Prio prioNot(const WordContext& c)
{
    const int i = c.i;
    if (!c.cat(i, {"not"})) return kFail;
    if (c.cat(i - 1, {"aux"})) return give(kNoValue);
    if (c.cat(i + 1, {"prep"})) {
        if (!c.sub(i + 1, {"inf"})) return give(3);
        if (c.cat(i - 1, {"adj", "noun", "noun_adj", "pro"}) && !c.sub(0, {"subord", "as"}) && !c.cat(0, {"wh"}))
            return give(3);
        return give(kNoValue);
    }
    TokenNode* next = c.at(i + 1);
    return give(wordTextIs(c.s, next, plit::not_only) ? 2 : kNoValue);
}

// The second group, asked when at least three words follow w.
Prio prioCoord(const WordContext& c)
{
    const int i = c.i;
    if (!c.sub(i, {"coord"})) return kFail;
    if (c.sub(i + 1, {"be"}) && c.is(i + 1, field::word::contrac, {"auxil"})) return give(2);
    if (c.cat(i + 1, {"pro"})) {
        if (c.sub(i + 1, {"obj", "refl"})) return give(kNoValue);
        if (c.at(i - 1) && !c.cat(i - 1, {"noun", "pro"})) return give(2);
        if (c.sub(i - 1, {"obj"})) return give(2);
        if (c.sub(i + 1, {"subj"}) && c.is(i + 1, field::word::number, {"sg"}) && c.cat(i + 2, {"aux", "verb"}) &&
            c.is(i + 2, field::word::number, {"sg"}))
            return give(2);
        return give(kNoValue);
    }
    TokenNode* prev = c.at(i - 1);
    TokenNode* next = c.at(i + 1);
    if (prev && next &&
        (tokenField(kWord, prev, field::word::category) == tokenField(kWord, next, field::word::category) ||
         (c.cat(i - 1, {"undef"}) && c.cat(i + 1, {"noun"})) || (c.cat(i - 1, {"noun"}) && c.cat(i + 1, {"undef"}))))
        return give(kNoValue);
    if (c.is(i + 1, field::word::contrac, {"negat"})) return give(2);
    if (c.sub(i + 1, {"as", "subord"}) || c.cat(i + 1, {"aux", "comp", "prep", "verb", "wh"})) return give(2);
    if (c.sub(i - 1, {"ed"}) && c.sub(i + 1, {"ed"})) return give(4);
    if (c.cat(i - 1, {"adv", "aux", "verb"}) || c.sub(i - 1, {"obj"})) return give(2);
    if ((c.cat(i - 1, {"adj"}) || c.sub(i - 1, {"ing"})) && next && !c.cat(i + 1, {"adj"}) && !c.sub(i + 1, {"ing"}))
        return give(2);
    return give(4);
}

Prio prioSubj(const WordContext& c)
{
    const int i = c.i;
    if (!c.sub(i, {"subj", "subj_obj"}) && !c.is(i, field::word::contrac, {"auxil"})) return kFail;
    if (!c.at(i - 2)) return give(kNoValue);
    if (c.cat(i - 1, {"pro"}) && c.sub(i - 1, {"obj", "subj_obj"})) {
        if (c.cat(i + 1, {"wh"}) || c.sub(i + 1, {"that"})) return give(kNoValue);
        if (c.sub(i - 2, {"be"})) return give(kNoValue);
        return give(2);
    }
    return give(kNoValue);
}

Prio prioAux(const WordContext& c)
{
    const int i = c.i;
    if (c.sub(i, {"modal"})) return give(2);
    if (c.sub(i, {"hav", "be", "does"})) return give(c.sub(i - 1, {"hav", "be", "does"}) ? 2 : kNoValue);
    return kFail;
}

Prio prioVerb(const WordContext& c)
{
    const int i = c.i;
    if (!((c.cat(i, {"verb"}) && !c.sub(i, {"ing"})) || c.cat(i, {"aux"}))) return kFail;
    if (c.cat(i - 1, {"verb"}) && c.cat(i, {"aux"})) return give(2);
    if (c.cat(i - 1, {"aux"}) && c.cat(i, {"aux"})) {
        const Prio p = prioAux(c);
        return give(p.ok ? p.value : kNoValue);
    }
    if (c.cat(i - 1, {"verb"}) && c.sub(i - 1, {"ed", "ing"})) return give(2);
    if (c.cat(i, {"verb"}) && c.cat(i + 1, {"verb", "aux"})) return give(kNoValue);
    if (c.cat(i - 1, {"prep", "pro", "dem"})) return give(kNoValue);
    // The nearest preposition before the previous word, with a noun phrase between it and w.
    int p = i - 2;
    while (p >= 0 && !c.cat(p, {"prep"})) --p;
    if (p < 0 || c.cat(p - 1, {"verb", "aux"})) return give(kNoValue);
    return give(nameOrNp(c, p + 1, i) ? 2 : kNoValue);
}

Prio prioNeg(const WordContext& c)
{
    const int i = c.i;
    if (!wordTextIs(c.s, c.at(i), plit::neg_but)) return kFail;
    std::int16_t v = kNoValue;
    if (c.cat(i + 1, {"not"})) v = 2;
    if (c.sub(i - 1, {"be", "neg"}) || c.cat(i - 1, {"not"}) || c.is(i - 1, field::word::contrac, {"negat"}))
        return give(v);
    if (c.at(i + 1) && categoryTest(c, i + 1)) v = 2;
    return give(v);
}

Prio prioThan(const WordContext& c)
{
    const int i = c.i;
    if (!c.sub(i, {"than"})) return kFail;
    if (c.cat(i + 1, {"aux"})) return give(3);
    if (c.cat(i + 1, {"wh"}) || c.sub(i + 1, {"subord"})) return give(2);
    return give(kNoValue);
}

}  // namespace

// The first-chance English predicate: a coordinator at the end of its phrase, or before only a wh-word, or
// between words of one class at a phrase's start.
int wordctx_english_b(RuleState* state, RulePtr a, RulePtr b, RulePtr v)
{
    return runRule(state, [a, b, v](RuleState* s) {
        SyncMark* start = markOf(a);
        if (markPasses(start, kIntonPhr) || coincide(s, markOf(b), at(s, wpv::stretch_end), kWord))
            return int{kRuleFailed};
        WordContext c;
        if (!contextOf(s, start, &c) || !c.sub(c.i, {"coord"})) return int{kRuleFailed};
        const int after = c.words.n - 1 - c.i;
        if (after == 0 || (after == 1 && c.cat(c.i + 1, {"wh"}))) {
            rtStoreConst(s, v, 1);
            return int{kRuleSuccess};
        }
        TokenNode* w = c.at(c.i);
        const bool literal = wordTextIs(s, w, plit::coord_and) || wordTextIs(s, w, plit::coord_or) ||
            (wordBeginsWith(s, w, plit::coord_n) && [&] {
                                 SyncMark* m = matchLit(s, tokenPrevMark(w), plit::coord_n);
                                 SyncMark* e = matchLit(s, m, plit::coord_or);
                                 return e && coincide(s, e, tokenNextMark(w), kInp);
                             }());
        if (!literal) return int{kRuleFailed};
        // The word before is the first of its phrase (not the stretch's first); T2 ends the phrase before.
        if (c.i != 1 || coincide(s, c.start(0), at(s, wpv::stretch_start), kWord)) return int{kRuleFailed};
        TokenNode* t2 = wordBefore(c.start(0));
        TokenNode* t1 = c.at(0);
        TokenNode* t3 = c.at(c.i + 1);
        if (t2 && t3 && tokenField(kWord, t2, field::word::category) == tokenField(kWord, t1, field::word::category) &&
            tokenField(kWord, t1, field::word::category) == tokenField(kWord, t3, field::word::category)) {
            rtStoreConst(s, v, 1);
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

// The second-chance English predicates over the word from cur_word_start to cur_word_end; the priority in
// break_value. A predicate may widen the window (cur_word_end).
int wordctx_english_c(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        WordContext c;
        if (!contextOf(s, at(s, pv::cur_word_start), &c)) return int{kRuleFailed};
        if (c.cat(c.i, {"adj", "det", "noun", "noun_adj", "postpos", "pro2"})) return int{kRuleFailed};
        TypedValue before{kTypeShort, 2, {}}, after{kTypeShort, 2, {}};
        intonation_window_rule(s, &before, &after);
        auto answer = [s](Prio p) {
            if (p.value != kNoValue) setShort(s, sv::break_value, p.value);
            return int{kRuleSuccess};
        };
        if (const Prio inf = prioInf(c); inf.ok) return answer(inf);
        SyncMark* windowEnd = nullptr;
        Prio p = prioSoAs(c, &windowEnd);
        for (auto rule : {prioPrep, prioWh, prioThat, prioNot}) {
            if (p.ok) break;
            p = rule(c);
        }
        if (p.ok) {
            if (windowEnd) place(s, pv::cur_word_end, windowEnd);
            return answer(p);
        }
        if (c.words.n - 1 - c.i < 3) return int{kRuleFailed};
        for (auto rule : {prioCoord, prioSubj, prioVerb, prioNeg, prioThan}) {
            p = rule(c);
            if (p.ok) return answer(p);
        }
        return int{kRuleFailed};
    });
}

int wordctx_category_test(RuleState* state, RulePtr wordStart)
{
    WordContext c;
    return contextOf(state, markOf(wordStart), &c) && categoryTest(c, c.i) ? kRuleSuccess : kRuleFailed;
}

int name_or_np_test(RuleState* state, RulePtr wordStart, RulePtr endPosition)
{
    WordContext c;
    if (!contextOf(state, markOf(wordStart), &c)) return kRuleFailed;
    int stop = c.i;
    while (stop < c.words.n && !coincide(state, c.start(stop), markOf(endPosition), kWord)) ++stop;
    return nameOrNp(c, c.i, stop) ? kRuleSuccess : kRuleFailed;
}

// A short phrase after a question (V 14, 26) or exclamation (V 16), or (V 1) one that ends the stretch: a
// reporting clause, a name or noun phrase with a verb of saying after or before it.
int wordctx_english_h(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr value)
{
    return runRule(state, [phraseStart, phraseEnd, value](RuleState* s) {
        const std::int16_t v = value ? value->half : std::int16_t{0};
        if (v == 1 && !coincide(s, markOf(phraseEnd), at(s, wpv::stretch_end), kWord)) return int{kRuleFailed};
        WordContext c;
        if (!contextOf(s, markOf(phraseStart), &c)) return int{kRuleFailed};
        constexpr int kSaying = 413, kSayingFirst = 414, kExclaiming = 415;
        auto inList = [&](int k, bool first) {
            TokenNode* w = c.at(k);
            if (!w) return false;
            SyncMark* a = tokenPrevMark(w);
            SyncMark* b = tokenNextMark(w);
            if (v == 16) return spanInWordList(s, a, b, kExclaiming);
            return spanInWordList(s, a, b, kSaying) || (first && spanInWordList(s, a, b, kSayingFirst));
        };
        int last = c.words.n - 1;
        if (c.cat(last, {"adv"})) --last;
        if (c.cat(last, {"adv"})) --last;
        // The verb last: a name or noun phrase before it (and its adverb).
        if (c.cat(last, {"verb", "verb_adj"})) {
            const int stop = c.cat(last - 1, {"adv"}) ? last - 1 : last;
            if (!inList(last, false) || stop <= 0) return int{kRuleFailed};
            TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
            a.value.pointer = c.start(0);
            b.value.pointer = c.start(stop);
            return propagate(name_or_np_test(s, &a, &b));
        }
        // The verb first (after an adverb): a name or noun phrase after it.
        const int verb = c.cat(0, {"adv"}) ? 1 : 0;
        if (c.cat(verb, {"verb", "verb_adj"})) {
            if (!inList(verb, true) || verb + 1 > last) return int{kRuleFailed};
            TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
            a.value.pointer = c.start(verb + 1);
            b.value.pointer = c.end(last);
            return propagate(name_or_np_test(s, &a, &b));
        }
        return int{kRuleFailed};
    });
}

namespace {
constexpr int kClauseAdverbs = 395;
constexpr const char* kFocusAdverbs[] = {"only", "even"};  // "that only", "that even"
constexpr int kCapitalNames = 410, kCapitalNamePairs = 411;
}  // namespace

int adverb_list_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    SyncMark* a = markOf(wordStart);
    SyncMark* b = markOf(wordEnd);
    if (!a || !b) return kRuleFailed;
    if (spanInWordList(state, a, b, kClauseAdverbs)) return kRuleSuccess;
    TokenNode* w = wordAfter(state, a);
    if (!category(w, "adv")) return kRuleFailed;
    const std::string t = tts::program::wordclass::lettersBetween(state, a, b).text;
    for (const char* f : kFocusAdverbs)
        if (t == f) return kRuleSuccess;
    return kRuleFailed;
}

int word_pair_list_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    SyncMark* a = markOf(wordStart);
    SyncMark* b = markOf(wordEnd);
    if (!a || !b) return kRuleFailed;
    if (spanInWordList(state, a, b, kCapitalNames)) return kRuleSuccess;
    // With the word before it, joined by one blank: "New York", "Hong Kong".
    TokenNode* before = wordBefore(a);
    if (!before) return kRuleFailed;
    std::string pair =
        tts::program::wordclass::lettersBetween(state, tokenPrevMark(before), tokenNextMark(before)).text;
    pair += ' ';
    pair += tts::program::wordclass::lettersBetween(state, a, b).text;
    return tts::program::wordclass::textInWordList(pair, kCapitalNamePairs) ? kRuleSuccess : kRuleFailed;
}
