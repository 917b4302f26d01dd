// Rules of the word-context module's stressed chain: words that carry stress lose it in fixed sequences
// (either ... or, a title before a name, and so forth, that sort of thing, a little, not that much, each
// other) and a few classes are corrected on the way.
#include "tts/program/rule_authoring.h"
#include "word_context.h"

using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
// The rules refer to word lists by number alone, so the name is a label and a changed value would
// silently test a different list.
enum : int {
    name_after_santa = 295,
    kind_words = 300,
    titles = 301,
    given_names = 302,
    indefinite_amounts = 297,
    after_thing_noun = 309,
    verb_particle_verbs = 307,
    degree_words = 332,
};
}

// wordctx_later_word_pair: "either ... or", "neither ... nor".
constexpr const char* kEither = "either";
// Goes in front of both words of the pair: n + either gives "neither", n + or gives "nor".
constexpr const char* kNegPrefix = "n";
constexpr const char* kOr = "or";
// wordctx_before_capital: a common word before a capitalised name ("Father Brown", "River Thames", "the
// Lake District" style names are covered by the last form).
constexpr const char* kCapitalA4 = "fath";
constexpr const char* kCapitalC3 = "riv";
// Ending shared by two stems: fath + er gives "father", riv + er gives "river".
constexpr const char* kCapitalB2 = "er";
// wordctx_after_so: "and so forth".
constexpr const char* kAndSoA3 = "and";
constexpr const char* kForth = "forth";
// wordctx_of_phrase: "that sort of thing", "some things", "the thing is".
constexpr const char* kThing = "thing";
constexpr const char* kPluralS = "s";
constexpr const char* kThings = "things";
constexpr const char* kThingsAfter[] = {"few", "strange"};  // "few things", "strange things" keep stress
constexpr const char* kSome = "some";
constexpr const char* kThingBefore6 = "single";  // "a single thing"
constexpr const char* kOldThing = "old";  // "poor old thing", "dear old thing", "good old thing"
constexpr const char* kOldThingBefore[] = {"poor", "dear", "good"};
constexpr const char* kThingBefore5 = "other";  // "the other thing"
// wordctx_name_pair: "Santa" before a listed place name, and given names that are also common words.
constexpr const char* kSantaA3 = "san";
constexpr const char* kSantaB3 = "jun";
// Second half of both words the rule builds: san + ta gives "santa", jun + ta gives "junta".
constexpr const char* kSantaC2 = "ta";
constexpr const char* kCommonNames[] = {"grace", "august", "frank", "bill"};
// wordctx_after_determiner: "the former", "the latter"; "meet someone new".
constexpr const char* kFormer[] = {"former", "latter"};
constexpr const char* kFormerX1 = "s";
constexpr const char* kThatB3 = "all";  // "all that former ..."
constexpr const char* kSomeone = "someone";
// wordctx_after_indefinite: "a little", "for a while".
constexpr const char* kWhileA5 = "while";
constexpr const char* kLittleB6 = "little";
constexpr const char* kWhileC5 = "while";
constexpr const char* kAwhileD6 = "awhile";
constexpr const char* kForE3 = "for";
// wordctx_after_negation: "not that much", "not very long", "not so often".
constexpr const char* kMuchA4 = "much";
constexpr const char* kLongB4 = "long";
constexpr const char* kOftenC5 = "often";
// wordctx_phrase_end_pair: "think this over", "talk them over".
constexpr const char* kThD2 = "th";
constexpr const char* kIsB2 = "is";
constexpr const char* kEmC2 = "em";
constexpr const char* kOverA4 = "over";
constexpr const char* kPairE2 = "re";  // "reread this over" style verbs with a prefix
constexpr const char* kPairF2 = "un";
// wordctx_phrase_end_literal: "or other" ("for some reason or other").
constexpr const char* kOrOther = "or other";
// wordctx_other_after_literal: "each other".
constexpr const char* kEachA4 = "each";

}  // namespace

