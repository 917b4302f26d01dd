// Shared syllable, vowel and stress rules: the syllable of the last vowel, syllable counts, stress and
// syllable names over a window, and the hand-out of a word's stress pattern to its syllables.
#include "tts/program/rule_authoring.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/stream_walk.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::runtime;

namespace {

// Finds, counts, creates and names syllables by walking the sync marks and tokens of the phone and
// syllable streams. The rules run their bodies through runRule and report kRuleSuccess or
// kRuleFailed. phone_class_span publishes the result of the backward vowel search, and
// syllable_loop feeds it into a count. syllable_phone_scan takes a word's stress_pattern apart and
// names one syllable at a time through syllable_tone_name, which applies the Mandarin exception.
constexpr std::int32_t kClassVowel = 1;  // phone.class "vow"

// The stream table's copy function reads as many bytes from v as the field is wide, so f must be a
// 16-bit field.
void setShortField(std::uint32_t st, TokenNode* t, std::uint32_t f, std::int16_t v)
{
    ruleStreamTable[st].fieldCopy[f](rtTokenData(t), &v);
}

SyncMark* nearestMark(RuleState* s, SyncMark* m, std::uint32_t st, bool backward)
{
    return m ? static_cast<SyncMark*>(rtNearestMarkOfStream(s, backward ? 1 : 0, 1, m, st)) : nullptr;
}

// The syllable holding the last vowel before `limit`: its start mark and the position after it.
bool lastVowelSyllable(RuleState* s, SyncMark* limit, SyncMark** start, SyncMark** end)
{
    // Walks back item by item; marks are stepped over. The search fails when the walk runs out or
    // reaches a mark that is not on the phone stream.
    for (SyncMark* m = limit; m && markPasses(m, kPhone);) {
        void* node = markBackward(m, kPhone);
        if (!node) return false;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        // Moves before the phone ahead of the class test, so that a consonant is skipped by the
        // continue and a vowel leaves m at its own start.
        m = tokenPrevMark(t);
        if (fieldOf(kPhone, t, field::phone::class_) != kClassVowel) continue;
        // The vowel may sit inside the syllable, after its onset, so the syllable start is looked
        // up backward from the vowel's start.
        SyncMark* syllableStart = nearestMark(s, m, kSyllable, true);
        if (!syllableStart) return false;
        void* after = markForward(syllableStart, kSyllable);
        // A mark directly after the start means that no syllable token begins there, and the
        // search fails instead of trying an earlier vowel.
        if (!after || nodeIsMark(after)) return false;
        *start = syllableStart;
        *end = tokenNextMark(asToken(after));
        return true;
    }
    return false;
}

void store(RuleState* s, RulePtr v, SyncMark* m)
{
    // Has to come before the assignment, while the variable still holds its old value.
    rtUndoFirst(s, v);
    v->value.pointer = m;
}

// Names the syllable tokens from a to b; in Mandarin a syllable whose tone is 0 keeps its name.
void nameSyllables(RuleState* s, SyncMark* a, SyncMark* b, std::int16_t v)
{
    const bool mandarin = getShort(s, sv::language) == getShort(s, sv::language_mandarin);
    for (SyncMark* m = a; m && m != b && markPasses(m, kSyllable);) {
        void* node = markForward(m, kSyllable);
        if (!node) break;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        if (!(mandarin && fieldOf(kSyllable, t, field::syllable::tone) == 0))
            setShortField(kSyllable, t, field::name, v);
        m = tokenNextMark(t);
    }
}

}  // namespace

// Both outputs are stored after the search has succeeded, so a failed search leaves start and end
// as they were.
int phone_class_span(RuleState* state, RulePtr limit, RulePtr start, RulePtr end)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark *a = nullptr, *b = nullptr;
        if (!lastVowelSyllable(s, markOf(limit), &a, &b)) return int{kRuleFailed};
        store(s, start, a);
        store(s, end, b);
        return int{kRuleSuccess};
    });
}

