// The first rules of the word-context module's stressed chain: function words before a stressed number
// (page five, from two to five), reflexive pronouns after their verb (he hurt himself), and the readings of
// one and its plural after a determiner (the red one, this one), with the auxiliary before them.
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "word_context.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
enum : int {
    numbered_nouns = 237,
    range_openers = 238,
    final_adverbs = 305,
    adverb_keepers = 306,
    before_later = 308,
    reflexive_verbs = 333,
    reflexive_verb_stems = 334,
};
}

// wordctx_stressed_head: the words before the second number of a range ("from two to five", "two or
// three"); a listed noun keeps the walk on itself when it is one of these.
constexpr const char* kRangeLinks[] = {"to", "about", "than", "or", "till"};
constexpr const char* kKeptNouns[] = {"act", "apollo"};
constexpr const char* kUpTo5 = "up to";  // up to five: up loses its stress
// from two to five, between two or three: the range opener three words back loses its stress, unless it is
// another word that begins the same way (front, frown).
constexpr const char* kFrom3 = "fro";
constexpr const char* kBetween5 = "betwe";
constexpr const char* kNotAfterOpener[] = {"nt", "wn"};
// wordctx_refl_stress.
constexpr const char* kByOf[] = {"by", "of"};  // and by himself, or of itself
constexpr const char* kToLit = "to";  // to himself
constexpr const char* kAgain = "too";  // himself too
// A reflexive object before to, into, onto, for or toward is unstressed (threw himself into it, helped
// herself to more).
constexpr const char* kToA2 = "to";
constexpr const char* kBeforeToB2[] = {"in", "on"};
constexpr const char* kForC3 = "for";
constexpr const char* kTowardD6 = "toward";
constexpr const char* kNotBeforeRefl[] = {"all", "by"};
// wordctx_english_group_b: adverbs at a phrase's end ("afterwards" keeps its stress, "get together" stresses
// the verb).
constexpr const char* kAfterwards = "afterwards";
constexpr const char* kAllAtOnce11 = "all at once";  // keeps the adverb's stress
constexpr const char* kTogether = "together";
constexpr const char* kNever6 = "never ";  // never again: the stress stays on never
// "later": after a listed word (years later), after "some time", at a phrase's start or after a
// conjunction it keeps its stress; after an unstressed word at the end it keeps it and the walk skips that
// word (see you later); otherwise it gives its stress to the word before it (come back later).
constexpr const char* kLater5 = "later";
constexpr const char* kSomeTime9 = "some time";
// "one" and "ones" as nouns.
constexpr const char* kOne = "one";
constexpr const char* kOnesS = "s";
constexpr const char* kEverEnding4 = "ever";  // whichever one, whatever ones: the walk goes on before them
constexpr const char* kBeforeAnother[] = {"yet", "just"};  // yet another one
constexpr const char* kStressedDemonstrative[] = {"not this", "not that", "just this", "just that"};  // not THIS one

}  // namespace

namespace tts::program::wordclass {

bool wordctx_stressed_head(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2);
    TypedValue a = pointerArg(c.start(w)), b = pointerArg(c.end(w));
    if (wordclass_number_word_test(c.s, &a, &b) != kRuleSuccess) return false;
    if (c.inList(p1, wl::numbered_nouns)) {
        c.set(p1, 0);
        if (!c.spelled(p1, {kKeptNouns[0], kKeptNouns[1]})) c.resumeAt(p1);
        return true;
    }
    bool link = false;
    for (const char* l : kRangeLinks) link = link || c.spelled(p1, {l});
    if (!link) return false;
    if (c.inList(p2, wl::range_openers)) {
        c.set(p2, 0);
        c.resumeAt(p2);
        return true;
    }
    if (c.has(p2) && c.span(p2, p1) == kUpTo5) c.set(p2, 0);
    const int p3 = c.p(3);
    auto opener = [&](const char* head) {
        if (!c.begins(p3, head)) return false;
        const std::string rest = c.text(p3).substr(std::strlen(head));
        return rest.rfind(kNotAfterOpener[0], 0) != 0 && rest.rfind(kNotAfterOpener[1], 0) != 0;
    };
    if (!c.sub(c.before(p3), {"indef"}) && (opener(kFrom3) || opener(kBetween5))) {
        c.set(p3, 0);
        c.resumeAt(p3);
    } else {
        // "two to five": the walk goes on before the link word, so the first number gets its own pass.
        c.resumeAt(p1);
    }
    return true;
}

bool wordctx_refl_stress(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (!c.sub(w, {"refl"})) return false;
    if (p1 < 0) return true;
    if (c.spelled(p1, {kByOf[0], kByOf[1]}) && c.sub(p2, {"coord"}) && c.final(w)) {
        c.resumeAt(p2);
        return true;
    }
    const bool verb = c.stemInList(p1, wl::reflexive_verbs) ||
        (c.cat(p1, {"verb"}) && c.stemInList(p1, wl::reflexive_verb_stems)) ||
        (c.spelled(p1, {kToLit}) && c.has(n1) && c.has(c.after(n1)));
    if (verb && !c.spelled(n1, {kAgain})) {
        c.set(w, -1);
        c.resumeAt(p1);
        return true;
    }
    const std::string into = std::string(kBeforeToB2[0]) + kToA2, onto = std::string(kBeforeToB2[1]) + kToA2;
    const bool after = c.spelled(n1, {kToA2, into.c_str(), onto.c_str(), kForC3, kTowardD6});
    if (!c.spelled(p1, {kNotBeforeRefl[0], kNotBeforeRefl[1]}) && !c.cat(p1, {"pro", "dem", "pro2"}) && after) {
        c.set(w, -1);
        c.resumeAt(p1);
    }
    return true;
}

