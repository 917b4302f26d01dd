// The keyed lexicon tables: the ten plain tables (11 to 18, 22, 27), whose entries write one phone literal and
// may give the morph a stress pattern, and table 5, whose words are read by the dialect, their stress level, or
// the letters and words around them (table 4 is in heteronym_table.cpp). Each rule only reports a hit while lookup_only is 1.
#include "letter_rules.h"
#include "lexicon_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kPhraseSet[1] = {kIntonPhr};

// Writes an alternative over [a, b]: the pattern first (a plain store), then the phones, tried twice.
int writeReading(RuleState* s, SyncMark* a, SyncMark* b, const std::uint8_t* phones, std::uint8_t n,
                 std::int32_t pattern)
{
    if (pattern != 0) longValue(s, kStressPattern) = pattern;
    for (int attempt = 0; attempt < 2; ++attempt)
        if (writePhones(s, a, b, phones, n) == kRuleSuccess) return kRuleSuccess;
    return kRuleFailed;
}

// Alternative 82 of table 15: a suffix morph follows the span and its first letters are e then d or s, or t,
// or "ing".
bool suffixCallsForB(SyncMark* end)
{
    TokenNode* next = morphAfter(end);
    if (!next || morphField(next, morph::field::name) != morph::suf) return false;
    static constexpr std::uint8_t kE[] = {2}, kD[] = {13}, kS[] = {25}, kT[] = {26}, kIng[] = {3, 21, 15};
    SyncMark* m = nullptr;
    if (lettersAt(end, Letters{kE, 1}, false, &m) &&
        (lettersAt(m, Letters{kD, 1}, false) || lettersAt(m, Letters{kS, 1}, false)))
        return true;
    return lettersAt(end, Letters{kT, 1}, false) || lettersAt(end, Letters{kIng, 3}, false);
}

int plainTableRule(RuleState* state, int number, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        const bool phraseBound = number != 11 && number != 12 && number != 22;
        rtSetStreamSet(s, phraseBound ? 1 : 0, phraseBound ? kPhraseSet : nullptr);
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        const int k = lookupTable(s, number, a, b);
        if (k < 0) return int{kRuleFailed};
        if (shortVar(s, lsv::lookup_only) == 1) return int{kRuleSuccess};
        if (number == 15 && k == kSuffixContextAlternative) {
            Reading ra, rb;
            suffixContextReadings(&ra, &rb);
            const Reading& r = suffixCallsForB(b) ? rb : ra;
            return writeReading(s, a, b, r.phones, r.length, 0);
        }
        const PlainTable* table = plainTable(number);
        if (!table || k < 1 || k > table->count) return int{kRuleFailed};
        const TableAlternative& alt = table->alternatives[k - 1];
        if (alt.frenchOrthography) setVar(s, lsv::word_orthography, 3);
        return writeReading(s, a, b, alt.phones, alt.length, alt.stressPattern);
    });
}

// The word token whose letters hold the window start, when the window starts at a word boundary.
bool weakWord(SyncMark* a)
{
    TokenNode* w = wordStartingAt(a);
    return w && pron::fieldOf(kWord, w, field::word::stress_level) < 0;
}

bool adjectiveWord(SyncMark* a)
{
    static const std::int32_t adj = pron::valueCode("word", "category", "adj");
    TokenNode* w = wordStartingAt(a);
    return w && pron::fieldOf(kWord, w, field::word::category) == adj;
}

// The entry's letters, reversed for a backward match (nearest letter first).
Letters entryLetters(const ContextEntry& e, bool backward, std::uint8_t (&buffer)[16])
{
    const std::uint8_t n = e.letterCount < 16 ? e.letterCount : 16;
    for (std::uint8_t i = 0; i < n; ++i) buffer[i] = backward ? e.letters[n - 1 - i] : e.letters[i];
    return Letters{buffer, n};
}

