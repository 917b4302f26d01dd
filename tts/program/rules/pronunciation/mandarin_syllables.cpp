// Mandarin syllabification: syllable tokens with their tone and stress name put over the romanised letters
// of each word (from the phones of a phonetic-input word), foreign words counted with the English rules, and
// the syllable count of each intonation phrase.
#include "pronunciation_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

namespace {

constexpr std::int32_t kForeignYes = 1;  // word.forgn yes
constexpr std::int32_t kLetterVowel = 1;  // inp.letter_type vowel
constexpr std::int32_t kCharDigit = 2;  // inp.character_type digit
constexpr std::int32_t kClassVowel = 1;  // phone.class vow
constexpr std::int32_t kClassConsonant = 2;  // phone.class con

bool isVowelLetter(TokenNode* t) { return t && fieldOf(kInp, t, field::inp::letter_type) == kLetterVowel; }
bool isDigit(TokenNode* t) { return t && fieldOf(kInp, t, field::inp::character_type) == kCharDigit; }
bool isInputLetter(TokenNode* t, int k) { return isLiteral(t, kInp, lit::i(k)); }

// The i-th (1-based) next inp token after m within the word (none past `end`).
TokenNode* letterAt(SyncMark* m, SyncMark* end, int count)
{
    TokenNode* t = nullptr;
    for (int k = 0; k < count; ++k) {
        if (!m || samePoint(m, end, kInp)) return nullptr;
        t = nextToken(m, kInp);
        if (!t) return nullptr;
        m = after(t);
    }
    return t;
}

// Moves q after the tokens matched by input literal k when they follow q within the word.
bool takeLiteral(SyncMark*& q, SyncMark* end, int k)
{
    SyncMark* e = nullptr;
    if (samePoint(q, end, kInp) || !literalAfter(q, kInp, lit::i(k), &e, kWord, true)) return false;
    q = e;
    return true;
}

bool takeLetter(SyncMark*& q, SyncMark* end, int k)
{
    TokenNode* t = letterAt(q, end, 1);
    if (!isInputLetter(t, k)) return false;
    q = after(t);
    return true;
}

// Rows 1-9 of the syllable extent: Q enters right after the syllable's first vowel letter.
SyncMark* pinyin_syllable_extent(SyncMark* q, SyncMark* end)
{
    TokenNode* previous = prevToken(q, kInp);
    auto was = [&](int k) { return isInputLetter(previous, k); };
    auto takeTwo = [&](int k1, int k2) {
        SyncMark* r = q;
        if (!takeLetter(r, end, k1) || !takeLetter(r, end, k2)) return false;
        q = r;
        return true;
    };
    if (was(1)) {
        if (!takeLetter(q, end, 3)) takeLetter(q, end, 4);
    } else if (was(5) && (takeLetter(q, end, 2) || takeTwo(5, 2))) {
    } else if (was(4)) {
        takeLetter(q, end, 5);
    } else if (was(2)) {
        takeLetter(q, end, 3);
    } else if (was(3)) {
        if (!takeLetter(q, end, 2) && !takeTwo(1, 4)) {
            if (!takeLetter(q, end, 1) && !takeLetter(q, end, 5)) takeLetter(q, end, 4);
        }
    } else if (was(5)) {
        if (!takeLiteral(q, end, 28)) {
            TokenNode* t = letterAt(q, end, 1);
            if (isVowelLetter(t)) q = after(t);
        }
    }
    // Row 7: a nasal coda n, optionally followed by g.
    if (takeLetter(q, end, 9)) takeLetter(q, end, 21);
    // Row 8: letters that are not vowels up to a digit, or up to the end of the word.
    for (SyncMark* r = q;;) {
        if (samePoint(r, end, kInp)) {
            q = end;
            break;
        }
        TokenNode* t = nextToken(r, kInp);
        if (!t || isVowelLetter(t)) break;
        r = after(t);
        if (isDigit(t)) {
            q = r;
            break;
        }
    }
    // Row 9: an r (erhua) not followed by a vowel letter.
    TokenNode* t = letterAt(q, end, 1);
    if (isInputLetter(t, 26) && !isVowelLetter(letterAt(after(t), end, 1))) q = after(t);
    return q;
}

// An erhua syllable "er" (optionally with tone 0) written right after a tone digit: its letters join the
// syllable before them as one r-coloured syllable, so it is not counted as a syllable of its own.
bool isErhuaSuffix(SyncMark* s0, SyncMark* q)
{
    TokenNode* e = nextToken(s0, kInp);
    if (!isInputLetter(e, 2) || !isDigit(prevToken(before(e), kInp))) return false;
    TokenNode* r = nextToken(after(e), kInp);
    if (!isInputLetter(r, 26)) return false;
    SyncMark* m = after(r);
    if (!samePoint(m, q, kInp)) {
        TokenNode* zero = nextToken(m, kInp);
        if (!isLiteral(zero, kInp, lit::d(0)) || !samePoint(after(zero), q, kInp)) return false;
    }
    return true;
}

int mandarin_syllable_put(RuleState* s, SyncMark* a, SyncMark* q)
{
    // The tone digit ends the letters, optionally followed by an erhua r.
    std::int16_t tone = 0;
    TokenNode* t = prevToken(q, kInp);
    if (isInputLetter(t, 26)) t = prevToken(before(t), kInp);
    for (int k = 1; k <= 4; ++k)
        if (isLiteral(t, kInp, lit::d(k))) tone = static_cast<std::int16_t>(k);
    return putSyllable(s, a, q, tone ? 1 : 0, tone);
}

void mandarin_letter_syllables(RuleState* s, SyncMark* start, SyncMark* end)
{
    SyncMark* r = overMarks(end, kInp);
    SyncMark* p = overMarks(start, kInp);
    while (p && p != r) {
        TokenNode* letter = tokenAfter(p, kInp);
        if (!letter) break;
        if (!isVowelLetter(letter)) {
            p = overMarks(after(letter), kInp);
            continue;
        }
        // The syllable starts at the nearest syllable boundary before the vowel, not before the word.
        SyncMark* a = p;
        while (a != start && !boundaryAt(a, kInp, kSyllable)) {
            TokenNode* b = prevToken(a, kInp);
            if (!b) break;
            a = before(b);
            if (samePoint(start, a, kInp)) a = start;
        }
        SyncMark* q = pinyin_syllable_extent(after(letter), end);
        const bool erhua = isErhuaSuffix(a, q);
        mandarin_syllable_put(s, a, q);
        if (!erhua)
            setShortVar(s, psv::phrase_syllable_count,
                        static_cast<std::int16_t>(getShortVar(s, psv::phrase_syllable_count) + 1));
        if (samePoint(q, end, kInp)) return;
        p = overMarks(q, kInp);
    }
}

// A phonetic-input word: one syllable per vowel phone with its coda, its tone and stress from the phone's
// stress value (tens digit the tone, units digit the stress).
void phonetic_word_syllables(RuleState* s, SyncMark* start, SyncMark* end)
{
    SyncMark* r = overMarks(end, kPhone);
    SyncMark* p = overMarks(start, kPhone);
    SyncMark* a = start;
    while (p && p != r) {
        TokenNode* v = tokenAfter(p, kPhone);
        if (!v) break;
        SyncMark* q = after(v);
        if (fieldOf(kPhone, v, field::phone::class_) != kClassVowel) {
            p = overMarks(q, kPhone);
            continue;
        }
        bool onlyConsonants = true;
        for (SyncMark* m = q; !samePoint(m, end, kPhone);) {
            TokenNode* c = nextToken(m, kPhone);
            if (!c) break;
            if (fieldOf(kPhone, c, field::phone::class_) != kClassConsonant) {
                onlyConsonants = false;
                break;
            }
            m = after(c);
        }
        if (onlyConsonants) {
            q = end;
        } else {
            for (int k : {17, 11, 16}) {
                TokenNode* c = nextToken(q, kPhone);
                if (!isLiteral(c, kPhone, lit::p(k))) continue;
                TokenNode* then = nextToken(after(c), kPhone);
                if (k == 16 || (then && fieldOf(kPhone, then, field::phone::class_) != kClassVowel)) {
                    q = after(c);
                    break;
                }
            }
        }
        std::int16_t stress = static_cast<std::int16_t>(fieldOf(kPhone, v, field::phone::stress));
        const std::int16_t tone = static_cast<std::int16_t>(stress / 10);
        stress = static_cast<std::int16_t>(stress - 10 * tone);
        if (stress == 0 && tone != 0) stress = 1;
        putSyllable(s, a, q, stress, tone);
        setShortVar(s, psv::phrase_syllable_count,
                    static_cast<std::int16_t>(getShortVar(s, psv::phrase_syllable_count) + 1));
        a = q;
        if (samePoint(q, end, kPhone)) break;
        p = overMarks(q, kPhone);
    }
}

// The word whose letters are the key of table 26 is rewritten in Mandarin letters and is no longer foreign.
bool mandarin_foreign_clear(RuleState* s, SyncMark* start, SyncMark* end)
{
    TypedValue a = pointerValueOf(start), b = pointerValueOf(end);
    rtSetWindow(s, &a, &b);
    if (rtLookupWindow(s, kForeignTable, nullptr, nullptr) != 0) return false;
    if (writeLiteral(s, kInp, start, end, lit::foreign_rewrite_12) != kRuleSuccess) return false;
    setEnumField(s, kWord, field::word::forgn, start, end, 0);
    return true;
}

}  // namespace

