// Phone transitions: the transition slot after every phone of a syllable (an empty phone position with one
// Ms token), the phone's transition mark (asp or tvoic), and the lead slot before the first phone of the
// analysed text.
#include "tts/program/rule_authoring.h"
#include "prosody_rules.h"
#include "transition_context.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/window_edit.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::runtime;

namespace tts::program::timing {

namespace {

using C = SlotContext;
namespace pf = field::phone;

// Does nothing when no phone ends at phone_end, so the rules below may return through it without
// testing P.
void setTransition(const C& c, std::int32_t value)
{
    if (c.P) setTokenField(kPhone, c.P, pf::transition, value);
}

// A plain return keeps the mark the phone already has, it does not clear it. The first test that
// holds decides, and tvoic is what remains.
void transition_set_english(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    if (C::is(N, pf::after, pc::after_h)) return;
    if (!streamInClusterForward(c.phoneEnd, kIntonPhr) && C::is(N, pf::after, pc::after_glot)) return;
    // Has to precede the test that returns for phone 23 on either side. So "t" before a pause
    // becomes asp, while the voiced "d" falls through to that return and keeps its mark.
    if (C::en(N, 23) && P && !C::voiced(P) && C::manner(P, pc::stop)) return setTransition(c, pc::asp);
    if (P && N && !C::voiced(P) && !C::voiced(N)) return;
    if (C::en(P, 23) || C::en(N, 23)) return;
    const auto closure = [](TokenNode* t) {
        return C::manner(t, pc::nas) || C::manner(t, pc::stop) || C::manner(t, pc::fric);
    };
    // Field tests are false for a missing phone, so at the edge of the text this never holds.
    if (closure(P) && closure(N)) return;
    const bool pOrT = C::en(P, 24) || C::en(P, 22);
    TokenNode* before = c.Pm;
    // The syllable start may lie before P or, when phone 33 precedes P, before that phone, so P in
    // such a cluster still counts as part of the onset.
    const bool boundaryBefore = c.sylBefore(P) || (C::en(before, 33) && c.sylBefore(before));
    if (pOrT && boundaryBefore && (C::en(N, 18) || C::en(N, 17))) return setTransition(c, pc::asp);
    if ((pOrT || C::en(P, 25)) && c.sylBefore(P)) return setTransition(c, pc::asp);
    if (C::en(P, 25) && c.sylEnd() && (C::en(N, 18) || C::en(N, 15))) return setTransition(c, pc::asp);
    if (C::en(P, 27) && !c.sylEnd() && C::en(N, 18)) return setTransition(c, pc::asp);
    setTransition(c, pc::tvoic);
}

// As in the English rule, a plain return keeps the mark: "_p" before "_a" stays at 0, "_a" before
// "_n" becomes tvoic.
void transition_set_mandarin(const C& c)
{
    TokenNode* P = c.P;
    TokenNode* N = c.N;
    if (N && phoneField(N, pf::after) != 0) return;
    if (C::en(P, 23) || C::en(N, 23)) return;
    if (C::zh(P, 32)) return;
    // Reads the mark of the phone before, which is settled because the phase works from left to
    // right.
    if (C::aspirated(c.Pm) && C::manner(c.Pm, pc::stop) && C::manner(P, pc::fric)) return setTransition(c, pc::asp);
    for (int n : {18, 20, 40, 22, 42})
        if (C::zh(P, n)) return;
    setTransition(c, pc::tvoic);
}

// A null x is allowed: the caller then gets only the transition mark. The value is narrowed to 16
// bits.
void writeX(RuleState* s, RulePtr x, std::int32_t v)
{
    if (x) rtStoreConst(s, x, static_cast<std::int16_t>(v));
}

}  // namespace

// A snapshot: a rule that later moves transition_end changes neither transitionEnd nor N2 here. N
// is looked up from phone_end and N2 from transition_end, so the rules' choice between them
// matters.
SlotContext::SlotContext(RuleState* state)
    : s(state), phoneStart(at(state, tpv::phone_start)), phoneEnd(at(state, tpv::phone_end)),
      transitionEnd(at(state, tpv::transition_end))
{
    P = phoneBefore(phoneEnd);
    Pm = phonePrev(P);
    N = phoneAfter(state, phoneEnd);
    N2 = phoneAfter(state, transitionEnd);
    Np = phoneNext(state, N);
}

// Finds the word at `right` through the nearest word mark; with no word the answer is 75. For a
// following phone of stress 1, word levels 1, 0 and -1 give 80, 75 and 50.
std::int16_t transition_stress_levels(RuleState* s, SyncMark*, SyncMark* right)
{
    TokenNode* word = nullptr;
    if (right) {
        auto* w = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, right, kWord));
        TokenNode* containing = w ? nextToken(s, w, kWord) : nullptr;
        if (containing) word = prevToken(tokenNextMark(containing), kWord);
    }
    if (!word) return 75;
    const std::int32_t level = tokenField(kWord, word, field::word::stress_level);
    // Both stresses are needed for 80; a positive word level before a phone of other stress gives
    // 75.
    if (C::stress(phoneAfter(s, right)) == 1 && level > 0) return 80;
    if (level < 0) return 50;
    return 75;
}

