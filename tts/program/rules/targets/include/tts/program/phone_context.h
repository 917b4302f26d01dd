// What the timing and target rules read around a phone: positions over the sync marks of a stream, the phone
// tokens on either side, their fields, the one- and two-phone literals, and times on the Ms time base.
#pragma once

#include <cstdint>

#include "tts/program/program_state.h"
#include "tts/program/stream_walk.h"
#include "tts/runtime/runtime.h"

namespace tts::program::timing {

// Value codes of the phone fields the rules test (value_names.txt).
namespace pc {
enum : std::int32_t { vow = 1, con = 2, glide = 3 };  // class
enum : std::int32_t { voic = 0, unvoiced = 1 };  // voicing (~voic)
enum : std::int32_t { son = 0, nonson = 1 };  // sonority (~son)
enum : std::int32_t { stop = 1, fric, affr, liq, nas, glid, tense, red, AP, VC };  // manner_of_artic
enum : std::int32_t { lab = 1, intd, alv, dent, retro, pal, vel, high, mid, low };  // place_of_artic
enum : std::int32_t { front = 1, cent, back };  // backness
enum : std::int32_t { diph = 1 };  // diphthong
enum : std::int32_t { rounded = 1, unrounded = 2 };  // rounding
enum : std::int32_t { asp = 1, tvoic, glott };  // transition
enum : std::int32_t { after_h = 1, after_glot = 2 };  // after
constexpr std::int32_t pause_name = 96;  // "#"
}  // namespace pc

// ---- Program variables
inline SyncMark* at(RuleState* s, int k) { return pointerValue(s, k); }
// Sets pointer variable k (saving it for undo when a label is pending).
void place(RuleState* s, int k, SyncMark* m);
inline std::int16_t shortOf(RuleState* s, int k) { return shortValue(s, k); }
// Stores v as a signed 16-bit value.
void setShortValue(RuleState* s, int k, std::int32_t v);
inline std::int32_t longOf(RuleState* s, int k) { return longValue(s, k); }
void setLongValue(RuleState* s, int k, std::int32_t v);
// Field f of the token of stream st held in token variable k (0 when it holds no token of st).
std::int32_t cellField(RuleState* s, int k, std::uint32_t st, std::uint32_t f);
// Field f of the klatt token held in token variable k (0 when it holds no klatt token).
inline std::int32_t voiceField(RuleState* s, int k, std::uint32_t f) { return cellField(s, k, kKlatt, f); }
void setVoiceField(RuleState* s, int k, std::uint32_t f, std::int16_t v);
bool languageIs(RuleState* s, int constant);

// ---- Positions and tokens on one stream
using tts::program::backOverMarks;
using tts::program::overMarks;
using tts::program::tokenAfter;
using tts::program::tokenBefore;
// The next mark of st after m with no token between (none when a token or the end follows).
SyncMark* nextMarkInCluster(SyncMark* m, std::uint32_t st);
SyncMark* prevMarkInCluster(SyncMark* m, std::uint32_t st);
// The first token of st after (before) m, over any sync marks.
TokenNode* nextToken(RuleState* s, SyncMark* m, std::uint32_t st);
TokenNode* prevToken(SyncMark* m, std::uint32_t st);
// Whether target lies in the cluster of phone marks at m, forward (m included) or backward.
bool inClusterForward(SyncMark* m, SyncMark* target);
bool inClusterBackward(SyncMark* m, SyncMark* target);
// Whether stream st passes through a mark of the phone cluster at m, looking forward (backward), m included.
bool streamInClusterForward(SyncMark* m, std::uint32_t st);
bool streamInClusterBackward(SyncMark* m, std::uint32_t st);
using tts::program::coincide;

// ---- Phones
inline std::int32_t tokenField(std::uint32_t st, TokenNode* t, std::uint32_t f) { return fieldOf(st, t, f); }
void setTokenField(std::uint32_t st, TokenNode* t, std::uint32_t f, std::int32_t v);
inline std::int32_t phoneField(TokenNode* t, std::uint32_t f) { return t ? tokenField(kPhone, t, f) : -1; }
inline std::int32_t phoneName(TokenNode* t) { return phoneField(t, field::name); }
inline TokenNode* phoneAfter(RuleState* s, SyncMark* m) { return nextToken(s, m, kPhone); }
inline TokenNode* phoneBefore(SyncMark* m) { return prevToken(m, kPhone); }
// The phone after t, or before it (none at the stream's ends).
TokenNode* phoneNext(RuleState* s, TokenNode* t);
TokenNode* phonePrev(TokenNode* t);
bool isPause(TokenNode* t);
// The phone's name is the value name given ("y", "_y", "#" ...).
bool isNamed(TokenNode* t, const char* name);
// Field f of t has the value code v (false when there is no phone).
inline bool fieldIs(TokenNode* t, std::uint32_t f, std::int32_t v) { return t && phoneField(t, f) == v; }

// One- and two-phone literals of the rule program, by their labels' numbers (en_phone_01 is enPhone(1)).
// A literal that names no phone of the inventory matches nothing.
bool isEnPhone(TokenNode* t, int n);
bool isZhPhone(TokenNode* t, int n);
// The two phones a, b (in reading order) match zh_pair_n.
bool isZhPair(TokenNode* a, TokenNode* b, int n);
// The three phones a, b, c (in the order the rule reads them) match zh_triple_n.
bool isZhTriple(TokenNode* a, TokenNode* b, TokenNode* c, int n);
// The two phones a, b match en_pair_n in the order the literal is stored (a is compared with its first phone).
bool isEnPair(TokenNode* a, TokenNode* b, int n);
// The phone code of a one-phone literal, or 0 when it names none.
std::uint8_t enPhoneCode(int n);
std::uint8_t zhPhoneCode(int n);

// ---- Window
// The window's pointers on marks a and b.
void setWindow(RuleState* s, SyncMark* a, SyncMark* b);
// A coded list of its item-type byte alone: putting it only makes a new empty position.
extern const std::uint8_t kEmptyCodedList[1];

// ---- Time base
// The sum of the Ms values from a to b (negative when b lies before a; 0 when the two cannot be compared).
std::int32_t msSum(RuleState* s, SyncMark* a, SyncMark* b);
// The same as a signed 16-bit value.
std::int16_t msSum16(RuleState* s, SyncMark* a, SyncMark* b);
// Replaces the Ms tokens from a to b by one token of value v. False when the window cannot be prepared; a
// token that cannot be made aborts the rule.
bool putMs(RuleState* s, SyncMark* a, SyncMark* b, std::int32_t v);
// Rescales the Ms tokens from a to b so that their sum approaches target (rtStretchWindow).
bool stretchMs(RuleState* s, SyncMark* a, SyncMark* b, std::int32_t target);
// A sync mark of Ms d milliseconds after m (a token spanning that time is split); none when it cannot be
// made (beyond the stream's ends).
SyncMark* msMarkAfter(RuleState* s, SyncMark* m, std::int32_t d);

}  // namespace tts::program::timing
