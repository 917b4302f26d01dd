// The English word-class driver of the two passes: sixteen frequent words with competing readings (noun or
// auxiliary, modal, preposition, verb, adverb, demonstrative or complementiser), each decided from its
// neighbours by its own word rule.
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "input_rules.h"
#include "word_class_passes.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

// Word lists of the word rules.
namespace wl {
// Word-list ids passed to Neighbors::inList. The rules name lists by number here, so each value
// has to stay in step with the list it selects.
enum : int { can_containers = 86, ordinals = 208, must_before = 240, mine_materials = 241 };
}

// The first-morph literals, in the driver's order, and the rules' other letter literals (lower case).
constexpr const char* kBeA = "am";
constexpr const char* kBeAProper[] = {"radio", "top", "local"};  // "Radio AM": the band name
constexpr const char* kBeB = "being";
constexpr const char* kBeBNoun[] = {"well", "human"};  // "well being", "human being"
constexpr const char* kModalA = "can";
constexpr const char* kModalANoun = "tin";
constexpr const char* kDoes = "does";
constexpr const char* kDoesAfterA = "rest";  // "the rest does"
constexpr const char* kDoesAfterB = "what";
// Counts before the plural of doe ("two does", "several does").
constexpr const char* kDoesCounts[] = {"two",   "three", "four", "five", "six",     "seven",
                                       "eight", "nine",  "ten",  "many", "several", "few"};
constexpr const char* kDoesNounPhones[] = {"d", "o", "z"};  // "does", the plural of doe
constexpr const char* kNounVerbA = "let";
constexpr const char* kLik = "like";
constexpr const char* kLikHyphen = "-";  // "child-like"
constexpr const char* kLikB = "it";
constexpr const char* kLikYou = "you";  // "as much as you like"
constexpr const char* kModalProper = "may";
constexpr const char* kModalProperYear = "year";  // "May this year"
constexpr const char* kModalProperAfter = " of";  // "May of that year"
constexpr const char* kModalB = "might";
constexpr const char* kProNomposs = "mine";
constexpr const char* kPossessiveEnding = "'s";  // "John's mine": a possessive before it keeps it a pronoun
constexpr const char* kMineNoun[] = {"shaft", "field"};
constexpr const char* kModalC = "will";
constexpr const char* kGroup = "one";
constexpr const char* kGroupPlural = "s";
constexpr const char* kTim = "today";
constexpr const char* kDemComp = "that";
constexpr const char* kNounPrep = "till";
constexpr const char* kNounVerbB = "while";
constexpr const char* kNounVerbBAway = "away";  // "to while away"
constexpr const char* kModalD = "must";
constexpr const char* kModalDNoun[] = {"real", "total", "the", "an", "such", "very"};  // "a real must"
constexpr const char* kModalDNounB = "first";

// One word seen in its surroundings: i is the word being decided, p the word before it and q the
// word after it. A negative index means there is no such word. The setters write to word i only; a
// rule that changes a neighbour has to go through n directly.
struct Word {
    Neighbors n;
    int i, p, q;
    void cat(const char* c) const { n.set(i, field::word::category, c); }
    void sub(const char* c) const { n.set(i, field::word::subcat, c); }
    void num(const char* c) const { n.set(i, field::word::number, c); }
    void stress(std::int16_t v) const { n.annotStress(i, v); }
    // Leaves the subcategory untouched, so a rule that wants one must write it itself.
    void noun() const { cat("noun"), num("sg"), stress(1); }
    bool nounTest() const { return nounContextTest(n) || neighborTest(n); }
    // Rules that find no firm evidence write their default only when this is true. In the first
    // pass they leave the word open, so the second pass can decide with its neighbours already
    // classified.
    bool second() const { return n.secondPass(); }
};

// Reads the current word from the rule state, so enterCurrentWord must have bound cur_word_start
// first. The index i can come back negative, which the driver checks before it calls a rule.
Word load(RuleState* s)
{
    Word w{neighborsAt(s, pointerValue(s, cpv::cur_word_start)), -1, -1, -1};
    w.i = w.n.i;
    w.p = w.n.prev(w.i);
    w.q = w.n.next(w.i);
    return w;
}

