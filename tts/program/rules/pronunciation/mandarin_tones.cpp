// Mandarin tone rules: the stress of a word and the names of its syllables from a stress pattern, the pitch
// contour of every syllable from its tone, its neighbours and its word (tone sandhi), the contour pair of the
// listed two-syllable words, and the split of a contour number into its pitch levels.
#include "pronunciation_rules.h"
#include "tts/program/rule_authoring.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::pron;
using namespace tts::runtime;

namespace {

constexpr std::int32_t kQuestionType = 3;  // inton_phr.type "?"

std::int32_t category(const char* name) { return valueCode("word", "category", name); }
std::int32_t subcat(const char* name) { return valueCode("word", "subcat", name); }
bool isCategory(TokenNode* w, const char* name)
{
    // A missing word belongs to no category, so the rules can test the neighbours of a word at the
    // edge of the text without a check of their own.
    return w && fieldOf(kWord, w, field::word::category) == category(name);
}
bool isSubcat(TokenNode* w, const char* name) { return w && fieldOf(kWord, w, field::word::subcat) == subcat(name); }
template<typename... N> bool categoryIn(TokenNode* w, N... names) { return (isCategory(w, names) || ...); }

// A missing syllable reads as -1, which keeps it apart from tone 0: in the tone rules a first
// syllable then fits none of the branches on the previous tone.
std::int16_t toneOf(TokenNode* syl) { return syl ? static_cast<std::int16_t>(fieldOf(kSyllable, syl, 1)) : -1; }

// The intonation-phrase mark at the run of marks at m, looked up over the syllable and inp streams.
SyncMark* phraseMarkAt(SyncMark* m)
{
    if (SyncMark* x = markAt(m, kSyllable, kIntonPhr)) return x;
    return markAt(m, kInp, kIntonPhr);
}
bool wordBoundaryAt(SyncMark* m) { return markAt(m, kSyllable, kWord) || markAt(m, kInp, kWord); }

// The syllables from a to b, at most `max` (more are not counted).
int syllablesBetween(SyncMark* a, SyncMark* b, TokenNode** out = nullptr, int max = 16)
{
    // The count stops at max, so out needs room for max entries. Callers that ask for an exact
    // count pass one more than it: with max 2, a result of 1 means a single syllable.
    int n = 0;
    SyncMark* limit = overMarks(b, kSyllable);
    for (SyncMark* m = overMarks(a, kSyllable); m && m != limit && n < max;) {
        TokenNode* syl = tokenAfter(m, kSyllable);
        if (!syl) break;
        if (out) out[n] = syl;
        ++n;
        m = overMarks(after(syl), kSyllable);
    }
    return n;
}

// The letters of the syllable from a end with literal k (read backward from b).
bool syllableEndsWith(SyncMark* b, int k) { return literalBefore(b, kInp, k); }

void setF0(RuleState* s, TokenNode* syl, std::int16_t v)
{
    setShortField(s, kSyllable, field::syllable::f0level, before(syl), after(syl), v);
}

void splitDigits(std::int16_t n, std::int16_t& first, std::int16_t& middle, std::int16_t& last)
{
    // 324 splits into 3, 2 and 4. A number below 100 leaves middle as it was: 35 gives first 3 and
    // last 5, and 5 gives first 0 and last 5.
    if (n > 99) {
        first = static_cast<std::int16_t>(n / 100);
        middle = static_cast<std::int16_t>((n - 100 * first) / 10);
        last = static_cast<std::int16_t>(n - 10 * (10 * first + middle));
    } else if (n >= 10) {
        first = static_cast<std::int16_t>(n / 10);
        last = static_cast<std::int16_t>(n - 10 * first);
    } else {
        first = 0;
        last = n;
    }
}

// The default stress patterns by syllable count (digits from the first syllable; 1 the strongest), and the
// patterns of verb-object and other object compounds.
std::int32_t defaultPattern(int n)
{
    // Indexed by the syllable count: three syllables give 231, so the first has 2, the second 3
    // and the last 1. A count outside 1 to 8 gives 0, no pattern.
    static const std::int32_t kPatterns[] = {0, 1, 31, 231, 2321, 23231, 232321, 2323231, 23232321};
    return n >= 1 && n <= 8 ? kPatterns[n] : 0;
}
std::int32_t objectPattern(int n, std::int32_t otherwise)
{
    // The stress falls on the front here: 10 for two syllables, against 31 by default. Counts
    // outside 2 to 5 keep the pattern passed in.
    static const std::int32_t kPatterns[] = {0, 0, 10, 120, 1220, 12120};
    return n >= 2 && n <= 5 ? kPatterns[n] : otherwise;
}

}  // namespace

