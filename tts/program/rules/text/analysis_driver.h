// The text analysis driver: its variables and procedures.
#pragma once

#include "tts/program/rule_procedures.h"
#include "tts/program/text/analysis_steps.h"

namespace tts::program::text {

// Short variables of the driver and of the per-step state it resets. word_pass_now and utterance_ready are
// the variables utterance_boundary clears; the others are numbers no frame rule uses.
namespace dsv {
enum : int {
    // The break code the alternatives leave for the word loop (0 to 17). The frame's svar313, which its
    // word pass also calls word_pass_state, is the word-class pass counter (0, 1, 2): a variable of its own.
    // (svar140 holds the constant 10.)
    word_pass_state = kBreakCode,
    word_pass_now = 130,
    utterance_ready = 131,
    analysis_reached_end = 603,
    segment_kind = kSegmentKind,
    previous_segment_kind = 605,
    no_word_tokens = 606,
    symbol_state = 607,
    single_digit_mark = 608,
    table19_state = 609,
    digit_count = 611,
    symbol_context = 612,
    char_context = 619,
    letters_state = 620,
    letters_count = 621,
    english_defaults_pending = 622,
    english_first_sentence = 623,
};
}  // namespace dsv

namespace dpv {
enum : int { held_position = 18 };  // pvar7 is the lexicon's and pronunciation's morph_start
}

constexpr std::int16_t kWordClassLimit = 11;

}  // namespace tts::program::text

int text_sentence_setup(RuleState* state, RulePtr x);
int separator_merge(RuleState* state, RulePtr x);
int separator_step(RuleState* state, RulePtr x, RulePtr y);
int held_position_release(RuleState* state, RulePtr x, RulePtr y);
int text_word_pass(RuleState* state, RulePtr y);
int text_word_pass_final(RuleState* state, RulePtr y);
int word_segment_pass(RuleState* state, RulePtr y);
int link_mark_all_streams(RuleState* state, RulePtr a, RulePtr b);
int analysis_close_segment(RuleState* state, RulePtr v, RulePtr y);
// Sets language and dialect for the step at X: Mandarin, or English when the text there is English.
int sentence_language_test(RuleState* state, RulePtr x);
// Segments the step X..Y into words (English letter runs, Mandarin runs of syllables with tone digits) and
// puts a word token (the template) and a klatt token (the voice) over each.
int input_klatt_segment(RuleState* state, RulePtr x, RulePtr y);
int segment_tokens_insert(RuleState* state, RulePtr a, RulePtr b);
int word_template_advance(RuleState* state);
int word_template_reset(RuleState* state, RulePtr y);
// Succeeds when P, past closing marks, is a chunk boundary and no replacement is held elsewhere.
int text_pointer_order_test(RuleState* state, RulePtr p);
// English: clears the template's stress for a letter run inside a number read as digits.
int stress_annotation_check(RuleState* state, RulePtr x, RulePtr a, RulePtr b);
