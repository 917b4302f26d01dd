// Word-context rules that read a word as a verb from the words before it (they can go, the man runs), the
// noun or verb reading of a word that can be either (to record, this record, record and produce), and
// the prepositions that decide by the verb before them: like (what it looks like), a preposition before
// another (out of), and from after a be-form (it is from you).
#include "tts/program/rule_authoring.h"
#include "word_context.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

// The lexicon's heteronym table, referenced weakly: a test of the word classes alone links no lexicon.
__attribute__((weak)) int lexicon_table_4(RuleState* state, RulePtr start, RulePtr end, RulePtr word, RulePtr wordEnd);

namespace {

namespace wl {
enum : int {
    same_past_stems = 280,
    causative_verbs = 296,
    noun_verb_words = 310,
    final_stressed_verbs = 311,
    verbs_before_weak = 312,
    verbs_after_to = 313,
    nouns_before_of = 314,
    verbs_before_stressed_prep = 315,
    verbs_with_in = 322,
    verbs_object_in = 323,
    verbs_with_on = 327,
};
}

// wordctx_english_group_c: fixed phrases that read the word as a noun ("at present", "on record", "in
// progress"), the coordinator that does not join two verbs, and what goes before to ("going to record").
constexpr const char* kFixedNounPhrases[] = {"at present", "on record", "in progress"};
constexpr const char* kButC3 = "but";
constexpr const char* kGoingBeforeTo = "going";
constexpr const char* kPluralEnding = "s";
// Statement 2: the modal need before not and a verb after a be-word ("that is, one need not worry").
constexpr const char* kNeedNot8 = "need not";
// Statement 6: an elliptical question or order opening with the word before a stressed word ("Need help?",
// "Use caution.").
constexpr const char* kOpeningVerbs[] = {"need", "use", "help"};
// Statement 7: after a modal the word is the verb and keeps its stress (we could use, I can help).
constexpr const char* kAfterModal[] = {"use", "help"};
// Statement 8: "on the record" at a phrase's end keeps its words as they are.
constexpr const char* kOnTheRecord13 = "on the record";
// Statement 11: the heteronym wind (the wind, to wind), and its plural or third-person s.
constexpr const char* kWind4 = "wind";
constexpr const char* kWindS1 = "s";
// Statement 12: "take care of": the word between a verb and of is a noun.
constexpr const char* kCare4 = "care";
// Statement 13: "add insult (to injury)": the verb and its noun.
constexpr const char* kInsult6 = "insult";
constexpr const char* kAddInsult = "add insult";
// Statement 14: after please the word is a verb ("please record", "please visit").
constexpr const char* kPlease6 = "please";
// Statement 16: an ing-word after for is a noun ("for training", "for the meeting").
constexpr const char* kFor4 = "for ";
// Statement 17: before again the word is a verb ("record again", "visit again").
constexpr const char* kAgain5 = "again";
// Statement 18: father before a name is left to the title rule ("Father Brown").
constexpr const char* kFather6 = "father";
// Closing statement: no after need, use, help or love is stressed with the verb ("we need no help").
constexpr const char* kBeforeNo[] = {"need", "use", "help", "love"};
constexpr const char* kNo2 = "no";

constexpr const char* kSingularEnding = "es";  // goes, does: a singular verb at a morph boundary
// wordctx_verb_context: someone, anything, everybody before the verb leave it its stress; the verb before
// "much" after a negation (it doesn't matter much); fixed verb pairs (see you, thank you).
constexpr const char* kQuietOpeners[] = {"some", "any", "every"};
constexpr const char* kMuchA4 = "much";
constexpr const char* kVerbPairs[] = {"see you", "thank you"};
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
// wordctx_prep_word_e: what's going on, get going on it; wound before on is the past of wind, /w aU n d/.
constexpr const char* kGoingA5 = "going";
constexpr const char* kGetB3 = "get";
constexpr const char* kWoundC5 = "wound";
constexpr const char* kWoundPhonesD4[] = {"w", "W", "n", "d"};
// wordctx_prep_word_f: breathe in; I don't have it in me.
constexpr const char* kBreatheA7 = "breathe";
constexpr const char* kMeB2 = "me";
constexpr std::uint32_t kMorphPhonesAssigned = 2;  // the morph stream's phonesAssigned field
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
        (c.cat(p1, {"wh", "conj"}) && (c.final(w) || c.stressBelow(n1, 1))))
        return true;
    if ((c.sub(a, {"inf"}) || c.cat(a, {"adv"})) && c.final(w)) {
        c.resumeAt(a);
        return true;
    }
    if ((c.stressBelow(n1, 1) && c.inList(w, wl::verbs_before_weak)) || (c.sub(p1, {"be"}) && c.sub(w, {"ed"})))
        return true;
    // get these things done, have those people finished: the causative verb before the object.
    {
        const int d = c.before(a);
        const int v = c.before(d);
        if (c.cat(d, {"dem", "pro2"}) && c.sub(w, {"ed"}) &&
            ((c.sub(v, {"hav"}) && c.contr(v, {"no"})) || c.inList(v, wl::causative_verbs))) {
            c.resumeAt(v);
            return true;
        }
    }
    for (const char* head : kQuietOpeners)
        if (c.begins(a, head)) return true;
    if (c.contr(p1, {"negat"}) && c.spelled(n1, {kMuchA4})) {
        c.resumeAt(p1);
        return true;
    }
    for (const char* pair : kVerbPairs)
        if (c.has(n1) && c.span(w, n1) == pair) return true;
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

