// Word-class disambiguation in the two passes: noun_adj, verb_adj, adj_adv and noun_verb words decided from
// their neighbours, undecided words from the neighbour predicates, and the words of keyed table 3.
#include "tts/program/rule_authoring.h"
#include "word_class_passes.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

constexpr const char* kNounAdjOneLetter = "s";  // a number word ending in s ("tens") is a noun
constexpr const char* kNounAdjSkip = "other";  // passed over on the way to the noun: "two other books"
constexpr int kTable3 = 3;

Neighbors current(RuleState* s) { return neighborsAt(s, pointerValue(s, cpv::cur_word_start)); }

void setCat(const Neighbors& n, const char* c) { n.set(n.i, field::word::category, c); }

void verbNumber(const Neighbors& n)
{
    TypedValue a = pointerArg(n.start(n.i)), b = pointerArg(n.end(n.i));
    wordclass_verb_number(n.s, &a, &b);
}

void nounNumber(const Neighbors& n)
{
    TypedValue a = pointerArg(n.start(n.i)), b = pointerArg(n.end(n.i));
    wordclass_number_set(n.s, &a, &b);
}

bool detFollow(const Neighbors& n)
{
    const int q = n.next(n.i);
    return n.cat(q, {"det", "quant"}) || n.sub(q, {"poss"});
}

bool demPl(const Neighbors& n)
{
    const int k = n.i, p = n.prev(k);
    if (!n.cat(p, {"dem"}) || !n.num(p, {"pl"}) || n.endsInS(k)) return false;
    const int c = n.prev(p);
    return n.stretchFirst(p) || (n.cat(c, {"conj"}) && n.stretchFirst(c));
}

int nounAdj(RuleState* s)
{
    Neighbors n = current(s);
    const int k = n.i;
    if (k < 0) return kRuleFailed;
    if (nounContextTest(n)) return setCat(n, "noun"), kRuleSuccess;
    if (adjContextTest(n)) return setCat(n, "adj"), kRuleSuccess;
    if (detFollow(n)) return setCat(n, "noun"), kRuleSuccess;
    if (!n.sub(k, {"num", "one"})) return kRuleFailed;
    if (n.endsWith(k, kNounAdjOneLetter)) return setCat(n, "noun"), kRuleSuccess;
    // Over adjectives, adverbs, other numbers and "other" to a noun.
    int j = n.next(k);
    while (j >= 0 && (n.cat(j, {"adj", "adv", "other"}) || n.sub(j, {"num", "one"}) || n.textIs(j, {kNounAdjSkip})))
        j = n.next(j);
    if (n.cat(j, {"noun"})) return setCat(n, "adj"), kRuleSuccess;
    if (n.secondPass() && n.cat(k, {"noun_adj"})) setCat(n, "noun");
    return kRuleSuccess;
}

int verbAdj(RuleState* s)
{
    Neighbors n = current(s);
    if (n.i < 0) return kRuleFailed;
    int code = 0;
    if (verbContextTest(n) || detFollow(n))
        code = 2;
    else if (adjContextTest(n) || neighborTest(n))
        code = 3;
    if (code == 2) {
        setCat(n, "verb");
        if (!n.sub(n.prev(n.i), {"inf"})) n.set(n.i, field::word::number, "ambig");
        return kRuleSuccess;
    }
    if (code == 3) return setCat(n, "adj"), kRuleSuccess;
    return kRuleFailed;
}

int adjAdv(RuleState* s)
{
    Neighbors n = current(s);
    const int k = n.i;
    if (k < 0) return kRuleFailed;
    if (adjContextTest(n) || neighborTest(n)) return setCat(n, "adj"), kRuleSuccess;
    const int p = n.prev(k);
    const int pp = n.cat(p, {"adv"}) ? n.prev(p) : -1;
    for (int j : {p, pp})
        if (j >= 0 && ((n.cat(j, {"det"}) && !n.sub(j, {"foreign"})) || n.sub(j, {"poss"}) || n.cat(j, {"quant"})))
            return setCat(n, "adj"), kRuleSuccess;
    if (n.sub(p, {"be_poss", "be_poss_nom"})) return kRuleSuccess;
    setCat(n, "adv");
    return kRuleSuccess;
}

