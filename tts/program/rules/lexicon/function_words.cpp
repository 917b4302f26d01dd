// Keyed table 2: English function words and their contracted forms. A hit gives the word its class fields and
// starting stress level, writes the word's phones and puts a root morph whose phones count as found. A negative
// contraction ("don't", "can't", "doesn't") is a host and its "n't": the host's phones and root morph, then a
// clitic suffix morph over the "n't" with the negation's phones, as the auxiliaries' short forms ("we'll") are
// split. Name particles, capitals and Roman numerals are told apart by the letters of the words around.
#include <iterator>
#include <string>
#include <string_view>

#include "affix_rules.h"
#include "lexicon_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::lex;
using namespace tts::runtime;

namespace {

constexpr std::uint8_t kNegation[] = {26, 73, 21};  // "n't", matched backward: t ' n
constexpr std::uint8_t kPhoneN = 37, kPhoneT = 20, kPhoneSchwa = 14;

std::uint32_t codeOf(const char* fieldName, const char* name)
{
    if (name[0] == '-' && name[1] == 0) return 0;
    const std::int32_t c = pron::valueCode("word", fieldName, name);
    return c < 0 ? 0 : static_cast<std::uint32_t>(c);
}

constexpr std::int32_t kCharLetter = 1;  // inp.character_type "alpha"
constexpr int kWordTemplate = 12;  // the token variable of the word defaults, set by reset_defaults

// word_stress_default: the stress level reset_defaults gives every new word.
std::int16_t defaultStressLevel(RuleState* s)
{
    return static_cast<std::int16_t>(
        fieldAt(kWord, rtTypedValueData(tvar(s, kWordTemplate)), field::word::stress_level));
}

bool setWords(RuleState* s, std::uint32_t f, SyncMark* a, SyncMark* b, std::uint32_t code)
{
    return pron::setEnumField(s, kWord, f, a, b, code) == kRuleSuccess;
}

std::int32_t caseOf(TokenNode* letter)
{
    static const std::int32_t upper = pron::valueCode("inp", "letcase", "upper");
    static const std::int32_t lower = pron::valueCode("inp", "letcase", "lower");
    if (!letter) return 0;
    const std::int32_t c = pron::fieldOf(kInp, letter, field::inp::letcase);
    return c == upper ? 2 : c == lower ? 1 : 0;
}

TokenNode* firstLetter(TokenNode* w) { return w ? pron::nextToken(pron::before(w), kInp) : nullptr; }

// 2 when every letter of the word is upper-case, 1 when one is lower-case, 0 when none has a case.
int wordCase(TokenNode* w)
{
    if (!w) return 0;
    int result = 0;
    SyncMark* end = pron::after(w);
    TokenNode* t = firstLetter(w);
    for (int guard = 0; t && guard < 256; ++guard) {
        const std::int32_t c = caseOf(t);
        if (c == 1) return 1;
        if (c == 2) result = 2;
        SyncMark* m = pron::after(t);
        if (pron::samePoint(m, end, kInp)) break;
        t = pron::nextToken(m, kInp);
    }
    return result;
}

bool actionTestHolds(FunctionWordTest test, SyncMark* a, SyncMark* b)
{
    TokenNode* w = pron::nextToken(a, kWord);
    switch (test) {
    case FunctionWordTest::apostrophe_letter: {
        SyncMark* m = nullptr;
        if (!lettersAt(b, letters::apostrophe, false, &m)) return false;
        TokenNode* next = pron::nextToken(m, kInp);
        return next && !pron::samePoint(m, pron::after(w), kInp) &&
            pron::fieldOf(kInp, next, field::inp::character_type) == kCharLetter;
    }
    case FunctionWordTest::none: return true;
    case FunctionWordTest::name_particle:
        return caseOf(firstLetter(w)) != 2 && caseOf(firstLetter(wordAfterInPhrase(w))) == 2;
    case FunctionWordTest::not_capitals:
        return !(wordCase(w) == 2 && (wordCase(wordBeforeInPhrase(w)) == 1 || wordCase(wordAfterInPhrase(w)) == 1));
    case FunctionWordTest::not_after_name: {
        TokenNode* prev = wordBeforeInPhrase(w);
        return !(prev && caseOf(firstLetter(prev)) == 2 && wordBeforeInPhrase(prev));
    }
    }
    return true;
}

// The phones of the "n't" at the end of a negative contraction's reading: n t, after a consonant with the
// schwa before them; 0 when the reading does not end so.
std::uint8_t negationLength(const Reading& r)
{
    if (r.length < 3 || r.phones[r.length - 2] != kPhoneN || r.phones[r.length - 1] != kPhoneT) return 0;
    return r.length >= 4 && r.phones[r.length - 3] == kPhoneSchwa ? 3 : 2;
}

// Classes found from the word before: "there" after a particle, a preposition or a verb of staying or moving
// is the adverb of place, a word of its own ("over there", "go there"), not the unstressed "there" of "there
// is"; "but" after all, nothing and their kind means "except" and is a preposition ("all but one", "nothing but
// trouble"), so no phrase break comes before it as before the conjunction; "as" with no word before it in its
// phrase is a conjunction.
constexpr const char* kBeforeThere[] = {"over", "out",    "in",   "up",    "down",  "from",  "back", "right",
                                        "near", "go",     "went", "gone",  "going", "goes",  "get",  "got",
                                        "stay", "stayed", "live", "lived", "sit",   "stand", "put"};
constexpr const char* kBeforeBut[] = {"all",     "nothing",   "anything", "everything", "none", "nobody",
                                      "anybody", "everybody", "everyone", "anyone",     "last", "next"};
struct ClassByWordBefore {
    const char* word;
    const char* const* before;  // null: no word before it in its phrase
    std::size_t count;
    const char* category;
    const char* subcat;
    bool stressed;  // the word takes the level every word starts with
};
constexpr ClassByWordBefore kClassByWordBefore[] = {
    {"there", kBeforeThere, std::size(kBeforeThere), "adv", "-", true},
    {"but", kBeforeBut, std::size(kBeforeBut), "prep", "-", false},
    // "as" opening its phrase begins a clause ("As we left, ..."), where elsewhere it compares ("as big as").
    {"as", nullptr, 0, "conj", "subord", false},
};

std::string lettersOf(RuleState* s, TokenNode* w)
{
    if (!w) return {};
    SpanView letters(s, pron::before(w), pron::after(w));
    return letters.valid() ? letters.text() : std::string();
}

// The class the word before gives word w, or null.
const ClassByWordBefore* classByWordBefore(RuleState* s, TokenNode* w)
{
    const std::string word = lettersOf(s, w);
    for (const ClassByWordBefore& c : kClassByWordBefore) {
        if (word != c.word) continue;
        TokenNode* previous = wordBeforeInPhrase(w);
        if (!c.before) {
            if (!previous) return &c;
            continue;
        }
        const std::string before = lettersOf(s, previous);
        for (std::size_t k = 0; k < c.count; ++k)
            if (before == c.before[k]) return &c;
    }
    return nullptr;
}

// "the" and "to" before a vowel sound: D i and t u ("the apple", "to eat"), where the table's weak reading is
// for a consonant. The next word's spelling decides, with the words whose first letter does not give their first
// sound: a u or eu read with y, o read with w, and an h that is not sounded.
struct BeforeVowelReading {
    const char* word;
    std::uint8_t phones[2];
};
constexpr BeforeVowelReading kBeforeVowel[] = {{"the", {30, 1}}, {"to", {20, 11}}};
constexpr const char* kConsonantSoundOpenings[] = {"uni", "use", "usu", "usa", "uti",  "ure",
                                                   "uro", "eu",  "ewe", "one", "once", "ouija"};
constexpr const char* kVowelSoundOpenings[] = {"hour", "honest", "honor", "honour", "heir", "herb"};

bool beginsWith(const std::string& text, const char* opening)
{
    return text.compare(0, std::char_traits<char>::length(opening), opening) == 0;
}

// The word after w begins with a vowel sound.
bool vowelSoundFollows(RuleState* s, TokenNode* w)
{
    TokenNode* next = wordAfterInPhrase(w);
    if (!next) return false;
    SpanView letters(s, pron::before(next), pron::after(next));
    if (!letters.valid() || letters.size() == 0) return false;
    const std::string& text = letters.text();
    for (const char* o : kVowelSoundOpenings)
        if (beginsWith(text, o)) return true;
    for (const char* o : kConsonantSoundOpenings)
        if (beginsWith(text, o)) return false;
    return std::string_view("aeiou").find(text[0]) != std::string_view::npos;
}

// The reading of [a, b] before a vowel sound, or null.
const std::uint8_t* beforeVowelReading(RuleState* s, SyncMark* a, SyncMark* b)
{
    SpanView span(s, a, b);
    if (!span.valid()) return nullptr;
    for (const BeforeVowelReading& r : kBeforeVowel)
        if (span.text() == r.word && vowelSoundFollows(s, pron::nextToken(a, kWord))) return r.phones;
    return nullptr;
}

}  // namespace

