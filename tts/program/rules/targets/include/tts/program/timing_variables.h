// The program variables of the prosody (timing) and acoustic target rules, by the names those rules use.
// Those the frame already fixes are aliases of its numbered variables; the others are numbers that no other
// rule module uses (pointers 3, 4, 9-13, 16, 17, shorts 348-425, long 22).
#pragma once

#include "tts/program/program_state.h"

namespace tts::program::timing {

// Pointer variables.
namespace tpv {
enum : int {
    word_start = pv::word_start,  // pvar20
    word_end = pv::word_end,  // pvar21
    word_syllables_start = pv::word_syllables_start,  // pvar22
    word_syllables_end = pv::word_syllables_end,  // pvar23
    syllable_start = pv::syllable_start,  // pvar25
    syllable_end = pv::syllable_end,  // pvar26
    // The frame's syllable pass copies the vowel span into the previous one and the nucleus end into
    // prev_nucleus_end, then clears the nucleus and the vowel span.
    nucleus_start = pv::span_1_start,  // pvar27
    nucleus_end = pv::span_1_end,  // pvar28
    vowel_span_start = pv::span_2_start,  // pvar29
    vowel_span_end = pv::span_2_end,  // pvar30
    prev_vowel_span_start = pv::span_3_start,  // pvar31
    prev_vowel_span_end = pv::span_3_end,  // pvar32
    prev_nucleus_end = pv::span_1_end_prev,  // pvar33
    text_words_start = pv::text_start,  // pvar39: linked into the intonation-phrase stream by the word loop
    text_end = pv::text_end,  // pvar40
    text_words_end = 8,  // the word loop's end of the closed words, also an intonation-phrase boundary
    phrase_lead_mark = pv::pronunciation_start,  // pvar50
    phrase_begin = pv::phrase_start,  // pvar53
    null_position = pv::null_position,  // pvar92
    time_origin = 100,  // set to utterance_start at every utterance boundary
    phone_start = 3,
    phone_end = 4,
    transition_end = 9,
    target_phone_start = 10,
    target_phone_end = 11,
    phone_ms_start = 12,
    lead_slot_start = 13,
    // The pause rules' positions around a pause phone they delete (variables, so that the structure edit
    // keeps them valid).
    pause_from = 16,
    pause_to = 17,
};
}  // namespace tpv

// Long variables. The first six and target_time are 0, step_length_hint 10000, after every utterance boundary.
namespace tlv {
enum : int {
    time_origin_ms = 1,
    previous_end_ms = 2,
    phone_start_ms = 3,
    transition_end_ms = 4,
    syllable_start_time = 5,
    syllable_end_time = 6,
    target_time = 10,
    pause_scale = 12,  // tenths; 10 after reset_defaults
    step_length_hint = 17,
    release_time = 19,
    nucleus_duration = 22,
};
}  // namespace tlv

// Short variables.
namespace tsv {
enum : int {
    // Kept by the frame.
    word_stress_level = sv::current_word_stress,  // svar6
    pause_follows_word = sv::marker_syllable,  // svar9
    syllable_number = sv::syllable_in_word,  // svar11
    stress_position_state = sv::syllable_position,  // svar15
    stretch_factor = sv::word_stretch,  // svar35
    next_stretch_factor = sv::next_stretch,  // svar36
    input_ended = sv::end_of_input,  // svar94
    final_pass = sv::no_text_left,  // svar110
    segment_duration = sv::segment_duration,  // svar264
    output_mode = sv::synthesis_mode,  // svar271
    dialect = sv::dialect,  // svar289
    dialect_english = sv::dialect_english,  // svar290
    dialect_mandarin = sv::dialect_mandarin,  // svar297
    voice_class = 331,  // 0 after every utterance boundary
    step_counter = 438,  // 0 after every utterance boundary
    language = sv::language,  // svar450
    language_english = sv::language_english,  // svar451
    language_mandarin = sv::language_mandarin,  // svar456
    single_syllable_phrase = sv::single_syllable_text,  // svar593
    foreign_word = sv::word_foreign,  // svar596

