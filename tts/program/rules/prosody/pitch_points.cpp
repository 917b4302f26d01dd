// The F0 point writers: pitch_target (a height in the decayed pitch frame at a percent of a span of Ms time,
// for the English accents) and pitch_contour_append (a ready value at a position, for the Mandarin contour).
// Both keep last_f0_time, so that the points of one utterance reach the F0 track in time order.
#include "pitch_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/program/target_tracks.h"
#include "tts/runtime/token_structure.h"

using namespace tts::runtime;

namespace tts::program::timing {

namespace {

using std::int32_t;
namespace pf = field::phone;

TypedValue pointerCell(SyncMark* m)
{
    TypedValue v{kTypePointer, 0, {}};
    v.value.pointer = m;
    return v;
}

// The anchor lies in the syllable from start to end, or at its end. The frame's pointer_order_test (a, b, c)
// holds when a is b or the syllable position at or before a is c, so it is asked with the end second.
bool inSyllable(RuleState* s, SyncMark* anchor, SyncMark* start, SyncMark* end)
{
    TypedValue a = pointerCell(anchor);
    TypedValue b = pointerCell(end);
    TypedValue c = pointerCell(start);
    return pointer_order_test(s, &a, &b, &c) == kRuleSuccess;
}

// The phone token directly after m on the phone stream (none when a mark comes first).
TokenNode* phoneDirectlyAfter(SyncMark* m)
{
    if (!m || !markPasses(m, kPhone)) return nullptr;
    void* node = markForward(m, kPhone);
    return node && !nodeIsMark(node) ? asToken(node) : nullptr;
}

}  // namespace

void target_span_locate(RuleState* s, SyncMark* anchor, SyncMark*& spanStart, SyncMark*& spanEnd, int32_t& decayTime)
{
    bool previous = false;
    if (anchor && anchor == at(s, ppv::accent_anchor) &&
        !inSyllable(s, anchor, at(s, tpv::syllable_start), at(s, tpv::syllable_end))) {
        decayTime -= 1;
        previous = true;
    }
    if (!anchor || !markPasses(anchor, kPhone)) return;
    if (TokenNode* vowel = phoneDirectlyAfter(anchor); fieldIs(vowel, pf::class_, pc::vow)) {
        spanStart = at(s, previous ? tpv::prev_vowel_span_start : tpv::vowel_span_start);
        spanEnd = at(s, previous ? tpv::prev_vowel_span_end : tpv::vowel_span_end);
        // A nasal closing the syllable carries the voiced part on.
        if (spanEnd && markPasses(spanEnd, kPhone) && !streamInClusterForward(spanEnd, kSyllable)) {
            TokenNode* nasal = phoneAfter(s, spanEnd);
            if (fieldIs(nasal, pf::manner_of_artic, pc::nas)) spanEnd = tokenNextMark(nasal);
        }
        return;
    }
    if (TokenNode* next = phoneAfter(s, anchor)) {
        spanStart = anchor;
        spanEnd = tokenNextMark(next);
    }
}

bool target_time_check(RuleState* s, SyncMark* spanStart, int32_t offset)
{
    const int32_t t = L(s, tlv::syllable_start_time) + msSum(s, at(s, tpv::syllable_start), spanStart) + offset;
    setLongValue(s, plv::f0_target_time, t);
    const int32_t last = L(s, plv::last_f0_time);
    if (last >= t && !(last == 0 && t == 0)) return false;
    return true;
}

void pitch_target(RuleState* s, SyncMark* anchor, int32_t position, int32_t height)
{
    setShortValue(s, psv::target_height, height);
    int32_t decayTime = S(s, psv::phrase_syllable_index) - 1;
    if (position <= 0) position = 3;
    if (position >= 100) position = 97;
    SyncMark* spanStart = nullptr;
    SyncMark* spanEnd = nullptr;
    target_span_locate(s, anchor, spanStart, spanEnd, decayTime);
    if (!spanStart || !spanEnd) return;
    int32_t v = 0;
    if (S(s, psv::phrase_range) == 0) {
        v = S(s, psv::phrase_base);
    } else {
        setShortValue(s, psv::pitch_base, pitchDecay(s, S(s, psv::phrase_base), S(s, psv::base_decay_rate), decayTime));
        setShortValue(s, psv::pitch_range,
                      pitchDecay(s, S(s, psv::phrase_range), S(s, psv::range_decay_rate), decayTime));
        v = static_cast<std::int16_t>(S(s, psv::pitch_base) + S(s, psv::pitch_range) * height / 100);
        if (S(s, psv::pitch_floor) > v) v = S(s, psv::pitch_floor);
    }
    const int32_t offset = static_cast<std::int16_t>(position * msSum(s, spanStart, spanEnd) / 100);
    if (!target_time_check(s, spanStart, offset)) return;
    track_append_point(s, ch_f0, v, L(s, plv::f0_target_time));
    setLongValue(s, plv::last_f0_time, L(s, plv::f0_target_time));
    setLongValue(s, plv::last_f0_value, v);
}

void pitch_contour_append(RuleState* s, int32_t value, SyncMark* mark)
{
    // Counted in 32 bits from the previous contour point, or from the utterance start for the first point of
    // an utterance (last_f0_mark is null then), so a long utterance keeps its times.
    SyncMark* from = at(s, ppv::last_f0_mark);
    if (!from || from == at(s, pv::null_position)) from = at(s, ppv::utterance_start);
    const int32_t t = L(s, plv::last_f0_time) + msSum(s, from, mark);
    // A mark before the utterance start has no time on the track (as an unsigned time it would stand after
    // every later point and shut them out).
    if (t < 0) return;
    track_append_point(s, ch_f0, value, t);
    setLongValue(s, plv::last_f0_time, t);
    place(s, ppv::last_f0_mark, mark);
}

}  // namespace tts::program::timing
