// Keyed table 4: English words, and word beginnings, whose reading depends on how they are used. The table's
// keys are in data/tables/04_heteronyms.txt; each key's result is its entry number here. Every entry runs its
// own statements in order, and the first that holds writes one of the entry's readings and may give the word
// its class, number and stress pattern. The readings are General American, checked against the CMU
// pronouncing dictionary; the letter literals and word lists are the contexts in which each reading is used.
#include "letter_rules.h"
#include "lexicon_rules.h"
#include "tts/program/rule_authoring.h"
#include "text_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

// Word-class tests that entries 21 and 37 run, referenced weakly: a test of the lexicon alone links no word
// classes, and the statements that run them then do not hold.
__attribute__((weak)) int wordclass_stress_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
__attribute__((weak)) int wordctx_category_test(RuleState* state, RulePtr wordStart);

namespace {

constexpr std::uint8_t kPhraseSet[1] = {kIntonPhr};
constexpr int kAlternateDialect = 1;  // dialect_alternate
constexpr int kStretchFirstWord = pv::word_range_start, kPhraseChunkEnd = pv::word_range_end;

// Word lists of the table (data/wordlists).
enum : int {
    kListServices = 51,  // first words before centre and worker: a following noun of that kind
    kListLiveBefore = 200,  // nouns after the adjective live (live music)
    kListRecordNoun = 201,  // words after the noun record (record player)
    kListRecordVerb = 202,  // the objects after the verb record (record the call)
    kListWoundPast = 204,  // words after wound, the past of wind (wound up)
    kListWoundNoun = 205,  // words before or after wound, the injury (gunshot wound)
    kListTearRip = 206,  // words after the verb tear, to rip (tear up)
    kListPastBefore = 207,  // adverbs before a past form (already read)
};

// The state of one entry's run: the window, the word around it and the neighbours it recorded.
struct Entry {
    RuleState* s;
    SyncMark *a, *b, *ws, *we;

    TokenNode* word() const { return wordStartingAt(ws); }
    // The word whose letters begin at the window start (none when the window starts inside a word).
    TokenNode* wordAtStart() const { return wordStartingAt(a); }
    TokenNode* prev(int k = 1) const
    {
        TokenNode* w = word();
        for (int i = 0; i < k && w; ++i) w = wordBeforeInPhrase(w);
        return w;
    }
    TokenNode* next(int k = 1) const
    {
        TokenNode* w = word();
        for (int i = 0; i < k && w; ++i) w = wordAfterInPhrase(w);
        return w;
    }
    bool english() const { return englishDialect(s); }
    std::int16_t variant() const { return shortVar(s, lsv::pron_variant); }
    void setVariant(std::int16_t v) const { setVar(s, lsv::pron_variant, v); }
    void pattern(std::int32_t p) const { longValue(s, kStressPattern) = p; }
    bool startsWord() const { return pron::samePoint(a, ws, kInp); }
    bool endsWord() const { return pron::samePoint(b, we, kInp); }
    bool wholeWord() const { return startsWord() && endsWord(); }

    // Records the neighbours' marks, as the entries that search them do.

    void recordNeighbors() const
    {
        auto store = [this](TokenNode* w, int first, int last) {
            pointerValue(s, first) = w ? pron::before(w) : nullptr;
            pointerValue(s, last) = w ? pron::after(w) : nullptr;
        };
        store(prev(), pv::prev_word_1_start, pv::prev_word_1_end);
        store(prev(2), pv::prev_word_2_start, pv::prev_word_2_end);
        store(next(), pv::next_word_1_start, pv::next_word_1_end);
    }