int syllable_loop(RuleState* state, RulePtr a, RulePtr b, RulePtr n, RulePtr p)
{
    return runRule(state, [=](RuleState* s) {
        // Receives the syllable's start, which is not needed here; the end goes to p and closes
        // the span from a that is counted into n.
        TypedValue start{kTypePointer, 0, {}};
        rtDeclareLocal(s, &start);
        if (phone_class_span(s, b, &start, p) != kRuleSuccess) return int{kRuleFailed};
        return syllable_span_count(s, a, p, n);
    });
}

int set_stress_and_syllable(RuleState* state, RulePtr a, RulePtr b, RulePtr v)
{
    return runRule(state, [=](RuleState* s) {
        rtSetWindow(s, a, b);
        if (rtSetFieldInWindow(s, kSyllable, field::name, v, 0) != kRuleSuccess) return int{kRuleFailed};
        // The window is set again so that the phone pass does not depend on the state in which the
        // syllable pass left it.
        rtSetWindow(s, a, b);
        if (rtSetFieldInWindow(s, kPhone, field::phone::stress, v, 0) != kRuleSuccess) return int{kRuleFailed};
        return int{kRuleSuccess};
    });
}

int put_syllable(RuleState* state, RulePtr a, RulePtr b, RulePtr v)
{
    return runRule(state, [=](RuleState* s) {
        TypedValue from{kTypePointer, 0, {}}, to{kTypePointer, 0, {}};
        rtDeclareLocal(s, &from);
        rtDeclareLocal(s, &to);
        // The span is widened outward to syllable marks, a backward and b forward; without a mark
        // on either side nothing is put.
        from.value.pointer = nearestMark(s, markOf(a), kSyllable, true);
        to.value.pointer = nearestMark(s, markOf(b), kSyllable, false);
        if (!from.value.pointer || !to.value.pointer) return int{kRuleFailed};
        rtSetWindow(s, &from, &to);
        return rtPutTokenInWindow(s, kSyllable, v, 0) == kRuleSuccess ? int{kRuleSuccess} : int{kRuleFailed};
    });
}

int syllable_tone_name(RuleState* state, RulePtr a, RulePtr b, RulePtr v)
{
    return runRule(state, [=](RuleState* s) {
        nameSyllables(s, markOf(a), markOf(b), v->half);
        return int{kRuleSuccess};
    });
}

// Gives the digits of stress_pattern, last digit first, to the syllables before `from`, walking back to
// `bound`; a pattern of 0 still names the last syllable 0.
int syllable_phone_scan(RuleState* state, RulePtr bound, RulePtr from)
{
    return runRule(state, [=](RuleState* s) {
        SyncMark* m = markOf(from);
        if (getShort(s, sv::language) == getShort(s, sv::language_english)) {
            SyncMark *a = nullptr, *b = nullptr;
            // In English, syllables after the one with the last vowel get no digit. If there is no
            // vowel, the scan starts at from itself.
            if (lastVowelSyllable(s, m, &a, &b)) m = b;
        }
        TypedValue digit{kTypeLong, 0, {}};
        while (m && m != markOf(bound) && markPasses(m, kSyllable)) {
            void* node = markBackward(m, kSyllable);
            if (!node) break;
            if (nodeIsMark(node)) {
                m = asMark(node);
                continue;
            }
            TokenNode* t = asToken(node);
            // With a pattern of 201 the last syllable is named 1, the one before it 0 and the next
            // 2; then 0 is left and the loop ends. Earlier syllables keep their names.
            long_value_rule(s, lvar(s, lv::stress_pattern), &digit);
            TypedValue name{kTypeShort, static_cast<std::int16_t>(digit.value.longValue), {}};
            SyncMark* before = tokenPrevMark(t);
            TypedValue x{kTypePointer, 0, {}}, y{kTypePointer, 0, {}};
            x.value.pointer = before;
            y.value.pointer = m;
            // The span from x to y holds just this token. A Mandarin syllable with tone 0 keeps
            // its name but has still used up its digit.
            syllable_tone_name(s, &x, &y, &name);
            m = before;
            if (longValue(s, lv::stress_pattern) == 0) break;
        }
        // Digits left over when there are fewer syllables than digits are dropped here, so they
        // cannot reach the next word.
        rtStoreConst(s, lvar(s, lv::stress_pattern), 0);
        setShort(s, sv::stress_pattern_done, 1);
        return int{kRuleSuccess};
    });
}
