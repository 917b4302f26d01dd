// What the Mandarin target rules read around the current phone and how they set targets: the phones on
// either side, literal and field tests, syllable and phrase boundaries, the voice, and the target setters
// with the rules' conventions (-1 hold, -2 no target; TL and AH with their set flags).
#pragma once

#include <cstdint>

#include "targets_rules.h"

namespace tts::program::timing {

// Short variables the Mandarin target rules share with the pitch rules (which keep them).
namespace zsv {
enum : int {
    phrase_base = 428,  // the phrase's pitch base (0.1 Hz); "a high voice" above 3000
    last_f1_target = 562,  // last_f1_target .. last_f3_target: 562 .. 564, cleared by pitch_phrase_range
    last_f2_target = 563,
    last_f3_target = 564,
    phrase_contour = sv::phrase_contour,
    phrase_final_syllable = sv::phrase_last_syllable,
};
}  // namespace zsv

// The syllable token the syllable pass holds for the Mandarin rules.
constexpr int kSyllableCell = tv::current_mandarin_syllable;

// "No target" and "hold" values of the formant conventions.
constexpr std::int32_t kNone = -2;
constexpr std::int32_t kHold = -1;

// The current phone and its neighbours, read once when a rule starts; tests on a missing phone fail.
struct ZhPhones {
    explicit ZhPhones(RuleState* state);

    RuleState* s;
    TokenNode* cur;
    TokenNode* p1;  // the previous phone
    TokenNode* p2;  // the one before it
    TokenNode* p3;
    TokenNode* n1;  // the next phone
    TokenNode* n2;  // the phone after the next
    TokenNode* n3;

    // The phone is zh_phone_n (a literal that names no phone matches nothing).
    static bool is(TokenNode* t, int n) { return isZhPhone(t, n); }
    static bool f(TokenNode* t, std::uint32_t fld, std::int32_t v) { return fieldIs(t, fld, v); }
    // Manner, place, class, backness shortcuts.
    static bool manner(TokenNode* t, std::int32_t v) { return f(t, field::phone::manner_of_artic, v); }
    static bool place(TokenNode* t, std::int32_t v) { return f(t, field::phone::place_of_artic, v); }
    static bool cls(TokenNode* t, std::int32_t v) { return f(t, field::phone::class_, v); }
    static bool back(TokenNode* t, std::int32_t v) { return f(t, field::phone::backness, v); }
    static bool son(TokenNode* t) { return f(t, field::phone::sonority, pc::son); }
    static bool voiced(TokenNode* t) { return f(t, field::phone::voicing, pc::voic); }
    static bool asp(TokenNode* t) { return f(t, field::phone::transition, pc::asp); }
    static bool stressZero(TokenNode* t) { return t && phoneField(t, field::phone::stress) == 0; }

    // Two phones read backward from the previous one: p1, p2 are zh_pair_n (first phone = previous).
    bool before2(int n) const { return isZhPair(p1, p2, n); }
    // The next two phones (in reading order) are zh_pair_n.
    bool after2(int n) const { return isZhPair(n1, n2, n); }
    bool before3(int n) const;
    bool after3(int n) const;

    // A syllable (intonation-phrase) boundary lies between the previous phone and the current one, or
    // between the current phone and the next.
    bool syllableInitial() const;
    bool syllableFinal() const;
    bool phraseFinal() const;
    bool wordFinal() const;
    // A syllable boundary lies just before (after) phone t.
    bool beginsSyllable(TokenNode* t) const;
    bool endsSyllable(TokenNode* t) const;
};

// Target variables.
inline void setS(RuleState* s, int k, std::int32_t v) { setShortValue(s, k, v); }
inline void addS(RuleState* s, int k, std::int32_t d) { setShortValue(s, k, S(s, k) + d); }
// Formant k's start and end values.
inline void fStart(RuleState* s, int k, std::int32_t v) { setShortValue(s, formantStart(k), v); }
inline void fEnd(RuleState* s, int k, std::int32_t v) { setShortValue(s, formantEnd(k), v); }
inline void fBoth(RuleState* s, int k, std::int32_t a, std::int32_t b)
{
    fStart(s, k, a);
    fEnd(s, k, b);
}
// Formant starts F1.. in order (0 leaves a formant as it is).
void fStarts(RuleState* s, std::int32_t f1, std::int32_t f2 = 0, std::int32_t f3 = 0, std::int32_t f4 = 0,
             std::int32_t f5 = 0);
// TL := tl_base + d and AH := ah_base + d, with their set flags.
void setTilt(RuleState* s, std::int32_t d);
void setAspiration(RuleState* s, std::int32_t d);

// The voice's vocal_tract and sample rate (through voice_setting).
inline std::int32_t vocalTract(RuleState* s) { return voice(s, field::klatt::vocal_tract); }
inline std::int32_t sampleRate(RuleState* s) { return voice(s, field::klatt::sr); }
// A high voice: phrase_base above 3000 or else the voice's Midline above 4000.
bool highVoice(RuleState* s);
// Field f of the syllable held in the syllable cell (0 when it holds none).
std::int32_t syllableCellField(RuleState* s, std::uint32_t f);
inline bool toneZero(RuleState* s) { return syllableCellField(s, field::syllable::tone) == 0; }
// target_time := phone_start_ms + segment_duration * 10 / 20.
void targetTimeMiddle(RuleState* s);

// ---- Mandarin formant-frequency rules (vowels) and their driver's corrections
void mandarin_formants_01(RuleState* s);
void mandarin_formants_02(RuleState* s);
void mandarin_formants_03(RuleState* s);
void mandarin_formants_04(RuleState* s);
void mandarin_formants_05(RuleState* s);
void mandarin_formants_06(RuleState* s);
void mandarin_formants_07(RuleState* s);
void mandarin_formants_08(RuleState* s);
void mandarin_formants_09(RuleState* s);
void mandarin_formants_10(RuleState* s);
void mandarin_formants_11(RuleState* s);
void mandarin_formants_12(RuleState* s);
void mandarin_formants_13(RuleState* s);
void mandarin_formants_14(RuleState* s);
void mandarin_formants_15(RuleState* s);
void mandarin_formants_16(RuleState* s);
void mandarin_formants_17(RuleState* s);
void mandarin_tilt_by_onset(RuleState* s);
void mandarin_tilt_before_nasal(RuleState* s);
void mandarin_aspiration_voice0(RuleState* s);
void mandarin_tilt_pairs_voice1(RuleState* s);

// ---- Mandarin segment rules (consonants and glides) and their shared sub-rules
void last_formant_targets(RuleState* s);
void formants_f2_1000_mandarin(RuleState* s);
void formants_f2_1400_mandarin(RuleState* s);
void formants_f2_1700_mandarin(RuleState* s);
void formants_f2_2100_mandarin(RuleState* s);
void formants_f2_1500_mandarin(RuleState* s);
// Rule n of the segment driver (18 .. 44); false when there is none of that number.
bool mandarin_segment_rule(RuleState* s, int n);

// ---- Source shape
void mandarin_av_steps_by_position(RuleState* s);
void mandarin_av_steps_tone0(RuleState* s);

}  // namespace tts::program::timing