int mandarin_syllables(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* cwe = pointerValue(s, ppv::current_word_end);
        if (!cwe) return int{kRuleFailed};
        // E: the next intonation-phrase boundary; at least as far as the words pronounced next.
        SyncMark* e = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, cwe, kIntonPhr));
        TokenNode* w = nextToken(cwe, kWord);
        if (!e || e == cwe || samePoint(cwe, e, kWord) || (w && samePoint(after(w), e, kWord)))
            e = pointerValue(s, ppv::pronounce_to);
        SyncMark* f = overMarks(e, kWord);
        SyncMark* m = overMarks(pointerValue(s, ppv::syllabified_end), kWord);
        if (!m) m = overMarks(pointerValue(s, pv::text_start), kWord);
        while (m && f && m != f) {
            TokenNode* word = tokenAfter(m, kWord);
            if (!word) break;
            SyncMark* x = after(word);
            if (!tokenAfter(m, kPhone)) mandarin_foreign_clear(s, m, x);  // mandarin_foreign_check
            // foreign_word_flag
            const bool foreign = fieldOf(kWord, word, field::word::forgn) == kForeignYes;
            setShortVar(s, psv::foreign_word, foreign ? 1 : 0);
            if (foreign) {
                // foreign_syllable_count: the English rules count the foreign word's syllables; the phrase
                // count is kept apart from the variables they use.
                TypedValue a = pointerValueOf(m), b = pointerValueOf(x), n = shortValueOf(0);
                declareLocal(s, &a);
                declareLocal(s, &b);
                switchLanguage(s, true);
                letter_pattern_check(s, &a, &b, &n);
                switchLanguage(s, false);
                setShortVar(s, psv::phrase_syllable_count,
                            static_cast<std::int16_t>(getShortVar(s, psv::phrase_syllable_count) + n.half));
            } else if (fieldOf(kWord, word, field::word::category) == valueCode("word", "category", "spr")) {
                phonetic_word_syllables(s, m, x);
            } else {
                mandarin_letter_syllables(s, m, x);
            }
            if (SyncMark* px = markAt(x, kWord, kIntonPhr)) {
                if (TokenNode* phrase = prevToken(px, kIntonPhr)) {
                    setShortField(s, kIntonPhr, field::inton_phr::syll_num, before(phrase), px,
                                  getShortVar(s, psv::phrase_syllable_count));
                    setShortVar(s, psv::phrase_syllable_count, 0);
                }
            }
            m = overMarks(x, kWord);
        }
        setShortVar(s, psv::foreign_word, 0);
        pointerValue(s, ppv::syllabified_end) = e;
        return int{kRuleSuccess};
    });
}
