// The input-text rules that the alternatives of text_analysis share and run: boundary tests, closing skips,
// the table check, spans, insertions (shared tests), letter words, punctuation and marks, and the language
// variants. Positions are pointer variables of the caller; "in/out" arguments are written back.
#pragma once

#include "tts/program/rule_procedures.h"

// ---- Shared tests and insertions
// Succeeds when the input at P begins with a word boundary (a separator, the input's end, punctuation or a
// boundary literal).
int text_char_test(RuleState* state, RulePtr p);
// Succeeds when the input before P ends with a boundary (a joiner, or opening marks after a separator or at
// the phase start).
int word_start_test(RuleState* state, RulePtr p);
// P moved forward past closing literals (closing_literals_skip) or also past punctuation (closing_marks_skip).
int closing_literals_skip(RuleState* state, RulePtr p);
int closing_marks_skip(RuleState* state, RulePtr p);
// Finishes the span A..B: per-character tables, the early word-pass trigger (which may shorten B), and a word
// break after the span; sets segment_kind 2. Always succeeds.
int text_table_check(RuleState* state, RulePtr a, RulePtr b);
int span_pending_counts(RuleState* state, RulePtr a, RulePtr b, RulePtr n, RulePtr m);
int word_pass_trigger(RuleState* state, RulePtr l1, RulePtr l2, RulePtr b, RulePtr n, RulePtr m);
// Puts J3 before P when no boundary is there; succeeds when it did.
int word_break_insert(RuleState* state, RulePtr p);
// Succeeds when the marks from P end a sentence (the sentence-end automatons of both languages).
int text_literal_table(RuleState* state, RulePtr p);
int text_literal_choice(RuleState* state, RulePtr a, RulePtr b);
int text_literal_pair(RuleState* state, RulePtr a, RulePtr b);
int text_match_after_pointer(RuleState* state, RulePtr p);
int text_match_at_pointer(RuleState* state, RulePtr p);
int text_letter_test_a(RuleState* state, RulePtr p, RulePtr q);
int text_letter_test_b(RuleState* state, RulePtr p);
int text_word_span(RuleState* state, RulePtr a, RulePtr b, RulePtr e);
int text_letter_word_span(RuleState* state, RulePtr a, RulePtr b, RulePtr e);
int text_scan_to_pointer(RuleState* state, RulePtr start, RulePtr end, RulePtr p);
int text_prev_word_span(RuleState* state, RulePtr start, RulePtr end, RulePtr p);
int prev_word_list5_test(RuleState* state, RulePtr p);
int text_window_test(RuleState* state, RulePtr p);
int text_pointer_window_test(RuleState* state, RulePtr p);
int word_boundary_mark(RuleState* state, RulePtr p);
// A pause phone "#" of `duration` between two new marks directly before P.
int text_insert_phone(RuleState* state, RulePtr p, RulePtr duration);
// text_insert_char_count (P) is declared by the word loop, which runs it.

// ---- Text modes and wrappers of the table check
int text_read_to_separator(RuleState* state, RulePtr x, RulePtr y);
int span_to_break(RuleState* state, RulePtr x, RulePtr y);
int table_check_mode2(RuleState* state, RulePtr a, RulePtr b);
int table_check_mode1(RuleState* state, RulePtr a, RulePtr b);
int escaped_opener_rule(RuleState* state, RulePtr x, RulePtr y);
int text_type_rule(RuleState* state, RulePtr x, RulePtr y);
int text_phonetic_input(RuleState* state, RulePtr x, RulePtr y);
int phonetic_fallback(RuleState* state, RulePtr x, RulePtr y);

// ---- Letter words
int text_letters_driver(RuleState* state, RulePtr x, RulePtr y);
int text_letters_tables(RuleState* state, RulePtr x, RulePtr y, RulePtr z);
int upper_case_word_rule(RuleState* state, RulePtr x, RulePtr y);
int letter_name_subcat(RuleState* state);
int single_letter_rule(RuleState* state, RulePtr x, RulePtr y);
int k11_class_rule(RuleState* state, RulePtr x, RulePtr y);
int enclosed_ending_rule(RuleState* state, RulePtr p);
int span_end_adjust(RuleState* state, RulePtr p1, RulePtr p2, RulePtr p3);
int text_letcase_rule(RuleState* state, RulePtr a, RulePtr b);
int text_set_char_type(RuleState* state, RulePtr x, RulePtr y);
int text_set_letcase(RuleState* state, RulePtr p, RulePtr flag);
int text_set_char_fields(RuleState* state, RulePtr a, RulePtr b);

// ---- Punctuation, marks and symbols
int text_char_rules_a(RuleState* state, RulePtr x, RulePtr y);
int text_char_rules_b(RuleState* state, RulePtr x, RulePtr y);
int text_char_rules_c(RuleState* state, RulePtr x, RulePtr y);
int text_char_rules_d(RuleState* state, RulePtr x, RulePtr y);
int text_word_annot_rule(RuleState* state, RulePtr x, RulePtr y);
int text_phone_insert_rule(RuleState* state, RulePtr x, RulePtr y);
int text_literal_step(RuleState* state, RulePtr x, RulePtr y);
int text_span_replace_rule(RuleState* state, RulePtr x, RulePtr y);
int text_symbols_dispatch(RuleState* state, RulePtr x, RulePtr y);
int text_trailing_mark(RuleState* state, RulePtr a, RulePtr b, RulePtr k);

// ---- Phonetic input (phonetic_input_phones and the by-language symbol rules are in the shared header)
int phonetic_symbol_span(RuleState* state, RulePtr x, RulePtr y, RulePtr z);
int phonetic_input_undo(RuleState* state, RulePtr a, RulePtr e);

// ---- Language variants
int english_letter_word_rule(RuleState* state, RulePtr a, RulePtr b);
int consonant_before_vowel_rule(RuleState* state, RulePtr x, RulePtr y);

// ---- Alternatives of text_analysis that later rule modules build (each fails until then)
int text_name_type_test(RuleState* state, RulePtr x);
int text_userdict_words(RuleState* state, RulePtr x);
