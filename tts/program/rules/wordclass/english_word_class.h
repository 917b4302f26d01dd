// English word classes: the variables, value names and letter helpers of the word-class drivers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "phrase_rules.h"

namespace tts::program::wordclass {

// Pointer variables of the English word-class rules.
namespace cpv {
enum : int {
    cur_word_start = pv::cur_word_start,
    cur_word_end = pv::cur_word_end,
    // The stem bounds are the lexicon's morph window: its morph driver reads and moves them.
    cur_stem_start = 7,
    cur_stem_end = 98,
    prev_word_start = pv::prev_word_1_start,
    prev_word_end = pv::prev_word_1_end,
    next_word_start = pv::next_word_1_start,
    next_word_end = pv::next_word_1_end,
    stretch_start = pv::word_range_start,
    stretch_end = pv::word_range_end,
    null_position = pv::null_position,
};
}  // namespace cpv

// The letters of the inp tokens between two marks: their tokens and their names as text (a value name of
// one character stands for itself, any other for '?').
struct Letters {
    std::vector<TokenNode*> tokens;
    std::string text;
    bool endsWith(const char* tail) const;
    bool beginsWith(const char* head) const;
    // The mark before token i (i == size(): the mark after the last token).
    SyncMark* markAt(std::size_t i) const;
    SyncMark* end = nullptr;
};
Letters lettersBetween(RuleState* s, SyncMark* a, SyncMark* b);
// The letters of word token w, lower case ("" for no word).
std::string wordText(RuleState* s, TokenNode* w);
// The words run.w[from] .. run.w[to - 1] as their texts joined by single blanks.
std::string joinedWords(RuleState* s, const WordRun& run, int from, int to);

// Word fields by value name; a name that the field does not have is never set and never matches.
void setWordValue(TokenNode* w, std::uint32_t f, const char* name);
inline void setCategory(TokenNode* w, const char* name) { setWordValue(w, field::word::category, name); }
inline void setSubcat(TokenNode* w, const char* name) { setWordValue(w, field::word::subcat, name); }
inline void setNumber(TokenNode* w, const char* name) { setWordValue(w, field::word::number, name); }

// Morph types (the lexicon's morph.type codes).
namespace mtype {
enum : std::int32_t { undef = 0, clitic = 1, ed = 2, ing = 3, s = 4, final = 5 };
}
// The type of the morph token directly before / after mark m, or -1 when there is none.
std::int32_t morphTypeBefore(SyncMark* m);
std::int32_t morphTypeAfter(RuleState* s, SyncMark* m);

}  // namespace tts::program::wordclass

// The closed-class rules of wordclass_list_driver (a stress value in and out where they take one) and the
// be clitic ("'s" after a stem: form 1 be_poss, 2 be_poss_nom, otherwise the be reading), which the
// lexicon's keyed table 2 rules also run.
int wordclass_list_prep(RuleState* state, RulePtr stress);
int wordclass_list_conj(RuleState* state);
int wordclass_list_wh(RuleState* state, RulePtr stress);
int wordclass_list_refl(RuleState* state);
int wordclass_list_interj(RuleState* state);
int wordclass_list_quant(RuleState* state);
int wordclass_be_clitic(RuleState* state, RulePtr wordStart, RulePtr stemEnd, RulePtr wordEnd, RulePtr form);

// The shared word-class predicates: the word's stem is listed (directly, or as a participle after be), and
// the letters around a span decide a reading variant (1, 2 or 3 into `out`; fails when they do not). The
// pronunciation conditions a, b and d are declared with the rule modules' procedures.
int wordclass_subcat_list_test(RuleState* state, RulePtr wordStart, RulePtr wordEnd);
int wordclass_pron_letters(RuleState* state, RulePtr wordStart, RulePtr spanStart, RulePtr spanEnd, RulePtr wordEnd,
                           RulePtr out);
int wordclass_pron_cond_c(RuleState* state, RulePtr spanStart, RulePtr spanEnd);
