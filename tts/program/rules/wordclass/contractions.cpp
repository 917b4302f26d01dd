// Contracted and two-way forms resolved from the words around them in the word-class passes: "'s" as is or
// the possessive, possessive pronouns standing alone or before a noun, "her", "'d", "you"/"it" as subject or
// object, and "to" as the infinitive marker or a preposition.
#include "tts/program/rule_authoring.h"
#include "word_class_passes.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

namespace wl {
// The values are list numbers handed to inList and stemInList, so they must agree with the
// numbering of the word lists.
enum : int { adjectives_after_object = 244, two_object_verbs = 245, preps_keeping_subj_obj = 249 };
}

// Letter literals (lower case, "'" the apostrophe, " " the blank between words).
constexpr const char* kItApostrophe = "it'";  // "it's": pronoun and verb, or the possessive determiner
// Whole words that make a preceding "'s" a verb in bePoss, in addition to verbs of subcat ed or
// ing.
constexpr const char* kBeForms[] = {"been", "being", "going", "gone", "got", "gotten"};
constexpr const char* kOwnAfter = "ow";  // "John's own": the word after begins so
constexpr const char* kConnectors[] = {"and", "or", "nor"};
constexpr const char* kApostrophe = "'";
constexpr const char* kHis = "his";  // possessive determiner before a noun, pronoun alone
// Question words with "'d" are settled by their own spelling in havModal, before the words after
// them are looked at.
constexpr const char* kDidForms[] = {"how'd", "why'd", "where'd", "what'd", "who'd"};
constexpr const char* kHavForms[] = {"been", "done", "got"};
constexpr const char* kSubjBefore = "so";  // "so you see": a subject after it
// After "to", one of these keeps the infinitive reading in inf whatever its category says.
constexpr const char* kInfForms[] = {"be", "do", "have"};
// "you" and "it" with a contracted auxiliary are subjects.
constexpr const char* kSubjContracted[] = {"you'd", "you'll", "you're", "you've", "it'd", "it'll"};

// The letters of the inp tokens after a mark (a blank for a separator), up to `count` of them.
std::string textAfter(RuleState* s, SyncMark* m, std::size_t count)
{
    std::string out;
    // Stops at the wanted size, at the end of the input or after 64 tokens, whichever comes first,
    // so a run of tokens without letters cannot keep the loop going.
    for (int guard = 0; m && out.size() < count && guard < 64; ++guard) {
        TokenNode* t = text::tokenAfter(text::overMarks(s, m, kInp), kInp);
        if (!t) break;
        const std::string c = lettersBetween(s, tokenPrevMark(t), tokenNextMark(t)).text;
        if (text::tokenField(kInp, t, field::inp::character_type) ==
            valueCode(kInp, field::inp::character_type, "blank"))
            out.push_back(' ');
        else
            out += c;
        m = tokenNextMark(t);
    }
    return out;
}

// Sets the three fields as one unit. wordclass_contractions later tests subcat and contrac
// together to recognize this reading of "it's".
void beReading(const Neighbors& n, int k)
{
    n.set(k, field::word::subcat, "be");
    n.set(k, field::word::contrac, "auxil");
    n.set(k, field::word::number, "sg");
}

// From word j inside the phrase: at most one word of subcat one or category other/adv, then any adj or
// adj_adv words; the index reached.
int overModifiers(const Neighbors& n, int j)
{
    // The first step takes at most one word, the loop after it any number. For an adverb, two
    // adjectives and a noun it returns the index of the noun, which is what bePoss tests.
    if (n.sub(j, {"one"}) || n.cat(j, {"other", "adv"})) j = n.next(j);
    while (n.cat(j, {"adj", "adj_adv"})) j = n.next(j);
    return j;
}

