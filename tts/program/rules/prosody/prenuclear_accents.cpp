// The English accents before the phrase's nucleus and in phrases without a nuclear tone: the two anchors of an
// accent in its syllable and the anchor of a target deferred to the next syllable, the six accent shapes by
// the word's acc_valu, the stress accent of phrases without a nuclear tone and the phrase-initial target.
#include "tts/program/rule_authoring.h"
#include "accent_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing::accent {

namespace {

using std::int32_t;

int32_t v(RuleState* s, int k) { return S(s, k); }

// The same position: the same mark, or marks with no phone between.
bool samePosition(RuleState* s, SyncMark* a, SyncMark* b) { return a && b && (a == b || coincide(s, a, b, kPhone)); }

// The syllable before the syllable position at or before accent_anchor_b is the listed one, and the previous
// word is stressed.
bool listedContext(RuleState* s)
{
    return listedBefore(s, at(s, apv::accent_anchor_b)) && wordValue(wordBeforeHere(s), field::word::stress_level) > 0;
}

// The current word is the first, second or third word after phrase_begin.
bool amongFirstThreeWords(RuleState* s)
{
    // The count runs from the phrase's first word to the current one, so 0, 1 and 2 stand for the
    // first, second and third word. A negative count is rejected rather than taken as "near the
    // start".
    const int n = tokensTo(s, overMarks(s, at(s, tpv::phrase_begin), kWord), at(s, tpv::word_start), kWord);
    return n >= 0 && n <= 2;
}

// The word after the current word begins at nucleus_word_start.
bool nucleusWordNext(RuleState* s)
{
    TokenNode* next = nextWord(s, wordHere(s));
    return next && coincide(s, tokenPrevMark(next), at(s, apv::nucleus_word_start), kWord);
}

// The accent shapes, by the rule that places them.
enum class Shape { h, l, lsh, lhs, hsl, hls };

// p1 and h1 are the position and height of the target at accent_anchor, p2 and h2 those of the
// target at accent_anchor_b. pendingHeight is not used for either: accentShape stores it for the
// target deferred to pending_anchor.
struct Defaults {
    int32_t p1, h1, p2, h2, pendingHeight;
};

// These are starting values only; accentShape changes them by context before it writes the
// targets, so a new shape needs a row here and a look at each shape test there.
Defaults defaultsOf(Shape k)
{
    switch (k) {
    case Shape::h: return {20, 50, 75, 100, 50};
    case Shape::l: return {20, 50, 75, 0, 50};
    case Shape::lsh: return {20, 50, 75, 0, 85};
    case Shape::lhs: return {60, 0, 75, 100, 50};
    case Shape::hsl: return {20, 50, 75, 100, 0};
    case Shape::hls: return {30, 100, 75, 0, 50};
    }
    // Reached only by a value outside the enumeration; it gives all zeros.
    return {};
}

// Moves the first target by 20 when the word's stress is above 2 and a nucleus word is still
// ahead: earlier in a question, later otherwise. The usual 20 becomes 0 or 40. A phrase without an
// inton_phr token counts as no question.
void accent_phrase_context(RuleState* s, int32_t& position)
{
    if (wordValue(wordHere(s), field::word::stress_level) <= 2 || !nucleusWordAhead(s)) return;
    TokenNode* phrase = nextToken(s, at(s, tpv::phrase_begin), kIntonPhr);
    const bool question = phrase && tokenField(kIntonPhr, phrase, field::inton_phr::type) == kPhraseTypeQuestion;
    position += question ? -20 : 20;
}

// The second target of the first accent of a phrase raised, for the rules that do so.
void firstAccentStep(RuleState* s, Shape k, int32_t& p2, int32_t& h2)
{
    // Works once per setting of first_accent: the flag must be 1 here and is cleared at the end,
    // so later accents keep their default second target until it is set again.
    if (v(s, asv::first_accent) != 1) return;
    const int32_t contour = v(s, psv::phrase_contour);
    if (k == Shape::h) {
        // This return leaves first_accent set, so outside English an h accent does not use up the
        // step and a following lhs or hsl accent can still take it.
        if (!languageIs(s, tsv::language_english)) return;
        const int32_t category = wordValue(wordHere(s), field::word::category);
        if (contour == contour_exclamation) {
            h2 = 150;
            p2 = 90;
        } else if (contour == contour_question || v(s, asv::accent_tone_code) == 0 || category == cat_conj ||
                   category == cat_wh || nucleusWordNext(s)) {
        } else if (category == cat_verb) {
            // The category is tested before the place in the phrase, so a verb among the first
            // three words gets 115 and not 130. Words further on that are not verbs stay at 100.
            h2 = 115;
        } else if (amongFirstThreeWords(s)) {
            h2 = 130;
        }
    } else {
        // For lhs and hsl neither language, word category nor place in the phrase counts; only the
        // contour decides. In a question the default 100 stays.
        if (contour == contour_exclamation) {
            h2 = 150;
            p2 = 90;
        } else if (contour != contour_question) {
            h2 = 130;
        }
    }
    // Cleared even when the branch taken left the height alone, so a question's first accent also
    // ends the step.
    setShortValue(s, asv::first_accent, 0);
}

// Both targets start from the shape's defaults. The first is adjusted by what precedes the accent,
// then by phrase context, then by the nucleus state; the second by the first-accent step, the same
// state and, for h, the stress. The order matters because the later steps scale what the earlier
// ones set.
void accentShape(RuleState* s, Shape k)
{
    Defaults d = defaultsOf(k);
    // Position and height of the deferred target are stored for each accent, whether or not
    // accent_syllable_locate has found an anchor for it.
    setShortValue(s, asv::pending_position, 80);
    setShortValue(s, asv::pending_height, d.pendingHeight);
    SyncMark* anchor = at(s, apv::accent_anchor);
    // The first target by its context.
    const int32_t previousAccent = accentOf(wordBeforeHere(s));
    const bool atTextStart = samePosition(s, anchor, at(s, apv::text_words_start));
    switch (k) {
    case Shape::h:
        if (listedContext(s)) {
            // The listed context wins over the phrase boundary, so a phrase-initial accent in that
            // context does not get 80 at 5 percent. After another h accent the start is raised
            // from 50 to 75.
            d.p1 = vowelDirectlyAfter(anchor) ? 99 : 50;
            if (previousAccent == acc_h) d.h1 = 75;
        } else if (boundaryAt(anchor, kIntonPhr)) {
            d.h1 = 80;
            d.p1 = 5;
        }
        break;
    case Shape::l:
    case Shape::lsh:
    case Shape::hsl:
        if (listedContext(s)) {
            d.p1 = fieldIs(phoneAfter(s, anchor), field::phone::class_, pc::vow) ? 99 : 50;
            // The start leans towards the previous accent when that one is of the matching kind:
            // 75 after h for hsl, 25 after l for l and lsh. Otherwise it stays at the middle value
            // 50.
            if (previousAccent == (k == Shape::hsl ? acc_h : acc_l)) d.h1 = k == Shape::hsl ? 75 : 25;
        } else if (atTextStart) {
            d.h1 = k == Shape::hsl ? 80 : 20;
            d.p1 = 10;
        }
        break;
    case Shape::lhs:
    case Shape::hls: break;
    }
    // lhs keeps its first target at 60 percent whatever the phrase; the other five shapes can be
    // shifted.
    if (k != Shape::lhs) accent_phrase_context(s, d.p1);
    const bool afterNucleus = v(s, asv::nucleus_syllable_state) == 4;
    // In state 4, h keeps its first height unscaled here and lhs its second height below. Only hsl
    // passes the extra flag to scaled.
    if (afterNucleus && k != Shape::h) d.h1 = scaled(s, d.h1, k == Shape::hsl);
    target(s, apv::accent_anchor, d.p1, d.h1);
    if (k == Shape::h || k == Shape::lhs || k == Shape::hsl) firstAccentStep(s, k, d.p2, d.h2);
    if (afterNucleus && k != Shape::lhs) d.h2 = scaled(s, d.h2);
    // Applied after the first-accent step and the scaling, so the raises multiply: 100 becomes
    // 120, and a first accent at 130 becomes 156. The division truncates.
    if (k == Shape::h && S(s, tsv::word_stress_level) > 2) d.h2 = d.h2 * 12 / 10;
    target(s, apv::accent_anchor_b, d.p2, d.h2);
}

// Places the stress accent as two targets, 50 and 100 before scaling. A phrase with no accent tone
// and more than five words uses a fixed 20 percent span plus accent_offset; other phrases go
// through scaled.
void accent_low_target(RuleState* s)
{
    int32_t p1 = 10, h1 = 50, p2 = 40, h2 = 100;
    // May move p1, which is passed by reference, so it has to run before the first target is
    // written.
    nuclear_onset_position(s, p1);
    const bool longPlainPhrase = v(s, asv::accent_tone_code) == 0 && v(s, psv::phrase_word_count) > 5;
    if (longPlainPhrase) {
        // With an accent_offset of 25 this gives 50 * 20 / 100 + 25 = 35.
        h1 = h1 * 20 / 100 + v(s, asv::accent_offset);
        // Stored before the second height is worked out, since that formula reads accent_percent
        // back: 2 * 20 * 100 / 100 + 25 = 65 for an offset of 25.
        setShortValue(s, asv::accent_percent, 20);
    } else {
        h1 = scaled(s, h1, true);
    }
    target(s, apv::accent_anchor, p1, h1);
    // Halved before either formula, so in a long phrase the final word gets 20 plus the offset
    // instead of 40 plus the offset.
    if (v(s, asv::phrase_final_word) == 1) h2 = 50;
    if (longPlainPhrase)
        h2 = 2 * v(s, asv::accent_percent) * h2 / 100 + v(s, asv::accent_offset);
    else
        h2 = scaled(s, h2);
    target(s, apv::accent_anchor_b, p2, h2);
}

void accent_type_select(RuleState* s)
{
    // A word whose accent is none of these six gets no targets here.
    switch (accentOf(wordHere(s))) {
    case acc_h: accent_values_by_language_2(s); break;
    case acc_l: accent_values_by_language_3(s); break;
    case acc_lhs: accent_values_by_language_4(s); break;
    case acc_lsh: accent_values_by_language_5(s); break;
    case acc_hls: accent_values_by_language_6(s); break;
    case acc_hsl: accent_values_by_language_7(s); break;
    default: break;
    }
}

// The nucleus word follows word_end with only words of stress level 0 or below between.
bool nucleusAfterWeakWords(RuleState* s)
{
    SyncMark* target = at(s, apv::nucleus_word_start);
    if (isNull(s, target)) return false;
    for (TokenNode* w = nextToken(s, at(s, tpv::word_end), kWord); w; w = nextWord(s, w)) {
        // The arrival test comes before the stress test, so the nucleus word's own stress does not
        // end the search.
        if (coincide(s, tokenPrevMark(w), target, kWord)) return true;
        if (tokenField(kWord, w, field::word::stress_level) > 0) return false;
    }
    return false;
}

}  // namespace

