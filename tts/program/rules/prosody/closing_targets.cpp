// The English targets after the accent of a syllable: the one on the syllable after the nucleus, a target an
// earlier accent deferred, and the phrase-closing targets shaped by the phrase tone, boundary tone, break index
// and contour (deferred to a later syllable in a low-high phrase of contour 25).
#include "tts/program/rule_authoring.h"
#include "accent_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing::accent {

namespace {

using std::int32_t;

int32_t v(RuleState* s, int k) { return S(s, k); }

// pointer_order_test takes typed cells, not bare marks, so each position is wrapped in a local one
// for the call.
TypedValue pointerCell(SyncMark* m)
{
    TypedValue c{kTypePointer, 0, {}};
    c.value.pointer = m;
    return c;
}

// m lies in the current syllable or at its end (the frame's pointer_order_test takes the end second).
bool inCurrentSyllable(RuleState* s, SyncMark* m)
{
    TypedValue a = pointerCell(m);
    TypedValue b = pointerCell(at(s, tpv::syllable_end));
    TypedValue c = pointerCell(at(s, tpv::syllable_start));
    return pointer_order_test(s, &a, &b, &c) == kRuleSuccess;
}

// One word leads from nucleus_word_start to phrase_end (the nucleus word ends the phrase).
bool nucleusWordLast(RuleState* s)
{
    return tokensLeadTo(s, at(s, apv::nucleus_word_start), at(s, ppv::phrase_end), kWord, 1);
}

// True only in a low-high contour, when the nucleus word ends the phrase or the syllable just
// before the current word is the one at listed_syllable_start. accent_extra_target then writes no
// target.
bool contour25_nucleus_final(RuleState* s)
{
    if (v(s, psv::phrase_contour) != contour_low_high) return false;
    if (nucleusWordLast(s)) return true;
    TokenNode* syl = prevToken(at(s, tpv::word_start), kSyllable);
    return syl && coincide(s, tokenPrevMark(syl), at(s, ppv::listed_syllable_start), kSyllable);
}

bool accent_extra_target(RuleState* s)
{
    int32_t p = 50;
    // A high phrase tone comes before the exclamation contour, so an exclamation with phrase tone
    // 2 gets position 7, not 90 or 40.
    if (v(s, asv::phrase_tone_code) == 2)
        p = 7;
    else if (v(s, psv::phrase_contour) == contour_exclamation)
        p = nucleusWordLast(s) ? 90 : 40;
    int32_t h = 0;
    accent_offset_by_phrase(s, h);
    // The offset is stored even when the next test suppresses the target, because scaled() and the
    // deferred target in state 4 read it on later syllables.
    setShortValue(s, asv::accent_offset, h);
    if (contour25_nucleus_final(s)) return false;
    target(s, tpv::nucleus_start, p, h);
    return true;
}

void clearPending(RuleState* s)
{
    clear(s, apv::pending_anchor);
    setShortValue(s, asv::pending_position, 0);
    setShortValue(s, asv::pending_height, 0);
}

// Records a target for later and writes none itself. True means the low-high contour took over,
// and closing_target_a then stops; pending_closing_target writes the target once its syllable
// comes up.
bool closing_pending_setup(RuleState* s)
{
    if (v(s, psv::phrase_contour) != contour_low_high) return false;
    setShortValue(s, asv::closing_position, 95);
    setShortValue(s, asv::closing_height, 25);
    SyncMark* listed = at(s, ppv::listed_syllable_start);
    const int toEnd = tokensTo(s, listed, at(s, ppv::phrase_end), kSyllable);
    // Outside the nucleus word the anchor is the start of the current word, whatever the syllable
    // count. Inside it the anchor is the listed syllable if that one is last, otherwise the phone
    // position just past its end. If that position can't be found, closing_anchor keeps its old
    // value.
    if (v(s, asv::nucleus_word_state) != 2) {
        place(s, apv::closing_anchor, at(s, tpv::word_start));
    } else if (toEnd == 1) {
        place(s, apv::closing_anchor, listed);
    } else if (TokenNode* syl = listed ? nextToken(s, listed, kSyllable) : nullptr) {
        if (SyncMark* step = nextMarkInCluster(tokenNextMark(syl), kPhone)) place(s, apv::closing_anchor, step);
    }
    // One syllable left to the phrase end gives position 70 and two give 5; with more, or with an
    // end that isn't reached (-1), 95 stays.
    if (toEnd == 1)
        setShortValue(s, asv::closing_position, 70);
    else if (toEnd == 2)
        setShortValue(s, asv::closing_position, 5);
    return true;
}

bool pending_closing_target(RuleState* s)
{
    SyncMark* anchor = at(s, apv::closing_anchor);
    if (isNull(s, anchor)) return false;
    SyncMark* ss = at(s, tpv::syllable_start);
    // An anchor belonging to another syllable is left in place, so a later syllable can still use
    // it.
    if (!(anchor == ss || inClusterBackward(ss, anchor))) return false;
    // target() takes a variable, not a mark, so the variable itself is moved from the syllable's
    // start to its nucleus. It is cleared afterwards so that the target is written once.
    place(s, apv::closing_anchor, at(s, tpv::nucleus_start));
    target(s, apv::closing_anchor, v(s, asv::closing_position), v(s, asv::closing_height));
    clear(s, apv::closing_anchor);
    setShortValue(s, asv::closing_position, 0);
    setShortValue(s, asv::closing_height, 0);
    return true;
}

}  // namespace

