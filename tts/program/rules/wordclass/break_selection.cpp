// Break selection: an open phrase divided before the words of the strongest break priorities that leave
// enough words (English) or syllables (Mandarin) on both sides; every part but the last is closed.
#include <cstdlib>

#include "tts/program/rule_authoring.h"
#include "phrase_rules.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::wordclass;
using namespace tts::program::text;
using namespace tts::runtime;

namespace {

// The cast to a signed 16-bit value keeps a negative stored priority negative, so that level can
// take its magnitude.
std::int16_t field16(TokenNode* w, std::uint32_t f) { return static_cast<std::int16_t>(tokenField(kWord, w, f)); }
// Drops the sign: stored priorities -3 and 3 both give level 3. A null word gives 0, which matches
// no pass of the level loop in phrase_break_count, since that loop starts at 1.
int level(TokenNode* w) { return w ? std::abs(field16(w, field::word::brk_priority)) : 0; }

// A run of letters of the given letter type counted as one syllable each.
int vowelGroups(RuleState* s, SyncMark* a, SyncMark* b)
{
    // A group is counted on the step from a non-vowel to a vowel. Consonant, vowel, vowel,
    // consonant, vowel gives 2; a separator or a digit between two vowels also ends the run.
    int groups = 0;
    bool inVowels = false;
    for (SyncMark* m = a; !coincide(s, m, b, kInp);) {
        TokenNode* t = inpAfter(s, m);
        if (!t) break;
        const bool vowel = isLetter(t) && letterType(t) == kLetterVowel;
        if (vowel && !inVowels) ++groups;
        inVowels = vowel;
        m = tokenNextMark(t);
    }
    return groups;
}

// Counts one syllable for each digit token between the marks and passes over the rest; used for
// words that are not marked foreign.
int digits(RuleState* s, SyncMark* a, SyncMark* b)
{
    int n = 0;
    for (SyncMark* m = a; !coincide(s, m, b, kInp);) {
        TokenNode* t = inpAfter(s, m);
        if (!t) break;
        if (isDigit(t)) ++n;
        m = tokenNextMark(t);
    }
    return n;
}

}  // namespace

// Fills the sylls field of the words between the marks and, if asked, stores their sum.
// word_span_count reads the field without computing it, so in Mandarin this has to run over a
// phrase before its spans are measured. A null total means that the caller wants just the fields
// filled.
int word_syllable_count(RuleState* state, RulePtr from, RulePtr to, RulePtr total)
{
    return runRule(state, [from, to, total](RuleState* s) {
        WordRun words;
        wordsBetween(s, markOf(from), markOf(to), &words);
        std::int32_t sum = 0;
        const std::int32_t yes = valueCode(kWord, field::word::forgn, "yes");
        for (int i = 0; i < words.n; ++i) {
            TokenNode* w = words.w[i];
            // Zero stands for "not counted yet". A word with neither digits nor vowels stays at
            // zero and is counted again on the next call.
            std::int32_t n = field16(w, field::word::sylls);
            if (n == 0) {
                // A foreign word goes straight to vowel groups. Another word is counted by its
                // digits first, and by vowel groups if it has none, so one digit beside two vowel
                // groups gives 1, not 3.
                const bool foreign = tokenField(kWord, w, field::word::forgn) == yes;
                if (!foreign) n = digits(s, tokenPrevMark(w), tokenNextMark(w));
                if (n == 0 || foreign) n = vowelGroups(s, tokenPrevMark(w), tokenNextMark(w));
                setTokenField(kWord, w, field::word::sylls, n);
            }
            sum += n;
        }
        // The sum is capped at the largest 16-bit value; a wrapped, negative count would fail the
        // minimum tests for a long phrase.
        if (total) rtStoreConst(s, total, static_cast<std::int16_t>(sum > 32767 ? 32767 : sum));
        return int{kRuleSuccess};
    });
}

// Adds up stored counts; a word that word_syllable_count has not reached yet contributes 0 and
// makes the span look shorter.
int word_span_count(RuleState* state, SyncMark* from, SyncMark* to, std::int16_t* total)
{
    WordRun words;
    wordsBetween(state, overMarks(state, from, kWord), overMarks(state, to, kWord), &words);
    std::int32_t sum = 0;
    for (int i = 0; i < words.n; ++i) sum += field16(words.w[i], field::word::sylls);
    *total = static_cast<std::int16_t>(sum > 32767 ? 32767 : sum);
    return kRuleSuccess;
}

