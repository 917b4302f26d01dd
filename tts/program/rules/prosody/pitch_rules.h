// The pitch module's program variables (by the names the pitch rules use) and the procedures its files share:
// the phrase pitch frame, the F0 point writers and the decay of a value along the phrase.
#pragma once

#include <cstdint>

#include "prosody_rules.h"
#include "tts/program/phone_context.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/timing_variables.h"
#include "tts/runtime/rule_types.h"
#include "tts/runtime/token_structure.h"

namespace tts::program::timing {

// Pointer variables of the pitch rules (107-109 are used by no other module).
namespace ppv {
enum : int {
    last_f0_mark = 107,  // position of the last point written by pitch_contour_append; null before the first
    listed_syllable_start = 108,
    accent_anchor = 109,  // the anchor of the current English accent (null while no accent rule sets it)
    // The span of the current phrase as the frame keeps it for the text rules.
    current_phrase_mark = pv::phrase_start_copy,
    current_phrase_end_mark = pv::phrase_end_copy,
    phrase_end = pv::phrase_end,
    utterance_start = pv::utterance_start,
    utterance_end = pv::utterance_end,
};
}  // namespace ppv

// Long variables (23-25 are used by no other module).
namespace plv {
enum : int {
    f0_target_time = 23,
    last_f0_time = 24,
    last_f0_value = 25,
};
}  // namespace plv

// Short variables. Those the frame keeps are aliases of its numbered variables; the others (428-449,
// 561-565) are used by no other module.
namespace psv {
enum : int {
    phrase_syllable_index = sv::syllable_in_phrase,  // svar12
    phrase_contour = sv::phrase_contour,  // svar243
    phrase_step_flag = sv::phrase_initial,  // svar2: 1 when the prelude has just started a phrase
    phrase_syllable_total = sv::phrase_syllables,  // svar590
    phrase_final_syllable = sv::phrase_last_syllable,  // svar10
    word_syllable_count = sv::syllable_count_out,  // svar7
    phrase_pitch_ref = sv::mandarin_range_cell,  // svar589
    base_decay_rate = sv::contour_cell,  // svar42
    phrase_base = 428,
    phrase_range = 429,
    pitch_floor = 430,
    range_decay_rate = 431,
    base_decline_level = 432,
    base_decline_scale = 433,
    range_decline_level = 434,
    range_decline_scale = 435,
    pitch_base = 436,
    pitch_range = 437,
    target_height = 443,
    prev_phrase_dun = 444,
    last_phrase_contour = 445,
    exclamation_applied = 446,
    phrase_word_count = 447,
    prev_syllable_ref = 448,
    nucleus_ceiling = 449,
    nucleus_floor = 561,
    last_f1_target = 562,  // last_f1_target .. last_f3_target: 562 .. 564
    accent_phrase_length = 565,
};
}  // namespace psv

// The contour codes of phrase_contour (the frame stores them as program constants).
enum : std::int16_t {
    contour_comma = 1,
    contour_statement = 13,
    contour_question = 14,
    contour_exclamation = 16,
    contour_low_high = 25,
    dun_contour = 50,
};

// syl_value_b: the syllable name the pitch and duration rules look for, that of a stressed syllable.
constexpr std::int32_t syl_value_b = 1;

// inton_phr.type of a Mandarin "dun" phrase (the enumeration pause).
constexpr std::int32_t kPhraseTypeDun = 10;

// A boundary of stream st among the positions coinciding at m (either side of it).
inline bool boundaryAt(SyncMark* m, std::uint32_t st)
{
    return m && (markPasses(m, st) || streamInClusterForward(m, st) || streamInClusterBackward(m, st));
}
// The two positions coincide (the same sync mark, or marks with no phone between).
inline bool samePoint(SyncMark* a, SyncMark* b)
{
    return a && b && (a == b || inClusterForward(a, b) || inClusterBackward(a, b));
}
// The word the current syllable belongs to, and the words after and before a word.
inline TokenNode* currentWord(RuleState* s) { return nextToken(s, pointerValue(s, pv::word_start), kWord); }
inline TokenNode* nextWord(RuleState* s, TokenNode* w)
{
    return w ? nextToken(s, tts::runtime::tokenNextMark(w), kWord) : nullptr;
}
inline TokenNode* prevWord(TokenNode* w) { return w ? prevToken(tts::runtime::tokenPrevMark(w), kWord) : nullptr; }

// decay(x, rate, t): x scaled by e^(-rate*t/2048) through the runtime's native (x itself when rate is 0).
std::int32_t pitchDecay(RuleState* s, std::int32_t x, std::int32_t rate, std::int32_t t);
// Field f of the syllable token held in token variable k (0 when it holds no syllable token).
std::int32_t syllableField(RuleState* s, int k, std::uint32_t f);

// decline_rate: the per-syllable decay rate that takes start to start + level×scale over count syllables.
// False (rate unchanged) when start is 0 or count is 0.
bool decline_rate(RuleState* s, std::int32_t count, std::int32_t start, std::int32_t level, std::int32_t scale,
                  std::int16_t& rate);
void phrase_range_from_voice(RuleState* s);
void voice_range_setup(RuleState* s);

// pitch_target: a point of height percent above the decayed base, at position percent of the anchor's span.
void pitch_target(RuleState* s, SyncMark* anchor, std::int32_t position, std::int32_t height);
void target_span_locate(RuleState* s, SyncMark* anchor, SyncMark*& spanStart, SyncMark*& spanEnd,
                        std::int32_t& decayTime);
bool target_time_check(RuleState* s, SyncMark* spanStart, std::int32_t offset);
// pitch_contour_append: value at the time of mark, counted on from the previous contour point.
void pitch_contour_append(RuleState* s, std::int32_t value, SyncMark* mark);

}  // namespace tts::program::timing

// pitch_contour_levels (digit, base, t; value out): the F0 value of tone level digit (0..5) above base, its span
// the phrase range decayed over t syllables.
int pitch_contour_levels(RuleState* state, RulePtr digit, RulePtr base, RulePtr t, RulePtr value);
