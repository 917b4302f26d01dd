// English formant-frequency rules: the driver that picks a nucleus phone's rule, the twenty phone rules
// (F1 to F3 at the start and the end of the phone, moved by the neighbours), and the driver's voice
// correction. The phones the rules are bound to are those of the en_phone literals.
#include "tts/program/rule_authoring.h"
#include "english_rules.h"
#include "tts/program/rule_procedures.h"

namespace tts::program::timing {

namespace {

using E = EnPhones;
using std::int32_t;

// These three set the start and the end of one formant together; a rule then changes single ends
// with fStart, fEnd, addStart and addEnd.
void f1(RuleState* s, int32_t a, int32_t b) { fBoth(s, 1, a, b); }
void f2(RuleState* s, int32_t a, int32_t b) { fBoth(s, 2, a, b); }
void f3(RuleState* s, int32_t a, int32_t b) { fBoth(s, 3, a, b); }

// The smoothing of english_formants_10: F2 and F3 start the average, held over the phone.
void smoothHold(RuleState* s)
{
    for (int k = 2; k <= 3; ++k) {
        // The average has to be taken before the next line replaces the end. If either end is not
        // positive the start is left alone, but the end is still put on hold.
        if (fS(s, k) > 0 && fE(s, k) > 0) fStart(s, k, (fS(s, k) + fE(s, k)) / 2);
        fEnd(s, k, kHold);
    }
}

}  // namespace

// Takes the values as start and end for F1, F2 and F3 in turn. Most rules open with it and then
// adjust for the neighbours; a call later in a rule replaces every adjustment made up to then.
void fTargets(RuleState* s, int32_t f1s, int32_t f1e, int32_t f2s, int32_t f2e, int32_t f3s, int32_t f3e)
{
    f1(s, f1s, f1e);
    f2(s, f2s, f2e);
    f3(s, f3s, f3e);
}

// Flattens one formant to its mean when both ends exceed the limit: 1300 and 1700 become 1500 at
// both ends. If one end is at or below the limit, neither changes.
void fAverage(RuleState* s, int k, int32_t above)
{
    if (fS(s, k) > above && fE(s, k) > above) {
        const int32_t avg = (fS(s, k) + fE(s, k)) / 2;
        fBoth(s, k, avg, avg);
    }
}

// Begins with level formants. The previous phone then moves the starts, the next phone moves the
// ends, and a word-final unstressed vowel gets a last correction of F2.
void english_formants_01(RuleState* s)
{
    E e(s);
    fTargets(s, 270, 270, 2190, 2190, 2800, 2800);
    if (E::is(e.p1, 16)) {
        fStart(s, 2, 2070);
        fStart(s, 3, 2700);
    } else if (E::is(e.p1, 18) && e.n1 && !E::pal(e.n1) && !E::vel(e.n1) && !E::alv(e.n1) && !E::front(e.n1)) {
        // The start is set outright, while the end is offset from the level target: F2 is 2070 at
        // both ends (2190 less 120), and F3 runs from 2600 to 2700.
        fStart(s, 2, 2070);
        addEnd(s, 2, -120);
        fStart(s, 3, 2600);
        addEnd(s, 3, -100);
    }
    const bool inWord = !e.after(kWord);
    if (inWord && E::is(e.n1, 18)) {
        // An offset, so it builds on what the previous phone left: F2 starts at 1990 from the
        // plain 2190, or at 1870 after a 2070.
        addStart(s, 2, -200);
        fEnd(s, 2, 1740);
        fEnd(s, 3, 2600);
    } else if (inWord && E::is(e.n1, 17)) {
        addStart(s, 2, -100);
        fEnd(s, 2, 2090);
    }
    // Needs a word end after the phone, so it excludes the two inWord cases above. It reads the
    // start as already adjusted: 2190 becomes 1890.
    if (E::stress(e.cur, 0) && e.p1 && !E::vow(e.p1) && !E::vel(e.p1) && !E::glid(e.p1) && e.after(kWord)) {
        if (fS(s, 2) > 1900)
            addStart(s, 2, -300);
        else if (fS(s, 2) > 1800)
            addStart(s, 2, -200);
    }
}

// The starts depend on the previous phone and the ends on the next one, each side skipped when its
// own afterH test holds; without a next phone the ends keep 440, 1650 and 2480.
void english_formants_02(RuleState* s)
{
    E e(s);
    fTargets(s, 380, 440, 1800, 1650, 2480, 2480);
    if (!E::afterH(e.cur)) {
        if (E::is(e.p1, 16))
            fStarts(s, 0, 1650, 2280);
        else if (E::is(e.p1, 17))
            fStarts(s, 0, 1650, 2680);
        else if (E::is(e.p1, 18))
            fStarts(s, 0, 1700, 2080);
    }
    if (e.n1 && !E::afterH(e.n1)) {
        auto ends = [s](int32_t a, int32_t b) {
            fEnd(s, 2, a);
            fEnd(s, 3, b);
        };
        if (E::is(e.n1, 16))
            ends(1550, 2280);
        else if (E::is(e.n1, 18))
            ends(1600, 2080);
        else if (E::is(e.n1, 17))
            ends(1500, 2680);
        else if (E::vel(e.n1))
            ends(1800, 2380);
    }
}

// The base targets already move, with F1 falling from 470 to 350 and F2 rising from 1800 to 2000.
// The neighbours bend that path.
void english_formants_03(RuleState* s)
{
    E e(s);
    fTargets(s, 470, 350, 1800, 2000, 2480, 2430);
    if (!E::afterH(e.cur)) {
        if (E::anyOf(e.p1, {15, 3}))
            fStart(s, 2, 2000);
        else if (E::is(e.p1, 17))
            fStart(s, 2, 1720);
        else if (E::anyOf(e.p1, {18, 14}))
            fStarts(s, 0, 1700, 2180);
        else if (E::vel(e.p1))
            fStarts(s, 0, 1900, 2380);
    }
    if (!e.n1 || E::afterH(e.n1)) return;
    // These classes are tested first, so the entries for 17 and 18 below serve a next phone that
    // belongs to none of them.
    if (E::front(e.n1) || E::pal(e.n1) || E::alv(e.n1) || E::vel(e.n1)) {
        fEnd(s, 2, 2120);
        fEnd(s, 3, 2530);
    } else if (!e.after(kSyllable) && E::is(e.n1, 17))
        fEnd(s, 2, 1900);
    else if (!e.after(kMorph) && E::is(e.n1, 18)) {
        // A phone that opens its word, or passes the afterH test, keeps its F2 start; otherwise
        // the start is lowered too.
        if (coincide(s, at(s, tpv::phone_start), at(s, tpv::word_start), kPhone) || E::afterH(e.cur)) {
            fEnd(s, 1, 500);
            fEnd(s, 2, 1750);
            // F3 is held 700 above the F2 start, which the previous phone may have moved: 1800
            // gives 2500, and 1720 gives 2420.
            f3(s, fS(s, 2) + 700, fS(s, 2) + 700);
        } else {
            fEnd(s, 1, 520);
            // Must come before the F3 line, which reads this start. From 1800 it becomes 1600, so
            // F3 starts at 2300 and stays level to its end.
            addStart(s, 2, -200);
            fEnd(s, 2, 1650);
            f3(s, fS(s, 2) + 700, 2300);
        }
    }
}

void english_formants_04(RuleState* s)
{
    E e(s);
    fTargets(s, 570, 570, 1650, 1650, 2480, 2480);
    // A next phone named "r" turns off all the changes for the previous phone, but not those for
    // the next phone further down.
    if (!E::named(e.n1, "r")) {
        if (E::is(e.p1, 16))
            fStarts(s, 0, 1500, 2380);
        else if (E::is(e.p1, 17)) {
            // With a syllable boundary between the two, only the starts of F2 and F3 move. Within
            // one syllable F1 also rises to 600 over the whole phone.
            if (e.before(kSyllable))
                fStarts(s, 0, 1500, 2680);
            else {
                f1(s, 600, 600);
                fStarts(s, 0, 1450, 2680);
            }
        } else if (E::lab(e.p1))
            fStart(s, 3, 2380);
        else if (E::anyOf(e.p1, {14, 18}))
            fStart(s, 3, 2180);
    }
    if (E::is(e.n1, 17)) {
        fEnd(s, 2, 1500);
        fEnd(s, 3, 2680);
    } else if (E::vel(e.n1))
        fEnd(s, 2, 1750);
    else if (E::lab(e.n1)) {
        fEnd(s, 2, 1500);
        fEnd(s, 3, 2380);
    }
}

// Also serves english_formants_09, which calls it before phone 16 and then shifts the result, so a
// change to these values reaches that rule as well.
void english_formants_05(RuleState* s)
{
    E e(s);
    fTargets(s, 750, 750, 1650, 1650, 2410, 2410);
    if (!E::afterH(e.cur)) {
        if (E::is(e.p1, 16))
            fStarts(s, 0, 1550, 2410);
        else if (E::is(e.p1, 18))
            fStarts(s, 0, 1550, 2110);
        else if (E::lab(e.p1))
            fStart(s, 2, 1550);
        else if (E::pal(e.p1) || E::vel(e.p1))
            fStarts(s, 0, 1700, 2310);
    }
    if (E::is(e.n1, 16))
        fEnd(s, 2, 1550);
    else if (E::is(e.n1, 17)) {
        fEnd(s, 2, 1450);
        fEnd(s, 3, 2610);
    } else if (E::lab(e.n1) || E::vel(e.n1))
        fEnd(s, 3, 2310);
    // Before a nasal of the same word the vowel is raised; before a velar nasal F2 rises toward the velar.
    if (E::nas(e.n1) && !e.after(kWord)) {
        // Works on top of the neighbour values set above. From the plain targets, a velar nasal
        // gives F2 1850 at both ends and an F1 end of 650; another nasal gives F1 650 to 750 and
        // F2 1850 to 1550.
        if (fS(s, 2) > 0) addStart(s, 2, 200);
        if (E::vel(e.n1)) {
            addEnd(s, 1, -100);
            addEnd(s, 2, 200);
        } else {
            addStart(s, 1, -100);
            if (fE(s, 2) > 0) addEnd(s, 2, -100);
        }
    }
}

void english_formants_06(RuleState* s)
{
    E e(s);
    fTargets(s, 600, 600, 1300, 1300, 2500, 2500);
    // Start and end are chosen independently, so a labial before and a palatal after give an F2
    // that rises from 1100 to 1400. The named phones are tested before the labial class on this
    // side.
    if (E::is(e.p1, 16))
        fStarts(s, 0, 1100, 2300);
    else if (E::is(e.p1, 17))
        fStarts(s, 0, 1250, 2650);
    else if (E::lab(e.p1))
        fStart(s, 2, 1100);
    if (E::is(e.n1, 17))
        fEnd(s, 2, 1100);
    else if (E::pal(e.n1))
        fEnd(s, 2, 1400);
    else if (E::lab(e.n1))
        fEnd(s, 2, 1200);
}

// In a short phone this first withdraws F2 and F3 targets, then lets the neighbours replace those
// still positive, and at last levels each formant unless phone 23 follows.
void english_formants_07(RuleState* s)
{
    E e(s);
    fTargets(s, 400, 400, 1600, 1600, 2550, 2550);
    auto rounded = [](TokenNode* t) { return E::named(t, "w") || E::named(t, "l") || E::lab(t) || E::back(t); };
    if (S(s, tsv::segment_duration) < 100) {
        if (!E::afterH(e.cur)) {
            // The start survives in a short phone when both sides are of the rounded group; on the
            // left "a" and "x" count as well.
            const bool keep = (rounded(e.p1) || E::named(e.p1, "a") || E::named(e.p1, "x")) && rounded(e.n1);
            if (!keep && e.p1 && !E::pause(e.p1) && !E::pause(e.n1)) {
                fStart(s, 2, kNone);
                fStart(s, 3, kNone);
            }
        }
        // The end has a narrower exception than the start: "a" or "x" on the left does not save
        // it. Before a pause both ends are kept.
        if (!(rounded(e.p1) && rounded(e.n1)) && !E::pause(e.n1)) {
            fEnd(s, 2, kNone);
            fEnd(s, 3, kNone);
        }
    }
    // Neighbour values are written only if both starts are still positive, so a target withdrawn
    // above is not brought back here. The ends get the same test further down.
    if (fS(s, 2) > 0 && fS(s, 3) > 0) {
        if (E::is(e.p1, 16))
            fStarts(s, 0, 1300, 2350);
        else if (E::anyOf(e.p1, {15, 3, 1}))
            fStarts(s, 0, 1800, 2450);
        else if (E::lab(e.p1) || E::back(e.p1))
            fStarts(s, 0, 1400, 2450);
        else if (E::is(e.p1, 17))
            fStarts(s, 0, 1400, 2750);
        else if (E::pal(e.p1))
            fStarts(s, 0, 1700, 2450);
        else if (E::is(e.p1, 18))
            fStarts(s, 0, 1400, 2050);
    }
    if (fE(s, 2) > 0 && fE(s, 3) > 0) {
        auto ends = [s](int32_t a, int32_t b) {
            fEnd(s, 2, a);
            fEnd(s, 3, b);
        };
        // The named phones are tried before the classes. Phones 22 and 21 are looked through:
        // followed by a palatal, they give the palatal ends of 1700 and 2450.
        if (E::is(e.n1, 16))
            ends(1400, 2350);
        else if (E::is(e.n1, 15))
            ends(1800, 2450);
        else if (E::lab(e.n1) || E::back(e.n1))
            ends(1400, 2450);
        else if (E::is(e.n1, 17))
            ends(1400, 2750);
        else if (E::pal(e.n1) || (E::anyOf(e.n1, {22, 21}) && E::pal(e.n2)))
            ends(1700, 2450);
        else if (E::is(e.n1, 18))
            ends(1400, 2050);
    }
    // Before phone 23 the movement between start and end is kept. Otherwise F2 starting at 1400
    // and ending at 1700 becomes a level 1550.
    if (E::is(e.n1, 23)) return;
    for (int k = 1; k <= 3; ++k) fAverage(s, k);
}

namespace {

// english_formants_08's "skipping an x or X" test of the phone before the current one: tried with the
// previous phone and, when that fails and it is x or X, once more with the phone before it.
template<typename Test> bool skippingReduced(const EnPhones& e, Test test)
{
    // The second argument tells the test whether its phone directly precedes the current one,
    // because the phrase-gap check has to look in a different place for the phone further back.
    if (test(e.p1, true)) return true;
    return E::reduced(e.p1) && test(e.p2, false);
}

}  // namespace

// Works in three stages: a short phone may lose its F2 and F3 targets, the remaining ones are
// coloured by the neighbours, and F1 is lowered last, where it can overrule an F1 end set in the
// second stage.
void english_formants_08(RuleState* s)
{
    E e(s);
    fTargets(s, 550, 550, 1300, 1300, 2450, 2550);
    const bool sylFinal = e.after(kSyllable);
    if (S(s, tsv::segment_duration) < 100) {
        if (!E::afterH(e.cur)) {
            // The gap after phone p: before the current phone for the previous phone, else after p.
            auto phraseGapAfter = [&](TokenNode* p, bool adjacent) {
                return adjacent ? e.before(kIntonPhr) : E::endsAt(p, kIntonPhr);
            };
            // Any one of the four conditions withdraws the F2 and F3 starts. This one covers the
            // general case: a next phone that is neither "l" nor a pause, and a phone before that
            // is not listed and not cut off by a phrase gap.
            const bool a = skippingReduced(e, [&](TokenNode* p, bool adjacent) {
                return !E::anyOf(p, {23, 17, 1, 3, 15}) && !phraseGapAfter(p, adjacent) && e.n1 &&
                    !E::named(e.n1, "l") && !E::pause(e.n1);
            });
            const bool b = !a &&
                skippingReduced(e, [&](TokenNode* p, bool) { return E::son(p) && !E::vow(p) && E::is(e.n1, 23); });
            const bool c = e.p1 && !E::pause(e.p1) && sylFinal && E::is(e.n1, 17);
            const bool d = (E::back(e.p1) || E::lab(e.p1)) && e.p2 && !E::pause(e.p2) && E::is(e.n1, 17);
            if (a || b || c || d) {
                fStart(s, 2, kNone);
                fStart(s, 3, kNone);
            }
        }
        if (e.n1 && !E::afterH(e.n1)) {
            const bool a = !E::named(e.p1, "l") && e.n1 && !E::named(e.n1, "l") && !E::pause(e.n1);
            // Phone 17 counts as following even across one reduced phone, provided that phone ends
            // its syllable.
            const bool b = e.p1 && !E::pause(e.p1) &&
                ((sylFinal && E::is(e.n1, 17)) || (E::reduced(e.n1) && E::endsAt(e.n1, kSyllable) && E::is(e.n2, 17)));
            const bool c = (E::back(e.p1) || E::lab(e.p1)) && e.p2 && !E::pause(e.p2) && E::is(e.n1, 17);
            if (a || b || c) {
                fEnd(s, 2, kNone);
                fEnd(s, 3, kNone);
            }
        }
    }
    if (fS(s, 2) > 0 && fS(s, 3) > 0) {
        // Consonants and glides are sorted here and the remaining phones in the else branch, so
        // entries such as 15 appear in both and take effect according to the class the phone
        // passes.
        if (E::con(e.p1) || E::glide(e.p1)) {
            if (E::is(e.p1, 18))
                fStart(s, 3, 1950);
            else if (E::is(e.p1, 16))
                fStart(s, 2, 1000);
            else if (E::is(e.p1, 15))
                fStarts(s, 0, 1600, 2350);
            else if (E::lab(e.p1))
                fStarts(s, 0, 1200, 2350);
            else if (E::pal(e.p1) || E::alv(e.p1))
                fStart(s, 2, 1450);
            else if (E::is(e.p1, 17))
                fStarts(s, 0, 1100, 2600);
        } else if (E::anyOf(e.p1, {3, 1, 15}))
            fStarts(s, 0, 1600, 2350);
        else if (E::front(e.p1))
            fStart(s, 2, 1400);
        else if (E::back(e.p1))
            fStarts(s, 0, 1200, 2350);
        else if (E::is(e.p1, 14))
            fStart(s, 3, 1950);
    }
    if (fE(s, 2) > 0 && fE(s, 3) > 0) {
        auto ends = [s](int32_t a, int32_t b) {
            fEnd(s, 2, a);
            fEnd(s, 3, b);
        };
        if (E::con(e.n1) || E::glide(e.n1)) {
            if (E::is(e.n1, 18))
                ends(1100, 2050);
            else if (E::is(e.n1, 16))
                ends(1100, 2350);
            else if (E::is(e.n1, 15))
                ends(1600, 2450);
            else if (E::lab(e.n1))
                ends(1200, 2450);
            else if (E::pal(e.n1) || (E::anyOf(e.n1, {22, 21}) && E::pal(e.n2))) {
                fEnd(s, 1, 450);
                ends(1450, 2450);
            } else if (E::is(e.n1, 17)) {
                if (sylFinal) {
                    // With a syllable end between the two, F2 still falls, from 1200 to 1000 on
                    // the plain targets, and F3 rises to 2950.
                    addStart(s, 2, -100);
                    ends(1000, 2950);
                } else {
                    fEnd(s, 1, 400);
                    fEnd(s, 2, 950);
                    if (!E::vow(e.p1) && !E::nas(e.p1)) {
                        // Levels F2 at the 950 just set as the end, so the end must be written
                        // first. After a vowel or a nasal, F2 keeps its own start and F3 its
                        // earlier end.
                        fStart(s, 2, fE(s, 2));
                        fEnd(s, 3, 2700);
                    }
                }
            }
        } else if (E::back(e.n1))
            ends(1200, 2450);
        else if (E::front(e.n1))
            fEnd(s, 2, 1500);
        else if (E::is(e.n1, 14))
            ends(1100, 2050);
    }
    // F1: lowered between close or consonantal neighbours; each change holds the start over the phone.
    auto lowerF1 = [s](int32_t d) {
        // The amount is added to the start and the end then follows it, which discards an F1 end
        // of 450 or 400 set above. From 550, a step of -80 gives 470 throughout.
        addStart(s, 1, d);
        fEnd(s, 1, kHold);
    };
    auto conNotLiquid = [](TokenNode* t) { return E::con(t) && !E::named(t, "l") && !E::named(t, "r"); };
    auto closeBefore = [&](TokenNode* t) {
        return E::high(t) || E::front(t) || E::named(t, "e") || E::named(t, "o") || E::reduced(t) || conNotLiquid(t);
    };
    const bool wordInitial = e.before(kWord);
    const bool wordFinal = e.after(kWord);
    if ((closeBefore(e.p1) || E::glid(e.p1)) && (E::high(e.n1) || E::front(e.n1) || E::con(e.n1) || E::reduced(e.n1))) {
        // Leaves the rule with F1 as it stands; none of the lowering below applies to a
        // word-initial phone after 8.
        if (wordInitial && E::is(e.p1, 8)) return;
        if (E::vow(e.p1))
            lowerF1(-50);
        else if (wordFinal || wordInitial) {
            // At a word edge the lowering is 70 between two non-sonorant consonants and 50
            // otherwise. Inside a word it is 80, unless a vowel precedes, which gives 50 in any
            // position.
            const bool obstruents = E::con(e.p1) && E::con(e.n1) && !E::son(e.p1) && !E::son(e.n1);
            lowerF1(obstruents ? -70 : -50);
        } else
            lowerF1(-80);
    } else if (closeBefore(e.p1) && E::is(e.n1, 23))
        lowerF1(-50);
    else if (E::anyOf(e.p1, {17, 18, 14}) && ((E::high(e.n1) && E::tense(e.n1)) || E::con(e.n1)))
        lowerF1(wordFinal || (wordInitial && E::is(e.p1, 17)) ? -20 : -70);
}

void english_formants_09(RuleState* s)
{
    E e(s);
    if (E::is(e.n1, 16) && !e.after(kSyllable)) {
        // Borrows the whole of rule 05, neighbour changes included, and lowers F2 afterwards. From
        // the plain targets F1 ends at 700 and F2 runs from 1400 to 1300. The return keeps the
        // targets below from overwriting this.
        english_formants_05(s);
        if (fE(s, 1) > 700) addEnd(s, 1, -50);
        if (fS(s, 2) > 0) addStart(s, 2, -250);
        if (fE(s, 2) > 0) addEnd(s, 2, -250);
        return;
    }
    fTargets(s, 750, 750, 1200, 1200, 2440, 2440);
    if (E::is(e.p1, 16) && !e.before(kWord))
        fStarts(s, 680, 1030, 2310);
    else if (E::alv(e.p1))
        fStart(s, 2, 1250);
    else if (E::is(e.p1, 17))
        fStarts(s, 670, 1000, 2540);
    auto ends = [s](int32_t a, int32_t b) {
        fEnd(s, 2, a);
        fEnd(s, 3, b);
    };
    if (E::is(e.n1, 16))
        ends(1070, 2310);
    else if (E::is(e.n1, 15))
        fEnd(s, 2, 1350);
    else if (E::is(e.n1, 17))
        ends(1070, 2640);
    else if (E::is(e.n1, 18)) {
        // Replaces both F1 ends, including a start of 680 or 670 chosen for the previous phone. F2
        // drops from 1200 to 1100, but a start already at 1000 is not lowered further.
        f1(s, 700, 700);
        if (fS(s, 2) > 1000) addStart(s, 2, -100);
        ends(1100, kNone);
    } else if (E::lab(e.n1))
        ends(1150, 2340);
    else if (E::vel(e.n1))
        fEnd(s, 3, 2240);
}

// Sets starts and ends from the neighbours, and then, between certain neighbours, replaces the
// movement of F2 and F3 by a held average.
void english_formants_10(RuleState* s)
{
    E e(s);
    fTargets(s, 270, 270, 1200, 1020, 2340, 2340);
    if (E::is(e.p1, 15))
        fStarts(s, 0, 1450, 2590);
    else if (E::is(e.p1, 18))
        fStart(s, 3, 2140);
    else if (E::intd(e.p1) || E::alv(e.p1) || E::pal(e.p1))
        fStarts(s, 0, 1450, 2540);
    else if (E::lab(e.p1) || E::vel(e.p1))
        fStart(s, 2, 1100);
    const bool inSyllable = !e.after(kSyllable);
    if (E::is(e.n1, 16)) {
        fEnd(s, 2, 870);
        fEnd(s, 3, 2240);
    } else if (E::is(e.n1, 18) && inSyllable) {
        // Within the syllable F2 becomes level, so the start chosen for the previous phone is
        // lost; a labial before the phone still counts, through the lower value of 820.
        fEnd(s, 1, 320);
        if (E::lab(e.p1))
            f2(s, 820, 820);
        else
            f2(s, 960, 960);
    } else if (E::is(e.n1, 17) && inSyllable)
        fTargets(s, 320, 320, 880, 880, 2600, 2600);
    else if (E::lab(e.n1) && !E::named(e.n2, "i") && !E::named(e.n2, "y"))
        fEnd(s, 2, kNone);
    else if (E::is(e.n1, 23) || E::back(e.n1))
        fEnd(s, 2, 870);
    else if (E::vow(e.n1)) {
        fEnd(s, 2, 920);
        fEnd(s, 3, 2540);
    }
    auto frontSide = [](TokenNode* t) { return E::is(t, 15) || (E::vow(t) && E::front(t)); };
    auto coronal = [](TokenNode* t) { return E::alv(t) || E::pal(t) || E::intd(t); };
    // Reads the ends as left by the branches above. With starts of 1450 and 2590 and ends of 920
    // and 2540, F2 is held at 1185 and F3 at 2565.
    if (frontSide(e.p1) && frontSide(e.n1))
        smoothHold(s);
    else if (S(s, tsv::segment_duration) < 50 && coronal(e.p1) && coronal(e.n1)) {
        // The end is raised before the averaging so that it counts by half: an F2 of 1450 to 1020
        // becomes 1450 to 1170 and is then held at 1310.
        addEnd(s, 2, 150);
        smoothHold(s);
    } else if (E::is(e.p1, 15) && coronal(e.n1))
        addEnd(s, 2, 100);
}

void english_formants_11(RuleState* s)
{
    E e(s);
    fTargets(s, 440, 440, 1150, 1150, 2300, 2300);
    if (E::is(e.p1, 16))
        fStarts(s, 390, 950);
    else if (E::is(e.p1, 17))
        fStart(s, 3, 2600);
    else if (E::lab(e.p1))
        fStart(s, 2, 950);
    if (E::is(e.n1, 17)) {
        // Shifts the starts relative to the previous phone's result but fixes the ends. From the
        // plain targets F1 is level at 400, F2 falls from 1050 to 850 and F3 is level at 2600.
        addStart(s, 1, -40);
        fEnd(s, 1, 400);
        addStart(s, 2, -100);
        fEnd(s, 2, 850);
        addStart(s, 3, 300);
        fEnd(s, 3, 2600);
    }
}

void english_formants_12(RuleState* s)
{
    E e(s);
    // The offglide ends near [ʊ]..[u] (F1 350, F2 750): with a shallower glide (400, 850) the vowel before a
    // nasal was heard as /ɑ/ ("Joan" as "John") and alone before "lee" as /ɪ/ ("Joe" as "Jill").
    fTargets(s, 550, 350, 1100, 750, 2400, 2400);
    if (E::is(e.p1, 16))
        fStarts(s, 0, 1000, 2300);
    else if (E::anyOf(e.p1, {1, 15}))
        fStart(s, 2, 1250);
    else if (E::alv(e.p1) || E::pal(e.p1) || E::vel(e.p1))
        fStart(s, 2, 1200);
    if (E::is(e.n1, 16)) {
        fEnd(s, 2, 750);
        fEnd(s, 3, 2300);
    } else if (E::is(e.n1, 17)) {
        if (e.after(kSyllable)) {
            fEnd(s, 2, 780);
            fEnd(s, 3, 2500);
        } else {
            // Within the syllable nearly all movement goes: from the plain targets F1 is level at
            // 450 and F2 runs from 750 to 780. Across a syllable end the glide is kept and only
            // its F2 and F3 ends change.
            addStart(s, 1, -100);
            fEnd(s, 1, 450);
            addStart(s, 2, -350);
            fEnd(s, 2, 780);
            fEnd(s, 3, kNone);
        }
    } else if (E::is(e.n1, 18)) {
        fEnd(s, 2, 950);
        fEnd(s, 3, kNone);
    }
}

void english_formants_13(RuleState* s)
{
    E e(s);
    fTargets(s, 700, 700, 1050, 1050, 2410, 2410);
    // A value for this rule alone; formant_frequencies_english raises it to 300 afterwards when
    // vocalTract is 1.
    setS(s, tsv::b1_target, 200);
    // The next phone swaps the complete target set. Phone 15 must be in the same syllable, while
    // for 17 and 18 the same word is enough.
    if (E::is(e.n1, 15) && !e.after(kSyllable))
        fTargets(s, 480, 480, 900, 900, 2440, 2440);
    else if (E::is(e.n1, 17) && !e.after(kWord))
        fTargets(s, 630, 630, 960, 960, 2580, 2650);
    else if (E::is(e.n1, 18) && !e.after(kWord))
        fTargets(s, 450, 450, 850, 850, 2500, 2450);
    // Comes after the choice of set because it subtracts from whichever was chosen: 700 and 1050
    // start at 620 and 950, while 480 and 900 start at 400 and 800.
    if (E::is(e.p1, 16)) {
        addStart(s, 1, -80);
        addStart(s, 2, -100);
    }
}

void english_formants_14(RuleState* s)
{
    E e(s);
    f1(s, 440, 440);
    if (E::is(e.p1, 14)) fStart(s, 1, 510);
    formants_low_f3(s);
}

void english_formants_15(RuleState* s) { formants_high_f2(s); }

void english_formants_16(RuleState* s)
{
    formants_low_f1_f2(s);
    // Addresses the variable two places after b1_target, so the order of these variables in their
    // declaration must not change. Rules 17, 19 and 20 rely on the same layout.
    setS(s, tsv::b1_target + 2, 500);
}

void english_formants_17(RuleState* s)
{
    E e(s);
    setS(s, tsv::b1_target + 2, 400);
    formants_low_f2_high_f3(s);
    fStart(s, 1, 400);
    // A phone that closes its syllable after 16 in that syllable lets F1 fall from 450 to 400. In
    // other positions 16 leads to the flat start of 400 below.
    if (!e.before(kSyllable) && E::is(e.p1, 16) && e.after(kSyllable))
        f1(s, 450, 400);
    else if (E::anyOf(e.p1, {13, 16, 15}))
        fStart(s, 1, 400);
    else
        fStart(s, 1, 450);
    if (!E::vow(e.n1)) return;
    // Before a vowel F1 opens lower: a start of 450 becomes 400, one of 400 stays, and the end
    // goes to 300.
    if (fS(s, 1) > 400) addStart(s, 1, -50);
    fEnd(s, 1, 300);
    if ((E::front(e.p1) || E::named(e.p1, "y")) && !E::back(e.n1)) {
        // F2 is raised only between 0 and 1200, so a target that is not positive is left alone:
        // 1100 becomes 1200, and 1200 itself does not move.
        if (fS(s, 2) > 0 && fS(s, 2) < 1200) addStart(s, 2, 100);
        if (fE(s, 2) > 0 && fE(s, 2) < 1200) addEnd(s, 2, 100);
    }
}

void english_formants_18(RuleState* s)
{
    E e(s);
    f1(s, 440, 440);
    if (E::anyOf(e.p1, {9, 13})) f1(s, 520, 520);
    formants_low_f3(s);
}

// F2 gets a fixed start, but its end is set here only for certain next phones; in other contexts
// this rule leaves the end untouched.
void english_formants_19(RuleState* s)
{
    E e(s);
    f1(s, 300, 300);
    fStart(s, 2, 1600);
    f3(s, 2500, 2500);
    if (E::is(e.n1, 19) && !e.after(kWord))
        fEnd(s, 2, 1600);
    else if ((E::pal(e.n1) || E::named(e.n1, "y")) && !E::is(e.n1, 5))
        fEnd(s, 2, 2000);
    setS(s, tsv::fnp_target, 200);
    setS(s, tsv::b1_target + 1, 200);
    setS(s, tsv::fnz_target, 320);
    // Overwrites the 200 stored two lines earlier, so it has to follow it; rule 20 does the same.
    if (vocalTract(s) == 1) setS(s, tsv::b1_target + 1, 350);
}

void english_formants_20(RuleState* s)
{
    f1(s, 300, 300);
    fStart(s, 2, 1200);
    fStart(s, 3, 2400);
    setS(s, tsv::fnp_target, 200);
    setS(s, tsv::b1_target + 1, 200);
    setS(s, tsv::fnz_target, 320);
    if (vocalTract(s) == 1) setS(s, tsv::b1_target + 1, 350);
}

// ---- Source shape

namespace {

bool specialNucleus(TokenNode* t) { return E::anyOf(t, {8, 7, 19}); }

// Takes the amounts as positive numbers and subtracts them, so callers pass the size of the drop.
void lowerSteps(RuleState* s, int32_t a, int32_t b)
{
    addS(s, tsv::av_step_a, -a);
    addS(s, tsv::av_step_b, -b);
}

// av_step_a of the reduced vowels en_phone_07 and en_phone_08.
int32_t reducedStep(RuleState* s, TokenNode* nucleus)
{
    SyncMark* ns = at(s, tpv::nucleus_start);
    // The tests run from the strongest claim down and the first match wins: a negative word stress
    // level gives 55 whatever the position or the neighbours.
    if (S(s, tsv::word_stress_level) < 0) return 55;
    const bool wordFinal = EnPhones::endsAt(nucleus, kWord);
    if (wordFinal && !EnPhones::endsAt(nucleus, kIntonPhr)) return 54;
    TokenNode* before = phoneBefore(ns);
    if (E::anyOf(before, {1, 3, 15}) && E::named(nucleus, "x")) return 49;
    // The nearest syllable mark at or before the nucleus start.
    if (SyncMark* m = ns ? static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, ns, kSyllable)) : nullptr) {
        // Looks at the syllables on both sides of the mark. Both must exist and carry the required
        // names for 51; otherwise the default of 53 stands.
        TokenNode* sb = prevToken(m, kSyllable);
        TokenNode* sa = nextToken(s, m, kSyllable);
        if (sb && sa && tokenField(kSyllable, sb, field::name) == kSylValueB &&
            tokenField(kSyllable, sa, field::name) == 0)
            return 51;
    }
    return 53;
}

}  // namespace