// Chooses between nomposs, a possessive standing alone ("mine"), and poss, one before a noun
// ("my"). The first test that fits wins. If none fits, the first pass leaves the word open and the
// second falls back on poss.
void possNom(const Neighbors& n, int k)
{
    RuleState* s = n.s;
    // Walks to the last word of the phrase, because its end has to be stored in phrase_end_pos.
    int e = k;
    while (n.next(e) >= 0) e = n.next(e);
    pointerValue(s, npv::phrase_end_pos) = n.end(e);
    const int q = n.next(k), p = n.prev(k);
    bool decided = true;
    // 1, 2: "yours and mine", "his and her".
    int after = -1;
    // With a connector next, the possessive takes the same reading as the word after it: "his and
    // mine" becomes nomposs because "mine" is.
    for (const char* c : kConnectors)
        if (n.textIs(q, {c})) after = n.next(q);
    if (after >= 0 && n.sub(after, {"nomposs"})) {
        n.set(k, field::word::subcat, "nomposs");
    } else if (after >= 0 && n.sub(after, {"poss"})) {
        n.set(k, field::word::subcat, "poss");
    } else if ((n.cat(q, {"prep", "conj"}) || q < 0) &&
               !(pointerValue(s, cpv::next_word_end) &&
                 textAfter(s, pointerValue(s, cpv::next_word_end), 1) == kApostrophe)) {
        // A preposition, a conjunction or the phrase end follows, so there is nothing to modify
        // and the form stands alone. An apostrophe after the bound next word blocks this test.
        n.annotStress(k, 1);
        n.set(k, field::word::subcat, "nomposs");
    } else if ([&] {
                   // Looks back over adjectives and one definite word for a preposition. In "a
                   // friend of his left" it finds "of" at once, and since "left" is neither a noun
                   // nor a modifier, "his" stands alone.
                   int j = n.prev(k);
                   while (n.cat(j, {"adj"})) j = n.prev(j);
                   if (n.sub(j, {"def"})) j = n.prev(j);
                   return n.cat(j, {"prep"}) && !n.sub(j, {"foreign"}) &&
                       !n.cat(q, {"undef", "adj", "quant", "noun", "noun_adj"});
               }()) {
        n.set(k, field::word::subcat, "nomposs");
        n.annotStress(k, 0);
    } else if (n.cat(n.cat(q, {"adv"}) ? n.next(q) : -1, {"adv", "verb", "aux"}) || n.cat(q, {"adv", "verb", "aux"})) {
        n.set(k, field::word::subcat, "nomposs");
    } else if (n.secondPass()) {
        n.set(k, field::word::subcat, "poss");
    } else {
        // Keeps the category step below from acting on a word that still has no reading.
        decided = false;
    }
    (void)p;
    // "his" is spelled alike in both uses, so its category must follow the subcat just chosen:
    // determiner before a noun, pronoun alone.
    if (decided && n.textIs(k, {kHis})) n.set(k, field::word::category, n.sub(k, {"poss"}) ? "det" : "pro");
}

// A cascade in which the first matching test returns, so the order matters: signs of a verb after
// "'s" are tried before the search for a noun.
void bePoss(const Neighbors& n, int k)
{
    const int q = n.next(k);
    // 1: "'s not been", "'s going".
    int j = q;
    // Steps over one negation and then one adverb, so "'s not really going" is judged by "going".
    if (n.cat(j, {"not"})) j = n.next(j);
    if (n.cat(j, {"adv", "adj_adv"})) j = n.next(j);
    if ((n.cat(j, {"verb"}) && n.sub(j, {"ed", "ing"})) || n.textIn(j, kBeForms)) return beReading(n, k);
    // 2
    if (n.cat(q, {"not", "adv", "adj_adv"}) && n.stretchLast(q)) return beReading(n, k);
    // 3: a noun after adjectives: possessive.
    if (n.cat(overModifiers(n, q), {"noun"})) return n.set(k, field::word::subcat, "poss");
    // 4
    if (n.cat(q, {"det", "pro2", "not", "adv", "there"}) || n.sub(q, {"so", "too", "such"}) ||
        (n.cat(q, {"dem"}) && !n.sub(q, {"that"})) || (n.cat(q, {"prep"}) && n.cat(n.next(q), {"there"})))
        return beReading(n, k);
    // 5
    if (n.beginsWith(q, kOwnAfter)) return n.set(k, field::word::subcat, "poss");
    // 6
    const int m = overModifiers(n, q);
    // A word of unknown class after the modifiers is taken for a noun, unless its ed or ing ending
    // suggests a verb.
    if (n.cat(m, {"undef"}) && !n.sub(m, {"ed", "ing"})) return n.set(k, field::word::subcat, "poss");
    // 7
    if (n.sub(k, {"be_poss"})) {
        // A be_poss word has no standalone possessive reading, so it does not go on to possNom. It
        // stays open in the first pass and becomes "be" in the second.
        if (n.secondPass()) beReading(n, k);
        return;
    }
    possNom(n, k);
}

