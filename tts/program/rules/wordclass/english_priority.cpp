// English break priorities: the first-chance predicate for coordinators at a phrase's end, and the
// second-chance predicates before prepositions, wh-words, "that", negations, coordinators, subjects, verbs
// and comparisons (2 to 4; 1 the strongest), with the shared noun-phrase and coordinator tests.
#include <cstring>
#include <string>

#include "tts/program/rule_authoring.h"
#include "phrase_rules.h"
#include "word_class_passes.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// Zero lies outside the priorities 1 to 4, so it can mean "no break here" as a definite answer.
constexpr std::int16_t kNoValue = 0;

// A predicate's answer: fails, or succeeds with a priority (kNoValue: none).
struct Prio {
    // False hands the word to the next predicate. True ends the search, even when the value is
    // kNoValue.
    bool ok;
    std::int16_t value;
};
constexpr Prio kFail{false, 0};
constexpr Prio give(std::int16_t v) { return Prio{true, v}; }

// From word k: any number of "adj" words, each possibly preceded by an "adv"; the index after them.
int adjectives(const WordContext& c, int k)
{
    // The index moves on after an adjective has been matched, so an adverb without an adjective
    // behind it is not consumed. Adverb, adjective, adjective gives k + 3; adverb, verb gives k
    // back.
    for (;;) {
        int j = k;
        if (c.cat(j, {"adv"}) && c.cat(j + 1, {"adj"})) ++j;
        if (!c.cat(j, {"adj"})) return k;
        k = j + 1;
    }
}

// A noun phrase begins at word k.
bool categoryTest(const WordContext& c, int k)
{
    // One of these words is enough by itself. Otherwise a noun must follow the adjectives, so "old
    // books" passes and "old" before a verb does not.
    if (c.cat(k, {"det", "pro", "dem", "pro2", "quant"})) return true;
    return c.cat(adjectives(c, k), {"noun", "noun_adj"});
}

// The words from k up to (not including) word `stop` are a name or a noun phrase.
bool nameOrNp(const WordContext& c, int k, int stop)
{
    const int n = stop - k;
    if (n <= 0) return false;
    // One to three words, each a proper noun, count as a name without further tests.
    bool proper = n <= 3;
    for (int j = k; j < stop && proper; ++j) proper = c.cat(j, {"noun"}) && c.sub(j, {"proper"});
    if (proper) return true;
    if (n == 1 && c.cat(k, {"pro", "pro2", "dem", "quant"})) return true;
    int j = c.cat(k, {"det", "dem", "quant"}) ? k + 1 : k;
    j = adjectives(c, j);
    // The noun must be the last word before the stop. For "the old man" from 0 to 3 the index goes
    // 0, 1, 2 and fits; "the police chief" halts at 1 and is refused.
    return j == stop - 1 && c.cat(j, {"noun"});
}

// True on a form of "be" and on a "not" right after one, so callers treat "is" and "is not" alike.
bool be_not_test(const WordContext& c, int k)
{
    if (c.sub(k, {"be"})) return true;
    return c.cat(k, {"not"}) && c.sub(k - 1, {"be"});
}

// The word's letters, lower case ("" for no word), and the text of the phrase's words around word k joined
// by single blanks, as the literals of these rules read it.
std::string txt(const WordContext& c, int k) { return tts::program::wordclass::wordText(c.s, c.at(k)); }
bool is(const WordContext& c, int k, std::initializer_list<const char*> forms)
{
    const std::string t = txt(c, k);
    for (const char* f : forms)
        if (c.at(k) && t == f) return true;
    return false;
}
// Matches the head of a word, so a longer word with the same beginning also passes; use is() where
// the whole word must agree.
bool begins(const WordContext& c, int k, const char* head) { return c.at(k) && txt(c, k).rfind(head, 0) == 0; }
// The words from k on (to the phrase's end), joined.
std::string textFrom(const WordContext& c, int k)
{
    return tts::program::wordclass::joinedWords(c.s, c.words, k, c.words.n);
}
// The words before k (from the phrase's start), joined, with the blank before k.
std::string textBefore(const WordContext& c, int k)
{
    std::string out;
    for (int j = 0; j < k && c.at(j); ++j) out += txt(c, j) + " ";
    return out;
}
// The length test has to come first: the subtraction is unsigned and would wrap for a tail longer
// than the text. Since textBefore puts a blank after each word, the tails passed here usually end
// in one, and "s " fits any word ending in s.
bool endsWith(const std::string& t, const std::string& tail)
{
    return t.size() >= tail.size() && t.compare(t.size() - tail.size(), tail.size(), tail) == 0;
}
// Boxes the word's two marks as rule values for adverb_list_test; an index outside the phrase is
// simply not listed.
bool adverbListed(const WordContext& c, int k)
{
    if (!c.at(k)) return false;
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
    a.value.pointer = c.start(k);
    b.value.pointer = c.end(k);
    return adverb_list_test(c.s, &a, &b) == kRuleSuccess;
}
bool subcatListed(const WordContext& c, int k)
{
    if (!c.at(k)) return false;
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
    a.value.pointer = c.start(k);
    b.value.pointer = c.end(k);
    return wordclass_subcat_list_test(c.s, &a, &b) == kRuleSuccess;
}
bool inWordList(const WordContext& c, int k, int list)
{
    return c.at(k) && spanInWordList(c.s, c.start(k), c.end(k), list);
}

// Word lists of the priority rules.
constexpr int kClauseAdverbs = 395, kLyBeforeClause = 396, kWordsBeforeClause = 397, kFractions = 398;
// The number 249 is also used for the prepositions tested by subjObj in contractions.cpp, so the
// two must change together.
constexpr int kPrepsKeepingSubjObj = 249, kObjectBeforeSubjVerbs = 393, kObjectToVerbs = 394;

