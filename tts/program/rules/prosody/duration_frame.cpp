// The duration frame: duration_phase, run for every syllable, and the procedures every duration rule uses
// to put time on the Ms stream.
#include <algorithm>

#include "tts/program/rule_authoring.h"
#include "prosody_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/window_edit.h"
#include "tts/runtime/window_pointer.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::runtime;

namespace tts::program::timing {

namespace {

using std::int32_t;

void syllable_time_bounds(RuleState* s)
{
    const int32_t start = L(s, tlv::time_origin_ms) + msSum(s, at(s, tpv::time_origin), at(s, tpv::syllable_start));
    setLongValue(s, tlv::syllable_start_time, start);
    setLongValue(s, tlv::syllable_end_time, start + msSum16(s, at(s, tpv::syllable_start), at(s, tpv::syllable_end)));
}

void duration_dispatch_pair(RuleState* s)
{
    timing_by_language_2(s, pvar(s, tpv::syllable_start), pvar(s, tpv::nucleus_start));
    timing_by_language_2(s, pvar(s, tpv::nucleus_end), pvar(s, tpv::syllable_end));
    timing_by_language_3(s);
}

// A nucleus the language's nucleus finder did not place inside the syllable: the syllable's first vowel;
// without a vowel (Mandarin "m" and "ng", an English vowelless word) its first sonorant, and with none an
// empty nucleus at the syllable's end. The onset and coda passes then stay inside the
// syllable and nothing of another syllable is timed as this one's vowel.
void syllable_nucleus_fallback(RuleState* s)
{
    SyncMark* start = overMarks(s, at(s, tpv::syllable_start), kPhone);
    SyncMark* end = at(s, tpv::syllable_end);
    // A position lies in the syllable when the phone stream reaches it from the syllable's start before
    // passing the syllable's end.
    const auto inside = [&](SyncMark* m) {
        if (!m) return false;
        SyncMark* x = at(s, tpv::syllable_start);
        while (x && markPasses(x, kPhone)) {
            if (x == m) return true;
            if (x == end) return false;
            void* node = markForward(x, kPhone);
            if (!node) return false;
            x = nodeIsMark(node) ? asMark(node) : tokenNextMark(asToken(node));
        }
        return false;
    };
    if (inside(at(s, tpv::nucleus_start)) && inside(at(s, tpv::nucleus_end))) return;
    // The first vowel, else the first sonorant.
    for (const bool vowelWanted : {true, false}) {
        for (SyncMark* x = start; x && !inClusterForward(x, end);) {
            TokenNode* t = tokenAfter(x, kPhone);
            if (!t) break;
            const bool fits =
                vowelWanted ? fieldIs(t, field::phone::class_, pc::vow) : fieldIs(t, field::phone::sonority, pc::son);
            if (fits) {
                place(s, tpv::nucleus_start, x);
                place(s, tpv::nucleus_end, tokenNextMark(t));
                return;
            }
            if (inClusterForward(tokenNextMark(t), end)) break;
            x = overMarks(s, tokenNextMark(t), kPhone);
        }
    }
    place(s, tpv::nucleus_start, end);
    place(s, tpv::nucleus_end, end);
}

}  // namespace

bool duration_lengthen_english(RuleState* s, int32_t& d)
{
    if (languageIs(s, tsv::language_mandarin)) return true;
    if (!(S(s, tsv::word_stress_level) > 2 && S(s, tsv::stress_position_state) == 2)) return false;
    d = d * 12 / 10;
    return true;
}

void duration_class_factor(RuleState* s, int32_t& d, SyncMark* at)
{
    const int32_t stretch = S(s, tsv::stretch_factor);
    const int32_t next = S(s, tsv::next_stretch_factor);
    if (stretch == 100 && next == 100) return;
    const bool onPhones = at && markPasses(at, kPhone);
    TokenNode* after = onPhones ? phoneAfter(s, at) : nullptr;
    // A pause in front of a pause phone of the VC kind keeps its time.
    if (isNamed(after, "#") && fieldIs(after, field::phone::manner_of_artic, pc::VC)) return;
    int32_t f = stretch;
    if (next != f && at == tts::program::timing::at(s, tpv::word_syllables_end)) {
        if (fieldIs(after, field::phone::after, pc::after_h)) {
            f = next;
        } else if (fieldIs(after, field::phone::class_, pc::vow)) {
            // The word-final slot before a vowel takes its stretch later (deferred_stretch_apply).
            setShortValue(s, tsv::deferred_stretch, 1);
            return;
        }
    }
    if (f != 100) d = d * f / 100;
}

bool duration_ms_insert(RuleState* s, int32_t d, SyncMark* left, SyncMark* right, int kind)
{
    duration_lengthen_english(s, d);
    duration_class_factor(s, d, left);
    if (d < ms_minimum) {
        if (kind == ms_kind_transition) {
            if (d < slot_ms_minimum) d = slot_ms_minimum;
        } else {
            d = ms_minimum;
        }
    }
    if (!putMs(s, left, right, d)) return false;
    if (kind == ms_kind_phone) setShortValue(s, tsv::phone_duration, d);
    return true;
}

bool duration_set_phone(RuleState* s)
{
    SyncMark* ps = at(s, tpv::phone_start);
    SyncMark* pe = at(s, tpv::phone_end);
    if (!ps || !pe) return false;
    setWindow(s, ps, pe);
    rtPutListAtRight(s, kMs, sizeof kEmptyCodedList, kEmptyCodedList, 0);
    place(s, tpv::phone_ms_start, s->left.mark);
    if (!duration_ms_insert(s, S(s, tsv::phone_duration), at(s, tpv::phone_ms_start), pe, ms_kind_phone)) return false;
    // The phone's duration field: its last part, for the target rules.
    for (int attempt = 0; attempt < 2; ++attempt) {
        setWindow(s, ps, pe);
        TypedValue v{kTypeShort, shortOf(s, tsv::phone_duration), {}};
        if (rtSetFieldInWindow(s, kPhone, field::phone::duration, &v, 0) == kRuleSuccess) return true;
    }
    return false;
}

void duration_scale_percent(RuleState* s, int32_t percent, int32_t limit)
{
    int32_t d = L(s, tlv::nucleus_duration) * percent / 100;
    d = percent < 100 ? std::max(d, limit) : std::min(d, limit);
    setLongValue(s, tlv::nucleus_duration, d);
}

bool duration_scale_finish(RuleState* s)
{
    SyncMark* vss = at(s, tpv::vowel_span_start);
    SyncMark* vse = at(s, tpv::vowel_span_end);
    SyncMark* ns = at(s, tpv::nucleus_start);
    SyncMark* ne = at(s, tpv::nucleus_end);
    const int32_t before = msSum16(s, vss, ns);
    const int32_t after = msSum16(s, ne, vse);
    timing_mandarin(s);
    // An empty nucleus (no vowel) has no vowel of its own to take the time: the span keeps its tokens.
    const bool emptyNucleus = coincide(s, ns, ne, kPhone);
    if (TokenNode* vowel = emptyNucleus ? nullptr : phoneAfter(s, ns)) place(s, tpv::phone_end, tokenNextMark(vowel));
    SyncMark* vowelEnd = at(s, tpv::phone_end);
    const int32_t span = msSum16(s, vss, vse);
    int32_t nucleus = L(s, tlv::nucleus_duration);
    duration_lengthen_english(s, nucleus);
    nucleus = S(s, tsv::stretch_factor) * nucleus / 100;
    setLongValue(s, tlv::nucleus_duration, nucleus);
    if (emptyNucleus) {
        duration_ms_minimums(s, vss, vse);
        return true;
    }
    bool shrunk = false;
    if (span > nucleus && span > 0) {
        // The consonantal and transition tokens alone exceed the target: the span is shrunk to about the
        // target and the vowel keeps the minimum.
        const int32_t ratio = nucleus * 100 / span;
        const int32_t target = span * ratio / 100;
        if (stretchMs(s, vss, vse, target)) {
            const int32_t h = msSum(s, vss, vse);
            shrunk = stretchMs(s, vss, vse, h - ms_minimum) && putMs(s, ns, vowelEnd, ms_minimum);
        }
    }
    if (!shrunk) {
        // The nucleus holds no Ms token yet when nucleus_end is reached from nucleus_start over Ms marks only.
        bool empty = false;
        for (SyncMark* m = ns; m && markPasses(m, kMs) && !empty; m = nextMarkInCluster(m, kMs)) empty = m == ne;
        const int32_t b = empty ? after + before : msSum(s, ns, ne) + after + before;
        const int32_t g = static_cast<std::int16_t>(nucleus) - b;
        if (!putMs(s, ns, vowelEnd, g)) return false;
    }
    duration_ms_minimums(s, vss, vse);
    return true;
}

void duration_ms_minimums(RuleState* s, SyncMark* from, SyncMark* to)
{
    SyncMark* p = overMarks(s, from, kMs);
    SyncMark* q = overMarks(s, to, kMs);
    if (!p || !q || p == q) return;
    for (SyncMark* m = p; m && m != q;) {
        void* node = markForward(m, kMs);
        if (!node) return;
        if (nodeIsMark(node)) {
            m = asMark(node);
            continue;
        }
        TokenNode* t = asToken(node);
        const bool slot = markPasses(m, kPhone) && nextMarkInCluster(m, kPhone) != nullptr;
        const int32_t minimum = slot ? slot_ms_minimum : ms_minimum;
        if (tokenField(kMs, t, field::name) < minimum) setTokenField(kMs, t, field::name, minimum);
        m = tokenNextMark(t);
    }
}

}  // namespace tts::program::timing

int duration_phase(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (S(s, tsv::foreign_word) == 1) {
            copyShort(s, tsv::language, tsv::language_english);
            copyShort(s, tsv::dialect, tsv::dialect_english);
        }
        transition_phase(s);
        duration_phone_adjust(s);
        timing_by_language_1(s);
        syllable_nucleus_fallback(s);
        duration_stress_rules(s);
        duration_dispatch_pair(s);
        syllable_time_bounds(s);
        copyShort(s, tsv::language, tsv::language_mandarin);
        copyShort(s, tsv::dialect, tsv::dialect_mandarin);
        return int{kRuleSuccess};
    });
}