// Decides whether the word is a determiner ("her book") or an object ("saw her"). For the
// determiner, category and subcat change together, so that later tests on either field agree.
void objPoss(const Neighbors& n, int k)
{
    RuleState* s = n.s;
    const int p = n.prev(k), q = n.next(k);
    // A conjunction that itself opens the stretch does not count as context: "and her book" is
    // treated like "her book".
    const bool starts = n.stretchFirst(k) || (n.cat(p, {"conj"}) && n.stretchFirst(p));
    if ((starts || n.cat(p, {"not", "comp", "adv", "pro2", "noun", "quant"}) || n.sub(p, {"obj", "subj_obj"})) &&
        n.cat(q, {"noun", "adj", "other", "undef"})) {
        n.set(k, field::word::category, "det"), n.set(k, field::word::subcat, "poss");
    } else if (!n.secondPass() && n.cat(q, {"undef"})) {
        // The next word has no class yet, so the decision waits for the second pass.
        return;
    } else if (!n.cat(q, {"noun", "adj", "other"})) {
        // With no noun or modifier after it, the word cannot be a determiner.
        n.set(k, field::word::subcat, "obj");
    } else if (n.cat(p, {"prep", "verb", "undef"}) || n.sub(p, {"as", "than"})) {
        bindWord(s, cpv::prev_word_start, cpv::prev_word_end, n, p);
        bindWord(s, cpv::next_word_start, cpv::next_word_end, n, q);
        // After a verb such as "give", if its stem is listed, "her" is the receiver: "gave her
        // books" makes it an object, while "saw her book" makes it a determiner.
        if ((n.cat(q, {"adj"}) && n.inList(q, wl::adjectives_after_object)) || n.stemInList(p, wl::two_object_verbs))
            n.set(k, field::word::subcat, "obj");
        else
            n.set(k, field::word::category, "det"), n.set(k, field::word::subcat, "poss");
    } else if (p < 0) {
        if (n.secondPass())
            n.set(k, field::word::subcat, "obj");
        else
            n.set(k, field::word::category, "det"), n.set(k, field::word::subcat, "poss");
    } else {
        n.set(k, field::word::subcat, "obj");
    }
    // Placed after the branches so that each path ending in obj gets its number here.
    if (n.sub(k, {"obj"})) n.set(k, field::word::number, "sg");
}

void havModal(const Neighbors& n, int k)
{
    if (n.textIn(k, kDidForms)) return n.set(k, field::word::subcat, "does");
    int j = n.next(k);
    // Just one adverb or negation is stepped over; with two of them the second is the word tested.
    if (n.cat(j, {"adv", "not"})) j = n.next(j);
    if (n.sub(j, {"ed"}) || n.textIn(j, kHavForms)) return n.set(k, field::word::subcat, "hav");
    n.set(k, field::word::subcat, "modal");
    n.set(k, field::word::number, "ambig");
}

// Returns true once a reading has been set. False leaves the word as subj_obj, and resolve turns
// that into a failed rule.
bool subjObj(const Neighbors& n, int k)
{
    RuleState* s = n.s;
    const int p = n.prev(k), q = n.next(k);
    if (n.cat(p, {"wh"}) && n.boundaryAfter(k)) return n.set(k, field::word::subcat, "subj"), true;
    if (n.sub(p, {"subord", "that"}) || (n.sub(p, {"modal"}) && n.contr(p, {"no"})) ||
        n.textIs(n.prev(k), {kSubjBefore}))
        return n.set(k, field::word::subcat, "subj"), true;
    // In "than you are" the auxiliary after the pronoun shows that it begins a clause, so it is
    // the subject.
    if ((n.sub(p, {"than", "as", "does"}) || n.cat(p, {"verb"})) && n.cat(q, {"aux"}))
        return n.set(k, field::word::subcat, "subj"), true;
    if (n.textIn(k, kSubjContracted)) return n.set(k, field::word::subcat, "subj"), true;
    // Between a verb and a preposition, as in "saw you in town", the pronoun is the object.
    if ((n.cat(p, {"verb"}) || (n.sub(p, {"hav", "does"}) && n.contr(p, {"no"}))) && n.cat(q, {"prep"}))
        return n.set(k, field::word::subcat, "obj"), true;
    if (n.cat(p, {"prep"}) && !n.sub(p, {"foreign"})) {
        bindWord(s, cpv::prev_word_start, cpv::prev_word_end, n, p);
        // After a listed preposition, or one that follows a verb, the pronoun may still open a
        // clause, so it is left undecided.
        if (n.inList(p, wl::preps_keeping_subj_obj) || n.cat(n.prev(p), {"verb"})) return false;
        return n.set(k, field::word::subcat, "obj"), true;
    }
    return false;
}