// The literals of the rules (lower-case letters, a blank between words).
constexpr const char* kAsWell = "as well";  // en_prio_so_as 1: "... is as well ..." keeps no break
// Endings of the word before, such as "is" or "are", with the blank that textBefore adds.
constexpr const char* kAsWellBefore[] = {"s ", "e "};
constexpr const char* kSoBecause = "because";
constexpr const char* kAsSoonLong[] = {"soon", "long"};  // "as soon as", "as long as"
constexpr const char* kHence = "hence";
constexpr const char* kExcept = "except";  // en_prio_prep A
constexpr const char* kExceptFor = "for";
// The blank at the end demands a further word: a phrase that ends at "order" does not match.
constexpr const char* kInOrder = "order ";  // "in order to": the input after the preposition
constexpr const char* kAfter = "after";
constexpr const char* kSoonAfter = "soon";
constexpr const char* kAfterWhen = "when";
constexpr const char* kOfWhether = "whether";
constexpr const char* kToWhatever = "whatever";
constexpr const char* kTimeTo = "time";
constexpr const char* kInSum[] = {"in", "sum"};  // D and its next word
constexpr const char* kByIng = "by";  // E
constexpr const char* kProvided = "provid";  // F: "provided that"
constexpr const char* kInsteadOf = "instead of";
constexpr const char* kWithRespectTo = "with respect to";
// These count as prefixes of a longer word; "how" and "where" themselves are treated like other
// wh-words.
constexpr const char* kWhPrefixes[] = {"how", "where"};  // however, whereas: no wh priority
constexpr const char* kThatBefore[] = {"so ", "ow "};  // "so that", "now that"
constexpr const char* kNotSince = "since";
constexpr const char* kNotOnly[] = {"only", "even", "just"};
constexpr const char* kIfPrefix[] = {"if", "inste"};  // en_prio_adjust 2: a one-token literal and its follower
constexpr const char* kBeforeLy[] = {"not ", "almost ", "nearly ", "quite "};
constexpr const char* kSoonBefore = "soon ";  // en_prio_adjust 3b
constexpr const char* kSoLong = "so long";  // en_prio_adjust 3c
constexpr const char* kCoordA = "yet";
constexpr const char* kCoordB = "but";
constexpr const char* kButAfterVerb[] = {"a", "an", "the", "others", "all"};
constexpr const char* kSomePrefix = "some";
constexpr const char* kButExceptAfter[] = {"none other ", "no other ", "nothing "};
constexpr const char* kAllBut = "all";
constexpr const char* kHelpBut = "lp ";  // "cannot help but": the three input tokens before "but"
constexpr const char* kOnceBefore = "once ";  // "once and for all": no break inside the fixed phrase
constexpr const char* kAndForAll = "and for all";
constexpr const char* kInstead = "instead";  // en_prio_coord 4 (a coordinator of list 412 that opens a clause)
constexpr const char* kCoordWe = "we";
constexpr const char* kCoordK = "and";
constexpr const char* kAndA[] = {"a", "an"};
constexpr const char* kCoordD = "or";
constexpr const char* kOrSo = "so";
constexpr const char* kOrFixed[] = {"else", "maybe", "less", "more"};
constexpr const char* kOrAnother = "another";
constexpr const char* kSubjWere = "were";
constexpr const char* kSubjTo = "to";
constexpr const char* kSubjThen = "then";
constexpr const char* kVerbSaid = "said";
constexpr const char* kVerbOf = "of";
constexpr const char* kAuxForms[] = {"had", "have", "having", "being", "been", "done"};
constexpr const char* kDoH = "do";
constexpr const char* kDoTails[] = {"ne", "ing"};
constexpr const char* kThanUsual = "usual";
constexpr const char* kThanTheOne = "on";
constexpr const char* kRatherThan[] = {"rather", "than"};
constexpr const char* kAsThough[] = {"as", "though"};
constexpr const char* kAccording = "according";  // wordctx_english_h: "according to" and a name
constexpr const char* kAccordingTo = "to";

// Answers for subordinators, "so", "as" and "hence". Where the break belongs to a fixed group,
// windowEnd is moved past the group so that the caller treats it as one unit.
Prio en_prio_so_as(const WordContext& c, SyncMark** windowEnd)
{
    const int i = c.i;
    const std::string before = textBefore(c, i);
    // Tested first, since the "as" branch below would otherwise take the word.
    for (const char* b : kAsWellBefore)
        if (endsWith(before, b) && textFrom(c, i).rfind(kAsWell, 0) == 0) return give(kNoValue);
    if (c.sub(i, {"subord"})) return give(2);
    if (c.sub(i, {"so"})) {
        if (c.sub(i + 1, {"that"})) {
            *windowEnd = c.end(i + 1);
            return give(2);
        }
        if (inWordList(c, i + 1, kClauseAdverbs)) return give(2);
        // A noun phrase after "so" suggests a new clause, as in "so the man left"; "so big" alone
        // gives no break.
        if (c.at(i + 1) && categoryTest(c, i + 1)) return give(2);
        if (is(c, i + 1, {kSoBecause})) return give(2);
        return give(kNoValue);
    }
    if (c.sub(i, {"as"})) {
        int last = i + 1;
        // For "as soon as possible" the window reaches the third word after the first "as";
        // without a second "as", or with nothing after it, it covers just the next word.
        if (c.sub(i + 2, {"as"}) && c.at(i + 3)) last = i + 3;
        if (c.at(last)) *windowEnd = c.end(last);
        if (c.sub(i - 1, {"such"})) return give(kNoValue);
        if (c.sub(i + 1, {"subord"})) {
            *windowEnd = c.end(i + 1);
            // Right after "be" or "be not" the group completes the verb, as in "is as if", so no
            // break is placed.
            return give(be_not_test(c, i - 1) ? kNoValue : 2);
        }
        if (c.cat(i + 1, {"prep"})) return give(2);
        if (c.sub(i + 2, {"as"}) && is(c, i + 1, {kAsSoonLong[0], kAsSoonLong[1]}))
            return give(be_not_test(c, i - 1) ? kNoValue : 2);
        return give(kNoValue);
    }
    if (is(c, i, {kHence})) {
        if (c.cat(i + 1, {"noun", "verb"}) && c.sub(i + 1, {"ing"})) return give(2);
        if (c.sub(i + 1, {"as", "ing", "so", "subj", "subord"}) ||
            c.cat(i + 1, {"comp", "prep", "pro2", "quant", "wh"}))
            return give(2);
        if (inWordList(c, i + 1, kClauseAdverbs)) return give(2);
        return give(kNoValue);
    }
    return kFail;
}

