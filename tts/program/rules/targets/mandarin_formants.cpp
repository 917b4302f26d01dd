// Mandarin formant-frequency rules: the driver that picks a vowel's rule, the seventeen vowel rules (start
// targets of F1 to F5 that hold over the phone, bandwidths and per-voice tilt), and the driver's tilt and
// aspiration corrections.
#include "tts/program/rule_authoring.h"
#include "mandarin_rules.h"
#include "tts/program/rule_procedures.h"

namespace tts::program::timing {

namespace {

using Z = ZhPhones;
using std::int32_t;

bool tract0(RuleState* s) { return vocalTract(s) == 0; }

}  // namespace

// Sets the plain values first, then lets the first matching context replace some of them. After
// phone 38 the starts become 330, 1900, 2350 and 3200 while F5 stays 4100. The order of the tests
// matters: a syllable-initial vowel after 38 takes the 38 values, not 360 and 2300.
void mandarin_formants_01(RuleState* s)
{
    Z z(s);
    fStarts(s, 385, 2100, 2400, 3400, 4100);
    if (Z::is(z.p1, 38))
        fStarts(s, 330, 1900, 2350, 3200);
    else if (z.syllableInitial())
        fStarts(s, 360, 0, 2300);
    else if (Z::is(z.p1, 36))
        fStarts(s, 320, 2000);
    else if (Z::is(z.p1, 31) || Z::is(z.p1, 30))
        fStarts(s, 350, 1900, 2450, 3200);
    else if (Z::is(z.p1, 34))
        fStarts(s, 320);
    else if (Z::is(z.p1, 37))
        fStarts(s, 340, 1900, 2200);
    // A separate chain that looks at the following phone, run second so that it wins: between 30
    // and 34 the F3 start of 2450 chosen above becomes 2300.
    if (Z::is(z.p1, 30) && Z::is(z.n1, 34))
        fBoth(s, 3, 2300, kNone);
    else if (Z::place(z.n1, pc::pal))
        fStart(s, 1, 280);
    if (tract0(s)) setTilt(s, 8);
    // The bandwidth targets are numbered in a row, so b1_target + 3 is B4.
    setS(s, tsv::b1_target + 3, 150);
}

void mandarin_formants_02(RuleState* s)
{
    Z z(s);
    fStarts(s, 270, 2400, 2900, 3600, 4100);
    // Single phones are tested before whole places of articulation, so a phone listed by number
    // never reaches the labial or palatal branch. The last branch looks at the following phone and
    // therefore counts only when nothing about the preceding phones matched.
    if (Z::is(z.p1, 18) || Z::is(z.p1, 20) || Z::is(z.p1, 21))
        fStart(s, 2, 2050);
    else if (Z::is(z.p1, 36))
        fStarts(s, 0, 2200, 3200, 4000);
    else if (z.before2(8))
        fStarts(s, 270, 2000, 2800, 3850);
    else if (Z::is(z.p1, 30)) {
        fBoth(s, 2, 2000, 2000);
        fStart(s, 3, 2800);
    } else if (Z::is(z.p1, 38) && z.beginsSyllable(z.p1))
        fStarts(s, 0, 2350, 3100);
    else if (Z::place(z.p1, pc::lab))
        fStart(s, 2, 2350);
    else if (Z::place(z.p1, pc::pal))
        fStarts(s, 250, 0, 3200);
    else if (Z::is(z.n1, 37))
        fStarts(s, 250, 2150, 3100);
    // Runs after the chain on the preceding phone and may overrule it. Before a labial only the
    // ends of F2 and F3 move; before a retroflex the starts are replaced too, so the F2 of 2000
    // set after phone 30 becomes 2100.
    if (Z::place(z.n1, pc::lab)) {
        fEnd(s, 2, 2050);
        fEnd(s, 3, 2700);
    } else if (Z::place(z.n1, pc::retro)) {
        fBoth(s, 2, 2100, 2100);
        fBoth(s, 3, 2800, 2700);
    }
    if (tract0(s)) setTilt(s, 1);
    setS(s, tsv::b1_target, 150);
    setS(s, tsv::b1_target + 1, 150);
    setS(s, tsv::b1_target + 2, 200);
}

void mandarin_formants_03(RuleState* s)
{
    Z z(s);
    fStarts(s, 400, 2100, 2700);
    if (Z::manner(z.p1, pc::fric))
        fBoth(s, 1, 350, 450);
    else if (Z::is(z.p1, 36))
        fStart(s, 2, 2300);
    else if (Z::manner(z.p1, pc::nas))
        fStarts(s, 350, 0, 2900);
    else if (Z::manner(z.p1, pc::stop))
        fStart(s, 1, 350);
    // Phone 28 moves only the end of F2, so the start chosen above stays. Phone 35 replaces the
    // start, even the 2300 set after phone 36.
    if (Z::is(z.n1, 28))
        fEnd(s, 2, 1600);
    else if (Z::is(z.n1, 35))
        fStart(s, 2, 2000);
    if (tract0(s)) setTilt(s, 2);
    if (vocalTract(s) == 1) setS(s, tsv::b1_target + 1, 100);
}

void mandarin_formants_04(RuleState* s)
{
    Z z(s);
    fStarts(s, 560, 1800, 2800, 3700, 4100);
    // A 38 that opens its syllable must be caught here, before the general test for 38 further
    // down, which is left with a 38 that has something before it in the syllable.
    if (Z::is(z.p1, 38) && z.beginsSyllable(z.p1)) {
        fBoth(s, 1, 520, 600);
        // The leading 0 protects the F1 start of 520 set just above.
        fStarts(s, 0, 1900, 2700);
        setS(s, tsv::b1_target + 2, 100);
    } else if (Z::is(z.p1, 30)) {
        fStarts(s, 600, 1900, 2700);
        setS(s, tsv::b1_target + 2, 100);
    } else if (Z::is(z.p1, 31))
        fStarts(s, 540, 1900, 0, 3800);
    else if (Z::is(z.p1, 38)) {
        if (z.before2(11))
            fStarts(s, 500, 2100, 2700);
        else if (Z::is(z.p2, 31))
            fStarts(s, 520, 2000, 2400, 3300);
        else
            fStarts(s, 520, 1900, 2300);
    } else if (Z::is(z.p1, 37)) {
        if (Z::is(z.p2, 31))
            fStarts(s, 470, 2000, 2400, 3300);
        else
            fStarts(s, 520, 1900, 2500);
    }
    // The following phone has the last word on F1 and F3 but leaves F2: after 31 and before a
    // palatal the starts are 500, 1900 and 2700, with F4 still 3800.
    if (Z::place(z.n1, pc::pal))
        fStarts(s, 500, 0, 2700);
    else if (Z::is(z.n1, 10))
        fStart(s, 3, 2400);
    if (tract0(s)) setTilt(s, 2);
    if (Z::is(z.p1, 37)) setS(s, tsv::av_step_a, 51);
}

void mandarin_formants_05(RuleState* s)
{
    Z z(s);
    fStarts(s, 800, 1200, 2600, 3600, 4100);
    // Set before the contexts are examined, because the branch for phone 20 before 35 replaces the
    // target below and relies on the set flag raised here.
    if (tract0(s)) setTilt(s, 2);
    // Naming 800 again for 32 and 33 keeps the plain F1 and also ends the chain, so the later
    // branches, such as the palatal F2 of 1350, cannot apply to them.
    if (Z::is(z.p1, 28))
        fStart(s, 1, 820);
    else if (Z::is(z.p1, 32) || Z::is(z.p1, 33))
        fStart(s, 1, 800);
    else if (!z.syllableInitial() && Z::is(z.p1, 38) && Z::is(z.n1, 39) && z.endsSyllable(z.n1))
        fStart(s, 2, kNone);
    else if (Z::is(z.p1, 39) && z.syllableFinal())
        fBoth(s, 1, 750, 800);
    else if (Z::is(z.p1, 38))
        fStart(s, 2, 1400);
    else if (Z::place(z.p1, pc::pal))
        fStart(s, 2, 1350);
    // Refines the choice made from the preceding phone: after 38 the F2 start is first 1400 and
    // drops to 1300 here when 35 follows.
    if (Z::is(z.n1, 35)) {
        if (Z::is(z.p1, 38))
            fStart(s, 2, 1300);
        else if (Z::is(z.p1, 20)) {
            fStarts(s, 820, 1150, 3000, 3800);
            if (tract0(s)) setS(s, tsv::tl_target, S(s, tsv::tl_base) + 5);
        }
    } else if (Z::is(z.n1, 28) && !z.syllableFinal()) {
        fStart(s, 1, 750);
        fEnd(s, 3, 2000);
    }
    setS(s, tsv::b1_target + 2, 200);
    setS(s, tsv::b1_target + 3, 300);
    setS(s, tsv::b1_target + 4, 450);
    // Must stay last: it overrides whichever F1 the contexts chose, for example 820 after phone
    // 28.
    if (highVoice(s)) fBoth(s, 1, 700, 700);
}

void mandarin_formants_06(RuleState* s)
{
    Z z(s);
    fStarts(s, 800, 1500, 2600, 3500, 4100);
    // A relative change, so it has to follow the plain values: 1500 becomes 1400. It lasts only if
    // the chain below does not set F2 itself.
    if (Z::place(z.p1, pc::retro)) addS(s, formantStart(2), -100);
    if (z.syllableInitial() && Z::is(z.n1, 34))
        fStarts(s, 750, 1550, 2700);
    else if (Z::is(z.p1, 28))
        fStarts(s, 820, 1500);
    else if (Z::is(z.p1, 19))
        fStarts(s, 780, 1550);
    else if (Z::is(z.p1, 23))
        fBoth(s, 1, 700, 850);
    else if (Z::is(z.p1, 39))
        fBoth(s, 1, 700, 750);
    else if (Z::is(z.p1, 33) && z.beginsSyllable(z.p1))
        fBoth(s, 1, 700, 850);
    else if (Z::is(z.p1, 38)) {
        // The two phones before the glide (not before the vowel).
        if (isZhPair(z.p2, z.p3, 7)) {
            fStart(s, 1, 650);
            fBoth(s, 2, 2000, 2000);
        } else if (Z::is(z.p2, 33) || Z::is(z.p2, 34))
            fStarts(s, 650, 2000, 2700);
        else if (Z::is(z.p2, 18) || Z::is(z.p2, 19)) {
            fStart(s, 1, 650);
            fBoth(s, 2, 2000, 1900);
        } else {
            fStart(s, 1, 700);
            fBoth(s, 2, 2000, 2000);
        }
    } else if (Z::is(z.p1, 25) || Z::is(z.p1, 27))
        fStart(s, 1, 750);
    else if (Z::is(z.p1, 30))
        fStarts(s, 650, 1950);
    else if (Z::is(z.p1, 31))
        fStarts(s, 650, 2000);
    else if (z.before3(2))
        fStarts(s, 720, 1800);
    else if (z.before3(1))
        fStarts(s, 700, 1600);
    else if (Z::is(z.p1, 37)) {
        fBoth(s, 1, 500, 700);
        fStart(s, 2, 1800);
    }
    // Exactly one case applies. With a base of 10, a preceding 37 gives 13, a following 34 gives
    // 15 and the rest 12. A syllable-initial vowel whose 34 closes the syllable raises only the
    // flag and leaves the target value as it stands.
    if (tract0(s)) {
        if (Z::is(z.p1, 37))
            setTilt(s, 3);
        else if (z.syllableInitial() && Z::is(z.n1, 34) && z.endsSyllable(z.n1))
            setS(s, tsv::tl_target_set, 1);
        else if (Z::is(z.n1, 34))
            setTilt(s, 5);
        else
            setTilt(s, 2);
    }
    // Lowers whatever start the contexts picked, 800 to 700 or 650 to 550, so it has to come after
    // them. The end of F1 is not touched.
    if (highVoice(s)) addS(s, formantStart(1), -100);
}

void mandarin_formants_07(RuleState* s)
{
    Z z(s);
    fStarts(s, 350, 800, 2400);
    if (Z::is(z.p1, 34))
        fBoth(s, 2, 1000, 800);
    else if (Z::is(z.p1, 33))
        fStart(s, 3, 2500);
    else if (Z::is(z.p1, 27))
        fStart(s, 3, 2300);
    else if (Z::is(z.p1, 28))
        fStart(s, 3, 2200);
    else if (Z::is(z.p1, 39))
        fStart(s, 2, 650);
    else if (Z::is(z.p1, 38))
        fStarts(s, 500, 1000, 2500, 3800);
    else if (Z::manner(z.p1, pc::fric) && Z::place(z.p1, pc::pal)) {
        fBoth(s, 1, 420, 450);
        fBoth(s, 2, 1740, 900);
        fBoth(s, 3, 2400, 2600);
        fBoth(s, 4, 3700, 3600);
        fStart(s, 5, 4100);
    }
    setS(s, tsv::b1_target + 3, 150);
    if (tract0(s)) setTilt(s, Z::is(z.p1, 38) ? 5 : 8);
}

void mandarin_formants_08(RuleState* s)
{
    Z z(s);
    fStarts(s, 500, 850, 2450);
    if (z.before2(6))
        fStart(s, 2, 800);
    else if (z.before2(5)) {
        fBoth(s, 2, 1000, 800);
        fStart(s, 3, 2300);
    } else if (Z::is(z.p1, 21))
        fStart(s, 3, 3000);
    else if (Z::is(z.p1, 38))
        fBoth(s, 2, 1350, 850);
    if (Z::is(z.n1, 35)) fEnd(s, 3, kNone);
    setS(s, tsv::b1_target + 3, 150);
    // After other phones this rule leaves the tilt variables alone, so only the driver's later
    // corrections can change them.
    if (Z::is(z.p1, 38) && tract0(s)) setTilt(s, 5);
}

void mandarin_formants_09(RuleState* s)
{
    Z z(s);
    fStarts(s, 560, 1100, 2600, 3300);
    // The two inner tests are independent and both can hold. The second then replaces the F2 start
    // of 900 that the first has just set, while the end of 1000 remains.
    if (Z::is(z.p1, 39)) {
        fStarts(s, 0, 1000, 0, 3600);
        if (z.beginsSyllable(z.p1)) fBoth(s, 2, 900, 1000);
        if (z.after3(3)) fStart(s, 2, kNone);
    } else if (Z::manner(z.p1, pc::stop) && z.beginsSyllable(z.p1)) {
        fBoth(s, 1, 400, 550);
        fBoth(s, 2, 800, 1000);
        fBoth(s, 3, 2300, 2600);
    } else if (Z::is(z.p1, 33) && z.beginsSyllable(z.p1)) {
        fBoth(s, 1, 400, 620);
        fBoth(s, 2, 800, 920);
        fBoth(s, 3, 2600, 2600);
    } else if (Z::is(z.p1, 24) && z.beginsSyllable(z.p1)) {
        fEnd(s, 1, 450);
        fBoth(s, 2, 1000, 900);
    } else if (Z::is(z.p1, 38))
        fStarts(s, 560, 0, 2450, 3300);
    setS(s, tsv::b1_target + 3, 100);
    setS(s, tsv::b1_target + 4, 250);
    if (tract0(s)) {
        // These four phones raise the tilt wherever they stand in the syllable, unlike the formant
        // branches above, which ask that the phone begin it. With a base of 12 the target is 20
        // for them and 17 otherwise.
        const bool low = Z::is(z.p1, 18) || Z::is(z.p1, 19) || Z::is(z.p1, 33) || Z::is(z.p1, 24);
        setTilt(s, low ? 8 : 5);
    }
}

void mandarin_formants_10(RuleState* s)
{
    Z z(s);
    fStarts(s, 540, 1550, 2400);
    if (Z::is(z.p1, 24) && Z::is(z.n1, 35))
        fStart(s, 2, 1250);
    else if (Z::is(z.p1, 28) && z.beginsSyllable(z.p1) && Z::is(z.n1, 34))
        fStarts(s, 0, 1750, 2500, 3500);
    else if (Z::is(z.p1, 38))
        fStart(s, 2, 1800);
    else if (Z::is(z.n1, 30))
        fStarts(s, 0, 1800, 2600);
    else if (Z::is(z.n1, 28) && !z.syllableFinal()) {
        if (z.syllableInitial()) {
            fStarts(s, 650, 1300);
            fEnd(s, 3, 1800);
            // The vowel opens its syllable here, so this 15 is the phone before the boundary.
            if (Z::is(z.p1, 15)) fStart(s, 3, 2500);
        } else {
            fEnd(s, 2, 1400);
            fEnd(s, 3, 1800);
        }
    } else if (z.syllableInitial()) {
        if (Z::is(z.n1, 34))
            fStarts(s, 575, 1630);
        else if (Z::is(z.n1, 35))
            fStarts(s, 600, 1600, 2400);
        else if (Z::is(z.n1, 28))
            fStart(s, 1, 600);
    } else {
        // Asks for a consonant that opens the syllable, then 39, then the vowel. A 39 without such
        // a consonant keeps the plain values.
        if (Z::is(z.p1, 39) && Z::cls(z.p2, pc::con) && z.beginsSyllable(z.p2))
            fStarts(s, 0, 1460, 2400);
        else if (Z::is(z.p1, 11))
            fStarts(s, 0, 1300, 2400);
    }
    if (Z::is(z.n1, 35))
        fStart(s, 2, 1150);
    else if (z.after2(2))
        fStart(s, 2, 1800);
}

void mandarin_formants_11(RuleState* s)
{
    Z z(s);
    fBoth(s, 1, 500, 570);
    fBoth(s, 2, 1200, 1200);
    fStarts(s, 0, 0, 2450, 3500, 3900);
    if (Z::is(z.p1, 38)) {
        fBoth(s, 2, 1650, kNone);
        fBoth(s, 3, 2200, kNone);
    } else if (z.before2(6)) {
        fBoth(s, 2, 1150, 1150);
        fStart(s, 3, 2300);
    } else if (Z::is(z.p1, 27) && z.beginsSyllable(z.p1))
        fStart(s, 3, 2200);
    // The following phones are judged after the preceding ones, so their F2 replaces the 1650 set
    // after 38.
    if (Z::is(z.n1, 28) && !z.syllableFinal()) {
        fEnd(s, 1, kHold);
        if (z.before2(6)) fStart(s, 3, 2000);
    } else if (z.after2(2) && Z::place(z.n3, pc::high))
        fBoth(s, 2, 1550, kNone);
    else if (z.after2(1) && Z::place(z.n3, pc::high))
        fBoth(s, 2, 1550, kNone);
    else if (Z::is(z.n1, 27))
        fBoth(s, 2, 1550, kNone);
    else if (Z::is(z.n1, 35)) {
        if (Z::manner(z.p1, pc::nas))
            fBoth(s, 2, 1550, kNone);
        else {
            fBoth(s, 1, 650, 600);
            fBoth(s, 2, 1150, 1150);
        }
    } else if (Z::is(z.n1, 36))
        fEnd(s, 2, 1600);
    setS(s, tsv::b1_target + 2, 300);
    setS(s, tsv::b1_target + 3, 400);
}

// The one vowel rule that reads no neighbours: its values are the same in every context, and it
// sets no tilt.
void mandarin_formants_12(RuleState* s)
{
    fStarts(s, 420, 1450, 2450, 3600);
    setS(s, tsv::b1_target + 2, 100);
    setS(s, tsv::b1_target + 3, 200);
}

void mandarin_formants_13(RuleState* s)
{
    Z z(s);
    fStarts(s, 420, 1650, 2800, 3400);
    if (Z::is(z.p1, 28)) {
        fBoth(s, 2, 1700, 1700);
        fBoth(s, 3, 2600, 2600);
        // F4 falls within the phone from 3000 to 2800, in place of the steady 3400.
        fBoth(s, 4, 3000, 2800);
    } else if (z.before2(5))
        fStart(s, 3, 2500);
    else if (Z::is(z.p1, 27))
        fStart(s, 3, 2500);
    else if (z.before2(6))
        fStarts(s, 0, 1750, 2400, 3300);
    if (Z::is(z.n1, 38)) fEnd(s, 2, kNone);
    setS(s, tsv::b1_target + 2, 350);
    setS(s, tsv::b1_target + 3, 350);
    setS(s, tsv::b1_target + 4, 500);
}

// Applies to vocal tract 0 alone. Syllable-initial vowels and those after a non-fricative get +2.
// A fricative in the same syllable reaches the last two tests: 29 gives +3, 26 gives +2, and
// others leave the tilt as it was.
void mandarin_tilt_by_onset(RuleState* s)
{
    if (vocalTract(s) != 0) return;
    Z z(s);
    if (z.syllableInitial())
        setTilt(s, 2);
    else if (z.p1 && !Z::manner(z.p1, pc::fric))
        setTilt(s, 2);
    else if (Z::is(z.p1, 29))
        setTilt(s, 3);
    else if (Z::is(z.p1, 26))
        setTilt(s, 2);
}

// The plain values move through the phone, F1 from 950 to 450 and F2 from 1350 to 1900, so a
// context that changes a start alone changes the slope. Tone zero is tested first and starts F1 at
// 700, whatever phone precedes.
void mandarin_formants_14(RuleState* s)
{
    Z z(s);
    fBoth(s, 1, 950, 450);
    fBoth(s, 2, 1350, 1900);
    fBoth(s, 3, 2600, 2600);
    fBoth(s, 4, 3600, 3600);
    fBoth(s, 5, 4100, 4100);
    if (toneZero(s))
        fStart(s, 1, 700);
    else if (Z::is(z.p1, 39)) {
        fBoth(s, 1, 750, 650);
        fStart(s, 2, 1500);
    } else if (Z::is(z.p1, 19))
        fEnd(s, 1, 500);
    else if (Z::is(z.p1, 32))
        fStart(s, 2, 1250);
    mandarin_tilt_by_onset(s);
    if (Z::manner(z.p1, pc::fric)) setS(s, tsv::b1_target + 3, 500);
}

void mandarin_formants_15(RuleState* s)
{
    Z z(s);
    fBoth(s, 1, 550, 420);
    fBoth(s, 2, 1700, 2150);
    fBoth(s, 3, 2600, 2600);
    fStarts(s, 0, 0, 0, 3700, 3900);
    if (Z::is(z.p1, 39))
        fStarts(s, 450, 1800);
    else if (Z::is(z.p1, 34)) {
        fStart(s, 2, 1900);
        fEnd(s, 3, 2750);
    } else if (Z::is(z.p1, 33))
        fEnd(s, 2, 2000);
    else if (Z::is(z.p1, 23))
        fBoth(s, 2, 1900, kHold);
    else if (Z::is(z.p1, 32))
        fStart(s, 2, 2100);
    // Independent of the preceding phone: the end of F2 becomes 2000 before 21, even where a
    // branch above chose another end.
    if (Z::is(z.n1, 21)) fEnd(s, 2, 2000);
    if (tract0(s)) setTilt(s, 2);
}

void mandarin_formants_16(RuleState* s)
{
    Z z(s);
    fBoth(s, 1, 560, 450);
    fBoth(s, 2, 1000, 900);
    fBoth(s, 3, 2600, 2600);
    fBoth(s, 4, 3600, 3600);
    fBoth(s, 5, 3900, 3900);
    if (Z::is(z.p1, 38))
        fStart(s, 2, 1200);
    else if (Z::is(z.p1, 33)) {
        fBoth(s, 1, 550, 470);
        fBoth(s, 2, 900, 900);
    } else if (Z::is(z.p1, 34))
        fStart(s, 2, 1200);
    if (Z::is(z.n1, 30)) fEnd(s, 2, 1100);
    if (tract0(s)) setTilt(s, 3);
    // Only the phrase's pitch base counts here, not the voice's Midline.
    if (S(s, zsv::phrase_base) > 3000) addS(s, formantStart(2), 300);
}

void mandarin_formants_17(RuleState* s)
{
    Z z(s);
    fBoth(s, 1, 800, 700);
    fBoth(s, 2, 1000, 950);
    fBoth(s, 3, 2600, 2600);
    fStarts(s, 0, 0, 0, 3600, 3900);
    // Shifts the plain F1 from 800 and 700 to 750 and 650. The branches below store absolute
    // values, so the shift survives only where none of them sets F1.
    if (S(s, zsv::last_f1_target) < 350) {
        addS(s, formantStart(1), -50);
        addS(s, formantEnd(1), -50);
    }
    if (toneZero(s))
        fBoth(s, 1, 700, 650);
    else if (Z::is(z.p1, 38)) {
        fBoth(s, 1, 750, 650);
        fStart(s, 2, 1300);
    } else if (Z::is(z.p1, 31)) {
        fBoth(s, 1, 750, 650);
        fBoth(s, 3, 2400, kNone);
    } else if (Z::is(z.p1, 30) || Z::is(z.p1, 29))
        fBoth(s, 1, 750, 650);
    setS(s, tsv::b1_target, 80);
    if (tract0(s)) setTilt(s, 2);
    // Comes last so that it overrules the contexts, including tone zero's F1 of 700.
    if (highVoice(s)) {
        fBoth(s, 1, 750, 650);
        fStart(s, 2, 1250);
    }
}

// Needs a nucleus whose last phone is not a nasal, a nasal right after it, and no word boundary
// between the two. It then gives phone 5 a tilt of +3, for any vocal tract, replacing what the
// vowel rule chose.
void mandarin_tilt_before_nasal(RuleState* s)
{
    SyncMark* ne = at(s, tpv::nucleus_end);
    if (!ne) return;
    TokenNode* last = phoneBefore(ne);
    if (!last || ZhPhones::manner(last, pc::nas)) return;
    if (streamInClusterForward(ne, kWord) || streamInClusterBackward(ne, kWord)) return;
    if (!ZhPhones::manner(phoneAfter(s, ne), pc::nas)) return;
    if (ZhPhones::is(currentPhone(s), 5)) setTilt(s, 3);
}

void mandarin_aspiration_voice0(RuleState* s)
{
    if (vocalTract(s) != 0) return;
    Z z(s);
    // The flag is raised even when the base is 20 or less, but the target is then left as it is. A
    // base of 25 gives 15.
    if (Z::is(z.p1, 20) && isZhPair(z.cur, z.n1, 13)) {
        setS(s, tsv::ah_target_set, 1);
        if (S(s, tsv::ah_base) > 20) setS(s, tsv::ah_target, S(s, tsv::ah_base) - 10);
    } else
        setAspiration(s, 4);
}

// For vocal tract 1, at most one pair acts. The limits on the base sit inside the branches, so a
// matching pair with a low base ends the chain and changes nothing: for 39 before 9, a base of 12
// gives 9, but 10 is left alone.
void mandarin_tilt_pairs_voice1(RuleState* s)
{
    if (vocalTract(s) != 1) return;
    Z z(s);
    const int32_t tl = S(s, tsv::tl_base);
    auto pair = [&](int prev, int cur) { return Z::is(z.p1, prev) && Z::is(z.cur, cur); };
    if ((Z::is(z.p1, 21) || Z::is(z.p1, 20)) && Z::is(z.cur, 5))
        setTilt(s, 2);
    else if (pair(39, 9)) {
        if (tl > 10) setTilt(s, -3);
    } else if (pair(30, 6))
        setTilt(s, 4);
    else if (pair(26, 14)) {
        if (tl > 10) setTilt(s, -4);
    } else if (pair(30, 3))
        setTilt(s, 5);
    else if (pair(28, 10)) {
        if (tl > 10) setTilt(s, -2);
    } else if (pair(38, 2)) {
        // This pair alters the aspiration, not the tilt, and is limited by the aspiration base: 25
        // becomes 15.
        if (S(s, tsv::ah_base) > 20) setAspiration(s, -10);
    } else if (pair(34, 3)) {
        if (tl > 20) setTilt(s, -2);
    }
}

}  // namespace tts::program::timing

