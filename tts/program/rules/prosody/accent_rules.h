// The English intonation rules' state (where the current word and syllable stand relative to the phrase's
// nucleus, the accent scaling after it, the anchors and the deferred targets) and the procedures their files
// share.
#pragma once

#include <cstdint>

#include "pitch_rules.h"

namespace tts::program::timing::accent {

// Short variables. Those the frame keeps are aliases of its numbered variables; 461-468 are used by no other
// module.
namespace asv {
enum : int {
    nucleus_syllable_state = sv::accent_state,  // svar14: 0 before the nucleus syllable, 2 at it, 3 after, 4 later
    accent_tone_code = sv::accent_tone_code,  // svar244: 2 h, 3 l, 4 lsh, 5 lhs, 6 hsl, 7 hls; 0 no nuclear tone
    phrase_tone_code = sv::phrase_tone_code,  // svar245: 2 high, 3 low
    boundary_tone_code = sv::boundary_tone_code,  // svar246: 2 high, 3 low
    phrase_break_index = sv::phrase_break_index,  // svar247
    phrase_final_word = sv::phrase_final,  // svar4
    last_syllable = sv::word_last_syllable,  // svar8
    syllable_name = sv::syllable_name_value,  // svar13
    nucleus_word_state = 461,  // 0 before the nucleus word, 2 in it, 4 after it
    accent_percent = 462,
    accent_offset = 463,
    first_accent = 464,
    pending_position = 465,
    pending_height = 466,
    closing_position = 467,
    closing_height = 468,
};
}  // namespace asv

// Pointer variables (67-69, 83 and 86 are used by no other module; the utterance boundary clears them).
namespace apv {
enum : int {
    nucleus_word_start = 68,
    accent_anchor_b = 69,
    pending_anchor = 83,
    nucleus_syllable_end = 86,
    closing_anchor = 67,
    accent_anchor = ppv::accent_anchor,
    text_words_start = tpv::text_words_start,
};
}  // namespace apv

// The word stream's category and acc_valu codes the accent rules test (value_names.txt).
enum : std::int32_t { cat_conj = 3, cat_verb = 12, cat_wh = 19 };
// A word token is made with code 0, which the accent rules read as h: every stressed word is accented unless
// the phrase rules gave it another accent or took its accent away ("undefined", after the nucleus).
enum : std::int32_t { acc_h = 1, acc_l = 2, acc_lsh = 3, acc_lhs = 4, acc_hsl = 5, acc_hls = 6, acc_undefined = 7 };
enum : std::int32_t { nuc_none = 7, nuc_none_zero = 8 };  // inton_phr.nuc_tone
constexpr std::int32_t kPhraseTypeQuestion = 3;  // inton_phr.type "?"

// ---- Positions
// The null position (the frame's null pointer variable), and whether m is none or it.
SyncMark* nullMark(RuleState* s);
bool isNull(RuleState* s, SyncMark* m);
void clear(RuleState* s, int k);
// The position of stream st at or before m (none when st has none there).
SyncMark* streamMarkAtOrBefore(RuleState* s, SyncMark* m, std::uint32_t st);
// Passing n tokens of stream st forward from `from` reaches `to` (n ≥ 1 when atLeast).
bool tokensLeadTo(RuleState* s, SyncMark* from, SyncMark* to, std::uint32_t st, int n);
// The number of tokens of stream st from `from` to `to` (-1 when `to` is not reached within a phrase).
int tokensTo(RuleState* s, SyncMark* from, SyncMark* to, std::uint32_t st);
// A phone follows m directly (no coinciding position between) and it is a vowel.
bool vowelDirectlyAfter(SyncMark* m);

// ---- Words
std::int32_t wordValue(TokenNode* w, std::uint32_t f);
// The word's acc_valu, the default code 0 read as acc_h; -1 for no word.
std::int32_t accentOf(TokenNode* w);
// The word after word_start, and the previous word (the one before word_start).
TokenNode* wordHere(RuleState* s);
TokenNode* wordBeforeHere(RuleState* s);
// The word after nucleus_word_start lies after the current word: passing one or more words from word_start
// reaches nucleus_word_start.
bool nucleusWordAhead(RuleState* s);
// The syllable before the syllable position at or before m has the name syl_value_b.
bool listedBefore(RuleState* s, SyncMark* m);

// ---- Accent arithmetic
// Scaled height: accent_percent × h / 100 + accent_offset (half the percent when half).
std::int32_t scaled(RuleState* s, std::int32_t h, bool half = false);
void target(RuleState* s, int anchor, std::int32_t position, std::int32_t height);

// ---- Procedures the files share
void accent_offset_by_phrase(RuleState* s, std::int32_t& offset);
void nuclear_onset_position(RuleState* s, std::int32_t& position);
bool nuclear_tone_select(RuleState* s);
bool post_nucleus_target(RuleState* s);
void pending_accent_target(RuleState* s);
void accent_closing_targets(RuleState* s);

}  // namespace tts::program::timing::accent