namespace tts::program::wordclass {

// Takes the stress from "only" when a stressed number and then a noun or undef word follow, as in
// "only three people". A definite article in front, as in "the only three people", blocks the rule
// before anything is changed.
bool wordctx_only_num(WordCtx& c)
{
    const int w = c.i, n1 = c.nx(1), n2 = c.nx(2);
    if (c.sub(c.p(1), {"def"}) || !c.sub(w, {"only"}) || !c.sub(n1, {"num"}) || !c.stressAbove(n1, 0) ||
        !c.cat(n2, {"noun", "undef"}))
        return false;
    c.set(w, 0);
    return true;
}

// Reports a match for every "either" or "neither", even when no partner is found; the stress is
// dropped only if the search succeeds.
bool wordctx_later_word_pair(WordCtx& c)
{
    const int w = c.i;
    const std::string t = c.text(w);
    const bool neg = t == std::string(kNegPrefix) + kEither;
    if (t != kEither && !neg) return false;
    // For "either" both strings compared in the loop are "or"; for "neither" the second is "nor",
    // so "neither" accepts "or" as well as "nor".
    const std::string pair = neg ? std::string(kNegPrefix) + kOr : std::string(kOr);
    // In "either tea or milk" the search passes over "tea", finds "or", sets "either" to 0 and
    // stops at that first partner.
    for (int k = c.nx(2); k >= 0; k = c.after(k))
        if (c.text(k) == kOr || c.text(k) == pair) {
            c.set(w, 0);
            break;
        }
    return true;
}

bool wordctx_before_capital(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    const std::string a = std::string(kCapitalA4) + kCapitalB2, b = std::string(kCapitalC3) + kCapitalB2;
    if (!c.spelled(w, {a.c_str(), b.c_str()}) && !(c.sub(p1, {"def"}) && c.spelled(w, {kCapitalA4}))) return false;
    // The capital decides the stress change but not the result: "Father Brown" sets "Father" to 0,
    // while "father said" changes nothing and still returns true.
    if (c.capitalized(c.nx(1))) c.set(w, 0);
    return true;
}

bool wordctx_after_so(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    if (!c.sub(p1, {"so"}) || !c.spelled(p2, {kAndSoA3}) || !c.spelled(w, {kForth})) return false;
    // Requires the idiom to close its phrase or be followed by a conjunction, an adverb or a lik
    // word, so "forth" keeps its stress when it leads into other material.
    if (!(c.final(w) || c.cat(n1, {"conj", "adv"}) || c.sub(n1, {"lik"}))) return false;
    // For "and so forth", the walk is moved to "and", "so" takes stress 1 and "forth" drops to 0.
    c.resumeAt(p2);
    c.set(p1, 1);
    c.set(w, 0);
    return true;
}

// Tests run from the most specific wording to the loosest: first a kind word plus "of", then
// "things", then the remaining uses of "thing". Many paths return true without touching the
// stress, which means the word is settled as it is.
bool wordctx_of_phrase(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3), n1 = c.nx(1);
    const std::string plural = std::string(kThing) + kPluralS;
    const bool thing = c.spelled(w, {kThing});
    // Traced on "that sort of thing": w is "thing", p1 "of", p2 "sort" and p3 "that". If "sort" is
    // in the kind list, both "sort" and "thing" go to 0.
    if ((thing || c.spelled(w, {plural.c_str()})) && c.sub(p1, {"of"}) && (c.sub(p3, {"def"}) || c.cat(p3, {"dem"})) &&
        c.inList(p2, wl::kind_words)) {
        c.resumeAt(p3);
        c.set(p2, 0);
        c.set(w, 0);
        c.setField(w, field::word::annot, "str");
        const int before = c.before(p3);
        // A demonstrative takes over the stress at the start of the phrase or right after an
        // opening conjunction or preposition, as in "and that sort of thing". A definite article
        // in the same place is never raised.
        if (c.cat(p3, {"dem"}) && (c.initial(p3) || (c.initial(before) && c.cat(before, {"conj", "prep"}))))
            c.set(p3, 1);
        return true;
    }
    if (!c.initial(w) && c.spelled(w, {kThings})) {
        // The category is written ahead of the exits below, so "things" is marked as a noun even
        // where it keeps its stress.
        c.setField(w, field::word::category, "noun");
        if (c.sub(p1, {"be"}) && c.final(w)) return true;
        if (c.spelled(p1, {kThingsAfter[0], kThingsAfter[1]})) return true;
        if (c.cat(p1, {"adj"}) || c.sub(p1, {"poss", "num"})) return true;
        // Keeps the stress in a closing "one of those things", where p1 is "those", p2 "of" and p3
        // "one".
        if (c.cat(p1, {"dem"}) && c.sub(p2, {"of"}) && c.sub(p3, {"one"}) && c.final(w)) return true;
        c.set(w, 0);
        // With "things" already at 0, "some" takes the stress if it opens the phrase or follows a
        // conjunction, a wh word or "that". A phrase-final "some things" does not get this shift.
        if ((c.initial(p1) || c.cat(p2, {"conj", "wh"}) || c.sub(p2, {"that"})) && c.spelled(p1, {kSome}) &&
            !c.final(w)) {
            c.resumeAt(p1);
            c.set(p1, 1);
        }
        return true;
    }
    if (!thing) return false;
    if ((c.sub(p1, {"def"}) || c.cat(p1, {"dem"})) && c.final(w)) {
        c.set(w, 0);
        return true;
    }
    if (c.sub(p2, {"def"})) {
        c.resumeAt(p2);
        // One word stands between the article and "thing", as in "the funny thing is". A listed
        // word there protects the stress of "thing". Otherwise "thing" loses it when the suffix
        // test fails, or when an uncontracted be, does or modal word follows.
        if (!c.inList(p1, wl::after_thing_noun)) {
            TypedValue a = pointerArg(c.start(p1)), b = pointerArg(c.end(p1));
            if (wordclass_suffix_test(c.s, &a, &b) != kRuleSuccess ||
                (c.sub(n1, {"be", "does", "modal"}) && !c.contr(n1, {"auxil"})))
                c.set(w, 0);
        }
        return true;
    }
    // "a single thing", "poor old thing", "the other thing".
    if (c.spelled(p1, {kThingBefore6, kThingBefore5}) ||
        (c.spelled(p1, {kOldThing}) && c.spelled(p2, {kOldThingBefore[0], kOldThingBefore[1], kOldThingBefore[2]}))) {
        // The walk moves to the earliest word the match used: p2 for "poor old thing", p1 for "a
        // single thing".
        c.resumeAt(c.spelled(p1, {kOldThing}) ? p2 : p1);
        c.set(w, 0);
    }
    return true;
}

