// The English nucleus duration: its base from the vowel class and the nucleus shape (with the time-base
// tokens of a glide or liquid that ends it), the ratios of ordinary and of lengthened (pre-pausal) words, and
// the final adjustment every English syllable gets.
#include <cstring>

#include "english_duration_context.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing::endur {

namespace {

using std::int32_t;

constexpr int32_t kGhost = 1;  // diaph_ghost: a flap standing for /d/ or /t/

SyncMark* ns(RuleState* s) { return at(s, tpv::nucleus_start); }
SyncMark* ne(RuleState* s) { return at(s, tpv::nucleus_end); }
int32_t wordStress(RuleState* s) { return S(s, tsv::word_stress_level); }
int32_t sylName(RuleState* s) { return S(s, esv::syllable_name); }

// A position of the word stream among the positions the cursor moves over from m in one direction, m itself
// not counted (the word stream bounds the moves of nucleus_adjust_english).
bool wordMarkOnWay(SyncMark* m, bool forward)
{
    // The walk starts at the neighbour of m, so a caller that must also rule out m itself tests it
    // separately, as secondInWord does in nucleus_adjust_english.
    for (SyncMark* x = forward ? nextMarkInCluster(m, kPhone) : prevMarkInCluster(m, kPhone); x;
         x = forward ? nextMarkInCluster(x, kPhone) : prevMarkInCluster(x, kPhone))
        if (markPasses(x, kWord)) return true;
    return false;
}

// Two more syllables follow in the word: from syllable_end on the syllable stream, no word boundary, pass a
// syllable, no word boundary, pass a syllable.
bool twoMoreSyllables(RuleState* s)
{
    SyncMark* m = at(s, tpv::syllable_end);
    for (int k = 0; k < 2; ++k) {
        // The boundary test comes before each syllable is taken and not after the second one, so
        // the second syllable may be the last of the word.
        if (!m || boundary(m, kWord)) return false;
        TokenNode* syl = nextToken(s, m, kSyllable);
        if (!syl) return false;
        m = tokenNextMark(syl);
    }
    return true;
}

// The first n letters of the current word spell text (letters compared case-folded).
bool wordSpells(RuleState* s, const char* text)
{
    SyncMark* m = at(s, tpv::word_start);
    for (const char* c = text; *c; ++c) {
        TokenNode* t = nextToken(s, m, kInp);
        // The cast keeps the table index non-negative on platforms where char is signed.
        if (!t || tokenField(kInp, t, field::name) != kHostToInp[static_cast<unsigned char>(*c)]) return false;
        m = tokenNextMark(t);
    }
    return true;
}

// ---- Plain scaling

void nucleus_voiced_coda_english(RuleState* s)
{
    TokenNode* next = nucleusNext(s);
    TokenNode* last = nucleusLast(s);
    // isConsonant is false without a phone, so phoneField is reached only with a real one. A flap
    // passes even when it is not marked voiced.
    if (!(isConsonant(next) && (isVoiced(next) || phoneField(next, pf::diaph_ghost) == kGhost))) return;
    if (wordStress(s) < 0 && isEn(last, 5)) return;
    // In a syllable that is not the word's last, these nuclei take 12/10 at once, whatever the
    // position of the consonant.
    if (S(s, esv::last_syllable) == 0 && (named(last, "e") || isLow(last) || !isVowel(last))) {
        ratio(s, 12, 10);
        return;
    }
    // No syllable boundary at nucleus_end means the consonant closes this syllable. The larger
    // ratios, up to 15/10, belong to this case; a consonant that opens the next syllable gives
    // 12/10 at most, further down.
    if (!boundary(ne(s), kSyllable)) {
        if (sylName(s) != 1) {
            ratio(s, 13, 10);
            return;
        }
        TokenNode* first = phonePrev(last);
        // The backward test holds when the phone before the last one begins at nucleus_start, so
        // the pair must fill the whole nucleus.
        if (wordStress(s) <= 0 && isEnPair(last, first, 1) && first && inClusterBackward(tokenPrevMark(first), ns(s))) {
            ratio(s, 12, 10);
            return;
        }
        TokenNode* afterNasal = isNasal(next) ? phoneNext(s, next) : nullptr;
        // A nasal followed in the same word by a voiceless consonant lengthens less: 12/10 or
        // 13/10 instead of the 14/10 or 15/10 below.
        if (isNasal(next) && !boundary(tokenNextMark(next), kWord) && isConsonant(afterNasal) &&
            !isVoiced(afterNasal)) {
            ratio(s, isTense(last) ? 13 : 12, 10);
            return;
        }
        if (isEn(last, 5) && isNasal(next)) {
            ratio(s, 14, 10);
            return;
        }
        ratio(s, 15, 10);
        return;
    }
    // The consonant belongs to the next syllable. A syllable made of one phone with stress 1,
    // neither tense nor low, gets 12/10, and everything else 11/10.
    TokenNode* only = phoneAfter(s, at(s, tpv::syllable_start));
    const bool alone = only && inClusterForward(tokenNextMark(only), at(s, tpv::syllable_end));
    if (stressOf(only) == 1 && !isTense(only) && !isLow(only) && alone)
        ratio(s, 12, 10);
    else
        ratio(s, 11, 10);
}

// Runs after nucleus_voiced_coda_english and multiplies its result, so both can count: 100 becomes
// 110 with 11/10 there, then 154 with 14/10 here. The first matching test decides, and a final
// phone that matches none leaves the duration alone.
void nucleus_word_final_english(RuleState* s)
{
    if (!samePhonePoint(s, ne(s), at(s, tpv::word_end))) return;
    TokenNode* last = nucleusLast(s);
    if (isTense(last)) {
        if (stressOf(last) == 0 || (stressOf(last) == 2 && named(last, "o")))
            ratio(s, 12, 10);
        else
            ratio(s, 14, 10);
        return;
    }
    if (isGlideClass(last) || named(last, "R")) {
        ratio(s, 15, 10);
        return;
    }
    // What is left here with stress and no vowel class is a nucleus closed by another
    // sonorant-like phone, since glides and R were taken above.
    if (stressOf(last) != 0 && !isVowel(last)) {
        ratio(s, 14, 10);
        return;
    }
    if (isEn(last, 13)) ratio(s, 12, 10);
}

// ---- Lengthened words

bool nucleus_lengthening_final_english(RuleState* s)
{
    // This is the only false return. Past it every path returns true, so the last syllable of a
    // lengthened word never reaches nucleus_lengthening_stressed_english.
    if (S(s, esv::last_syllable) == 0) return false;
    TokenNode* vowel = nucleusVowel(s);
    TokenNode* last = nucleusLast(s);
    TokenNode* next = nucleusNext(s);
    const int phones = nucleusPhones(s);
    // The hold on the l changes the Ms tokens that nucleus_base_english has already put down, not
    // nucleus_duration. duration_scale_finish gives the vowel what the tokens leave over: with a
    // nucleus of 150 and an l of 50, the vowel gets 100 if the span holds nothing else.
    if (sylName(s) == 0) {
        if (phones == 2)
            ratio(s, 12, 10);
        else if ((isVoiced(next) && (isStop(next) || isFricative(next))) || isNasal(next))
            ratio(s, 16, 10);
        else
            ratio(s, 14, 10);
        // The final l of the nucleus is held to 50 ms.
        if (isEn(last, 17) && phonePrev(last)) stretchMs(s, tokenPrevMark(last), ne(s), 50);
        return true;
    }
    // Only two kinds of weak word are settled here, both with 17/10; the others go on through the
    // tests below.
    if (wordStress(s) < 0) {
        if (!boundary(ne(s), kWord)) {
            ratio(s, 17, 10);
            return true;
        }
        if (phones == 1 && isEn(vowel, 14)) {
            ratio(s, 17, 10);
            return true;
        }
    }
    // With no phone the answer is false, so a nucleus with nothing after it is not treated as
    // standing before a voiceless consonant.
    const auto voiceless = [](TokenNode* t) { return isConsonant(t) && !isVoiced(t); };
    // A nasal before a voiceless consonant counts like the voiceless consonant itself. These
    // ratios stay below the 20/10 to 25/10 that open contexts can reach, so this test has to come
    // first.
    if (voiceless(next) || (isNasal(next) && voiceless(phoneNext(s, next)))) {
        ratio(s, phones == 1 && !isTense(vowel) && !isLow(vowel) ? 18 : 16, 10);
        return true;
    }
    if ((isEn(last, 17) || isEn(last, 18)) && (phones == 2 || phones == 3)) {
        // The word ends at the nucleus or after one voiced, non-sonorant consonant.
        const bool wordEnds = boundary(ne(s), kWord) ||
            (next && isVoiced(next) && !isSonorant(next) && boundary(tokenNextMark(next), kWord));
        if (phones == 2 && isEn(last, 17) && wordEnds) {
            ratio(s, isLow(vowel) && phoneField(vowel, pf::backness) != pc::front ? 20 : 19, 10);
            return true;
        }
        TokenNode* prev = phonePrev(last);
        const bool strong = isEn(last, 18) && ((stressOf(prev) == 1 && isTense(prev)) || isLow(prev));
        ratio(s, strong ? 18 : 17, 10);
        return true;
    }
    // Short vowel classes take the largest ratios: a base of 75 becomes 187 with 25/10, the half
    // being cut off.
    if (!isTense(vowel) && !isLow(vowel)) {
        ratio(s, sylName(s) == 1 ? 25 : 22, 10);
        return true;
    }
    if (sylName(s) != 2) {
        ratio(s, 20, 10);
        return true;
    }
    // The vowel is tense or low by now, so the 17/10 falls to a single low vowel that is not
    // tense.
    ratio(s, phones == 1 && !isTense(vowel) ? 17 : 19, 10);
    return true;
}

// False for any syllable_name other than 1, which leaves the caller's 11/10 to apply.
bool nucleus_lengthening_stressed_english(RuleState* s)
{
    if (sylName(s) != 1) return false;
    TokenNode* vowel = nucleusVowel(s);
    TokenNode* last = nucleusLast(s);
    TokenNode* next = nucleusNext(s);
    const int phones = nucleusPhones(s);
    if (phones == 1 && !isTense(vowel) && phoneField(vowel, pf::backness) != pc::cent && !isLow(vowel)) {
        ratio(s, twoMoreSyllables(s) ? 13 : 14, 10);
        return true;
    }
    TokenNode* second = phones >= 2 ? phoneNext(s, vowel) : nullptr;
    if (isEn(second, 17) || isEn(second, 18) || isEn(second, 16)) {
        // With stress 1 and two more syllables the duration stays as it is, yet the result is
        // true, so that the caller does not add its 11/10.
        if (!(stressOf(vowel) == 1 && twoMoreSyllables(s))) ratio(s, 12, 10);
        return true;
    }
    if (isEn(last, 15)) {
        ratio(s, next && isVoiced(next) ? 14 : 11, 10);
        return true;
    }
    if (phones == 1 && isLow(vowel) && next && !isVoiced(next)) {
        ratio(s, 12, 10);
        return true;
    }
    // Tested before the 11/10 case below, so a tense mid vowel keeps 12/10 even with two more
    // syllables to come.
    if (isMid(last) && isTense(last)) {
        ratio(s, 12, 10);
        return true;
    }
    if ((isTense(last) || isLow(last)) && twoMoreSyllables(s)) {
        ratio(s, 11, 10);
        return true;
    }
    ratio(s, phones == 3 ? 12 : 14, 10);
    return true;
}

}  // namespace

