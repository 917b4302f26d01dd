// Every rule procedure that crosses a module boundary of the rule program: the frame's own procedures and the
// procedures of the rule modules (text analysis, word class and phrase, lexicon, pronunciation, prosody,
// acoustic targets) that the frame's phases, dispatchers and shared rules run.
//
// Every procedure takes the state first and returns 0 (success) or 94 (failure or abort). Pointer and short
// arguments are the caller's variables; a procedure writes its in-out and out arguments through them.
// A program links every rule module; the tests of one module link failing stand-ins of the others
// (pending/pending_rules.cpp).
#pragma once

#include "tts/runtime/rule_types.h"

using RulePtr = TypedValue*;

// ---- Entry procedures and utterance phases
// The names of the 28 parameter tracks in channel order: F0, F1 .. F5, B1 .. B5, FNP, FNZ, FTP, FTZ, TL, OQ,
// FL, DI, AV, AH, AF, A1F .. A5F, AB.
extern const char* const parameterTrackNames[28];
// Plain functions without a frame. 0, or 1 when a channel did not get the expected number.
int register_parameter_tracks(RuleState* state);
// Makes inp the dictionary stream and writes 0, 1 and 2 into the three shorts; 0.
int select_dictionary_stream(RuleState* state, RulePtr a, RulePtr b, RulePtr c);
int open_program_files(RuleState* state);
int close_program_files(RuleState* state);
int empty_rule(RuleState* state);
int utterance_boundary_step(RuleState* state);
int progress_report(RuleState* state, RulePtr limit);
int report_phone_marks(RuleState* state, RulePtr from, RulePtr to);
int utterance_main(RuleState* state, RulePtr readMode);
// The timing phase of one word stretch (word_start .. word_end): each syllable's durations, pitch and, in
// synthesis mode, acoustic targets, then the targets of the pauses after the word.
int timing_phase(RuleState* state);
int utterance_reset(RuleState* state);
int engine_reset_step(RuleState* state);

// ---- Shared rules
int input_shared_1(RuleState* state, RulePtr token, RulePtr digit);
int input_char_class(RuleState* state, RulePtr p, RulePtr digit);
int input_digits_value(RuleState* state, RulePtr end, RulePtr start, RulePtr value);
int input_digits_value_long(RuleState* state, RulePtr end, RulePtr start, RulePtr value);
int word_loop_shared(RuleState* state, RulePtr in, RulePtr out);
int long_value_rule(RuleState* state, RulePtr number, RulePtr digit);
int remainder_value(RuleState* state, RulePtr a, RulePtr b, RulePtr result);
int input_span_copy(RuleState* state, RulePtr a, RulePtr b, RulePtr first, RulePtr before);
int input_span_count_add(RuleState* state, RulePtr a, RulePtr b, RulePtr count);
int input_span_count(RuleState* state, RulePtr a, RulePtr b, RulePtr count);
int syllable_span_count(RuleState* state, RulePtr a, RulePtr b, RulePtr count);
int input_advance(RuleState* state, RulePtr from, RulePtr to, RulePtr n);
int input_span_loop(RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d);
int input_rewrite(RuleState* state, RulePtr p);
int input_letter_case(RuleState* state, RulePtr p);
int input_literal_arg(RuleState* state, RulePtr p);
int input_letter_pair(RuleState* state, RulePtr a, RulePtr b);
// Word annotation text: the class tag and tone pattern after p into the word template; q := the end read.
int input_letter_classes(RuleState* state, RulePtr p, RulePtr q);
// The one-letter switch annotations after the opener at a, else the annotation a..c read as text.
int input_letter_triple(RuleState* state, RulePtr a, RulePtr b, RulePtr c);
int pointer_order_test(RuleState* state, RulePtr a, RulePtr b, RulePtr c);
int delete_inp_span(RuleState* state, RulePtr a, RulePtr b);
int delete_inp_span_2(RuleState* state, RulePtr a, RulePtr b);
int delete_phone_span(RuleState* state, RulePtr a, RulePtr b);
int delete_phone_span_2(RuleState* state, RulePtr a, RulePtr b);
int delete_morph_span(RuleState* state, RulePtr a, RulePtr b);
int delete_syllable_span(RuleState* state, RulePtr a, RulePtr b);
int delete_syllable_span_2(RuleState* state, RulePtr a, RulePtr b);
int phone_class_span(RuleState* state, RulePtr limit, RulePtr start, RulePtr end);
int syllable_loop(RuleState* state, RulePtr a, RulePtr b, RulePtr n, RulePtr p);
int set_stress_and_syllable(RuleState* state, RulePtr a, RulePtr b, RulePtr v);
int put_syllable(RuleState* state, RulePtr a, RulePtr b, RulePtr v);
int syllable_phone_scan(RuleState* state, RulePtr bound, RulePtr from);
int syllable_tone_name(RuleState* state, RulePtr a, RulePtr b, RulePtr v);
int word_annot_test(RuleState* state, RulePtr p, RulePtr v);
int word_stress_value(RuleState* state, RulePtr p, RulePtr v);
int word_annot_test_2(RuleState* state, RulePtr a, RulePtr b);
int word_pair_rule(RuleState* state, RulePtr a, RulePtr b, RulePtr n);
int word_context_shared(RuleState* state);
int word_context_shared_a(RuleState* state);
int word_context_shared_b(RuleState* state);
int intonation_window_rule(RuleState* state, RulePtr back, RulePtr forward);
int pronounce_prelude(RuleState* state);
int pronounce_prelude_step(RuleState* state);
int word_pass(RuleState* state);
int word_pass_scan(RuleState* state, RulePtr a, RulePtr b);
int word_pass_chars(RuleState* state, RulePtr a, RulePtr b);