// Takes the phones from left to right; for each it sets phone_start, phone_end and transition_end,
// lets the language's rule choose the time, then writes that time as the slot's Ms token. For "ma"
// before "n" the slots become 28 and 25 ms.
void transition_phase(RuleState* s)
{
    SyncMark* a = at(s, tpv::syllable_start);
    SyncMark* b = at(s, tpv::syllable_end);
    if (b != at(s, tpv::text_words_end)) b = overMarks(s, b, kSyllable);
    SyncMark* sylStart = at(s, tpv::syllable_start);
    if (sylStart && sylStart == at(s, tpv::text_words_start)) {
        // The lead slot before a first phone marked after = h: from the phrase's lead mark to the syllable.
        a = at(s, tpv::phrase_lead_mark);
        SyncMark* k = overMarks(s, sylStart, kPhone);
        TokenNode* first = tokenAfter(k, kPhone);
        // The lead token is written only if an empty position already stands before the phone and
        // reaches back to the phrase's lead mark; none is made here.
        if (fieldIs(first, pf::after, pc::after_h) && prevMarkInCluster(k, kPhone) &&
            inClusterBackward(prevMarkInCluster(k, kPhone), at(s, tpv::phrase_lead_mark))) {
            place(s, tpv::lead_slot_start, at(s, tpv::phrase_lead_mark));
            const std::int16_t x = transition_stress_levels(s, at(s, tpv::lead_slot_start), sylStart);
            duration_ms_insert(s, x, at(s, tpv::lead_slot_start), sylStart, ms_kind_transition);
        }
    }
    // Steps over empty positions, so a lead slot is not taken for the first phone.
    place(s, tpv::phone_start, overMarks(s, a, kPhone));
    SyncMark* limit = overMarks(s, b, kPhone);
    TypedValue x{kTypeShort, 0, {}};
    while (at(s, tpv::phone_start) != limit) {
        TokenNode* phone = tokenAfter(at(s, tpv::phone_start), kPhone);
        if (!phone) break;
        SyncMark* pe = tokenNextMark(phone);
        place(s, tpv::phone_end, pe);
        // The syllable's last phone ends the pass too: past a word's end the syllable stream may not yet hold
        // the syllables of words still to be pronounced, and its limit then lies at the text's end.
        const bool lastOfLimit = inClusterForward(pe, limit) || inClusterForward(pe, at(s, tpv::syllable_end));
        // An empty position already present is reused, which keeps a second pass from adding
        // another slot after the same phone.
        if (SyncMark* slot = nextMarkInCluster(pe, kPhone)) {
            place(s, tpv::transition_end, slot);
        } else if (pe == s->structure->end) {
            // Nothing can follow the structure's end mark: the phone has no slot.
            break;
        } else {
            // A window of no width puts an empty phone position at pe; its far side, the window's
            // right mark, becomes the slot's end.
            setWindow(s, pe, pe);
            rtPutListAtLeft(s, kPhone, sizeof kEmptyCodedList, kEmptyCodedList, 0);
            place(s, tpv::transition_end, s->right.mark);
            // The syllable stream must pass the new mark too, or boundary tests made from
            // transition_end would miss the syllable's end.
            if (pe == at(s, tpv::syllable_end)) rtLinkRightAfterLeft(s, kSyllable);
        }
        transition_rules_by_language(s, &x);
        // transition_end is read again instead of using the slot found above, because the English
        // vowel rule may have moved it further on.
        duration_ms_insert(s, x.half, at(s, tpv::phone_end), at(s, tpv::transition_end), ms_kind_transition);
        // Left only after the insertion, so the last phone gets its slot as well.
        if (lastOfLimit) break;
        place(s, tpv::phone_start, overMarks(s, at(s, tpv::phone_end), kPhone));
    }
}

}  // namespace tts::program::timing