// Has to run before the scaling procedures, because they multiply nucleus_duration in place. The
// value set is the whole nucleus; a closing glide or liquid gets its own share as an Ms token, and
// duration_scale_finish later gives the vowel the remainder.
void nucleus_base_english(RuleState* s)
{
    SyncMark* start = ns(s);
    SyncMark* end = ne(s);
    if (!start || !end) return;
    TokenNode* vowel = phoneAfter(s, start);
    TokenNode* last = phoneBefore(end);
    int32_t tail = 0;
    SyncMark* tailStart = nullptr;
    const auto set = [s](int32_t d) { setLongValue(s, tlv::nucleus_duration, d); };
    // Backward from the last phone: the phone before p, and whether passing it reaches nucleus_start.
    const auto reachesStart = [start](TokenNode* p) { return p && inClusterBackward(tokenPrevMark(p), start); };

    // The tests run from specific to general and the first match wins, so phones 7 and 8 take 70
    // before the vowel height is looked at.
    if (isVowel(vowel) && inClusterForward(tokenNextMark(vowel), end)) {
        // A single vowel.
        if (isEn(vowel, 8) || isEn(vowel, 7))
            set(70);
        else if (!isTense(vowel) && isHigh(vowel))
            set(75);
        else if (!isTense(vowel) && isMid(vowel))
            set(85);
        else if ((isTense(vowel) && isHigh(vowel)) || (named(vowel, "R") && stressOf(vowel) == 0))
            set(100);
        else if (isTense(vowel) && isMid(vowel))
            set(120);
        else if (isLow(vowel))
            set(130);
        else if (isEn(vowel, 19) || isEn(vowel, 20))
            set(!boundary(end, kWord) && isEn(phoneAfter(s, end), 19) ? 40 : 100);
    } else if (isGlideManner(last) && reachesStart(phonePrev(last))) {
        // Vowel + glide.
        tailStart = tokenPrevMark(last);
        // The tail is part of the total: 140 with a tail of 20 leaves 120 for the vowel before
        // scaling, and 130 with 10 leaves the same.
        const bool w = isEn(last, 16);
        set(w ? 140 : 130);
        tail = w ? 20 : 10;
    } else if (last && prevMarkInCluster(tokenPrevMark(last), kPhone) &&
               reachesStart(phonePrev(phoneBefore(prevMarkInCluster(tokenPrevMark(last), kPhone))))) {
        // Three phones, the last two with at least two positions between them.
        tailStart = tokenPrevMark(last);
        // The middle phone ends at the earlier of the coinciding positions and the last phone
        // starts at the later one, so the slot between them gets no token here. Of the 180, 10 go
        // to the middle phone and 40 to the last, which leaves 130.
        SyncMark* middleEnd = prevMarkInCluster(tailStart, kPhone);
        SyncMark* middleStart = tokenPrevMark(phoneBefore(middleEnd));
        set(180);
        duration_ms_insert(s, 10, middleStart, middleEnd, ms_kind_segment);
        tail = 40;
    } else if (isEn(last, 17)) {
        // The liquid's 40 is fixed while the total follows the vowel: 165 leaves 125 for phone 5,
        // and 125 leaves 85 for phones 2 and 11.
        tailStart = tokenPrevMark(last);
        tail = 40;
        if (isEn(vowel, 2) || isEn(vowel, 11))
            set(125);
        else if (isEn(vowel, 6) || isEn(vowel, 8) || isEn(vowel, 7) || isEn(vowel, 4))
            set(130);
        else if (isEn(vowel, 5))
            set(165);
        else if (isEn(vowel, 3) || isEn(vowel, 13))
            set(160);
        else
            set(150);
    } else if (isEn(last, 18)) {
        tailStart = tokenPrevMark(last);
        tail = 30;
        if (isEn(vowel, 3) || isEn(vowel, 4))
            set(160);
        else if (isEn(vowel, 10) || isEn(vowel, 11))
            set(130);
        else
            set(140);
    }
    // A single vowel has no tail and gets its token only in duration_scale_finish. The insertion
    // applies the stress lengthening and the stretch, so a tail of 40 can become 48;
    // duration_scale_finish treats the total the same way.
    if (tail != 0) duration_ms_insert(s, tail, tailStart, end, ms_kind_segment);
}