// ---- Language dispatch and program defaults
int set_program_constants(RuleState* state);
int set_program_constants_2(RuleState* state);
int reset_defaults(RuleState* state);
int init_globals_1(RuleState* state);
int init_globals_2(RuleState* state);
int init_globals_3(RuleState* state);
int init_defaults_1(RuleState* state);
int init_defaults_2(RuleState* state);
int init_defaults_3(RuleState* state);
int init_defaults_4(RuleState* state);
int init_defaults_5(RuleState* state);
int init_defaults_6(RuleState* state);

int word_lists_by_language_1(RuleState* state, RulePtr a, RulePtr b);
int input_text_english_1(RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d);
int input_text_english_2(RuleState* state, RulePtr a, RulePtr b);
int word_lists_by_language_2(RuleState* state, RulePtr a, RulePtr b);
int word_lists_by_language_3(RuleState* state, RulePtr a, RulePtr b);
int input_text_by_language_1(RuleState* state, RulePtr a, RulePtr b);
int input_text_by_language_2(RuleState* state, RulePtr a, RulePtr b);
int input_text_by_language_3(RuleState* state, RulePtr a, RulePtr b);
int input_text_english_3(RuleState* state, RulePtr a, RulePtr b);
int input_text_english_4(RuleState* state, RulePtr a, RulePtr b);
int input_text_by_language_4(RuleState* state, RulePtr a, RulePtr b);
int input_text_english_5(RuleState* state, RulePtr a, RulePtr b);
int input_text_by_language_5(RuleState* state, RulePtr a, RulePtr b, RulePtr x, RulePtr y);
int input_text_english_6(RuleState* state, RulePtr a, RulePtr b);
int input_text_by_language_6(RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d);
int phonetic_input_by_language(RuleState* state, RulePtr a, RulePtr b);
int phoneme_output_by_language_2(RuleState* state, RulePtr a, RulePtr b);
int word_lists_english_1(RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d);
int word_lists_english_2(RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d);
int word_lists_english_3(RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d);
int word_lists_english_4(RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d);
// In English, wordclass_contractions on the word a .. b (c unused); succeeds.
int word_class_english_3(RuleState* state, RulePtr a, RulePtr b, RulePtr c);
int phrase_by_language_1(RuleState* state, RulePtr a);
int phrase_by_language_2(RuleState* state, RulePtr a, RulePtr b, RulePtr x);
int phrase_by_language_3(RuleState* state, RulePtr a, RulePtr b, RulePtr x);
int phrase_by_language_4(RuleState* state, RulePtr a, RulePtr b);
int phrase_mandarin(RuleState* state, RulePtr a, RulePtr b, RulePtr c);
int phrase_english_1(RuleState* state, RulePtr a, RulePtr b);
int phrase_english_2(RuleState* state, RulePtr a, RulePtr b);
int letter_rules_english(RuleState* state, RulePtr x, RulePtr a, RulePtr b);
int foreign_word_by_language(RuleState* state, RulePtr a, RulePtr b);
int formant_targets_by_language_1(RuleState* state);
int formant_targets_by_language_2(RuleState* state);
int formant_targets_by_language_3(RuleState* state);
int formant_targets_english(RuleState* state, RulePtr a);
int timing_by_language_1(RuleState* state);
int timing_by_language_2(RuleState* state, RulePtr a, RulePtr b);
int timing_by_language_3(RuleState* state);
int transition_rules_by_language(RuleState* state, RulePtr x);
int timing_mandarin(RuleState* state);
int accent_values_by_language_1(RuleState* state);
int accent_values_by_language_2(RuleState* state);
int accent_values_by_language_3(RuleState* state);
int accent_values_by_language_4(RuleState* state);
int accent_values_by_language_5(RuleState* state);
int accent_values_by_language_6(RuleState* state);
int accent_values_by_language_7(RuleState* state);
int accent_values_by_language_8(RuleState* state);
int accent_values_by_language_9(RuleState* state);
int accent_values_by_language_10(RuleState* state);
int accent_values_by_language_11(RuleState* state);
int accent_values_by_language_12(RuleState* state);
int accent_values_by_language_13(RuleState* state);
int accent_values_by_language_14(RuleState* state);
int accent_values_by_language_15(RuleState* state);
int accent_values_by_language_16(RuleState* state);
int accent_values_by_language_17(RuleState* state);
int accent_values_by_language_18(RuleState* state);