int nounVerb(RuleState* s)
{
    Neighbors n = current(s);
    const int k = n.i;
    if (k < 0) return kRuleFailed;
    const int p = n.prev(k), q = n.next(k);
    int code = 0;
    if (nounContextTest(n))
        code = 1;
    else if (verbContextTest(n))
        code = 2;
    else if (neighborTest(n))
        code = 1;
    else if (n.cat(p, {"noun"}) && n.num(p, {"pl", "ambig"}) && n.cat(q, {"det"}) && !n.endsInS(k))
        code = 2;
    else if (n.cat(p, {"noun"}) && n.num(p, {"sg", "ambig"}) && n.cat(q, {"det"}) && n.endsInS(k))
        code = 2;
    else if (n.cat(q, {"verb", "aux"}))
        code = 1;
    if (code == 1) {
        setCat(n, "noun");
        if (n.sub(k, {"ed"})) text::setTokenField(kWord, n.w(k), field::word::subcat, 0);
        nounNumber(n);
        return kRuleSuccess;
    }
    if (code == 2) {
        setCat(n, "verb");
        verbNumber(n);
        return kRuleSuccess;
    }
    return kRuleFailed;
}

int nounFallback(RuleState* s)
{
    Neighbors n = current(s);
    const int k = n.i;
    if (k < 0 || !n.secondPass()) return kRuleFailed;
    const int q = n.next(k);
    bool noun = letterTest(s, n.start(k)) && (q < 0 || !n.cat(q, {"noun", "adj", "quant", "conj"}));
    if (!noun) {
        const int p = n.prev(k);
        if (n.cat(p, {"verb"})) {
            bindWord(s, cpv::prev_word_start, cpv::prev_word_end, n, p);
            TypedValue a = pointerArg(n.start(p)), b = pointerArg(n.end(p));
            noun = wordclass_subcat_list_test(s, &a, &b) != kRuleSuccess && !n.sub(k, {"ed"}) &&
                (q < 0 || (!n.cat(q, {"undef", "noun", "adj"}) && !n.sub(q, {"coord"})));
        }
    }
    if (!noun) return kRuleFailed;
    setCat(n, "noun");
    nounNumber(n);
    return kRuleSuccess;
}

// The only unclassified word of a stretch without a verb is its verb.
int disambigRule(RuleState* s, SyncMark* a)
{
    Neighbors n = neighborsAt(s, a);
    const int k = n.i;
    if (k < 0) return kRuleFailed;
    if (letterTest(s, a)) {
        const int p = n.prevAny(k);
        if (!(n.cat(p, {"adj"}) && n.sub(n.prevAny(p), {"quantif"}))) return kRuleFailed;
    }
    if (!n.secondPass()) return kRuleFailed;
    auto blocks = [&](int j) { return n.cat(j, {"verb", "undef"}) || n.sub(j, {"be", "hav"}); };
    // Back to the stretch's start and on to its end inside the phrase, over words that are none of these.
    int j = k;
    while (!n.stretchFirst(j)) {
        const int p = n.prev(j);
        if (p < 0 || blocks(p)) return kRuleFailed;
        j = p;
    }
    j = k;
    while (!n.stretchLast(j)) {
        const int q = n.next(j);
        if (q < 0 || blocks(q)) return kRuleFailed;
        j = q;
    }
    setCat(n, "verb");
    verbNumber(n);
    return kRuleSuccess;
}

// The decisions of keyed table 3's alternatives: category, subcat and number as names ("" leaves code 0).
// A decision of category "disambigDict" waits: the word keeps its class for the second pass.
struct Decision {
    const char* category = "undef";
    const char* subcat = "";
    const char* number = "";
    std::int16_t stress = -1;  // >= 0: word_annot_test with this value (a function reading is unstressed)
};

// The letter literals the alternatives match: neighbouring words that decide a reading.
constexpr const char* kPlease = "please";  // "please close the door": an imperative after it
constexpr const char* kTo = "to";
constexpr const char* kOf = "of";
constexpr const char* kAt = "at";
constexpr const char* kAs = "as";  // "as well"
constexpr const char* kBy = "by";  // "close by"
constexpr const char* kEver = "ever";  // "ever since" at a phrase end: an adverb
constexpr const char* kThen = "then";  // "since then"
constexpr const char* kNow = "now";  // "right now"
constexpr const char* kAway = "away";  // "right away"
constexpr const char* kUp = "up";  // "back up"
constexpr const char* kFuture = "future";  // "in the near future"
constexpr const char* kDone = "done";  // "well done"
constexpr const char* kLinking[] = {"feel",     "feels",  "felt",  "seem",  "seems",  "seemed", "look",
                                    "looks",    "looked", "stay",  "stays", "stayed", "remain", "remains",
                                    "remained", "keep",   "keeps", "get",   "gets",   "got",    "come",
                                    "comes",    "came",   "draw",  "drew"};