// The result tells the driver whether scaling is finished; false passes the syllable on to
// nucleus_scaling_lengthened_english.
bool nucleus_scaling_plain_english(RuleState* s)
{
    if (S(s, esv::lengthened_word) == 1) return false;
    // The false here adds no second ratio to an ordinary word, since the lengthened rules return
    // at once when lengthened_word is 0. It also keeps the 75/100 below from applying.
    if (sylName(s) == 0 && wordStress(s) < 0) {
        TokenNode* next = nucleusNext(s);
        if ((isConsonant(next) && isVoiced(next)) || named(next, "F") || boundary(ne(s), kWord)) ratio(s, 12, 10);
        return false;
    }
    nucleus_voiced_coda_english(s);
    nucleus_word_final_english(s);
    // Each ratio truncates, so their order matters: 75 with 11/10 gives 82, and 75/100 of that
    // gives 61.
    if (wordStress(s) < 0) ratio(s, 75, 100);
    return true;
}

bool nucleus_scaling_lengthened_english(RuleState* s)
{
    if (S(s, esv::lengthened_word) == 0) return false;
    // The last syllable is settled by the first call and syllable_name 1 by the second. Whatever
    // neither accepts gets 11/10.
    if (nucleus_lengthening_final_english(s)) return true;
    if (nucleus_lengthening_stressed_english(s)) return true;
    ratio(s, 11, 10);
    return true;
}