    bool write(const char* phones) const
    {
        std::uint8_t codes[24];
        std::uint32_t n = 0;
        char name[4];
        for (const char* p = phones; *p;) {
            while (*p == ' ') ++p;
            std::size_t k = 0;
            while (p[k] && p[k] != ' ' && k < 3) {
                name[k] = p[k];
                ++k;
            }
            if (k == 0) break;
            name[k] = 0;
            p += k;
            const std::int32_t c = pron::phoneCode(name);
            if (c < 0 || n == sizeof codes) return false;
            codes[n++] = static_cast<std::uint8_t>(c);
        }
        return writePhones(s, a, b, codes, n) == kRuleSuccess;
    }
    void set(std::uint32_t f, const char* value) const
    {
        const std::int32_t code = pron::valueCode("word", fieldName(f), value);
        if (code >= 0) pron::setEnumField(s, kWord, f, ws, we, static_cast<std::uint32_t>(code));
    }
    static const char* fieldName(std::uint32_t f)
    {
        switch (f) {
        case field::word::category: return "category";
        case field::word::subcat: return "subcat";
        case field::word::number: return "number";
        default: return "contrac";
        }
    }
    bool condition(int (*rule)(RuleState*, RulePtr, RulePtr)) const
    {
        return rule(s, pvar(s, lpv::lookup_start), pvar(s, lpv::lookup_end)) == kRuleSuccess;
    }
};

bool is(TokenNode* w, std::uint32_t f, const char* value)
{
    return w && pron::fieldOf(kWord, w, f) == pron::valueCode("word", Entry::fieldName(f), value);
}
bool cat(TokenNode* w, const char* value) { return is(w, field::word::category, value); }
bool sub(TokenNode* w, const char* value) { return is(w, field::word::subcat, value); }

bool wordBoundary(SyncMark* m) { return m && pron::boundaryAt(m, kInp, kWord); }
// The letters after m are `text` and then the word ends (at `wordEnd`, or at any word boundary).
bool endsWith(SyncMark* m, const char* text, SyncMark* wordEnd)
{
    SyncMark* e = nullptr;
    return spellsAfter(m, text, &e) && (wordEnd ? pron::samePoint(e, wordEnd, kInp) : wordBoundary(e));
}
template<std::size_t N> bool spelledAny(TokenNode* w, const char* const (&texts)[N])
{
    for (const char* t : texts)
        if (spelled(w, t)) return true;
    return false;
}
bool beginsWith(TokenNode* w, const char* text) { return w && spellsAfter(pron::before(w), text); }
bool inList(RuleState* s, TokenNode* w, int list)
{
    return w && text::spanInWordList(s, pron::before(w), pron::after(w), list);
}
// Word w, or w without its final s, is in word list `list` (record players, social workers).
bool inListTrimmed(RuleState* s, TokenNode* w, int list)
{
    if (inList(s, w, list)) return true;
    SyncMark* last = nullptr;
    if (!w || !spellsBefore(pron::after(w), "s", &last) || pron::samePoint(last, pron::before(w), kInp)) return false;
    return text::spanInWordList(s, pron::before(w), last, list);
}
// The letter case of the k-th letter from m (0 the first).
bool letterIs(SyncMark* m, int k, const char* letcase)
{
    pron::Walk walk{m, kInp, true};
    TokenNode* t = nullptr;
    for (int i = 0; i <= k; ++i)
        if (!(t = walk.step())) return false;
    return pron::fieldOf(kInp, t, field::inp::letcase) == pron::valueCode("inp", "letcase", letcase);
}
bool capitalized(SyncMark* m) { return letterIs(m, 0, "upper") && !letterIs(m, 1, "upper"); }
bool phraseEndsAfter(TokenNode* w) { return w && pron::boundaryAt(pron::after(w), kWord, kIntonPhr); }
bool phraseStartsBefore(TokenNode* w) { return w && pron::boundaryAt(pron::before(w), kWord, kIntonPhr); }
// The phones written from m begin with `phones`.
bool phonesFrom(SyncMark* m, const char* phones)
{
    pron::Walk walk{m, kPhone, true};
    for (const char* p = phones; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        char name[4];
        std::size_t k = 0;
        while (p[k] && p[k] != ' ' && k < 3) {
            name[k] = p[k];
            ++k;
        }
        name[k] = 0;
        p += k;
        TokenNode* t = walk.step();
        if (!t || pron::nameOf(kPhone, t) != pron::phoneCode(name)) return false;
    }
    return true;
}
// A search back through the words before w, within the phrase.
template<typename F> bool anyBefore(TokenNode* w, F test)
{
    for (TokenNode* x = wordBeforeInPhrase(w); x; x = wordBeforeInPhrase(x))
        if (test(x)) return true;
    return false;
}

// Word w is a verb: so classed, or left between noun and verb by the classes and followed by its object, a
// determiner, an object pronoun or a possessive (wind the clock, conduct the orchestra, wind your watch).
bool verbWithObject(TokenNode* w)
{
    if (cat(w, "verb")) return true;
    if (!cat(w, "noun_verb")) return false;
    TokenNode* next = wordAfterInPhrase(w);
    return cat(next, "det") || sub(next, "obj") || sub(next, "poss");
}

// The word-class stress test on word w (fails without the word classes).
bool stressTest(RuleState* s, TokenNode* w)
{
    if (!w || !wordclass_stress_test) return false;
    TypedValue a = pron::pointerValueOf(pron::before(w)), b = pron::pointerValueOf(pron::after(w));
    return wordclass_stress_test(s, &a, &b) == kRuleSuccess;
}

// ---- The entries, in table order. Each returns false when the rule fails.

// rebel: the noun when the condition says noun, else the verb.
bool e1(const Entry& e)
{
    e.condition(wordclass_pron_cond_d);
    if (e.variant() == 1) {
        if (!e.write("r E b x l")) return false;
        e.set(field::word::category, "noun");
    } else {
        if (!e.write("r x b E l")) return false;
        e.set(field::word::category, "verb");
    }
    return true;
}

// live: l I v the verb (living, lived), l Y v the adjective (live music, are live).
bool e2(const Entry& e)
{
    e.recordNeighbors();
    // lives after a determiner, possessive, number, quantifier or adjective is the plural of life (their
    // lives, nine lives, many lives): l Y v, the noun.
    TokenNode* before = e.prev();
    if (e.startsWord() && endsWith(e.b, "s", e.we) &&
        (cat(before, "det") || sub(before, "poss") || sub(before, "num") || cat(before, "quant") ||
         cat(before, "adj")) &&
        e.write("l Y v")) {
        e.pattern(1);
        e.set(field::word::category, "noun");
        e.set(field::word::number, "pl");
        return true;
    }
    if (!e.wholeWord() && e.write("l I v")) {
        e.pattern(1);
        return true;
    }
    // The adverb of the word classes (goes live tonight, played live) keeps its class.
    if (cat(e.word(), "adv") && e.write("l Y v")) return true;
    // A predicate after a form of be (is live, are live, was live), or before a noun of list 200 (live music).
    TokenNode* prev = e.prev();
    if ((spelled(prev, "are") || sub(prev, "be") || inList(e.s, e.next(), kListLiveBefore)) && e.write("l Y v")) {
        e.set(field::word::category, "adj");
        return true;
    }
    if (!e.write("l I v")) return false;
    e.set(field::word::category, "verb");
    return true;
}

// job: the name (the Book of Job), the noun, the verb.
bool e3(const Entry& e)
{
    e.condition(wordclass_pron_cond_d);
    TokenNode* w = e.word();
    const bool stretchStart = w && pron::samePoint(pron::before(w), pointerValue(e.s, kStretchFirstWord), kInp);
    if (e.variant() == 1 || stretchStart) {
        // A capital that is not the second part of odd-job.
        const bool name = letterIs(e.a, 0, "upper") && !spellsBefore(e.a, "odd-");
        if (!e.write(name ? "J o b" : "J a b")) return false;
        e.set(field::word::category, "noun");
        return true;
    }
    if (!e.write("J a b")) return false;
    e.set(field::word::category, "verb");
    return true;
}

// processe(s): the plural with a full last vowel in the English dialect, or of a noun.
bool e4(const Entry& e)
{
    if (endsWith(e.b, "s", e.we) && (e.english() || cat(e.word(), "noun"))) {
        if (!e.write("p r a s E s i")) return false;
        e.pattern(100);
        return true;
    }
    return e.write("p r a s E s I");
}

// articulate: the adjective (x t) or the verb (e t).
bool e5(const Entry& e)
{
    e.condition(wordclass_pron_cond_b);
    if (e.variant() == 3) {
        if (!e.write("a r t I k y x l x t")) return false;
        e.pattern(2100);
        return true;
    }
    if (!e.write("a r t I k y x l e t")) return false;
    e.pattern(2102);
    return true;
}

// row: r o (a line, to row), r W (a quarrel: a row with, an angry row).
bool e6(const Entry& e)
{
    if (!e.endsWord() && e.write("r o")) return true;
    TokenNode* next = e.next();
    if (beginsWith(next, "with") && e.write("r W")) return true;
    if (anyBefore(e.word(), [](TokenNode* x) { return spelled(x, "angry"); }) && e.write("r W")) return true;
    return e.write("r o");
}

// concord: the town (capitalised) with its full last vowel, the common noun with a reduced one.
bool e7(const Entry& e)
{
    if (letterIs(e.a, 0, "upper")) {
        if (!e.write("k a n k c r d")) return false;
        e.pattern(12);
        return true;
    }
    return e.write("k a G k R d");
}

// baton: the first word of Baton-Rouge, or the stick.
bool e8(const Entry& e)
{
    pron::Walk walk{e.b, kInp, true};
    TokenNode* hyphen = walk.step();  // the hyphen: a character that is no letter
    SyncMark* m = walk.at;
    if (hyphen && pron::inpLetter(pron::nameOf(kInp, hyphen)) == 0 && letterIs(m, 0, "upper") &&
        spellsAfter(m, "r", &m) && spellsAfter(m, "ouge"))
        return e.write("b @ t x n");
    if (!e.write("b x t a n")) return false;
    e.pattern(1);
    return true;
}

// Polish, polish. The capital of a sentence's first word says nothing: there the verb (Polish the shoes) is
// the lower-case word.
bool e9(const Entry& e)
{
    TokenNode* w = e.word();
    const bool first = phraseStartsBefore(w) && e.startsWord();
    return e.write(letterIs(e.a, 0, "upper") && !(first && verbWithObject(w)) ? "p o l I S" : "p a l I S");
}

// bow: b W to bend (and the front of a ship), b o the weapon or the knot.
bool e10(const Entry& e)
{
    TokenNode* w = e.word();
    if (cat(w, "verb") || (e.condition(wordclass_pron_cond_d) && e.variant() == 2)) {
        if (e.write("b W")) {
            e.set(field::word::category, "verb");
            return true;
        }
    }
    TokenNode* next = e.next();
    if ((beginsWith(next, "down") || beginsWith(next, "out") || sub(e.prev(), "inf")) && e.write("b W")) {
        e.set(field::word::category, "verb");
        return true;
    }
    // A ship's bow: aboard, ahead, astern ... or the sea before it.
    static const char* const kAfterA[] = {"boar", "hea", "ster", "broa", "float"};
    auto nautical = [](TokenNode* x) {
        if (spelled(x, "sea")) return true;
        SyncMark* m = nullptr;
        if (!spellsAfter(pron::before(x), "a", &m)) return false;
        for (const char* t : kAfterA) {
            SyncMark* n = nullptr;
            if (spellsAfter(m, t, &n) && (spellsAfter(n, "d") || spellsAfter(n, "n") || spellsAfter(n, "t")))
                return true;
        }
        return false;
    };
    if (anyBefore(w, nautical) && e.write("b W")) {
        e.set(field::word::category, "noun");
        return true;
    }
    if ((beginsWith(next, "before") || beginsWith(next, "low")) && e.write("b W")) return true;
    return e.write("b o");
}

// wind: w Y n d before the endings of the verb to wind (winder, winding, windup), w I n d otherwise.
bool e11(const Entry& e)
{
    auto ending = [&](const char* t, bool plural) {
        SyncMark* m = nullptr;
        if (!spellsAfter(e.b, t, &m)) return false;
        if (wordBoundary(m)) return true;
        return plural && spellsAfter(m, "s", &m) && wordBoundary(m);
    };
    if (ending("er", false) || ending("ing", true) || ending("up", true)) return e.write("w Y n d");
    // The word, or the word and its s, as a verb (wind the clock, will wind it, he winds it): by its class and
    // object, or the condition's verb variant.
    TokenNode* w = e.word();
    const bool word = e.startsWord() && (e.endsWord() || endsWith(e.b, "s", e.we));
    if (word && (verbWithObject(w) || (e.condition(wordclass_pron_cond_d) && e.variant() == 2)))
        return e.write("w Y n d");
    return e.write("w I n d");
}

// The agent ending -er (-ers) right after the window, which ends the word: the agent noun takes the verb's
// reading ("user", "abusers"). After a stem that took its e back the ending's own e follows the window.
bool agentAfter(const Entry& e)
{
    for (const char* ending : {"r", "rs", "er", "ers"})
        if (endsWith(e.b, ending, e.we)) return true;
    return false;
}

// -able (-ably, -ability) after the window: it makes an adjective of the verb ("usable", "reusable"). After a
// stem that took its e back the e may follow the window.
bool ableAfter(const Entry& e)
{
    for (const char* ending : {"ab", "eab"})
        if (spellsAfter(e.b, ending)) return true;
    return false;
}

// abuse: the verb (z), the noun (s) in the English dialect.
bool e12(const Entry& e)
{
    TokenNode* w = e.word();
    // The verb, and the one who does it (abuser).
    if ((cat(w, "verb") || sub(w, "ed") || sub(w, "ing") || agentAfter(e)) && e.write("x b y u z")) return true;
    if (!e.english()) return true;
    if (!e.write("x b y u s")) return false;
    e.pattern(1);
    return true;
}

// close: k l o s the adjective (closely, close to), k l o z the verb (closed, close the door).
bool e13(const Entry& e)
{
    constexpr const char* kS = "k l o s";
    constexpr const char* kZ = "k l o z";
    e.recordNeighbors();
    static const char* const kAdjEndings[] = {"ly", "ness", "r", "st", "up"};
    // After the adjective's endings (closest): closes is the verb's present (he closes the door).
    static const char* const kVerbEndings[] = {"d", "ing", "s"};
    for (const char* t : kAdjEndings)
        if (spellsAfter(e.b, t) && e.write(kS)) return true;
    for (const char* t : kVerbEndings)
        if (spellsAfter(e.b, t) && e.write(kZ)) return true;
    TokenNode* next = e.next();
    if (cat(next, "verb_adj") && e.write(kZ)) return true;
    SyncMark* m = nullptr;
    if (next && spellsAfter(pron::before(next), "door", &m) &&
        (wordBoundary(m) || (spellsAfter(m, "s", &m) && wordBoundary(m))) && e.write(kZ))
        return true;
    // "bring it to a close.": an article, the word, then the phrase's end or a conjunction, adverb or
    // preposition.
    TokenNode* prev = e.prev();
    if (sub(prev, "indef") && spellsBefore(pron::after(prev), "a") &&
        (phraseEndsAfter(e.word()) || cat(next, "conj") || cat(next, "adv") || cat(next, "prep")) && e.write(kZ))
        return true;
    if ((cat(prev, "verb") || sub(prev, "ing")) && e.write(kS)) return true;
    static const char* const kNextAdj[] = {"to",       "by",      "call",   "friend", "range",
                                           "relative", "contact", "second", "look"};
    for (const char* t : kNextAdj)
        if (next && spellsAfter(pron::before(next), t, &m) && wordBoundary(m) && e.write(kS)) return true;
    e.condition(wordclass_pron_cond_b);
    if (e.variant() == 3 && e.write(kS)) return true;
    return e.write(kZ);
}

// contract: the verb (stress on the last syllable), the noun (subcontract, contractor).
bool e14(const Entry& e)
{
    e.condition(wordclass_pron_cond_d);
    if (spellsBefore(e.a, "sub")) e.setVariant(1);
    if (spellsAfter(e.b, "or")) e.setVariant(1);
    if (spellsAfter(e.b, "ed")) e.setVariant(2);
    // The verb after its subject, a pronoun or a plural noun, when the phrase ends or a clause or an adverbial
    // follows (they contract, metals contract when cooled); a plural noun before an auxiliary is the noun's
    // modifier (the sales contract was signed).
    TokenNode* prev = e.prev();
    TokenNode* next = e.next();
    const bool clauseAfter =
        phraseEndsAfter(e.word()) || cat(next, "wh") || cat(next, "conj") || cat(next, "adv") || cat(next, "prep");
    if (e.wholeWord() &&
        (sub(prev, "subj") || (cat(prev, "noun") && is(prev, field::word::number, "pl") && clauseAfter)))
        e.setVariant(2);
    if (e.variant() == 2) {
        if (!e.write("k x n t r @ k t")) return false;
        e.pattern(1);
        return true;
    }
    if (!e.write("k a n t r @ k t")) return false;
    e.pattern(12);
    return true;
}

// desert (the verb to desert, the noun), refuse (the verb, the noun rubbish), conduct: by the word's class.
bool verbOrNot(const Entry& e, const char* verb, const char* other)
{
    return e.write(verbWithObject(e.wordAtStart()) ? verb : other);
}
bool e15(const Entry& e) { return verbOrNot(e, "d I z R t", "d E z R t"); }
// The nouns refuse (rubbish) and produce (farm goods) have no plural: a form with an s, ed or ing ending after
// the window is the verb (he refuses, refusing, the farm produces).
bool verbByEnding(const Entry& e)
{
    const std::int32_t type = morphField(morphAfter(e.b), morph::field::type);
    return type == morph::s || type == morph::ed || type == morph::ing;
}
bool e16(const Entry& e)
{
    return verbByEnding(e) ? e.write("r I f y u z") : verbOrNot(e, "r I f y u z", "r E f y u s");
}

// moped: the scooter (a noun), or the past of mope.
bool e17(const Entry& e)
{
    if (cat(e.word(), "noun")) return e.write("m o p E d");
    if (!e.write("m o p t")) return false;
    e.set(field::word::category, "verb");
    e.set(field::word::subcat, "ed");
    return true;
}

// long: the g is sounded before the comparative endings (longer, longest), not otherwise (longing, longs).
bool e18(const Entry& e)
{
    TokenNode* next = morphAfter(e.b);
    bool sounded = false;
    if (next && morphField(next, morph::field::name) == morph::suf) {
        SyncMark* m = nullptr;
        sounded = (spellsAfter(e.b, "e", &m) && (spellsAfter(m, "d") || spellsAfter(m, "r"))) ||
            spellsAfter(e.b, "s") || spellsAfter(e.b, "est");
    }
    return e.write(sounded ? "l c G g" : "l c G");
}

// hotel before its endings (hotels, hotelier, hotel's); the whole word is left to the other rules.
bool e19(const Entry& e)
{
    auto bounded = [&](const char* t, bool plural) {
        SyncMark* m = nullptr;
        if (!spellsAfter(e.b, t, &m)) return false;
        if (plural && spellsAfter(m, "s", &m)) return wordBoundary(m);
        return wordBoundary(m);
    };
    if (!(bounded("s", false) || bounded("room", true) || bounded("'s", false) || bounded("ier", true))) return false;
    if (!e.write("h o t E l")) return false;
    e.pattern(21);
    return true;
}

// minute: the noun (minutes), or the adjective tiny (minutely, minuter).
bool e20(const Entry& e)
{
    // The adjective as a whole word: a predicate after a form of be that ends the phrase (the changes are
    // minute), or before the nouns it measures (minute details).
    static const char* const kTinyThings[] = {"detail",   "details",    "amount",     "amounts",
                                              "quantity", "quantities", "particle",   "particles",
                                              "trace",    "traces",     "difference", "differences"};
    TokenNode* w = e.word();
    const bool predicate = sub(e.prev(), "be") && phraseEndsAfter(w);
    if (e.wholeWord() && (predicate || spelledAny(e.next(), kTinyThings))) return e.write("m Y n u t");
    SyncMark* m = nullptr;
    if (e.endsWord() || (spellsAfter(e.b, "s", &m) && pron::samePoint(m, e.we, kInp))) return e.write("m I n x t");
    return e.write("m Y n u t");
}

// record: the noun r E k R d, the verb r x k c r d; the reading written gives the word its class and number.
bool e21(const Entry& e)
{
    constexpr const char* kNoun = "r E k R d";
    constexpr const char* kVerb = "r x k c r d";
    e.recordNeighbors();
    TokenNode* w = e.word();
    TokenNode* p1 = e.prev();
    TokenNode* p2 = e.prev(2);
    TokenNode* next = e.next();
    const char* reading = nullptr;
    const std::int32_t type = morphField(morphAfter(e.b), morph::field::type);
    static const char* const kNounBefore[] = {"the", "a", "world", "track", "criminal", "police", "medical", "new"};
    static const char* const kVerbBefore[] = {"i", "we", "they", "you", "to", "will", "can", "please", "and"};
    if (type == morph::ing || type == morph::ed)
        reading = kVerb;  // recording, recorded
    else if (inListTrimmed(e.s, next, kListRecordNoun))
        reading = kNoun;  // record player, record label
    else if (inListTrimmed(e.s, next, kListRecordVerb))
        reading = kVerb;
    else if (spelledAny(p1, kNounBefore))
        reading = kNoun;
    else if (spelledAny(p1, kVerbBefore))
        reading = kVerb;
    else if ((sub(p1, "def") || sub(p1, "poss")) && (spelled(p2, "off") || spelled(p2, "on")))
        reading = kNoun;  // off the record, on his record
    else if (!e.wholeWord() && !spellsAfter(e.b, "s"))
        reading = kVerb;  // recorder
    else if ((sub(p1, "of") || sub(p1, "than")) && (stressTest(e.s, p2) || spelled(e.prev(3), "a")))
        reading = kNoun;  // a matter of record, a collection of records, a better one than record
    else if (cat(e.wordAtStart(), "verb"))
        reading = kVerb;
    else if (cat(e.wordAtStart(), "noun"))
        reading = kNoun;
    else if (e.condition(wordclass_pron_cond_d) && e.variant() == 1)
        reading = kNoun;
    else
        reading = kVerb;
    if (!e.write(reading)) return false;
    SyncMark* m = nullptr;
    const bool finalS = spellsAfter(e.b, "s", &m) && pron::samePoint(m, e.we, kInp);
    if (!cat(w, "adj") && phonesFrom(e.a, "r E")) {
        e.set(field::word::category, "noun");
        e.set(field::word::number, finalS ? "pl" : "sg");
    } else if (!cat(w, "noun") && phonesFrom(e.a, "r x")) {
        e.set(field::word::category, "verb");
        if (finalS)
            e.set(field::word::number, "sg");
        else if (e.endsWord() && !sub(p1, "inf"))
            e.set(field::word::number, "ambig");
    }
    return true;
}

// Nice (the town), nice.
bool e22(const Entry& e)
{
    SyncMark* m = nullptr;
    if (letterIs(e.a, 0, "upper") || (spellsAfter(e.b, "-", &m) && letterIs(m, 0, "upper"))) return e.write("n i s");
    return e.write("n Y s");
}

// perfect: the adjective p R f x k t, the verb p R f E k t; the reading gives the class and number.
bool e23(const Entry& e)
{
    constexpr const char* kAdj = "p R f x k t";
    constexpr const char* kVerb = "p R f E k t";
    TokenNode* p1 = e.prev();
    const char* reading = nullptr;
    SyncMark* m = nullptr;
    if (spellsBefore(e.a, "im", &m) && (pron::samePoint(m, e.ws, kInp) || morphBefore(e.a)))
        reading = kAdj;  // imperfect
    else if (!e.startsWord())
        reading = kAdj;
    else if (spellsAfter(e.b, "ion") || spellsAfter(e.b, "ly"))
        reading = spellsAfter(e.b, "ion") ? kVerb : kAdj;  // perfection, perfectly
    else if (e.next() && spellsAfter(pron::before(e.next()), "it") && wordBoundary(pron::after(e.next())))
        reading = kVerb;  // perfect it
    else if ((cat(p1, "not") || cat(p1, "adv")) && sub(e.prev(2), "be"))
        reading = kAdj;  // is not perfect
    else if (inListTrimmed(e.s, e.next(), kListServices))
        reading = kAdj;
    else if (cat(e.wordAtStart(), "verb"))
        reading = kVerb;
    else if (cat(e.wordAtStart(), "noun") || cat(e.wordAtStart(), "adj"))
        reading = kAdj;
    else if (spellsAfter(e.b, "s", &m) && pron::samePoint(m, e.we, kInp) && e.condition(wordclass_pron_cond_d) &&
             e.variant() == 1)
        reading = kAdj;
    else
        reading = (e.condition(wordclass_pron_cond_b) && e.variant() == 3) ? kAdj : kVerb;
    if (!e.write(reading)) return false;
    const bool finalS = spellsAfter(e.b, "s", &m) && pron::samePoint(m, e.we, kInp);
    if (!e.endsWord() && !finalS) return true;
    if (phonesFrom(e.a, "p R f x k t s")) {
        e.set(field::word::category, "noun");
        e.set(field::word::number, "sg");
    } else if (phonesFrom(e.a, "p R f x")) {
        e.set(field::word::category, "adj");
        e.set(field::word::number, "-");
    } else if (finalS) {
        e.set(field::word::category, "verb");
        e.set(field::word::number, "sg");
    } else if (!sub(p1, "inf")) {
        e.set(field::word::category, "verb");
        e.set(field::word::number, "ambig");
    }
    return true;
}

// bus: b I z in business, b A s otherwise.
bool e24(const Entry& e) { return e.write(spellsBefore(e.we, "iness") ? "b I z" : "b A s"); }

// expert: the adjective (ex-PERT), the noun (EX-pert).
bool e25(const Entry& e)
{
    e.condition(wordclass_pron_cond_a);
    TokenNode* w = e.word();
    // A noun phrase "this very expert": very, preceded by a demonstrative, and the chunk ends after the word.
    TokenNode* very = nullptr;
    for (TokenNode* x = wordBeforeInPhrase(w); x; x = wordBeforeInPhrase(x))
        if (sub(x, "very")) {
            very = x;
            break;
        }
    if (very && cat(wordBeforeInPhrase(very), "dem") &&
        pron::samePoint(pron::after(wordAfterInPhrase(very) ? wordAfterInPhrase(very) : very),
                        pointerValue(e.s, kPhraseChunkEnd), kInp))
        e.setVariant(1);
    if (e.variant() != 1 && e.variant() != 3) {
        static const char* const kAdjAfter[] = {"advice", "opinion", "witness", "knowledge", "help"};
        TokenNode* next = e.next();
        bool adj = false;
        for (const char* t : kAdjAfter) adj = adj || beginsWith(next, t);
        TokenNode* stretch = wordStartingAt(pointerValue(e.s, kStretchFirstWord));
        for (TokenNode* x = wordBeforeInPhrase(w); !adj && x; x = wordBeforeInPhrase(x)) {
            if (cat(x, "noun")) adj = true;
            if (x == stretch) break;
        }
        e.setVariant(adj ? 3 : 1);
    }
    if (e.variant() == 3) {
        e.pattern(21);
        return e.write(shortVar(e.s, lsv::dialect) == kAlternateDialect ? "E k s p x t" : "E k s p R t");
    }
    if (!e.write("E k s p R t")) return false;
    e.pattern(10);
    return true;
}

// mobile: the noun and the compounds (a mobile, snowmobile) m o b i l, the adjective m o b x l.
bool e26(const Entry& e)
{
    if (shortVar(e.s, lsv::root_count) > 1 && e.write("m o b i l")) return true;
    TokenNode* next = e.next();
    TypedValue start = pron::pointerValueOf(e.ws);
    if (input_letter_case(e.s, &start) == kRuleSuccess || (capitalized(e.ws) && beginsWith(next, "alabama")))
        e.setVariant(1);
    else if (SyncMark* m = nullptr; e.english() && spellsBefore(e.a, "im", &m) && pron::samePoint(m, e.ws, kInp))
        e.setVariant(3);  // immobile
    else if (e.english() && (beginsWith(next, "phone") || beginsWith(next, "internet") || beginsWith(next, "networks")))
        e.setVariant(3);
    else if (cat(e.word(), "noun"))
        e.setVariant(1);
    else
        e.setVariant(3);
    if (e.variant() == 3) {
        if (!e.write("m o b x l")) return false;
        e.pattern(10);
        return true;
    }
    if (!e.write("m o b i l")) return false;
    e.pattern(12);
    return true;
}

// invalid: the noun (IN-va-lid) or inside a longer word, the adjective.
bool e27(const Entry& e)
{
    if (cat(e.wordAtStart(), "noun") || !e.endsWord()) {
        if (e.write("I n v x l x d")) {
            e.set(field::word::subcat, "non");
            e.pattern(12);
            return true;
        }
    }
    return e.write("I n v @ l x d");
}

// Built readings: a first phone, an inserted one, the rest.
bool e28(const Entry& e)
{
    if (!e.write("I n s t I G k t")) return false;  // instinct
    e.pattern(12);
    return true;
}
bool e29(const Entry& e)
{
    if (!e.write("I n s t r x m x n t")) return false;  // instrument
    e.pattern(100);
    return true;
}
// exec(utive): I g z, then E k before "utive", x k otherwise.
bool e30(const Entry& e) { return e.write(spellsAfter(e.b, "utive") ? "I g z E k" : "I g z x k"); }

// employee: the stress falls on the last syllable; its plural keeps the first one.
bool e31(const Entry& e)
{
    if (!e.write("E m p l O i")) return false;
    SyncMark* m = nullptr;
    e.pattern(spellsAfter(e.b, "s", &m) && pron::samePoint(m, e.we, kInp) ? 102 : 101);
    return true;
}

// news: s before paper in the English dialect (newspaper), z otherwise.
bool e32(const Entry& e)
{
    SyncMark* m = nullptr;
    if (spellsAfter(e.b, "pape", &m)) return e.english() ? e.write("n u s") : true;
    return e.write("n u z");
}

// Lima, the city, capitalised and not first in the stretch; the lower-case word (the bean) is left to the
// other rules.
bool e33(const Entry& e)
{
    if (pron::samePoint(e.a, pointerValue(e.s, kStretchFirstWord), kInp)) return false;
    if (!(letterIs(e.a, 0, "upper") && letterIs(e.a, 1, "lower"))) return false;
    return e.write("l i m x");
}

// research, the noun as General American stresses it.
bool e34(const Entry& e)
{
    if (!e.english()) return true;
    if (!e.write("r i s R C")) return false;
    e.pattern(10);
    return true;
}

// produce: the noun (PRO-duce) or the verb.
bool e35(const Entry& e)
{
    e.condition(wordclass_pron_cond_d);
    if (verbByEnding(e)) e.setVariant(2);
    // The noun after a determiner or an adjective (the produce, fresh produce) when the condition left no
    // variant.
    TokenNode* prev = e.prev();
    if (e.variant() == 0 && (cat(prev, "det") || cat(prev, "adj"))) e.setVariant(1);
    if (!e.english()) return true;
    return e.write(e.variant() == 1 ? "p r o d u s" : "p r x d u s");
}

// figure with its General American yod.
bool e36(const Entry& e) { return e.english() ? e.write("f I g y R") : true; }

// object: the verb after a noun that is its subject (the students object), else the noun (the object of).
bool e37(const Entry& e)
{
    constexpr const char* kVerb = "x b J E k t";
    constexpr const char* kNoun = "a b J E k t";
    TokenNode* w = e.word();
    // The noun has no -ing or -ed form (objecting, objected).
    if (const std::int32_t type = morphField(morphAfter(e.b), morph::field::type);
        (type == morph::ing || type == morph::ed) && e.write(kVerb))
        return true;
    // A preposition and its noun before the word, which ends the phrase (people in the audience object).
    if (TokenNode* y = wordBeforeInPhrase(w); cat(y, "noun") && phraseEndsAfter(w)) {
        for (TokenNode* x = wordBeforeInPhrase(y); x; x = wordBeforeInPhrase(x))
            if (cat(x, "prep")) {
                if (e.write(kVerb)) return true;
                break;
            }
    }
    // The word-list test over the span from the window start to an unset position never holds.
    TypedValue end = pron::pointerValueOf(e.b);
    if (cat(e.wordAtStart(), "noun") &&
        (cat(e.next(), "prep") || (wordctx_category_test && wordctx_category_test(e.s, &end) == kRuleSuccess)) &&
        e.write(kNoun))
        return true;
    // A subject pronoun just before it (I object, does anyone object), or a noun before it that no
    // preposition governs.
    static const char* const kIndefiniteSubjects[] = {"anyone",   "anybody",   "someone", "somebody",
                                                      "everyone", "everybody", "nobody"};
    if ((sub(e.prev(), "subj") || spelledAny(e.prev(), kIndefiniteSubjects)) && e.write(kVerb)) return true;
    for (TokenNode* x = wordBeforeInPhrase(w); x; x = wordBeforeInPhrase(x)) {
        if (cat(x, "noun") && !cat(wordBeforeInPhrase(x), "prep") && !phraseStartsBefore(x)) {
            if (e.write(kVerb)) return true;
            break;
        }
    }
    return e.write(kNoun);
}

bool e38(const Entry& e) { return verbOrNot(e, "k x n d A k t", "k a n d x k t"); }  // conduct

// wound: the injury (noun) or to injure (verb), or the past of wind.
bool e39(const Entry& e)
{
    enum Reading { kNoun, kVerb, kPast };
    e.recordNeighbors();
    TokenNode* w = e.word();
    TokenNode* p1 = e.prev();
    TokenNode* p2 = e.prev(2);
    TokenNode* next = e.next();
    Reading reading = kNoun;
    static const char* const kHavBe[] = {"had", "has", "have", "was", "were", "is", "been", "got"};
    if (!e.startsWord())
        reading = kPast;  // unwound, rewound
    else if (cat(w, "noun"))
        reading = kNoun;
    else if (cat(p1, "not") && (sub(p2, "be") || sub(p2, "hav")))
        reading = kPast;
    else if (sub(p1, "inf") || sub(p1, "does") || sub(p1, "modal") || is(p1, field::word::contrac, "auxil"))
        reading = kVerb;  // to wound, will wound
    else if (sub(p1, "hav") || sub(p1, "be") || spelledAny(p1, kHavBe))
        reading = inList(e.s, next, kListWoundNoun) ? kVerb : kPast;
    else if (inList(e.s, next, kListWoundPast))
        reading = kPast;  // wound up, wound round
    else if (inList(e.s, p1, kListWoundNoun) || inList(e.s, next, kListWoundNoun))
        reading = kNoun;  // gunshot wound, wound care
    else if ((sub(p1, "subj") || sub(p1, "subj_obj") || cat(p1, "noun")) && !phraseType(w, "?"))
        reading = kPast;  // he wound the clock
    else if (phraseType(w, "?") || phraseType(w, "wh?"))
        reading = kVerb;
    else if (letterIs(e.a, 0, "upper") && !phraseStartsBefore(w))
        reading = kNoun;
    else
        reading = kNoun;
    if (!e.write(reading == kPast ? "w W n d" : "w u n d")) return false;
    const bool nounReading = reading == kNoun;
    if (w && pron::fieldOf(kWord, w, field::word::category) == 0 && !nounReading) e.set(field::word::category, "verb");
    if (cat(e.word(), "verb") && phonesFrom(e.a, "w W")) e.set(field::word::subcat, "ed");
    return true;
}

// present: the noun or adjective, or the verb (pre-SENT).
bool e40(const Entry& e)
{
    e.condition(wordclass_pron_cond_d);
    if (e.variant() == 1) return e.write("p r E z x n t");
    if (!e.write("p r i z E n t")) return false;
    e.pattern(21);
    return true;
}

// mouth: T for the noun and its endings (mouths, mouthful), D for the verb (mouthing, mouthed).
bool e41(const Entry& e)
{
    if (e.endsWord() || endsWith(e.b, "s", e.we) || endsWith(e.b, "'s", e.we) || endsWith(e.b, "ful", e.we))
        return e.write("m W T");
    return e.write("m W D");
}

// resign: r I z Y n alone and with its inflections (resigns, resigned, resigning), r E z I g n in resignation.
bool e42(const Entry& e)
{
    const std::int32_t type = morphField(morphAfter(e.b), morph::field::type);
    const bool inflected = type == morph::s || type == morph::ed || type == morph::ing;
    return e.write(e.endsWord() || inflected ? "r I z Y n" : "r E z I g n");
}

// malign: g sounded before "ant" (malignant).
bool e43(const Entry& e) { return e.write(spellsAfter(e.b, "ant") ? "m x l I g n" : "m x l Y n"); }

// separate: the verb (e t), or the adjective and separatism, separatist.
bool e44(const Entry& e)
{
    e.condition(wordclass_pron_cond_b);
    SyncMark* m = nullptr;
    if (spellsAfter(e.b, "is", &m) && (spellsAfter(m, "m") || spellsAfter(m, "t"))) e.setVariant(3);
    return e.write(e.variant() == 2 ? "s E p R e t" : "s E p r x t");
}

// Reading, the town, by its capital; the capital of the first word of a phrase with more words is the
// sentence's (Reading is fun), a name alone keeps its own (a sign "Reading").
bool e45(const Entry& e)
{
    const bool first = phraseStartsBefore(e.word()) && e.startsWord() && e.next();
    return e.write(letterIs(e.a, 0, "upper") && !first ? "r E d I G" : "r i d I G");
}

// -wich: silent w in Greenwich, sounded in sandwich.
bool e46(const Entry& e) { return e.write(spellsAfter(e.ws, "green") ? "I C" : "w I C"); }

// Rainier, the mountain; lower-case rainier is left to the other rules.
bool e47(const Entry& e)
{
    if (!(letterIs(e.a, 0, "upper") && !letterIs(e.a, 1, "upper"))) return false;
    if (!e.write("r x n I r")) return false;
    e.pattern(21);
    return true;
}

// tear: t E r to rip (tear up, wear and tear), t i r the drop.
bool e48(const Entry& e)
{
    e.condition(wordclass_pron_cond_d);
    e.recordNeighbors();
    if (inList(e.s, e.next(), kListTearRip) && e.write("t E r")) return true;
    TokenNode* p1 = e.prev();
    if (spelled(p1, "and") && spelled(wordBeforeInPhrase(p1), "wear") && e.write("t E r")) return true;
    if (e.variant() == 2 && e.write("t E r")) return true;
    return e.write("t i r");
}

// bass: the fish after "sea", the low voice otherwise.
bool e49(const Entry& e)
{
    if (anyBefore(e.word(), [](TokenNode* x) { return spelled(x, "sea"); })) return e.write("b @ s");
    return e.write("b e s");
}

// An article or a possessive: the word after it is a noun.
bool determinerBefore(TokenNode* w) { return (cat(w, "det") && !sub(w, "foreign")) || sub(w, "poss"); }

// A verb that takes an object: the word after it is that object. Verbs of motion before a bare verb ("go use
// it", "come use it") are not.
bool objectAfterVerb(TokenNode* w)
{
    static const char* const kBeforeABareVerb[] = {"go", "come"};
    return cat(w, "verb") && !spelledAny(w, kBeforeABareVerb);
}

// use: the verb (z) or the noun (s).
bool e50(const Entry& e)
{
    constexpr const char* kVerb = "y u z";
    constexpr const char* kNoun = "y u s";
    e.recordNeighbors();
    TokenNode* w = e.word();
    TokenNode* p1 = e.prev();
    TokenNode* p2 = e.prev(2);
    TokenNode* next = e.next();
    const char* reading = nullptr;
    const bool whole = e.wholeWord();
    if (sub(w, "ed") || sub(w, "ing") || agentAfter(e) || ableAfter(e))
        reading = kVerb;  // used, using, user, usable
    else if ((cat(p1, "adv") || cat(p1, "not")) && (sub(p2, "be") || sub(p2, "inf")))
        reading = kVerb;
    else if ((cat(p1, "dem") && is(p1, field::word::contrac, "no")) || cat(p1, "quant"))
        reading = kNoun;  // this use, some use
    else if (cat(p1, "prep") && !sub(p1, "lik") && !sub(p1, "foreign") && !sub(p1, "inf"))
        reading = kNoun;  // in use, for use
    else if (determinerBefore(p1) || (cat(p1, "adj") && determinerBefore(p2)))
        reading = kNoun;  // the misuse, his abuse, the deliberate misuse
    else if (objectAfterVerb(p1))
        reading = kNoun;  // prevent misuse, report misuse
    else if (sub(p1, "inf"))
        reading = kVerb;
    else if (next && spellsAfter(pron::before(next), "it") && wordBoundary(pron::after(next)))
        reading = kVerb;  // use it
    else if (cat(next, "det") && !sub(next, "foreign") && !sub(next, "poss"))
        reading = kVerb;  // use the
    else if (cat(next, "aux") || cat(next, "verb") || sub(next, "of"))
        reading = kNoun;  // use of, the use is
    else if (morphField(morphAfter(e.b), morph::field::type) == morph::s &&
             (cat(w, "noun") || cat(w, "adj") || cat(w, "noun_adj")))
        reading = kNoun;
    else if (spellsAfter(e.b, "ful") || spellsAfter(e.b, "less"))
        reading = kNoun;  // useful, useless
    else if (whole && phraseStartsBefore(w))
        reading = kVerb;  // Use ...!
    else if (e.condition(wordclass_pron_cond_d) && e.variant() == 1)
        reading = kNoun;
    else
        reading = kVerb;
    if (!e.write(reading)) return false;
    // The class goes to a word that is only this window: useful is no noun.
    if (whole) e.set(field::word::category, reading == kNoun ? "noun" : "verb");
    return true;
}

bool e51(const Entry& e) { return e.english() ? e.write("s t r c b E r i") : true; }  // strawberry
bool e52(const Entry& e) { return e.write("g e J"); }  // gauge

// thank(s) alone in its phrase: the interjection.
bool e53(const Entry& e)
{
    TokenNode* w = e.word();
    if (phraseStartsBefore(w) && phraseEndsAfter(w) && endsWith(e.b, "s", e.we) && e.write("T @ G k")) {
        e.set(field::word::category, "inj");
        e.set(field::word::number, "-");
        return true;
    }
    return e.write("T @ G k");
}

// lead: l E d the metal, l i d to go first.
bool e54(const Entry& e)
{
    constexpr const char* kMetal = "l E d";
    constexpr const char* kGo = "l i d";
    e.recordNeighbors();
    TokenNode* w = e.word();
    TokenNode* p1 = e.prev();
    TokenNode* next = e.next();
    if (sub(next, "def")) next = wordAfterInPhrase(next);
    static const char* const kGoEndings[] = {"er", "ers", "ing", "s", "ership"};
    if (sub(w, "ed") && e.write(kMetal)) return true;  // leaded
    for (const char* t : kGoEndings)
        if (endsWith(e.b, t, e.we) && e.write(kGo)) return true;
    if ((spellsBefore(e.a, "mis") || spellsBefore(e.a, "p")) && e.write(kGo)) return true;
    if (anyBefore(w, [](TokenNode* x) { return spelled(x, "red") || spelled(x, "white"); }) && e.write(kMetal))
        return true;
    // The word after (past "the"): what one leads (lead the way, the lead singer).
    static const char* const kGoNext[] = {"way",    "team",  "group",   "charge",  "role",
                                          "singer", "story", "vocals",  "article", "attack",
                                          "effort", "actor", "actress", "guitar",  "us"};
    if (spelledAny(next, kGoNext) && e.write(kGo)) return true;
    static const char* const kGoBefore[] = {"we", "they", "you", "i", "to", "will", "can", "the"};
    if (spelledAny(p1, kGoBefore) && e.write(kGo)) return true;
    if ((inList(e.s, p1, kListPastBefore) || inList(e.s, next, kListPastBefore)) && e.write(kGo)) return true;
    static const char* const kMetalNext[] = {"pipe",   "pipes",   "paint",   "poisoning", "pencil",  "pencils", "shot",
                                             "weight", "crystal", "acetate", "solder",    "balloon", "mine"};
    if (spelledAny(next, kMetalNext) && e.write(kMetal)) return true;
    if ((cat(w, "noun") || cat(w, "adj")) && e.write(kMetal)) return true;
    if (e.condition(wordclass_pron_cond_d) && e.variant() == 2 && e.write(kGo)) return true;
    return e.write(kMetal);
}

// sow: s o to sow (sow the seeds), s W the pig.
bool e55(const Entry& e)
{
    TokenNode* next = e.next();
    return e.write(spelled(next, "the") || spelled(next, "its") ? "s o" : "s W");
}

// A word of past time later in the phrase: "yesterday", "ago", "earlier", "last" before a unit of time.
bool pastTimeAfter(TokenNode* w)
{
    for (TokenNode* x = wordAfterInPhrase(w); x; x = wordAfterInPhrase(x)) {
        if (spelled(x, "yesterday") || spelled(x, "ago") || spelled(x, "earlier")) return true;
        TokenNode* unit = spelled(x, "last") ? wordAfterInPhrase(x) : nullptr;
        for (const char* u : {"night", "week", "month", "year", "time", "summer", "winter", "spring", "fall"})
            if (spelled(unit, u)) return true;
    }
    return false;
}

// read: r i d the present, r E d the past after a singular subject, an auxiliary or a listed adverb, or
// before a word of past time.
bool e56(const Entry& e)
{
    constexpr const char* kPresent = "r i d";
    constexpr const char* kPast = "r E d";
    e.recordNeighbors();
    TokenNode* p1 = e.prev();
    if (!e.endsWord() && e.write(kPresent)) return true;  // reader, reading
    if ((spellsBefore(e.a, "re") || spellsBefore(e.a, "lip")) && !e.startsWord() && e.write(kPast)) return true;
    if (cat(e.wordAtStart(), "noun") && e.write(kPresent)) return true;  // a good read
    const bool singular = sub(p1, "subj") || (cat(p1, "noun") && is(p1, field::word::number, "sg"));
    const bool auxiliary =
        sub(p1, "hav") || sub(p1, "be") || (sub(p1, "modal") && is(p1, field::word::contrac, "auxil"));
    if ((singular || auxiliary) && !spelled(p1, "i") && e.write(kPast)) return true;
    if (inList(e.s, p1, kListPastBefore) && e.write(kPast)) return true;
    if (pastTimeAfter(e.word()) && e.write(kPast)) return true;  // I read it yesterday
    return e.write(kPresent);
}

using EntryRule = bool (*)(const Entry&);
constexpr EntryRule kEntries[] = {e1,  e2,  e3,  e4,  e5,  e6,  e7,  e8,  e9,  e10, e11, e12, e13, e14,
                                  e15, e16, e17, e18, e19, e20, e21, e22, e23, e24, e25, e26, e27, e28,
                                  e29, e30, e31, e32, e33, e34, e35, e36, e37, e38, e39, e40, e41, e42,
                                  e43, e44, e45, e46, e47, e48, e49, e50, e51, e52, e53, e54, e55, e56};
static_assert(std::size(kEntries) == 56);

}  // namespace

int lexicon_table_4(RuleState* state, RulePtr start, RulePtr end, RulePtr word, RulePtr wordEnd)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kPhraseSet);
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        const int k = lookupTable(s, 4, a, b);
        if (k < 0) return int{kRuleFailed};
        if (shortVar(s, lsv::lookup_only) == 1) return int{kRuleSuccess};
        pointerValue(s, lpv::lookup_start) = a;
        pointerValue(s, lpv::lookup_end) = b;
        pointerValue(s, lpv::lookup_word_start) = markOf(word);
        pointerValue(s, lpv::lookup_word_end) = markOf(wordEnd);
        if (k < 1 || k > static_cast<int>(std::size(kEntries))) return int{kRuleFailed};
        const Entry e{s, a, b, markOf(word), markOf(wordEnd)};
        return kEntries[k - 1](e) ? int{kRuleSuccess} : int{kRuleFailed};
    });
}