// The two input tokens just before word k are pool literal lit.
bool textBefore(const WordContext& c, int k, int lit) { return c.at(k) && matchLitBack(c.start(k), lit) != nullptr; }

// Nouns are accepted too, because an ing form may be classed as either.
bool verbIng(const WordContext& c, int k) { return c.cat(k, {"noun", "verb"}) && c.sub(k, {"ing"}); }

Prio en_prio_inf(const WordContext& c)
{
    const int i = c.i;
    // If the literal test below does not match, the word goes on to en_prio_prep, which gives no
    // priority to a preposition after "be".
    if (!c.sub(i - 1, {"be"})) return kFail;
    // "... is to go": the copula's last letter and the blank before the infinitive marker.
    if (textBefore(c, i, plit::inf_before) && c.cat(i, {"prep"}) && c.sub(i, {"inf"})) return give(2);
    return kFail;
}

// Once the word is a preposition this predicate gives an answer, so the wh, "that" and "not"
// predicates are not asked about it. The tests run from particular words to general ones, and a
// preposition that matches none gets no break.
Prio en_prio_prep(const WordContext& c, SyncMark** windowEnd)
{
    const int i = c.i;
    if (!c.cat(i, {"prep"})) return kFail;
    if (c.cat(i - 1, {"not"}) || c.sub(i - 1, {"be"})) return give(kNoValue);
    // "except that" and "except for" take a break, other uses do not. This has to precede the test
    // for two prepositions in a row, which would swallow "except for".
    if (is(c, i, {kExcept})) return give(c.cat(i + 1, {"comp"}) || is(c, i + 1, {kExceptFor}) ? 2 : kNoValue);
    // Covers "in order to" by the text after the preposition; a verb before it, or no word at all,
    // prevents the break.
    if (c.at(i - 1) && !c.cat(i - 1, {"verb"}) && textFrom(c, i + 1).rfind(kInOrder, 0) == 0) return give(2);
    if (c.cat(i + 1, {"prep"}) || c.cat(i - 1, {"prep"})) return give(kNoValue);
    TokenNode* w = c.at(i);
    // Tells whether something like a clause follows: an ing form, a subject, or one of two word
    // classes. It separates "after leaving" (2) from "after lunch" (no break).
    auto clauseFollows = [&] { return verbIng(c, i + 1) || c.sub(i + 1, {"subj"}) || c.cat(i + 1, {"prep", "pro2"}); };
    if (wordTextIs(c.s, w, plit::prep_before)) return give(clauseFollows() ? 2 : kNoValue);
    if (is(c, i, {kAfter})) {
        if (is(c, i - 1, {kSoonAfter})) return give(kNoValue);
        if (clauseFollows()) return give(2);
        if (c.cat(i + 1, {"wh"})) {
            // A verb before "after" normally binds it, as in "look after what", so then "when" is
            // the one wh-word that brings a break.
            if (!c.cat(i - 1, {"verb"})) return give(2);
            return give(is(c, i + 1, {kAfterWhen}) ? 2 : kNoValue);
        }
        return give(kNoValue);
    }
    if (c.sub(i, {"of"})) return give(c.cat(i + 1, {"wh"}) || is(c, i + 1, {kOfWhether}) ? 4 : kNoValue);
    if (wordTextIs(c.s, w, plit::prep_to)) {
        if (c.cat(i + 1, {"comp"})) return give(2);
        if (verbIng(c, i + 1)) return give(3);
        if (is(c, i + 1, {kToWhatever})) {
            *windowEnd = c.end(i + 1);
            return give(2);
        }
        return give(kNoValue);
    }
    // A noun or an adverb must come before the infinitive: "a plan to leave" gets 3, while "time
    // to leave" stays together.
    if (c.sub(i, {"inf"})) {
        if (!c.cat(i - 1, {"noun", "adv"})) return give(kNoValue);
        return give(is(c, i - 1, {kTimeTo}) ? kNoValue : 3);
    }
    if (is(c, i, {kInSum[0]})) return give(is(c, i + 1, {kInSum[1]}) ? 2 : kNoValue);
    if (begins(c, i, kByIng)) return give(verbIng(c, i + 1) ? 3 : kNoValue);
    if (begins(c, i, kProvided)) return give(c.cat(i + 1, {"comp"}) ? 2 : kNoValue);
    if (c.at(i + 1) && txt(c, i) + " " + txt(c, i + 1) == kInsteadOf) {
        *windowEnd = c.end(i + 1);
        return give(2);
    }
    {
        const std::string from = textFrom(c, i);
        const std::string lit = kWithRespectTo;
        // The character after the literal must be a blank or the end, otherwise a longer last word
        // with the same beginning would match.
        if (from.rfind(lit, 0) == 0 && (from.size() == lit.size() || from[lit.size()] == ' ')) {
            int k = i;
            // Turns the length of the matched text back into a word index. The literal has 15
            // characters; the lengths run 4, 12, 15 over its three words, so k stops at i + 2 and
            // the window ends after "to".
            for (std::size_t used = txt(c, i).size(); used < lit.size() && c.at(k + 1); used += 1 + txt(c, k).size())
                ++k;
            *windowEnd = c.end(k);
            return give(2);
        }
    }
    return give(kNoValue);
}

Prio en_prio_wh(const WordContext& c)
{
    const int i = c.i;
    if (!c.cat(i, {"wh"})) return kFail;
    // After a preposition the wh-word stays with it. For "of which" the break has its place before
    // "of", where en_prio_prep gives 4.
    if (c.cat(i - 1, {"prep"})) return give(kNoValue);
    if (c.cat(i + 1, {"not"})) return give(2);
    for (const char* p : kWhPrefixes)
        if (begins(c, i, p) && txt(c, i).size() > std::strlen(p)) return give(kNoValue);
    // Asked before the general verb test, since an ing form may also be a verb: "asking what" gets
    // 4, while "know what" gets no break.
    if (c.sub(i - 1, {"ing"})) return give(4);
    if (c.cat(i - 1, {"verb"})) return give(kNoValue);
    return give(3);
}