void wordclass_word_be_a(const Word& w)
{
    // All three conditions are needed for the band name: a listed word before it, that word
    // already marked proper, and upper case here. If one fails, the word is the auxiliary.
    if (w.n.textIn(w.p, kBeAProper) && w.n.sub(w.p, {"proper"}) && letterCaseUpper(w.n.s, w.n.start(w.i))) {
        w.cat("noun");
        w.stress(1);
        return;
    }
    w.cat("aux"), w.sub("be"), w.num("sg");
    w.n.setStress(w.i, -2);
}

void wordclass_word_be_b(const Word& w)
{
    if (w.n.cat(w.p, {"det"}) || w.n.textIn(w.p, kBeBNoun)) {
        w.cat("noun");
        w.stress(1);
        return;
    }
    w.cat("aux"), w.sub("be"), w.stress(0);
}

void wordclass_word_modal_a(const Word& w)
{
    // Three ways to the container reading: the general noun tests, "tin can", or a previous word
    // from the container list.
    if (w.nounTest() || w.n.textIs(w.p, {kModalANoun}) || w.n.inList(w.p, wl::can_containers)) {
        w.cat("noun");
        w.stress(1);
        return;
    }
    w.cat("aux"), w.sub("modal"), w.num("ambig");
    w.n.setStress(w.i, -2);
}

void wordclass_word_does(const Word& w)
{
    const Neighbors& n = w.n;
    const int pp = n.prev(w.p);
    // Contexts in which the word must be the auxiliary, worked out first because they override the
    // noun evidence below. The last one accepts a singular demonstrative that opens its phrase
    // ("this does") or follows a conjunction that opens it ("and this does").
    const bool aux =
        (n.textIs(w.p, {kDoesAfterA}) && (n.sub(pp, {"def"}) || (n.cat(pp, {"quant"}) && n.sub(pp, {"neg"})))) ||
        n.textIs(w.p, {kDoesAfterB}) ||
        (n.cat(w.p, {"dem"}) && n.num(w.p, {"sg"}) &&
         (n.boundaryBefore(w.p) || (n.cat(pp, {"conj"}) && n.boundaryBefore(pp))));
    // After a numeral above one ("two does") it is the plural of doe.
    const bool counted = (n.sub(w.p, {"num"}) && n.num(w.p, {"pl"})) || n.textIn(w.p, kDoesCounts);
    // With "two does", aux is false and counted is true, so the noun branch runs. With "what
    // does", aux is true and the noun tests are not even consulted.
    if (!aux && (counted || w.nounTest())) {
        w.cat("noun"), w.num("pl"), w.stress(1);
        SyncMark* a = n.start(w.i);
        SyncMark* b = n.end(w.i);
        // The pronunciation is rewritten only if both word marks lie on the phone stream.
        // Otherwise the word keeps its phones but is still classed as a plural noun.
        if (markPasses(a, kPhone) && markPasses(b, kPhone)) {
            std::uint8_t codes[3];
            for (int k = 0; k < 3; ++k)
                codes[k] = static_cast<std::uint8_t>(valueCode(kPhone, field::name, kDoesNounPhones[k]));
            // The window must span the word before the write, since rtWriteInWindow takes its
            // place from it. The count 3 has to match both codes and kDoesNounPhones.
            TypedValue x = pointerArg(a), y = pointerArg(b);
            rtSetWindow(n.s, &x, &y);
            rtWriteInWindow(n.s, kPhone, 3, codes, 0);
        }
        return;
    }
    w.cat("aux"), w.sub("does"), w.num("sg");
}

void wordclass_word_noun_verb_a(const Word& w)
{
    if (w.nounTest()) return w.noun();
    w.cat("verb"), w.num("ambig");
    // Stressed only after a negated modal or form of do, as in "don't let"; in other verb uses the
    // stress is 0.
    w.stress(w.n.cat(w.p, {"aux"}) && w.n.sub(w.p, {"modal", "does"}) && w.n.contr(w.p, {"negat"}) ? 1 : 0);
}

