// The Mandarin segment-target driver: picks the rule of a consonant or glide, corrects the tilt of rounded
// phones, scales the formants of phones with frication or aspiration, keeps the targets the phone ends on
// and writes the tracks. Also the five shared sub-rules that set a consonant's edge formants by its base F2.
#include "tts/program/rule_authoring.h"
#include "mandarin_rules.h"
#include "tts/program/rule_procedures.h"

namespace tts::program::timing {

namespace {

using Z = ZhPhones;

// The order in which the driver compares the current phone with its literals.
constexpr int kSegmentOrder[] = {18, 19, 20, 21, 40, 41, 42, 43, 22, 23, 24, 44, 25, 26,
                                 27, 29, 30, 31, 32, 33, 34, 35, 36, 28, 37, 38, 39};
// The list holds each number from 18 to 44 once, the same 27 that kSegmentRules has entries for.
// The assert checks the count alone, so a repeated or unknown number would still compile.
static_assert(std::size(kSegmentOrder) == 27);

}  // namespace

void last_formant_targets(RuleState* s)
{
    // An end of -1 means the start value is held, so the start is stored instead: 1900 with a hold
    // end is kept as 1900. An end of -2 is stored as it stands.
    for (int k = 1; k <= 3; ++k) {
        const std::int32_t end = S(s, formantEnd(k));
        setS(s, zsv::last_f1_target + k - 1, end != -1 ? end : S(s, formantStart(k)));
    }
}

void formants_f2_1000_mandarin(RuleState* s)
{
    Z z(s);
    fBoth(s, 2, 1000, 1000);
    fBoth(s, 3, 2200, 2250);
    if ((Z::manner(z.p1, pc::nas) || Z::cls(z.p1, pc::glide)) && Z::is(z.cur, 24))
        fStart(s, 2, kNone);
    else if (Z::place(z.p1, pc::lab))
        fStart(s, 2, kNone);
    else if (Z::place(z.p1, pc::low))
        fStart(s, 2, 1100);
    else if (Z::place(z.p1, pc::mid) && !Z::back(z.p1, pc::back))
        fStart(s, 2, 1200);
    else if (Z::back(z.p1, pc::front))
        fStart(s, 2, 1550);
    // This return and the labial one below leave before the lowering for phone 33, so phone 33
    // keeps its F3 start of 2200 in front of these phones.
    if (Z::is(z.n1, 11)) {
        fEnd(s, 2, 1000);
        return;
    }
    if (Z::place(z.n1, pc::lab)) {
        fEnd(s, 2, kNone);
        return;
    }
    if (Z::is(z.cur, 33)) {
        addS(s, formantStart(3), -100);
        // A start of -2 must be left alone, because subtracting 100 would turn "no target" into
        // -102. After a low phone 1100 becomes 1000; after a high front phone 1550 stays.
        const bool highFront = Z::place(z.p1, pc::high) && Z::back(z.p1, pc::front);
        if (z.p1 && !highFront && S(s, formantStart(2)) != kNone) addS(s, formantStart(2), -100);
    }
}

void formants_f2_1400_mandarin(RuleState* s)
{
    Z z(s);
    // Just the starts get defaults here. The ends are written in some branches below and otherwise
    // keep what they held on entry; phone 34 returns before reaching them.
    fStart(s, 2, 1400);
    fStart(s, 3, 2600);
    if (Z::is(z.cur, 34)) {
        fStart(s, 2, Z::is(z.n1, 38) ? 1800 : 1600);
        return;
    }
    if (Z::is(z.n1, 2)) {
        fBoth(s, 2, 2200, 2200);
        if (!isNamed(z.cur, "_n")) fEnd(s, 3, 2800);
        return;
    }
    if (Z::place(z.n1, pc::high) && Z::back(z.n1, pc::front))
        fEnd(s, 2, 1800);
    else if (Z::back(z.n1, pc::back) && !Z::place(z.n1, pc::low))
        fEnd(s, 2, 1400);
    else if (z.phraseFinal())
        fEnd(s, 2, S(s, formantStart(2)));
}

void formants_f2_1700_mandarin(RuleState* s)
{
    Z z(s);
    fBoth(s, 2, 1700, 1700);
    fBoth(s, 3, 2100, 2100);
    fStart(s, 4, 2800);
    // Both sides share one chain, so the tests on the next phone run only when no test on the
    // previous phone matched. With 14 before and 39 after, the F2 end stays 1700.
    if (Z::place(z.p1, pc::retro))
        fStarts(s, 0, kNone, kNone, kNone);
    else if (Z::is(z.p1, 14))
        fStarts(s, 0, 1900, 2800);
    else if (Z::is(z.p1, 13) || Z::is(z.p1, 5))
        fStarts(s, 0, 1600, 2000);
    else if (Z::is(z.p1, 2) || Z::is(z.p1, 38))
        fStarts(s, 0, 1800, 2400);
    else if (Z::is(z.p1, 7) || Z::is(z.p1, 39))
        fStart(s, 2, 1550);
    else if (Z::place(z.n1, pc::retro)) {
        fEnd(s, 2, kNone);
        fEnd(s, 3, kNone);
    } else if (Z::is(z.n1, 13)) {
    } else if (Z::is(z.n1, 39))
        fEnd(s, 2, 1550);
    else if (Z::is(z.n1, 7))
        fBoth(s, 2, 1250, 1250);
}

void formants_f2_2100_mandarin(RuleState* s)
{
    Z z(s);
    fBoth(s, 2, 2100, 2100);
    fBoth(s, 3, 2800, 2800);
    fBoth(s, 4, 3800, 3800);
    fBoth(s, 5, 4100, 4100);
    if (Z::place(z.p1, pc::pal) && !Z::son(z.p1))
        fStarts(s, 0, kNone, kNone);
    else if (Z::is(z.p1, 5) && Z::is(z.cur, 30))
        fStart(s, 2, 1900);
    else if (Z::is(z.p1, 1))
        fStart(s, 3, 2350);
    if (Z::place(z.n1, pc::pal) && !Z::son(z.n1)) {
        fEnd(s, 2, kNone);
        fEnd(s, 3, kNone);
    } else if (Z::is(z.n1, 17)) {
        // The next phone is handled after the previous one, so these values replace a start chosen
        // above, even "no target".
        fBoth(s, 2, 1900, kHold);
        fBoth(s, 3, 2600, kHold);
    } else if (!Z::is(z.p1, 42) && Z::is(z.n1, 1))
        fEnd(s, 3, 2350);
}

void formants_f2_1500_mandarin(RuleState* s)
{
    Z z(s);
    fStart(s, 2, 1500);
    fStart(s, 3, 2500);
    if (Z::place(z.p1, pc::vel))
        fStart(s, 2, kNone);
    else if (Z::is(z.p1, 11) && (Z::is(z.cur, 23) || Z::is(z.cur, 35)))
        fStart(s, 2, 1050);
    else if ((Z::back(z.p1, pc::back) || Z::place(z.p1, pc::lab)) && !isNamed(z.cur, "_G") && !Z::place(z.n1, pc::pal))
        fStarts(s, 0, 1200, 3000);
    else if (Z::back(z.p1, pc::cent) || Z::place(z.p1, pc::low))
        fStart(s, 2, 1700);
    // This second chain can overwrite the F2 start just chosen: after a velar it is -2, but a
    // following 17 makes it 1700.
    if (Z::is(z.n1, 15))
        fStart(s, 2, 1600);
    else if (Z::is(z.n1, 28))
        fEnd(s, 2, 1600);
    else if (isNamed(z.n1, "_w"))
        fEnd(s, 2, 1000);
    else if (Z::is(z.n1, 11))
        fStart(s, 2, 1450);
    else if (Z::is(z.n1, 17))
        fStart(s, 2, 1700);
}

}  // namespace tts::program::timing

