// Pronunciation rules: the program variables and pool literals they name, and the small structure helpers
// the module's sources share (token and mark navigation, literal matching, window writes).
//
// The helpers walk the multi-stream structure directly. A "run of marks" is the chain of consecutive sync
// marks of one stream at a point; a "confined" walk refuses to pass a mark through which the confining stream
// passes (the rules' active stream set), except on its first step when the rule allows a free first step.
#pragma once

#include <cstdint>

#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/stream_walk.h"
#include "tts/runtime/runtime.h"

namespace tts::program::pron {

// Pointer variables under the names the pronunciation rules use.
namespace ppv {
enum : int {
    word_start = pv::cur_word_start,  // pvar45: the current word of the word rules
    word_end = pv::cur_word_end,  // pvar46
    current_word_end = pv::word_end,  // pvar21: the mark after the word being timed
    pronounce_to = pv::pron_window_end,  // pvar95
    syllabified_end = pv::mandarin_window_start,  // pvar110: where Mandarin syllabification stopped
    structure_begin = pv::utterance_start,  // pvar1
    structure_end = pv::word_limit,  // pvar2
    null_pointer = pv::null_pointer,
    // The syllable loop of the Mandarin tone rules (the timing phase sets them again for each word).
    syllable_start = pv::syllable_start,
    syllable_end = pv::syllable_end,
    // The root morph whose syllables are being cut (no frame rule uses this number).
    morph_start = 7,
};
}  // namespace ppv

// Short variables.
namespace psv {
enum : int {
    language = sv::language,
    language_english = sv::language_english,
    language_mandarin = sv::language_mandarin,
    dialect = sv::dialect,
    dialect_english = sv::dialect_english,
    dialect_mandarin = sv::dialect_mandarin,
    // 1 while the word being pronounced is written in phonetic symbols (cleared by pronunciation_prelude).
    phonetic_word = sv::words_pronounced,
    // 1 while the word being handled is foreign (also the timing rules' per-word flag).
    foreign_word = sv::word_foreign,
    // Vowels of the English word (morphophonemic_boundary), read by the syllable and stress rules.
    vowel_count = 440,
    // Running syllable count of the current Mandarin intonation phrase. Kept apart from vowel_count, which
    // the English rules reset for a foreign word inside the phrase.
    phrase_syllable_count = 441,
    prefix_count = 310,  // set by the lexicon rules; cleared per word by pronounce_prelude_step
    mandarin_rewrite_seen = 442,  // set by the Mandarin digit rewrite of the text rules
};
}  // namespace psv

// Pool entries of the pronunciation literals.
namespace lit {
constexpr int kInputBase = 308;  // i1 .. i34 are L309 .. L342
constexpr int kPhoneBase = 342;  // p1 .. p45 are L343 .. L387
constexpr int kMorphoBase = 387;  // m1 .. m26 are L388 .. L413
constexpr int kDigitBase = 47;  // d0 .. d9: the digit literals D0 .. D9 of the frame
enum : int {
    particle_3 = 414,  // three-letter tone-0 particle (contour 35)
    particle_2 = 415,  // two-letter tone-0 particle (contour 203)
    question_phones_1 = 416,  // two-phone question particles (contour 1 at the end of a question)
    question_phones_2 = 417,
    conjunction_5 = 418,  // conjunctions that keep their stress
    next_word_5 = 419,  // the beginning of a following word ...
    syllable_final_5 = 420,  // ... before which syllables ending so get the name 3
    syllable_final_8 = 421,  // syllables of a rewritten number that lose their stress
    one_morph = 422,  // one root morph written over a Mandarin word
    foreign_rewrite_12 = 423,  // the Mandarin letters of the one foreign word of keyed table 26
    ending_2 = 424,  // morph endings after which a final y phone changes (two, three and four letters)
    ending_3 = 425,
    ending_4 = 426,
    marker_phone = 427,  // the phone folded into the after field of the vowel that follows it
};
inline int i(int k) { return kInputBase + k; }
inline int p(int k) { return kPhoneBase + k; }
inline int m(int k) { return kMorphoBase + k; }
inline int d(int k) { return kDigitBase + k; }
}  // namespace lit

constexpr int kForeignTable = 26;  // keyed table of the foreign word read as Mandarin
constexpr int kToneLastList = 514;  // word list of two-syllable words with a fixed contour pair

// ---- Structure helpers

using tts::program::fieldOf;
void setField(std::uint32_t st, TokenNode* t, std::uint32_t f, std::int32_t v);
inline std::int32_t nameOf(std::uint32_t st, TokenNode* t) { return fieldOf(st, t, field::name); }
// The code of a value name of an enumerated field, or -1 when the field has no such name.
std::int32_t valueCode(const char* stream, const char* field, const char* name);

using tts::program::tokenAfter;
using tts::program::tokenBefore;
// m moved forward over the consecutive sync marks of st, node by node; m itself when st does not pass it.
SyncMark* overMarks(SyncMark* m, std::uint32_t st);
using tts::program::backOverMarks;
// The next token of st after m over sync marks, or none.
TokenNode* nextToken(SyncMark* m, std::uint32_t st);
TokenNode* prevToken(SyncMark* m, std::uint32_t st);
using tts::program::samePoint;
// True when stream `boundary` passes a mark of the run of consecutive st marks at m.
// The mark of that run through which `boundary` passes, or none.
SyncMark* markAt(SyncMark* m, std::uint32_t st, std::uint32_t boundary);
inline bool boundaryAt(SyncMark* m, std::uint32_t st, std::uint32_t boundary)
{
    return markAt(m, st, boundary) != nullptr;
}
// The mark after the token `t` of st.
inline SyncMark* after(TokenNode* t) { return tts::runtime::tokenNextMark(t); }
inline SyncMark* before(TokenNode* t) { return tts::runtime::tokenPrevMark(t); }

// A walk over the tokens of one stream in one direction, optionally confined: a step that would pass a mark
// through which `confine` passes is refused (the first step too when `heldFirst`).
struct Walk {
    SyncMark* at;
    std::uint32_t stream;
    bool forward = true;
    int confine = -1;
    bool heldFirst = false;
    bool first = true;
    // The next token (moving past it), or none.
    TokenNode* step();
};

// The letter an inp letter code names (a e i o u, then the consonants b .. z), 0 for any other code.
char inpLetter(std::int32_t code);
// Whether the next inp tokens of the walk spell `text` in walking order; the walk is left after the last.
bool walkSpells(Walk& walk, const char* text);

// Matches pool literal k (its codes against the names of the next tokens, nearest first) from m; on a match
// returns true and, when `end` is given, stores the mark after the last token matched.
bool matchLiteral(Walk walk, int k, SyncMark** end = nullptr);
inline bool literalAfter(SyncMark* m, std::uint32_t st, int k, SyncMark** end = nullptr, int confine = -1,
                         bool held = false)
{
    return matchLiteral(Walk{m, st, true, confine, held}, k, end);
}
inline bool literalBefore(SyncMark* m, std::uint32_t st, int k, SyncMark** end = nullptr, int confine = -1,
                          bool held = false)
{
    return matchLiteral(Walk{m, st, false, confine, held}, k, end);
}
bool isLiteral(TokenNode* t, std::uint32_t st, int k);

// Window writes between two marks: 0 done, 94 when the window cannot be prepared or the literal is empty.
int writeLiteral(RuleState* s, std::uint32_t st, SyncMark* a, SyncMark* b, int k);
int setShortField(RuleState* s, std::uint32_t st, std::uint32_t f, SyncMark* a, SyncMark* b, std::int16_t v);
int setEnumField(RuleState* s, std::uint32_t st, std::uint32_t f, SyncMark* a, SyncMark* b, std::uint32_t code);
// Puts one token of st named `name` with the given tone over a..b (syllables).
int putSyllable(RuleState* s, SyncMark* a, SyncMark* b, std::int16_t name, std::int16_t tone);
// Makes st pass (stop passing) the mark m.
int addStream(RuleState* s, std::uint32_t st, SyncMark* m);
int removeStream(RuleState* s, std::uint32_t st, SyncMark* m);

inline TypedValue pointerValueOf(SyncMark* m)
{
    TypedValue v{kTypePointer, 0, {}};
    v.value.pointer = m;
    return v;
}
inline TypedValue shortValueOf(std::int16_t x) { return TypedValue{kTypeShort, x, {}}; }
using tts::program::markOf;
// Declares a pointer local of the running procedure (a root the runtime keeps up to date), keeping its value.
inline void declareLocal(RuleState* s, TypedValue* v)
{
    SyncMark* m = v->value.pointer;
    rtDeclareLocal(s, v);
    v->value.pointer = m;
}
inline std::int16_t getShortVar(RuleState* s, int k) { return shortValue(s, k); }
// A plain store (no undo record).
inline void setShortVar(RuleState* s, int k, std::int16_t v) { shortValue(s, k) = v; }
inline bool inLanguage(RuleState* s, int constant) { return getShortVar(s, psv::language) == getShortVar(s, constant); }
// language and dialect := the English (Mandarin) constants, as plain stores.
void switchLanguage(RuleState* s, bool english);

}  // namespace tts::program::pron

// Procedures of this module that no other module runs.
int mandarin_pronounce(RuleState* state, RulePtr start, RulePtr end);
int mandarin_syllable_name(RuleState* state, RulePtr start, RulePtr end);
int phone_after_fold(RuleState* state, RulePtr start, RulePtr end);
int pronounce_phone_fixes(RuleState* state, RulePtr start, RulePtr end);
int pinyin_to_phones(RuleState* state, RulePtr start, RulePtr end);
int mandarin_phone_voicing(RuleState* state, RulePtr start, RulePtr end);
int mandarin_word_tones(RuleState* state, RulePtr start, RulePtr end);
int mandarin_tone_rules(RuleState* state, RulePtr start, RulePtr end);
int mandarin_tone_last(RuleState* state, RulePtr start, RulePtr end);
// The English letter-to-sound driver over a word (letter_rules.h has its letter rules).
int letter_to_sound(RuleState* state, RulePtr start, RulePtr end);
