// The keyed lexicon tables: the ten plain tables (11 to 18, 22, 27), whose entries write one phone literal and
// may give the morph a stress pattern; table 4, whose words are read by their use; table 5, whose words have a
// stressed and a weak form. Each rule only reports a hit while lookup_only is 1.
#include "lexicon_rules.h"
#include "rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kPhraseSet[1] = {kIntonPhr};
constexpr std::int32_t kCategoryNoun = 4, kCategoryPro = 9, kCategoryVerb = 12, kCategoryAux = 14;
constexpr std::uint8_t kTo[] = {26, 4};  // "to" before a verb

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

const TwoReadings* entryOf(int table, int k)
{
    int count = 0;
    const TwoReadings* r = contextReadings(table, &count);
    return r && k >= 1 && k <= count ? &r[k - 1] : nullptr;
}

// The word token that begins at m (m must be a word boundary), or none.
TokenNode* wordAt(SyncMark* m)
{
    if (!m || !pron::boundaryAt(m, kInp, kWord)) return nullptr;
    return pron::nextToken(pron::markAt(m, kInp, kWord), kWord);
}

// The verb reading: the word is a verb, the pronunciation condition chose it, or the word before it is a
// pronoun, an auxiliary or "to" (within the phrase).
bool verbReading(RuleState* s, SyncMark* wordStart)
{
    TokenNode* w = wordAt(wordStart);
    const std::int32_t category = w ? pron::fieldOf(kWord, w, field::word::category) : -1;
    if (category == kCategoryVerb) return true;
    if (category == kCategoryNoun) return false;
    if (shortVar(s, lsv::pron_variant) == 2) return true;
    if (shortVar(s, lsv::pron_variant) == 1) return false;
    if (!w || pron::boundaryAt(wordStart, kWord, kIntonPhr)) return false;
    TokenNode* prev = pron::prevToken(pron::before(w), kWord);
    if (!prev) return false;
    const std::int32_t pc = pron::fieldOf(kWord, prev, field::word::category);
    if (pc == kCategoryPro || pc == kCategoryAux) return true;
    SyncMark* m = nullptr;
    const Letters to{kTo, 2};
    return lettersAt(pron::before(prev), to, false, &m) && pron::samePoint(m, pron::after(prev), kInp);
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
        const TwoReadings* e = entryOf(4, k);
        if (!e) return int{kRuleFailed};
        // The word-class condition leaves its choice in pron_variant (0 when it cannot decide).
        wordclass_pron_cond_d(s, pvar(s, lpv::lookup_start), pvar(s, lpv::lookup_end));
        const bool verb = verbReading(s, markOf(word));
        const Reading& r = verb ? e->b : e->a;
        if (writeReading(s, a, b, r.phones, r.length, r.stressPattern) != kRuleSuccess) return int{kRuleFailed};
        // The reading chosen gives an unclassed word its category.
        TokenNode* w = wordAt(markOf(word));
        if (w && pron::fieldOf(kWord, w, field::word::category) == 0)
            pron::setEnumField(s, kWord, field::word::category, markOf(word), markOf(wordEnd),
                               verb ? kCategoryVerb : kCategoryNoun);
        return int{kRuleSuccess};
    });
}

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
        const TwoReadings* e = entryOf(5, k);
        if (!e) return int{kRuleFailed};
        // The weak form for a word whose stress level is below 0; a window inside a word reads strong.
        TokenNode* w = wordAt(a);
        const bool weak = w && pron::fieldOf(kWord, w, field::word::stress_level) < 0;
        const Reading& r = weak ? e->b : e->a;
        return writeReading(s, a, b, r.phones, r.length, r.stressPattern);
    });
}