using namespace tts::program;
using namespace tts::program::timing;

int segment_targets_mandarin(RuleState* state)
{
    return tts::program::runRule(state, [](RuleState* s) {
        // Offset 4 from B1 is the bandwidth of the fifth formant. It is set before the rule runs,
        // so a rule may replace it.
        setS(s, tsv::b1_target + 4, 450);
        TokenNode* cur = currentPhone(s);
        for (int n : kSegmentOrder)
            if (isZhPhone(cur, n)) {
                // The result can be ignored because the numbers in kSegmentOrder have entries in
                // the rule table. A phone that matches none of them gets no rule, yet the steps
                // below still run.
                mandarin_segment_rule(s, n);
                break;
            }
        // The tilt is computed from tl_base, not added to the current target, so rule 38 doing the
        // same for a rounded next phone still gives +3 in total, not +6.
        if (fieldIs(cur, field::phone::rounding, pc::rounded) && vocalTract(s) == 0)
            setS(s, tsv::tl_target, S(s, tsv::tl_base) + 3);
        // This has to follow the rule, since it tests the frication and aspiration targets the
        // rule may have written.
        if (S(s, tsv::tl_base) > 0 && (S(s, tsv::af_target) > 0 || S(s, tsv::aspiration_ah) > 0))
            formant_context_scale(s);
        // The end targets are kept after the rule and the scaling, so they reflect changes made by
        // both.
        last_formant_targets(s);
        formant_tracks_write(s);
        return int{kRuleSuccess};
    });
}