    // Target variables of the current phone (targets_reset gives them their start values).
    f1_start = 348,  // f1_start, f1_end, f2_start ... f5_end: 348 .. 357
    b1_target = 358,  // b1_target .. b5_target: 358 .. 362
    av_target = 363,
    ah_target = 364,
    af_target = 365,
    tl_target = 366,
    fnp_target = 367,
    fnz_target = 368,
    a1f_target = 369,  // a1f_target .. a5f_target: 369 .. 373
    ab_target = 374,
    burst_af = 375,
    burst_a1f = 376,  // burst_a1f .. burst_a5f: 376 .. 380
    burst_ab = 381,
    aspiration_ah = 382,
    release_av = 383,
    av_step_a = 384,
    av_step_b = 385,
    av_step_c = 386,
    oq_target = 387,
    av_step_written = 388,
    ah_target_set = 389,
    frication_written = 390,
    tl_target_set = 391,
    devoice_after_target = 392,
    syllable_part = 393,

    // Voice-level values (voice settings).
    voice_sample_rate = 394,
    tract_setting = 395,
    head_size_flag = 396,
    voice_gain = 397,
    df1_value = 398,
    btz_value = 399,
    b3f_value = 400,
    b4f_value = 401,
    b5f_value = 402,
    level_offset_1 = 403,  // level_offset_1 .. level_offset_4: 403 .. 406
    voice_ps_gain = 407,
    oq_base = 408,
    tl_base = 409,
    ah_base = 410,
    b1_default = 411,  // b1_default .. b5_default: 411 .. 415
    f4_default = 416,
    f5_default = 417,
    formant_scale = 418,
    tl_base_override = 419,
    ah_base_override = 420,

    // Duration rules.
    phone_duration = 421,
    deferred_stretch = 422,
    hiatus_split = 423,

    // Track events refused because they lay before their channel's last time (lost, as the tracks refuse
    // them; counted so that the loss can be seen).
    dropped_track_events = 424,
    // The cascade count before the 8000 Hz step: voice_class is derived from it on every call.
    voice_class_base = 425,
};
}  // namespace tsv

// The formant pair of formant k (1..5): its start and end variables.
constexpr int formantStart(int k) { return tsv::f1_start + 2 * (k - 1); }
constexpr int formantEnd(int k) { return tsv::f1_start + 2 * (k - 1) + 1; }

// Token variables: the voice token in force at the current word, the previous one, the one at the word end,
// and the voice token the voice annotations edit.
namespace ttv {
enum : int {
    voice_long_setting = tv::voice_token,  // tvar11
    voice_setting = tv::word_voice,  // tvar14
    voice_setting_prev = tv::previous_voice,  // tvar15
    voice_setting_new = tv::next_voice,  // tvar16
};
}  // namespace ttv

// Program constants the rules compare with (their values are fixed at program start).
enum : std::int16_t {
    part_onset = 0,
    part_nucleus = 1,
    part_coda = 2,
    tract_setting_a = 0,
    tract_setting_b = 1,
    output_mode_synth = 1,
    frame_ms = 5,
    ms_minimum = 3,
    slot_ms_minimum = 1,
    ms_kind_segment = 0,
    ms_kind_phone = 1,
    ms_kind_transition = 3,
    pause_default = 50,
    pause_minimum = 25,
};

// Channels of the 28 parameter tracks, in the order of parameterTrackNames.
enum Channel : int {
    ch_f0 = 0,
    ch_f1,
    ch_f2,
    ch_f3,
    ch_f4,
    ch_f5,
    ch_b1,
    ch_b2,
    ch_b3,
    ch_b4,
    ch_b5,
    ch_fnp,
    ch_fnz,
    ch_ftp,
    ch_ftz,
    ch_tl,
    ch_oq,
    ch_fl,
    ch_di,
    ch_av,
    ch_ah,
    ch_af,
    ch_a1f,
    ch_a2f,
    ch_a3f,
    ch_a4f,
    ch_a5f,
    ch_ab,
    channel_count,
};
static_assert(channel_count == kTrackCount);

}  // namespace tts::program::timing