Prio en_prio_that(const WordContext& c)
{
    const int i = c.i;
    if (!c.sub(i, {"that"})) return kFail;
    // "so that" is kept whole here, because en_prio_so_as places the break before "so" and widens
    // the window over "that".
    const std::string before = textBefore(c, i);
    for (const char* b : kThatBefore)
        if (endsWith(before, b)) return give(kNoValue);
    if (c.cat(i, {"comp"})) return give(2);
    if (c.cat(i - 1, {"noun", "adj", "noun_adj"})) return give(2);
    if (c.cat(i + 1, {"verb"}) && c.sub(i + 1, {"ing"})) return give(2);
    // The class of the word before is unknown, so the words in front of it decide whether it is
    // likely to be a noun.
    if (c.cat(i - 1, {"undef"})) {
        // Back over adjectives (each possibly after an adverb) to a determiner or a preposition.
        int j = i - 2;
        while (c.cat(j, {"adj"})) j -= c.cat(j - 1, {"adv"}) ? 2 : 1;
        if (c.cat(j, {"det", "dem", "quant"}) || c.cat(j, {"prep"})) return give(2);
        if (c.sub(i - 2, {"so"}) || (c.cat(i - 2, {"adv"}) && c.sub(i - 3, {"so"}))) return give(2);
    }
    return give(kNoValue);
}

Prio en_prio_not(const WordContext& c)
{
    const int i = c.i;
    if (!c.cat(i, {"not"})) return kFail;
    // After an auxiliary, as in "has not", the negation belongs to the verb group.
    if (c.cat(i - 1, {"aux"})) return give(kNoValue);
    if (c.cat(i + 1, {"prep"})) {
        if (!c.sub(i + 1, {"inf"})) return give(3);
        // "not to" gets a break after a nominal word or an adjective, unless the phrase opens with
        // a subordinator, a wh-word or "since", where it is more likely to continue that clause.
        if (c.cat(i - 1, {"adj", "noun", "noun_adj", "pro"}) && !c.sub(0, {"subord", "as"}) && !c.cat(0, {"wh"}) &&
            !begins(c, 0, kNotSince))
            return give(3);
        return give(kNoValue);
    }
    TokenNode* next = c.at(i + 1);
    return give(wordTextIs(c.s, next, plit::not_only) || is(c, i + 1, {kNotOnly[1], kNotOnly[2]}) ? 2 : kNoValue);
}

// After the first group: a listed ly-adverb or clause word before w takes the break with it.
void en_prio_adjust(RuleState* s, const WordContext& c)
{
    // Runs after the answer of the first group has been stored, since it reads break_value and may
    // replace it. It can also move cur_word_start back, so that the break falls before a word that
    // belongs with the clause opener.
    const int i = c.i, p = i - 1;
    if (!c.at(p)) return;
    // Words that can open a clause; the ly-adverb rule below applies to these alone.
    const bool opener =
        c.cat(i, {"wh"}) || c.sub(i, {"subord"}) || begins(c, i, kIfPrefix[0]) || begins(c, i, kIfPrefix[1]);
    if (opener && c.sub(p, {"ly"}) && inWordList(c, p, kLyBeforeClause)) {
        // With "not", "almost", "nearly" or "quite" before the adverb nothing is adjusted, and the
        // earlier answer stands.
        const std::string before = textBefore(c, p);
        for (const char* b : kBeforeLy)
            if (endsWith(before, b)) return;
        if (c.cat(p - 1, {"adv"}))
            place(s, pv::cur_word_start, c.start(p));
        else
            setShort(s, sv::break_value, 0);
        return;
    }
    int a = -1;  // the word index the anchor stands before
    bool moveStart = false;
    // Three ways to find the anchor: a listed word before w, a word with "soon" in front of it, or
    // "so long". Just the first of them also moves the window start.
    if (inWordList(c, p, kWordsBeforeClause)) {
        a = p;
        moveStart = true;
    } else if (endsWith(textBefore(c, i), kSoonBefore) && !c.cat(p, {"noun"})) {
        a = p;
    } else if (p >= 1 && txt(c, p - 1) + " " + txt(c, p) == kSoLong) {
        a = p - 1;
    }
    if (a < 0) return;
    // A negation in front joins the anchor, so the test for "be" below looks at the word before
    // "not".
    if (c.cat(a - 1, {"not"})) --a;
    // After "be", with or without an adverb between, the words complete the verb, and a priority
    // given earlier is withdrawn.
    if (c.sub(a - 1, {"be"}) || (c.cat(a - 1, {"adv"}) && c.sub(a - 2, {"be"}))) {
        setShort(s, sv::break_value, 0);
        return;
    }
    // Supplies priority 2 where the first group left none; prepositions, "as" and negatives keep
    // their lack of a break.
    if (a != i && getShort(s, sv::break_value) == 0 && !c.cat(i, {"prep"}) && !c.sub(i, {"as", "neg"}))
        setShort(s, sv::break_value, 2);
    if (moveStart) place(s, pv::cur_word_start, c.start(p));
}