constexpr const char* kDegree[] = {"very",   "so",   "too",  "quite", "rather", "pretty",
                                   "really", "most", "more", "less",  "fairly", "extremely"};
constexpr const char* kMotion[] = {
    "turn", "turns", "turned", "go",        "goes",   "went", "come",  "comes",   "came",  "move",   "moves", "moved",
    "look", "looks", "looked", "run",       "runs",   "ran",  "drive", "drives",  "drove", "walk",   "walks", "walked",
    "play", "plays", "played", "broadcast", "stream", "sing", "sang",  "perform", "call",  "called", "get",   "got"};
constexpr const char* kSpanWords[] = {"night",  "week", "month",  "year",   "time", "summer",  "winter", "spring",
                                      "autumn", "fall", "minute", "moment", "day",  "evening", "morning"};

constexpr const char* kYouIt[] = {"you", "it"};
// Verbs of seeming and sounding before "like": "looks like rain" is the preposition after them.
constexpr const char* kSeeming[] = {"look",   "looks", "looked", "sound", "sounds", "sounded", "seem",  "seems",
                                    "seemed", "feel",  "feels",  "felt",  "smell",  "smells",  "taste", "tastes"};

// What the alternatives read around word k: p and q its neighbours inside the phrase.
struct Around {
    const Neighbors& n;
    int k, p, q;
    explicit Around(const Neighbors& v) : n(v), k(v.i), p(v.prev(v.i)), q(v.next(v.i)) {}
    // A determiner (not a foreign one) or a possessive before: the word heads or modifies a noun phrase.
    bool detBefore() const { return (n.cat(p, {"det"}) && !n.sub(p, {"foreign"})) || n.sub(p, {"poss"}); }
    // A subject, a modal or do, or "to" before (also over an adverb): the word is a verb.
    bool verbBefore() const
    {
        // "you" and "it" count as subjects whatever the contraction rules have made of them so far.
        auto verbLead = [&](int j) {
            return n.sub(j, {"subj", "subj_obj", "modal", "inf", "does"}) ||
                (n.cat(j, {"aux"}) && n.sub(j, {"modal", "does"})) || (n.cat(j, {"pro"}) && n.textIn(j, kYouIt));
        };
        if (verbLead(p)) return true;
        const int b = n.backOverAdv(k);
        return b != p && verbLead(b);
    }
    // The first word of the stretch, or after "please": an imperative.
    bool imperativePlace() const { return n.stretchFirst(k) || n.textIs(p, {kPlease}); }
    // An object follows: a determiner, demonstrative, quantifier, pronoun object, possessive, number or name.
    bool objectAfter() const
    {
        return n.cat(q, {"det", "dem", "quant", "pro2"}) ||
            n.sub(q, {"obj", "obj_poss", "subj_obj", "poss", "num", "one", "proper", "refl"});
    }
    bool nounAfter() const { return n.cat(q, {"noun", "noun_adj"}); }
    // be or a linking verb before, also over an adverb: "is close", "feels well".
    bool beBefore() const
    {
        const int b = n.backOverAdv(k);
        return n.sub(p, {"be"}) || n.sub(b, {"be"}) || n.textIn(p, kLinking) || n.textIn(b, kLinking);
    }
    bool degreeBefore() const { return n.textIn(p, kDegree); }
    bool motionBefore() const { return n.textIn(p, kMotion) || n.cat(p, {"verb"}); }
    bool clauseAfter() const { return n.sub(q, {"subj", "subj_obj"}) || n.cat(q, {"there"}); }
    bool next(const char* w) const { return n.textIs(q, {w}); }
    bool prevIs(const char* w) const { return n.textIs(p, {w}); }
    bool atEnd() const { return q < 0; }
    // A neighbour the first pass has not settled yet.
    bool unsettled() const
    {
        for (int j : {p, q})
            if (n.cat(j, {"undef", "disambigDict", "noun_verb", "noun_adj", "verb_adj", "adj_adv"})) return true;
        return false;
    }
    // A determiner, possessive or quantifier before, also over adjectives, numbers and adverbs: "a good start".
    bool nounPhraseBefore() const
    {
        int j = p;
        while (j >= 0 && (n.cat(j, {"adj", "adv", "noun_adj", "adj_adv"}) || n.sub(j, {"num", "one"}))) j = n.prev(j);
        return (n.cat(j, {"det", "quant"}) && !n.sub(j, {"foreign"})) || n.sub(j, {"poss"});
    }
    Decision noun() const { return {"noun", "", "sg"}; }
    Decision verb() const { return {"verb", "", n.endsInS(k) ? "sg" : "ambig"}; }
};