// The mark is set before the time is chosen because the stop rule reads it: "t" before a pause
// first becomes asp and so gets 80, not 30. A phone of no listed class keeps 30.
int transition_english(RuleState* state, RulePtr x)
{
    return runRule(state, [x](RuleState* s) {
        const C c(s);
        transition_set_english(c);
        std::int32_t v = 30;
        if (C::is(c.N, pf::after, pc::after_h)) {
            v = transition_stress_levels(s, c.phoneEnd, c.transitionEnd);
        } else if (C::vowel(c.P)) {
            v = transition_vowel_english(c);
        } else if (C::manner(c.P, pc::nas)) {
            v = transition_nasal_english(c);
        } else if (C::manner(c.P, pc::fric)) {
            v = transition_fricative_english(c);
        } else if (C::manner(c.P, pc::stop)) {
            v = transition_stop_english(c);
        } else if (C::sonorant(c.P)) {
            v = transition_sonorant_english(c);
        } else if (C::en(c.P, 38)) {
            v = 1;
        } else if (C::en(c.P, 23)) {
            v = transition_finish();
        }
        writeX(s, x, v);
        return int{kRuleSuccess};
    });
}

// Same order as the English rule, mark first and then time, with a final scaling for phrases of
// one syllable.
int transition_mandarin(RuleState* state, RulePtr x)
{
    return runRule(state, [x](RuleState* s) {
        const C c(s);
        transition_set_mandarin(c);
        std::int32_t v = 30;
        if (C::is(c.N, pf::after, pc::after_h)) {
            // The stress levels are taken with English as the language. Afterwards the Mandarin
            // values are written back, not the previous ones, so the rule expects to be called in
            // Mandarin text.
            copyShort(s, tsv::language, tsv::language_english);
            copyShort(s, tsv::dialect, tsv::dialect_english);
            v = transition_stress_levels(s, c.phoneEnd, c.transitionEnd);
            copyShort(s, tsv::language, tsv::language_mandarin);
            copyShort(s, tsv::dialect, tsv::dialect_mandarin);
        } else if (C::vowel(c.P)) {
            v = transition_vowel_mandarin(c);
        } else if (C::manner(c.P, pc::nas)) {
            v = transition_nasal_mandarin(c);
        } else if (C::manner(c.P, pc::fric)) {
            v = transition_fricative_mandarin(c);
        } else if (C::manner(c.P, pc::stop)) {
            v = transition_stop_mandarin(c);
        } else if (C::sonorant(c.P)) {
            v = transition_sonorant_mandarin(c);
        } else if (C::en(c.P, 23)) {
            v = transition_finish();
        }
        // Applies to whichever branch chose v. Multiplying before the integer division matters: 30
        // gives 660 / 20 = 33 and 1 stays 1, whereas 22 / 20 on its own would be 1.
        if (S(s, tsv::single_syllable_phrase) == 1) v = static_cast<std::int16_t>(v * 22 / 20);
        writeX(s, x, v);
        return int{kRuleSuccess};
    });
}
