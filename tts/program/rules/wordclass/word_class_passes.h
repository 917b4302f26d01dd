// The English word-class passes: the word rules, disambiguation, the numeral group, the contraction rules and
// the tests and setters they share.
#pragma once

#include "word_neighbors.h"

namespace tts::program::wordclass {

// The shared tests on a view whose current word is the word to judge.
bool neighborTest(const Neighbors& n);
bool nounContextTest(const Neighbors& n);
bool verbContextTest(const Neighbors& n);
bool adjContextTest(const Neighbors& n);
// wordclass_letter_test from position (null: the word bound at prev_word_start is judged).
bool letterTest(RuleState* s, SyncMark* position);
// The number of the noun after mark a from its context (wordclass_number_set).
void numberSet(RuleState* s, SyncMark* a);
// The word after mark a begins with an upper-case letter.
bool letterCaseUpper(RuleState* s, SyncMark* a);
// The codes of inp names (one character each, blank for ' ') of `text`, looked up in word list `list`.
bool textInWordList(const std::string& text, int list);
// Makes wordStart .. wordEnd the current word of the English word rules and opens the window of its
// intonation phrase (the stream set holds that stream).
void enterCurrentWord(RuleState* s, RulePtr wordStart, RulePtr wordEnd);

}  // namespace tts::program::wordclass

// Predicates and setters (0 success, 94 failure).
int wordclass_noun_context_test(RuleState* state);
int wordclass_verb_context_test(RuleState* state);
int wordclass_adj_context_test(RuleState* state);
int wordclass_neighbour_test(RuleState* state);
int wordclass_letter_test(RuleState* state, RulePtr position);
int wordclass_stress_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_number_set(RuleState* state, RulePtr wordStart, RulePtr wordEnd);

// Disambiguation and its rules on the current word (cur_word_start .. cur_word_end).
int wordclass_disambig_rule(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_noun_adj_rule(RuleState* state);
int wordclass_verb_adj_rule(RuleState* state);
int wordclass_adj_adv_rule(RuleState* state);
int wordclass_noun_verb_rule(RuleState* state);
int wordclass_noun_fallback_rule(RuleState* state);
int wordclass_dem_pl_test(RuleState* state);
int wordclass_det_follow_test(RuleState* state);

// The numeral group and its number tests.
int wordclass_english_group(RuleState* state);
int wordclass_number_word_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_numeral_word_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_one_numeral_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd, RulePtr stress);

// The contraction rules' resolvers (word start, word end).
int wordclass_be_poss(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_poss_nom(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_obj_poss(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_hav_modal(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_subj_obj(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_inf(RuleState* state, RulePtr wordStart, RulePtr wordEnd);

// Phrase-rule predicates the word classes share: the word is a listed clause adverb (or "only"/"even"), and
// the word (or it with the word before) is a listed capitalised name.
int adverb_list_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int word_pair_list_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
