// Break priorities: every word of an open phrase asked for the strength of a phrase break before it (1 the
// strongest, 0 none), first by the language's first-chance predicate, then, in a long enough phrase, by its
// second-chance predicates; and the Mandarin predicates over word classes and syllable counts.
#include <cstdlib>
#include <initializer_list>

#include "tts/program/rule_authoring.h"
#include "input_rules.h"
#include "phrase_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// A run of words k, k-1, ... (backward, shortest first) each of the classes `runOf` accepts, before which
// `head` accepts a word; the index of that head word, or -1.
template<typename Run, typename Head> int runBack(int k, Run runOf, Head head)
{
    for (int j = k; j >= 0; --j) {
        if (head(j)) return j;
        if (!runOf(j)) return -1;
    }
    return -1;
}

std::int16_t mandarin_prio_indep(const WordContext& c)
{
    return c.sub(c.i - 1, {"indep"}) && !c.sub(c.i, {"de"}) ? 1 : 0;
}

std::int16_t mandarin_prio_verb(const WordContext& c)
{
    const int i = c.i;
    const bool wFunction = c.cat(i, {"conj", "prep", "adv", "aux", "verb"});
    if (c.cat(i - 3, {"verb", "nv"}) && (c.cat(i - 2, {"phrase", "noun"}) || c.sub(i - 2, {"nobjc"})) &&
        c.sub(i - 1, {"de"}) && c.cat(i, {"verb", "aux", "conj", "prep", "adv"}) && !c.sub(i + 1, {"be"}))
        return 6;
    if (c.sub(i - 2, {"de"}) && c.cat(i - 1, {"nv"}) && wFunction) return 6;
    if (c.sub(i - 2, {"de"}) && c.cat(i - 1, {"noun", "phrase"}) && c.cat(i, {"adj"}) && c.cat(i + 1, {"verb"}))
        return 5;
    if (c.cat(i - 2, {"verb", "nv"}) && c.sub(i - 1, {"de"}) && wFunction) return 6;
    return 0;
}

std::int16_t mandarin_prio_tense(const WordContext& c)
{
    const int i = c.i;
    if (c.cat(i - 2, {"verb", "nv"}) && c.sylls(i - 2) > 1 && c.cat(i - 1, {"tense"}) && c.at(i) && !c.cat(i, {"verb"}))
        return 7;
    return 0;
}

std::int16_t mandarin_prio_phrase(const WordContext& c)
{
    const int i = c.i;
    if ((c.cat(i - 1, {"phrase"}) || c.sub(i - 1, {"nobjc", "vobjc"})) && !c.cat(i, {"par", "inj", "tense"}) &&
        !c.sub(i, {"dee", "de", "objc"}) && c.sylls(i) > 3)
        return 5;
    return 0;
}

std::int16_t mandarin_prio_be(const WordContext& c)
{
    const int i = c.i;
    if (!c.at(i - 1) || c.cat(i - 1, {"prep", "adv", "aux", "conj", "pro"})) return 0;
    for (int j = i; j < c.words.n; ++j) {
        if (c.sub(j, {"be"})) return c.at(j + 1) && !c.sub(j + 1, {"de"}) ? 5 : 0;
        if (!c.cat(j, {"prep", "adv", "aux", "conj"})) return 0;
    }
    return 0;
}

std::int16_t mandarin_prio_noun_de(const WordContext& c)
{
    const int i = c.i;
    auto deHead = [&](int j) { return c.sub(j, {"de", "aobjc"}); };
    auto nominal = [&](int j) { return c.cat(j, {"noun", "adj", "Num", "quant"}); };
    auto wide = [&](int j) { return c.cat(j, {"noun", "adj", "conj", "par", "Num", "quant", "nv"}); };
    const bool verbNotBeforeNoun = c.cat(i, {"verb"}) && !c.cat(i + 1, {"noun", "pro"});
    if (c.sub(i - 2, {"de"}) && c.cat(i - 1, {"noun"})) {
        if (c.cat(i, {"pro", "aux", "adv"})) return 5;
        if (verbNotBeforeNoun) return 5;
    }
    if (c.cat(i - 1, {"noun"}) && c.cat(i, {"nv"}) && c.cat(i + 1, {"prep"}) && runBack(i - 2, nominal, deHead) >= 0)
        return 5;
    if (c.cat(i, {"aux"}) || c.sub(i, {"be"})) {
        if (runBack(i - 1, nominal, deHead) >= 0) return 5;
        if (c.cat(i - 1, {"verb", "nv"}) && runBack(i - 2, nominal, deHead) >= 0) return 5;
    }
    if (c.cat(i - 1, {"noun", "par", "phrase"}) && runBack(i - 2, wide, deHead) >= 0) {
        if ((c.cat(i, {"adv", "aux"}) || c.sub(i, {"be"})) && !c.cat(i + 1, {"adj"})) return 5;
        if (verbNotBeforeNoun) return 5;
    }
    return 0;
}