// The tests run from the strongest context to the weakest and the first match returns, so their
// order is part of the rule. If none matches, the first pass writes no category.
void wordclass_word_lik(const Word& w)
{
    const Neighbors& n = w.n;
    RuleState* s = n.s;
    pointerValue(s, npv::phrase_start_pos) = nullptr;
    pointerValue(s, npv::phrase_end_pos) = nullptr;
    auto verb = [&] { w.cat("verb"), w.num("ambig"), w.stress(1); };
    // The token before the word is fetched across sync marks, because the hyphen is not a word and
    // does not show up as neighbour p.
    TokenNode* before = text::tokenBeforeOverMarks(n.start(w.i), kInp);
    if (before && lettersBetween(s, tokenPrevMark(before), tokenNextMark(before)).text == kLikHyphen) {
        w.cat("adj"), w.stress(0);
        return;
    }
    if (n.sub(w.p, {"def"})) return w.noun();
    // Steps over one adverb: in "would really like", p is "really" and pa is "would", so the modal
    // is still found.
    const int pa = n.cat(w.p, {"adv"}) ? n.prev(w.p) : w.p;
    if (n.sub(w.p, {"modal", "does"}) || n.sub(pa, {"modal", "does"})) return verb();
    if (n.sub(w.q, {"inf", "refl"})) return verb();
    if (n.textIs(w.q, {kLikB}) && n.boundaryAfter(w.q) && !n.cat(w.p, {"verb"})) return verb();
    if (n.sub(w.p, {"inf"}) && n.boundaryAfter(w.i)) return verb();
    if (n.sub(w.p, {"subj"})) return verb();
    if (n.textIs(w.p, {kLikYou})) {
        // For "as much as you like", a is the second "as", b is "much" and c is the first "as".
        // The word at b is not tested.
        const int a = n.prev(w.p), b = n.prev(a), c = n.prev(b);
        if (n.sub(a, {"as"}) && n.sub(c, {"as"})) return verb();
    }
    const int r = n.next(w.q);
    // In "like it like that" the first word becomes the verb, and the second is marked as the
    // preposition from here.
    if (n.textIs(w.q, {kLikB}) && n.textIs(r, {kLik})) {
        n.set(r, field::word::category, "prep");
        n.set(r, field::word::subcat, "lik");
        return verb();
    }
    if (w.second()) w.cat("prep"), w.sub("lik");
}

void wordclass_word_modal_proper(const Word& w)
{
    const Neighbors& n = w.n;
    RuleState* s = n.s;
    auto modal = [&] { w.cat("aux"), w.sub("modal"), w.num("ambig"); };
    auto proper = [&] { w.cat("noun"), w.sub("proper"), w.num("sg"), w.stress(1); };
    const Letters l = lettersBetween(s, n.start(w.i), n.end(w.i));
    const std::int32_t upper = valueCode(kInp, field::inp::letcase, "upper");
    // Only a capital followed by a letter that is not a capital can be the month by spelling:
    // "may" and "MAY" leave here as modals, "May" goes on to the tests below.
    if (l.tokens.size() < 2 || text::tokenField(kInp, l.tokens[0], field::inp::letcase) != upper ||
        text::tokenField(kInp, l.tokens[1], field::inp::letcase) == upper)
        return modal();
    TypedValue a = pointerArg(n.start(w.i));
    if (input_letter_case(s, &a) == kRuleSuccess) return proper();
    TokenNode* phrase = nullptr;
    // Walks back from the word itself to the nearest word with a boundary before it, to find the
    // phrase that contains both. If none is found, type stays -1 and the question test is skipped.
    for (int k = w.i; k >= 0 && !phrase; k = n.prevAny(k))
        if (n.boundaryBefore(k)) phrase = phraseAt(s, n.start(k));
    const std::int32_t type = phrase ? text::tokenField(kIntonPhr, phrase, field::inton_phr::type) : -1;
    if (phrase &&
        (type == valueCode(kIntonPhr, field::inton_phr::type, "?") ||
         type == valueCode(kIntonPhr, field::inton_phr::type, "??")))
        return modal();
    // Looks past a definite article: in "May the fifth", q is "the" and q2 is "fifth". Without the
    // article q2 is -1 and only q is tested, as in "May 5".
    const int q2 = n.sub(w.q, {"def"}) ? n.next(w.q) : -1;
    for (int j : {w.q, q2})
        if (j >= 0 && (n.sub(j, {"num"}) || n.inList(j, wl::ordinals))) return proper();
    if (n.cat(w.q, {"dem", "adj"}) && n.textIs(n.next(w.q), {kModalProperYear})) return proper();
    const Letters after = lettersBetween(s, n.end(w.i), n.end(w.q));
    if (after.text.rfind(kModalProperAfter, 0) == 0) return proper();
    // A following word that can start a subject points to the modal. This has to follow the date
    // tests, or the article in "May the fifth" would already have settled it.
    if (n.cat(w.q, {"det", "dem", "adj", "noun", "pro2", "there"}) ||
        n.sub(w.q, {"subj", "subj_obj", "poss", "nomposs"}))
        return modal();
    if (w.second()) proper();
}