using namespace tts::program;
using namespace tts::program::timing;

int formant_frequencies_mandarin(RuleState* state)
{
    return tts::program::runRule(state, [](RuleState* s) {
        using Rule = void (*)(RuleState*);
        // The position in the table is the literal's number less one, so the order must follow the
        // numbers of the zh_phone literals.
        static constexpr Rule kRules[17] = {
            mandarin_formants_01, mandarin_formants_02, mandarin_formants_03, mandarin_formants_04,
            mandarin_formants_05, mandarin_formants_06, mandarin_formants_07, mandarin_formants_08,
            mandarin_formants_09, mandarin_formants_10, mandarin_formants_11, mandarin_formants_12,
            mandarin_formants_13, mandarin_formants_14, mandarin_formants_15, mandarin_formants_16,
            mandarin_formants_17,
        };
        // Stored before the vowel rule runs, so that a rule may replace it, as those with a B5 of
        // 250 or 500 do.
        setS(s, tsv::b1_target + 4, 450);
        TokenNode* cur = currentPhone(s);
        // The first literal that matches picks the rule and ends the search. A phone that matches
        // none of the seventeen gets no vowel rule but still passes through the corrections and
        // the track writing below.
        for (int n = 1; n <= 17; ++n)
            if (isZhPhone(cur, n)) {
                kRules[n - 1](s);
                break;
            }
        // The corrections write the same tilt and aspiration variables as the vowel rules, so they
        // must follow them, and a later correction replaces an earlier one. All must precede
        // formant_tracks_write, which reads the variables: a change made after it would miss this
        // phone's tracks.
        mandarin_tilt_before_nasal(s);
        mandarin_aspiration_voice0(s);
        mandarin_tilt_pairs_voice1(s);
        last_formant_targets(s);
        formant_tracks_write(s);
        return int{kRuleSuccess};
    });
}
