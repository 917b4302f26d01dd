// Phrase-level word-context rules: the left-to-right pass over a phrase's have auxiliaries (have been, have
// done, have to), the preposition among the unstressed words that end a phrase, and one stress in a long
// trailing run of unstressed words.
#include "tts/program/rule_authoring.h"
#include "word_context_late.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
enum : int { stressed_final_prepositions = 294 };
}

// wordctx_have_auxiliary_pass.
constexpr const char* kHavingA6 = "having";  // keeps its stress
constexpr const char* kHaveToB7 = "have to";  // before an infinitive or at the end: /h @ f/
constexpr const char* kHafC3[] = {"h", "@", "f"};
constexpr const char* kBeenD4 = "been";  // have been
constexpr const char* kDoneE4 = "done";  // have done
// wordctx_final_preposition: weak prepositions that stay unstressed (give it to me, the rest of them).
constexpr const char* kForB3 = "for";
constexpr const char* kOfC2 = "of";
constexpr const char* kToD2 = "to";
constexpr const char* kInE2 = "in";
constexpr const char* kItA2 = "it";
// wordctx_unstressed_run: a verb that stays light in a run (I was supposed to).
constexpr const char* kSupposedA8 = "supposed";

bool nonNegHave(const WordCtx& c, int k) { return c.cat(k, {"aux"}) && c.sub(k, {"hav"}) && !c.contr(k, {"negat"}); }

bool subjectOrDem(const WordCtx& c, int k) { return c.sub(k, {"subj", "subj_obj"}) || c.cat(k, {"dem"}); }

// The phones of the have-word k become /h @ f/ when the phone stream passes its bounds.
void writeHaf(const WordCtx& c, int k)
{
    SyncMark* a = c.start(k);
    SyncMark* b = c.end(k);
    if (!markPasses(a, kPhone) || !markPasses(b, kPhone)) return;
    std::uint8_t codes[std::size(kHafC3)];
    for (std::size_t j = 0; j < std::size(kHafC3); ++j)
        codes[j] = static_cast<std::uint8_t>(valueCode(kPhone, field::name, kHafC3[j]));
    TypedValue x = pointerArg(a), y = pointerArg(b);
    rtSetWindow(c.s, &x, &y);
    rtWriteInWindow(c.s, kPhone, static_cast<std::uint32_t>(std::size(codes)), codes, 0);
}

// Statements 4 to 12 of the have pass for the have-word c.i.
void haveAuxiliary(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1), n2 = c.nx(2);
    if (c.initial(w) || n1 < 0) return;
    if (c.spelled(w, {kHavingA6})) return;
    if (c.span(w, n1) == kHaveToB7) {
        if (c.sub(n1, {"inf"}) || c.final(n1)) writeHaf(c, w);
        return;
    }
    const int after = c.after(n1);
    const bool weaken = (c.cat(p1, {"wh"}) &&
                         ((c.cat(n1, {"det"}) && !c.sub(n1, {"foreign"})) || c.cat(n1, {"dem"}) ||
                          c.sub(n1, {"poss", "subj", "subj_obj"}) || c.cat(n1, {"noun"})) &&
                         n2 >= 0) ||
        nonNegHave(c, n1) || (!c.sub(n1, {"inf"}) && nonNegHave(c, after)) || c.cat(n1, {"not"}) ||
        (!c.sub(n1, {"inf", "subj", "subj_obj"}) && !c.cat(n1, {"dem"}) && c.cat(after, {"not"})) ||
        (c.sub(n1, {"be"}) && c.ends(n1, kBeenD4)) ||
        (!subjectOrDem(c, n1) && c.sub(after, {"be"}) && c.ends(after, kBeenD4)) ||
        (c.sub(n1, {"does"}) && c.ends(n1, kDoneE4)) ||
        (!subjectOrDem(c, n1) && c.sub(after, {"does"}) && c.ends(after, kDoneE4)) ||
        (!subjectOrDem(c, n1) && c.cat(after, {"verb", "verb_adj"}) && c.sub(after, {"ed"})) ||
        (c.cat(n1, {"verb", "verb_adj"}) && c.sub(n1, {"ed"}));
    if (weaken) c.set(w, -2);
}

}  // namespace