void wordclass_word_modal_b(const Word& w)
{
    if (w.nounTest()) return w.noun();
    w.cat("aux"), w.sub("modal"), w.num("ambig"), w.stress(0);
}

void wordclass_word_pro_nomposs(const Word& w)
{
    const Neighbors& n = w.n;
    // Set before any test, so the word is stressed even when the first pass leaves its category
    // open.
    w.stress(1);
    auto noun = [&] { w.cat("noun"), w.num("sg"); };
    if (w.p < 0) return w.cat("pro"), w.sub("nomposs");
    // A determiner makes it a noun ("the mine"), but a possessive ending in 's is excluded so that
    // "John's mine" stays open for the pronoun.
    if (n.cat(w.p, {"det"}) && !n.sub(w.p, {"foreign"}) && !n.endsWith(w.p, kPossessiveEnding)) return noun();
    if (n.inList(w.p, wl::mine_materials)) return noun();
    // "To mine the seam": an infinitive marker or subject before it and a determiner after it give
    // the verb.
    if (n.sub(w.p, {"inf", "subj"}) && n.cat(w.q, {"det"}) && !n.sub(w.q, {"foreign"}))
        return w.cat("verb"), w.num("ambig");
    if (n.textIn(w.q, kMineNoun)) return noun();
    if (w.second()) w.cat("pro"), w.sub("nomposs");
}

void wordclass_word_modal_c(const Word& w)
{
    // Only an indefinite word before it, as in "a will", gives the noun; unlike its sister rules,
    // this one does not use the general noun tests.
    if (w.n.sub(w.p, {"indef"})) return w.noun();
    w.cat("aux"), w.sub("modal"), w.num("ambig");
}

void wordclass_word_tim(const Word& w)
{
    w.stress(1);
    if (w.nounTest()) return w.cat("noun"), w.num("sg");
    w.cat("adv"), w.sub("tim");
}

void wordclass_word_dem_comp(const Word& w)
{
    const Neighbors& n = w.n;
    const int pp = n.prev(w.p);
    // A preposition that opens the phrase makes this a demonstrative: "in that case", or "and in
    // that case", where pp is the conjunction. It is tested first because the complementiser tests
    // look only at what follows.
    if (n.cat(w.p, {"prep"}) &&
        (n.boundaryBefore(w.p) || ((n.cat(pp, {"conj"}) || n.sub(pp, {"be"})) && n.boundaryBefore(pp)))) {
        w.cat("dem"), w.num("sg");
        n.setStress(w.i, 1);
        return;
    }
    auto comp = [&] {
        w.cat("comp");
        n.setStress(w.i, -2);
    };
    // The next word can begin a clause, as in "that the" or "that he", so the word introduces that
    // clause.
    if (n.cat(w.q, {"det", "pro", "dem", "pro2", "not"}) || n.sub(w.q, {"that"})) return comp();
    if (n.cat(w.q, {"there"}) && n.cat(n.next(w.q), {"aux", "verb"})) return comp();
    // The marks of q are taken directly here, so the index must be checked first.
    if (w.q >= 0) {
        TypedValue a = pointerArg(n.start(w.q)), b = pointerArg(n.end(w.q));
        if (adverb_list_test(n.s, &a, &b) == kRuleSuccess) return comp();
    }
    if (w.second()) w.cat("dem"), w.num("sg");
}

