// Word-context rules that read a word as a verb from the words before it (they can go, the man runs), the
// noun or verb reading of a word that can be either (to record, this record, record and produce), and
// the prepositions that decide by the verb before them: like (what it looks like), a preposition before
// another (out of), and from after a be-form (it is from you).
#include "../../frame/rule_authoring.h"
#include "word_context.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
enum : int {
    same_past_stems = 280,
    noun_verb_words = 310,
    final_stressed_verbs = 311,
    verbs_before_weak = 312,
    verbs_after_to = 313,
    nouns_before_of = 314,
    verbs_before_stressed_prep = 315,
    verbs_with_in = 322,
    verbs_with_on = 327,
};
}

// wordctx_english_group_c: fixed phrases that read the word as a noun ("at present", "on record", "in
// progress"), the coordinator that does not join two verbs, and what goes before to ("going to record").
constexpr const char* kFixedNounPhrases[] = {"at present", "on record", "in progress"};
constexpr const char* kButC3 = "but";
constexpr const char* kGoingBeforeTo = "going";
constexpr const char* kPluralEnding = "s";

constexpr const char* kSingularEnding = "es";  // goes, does: a singular verb at a morph boundary
// wordctx_lik_rules: "what it looks like", "feel like it", "like this".
constexpr const char* kLikeIt = "it";
constexpr const char* kLooks = "look";
constexpr const char* kFinalThis = "this";
// wordctx_prep_pair: prepositions before another that keep their level (out of, up to, into the).
constexpr const char* kPairKept[] = {"into", "out", "up", "onto"};
constexpr const char* kPairNext = "front";  // in front of
// wordctx_prep_word_e, _f: the particles of phrasal verbs at a phrase's end (carry on, come in).
constexpr const char* kOnE2 = "on";
constexpr const char* kInF2 = "in";
// wordctx_prep_word_g: "it is from you".
constexpr const char* kFrom = "from";

}  // namespace

