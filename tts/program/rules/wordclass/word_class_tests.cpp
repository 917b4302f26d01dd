// The word-class tests and setters shared by the English word-class drivers: the noun, verb and adjective
// context tests, the neighbour patterns, the number setters, the clitic and the ending tests.
#include <cstring>

#include "tts/program/rule_authoring.h"
#include "word_class_passes.h"

using namespace tts::runtime;
using namespace tts::program;
using namespace tts::program::wordclass;

namespace {

// Word lists of these rules.
namespace wl {
// Unscoped with an int base, so a list name passes straight in as the int list id that inList and
// spanInWordList are given.
enum : int {
    ordinals = 208,
    noun_stems = 270,
    nouns_plain = 271,
    nouns_ambig_number = 274,
    nouns_plural = 275,
    men_singular = 276,
    irregular_past = 279,
    verbs_before_inf = 282,
    nouns_more = 283,
    number_words = 289,
    nouns_at_span_start = 290,
    ending_exceptions = 379,
    dated_month_openers = 390,
    nouns_before_numbers = 391,
};
}  // namespace wl

// The letter literals the rules match (lower-case letters, "'" the apostrophe), named as the rules use them.
constexpr const char* kQuantMore = "more";  // neighbour pattern 4, literal A: goes on to pattern 5
constexpr const char* kQuantMuch = "much";  // neighbour pattern 4, literal B
constexpr const char* kRepeatJoin = "upon";  // "row upon row": the noun-context repetition
constexpr const char* kSubjWho = "who";  // a verb after "who"
constexpr const char* kLetBefore = "let";  // "let us go": the object pronoun before a verb
constexpr const char* kHyphen = "-";  // "sun-dried": a participle joined to a noun or adjective
constexpr const char* kBeClitic = "'s";
constexpr const char* kLetUs = "let's";  // a verb with a contracted object
constexpr const char* kPluralPossessive = "s'";
constexpr const char* kIveEnding = "ive";  // adjectives: active, massive
constexpr const char* kInfTo = "to";  // no verb number after "to" (and "into", "onto")
constexpr const char* kNewsSingular = "news";
constexpr const char* kEseEnding = "ese";  // Chinese, Japanese: a people, plural after "of"
constexpr const char* kMenEnding = "men";  // women, firemen: plural
constexpr const char* kOrdinalPlural = "s";  // "thirds", "fifths"
// Number words the number rules leave alone: the numeral group's own word and a counted noun.
constexpr const char* kNumberExcluded[] = {"one", "dozen"};
constexpr const char* kNumberSingular = "zero";  // a number word that stays singular
// The comparative forms of wordclass_stress_test: whole words, and leading parts with the ending "er".
constexpr const char* kComparativeWords[] = {"more", "less", "worse", "fewer"};
constexpr const char* kComparativeParts[] = {"bett", "oth", "rath"};
constexpr const char* kErEnding = "er";
// Words ending in a numeral form: the noun after them is plural.
constexpr const char* kNumeralEndings[] = {"two",      "three",   "four",    "five",    "six",  "seven", "eight",
                                           "nine",     "ten",     "eleven",  "twelve",  "teen", "ty",    "hundred",
                                           "thousand", "million", "billion", "several", "many", "few",   "both"};

// strchr also finds the terminating zero of its string, so without the last test a zero character
// would count as a vowel. y counts as a vowel here.
bool isVowelLetter(char c) { return std::strchr("aeiouy", c) != nullptr && c; }
// Lower-case ASCII only: an apostrophe, a hyphen or a capital ends the consonant run that
// wordclass_suffix_test walks back over.
bool isLetter(char c) { return c >= 'a' && c <= 'z'; }

// The length test has to come first: for a text shorter than the tail the subtraction would wrap
// round and compare would throw.
bool endsWithAny(const std::string& t, const char* tail)
{
    const std::size_t n = std::strlen(tail);
    return t.size() >= n && t.compare(t.size() - n, n, tail) == 0;
}

// The current word's view, from cur_word_start.
Neighbors current(RuleState* s) { return neighborsAt(s, pointerValue(s, cpv::cur_word_start)); }

}  // namespace