void wordclass_word_noun_prep(const Word& w)
{
    if (w.nounTest()) return w.noun();
    w.cat("prep");
}

void wordclass_word_noun_verb_b(const Word& w)
{
    const Neighbors& n = w.n;
    // Must precede the noun tests, because this verb is accepted only with "away" after it and a
    // modal, form of do or infinitive marker before it.
    if (n.sub(w.p, {"modal", "does", "inf"}) && n.textIs(w.q, {kNounVerbBAway}))
        return w.cat("verb"), w.num("ambig"), w.stress(1);
    // A noun also at the end of a phrase, directly after a determiner ("a while"), or with one
    // adjective between them ("a long while").
    if (w.nounTest() || n.boundaryAfter(w.i) || n.cat(w.p, {"det"}) ||
        (n.cat(w.p, {"adj"}) && n.cat(n.prev(w.p), {"det"})))
        return w.noun();
    if (w.second()) w.cat("conj"), w.sub("subord");
}

// Collects the decision in code and writes it once at the end: 1 is the noun, 2 the modal and 0
// leaves the word open. The tests form one chain, so an earlier match hides all later ones.
void wordclass_word_modal_d(const Word& w)
{
    const Neighbors& n = w.n;
    RuleState* s = n.s;
    int code = 0;
    const int p2 = n.prev(w.p);
    if (p2 >= 0) bindWord(s, npv::prev2_word_start, npv::prev2_word_end, n, p2);
    const int q = w.q;
    // With no word before it, the word is taken as the modal in either pass.
    if (w.p < 0)
        code = 2;
    else if (n.cat(q, {"verb"}) || (n.cat(q, {"aux"}) && !n.num(q, {"sg"})))
        code = 2;
    else if (w.nounTest() || n.sub(q, {"that"}))
        code = 1;
    else if (n.sub(w.p, {"inf"}) || (n.contr(w.p, {"negat"}) && n.sub(w.p, {"modal", "does"})))
        code = 1;
    else if (n.textIn(w.p, kModalDNoun))
        code = 1;
    else if (TypedValue a = pointerArg(n.start(w.i)); input_letter_case(s, &a) == kRuleSuccess) {
        // Written here because the shared noun branch at the end sets no subcategory.
        w.sub("proper");
        code = 1;
    } else if (n.cat(w.p, {"adj"}) && n.sub(p2, {"indef"}) && n.boundaryAfter(w.i)) {
        code = 1;
    } else if (p2 < 0) {
        // Just one word precedes it, so the tests that look further back cannot apply; the first
        // pass waits and the second settles on the modal.
        code = w.second() ? 2 : 0;
    } else if (((n.cat(p2, {"det"}) && !n.sub(p2, {"foreign"})) || n.sub(p2, {"poss"})) &&
               (n.inList(w.p, wl::ordinals) || n.textIs(w.p, {kModalDNounB}))) {
        code = 1;
    } else {
        // Looks three words back for a determiner or possessive, then a number, then a listed word
        // directly before this one. The number may also open the context itself, when p3 is
        // negative.
        const int p3 = n.prev(p2);
        if (((n.cat(p3, {"det"}) && !n.sub(p3, {"foreign"})) || n.sub(p3, {"poss"})) && n.sub(p2, {"num"}) &&
            n.inList(w.p, wl::must_before))
            code = 1;
        else if (p3 < 0 && (n.sub(p2, {"num"}) || n.inList(p2, wl::must_before)))
            code = 1;
        else
            code = w.second() ? 2 : 0;
    }
    // Code 0 matches neither branch, so nothing is written and the second pass gets the word
    // unchanged.
    if (code == 1) {
        w.cat("noun"), w.num("sg"), w.stress(1);
    } else if (code == 2) {
        w.cat("aux"), w.sub("modal"), w.num("ambig");
        n.setStress(w.i, -2);
    }
}

