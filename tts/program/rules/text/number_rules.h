// Number reading of the text rules: the literals and variables of the symbol trees, and the procedures that
// the number sources share.
#pragma once

#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"
#include "number_runs.h"

namespace tts::program::text {

// The position n inp tokens after m (sync marks between them skipped); none when the tokens run out.
SyncMark* tokensAfter(RuleState* s, SyncMark* m, int n);
// True when the inp token after m is a digit.
bool digitAt(RuleState* s, SyncMark* m);
// The position after the longest run of digits from m (m itself when none follows).
SyncMark* digitRunEnd(RuleState* s, SyncMark* m);
// The value 0-9 of the digit token after m (one of the literals D0-D9); -1 for any other token or no m.
int digitValueAt(RuleState* s, SyncMark* m);
inline bool digitIs(RuleState* s, SyncMark* m, int d) { return digitValueAt(s, m) == d; }
// The position after exactly n digits from m; none when fewer follow.
SyncMark* digitsAfter(RuleState* s, SyncMark* m, int n);

// m moved over the blanks after it and the word annotation after them, if any.
SyncMark* overBlanksAndAnnotation(RuleState* s, SyncMark* m);
// Deletes the digits 0 and the group separators K2 that a number's readers left between a and b.
void deleteUnreadDigits(RuleState* s, TypedValue* a, TypedValue* b);
// Pause at P: a pause phone of group_pause_duration (25 ms) inserted immediately before P.
void pauseAt(RuleState* s, TypedValue* p);

// The position after the romanizer's word annotation at m (" `gXu.1_": the opener, then `tag`, the tag's
// further letters, [K3 and the digits of the syllable count], and the closing M18 or a separator); none when
// no such annotation stands at m. `tag` is "g" for any word, longer to ask for a class.
SyncMark* overWordAnnotation(RuleState* s, SyncMark* m, const Run& tag);

// Pool entries of the number literals (inp stream); K2, K3 and Z2 are in lit.
namespace nlit {
enum : int {
    // English number words.
    tens_stem_2 = 473,  // .. tens_stem_9 = 480
    tens_join = 481,
    tens_end = 482,
    tens_end_ordinal = 483,
    teen_0 = 484,  // .. teen_9 = 493
    teen_2_ordinal = 494,
    ordinal_1 = 495,
    ordinal_2 = 496,
    ordinal_3 = 497,
    ordinal_5 = 498,
    ordinal_9 = 499,
    zero_pair_word = 500,
    hundred_run = 501,
    scale_run_1 = 502,  // .. scale_run_5 = 506
    N1 = 507,
    N2 = 508,
    N3 = 509,
    N4 = 510,
    // Both trees.
    Z3 = 512,
    decimal_mark_run = 513,
    // Mandarin place words.
    place_10 = 514,
    place_10_coded = 515,
    place_10_long = 516,
    ten_long = 517,
    place_100 = 518,
    place_1000 = 519,
    place_10000 = 520,
    place_1e8 = 521,
    zero_run = 522,
    gap_list = 523,
    decimal_run = 524,
    // Digit readings of keyed tables 20 and 24.
    en_digit_0 = 525,  // .. en_digit_9 = 534
    zh_digit_0 = 535,  // .. zh_digit_9 = 544
    J1 = 545,
    N1B = 546,
    N2B = 547,
    N3B = 548,
    N4B = 549,
    D0 = 47,  // .. D9 = 56
    J2 = 115,  // the plural s of unit and fraction words
};
}  // namespace nlit

// Runs of the symbol trees kept in the module's sources (the pool has no room for them), by the names the
// rules call them.
namespace nrun {
// The fraction character with a reading of its own (one half), and that reading.
inline constexpr Run K24 = "\xbd", fraction_run_k24 = "a half";
// A fraction's denominator 2: after a numerator 1 ("1/2" a half), after any other ("3/2" three halves).
inline constexpr Run denominator_d2_run_a = "half", denominator_d2_run_b = "halves";
// Put after a whole number before its fraction ("2 1/2" two and a half).
inline constexpr Run J4 = "and ";
// The one-token scale abbreviation (million: "$2m"); the same letter as K14.
inline constexpr Run K15 = "m";
// The degree sign after a Mandarin number and the temperature scales' letters c and f after it.
inline constexpr Run K8 = "\xb0", K22 = "c", K23 = "f";
// Mandarin: percent before a number followed by "%", degrees after one followed by the degree sign, and
// the scale's name before it.
inline constexpr Run mark_prefix_run = "bai3fen1zhi1", mark_suffix_run = " du4";
inline constexpr Run unit_prefix_run_a = "she4shi4 ", unit_prefix_run_b = "hua2shi4 ";
}  // namespace nrun

// Short variables of the number rules (digit_count, symbol_context, symbol_state, char_context and
// single_digit_mark are the driver's, in dsv).
namespace nsv {
enum : int {
    digit_count_copy = 583,
    hundreds_context = 585,  // Mandarin: not cleared per step
    // The frame's svar600, which init_defaults_3 clears at each Mandarin utterance boundary and the Mandarin
    // tone rules read.
    decimal_part_read = sv::mandarin_pitch,
};
}  // namespace nsv

// The ninth language constant (svar459), with which the long-number fallback reads nothing.
constexpr int kLanguageConstant9 = sv::language_english + 8;

}  // namespace tts::program::text

