// The Mandarin segment rules of consonants and glides: stops with their release burst and aspiration,
// fricatives with their frication amplitudes and voicing-step time, nasals with their voicing, pole and
// zero, and the liquid and glides with their edge formants and voicing.
#include "mandarin_rules.h"

namespace tts::program::timing {

namespace {

using Z = ZhPhones;
using std::int32_t;

// Here and in the two setters below, k is the formant number counted from 1, and the variables of
// successive formants must be adjacent.
void burst(RuleState* s, int k, int32_t v) { setS(s, tsv::burst_a1f + k - 1, v); }
void fric(RuleState* s, int k, int32_t v) { setS(s, tsv::a1f_target + k - 1, v); }
void bw(RuleState* s, int k, int32_t v) { setS(s, tsv::b1_target + k - 1, v); }
int32_t scaled(RuleState* s, int k, int32_t mul, int32_t div)
{
    // The product is formed in 32 bits before the division, which drops the fraction: a default of
    // 75 with 30/20 gives 2250 / 20 = 112.
    return static_cast<std::int16_t>(static_cast<int32_t>(S(s, tsv::b1_default + k - 1)) * mul / div);
}
void fricationWritten(RuleState* s)
{
    // The rules that use this call it last, once their frication amplitudes and af_target are
    // final.
    parallel_amplitude_targets(s);
    setS(s, tsv::frication_written, 1);
}
// F<k> start := (start + end) / 2 and end hold, when both are targets.
void averageFormant(RuleState* s, int k)
{
    // Hold and "no target" are negative, so either one leaves the formant unchanged. A start of
    // 2200 and an end of 2250 become 2225 held.
    const int32_t a = S(s, formantStart(k));
    const int32_t b = S(s, formantEnd(k));
    if (a > 0 && b > 0) fBoth(s, k, (a + b) / 2, kHold);
}

// ---- Stops: release burst, aspiration

void mandarin_segment_18(RuleState* s, Z& z)
{
    // The shared sub-rule gives the F2 and F3 edges from the neighbours and leaves F1 alone. The
    // tests on the next phone then replace both F2 edges, even a start the sub-rule set to "no
    // target" after a labial.
    fStart(s, 1, 300);
    formants_f2_1000_mandarin(s);
    if (Z::is(z.n1, 9))
        fBoth(s, 2, 800, 800);
    else if (Z::is(z.n1, 38))
        fBoth(s, 2, 1700, 1700);
    else if (Z::is(z.n1, 2) || Z::is(z.n1, 3))
        fBoth(s, 2, 1200, 1200);
    setS(s, tsv::burst_ab, 70);
    setS(s, tsv::burst_af, 50);
    setS(s, tsv::aspiration_ah, 45);
    if (Z::is(z.n1, 2)) setS(s, tsv::aspiration_ah, 50);
    // Voice 1 gets a stronger burst, 60 instead of 50.
    if (vocalTract(s) == 1) addS(s, tsv::burst_af, 10);
}

void mandarin_segment_19(RuleState* s, Z& z)
{
    fStart(s, 1, 200);
    formants_f2_1000_mandarin(s);
    // This is provisional, because the chain on the next phone comes after it. Before 2 it is
    // replaced by 700 held; before 7 only the start changes, to 800, and the end stays 1550.
    if (Z::is(z.p1, 15)) fBoth(s, 2, 1550, 1550);
    if (Z::is(z.n1, 2))
        fBoth(s, 2, 700, kHold);
    else if (Z::is(z.n1, 6)) {
        fStart(s, 1, 550);
        fBoth(s, 2, 1350, 1350);
        fBoth(s, 3, 2600, 2600);
    } else if (Z::is(z.n1, 3))
        fStart(s, 2, 1500);
    else if (Z::is(z.n1, 7))
        fStarts(s, 0, 800, 2700);
    else if (Z::is(z.n1, 38))
        fBoth(s, 2, 2000, kNone);
    // Frontness is tested first, so a front phone gives 55 and the three numbered phones give 54
    // only when they are not front.
    if (Z::back(z.n1, pc::front))
        setS(s, tsv::burst_af, 55);
    else if (Z::is(z.n1, 5) || Z::is(z.n1, 9) || Z::is(z.n1, 7))
        setS(s, tsv::burst_af, 54);
    else
        setS(s, tsv::burst_af, 56);
    setS(s, tsv::burst_ab, 70);
    // Rules 19, 21 and 23 share this step for a voiced stop; it comes after their own burst values
    // are set.
    if (Z::voiced(z.cur)) manner_amplitude_set(s);
}

void mandarin_segment_20(RuleState* s, Z& z)
{
    fStarts(s, 300, 1800, 2600, 3500);
    // At a sample rate of 8000 nothing above 4000 Hz can be represented, so F5 starts at 3700
    // instead of 4300.
    fStart(s, 5, sampleRate(s) == 8000 ? 3700 : 4300);
    // The pair is tested before the single phones, so it wins over them. The 0 for F3 leaves the
    // 2600 set above.
    if (z.after2(13))
        fStarts(s, 0, 1200, 0, 4000);
    else if (Z::is(z.n1, 5))
        fStart(s, 2, 1450);
    else if (Z::is(z.n1, 38))
        fStart(s, 2, 2100);
    // Before phone 25 the aspiration target is written only when 12 follows it; the other two
    // cases set 40.
    if (Z::is(z.n1, 25)) {
        setS(s, tsv::burst_af, 48);
        if (Z::is(z.n2, 12)) setS(s, tsv::aspiration_ah, 48);
    } else if (z.after2(13)) {
        setS(s, tsv::burst_af, 50);
        setS(s, tsv::aspiration_ah, 40);
    } else {
        setS(s, tsv::burst_af, 55);
        setS(s, tsv::aspiration_ah, 40);
    }
    burst(s, 5, Z::is(z.n1, 39) ? 50 : 55);
    // The reduction comes after the choice above, so for voice 1 an aspiration of 40 becomes 35
    // and 48 becomes 43.
    if (vocalTract(s) == 1) addS(s, tsv::aspiration_ah, -5);
}

void mandarin_segment_21(RuleState* s, Z& z)
{
    fStarts(s, 200, 1800, 2600, 3500);
    // The upper formants depend on the sample rate: 3500 and 3700 stay below the 4000 Hz limit of
    // 8000 Hz sampling, while higher rates use 4000 and 4300.
    if (sampleRate(s) == 8000)
        fStarts(s, 0, 0, 0, 3500, 3700);
    else
        fStarts(s, 0, 0, 0, 4000, 4300);
    if (Z::is(z.n1, 17))
        fStart(s, 2, 1600);
    else if (Z::is(z.n1, 39)) {
        fStart(s, 2, 1600);
        if (Z::is(z.n2, 15)) fStart(s, 3, 2300);
    } else if (Z::is(z.n1, 2))
        fBoth(s, 2, 1850, 1850);
    else if (Z::is(z.n1, 26)) {
        // Before phone 26 the F2 end is left without a target. If 14 comes after 26, the start
        // drops from 1700 to 1600, the same F2 start rule 26 uses between 21 and 14.
        fBoth(s, 2, 1700, kNone);
        fStarts(s, 0, 0, 0, 3600, 4100);
        if (Z::is(z.n2, 14)) fStart(s, 2, 1600);
    } else if (Z::is(z.n1, 10))
        fStarts(s, 0, 1600, 2400);
    setS(s, tsv::burst_af, 51);
    burst(s, 5, 52);
    if (Z::voiced(z.cur)) manner_amplitude_set(s);
}

void mandarin_segment_40(RuleState* s, Z& z)
{
    fStart(s, 1, 300);
    formants_f2_1700_mandarin(s);
    if (Z::is(z.n1, 27)) {
        // Before 27 this phone supplies the starts of F2 to F4 and leaves their ends open. Rule 27
        // does its part by dropping its own F2 to F4 starts after 40, so the two rules have to be
        // changed together.
        fEnd(s, 2, kNone);
        fEnd(s, 3, kNone);
        fEnd(s, 4, kNone);
        if (Z::is(z.p1, 4)) fStart(s, 2, 1700);
        // The phone after 27 refines the starts. These tests come after the one on phone 4, so
        // with 39 there the F2 start is 1500, not 1700. Pair 13 is matched from n2 because n1 is
        // the 27 itself.
        if (Z::is(z.n2, 8))
            fStarts(s, 0, 0, 2500, 3200);
        else if (isZhPair(z.n2, z.n3, 13))
            fStarts(s, 0, 0, 2500, 3600);
        else if (Z::is(z.n2, 39))
            fStarts(s, 0, 1500, 2400, 3000);
        else if (Z::is(z.n2, 7))
            fStarts(s, 0, 1700, 2300);
        else if (Z::is(z.n2, 10))
            fStarts(s, 0, 0, 2600, 3700);
    }
    setS(s, tsv::burst_af, 55);
    burst(s, 5, 56);
    // Before 27 no aspiration is set here; rule 27 sets 45 itself when its phone is aspirated.
    if (!Z::is(z.n1, 27)) setS(s, tsv::aspiration_ah, 47);
}

void mandarin_segment_41(RuleState* s, Z& z)
{
    // The sub-rule must run first, because it writes F3 and F4 values that the next lines replace
    // with 2300 and 3100.
    formants_f2_1700_mandarin(s);
    fStart(s, 1, 400);
    fBoth(s, 3, 2300, kNone);
    fStart(s, 4, 3100);
    if (Z::is(z.n1, 29)) {
        if (Z::is(z.p1, 7))
            fBoth(s, 2, 1250, kNone);
        else if (Z::is(z.p1, 15)) {
            fBoth(s, 2, 2100, kNone);
            fBoth(s, 3, 2800, kNone);
        }
        // Phones 8, 39 and 11 after the 29 replace the F2 chosen from the previous phone; the last
        // two branches keep it. Rule 29 completes the movement: before 8 it gives F2 no start and
        // an end of 1500, matching the 1500 start set here.
        if (Z::is(z.n2, 8)) {
            fBoth(s, 2, 1500, kNone);
            fBoth(s, 3, 2400, kNone);
        } else if (Z::is(z.n2, 39)) {
            fStart(s, 1, 300);
            fBoth(s, 2, 1500, kNone);
            fBoth(s, 3, 2600, kNone);
        } else if (Z::is(z.n2, 11)) {
            fBoth(s, 2, 1800, kNone);
            fBoth(s, 3, 2200, kNone);
            fStart(s, 4, 3200);
        } else if (z.after2(15))
            fBoth(s, 3, 2600, 2600);
        else {
            fBoth(s, 3, 2300, kNone);
            fStart(s, 4, 3100);
        }
    }
    setS(s, tsv::burst_af, 55);
    burst(s, 4, 60);
    burst(s, 5, 50);
}

void mandarin_segment_42(RuleState* s, Z& z)
{
    fStart(s, 1, 200);
    formants_f2_2100_mandarin(s);
    // Before 30 the choice depends on the phone after it. For 1, the F1, F2 and F4 starts of 340,
    // 1930 and 3250 equal those rule 30 sets before 1; for 37, F1 at 300 and F4 at 3400 also
    // agree. Changing one rule alone would break the match.
    if (Z::is(z.n1, 30)) {
        if (Z::is(z.n2, 1)) {
            fBoth(s, 1, 340, kNone);
            fStarts(s, 0, 1930, 2400);
            fBoth(s, 4, 3250, kNone);
        } else if (Z::is(z.n2, 37)) {
            fBoth(s, 1, 300, kNone);
            fBoth(s, 3, 2600, kNone);
            fBoth(s, 4, 3400, kNone);
        } else
            fBoth(s, 3, 2600, kNone);
    }
    setS(s, tsv::burst_af, 55);
    burst(s, 3, 60);
    burst(s, 4, 50);
    burst(s, 5, 55);
}

void mandarin_segment_43(RuleState* s, Z& z)
{
    fStart(s, 1, 200);
    formants_f2_2100_mandarin(s);
    // This holds unless one of the sequences below rewrites F2. Sequences 18 and 19 change F1 or
    // F4 instead, so after 11 they keep 1700.
    if (Z::is(z.p1, 11)) fStart(s, 2, 1700);
    if (z.after3(4))
        fStarts(s, 0, 1900, 2600);
    else if (z.after2(16))
        fStarts(s, 0, 1900, 2450);
    else if (z.after3(5))
        fStart(s, 2, 2000);
    else if (z.after2(17))
        fStart(s, 2, 2000);
    else if (z.after2(18))
        fStart(s, 1, 400);
    else if (z.after2(19))
        fBoth(s, 4, 3500, kNone);
    setS(s, tsv::burst_af, 50);
    burst(s, 5, 55);
    // The weaker burst of 45 needs both voice 1 and a head_size_flag of 0; otherwise 50 stands.
    if (vocalTract(s) == 1 && S(s, tsv::head_size_flag) == 0) setS(s, tsv::burst_af, 45);
}

void mandarin_segment_22(RuleState* s, Z& z)
{
    fStart(s, 1, 300);
    formants_f2_1500_mandarin(s);
    // This overrides the F2 start the sub-rule picked from the neighbours. A following 7 or 8 then
    // overrides it in turn, with 900 or 1200.
    if (Z::is(z.p1, 35)) fStart(s, 2, 1500);
    if (Z::is(z.n1, 7))
        fStarts(s, 0, 900, 2000);
    else if (Z::is(z.n1, 8))
        fStarts(s, 0, 1200, 2000);
    setS(s, tsv::burst_af, 58);
    burst(s, 2, 65);
    setS(s, tsv::aspiration_ah, 46);
}

void mandarin_segment_23(RuleState* s, Z& z)
{
    fStarts(s, 300, 1500, 2500);
    // A following 7 or 39 lowers this further to 900, because its test comes later. Before 39 the
    // F2 end is set to 900 as well.
    if (Z::is(z.p1, 7)) fStart(s, 2, 1000);
    if (Z::is(z.n1, 39))
        fBoth(s, 2, 900, 900);
    else if (Z::is(z.n1, 7))
        fStart(s, 2, 900);
    setS(s, tsv::burst_af, 62);
    // A high front phone or phone 5 after the stop lowers the second-formant burst from 62 to 60.
    if ((Z::back(z.n1, pc::front) && Z::place(z.n1, pc::high)) || Z::is(z.n1, 5))
        burst(s, 2, 60);
    else
        burst(s, 2, 62);
    if (Z::voiced(z.cur)) manner_amplitude_set(s);
}

// ---- Fricatives

void mandarin_segment_24(RuleState* s, Z& z)
{
    fStart(s, 1, 400);
    // F2 to F5 get a start but no end target. The chain below changes starts only, so the ends
    // stay open in each case.
    fBoth(s, 2, 1000, kNone);
    fBoth(s, 3, 2200, kNone);
    fBoth(s, 4, 3600, kNone);
    fBoth(s, 5, 3900, kNone);
    // The previous phone is tested before the next, so with 14 before and 7 after, F2 starts at
    // 1300 and the set of values for 7 is not used.
    if (Z::is(z.p1, 14))
        fStart(s, 2, 1300);
    else if (Z::is(z.p1, 7))
        fStarts(s, 400, 800);
    else if (Z::is(z.n1, 7))
        fStarts(s, 0, 1500, 2500, 3900, 4500);
    setS(s, tsv::af_target, 50);
    setS(s, tsv::ab_target, 65);
    fric(s, 1, 55);
    fric(s, 2, 55);
    if (vocalTract(s) == 1) addS(s, tsv::af_target, 2);
    if (Z::asp(z.cur)) setS(s, tsv::aspiration_ah, 54);
}

void mandarin_segment_44(RuleState* s, Z& z)
{
    fBoth(s, 1, 300, 300);
    formants_f2_1000_mandarin(s);
    setS(s, tsv::af_target, 60);
    setS(s, tsv::ab_target, 60);
    // Under this tract setting, frication drops from 60 to 57 before English phone 23.
    if (S(s, tsv::tract_setting) == tract_setting_a && isEnPhone(z.n1, 23)) addS(s, tsv::af_target, -3);
    bw(s, 2, 95);
    bw(s, 3, 125);
    setS(s, tsv::av_target, 30);
    const int32_t d = S(s, tsv::segment_duration);
    // Half of 80 is 40, so at this limit the midpoint equals the fixed 40 ms offset used below;
    // shorter phones scale down with their length.
    if (d <= 80) {
        targetTimeMiddle(s);
        return;
    }
    // With sonorants on both sides the second assignment wins, placing the target 40 before
    // time_origin_ms. With none on either side, target_time keeps its earlier value.
    if (Z::son(z.p1)) setLongValue(s, tlv::target_time, L(s, tlv::phone_start_ms) + 40);
    if (Z::son(z.n1)) setLongValue(s, tlv::target_time, L(s, tlv::time_origin_ms) - 40);
}

void mandarin_segment_25(RuleState* s, Z& z)
{
    fStart(s, 1, 300);
    formants_f2_1400_mandarin(s);
    auto front3 = [](TokenNode* t) { return Z::is(t, 6) || Z::is(t, 3) || Z::is(t, 2); };
    // The test looks through a nasal: if the previous phone is a nasal, the phone before it
    // decides. Both F2 edges become 1900, and a following 12 then removes the end.
    if (front3(z.p1) || (Z::manner(z.p1, pc::nas) && front3(z.p2))) fBoth(s, 2, 1900, 1900);
    if (Z::is(z.n1, 12)) fEnd(s, 2, kNone);
    const bool big = S(s, tsv::head_size_flag) == 1;
    const int32_t vt = vocalTract(s);
    // The starts chosen for a rate of 8000 stay under its 4000 Hz limit; the other branch can go
    // up to 4800.
    if (sampleRate(s) == 8000) {
        if (big)
            fStart(s, 3, 3800);
        else
            fStart(s, 4, vt == 1 || vt == 3 ? 3800 : 3400);
    } else {
        if (big)
            fStart(s, 3, 3400);
        else if (vt == 1 || vt == 3)
            fStart(s, 4, 4700);
        else
            fStarts(s, 0, 0, 0, 4300, 4800);
    }
    setS(s, tsv::af_target, 57);
    if (vt == 0) {
        fric(s, 5, 50);
        for (int k = 2; k <= 4; ++k) bw(s, k, 450);
        for (int k = 2; k <= 4; ++k) fric(s, k, 52);
    }
    // After an unaspirated or different phone the values above remain. In this case they are
    // replaced for formants 2 to 5, so voice 0 ends with 50 there, not 52.
    if (Z::is(z.p1, 20) && Z::asp(z.cur)) {
        for (int k = 2; k <= 5; ++k) fric(s, k, 50);
        setS(s, tsv::af_target, 57);
        setS(s, tsv::aspiration_ah, 45);
    }
    // Voice 1 is handled last, so its 60 for AF and 58 for the fourth formant replace the 57 and
    // 50 of the aspirated case.
    if (vt == 1) {
        setS(s, tsv::af_target, 60);
        fric(s, 4, 58);
    }
    fricationWritten(s);
}

void mandarin_segment_26(RuleState* s, Z& z)
{
    fStarts(s, 300, 1400, 2600);
    setS(s, tsv::af_target, 50);
    fric(s, 5, 60);
    if (Z::is(z.p1, 21) && Z::is(z.n1, 14)) fBoth(s, 2, 1600, kNone);
    // The target falls halfway through the phone: a duration of 100 puts it 50 after
    // phone_start_ms.
    targetTimeMiddle(s);
    fricationWritten(s);
}

void mandarin_segment_27(RuleState* s, Z& z)
{
    fStart(s, 1, 300);
    // These defaults are those of formants_f2_1700_mandarin, but here the two neighbours have
    // separate chains, so both can take effect. The sub-rule would skip the next phone once the
    // previous one matched.
    fBoth(s, 2, 1700, 1700);
    fBoth(s, 3, 2100, 2100);
    fStart(s, 4, 2800);
    if (Z::is(z.p1, 14))
        fStarts(s, 0, 1900, 2800);
    else if (Z::is(z.p1, 13) || Z::is(z.p1, 5))
        fStarts(s, 0, 1600, 2000);
    else if (Z::is(z.p1, 2))
        fStarts(s, 0, 1800, 2400);
    else if (Z::is(z.p1, 7))
        fStart(s, 2, 1550);
    else if (Z::is(z.p1, 15) || Z::is(z.p1, 17))
        fStarts(s, 0, kNone, kNone);
    // Branches that set both edges also replace the start chosen from the previous phone: with 14
    // before and 39 after, F2 becomes 1550 throughout and F3 2400.
    if (Z::is(z.n1, 6))
        fBoth(s, 3, 2600, 2600);
    else if (Z::is(z.n1, 39)) {
        fBoth(s, 2, 1550, 1550);
        fBoth(s, 3, 2400, 2400);
    } else if (Z::is(z.n1, 7))
        fBoth(s, 2, 1250, 1250);
    else if (Z::is(z.n1, 10)) {
        fBoth(s, 2, 1600, kHold);
        fStarts(s, 0, 0, 2400, 3900, 4100);
    } else if (Z::is(z.n1, 11))
        fStart(s, 2, 1600);
    else if (Z::is(z.n1, 15))
        fBoth(s, 3, 2450, 2450);
    else if (Z::is(z.n1, 13)) {
        fBoth(s, 3, 2500, kNone);
        fBoth(s, 4, 3400, 3400);
    } else if (Z::place(z.n1, pc::retro)) {
        fEnd(s, 2, kNone);
        fEnd(s, 3, kNone);
    } else if (Z::is(z.n1, 5))
        fBoth(s, 3, 2600, 2600);
    // This block has to come after both chains, because it withdraws their values. After 40, the
    // F2 to F4 starts are dropped and F3 and F4 lose their ends too; the F2 end survives unless 8,
    // 39 or 7 follows.
    if (Z::is(z.p1, 40)) {
        fStart(s, 2, kNone);
        fBoth(s, 3, kNone, kNone);
        fBoth(s, 4, kNone, kNone);
        if (Z::is(z.n1, 8) || Z::is(z.n1, 39) || Z::is(z.n1, 7)) fEnd(s, 2, kNone);
    }
    fric(s, 2, 50);
    fric(s, 3, 70);
    fric(s, 4, 70);
    fric(s, 5, Z::is(z.n1, 16) ? 55 : 60);
    if (Z::asp(z.cur)) setS(s, tsv::aspiration_ah, 45);
    // At the start of a syllable before phone 7 the frication is 45 instead of 50.
    setS(s, tsv::af_target, z.syllableInitial() && Z::is(z.n1, 7) ? 45 : 50);
    fricationWritten(s);
}

void mandarin_segment_29(RuleState* s, Z& z)
{
    formants_f2_1700_mandarin(s);
    fStart(s, 1, 400);
    // F3 gets an end but no start, the reverse of rule 41, which gives a start and no end. The
    // line follows the sub-rule because that sets both F3 edges to 2100.
    fBoth(s, 3, kNone, 2300);
    fStart(s, 4, 3100);
    if (Z::is(z.p1, 41)) {
        // The pair is read backward from the previous phone, so it tests 41 together with what
        // came before it. The F2 end of 1250 is replaced if 8, 39 or 11 follows.
        if (isZhPair(z.p1, z.p2, 20) || isZhPair(z.p1, z.p2, 21)) fBoth(s, 2, kNone, 1250);
        if (Z::is(z.n1, 8)) {
            fBoth(s, 2, kNone, 1500);
            fBoth(s, 3, kNone, 2000);
        } else if (Z::is(z.n1, 39)) {
            fStart(s, 1, 300);
            fBoth(s, 2, kNone, kNone);
            fBoth(s, 3, kNone, 2600);
        } else if (z.after2(14))
            fBoth(s, 3, kNone, 2100);
        else if (Z::is(z.n1, 11)) {
            fBoth(s, 2, kNone, 1800);
            fBoth(s, 3, kNone, 2200);
            fStart(s, 4, 3200);
        }
    }
    setS(s, tsv::af_target, 50);
    fric(s, 3, 60);
    fric(s, 4, 65);
    fric(s, 5, 60);
    targetTimeMiddle(s);
}

void mandarin_segment_30(RuleState* s, Z& z)
{
    fStart(s, 1, 250);
    formants_f2_2100_mandarin(s);
    // After 42, F3 has no start because rule 42 already supplies one, 2600 or 2400 depending on
    // the phone after this one.
    if (Z::is(z.p1, 42))
        fBoth(s, 3, kNone, 2600);
    else if (Z::is(z.p1, 13))
        fStart(s, 2, 1900);
    else if (Z::is(z.p1, 1))
        fBoth(s, 3, kNone, 2600);
    // The next phone is tested after the previous one, so before 1 the F3 edges become 2500 even
    // where the lines above had removed the start.
    if (Z::is(z.n1, 2))
        fBoth(s, 2, 2100, 2100);
    else if (Z::is(z.n1, 4))
        fBoth(s, 2, 1900, 1900);
    else if (Z::is(z.n1, 1)) {
        fStart(s, 1, 340);
        fBoth(s, 2, 1930, 1930);
        fBoth(s, 3, 2500, 2500);
        fBoth(s, 4, 3250, 3250);
    } else if (Z::is(z.n1, 37)) {
        fBoth(s, 1, 300, 300);
        fBoth(s, 2, 1800, 1800);
        fBoth(s, 4, 3400, 3400);
    }
    setS(s, tsv::af_target, 50);
    // Aspiration is added here only when the previous phone is aspirated too; the stronger AF of
    // 55 also needs a following 3.
    if (Z::asp(z.p1) && Z::asp(z.cur)) {
        if (Z::is(z.n1, 3)) setS(s, tsv::af_target, 55);
        setS(s, tsv::aspiration_ah, 50);
    }
    // With no previous phone the third-formant amplitude is 55 instead of 60.
    fric(s, 3, z.p1 ? 60 : 55);
    fric(s, 4, 60);
    fric(s, 5, 62);
    // For voice 1 after 42, aspiration becomes 44, replacing the 50 of the aspirated case. The
    // head size is looked at only after other phones.
    if (vocalTract(s) == 1) {
        if (Z::is(z.p1, 42))
            setS(s, tsv::aspiration_ah, 44);
        else if (S(s, tsv::head_size_flag) == 1)
            setS(s, tsv::af_target, 57);
    }
    fricationWritten(s);
}

void mandarin_segment_31(RuleState* s, Z& z)
{
    fStart(s, 1, 200);
    fBoth(s, 2, 2100, 2100);
    fBoth(s, 3, 2800, 2800);
    fBoth(s, 4, 3800, 3800);
    fBoth(s, 5, 4100, 4100);
    // Next to a palatal that is not a sonorant, the F2 and F3 edge on that side loses its target.
    // The two sides are tested separately, so both can apply.
    if (Z::place(z.p1, pc::pal) && !Z::son(z.p1)) fStarts(s, 0, kNone, kNone);
    if (Z::place(z.n1, pc::pal) && !Z::son(z.n1)) {
        fEnd(s, 2, kNone);
        fEnd(s, 3, kNone);
    } else if (Z::is(z.n1, 17))
        fStarts(s, 400, 0, 2800);
    else if (Z::is(z.n1, 1)) {
        fEnd(s, 2, 1900);
        fEnd(s, 3, 2450);
    } else if (z.after2(22))
        fEnd(s, 2, 2000);
    else if (Z::is(z.n1, 2))
        fEnd(s, 2, 2000);
    else if (Z::is(z.n1, 37)) {
        fEnd(s, 3, 2500);
        fBoth(s, 4, kNone, 3500);
    } else if (z.after2(13)) {
        fEnd(s, 2, 1900);
        fEnd(s, 3, 2100);
    }
    setS(s, tsv::af_target, 53);
    fric(s, 3, 54);
    fric(s, 4, 62);
    fric(s, 5, 60);
    fricationWritten(s);
}

void mandarin_segment_32(RuleState* s, Z& z)
{
    fStart(s, 1, 400);
    fBoth(s, 2, 1600, 1600);
    fStarts(s, 0, 0, 2600, 3500, 4100);
    // F1 follows the height of the neighbours, the previous phone deciding the start and the next
    // one the end: 550 for mid, 700 for low. For other phones the start stays 400 and the end is
    // not written.
    if (Z::place(z.p1, pc::mid))
        fStart(s, 1, 550);
    else if (Z::place(z.p1, pc::low))
        fStart(s, 1, 700);
    if (Z::place(z.n1, pc::mid))
        fEnd(s, 1, 550);
    else if (Z::place(z.n1, pc::low))
        fEnd(s, 1, 700);
    // The start dropped here can be set again below when the next phone is voiced but not a vowel,
    // since such a phone passes the vowel test and reaches the later branches.
    if (Z::voiced(z.p1) && Z::voiced(z.n1)) fStart(s, 2, kNone);
    if (Z::voiced(z.p1) && Z::cls(z.n1, pc::vow))
        fEnd(s, 2, kNone);
    else if (isNamed(z.n1, "_i"))
        fBoth(s, 2, 1900, 1900);
    else if (Z::is(z.n1, 14)) {
        // These starts replace the F1 chosen from the previous phone, so before 14 F1 begins at
        // 800 even after a mid phone.
        fStart(s, 1, 800);
        fBoth(s, 2, 1400, kNone);
        fStart(s, 3, 2500);
    } else if (Z::back(z.n1, pc::front) && !Z::place(z.n1, pc::low))
        fBoth(s, 2, 1700, 1700);
    else if (Z::is(z.n1, 39) || Z::is(z.n1, 7)) {
        fStart(s, 1, 400);
        fBoth(s, 2, 800, 800);
        fStart(s, 3, 2500);
        fStart(s, 5, 3900);
    } else if (Z::is(z.n1, 16))
        fBoth(s, 2, 1000, kNone);
    else if (Z::back(z.n1, pc::back))
        fBoth(s, 2, 1200, 1200);
    else if (Z::back(z.n1, pc::cent)) {
        fBoth(s, 2, 1300, 1300);
        fStart(s, 5, 3900);
    } else if (Z::is(z.n1, 12)) {
        fBoth(s, 1, 350, 400);
        fBoth(s, 2, 800, 850);
    }
    setS(s, tsv::af_target, Z::is(z.n1, 39) ? 48 : 50);
    fric(s, 2, 65);
    fric(s, 4, 50);
    // Each branch writes AF, so for voice 1 the 48 or 50 set above never survives as such; before
    // 39 with a head_size_flag other than 1, the result is 55.
    if (vocalTract(s) == 1) {
        if (S(s, tsv::head_size_flag) == 1)
            setS(s, tsv::af_target, 51);
        else if (Z::is(z.n1, 15))
            setS(s, tsv::af_target, 50);
        else if (Z::is(z.n1, 11))
            setS(s, tsv::af_target, 60);
        else
            setS(s, tsv::af_target, 55);
    }
}

// ---- Nasals

void nasalVoice1(RuleState* s, int32_t tlAbove, int32_t tlDelta)
{
    // Call this after fnz_target has been derived from fnp_target. With a pole of 250 and a zero
    // at 550, the result is 300 and 650; called earlier, the zero would be computed from the
    // raised pole and the extra 100 lost. The tilt changes only when tl_base exceeds tlAbove: rule
    // 33 passes 10 and -5, so a base of 12 gives 7 and a base of 10 changes nothing.
    if (vocalTract(s) != 1) return;
    addS(s, tsv::fnp_target, 50);
    addS(s, tsv::fnz_target, 100);
    if (S(s, tsv::tl_base) > tlAbove) setS(s, tsv::tl_target, S(s, tsv::tl_base) + tlDelta);
}

void mandarin_segment_33(RuleState* s, Z& z)
{
    fStart(s, 1, 300);
    formants_f2_1000_mandarin(s);
    if (Z::is(z.n1, 5)) {
        fStart(s, 3, 2600);
        bw(s, 3, 350);
        bw(s, 4, 150);
    }
    // Between two sonorants no voicing target is chosen; av_step_written is set instead. After an
    // unstressed sonorant, a next phone that is neither "#", a stop nor a fricative leaves
    // av_target as it was.
    if (Z::son(z.p1)) {
        if (Z::son(z.n1))
            setS(s, tsv::av_step_written, 1);
        else if (Z::stressZero(z.p1)) {
            if (isNamed(z.n1, "#"))
                setS(s, tsv::av_target, 45);
            else if (Z::manner(z.n1, pc::stop) || Z::manner(z.n1, pc::fric))
                setS(s, tsv::av_target, 48);
        } else
            setS(s, tsv::av_target, 48);
    } else if (Z::place(z.n1, pc::low))
        setS(s, tsv::av_target, 49);
    else
        setS(s, tsv::av_target, Z::stressZero(z.n1) ? 50 : 51);
    // This adjusts whatever target the block above left, so it must stay after it: 48 becomes 45.
    if (Z::place(z.p1, pc::low) && isEnPhone(z.n1, 23)) addS(s, tsv::av_target, -3);
    // The nasal zero is placed 300 above the pole, before nasalVoice1 shifts both.
    setS(s, tsv::fnz_target, S(s, tsv::fnp_target) + 300);
    // B2 is widened to one and a half times its default and B3 narrowed to 0.7 of it: defaults of
    // 90 and 150 give 135 and 105.
    bw(s, 2, scaled(s, 2, 30, 20));
    bw(s, 3, scaled(s, 3, 14, 20));
    nasalVoice1(s, 10, -5);
    if (Z::son(z.p1) && isEnPhone(z.n1, 23)) amplitude_target_short(s);
    // Before a consonant that is not a sonorant, F2 is flattened to its mean: after a mid phone
    // that is not back, a start of 1100 and an end of 1000 become 1050 held.
    if (Z::cls(z.n1, pc::con) && !Z::son(z.n1) && S(s, formantStart(2)) > 0 && S(s, formantEnd(2)) > 0)
        averageFormant(s, 2);
    // F3 is flattened before other phones too. The usual edges of 2100 and 2250 give 2175.
    averageFormant(s, 3);
}

void mandarin_segment_34(RuleState* s, Z& z)
{
    // For phone 34 the sub-rule writes just the F2 and F3 starts, with F2 at 1800 before 38 and
    // 1600 otherwise. F1 and the neighbour effects are added below.
    formants_f2_1400_mandarin(s);
    fStart(s, 1, 350);
    if (Z::is(z.p1, 6)) {
        if (z.phraseFinal())
            fStart(s, 2, 1600);
        else {
            // Away from the end of a phrase, F1 and F2 after phone 6 start from a hold instead of
            // values of their own.
            fStart(s, 1, kHold);
            fStart(s, 2, kHold);
        }
    } else if (Z::is(z.p1, 3))
        fBoth(s, 2, 1900, 1900);
    else if (Z::is(z.p1, 1))
        fStarts(s, 0, 1800, 2700);
    // The syllable-end cases come after the previous-phone chain and replace its starts. Before
    // 38, F2 loses both edges; at other syllable ends with no intonation-phrase boundary found
    // after the phone or before the syllable, the F2 to F4 starts are dropped.
    if (z.syllableFinal() && Z::is(z.n1, 38)) {
        fStart(s, 1, 250);
        fBoth(s, 2, kNone, kNone);
    } else if (z.syllableFinal() && !streamInClusterForward(at(s, tpv::phone_end), kIntonPhr) &&
               !streamInClusterBackward(at(s, tpv::syllable_start), kIntonPhr))
        fStarts(s, 0, kNone, kNone, kNone);
    else if (Z::is(z.n1, 28) && z.endsSyllable(z.n1))
        fStart(s, 1, 550);
    if (Z::is(z.n1, 37)) {
        fEnd(s, 1, 300);
        fEnd(s, 2, 1500);
        fEnd(s, 4, 3600);
        fEnd(s, 5, 4100);
    }
    setS(s, tsv::av_target, Z::is(z.n1, 37) ? 52 : 48);
    // After a sonorant the default of 48 or 52 is revised by what follows. A voiced stop followed
    // by a sonorant counts like a sonorant, so voicing is flagged through av_step_written and the
    // default target stays.
    if (Z::son(z.p1)) {
        if (isNamed(z.n1, "#"))
            setS(s, tsv::av_target, 42);
        else if (z.n1 && !Z::voiced(z.n1))
            setS(s, tsv::av_target, 45);
        else if (Z::son(z.n1) || (Z::voiced(z.n1) && Z::manner(z.n1, pc::stop) && Z::son(z.n2)))
            setS(s, tsv::av_step_written, 1);
        else
            setS(s, tsv::av_target, z.syllableFinal() ? 45 : 48);
    }
    // The reduction applies to the value just chosen, so an unstressed phone between a sonorant
    // and "#" gets 42 - 2 = 40.
    if (Z::stressZero(z.cur) && (Z::cls(z.n1, pc::con) || isNamed(z.n1, "#"))) addS(s, tsv::av_target, -2);
    setS(s, tsv::fnz_target, S(s, tsv::fnp_target) + (Z::is(z.n1, 37) ? 350 : 300));
    // B2 becomes three times its default and B3 half of it: 90 gives 270 and 150 gives 75.
    bw(s, 2, scaled(s, 2, 3, 1));
    bw(s, 3, scaled(s, 3, 10, 20));
    nasalVoice1(s, 0, 0);
    // Both F3 edges must be real targets. Before 37 they become a rise from 2600 to 3300;
    // otherwise they are averaged, so F3 stays level.
    if (S(s, formantStart(3)) > 0 && S(s, formantEnd(3)) > 0) {
        if (Z::is(z.n1, 37))
            fBoth(s, 3, 2600, 3300);
        else
            averageFormant(s, 3);
    }
    if (Z::son(z.p1) && isEnPhone(z.n1, 23)) {
        amplitude_target_short(s);
        release_time_set(s, 0, 30);
    }
}

void mandarin_segment_35(RuleState* s, Z& z)
{
    fStarts(s, 300, 1000, 2600, 0, 4400);
    setS(s, tsv::fnz_target, 360);
    // These values depend on the previous phone and are provisional: the chain on the next phone
    // below can remove F2 and F3 again.
    if (Z::is(z.p1, 10)) {
        fBoth(s, 1, 400, 350);
        fBoth(s, 2, 900, 900);
        fStarts(s, 0, 0, 2400, 3600, 3900);
    } else if (Z::is(z.p1, 5)) {
        fBoth(s, 1, 650, 550);
        fStarts(s, 0, 1000, 3000);
    } else if (Z::is(z.p1, 3))
        fStart(s, 1, 300);
    else if (Z::is(z.p1, 11)) {
        if (Z::is(z.p2, 34)) fStart(s, 2, 950);
    } else if (Z::is(z.p1, 8)) {
        fBoth(s, 2, 800, 800);
        fStart(s, 3, 3000);
    }
    // A boundary or a missing phone belongs to none of these classes, so it counts as no following
    // sound and the F2 and F3 values above are kept.
    const bool nextSound = Z::cls(z.n1, pc::con) || Z::cls(z.n1, pc::vow) || Z::cls(z.n1, pc::glide);
    if (!z.syllableFinal() && Z::is(z.n1, 28)) {
        for (int k = 1; k <= 3; ++k) fEnd(s, k, kNone);
    } else if (Z::is(z.n1, 17)) {
        fStart(s, 1, 700);
        fBoth(s, 2, kNone, kNone);
    } else if (Z::back(z.n1, pc::cent)) {
        fEnd(s, 2, 1050);
        fEnd(s, 3, 3000);
    } else if (!nextSound || Z::is(z.p1, 8) || Z::is(z.p1, 3) || Z::is(z.n1, 38)) {
    } else {
        // Before other sounds F2 and F3 lose both targets, including those set for the previous
        // phone; F1 is kept.
        fBoth(s, 2, kNone, kNone);
        fBoth(s, 3, kNone, kNone);
    }
    bw(s, 1, scaled(s, 1, 18, 20));
    bw(s, 2, scaled(s, 2, 30, 20));
    bw(s, 3, 350);
    bw(s, 4, 400);
    // The nasal zero lies 200 above the pole here, closer than the 300 of rules 33 and 34.
    setS(s, tsv::fnz_target, S(s, tsv::fnp_target) + 200);
    setS(s, tsv::av_target, 43);
    // In a phrase of one syllable the voicing target stays 43. Otherwise the first matching case
    // lowers it to 42, and the plain case between two sonorants is reached only if none of those
    // applies.
    if (S(s, tsv::single_syllable_phrase) == 0) {
        if (Z::son(z.p1) && z.n1 && (!Z::voiced(z.n1) || Z::manner(z.n1, pc::stop) || isNamed(z.n1, "#")))
            setS(s, tsv::av_target, 42);
        else if ((Z::cls(z.n1, pc::con) && isEnPhone(z.n2, 23)) || isEnPhone(z.n1, 23))
            setS(s, tsv::av_target, 42);
        else if (Z::cls(z.n1, pc::con) && !Z::son(z.n1))
            setS(s, tsv::av_target, 42);
        else if (Z::son(z.p1) && Z::son(z.n1))
            setS(s, tsv::av_step_written, 1);
    }
    nasalVoice1(s, 0, 0);
    if (Z::son(z.p1) && isEnPhone(z.n1, 23)) amplitude_target_short(s);
    // This comes after the choices above, so before 28 the target is 48 whichever of 42 or 43 they
    // gave.
    if (Z::is(z.n1, 28)) setS(s, tsv::av_target, 48);
    if (isEnPhone(phoneAfter(s, at(s, tpv::transition_end)), 23)) setS(s, tsv::aspiration_ah, 30);
}

// ---- Liquid and glides

void mandarin_segment_36(RuleState* s, Z& z)
{
    fBoth(s, 1, 300, 300);
    fBoth(s, 2, 1500, 1500);
    fBoth(s, 3, 2400, 2400);
    fBoth(s, 4, 3300, 3300);
    fBoth(s, 5, 4100, 4100);
    // Between 2 and 17, F2 and F3 are held at both edges, so this phone gives them no values of
    // its own.
    if (Z::is(z.p1, 2) && Z::is(z.n1, 17)) {
        fBoth(s, 2, kHold, kHold);
        fBoth(s, 3, kHold, kHold);
    } else if (Z::is(z.n1, 7))
        fBoth(s, 2, 1100, 1100);
    if (Z::is(z.n1, 3) || Z::is(z.n1, 38) || Z::is(z.n1, 2)) {
        fBoth(s, 2, 1800, 1800);
        fBoth(s, 3, 3000, 3000);
    } else if (Z::is(z.n1, 1)) {
        fBoth(s, 3, 3000, 3000);
        fBoth(s, 4, 3400, 3400);
    } else if (Z::is(z.n1, 37)) {
        // The phone after 37 matters as well: if it is 4, F3 rises from 3000 to 3300 and F4 from
        // 3400 to 3600.
        const bool e = Z::is(z.n2, 4);
        fBoth(s, 3, e ? 3300 : 3000, e ? 3300 : 3000);
        fBoth(s, 4, e ? 3600 : 3400, e ? 3600 : 3400);
    } else if (Z::place(z.n1, pc::high) && Z::back(z.n1, pc::back)) {
        fBoth(s, 2, 1300, 1300);
        fBoth(s, 3, 2600, 2600);
        fBoth(s, 4, 2800, 2800);
    } else if (Z::is(z.n1, 10))
        fBoth(s, 3, 2600, 2600);
    else if (Z::is(z.n1, 11)) {
        fEnd(s, 1, 350);
        fBoth(s, 3, 2700, 2700);
    } else if (Z::is(z.n1, 14))
        fBoth(s, 3, 2600, kNone);
    // These five next phones get a voicing target of 48; the others get 51.
    const bool low = Z::is(z.n1, 39) || Z::is(z.n1, 1) || Z::is(z.n1, 3) || Z::is(z.n1, 2) || Z::is(z.n1, 38);
    setS(s, tsv::av_target, low ? 48 : 51);
}

void mandarin_segment_28(RuleState* s, Z& z)
{
    fBoth(s, 1, 250, 350);
    fStarts(s, 0, 1700, 2400, 2700, 3600);
    // A nasal before this phone is looked through to find phone 6. Inside a syllable the chain
    // below may still replace this F3 start.
    if (Z::is(z.p1, 6) || (Z::manner(z.p1, pc::nas) && Z::is(z.p2, 6))) fStart(s, 3, 2600);
    if (Z::is(z.n1, 10))
        fStarts(s, 350, 1750, 2400);
    else if (!z.syllableFinal() && Z::is(z.n1, 39))
        fStarts(s, 0, 1075, 1700);
    else if (Z::is(z.n1, 7))
        fStarts(s, 350, 1450, 2150);
    bw(s, 3, 120);
    // At the end of a syllable the previous phone decides, and each case rewrites the F1 to F3
    // starts set above. Where only starts are given, the F1 end of 350 remains: after phone 4, F1
    // goes from 520 to 350.
    if (z.syllableFinal()) {
        fStart(s, 4, 3400);
        setS(s, tsv::av_target, 40);
        if (Z::is(z.p1, 35)) {
            fBoth(s, 1, 550, 550);
            fStarts(s, 0, 1300, 1700);
        } else if (Z::is(z.p1, 1)) {
            fBoth(s, 1, 450, 450);
            fStarts(s, 0, 1300, 1700);
        } else if (isZhPair(z.p1, z.p2, 23))
            fStarts(s, 600, 1400, 1750);
        else if (Z::is(z.p1, 5)) {
            fBoth(s, 1, 600, 600);
            fStarts(s, 0, 1330, 1700);
        } else if (Z::is(z.p1, 4))
            fStarts(s, 520, 1350, 1700);
        else if (Z::is(z.p1, 10))
            fStarts(s, 420, 1280, 1600);
        else if (Z::is(z.p1, 17))
            fStarts(s, 550, 1200, 1600);
        else
            fStarts(s, 500, 1300, 1700);
        // A following 17 is tested last and sets both F1 edges to 700, whatever the previous phone
        // gave.
        if (Z::is(z.n1, 17)) fBoth(s, 1, 700, 700);
    } else {
        // Elsewhere in the syllable, weak voicing of 25 is combined with frication.
        setS(s, tsv::av_target, 25);
        setS(s, tsv::af_target, 55);
        fric(s, 3, 55);
        fric(s, 4, 30);
    }
}

void mandarin_segment_37(RuleState* s, Z& z)
{
    fStarts(s, 350, 2000, 2300, 3400, 4100);
    if (Z::is(z.p1, 28))
        fStarts(s, 300, 2100);
    else if (Z::is(z.p1, 36))
        fStarts(s, kNone, kNone);
    // Removes the end targets of the first upto formants and leaves their starts.
    auto endsNone = [s](int upto) {
        for (int k = 1; k <= upto; ++k) fEnd(s, k, kNone);
    };
    // The next phone is tested after the previous one, so before 1 F2 starts at 2000 even after
    // 36, whose F1 start remains without a target.
    if (Z::is(z.n1, 1))
        fStarts(s, 0, 2000, 2300);
    else if (Z::is(z.n1, 6)) {
        if (Z::is(z.p1, 30) || Z::is(z.p1, 38))
            endsNone(4);
        else if (z.syllableInitial()) {
            fStarts(s, 0, 2100, 2200);
            endsNone(4);
        } else
            fEnd(s, 1, kNone);
    } else if (Z::is(z.n1, 4)) {
        // A syllable boundary found in either direction from the start of the phone sets the F1
        // start to 300; the test on phone 31 is reached only without one.
        if (streamInClusterForward(at(s, tpv::phone_start), kSyllable) ||
            streamInClusterBackward(at(s, tpv::phone_start), kSyllable))
            fStart(s, 1, 300);
        else if (Z::is(z.p1, 31))
            fStart(s, 1, 250);
        fStarts(s, 0, 0, 2300, 3300);
        endsNone(4);
    }
    // Between a sonorant and a vowel, voicing is flagged instead of given a target, as in rule 38.
    if (Z::son(z.p1) && Z::cls(z.n1, pc::vow))
        setS(s, tsv::av_step_written, 1);
    else if (z.syllableInitial() || Z::is(z.p1, 34))
        setS(s, tsv::av_target, 48);
    else
        setS(s, tsv::av_target, 50);
}

void mandarin_segment_38(RuleState* s, Z& z)
{
    fStarts(s, 300, 2100, 2800, 3700, 4100);
    // Phone 36 lowers F1 and F3 and keeps the F2 start of 2100. After phones named "_i" or "_x",
    // the F1 to F4 starts are dropped, though the next phone may restore some of them.
    if (Z::is(z.p1, 36))
        fStarts(s, 250, 0, 2600, 3800);
    else if (isNamed(z.p1, "_i") || isNamed(z.p1, "_x"))
        fStarts(s, kNone, kNone, kNone, kNone);
    // The combination of 31 before and 7 after is tested ahead of 7 alone. Branches that write
    // starts override the previous phone: after "_i" and before 1, F2 to F4 start at 1900, 2600
    // and 3200 while F1 stays without a target.
    if (Z::is(z.n1, 6)) {
        fEnd(s, 2, kNone);
        fEnd(s, 3, kNone);
    } else if (Z::is(z.n1, 5)) {
        fEnd(s, 1, kNone);
        fEnd(s, 2, kNone);
    } else if (Z::is(z.p1, 31) && Z::is(z.n1, 7))
        fStarts(s, 0, kNone, kNone);
    else if (Z::is(z.n1, 7))
        fBoth(s, 3, 2400, kNone);
    else if (Z::is(z.n1, 17) || Z::is(z.n1, 16)) {
        fEnd(s, 1, kNone);
        fEnd(s, 2, 1900);
        fEnd(s, 3, kNone);
    } else if (Z::is(z.n1, 4)) {
        fEnd(s, 1, kNone);
        fStart(s, 2, 2300);
        fEnd(s, 3, kNone);
    } else if (Z::is(z.n1, 1))
        fStarts(s, 0, 1900, 2600, 3200);
    else if (Z::is(z.n1, 8))
        fStarts(s, 0, 1900, 2400);
    else if (Z::is(z.n1, 37)) {
        fEnd(s, 1, kNone);
        fBoth(s, 2, 1800, kNone);
        fBoth(s, 3, 2500, kNone);
        fEnd(s, 4, kNone);
    } else if (!isNamed(z.cur, "_i") && !isNamed(z.cur, "_y") && Z::back(z.n1, pc::back) && !Z::place(z.n1, pc::low))
        addS(s, formantEnd(2), -500);
    else if (!Z::is(z.p1, 2) && Z::is(z.n1, 2)) {
        fBoth(s, 2, 2050, kNone);
        fBoth(s, 3, 3100, kNone);
    }
    if (Z::son(z.p1) && Z::cls(z.n1, pc::vow))
        setS(s, tsv::av_step_written, 1);
    else {
        // The target ranges from 48 before 17 to 53 before 11; unlisted phones get 50.
        int32_t av = 50;
        if (Z::is(z.n1, 7) || Z::is(z.n1, 5) || Z::is(z.n1, 6) || Z::is(z.n1, 4))
            av = 49;
        else if (Z::is(z.n1, 3) || Z::is(z.n1, 16))
            av = 50;
        else if (Z::is(z.n1, 1) || Z::is(z.n1, 8) || Z::is(z.n1, 15))
            av = 52;
        else if (Z::is(z.n1, 11))
            av = 53;
        else if (Z::is(z.n1, 17))
            av = 48;
        setS(s, tsv::av_target, av);
    }
    // The driver makes the same assignment when the current phone itself is rounded. Both start
    // from tl_base, so doing it twice has no further effect.
    if (fieldIs(z.n1, field::phone::rounding, pc::rounded) && vocalTract(s) == 0)
        setS(s, tsv::tl_target, S(s, tsv::tl_base) + 3);
}

void mandarin_segment_39(RuleState* s, Z& z)
{
    fBoth(s, 1, 300, kNone);
    fBoth(s, 2, 670, kNone);
    fBoth(s, 3, 2600, kNone);
    fStarts(s, 0, 0, 0, 3600, 3700);
    auto prevIs = [&](int n) { return Z::is(z.p1, n); };
    // A consonant before this phone in the same syllable selects the first block, where F1 starts
    // from a hold and F2 is fitted to that consonant. The second block covers the start of a
    // syllable and phones that are not consonants.
    if (!z.syllableInitial() && Z::cls(z.p1, pc::con)) {
        fStart(s, 1, kHold);
        const bool palDent = Z::place(z.p1, pc::pal) || Z::place(z.p1, pc::dent);
        // Specific phones come before general classes, so 32 gets 800 and not the 1150 for
        // fricatives. A dental that matches none of the cases above it changes F1 to 360 and keeps
        // the F2 start of 670.
        if (prevIs(23))
            fStart(s, 2, 800);
        else if (prevIs(22))
            fStart(s, 2, 900);
        else if (Z::place(z.p1, pc::retro))
            fStarts(s, 0, 950, 2200);
        else if (prevIs(29) || prevIs(27)) {
            if (Z::is(z.n1, 5) || Z::is(z.n1, 6)) fStart(s, 1, 500);
            fStart(s, 2, 1250);
            fStart(s, 3, kHold);
            fStart(s, 4, 3600);
        } else if (prevIs(32))
            fStart(s, 2, 800);
        else if (Z::manner(z.p1, pc::fric))
            fStart(s, 2, 1150);
        else if (Z::back(z.n1, pc::cent))
            fStart(s, 2, 1200);
        else if (palDent && Z::back(z.n1, pc::front) && !Z::place(z.n1, pc::low))
            fStart(s, 2, 1450);
        else if (palDent && z.n1 && !Z::back(z.n1, pc::back))
            fStart(s, 2, 1250);
        else if (Z::place(z.p1, pc::dent))
            fStart(s, 1, 360);
        else
            fStart(s, 2, 900);
        // The next phone is tested last and overrides the consonant's F2: 23 before and 6 after
        // gives 800, then 700. With 21 or 20 before and 15 after, F2 at 1600 and F3 at 2300 equal
        // the starts rule 21 sets in that sequence.
        if (Z::is(z.n1, 9)) {
            fStart(s, 2, 850);
            if (prevIs(27)) fBoth(s, 3, 2200, kNone);
        } else if (Z::is(z.n1, 15)) {
            if (prevIs(21) || prevIs(20)) {
                fBoth(s, 2, 1600, kNone);
                fStart(s, 3, 2300);
            } else if (prevIs(25) || prevIs(27) || Z::place(z.p1, pc::retro))
                fStart(s, 2, 1400);
            else
                fStart(s, 2, 1000);
        } else if (Z::is(z.n1, 6)) {
            if (Z::place(z.p1, pc::retro) || prevIs(21) || prevIs(20))
                fStart(s, 2, 1000);
            else if (prevIs(36))
                fStart(s, 2, 900);
            else
                fStart(s, 2, 700);
        } else if (Z::is(z.n1, 10))
            fStart(s, 2, Z::place(z.p1, pc::retro) && Z::manner(z.p1, pc::liq) ? 1100 : 1000);
    } else {
        if (Z::is(z.n1, 15)) {
            fStart(s, 3, 2200);
            // After 9 and before 15, F2 is 1000 and held to the end instead of being left without
            // an end target.
            if (prevIs(9)) fBoth(s, 2, 1000, kHold);
        } else if (Z::is(z.n1, 10))
            fStarts(s, 0, 0, 2200, 3200);
        else if (Z::is(z.n1, 14))
            fStarts(s, 0, 700, 2600);
        else if (Z::place(z.n1, pc::low))
            fStart(s, 1, 350);
        else if (Z::place(z.n1, pc::mid) && Z::back(z.n1, pc::cent))
            fStart(s, 2, 800);
        else if (Z::back(z.n1, pc::front))
            fStart(s, 2, 1000);
    }
    // Before 9 the voicing target is 54 after 22 and 52 otherwise. Before 14 it is 50, and in the
    // remaining cases 51.
    if (Z::is(z.n1, 9))
        setS(s, tsv::av_target, prevIs(22) ? 54 : 52);
    else
        setS(s, tsv::av_target, Z::is(z.n1, 14) ? 50 : 51);
}

using SegmentRule = void (*)(RuleState*, Z&);

// Pairs a phone number with its rule. The number is searched for, so the table's order has no
// effect; the order of testing is set by the driver's kSegmentOrder.
struct SegmentEntry {
    int n;
    SegmentRule rule;
};

constexpr SegmentEntry kSegmentRules[] = {
    {18, mandarin_segment_18}, {19, mandarin_segment_19}, {20, mandarin_segment_20}, {21, mandarin_segment_21},
    {22, mandarin_segment_22}, {23, mandarin_segment_23}, {24, mandarin_segment_24}, {25, mandarin_segment_25},
    {26, mandarin_segment_26}, {27, mandarin_segment_27}, {28, mandarin_segment_28}, {29, mandarin_segment_29},
    {30, mandarin_segment_30}, {31, mandarin_segment_31}, {32, mandarin_segment_32}, {33, mandarin_segment_33},
    {34, mandarin_segment_34}, {35, mandarin_segment_35}, {36, mandarin_segment_36}, {37, mandarin_segment_37},
    {38, mandarin_segment_38}, {39, mandarin_segment_39}, {40, mandarin_segment_40}, {41, mandarin_segment_41},
    {42, mandarin_segment_42}, {43, mandarin_segment_43}, {44, mandarin_segment_44},
};
// A new rule needs an entry here and a number in kSegmentOrder, and both counts must be raised.
// Without the number in the driver's list, the rule would not be reached from there.
static_assert(std::size(kSegmentRules) == 27);

}  // namespace

bool mandarin_segment_rule(RuleState* s, int n)
{
    for (const SegmentEntry& e : kSegmentRules)
        if (e.n == n) {
            // The neighbours are read once here and passed to the rule. The shared formant
            // sub-rules take only the state and read them again for themselves.
            Z z(s);
            e.rule(s, z);
            return true;
        }
    // For an unknown number nothing has been written when false is returned.
    return false;
}

}  // namespace tts::program::timing
