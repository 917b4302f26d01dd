// The English pitch-accent driver: the per-phrase set-up (nucleus word and nuclear tone, the pitch frame), the
// state of the current word and syllable relative to the nucleus, which accent rule a syllable gets, and the
// pitch frame re-derived where the voice changes between words.
#include "tts/program/rule_authoring.h"
#include "accent_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing::accent {

namespace {

using std::int32_t;
namespace kf = field::klatt;

int32_t value(RuleState* s, int k) { return S(s, k); }

// The voice's Midline or Rangeval differs between the two voice cells.
bool voiceDiffers(RuleState* s, int a, int b)
{
    return voiceField(s, a, kf::Midline) != voiceField(s, b, kf::Midline) ||
        voiceField(s, a, kf::Rangeval) != voiceField(s, b, kf::Rangeval);
}

// Runs once per phrase from accent_setup, after the two nucleus states were set to 0. It leaves
// the nucleus word's start and the tone code behind, which the per-word and per-syllable state
// steps then compare against.
void accent_tone_code_rule(RuleState* s)
{
    clear(s, apv::nucleus_word_start);
    SyncMark* begin = at(s, tpv::phrase_begin);
    SyncMark* end = at(s, ppv::phrase_end);
    TokenNode* phrase = nextToken(s, begin, kIntonPhr);
    const int32_t nuc = phrase ? tokenField(kIntonPhr, phrase, field::inton_phr::nuc_tone) : -1;
    // With no nuclear tone both states go straight to 4. accent_word_state and
    // accent_syllable_state leave 4 alone, so no word or syllable of this phrase can become the
    // nucleus. A missing phrase token gives -1 and takes the normal search below instead.
    if (nuc == nuc_none || nuc == nuc_none_zero) {
        setShortValue(s, asv::accent_tone_code, 0);
        setShortValue(s, asv::nucleus_syllable_state, 4);
        setShortValue(s, asv::nucleus_word_state, 4);
        place(s, apv::nucleus_word_start, begin);
        return;
    }
    // The last word of the phrase whose stress level is above 1 (the phrase boundary bounds the search).
    TokenNode* nucleus = nullptr;
    for (TokenNode* w = end ? prevToken(end, kWord) : nullptr; w; w = prevToken(tokenPrevMark(w), kWord)) {
        if (tokenField(kWord, w, field::word::stress_level) > 1) {
            nucleus = w;
            break;
        }
        // The limit is tested after the stress level, so the first word of the phrase can still be
        // the nucleus.
        if (samePoint(tokenPrevMark(w), begin) || boundaryAt(tokenPrevMark(w), kIntonPhr)) break;
    }
    if (nucleus) place(s, apv::nucleus_word_start, tokenPrevMark(nucleus));
    // The code is acc_valu plus one for values 1 to 6: acc_lhs (4) gives 5. Values 0 and 7 keep
    // the default 2, and so does a phrase where no word was found, whose nucleus_word_start stays
    // cleared.
    int32_t code = 2;
    switch (wordValue(nucleus, field::word::acc_valu)) {
    case acc_l: code = 3; break;
    case acc_lsh: code = 4; break;
    case acc_lhs: code = 5; break;
    case acc_hsl: code = 6; break;
    case acc_hls: code = 7; break;
    default: break;
    }
    setShortValue(s, asv::accent_tone_code, code);
}

// The states must be reset before accent_tone_code_rule, which may raise them to 4; resetting them
// later would bring a nucleus back into a phrase that has none.
void accent_setup(RuleState* s)
{
    setShortValue(s, asv::nucleus_word_state, 0);
    setShortValue(s, asv::nucleus_syllable_state, 0);
    setShortValue(s, asv::accent_offset, -1);
    setShortValue(s, asv::first_accent, 1);
    // With this percent and the offset of -1, scaled() turns a height of 80 into 25 × 80 / 100 - 1
    // = 19.
    setShortValue(s, asv::accent_percent, 25);
    TypedValue count{kTypeShort, 0, {}};
    letter_pattern_check(s, pvar(s, tpv::phrase_begin), pvar(s, ppv::phrase_end), &count);
    setShortValue(s, psv::accent_phrase_length, count.half);
    voice_range_setup(s);
    accent_tone_code_rule(s);
    if (value(s, asv::accent_tone_code) == 0)
        word_pair_rule(s, pvar(s, tpv::phrase_begin), pvar(s, ppv::phrase_end), svar(s, psv::phrase_word_count));
}

// Called on the first syllable of a word only, since each call is one step: 0 until the nucleus
// word, 2 in it, 4 from the next word on. Calling it per syllable would leave the nucleus word too
// early.
void accent_word_state(RuleState* s)
{
    // A target still waiting from the previous word is dropped here; pending_accent_target then
    // finds the anchor null and resets its position and height.
    if (languageIs(s, tsv::language_english) || S(s, tsv::language) == 4) clear(s, apv::pending_anchor);
    const int32_t state = value(s, asv::nucleus_word_state);
    if (state == 2)
        setShortValue(s, asv::nucleus_word_state, 4);
    else if (state != 4 && coincide(s, at(s, tpv::word_start), at(s, apv::nucleus_word_start), kWord))
        setShortValue(s, asv::nucleus_word_state, 2);
}

// Steps once per syllable and needs accent_word_state to have run for this word. If the second of
// four syllables in the nucleus word has stress_position_state 2, the states are 0, 2, 3, 4; after
// that 4 holds until the next phrase set-up.
void accent_syllable_state(RuleState* s)
{
    clear(s, apv::accent_anchor);
    clear(s, apv::accent_anchor_b);
    const int32_t state = value(s, asv::nucleus_syllable_state);
    if (state == 2)
        setShortValue(s, asv::nucleus_syllable_state, 3);
    else if (state == 3)
        setShortValue(s, asv::nucleus_syllable_state, 4);
    else if (value(s, asv::nucleus_word_state) == 2 && S(s, tsv::stress_position_state) == 2)
        setShortValue(s, asv::nucleus_syllable_state, 2);
}

// In the nucleus word a syllable also needs stress_position_state 2; in other words the syllable
// name alone decides.
bool accent_target_gate(RuleState* s)
{
    return value(s, asv::syllable_name) == 1 &&
        (value(s, asv::nucleus_word_state) != 2 || S(s, tsv::stress_position_state) == 2);
}

// The pitch frame is derived again only where a word follows another word and the Midline or
// Rangeval has changed; any other voice difference leaves it as it is.
void voice_change_check(RuleState* s)
{
    SyncMark* ss = at(s, tpv::syllable_start);
    if (!boundaryAt(ss, kWord) || !prevToken(ss, kWord)) return;
    if (!voiceDiffers(s, ttv::voice_setting, ttv::voice_setting_prev)) return;
    voice_range_setup(s);
    // A mid-height target near the end of the pause between the two voices.
    if (TokenNode* pause = phoneBefore(ss); isEnPhone(pause, 23)) pitch_target(s, tokenPrevMark(pause), 95, 50);
}

// Looks ahead to the next setting, where voice_change_check looks back, and puts target_height at
// the end of the word's last syllable.
void voice_change_hold(RuleState* s)
{
    if (voiceDiffers(s, ttv::voice_setting, ttv::voice_setting_new))
        pitch_target(s, at(s, tpv::syllable_end), 5, S(s, psv::target_height));
}

}  // namespace

