// The English target rules' shared sub-rules: a consonant's F2 and F3 by its base F2 (1000, 1450, 1500,
// 1650, 1700 Hz) moved at the start by the previous phone and at the end by the next, the liquid- and
// glide-like targets (low F3, low F2 with high F3, low F1 and F2, high F2), and the breathy voice's
// aspiration and tilt.
#include <cstring>

#include "english_rules.h"

namespace tts::program::timing {

namespace {

using E = EnPhones;
using std::int32_t;

// Either argument may be the marker kNone or kHold instead of a frequency, which is why later
// steps test a start with fS before shifting it.
void starts(RuleState* s, int32_t f2, int32_t f3)
{
    fStart(s, 2, f2);
    fStart(s, 3, f3);
}

void ends(RuleState* s, int32_t f2, int32_t f3)
{
    fEnd(s, 2, f2);
    fEnd(s, 3, f3);
}

// Formant k's start becomes the average held over the phone, when both values are above `above`.
void averageHold(RuleState* s, int k, int32_t above, int32_t add = 0)
{
    if (fS(s, k) > above && fE(s, k) > above) {
        fStart(s, k, (fS(s, k) + fE(s, k)) / 2 + add);
        fEnd(s, k, kHold);
    }
}

}  // namespace

// Members are initialised in the order the class declares them, so p1 must be declared before p2
// and n1 before n2: each outer neighbour is reached from the inner one. The rules test p1 or n1
// before some uses because a neighbour can be absent.
EnPhones::EnPhones(RuleState* state)
    : s(state), cur(currentPhone(state)), p1(previousPhone(state)), p2(phonePrev(p1)), n1(nextPhone(state)),
      n2(phoneNext(state, n1))
{}

// Writes the base targets first, then lets one branch chosen by the previous phone replace the
// start and one chosen by the next phone replace the end. The first match wins in each chain, so
// single phones such as 15 and 5 must stay ahead of the wider front and back tests. A neighbour
// that matches nothing leaves the base values.
void formants_f2_1000(RuleState* s)
{
    E e(s);
    fBoth(s, 2, 1000, 1000);
    fStart(s, 3, 2200);
    fEnd(s, 3, 2250);
    fStart(s, 4, 3300);
    fStart(s, 5, 3600);
    if (E::lab(e.p1))
        starts(s, kNone, kNone);
    else if (E::is(e.p1, 15))
        fStart(s, 2, 1300);
    else if (E::is(e.p1, 5))
        fStart(s, 2, 1100);
    else if (E::front(e.p1))
        fStart(s, 2, E::high(e.p1) ? 1300 : 1150);
    else if (E::back(e.p1))
        fStart(s, 2, 850);
    else if (E::is(e.p1, 7))
        fStart(s, 2, 1300);
    else if (E::is(e.p1, 17))
        fStart(s, 2, 700);
    else if (E::is(e.p1, 18))
        fStart(s, 3, kNone);
    // True when the next phone exists and does not close its syllable, so the tests on n2 that
    // depend on it look at a phone in that same syllable.
    const bool nextSyllableGoesOn = e.n1 && !E::endsAt(e.n1, kSyllable);
    if (E::lab(e.n1))
        ends(s, kNone, kNone);
    else if (E::is(e.n1, 17) || E::is(e.n1, 18))
        fEnd(s, 2, 850);
    else if (E::is(e.n1, 15))
        ends(s, 1500, 2400);
    else if (E::front(e.n1)) {
        if (E::is(e.n1, 1))
            ends(s, 1400, 2400);
        else
            fEnd(s, 2, 1250);
    } else if (E::is(e.n1, 7))
        fEnd(s, 2, 1200);
    else if (E::is(e.n1, 8) && nextSyllableGoesOn && E::is(e.n2, 17))
        ends(s, 850, 2400);
    else if (S(s, esv::weak_syllable) == 1 && E::anyOf(e.n1, {9, 13}) && nextSyllableGoesOn && E::is(e.n2, 18)) {
        // Phones 9 and 13 both get the lower F3 here, but only 13 moves F2. Phone 13 without this
        // context ends at 920 and 2150, so a following 18 costs it another 300 Hz of F3.
        if (E::is(e.n1, 13)) fEnd(s, 2, 920);
        fEnd(s, 3, 1850);
    } else if (E::is(e.n1, 13))
        ends(s, 920, 2150);
}

// Works in two stages: F2 and F3 from the neighbours for every caller, then upper formants and
// noise amplitudes by voice class for phones that are not nasal. The second stage may overwrite
// the F3 start chosen in the first, so the order matters.
void formants_f2_1500(RuleState* s)
{
    E e(s);
    fBoth(s, 2, 1500, 1500);
    fBoth(s, 3, 2550, 2550);
    const bool nasal = E::nas(e.cur);
    if (E::alv(e.p1))
        starts(s, kNone, kNone);
    else if (!e.before(kWord) && E::glide(e.p1)) {
        // A glide in the same word that is neither 16 nor 15 keeps the base start, because
        // entering this branch skips the rest of the chain.
        if (E::is(e.p1, 16))
            starts(s, 1300, 2450);
        else if (E::is(e.p1, 15))
            starts(s, 1800, 2500);
    } else if ((E::intd(e.p1) || E::vel(e.p1)) && !nasal)
        starts(s, kNone, kNone);
    else if (E::lab(e.p1))
        fStart(s, 2, 1350);
    else if (E::is(e.p1, 17) && !nasal)
        starts(s, 1100, 2650);
    else if (E::front(e.p1)) {
        // The pair test comes first because phones 1 and 3 otherwise start at 1800; before phone
        // 14 they start at 1700 instead.
        if (E::anyOf(e.p1, {1, 3}) && E::is(e.n1, 14))
            fStart(s, 2, 1700);
        else if (E::is(e.p1, 1))
            starts(s, 1800, 2650);
        else if (E::is(e.p1, 2))
            starts(s, 1600, 2650);
        else if (E::is(e.p1, 3))
            fStart(s, 2, 1800);
        else if (E::is(e.p1, 4))
            fStart(s, 2, 1600);
        else if (E::is(e.p1, 5) && E::anyOf(e.n1, {1, 15}))
            fBoth(s, 2, kNone, kNone);
    } else if (E::is(e.p1, 7))
        fStart(s, 2, 1600);

    // A nasal gives up only its F2 end before these phones and keeps the F3 end of 2550, while
    // other phones give up both.
    if (!nasal && (E::alv(e.n1) || E::intd(e.n1)))
        ends(s, kNone, kNone);
    else if (E::alv(e.n1) || E::intd(e.n1))
        fEnd(s, 2, kNone);
    else if (E::is(e.n1, 18))
        fEnd(s, 3, markPasses(at(s, tpv::phone_end), kSyllable) ? 2250 : 2050);
    else if (E::is(e.n1, 16))
        fEnd(s, 2, 1350);
    else if (E::is(e.n1, 15))
        fEnd(s, 2, 1800);
    else if (E::front(e.n1)) {
        if (E::is(e.n1, 1))
            ends(s, 1750, 2750);
        else if (E::anyOf(e.n1, {2, 3}))
            fEnd(s, 2, 1650);
        else
            fEnd(s, 2, 1600);
    } else if (E::is(e.n1, 14))
        fEnd(s, 3, 2450);
    else if (E::is(e.n1, 23)) {
        if (!E::named(e.p1, "l") && !E::back(e.p1)) ends(s, 1700, 2650);
    }
    // Nasals stop here, so their F4, F5, frication and burst fields are left as they were on
    // entry.
    if (nasal) return;

    const int32_t vclass = S(s, tsv::voice_class);
    // At 8000 samples a second nothing above 4000 Hz can be represented, so the starts in this
    // branch stay at or below 4000; the other rates allow 4000 and 4300.
    if (sampleRate(s) == 8000) {
        // Class 3 overwrites the F3 start picked from the previous phone, for instance 2650
        // becomes 3800, and leaves F4 and F5 alone.
        if (vclass == 3)
            fStart(s, 3, 3800);
        else if (S(s, tsv::tract_setting) == tract_setting_b) {
            fStart(s, 4, 3800);
            fStart(s, 5, 4000);
        } else
            fStart(s, 4, 3800);
    } else if (vclass == 3)
        fStart(s, 3, 3400);
    else if (!e.after(kWord) && E::is(e.n1, 18)) {
        fStart(s, 4, 3300);
        fStart(s, 5, 3800);
    } else {
        fStart(s, 4, 4000);
        fStart(s, 5, 4300);
    }
    if (E::fric(e.cur)) {
        // Voice class is tested before the phone, so phone 34 gets its two amplitudes only when
        // the class is neither 3 nor 4.
        if (vclass == 3)
            setS(s, fricationAmp(3), 50);
        else if (vclass == 4)
            setS(s, fricationAmp(4), 50);
        else if (E::is(e.cur, 34)) {
            setS(s, fricationAmp(4), 50);
            setS(s, fricationAmp(5), 50);
        } else
            setS(s, fricationAmp(5), 50);
        // Fricatives leave before the burst amplitudes are touched.
        return;
    }
    if (E::stop(e.cur)) {
        // Sets one burst amplitude, picked by voice class, with 5 as the fallback for classes
        // other than 3 and 4.
        setS(s, burstAmp(vclass == 3 ? 3 : vclass == 4 ? 4 : 5), 50);
        if (E::voic(e.cur)) {
            // Each of the three amplitudes is raised only if already positive, so a silent one
            // stays silent. The 50 just set becomes 55 in slots 3 and 4, or 57 in slot 5. A slot
            // that was positive on entry is raised too.
            if (S(s, burstAmp(3)) > 0) addS(s, burstAmp(3), 5);
            if (S(s, burstAmp(4)) > 0) addS(s, burstAmp(4), 5);
            if (S(s, burstAmp(5)) > 0) addS(s, burstAmp(5), 7);
        }
    }
}

// Follows the same base, previous, next pattern. Between a front phone 1 before and a front phone
// 1 after, F2 runs from 1800 to 1850 instead of staying at 1450, while F3 keeps 2600.
void formants_f2_1450(RuleState* s)
{
    E e(s);
    fBoth(s, 2, 1450, 1450);
    fBoth(s, 3, 2600, 2600);
    if (E::intd(e.p1) || E::alv(e.p1))
        starts(s, kNone, kNone);
    else if (E::named(e.p1, "o") || E::named(e.p1, "c"))
        fStart(s, 2, 1150);
    else if (E::front(e.p1))
        fStart(s, 2, E::anyOf(e.p1, {1, 3}) ? 1800 : 1600);
    else if (E::is(e.p1, 6))
        fStart(s, 2, 1350);
    if (E::intd(e.n1) || E::alv(e.n1))
        ends(s, kNone, kNone);
    else if (E::is(e.n1, 18)) {
        if (fS(s, 3) > 2600) addStart(s, 3, -100);
        fEnd(s, 3, 2500);
    } else if (E::front(e.n1))
        fEnd(s, 2, E::is(e.n1, 1) ? 1850 : 1550);
    else if (E::is(e.n1, 7))
        fEnd(s, 2, 1350);
}

// Sets F4 and F5 at both ends as well, and neither neighbour chain alters them. With a front phone
// 2 before and a front phone 3 after, F2 runs from 1900 to 1850 and F3 from 2400 to 2600.
void formants_f2_1700(RuleState* s)
{
    E e(s);
    fBoth(s, 2, 1700, 1700);
    fBoth(s, 3, 2400, 2400);
    fBoth(s, 4, 3600, 3600);
    fBoth(s, 5, 4000, 4000);
    // A palatal or alveolar before gives up the start only when a next phone exists and is not
    // "r"; otherwise the remaining tests still run and the base start may stand.
    if (E::is(e.p1, 15))
        fStart(s, 2, 1950);
    else if ((E::pal(e.p1) || E::alv(e.p1)) && e.n1 && !E::named(e.n1, "r"))
        starts(s, kNone, kNone);
    else if (E::is(e.p1, 16))
        starts(s, 1450, 2300);
    else if (E::front(e.p1))
        fStart(s, 2, E::anyOf(e.p1, {1, 3}) ? 1950 : E::is(e.p1, 2) ? 1900 : 1800);
    if (E::pal(e.n1) || E::alv(e.n1))
        ends(s, kNone, kNone);
    else if (E::front(e.n1)) {
        if (E::anyOf(e.n1, {1, 3}))
            ends(s, 1850, 2600);
        else
            ends(s, 1750, 2500);
    }
}

// The two neighbour chains pick F2 and F3, then three corrections run on the result. Their order
// is part of the rule: the start after phone 8 is derived from the finished end, the pull toward
// the next phone sees that start, and the nasal rise sees the pulled value.
void formants_f2_1650(RuleState* s)
{
    E e(s);
    fBoth(s, 2, 1650, 1650);
    fBoth(s, 3, 2300, 2300);
    // Consonants and glides are settled inside this block. One that is not listed keeps 1650 and
    // 2300 and never reaches the vowel tests below.
    if (E::con(e.p1) || E::glide(e.p1)) {
        if (E::vel(e.p1))
            starts(s, kNone, kNone);
        else if (E::anyOf(e.p1, {16, 17}))
            starts(s, 1000, kNone);
        else if (E::is(e.p1, 15))
            starts(s, 2050, 2500);
    } else if (E::front(e.p1)) {
        if (E::is(e.p1, 1))
            starts(s, 2200, 2700);
        else if (E::is(e.p1, 3))
            starts(s, 2050, 2500);
        else
            starts(s, 1900, 2500);
    } else if (E::back(e.p1)) {
        if (E::anyOf(e.p1, {10, 12}))
            starts(s, 950, 2200);
        else if (E::is(e.p1, 13))
            fStart(s, 2, 1100);
        else if (E::is(e.p1, 11))
            fStart(s, 2, 1350);
    } else if (E::is(e.p1, 7))
        fStart(s, 2, 1800);

    const bool nextSyllableGoesOn = e.n1 && !E::endsAt(e.n1, kSyllable);
    if (E::con(e.n1) || E::glide(e.n1)) {
        if (E::vel(e.n1))
            ends(s, kNone, kNone);
        else if (E::is(e.n1, 16))
            ends(s, 1000, kNone);
        else if (E::is(e.n1, 18))
            fEnd(s, 2, 1250);
        else if (E::is(e.n1, 17))
            fEnd(s, 2, 1200);
        else if (E::pal(e.n1) || E::alv(e.n1))
            ends(s, 2100, 2500);
        else if (E::is(e.n1, 15))
            ends(s, 2150, 2500);
    } else if (E::front(e.n1)) {
        if (E::is(e.n1, 1))
            ends(s, 2150, 2500);
        else if (E::is(e.n1, 3))
            ends(s, 2050, 2600);
        else
            ends(s, 2000, 2600);
    } else if (E::back(e.n1)) {
        // Phone 12 ends F2 at 1200 rather than 1400 when phone 17 follows it within the same
        // syllable.
        if (E::is(e.n1, 10))
            ends(s, 1200, 2100);
        else if (E::is(e.n1, 13))
            fEnd(s, 2, 1350);
        else if (E::is(e.n1, 12))
            fEnd(s, 2, nextSyllableGoesOn && E::is(e.n2, 17) ? 1200 : 1400);
    } else if (E::is(e.n1, 8) && nextSyllableGoesOn && E::is(e.n2, 17))
        ends(s, 1350, kNone);
    else if (E::is(e.n1, 7))
        ends(s, 1850, 2400);
    else if (E::is(e.n1, 14))
        fEnd(s, 2, 1450);
    else if ((E::back(e.p1) || E::lab(e.p1)) && E::is(e.n1, 23))
        ends(s, 1550, 2200);

    // After phone 8 the start is taken from the end. An end of 1000 gives a start of 1200, and an
    // end of 1350 gives 1350. An end above 1800, or not positive, leaves the start alone.
    if (E::is(e.p1, 8)) {
        const int32_t f2e = fE(s, 2);
        if (f2e > 0 && f2e < 1200)
            fStart(s, 2, f2e + 200);
        else if (f2e >= 1200 && f2e <= 1800)
            fStart(s, 2, f2e);
    }
    // Within a syllable the start leans toward the next phone: a start of 1000 rises to 1200
    // before a front phone, and 1650 drops to 1450 before a back or labial one. The positive test
    // keeps the rise off values that are not frequencies.
    if (!e.after(kSyllable)) {
        if (E::front(e.n1) || E::named(e.n1, "y")) {
            if (fS(s, 2) > 0 && fS(s, 2) < 1400) addStart(s, 2, 200);
        } else if (E::back(e.n1) || E::lab(e.n1)) {
            if (fS(s, 2) > 1200) addStart(s, 2, -200);
        }
    }
    // Only already high values are raised, so a start of 2050 becomes 2150. A start of 1900 that
    // was just pulled down to 1700 no longer qualifies. The F3 end is not raised.
    if (E::nas(e.cur)) {
        if (fS(s, 2) >= 1800) addStart(s, 2, 100);
        if (fE(s, 2) >= 1800) addEnd(s, 2, 100);
        if (fS(s, 3) >= 2300) addStart(s, 3, 100);
    }
}

// Lays down F2 at 1200 and F3 falling from 1650 to 1600, replaces start and end by neighbour, and
// may finally lower the first three formants together for phone 18.
void formants_low_f3(RuleState* s)
{
    E e(s);
    // The offset of 2 steps from the first bandwidth to the third, so those fields must stay
    // consecutive. The target is rebuilt from the default, so repeated calls do not add up.
    setS(s, tsv::b1_target + 2, S(s, tsv::b1_default + 2) + 100);
    fEnd(s, 3, 1600);
    fStart(s, 4, 3300);
    fBoth(s, 2, 1200, 1200);
    fStart(s, 5, 3600);
    fStart(s, 3, 1650);
    const bool sylBefore = e.before(kSyllable);
    if (E::anyOf(e.p1, {18, 14}))
        starts(s, kNone, kNone);
    else if (E::front(e.p1)) {
        // A front phone in the same syllable is split more finely: 1 and 3 move only F2, while the
        // rest raise F3 to 1850. Across a syllable boundary phone 1 raises both.
        if (!sylBefore) {
            if (E::anyOf(e.p1, {1, 3}))
                fStart(s, 2, 1400);
            else if (E::anyOf(e.p1, {2, 7, 4}))
                starts(s, 1300, 1850);
            else
                fStart(s, 3, 1850);
        } else if (E::is(e.p1, 1))
            starts(s, 1500, 1850);
        else
            fStart(s, 3, 1850);
    } else if (E::is(e.p1, 15))
        fStart(s, 2, 1300);
    else if (!e.before(kWord) && sylBefore && E::is(e.p1, 16))
        fStart(s, 2, 1100);
    else if (E::back(e.p1))
        fStart(s, 2, 1100);
    else if (E::is(e.p1, 9))
        starts(s, 1250, 1750);
    else if (!e.before(kWord) && E::is(e.p1, 17))
        fStart(s, 3, kNone);
    else if (E::alv(e.p1) || E::pal(e.p1))
        starts(s, 1300, 1750);
    else if (E::lab(e.p1))
        fStart(s, 2, 1050);

    if (E::anyOf(e.n1, {18, 14})) {
        // Two 14s in a row keep the base end of 1200 and 1600, and the outer branch still stops
        // the later tests from changing it.
        if (!(E::is(e.cur, 14) && E::is(e.n1, 14))) ends(s, kNone, kNone);
    } else if (E::front(e.n1))
        fEnd(s, 3, E::is(e.n1, 1) ? 1650 : 1750);
    else if (E::back(e.n1)) {
        if (E::is(e.n1, 13))
            ends(s, 1100, 1500);
        else if (E::anyOf(e.n1, {10, 11}))
            fEnd(s, 2, 1000);
    } else if (!E::back(e.p1) && !E::lab(e.p1) && E::is(e.n1, 23))
        ends(s, 1350, 1650);
    else if (E::is(e.n1, 7))
        fEnd(s, 3, 1750);
    else if (E::is(e.n1, 15))
        ends(s, 1500, 1800);

    // Also true at the start of a word, whatever the previous phone is.
    const bool prevOpen = (e.p1 && !E::back(e.p1) && !E::con(e.p1)) || e.before(kWord);
    if (E::is(e.cur, 18) && prevOpen && !e.after(kSyllable) && E::front(e.n1) && (E::tense(e.n1) || E::low(e.n1)) &&
        E::stress(e.n1, 1)) {
        // Lowers F1 by 50, F2 by 100 and F3 by 200 at both ends. Before phone 1, ends of 1200 and
        // 1650 become 1100 and 1450.
        for (int k = 1; k <= 3; ++k) {
            const int32_t d = k == 1 ? -50 : k == 2 ? -100 : -200;
            addStart(s, k, d);
            addEnd(s, k, d);
        }
    }
}

// Starts from F2 at 800 and F3 at 3000, adjusts each side by neighbour, then shifts F3. The
// averaging for short segments comes last so that it sees the shifted values.
void formants_low_f2_high_f3(RuleState* s)
{
    E e(s);
    fBoth(s, 2, 800, 800);
    fBoth(s, 3, 3000, 3000);
    const bool sylBefore = e.before(kSyllable);
    if (E::is(e.p1, 17))
        starts(s, kNone, kNone);
    else if (!sylBefore && E::is(e.p1, 16))
        starts(s, 900, 2800);
    else if (E::is(e.p1, 15) || E::alv(e.p1))
        fStart(s, 2, 900);
    else if (E::anyOf(e.p1, {14, 18})) {
        if (!sylBefore && E::is(e.p1, 18))
            starts(s, 1000, 2700);
        else
            starts(s, 900, 2700);
    } else if (E::front(e.p1)) {
        // Among low front phones only 5 moves the start; other low ones not named here keep 800.
        if (E::anyOf(e.p1, {1, 3}))
            fStart(s, 2, 950);
        else if (!E::low(e.p1))
            fStart(s, 2, 900);
        else if (E::is(e.p1, 5))
            fStart(s, 2, 850);
    } else if (E::anyOf(e.p1, {11, 12}))
        starts(s, 700, 2900);
    else if (E::is(e.p1, 7))
        fStart(s, 2, 950);

    // A labial followed by 1, 3 or 15 does not take the 750 and 2800 end; it goes on to the later
    // tests.
    if (E::is(e.n1, 17))
        ends(s, kNone, kNone);
    else if (E::lab(e.n1) && !E::anyOf(e.n2, {1, 3, 15}))
        ends(s, 750, 2800);
    else if (E::alv(e.n1) || E::pal(e.n1))
        fEnd(s, 2, 950);
    else if (E::front(e.n1) && !E::afterH(e.n1))
        fEnd(s, 2, E::is(e.n1, 1) ? 900 : 950);
    else if (E::is(e.n1, 14))
        fEnd(s, 3, 2700);
    else if (E::named(e.n1, "X") && !E::afterH(e.n1))
        fEnd(s, 2, 950);

    // The shift applies to both ends although only the previous phone is tested: a flat 3000
    // becomes 2900. Values that are not positive are skipped.
    if (E::is(e.p1, 15) || (E::front(e.p1) && E::tense(e.p1))) {
        if (fS(s, 3) > 0) addStart(s, 3, -100);
        if (fE(s, 3) > 0) addEnd(s, 3, -100);
    }
    if (S(s, tsv::segment_duration) < 50) {
        fAverage(s, 2);
        fAverage(s, 3);
    }
}

// The start is chosen first because the block for a preceding "a" or "A" adds to it rather than
// setting it. Weak syllables are flattened last, from the finished values.
void formants_low_f1_f2(RuleState* s)
{
    E e(s);
    fBoth(s, 1, 290, 290);
    fBoth(s, 2, 600, 600);
    fBoth(s, 3, 2200, 2200);
    fStart(s, 4, 3300);
    fStart(s, 5, 3600);
    const bool sylBefore = e.before(kSyllable);
    // Unlike the vowel side, whose last branch raises the start to 700, an unlisted consonant or
    // glide keeps 600.
    if (E::con(e.p1) || E::glide(e.p1)) {
        if (E::is(e.p1, 18))
            starts(s, 700, 1900);
        else if (E::is(e.p1, 15))
            fStart(s, 2, 900);
        else if (E::alv(e.p1) || E::pal(e.p1) || E::vel(e.p1))
            fStart(s, 2, 700);
    } else if (E::anyOf(e.p1, {1, 3}))
        fStart(s, 2, 900);
    else if (E::back(e.p1))
        fStart(s, 3, 2000);
    else if (sylBefore && E::low(e.p1))
        fStart(s, 2, 800);
    else if (E::is(e.p1, 14))
        fStart(s, 3, kNone);
    else
        fStart(s, 2, 700);

    // Applies only within one syllable and replaces the ordinary next-phone chain. From a start of
    // 700 the additions of 350, 300 and 200 land exactly on the ends of 1050, 1000 and 900, giving
    // a level F2; the last case falls from 800 to 750.
    if (!sylBefore && (E::named(e.p1, "a") || E::named(e.p1, "A"))) {
        if (E::alv(e.n1) || E::pal(e.n1) || E::intd(e.n1)) {
            addStart(s, 2, 350);
            fBoth(s, 1, 450, 450);
            fEnd(s, 2, 1050);
        } else if ((e.after(kSyllable) && E::is(e.n1, 17)) || E::is(e.n1, 18)) {
            // Phone 17 counts here only across a syllable boundary; in the same syllable it takes
            // the last branch.
            fBoth(s, 1, 550, 550);
            addStart(s, 2, 300);
            fEnd(s, 2, 1000);
        } else if (E::is(e.n1, 23)) {
            fEnd(s, 2, 900);
            fBoth(s, 1, 550, 550);
            addStart(s, 2, 200);
        } else {
            fBoth(s, 1, 490, 490);
            addStart(s, 2, 100);
            fEnd(s, 2, 750);
        }
    } else if (E::con(e.n1) || E::glide(e.n1)) {
        if (E::is(e.n1, 15))
            fEnd(s, 2, 750);
        else if (E::is(e.n1, 18))
            ends(s, 750, kNone);
        else if (E::alv(e.n1) || E::pal(e.n1))
            fEnd(s, 2, 800);
        else if (E::vel(e.n1))
            fEnd(s, 2, 710);
    } else if (E::front(e.n1))
        fEnd(s, 2, 750);

    // Holds F2 and F3 at 50 above their average: 700 and 800 become a steady 800.
    if (S(s, esv::weak_syllable) == 1) {
        averageHold(s, 2, 100, 50);
        averageHold(s, 3, 100, 50);
    }
}

// After the neighbour chains, F1 to F3 are shifted by vowel context, and only then are F2 and F3
// averaged and held. Averaging earlier would put kHold in the end slot before the shifts to the
// end were applied.
void formants_high_f2(RuleState* s)
{
    E e(s);
    if (e.before(kIntonPhr) && E::is(e.n1, 1)) setS(s, tsv::b1_target + 2, 200);
    fTargets(s, 300, 300, 2050, 2050, 2800, 2800);
    const bool sylBefore = e.before(kSyllable);
    const bool sylAfter = e.after(kSyllable);
    if (E::is(e.p1, 15))
        starts(s, kNone, kNone);
    else if (E::is(e.p1, 16))
        starts(s, 1950, 2700);
    else if (!sylBefore && E::con(e.p1)) {
        if (E::alv(e.p1))
            starts(s, 2260, 2900);
        else if (E::pal(e.p1))
            fStart(s, 2, 2260);
        else if (E::is(e.p1, 18))
            fStart(s, 3, 2300);
    } else if (E::anyOf(e.p1, {12, 13}))
        starts(s, 1750, 2700);
    else if (E::anyOf(e.p1, {9, 8}))
        fStart(s, 2, 1850);

    if (E::is(e.n1, 15))
        ends(s, kNone, kNone);
    else if (E::con(e.n1) || E::afterH(e.n1)) {
        if (S(s, esv::weak_syllable) == 1) {
            // The start is lowered before the end is set to hold, so a start of 1850 becomes 1500
            // for the whole phone.
            if (E::is(e.p1, 9) && !sylAfter && E::is(e.n1, 17)) addStart(s, 2, -350);
            ends(s, kHold, kHold);
        } else if (E::is(e.n1, 17))
            fEnd(s, 2, 1450);
        else if (E::is(e.n1, 16) || E::lab(e.n1))
            ends(s, 1700, kNone);
        else if (E::vel(e.n1))
            fEnd(s, 3, kNone);
        else if (E::is(e.n1, 18))
            ends(s, 1800, kNone);
        // Runs for every case of this branch, after its end has been chosen.
        fAverage(s, 2);
    } else if (E::anyOf(e.n1, {10, 11}))
        ends(s, 1950, 2600);
    else if (E::is(e.n1, 1))
        ends(s, 2300, 2900);
    else if (E::anyOf(e.n1, {8, 7}) && !E::endsAt(e.n1, kSyllable) && E::is(e.n2, 17))
        fEnd(s, 2, 1450);
    else if (E::is(e.n1, 23))
        fEnd(s, 2, 1850);

    // Takes F1 from 300 to 200. If a vowel precedes in the same syllable, the next block adds the
    // 100 back.
    if (e.p1 && !E::con(e.p1) && E::high(e.n1) && E::tense(e.n1)) {
        addStart(s, 1, -100);
        addEnd(s, 1, -100);
    }
    const bool vowelBefore = E::vow(e.p1) && !sylBefore;
    if (vowelBefore) {
        // F1 needs no test because it was set to 300 above and has only been shifted since; F2 and
        // F3 may hold kNone or kHold by now, so they are tested.
        addStart(s, 1, 100);
        addEnd(s, 1, 100);
        if (fS(s, 3) > 0) addStart(s, 3, -400);
        if (fE(s, 3) > 0) addEnd(s, 3, -400);
        if (E::vow(e.n1) && !E::front(e.n1)) {
            if (fS(s, 2) > 0) addStart(s, 2, -200);
            if (fE(s, 2) > 0) addEnd(s, 2, -200);
        }
    }
    if (E::vow(e.n1) || E::glide(e.n1) || E::named(e.n1, "l") || E::named(e.n1, "r")) {
        averageHold(s, 2, 100);
        averageHold(s, 3, 100);
        // Past this return, a preceding vowel must lie across a syllable boundary, so the extra
        // 100 applies only to a phone between tense vowels in separate syllables.
        if (vowelBefore) return;
        if (E::vow(e.p1) && E::tense(e.p1) && E::vow(e.n1) && E::tense(e.n1)) addStart(s, 2, 100);
    }
}

// Derives the tilt and aspiration targets from their bases by phone, then corrects the targets for
// stress, phrase end and a following nasal. When a base misses its threshold in a phone branch,
// that target is not written and keeps its earlier value.
void breathy_voice_targets(RuleState* s)
{
    E e(s);
    TokenNode* cur = e.cur;
    const int32_t tl = S(s, tsv::tl_base);
    const int32_t ah = S(s, tsv::ah_base);
    // "u" must be tested before the back phones, or it could take their smaller tilt change.
    if (E::named(cur, "u") || E::named(cur, "R") || E::named(cur, "r")) {
        if (tl >= 4) setS(s, tsv::tl_target, tl - 2);
        if (ah > 0) setS(s, tsv::ah_target, ah + 3);
    } else if (E::back(cur) && !E::named(cur, "c")) {
        if (tl >= 2) setS(s, tsv::tl_target, tl - 1);
        if (ah > 0) setS(s, tsv::ah_target, ah + 3);
        // These two change the current value rather than a base, so a second call for the same
        // phone would lower them again.
        addS(s, tsv::av_step_a, -1);
        addS(s, tsv::av_step_b, -1);
    } else if (E::named(cur, "A")) {
        if (tl >= 0) setS(s, tsv::tl_target, tl + 2);
        // The threshold matches the amount removed, so the result cannot go below zero: 11 becomes
        // 0.
        if (ah >= 11) setS(s, tsv::ah_target, ah - 11);
    } else if (E::front(cur) || E::named(cur, "y")) {
        if (tl >= 0) setS(s, tsv::tl_target, tl + 1);
        if (ah >= 9) setS(s, tsv::ah_target, ah - 5);
    } else if (E::named(cur, "n")) {
        if (tl >= 0) setS(s, tsv::tl_target, tl + 5);
        if (ah >= 10) setS(s, tsv::ah_target, ah - 10);
    } else {
        setS(s, tsv::ah_target, ah);
        setS(s, tsv::tl_target, tl);
    }
    // Works on the targets just settled; one at zero stays at zero.
    if (E::stress(cur, 0) || E::reduced(cur)) {
        if (S(s, tsv::tl_target) > 0) addS(s, tsv::tl_target, 1);
        if (S(s, tsv::ah_target) > 0) addS(s, tsv::ah_target, 3);
    }
    if (e.after(kIntonPhr)) {
        // Looks from the current phrase mark for the next intonation phrase token, whose type
        // tells how the phrase ends.
        TokenNode* phrase = nextToken(s, at(s, epv::current_phrase_mark), kIntonPhr);
        if (phrase) {
            const FieldDescriptor& d = ruleStreamTable[kIntonPhr].fields[field::inton_phr::type];
            const std::int32_t type = tokenField(kIntonPhr, phrase, field::inton_phr::type);
            // The range check guards the table lookup. Without a valid name the aspiration is left
            // alone; for "." it drops by 4, and the test for at least 4 keeps it from going
            // negative.
            const char* name = d.valueNames && type >= 0 && type < d.valueCount ? d.valueNames[type] : nullptr;
            if (name && std::strcmp(name, ".") == 0 && S(s, tsv::ah_target) >= 4) addS(s, tsv::ah_target, -4);
        }
    }
    if ((E::front(cur) || E::named(cur, "y")) && !e.after(kWord) && E::nas(e.n1)) addS(s, tsv::tl_target, 1);
    // Both flags are raised on every path, including those where a threshold kept a target from
    // being rewritten.
    setS(s, tsv::tl_target_set, 1);
    setS(s, tsv::ah_target_set, 1);
}

}  // namespace tts::program::timing
