// The English nuclear tones: the two (for lsh three) F0 targets of the phrase's nucleus syllable, placed by
// the phrase's nuclear accent and where the phrase ends, and the downstep of a nucleus word marked for it.
#include "tts/program/rule_authoring.h"
#include "accent_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/native_functions.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing::accent {

namespace {

using std::int32_t;

int32_t v(RuleState* s, int k) { return S(s, k); }
bool newPhrase(RuleState* s) { return v(s, psv::phrase_step_flag) == 1; }
bool finalWord(RuleState* s) { return v(s, asv::phrase_final_word) == 1; }
bool anchorsMeet(RuleState* s) { return at(s, apv::accent_anchor) == at(s, apv::accent_anchor_b); }

enum : std::int32_t { d_step_down = 1 };  // word.d_step

// The position of the second target when the nucleus word ends the phrase: early (15) in the word's last
// syllable before a real break when the nucleus is not followed at once by a deferred target, else 50.
int32_t finalWordPosition(RuleState* s)
{
    if (v(s, asv::last_syllable) != 1 || v(s, asv::phrase_break_index) <= 1) return 50;
    TokenNode* first = phoneAfter(s, at(s, tpv::nucleus_start));
    if (!first) return 50;
    SyncMark* pending = at(s, apv::pending_anchor);
    for (SyncMark* m = tokenNextMark(first); m; m = nextMarkInCluster(m, kPhone))
        if (m != pending) return 15;
    return 50;
}

bool nuclear_contour25_position(RuleState* s, int32_t& position, int32_t& height)
{
    if (v(s, psv::phrase_contour) != contour_low_high) return false;
    const int n = tokensTo(s, at(s, ppv::listed_syllable_start), at(s, ppv::phrase_end), kSyllable);
    if (n == 1) {
        position = 10;
        if (fieldIs(phoneAfter(s, at(s, tpv::word_start)), field::phone::class_, pc::vow)) height = 80;
    } else if (n == 2) {
        position = 50;
    } else {
        position = 90;
    }
    return true;
}

// downstep_scale: the nucleus word's pitch range and base stepped by level through the runtime's native. The
// stepped base also becomes the phrase's base, so the targets after the nucleus (post-nuclear and closing)
// lie lower; the next phrase's set-up derives the base from the voice again.
void downstep_scale(RuleState* s, int32_t level)
{
    if (v(s, psv::phrase_range) == 0) return;
    TypedValue l{kTypeShort, static_cast<std::int16_t>(level), {}};
    TypedValue range{kTypeShort, static_cast<std::int16_t>(v(s, psv::pitch_range)), {}};
    TypedValue base{kTypeShort, static_cast<std::int16_t>(v(s, psv::pitch_base)), {}};
    rtNatScaleByLevel(s, &l, &range, &base);
    setShortValue(s, psv::pitch_range, range.half);
    setShortValue(s, psv::pitch_base, base.half);
    TypedValue phraseBase{kTypeShort, static_cast<std::int16_t>(v(s, psv::phrase_base)), {}};
    TypedValue unused{kTypeShort, 0, {}};
    rtNatScaleByLevel(s, &l, &unused, &phraseBase);
    setShortValue(s, psv::phrase_base, phraseBase.half);
}

// The positions and heights of a tone's first and second targets.
struct Tone {
    int32_t p1, h1, p2, h2;
};

}  // namespace

void nuclear_onset_position(RuleState* s, int32_t& position)
{
    SyncMark* anchor = at(s, apv::accent_anchor);
    if (anchor && anchor == at(s, tpv::nucleus_start))
        position = 2;
    else if (vowelDirectlyAfter(anchor))
        position = 50;
}

bool nuclear_tone_select(RuleState* s)
{
    if (v(s, asv::nucleus_syllable_state) != 2) return false;
    accent_values_by_language_10(s);
    switch (v(s, asv::accent_tone_code)) {
    case 2: accent_values_by_language_11(s); break;
    case 3: accent_values_by_language_12(s); break;
    case 4: accent_values_by_language_16(s); break;
    case 5: accent_values_by_language_13(s); break;
    case 6: accent_values_by_language_15(s); break;
    case 7: accent_values_by_language_14(s); break;
    default: break;
    }
    if (wordValue(wordHere(s), field::word::d_step) == d_step_down) downstep_scale(s, 3);
    place(s, apv::nucleus_syllable_end, at(s, tpv::syllable_end));
    return true;
}

}  // namespace tts::program::timing::accent

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::program::timing::accent;