int number_split_digits(RuleState* state, RulePtr n, RulePtr first, RulePtr middle, RulePtr last)
{
    // The outputs are worked on as copies that start from their present values, because the split
    // does not set the middle digit of a number below 100. They are copied back on success, so a
    // failed rule leaves the arguments alone.
    std::int16_t f = first ? first->half : 0, m = middle ? middle->half : 0, l = last ? last->half : 0;
    const int r = runRule(state, [&](RuleState*) {
        splitDigits(n ? n->half : 0, f, m, l);
        return int{kRuleSuccess};
    });
    if (r == kRuleSuccess) {
        if (first) first->half = f;
        if (middle) middle->half = m;
        if (last) last->half = l;
    }
    return r;
}

int mandarin_word_tones(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        // The word is the one that ends at the end mark; without one there is nothing to do, and
        // that counts as success.
        TokenNode* word = prevToken(b, kWord);
        if (!word) return int{kRuleSuccess};
        TokenNode* syls[16];
        const int n = syllablesBetween(a, b, syls);
        std::int32_t pattern = fieldOf(kWord, word, field::word::str_patten);
        const bool phraseEnd = phraseMarkAt(b) != nullptr;
        // A pattern stored on the word goes ahead of the defaults. Without one, a last syllable of
        // tone 0 also keeps the pattern at 0, and the adjustments for "be" and "par" in this block
        // are then skipped.
        if (pattern == 0 && n > 0 && toneOf(syls[n - 1]) != 0) {
            pattern = defaultPattern(n);
            for (const char* sub : {"objc", "aobjc", "bobjc", "vobjc", "nobjc"})
                if (isSubcat(word, sub)) pattern = objectPattern(n, pattern);
            if (isSubcat(word, "be") && !phraseEnd) setShortField(s, kSyllable, 0, before(syls[n - 1]), b, 0);
            if (isCategory(word, "par")) setShortField(s, kSyllable, 0, a, b, 0);
        }
        rtStoreConst(s, lvar(s, lv::stress_pattern), 0);
        // The pattern travels to syllable_phone_scan in this variable, since the call itself
        // passes just the two marks; it must be set first.
        longValue(s, lv::stress_pattern) = pattern;
        TypedValue from = pointerValueOf(a), to = pointerValueOf(b);
        declareLocal(s, &from);
        declareLocal(s, &to);
        syllable_phone_scan(s, &from, &to);

        // The word's stress level: the first row that holds.
        TokenNode* previousWord = prevToken(a, kWord);
        TokenNode* nextWord = nextToken(b, kWord);
        // Level 2 stays when no row holds. The order of the rows matters: an adverb before a "de"
        // word gets 3 from the second row, though the later adverb row would give 1.
        std::int16_t level = 2;
        bool write = true;
        if (isSubcat(previousWord, "be") || isSubcat(nextWord, "dee"))
            level = 3;
        else if (categoryIn(word, "noun", "verb", "adj", "adv") && isSubcat(nextWord, "de"))
            level = 3;
        else if (isCategory(word, "aux") && isCategory(nextWord, "verb"))
            level = 1;
        else if (isCategory(word, "par"))
            level = 0;
        else if (isCategory(word, "conj") && !literalAfter(a, kInp, lit::conjunction_5))
            level = 0;
        else if (isCategory(word, "pro")) {
            // A pronoun right after a phrase mark has its stress level left as it is, not set to
            // 2.
            if (phraseMarkAt(a))
                write = false;
            else
                level = 1;
        } else if (categoryIn(word, "quant", "prep", "tense", "adv"))
            level = 1;
        else if (isSubcat(word, "be") && !phraseEnd)
            level = 1;
        if (write) setShortField(s, kWord, field::word::stress_level, a, b, level);

        // Syllables before the listed following word, and those of a rewritten number.
        if (nextWord && literalAfter(overMarks(before(nextWord), kInp), kInp, lit::next_word_5)) {
            for (int k = 0; k < n; ++k)
                if (syllableEndsWith(after(syls[k]), lit::syllable_final_5))
                    setShortField(s, kSyllable, 0, before(syls[k]), after(syls[k]), 3);
        }
        // In a rewritten number a syllable with the listed ending loses its stress, and a last
        // syllable of tone 1 is raised to 2. The second write comes later, so it stands when both
        // fall on the same syllable.
        if (getShortVar(s, psv::mandarin_rewrite_seen) == 1) {
            for (int k = 0; k < n; ++k) {
                if (!syllableEndsWith(after(syls[k]), lit::syllable_final_8)) continue;
                setShortField(s, kSyllable, 0, before(syls[k]), after(syls[k]), 0);
                if (toneOf(syls[n - 1]) == 1) setShortField(s, kSyllable, 0, before(syls[n - 1]), b, 2);
            }
        }
        return int{kRuleSuccess};
    });
}

