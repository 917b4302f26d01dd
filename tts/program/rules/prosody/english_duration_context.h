// What the English duration rules read around the phone being timed and the syllable nucleus: the phones on
// either side, their features, the boundaries at a position, the phone literals and the nucleus ratios.
#pragma once

#include <cstdint>

#include "pitch_rules.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/token_structure.h"

namespace tts::program::timing::endur {

namespace pf = field::phone;
using tts::runtime::tokenNextMark;
using tts::runtime::tokenPrevMark;

// Short variables the frame keeps for the English duration rules (aliases of its numbered variables).
namespace esv {
enum : int {
    lengthened_word = sv::marker_follows,  // svar1: the pause phone follows the word
    last_syllable = sv::word_last_syllable,  // svar8
    syllable_name = sv::syllable_name_value,  // svar13
    weak_syllable = sv::syllable_unnamed,  // svar16
};
}  // namespace esv

// word_lit_a: the four letters of "that", whose weak form /ðət/ keeps a fixed 85 ms reduced vowel (the ratios of
// a weak word would otherwise leave it too short to be heard).
constexpr char kWordLitA[] = "that";

// ---- Phone features (false, or -1, when there is no phone)
inline std::int32_t manner(TokenNode* t) { return t ? phoneField(t, pf::manner_of_artic) : -1; }
inline std::int32_t placeOf(TokenNode* t) { return t ? phoneField(t, pf::place_of_artic) : -1; }
inline std::int32_t stressOf(TokenNode* t) { return t ? phoneField(t, pf::stress) : -1; }
inline bool isStop(TokenNode* t) { return manner(t) == pc::stop; }
inline bool isFricative(TokenNode* t) { return manner(t) == pc::fric; }
inline bool isNasal(TokenNode* t) { return manner(t) == pc::nas; }
inline bool isLiquid(TokenNode* t) { return manner(t) == pc::liq; }
inline bool isGlideManner(TokenNode* t) { return manner(t) == pc::glid; }
inline bool isTense(TokenNode* t) { return manner(t) == pc::tense; }
inline bool isVowel(TokenNode* t) { return fieldIs(t, pf::class_, pc::vow); }
inline bool isConsonant(TokenNode* t) { return fieldIs(t, pf::class_, pc::con); }
inline bool isGlideClass(TokenNode* t) { return fieldIs(t, pf::class_, pc::glide); }
inline bool isVoiced(TokenNode* t) { return fieldIs(t, pf::voicing, pc::voic); }
inline bool isSonorant(TokenNode* t) { return fieldIs(t, pf::sonority, pc::son); }
inline bool isHigh(TokenNode* t) { return placeOf(t) == pc::high; }
inline bool isMid(TokenNode* t) { return placeOf(t) == pc::mid; }
inline bool isLow(TokenNode* t) { return placeOf(t) == pc::low; }
// A consonant whose sonority is not son.
inline bool isObstruent(TokenNode* t) { return isConsonant(t) && !isSonorant(t); }
inline bool isEn(TokenNode* t, int n) { return isEnPhone(t, n); }
inline bool named(TokenNode* t, const char* name) { return isNamed(t, name); }

// ---- Boundaries: a position of stream st among the positions coinciding at m.
inline bool boundary(SyncMark* m, std::uint32_t st) { return boundaryAt(m, st); }
// The same point of the phone stream (the same mark, or marks with no phone between).
inline bool samePhonePoint(RuleState* s, SyncMark* a, SyncMark* b) { return a && b && coincide(s, a, b, kPhone); }

// ---- Nucleus
// The vowel (the phone after nucleus_start), the last phone (before nucleus_end), the next phone (after it).
inline TokenNode* nucleusVowel(RuleState* s) { return phoneAfter(s, at(s, tpv::nucleus_start)); }
inline TokenNode* nucleusLast(RuleState* s) { return phoneBefore(at(s, tpv::nucleus_end)); }
inline TokenNode* nucleusNext(RuleState* s) { return phoneAfter(s, at(s, tpv::nucleus_end)); }
// The number of phones from nucleus_start to nucleus_end (0 when the two are not in that order within a few
// phones).
int nucleusPhones(RuleState* s);
// nucleus_duration := nucleus_duration × n / d, multiplication first, truncating.
void ratio(RuleState* s, std::int32_t n, std::int32_t d);

// ---- The phone being timed (between phone_start and phone_end) and its neighbours
struct Around {
    TokenNode* phone;
    TokenNode* before;
    TokenNode* before2;
    TokenNode* after;
    TokenNode* after2;
    SyncMark* start;  // phone_start
    SyncMark* end;  // phone_end
};
Around around(RuleState* s);
// The phone is the first after the phrase lead position.
bool phraseInitial(RuleState* s, const Around& a);

// The segment rules of the 23 dispatch phones (1..23).
void segmentRuleEnglish(RuleState* s, int rule);
// The dispatch: the rule number (1..23) of the phone's literal, 0 when it matches none.
int segmentRuleOfEnglish(TokenNode* phone);

// The nucleus rules of the scaling driver.
void nucleus_base_english(RuleState* s);
bool nucleus_scaling_plain_english(RuleState* s);
bool nucleus_scaling_lengthened_english(RuleState* s);
void nucleus_adjust_english(RuleState* s);

}  // namespace tts::program::timing::endur