namespace tts::program::wordclass {

// Tries the patterns in order and stops at the first that decides. Pattern 4 can also answer false
// outright, which keeps 5 and 6 from being tried. Needs a view with n.i >= 0, which
// wordclass_neighbour_test checks.
bool neighborTest(const Neighbors& n)
{
    const int k = n.i;
    int p = n.prev(k);
    // 1: a determiner before the word (also with "only" between) or a possessive.
    int d = p >= 0 && n.sub(p, {"only"}) ? n.prev(p) : p;
    // Without "only", d equals p and the same word is merely tested twice. In "the only run", p is
    // "only" and d is "the", so the determiner is still found.
    for (int j : {p, d})
        if (j >= 0 && ((n.cat(j, {"det"}) && !n.sub(j, {"foreign"})) || n.sub(j, {"poss"}))) return true;
    // 2: a preposition.
    if (n.cat(p, {"prep"}) && !n.sub(p, {"foreign", "inf"})) return true;
    // 3: a plural after an auxiliary or "to".
    if (n.endsInS(k) && (n.cat(p, {"aux"}) || n.sub(p, {"inf"}))) return true;
    // 4: a quantifier.
    bool toFive = false;
    if (n.cat(p, {"quant"})) {
        // Leaves the quantifier bound as the previous word. letterTest reads that binding when it
        // is called with a null position, so this step has an effect beyond the present test.
        bindWord(n.s, cpv::prev_word_start, cpv::prev_word_end, n, p);
        if (n.textIs(p, {kQuantMore})) {
            toFive = true;
        } else if (!n.textIs(p, {kQuantMuch})) {
            return true;
        } else {
            const int b = n.prev(p);
            // "much" speaks for the word unless the word has the s ending, or "much" itself
            // follows a hav or modal word or a be word not marked sg. In those cases "much" may
            // belong to the verb before it.
            if (n.endsInS(k)) return false;
            if (n.sub(b, {"be"}) && !n.num(b, {"sg"})) return false;
            if (n.sub(b, {"hav", "modal"})) return false;
            return true;
        }
    }
    (void)toFive;
    // 5: after a singular demonstrative that opens the stretch (or follows a conjunction that does).
    if (n.cat(p, {"dem"}) && n.num(p, {"sg"}) && !n.endsInS(k)) {
        // The demonstrative has to open the stretch, at most with a conjunction before it, as in
        // "this work" or "and this work". With the s ending, "this works" goes instead to rule 12
        // of verbContextTest.
        const int c = n.prev(p);
        if (n.stretchFirst(p) || (n.cat(c, {"conj"}) && n.stretchFirst(c))) return true;
    }
    // 6: after be, unless an ing form.
    if (n.sub(p, {"be"}) && !n.sub(k, {"ing"})) return true;
    return false;
}

// With a position, judges the word before it and leaves that word bound as the previous word. With
// null, judges the word bound earlier, so the result then depends on which test ran last.
bool letterTest(RuleState* s, SyncMark* position)
{
    Neighbors n = neighborsAt(s, pointerValue(s, cpv::cur_word_start));
    int p = -1;
    if (position) {
        Neighbors at = neighborsAt(s, position);
        p = at.prevAny(at.i);
        // Bound only if there is a previous word. Otherwise the old binding stays, and p < 0 makes
        // the test fail below.
        if (p >= 0) bindWord(s, cpv::prev_word_start, cpv::prev_word_end, at, p);
        n = at;
    } else {
        // The bound word is looked up in the current word's view; if it has no index there, p is
        // negative and the test fails.
        p = n.indexAt(pointerValue(s, cpv::prev_word_start));
    }
    if (p < 0 || !pointerValue(s, cpv::prev_word_start)) return false;
    // The letter forms of the previous word decide nothing: the test holds for every adj or other word.
    return n.cat(p, {"adj", "other"});
}

// The first rule that matches accepts the word. Rules 9 and 10 wait for the second pass, and
// everything after rule 11 concerns words with the s ending only.
bool nounContextTest(const Neighbors& n)
{
    const int k = n.i;
    // An index of -1 means there is no such neighbour. The rules marked (across) use the Any
    // forms, which reach over the boundary where prev and next stop. Swapping one for the other
    // changes which sentences a rule matches.
    const int p = n.prev(k), q = n.next(k), pa = n.prevAny(k), qa = n.nextAny(k);
    // 1
    if ((n.cat(p, {"det", "quant"}) || (n.cat(p, {"prep"}) && !n.sub(p, {"inf"}))) &&
        (q < 0 || n.cat(q, {"prep", "aux", "verb", "adv", "pro", "there"}) || n.sub(q, {"that"})))
        return true;
    // 2
    if (n.cat(q, {"postpos"})) return true;
    // 3: "day to day", "row upon row".
    if (!n.sub(k, {"num"}) && q >= 0 && (n.sub(q, {"inf"}) || n.textIs(q, {kRepeatJoin}))) {
        // The word two places on must repeat this one: in "day to day" q is "to" and r the second
        // "day". Number words are left out, so "ten to ten" does not match.
        const int r = n.next(q);
        if (r >= 0 && !n.sub(r, {"num"}) && n.text(r) == n.text(k)) return true;
    }
    // 4
    if (n.boundaryBefore(k) && n.sub(k, {"ing"})) {
        // One adverb may stand between: "Swimming often helps" has q = "often" and r = "helps".
        // Without an adverb r is -1 and q alone decides, as in "Swimming is fun".
        const int r = n.cat(q, {"adv"}) ? n.next(q) : -1;
        if (n.cat(q, {"verb", "aux"}) || n.cat(r, {"verb", "aux"})) return true;
    }
    // 5 (across)
    if (((n.cat(pa, {"noun"}) && !n.num(pa, {"pl"})) || n.cat(pa, {"adj"}) || n.boundaryBefore(k)) &&
        n.cat(q, {"verb", "aux"}))
        return true;
    // 6
    if (n.cat(p, {"dem"}) && n.num(p, {"pl"}) && n.endsInS(k)) {
        // The plural counterpart of the singular demonstrative pattern in neighborTest: "these
        // works" at the start of a stretch is accepted here because the word has the s ending.
        const int c = n.prev(p);
        if (n.stretchFirst(p) || (n.cat(c, {"conj"}) && n.stretchFirst(c))) return true;
    }
    // 7 (across)
    if ((pa < 0 || (!n.cat(pa, {"aux"}) && !n.contr(pa, {"auxil", "contr"}))) && n.sub(k, {"ing"}) &&
        (q < 0 || !n.cat(q, {"det", "noun", "adj", "noun_adj"})))
        return true;
    // 8
    if (letterTest(n.s, nullptr) && (n.boundaryAfter(k) || n.cat(q, {"conj"}))) return true;
    // 9
    if (n.secondPass() && letterTest(n.s, n.start(k)) && (q < 0 || !n.cat(q, {"noun", "adj", "quant", "conj"})))
        return true;
    // 10 (across)
    if (n.secondPass() && n.sub(pa, {"of"})) return true;
    // 11
    if (!n.endsInS(k)) return false;
    // 12 (across)
    if ((n.sub(pa, {"num"}) && n.num(pa, {"pl"})) || n.sub(pa, {"inf"})) return true;
    // 13
    (void)qa;
    // Reached only by words with the s ending, which pass if they stand directly after a boundary.
    return n.boundaryBefore(k);
}

// The first matching rule accepts the word, except that rule 16 returns its list answer either
// way. Its place before the second-pass rule therefore matters: a false there is final.
bool verbContextTest(const Neighbors& n)
{
    const int k = n.i;
    const int p = n.prev(k), q = n.next(k), pa = n.prevAny(k);
    // The word before this one once adverbs are stepped over, so rules 6, 8, 9 and 11 treat "they
    // often run" like "they run".
    const int back = n.backOverAdv(k);
    // 1, 2
    if (n.cat(q, {"pro"}) && n.sub(q, {"refl"})) return true;
    if (n.sub(q, {"obj"})) return true;
    // 3 (across)
    if (n.endsInS(k) && n.cat(pa, {"conj"}) && n.boundaryBefore(pa) &&
        (n.cat(q, {"det", "quant"}) || n.sub(q, {"poss"})))
        return true;
    // 4
    if (n.sub(p, {"only"})) {
        // "only run" passes, but "the only run" and "my only run" do not, since a determiner or
        // possessive before "only" points to a noun.
        const int b = n.prev(p);
        if (b < 0 || (!n.cat(b, {"det"}) && !n.sub(b, {"poss"}))) return true;
    }
    // 5
    {
        const int a = n.cat(p, {"adv"}) ? n.prev(p) : -1;
        for (int j : {p, a})
            if (j >= 0 && n.sub(j, {"modal"}) && n.contr(j, {"auxil"}) && !n.cat(j, {"wh"})) return true;
    }
    // 6
    if (n.cat(back, {"aux"}) && n.sub(back, {"modal"})) return true;
    // 7
    if (n.cat(p, {"aux"}) && n.sub(p, {"does"}) && n.contr(p, {"negat"})) return true;
    if (n.cat(p, {"not"})) {
        // The split form of the negation: "does not run" has "not" just before the word and the
        // auxiliary one further back, while "doesn't run" was caught by the line above.
        const int b = n.prev(p);
        if (n.cat(b, {"aux"}) && n.sub(b, {"does"}) && n.contr(b, {"no"})) return true;
    }
    // 8
    if (back >= 0 && (n.sub(back, {"subj"}) || n.textIs(back, {kSubjWho}))) {
        // In "they run" nothing stands before the subject and the word passes. In "are they
        // students" the be form before "they" blocks the rule, because the subject there belongs
        // to a question with be.
        const int b = n.prev(back);
        if (b < 0 || !(n.cat(b, {"aux"}) && n.sub(b, {"be"}))) return true;
    }
    // 9
    if (n.cat(back, {"aux"}) && n.sub(back, {"does"})) return true;
    if (n.sub(back, {"subj_obj"})) {
        // Handles the inverted question: in "do you run", back is "you" and the word before it is
        // "do".
        const int b = n.prev(back);
        if (n.cat(b, {"aux"}) && n.sub(b, {"does"})) return true;
    }
    // 10 (across)
    {
        const int a = n.cat(pa, {"adv"}) ? n.prevAny(pa) : -1;
        for (int j : {pa, a})
            if (j >= 0 && n.cat(j, {"aux"}) && n.sub(j, {"modal"}) && !n.cat(n.prevAny(j), {"wh"})) return true;
    }
    // 11
    if (back >= 0 &&
        ((n.cat(back, {"verb"}) && n.contr(back, {"auxil"})) ||
         (n.sub(back, {"obj", "subj_obj"}) && n.textIs(n.prev(back), {kLetBefore}))))
        return true;
    // 12
    if (n.endsInS(k) && n.cat(p, {"dem"}) && n.num(p, {"sg"})) {
        // Applies only to the s ending: "this works" opening a stretch is read as subject and
        // verb, while "this work" is left to neighborTest.
        const int c = n.prev(p);
        if (n.stretchFirst(p) || (n.cat(c, {"conj"}) && n.stretchFirst(c))) return true;
    }
    // 13 (across)
    if (n.endsInS(k) && n.cat(pa, {"pro2"}) && n.num(pa, {"sg"})) return true;
    // 14 (across)
    if (n.sub(pa, {"inf"}) && n.sub(n.prevAny(pa), {"get"}) && n.sub(k, {"ing"})) return true;
    // 15 (across): after "to", over adverbs.
    if (!n.endsInS(k)) {
        // Steps over any number of adverbs and "not", so "to not always agree" still finds "to".
        int j = pa;
        while (j >= 0 && n.cat(j, {"adv", "not"})) j = n.prevAny(j);
        if (n.sub(j, {"inf"})) return true;
    }
    // 16 (across): "to" after a verb: that verb's stem alone decides.
    {
        // A word without the s ending has normally been accepted by rule 15 already, so this
        // mainly settles words with it. The list is asked about the stem of the verb before "to",
        // not about the word being judged.
        const int a = n.cat(pa, {"adv"}) ? n.prevAny(pa) : -1;
        for (int j : {pa, a})
            if (j >= 0 && n.sub(j, {"inf"}) && n.cat(n.prevAny(j), {"verb"}))
                return n.stemInList(n.prevAny(j), wl::verbs_before_inf);
    }
    // 17
    if (!n.secondPass()) return false;
    // Second pass only: a following subj_obj pronoun, looked for across the boundary, is taken as
    // the verb's object unless it is a wh word.
    const int qa = n.nextAny(k);
    return n.sub(qa, {"subj_obj"}) && !n.cat(qa, {"wh"});
}

// Rules 1 to 5 hold on both passes and the rest only on the second. Both neighbours are taken
// across boundaries, unlike in most rules of the noun and verb tests.
bool adjContextTest(const Neighbors& n)
{
    const int k = n.i;
    const int p = n.prevAny(k), q = n.nextAny(k);
    // 1
    if (n.sub(p, {"very", "too", "so"})) return true;
    // 2: "sun-dried", "good-looking".
    if (n.sub(k, {"ed", "ing"})) {
        // The token directly before the word must be a lone hyphen, and the word before that
        // hyphen a noun, adjective or noun_adj. In "sun-dried" the host is "sun". At the very
        // start there is no token, hence the null test.
        TokenNode* before = text::tokenBeforeOverMarks(n.start(k), kInp);
        if (before && lettersBetween(n.s, tokenPrevMark(before), tokenNextMark(before)).text == kHyphen) {
            TokenNode* host = wordBefore(tokenPrevMark(before));
            if (host && (category(host, "noun") || category(host, "adj") || category(host, "noun_adj"))) return true;
        }
    }
    // 3
    int back = p;
    while (back >= 0 && n.cat(back, {"adv", "not"})) back = n.prevAny(back);
    // Adverbs and "not" have been stepped over, so "is not really happy" reaches "is".
    if (n.sub(back, {"be"})) return true;
    // 4
    if (n.sub(k, {"ed"}) && n.cat(p, {"verb"})) {
        // wordclass_subcat_list_test takes rule arguments, so the marks of the previous verb are
        // wrapped as pointer values. On both passes this check is limited to ed forms; rule 10
        // repeats it for other words on the second pass.
        TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
        a.value.pointer = n.start(p);
        b.value.pointer = n.end(p);
        if (wordclass_subcat_list_test(n.s, &a, &b) == kRuleSuccess) return true;
    }
    // 5
    if ((n.sub(p, {"inf"}) || (n.cat(p, {"quant"}) && n.sub(p, {"neg"}))) && n.sub(k, {"ed"})) return true;
    // 6
    if (!n.secondPass()) return false;
    // 7: after a degree word, also over an adverb.
    {
        const int a = n.cat(p, {"adv"}) ? n.prevAny(p) : -1;
        for (int j : {p, a})
            if (j >= 0 && n.inList(j, 258)) {
                // Leaves the degree word, which may stand beyond an adverb, bound as the previous
                // word for whatever reads that binding next.
                bindWord(n.s, cpv::prev_word_start, cpv::prev_word_end, n, j);
                return true;
            }
    }
    // 8
    if (letterTest(n.s, n.start(k)) && (n.cat(q, {"adj", "noun"}) || n.sub(q, {"num", "one"}))) return true;
    // 9
    if (n.sub(p, {"be"})) return true;
    // 10
    if (n.cat(p, {"verb"})) {
        TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
        a.value.pointer = n.start(p);
        b.value.pointer = n.end(p);
        if (wordclass_subcat_list_test(n.s, &a, &b) == kRuleSuccess) return true;
    }
    return false;
}

// The first matching branch fixes the number and sg is the default, so the order carries the
// exceptions: "a series" is sg because the article is tested before the s ending.
void numberSet(RuleState* s, SyncMark* a)
{
    Neighbors n = neighborsAt(s, a);
    const int k = n.i, p = n.prevAny(k);
    const std::string t = n.text(k);
    const char* v = "sg";
    if ((n.cat(p, {"det"}) && n.sub(p, {"indef"})) || n.sub(p, {"one"})) {
        v = "sg";
    } else if (p >= 0 && [&] {
                   // Matches by ending, so "teen" covers "sixteen" and "ty" covers "twenty": in
                   // "sixteen sheep" the noun becomes pl although its own form shows nothing.
                   for (const char* e : kNumeralEndings)
                       if (n.endsWith(p, e)) return true;
                   return false;
               }()) {
        v = "pl";
    } else if (t == kNewsSingular) {
        // Must stay ahead of the s ending, which would make "news" plural.
        v = "sg";
    } else if (n.endsInS(k)) {
        v = "pl";
    } else if (!t.empty() && letterCaseUpper(s, n.start(k)) && t.size() > 3 && endsWithAny(t, kEseEnding)) {
        // The capital keeps "cheese" out, which also ends in "ese", and the length test needs at
        // least one letter before the ending. "of Chinese" gives pl; without "of" the word stays
        // ambig.
        v = n.sub(p, {"of"}) ? "pl" : "ambig";
    } else if (endsWithAny(t, kMenEnding) && !n.inList(k, wl::men_singular)) {
        // "women" becomes pl here; words with the same ending that are singular are held in
        // men_singular and keep sg.
        v = "pl";
    }
    n.set(k, field::word::number, v);
}

}  // namespace tts::program::wordclass