std::int16_t mandarin_prio_conj(const WordContext& c)
{
    return c.cat(c.i - 1, {"phrase", "noun"}) && c.cat(c.i, {"conj", "prep"}) ? 7 : 0;
}

std::int16_t mandarin_prio_aux(const WordContext& c)
{
    const int i = c.i;
    if (!c.cat(i - 1, {"phrase", "noun"}) || c.sylls(i - 1) <= 2) return 0;
    if (c.cat(i, {"aux"}) || (c.cat(i, {"adv"}) && c.cat(i + 1, {"aux"}))) return 7;
    return 0;
}

void storeShort(RuleState* s, RulePtr v, std::int16_t x)
{
    if (v) rtStoreConst(s, v, x);
}

}  // namespace

// The first-chance Mandarin predicate: a break after an independent word.
int wordctx_mandarin_b(RuleState* state, RulePtr a, RulePtr, RulePtr v)
{
    return runRule(state, [a, v](RuleState* s) {
        WordContext c;
        if (!contextOf(s, markOf(a), &c)) return int{kRuleFailed};
        const std::int16_t p = mandarin_prio_indep(c);
        if (p == 0) return int{kRuleFailed};
        storeShort(s, v, p);
        return int{kRuleSuccess};
    });
}

// The second-chance Mandarin predicates, in order; the first that matches gives the priority.
int wordctx_mandarin_c(RuleState* state, RulePtr a, RulePtr b, RulePtr v)
{
    return runRule(state, [a, b, v](RuleState* s) {
        word_syllable_count(s, a, b, nullptr);
        WordContext c;
        if (!contextOf(s, markOf(a), &c)) return int{kRuleSuccess};
        for (auto rule : {mandarin_prio_verb, mandarin_prio_tense, mandarin_prio_phrase, mandarin_prio_be,
                          mandarin_prio_noun_de, mandarin_prio_conj, mandarin_prio_aux}) {
            if (const std::int16_t p = rule(c)) {
                storeShort(s, v, p);
                break;
            }
        }
        return int{kRuleSuccess};
    });
}

int phrase_break_priority(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr highest)
{
    return runRule(state, [phraseStart, phraseEnd, highest](RuleState* s) {
        WordRun words;
        wordsBetween(s, markOf(phraseStart), markOf(phraseEnd), &words);
        if (words.n <= 1) return int{kRuleFailed};
        // Romanized English is asked the English predicates.
        const EnglishForForeign asEnglish(s, words);
        TypedValue count{kTypeShort, 0, {}};
        word_pair_rule(s, phraseStart, phraseEnd, &count);
        std::int16_t top = 0;
        Locals<2> l(s);  // the word's bounds, which the predicates may widen
        for (int i = 0; i < words.n; ++i) {
            TokenNode* w = words.w[i];
            l[0]->value.pointer = tokenPrevMark(w);
            l[1]->value.pointer = tokenNextMark(w);
            TypedValue v{kTypeShort, 0, {}};
            // No break after the skip mark (a separator may stand between).
            TokenNode* prev = inpBefore(l[0]->value.pointer);
            if (prev && separatorAt(s, tokenPrevMark(prev))) prev = inpBefore(tokenPrevMark(prev));
            if (inpIsLiteral(prev, plit::break_skip)) continue;
            // Words inside the reading of one unit of the text never get a break before them.
            if (text_pointer_window_test(s, l[0]) == kRuleSuccess) continue;
            if (phrase_by_language_2(s, l[0], l[1], &v) != kRuleSuccess) {
                if (getShort(s, psv::break_min_phrase) > count.half) continue;
                TypedValue tail{kTypeShort, 0, {}};
                if (word_pair_rule(s, l[0], phraseEnd, &tail) == kRuleSuccess &&
                    getShort(s, psv::break_min_tail) > tail.half)
                    continue;
                phrase_by_language_3(s, l[0], l[1], &v);
            }
            if (v.half == 0) continue;
            // The priority goes on every word of the window the predicate left (it may have widened it).
            WordRun window;
            wordsBetween(s, l[0]->value.pointer, l[1]->value.pointer, &window);
            if (window.n == 0) window.w[window.n++] = w;
            for (int k = 0; k < window.n; ++k) setTokenField(kWord, window.w[k], field::word::brk_priority, v.half);
            const std::int16_t magnitude = static_cast<std::int16_t>(std::abs(v.half));
            if (magnitude > top) top = magnitude;
            for (int k = i + 1; k < words.n; ++k)
                if (words.w[k] == window.w[window.n - 1]) i = k;
        }
        if (top == 0) return int{kRuleFailed};
        storeShort(s, highest, top);
        return int{kRuleSuccess};
    });
}
