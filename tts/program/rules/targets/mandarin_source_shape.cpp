// The Mandarin source shape of a syllable nucleus: the voicing-amplitude steps by the nucleus phone and the
// phones before it, corrected by phrase position, head size, word stress, syllable and tone.
#include "tts/program/rule_authoring.h"
#include "mandarin_rules.h"
#include "tts/program/rule_procedures.h"

namespace tts::program::timing {

namespace {

using Z = ZhPhones;
using std::int32_t;

// Whether the text from utterance_start to utterance_end is one word token.
bool oneWordText(RuleState* s)
{
    // The count stops at two, since only "exactly one" matters. A null start mark, or no word
    // token from it, leaves the count at 0 and the answer false.
    SyncMark* m = at(s, pv::utterance_start);
    SyncMark* end = at(s, pv::utterance_end);
    int count = 0;
    while (m && m != end && count < 2) {
        TokenNode* w = nextToken(s, m, kWord);
        if (!w) break;
        ++count;
        m = tokenNextMark(w);
    }
    return count == 1;
}

// The nucleus phone, the phone before the nucleus (B) and the two before it.
struct Nucleus {
    TokenNode* v;
    TokenNode* b;
    TokenNode* b2;
    TokenNode* b3;
};

// Gives the base value for av_step_a, from which the rule body also derives av_step_b. The nucleus
// phone picks the branch, and within a branch the first matching context wins, so reordering tests
// changes results. A nucleus phone that no branch names gets 54.
int32_t stepA(RuleState* s, const Nucleus& n)
{
    TokenNode* B = n.b;
    auto two = [&](int k) { return isZhPair(B, n.b2, k); };
    const bool bAspStop = Z::manner(B, pc::stop) && Z::asp(B);
    // A nucleus with no phone before it does not count as following an unvoiced one.
    const bool bExistsUnvoiced = B && !Z::voiced(B);
    TokenNode* v = n.v;
    if (Z::is(v, 2)) return bAspStop || Z::manner(B, pc::fric) ? 54 : 52;
    if (Z::is(v, 3)) return bAspStop ? 53 : Z::is(B, 36) ? 49 : 52;
    if (Z::is(v, 8)) return Z::is(B, 22) || Z::is(B, 20) || Z::is(B, 32) ? 54 : 52;
    if (Z::is(v, 13)) return Z::is(B, 28) ? 51 : 54;
    if (Z::is(v, 1)) return two(7) && syllableCellField(s, field::syllable::tone) > 0 ? 58 : 55;
    if (Z::is(v, 7)) return Z::is(B, 38) && (Z::cls(n.b2, pc::glide) || Z::manner(n.b2, pc::liq)) ? 52 : 55;
    if (Z::is(v, 12)) return 55;
    if (Z::is(v, 4)) {
        if (Z::is(B, 37) || two(8)) return 51;
        if (Z::is(B, 38) && B && streamInClusterBackward(tts::runtime::tokenPrevMark(B), kSyllable)) return 51;
        return 53;
    }
    if (Z::is(v, 9)) return Z::place(B, pc::lab) ? 56 : 52;
    if (Z::is(v, 11)) return bExistsUnvoiced ? 54 : 53;
    if (Z::is(v, 10)) {
        const bool begins = streamInClusterBackward(at(s, tpv::nucleus_start), kSyllable);
        if (begins && Z::is(phoneNext(s, v), 28)) return 50;
        if (two(5) || Z::is(B, 28) || two(3)) return 53;
        if (Z::is(B, 39)) return 54;
        if (Z::manner(B, pc::stop) && !Z::voiced(B)) return 54;
        return 52;
    }
    if (Z::is(v, 15)) return 52;
    if (Z::is(v, 5)) {
        // The high voice correction comes after the context choice, so the results are 51 or 50
        // normally and 48 or 47 for a high voice.
        const int32_t a = Z::is(B, 22) || Z::asp(B) || bExistsUnvoiced ? 51 : 50;
        return highVoice(s) ? a - 3 : a;
    }
    // Specific phones and clusters come before the general unvoiced stop test: pair 8 gives 51
    // even where B is also an unvoiced stop, which alone would give 50.
    if (Z::is(v, 6)) {
        if (vocalTract(s) == 1 && Z::is(B, 32)) return 51;
        if (Z::is(B, 22)) return 52;
        if (Z::is(B, 30)) return 53;
        if (two(8)) return 51;
        if (isZhTriple(B, n.b2, n.b3, 1)) return 51;
        if (Z::is(B, 24) || two(10)) return 50;
        if (Z::manner(B, pc::stop) && !Z::voiced(B)) return 50;
        if (two(12)) return 50;
        return 49;
    }
    if (Z::is(v, 14)) return bAspStop || Z::is(B, 39) || two(6) || two(5) || two(4) ? 50 : 49;
    // The stop can raise the value to 50 from up to three phones back: directly before the nucleus
    // if aspirated, behind a fricative, or behind a fricative and a glide.
    if (Z::is(v, 17)) {
        int32_t a = 49;
        if (bAspStop)
            a = 50;
        else if (Z::manner(B, pc::fric) && Z::manner(n.b2, pc::stop))
            a = 50;
        else if (Z::cls(B, pc::glide) && Z::manner(n.b2, pc::fric) && Z::manner(n.b3, pc::stop))
            a = 50;
        return highVoice(s) ? a - 2 : a;
    }
    if (Z::is(v, 16)) return Z::is(B, 38) ? 52 : 54;
    return 54;
}

}  // namespace

// Lowers both steps by the same amount, so their difference is kept.
void mandarin_av_steps_by_position(RuleState* s)
{
    auto lower = [s](int32_t d) {
        addS(s, tsv::av_step_a, -d);
        addS(s, tsv::av_step_b, -d);
    };
    // Zero stress takes a flat 3 and returns, so the syllable cell's own reduction is never added
    // to it.
    if (S(s, tsv::word_stress_level) == 0) {
        lower(3);
        return;
    }
    SyncMark* ss = at(s, tpv::syllable_start);
    TokenNode* first = phoneAfter(s, ss);
    // This exemption covers only syllables with nonzero stress, as the others have already
    // returned.
    if (isZhPair(first, phoneNext(s, first), 9) && S(s, zsv::phrase_contour) == 14) return;
    switch (syllableCellField(s, field::name)) {
    case 0: lower(3); break;
    case 3: lower(2); break;
    case 2: lower(1); break;
    default: break;
    }
}

// Raises both steps by 2 for tone zero and leaves av_step_c alone.
void mandarin_av_steps_tone0(RuleState* s)
{
    if (!toneZero(s)) return;
    addS(s, tsv::av_step_a, 2);
    addS(s, tsv::av_step_b, 2);
}

}  // namespace tts::program::timing