// ---- Shared helpers

SyncMark* nullMark(RuleState* s) { return at(s, pv::null_position); }
// Cleared variables hold the null mark, not a null pointer, so both must count as no position.
bool isNull(RuleState* s, SyncMark* m) { return !m || m == nullMark(s); }
void clear(RuleState* s, int k) { place(s, k, nullMark(s)); }

SyncMark* streamMarkAtOrBefore(RuleState* s, SyncMark* m, std::uint32_t st)
{
    return m ? static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, m, st)) : nullptr;
}

int tokensTo(RuleState* s, SyncMark* from, SyncMark* to, std::uint32_t st)
{
    // Equality is tested before each step, so equal positions give 0. The limit of 256 rounds ends
    // a walk that never meets the target.
    if (!from || !to) return -1;
    SyncMark* m = from;
    for (int n = 0; n < 256; ++n) {
        if (m == to || coincide(s, m, to, st) || samePoint(m, to)) return n;
        TokenNode* t = nextToken(s, m, st);
        if (!t) return -1;
        m = tokenNextMark(t);
    }
    return -1;
}

bool tokensLeadTo(RuleState* s, SyncMark* from, SyncMark* to, std::uint32_t st, int n)
{
    // An unreachable end gives -1, which matches no count of zero or more.
    return tokensTo(s, from, to, st) == n;
}