// The second group, asked when at least three words follow w.
Prio en_prio_coord(const WordContext& c, SyncMark** windowEnd)
{
    // The tests go from fixed wordings to general signs of a new clause (2), then of joined words
    // (no break). What is left gets the weak value 4, so moving a test changes the result for
    // words that fit several.
    const int i = c.i, p = i - 1, q = i + 1;
    if (!c.sub(i, {"coord"})) return kFail;
    if (begins(c, i, kCoordA)) return give(c.cat(q, {"aux", "verb"}) || adverbListed(c, q) ? 2 : 4);
    // "but" normally opens a clause and gets 2. The tests before that pick out the uses that mean
    // "except" or join two like words.
    if (begins(c, i, kCoordB)) {
        if (c.sub(p, {"be", "hav"})) return give(kNoValue);
        if (c.cat(p, {"verb"}) &&
            is(c, q, {kButAfterVerb[0], kButAfterVerb[1], kButAfterVerb[2], kButAfterVerb[3], kButAfterVerb[4]}))
            return give(kNoValue);
        if (c.cat(q, {"pro"}) && c.sub(q, {"obj", "refl"})) return give(kNoValue);
        if (c.cat(p, {"adv"}) && c.cat(q, {"adv"})) return give(kNoValue);
        // Two like words with "but" between them, as in "old but good", allow a weak break.
        if ((c.cat(p, {"prep"}) && c.cat(q, {"prep"})) || (c.cat(p, {"adj"}) && c.cat(q, {"adj"}))) return give(4);
        if (c.cat(p, {"noun"}) && c.cat(p - 1, {"quant"})) return give(kNoValue);
        // "everyone but" means "except", while a pronoun beginning with "some" does not lead to
        // that reading.
        if (c.cat(p, {"pro2"}) && !begins(c, p, kSomePrefix)) return give(kNoValue);
        // "none other but", "no other but", "nothing but", "all but": but meaning except.
        for (const char* b : kButExceptAfter)
            if (endsWith(textBefore(c, i), b)) return give(kNoValue);
        if (is(c, p, {kAllBut}) || endsWith(textBefore(c, i), kHelpBut)) return give(kNoValue);
        return give(2);
    }
    if (begins(c, i, kInstead)) return give(2);
    if (c.sub(q, {"be"}) && c.is(q, field::word::contrac, {"auxil"})) return give(2);
    if (c.cat(q, {"pro"})) {
        // An object or reflexive pronoun continues the list, as in "John and him", so no clause
        // begins here.
        if (c.sub(q, {"obj", "refl"})) return give(kNoValue);
        if (begins(c, q, kCoordWe)) return give(2);
        if (c.at(p) && !c.cat(p, {"noun", "pro"})) return give(2);
        if (c.sub(p, {"obj"})) return give(2);
        // A singular verb after a singular subject pronoun shows that the pronoun alone is its
        // subject: "John and she goes" is divided, "John and she go" is not.
        if (c.sub(q, {"subj"}) && c.is(q, field::word::number, {"sg"}) && c.cat(q + 1, {"aux", "verb"}) &&
            c.is(q + 1, field::word::number, {"sg"}))
            return give(2);
        return give(kNoValue);
    }
    if (adverbListed(c, q)) return give(2);
    if (endsWith(textBefore(c, i), kOnceBefore) && textFrom(c, i).rfind(kAndForAll, 0) == 0) return give(kNoValue);
    // Equal categories on both sides mean joined words, as in "bread and butter". A word of
    // unknown class counts as a noun when the other side is one.
    TokenNode* prev = c.at(p);
    TokenNode* next = c.at(q);
    if (prev && next &&
        (tokenField(kWord, prev, field::word::category) == tokenField(kWord, next, field::word::category) ||
         (c.cat(p, {"undef"}) && c.cat(q, {"noun"})) || (c.cat(p, {"noun"}) && c.cat(q, {"undef"}))))
        return give(kNoValue);
    if (c.is(q, field::word::contrac, {"negat"})) return give(2);
    if (c.sub(q, {"as", "subord"}) || c.cat(q, {"aux", "comp", "prep", "verb", "wh"})) return give(2);
    // Two ed forms reach this test when their categories differ, since equal ones have already
    // returned without a break.
    if (c.sub(p, {"ed"}) && c.sub(q, {"ed"})) return give(4);
    if (c.cat(p, {"adv", "aux", "verb"}) || c.sub(p, {"obj"})) return give(2);
    // For determiner and adjective on both sides, matching articles keep the pair together: "the
    // rich and the poor" gets no break, while "the" paired with "a" gets 2.
    if (begins(c, i, kCoordK) && c.cat(i - 2, {"det"}) && c.cat(p, {"adj"}) && c.cat(q, {"det"}) &&
        c.cat(q + 1, {"adj"}))
        return give((c.sub(i - 2, {"def"}) && c.sub(q, {"def"})) || (c.sub(i - 2, {"indef"}) && c.sub(q, {"indef"}))
                        ? kNoValue
                        : 2);
    // An adjective or ing form on the left with something else on the right is not a pair, so a
    // new clause is assumed.
    if ((c.cat(p, {"adj"}) || c.sub(p, {"ing"})) && next && !c.cat(q, {"adj"}) && !c.sub(q, {"ing"})) return give(2);
    if (begins(c, i, kCoordK)) {
        if (c.sub(q, {"so", "neg", "quantif"})) return give(2);
        // Numbers stay whole: two number words, or a number with "a" or "an" and a word of the
        // fraction list, as in "two and a half".
        if (c.sub(p, {"num"})) {
            if (c.sub(q, {"num"})) return give(kNoValue);
            if (is(c, q, {kAndA[0], kAndA[1]}) && inWordList(c, q + 1, kFractions)) return give(kNoValue);
        }
        return give(4);
    }
    if (begins(c, i, kCoordD)) {
        // "or so" belongs to what precedes it; the window is widened over both words although no
        // priority is given.
        if (is(c, q, {kOrSo})) {
            *windowEnd = c.end(q);
            return give(kNoValue);
        }
        if (c.sub(q, {"neg"})) return give(2);
        if (is(c, q, {kOrFixed[0], kOrFixed[1], kOrFixed[2], kOrFixed[3]})) return give(kNoValue);
        // Keeps "one or the other" and "one or another" in one piece.
        if (c.cat(p, {"pro2"}) || c.sub(p, {"one"})) {
            if (c.cat(q, {"other"}) || (c.sub(q, {"def"}) && c.cat(q + 1, {"other"})) || is(c, q, {kOrAnother}))
                return give(kNoValue);
        }
        return give(4);
    }
    return give(4);
}

bool stemListed(const WordContext& c, int k, int list)
{
    TokenNode* w = c.at(k);
    if (!w) return false;
    // The stem test belongs to Neighbors, so the neighbours are built afresh around word k. Their
    // own index n.i must be used, as k counts in c.
    tts::program::wordclass::Neighbors n = tts::program::wordclass::neighborsAt(c.s, c.start(k));
    return n.stemInList(n.i, list);
}