// A word before the one at a, within the intonation phrase, spells exactly the literal.
bool previousWordIs(SyncMark* a, const Letters& l)
{
    TokenNode* w = pron::nextToken(a, kWord);
    for (int guard = 0; w && guard < 64; ++guard) {
        w = wordBeforeInPhrase(w);
        if (wordSpells(w, l)) return true;
    }
    return false;
}

// The word after the one ending at wordEnd, within the intonation phrase, begins with a vowel letter.
bool nextWordBeginsWithVowel(SyncMark* wordEnd)
{
    if (!wordEnd || pron::boundaryAt(wordEnd, kWord, kIntonPhr)) return false;
    TokenNode* next = pron::nextToken(wordEnd, kWord);
    if (!next) return false;
    TokenNode* letter = pron::nextToken(pron::before(next), kInp);
    static const std::int32_t vow = pron::valueCode("inp", "letter_type", "vowel");
    return letter && pron::fieldOf(kInp, letter, field::inp::letter_type) == vow;
}

// Writes the phones of a built reading: the fixed start, (for the ghost form a flap standing for t,) the
// inserted phone, then reading A.
int writeBuilt(RuleState* s, const ContextEntry& e, SyncMark* a, SyncMark* b, bool ghost)
{
    constexpr std::uint8_t kFlap = 5;
    std::uint8_t codes[32];
    std::uint32_t n = 0;
    for (std::uint8_t i = 0; i < e.fixed.length && n < 32; ++i) codes[n++] = e.fixed.phones[i];
    if (ghost && n < 32) codes[n++] = kFlap;
    if (n < 32) codes[n++] = e.inserted;
    for (std::uint8_t i = 0; i < e.a.length && n < 32; ++i) codes[n++] = e.a.phones[i];
    if (writePhones(s, a, b, codes, n) != kRuleSuccess) return kRuleFailed;
    if (!ghost) return kRuleSuccess;
    // The flap keeps the t it stands for.
    TokenNode* t = pron::nextToken(a, kPhone);
    for (std::uint8_t i = 0; t && i < e.fixed.length; ++i) t = pron::nextToken(pron::after(t), kPhone);
    if (t) pron::setField(kPhone, t, field::phone::diaph_ghost, 1);
    return kRuleSuccess;
}

// The word after the one ending at wordEnd, within the intonation phrase.
TokenNode* wordAfterEnd(SyncMark* wordEnd)
{
    if (!wordEnd || pron::boundaryAt(wordEnd, kWord, kIntonPhr)) return nullptr;
    return pron::nextToken(wordEnd, kWord);
}

int writeNames(RuleState* s, SyncMark* a, SyncMark* b, const char* phones)
{
    return pron::writePhoneNames(s, a, b, phones) ? int{kRuleSuccess} : int{kRuleFailed};
}