using namespace tts::program;
using namespace tts::program::timing;

int source_shape_mandarin(RuleState* state)
{
    return tts::program::runRule(state, [](RuleState* s) {
        SyncMark* ns = at(s, tpv::nucleus_start);
        Nucleus n{phoneAfter(s, ns), phoneBefore(ns), nullptr, nullptr};
        n.b2 = phonePrev(n.b);
        n.b3 = phonePrev(n.b2);
        // Cleared before use because the phrase-final branch fills this step only while it still
        // reads 0.
        setS(s, tsv::av_step_b, 0);
        const int32_t a = stepA(s, n);
        setS(s, tsv::av_step_a, a);
        if (S(s, zsv::phrase_final_syllable) == 1) {
            if (S(s, tsv::av_step_b) == 0) {
                // With a base of 55, contour 13 in an utterance of several words gives 50; any
                // other phrase-final case gives 53.
                const bool longer = S(s, zsv::phrase_contour) == 13 && !oneWordText(s);
                setS(s, tsv::av_step_b, a - (longer ? 5 : 2));
            }
        } else {
            // Nucleus phone 4 after phone 37 or 38 stays level, such as 51 and 51; elsewhere the
            // second step starts 2 lower.
            const bool keep = (Z::is(n.b, 38) || Z::is(n.b, 37)) && Z::is(n.v, 4);
            setS(s, tsv::av_step_b, keep ? a : a - 2);
        }
        if (S(s, tsv::head_size_flag) == 1) {
            addS(s, tsv::av_step_a, -1);
            addS(s, tsv::av_step_b, -1);
        }
        mandarin_av_steps_by_position(s);
        // Fixed values replace av_step_b here, discarding its earlier corrections while av_step_a
        // keeps its own. So this must follow the position step and precede the tone step: with
        // tone zero, av_step_b ends at 51, not 49.
        if (Z::manner(n.b, pc::stop) && !Z::asp(n.b) &&
            streamInClusterBackward(tts::runtime::tokenPrevMark(n.b), kSyllable)) {
            setS(s, tsv::av_step_c, 51);
            setS(s, tsv::av_step_b, 49);
        }
        mandarin_av_steps_tone0(s);
        return int{kRuleSuccess};
    });
}