// Looks for a subject directly after an object pronoun, where one clause meets the next.
Prio en_prio_subj(const WordContext& c)
{
    const int i = c.i;
    if (!c.sub(i, {"subj", "subj_obj"}) && !c.is(i, field::word::contrac, {"auxil"})) return kFail;
    // With fewer than two words in front, a break would leave too little before it.
    if (!c.at(i - 2)) return give(kNoValue);
    if (c.cat(i - 1, {"pro"}) && c.sub(i - 1, {"obj", "subj_obj"})) {
        if (c.cat(i + 1, {"wh"}) || c.sub(i + 1, {"that"})) return give(kNoValue);
        if (c.sub(i - 2, {"be"}) && !is(c, i - 2, {kSubjWere})) return give(kNoValue);
        // Verbs of this list take an object and then a clause, as in "told him you left" if "tell"
        // is listed, so the two stay together.
        if (c.cat(i - 2, {"verb"}) && stemListed(c, i - 2, kObjectBeforeSubjVerbs)) return give(kNoValue);
        // The same for a listed verb with "to": "said to him you" looks three words back, and that
        // verb's marks are placed for use after this rule.
        if (c.cat(i - 3, {"verb"}) && stemListed(c, i - 3, kObjectToVerbs) && begins(c, i - 2, kSubjTo)) {
            place(c.s, pv::prev_word_3_start, c.start(i - 3));
            place(c.s, pv::prev_word_3_end, c.end(i - 3));
            return give(kNoValue);
        }
        return give(2);
    }
    if (is(c, i - 1, {kSubjThen})) return give(c.sub(i - 2, {"be"}) ? kNoValue : 2);
    return give(kNoValue);
}

// Called by en_prio_verb for two auxiliaries in a row. Pairs that can form one verb group, such as
// "had had", "did have" or "has been", get no break; other pairs from these classes get 2, because
// one clause must have ended between them.
Prio en_prio_aux(const WordContext& c)
{
    const int i = c.i, p = i - 1;
    // A modal does not continue another auxiliary, so it opens a new verb group.
    if (c.sub(i, {"modal"})) return give(2);
    auto unless = [&](const char* form) { return give(is(c, i, {form}) ? kNoValue : 2); };
    if (c.sub(i, {"hav"})) {
        if (c.sub(p, {"hav"})) return unless(kAuxForms[0]);
        if (c.sub(p, {"does"})) return unless(kAuxForms[1]);
        if (c.sub(p, {"be"})) return unless(kAuxForms[2]);
        return give(kNoValue);
    }
    if (c.sub(i, {"be"})) {
        if (c.sub(p, {"be"})) return unless(kAuxForms[3]);
        if (c.sub(p, {"does"})) return give(2);
        if (c.sub(p, {"hav"})) return unless(kAuxForms[4]);
        return give(kNoValue);
    }
    if (c.sub(i, {"does"})) {
        if (c.sub(p, {"does"})) return unless(kDoH);
        if (c.sub(p, {"hav"})) return unless(kAuxForms[5]);
        if (c.sub(p, {"be"})) {
            // Joins the stem with the two endings, so "done" and "doing" after "be" count as one
            // group.
            for (const char* tail : kDoTails)
                if (txt(c, i) == std::string(kDoH) + tail) return give(kNoValue);
            return give(2);
        }
        return give(kNoValue);
    }
    return kFail;
}

// Looks for a break between a long subject and its verb, or between two verbs that belong to
// different clauses.
Prio en_prio_verb(const WordContext& c)
{
    const int i = c.i;
    if (!((c.cat(i, {"verb"}) && !c.sub(i, {"ing"})) || c.cat(i, {"aux"}))) return kFail;
    // A full verb followed by an auxiliary marks the end of an inner clause, as in "what he wants
    // is".
    if (c.cat(i - 1, {"verb"}) && c.cat(i, {"aux"})) return give(2);
    if (c.cat(i - 1, {"aux"}) && c.cat(i, {"aux"})) {
        const Prio p = en_prio_aux(c);
        return give(p.ok ? p.value : kNoValue);
    }
    // A participle before the verb ends a reduced clause, unless subcatListed names it as a word
    // that takes a verb after it.
    if (c.cat(i - 1, {"verb"}) && c.sub(i - 1, {"ed", "ing"}) && !subcatListed(c, i - 1)) return give(2);
    if (is(c, i, {kVerbSaid}) && c.cat(i + 1, {"comp"})) return give(2);
    if (c.cat(i, {"verb"}) && c.cat(i + 1, {"verb", "aux"})) return give(kNoValue);
    if (c.cat(i - 1, {"prep", "pro", "dem"})) return give(kNoValue);
    // The nearest preposition before the previous word, with a noun phrase between it and w.
    int p = i - 2;
    while (p >= 0 && !c.cat(p, {"prep"})) --p;
    // A preposition after a verb belongs to that verb's own group, not to a long subject.
    if (p < 0 || c.cat(p - 1, {"verb", "aux"})) return give(kNoValue);
    // "of" with a single word after it is too short to divide from the verb.
    if (is(c, p, {kVerbOf}) && p + 2 == i) return give(kNoValue);
    if (inWordList(c, p, kPrepsKeepingSubjObj)) return give(kNoValue);
    // In "the man in the red car left" the scan stops at "in", and "the red car" fills the space
    // up to the verb, so the verb gets 2. A gap that is not a whole name or noun phrase gives no
    // break.
    return give(nameOrNp(c, p + 1, i) ? 2 : kNoValue);
}

Prio en_prio_neg(const WordContext& c)
{
    const int i = c.i;
    if (!wordTextIs(c.s, c.at(i), plit::neg_but)) return kFail;
    // Two signs can raise the value to 2: a negation after the word, or an adverb or noun phrase
    // that opens a clause. After "be" or another negative the second sign is not consulted.
    std::int16_t v = kNoValue;
    if (c.cat(i + 1, {"not"})) v = 2;
    if (c.sub(i - 1, {"be", "neg"}) || c.cat(i - 1, {"not"}) || c.is(i - 1, field::word::contrac, {"negat"}))
        return give(v);
    if (inWordList(c, i + 1, kClauseAdverbs)) v = 2;
    if (c.at(i + 1) && categoryTest(c, i + 1)) v = 2;
    return give(v);
}