bool wordctx_of_possessive(WordCtx& c)
{
    const int w = c.i;
    // The word before "of" must itself be stressed, since the pronoun gives up its stress to it.
    // In "a friend of mine", a stressed "friend" lets "mine" go to 0 if it carries nomposs.
    if (!c.sub(c.p(1), {"of"}) || !c.stressAbove(c.p(2), 0) || !c.cat(w, {"pro"}) || !c.sub(w, {"nomposs"}))
        return false;
    c.set(w, 0);
    return true;
}

// Drops the stress on a listed title or given name when it and the next word are both capitalised,
// leaving the main stress to the name that follows.
bool wordctx_name_pair(WordCtx& c)
{
    const int w = c.i, n1 = c.nx(1);
    if (n1 < 0) return false;
    const std::string santa = std::string(kSantaA3) + kSantaC2, junta = std::string(kSantaB3) + kSantaC2;
    // Must come before the list tests: "Santa" in front of a listed name is refused here and keeps
    // its stress even if it is also in one of the other lists.
    if (c.spelled(w, {santa.c_str(), junta.c_str()}) && c.inList(n1, wl::name_after_santa)) return false;
    if (!(c.inList(w, wl::titles) || c.inList(w, wl::given_names)) || !c.capitalized(w) || !c.capitalized(n1))
        return false;
    // These four are ordinary words too, so a capital is not enough: they lose stress only if the
    // next word is in the titles list.
    if (c.spelled(w, {kCommonNames[0], kCommonNames[1], kCommonNames[2], kCommonNames[3]}) && !c.inList(n1, wl::titles))
        return false;
    c.set(w, 0);
    return true;
}

