// Word-class disambiguation in the two passes: noun_adj, verb_adj, adj_adv and noun_verb words decided from
// their neighbours, undecided words from the neighbour predicates, and the words of keyed table 3.
#include "../../frame/rule_authoring.h"
#include "word_class_passes.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

constexpr const char* kNounAdjOneLetter = "s";  // a number word ending in s ("tens") is a noun
constexpr const char* kNounAdjSkip = "other";  // passed over on the way to the noun: "two other books"
constexpr int kTable3 = 3;

Neighbours current(RuleState* s) { return neighboursAt(s, pointerValue(s, cpv::cur_word_start)); }

void setCat(const Neighbours& n, const char* c) { n.set(n.i, field::word::category, c); }

void verbNumber(const Neighbours& n)
{
    TypedValue a = pointerArg(n.start(n.i)), b = pointerArg(n.end(n.i));
    wordclass_verb_number(n.s, &a, &b);
}

void nounNumber(const Neighbours& n)
{
    TypedValue a = pointerArg(n.start(n.i)), b = pointerArg(n.end(n.i));
    wordclass_number_set(n.s, &a, &b);
}

bool detFollow(const Neighbours& n)
{
    const int q = n.next(n.i);
    return n.cat(q, {"det", "quant"}) || n.sub(q, {"poss"});
}

bool demPl(const Neighbours& n)
{
    const int k = n.i, p = n.prev(k);
    if (!n.cat(p, {"dem"}) || !n.num(p, {"pl"}) || n.endsInS(k)) return false;
    const int c = n.prev(p);
    return n.stretchFirst(p) || (n.cat(c, {"conj"}) && n.stretchFirst(c));
}

int nounAdj(RuleState* s)
{
    Neighbours n = current(s);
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
    Neighbours n = current(s);
    if (n.i < 0) return kRuleFailed;
    int code = 0;
    if (verbContextTest(n) || detFollow(n))
        code = 2;
    else if (adjContextTest(n) || neighbourTest(n))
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
    Neighbours n = current(s);
    const int k = n.i;
    if (k < 0) return kRuleFailed;
    if (adjContextTest(n) || neighbourTest(n)) return setCat(n, "adj"), kRuleSuccess;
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
    Neighbours n = current(s);
    const int k = n.i;
    if (k < 0) return kRuleFailed;
    const int p = n.prev(k), q = n.next(k);
    int code = 0;
    if (nounContextTest(n))
        code = 1;
    else if (verbContextTest(n))
        code = 2;
    else if (neighbourTest(n))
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
    Neighbours n = current(s);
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
    Neighbours n = neighboursAt(s, a);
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
struct Decision {
    const char* category = "undef";
    const char* subcat = "";
    const char* number = "";
};

Decision table3Alternative(const Neighbours& n, int alternative)
{
    const int k = n.i, p = n.prev(k), q = n.next(k);
    const bool detBefore = (n.cat(p, {"det"}) && !n.sub(p, {"foreign"})) || n.sub(p, {"poss"});
    const bool nounAfter = n.cat(q, {"noun", "noun_adj"});
    const bool phraseAfter =
        n.cat(q, {"det", "dem", "quant", "pro2"}) || n.sub(q, {"poss", "obj", "num", "one"}) || nounAfter;
    switch (alternative) {
    case 1:  // back: "the back" a noun, otherwise an adverb
        return detBefore ? Decision{"noun", "", "sg"} : Decision{"adv"};
    case 2:  // well: "the well" a noun, alone at a phrase's start an interjection, otherwise an adverb
        if (detBefore) return {"noun", "", "sg"};
        if (n.boundaryBefore(k) && n.boundaryAfter(k)) return {"inj"};
        return {"adv"};
    case 3:  // still: before a noun an adjective, otherwise an adverb
        return nounAfter ? Decision{"adj"} : Decision{"adv"};
    case 4:  // right: "the right" a noun, before a noun or after be an adjective, otherwise an adverb
        if (detBefore && !nounAfter) return {"noun", "", "sg"};
        if (nounAfter || n.sub(p, {"be"})) return {"adj"};
        return {"adv"};
    case 5:  // close, live: a verb after a subject, modal, "to" or do; otherwise an adjective
        if (n.sub(p, {"subj", "modal", "inf", "does"}) || (n.cat(p, {"aux"}) && n.sub(p, {"modal", "does"})))
            return {"verb", "", n.endsInS(k) ? "sg" : "ambig"};
        if (n.sub(p, {"subj_obj"}) && phraseAfter) return {"verb", "", "ambig"};
        return {"adj"};
    case 6:  // past, near: before a noun phrase a preposition, "the past" a noun, otherwise an adverb
        if (phraseAfter && !detBefore) return {"prep"};
        if (detBefore) return nounAfter ? Decision{"adj"} : Decision{"noun", "", "sg"};
        return {"adv"};
    case 7:  // last: a verb after a subject, modal, "to" or do, an adjective after a determiner or before a noun
        if (n.sub(p, {"subj", "modal", "inf", "does"}) || (n.cat(p, {"aux"}) && n.sub(p, {"modal", "does"})))
            return {"verb", "", n.endsInS(k) ? "sg" : "ambig"};
        if (detBefore || nounAfter) return {"adj"};
        return {"adv"};
    case 8:  // kind: the noun before "of" or after a determiner, otherwise an adjective
        if (n.sub(q, {"of"}) || (detBefore && !nounAfter)) return {"noun", "", "sg"};
        return {"adj"};
    default: return {};
    }
}

void applyDecision(const Neighbours& n, const Decision& d)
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
        Neighbours n = neighboursAt(s, a);
        if (n.i < 0) return int{kRuleFailed};
        if (shortValue(s, sv::word_class_pass) == 0) {
            n.set(n.i, field::word::category, "disambigDict");
            return int{kRuleSuccess};
        }
        applyDecision(n, table3Alternative(n, alternative));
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
        Neighbours n = current(s);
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
            } else if (neighbourTest(n)) {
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