Prio en_prio_than(const WordContext& c, SyncMark** windowEnd)
{
    const int i = c.i;
    if (c.sub(i, {"than"})) {
        if (c.cat(i + 1, {"aux"})) return give(3);
        if (c.cat(i + 1, {"wh"}) || c.sub(i + 1, {"subord"})) return give(2);
        if (is(c, i + 1, {kThanUsual})) return give(2);
        // A test on the head of the word, so "than the one" and "than the ones" both get the
        // weaker 3.
        if (c.sub(i + 1, {"def"}) && begins(c, i + 2, kThanTheOne)) return give(3);
        return give(kNoValue);
    }
    // Each pair is matched as two whole words, and the window is widened over both so that no
    // break falls between them.
    for (const char* const* pair : {kRatherThan, kAsThough}) {
        if (is(c, i, {pair[0]}) && is(c, i + 1, {pair[1]})) {
            *windowEnd = c.end(i + 1);
            return give(2);
        }
    }
    return kFail;
}

}  // namespace

// The first-chance English predicate: a coordinator at the end of its phrase, or before only a wh-word, or
// between words of one class at a phrase's start.
int wordctx_english_b(RuleState* state, RulePtr a, RulePtr b, RulePtr v)
{
    return runRule(state, [a, b, v](RuleState* s) {
        // A word that already starts a phrase needs no break, and one that ends the stretch has
        // nothing after it to divide from.
        SyncMark* start = markOf(a);
        if (markPasses(start, kIntonPhr) || coincide(s, markOf(b), at(s, wpv::stretch_end), kWord))
            return int{kRuleFailed};
        WordContext c;
        if (!contextOf(s, start, &c) || !c.sub(c.i, {"coord"})) return int{kRuleFailed};
        const int after = c.words.n - 1 - c.i;
        if (after == 0 || (after == 1 && c.cat(c.i + 1, {"wh"}))) {
            // Priority 1 is the strongest level. At this level the right side is not measured, so
            // a break can leave a single word after it.
            rtStoreConst(s, v, 1);
            return int{kRuleSuccess};
        }
        TokenNode* w = c.at(c.i);
        const bool literal = wordTextIs(s, w, plit::coord_and) || wordTextIs(s, w, plit::coord_or) ||
            (wordBeginsWith(s, w, plit::coord_n) && [&] {
                                 SyncMark* m = matchLit(s, tokenPrevMark(w), plit::coord_n);
                                 SyncMark* e = matchLit(s, m, plit::coord_or);
                                 return e && coincide(s, e, tokenNextMark(w), kInp);
                             }());
        // The pattern below holds for a few coordinators given by their letters; others are left
        // to wordctx_english_c.
        if (!literal) return int{kRuleFailed};
        // The word before is the first of its phrase (not the stretch's first); T2 ends the phrase before.
        if (c.i != 1 || coincide(s, c.start(0), at(s, wpv::stretch_start), kWord)) return int{kRuleFailed};
        TokenNode* t2 = wordBefore(c.start(0));
        TokenNode* t1 = c.at(0);
        TokenNode* t3 = c.at(c.i + 1);
        // Three words of one category, two before the coordinator and one after it, are read as a
        // list: "apples, pears and plums" across a phrase boundary gives 1. A missing word on
        // either side ends the test.
        if (t2 && t3 && tokenField(kWord, t2, field::word::category) == tokenField(kWord, t1, field::word::category) &&
            tokenField(kWord, t1, field::word::category) == tokenField(kWord, t3, field::word::category)) {
            rtStoreConst(s, v, 1);
            return int{kRuleSuccess};
        }
        return int{kRuleFailed};
    });
}

// The second-chance English predicates over the word from cur_word_start to cur_word_end; the priority in
// break_value. A predicate may widen the window (cur_word_end).
int wordctx_english_c(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        WordContext c;
        if (!contextOf(s, at(s, pv::cur_word_start), &c)) return int{kRuleFailed};
        // Words of these classes are rejected at once, before the window is set up, since the
        // predicates below are not meant for them.
        if (c.cat(c.i, {"adj", "det", "noun", "noun_adj", "postpos", "pro2"})) return int{kRuleFailed};
        TypedValue before{kTypeShort, 2, {}}, after{kTypeShort, 2, {}};
        intonation_window_rule(s, &before, &after);
        auto answer = [s](Prio p) {
            // kNoValue leaves break_value as it was; the rule still succeeds, because the word has
            // been decided.
            if (p.value != kNoValue) setShort(s, sv::break_value, p.value);
            return int{kRuleSuccess};
        };
        if (const Prio inf = en_prio_inf(c); inf.ok) return answer(inf);
        // Shared by the predicates that can widen the window. They write it on paths that give an
        // answer, so a predicate that fails leaves nothing behind for the next one.
        SyncMark* windowEnd = nullptr;
        Prio p = en_prio_so_as(c, &windowEnd);
        if (!p.ok) p = en_prio_prep(c, &windowEnd);
        for (auto rule : {en_prio_wh, en_prio_that, en_prio_not}) {
            if (p.ok) break;
            p = rule(c);
        }
        // The order matters: the window and the value are stored first, and en_prio_adjust then
        // reads the value and may change it or the window start.
        if (p.ok) {
            if (windowEnd) place(s, pv::cur_word_end, windowEnd);
            answer(p);
            en_prio_adjust(s, c);
            return int{kRuleSuccess};
        }
        // With 7 words and the current one at index 4, two words follow and the second group is
        // not asked, which keeps these breaks away from the phrase end.
        if (c.words.n - 1 - c.i < 3) return int{kRuleFailed};
        p = en_prio_coord(c, &windowEnd);
        for (auto rule : {en_prio_subj, en_prio_verb, en_prio_neg}) {
            if (p.ok) break;
            p = rule(c);
        }
        // Kept out of the loop because it takes the window argument that the looped predicates do
        // not have.
        if (!p.ok) p = en_prio_than(c, &windowEnd);
        if (!p.ok) return int{kRuleFailed};
        if (windowEnd) place(s, pv::cur_word_end, windowEnd);
        return answer(p);
    });
}