bool wordctx_one_adj(WordCtx& c, int k)
{
    if (!c.sub(k, {"one"})) return false;
    c.setField(k, field::word::category, "adj");
    c.set(k, 0);
    return true;
}

int wordctx_aux_stress(WordCtx& c, int x)
{
    c.set(c.i, 0);
    const int before = c.before(x);
    if (c.cat(x, {"aux"}) && c.sub(x, {"does"}) && !c.contr(x, {"negat"})) {
        c.set(x, 1);
    } else {
        const int aux = c.cat(x, {"pro"}) ? before : x;
        if (c.cat(aux, {"aux"}) && c.sub(aux, {"be"}) && !c.contr(aux, {"negat"}) &&
            (c.cat(c.before(aux), {"wh"}) || c.sub(c.before(aux), {"subj", "subj_obj"}))) {
            x = aux;
            c.set(x, 1);
        }
    }
    // A weak preposition there is decided as if its range ended with it.
    if (c.cat(x, {"prep"}) && c.stress(x) == -2) {
        WordCtx v = wordCtxAt(c.s, c.start(x), c.phraseStart, c.phraseEnd);
        v.rangeLast = x;
        bindWord(c.s, cpv::next_word_start, cpv::next_word_end, c.n, c.after(x));
        wordctx_prep_stress(v);
    }
    if (c.sub(c.after(x), {"one"})) {
        bindWord(c.s, cpv::next_word_start, cpv::next_word_end, c.n, c.after(x));
        wordctx_one_adj(c, c.after(x));
    }
    return x;
}

namespace {

// A listed adverb at a phrase's end or before a clause word: "live alone", "go together".
int adverbReading(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    if (p1 < 0 || !(c.final(w) || c.cat(n1, {"adv", "prep", "conj"}) || c.sub(n1, {"that", "ing"})) ||
        !c.inList(w, wl::final_adverbs))
        return -1;
    c.setField(w, field::word::category, "adv");
    if (c.spelled(w, {kAfterwards})) return 0;
    if (c.has(c.p(2)) && c.span(c.p(2), w) == kAllAtOnce11) return 0;
    if (c.begins(w, kTogether) || c.text(p1) + " " == kNever6) {
        wordctx_aux_stress(c, p1);
        c.resumeAt(p1);
        return 1;
    }
    if (c.inList(p1, wl::adverb_keepers)) return 0;
    if (c.stressAbove(p1, 0) && (c.cat(p1, {"noun", "adj"}) || (c.cat(p1, {"adv"}) && !c.sub(p1, {"ly"})))) {
        c.set(w, 0);
        if (!c.cat(p1, {"noun"})) c.resumeAt(p1);
        return 1;
    }
    return 0;
}

}  // namespace

bool wordctx_english_group_b(WordCtx& c)
{
    switch (adverbReading(c)) {
    case 0: return false;  // the adverb reading stays, the group fails
    case 1: return true;
    default: break;
    }
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3), n1 = c.nx(1);
    if (c.spelled(w, {kLater5})) {
        if (c.inList(p1, wl::before_later)) return true;
        if (c.has(p2) && c.span(p2, p1) == kSomeTime9) {
            c.resumeAt(p2);
            return true;
        }
        if (c.initial(w) || c.cat(p1, {"conj"}) || c.sub(p1, {"tim"})) return true;
        if (c.cat(p1, {"there"}) && c.sub(p2, {"be"}) && c.sub(p3, {"modal"})) return true;
        if (c.stressBelow(p1, 1) && c.final(w)) {
            c.resumeAt(p1);
            return true;
        }
        wordctx_aux_stress(c, p1);
        return true;
    }
    // "one" or "ones" as a noun after a some-, one- or demonstrative word.
    const std::string ones = std::string(kOne) + kOnesS;
    if (!c.spelled(w, {kOne, ones.c_str()}) ||
        !(c.sub(p1, {"some", "one"}) || (c.cat(p1, {"dem"}) && c.sub(p1, {"non"}))))
        return false;
    c.setField(w, field::word::category, "noun");
    wordctx_one_adj(c, p1);
    if (c.ends(p1, kEverEnding4)) {
        c.resumeAt(p1);
        return true;
    }
    if (c.sub(p1, {"one"}) && c.cat(p2, {"prep"})) {
        c.resumeAt(p2);
        return true;
    }
    if (c.sub(p1, {"one"}) && c.spelled(p2, {kBeforeAnother[0], kBeforeAnother[1]})) {
        c.resumeAt(p2);
        return true;
    }
    if (!c.cat(p2, {"prep"}) &&
        (c.final(w) || c.cat(n1, {"adv", "conj", "prep", "wh"}) || c.sub(n1, {"that", "ing"}))) {
        wordctx_aux_stress(c, p2);
        if (!c.cat(p1, {"dem"})) c.set(p1, 0);
        if (!c.cat(p2, {"there", "undef"})) c.resumeAt(p2);
        return true;
    }
    c.set(w, 0);
    c.resumeAt(p1);
    bool fixed = false;
    for (const char* form : kStressedDemonstrative) fixed = fixed || (c.has(p2) && c.span(p2, p1) == form);
    if (c.initial(p1) || c.cat(p2, {"conj"}) || c.sub(p2, {"tim", "that"}) || fixed) c.set(p1, 1);
    return true;
}

}  // namespace tts::program::wordclass
