// The phones and boundaries around the transition slot after the current phone, as the transition rules
// name them: P (the current phone, just before phone_end), P− (before P), N (just after phone_end; N2 the
// same phone read after transition_end), N+ (after N), and the syllable and word boundaries near them.
#pragma once

#include "tts/program/phone_context.h"
#include "tts/program/timing_variables.h"
#include "tts/runtime/token_structure.h"

namespace tts::program::timing {

struct SlotContext {
    RuleState* s;
    TokenNode* P;
    TokenNode* Pm;  // P−
    TokenNode* N;
    TokenNode* N2;
    TokenNode* Np;  // N+
    SyncMark* phoneStart;
    SyncMark* phoneEnd;
    SyncMark* transitionEnd;

    explicit SlotContext(RuleState* state);

    // Field tests; false when the phone does not exist.
    static bool is(TokenNode* t, std::uint32_t f, std::int32_t v) { return fieldIs(t, f, v); }
    static bool vowel(TokenNode* t) { return is(t, field::phone::class_, pc::vow); }
    static bool cons(TokenNode* t) { return is(t, field::phone::class_, pc::con); }
    static bool manner(TokenNode* t, std::int32_t v) { return is(t, field::phone::manner_of_artic, v); }
    static bool place(TokenNode* t, std::int32_t v) { return is(t, field::phone::place_of_artic, v); }
    static bool backness(TokenNode* t, std::int32_t v) { return is(t, field::phone::backness, v); }
    static bool voiced(TokenNode* t) { return is(t, field::phone::voicing, pc::voic); }
    static bool sonorant(TokenNode* t) { return is(t, field::phone::sonority, pc::son); }
    static bool tense(TokenNode* t) { return manner(t, pc::tense); }
    static bool aspirated(TokenNode* t) { return is(t, field::phone::transition, pc::asp); }
    static std::int32_t stress(TokenNode* t) { return t ? phoneField(t, field::phone::stress) : -1; }
    static bool en(TokenNode* t, int n) { return isEnPhone(t, n); }
    static bool zh(TokenNode* t, int n) { return isZhPhone(t, n); }
    static bool named(TokenNode* t, const char* name) { return isNamed(t, name); }
    // Alveolar and not the flap "F" (the vowel rules' "N2 alveolar and not named F").
    static bool alveolarNotFlap(TokenNode* t) { return place(t, pc::alv) && !named(t, "F"); }

    // Boundaries of stream st over the coinciding positions at a mark.
    bool sylEnd() const { return streamInClusterForward(phoneEnd, kSyllable); }
    bool sylEndBack() const { return streamInClusterBackward(phoneEnd, kSyllable); }
    bool sylSlot() const { return streamInClusterForward(transitionEnd, kSyllable); }
    bool sylAfter(TokenNode* t) const { return t && streamInClusterForward(tts::runtime::tokenNextMark(t), kSyllable); }
    bool sylBefore(TokenNode* t) const
    {
        return t && streamInClusterBackward(tts::runtime::tokenPrevMark(t), kSyllable);
    }
    bool sylStartBack() const { return streamInClusterBackward(phoneStart, kSyllable); }
    bool wordEnd() const { return streamInClusterForward(phoneEnd, kWord); }
    bool wordSlot() const { return streamInClusterForward(transitionEnd, kWord); }
    bool wordStartBack() const { return streamInClusterBackward(phoneStart, kWord); }
    bool syllableAtPhoneEnd() const { return phoneEnd && tts::runtime::markPasses(phoneEnd, kSyllable); }
};

// transition_stress_levels: 80, 75 or 50 from the stress of the phone after `right` and of its word.
std::int16_t transition_stress_levels(RuleState* s, SyncMark* left, SyncMark* right);

// transition_finish: the slot after a pause phone, one millisecond.
constexpr std::int16_t transition_finish() { return 1; }

// The class rules: the slot duration after the current phone.
std::int16_t transition_vowel_english(const SlotContext& c);
std::int16_t transition_nasal_english(const SlotContext& c);
std::int16_t transition_fricative_english(const SlotContext& c);
std::int16_t transition_stop_english(const SlotContext& c);
std::int16_t transition_sonorant_english(const SlotContext& c);
std::int16_t transition_vowel_mandarin(const SlotContext& c);
std::int16_t transition_sonorant_mandarin(const SlotContext& c);
std::int16_t transition_nasal_mandarin(const SlotContext& c);
std::int16_t transition_stop_mandarin(const SlotContext& c);
std::int16_t transition_fricative_mandarin(const SlotContext& c);

}  // namespace tts::program::timing