int mandarin_tone_rules(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        SyncMark* limit = overMarks(b, kSyllable);
        // The current syllable is kept in the rule state rather than in a local. The walk must go
        // from left to right, because the contour stored for one syllable is read back for the
        // next.
        pointerValue(s, ppv::syllable_start) = overMarks(a, kSyllable);
        std::int16_t first = 0, middle = 0, last = 0;
        TokenNode* word = nextToken(a, kWord);
        TokenNode* nextWord = nextToken(b, kWord);
        while (pointerValue(s, ppv::syllable_start) != limit) {
            SyncMark* ss = pointerValue(s, ppv::syllable_start);
            TokenNode* syl = tokenAfter(ss, kSyllable);
            if (!syl) break;
            SyncMark* se = after(syl);
            pointerValue(s, ppv::syllable_end) = se;
            TokenNode* previous = prevToken(ss, kSyllable);
            TokenNode* next = nextToken(se, kSyllable);
            // The last digit of the previous contour is the pitch level it ends on: 53 ends on 3.
            // For a first syllable, last is still 0.
            if (previous) {
                const auto contour = static_cast<std::int16_t>(fieldOf(kSyllable, previous, 2));
                splitDigits(contour, first, middle, last);
                // A syllable without a contour (an English word's) reads as the level its tone stands for.
                if (contour == 0 && toneOf(previous) == 1) last = 5;
            }
            const std::int16_t previousTone = toneOf(previous), nextTone = toneOf(next);
            const bool wordStart = wordBoundaryAt(ss), wordEnd = wordBoundaryAt(se);
            SyncMark* phraseMark = phraseMarkAt(se);
            TokenNode* phrase = phraseMark ? prevToken(phraseMark, kIntonPhr) : nullptr;
            const bool question = phrase && fieldOf(kIntonPhr, phrase, field::inton_phr::type) == kQuestionType;
            // Zero means that no row gave a contour, and the field is then not written.
            std::int16_t f0 = 0;
            // A neutral syllable carries on from the pitch before it. Where no particle or
            // question row holds, three of them after a tone 1 at 55 get 53, then 31 because that
            // ended on 3, then 10 because that ended on 1.
            switch (toneOf(syl)) {
            case 0:
                if (literalAfter(ss, kInp, lit::particle_3) && isCategory(word, "par"))
                    f0 = 35;
                else if (isSubcat(word, "de") && previousTone == 3)
                    f0 = 33;
                else if (literalAfter(ss, kInp, lit::particle_2) && isCategory(word, "par"))
                    f0 = 203;
                else if ((literalAfter(ss, kPhone, lit::question_phones_1) ||
                          literalAfter(ss, kPhone, lit::question_phones_2)) &&
                         question)
                    f0 = 1;
                else if (previousTone == 1)
                    f0 = last == 5 ? 53 : last == 4 ? 42 : 0;
                else if (previousTone == 2)
                    f0 = 31;
                else if (previousTone == 3)
                    f0 = nextTone == 0 ? 32 : 31;
                else if (previousTone == 4)
                    f0 = 30;
                else if (previousTone == 0)
                    f0 = last == 3 ? 31 : last == 2 ? 21 : 10;
                break;
            case 1:
                // A high tone is lowered to 44 at a word start after tone 3 or 4, and a following
                // tone 1 keeps that level: tones 4 1 1 with a word start at the first 1 give 44
                // 44, not 44 55.
                if (wordStart && (previousTone == 4 || previousTone == 3))
                    f0 = 44;
                else if (previousTone == 1)
                    f0 = last == 4 ? 44 : 55;
                else
                    f0 = 55;
                break;
            // The rise starts higher, 24 rather than 14, when another tone 2 precedes it in the
            // same word.
            case 2: f0 = !wordStart && previousTone == 2 ? 24 : 14; break;
            case 3: {
                TokenNode* three[16];
                // These tests run from the widest setting to the narrowest: a structure of one
                // syllable, the end of a phrase, a run of three, then the next syllable. A
                // syllable at a phrase end therefore does not reach the tests for a following tone
                // 3.
                if (syllablesBetween(pointerValue(s, ppv::structure_begin), pointerValue(s, ppv::structure_end),
                                     nullptr, 2) == 1) {
                    f0 = 312;
                } else if (phraseMark) {
                    f0 = question ? 324 : 321;
                } else if (syllablesBetween(a, b, three) == 3 && toneOf(three[0]) == 3 && toneOf(three[1]) == 3 &&
                           toneOf(three[2]) == 3) {
                    // A verb spanning exactly the middle syllable makes the first a phrase end of its own.
                    TokenNode* middleWord = nextToken(before(three[1]), kWord);
                    const bool verbInMiddle = middleWord && isCategory(middleWord, "verb") &&
                        samePoint(before(middleWord), before(three[1]), kWord) &&
                        samePoint(after(three[1]), after(middleWord), kSyllable);
                    // The three contours are set together, 35 35 321, or 321 35 321 around a
                    // middle verb. The same values are set again when the walk reaches the other
                    // syllables of the run.
                    setF0(s, three[0], verbInMiddle ? 321 : 35);
                    setF0(s, three[1], 35);
                    setF0(s, three[2], 321);
                    // The value just stored is read back so that the common write after the switch
                    // repeats it instead of replacing it.
                    f0 = static_cast<std::int16_t>(fieldOf(kSyllable, syl, 2));
                } else if (!wordEnd && nextTone == 3) {
                    f0 = 24;
                } else if (wordEnd && nextTone == 3) {
                    // Two tone 3 syllables across a word boundary join when the classes of the two
                    // words fit: an adverb before a verb gives 35. A noun before a verb does not
                    // fit unless the noun is of subcategory "human", and it keeps 312.
                    const bool pair = ((categoryIn(word, "adv") || isSubcat(word, "human")) &&
                                       categoryIn(nextWord, "verb", "nv", "adv", "adj")) ||
                        ((categoryIn(word, "noun", "adj") || isSubcat(word, "refer")) &&
                         categoryIn(nextWord, "noun", "quant")) ||
                        isCategory(nextWord, "conj") ||
                        (categoryIn(word, "verb", "nv", "adj") &&
                         (isSubcat(nextWord, "human") || categoryIn(nextWord, "noun", "adj", "verb", "nv")));
                    f0 = pair ? 35 : 312;
                } else {
                    f0 = 312;
                }
                break;
            }
            case 4:
                f0 = 50;
                // The fall goes fully down to 51 before another tone 4, or before tone 1 or 2 in
                // the same word. At a word end before tone 2 it stays at 50, unless the next row
                // applies.
                if (nextTone == 4 || (!wordEnd && (nextTone == 2 || nextTone == 1))) f0 = 51;
                if (!wordStart && previousTone == 4 && next) f0 = 51;
                break;
            default: break;
            }
            if (f0 != 0) setShortField(s, kSyllable, field::syllable::f0level, ss, se, f0);
            // The step skips the run of marks, as the limit above does, so the two can meet and
            // end the loop.
            pointerValue(s, ppv::syllable_start) = overMarks(se, kSyllable);
        }
        return int{kRuleSuccess};
    });
}

int mandarin_tone_last(RuleState* state, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* a = markOf(start);
        SyncMark* b = markOf(end);
        // This rule reports success when it does not apply as well, so its result does not tell
        // whether the contours were changed.
        if (isCategory(nextToken(a, kWord), "Num")) return int{kRuleSuccess};
        TokenNode* syls[3];
        // Asking for up to three syllables tells a word of exactly two from a longer one. The
        // count is tested first, so syls[1] is read when it has been filled.
        if (syllablesBetween(a, b, syls, 3) != 2 || toneOf(syls[1]) != 0) return int{kRuleSuccess};
        TypedValue x = pointerValueOf(a), y = pointerValueOf(b);
        rtSetWindow(s, &x, &y);
        if (rtWindowInWordList(s, kInp, kToneLastList) != 0) return int{kRuleSuccess};
        // Replaces the contours already stored for the pair, so it has to run after
        // mandarin_tone_rules; in the other order that rule would write over 113 and 21.
        setF0(s, syls[0], 113);
        setF0(s, syls[1], 21);
        return int{kRuleSuccess};
    });
}