bool post_nucleus_target(RuleState* s)
{
    // State 3 lasts for one syllable, so this fires at most once per nucleus. On the phrase's last
    // syllable it gives way to the closing targets.
    if (v(s, asv::nucleus_syllable_state) != 3 || v(s, psv::phrase_final_syllable) != 0) return false;
    return accent_extra_target(s);
}

void pending_accent_target(RuleState* s)
{
    SyncMark* pending = at(s, apv::pending_anchor);
    if (isNull(s, pending)) {
        // The anchor may have been cleared alone, as accent_word_state does, so position and
        // height are reset here to keep the three in step.
        clearPending(s);
        return;
    }
    if (inCurrentSyllable(s, pending)) {
        // The deferred target gives way on the phrase's last syllable and on the one after the
        // nucleus, where closing or post-nucleus targets are due.
        if (v(s, psv::phrase_final_syllable) == 1 || v(s, asv::nucleus_syllable_state) == 3) {
            clearPending(s);
            return;
        }
        // Inside a syllable the anchor moves on to the next position of the cluster that belongs
        // to the phone stream; with none there it stays where it is.
        if (!boundaryAt(pending, kSyllable))
            if (SyncMark* next = nextMarkInCluster(pending, kPhone)) place(s, apv::pending_anchor, next);
        // From the second syllable after the nucleus the stored height no longer applies; the
        // current accent_offset replaces it.
        if (v(s, asv::nucleus_syllable_state) == 4) setShortValue(s, asv::pending_height, v(s, asv::accent_offset));
        target(s, apv::pending_anchor, v(s, asv::pending_position), v(s, asv::pending_height));
        clearPending(s);
        return;
    }
    // One phone before this syllable, inside the previous one (a one-consonant coda): the target is dropped.
    SyncMark* ss = at(s, tpv::syllable_start);
    TokenNode* phone = phoneBefore(ss);
    TokenNode* previousSyllable = prevToken(ss, kSyllable);
    // A pending anchor that fits neither this case nor the current syllable is kept for a later
    // call.
    if (phone && previousSyllable && inClusterBackward(tokenPrevMark(phone), pending)) {
        SyncMark* start = streamMarkAtOrBefore(s, pending, kSyllable);
        if (start && coincide(s, start, tokenPrevMark(previousSyllable), kSyllable)) clearPending(s);
    }
}