// Subtracts from steps that source_shape_english has already completed, and at most one of the
// three cases applies. When the last one is reached with syllable name 1, nothing is lowered.
void av_steps_by_position(RuleState* s)
{
    TokenNode* nucleus = phoneAfter(s, at(s, tpv::nucleus_start));
    const bool special = specialNucleus(nucleus);
    const int32_t name = S(s, esv::syllable_name);
    const bool stressedWord = S(s, tsv::word_stress_level) > 0;
    // The phrase-final case: the syllable must end where the phrase ends. It is tested first
    // because a syllable in an unstressed word would also fit the next case, which has smaller
    // drops.
    if (S(s, esv::phrase_step_flag) == 0 && S(s, esv::phrase_contour) == 13 &&
        coincide(s, at(s, tpv::syllable_end), at(s, epv::phrase_end), kPhone)) {
        if (special)
            lowerSteps(s, 1, 3);
        else if (name == 0)
            lowerSteps(s, 5, 6);
        else if (name == 2)
            lowerSteps(s, 3, 4);
        else if (stressedWord)
            lowerSteps(s, 2, 4);
        else
            lowerSteps(s, 4, 6);
    } else if (S(s, esv::phrase_step_flag) == 0 && S(s, tsv::word_stress_level) <= 0) {
        if (special)
            lowerSteps(s, 1, 2);
        else if (name != 0)
            lowerSteps(s, 2, 3);
        else
            lowerSteps(s, 3, 4);
    } else if (name != 1) {
        if (special)
            lowerSteps(s, 1, 2);
        else
            lowerSteps(s, 3, 5);
    }
}

}  // namespace tts::program::timing