// ---- Rule modules: the procedures the frame runs
// The X-list gives each procedure's name and parameter list, so that the failing stand-ins and the test
// doubles are generated from one place.
// clang-format off
#define TTS_RULE_MODULE_PROCEDURES(X) \
    /* text analysis */ \
    X(read_input_chunk, (RuleState* state), (state)) \
    X(read_sentence, (RuleState* state), (state)) \
    X(text_analysis, (RuleState* state), (state)) \
    X(phoneme_output_pass, (RuleState* state), (state)) \
    X(annotation_shared_step, (RuleState* state, RulePtr a, RulePtr e), (state, a, e)) \
    X(text_table_25, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_table_21, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_english_f, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d), (state, a, b, c, d)) \
    X(text_english_g, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_table_24, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_table_20, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_table_23, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_table_19, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_mandarin_a, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_english_a, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_mandarin_b, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_english_b, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_mandarin_driver, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_english_driver, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_english_h, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_english_i, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_mandarin_e, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_english_e, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_english_j, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_mandarin_d, (RuleState* state, RulePtr a, RulePtr b, RulePtr x, RulePtr y), (state, a, b, x, y)) \
    X(text_english_d, (RuleState* state, RulePtr a, RulePtr b, RulePtr x, RulePtr y), (state, a, b, x, y)) \
    X(text_english_k, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_mandarin_c, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d), (state, a, b, c, d)) \
    X(text_english_c, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d), (state, a, b, c, d)) \
    X(phonetic_symbols_mandarin, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(phonetic_symbols_english, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(phoneme_output_mandarin, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(phoneme_output_english, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(text_char_driver, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(mandarin_digit_string, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(english_dialect_gate, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(phonetic_input_phones, (RuleState* state, RulePtr a, RulePtr b, RulePtr mode), (state, a, b, mode)) \
    X(userdict_letters_lookup, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    /* word class and phrase */ \
    X(phrase_common_step, (RuleState* state), (state)) \
    X(word_loop, (RuleState* state), (state)) \
    X(word_loop_start, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_list_driver, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d), (state, a, b, c, d)) \
    X(wordclass_morph_driver, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d), (state, a, b, c, d)) \
    /* word-class tests and setters of the English word-class drivers (word start .. word end) */ \
    X(wordclass_table_3, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_morph_list_test, (RuleState* state), (state)) \
    X(wordclass_contraction_set, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d), (state, a, b, c, d)) \
    X(wordclass_suffix_test, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_verb_number, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_noun_lists, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d), (state, a, b, c, d)) \
    /* the two word-class passes of word_pass over the word a .. b */ \
    X(wordclass_english_driver, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_disambig, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_contractions, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordctx_mandarin_a, (RuleState* state, RulePtr a), (state, a)) \
    X(wordctx_english_a, (RuleState* state, RulePtr a), (state, a)) \
    X(wordctx_mandarin_b, (RuleState* state, RulePtr a, RulePtr b, RulePtr x), (state, a, b, x)) \
    X(wordctx_english_b, (RuleState* state, RulePtr a, RulePtr b, RulePtr x), (state, a, b, x)) \
    X(wordctx_mandarin_c, (RuleState* state, RulePtr a, RulePtr b, RulePtr x), (state, a, b, x)) \
    X(wordctx_english_c, (RuleState* state), (state)) \
    X(wordctx_mandarin_d, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordctx_english_d, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    /* the English word-context module over a phrase (phrase start, phrase end) */ \
    X(wordctx_english, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    /* a short phrase after a question or exclamation (phrase start, phrase end, in value) */ \
    X(wordctx_english_h, (RuleState* state, RulePtr a, RulePtr b, RulePtr v), (state, a, b, v)) \
    X(wordctx_mandarin_e, (RuleState* state, RulePtr a, RulePtr b, RulePtr c), (state, a, b, c)) \
    X(wordctx_english_e, (RuleState* state, RulePtr a), (state, a)) \
    X(wordctx_english_f, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    /* lexicon */ \
    X(lexicon_english_morphs, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d), (state, a, b, c, d)) \
    X(lexicon_table_2, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr d), (state, a, b, c, d)) \
    X(lexicon_pronounce, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    /* span tests and the keyed-table lookup of a morph that the letter-to-sound rules run (span start, end) */ \
    X(lexicon_letter_match, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(lexicon_letter_test, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(lexicon_table_runner, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    /* lexicon decomposition (on morph_start .. morph_end) and the root stress groups, run by the lexicon */ \
    X(plural_suffix_rule, (RuleState* state), (state)) \
    X(lexicon_origin_driver, (RuleState* state), (state)) \
    X(lexicon_ending_split, (RuleState* state), (state)) \
    X(compound_split_tail, (RuleState* state), (state)) \
    X(compound_split_head, (RuleState* state), (state)) \
    X(lexicon_morph_type_rules, (RuleState* state), (state)) \
    X(lexicon_suffix_rule, (RuleState* state), (state)) \
    X(lexicon_prefix_split, (RuleState* state), (state)) \
    /* the lexicon's syllable insert (p, q, name), which the stress rules of the pronunciation module run */ \
    X(syllable_insert, (RuleState* state, RulePtr a, RulePtr b, RulePtr n), (state, a, b, n)) \
    /* word-class pronunciation conditions: pron_variant from the words around a .. b */ \
    X(wordclass_pron_cond_a, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_pron_cond_b, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_pron_cond_c, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_pron_cond_d, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_subcat_list_test, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(wordclass_contraction_be, (RuleState* state, RulePtr a, RulePtr b, RulePtr c, RulePtr x), (state, a, b, c, x)) \
    /* pronunciation (a, b: the marks before and after a stretch of words; an in-out a receives b) */ \
    X(mandarin_syllables, (RuleState* state), (state)) \
    X(pronounce_words, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(pronounce_stress, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(pronounce, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(english_letter_patterns, (RuleState* state, RulePtr x, RulePtr a, RulePtr b), (state, x, a, b)) \
    X(mandarin_foreign_stress, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(english_word_stress, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    /* the vowel letter rules of letter_to_sound (on letter_start .. letter_end) */ \
    X(lts_vowel_1, (RuleState* state), (state)) \
    X(lts_vowel_2, (RuleState* state), (state)) \
    X(lts_vowel_3, (RuleState* state), (state)) \
    X(lts_vowel_4, (RuleState* state), (state)) \
    X(lts_vowel_5, (RuleState* state), (state)) \
    X(syllable_rules, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(morphophonemic_voicing, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(morphophonemic_boundary, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    /* phone.stress := each syllable's name */ \
    X(phone_stress_assign, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    /* x (short, in-out) := the syllables of the words from a to b (English) */ \
    X(letter_pattern_check, (RuleState* state, RulePtr a, RulePtr b, RulePtr x), (state, a, b, x)) \
    /* the first, middle and last digit of a pitch contour n (the middle keeps its value below 100) */ \
    X(number_split_digits, (RuleState* state, RulePtr n, RulePtr a, RulePtr b, RulePtr c), (state, n, a, b, c)) \
    /* prosody */ \
    X(duration_phase, (RuleState* state), (state)) \
    X(pitch_foreign_word_test, (RuleState* state), (state)) \
    X(pitch_contour, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(pitch_accents, (RuleState* state), (state)) \
    X(pitch_phrase_range, (RuleState* state, RulePtr a), (state, a)) \
    X(pitch_phrase_syllables, (RuleState* state), (state)) \
    X(duration_class_mandarin, (RuleState* state), (state)) \
    X(duration_class_english, (RuleState* state), (state)) \
    X(segment_durations_mandarin, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(segment_durations_english, (RuleState* state, RulePtr a, RulePtr b), (state, a, b)) \
    X(duration_scaling_mandarin, (RuleState* state), (state)) \
    X(duration_scaling_english, (RuleState* state), (state)) \
    X(transition_mandarin, (RuleState* state, RulePtr x), (state, x)) \
    X(transition_english, (RuleState* state, RulePtr x), (state, x)) \
    X(duration_mandarin_fixed, (RuleState* state), (state)) \
    X(pitch_accent_entry, (RuleState* state), (state)) \
    X(pitch_accent_h, (RuleState* state), (state)) \
    X(pitch_accent_l, (RuleState* state), (state)) \
    X(pitch_accent_lhs, (RuleState* state), (state)) \
    X(pitch_accent_lsh, (RuleState* state), (state)) \
    X(pitch_accent_hls, (RuleState* state), (state)) \
    X(pitch_accent_hsl, (RuleState* state), (state)) \
    X(pitch_accent_stress, (RuleState* state), (state)) \
    X(accent_syllable_pair, (RuleState* state), (state)) \
    X(accent_syllable_locate, (RuleState* state), (state)) \
    X(nuclear_tone_h, (RuleState* state), (state)) \
    X(nuclear_tone_l, (RuleState* state), (state)) \
    X(nuclear_tone_lhs, (RuleState* state), (state)) \
    X(nuclear_tone_hls, (RuleState* state), (state)) \
    X(nuclear_tone_hsl, (RuleState* state), (state)) \
    X(nuclear_tone_lsh, (RuleState* state), (state)) \
    X(closing_target_a, (RuleState* state), (state)) \
    X(closing_target_b, (RuleState* state), (state)) \
    /* acoustic targets */ \
    X(acoustic_targets, (RuleState* state), (state)) \
    X(targets_write, (RuleState* state, RulePtr a), (state, a)) \
    X(acoustic_step_runner, (RuleState* state, RulePtr counter, RulePtr p1, RulePtr p2, RulePtr t1, RulePtr t2, \
                             RulePtr t3), (state, counter, p1, p2, t1, t2, t3)) \
    X(acoustic_step_rule, (RuleState* state, RulePtr counter, RulePtr p1, RulePtr p2, RulePtr t1, RulePtr t2, \
                           RulePtr t3), (state, counter, p1, p2, t1, t2, t3)) \
    X(source_shape_mandarin, (RuleState* state), (state)) \
    X(source_shape_english, (RuleState* state), (state)) \
    X(segment_targets_mandarin, (RuleState* state), (state)) \
    X(segment_targets_english, (RuleState* state), (state)) \
    X(formant_frequencies_mandarin, (RuleState* state), (state)) \
    X(formant_frequencies_english, (RuleState* state), (state)) \
    X(source_rule_english, (RuleState* state, RulePtr a), (state, a))
// clang-format on

#define TTS_DECLARE_RULE_PROCEDURE(name, params, args) int name params;
TTS_RULE_MODULE_PROCEDURES(TTS_DECLARE_RULE_PROCEDURE)
#undef TTS_DECLARE_RULE_PROCEDURE

// ---- English stress rules of the pronunciation module: the listed and default root stress (run by the
// lexicon's root walk on the root a .. b) and the stress driver of a word (the cross-word rules of a stretch,
// which the frame's dispatcher runs, stay in the list above: the tests without this module link its failing
// stand-in).
int root_stress_special(RuleState* state, RulePtr a, RulePtr b);
int ending_stress_1(RuleState* state);
int ending_stress_2(RuleState* state);
int ending_stress_3(RuleState* state);
int ending_stress_4(RuleState* state);
int ending_stress_5(RuleState* state);
int ending_stress_6(RuleState* state);
int ending_stress_7(RuleState* state);
int ending_stress_8(RuleState* state);
int default_stress(RuleState* state);
int final_stress_adjust(RuleState* state, RulePtr a);
int stress_syllables(RuleState* state, RulePtr a, RulePtr b);
// The morph at morph_start begins with one of the onsets before which a final -ose is read with z.
int morph_onset_test(RuleState* state);

// ---- Text rules that the word class rules run
// The char_count split: the char_count token at P cut in two there.
int text_insert_char_count(RuleState* state, RulePtr position);

// annotation_voice_preset (voice number; eight out-arguments): the values of one group of voice_presets.
int annotation_voice_preset(RuleState* state, RulePtr voice, RulePtr out1, RulePtr out2, RulePtr out3, RulePtr out4,
                            RulePtr out5, RulePtr out6, RulePtr out7, RulePtr out8);
