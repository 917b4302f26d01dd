// What the Mandarin duration rules read around the phone being timed and the syllable nucleus: the phones
// on either side, the boundaries at a position, the current syllable's fields and the word classes.
#pragma once

#include <cstdint>

#include "pitch_rules.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/token_structure.h"

namespace tts::program::timing::zhdur {

namespace pf = field::phone;
using tts::runtime::tokenNextMark;
using tts::runtime::tokenPrevMark;

// Word classes (codes of word.category and word.subcat, value_names.txt).
enum : std::int32_t {
    cat_adj = 1,
    cat_adv = 2,
    cat_noun = 4,
    cat_par = 6,
    cat_prep = 8,
    cat_quant = 10,
    cat_verb = 12,
    cat_tense = 13,
    cat_nv = 15,
    cat_num = 16,
    cat_inj = 18,
    // The interrogative words: the value names have no subcat "inter", and the word-class rules mark
    // question words by the category wh.
    cat_wh = 19,
};
enum : std::int32_t { sub_act = 1, sub_be = 2, sub_vobjc = 4, sub_nobjc = 8, sub_de = 9, sub_dee = 10 };

// A boundary of stream st among the positions coinciding at m, looking forward (after) or backward (before).
inline bool boundaryAfter(SyncMark* m, std::uint32_t st) { return m && streamInClusterForward(m, st); }
inline bool boundaryBefore(SyncMark* m, std::uint32_t st) { return m && streamInClusterBackward(m, st); }
inline bool exactly(SyncMark* m, std::uint32_t st) { return m && markPasses(m, st); }

inline std::int32_t manner(TokenNode* t) { return t ? phoneField(t, pf::manner_of_artic) : -1; }
inline bool isFricative(TokenNode* t) { return manner(t) == pc::fric; }
inline bool isStop(TokenNode* t) { return manner(t) == pc::stop; }
inline bool isNasal(TokenNode* t) { return manner(t) == pc::nas; }
inline bool isVowel(TokenNode* t) { return fieldIs(t, pf::class_, pc::vow); }
inline bool isZh(TokenNode* t, int n) { return isZhPhone(t, n); }

// A syllable boundary lies right after phone t.
inline bool syllableEndsAfter(TokenNode* t) { return t && boundaryAfter(tokenNextMark(t), kSyllable); }

// Field f of the current syllable (syllable_cell).
inline std::int32_t syllableValue(RuleState* s, std::uint32_t f)
{
    return syllableField(s, tv::current_mandarin_syllable, f);
}
inline std::int32_t tone(RuleState* s) { return syllableValue(s, field::syllable::tone); }
inline std::int32_t syllableName(RuleState* s) { return syllableValue(s, field::name); }
inline std::int32_t contourLevel(RuleState* s) { return syllableValue(s, field::syllable::f0level); }

inline std::int32_t wordField(TokenNode* w, std::uint32_t f) { return w ? tokenField(kWord, w, f) : -1; }

// The last position of the phone cluster at m before the next phone.
SyncMark* lastBeforePhone(SyncMark* m);

// The segment rules of the 27 dispatch phones (index 1..27) and the three shared adjustments.
void segmentRule(RuleState* s, int rule);
void segment_question_final_mandarin(RuleState* s);
void segment_syllable_name_mandarin(RuleState* s);
void segment_fricative_neutral_mandarin(RuleState* s);
// The dispatch: the rule number (1..27) of the phone's literal, 0 when it matches none.
int segmentRuleOf(TokenNode* phone);

// The nucleus base duration from the vowel and its context.
void duration_phone_patterns_mandarin(RuleState* s);

// The nucleus scaling rules, in the order the scaling driver runs them.
void nucleus_tone_contour_mandarin(RuleState* s);
void nucleus_weak_syllable_mandarin(RuleState* s, std::int32_t limit);
void nucleus_syllable_context_mandarin(RuleState* s);
void nucleus_question_final_mandarin(RuleState* s);
void nucleus_after_aspirate_mandarin(RuleState* s);
void nucleus_word_length_mandarin(RuleState* s);
void nucleus_word_class_mandarin(RuleState* s);
void nucleus_noun_before_neutral_mandarin(RuleState* s);
void nucleus_exclamation_adverb_mandarin(RuleState* s);
void nucleus_interrogative_word_mandarin(RuleState* s);

}  // namespace tts::program::timing::zhdur