using namespace tts::program;
using namespace tts::program::timing;

// Runs the one rule that belongs to the current phone, applies the voice correction, and then
// hands the targets on to be fitted to their context and written.
int formant_frequencies_english(RuleState* state)
{
    return tts::program::runRule(state, [](RuleState* s) {
        using Rule = void (*)(RuleState*);
        // Position is the only link between phone and rule: entry n - 1 serves en_phone n, so
        // reordering or removing an entry binds phones to the wrong rules.
        static constexpr Rule kRules[20] = {
            english_formants_01, english_formants_02, english_formants_03, english_formants_04, english_formants_05,
            english_formants_06, english_formants_07, english_formants_08, english_formants_09, english_formants_10,
            english_formants_11, english_formants_12, english_formants_13, english_formants_14, english_formants_15,
            english_formants_16, english_formants_17, english_formants_18, english_formants_19, english_formants_20,
        };
        TokenNode* cur = currentPhone(s);
        // Stops at the first match. A phone that matches none of the twenty runs no rule but still
        // goes through the correction and the writing below.
        for (int n = 1; n <= 20; ++n)
            if (isEnPhone(cur, n)) {
                kRules[n - 1](s);
                break;
            }
        if (vocalTract(s) == 1) {
            if (voice(s, field::klatt::breathi) != 100) breathy_voice_targets(s);
            // Comes after the breathy targets so that the floor holds for them too; the 200 of
            // rule 13 becomes 300 here.
            if (S(s, tsv::b1_target) < 300) setS(s, tsv::b1_target, 300);
        }
        // Both calls must follow the correction, since later changes to the targets would miss the
        // writing of the tracks.
        formant_frequency_context(s);
        formant_tracks_write(s);
        return int{kRuleSuccess};
    });
}