int lexicon_table_2(RuleState* state, RulePtr p1, RulePtr p2, RulePtr p3, RulePtr)
{
    return runRule(state, [=](RuleState* s) {
        rtSetStreamSet(s, 0, nullptr);
        SyncMark* a = markOf(p1);
        SyncMark* b = markOf(p2);
        SyncMark* z = markOf(p3);
        const int k = lookupTable(s, 2, a, b);
        if (k < 0 || !z) return int{kRuleFailed};
        int count = 0;
        const FunctionWord* table = functionWords(&count);
        if (k < 1 || k > count) return int{kRuleFailed};
        const FunctionWord& e = table[k - 1];
        if (!actionTestHolds(e.test, a, b)) return int{kRuleFailed};
        pointerValue(s, lpv::lookup_start) = a;
        pointerValue(s, lpv::lookup_end) = b;
        // A negative contraction: the host's phones up to the "n't", the negation's phones over it.
        SyncMark* host = b;
        const std::uint8_t negation =
            codeOf("contrac", e.contrac) == codeOf("contrac", "negat") ? negationLength(e.reading) : 0;
        if (negation == 0 || !lettersAt(b, Letters{kNegation, 3}, true, &host)) host = b;
        if (host == b) {
            const std::uint8_t* beforeVowel = beforeVowelReading(s, a, b);
            if (beforeVowel ? writePhones(s, a, b, beforeVowel, 2) != kRuleSuccess
                            : writePhones(s, a, b, e.reading.phones, e.reading.length) != kRuleSuccess)
                return int{kRuleFailed};
        } else {
            const std::uint8_t hostLength = static_cast<std::uint8_t>(e.reading.length - negation);
            if (writePhones(s, a, host, e.reading.phones, hostLength) != kRuleSuccess ||
                writePhones(s, host, b, e.reading.phones + hostLength, negation) != kRuleSuccess)
                return int{kRuleFailed};
        }
        // The word the action reads is written out for the later rules ("o'er" is "over").
        if (e.letters && writeLetters(s, a, b, e.letters) != kRuleSuccess) return int{kRuleFailed};
        // A word marked for stress or accent keeps its level, and so does one before the literal of
        // text_literal_pair; a word in quotes is a word spoken of, read at the default level of every word.
        TokenNode* w = pron::nextToken(a, kWord);
        const ClassByWordBefore* byBefore = classByWordBefore(s, w);
        const bool marked = w && pron::fieldOf(kWord, w, field::word::annot) != 0;
        if (!marked && text_literal_pair(s, p1, p3) != kRuleSuccess) {
            const std::int16_t level =
                (byBefore && byBefore->stressed) || text_literal_choice(s, p1, p3) == kRuleSuccess
                ? defaultStressLevel(s)
                : e.stressLevel;
            if (pron::setShortField(s, kWord, field::word::stress_level, a, z, level) != kRuleSuccess)
                return int{kRuleFailed};
        }
        if (!setWords(s, field::word::category, a, z, codeOf("category", byBefore ? byBefore->category : e.category)) ||
            !setWords(s, field::word::number, a, z, codeOf("number", e.number)))
            return int{kRuleFailed};
        const bool whole = pron::samePoint(b, z, kInp) || b == z;
        if (!whole ||
            !setWords(s, field::word::subcat, a, z, codeOf("subcat", byBefore ? byBefore->subcat : e.subcat)) ||
            !setWords(s, field::word::contrac, a, z, codeOf("contrac", e.contrac))) {
            TypedValue zero = pron::shortValueOf(0);
            wordclass_contraction_be(s, p1, p2, p3, &zero);
        }
        if (host != b) {
            if (putMorph(s, host, b, morph::suf, morph::pa::dict) != kRuleSuccess) return int{kRuleFailed};
            if (TokenNode* t = morphAfter(host)) pron::setField(kMorph, t, morph::field::type, morph::clitic);
        }
        return putMorph(s, a, host, morph::root, morph::pa::dict);
    });
}

// The stress the phrase rules left a table-2 word with decides its form: a word still weak (stress level
// below 0) inside its phrase keeps the weak reading ("at home"); one stressed, or last in its phrase ("at" read
// alone, "who is it for"), is rewritten with its strong reading.
void tts::program::lex::strongFunctionWord(RuleState* s, SyncMark* S, SyncMark* E)
{
    TokenNode* w = pron::nextToken(S, kWord);
    if (!w) return;
    const bool phraseEnd = pron::boundaryAt(pron::after(w), kWord, kIntonPhr) || markPasses(pron::after(w), kIntonPhr);
    if (pron::fieldOf(kWord, w, field::word::stress_level) < 0 && !phraseEnd) return;
    const int k = lookupTable(s, 2, S, E);
    int count = 0;
    const FunctionWord* table = functionWords(&count);
    if (k < 1 || k > count || table[k - 1].strong.length == 0) return;
    const Reading& r = table[k - 1].strong;
    writePhones(s, S, E, r.phones, r.length);
}