void accent_closing_targets(RuleState* s)
{
    if (v(s, asv::phrase_final_word) != 1) return;
    accent_values_by_language_17(s);
    // Tried on each syllable of the phrase's last word, since a deferred closing anchor may lie on
    // any of them; accent_values_by_language_18 waits for the last syllable.
    pending_closing_target(s);
    if (v(s, psv::phrase_final_syllable) == 1) accent_values_by_language_18(s);
}

}  // namespace tts::program::timing::accent

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::program::timing::accent;

int closing_target_a(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        // Comes before the last-syllable test so that a low-high phrase can record its deferred
        // target on an earlier syllable. The rule reports failure here although the closing
        // variables have been set.
        if (closing_pending_setup(s)) return int{kRuleFailed};
        if (S(s, psv::phrase_final_syllable) != 1) return int{kRuleFailed};
        const int32_t tone = S(s, asv::accent_tone_code);
        const int32_t phraseTone = S(s, asv::phrase_tone_code);
        const int32_t contour = S(s, psv::phrase_contour);
        const int32_t breakIndex = S(s, asv::phrase_break_index);
        const bool nucleusWord = S(s, asv::nucleus_word_state) == 2;
        int32_t p = 55;
        if (nucleusWord) {
            p = S(s, tsv::stress_position_state) == 2 && tone == 3 && phraseTone == 2 ? 90 : 70;
        } else if (contour == contour_exclamation) {
            p = 10;
        } else {
            // Only nasals lie between the vowel span and the phrase end.
            bool onlyNasals = true;
            SyncMark* end = at(s, ppv::phrase_end);
            SyncMark* m = at(s, tpv::vowel_span_end);
            for (int guard = 0; m && guard < 32 && !inClusterForward(m, end) && m != end; ++guard) {
                TokenNode* t = phoneAfter(s, m);
                if (!t) break;
                if (!fieldIs(t, field::phone::manner_of_artic, pc::nas)) {
                    onlyNasals = false;
                    break;
                }
                m = tokenNextMark(t);
            }
            if (onlyNasals) p = 85;
        }
        // The first match wins. With a low phrase tone, break index 2 in the nucleus word gives
        // -20, not 20; an exclamation gives -10 at break index 2 but -25 at 3. 25 is left when
        // nothing matches.
        int32_t h = 25;
        if (phraseTone == 2)
            h = tone == 3 ? 100 : 80;
        else if (breakIndex > 2)
            h = -25;
        else if (contour == contour_exclamation)
            h = -10;
        else if (breakIndex == 2)
            h = -20;
        else if (nucleusWord)
            h = 20;
        target(s, tpv::nucleus_start, p, h);
        return int{kRuleSuccess};
    });
}

// Unlike closing_target_a it has no test of its own for the last syllable and always writes a
// target, at position 99.
int closing_target_b(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        const int32_t tone = S(s, asv::accent_tone_code);
        const int32_t phraseTone = S(s, asv::phrase_tone_code);
        const int32_t boundaryTone = S(s, asv::boundary_tone_code);
        const int32_t breakIndex = S(s, asv::phrase_break_index);
        int32_t h = 0;
        // The question contour outranks the boundary tone: tone codes 2 and 5 give 120, others
        // 150. A low boundary tone after a low phrase tone matches no tone case and falls through
        // to the break index: 3 gives -50, 2 gives -35, and 1 leaves 0.
        if (S(s, psv::phrase_contour) == contour_question)
            h = tone == 2 || tone == 5 ? 120 : 150;
        else if (boundaryTone == 2)
            h = phraseTone == 2 ? 100 : 35;
        else if (boundaryTone == 3 && phraseTone == 2)
            h = 70;
        else if (breakIndex > 2)
            h = -50;
        else if (breakIndex == 2)
            h = -35;
        target(s, tpv::nucleus_start, 99, h);
        return int{kRuleSuccess};
    });
}