// The unit depends on mandarin(state) at the moment of the call, the same test that
// phrase_level_limits uses, so a count and the limit it is compared with agree on syllables or
// words.
int phrase_count_span(RuleState* state, SyncMark* from, SyncMark* to, std::int16_t* count)
{
    if (mandarin(state)) return word_span_count(state, from, to, count);
    TypedValue a{kTypePointer, 0, {}}, b{kTypePointer, 0, {}}, n{kTypeShort, 0, {}};
    a.value.pointer = from;
    b.value.pointer = to;
    word_pair_rule(state, &a, &b, &n);
    *count = n.half;
    return kRuleSuccess;
}

int wordctx_mandarin_g(RuleState*, std::int16_t level, std::int16_t* before, std::int16_t* after)
{
    // Syllables before and after a break of levels 2 to 7; level 8 keeps those of level 7.
    static const std::int16_t kLimits[8][2] = {{1, 0}, {1, 0}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 5}, {7, 5}};
    // Both bounds are settled before the table is indexed: a level above 7 uses row 7 (level 9
    // gives 7 and 5), while a level below 2, negative ones included, fails.
    const int k = level > 7 ? 7 : level;
    if (k < 2) return kRuleFailed;
    *before = kLimits[k][0];
    *after = kLimits[k][1];
    return kRuleSuccess;
}

// The weaker the level, the more material it needs on both sides. At level 1 the zero for the
// right side makes phrase_break_count skip that test altogether. In English, level 3 needs 4
// before and 5 after, and level 4 or higher needs 6 and 6.
int phrase_level_limits(RuleState* state, std::int16_t level, std::int16_t* before, std::int16_t* after)
{
    if (level <= 1) {
        *before = 1;
        *after = 0;
        return kRuleSuccess;
    }
    if (mandarin(state)) return wordctx_mandarin_g(state, level, before, after);
    if (level == 2) {
        *before = getShort(state, psv::break_min_before);
        *after = getShort(state, psv::break_min_after);
    } else if (level == 3) {
        *before = 4;
        *after = 5;
    } else {
        *before = 6;
        *after = 6;
    }
    return kRuleSuccess;
}

int phrase_break_tones(RuleState* state, RulePtr partStart, RulePtr breakPosition)
{
    return runRule(state, [partStart, breakPosition](RuleState* s) {
        // Has to stay alive to the end of the lambda, because the language tests below depend on
        // it.
        const EnglishForForeign asEnglish(s, markOf(partStart), markOf(breakPosition));
        if (english(s)) setTemplateValue(s, field::inton_phr::bound_tone, "hb");
        phrase_tone_code_apply(s, partStart);
        // The word after the break carries the level; in Mandarin level 7 takes the clause pause
        // in place of the current break pause.
        if (mandarin(s) && level(wordAfter(s, markOf(breakPosition))) == 7)
            copyShort(s, psv::break_pause, psv::pause_clause);
        return int{kRuleSuccess};
    });
}

// Closes the part from P to the word end before Q; its pause goes over the separator between the words.
int phrase_break_insert(RuleState* state, RulePtr partStart, RulePtr breakPosition)
{
    return runRule(state, [partStart, breakPosition](RuleState* s) {
        SyncMark* q = markOf(breakPosition);
        SyncMark* last = backOverMarks(q, kWord);
        // Both ends of the separator must be marks of the phrase stream before the insertion. The
        // break mark is usually linked already by phrase_break_count, hence the test before
        // linking.
        for (SyncMark* m : {last, q})
            if (m && !markPasses(m, kIntonPhr)) rtLinkMarkIntoStream(s, m, kIntonPhr);
        phrase_break_tones(s, partStart, breakPosition);
        Locals<1> l(s);
        l[0]->value.pointer = last;
        return phrase_insert(s, partStart, l[0], l[0], breakPosition);
    });
}

