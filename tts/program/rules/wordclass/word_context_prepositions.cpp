// Word-context rules for four single prepositions of the preposition group: to and into (the full to of
// "next to", "looking forward to it"), out before of (way out of town, out of there), after at a phrase's end
// (what are you after, the day after) and up in phrasal verbs (give up, pick it up, what's up).
#include "tts/program/rule_authoring.h"
#include "word_context.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
enum : int {
    before_full_to = 318,
    verbs_keeping_weak_to = 319,
    before_unstressed_out = 320,
    verbs_keeping_out = 321,
    before_unstressed_particle = 324,
    verbs_with_up = 325,
    verbs_object_up = 326,
};
}

// wordctx_prep_word_a: to and into.
constexpr const char* kToA2 = "to";
constexpr const char* kIntoB4 = "into";
constexpr const char* kToC1 = "t";  // to, not into, before a determiner
constexpr const char* kCloseD5 = "close";  // close to, next to: the full to only after the adjective
constexpr const char* kNextE4 = "next";
constexpr const char* kItF2 = "it";  // the pronouns after it
constexpr const char* kMeG2 = "me";
constexpr const char* kMyselfH6 = "myself";
constexpr const char* kIntoItI7 = "into it";
constexpr const char* kUpToJ5 = "up to";  // it's up to me
constexpr const char* kAsToK5 = "as to";
constexpr const char* kToMeL5 = "to me";  // listen to me, talk to me
constexpr const char* kListenM3 = "lis";
constexpr const char* kTalkN4 = "talk";
constexpr const char* kComeUpO7 = "come up";  // he came up to me
constexpr const char* kCameUpP7 = "came up";
// wordctx_prep_word_b: out.
constexpr const char* kOutA3 = "out";
// wordctx_prep_word_c: after.
constexpr const char* kAfterA5 = "after";
constexpr const char* kTonightB7 = "tonight";  // after tonight: the stress goes on
constexpr const char* kDayC3 = "day";  // the day after
constexpr const char* kAnythingAfterD14 = "anything after";  // I can't do anything after that
// wordctx_prep_word_d: up.
constexpr const char* kUpA2 = "up";
constexpr const char* kGrownUpB8 = "grown up";
constexpr const char* kWhatsUpC9 = "what's up";
constexpr const char* kThenD4 = "then";  // what's up then, what's up here
constexpr const char* kHereE4 = "here";
constexpr const char* kAlreadyF7 = "already";  // gave up already
constexpr const char* kLightenG5 = "light";  // lighten up, sober up, toughen up before an adverb
constexpr const char* kSoberH5 = "sober";
constexpr const char* kToughenI5 = "tough";
constexpr const char* kPickJ4 = "pick";  // to pick it up, to wake him up
constexpr const char* kWakeK4 = "wake";
constexpr const char* kJigsUpL12 = "the jig's up";

// The word ends the phrase, or a conjunction, an adverb not in -ly, a like-word or a so-word follows it.
bool lateFollower(const WordCtx& c, int w)
{
    const int n1 = c.after(w);
    return c.final(w) || c.cat(n1, {"conj"}) || (c.cat(n1, {"adv"}) && !c.sub(n1, {"ly"})) || c.sub(n1, {"lik", "so"});
}

// A noun phrase ends right before word w: a determiner or possessive, any adjectives, a noun or an unclassed
// word.
bool nounPhraseBefore(const WordCtx& c, int w)
{
    int k = c.before(w);
    if (!c.cat(k, {"noun", "undef"})) return false;
    k = c.before(k);
    while (c.cat(k, {"adj"})) k = c.before(k);
    return c.cat(k, {"det"}) || c.sub(k, {"poss"});
}

}  // namespace

namespace tts::program::wordclass {

bool wordctx_prep_word_a(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1), n2 = c.nx(2);
    if (!c.spelled(w, {kToA2, kIntoB4})) return false;
    if (c.inList(p1, wl::before_full_to)) {
        c.resumeAt(p1);
        const bool clauseNext = c.cat(n1, {"conj", "adv"}) || c.sub(n1, {"lik"});
        if (!c.spelled(p1, {kCloseD5, kNextE4}) || clauseNext || c.cat(p1, {"noun", "adj", "noun_adj"})) c.set(w, 0);
        return true;
    }
    if (c.begins(w, kToC1) && (c.cat(n1, {"det"}) || c.sub(n1, {"poss"}) || c.contr(n1, {"contr"})) &&
        !c.stemInList(p1, wl::verbs_keeping_weak_to)) {
        c.set(w, 0);
        return true;
    }
    if (!c.spelled(n1, {kItF2, kMeG2, kMyselfH6})) return true;
    if (c.span(w, n1) == kIntoItI7) return true;
    if (p1 < 0) {
        c.set(w, 0);
        return true;
    }
    if (c.sub(p1, {"subj", "obj", "subj_obj", "be"}) || c.cat(p1, {"conj", "not"})) {
        c.resumeAt(p1);
        return true;
    }
    if (c.span(p1, w) == kUpToJ5 || c.span(p1, w) == kAsToK5) return true;
    if (c.span(w, n1) == kToMeL5 &&
        (c.begins(p1, kListenM3) || c.spelled(p1, {kTalkN4}) ||
         (c.cat(p1, {"verb"}) && c.sub(n2, {"obj"}) && c.final(n2))))
        return true;
    if (c.has(p2) && (c.span(p2, p1) == kComeUpO7 || c.span(p2, p1) == kCameUpP7)) {
        c.resumeAt(p2);
        return true;
    }
    if (c.stemInList(p1, wl::verbs_keeping_weak_to)) return true;
    c.set(w, 0);
    return true;
}