// ---- Number core
int text_english_cluster(RuleState* state, RulePtr a, RulePtr b);
int text_char_pair_test(RuleState* state, RulePtr a, RulePtr b);
int count_digits(RuleState* state, RulePtr a, RulePtr b);
int text_english_dispatch_group(RuleState* state, RulePtr a, RulePtr b);
int read_digit_groups(RuleState* state, RulePtr a, RulePtr b);
int number_group_one(RuleState* state, RulePtr a, RulePtr b);
int number_pair_rule(RuleState* state, RulePtr a, RulePtr b);
int number_long_fallback(RuleState* state, RulePtr a, RulePtr b);
int number_suffix_rule(RuleState* state, RulePtr a, RulePtr b, RulePtr e);
int number_empty_rule_a(RuleState* state, RulePtr a, RulePtr b);
int number_empty_rule_b(RuleState* state, RulePtr a);
int number_continuation_rule(RuleState* state, RulePtr p, RulePtr y);

// ---- English number words and the English symbol tree
int english_teens(RuleState* state, RulePtr a, RulePtr b);
int english_zero_digit(RuleState* state, RulePtr a, RulePtr m, RulePtr e);
int english_number_suffix(RuleState* state, RulePtr a, RulePtr b);

// ---- English currency amounts (text_english_d is in the shared header)
int currency_unit_word(RuleState* state, RulePtr p, RulePtr u);
int currency_subunit_word(RuleState* state, RulePtr p, RulePtr u);
int unit_plural_guard(RuleState* state, RulePtr a, RulePtr b);

// ---- Keyed table 19 conditions (text_table_19 is in the shared header)
int table19_cond_a(RuleState* state, RulePtr a, RulePtr b, RulePtr r);
int table19_cond_c(RuleState* state, RulePtr a);
int table19_cond_e(RuleState* state, RulePtr a, RulePtr b);
int table19_cond_f(RuleState* state, RulePtr a);
int table19_cond_h(RuleState* state, RulePtr a, RulePtr b);

// ---- Mandarin number readers and the Mandarin symbol tree
int text_mandarin_cluster(RuleState* state, RulePtr a, RulePtr b);
int mandarin_digits_3(RuleState* state, RulePtr a, RulePtr b);
int mandarin_digits_1_4(RuleState* state, RulePtr a, RulePtr b);
int mandarin_digits_5_8(RuleState* state, RulePtr a, RulePtr b);
int mandarin_digits_9_12(RuleState* state, RulePtr a, RulePtr b);
int mandarin_decimal_part(RuleState* state, RulePtr p, RulePtr b);
int mandarin_word_digit_string(RuleState* state, RulePtr a, RulePtr b);

// ---- English numeric forms
int english_field_triple(RuleState* state, RulePtr a, RulePtr b);
int english_clock_time(RuleState* state, RulePtr a, RulePtr b);
int english_digit_groups_3_2_4(RuleState* state, RulePtr a, RulePtr b);
int english_digit_pairs(RuleState* state, RulePtr a, RulePtr b);
int english_long_digit_groups(RuleState* state, RulePtr a, RulePtr b);
int pair_split_test(RuleState* state, RulePtr p);
int read_digit_pairs(RuleState* state, RulePtr first, RulePtr middle, RulePtr end);

// ---- Keyed tables 20 and 24: the readings of the signs by alternative (symbol_readings_table.cpp); none
// for an alternative without one.
namespace tts::program::text {
const Run* englishSymbolReading(int alternative);
const Run* mandarinSymbolReading(int alternative);
// The name of a sign said under text mode 3 (every mark spoken); none for a sign without one.
const Run* englishSymbolName(int alternative);
// The readings of signs that depend on their context.
struct HyphenReadings {
    Run range, minus, dash;
};
struct NumberSignReadings {
    Run name, key;
};
struct MandarinSignReadings {
    Run negative_temperature, positive_temperature, range, negative, ratio, per, positive, approximately;
};
const HyphenReadings& englishHyphenReadings();
const NumberSignReadings& englishNumberSignReadings();
const MandarinSignReadings& mandarinSignReadings();
// True when the letters from m to the next word boundary are a word of keyed table 23; the lookup's result is
// left in the control block.
bool mandarinLetterWordAt(RuleState* s, SyncMark* m);
// True when the letters from m to the next word boundary are a unit of keyed table 23 ("kg", "km", "ml").
bool mandarinUnitAt(RuleState* s, SyncMark* m);
// True when what follows m in Mandarin text, over blanks and the word annotation, is what a number counts: a
// unit, a measure word, a place word (wan4, yi4), money or people.
bool mandarinQuantityAfter(RuleState* s, SyncMark* m);
// True when the word before a is the ordinal prefix di4.
bool mandarinOrdinalBefore(RuleState* s, RulePtr a);
}  // namespace tts::program::text
int table23_cond(RuleState* state, RulePtr a, RulePtr b);
int table24_cond(RuleState* state, RulePtr p);
int table19_cond_b(RuleState* state, RulePtr a, RulePtr b);
int table19_cond_d(RuleState* state, RulePtr a);
int table19_cond_g(RuleState* state, RulePtr a, RulePtr b, RulePtr s);
int ordinal_suffix_letters(RuleState* state, RulePtr a, RulePtr e, RulePtr f);

// ---- Numeric forms of the symbol trees: where one fails, the trees go on to the plain number readers.
int english_listed_ordinal(RuleState* state, RulePtr a, RulePtr b);
int english_fraction(RuleState* state, RulePtr a, RulePtr b);
int mandarin_field_triple(RuleState* state, RulePtr a, RulePtr b);
int mandarin_digit_block(RuleState* state, RulePtr a, RulePtr b);
int mandarin_clock_time(RuleState* state, RulePtr a, RulePtr b);
int mandarin_ratio(RuleState* state, RulePtr a, RulePtr b);
int mandarin_mark_after_number(RuleState* state, RulePtr a, RulePtr b);
int mandarin_mark_letter_after_number(RuleState* state, RulePtr a, RulePtr b);
