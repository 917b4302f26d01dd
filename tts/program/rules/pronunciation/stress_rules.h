// English stress rules: the program variables they name and the syllable helpers that the stress placement,
// listed-root, ending-group, driver and reduction sources share.
//
// A root is the span morph_start .. morph_end; its "last-vowel syllable" is the syllable that holds the last
// vowel phone before morph_end. Stress names are syllable.name values: 0 unstressed, 1 primary, 2 secondary.
#pragma once

#include <cstdint>

#include "letter_rules.h"

namespace tts::program::pron::stress {

// Pointer variables.
namespace spv {
enum : int {
    morph_start = ltsv::morph_start,  // pvar7
    morph_end = ltsv::morph_end,  // pvar98
    letter_start = ltsv::letter_start,  // pvar111: also the walk pointers of the phone pass after stress
    letter_end = ltsv::letter_end,  // pvar112
    last_syllable_end = 113,  // left by the syllable rules' syllable_loop
    word_start = pv::cur_word_start,
    word_end = pv::cur_word_end,
    next_word_start = pv::next_word_1_start,
    next_word_end = pv::next_word_1_end,
    prev_word_start = pv::prev_word_1_start,
    prev_word_end = pv::prev_word_1_end,
};
}  // namespace spv

// Short variables.
namespace ssv {
enum : int {
    vowel_count = psv::vowel_count,
    root_syllable_count = 573,
    stress_demoted = 577,
    pron_variant = 578,
    letter_match_found = ltss::letter_match_found,
    word_orthography = ltss::word_orthography,
    classical_origin = ltss::classical_origin,
    lts_onset_flag = ltss::lts_onset_flag,
    suffix_stress_hint = 323,
    dialect = psv::dialect,
    dialect_english = psv::dialect_english,
};
}  // namespace ssv

constexpr std::int16_t kDialectAlternate = 1;

inline SyncMark* rootStart(RuleState* s) { return pointerValue(s, spv::morph_start); }
inline SyncMark* rootEnd(RuleState* s) { return pointerValue(s, spv::morph_end); }
inline bool englishDialect(RuleState* s)
{
    return getShortVar(s, ssv::dialect) == getShortVar(s, ssv::dialect_english);
}

// Whether the letters p .. q are an entry of word list `list`.
bool rootInList(RuleState* s, SyncMark* p, SyncMark* q, int list);
// Whether the root's letters from p spell `text` and end exactly at q.
bool rootSpells(SyncMark* p, SyncMark* q, const char* text);

// One syllable token's bounds.
struct Syl {
    SyncMark* start = nullptr;
    SyncMark* end = nullptr;
    TokenNode* token = nullptr;
    explicit operator bool() const { return token != nullptr; }
};

// The syllable that holds the last vowel phone before `limit` (phone_class_span), or none.
Syl lastVowelSyllable(RuleState* s, SyncMark* limit);
// The syllable directly before (after) the one that starts (ends) at m; none at a word boundary, or, when
// `inMorph`, at a morph boundary.
Syl syllableBefore(SyncMark* m, bool inMorph = false);
Syl syllableAfter(SyncMark* m, bool inMorph = false);
// The name of the syllable token after (before) m, or -1.
std::int32_t nameAfter(SyncMark* m);
std::int32_t nameBefore(SyncMark* m);
// True when a and b lie at one point of the syllable stream.
bool sameSyllablePoint(SyncMark* a, SyncMark* b);
// True when m lies at `from` or after it, walking back from m over whole syllables (inside the word).
bool atOrAfter(SyncMark* m, SyncMark* from);

// syllable_insert (a, b, n): one syllable named n (2 while stress_demoted is 1) over a..b.
int insertSyllable(RuleState* s, SyncMark* a, SyncMark* b, std::int16_t n);
// The one-value list n written over a..b: one syllable token named n, whatever stress_demoted holds.
int writeName(RuleState* s, SyncMark* a, SyncMark* b, std::int16_t n);

// The syllable tokens between a and b deleted and the syllable stream taken out of b, so that the syllable
// after b begins at a (the frame's delete_syllable_span_2 takes it out of a).
int deleteSyllablesJoiningNext(RuleState* s, SyncMark* a, SyncMark* b);

// stress_from_end and stress_from_end_alternating with a plain name and count.
void fromEnd(RuleState* s, std::int16_t n, std::int16_t k);
void fromEndAlternating(RuleState* s, std::int16_t n, std::int16_t k);

// The letters of the current root in a view (letter_start and letter_end are set to morph_start, which the
// view needs; the stress rules run after the letter rules and no rule after them reads those two).
LetterView rootView(RuleState* s);

// Phone tests.
bool isVowelPhone(TokenNode* p);
bool isReducedPhone(TokenNode* p);
bool isConsonantPhone(TokenNode* p);
bool isGlidePhone(TokenNode* p);
// The phone token directly after (before) m over phone marks, or none.
inline TokenNode* phoneAfter(SyncMark* m) { return nextToken(m, kPhone); }
inline TokenNode* phoneBefore(SyncMark* m) { return prevToken(m, kPhone); }
// The inventory code of a phone name (it must exist).
std::int32_t phone(const char* name);
// The two reduced vowels: A schwa, B barred i.
std::int32_t reducedVowelA();
std::int32_t reducedVowelB();
// Replaces the phones a..b by the flap, its diaph_ghost 1 (a t) or 2 (a d): 0, or 94.
int putFlap(RuleState* s, SyncMark* a, SyncMark* b, std::int32_t ghost);

}  // namespace tts::program::pron::stress

// Procedures of the stress rules that the other stress sources run.
int stress_from_end(RuleState* state, RulePtr n, RulePtr k);
int stress_from_end_alternating(RuleState* state, RulePtr n, RulePtr k);
int heavy_syllable_test(RuleState* state, RulePtr p);
int penultimate_stress(RuleState* state);
int final_secondary_test(RuleState* state);
int syllable_unstress(RuleState* state, RulePtr p);
int root_stress_wordlist(RuleState* state, RulePtr p, RulePtr q);
int root_stress_wordlist_2(RuleState* state, RulePtr p, RulePtr q);
int root_stress_wordclass(RuleState* state, RulePtr p, RulePtr q);
int initial_stress_pattern(RuleState* state, RulePtr p, RulePtr m);
int final_vowel_reduce_stress(RuleState* state);
int morph_final_phone_rules(RuleState* state, RulePtr e);
int stress_shift_before_suffix(RuleState* state);
int root_letter_rules(RuleState* state);
int stressed_vowel_letter_rule(RuleState* state, RulePtr x, RulePtr y);
int final_letter_rule(RuleState* state, RulePtr x, RulePtr y);
int weak_syllable_letter_rule(RuleState* state, RulePtr x, RulePtr y);
int syllable_stress_insert(RuleState* state);
int phone_pair_merge(RuleState* state, RulePtr p, RulePtr q);
int liquid_resyllabify(RuleState* state, RulePtr p, RulePtr q);
int root_phone_rules(RuleState* state);