namespace tts::program::wordclass {

bool wordctx_agreement_test(const WordCtx& c, int a, int b)
{
    return (c.num(a, {"sg"}) && c.num(b, {"sg"})) || (c.num(a, {"ambig"}) && c.num(b, {"ambig"})) ||
        (c.sub(a, {"ed"}) && c.sub(b, {"ed"})) || (c.sub(a, {"ing"}) && c.sub(b, {"ing"}));
}

bool wordctx_verb_context(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    int a = p1;
    if (c.cat(a, {"aux"}) && c.sub(a, {"be", "hav"}) && !c.contr(a, {"negat"})) a = c.before(a);
    const bool opener = (c.sub(a, {"modal"})) || (c.sub(a, {"does"}) && !c.contr(a, {"auxil"})) ||
        c.contr(a, {"negat"}) || c.cat(a, {"noun", "pro2", "undef", "dem", "wh"}) ||
        c.sub(a, {"get", "inf", "coord"}) || (c.cat(a, {"adv"}) && c.stressAbove(a, 0));
    if (!opener) {
        int subj = p1;
        if (c.sub(subj, {"be", "hav"}) && c.contr(subj, {"no"})) subj = c.before(subj);
        if (c.sub(subj, {"subj", "obj", "subj_obj", "one"}) && !c.sub(w, {"does"}) && c.stressAbove(n1, 0) &&
            !c.cat(n1, {"prep"})) {
            c.set(w, 0);
            c.setField(w, field::word::category, "verb");
            return true;
        }
        return false;
    }
    if (c.cat(w, {"undef"})) {
        c.setField(w, field::word::category, "verb");
        if (c.ends(w, kSingularEnding) && c.n.endsInS(w))
            c.setField(w, field::word::number, "sg");
        else if (!c.sub(w, {"ed", "ing"}))
            c.setField(w, field::word::number, "ambig");
    }
    bool quietTail = true;
    for (int k = c.after(w); k >= 0; k = c.after(k)) quietTail = quietTail && c.stressBelow(k, 1);
    const int afterA = c.after(a);
    if ((c.initial(p1) && c.final(w)) || quietTail ||
        (c.final(w) && (c.sub(w, {"ing"}) || c.inList(w, wl::final_stressed_verbs))) ||
        (c.stressBelow(p1, 1) && c.stressBelow(p2, 1) && c.stressBelow(n1, 1)) ||
        (c.cat(p1, {"wh", "conj"}) && (c.final(w) || c.stressBelow(n1, 1))) ||
        (c.stressBelow(n1, 1) && c.inList(w, wl::verbs_before_weak)) || (c.sub(p1, {"be"}) && c.sub(w, {"ed"})))
        return true;
    if ((c.sub(a, {"inf"}) || c.cat(a, {"adv"})) && c.final(w)) {
        c.resumeAt(a);
        return true;
    }
    if (c.sub(p1, {"inf"}) &&
        ((c.inList(w, wl::verbs_after_to) && c.stressBelow(n1, 1)) || c.sub(n1, {"obj", "subj_obj"}))) {
        c.resumeAt(p1);
        return true;
    }
    if (afterA >= 0 && afterA < w &&
        ((c.sub(afterA, {"modal"}) && !c.contr(afterA, {"auxil"})) || c.contr(afterA, {"negat"})) &&
        (c.final(w) || c.cat(n1, {"conj"}))) {
        c.resumeAt(afterA);
        return true;
    }
    c.set(w, 0);
    if (c.cat(a, {"pro2"}) || (c.sub(a, {"does"}) && !c.contr(a, {"negat"}))) {
        c.resumeAt(a);
        c.set(a, 1);
    }
    return true;
}

bool wordctx_english_group_c(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (!c.inList(w, wl::noun_verb_words) || c.cat(w, {"noun", "adj", "prep"})) return false;
    // "record and produce": two agreeing words of the list joined by a coordinator.
    if (c.sub(p1, {"coord"}) && c.inList(p2, wl::noun_verb_words) && wordctx_agreement_test(c, p2, w) &&
        !c.begins(p1, kButC3)) {
        if (c.cat(p2, {"noun"}) && c.sub(p2, {"ing"}) && c.initial(p2)) {
            c.resumeAt(p2);
            c.setField(w, field::word::category, "noun");
        } else {
            c.resumeAt(p2);
            c.setField(p2, field::word::category, "verb");
            c.setField(w, field::word::category, "verb");
        }
        return true;
    }
    for (const char* phrase : kFixedNounPhrases)
        if (c.has(p1) && c.span(p1, w) == phrase) {
            c.resumeAt(p1);
            return true;
        }
    if (c.sub(p1, {"inf"}) && c.spelled(p2, {kGoingBeforeTo})) return true;
    if (c.cat(n1, {"prep"}) && c.stressAbove(n1, 0) && !c.inList(w, wl::verbs_before_stressed_prep)) return true;
    if (c.cat(p1, {"dem"}) && c.num(p1, {"sg"}) && c.sub(w, {"ing"})) return true;
    if (c.sub(p1, {"ing"}) && !c.cat(p1, {"noun"}) && c.ends(w, kPluralEnding)) {
        c.setField(w, field::word::category, "noun");
        return true;
    }
    if (c.sub(n1, {"of"}) && c.inList(w, wl::nouns_before_of)) {
        c.setField(w, field::word::category, "noun");
        return true;
    }
    if (c.cat(p1, {"dem"}) && c.num(p1, {"sg"}) && !c.sub(w, {"ed"}) && !c.ends(w, kPluralEnding)) {
        c.setField(w, field::word::category, "noun");
        c.setField(w, field::word::number, "sg");
        return true;
    }
    if (c.cat(p1, {"dem"}) && c.num(p1, {"pl"}) && c.ends(w, kPluralEnding)) {
        c.setField(w, field::word::category, "noun");
        c.setField(w, field::word::number, "pl");
        return true;
    }
    if (c.cat(p1, {"dem"}) && c.cat(w, {"undef"}) && c.inList(w, wl::same_past_stems)) return true;
    const int resume = c.resume;
    if (!wordctx_verb_context(c)) c.resume = resume;
    return true;
}

bool wordctx_lik_rules(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (!c.sub(w, {"lik"})) return false;
    // "what it looks like", "what he felt like": back over the subject to the verb.
    {
        int k = p1;
        if (c.spelled(k, {kLikeIt})) k = c.before(k);
        if (c.cat(k, {"verb", "undef"}) || c.sub(k, {"does"}) || c.begins(k, kLooks)) {
            int j = c.before(k);
            if (c.cat(j, {"noun"}) || c.sub(j, {"subj", "subj_obj"})) j = c.before(j);
            while (c.cat(j, {"adj"})) j = c.before(j);
            if (c.cat(j, {"det"}) && !c.sub(j, {"foreign"})) j = c.before(j);
            if ((j < 0 || c.cat(j, {"conj"})) && c.spelled(n1, {kFinalThis}) && c.final(n1)) {
                c.set(n1, 1);
                if (c.sub(p1, {"subj_obj"}) && c.sub(p2, {"does"})) {
                    c.resumeAt(p2);
                    c.set(p2, c.cat(c.before(p2), {"noun"}) ? 0 : 1);
                }
                return true;
            }
        }
    }
    if ((c.cat(p1, {"pro"}) || c.sub(p1, {"quantif"})) && c.sub(p2, {"does"}) && c.cat(n1, {"dem"}) && c.final(n1)) {
        c.resumeAt(p1);
        c.set(n1, 1);
        return true;
    }
    if (c.sub(p1, {"be"}) || c.cat(p1, {"not"})) {
        if (c.sub(n1, {"subj", "obj", "subj_obj", "one"}) || c.cat(n1, {"dem"})) {
            c.resumeAt(p1);
            const int after = c.after(n1);
            if (c.cat(p1, {"not"}) && c.sub(p2, {"be"}) && !c.contr(p2, {"negat"}) &&
                (after < 0 || c.sub(after, {"inf"}))) {
                c.set(w, 1);
                c.set(p1, 0);
            } else if (c.cat(p1, {"not"}) && (c.initial(p1) || c.cat(p2, {"conj"})) && c.cat(n1, {"dem"}) &&
                       c.final(n1)) {
                c.set(n1, 1);
            } else {
                c.set(w, 0);
            }
            return true;
        }
    }
    TypedValue ps = pointerArg(c.start(p1)), pe = pointerArg(c.end(p1));
    const bool listed = p1 >= 0 && wordclass_subcat_list_test(c.s, &ps, &pe) == kRuleSuccess;
    if (c.cat(p1, {"undef", "verb", "pro2", "adv"}) &&
        ((c.cat(n1, {"pro"}) && !c.contr(n1, {"auxil"})) || c.cat(n1, {"dem"}) || c.sub(n1, {"so"})) && c.final(n1)) {
        if (listed && (c.sub(n1, {"so"}) || !c.sub(p2, {"inf"}))) {
            c.set(n1, 1);
        } else if (c.cat(p1, {"pro2", "adv"})) {
            c.resumeAt(p1);
            c.set(n1, 1);
        }
        return true;
    }
    if (listed) return true;
    if (c.sub(p1, {"be"}) && (c.final(w) || c.cat(n1, {"conj", "prep"}) || c.sub(n1, {"inf"}))) {
        c.set(w, 1);
        return true;
    }
    if (c.cat(p1, {"verb"}) || c.sub(p1, {"be", "obj", "quantif"}) || (c.cat(p1, {"noun", "dem"}) && c.num(p1, {"sg"})))
        return true;
    // Otherwise like is the verb: "I like it", "they like to".
    c.set(w, 1);
    c.setField(w, field::word::category, "verb");
    c.setField(w, field::word::subcat, "non");
    wordctx_verb_context(c);
    return true;
}

bool wordctx_prep_pair(WordCtx& c)
{
    const int w = c.i, n1 = c.nx(1);
    // The lexicon leaves a plain preposition without a subcat; "non" is the same reading written out.
    const bool plain = c.has(w) && text::tokenField(kWord, c.n.w(w), field::word::subcat) == 0;
    if (!c.cat(w, {"prep"}) || !(c.sub(w, {"non"}) || plain) || !c.cat(n1, {"prep"}) || !c.stressBelow(n1, 0))
        return false;
    if (!c.spelled(w, {kPairKept[0], kPairKept[1], kPairKept[2], kPairKept[3]}) && !c.spelled(n1, {kPairNext}))
        c.set(w, 1);
    return true;
}

namespace {

// The word ends its phrase or stands before a conjunction, an adverb (not in -ly) or a like-word.
bool particleEnd(const WordCtx& c, int w)
{
    const int n1 = c.after(w);
    return c.final(w) || c.cat(n1, {"conj"}) || (c.cat(n1, {"adv"}) && !c.sub(n1, {"ly"})) || c.sub(n1, {"lik"});
}

}  // namespace

bool wordctx_prep_word_e(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    if (!c.spelled(w, {kOnE2})) return false;
    const bool follower = particleEnd(c, w) || c.sub(n1, {"inf", "subj"});
    if (follower && c.stemInList(p1, wl::verbs_with_on)) c.set(w, 1);
    return true;
}

bool wordctx_prep_word_f(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    if (!c.spelled(w, {kInF2})) return false;
    if (particleEnd(c, w) && !c.cat(p1, {"noun", "adj"}) && c.stemInList(p1, wl::verbs_with_in))
        c.set(w, 1);
    else if ((c.initial(w) || (c.initial(p1) && c.cat(p1, {"conj"}))) && c.cat(n1, {"verb"}) && !c.sub(n1, {"ing"}))
        c.set(w, 1);
    return true;
}

bool wordctx_prep_word_g(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    if (!c.spelled(w, {kFrom})) return false;
    if (c.sub(p1, {"be"}) && !c.contr(p1, {"auxil"}) && c.sub(n1, {"obj", "subj_obj"}) && c.final(n1)) {
        c.resumeAt(p1);
        c.set(w, 1);
    }
    return true;
}

}  // namespace tts::program::wordclass