namespace tts::program::wordclass {

bool wordctx_have_auxiliary_pass(WordCtx& phrase)
{
    WordCtx c = phrase;
    for (int k = phrase.first; k >= 0 && k <= phrase.last; ++k) {
        c.i = k;
        if (!nonNegHave(c, k)) continue;
        pointerValue(c.s, xpv::cur_word_start) = c.start(k);
        pointerValue(c.s, xpv::cur_word_end) = c.end(k);
        haveAuxiliary(c);
    }
    if (phrase.last >= 0) {
        pointerValue(phrase.s, xpv::cur_word_start) = phrase.end(phrase.last);
        pointerValue(phrase.s, xpv::cur_word_end) = phrase.end(phrase.last);
    }
    return true;
}

bool wordctx_final_preposition(WordCtx& phrase)
{
    WordCtx c = phrase;
    if (c.last < 0) return true;
    c.i = c.last;
    // K is the earliest preposition with only unstressed words after it and an unstressed word before it.
    int runStart = c.last;
    while (c.stressBelow(runStart - 1, 1)) --runStart;
    if (!c.stressBelow(c.last, 1)) return true;
    int k = -1;
    for (int cand = std::max(runStart - 1, c.first + 1); cand < c.last; ++cand)
        if (c.cat(cand, {"prep"}) && c.stressBelow(cand - 1, 1)) {
            k = cand;
            break;
        }
    if (k < 0) return true;
    const int j = k - 1, m = k + 1;
    if (c.inList(k, wl::stressed_final_prepositions)) {
        c.set(k, 1);
        return true;
    }
    if ((c.sub(j, {"obj"}) || c.cat(j, {"dem"})) && c.before(j) >= 0 && (c.sub(m, {"obj"}) || c.cat(m, {"dem"})) &&
        c.final(m) && !c.spelled(j, {kItA2}) && !c.spelled(m, {kItA2})) {
        c.set(m, 1);
        return true;
    }
    if (c.spelled(k, {kForB3, kOfC2, kToD2, kInE2})) return false;
    c.set(k, 1);
    return true;
}

bool wordctx_unstressed_run(WordCtx& phrase, int* x)
{
    WordCtx c = phrase;
    const int from = *x, end = phrase.last + 1;
    if (!c.has(from)) {
        *x = end;
        return from != end;
    }
    int r = -1;
    for (int cand = from; cand <= c.last && r < 0; ++cand) {
        const int count = c.last - cand + 1;
        if (count != 6 && count != 5) continue;
        bool quiet = true;
        for (int k = cand; k <= c.last; ++k) quiet = quiet && c.stressBelow(k, 1);
        if (quiet) r = cand;
    }
    if (r < 0) {
        *x = end;
        return true;
    }
    for (int k = r; k <= c.last; ++k)
        if (c.cat(k, {"verb"}) && !c.spelled(k, {kSupposedA8})) {
            c.set(k, 1);
            *x = k + 1;
            return true;
        }
    if (c.stress(c.last) >= 0) {
        c.set(c.last, 1);
        *x = end;
        return true;
    }
    for (int k = c.last; k >= r; --k)
        if (c.stress(k) >= 0) {
            c.set(k, 1);
            *x = k + 1;
            return true;
        }
    *x = r + 1;
    return *x != from;
}

void wordctx_unstressed_runs(WordCtx& phrase)
{
    int x = phrase.first;
    if (x < 0) return;
    // Each step moves x forward or leaves the loop, so the loop ends after at most one step per word.
    while (x <= phrase.last) {
        const int before = x;
        wordctx_unstressed_run(phrase, &x);
        if (x <= before) break;
    }
}

}  // namespace tts::program::wordclass