// Takes the infinitive subcat away from "to" when no plain verb follows. It waits for the second
// pass because it relies on the classes of the words after it.
bool inf(const Neighbors& n, int k)
{
    if (!n.secondPass()) return false;
    int j = n.next(k);
    while (n.cat(j, {"adv", "not"})) j = n.next(j);
    // A verb that is not singular and has no ed or ing form confirms the infinitive; returning
    // false means nothing was changed.
    if (n.cat(j, {"verb"}) && !n.num(j, {"sg"}) && !n.sub(j, {"ed", "ing"})) return false;
    if (n.textIn(j, kInfForms)) return false;
    // Clearing the field leaves the word with no subcat, so it is no longer taken for an
    // infinitive marker.
    text::setTokenField(kWord, n.w(k), field::word::subcat, 0);
    return true;
}

// Common frame of the six rules: finds the word and its neighbours, runs the test and turns its
// bool into a rule result. A start position without a word fails before the test runs.
template<typename Rule> int resolve(RuleState* state, RulePtr wordStart, Rule rule)
{
    return runRule(state, [=](RuleState* s) {
        static constexpr std::uint8_t kSet[1] = {kIntonPhr};
        rtSetStreamSet(s, 1, kSet);
        Neighbors n = neighborsAt(s, text::markOf(wordStart));
        if (n.i < 0) return int{kRuleFailed};
        return rule(n, n.i) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

}  // namespace

int wordclass_be_poss(RuleState* state, RulePtr wordStart, RulePtr)
{
    // The test returns nothing, so the wrapper reports success even if the word was left open for
    // the second pass.
    return resolve(state, wordStart, [](const Neighbors& n, int k) { return bePoss(n, k), true; });
}
int wordclass_poss_nom(RuleState* state, RulePtr wordStart, RulePtr)
{
    return resolve(state, wordStart, [](const Neighbors& n, int k) { return possNom(n, k), true; });
}
int wordclass_obj_poss(RuleState* state, RulePtr wordStart, RulePtr)
{
    return resolve(state, wordStart, [](const Neighbors& n, int k) { return objPoss(n, k), true; });
}
int wordclass_hav_modal(RuleState* state, RulePtr wordStart, RulePtr)
{
    return resolve(state, wordStart, [](const Neighbors& n, int k) { return havModal(n, k), true; });
}
int wordclass_subj_obj(RuleState* state, RulePtr wordStart, RulePtr) { return resolve(state, wordStart, subjObj); }
int wordclass_inf(RuleState* state, RulePtr wordStart, RulePtr) { return resolve(state, wordStart, inf); }

// Dispatches on the ambiguous subcat and ignores the results of the rules it calls. A resolved
// word carries a different subcat, so a later pass does not take it up again under the old one.
int wordclass_contractions(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        Neighbors n = neighborsAt(s, text::markOf(wordStart));
        const int k = n.i;
        if (k < 0) return int{kRuleSuccess};
        // Both kinds go to one rule; bePoss itself passes a be_poss_nom word on to possNom.
        if (n.sub(k, {"be_poss", "be_poss_nom"})) {
            wordclass_be_poss(s, wordStart, wordEnd);
            const int p = n.prevAny(k);
            // For "it's" the category depends on the subcat just written by the call above, so
            // this step has to come after it: determiner for the possessive, pronoun for "it is".
            // After a negative quantifier the category stays as it was.
            if (n.beginsWith(k, kItApostrophe) && !(n.cat(p, {"quant"}) && n.sub(p, {"neg"}))) {
                if (n.sub(k, {"poss"}))
                    n.set(k, field::word::category, "det");
                else if (n.sub(k, {"be"}) && n.contr(k, {"auxil"}))
                    n.set(k, field::word::category, "pro");
            }
        } else if (n.sub(k, {"poss_nom"})) {
            wordclass_poss_nom(s, wordStart, wordEnd);
        } else if (n.sub(k, {"obj_poss"})) {
            wordclass_obj_poss(s, wordStart, wordEnd);
        } else if (n.sub(k, {"hav_modal"})) {
            wordclass_hav_modal(s, wordStart, wordEnd);
        } else if (n.sub(k, {"subj_obj"})) {
            wordclass_subj_obj(s, wordStart, wordEnd);
        } else if (n.sub(k, {"inf"})) {
            wordclass_inf(s, wordStart, wordEnd);
        }
        return int{kRuleSuccess};
    });
}
