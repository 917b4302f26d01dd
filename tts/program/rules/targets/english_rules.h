// What the English target rules read around the current phone and the procedures they share: the phones on
// either side with their literal, name and field tests, the boundaries of the word, syllable, morph and
// intonation-phrase streams around them, and the English formant, segment and sub-rule procedures.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "mandarin_rules.h"

namespace tts::program::timing {

// Short and pointer variables the English target rules share with the frame's syllable pass and the pitch
// rules (which keep them).
namespace esv {
enum : int {
    weak_syllable = sv::syllable_unnamed,  // 1: the syllable's name is 0 or the word's stress level below 0
    syllable_name = sv::syllable_name_value,
    phrase_step_flag = sv::phrase_initial,
    phrase_contour = sv::phrase_contour,
};
}  // namespace esv
namespace epv {
enum : int {
    current_phrase_mark = pv::phrase_start_copy,
    phrase_end = pv::phrase_end,
};
}  // namespace epv

// Syllable name values the rules compare with: syl_value_b, that of a stressed syllable (as the pitch
// rules have it), and syl_value_a, that of a syllable with secondary stress.
constexpr std::int32_t kSylValueA = 2;
constexpr std::int32_t kSylValueB = 1;

// The current phone and its neighbours, read once when a rule starts; a test on a missing phone fails.
struct EnPhones {
    explicit EnPhones(RuleState* state);

    RuleState* s;
    TokenNode* cur;
    TokenNode* p1;  // prev
    TokenNode* p2;  // prev2
    TokenNode* n1;  // next
    TokenNode* n2;  // next2

    static bool is(TokenNode* t, int n) { return isEnPhone(t, n); }
    // The phone is one of the en_phone literals given.
    static bool anyOf(TokenNode* t, std::initializer_list<int> literals)
    {
        for (int n : literals)
            if (isEnPhone(t, n)) return true;
        return false;
    }
    static bool named(TokenNode* t, const char* name) { return isNamed(t, name); }
    static bool f(TokenNode* t, std::uint32_t fld, std::int32_t v) { return fieldIs(t, fld, v); }
    static bool place(TokenNode* t, std::int32_t v) { return f(t, field::phone::place_of_artic, v); }
    static bool manner(TokenNode* t, std::int32_t v) { return f(t, field::phone::manner_of_artic, v); }
    static bool cls(TokenNode* t, std::int32_t v) { return f(t, field::phone::class_, v); }
    static bool backness(TokenNode* t, std::int32_t v) { return f(t, field::phone::backness, v); }
    static bool vow(TokenNode* t) { return cls(t, pc::vow); }
    static bool con(TokenNode* t) { return cls(t, pc::con); }
    static bool glide(TokenNode* t) { return cls(t, pc::glide); }
    static bool front(TokenNode* t) { return backness(t, pc::front); }
    static bool back(TokenNode* t) { return backness(t, pc::back); }
    static bool cent(TokenNode* t) { return backness(t, pc::cent); }
    static bool lab(TokenNode* t) { return place(t, pc::lab); }
    static bool alv(TokenNode* t) { return place(t, pc::alv); }
    static bool intd(TokenNode* t) { return place(t, pc::intd); }
    static bool pal(TokenNode* t) { return place(t, pc::pal); }
    static bool vel(TokenNode* t) { return place(t, pc::vel); }
    static bool high(TokenNode* t) { return place(t, pc::high); }
    static bool low(TokenNode* t) { return place(t, pc::low); }
    static bool nas(TokenNode* t) { return manner(t, pc::nas); }
    static bool stop(TokenNode* t) { return manner(t, pc::stop); }
    static bool fric(TokenNode* t) { return manner(t, pc::fric); }
    static bool liq(TokenNode* t) { return manner(t, pc::liq); }
    static bool glid(TokenNode* t) { return manner(t, pc::glid); }
    static bool tense(TokenNode* t) { return manner(t, pc::tense); }
    static bool son(TokenNode* t) { return f(t, field::phone::sonority, pc::son); }
    static bool voic(TokenNode* t) { return f(t, field::phone::voicing, pc::voic); }
    static bool asp(TokenNode* t) { return f(t, field::phone::transition, pc::asp); }
    static bool tvoic(TokenNode* t) { return f(t, field::phone::transition, pc::tvoic); }
    static bool afterH(TokenNode* t) { return f(t, field::phone::after, pc::after_h); }
    static bool stress(TokenNode* t, std::int32_t n) { return t && phoneField(t, field::phone::stress) == n; }
    static bool pause(TokenNode* t) { return named(t, "#"); }
    static bool reduced(TokenNode* t) { return named(t, "x") || named(t, "X"); }