int wordctx_category_test(RuleState* state, RulePtr wordStart)
{
    WordContext c;
    return contextOf(state, markOf(wordStart), &c) && categoryTest(c, c.i) ? kRuleSuccess : kRuleFailed;
}

int name_or_np_test(RuleState* state, RulePtr wordStart, RulePtr endPosition)
{
    WordContext c;
    if (!contextOf(state, markOf(wordStart), &c)) return kRuleFailed;
    // Turns the end position into a word index. An end that matches no word start leaves the index
    // at the word count, so the test runs to the end of the phrase.
    int stop = c.i;
    while (stop < c.words.n && !coincide(state, c.start(stop), markOf(endPosition), kWord)) ++stop;
    return nameOrNp(c, c.i, stop) ? kRuleSuccess : kRuleFailed;
}

// A short phrase after a question (V 14, 26) or exclamation (V 16), or (V 1) one that ends the stretch: a
// reporting clause, a name or noun phrase with a verb of saying after or before it.
int wordctx_english_h(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, RulePtr value)
{
    return runRule(state, [phraseStart, phraseEnd, value](RuleState* s) {
        // Without a value the code is 0, which matches neither the stretch-end test nor the
        // exclamation list.
        const std::int16_t v = value ? value->half : std::int16_t{0};
        if (v == 1 && !coincide(s, markOf(phraseEnd), at(s, wpv::stretch_end), kWord)) return int{kRuleFailed};
        WordContext c;
        if (!contextOf(s, markOf(phraseStart), &c)) return int{kRuleFailed};
        constexpr int kSaying = 413, kSayingFirst = 414, kExclaiming = 415;
        // List 414 holds for a verb in front of its subject alone, so the test with the verb last
        // passes false. For value 16 one separate list replaces both.
        auto inList = [&](int k, bool first) {
            TokenNode* w = c.at(k);
            if (!w) return false;
            SyncMark* a = tokenPrevMark(w);
            SyncMark* b = tokenNextMark(w);
            if (v == 16) return spanInWordList(s, a, b, kExclaiming);
            return spanInWordList(s, a, b, kSaying) || (first && spanInWordList(s, a, b, kSayingFirst));
        };
        // "according to" and a name or noun phrase.
        if ((v == 1 || v == 16) && is(c, 0, {kAccording}) && is(c, 1, {kAccordingTo}))
            return nameOrNp(c, 2, c.words.n) ? int{kRuleSuccess} : int{kRuleFailed};
        // From here on, last is the index of the final word that counts; adverbs and a "to" group
        // are cut off by lowering it and the phrase itself stays as it is.
        int last = c.words.n - 1;
        if (c.cat(last, {"adv"})) --last;
        // "... said to John": the end moves back before "to" and its name or noun phrase.
        for (int k = last - 1; k >= 1; --k)
            if (is(c, k, {kAccordingTo}) && nameOrNp(c, k + 1, last + 1)) {
                last = k - 1;
                break;
            }
        // A second adverb test is needed because removing the "to" group can expose one. "John
        // said quietly to Mary" shrinks first to "John said quietly" and then to "John said".
        if (c.cat(last, {"adv"})) --last;
        // The verb last: a name or noun phrase before it (and its adverb).
        if (c.cat(last, {"verb", "verb_adj"})) {
            // The subject must fill the words from the phrase start to the verb or its adverb. In
            // "John quietly said" last is 2 and stop is 1, so "John" alone is tested; with no word
            // in front the rule fails.
            const int stop = c.cat(last - 1, {"adv"}) ? last - 1 : last;
            if (!inList(last, false) || stop <= 0) return int{kRuleFailed};
            TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
            a.value.pointer = c.start(0);
            b.value.pointer = c.start(stop);
            return propagate(name_or_np_test(s, &a, &b));
        }
        // The verb first (after an adverb): a name or noun phrase after it.
        const int verb = c.cat(0, {"adv"}) ? 1 : 0;
        if (c.cat(verb, {"verb", "verb_adj"})) {
            if (!inList(verb, true) || verb + 1 > last) return int{kRuleFailed};
            TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}};
            a.value.pointer = c.start(verb + 1);
            b.value.pointer = c.end(last);
            return propagate(name_or_np_test(s, &a, &b));
        }
        return int{kRuleFailed};
    });
}

namespace {
constexpr const char* kFocusAdverbs[] = {"only", "even"};  // "that only", "that even"
constexpr int kCapitalNames = 410, kCapitalNamePairs = 411;
}  // namespace

// Accepts a word of the clause-adverb list whatever its class, and otherwise "only" or "even" when
// the word is classed as an adverb. Missing marks fail before any text is read.
int adverb_list_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    SyncMark* a = markOf(wordStart);
    SyncMark* b = markOf(wordEnd);
    if (!a || !b) return kRuleFailed;
    if (spanInWordList(state, a, b, kClauseAdverbs)) return kRuleSuccess;
    TokenNode* w = wordAfter(state, a);
    if (!category(w, "adv")) return kRuleFailed;
    const std::string t = tts::program::wordclass::lettersBetween(state, a, b).text;
    for (const char* f : kFocusAdverbs)
        if (t == f) return kRuleSuccess;
    return kRuleFailed;
}

int word_pair_list_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd)
{
    SyncMark* a = markOf(wordStart);
    SyncMark* b = markOf(wordEnd);
    if (!a || !b) return kRuleFailed;
    // The single word is tried first, so the word before is needed just for names of two words.
    if (spanInWordList(state, a, b, kCapitalNames)) return kRuleSuccess;
    // With the word before it, joined by one blank: "New York", "Hong Kong".
    TokenNode* before = wordBefore(a);
    // At the start of the input there is no word to pair with, so the test ends here.
    if (!before) return kRuleFailed;
    std::string pair =
        tts::program::wordclass::lettersBetween(state, tokenPrevMark(before), tokenNextMark(before)).text;
    pair += ' ';
    pair += tts::program::wordclass::lettersBetween(state, a, b).text;
    return tts::program::wordclass::textInWordList(pair, kCapitalNamePairs) ? kRuleSuccess : kRuleFailed;
}
