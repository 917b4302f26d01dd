// The Mandarin segment-duration rules: the duration of each onset and coda phone by the rule of its
// literal (27 phones), and the adjustments for question-final syllables, the syllable's name value and
// fricatives of neutral-tone syllables.
#include <iterator>

#include "mandarin_duration_context.h"

namespace tts::program::timing::zhdur {

namespace {

using std::int32_t;

// The dispatch order: rule k times the phone of literal kDispatch[k - 1].
constexpr int kDispatch[27] = {18, 19, 20, 21, 40, 41, 22, 23, 42, 43, 24, 44, 25, 26,
                               27, 29, 30, 31, 32, 33, 34, 35, 36, 28, 37, 38, 39};

// One phone position with its neighbours, filled by around() for a single rule call. The members
// count outward from the phone: before is directly to the left and before2 lies beyond it, so
// backward pair tests pass the nearer phone first.
struct Phone {
    RuleState* s;
    TokenNode* self;
    TokenNode* before;
    TokenNode* before2;
    TokenNode* after;
    TokenNode* after2;
    TokenNode* after3;
    SyncMark* start;
    SyncMark* end;
};

// The neighbours are taken from the phone stream without regard to syllable or word limits, so
// after may already belong to the next syllable. A rule that needs a neighbour from its own
// syllable has to test the boundary itself.
Phone around(RuleState* s)
{
    Phone p{};
    p.s = s;
    p.start = at(s, tpv::phone_start);
    p.end = at(s, tpv::phone_end);
    p.self = phoneAfter(s, p.start);
    p.before = phoneBefore(p.start);
    p.before2 = phonePrev(p.before);
    p.after = phoneAfter(s, p.end);
    p.after2 = phoneNext(s, p.after);
    p.after3 = phoneNext(s, p.after2);
    return p;
}

// Overwrites the stored value, so a rule may set a default first and replace it in a later branch;
// the last call wins.
void setSegment(RuleState* s, int32_t v) { setShortValue(s, tsv::segment_duration, v); }
void setPhoneDuration(RuleState* s, int32_t v) { setShortValue(s, tsv::phone_duration, v); }
// Reads back what was stored last, which lets a rule or a later adjustment scale the current
// duration instead of starting again.
int32_t segment(RuleState* s) { return S(s, tsv::segment_duration); }

// These four tests look for a boundary on one side of the phone. Some rules call exactly() on the
// same mark instead; the two are separate tests, so keep whichever a rule uses.
bool syllableFinal(const Phone& p) { return boundaryAfter(p.end, kSyllable); }
bool syllableInitial(const Phone& p) { return boundaryBefore(p.start, kSyllable); }
bool wordInitial(const Phone& p) { return boundaryBefore(p.start, kWord); }
bool phraseInitial(const Phone& p) { return boundaryBefore(p.start, kIntonPhr); }

// Pass t, then a syllable boundary comes at the position reached or after further phones.
bool syllableBoundaryFollows(RuleState* s, TokenNode* t)
{
    // The end of t itself counts, and the walk then goes on through later phones, unlike
    // syllableEndsAfter(t), which looks only directly behind t. The guard ends the walk after 64
    // phones, with false as the result.
    for (int guard = 0; t && guard < 64; ++guard) {
        if (syllableEndsAfter(t)) return true;
        t = phoneNext(s, t);
    }
    return false;
}

// Rule 22 bounds its moves by the syllable: a phone before the current one across a syllable boundary is
// out of reach.
TokenNode* withinSyllableBefore(TokenNode* t)
{
    // Null in gives null out, so calls can be nested to step back several phones without a check
    // between them.
    if (!t) return nullptr;
    return boundaryBefore(tokenPrevMark(t), kSyllable) ? nullptr : phonePrev(t);
}

// k counts from 1 and matches the order of kDispatch, not the literal: case 24 times literal 28,
// case 27 literal 39. Cases 1 to 10 set both segment_duration and phone_duration; from 11 on only
// segment_duration is written and phone_duration keeps its earlier value. Within a case the first
// branch that holds decides, so the order of the tests is part of the rule.
void rule(RuleState* s, int k)
{
    const Phone p = around(s);
    switch (k) {
    case 1:  // segment_rule_mandarin_01
        setSegment(s, 40);
        setPhoneDuration(s, isZh(p.after, 2) ? 10 : 6);
        break;
    case 2:  // segment_rule_mandarin_02
        setSegment(s, exactly(p.start, kWord) ? 60 : 25);
        setPhoneDuration(s, 5);
        break;
    case 3:  // segment_rule_mandarin_03
        setSegment(s, isZh(p.before, 35) ? 20 : 30);
        setPhoneDuration(s, 10);
        break;
    case 4:  // segment_rule_mandarin_04
        setSegment(s, 30);
        setPhoneDuration(s, 10);
        // Literal 26 counts only inside the same syllable, and then phone_duration (20) exceeds
        // the segment (10). The default 30 survives only at a word start not preceded by literal
        // 35; elsewhere in the word it becomes 20.
        if (!syllableFinal(p) && isZh(p.after, 26)) {
            setPhoneDuration(s, 20);
            setSegment(s, 10);
        } else if (isZh(p.before, 35)) {
            setSegment(s, 10);
        } else if (!wordInitial(p)) {
            setSegment(s, 20);
        }
        break;
    case 5:  // segment_rule_mandarin_05
        setSegment(s, isZh(p.before, 4) ? 40 : 13);
        setPhoneDuration(s, 10);
        break;
    case 6:  // segment_rule_mandarin_06
        setSegment(s, 25);
        setPhoneDuration(s, 10);
        break;
    case 7:  // segment_rule_mandarin_07
        setSegment(s, 40);
        setPhoneDuration(s, 14);
        break;
    case 8:  // segment_rule_mandarin_08
        setSegment(s, 50);
        setPhoneDuration(s, 15);
        {
            // The word start may be a different mark from the phone's start though both lie in one
            // cluster, hence the second comparison. The 50 set above stays only at a word start in
            // a syllable whose name value is 1; a missing word_start mark also leads to 20.
            SyncMark* ws = at(s, tpv::word_start);
            const bool atWordStart = ws && (ws == p.start || inClusterForward(ws, p.start));
            if (!(atWordStart && syllableName(s) == 1)) setSegment(s, 20);
        }
        break;
    case 9:  // segment_rule_mandarin_09
        setSegment(s, 25);
        setPhoneDuration(s, 33);
        break;
    case 10:  // segment_rule_mandarin_10
        setSegment(s, phraseInitial(p) ? 25 : 20);
        setPhoneDuration(s, phraseInitial(p) ? 20 : 10);
        break;
    case 11: setSegment(s, phraseInitial(p) ? 90 : 70); break;  // segment_rule_mandarin_11
    case 12: setSegment(s, 100); break;  // segment_rule_mandarin_12
    case 13:  // segment_rule_mandarin_13
        // The left neighbour is tested first because literal 6 on the right means different
        // things: 25 after literal 20, but 80 otherwise.
        if (isZh(p.before, 20))
            setSegment(s, isZh(p.after, 6) ? 25 : 45);
        else if (isZh(p.after, 39) || isZh(p.after, 6))
            setSegment(s, 80);
        else
            setSegment(s, 90);
        break;
    case 14: setSegment(s, 15); break;  // segment_rule_mandarin_14
    case 15: {  // segment_rule_mandarin_15
        // The three-phone pattern comes before the plain test for literal 40, so after 40 it gives
        // 50 even where the next test would choose 70 for a following 7.
        if (isZhTriple(p.after, p.after2, p.after3, 6))
            setSegment(s, isZh(p.before, 40) ? 50 : 80);
        else if (isZh(p.before, 40))
            setSegment(s, isZh(p.after, 7) ? 70 : 50);
        else if (isZh(p.after, 13) && syllableEndsAfter(p.after))
            setSegment(s, 90);
        else if (isZh(p.after, 7) && syllableEndsAfter(p.after))
            setSegment(s, 100);
        else
            setSegment(s, 90);
        break;
    }
    case 16: setSegment(s, 20); break;  // segment_rule_mandarin_16
    case 17: {  // segment_rule_mandarin_17
        // This default stands only when the phone before is not literal 42; after 42 every branch
        // replaces it, with values from 40 to 60.
        setSegment(s, 100);
        if (isZh(p.before, 42)) {
            if (isZhPair(p.after, p.after2, 31) && isNasal(p.after3))
                setSegment(s, 50);
            else if ((isZh(p.after, 3) || isZh(p.after, 8)) && isNasal(p.after2))
                setSegment(s, 50);
            else if (isZh(p.after, 38) && isVowel(p.after2) && isNasal(p.after3))
                setSegment(s, 40);
            else if (isZh(p.after, 1))
                setSegment(s, syllableEndsAfter(p.after) ? 60 : 40);
            else
                setSegment(s, 45);
        } else if (isZhPair(p.after, p.after2, 32)) {
            // Same value as the default, but taking this branch keeps the shortening tests below
            // from being tried.
            setSegment(s, 100);
        } else if (isZhPair(p.after, p.after2, 13)) {
            setSegment(s, 70);
        } else if (isZh(p.after, 3) && (isZh(p.after2, 35) || isZh(p.after2, 34))) {
            setSegment(s, wordInitial(p) ? 100 : 80);
        } else if (isZh(p.after, 37) && syllableEndsAfter(p.after)) {
            setSegment(s, 105);
        } else if (isZh(p.after, 38) && syllableBoundaryFollows(s, p.after)) {
            setSegment(s, 70);
        }
        break;
    }
    case 18: setSegment(s, isZh(p.after, 5) ? 20 : 25); break;  // segment_rule_mandarin_18
    case 19: setSegment(s, isZh(p.after, 15) ? 90 : 60); break;  // segment_rule_mandarin_19
    case 20: {  // segment_rule_mandarin_20
        // Backward, nearest first: the pair's first phone is the one directly before.
        const bool both = isZhPair(p.before, p.before2, 33) && isZhPair(p.after, p.after2, 34);
        // The factor 108/100 is applied in integers: 25 becomes 27, and 1 stays 1 because 108 /
        // 100 truncates.
        setSegment(s, (both ? 1 : 25) * 108 / 100);
        break;
    }
    case 21: {  // segment_rule_mandarin_21
        // The values in this chain are not final, since the line after the chain scales whichever
        // one was stored.
        setSegment(s, 30);
        if (S(s, tsv::single_syllable_phrase) == 1) {
            setSegment(s, syllableFinal(p) && (isZh(p.before, 1) || isZh(p.before, 3)) ? 80 : 40);
        } else if (voiceField(s, ttv::voice_setting, field::klatt::vocal_tract) == 1 && syllableInitial(p)) {
            // Depends on the voice: with a vocal_tract setting of 1, a syllable-initial phone
            // stops here and none of the context tests below apply.
            setSegment(s, 25);
        } else if (isZh(p.after, 28) && syllableEndsAfter(p.after)) {
            setSegment(s, 5);
        } else if (isFricative(p.after) || (isStop(p.after) && isFricative(p.after2))) {
            setSegment(s, 40);
        } else if (exactly(p.start, kIntonPhr)) {
            // At an exact phrase start the same following context gives 25 rather than the 20 of
            // the next branch, so this test has to come first.
            setSegment(s, syllableFinal(p) && isZh(p.after, 39) && syllableBoundaryFollows(s, p.after) ? 25 : 40);
        } else if (syllableFinal(p) && isZh(p.after, 39) && syllableBoundaryFollows(s, p.after)) {
            setSegment(s, 20);
        } else if (isVowel(p.before) && isNasal(p.before2)) {
            // Placed ahead of the tests for literals 6, 10 and 1, so such a vowel gives 45 when a
            // nasal precedes it, not 25, 50 or 60.
            setSegment(s, 45);
        } else if (isZh(p.before, 6)) {
            setSegment(s, 25);
        } else if (isZh(p.before, 10)) {
            setSegment(s, 50);
        } else if (isZh(p.before, 1)) {
            setSegment(s, 60);
        }
        // Runs once for every branch, the default included: 30 becomes 32, 40 becomes 43, 80
        // becomes 86, and 5 stays 5, with fractions dropped.
        setSegment(s, segment(s) * 108 / 100);
        break;
    }
    case 22: {  // segment_rule_mandarin_22
        setSegment(s, 50);
        // Neighbours across a syllable boundary are replaced by null here, so this rule must use
        // b1, b2 and a1 rather than p.before, p.before2 and p.after. Otherwise a phone of the
        // adjoining syllable could select a duration.
        TokenNode* b1 = boundaryBefore(p.start, kSyllable) ? nullptr : p.before;
        TokenNode* b2 = withinSyllableBefore(b1);
        TokenNode* a1 = boundaryAfter(p.end, kSyllable) ? nullptr : p.after;
        // A closing literal 28 in the same syllable overrides all tests on the left side. Further
        // down, the branch for literal 5 steps back a third phone, to find a fricative separated
        // from the vowel by a glide.
        if (isZh(a1, 28) && syllableEndsAfter(a1))
            setSegment(s, isZh(b1, 3) ? 45 : 25);
        else if (isZhPair(b1, b2, 35))
            setSegment(s, 35);
        else if (isZh(b1, 10))
            setSegment(s, isFricative(b2) && isZh(b2, 27) ? 30 : 40);
        else if (isZh(b1, 11) || isZh(b1, 4))
            setSegment(s, 60);
        else if (isZh(b1, 3))
            setSegment(s, isFricative(b2) ? 30 : 60);
        else if (isZh(b1, 5) &&
                 ((fieldIs(b2, pf::class_, pc::glide) && isFricative(withinSyllableBefore(b2))) || isFricative(b2)))
            setSegment(s, 30);
        break;
    }
    case 23:  // segment_rule_mandarin_23
        if (isZh(p.after, 37) || isZh(p.after, 1))
            setSegment(s, 50);
        else if (isZh(p.after, 38) || isZh(p.after, 39))
            setSegment(s, 25);
        else
            setSegment(s, 30);
        break;
    case 24:  // segment_rule_mandarin_24
        setSegment(s, 25);
        // Tested before the right-hand neighbours, because at a syllable end p.after belongs to
        // the next syllable and must not lengthen this phone.
        if (exactly(p.end, kSyllable))
            setSegment(s, 5);
        else if (isZh(p.after, 13) || isZh(p.after, 11))
            setSegment(s, 20);
        else if (isZh(p.after, 6))
            setSegment(s, 45);
        break;
    case 25:  // segment_rule_mandarin_25
        setSegment(s, 25);
        // A following literal 4 is tested before the syllable start, giving 70 there and 40
        // elsewhere. The later tests for a following 6 and a preceding 2 or 38 are reached only
        // away from an exact syllable start.
        if (isZh(p.after, 4))
            setSegment(s, exactly(p.start, kSyllable) ? 70 : 40);
        else if (exactly(p.start, kSyllable))
            setSegment(s, isZh(p.after, 1) && syllableEndsAfter(p.after) ? 5 : 40);
        else if (isZh(p.after, 6))
            setSegment(s, 35);
        else if (isZh(p.before, 2) || isZh(p.before, 38))
            setSegment(s, 20);
        break;
    case 26:  // segment_rule_mandarin_26
        setSegment(s, 40);
        // Away from the syllable start the default drops from 40 to 32. Either value lasts only if
        // no branch below holds, since those store fixed numbers instead of scaling.
        if (!exactly(p.start, kSyllable)) setSegment(s, segment(s) * 16 / 20);
        if (syllableInitial(p) && isZh(p.after, 5))
            setSegment(s, 30);
        else if (isZh(p.after, 3))
            setSegment(s, 30);
        else if (isZh(p.after, 2) || isZh(p.after, 1))
            setSegment(s, 10);
        else if (isZh(p.before, 1))
            setSegment(s, 10);
        else if ((isZh(p.before, 30) || isZh(p.before, 31)) && isVowel(p.after))
            setSegment(s, 1);
        else if (!syllableInitial(p) && fieldIs(p.before, pf::class_, pc::con) && isVowel(p.after))
            setSegment(s, 13);
        break;
    case 27:  // segment_rule_mandarin_27
        setSegment(s, 30);
        if (isZh(p.after, 15) || isZh(p.after, 14)) {
            setSegment(s, isZh(p.before, 27) || isZh(p.before, 25) ? 1 : 20);
        } else if (isZh(p.after, 9)) {
            if (isZh(p.before, 27))
                setSegment(s, 20);
            else if (isZh(p.before, 22) || isZh(p.before, 23) || exactly(p.start, kSyllable))
                setSegment(s, 30);
            else if (isZh(p.before, 36))
                setSegment(s, 20);
            else
                setSegment(s, 40);
        } else if (isZh(p.before, 29) && isZh(p.after, 6)) {
            // Repeats the default on purpose of order: without this branch, the sequence would
            // fall through to the next one and get 20 inside a syllable.
            setSegment(s, 30);
        } else if (!exactly(p.start, kSyllable)) {
            setSegment(s, 20);
        }
        break;
    default: break;
    }
}

}  // namespace

// Gives the case number that segmentRule expects: literal 28 sits at index 23 of kDispatch and
// yields 24. A phone that matches no entry yields 0, which falls to the default case and leaves
// both durations as they were.
int segmentRuleOf(TokenNode* phone)
{
    for (std::size_t k = 0; k < std::size(kDispatch); ++k)
        if (isZh(phone, kDispatch[k])) return static_cast<int>(k) + 1;
    return 0;
}

// Has to run before the adjustments below. They multiply the stored segment duration, while rules
// 1 to 27 each overwrite it, which would discard any earlier scaling.
void segmentRule(RuleState* s, int k) { rule(s, k); }

void segment_question_final_mandarin(RuleState* s)
{
    // Both conditions must hold, otherwise the duration is unchanged. The phone itself is not
    // examined, so the factor applies to whichever phone's duration is currently stored.
    if (S(s, psv::phrase_final_syllable) != 1 || S(s, psv::phrase_contour) != contour_question) return;
    // Tone 3 gets half as much again, other tones a fifth more; a stored 25 becomes 37 or 30.
    setSegment(s, tone(s) == 3 ? segment(s) * 15 / 10 : segment(s) * 12 / 10);
}

void segment_syllable_name_mandarin(RuleState* s)
{
    const Phone p = around(s);
    const int32_t name = syllableName(s);
    // Coda nasals have their own, stronger factors, and the return keeps the general 18/20 below
    // from being applied on top. A stored 64 becomes 48, 51 or 54 for name 0, 3 or 2; name 1
    // leaves it alone.
    if (isNasal(p.self) && syllableFinal(p)) {
        if (name == 0)
            setSegment(s, segment(s) * 15 / 20);
        else if (name == 3)
            setSegment(s, segment(s) * 16 / 20);
        else if (name == 2)
            setSegment(s, segment(s) * 17 / 20);
        return;
    }
    // Stops keep their duration whatever the name value. Other phones, including nasals that do
    // not end the syllable, go on to the common factor, so 50 becomes 45.
    if (isStop(p.self)) return;
    if (name == 0 || name == 3 || name == 2) setSegment(s, segment(s) * 18 / 20);
}

void segment_fricative_neutral_mandarin(RuleState* s)
{
    const Phone p = around(s);
    if (!isFricative(p.self) || !fieldIs(p.after, pf::place_of_artic, pc::high) || tone(s) != 0) return;
    // This onset and vowel pair is exempt and must return before the general factor in the else
    // branch, which would otherwise lengthen it.
    if (isZh(p.self, 27) && syllableInitial(p) && isZh(p.after, 13)) return;
    // Literal 24 before 7 is stretched by 1.8 instead of 1.3: the 70 from rule 11 becomes 126,
    // where the general factor would give 91.
    if (isZh(p.self, 24) && syllableInitial(p) && isZh(p.after, 7))
        setSegment(s, segment(s) * 36 / 20);
    else
        setSegment(s, segment(s) * 26 / 20);
}

}  // namespace tts::program::timing::zhdur