// The entries of table 5 that run statements of their own, with their readings.
int codedEntry(RuleState* s, int k, SyncMark* a, SyncMark* b, SyncMark* wordEnd)
{
    TokenNode* next = wordAfterEnd(wordEnd);
    TokenNode* word = pron::nextToken(pron::backOverMarks(a, kWord), kWord);
    switch (k) {
    case 2: {
        // unto: a full vowel before a vowel letter, reduced before a consonant and before "united", whose
        // vowel letter sounds y.
        if (spelled(next, "united")) return writeNames(s, a, b, "A n t x");
        static const std::int32_t vow = pron::valueCode("inp", "letter_type", "vowel");
        TokenNode* letter = next ? pron::nextToken(pron::before(next), kInp) : nullptr;
        if (letter && pron::fieldOf(kInp, letter, field::inp::letter_type) == vow)
            return writeNames(s, a, b, "A n t u");
        return writeNames(s, a, b, "A n t x");
    }
    case 5: {
        // ye: "the" in the mock-old spellings (ye olde shoppe, ye towne), else the pronoun.
        static const char* const kOld[] = {"old", "town", "shopp"};
        for (const char* t : kOld) {
            SyncMark* m = nullptr;
            if (next && spellsAfter(pron::before(next), t, &m) && spellsAfter(m, "e"))
                return writeNames(s, a, b, "D i");
        }
        return writeNames(s, a, b, "y i");
    }
    case 8:
    case 49: {
        // orleans after "new" (New Orleans), aviv after "tel" (Tel Aviv); else their own readings.
        const char* literal = k == 8 ? "new" : "tel";
        SyncMark* m = nullptr;
        TokenNode* prev = wordBeforeInPhrase(word);
        const bool found = pron::samePoint(a, pron::before(word), kInp) && spelled(prev, literal) &&
            spellsBefore(pron::after(prev), literal, &m);
        const char* phones = k == 8 ? (found ? "c r l x n z" : "c r l i x n z") : (found ? "x v i v" : "@ v I v");
        if (writeNames(s, a, b, phones) != kRuleSuccess) return kRuleFailed;
        const std::int32_t pattern = k == 8 ? (found ? 10 : 210) : (found ? 21 : 0);
        if (pattern) longValue(s, kStressPattern) = pattern;
        return kRuleSuccess;
    }
    case 35: {
        // supposed: z d (presupposed, I supposed so), s t before "to" (not supposed to, supposed to?), and
        // the adjective before a noun with its own syllable (the supposed thief).
        constexpr const char* kVerb = "s x p o z d";
        SyncMark* m = nullptr;
        if (spellsBefore(a, "re", &m) && (spellsBefore(m, "p", &m) || true) &&
            pron::boundaryAt(pron::backOverMarks(m, kInp), kInp, kWord) && writeNames(s, a, b, kVerb) == kRuleSuccess)
            return kRuleSuccess;
        static const std::int32_t inf = pron::valueCode("word", "subcat", "inf");
        static const std::int32_t be = pron::valueCode("word", "subcat", "be");
        static const std::int32_t adv = pron::valueCode("word", "category", "adv");
        static const std::int32_t neg = pron::valueCode("word", "category", "not");
        static const std::int32_t adj = pron::valueCode("word", "category", "adj");
        static const std::int32_t noun = pron::valueCode("word", "category", "noun");
        auto field = [](TokenNode* w, std::uint32_t f) { return w ? pron::fieldOf(kWord, w, f) : -1; };
        const bool toFollows = field(next, field::word::subcat) == inf;
        bool question = false;
        for (const char* t : {";", "?", "wh?", "alt?"}) question = question || phraseType(word, t);
        TokenNode* p1 = wordBeforeInPhrase(word);
        TokenNode* p2 = wordBeforeInPhrase(p1);
        const std::int32_t c1 = field(p1, field::word::category);
        const bool afterBe =
            field(p1, field::word::subcat) == be || ((c1 == adv || c1 == neg) && field(p2, field::word::subcat) == be);
        if (toFollows && (question || afterBe) && writeNames(s, a, b, "s x p o s t") == kRuleSuccess)
            return kRuleSuccess;
        if (field(word, field::word::category) == adj && field(next, field::word::category) == noun &&
            writeNames(s, a, b, "s x p o z I d") == kRuleSuccess)
            return kRuleSuccess;
        return writeNames(s, a, b, kVerb);
    }
    }
    return kRuleFailed;
}

