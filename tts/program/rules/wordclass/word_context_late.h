// The later rules of the word-context module's unstressed chain (small stressed words, be and have
// auxiliaries, phrase-final objects) and the rules the driver runs around its walk of a phrase.
#pragma once

#include "word_context.h"

namespace tts::program::wordclass {

// Stress 1 to the word after position q (the current word) when two unstressed words stand on one side of it
// and one on the other; false otherwise.
bool wordctx_stress_ranking(WordCtx& c);

// Small words that take stress: pro2 words, so and too, have-forms, demonstratives, modals before a
// preposition, final auxiliaries.
bool wordctx_pro2_context(WordCtx& c);
bool wordctx_so_too_context(WordCtx& c);
bool wordctx_have_context(WordCtx& c);
bool wordctx_demonstrative_context(WordCtx& c);
bool wordctx_modal_before_prep(WordCtx& c);
bool wordctx_final_auxiliary(WordCtx& c);

// Phrase-final small words.
bool wordctx_after_like(WordCtx& c);
bool wordctx_final_after_literal(WordCtx& c);
bool wordctx_comma_phrase_auxiliary(WordCtx& c);
bool wordctx_final_have(WordCtx& c);

// Be and have auxiliaries, subject pronouns and wh words.
bool wordctx_be_have_stress(WordCtx& c);
bool wordctx_phrase_final_be(WordCtx& c);
bool wordctx_wh_auxiliary(WordCtx& c);
bool wordctx_final_be_checks(WordCtx& c);
bool wordctx_pronoun_after_not(WordCtx& c);
bool wordctx_final_object(WordCtx& c);
bool wordctx_initial_auxiliary(WordCtx& c);
// The chain's last rule (its result is ignored).
bool wordctx_final_literal_pair(WordCtx& c);

// Letter-class word context: W (c.i) and the word before it as a compound or name pair whose second word
// loses its stress, walked leftwards over a run of such pairs. Adds one to *count per word treated and
// leaves c.resume on the earliest word reached; true when *count ended above 0 (*count is written only then).
bool wordctx_letter_class(WordCtx& c, int* count);
// The capitalised and fixed name pairs of the walk: P1 = word p1, W = word w up to wEnd (its end before a
// final 's and the like); true when a statement applied (it sets the stress itself).
bool wordctx_capitalised_pair(WordCtx& c, int p1, int w, SyncMark* wEnd);

// Phrase-level rules. `phrase` is the view of the phrase's first word (its i, first and last set).
// The have pass walks the phrase left to right before the word walk; always true.
bool wordctx_have_auxiliary_pass(WordCtx& phrase);
// After the word walk: the unstressed words that end the phrase; false only for a listed weak preposition.
bool wordctx_final_preposition(WordCtx& phrase);
// One step over the phrase from word index *x: stresses one word of a trailing run of five or six unstressed
// words and moves *x past it; *x becomes last + 1 when no run is left. Returns true when *x moved.
bool wordctx_unstressed_run(WordCtx& phrase, int* x);
// The loop the driver runs after the walk: wordctx_unstressed_run from the phrase's first word until it has
// reached the phrase's end or a step leaves its position unchanged.
void wordctx_unstressed_runs(WordCtx& phrase);

}  // namespace tts::program::wordclass