namespace {

// The first four letters of word k: their heteronym reading from keyed table 4 (when the lexicon is linked)
// and one root morph, its phones assigned from the dictionary, in place of the morphs over them.
void rootOverFirstFour(WordCtx& c, int k)
{
    const Letters l = lettersBetween(c.s, c.start(k), c.end(k));
    if (l.tokens.size() < 4) return;
    SyncMark* a = c.start(k);
    SyncMark* b = l.markAt(4);
    TypedValue x = pointerArg(a), y = pointerArg(b), ws = pointerArg(c.start(k)), we = pointerArg(c.end(k));
    // Without the lexicon's reading the morphs are left to the lexicon, which would otherwise take the
    // word as finished without its phones.
    if (!lexicon_table_4 || lexicon_table_4(c.s, &x, &y, &ws, &we) != kRuleSuccess) return;
    if (!markPasses(a, kMorph) || !markPasses(b, kMorph)) return;
    TokenVariable<kMaxTokenLength> root{};
    root.head.type = kMorph;
    rtMakeToken(c.s, root.tv(), static_cast<std::uint8_t>(valueCode(kMorph, field::name, "root")));
    rtSetWindow(c.s, &x, &y);
    if (rtPutTokenInWindow(c.s, kMorph, root.tv(), 0) != kRuleSuccess) return;
    if (TokenNode* t = text::tokenAfter(text::overMarks(c.s, a, kMorph), kMorph))
        text::setTokenField(kMorph, t, kMorphPhonesAssigned, valueCode(kMorph, kMorphPhonesAssigned, "dict"));
}

// Statements 1 to 22 of the noun-verb group; the closing statement follows whichever applied.
void nounOrVerb(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3), n1 = c.nx(1), n2 = c.nx(2);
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
        return;
    }
    if (c.has(n1) && c.span(w, n1) == kNeedNot8 &&
        ((c.cat(n2, {"aux"}) && !c.contr(n2, {"negat"}) && !c.sub(n2, {"modal"})) || c.cat(n2, {"verb"})) &&
        (c.sub(p1, {"be"}) || c.sub(p2, {"be"}) || c.sub(p3, {"be"}))) {
        c.set(w, -1);
        return;
    }
    for (const char* phrase : kFixedNounPhrases)
        if (c.has(p1) && c.span(p1, w) == phrase) {
            c.resumeAt(p1);
            return;
        }
    if (c.sub(p1, {"inf"}) && c.spelled(p2, {kGoingBeforeTo})) return;
    if (c.cat(n1, {"prep"}) && c.stressAbove(n1, 0) && !c.inList(w, wl::verbs_before_stressed_prep)) return;
    if ((c.initial(w) || c.cat(p1, {"adv", "conj"}) || c.sub(p1, {"so"})) &&
        c.spelled(w, {kOpeningVerbs[0], kOpeningVerbs[1], kOpeningVerbs[2]}) && c.stressAbove(n1, 0)) {
        c.set(w, 0);
        return;
    }
    if (c.sub(p1, {"modal"}) && !c.contr(p1, {"negat"}) && c.spelled(w, {kAfterModal[0], kAfterModal[1]})) return;
    {
        const int from = c.p(2);
        if (c.final(w) && c.has(from) && c.span(from, w) == kOnTheRecord13) {
            c.resumeAt(from);
            return;
        }
    }
    if (c.cat(p1, {"dem"}) && c.num(p1, {"sg"}) && c.sub(w, {"ing"})) return;
    if (c.sub(p1, {"ing"}) && !c.cat(p1, {"noun"}) && c.ends(w, kPluralEnding)) {
        c.setField(w, field::word::category, "noun");
        return;
    }
    {
        const std::string winds = std::string(kWind4) + kWindS1;
        if (c.spelled(w, {kWind4, winds.c_str()})) {
            rootOverFirstFour(c, w);
            if (c.cat(w, {"verb"})) {
                const int resume = c.resume;
                if (!wordctx_verb_context(c)) c.resume = resume;
            }
            return;
        }
    }
    if (c.cat(p1, {"verb"}) && c.spelled(w, {kCare4}) && c.sub(n1, {"of"})) {
        c.setField(w, field::word::category, "noun");
        return;
    }
    if (c.ends(w, kInsult6) && c.has(p1) && c.span(p1, w) == kAddInsult) {
        c.resumeAt(p1);
        c.setField(p1, field::word::category, "verb");
        c.setField(w, field::word::category, "noun");
        return;
    }
    if (c.spelled(p1, {kPlease6})) {
        c.resumeAt(p1);
        c.setField(w, field::word::category, "verb");
        return;
    }
    if (c.sub(n1, {"of"}) && c.inList(w, wl::nouns_before_of)) {
        c.setField(w, field::word::category, "noun");
        return;
    }
    if (c.sub(w, {"ing"})) {
        // The word follows for directly, or over a determiner, or over a determiner and one word after it
        // (for training, for the meeting, for the weekly meeting).
        auto isFor = [&](int k) { return c.has(k) && c.text(k) + " " == kFor4; };
        if (isFor(p1) || (c.cat(p1, {"det"}) && isFor(p2)) || (c.cat(p2, {"det"}) && isFor(p3))) return;
    }
    if (c.spelled(n1, {kAgain5})) {
        c.setField(w, field::word::category, "verb");
        return;
    }
    if (c.spelled(w, {kFather6}) && wordctx_before_capital(c)) return;
    if (c.cat(p1, {"dem"}) && c.num(p1, {"sg"}) && !c.sub(w, {"ed"}) && !c.ends(w, kPluralEnding)) {
        c.setField(w, field::word::category, "noun");
        c.setField(w, field::word::number, "sg");
        return;
    }
    if (c.cat(p1, {"dem"}) && c.num(p1, {"pl"}) && c.ends(w, kPluralEnding)) {
        c.setField(w, field::word::category, "noun");
        c.setField(w, field::word::number, "pl");
        return;
    }
    if (c.cat(p1, {"dem"}) && c.cat(w, {"undef"}) && c.inList(w, wl::same_past_stems)) return;
    const int resume = c.resume;
    if (!wordctx_verb_context(c)) c.resume = resume;
}

}  // namespace