// Runs one entry of table 5 over the window [a, b] of the word ending at wordEnd.
int contextEntry(RuleState* s, int k, const ContextEntry& e, SyncMark* a, SyncMark* b, SyncMark* wordEnd)
{
    const bool english = englishDialect(s);
    auto store = [&](std::int32_t pattern) {
        if (pattern != 0) longValue(s, kStressPattern) = pattern;
    };
    auto write = [&](const Reading& r) { return writeReading(s, a, b, r.phones, r.length, 0); };
    std::uint8_t buffer[16];
    switch (e.kind) {
    case ContextKind::dialect:
        if (!english) {
            if (e.when == PatternWhen::any) store(e.a.stressPattern);
            return kRuleSuccess;
        }
        if (write(e.a) != kRuleSuccess) return e.when == PatternWhen::written ? kRuleSuccess : kRuleFailed;
        if (e.when != PatternWhen::kind) store(e.a.stressPattern);
        return kRuleSuccess;
    case ContextKind::always:
        if (write(e.a) != kRuleSuccess) return kRuleFailed;
        if (english || e.when == PatternWhen::any) store(e.a.stressPattern);
        return kRuleSuccess;
    case ContextKind::weak_choice: {
        const Reading& r = weakWord(a) ? e.b : e.a;
        if (write(r) != kRuleSuccess) return kRuleFailed;
        store(r.stressPattern);
        return kRuleSuccess;
    }
    case ContextKind::weak_pattern:
        if ((e.when != PatternWhen::english || english) && write(e.a) != kRuleSuccess) return kRuleFailed;
        store(weakWord(a) ? e.b.stressPattern : e.a.stressPattern);
        return kRuleSuccess;
    case ContextKind::adj_pattern:
        if (write(e.a) != kRuleSuccess) return kRuleFailed;
        store(adjectiveWord(a) ? e.b.stressPattern : e.a.stressPattern);
        return kRuleSuccess;
    case ContextKind::after:
        if (lettersAt(b, entryLetters(e, false, buffer), false)) return write(e.a);
        return e.b.length > 0 ? write(e.b) : int{kRuleFailed};
    case ContextKind::before: return write(lettersAt(a, entryLetters(e, true, buffer), true) ? e.a : e.b);
    case ContextKind::prev_word: {
        const bool found = previousWordIs(a, entryLetters(e, false, buffer));
        const Reading& r = found ? e.a : e.b;
        if (write(r) != kRuleSuccess) return kRuleFailed;
        store(r.stressPattern);
        return kRuleSuccess;
    }
    case ContextKind::next_vowel: return write(nextWordBeginsWithVowel(wordEnd) ? e.a : e.b);
    case ContextKind::built:
        if (writeBuilt(s, e, a, b, false) != kRuleSuccess) return kRuleFailed;
        store(e.a.stressPattern);
        return kRuleSuccess;
    case ContextKind::ghost:
        if (!english) return kRuleSuccess;
        return writeBuilt(s, e, a, b, true);
    case ContextKind::coded: return codedEntry(s, k, a, b, wordEnd);
    }
    return kRuleFailed;
}

}  // namespace

#define TTS_PLAIN_TABLE(n)                                                                                             \
    int lexicon_table_##n(RuleState* state, RulePtr start, RulePtr end) { return plainTableRule(state, n, start, end); }
TTS_PLAIN_TABLE(11)
TTS_PLAIN_TABLE(12)
TTS_PLAIN_TABLE(13)
TTS_PLAIN_TABLE(14)
TTS_PLAIN_TABLE(15)
TTS_PLAIN_TABLE(16)
TTS_PLAIN_TABLE(17)
TTS_PLAIN_TABLE(18)
TTS_PLAIN_TABLE(22)
TTS_PLAIN_TABLE(27)
#undef TTS_PLAIN_TABLE

int lexicon_table_5(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 1, kPhraseSet);
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        const int k = lookupTable(s, 5, a, b);
        if (k < 0) return int{kRuleFailed};
        if (shortVar(s, lsv::lookup_only) == 1) return int{kRuleSuccess};
        pointerValue(s, lpv::lookup_start) = a;
        pointerValue(s, lpv::lookup_end) = b;
        SyncMark* m = b;
        while (m && !markPasses(m, kWord)) {
            void* node = markForward(m, kInp);
            if (!node || !nodeIsMark(node)) break;
            m = asMark(node);
        }
        pointerValue(s, lpv::lookup_word_end) = m;
        int count = 0;
        const ContextEntry* table = contextEntries(&count);
        if (k < 1 || k > count) return int{kRuleFailed};
        return contextEntry(s, k, table[k - 1], a, b, m);
    });
}