// The order of the tests is the priority, and the incoming offset is overwritten in every branch.
// An exclamation with a single word from the nucleus on falls through to the break index: with
// index 2 and four syllables it gets 35, with index 1 it gets 25.
void accent_offset_by_phrase(RuleState* s, int32_t& offset)
{
    SyncMark* nws = at(s, apv::nucleus_word_start);
    SyncMark* end = at(s, ppv::phrase_end);
    if (v(s, asv::phrase_tone_code) == 2)
        offset = 70;
    else if (v(s, asv::phrase_break_index) > 2)
        offset = -25;
    else if (v(s, psv::phrase_contour) == contour_exclamation && tokensTo(s, nws, end, kWord) >= 2)
        offset = 45;
    else if (v(s, asv::phrase_break_index) != 2)
        offset = 25;
    else if (tokensTo(s, nws, end, kSyllable) >= 4)
        offset = 35;
    else
        offset = 10;
}

}  // namespace tts::program::timing::accent

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::program::timing::accent;

// Sets accent_anchor_b at the nucleus start and accent_anchor at or before it, then looks for a
// place for a deferred target. The accent shapes read both anchors, so this rule has to run before
// them.
int accent_syllable_locate(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* ns = at(s, tpv::nucleus_start);
        SyncMark* ne = at(s, tpv::nucleus_end);
        place(s, apv::accent_anchor_b, ns);
        // Without a nucleus only accent_anchor_b has been written; accent_anchor and
        // pending_anchor keep their former values.
        if (isNull(s, ns)) return int{kRuleSuccess};
        TokenNode* before = phoneBefore(ns);
        TokenNode* vowel = phoneAfter(s, ns);
        SyncMark* earlier = prevMarkInCluster(ns, kPhone);
        SyncMark* anchor = nullptr;
        if (earlier && fieldIs(vowel, field::phone::after, pc::after_h)) {
            // A consonant and a glide before the vowel: the anchor goes to the start of the
            // consonant. The boundary test makes sure that the glide does not begin the syllable,
            // as the consonant would then belong to the one before.
            anchor = earlier;
        } else if (S(s, asv::nucleus_word_state) == 2 && fieldIs(before, field::phone::manner_of_artic, pc::glid) &&
                   !boundaryAt(tokenPrevMark(before), kSyllable) &&
                   fieldIs(phonePrev(before), field::phone::class_, pc::con)) {
            anchor = tokenPrevMark(phonePrev(before));
        } else if (!before || isNamed(before, "#")) {
            // At the start or after a pause there is no onset to use, so both anchors fall on the
            // nucleus start.
            anchor = ns;
        } else {
            anchor = tokenPrevMark(before);
        }
        place(s, apv::accent_anchor, anchor);

        // A target deferred to the coda or the next syllable.
        if (S(s, asv::nucleus_syllable_state) == 2 || S(s, psv::phrase_final_syllable) != 0 ||
            S(s, asv::accent_tone_code) == 0 || S(s, tsv::word_stress_level) <= 0)
            return int{kRuleSuccess};
        // This return and the ones before and after it leave pending_anchor as it was; only the
        // end of the rule writes it.
        if (S(s, psv::phrase_contour) == contour_question && S(s, asv::accent_tone_code) == 3 &&
            nucleusAfterWeakWords(s))
            return int{kRuleSuccess};
        TokenNode* nextSyllable = nextToken(s, at(s, tpv::syllable_end), kSyllable);
        TokenNode* nextWordToken = nextToken(s, at(s, tpv::word_end), kWord);
        // Either sign is enough: a next syllable not named 1, or a next word without stress. With
        // neither a syllable nor a word following, nothing is deferred.
        const bool unstressedNext = (nextSyllable && tokenField(kSyllable, nextSyllable, field::name) != 1) ||
            (nextWordToken && tokenField(kWord, nextWordToken, field::word::stress_level) <= 0);
        if (!unstressedNext) return int{kRuleSuccess};
        SyncMark* deferred = nullptr;
        TokenNode* nasal = phoneAfter(s, ne);
        // A nasal counts as coda only if no word boundary lies at the nucleus end; otherwise the
        // target is taken from the nucleus end itself.
        if (!boundaryAt(ne, kWord) && fieldIs(nasal, field::phone::manner_of_artic, pc::nas))
            deferred = nextMarkInCluster(tokenNextMark(nasal), kPhone);
        else
            deferred = nextMarkInCluster(ne, kPhone);
        if (S(s, psv::phrase_contour) == contour_exclamation && S(s, asv::nucleus_word_state) == 2)
            return int{kRuleSuccess};
        if (deferred) {
            // The nucleus word starts right after the syllable of the deferred target, with its stressed syllable.
            SyncMark* from = streamMarkAtOrBefore(s, deferred, kSyllable);
            TokenNode* syl = from ? nextToken(s, from, kSyllable) : nullptr;
            if (syl && coincide(s, tokenNextMark(syl), at(s, apv::nucleus_word_start), kSyllable)) {
                TokenNode* following = nextToken(s, tokenNextMark(syl), kSyllable);
                if (following && tokenField(kSyllable, following, field::name) == syl_value_b) return int{kRuleSuccess};
            }
        }
        // When the cluster has no further mark, the null mark is written, which clears an anchor
        // left by an earlier accent.
        place(s, apv::pending_anchor, deferred ? deferred : nullMark(s));
        return int{kRuleSuccess};
    });
}