// A function reading: unstressed.
constexpr Decision kSubordinator{"conj", "subord", "", 0};
constexpr Decision kPreposition{"prep", "", "", 0};

Decision table3Alternative(const Neighbors& n, int alternative)
{
    const Around a(n);
    const int k = a.k, p = a.p, q = a.q;
    const bool detBefore = a.detBefore();
    const bool nounAfter = a.nounAfter();
    const bool phraseAfter =
        n.cat(q, {"det", "dem", "quant", "pro2"}) || n.sub(q, {"poss", "obj", "num", "one"}) || nounAfter;
    switch (alternative) {
    case 1:  // back
        if (detBefore && nounAfter) return {"adj"};  // "the back door"
        if (detBefore) return a.noun();  // "the back hurts"
        if (a.verbBefore() && (a.objectAfter() || a.next(kUp)) && !a.motionBefore())
            return a.verb();  // "we back the plan"
        return {"adv"};  // "they went back"
    case 2:  // well
        if (detBefore) return a.noun();  // "the well"
        if (a.prevIs(kAs)) return {"adv"};  // "as well"
        if (n.boundaryBefore(k) && n.boundaryAfter(k)) return {"inj"};  // "Well, ..."
        if (n.boundaryBefore(k) && !a.next(kDone) && !n.cat(q, {"adj", "verb"})) return {"inj"};  // "well I think"
        if (a.beBefore() && (a.atEnd() || n.cat(q, {"conj", "prep"}))) return {"adj"};  // "I am well"
        return {"adv"};  // "she sings well", "well done"
    case 3:  // still
        if (nounAfter) return {"adj"};  // "a still night", "still water"
        if (detBefore) return a.noun();  // "a still from the film"
        if (a.verbBefore() && a.objectAfter()) return a.verb();  // "to still the waves"
        if (a.beBefore() && a.atEnd()) return {"adj"};  // "keep still", "the air was still"
        return {"adv"};  // "they still live here"
    case 4:  // right
        if (a.next(kNow) || a.next(kAway)) return {"adv"};  // "right now", "right away"
        if (detBefore && a.next(kTo)) return a.noun();  // "the right to vote"
        if (detBefore && !nounAfter) return a.noun();  // "on the right"
        if (nounAfter || n.sub(p, {"be"}) || a.beBefore()) return {"adj"};  // "the right answer", "you are right"
        if (a.verbBefore() && a.objectAfter()) return a.verb();  // "to right the wrong"
        return {"adv"};  // "turn right"
    case 5:  // close
        if (a.next(kTo) || a.next(kBy))
            return a.beBefore() || a.atEnd() || !a.verbBefore() ? Decision{"adj"} : a.verb();
        if (a.verbBefore()) return a.verb();  // "we close at six", "will close", "do you close on Sunday"
        if (a.imperativePlace() && (a.objectAfter() || nounAfter)) return {"verb", "", "ambig"};  // "Close the door."
        if (detBefore && !nounAfter) return a.noun();  // "at the close of the day"
        return {"adj"};  // "a close friend", "the shop is close"
    case 6:  // past, near
        if (detBefore) return nounAfter || n.textIs(q, {kFuture}) ? Decision{"adj"} : a.noun();  // "the near future"
        if (phraseAfter) return kPreposition;  // "near the station", "past the church"
        if (a.beBefore() && a.atEnd()) return {"adj"};  // "the end is near"
        return {"adv"};  // "they walked past", "draw near"
    case 7:  // last
        if (a.prevIs(kAt) && (a.atEnd() || n.boundaryAfter(k))) return {"adv"};  // "at last"
        if (n.sub(p, {"subj", "modal", "inf", "does"}) || (n.cat(p, {"aux"}) && n.sub(p, {"modal", "does"})))
            return a.verb();  // "it will last"
        if (n.cat(p, {"noun"}) && (a.atEnd() || n.cat(q, {"prep"}) || a.objectAfter()) && !detBefore)
            return a.verb();  // "the batteries last (a week)"
        if (detBefore || nounAfter || n.textIn(q, kSpanWords)) return {"adj"};  // "the last day", "last night"
        return {"adv"};  // "he came last"
    case 8:  // kind
        if (n.sub(q, {"of"}) || a.next(kOf)) return a.noun();  // "the kind of day", "what kind of"
        if (detBefore && !nounAfter && !n.cat(q, {"adj"})) return a.noun();  // "of a kind"
        if (n.cat(p, {"wh"})) return a.noun();  // "what kind"
        return {"adj"};  // "a kind man", "be kind"
    case 9:  // live: the verb after a subject, modal or do (also at a phrase end: "Where do you live?")
        if (nounAfter && !a.verbBefore()) return {"adj"};  // "a live show", "live music"
        if (a.motionBefore() && !a.verbBefore()) return {"adv"};  // "go live", "broadcast live"
        if (a.beBefore() && !a.verbBefore()) return {"adj"};  // "the show is live"
        if (a.verbBefore() || (n.cat(p, {"noun"}) && n.num(p, {"pl"}))) return a.verb();  // "they live here"
        if (n.cat(p, {"noun"}) && n.endsInS(k)) return a.verb();  // "she lives"
        if (detBefore) return {"adj"};
        return {"adj"};
    case 10:  // since
        if ((a.prevIs(kEver) || n.cat(p, {"verb"})) && (a.atEnd() || n.boundaryAfter(k)))
            return {"adv"};  // "ever since"
        if (a.clauseAfter()) return kSubordinator;  // "since you asked"
        if (a.next(kThen)) return kPreposition;  // "since then"
        if (n.cat(q, {"det", "quant", "dem"}) && n.cat(n.next(q), {"noun"}) &&
            n.cat(n.next(n.next(q)), {"verb", "aux"}))
            return kSubordinator;  // "since the shop closed"
        return kPreposition;  // "since Monday"
    case 11:  // until
        if (a.clauseAfter()) return kSubordinator;  // "until you call"
        if (n.cat(q, {"det", "quant", "dem"}) && n.cat(n.next(q), {"noun"}) &&
            n.cat(n.next(n.next(q)), {"verb", "aux"}))
            return kSubordinator;  // "until the rain stops"
        return kPreposition;  // "until Friday"
    case 12:  // once
        if ((n.boundaryBefore(k) || n.cat(p, {"conj"})) && a.clauseAfter()) return kSubordinator;  // "once you arrive"
        if (a.prevIs(kAt)) return {"adv"};  // "at once"
        if (n.cat(q, {"det"}) && n.textIn(n.next(q), kSpanWords)) return {"adv"};  // "once a week"
        if (detBefore) return a.noun();  // "this once"
        return {"adv"};  // "I went there once"
    case 13:  // like: the verb after a subject, modal, do or "to"; otherwise the preposition
        if (n.textIn(p, kSeeming)) return kPreposition;  // "it looks like rain"
        if (a.verbBefore()) return a.verb();  // "I like it", "would you like", "to like"
        return kPreposition;  // "like before", "just like you"
    case 14:  // mean
        if (a.verbBefore() && !a.beBefore() && !nounAfter) return a.verb();  // "what do you mean", "I mean it"
        if (nounAfter || a.beBefore() || a.degreeBefore()) return {"adj"};  // "a mean dog", "he is so mean"
        if (detBefore) return a.noun();  // "the mean of the values"
        return a.verb();
    case 15:  // show, start, turn, help ...: the noun in a noun phrase or after a preposition or a verb
        if (a.nounPhraseBefore()) return a.noun();  // "the show", "a good start", "my turn"
        if (n.cat(p, {"prep"}) && !n.sub(p, {"inf"})) return a.noun();  // "for help", "on hold"
        if (n.cat(p, {"verb"}) && !a.prevIs(kPlease) && (a.atEnd() || n.cat(q, {"prep", "conj"})))
            return a.noun();  // "I need help", "they lost hope"
        return a.verb();  // "show me", "they turn left", "Please wait."
    case 16:  // left: the direction after a verb of motion, the side, or the past of leave
        if (a.motionBefore() && !nounAfter) return {"adv"};  // "turn left", "go left at the light"
        if (detBefore && nounAfter) return {"adj"};  // "the left hand"
        if (detBefore) return a.noun();  // "on the left", "to your left"
        return {"verb", "ed", "ambig"};  // "he left early", "I left it there"
    default: return {};
    }
}