int nuclear_tone_h(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Tone t{10, 50, 40, 100};
        nuclear_onset_position(s, t.p1);
        if (at(s, apv::accent_anchor) == at(s, tpv::nucleus_start)) t.h1 = 98;
        target(s, apv::accent_anchor, t.p1, t.h1);
        const int32_t wsl = S(s, tsv::word_stress_level);
        if (newPhrase(s))
            t.p2 = finalWord(s) ? 35 : 60;
        else if (finalWord(s))
            t.p2 = at(s, tpv::syllable_end) == at(s, ppv::phrase_end) ? 15 : 50;
        else
            t.p2 = wsl > 3 ? 85 : wsl == 3 ? 70 : 40;
        if (v(s, asv::phrase_break_index) > 2) t.h2 = 75;
        if (wsl == 3) t.h2 += 20;
        nuclear_contour25_position(s, t.p2, t.h2);
        if (v(s, asv::first_accent) == 1) t.h2 = t.h2 * 120 / 100;
        target(s, apv::accent_anchor_b, t.p2, t.h2);
        return int{kRuleSuccess};
    });
}

int nuclear_tone_l(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Tone t{10, 50, 20, 25};
        nuclear_onset_position(s, t.p1);
        target(s, apv::accent_anchor, t.p1, t.h1);
        if (newPhrase(s)) t.p2 = finalWord(s) ? 60 : 15;
        target(s, apv::accent_anchor_b, t.p2, t.h2);
        return int{kRuleSuccess};
    });
}

int nuclear_tone_lsh(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Tone t{10, 50, 20, 25};
        nuclear_onset_position(s, t.p1);
        target(s, apv::accent_anchor, t.p1, t.h1);
        if (newPhrase(s)) t.p2 = finalWord(s) ? 15 : 60;
        target(s, apv::accent_anchor_b, t.p2, t.h2);
        const int32_t p3 = S(s, psv::phrase_final_syllable) == 1 ? 45 : 99;
        target(s, apv::accent_anchor_b, p3, 100);
        return int{kRuleSuccess};
    });
}

int nuclear_tone_lhs(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Tone t{10, 15, 90, 130};
        nuclear_onset_position(s, t.p1);
        if (anchorsMeet(s)) {
            t.h1 = 50;
        } else {
            // A listed syllable just before (perhaps over one unnamed syllable), with no stressed syllable
            // between the phrase start and it.
            SyncMark* ss = at(s, tpv::syllable_start);
            TokenNode* before = prevToken(ss, kSyllable);
            TokenNode* listed = nullptr;
            if (before && tokenField(kSyllable, before, field::name) == syl_value_b) {
                listed = before;
            } else if (before && tokenField(kSyllable, before, field::name) == 0) {
                TokenNode* earlier = prevToken(tokenPrevMark(before), kSyllable);
                if (earlier && tokenField(kSyllable, earlier, field::name) == syl_value_b) listed = earlier;
            }
            bool stressedBefore = false;
            if (listed) {
                SyncMark* begin = at(s, tpv::phrase_begin);
                for (TokenNode* y = prevToken(tokenPrevMark(listed), kSyllable); y && !stressedBefore;
                     y = prevToken(tokenPrevMark(y), kSyllable)) {
                    if (tokenField(kSyllable, y, field::name) == 1) stressedBefore = true;
                    if (coincide(s, tokenPrevMark(y), begin, kSyllable) || boundaryAt(tokenPrevMark(y), kIntonPhr))
                        break;
                }
            }
            if ((listed && !stressedBefore) || newPhrase(s)) t.h1 = 40;
        }
        target(s, apv::accent_anchor, t.p1, t.h1);
        if (newPhrase(s)) t.p2 = finalWord(s) ? 15 : 60;
        if (finalWord(s)) t.p2 = finalWordPosition(s);
        if (S(s, tsv::word_stress_level) == 4) t.h2 += finalWord(s) ? 30 : 40;
        target(s, apv::accent_anchor_b, t.p2, t.h2);
        return int{kRuleSuccess};
    });
}

int nuclear_tone_hsl(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Tone t{10, 50, 40, 100};
        nuclear_onset_position(s, t.p1);
        if (anchorsMeet(s)) t.h1 = 98;
        target(s, apv::accent_anchor, t.p1, t.h1);
        if (v(s, asv::phrase_break_index) > 2) t.h2 = 75;
        target(s, apv::accent_anchor_b, t.p2, t.h2);
        return int{kRuleSuccess};
    });
}

int nuclear_tone_hls(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        Tone t{100, 95, 20, 25};
        nuclear_onset_position(s, t.p1);
        if (anchorsMeet(s)) t.h1 = 98;
        target(s, apv::accent_anchor, t.p1, t.h1);
        const int32_t wsl = S(s, tsv::word_stress_level);
        if (newPhrase(s))
            t.p2 = finalWord(s) ? 35 : 60;
        else if (finalWord(s))
            t.p2 = finalWordPosition(s);
        else if (wsl > 3)
            t.p2 = 85;
        else if (wsl == 3)
            t.p2 = 70;
        target(s, apv::accent_anchor_b, t.p2, t.h2);
        return int{kRuleSuccess};
    });
}
