// Text analysis rules: the program variables they name, their literals, and small structure helpers shared
// by the module's sources.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/stream_walk.h"
#include "tts/runtime/runtime.h"
#include "tts/runtime/token_structure.h"

namespace tts::program::text {

// Pointer variables of the reading rules, by the names the text rules use. Those the frame already fixes are
// aliases of its numbered variables; the others are numbers no frame rule uses.
namespace tpv {
enum : int {
    input_begin = pv::utterance_start,  // pvar1
    input_end = pv::utterance_end,  // pvar49
    phase_start = pv::pronunciation_start,  // pvar50
    analysis_start = pv::analysis_start,  // pvar88
    sentence_end = pv::analysis_end,  // pvar85: the second argument of text_analysis
    null_position = pv::null_position,  // pvar92
    stretch_start = pv::word_range_start,  // pvar51: the first word mark of the word pass's stretch
    sentence_break = 70,  // reset to null_position by utterance_boundary
    count_start = 87,  // set to input_begin by utterance_boundary
    chunk_start = 5,
    read_start = 6,
};
}  // namespace tpv

// Short variables of the reading rules. Numbers the frame stores constants in (svar113 .. svar143 among
// them) are not used for variables.
namespace tsv {
enum : int {
    text_pending = 92,  // cleared by utterance_boundary and reset_defaults
    end_of_input = sv::end_of_input,  // svar94
    carried_chars = 97,  // cleared by utterance_boundary
    word_pass_threshold = 107,
    sentence_char_limit = 108,
    chunk_char_limit = 109,
    end_marker_run = 111,
    char_held = 112,
    // The running character number the char_count tokens are named from: the frame's carry_chars, which the
    // utterance reset rebases with the tokens after the cut, so that counts since a position stay right.
    chars_read = sv::carry_chars,  // svar100
    chunk_limit_reached = 598,
    blank_chunk = 599,
    language = sv::language,
    language_mandarin = sv::language_mandarin,
};
}  // namespace tsv

// Token variables: the character last read.
namespace ttv {
enum : int { input_char = 0 };
}

// inp name codes the rules test.
namespace inp {
enum : std::uint8_t {
    hyphen = 63,
    period = 65,
    question = 66,
    colon = 67,
    exclamation = 69,
    blank = 72,
    apostrophe = 73,
    end_marker = 90,
    escape = 93,
    acute_accent = 190,
};
}  // namespace inp

// Codes of inp fields set by the reading rules.
constexpr std::uint8_t kAfterslashYes = 1;
constexpr std::uint8_t kLetterTypeAcute = 4;

// Pool entries of the literals the text rules name.
namespace lit {
enum : int {
    separator_literal = 3,
    new_mark_list = 4,  // a coded list of its item-type byte alone: putting it only makes a new mark
    J3 = 5,
    K10 = 6,
    M2 = 7,
    M1 = 8,
    K11 = 9,
    M3 = 10,
    M4 = 11,
    K4 = 12,
    M8 = 13,
    M7 = 14,
    M9 = 15,
    K3 = 16,
    // The annotation literals: the opener, the 0/1 values, the word annotation's closing mark and the codes.
    phonetic_opener = 17,
    M31 = 18,
    M35 = 19,
    M18 = 20,
    ann_family_voice = 21,
    ann_code_vg = 22,
    ann_code_vh = 23,
    ann_code_vb = 24,
    ann_code_vf = 25,
    ann_code_vr = 26,
    ann_code_vy = 27,
    ann_code_vv = 28,
    ann_code_vs = 29,
    ann_code_rate = 30,
    ann_family_t = 31,
    ann_code_ts = 32,
    ann_code_ty = 33,
    ann_code_pp = 34,
    ann_code_da = 35,
    ann_code_pause = 36,
    ann_code_index = 37,
    ann_family_engine = 38,
    ann_code_spr = 39,
    ann_code_pc = 40,
    ann_code_sp = 41,
    ann_value_sp_other = 42,
    ann_code_sr = 43,
    ann_code_lst = 44,
    ann_code_words = 45,
    K1 = 120,
    K2 = 121,
    K5 = 122,
    K6 = 123,
    K7 = 124,
    K9 = 125,
    K12 = 126,
    K18 = 127,
    K20 = 128,
    K21 = 129,
    M5 = 130,
    M6 = 131,
    M15 = 132,
    M16 = 133,
    M17 = 134,
    M19 = 135,
    M20 = 136,
    M21 = 137,
    M23 = 138,
    M24 = 139,
    M25 = 140,
    M26 = 141,
    M27 = 142,
    M28 = 143,
    M29 = 144,
    M30 = 145,
    M32 = 146,
    M33 = 147,
    M34 = 148,
    M48 = 149,
    M36 = 150,
    M46 = 151,
    M47 = 152,
    M39 = 153,
    M41 = 154,
    M42 = 155,
    M43 = 156,
    M44 = 157,
    M45 = 158,
    M22 = 159,
    phonetic_marker = 160,
    Z2 = 161,
    break_mark = 162,
    M49 = 163,
    accent_code_1 = 164,
    accent_code_2 = 165,
    break_mark_end = 171,
    cleanup_set_1 = 172,  // .. cleanup_set_11 = 182, then cleanup_set_13, cleanup_set_14
    cleanup_set_13 = 183,
    cleanup_set_14 = 184,
    W1 = 185,
    W2 = 186,
    W3 = 187,
    W4 = 188,
    W5 = 189,
    W6 = 190,
    W7 = 191,
    W8 = 192,
    W9 = 193,
    W10 = 194,
    accent_letters_1 = 195,  // .. accent_letters_6 = 200
    e_word_1 = 201,  // .. e_word_3 = 203
    M37 = 204,
    M38 = 205,
    M14 = 206,
    phonetic_symbols = 207,
    phonetic_phones = 208,
    phonetic_morph = 209,
    ue_letters = 210,
    uu_pair = 211,
    ue_pair = 212,
    e_hat = 213,
    neutral_tone = 214,
    out_pair_C = 215,  // .. out_pair_O = 219
    out_lue = 220,
    out_nue = 221,
    out_uue = 222,
    out_letters = 223,
    M12 = 225,
    M10 = 226,
    M11 = 228,
    M13 = 229,
    onset_pairs = 230,
    onset_triples = 231,
    coda_pairs = 232,
    coda_triples = 233,
    co_word_1 = 234,  // .. co_word_4 = 237
    re_word_1 = 238,  // .. re_word_6 = 243
};
}  // namespace lit

// Codes of the inp fields the text rules test.
constexpr int kCharUndefined = 0, kCharLetter = 1, kCharDigit = 2, kCharPunct = 3, kCharSymbol = 5;
constexpr int kLetterUndefined = 0, kLetterVowel = 1, kLetterConsonant = 2, kLetterGlide = 3;
constexpr int kCaseUndefined = 0, kCaseLower = 1, kCaseUpper = 2;

// ---- Structure helpers (no rule frame of their own)

inline SyncMark* at(RuleState* s, int k) { return pointerValue(s, k); }
// Stores mark m into pointer variable k, undoably.
inline void place(RuleState* s, int k, SyncMark* m)
{
    rtUndoFirst(s, pvar(s, k));
    pointerValue(s, k) = m;
}
inline bool isMandarin(RuleState* s) { return shortValue(s, tsv::language) == shortValue(s, tsv::language_mandarin); }

using tts::program::backOverMarks;
using tts::program::markOf;
using tts::program::overMarks;
using tts::program::tokenAfter;
using tts::program::tokenBefore;
// The nearest token before m in st, stepping back over sync marks; none at the stream's start.
TokenNode* tokenBeforeOverMarks(SyncMark* m, std::uint32_t st);
using tts::program::coincide;
using tts::program::MarkPoint;
// Value of field f of a token of stream st.
inline std::int32_t tokenField(std::uint32_t st, TokenNode* t, std::uint32_t f) { return fieldOf(st, t, f); }
void setTokenField(std::uint32_t st, TokenNode* t, std::uint32_t f, std::int32_t v);
// Field f of token variable k (a token of stream st), and setting it.
std::int32_t varField(RuleState* s, int k, std::uint32_t st, std::uint32_t f);
void setVarField(RuleState* s, int k, std::uint32_t st, std::uint32_t f, std::int32_t v);
// True when the token of st matches the one-token pool literal k.
bool matchesLiteral(std::uint32_t st, TokenNode* t, int k);
// True when an inp token follows input_begin (sync marks between allowed).
bool inpTokenAfterBegin(RuleState* s);
bool isEnglish(RuleState* s);

// ---- inp tokens around a position (sync marks skipped); none at the stream's end or start.
TokenNode* inpAfter(RuleState* s, SyncMark* m);
inline TokenNode* inpBefore(SyncMark* m) { return tokenBeforeOverMarks(m, kInp); }
// The position after the token at m, or before the token before m; none when there is no token.
SyncMark* afterInp(RuleState* s, SyncMark* m);
SyncMark* beforeInp(SyncMark* m);
// Fields of an inp token; -1 for none.
int charType(TokenNode* t);
int letterType(TokenNode* t);
int letCase(TokenNode* t);
int nameCode(TokenNode* t);
inline bool isLetter(TokenNode* t) { return charType(t) == kCharLetter; }
inline bool isDigit(TokenNode* t) { return charType(t) == kCharDigit; }
inline bool isPunct(TokenNode* t) { return charType(t) == kCharPunct; }
bool atInputEnd(RuleState* s, SyncMark* m);
// True when the full stop at p and its blank end a sentence before the capitalised word after them (the
// romanizer's blanks and word annotation read as the one blank), by text_literal_table's patterns.
bool sentenceOpensAfterStop(RuleState* s, SyncMark* p);
// True when the inp token after m is the one-token literal k / the separator.
bool litAt(RuleState* s, SyncMark* m, int k);
inline bool separatorAt(RuleState* s, SyncMark* m) { return litAt(s, m, lit::separator_literal); }
// True when the inp token after m is one of the one-token literals ks.
bool anyLitAt(RuleState* s, SyncMark* m, std::initializer_list<int> ks);
// True when the token is a tone digit (M31 to M35: 1, 2, 3, 4 and 0 for the neutral tone).
bool isToneDigit(TokenNode* t);
// True when the inp token before m is the one-token literal k.
bool litBefore(SyncMark* m, int k);
// The position after pool literal k when its tokens follow m; none otherwise (also for an unfilled entry).
SyncMark* matchLit(RuleState* s, SyncMark* m, int k);
// The position before pool literal k when its tokens (in text order) end at m; none otherwise.
SyncMark* matchLitBack(SyncMark* m, int k);
// True when the token's name is one of the codes of pool literal k (a set written as one literal).
bool inLitSet(TokenNode* t, int k);
// m moved forward over the longest run of tokens that `take` accepts.
template<typename Take> SyncMark* skipRun(RuleState* s, SyncMark* m, Take take)
{
    for (TokenNode* t = inpAfter(s, m); t && take(t); t = inpAfter(s, m)) m = tts::runtime::tokenNextMark(t);
    return m;
}
// True when the romanizer's group around m (from its word annotation) stands in English text: the word of
// the utterance before the group is English, or the group opens the utterance before an English word.
bool groupInEnglishText(RuleState* s, SyncMark* m);
// In English text, the romanizer's reading of a euro or yen sign before an amount's group ("`gXu.2_ou1yuan2
// `gXu.1_5") is taken out, and the sign (or the word "yen") is written after the amount, where the English
// amount rules read it ("five euros"); true when it rewrote the text at x.
bool currencyBeforeAnAmount(RuleState* s, TypedValue* x);
// The romanizer writes a number and the letters the text wrote right after it as two groups joined by one
// blank and the letters' word annotation ("`gXu.2_1 `gFu.2_st"). In English, an ordinal ending or a plural
// s so joined is written back onto the number's last digit ("1st `gFu.2_"), where the number rules read it
// (first, the nineties); true when it rewrote the text at x.
bool numberEndingAcrossJoin(RuleState* s, TypedValue* x);
// The romanizer writes the micro sign as a group of its own, joined by one blank and the letters' word
// annotation to the unit letters the text wrote right after it ("`gXu.2_µ `gFu.1_m"). In English text the sign
// is written back onto a unit letter so joined ("`gXu.2_ `gFu.1_µm"), where the letter words read the unit
// (micrometers); true when it rewrote the text at x.
bool microSignAcrossJoin(RuleState* s, TypedValue* x);
// Two English sentences joined without a blank, which the romanizer took for a dotted name: when the blank
// at b is followed by its dot word and a capitalized word, and a word in small letters ends before b, the
// text is rewritten as two sentences (the stop, two blanks, the word's own annotation); true when it was.
bool joinedSentenceStop(RuleState* s, TypedValue* b);
// In English text, the "://" after an address's scheme, before its name ("https://example.org"), is
// written as the words it is read with, "colon slash slash" (the colon ended the sentence and the slashes
// were not said); true when it rewrote the text at x.
bool schemeSeparator(RuleState* s, TypedValue* x);
// In English text, a proper fraction of small terms standing alone ("1/2 cup", "3/4 of it") is written as
// the words it is read with ("one half", "three fourths"), where it read "one slash two"; true when it
// rewrote the text at x.
bool loneDigitFraction(RuleState* s, TypedValue* x);
// True when the letters from a to b, as one string, are in word list k.
bool spanInWordList(RuleState* s, SyncMark* a, SyncMark* b, int k);
// An English run of letters that is spelled ("TV", "cc", "pm") is written as the names of its letters,
// each a word of its own ("tee vee"), so that it is said letter by letter; the mark at b stays after the last
// name. Letters are rewritten from the last, so the marks before the earlier ones stay where they are. A run
// said as a word without a vowel ("hmm"), or one with a token that is no letter, is left as it is.
void spellLetterNames(RuleState* s, SyncMark* a, SyncMark* b);
// True when the inp tokens from a to b are the name of an English letter as the letter rules write it ("pee").
bool letterNameAt(RuleState* s, SyncMark* a, SyncMark* b);

// The position a pointer argument holds (none for no argument), and storing one into it, undoably.
inline void store(RuleState* s, TypedValue* p, SyncMark* m)
{
    if (!p) return;
    rtUndoFirst(s, p);
    p->value.pointer = m;
}
// text_char_test at m: the input there begins with a word boundary.
bool boundaryAt(RuleState* s, SyncMark* m);

// Local pointer variables of a rule body, declared as roots of its frame so edits keep them valid.
template<int N> struct Locals {
    TypedValue v[N];
    explicit Locals(RuleState* s)
    {
        for (auto& x : v) {
            x = TypedValue{kTypePointer, 0, {}};
            rtDeclareLocal(s, &x);
        }
    }
    TypedValue* operator[](int i) { return &v[i]; }
};

// ---- Edits of the inp stream (each aborts the rule when the window cannot be prepared)
// Replaces the tokens between a and b by pool literal k (an insertion when a and b coincide).
void writeLit(RuleState* s, TypedValue* a, TypedValue* b, int k);
// Puts coded list k directly before p (a new mark, then the list's tokens); p stays after them.
void putListBefore(RuleState* s, TypedValue* p, int k);
// Puts coded list k directly after p (a new mark after p, then the list's tokens).
void putListAfter(RuleState* s, TypedValue* p, int k);
// A new inp mark directly after / before p, stored in `into`.
void newMarkAfter(RuleState* s, TypedValue* p, TypedValue* into);
void newMarkBefore(RuleState* s, TypedValue* p, TypedValue* into);
// Sets enumerated field f of every inp token between a and b to code.
void setInpField(RuleState* s, TypedValue* a, TypedValue* b, std::uint32_t f, int code);
// Deletes the inp tokens between a and b.
void deleteInp(RuleState* s, TypedValue* a, TypedValue* b);

}  // namespace tts::program::text

// ---- Procedures of the module that its own sources and tests call
int read_input_chars(RuleState* state);
int read_char_count(RuleState* state);
int read_break_test(RuleState* state, RulePtr position);
int sentence_pending_count(RuleState* state, RulePtr count);
int count_start_advance(RuleState* state);
int chars_since_position(RuleState* state, RulePtr position, RulePtr count);
int sentence_limit_check(RuleState* state, RulePtr count);