void applyDecision(const Neighbors& n, const Decision& d)
{
    TokenNode* w = n.w(n.i);
    text::setTokenField(kWord, w, field::word::category, 0);
    text::setTokenField(kWord, w, field::word::subcat, 0);
    text::setTokenField(kWord, w, field::word::number, 0);
    setWordValue(w, field::word::category, d.category);
    if (*d.subcat) setWordValue(w, field::word::subcat, d.subcat);
    if (*d.number) setWordValue(w, field::word::number, d.number);
}

int ruleResult(bool ok) { return ok ? kRuleSuccess : kRuleFailed; }

}  // namespace

int wordclass_table_3(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        rtAssignValue(s, pvar(s, npv::lookup_word_start), wordStart);
        rtAssignValue(s, pvar(s, npv::lookup_word_end), wordEnd);
        SyncMark* a = text::markOf(wordStart);
        SyncMark* b = text::markOf(wordEnd);
        if (!a || !b || !markPasses(a, kInp) || !markPasses(b, kInp)) return int{kRuleFailed};
        rtSetWindow(s, wordStart, wordEnd);
        if (rtLookupWindow(s, kTable3, nullptr, nullptr) != 0) return int{kRuleFailed};
        const int alternative = s->control->lookupResult;
        Neighbors n = neighborsAt(s, a);
        if (n.i < 0) return int{kRuleFailed};
        if (shortValue(s, sv::word_class_pass) == 0) {
            n.set(n.i, field::word::category, "disambigDict");
            return int{kRuleSuccess};
        }
        // In the first pass a word whose neighbours are still undecided waits for the second.
        if (!n.secondPass() && Around(n).unsettled()) return int{kRuleSuccess};
        const Decision d = table3Alternative(n, alternative);
        applyDecision(n, d);
        if (d.stress >= 0) n.annotStress(n.i, d.stress);
        return int{kRuleSuccess};
    });
}

