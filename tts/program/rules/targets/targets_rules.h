// The acoustic target rules' own procedures. They run inside the frames of the module's roots
// (acoustic_targets, targets_write, the acoustic step), always succeed, and read and write the target
// variables of timing_variables.h.
#pragma once

#include <cstdint>

#include "tts/program/phone_context.h"
#include "tts/program/target_tracks.h"
#include "tts/program/timing_variables.h"
#include "tts/runtime/token_structure.h"

namespace tts::program::timing {

using tts::runtime::markPasses;
using tts::runtime::tokenNextMark;

// ---- Target frame
void targets_time_window(RuleState* s);
void targets_reset(RuleState* s);
void formant_target_rules(RuleState* s);
void voicing_targets(RuleState* s);
void ab_track_targets(RuleState* s, std::int32_t t1, std::int32_t t2);
void source_targets(RuleState* s);
// Q := the next mark after P in P's phone cluster (P itself at text_end; Q unchanged when there is none).
SyncMark* targets_phone_link(RuleState* s, SyncMark* p, SyncMark* q);

// ---- Track writing
void track_target_single(RuleState* s, int channel, std::int32_t value, std::int32_t t1, std::int32_t t2);
void track_target_pair(RuleState* s, int channel, std::int32_t start, std::int32_t end);
void track_target_step(RuleState* s, std::int32_t value, std::int32_t t1, std::int32_t t2);
void fnp_track_targets(RuleState* s, std::int32_t value, std::int32_t t1, std::int32_t t2);
void fnz_track_targets(RuleState* s, std::int32_t value, std::int32_t t1, std::int32_t t2);
void af_track_targets(RuleState* s, std::int32_t value, std::int32_t t1, std::int32_t t2, SyncMark* a, SyncMark* b);
// Values: A1F .. A5F, AB, AF.
void parallel_amplitude_write(RuleState* s, const std::int32_t (&values)[7], std::int32_t t1, std::int32_t t2,
                              SyncMark* a, SyncMark* b);

// ---- Acoustic step
// Ends the utterance's synthesis when its last step had nothing left to synthesise: the held-back tail is
// synthesised and the synthesiser closed. Nothing happens while no utterance is being synthesised.
void acoustic_close_step(RuleState* s);

// ---- Voice adjustment
std::int16_t track_value_adjust(RuleState* s, int channel, std::int32_t value);

// The spectral tilt as written to the TL track: at 8000 Hz every value is raised by kNarrowbandTilt dB, that
// of a front vowel by kNarrowbandFrontVowelTilt dB (to at most 35), at 11025 Hz it stands.
inline constexpr std::int32_t kNarrowbandTilt = 12;
inline constexpr std::int32_t kNarrowbandFrontVowelTilt = 8;
std::int32_t tilt_value_adjust(RuleState* s, std::int32_t value);
// The voicing amplitude as written to the AV track: at 8000 Hz that of a vowel is lowered by
// kNarrowbandVowelVoicing dB and that of another phone that is neither a fricative nor a stop (nasals,
// liquids, glides) by kNarrowbandSonorantVoicing dB (to at least 0); at 11025 Hz it stands.
inline constexpr std::int32_t kNarrowbandVowelVoicing = 2;
inline constexpr std::int32_t kNarrowbandSonorantVoicing = 4;
std::int32_t voicing_value_adjust(RuleState* s, std::int32_t value);

// ---- Shared target arithmetic
void parallel_amplitude_targets(RuleState* s);
void amplitude_target_short(RuleState* s);
void release_time_set(RuleState* s, std::int32_t a, std::int32_t b);
void manner_amplitude_set(RuleState* s);
void formant_context_scale(RuleState* s);
void formant_frequency_context(RuleState* s);
void source_shape_context(RuleState* s);

// ---- Voice settings
void acoustic_value_setup(RuleState* s);
void acoustic_formant_count(RuleState* s);
void voice_source_defaults(RuleState* s);

// ---- Source and amplitude tracks
void nasal_targets(RuleState* s);
void source_shape_targets(RuleState* s);
void diplophonia_targets(RuleState* s);
void source_amplitude_targets(RuleState* s);
void av_target_at_time(RuleState* s);
void release_targets(RuleState* s);

// ---- The current phone and its neighbours
inline TokenNode* currentPhone(RuleState* s) { return phoneAfter(s, at(s, tpv::phone_start)); }
inline TokenNode* previousPhone(RuleState* s) { return phoneBefore(at(s, tpv::phone_start)); }
inline TokenNode* nextPhone(RuleState* s) { return phoneAfter(s, at(s, tpv::phone_end)); }
// The voice's field f (through voice_setting).
inline std::int32_t voice(RuleState* s, std::uint32_t f) { return voiceField(s, ttv::voice_setting, f); }
inline std::int32_t S(RuleState* s, int k) { return shortOf(s, k); }
inline std::int32_t L(RuleState* s, int k) { return longOf(s, k); }

}  // namespace tts::program::timing