bool wordctx_prep_word_b(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1), n2 = c.nx(2);
    if (!c.spelled(w, {kOutA3})) return false;
    if (c.inList(p1, wl::before_unstressed_out)) {
        c.set(w, -1);
        return true;
    }
    if (!c.sub(n1, {"of"})) return true;
    const bool keep = c.sub(p1, {"obj", "subj_obj", "refl", "be"}) || c.stemInList(p1, wl::verbs_keeping_out) ||
        (c.stressBelow(p1, 1) && c.stressBelow(n2, 1) && c.final(n2)) || c.cat(n2, {"there"});
    if (!keep) c.set(w, 0);
    return true;
}

bool wordctx_prep_word_c(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3), n1 = c.nx(1);
    if (!c.spelled(w, {kAfterA5})) return false;
    if (lateFollower(c, w) && !nounPhraseBefore(c, w)) {
        if (!(c.begins(n1, kTonightB7) || c.stemInList(p1, wl::before_unstressed_particle) ||
              (c.has(p1) && c.stress(p1) >= 0 && c.sub(p2, {"inf"}))))
            c.set(w, 1);
        return true;
    }
    if (c.spelled(p1, {kDayC3}) && !c.stressAbove(n1, 0)) {
        c.set(w, 1);
        return true;
    }
    if (c.cat(p1, {"pro2"}) && c.sub(p2, {"does"}) && c.contr(p2, {"no"}) && c.sub(p3, {"modal"}) &&
        c.contr(p3, {"negat"})) {
        const bool object =
            (c.cat(n1, {"dem"}) || c.sub(n1, {"obj", "subj_obj"})) && !c.cat(c.after(n1), {"noun", "undef"});
        if (object && c.span(p1, w) == kAnythingAfterD14) {
            c.resumeAt(p3);
            c.set(w, 1);
        }
    }
    return true;
}

bool wordctx_prep_word_d(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (!c.spelled(w, {kUpA2})) return false;
    if (c.has(p1) && c.span(p1, w) == kGrownUpB8 &&
        (c.final(w) || c.cat(n1, {"there"}) || (c.stressBelow(n1, 0) && !c.cat(n1, {"det"}) && !c.sub(n1, {"poss"})))) {
        c.set(w, 1);
        return true;
    }
    if (!lateFollower(c, w)) {
        if (c.has(p2) && c.span(p2, w) == kJigsUpL12) c.set(w, 1);
        return true;
    }
    if (c.has(p1) && c.span(p1, w) == kWhatsUpC9) {
        c.resumeAt(p1);
        if (!c.spelled(n1, {kThenD4, kHereE4})) {
            c.set(p1, 1);
            c.set(w, 0);
        }
        return true;
    }
    if (!nounPhraseBefore(c, w)) {
        if (c.begins(n1, kAlreadyF7) || p1 < 0 || c.stemInList(p1, wl::before_unstressed_particle)) return true;
        // From the phrase's start: a determiner, a noun or subject, then the verb right before up.
        int k = c.first;
        if (c.cat(k, {"det"})) k = c.after(k);
        if (c.cat(k, {"noun"}) || c.sub(k, {"subj", "subj_obj"})) k = c.after(k);
        const bool clauseVerb = k == p1 && c.cat(p1, {"verb", "undef"});
        const bool adverbNext = c.sub(n1, {"lik", "so"}) || (c.cat(n1, {"adv"}) && !c.sub(n1, {"ly"}));
        const bool listedVerb = c.inList(p1, wl::verbs_with_up) ||
            ((c.begins(p1, kLightenG5) || c.begins(p1, kSoberH5) || c.begins(p1, kToughenI5)) && adverbNext);
        // pick it up, wake him up, get them up: an object or adjective between the verb and up.
        const bool objectBetween = !c.cat(c.before(p1), {"noun", "adj"}) &&
            (c.sub(p1, {"obj", "subj_obj"}) || c.cat(p1, {"adj"})) &&
            ((!c.sub(c.before(p2), {"inf"}) && c.stemInList(p2, wl::verbs_object_up)) ||
             c.spelled(p2, {kPickJ4, kWakeK4}));
        if (clauseVerb || listedVerb || objectBetween) {
            c.set(w, 1);
            return true;
        }
    }
    if (c.has(p2) && c.span(p2, w) == kJigsUpL12) c.set(w, 1);
    return true;
}

}  // namespace tts::program::wordclass