int wordclass_noun_adj_rule(RuleState* state) { return runRule(state, nounAdj); }
int wordclass_verb_adj_rule(RuleState* state) { return runRule(state, verbAdj); }
int wordclass_adj_adv_rule(RuleState* state) { return runRule(state, adjAdv); }
int wordclass_noun_verb_rule(RuleState* state) { return runRule(state, nounVerb); }
int wordclass_noun_fallback_rule(RuleState* state) { return runRule(state, nounFallback); }

int wordclass_dem_pl_test(RuleState* state)
{
    return runRule(state, [](RuleState* s) { return ruleResult(demPl(current(s))); });
}

int wordclass_det_follow_test(RuleState* state)
{
    return runRule(state, [](RuleState* s) { return ruleResult(detFollow(current(s))); });
}

int wordclass_disambig_rule(RuleState* state, RulePtr wordStart, RulePtr)
{
    return runRule(state, [=](RuleState* s) { return disambigRule(s, text::markOf(wordStart)); });
}

int wordclass_disambig(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        enterCurrentWord(s, wordStart, wordEnd);
        Neighbors n = current(s);
        if (n.i < 0) return int{kRuleSuccess};
        TokenNode* w = n.w(n.i);
        if (category(w, "undef")) {
            // 1: the neighbour predicates in order.
            if (nounContextTest(n)) {
                setCat(n, "noun");
            } else if (verbContextTest(n)) {
                setCat(n, "verb");
            } else if (adjContextTest(n)) {
                setCat(n, "adj");
            } else if (neighborTest(n)) {
                setCat(n, "noun_adj");
                wordclass_noun_adj_rule(s);
            } else if (demPl(n)) {
                setCat(n, "verb_adj");
                wordclass_verb_adj_rule(s);
            } else if (detFollow(n)) {
                setCat(n, "noun_verb");
                wordclass_noun_verb_rule(s);
            } else if (wordclass_noun_fallback_rule(s) != kRuleSuccess) {
                wordclass_disambig_rule(s, wordStart, wordEnd);
            }
        } else if (category(w, "disambigDict")) {
            wordclass_table_3(s, wordStart, wordEnd);
        } else if (category(w, "noun_adj")) {
            wordclass_noun_adj_rule(s);
        } else if (category(w, "verb_adj")) {
            wordclass_verb_adj_rule(s);
        } else if (category(w, "adj_adv")) {
            wordclass_adj_adv_rule(s);
        } else if (category(w, "noun_verb")) {
            wordclass_noun_verb_rule(s);
        }
        // 3: an undecided word is no plural after the second pass.
        if (n.secondPass() && category(w, "undef") && n.num(n.i, {"pl"}))
            text::setTokenField(kWord, w, field::word::number, 0);
        return int{kRuleSuccess};
    });
}