bool wordctx_after_determiner(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), n1 = c.nx(1);
    const std::string formers[] = {std::string(kFormer[0]) + kFormerX1, std::string(kFormer[1]) + kFormerX1};
    // What precedes the determiner must be a word with stress 0 or more that is not a be word, an
    // un-negated hav auxiliary, or a preposition. "Of the latter" qualifies through the
    // preposition.
    if ((c.sub(p1, {"def"}) || c.cat(p1, {"dem"})) &&
        ((c.has(p2) && c.stress(p2) >= 0 && !c.sub(p2, {"be"})) ||
         (c.cat(p2, {"aux"}) && c.sub(p2, {"hav"}) && !c.contr(p2, {"negat"})) || c.cat(p2, {"prep"})) &&
        c.spelled(w, {kFormer[0], kFormer[1], formers[0].c_str(), formers[1].c_str()})) {
        c.resumeAt(p1);
        // Apart from "all that former", where "that" is raised to 1, the match changes no stress;
        // it moves the walk to the determiner and ends the rule.
        if (c.spelled(p2, {kThatB3}) && c.sub(p1, {"that"})) c.set(p1, 1);
        return true;
    }
    // In "meet someone new" the verb before and the adjective after qualify "someone", which
    // becomes a noun with stress 0. A foreign preposition after it does not count.
    if (c.cat(p1, {"verb"}) && c.spelled(w, {kSomeone}) &&
        (c.cat(n1, {"verb", "adv", "adj"}) || (c.cat(n1, {"prep"}) && !c.sub(n1, {"foreign"})))) {
        c.setField(w, field::word::category, "noun");
        c.set(w, 0);
        return true;
    }
    return false;
}

// Finds an amount of one or two words after an indefinite article, then treats "little" and
// "while" apart. Other listed amounts match without a stress change.
bool wordctx_after_indefinite(WordCtx& c)
{
    const int w = c.i, n1 = c.nx(1);
    // A word ending in "while" passes here wherever it stands, because its position is examined
    // again further down.
    const bool lateOk = c.ends(w, kWhileA5) || c.final(w) || c.cat(n1, {"conj", "adv", "prep"});
    int x = -1;
    // The single word is tried first, then the two-word span ending at w; each must have an
    // indefinite article directly before it.
    for (int first : {w, c.p(1)}) {
        if (!c.has(first) || !textInWordList(c.span(first, w), wl::indefinite_amounts)) continue;
        if (c.sub(c.before(first), {"indef"}) && lateOk) {
            x = first;
            break;
        }
    }
    if (x < 0) return false;
    const int ind = c.before(x), j = c.before(ind);
    // In "for a while", ind is "a" and j is "for". Both are bound before the branches, so the
    // variables are set on every path that returns true.
    bindWord(c.s, cpv::prev_word_start, cpv::prev_word_end, c.n, ind);
    bindWord(c.s, npv::prev2_word_start, npv::prev2_word_end, c.n, j);
    // "A little" followed by "of" keeps its stress, although other prepositions let it go.
    if (c.ends(w, kLittleB6) &&
        (c.final(w) || c.cat(n1, {"conj", "adv"}) || (c.cat(n1, {"prep"}) && !c.sub(n1, {"of"})))) {
        c.set(w, 0);
        c.resumeAt(ind);
        return true;
    }
    c.resumeAt(ind);
    if (!c.ends(w, kWhileA5)) return true;
    // Unlike lateOk, this leaves out the "while" spelling and so tells whether the word really
    // stands at an edge.
    const bool late = c.final(w) || c.cat(n1, {"conj", "adv", "prep"});
    // Here the amount itself begins with "while" or "awhile". At an edge it loses stress;
    // elsewhere a preceding "for" has the same effect and also moves the walk back to "for".
    if (c.begins(x, kWhileC5) || c.begins(x, kAwhileD6)) {
        if (late) {
            c.set(w, 0);
        } else if (c.spelled(j, {kForE3})) {
            c.resumeAt(j);
            c.set(w, 0);
        } else if (c.cat(ind, {"postpos"})) {
            c.set(x, 0);
        }
        return true;
    }
    // Reached when "while" is the second word of the amount, as "for a little while" would be if
    // listed. Here "for" alone is not enough: the stress goes only at an edge.
    if (c.spelled(j, {kForE3})) {
        c.resumeAt(j);
        if (late) c.set(w, 0);
    }
    return true;
}