// Works in two stages. The first links a phrase mark at each accepted break, from level 1 upwards,
// so stronger breaks claim their places first; the second walks the phrase from its start and
// closes the parts so marked. Keeping the stages apart lets later candidates be measured against
// the marks accepted before them.
int phrase_break_count(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd, std::int16_t highest)
{
    return runRule(state, [phraseStart, phraseEnd, highest](RuleState* s) {
        // Romanized English is divided by the English levels and word counts.
        const EnglishForForeign asEnglish(s, markOf(phraseStart), markOf(phraseEnd));
        if (mandarin(s)) word_syllable_count(s, phraseStart, phraseEnd, nullptr);
        const std::int16_t top =
            highest > getShort(s, psv::max_break_level) ? getShort(s, psv::max_break_level) : highest;
        WordRun words;
        wordsBetween(s, markOf(phraseStart), markOf(phraseEnd), &words);
        int breaks = 0;
        bool done = false;
        for (std::int16_t lv = 1; lv <= top && !done; ++lv) {
            std::int16_t before = 0, after = 0;
            // A level without limits is skipped, not treated as the end of the search.
            if (phrase_level_limits(s, lv, &before, &after) != kRuleSuccess) continue;
            for (int i = 0; i < words.n && !done; ++i) {
                TokenNode* w = words.w[i];
                if (level(w) != lv) continue;
                // In English a word right after one of an equal or stronger level is passed over.
                // With levels 2 and 3 on neighbouring words, the second is skipped at level 3 even
                // if the first was refused for lack of room.
                if (english(s) && i > 0 && level(words.w[i - 1]) != 0 && level(words.w[i - 1]) <= lv) continue;
                SyncMark* start = tokenPrevMark(w);
                if (markPasses(start, kIntonPhr)) continue;  // already starts a part
                // Measured from the nearest phrase mark on the left, which may be a break accepted
                // a moment ago. If an English phrase was just divided before its sixth word, a
                // level-3 candidate at the eighth has 2 words before it, not 7, and is refused.
                auto* b = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, start, kIntonPhr));
                std::int16_t n = 0;
                phrase_count_span(s, b, start, &n);
                if (n < before) continue;
                if (after != 0) {
                    auto* a = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, start, kIntonPhr));
                    phrase_count_span(s, start, a, &n);
                    if (n < after) continue;
                }
                rtLinkMarkIntoStream(s, start, kIntonPhr);
                ++breaks;
                // Mandarin: after the level-1 breaks, one more break at most.
                if (mandarin(s) && lv >= 2) done = true;
            }
        }
        SyncMark* p = markOf(phraseStart);
        SyncMark* end = markOf(phraseEnd);
        Locals<2> l(s);
        // The counter ends the walk once the accepted breaks have been closed, which leaves the
        // last part open.
        while (p && p != end && breaks > 0) {
            void* node = markForward(p, kIntonPhr);
            if (!node) break;
            if (!nodeIsMark(node)) {
                p = tokenNextMark(asToken(node));
                continue;
            }
            SyncMark* q = asMark(node);
            WordRun part;
            wordsBetween(s, p, q, &part);
            // An empty part, or a mark at the phrase end, closes nothing and does not use up a
            // break.
            if (part.n > 0 && !coincide(s, q, end, kWord)) {
                l[0]->value.pointer = p;
                l[1]->value.pointer = q;
                phrase_break_insert(s, l[0], l[1]);
                --breaks;
            }
            p = q;
        }
        // The caller's start moves to the beginning of the last, still open part; with no breaks
        // it keeps its position.
        store(s, phraseStart, p);
        return int{kRuleSuccess};
    });
}

int phrase_break_select(RuleState* state, RulePtr phraseStart, RulePtr phraseEnd)
{
    return runRule(state, [phraseStart, phraseEnd](RuleState* s) {
        if (getShort(s, psv::pp_flag) == 0) return int{kRuleFailed};
        TypedValue highest{kTypeShort, 0, {}};
        // The priorities have to be assigned first: the division reads them from the words and
        // uses the highest one as its upper level. If none is found the phrase stays whole, and
        // the rule still succeeds.
        if (phrase_break_priority(s, phraseStart, phraseEnd, &highest) == kRuleSuccess)
            phrase_break_count(s, phraseStart, phraseEnd, highest.half);
        word_context_shared(s);
        return int{kRuleSuccess};
    });
}