bool vowelDirectlyAfter(SyncMark* m) { return fieldIs(tokenAfter(m, kPhone), field::phone::class_, pc::vow); }

int32_t wordValue(TokenNode* w, std::uint32_t f) { return w ? tokenField(kWord, w, f) : -1; }
int32_t accentOf(TokenNode* w)
{
    const int32_t v = wordValue(w, field::word::acc_valu);
    // A missing word gives -1, not 0, so it is not taken for an h accent.
    return v == 0 ? int32_t{acc_h} : v;
}
TokenNode* wordHere(RuleState* s) { return nextToken(s, at(s, tpv::word_start), kWord); }
TokenNode* wordBeforeHere(RuleState* s) { return prevToken(at(s, tpv::word_start), kWord); }

bool nucleusWordAhead(RuleState* s)
{
    TokenNode* w = wordHere(s);
    SyncMark* target = at(s, apv::nucleus_word_start);
    if (!w || isNull(s, target)) return false;
    // Word ends are compared, starting with the current word's own end. The next word being the
    // nucleus therefore gives true, and the current word being it gives false.
    for (TokenNode* x = w; x; x = nextWord(s, x))
        if (coincide(s, tokenNextMark(x), target, kWord)) return true;
    return false;
}

bool listedBefore(RuleState* s, SyncMark* m)
{
    SyncMark* position = streamMarkAtOrBefore(s, m, kSyllable);
    TokenNode* syl = position ? prevToken(position, kSyllable) : nullptr;
    return syl && tokenField(kSyllable, syl, field::name) == syl_value_b;
}

int32_t scaled(RuleState* s, int32_t h, bool half)
{
    // Halving is integer division and leaves the offset whole: 25 becomes 12, so a height of 80
    // gives 960 / 100 = 9, less 1 is 8. The sum is then narrowed to 16 bits.
    const int32_t percent = half ? S(s, asv::accent_percent) / 2 : S(s, asv::accent_percent);
    return static_cast<std::int16_t>(percent * h / 100 + S(s, asv::accent_offset));
}

void target(RuleState* s, int anchor, int32_t position, int32_t height)
{
    SyncMark* m = at(s, anchor);
    // A cleared anchor is handed on as a null pointer, so the null mark is never used as a real
    // place in the utterance.
    pitch_target(s, isNull(s, m) ? nullptr : m, position, height);
}

}  // namespace tts::program::timing::accent

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::program::timing::accent;

int pitch_accents(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        const bool firstOfWord = S(s, tsv::syllable_number) == 1;
        const bool firstOfPhrase = S(s, psv::phrase_syllable_index) == 1;
        // The order matters: the phrase set-up finds nucleus_word_start before the word state
        // compares with it, and the word state is current before the syllable state reads it.
        if (firstOfWord) voice_change_check(s);
        if (firstOfPhrase) accent_setup(s);
        if (firstOfWord) accent_word_state(s);
        accent_syllable_state(s);
        if (firstOfPhrase) accent_values_by_language_9(s);
        if (accent_target_gate(s)) {
            const int32_t state = S(s, asv::nucleus_syllable_state);
            if (state == 2)
                nuclear_tone_select(s);
            else if (state == 3 || S(s, asv::accent_tone_code) == 0)
                accent_values_by_language_8(s);
            else if (state == 0)
                accent_values_by_language_1(s);
            else
                accent_values_by_language_8(s);
        }
        // These run for every syllable, including those the gate refused, because deferred and
        // closing targets may fall on syllables that get no accent of their own.
        post_nucleus_target(s);
        pending_accent_target(s);
        accent_closing_targets(s);
        if (S(s, asv::last_syllable) == 1) voice_change_hold(s);
        return int{kRuleSuccess};
    });
}