int wordclass_noun_context_test(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        static constexpr std::uint8_t kSet[1] = {kIntonPhr};
        // Done before the view is built, since the view is meant to work on the intonation phrase
        // stream. The verb, adjective and neighbour wrappers rely on the stream set already in
        // force.
        rtSetStreamSet(s, 1, kSet);
        Neighbors n = current(s);
        // A negative index means the current word was not found. The test must not run then,
        // because it uses n.i as a valid index.
        return n.i >= 0 && nounContextTest(n) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int wordclass_verb_context_test(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Neighbors n = current(s);
        return n.i >= 0 && verbContextTest(n) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int wordclass_adj_context_test(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Neighbors n = current(s);
        return n.i >= 0 && adjContextTest(n) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int wordclass_neighbour_test(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Neighbors n = current(s);
        return n.i >= 0 && neighborTest(n) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int wordclass_letter_test(RuleState* state, RulePtr position)
{
    return runRule(state, [=](RuleState* s) {
        return letterTest(s, text::markOf(position)) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

// Sets the subcategory of a word in "'s" or "s'" from its surroundings. The fourth argument is not
// used; nextEnd matters only by being null or not.
int wordclass_contraction_set(RuleState* state, RulePtr wordStart, RulePtr wordEnd, RulePtr, RulePtr nextEnd)
{
    return runRule(state, [=](RuleState* s) {
        Neighbors n = neighborsAt(s, text::markOf(wordStart));
        const int k = n.i;
        if (k < 0) return int{kRuleFailed};
        const std::string t = n.text(k);
        if (endsWithAny(t, kBeClitic)) {
            // With nothing following in the phrase the form stands alone and becomes nomposs.
            // Otherwise a preposition directly before, or before a def word as in "in the king's",
            // gives poss_nom, and all else gives poss.
            const int p = n.prev(k);
            if (markPasses(text::markOf(wordEnd), kIntonPhr) || n.boundaryAfter(k))
                n.set(k, field::word::subcat, "nomposs");
            else if (n.cat(p, {"prep"}) || (n.sub(p, {"def"}) && n.cat(n.prev(p), {"prep"})))
                n.set(k, field::word::subcat, "poss_nom");
            else
                n.set(k, field::word::subcat, "poss");
            return int{kRuleSuccess};
        }
        if (t == kLetUs) {
            n.set(k, field::word::category, "verb");
            n.set(k, field::word::contrac, "auxil");
            return int{kRuleFailed};
        }
        if (endsWithAny(t, kPluralPossessive)) {
            // A null nextEnd leaves "dogs'" as nomposs; with a next word it stays open as
            // be_poss_nom.
            n.set(k, field::word::subcat, text::markOf(nextEnd) ? "be_poss_nom" : "nomposs");
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

// Accepts a word in "ive" only if a vowel comes somewhere before the ending's consonants and the
// word without its prefixes is not a listed exception.
int wordclass_suffix_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        const Letters l = lettersBetween(s, text::markOf(wordStart), text::markOf(wordEnd));
        if (!l.endsWith(kIveEnding)) return int{kRuleFailed};
        // Back from the ending: consonants, then a vowel.
        std::size_t j = l.text.size() - 3;
        while (j > 0 && isLetter(l.text[j - 1]) && !isVowelLetter(l.text[j - 1])) --j;
        // For "active" j starts at 3, passes t and c, and stops at 1 after the a, so the word
        // passes. For "five" it starts at 1, passes the f and reaches 0, so the word fails.
        if (j == 0 || !isVowelLetter(l.text[j - 1])) return int{kRuleFailed};
        // R: after the prefix morphs.
        SyncMark* r = text::markOf(wordStart);
        // Moves r past at most eight leading morphs named "pre". The exception list is then asked
        // without prefixes, so one entry serves a word and its prefixed forms.
        for (int guard = 0; guard < 8; ++guard) {
            TokenNode* m = text::tokenAfter(text::overMarks(s, r, kMorph), kMorph);
            if (!m || text::tokenField(kMorph, m, field::name) != valueCode(kMorph, field::name, "pre")) break;
            r = tokenNextMark(m);
        }
        if (text::spanInWordList(s, r, text::markOf(wordEnd), wl::ending_exceptions)) return int{kRuleFailed};
        return int{kRuleSuccess};
    });
}

// Rejects nouns, verbs, adverbs and unstressed words first. The listed whole forms then pass at
// once, and any other word in "er" must still clear the vowel test and the exception list.
int wordclass_stress_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        Neighbors n = neighborsAt(s, text::markOf(wordStart));
        const int k = n.i;
        if (k < 0 || n.cat(k, {"noun", "verb", "adv"}) || n.stress(k) < 1) return int{kRuleFailed};
        const Letters l = lettersBetween(s, text::markOf(wordStart), text::markOf(wordEnd));
        for (const char* w : kComparativeWords)
            if (l.text == w) return int{kRuleSuccess};
        for (const char* p : kComparativeParts)
            if (l.text == std::string(p) + kErEnding) return int{kRuleSuccess};
        if (!l.endsWith(kErEnding)) return int{kRuleFailed};
        bool vowel = false;
        // Looks for a vowel before the final "er": "older" has its o, while "her" has only h and
        // fails. Written as j + 2 so that the unsigned size is never reduced below zero.
        for (std::size_t j = 0; j + 2 < l.text.size(); ++j) vowel = vowel || isVowelLetter(l.text[j]);
        if (!vowel || text::spanInWordList(s, text::markOf(wordStart), text::markOf(wordEnd), wl::ending_exceptions))
            return int{kRuleFailed};
        return int{kRuleSuccess};
    });
}

// True for a past form: either an ed morph follows the stem, or stem start to word end is in the
// irregular list. Needs the current stem and word marks to be bound beforehand.
int wordclass_morph_list_test(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        // The stem must also end before the word does; otherwise the ed morph found after it would
        // lie outside this word.
        if (morphTypeAfter(s, pointerValue(s, cpv::cur_stem_end)) == mtype::ed &&
            !text::coincide(s, pointerValue(s, cpv::cur_stem_end), pointerValue(s, cpv::cur_word_end), kInp))
            return int{kRuleSuccess};
        return text::spanInWordList(s, pointerValue(s, cpv::cur_stem_start), pointerValue(s, cpv::cur_word_end),
                                    wl::irregular_past)
            ? int{kRuleSuccess}
            : int{kRuleFailed};
    });
}

int wordclass_verb_number(RuleState* state, RulePtr wordStart, RulePtr)
{
    return runRule(state, [=](RuleState* s) {
        Neighbors n = neighborsAt(s, text::markOf(wordStart));
        const int k = n.i;
        // The number is left untouched for ed and ing forms and after a word ending in "to", where
        // the verb has no number to show.
        if (k < 0 || n.sub(k, {"ed", "ing"}) || n.endsWith(n.prevAny(k), kInfTo)) return int{kRuleFailed};
        // "runs" is sg, while "run" fits several persons and stays ambig.
        n.set(k, field::word::number, n.endsInS(k) ? "sg" : "ambig");
        return int{kRuleSuccess};
    });
}

int wordclass_number_set(RuleState* state, RulePtr wordStart, RulePtr)
{
    return runRule(state, [=](RuleState* s) {
        numberSet(s, text::markOf(wordStart));
        return int{kRuleSuccess};
    });
}

// Asks the lists in a fixed order and the first match decides, so a word on two lists gets the
// number of the earlier one. Some lists hold stems (p to t), others whole words (p to e).
int wordclass_noun_lists(RuleState* state, RulePtr wordStart, RulePtr, RulePtr stemEnd, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* p = text::markOf(wordStart);
        SyncMark* t = text::markOf(stemEnd);
        SyncMark* e = text::markOf(wordEnd);
        Neighbors n = neighborsAt(s, p);
        const int k = n.i;
        if (k < 0) return int{kRuleFailed};
        const Letters stem = lettersBetween(s, p, t);
        const Letters tail = lettersBetween(s, t, e);
        auto in = [&](SyncMark* a, SyncMark* b, int list) { return text::spanInWordList(s, a, b, list); };
        // 1: number words.
        if (in(p, t, wl::number_words)) {
            // A capital inside the sentence makes the word a name ("the Big Ten"); the first word's capital
            // is the sentence's own ("Two cats came.").
            bool excluded = letterCaseUpper(s, p) && n.prevAny(k) >= 0;
            // Tested as a beginning, so any stem starting with "one" or "dozen" is also left out.
            // An excluded word is not rejected; it goes on to the later lists.
            for (const char* x : kNumberExcluded) excluded = excluded || stem.beginsWith(x);
            if (!excluded) {
                n.set(k, field::word::subcat, "num");
                WordRun run;
                // Counts the words of the current stretch, whose marks must be bound. A number
                // word alone in it is a noun; with company, as in "two cats", it may modify and
                // becomes noun_adj.
                wordsBetween(s, pointerValue(s, cpv::stretch_start), pointerValue(s, cpv::stretch_end), &run);
                n.set(k, field::word::category, run.n == 1 ? "noun" : "noun_adj");
                if (n.text(k) != kNumberSingular) n.set(k, field::word::number, "pl");
                return int{kRuleSuccess};
            }
        }
        // 2: "thirds", "fifths".
        if (tail.text == kOrdinalPlural && !stem.tokens.empty() && in(p, t, wl::ordinals)) {
            n.set(k, field::word::subcat, "ord");
            n.set(k, field::word::number, "pl");
            return int{kRuleSuccess};
        }
        // These two lists succeed without setting a number, so whatever the field held before
        // stays.
        if (in(p, e, wl::nouns_more) || in(p, t, wl::noun_stems)) return int{kRuleSuccess};  // 3, 4
        if (in(p, e, wl::nouns_plural)) {  // 5
            n.set(k, field::word::number, "pl");
            return int{kRuleSuccess};
        }
        if (in(p, e, wl::nouns_plain)) return int{kRuleSuccess};  // 6
        if (in(p, e, wl::nouns_ambig_number)) {  // 7
            n.set(k, field::word::number, "ambig");
            return int{kRuleSuccess};
        }
        // 8
        TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
        a.value.pointer = p;
        b.value.pointer = e;
        // The stem lists, the list for the start of the span and the name list all end in sg. The
        // span list compares marks by identity, so the word must begin at the very mark bound as
        // span_start.
        if (in(p, t, wl::dated_month_openers) || in(p, t, wl::nouns_before_numbers) ||
            (p == pointerValue(s, wpv::span_start) && in(p, e, wl::nouns_at_span_start)) ||
            word_pair_list_test(s, &a, &b) == kRuleSuccess) {
            n.set(k, field::word::number, "sg");
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}