int pitch_accent_entry(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        // An unstressed word is passed over but still reported as success, unlike in
        // pitch_accent_stress, which fails for it.
        if (S(s, tsv::word_stress_level) >= 1) {
            accent_values_by_language_10(s);
            accent_type_select(s);
        }
        return int{kRuleSuccess};
    });
}

// Each use defines one rule procedure that runs accentShape with its shape and reports success.
#define ACCENT_SHAPE(name, shape)                                                                                      \
    int name(RuleState* state)                                                                                         \
    {                                                                                                                  \
        return runRule(state, [](RuleState* s) {                                                                       \
            accentShape(s, Shape::shape);                                                                              \
            return int{kRuleSuccess};                                                                                  \
        });                                                                                                            \
    }
ACCENT_SHAPE(pitch_accent_h, h)
ACCENT_SHAPE(pitch_accent_l, l)
ACCENT_SHAPE(pitch_accent_lsh, lsh)
ACCENT_SHAPE(pitch_accent_lhs, lhs)
ACCENT_SHAPE(pitch_accent_hsl, hsl)
ACCENT_SHAPE(pitch_accent_hls, hls)
#undef ACCENT_SHAPE

int pitch_accent_stress(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* wordSyllable = streamMarkAtOrBefore(s, at(s, tpv::word_start), kSyllable);
        SyncMark* nse = at(s, apv::nucleus_syllable_end);
        // The word right after the nucleus gets no stress accent.
        if (!isNull(s, nse) && wordSyllable && (nse == wordSyllable || coincide(s, nse, wordSyllable, kSyllable)))
            return int{kRuleFailed};
        const int32_t wsl = S(s, tsv::word_stress_level);
        if (S(s, asv::accent_tone_code) == 0) {
            TokenNode* first = nextToken(s, at(s, tpv::phrase_begin), kWord);
            // Exactly two words in the phrase, the first with stress below 0, and a single
            // syllable from the current word's start to the phrase end: such a phrase gets no
            // stress accent.
            const bool weakPair = first && tokenField(kWord, first, field::word::stress_level) < 0 &&
                tokensTo(s, at(s, tpv::phrase_begin), at(s, ppv::phrase_end), kWord) == 2 &&
                tokensTo(s, at(s, tpv::word_start), at(s, ppv::phrase_end), kSyllable) == 1;
            if (weakPair) return int{kRuleFailed};
            // Without an accent tone the phrase's last word is accented even when unstressed; with
            // one, stress is required.
            if (!(S(s, asv::phrase_final_word) == 1 || wsl > 0)) return int{kRuleFailed};
        } else if (wsl <= 0) {
            return int{kRuleFailed};
        }
        accent_values_by_language_10(s);
        accent_low_target(s);
        return int{kRuleSuccess};
    });
}