    // A boundary of stream st between prev and cur (before) or between cur and next (after).
    bool before(std::uint32_t st) const { return streamInClusterBackward(at(s, tpv::phone_start), st); }
    bool after(std::uint32_t st) const { return streamInClusterForward(at(s, tpv::phone_end), st); }
    // A boundary of stream st just after phone t (between t and the phone after it).
    static bool endsAt(TokenNode* t, std::uint32_t st) { return t && streamInClusterForward(tokenNextMark(t), st); }
};

// Formant k's start and end values.
inline std::int32_t fS(RuleState* s, int k) { return S(s, formantStart(k)); }
inline std::int32_t fE(RuleState* s, int k) { return S(s, formantEnd(k)); }
inline void addStart(RuleState* s, int k, std::int32_t d) { addS(s, formantStart(k), d); }
inline void addEnd(RuleState* s, int k, std::int32_t d) { addS(s, formantEnd(k), d); }
// The variables of A1F .. A5F of the frication set and of the burst set (k 1 .. 5).
constexpr int fricationAmp(int k) { return tsv::a1f_target + k - 1; }
constexpr int burstAmp(int k) { return tsv::burst_a1f + k - 1; }
// F1 .. F3 start and end values in one call.
void fTargets(RuleState* s, std::int32_t f1s, std::int32_t f1e, std::int32_t f2s, std::int32_t f2e, std::int32_t f3s,
              std::int32_t f3e);
// Both values of formant k become their average (truncated) when both are above `above`.
void fAverage(RuleState* s, int k, std::int32_t above = 0);

// ---- English formant-frequency rules (nucleus phones)
void english_formants_01(RuleState* s);
void english_formants_02(RuleState* s);
void english_formants_03(RuleState* s);
void english_formants_04(RuleState* s);
void english_formants_05(RuleState* s);
void english_formants_06(RuleState* s);
void english_formants_07(RuleState* s);
void english_formants_08(RuleState* s);
void english_formants_09(RuleState* s);
void english_formants_10(RuleState* s);
void english_formants_11(RuleState* s);
void english_formants_12(RuleState* s);
void english_formants_13(RuleState* s);
void english_formants_14(RuleState* s);
void english_formants_15(RuleState* s);
void english_formants_16(RuleState* s);
void english_formants_17(RuleState* s);
void english_formants_18(RuleState* s);
void english_formants_19(RuleState* s);
void english_formants_20(RuleState* s);
void av_steps_by_position(RuleState* s);

// ---- English shared formant sub-rules
void formants_f2_1000(RuleState* s);
void formants_f2_1500(RuleState* s);
void formants_f2_1450(RuleState* s);
void formants_f2_1700(RuleState* s);
void formants_f2_1650(RuleState* s);
void formants_low_f3(RuleState* s);
void formants_low_f2_high_f3(RuleState* s);
void formants_low_f1_f2(RuleState* s);
void formants_high_f2(RuleState* s);
void breathy_voice_targets(RuleState* s);

// ---- English segment rules: rule n (1 .. 23) of the segment driver; false when there is none of that number.
bool english_segment_rule(RuleState* s, int n);

}  // namespace tts::program::timing