// Gives the group rule the signature the table needs; it works from the rule state, not from Word.
// The driver also compares against this function's address to allow the plural ending.
void group(const Word& w)
{
    TypedValue a = pointerArg(w.n.start(w.i));
    (void)a;
    wordclass_english_group(w.n.s);
}

struct Entry {
    const char* literal;
    void (*rule)(const Word&);
};
// Pairs each literal with its rule. The driver scans from the top and stops at the first literal
// that matches.
const Entry kEntries[] = {
    {kBeA, wordclass_word_be_a},
    {kBeB, wordclass_word_be_b},
    {kModalA, wordclass_word_modal_a},
    {kDoes, wordclass_word_does},
    {kNounVerbA, wordclass_word_noun_verb_a},
    {kLik, wordclass_word_lik},
    {kModalProper, wordclass_word_modal_proper},
    {kModalB, wordclass_word_modal_b},
    {kProNomposs, wordclass_word_pro_nomposs},
    {kModalC, wordclass_word_modal_c},
    {kGroup, group},
    {kTim, wordclass_word_tim},
    {kDemComp, wordclass_word_dem_comp},
    {kNounPrep, wordclass_word_noun_prep},
    {kNounVerbB, wordclass_word_noun_verb_b},
    {kModalD, wordclass_word_modal_d},
};
static_assert(std::size(kEntries) == 16);

// A morph boundary at m, or after m over sync marks only.
bool morphBoundary(SyncMark* m)
{
    // The limit of 32 steps ends the walk even on a long run of marks. Reaching a node that is not
    // a mark means a letter comes first, so there is no boundary here.
    for (int guard = 0; m && guard < 32; ++guard) {
        if (markPasses(m, kMorph)) return true;
        void* node = markForward(m, kInp);
        if (!node || !nodeIsMark(node)) return false;
        m = asMark(node);
    }
    return false;
}

// The word's letters begin with the literal and a morph boundary follows it (for the group word, also after
// its plural letter).
bool firstMorphIs(const Letters& l, const char* literal, bool group)
{
    // Folds only the letters A to Z, which is enough because the literals are plain lower-case
    // ASCII.
    std::string lower = l.text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const std::size_t n = std::strlen(literal);
    if (lower.compare(0, n, literal) != 0 || lower.size() < n) return false;
    // The mark after n letters must carry the boundary, so that a longer word which merely starts
    // the same way, such as "cancel" for "can", is not taken on its letters alone.
    if (morphBoundary(l.markAt(n))) return true;
    // For "ones", n is 3, the letter at index 3 is the plural ending and the boundary is looked
    // for after 4 letters.
    return group && lower.size() > n && lower.compare(n, 1, kGroupPlural) == 0 && morphBoundary(l.markAt(n + 1));
}

}  // namespace

namespace tts::program::wordclass {

// Prepares the rule state for one word. The stream set and both word variables are in place before
// the window rule runs, and load later reads the start variable bound here.
void enterCurrentWord(RuleState* s, RulePtr wordStart, RulePtr wordEnd)
{
    static constexpr std::uint8_t kSet[1] = {kIntonPhr};
    rtSetStreamSet(s, 1, kSet);
    rtAssignValue(s, pvar(s, cpv::cur_word_start), wordStart);
    rtAssignValue(s, pvar(s, cpv::cur_word_end), wordEnd);
    TypedValue one{kTypeShort, 0, {}};
    one.half = 1;
    intonation_window_rule(s, &one, &one);
}

}  // namespace tts::program::wordclass

int wordclass_english_driver(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        enterCurrentWord(s, wordStart, wordEnd);
        const Letters l = lettersBetween(s, text::markOf(wordStart), text::markOf(wordEnd));
        for (const Entry& e : kEntries) {
            // The plural form is allowed for the group entry only; the other words must end their
            // first morph right after the literal.
            if (!firstMorphIs(l, e.literal, e.rule == group)) continue;
            Word w = load(s);
            // A matching literal ends the search even if no word index is found; the word is then
            // left as it was, and the driver still reports success.
            if (w.i >= 0) e.rule(w);
            break;
        }
        return int{kRuleSuccess};
    });
}