bool wordctx_english_group_c(WordCtx& c)
{
    const int w = c.i, n1 = c.nx(1);
    if (!c.inList(w, wl::noun_verb_words) || c.cat(w, {"noun", "adj", "prep"})) return false;
    nounOrVerb(c);
    if (c.cat(w, {"verb", "undef"}) && c.cat(n1, {"det", "pro2"}) &&
        c.spelled(w, {kBeforeNo[0], kBeforeNo[1], kBeforeNo[2], kBeforeNo[3]}) && c.spelled(n1, {kNo2}))
        c.set(n1, c.stress(w) >= 1 ? 1 : 0);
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

namespace {

// Word k is read /w aU n d/ from the dictionary: its phones become that literal and its morphs one root
// whose phones are assigned. Nothing is written when the phone stream cannot take the word's bounds.
void writeWound(const WordCtx& c, int k)
{
    SyncMark* a = c.start(k);
    SyncMark* b = c.end(k);
    std::uint8_t phones[std::size(kWoundPhonesD4)];
    for (std::size_t j = 0; j < std::size(kWoundPhonesD4); ++j)
        phones[j] = static_cast<std::uint8_t>(valueCode(kPhone, field::name, kWoundPhonesD4[j]));
    TypedValue x = pointerArg(a), y = pointerArg(b);
    rtSetWindow(c.s, &x, &y);
    if (rtWriteInWindow(c.s, kPhone, static_cast<std::uint32_t>(std::size(phones)), phones, 0) != kRuleSuccess) return;
    const std::uint8_t root[1] = {static_cast<std::uint8_t>(valueCode(kMorph, field::name, "root"))};
    rtSetWindow(c.s, &x, &y);
    if (rtWriteInWindow(c.s, kMorph, 1, root, 0) != kRuleSuccess) return;
    rtSetWindow(c.s, &x, &y);
    rtSetEnumFieldInWindow(c.s, kMorph, kMorphPhonesAssigned,
                           static_cast<std::uint32_t>(valueCode(kMorph, kMorphPhonesAssigned, "dict")), 0);
}

}  // namespace

bool wordctx_prep_word_e(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (!c.spelled(w, {kOnE2})) return false;
    const bool follower = particleEnd(c, w) || c.sub(n1, {"inf", "subj"});
    const bool objectFollower = c.final(w) || c.cat(n1, {"conj", "adv"}) || c.sub(n1, {"lik", "obj", "subj_obj"});
    const bool going = c.spelled(p1, {kGoingA5}) && !(c.cat(p2, {"aux"}) && c.sub(p2, {"does"}));
    const bool getGoing = c.spelled(p1, {kGoingA5}) && c.spelled(p2, {kGetB3}) &&
        !(c.cat(c.before(p2), {"aux"}) && c.sub(c.before(p2), {"does"}));
    if ((follower && c.stemInList(p1, wl::verbs_with_on)) || (objectFollower && (going || getGoing))) {
        c.set(w, 1);
        if (c.spelled(p1, {kWoundC5})) writeWound(c, p1);
    }
    return true;
}

bool wordctx_prep_word_f(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), n1 = c.nx(1);
    if (!c.spelled(w, {kInF2})) return false;
    const int p2 = c.p(2);
    const bool atEnd = c.final(w) || c.cat(n1, {"conj"});
    if (c.spelled(p1, {kBreatheA7}) && atEnd) {
        c.set(w, 1);
    } else if (c.stressBelow(p1, 1) && c.sub(p2, {"hav"}) && c.spelled(n1, {kMeB2}) && c.final(n1)) {
        c.resumeAt(p2);
        c.set(w, 1);
    } else if (particleEnd(c, w) &&
               ((!c.cat(p1, {"noun", "adj"}) && c.stemInList(p1, wl::verbs_with_in)) ||
                (c.sub(p1, {"obj", "subj_obj"}) && c.stemInList(p2, wl::verbs_object_in)))) {
        c.set(w, 1);
    } else if ((c.initial(w) || (c.initial(p1) && c.cat(p1, {"conj"}))) && c.cat(n1, {"verb"}) && !c.sub(n1, {"ing"}))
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