bool wordctx_after_negation(WordCtx& c)
{
    const int w = c.i;
    if (!c.spelled(w, {kMuchA4, kLongB4, kOftenC5})) return false;
    // Accepts a negative contraction such as "isn't" as well as a separate word of category not.
    auto negation = [&](int k) { return c.contr(k, {"negat"}) || c.cat(k, {"not"}); };
    const int d = c.p(1);
    // With the adverb-like word first, then without it.
    if ((c.cat(d, {"adv", "dem"}) || c.sub(d, {"so", "too"})) && c.inList(c.before(d), wl::degree_words) &&
        negation(c.before(c.before(d)))) {
        c.resumeAt(c.before(d));
        c.set(w, 0);
        c.set(d, 0);
        return true;
    }
    if (c.inList(d, wl::degree_words) && negation(c.before(d))) {
        c.resumeAt(d);
        c.set(w, 0);
        return true;
    }
    return false;
}

bool wordctx_phrase_end_pair(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3);
    const std::string a = std::string(kThD2) + kIsB2, b = std::string(kThD2) + kEmC2;
    if (!c.spelled(p1, {a.c_str(), b.c_str()}) || !c.spelled(w, {kOverA4}) || !c.final(w)) return false;
    if (!((c.cat(p2, {"aux", "pro"}) && c.sub(p2, {"be"})) || c.cat(p2, {"verb", "undef"}))) return false;
    c.resumeAt(p2);
    TypedValue s2 = pointerArg(c.start(p2)), e2 = pointerArg(c.end(p2));
    // The prefix test looks at letters only, so "read this over" passes just as "reread this over"
    // does. In this group the verb is raised to 1 and "over" drops to 0.
    if (c.begins(p2, kPairE2) || c.begins(p2, kPairF2) || wordclass_subcat_list_test(c.s, &s2, &e2) == kRuleSuccess ||
        (c.sub(p2, {"ed"}) && c.sub(p3, {"be"}))) {
        c.set(p2, 1);
        c.set(w, 0);
        return true;
    }
    if (!c.inList(p2, wl::verb_particle_verbs)) return false;
    // With a listed verb the stress falls on the pronoun: "think this over" gives 1 to "this" and
    // 0 to "over". The verb is lowered only from above 0, so a weaker level is not raised.
    c.set(p1, 1);
    if (c.stressAbove(p2, 0)) c.set(p2, 0);
    c.set(w, 0);
    return true;
}

bool wordctx_phrase_end_literal(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1), p2 = c.p(2), p3 = c.p(3);
    if (!c.has(p1) || c.span(p1, w) != kOrOther || !c.final(w)) return false;
    c.resumeAt(p1);
    c.set(w, 0);
    // In "for one or other" the word before "or" takes stress 1, because "one" follows a
    // preposition.
    if (c.sub(p2, {"obj", "subj_obj", "one"}) && c.cat(p3, {"prep"})) c.set(p2, 1);
    return true;
}

bool wordctx_other_after_literal(WordCtx& c)
{
    const int w = c.i, p1 = c.p(1);
    if (!c.spelled(p1, {kEachA4}) || !c.cat(w, {"other"})) return false;
    c.resumeAt(p1);
    // Both halves of "each other" go to 0, leaving the stress to the words around them.
    c.set(p1, 0);
    c.set(w, 0);
    return true;
}

}  // namespace tts::program::wordclass