int source_shape_english(RuleState* state)
{
    return tts::program::runRule(state, [](RuleState* s) {
        // Zero marks the second step as not yet chosen. The test after source_shape_context relies
        // on it to decide whether to derive a value.
        setS(s, tsv::av_step_b, 0);
        TokenNode* nucleus = phoneAfter(s, at(s, tpv::nucleus_start));
        int32_t a = 57;
        if (E::is(nucleus, 9))
            a = 50;
        else if (E::is(nucleus, 5))
            a = 49;
        else if (E::is(nucleus, 6))
            a = 54;
        else if (E::is(nucleus, 13))
            a = E::anyOf(phoneNext(s, nucleus), {18, 15}) ? 56 : 52;
        else if (E::is(nucleus, 4))
            a = 54;
        else if (E::anyOf(nucleus, {1, 3}))
            a = 55;
        else if (E::is(nucleus, 2))
            a = 57;
        else if (E::anyOf(nucleus, {8, 7})) {
            // The context decides the value for both reduced phones, and 8 then lies one below 7:
            // the default 53 becomes 52.
            a = reducedStep(s, nucleus);
            if (E::is(nucleus, 8)) a -= 1;
        } else if (E::is(nucleus, 14))
            a = 54;
        else if (E::is(nucleus, 10))
            a = 59;
        else if (E::is(nucleus, 12))
            a = 56;
        else if (E::anyOf(nucleus, {19, 20}))
            a = vocalTract(s) == 1 ? 53 : 55;
        // Has to be stored before the context call and before the second step is derived from it.
        setS(s, tsv::av_step_a, a);
        source_shape_context(s);
        // Derived from the first step as it stands after the context call: 57 gives 55. A nonzero
        // second step is kept.
        if (S(s, tsv::av_step_b) == 0) setS(s, tsv::av_step_b, S(s, tsv::av_step_a) - 2);
        // Tests the last phone of the nucleus and lowers the second step by 2 more, so a derived
        // 55 becomes 53.
        if (E::anyOf(phoneBefore(at(s, tpv::nucleus_end)), {17, 18})) addS(s, tsv::av_step_b, -2);
        // Runs last so that its drops act on finished steps. With 57 and 55, an ordinary nucleus
        // under syllable name 0 in an unstressed word, away from the phrase end and with the step
        // flag 0, ends at 54 and 51.
        av_steps_by_position(s);
        return int{kRuleSuccess};
    });
}