// Places one target at 5 percent of its anchor. Without an accent tone it sits at the phrase start
// with a scaled height; with one, a stressed word puts it at its nucleus start if the way to the
// listed syllable allows, and an unstressed word leaves it at the phrase start with height 70.
int accent_syllable_pair(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        SyncMark* anchor = at(s, tpv::phrase_begin);
        int32_t height = 70;
        if (S(s, asv::accent_tone_code) == 0) {
            int32_t offset = S(s, asv::accent_offset);
            accent_offset_by_phrase(s, offset);
            // Kept in the variable as well, because accent_low_target adds accent_offset to its
            // heights in long phrases.
            setShortValue(s, asv::accent_offset, offset);
            height = scaled(s, 70);
        } else if (S(s, tsv::word_stress_level) >= 1) {
            SyncMark* ss = at(s, tpv::syllable_start);
            SyncMark* listed = at(s, ppv::listed_syllable_start);
            if (samePosition(s, ss, at(s, apv::text_words_start))) return int{kRuleFailed};
            // At least two syllables, none of them named 1, lead from syllable_start to listed_syllable_start.
            int count = 0;
            bool reached = false;
            // Arrival is tested before the syllable is counted, so starting on the listed position
            // gives 0 and fails below. The limit of 64 bounds the walk when that position is never
            // met.
            for (SyncMark* m = ss; m && count < 64;) {
                if (coincide(s, m, listed, kSyllable) || m == listed) {
                    reached = true;
                    break;
                }
                TokenNode* syl = nextToken(s, m, kSyllable);
                // A syllable named 1 on the way, or the end of the stream, stops the walk with
                // reached still false.
                if (!syl || tokenField(kSyllable, syl, field::name) == 1) break;
                ++count;
                m = tokenNextMark(syl);
            }
            if (!reached || count < 2) return int{kRuleFailed};
            anchor = at(s, tpv::nucleus_start);
        }
        // The rule system's null position is turned into a plain nullptr for pitch_target.
        pitch_target(s, isNull(s, anchor) ? nullptr : anchor, 5, height);
        return int{kRuleSuccess};
    });
}