// Runs after either kind of scaling. At most one ratio of the first chain applies, then the onset
// and word stress ratios multiply on top: 100 goes to 110, to 99 after an asp onset, and to 89 at
// word stress 0.
void nucleus_adjust_english(RuleState* s)
{
    TokenNode* vowel = nucleusVowel(s);
    TokenNode* last = nucleusLast(s);
    // The moves are bounded by the word stream: the next phone counts only within the word.
    TokenNode* next = wordMarkOnWay(ne(s), true) ? nullptr : nucleusNext(s);
    const int phones = nucleusPhones(s);
    // A two-phone nucleus whose second phone lies in the next word does not match.
    const bool secondInWord =
        phones == 2 && vowel && !wordMarkOnWay(tokenNextMark(vowel), true) && !markPasses(tokenNextMark(vowel), kWord);
    // True when the next syllable of the same word is named syl_value_b and yet another syllable
    // follows it within the word.
    const auto nextSyllableListed = [s]() {
        SyncMark* m = at(s, tpv::syllable_end);
        if (!m || boundary(m, kWord)) return false;
        TokenNode* syl = nextToken(s, m, kSyllable);
        if (!syl || tokenField(kSyllable, syl, field::name) != syl_value_b) return false;
        SyncMark* after = tokenNextMark(syl);
        return !boundary(after, kWord) && nextToken(s, after, kSyllable) != nullptr;
    };
    if (sylName(s) == 1 && !boundary(ne(s), kSyllable) && isFricative(next) && isVoiced(next)) {
        ratio(s, 11, 10);
    } else if (stressOf(vowel) == 2 && secondInWord) {
        ratio(s, 9, 10);
    } else if (isLow(last) && stressOf(last) == 0 && nextSyllableListed()) {
        ratio(s, 9, 10);
    } else if ((stressOf(last) == 1 || isEn(last, 14)) && (isVowel(next) || isGlideClass(next)) &&
               stressOf(next) == 0) {
        // Stress 0 can get here only through the test for phone 14, as the other alternative
        // requires stress 1.
        if (stressOf(last) == 0 && named(last, "R"))
            ratio(s, 11, 10);
        else if (isHigh(last) && isTense(last))
            ratio(s, 11, 10);
        else if (!isHigh(vowel) && secondInWord && isEn(last, 18))
            ratio(s, 11, 10);
        else
            ratio(s, 12, 10);
    }
    SyncMark* start = ns(s);
    TokenNode* onset = start && !wordMarkOnWay(start, false) ? phoneBefore(start) : nullptr;
    if (fieldIs(onset, pf::transition, pc::asp)) ratio(s, 9, 10);
    if (wordStress(s) > 0) return;
    // The fixed 85 replaces every ratio applied so far, and the return keeps the weak-word ratio
    // below from shortening it again. The stretch in duration_scale_finish still applies to it.
    if (isEn(last, 8) && wordSpells(s, kWordLitA)) {
        setLongValue(s, tlv::nucleus_duration, 85);
        return;
    }
    if (wordStress(s) == 0)
        ratio(s, 9, 10);
    else
        ratio(s, isEn(last, 5) ? 8 : 9, 10);
}

}  // namespace tts::program::timing::endur
