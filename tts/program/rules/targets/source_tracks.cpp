// The source and amplitude tracks of a phone: nasal pole and zero, the voicing, tilt and aspiration of
// sonorants (with the AV contour of a syllable nucleus) and of obstruents (with the frication and burst
// sets), diplophonia and open quotient, and the release in the empty phone position after the phone.
#include "targets_rules.h"
#include "tts/program/rule_procedures.h"

namespace tts::program::timing {

namespace {

using std::int32_t;
namespace pf = field::phone;
namespace kf = field::klatt;

// Turns the levels held in the rule variables into points on the source and amplitude tracks of
// the current phone. source_shape_targets sends a nucleus to nucleusSource and other syllable
// parts to marginSource, then writes diplophonia and open quotient. source_amplitude_targets
// writes frication and voicing and, where there is one, a burst at the phone's end, while
// release_targets fills the gap after the phone. The routines read the phone's times from long
// variables that must be set beforehand. Flags such as av_step_written and frication_written tell
// them that a track has been handled already.
int32_t startMs(RuleState* s) { return L(s, tlv::phone_start_ms); }
// time_origin_ms serves as the end of the phone, and the gap after it runs from there to
// transition_end_ms.
int32_t endMs(RuleState* s) { return L(s, tlv::time_origin_ms); }
int32_t gapEndMs(RuleState* s) { return L(s, tlv::transition_end_ms); }
// The special TL and AH targets of sonorants apply only for these two vocal tract values.
bool tract01(RuleState* s)
{
    const int32_t t = voice(s, kf::vocal_tract);
    return t == 0 || t == 1;
}

void diAndOq(RuleState* s, int32_t t1, int32_t t2)
{
    track_append(s, ch_di, voice(s, kf::diplo), t1, t2);
    track_append(s, ch_oq, S(s, tsv::oq_base), t1, t2);
}

void parallelOff(RuleState* s, int32_t t1, int32_t t2)
{
    // The order is that of the sets in source_amplitude_targets: five formant amplitudes, then AB,
    // then AF.
    const int32_t zeros[7] = {};
    parallel_amplitude_write(s, zeros, t1, t2, at(s, tpv::phone_start), at(s, tpv::phone_end));
}

// The unaspirated-stop context of a vowel span: a stop that is not aspirated ends at vowel_span_start (over
// the marks of its cluster) and a vowel follows it.
bool spanAfterPlainStop(RuleState* s)
{
    SyncMark* v = at(s, tpv::vowel_span_start);
    TokenNode* before = phoneBefore(v);
    TokenNode* after = phoneAfter(s, v);
    return fieldIs(before, pf::manner_of_artic, pc::stop) && !fieldIs(before, pf::transition, pc::asp) &&
        fieldIs(after, pf::class_, pc::vow);
}

void nucleusSource(RuleState* s)
{
    if (S(s, tsv::av_step_a) != 0) formant_targets_by_language_1(s);
    const int32_t start = startMs(s);
    SyncMark* ps = at(s, tpv::phone_start);
    // When the previous vowel span ends where this one starts, the contour begins at the nucleus,
    // not at the span start.
    SyncMark* span = at(s, tpv::prev_vowel_span_end) == at(s, tpv::vowel_span_start) ? at(s, tpv::nucleus_start)
                                                                                     : at(s, tpv::vowel_span_start);
    // The contour can begin before the phone. With start = 200 and 40 ms from span to phone start,
    // ta is 161; a span of 150 ms then gives tb = 310.
    const int32_t ta = start - msSum16(s, span, ps) + 1;
    TokenNode* afterNucleus = phoneAfter(s, at(s, tpv::nucleus_end));
    // When a vowel follows the nucleus directly, the contour stops at the nucleus end and does not
    // run on to the end of the vowel span.
    SyncMark* spanEnd =
        fieldIs(afterNucleus, pf::class_, pc::vow) ? at(s, tpv::nucleus_end) : at(s, tpv::vowel_span_end);
    const int32_t tb = ta + msSum16(s, span, spanEnd) - 1;
    track_target_step(s, S(s, tsv::av_step_a), ta, ta);
    // After an unaspirated stop the voicing also passes a third level at the phone start. It is written
    // between the span's two points, in time order, so that the AV track accepts all three.
    if (spanAfterPlainStop(s) && start > ta && start < tb) {
        // A zero third level means none was given, so the voicing reaches its final level at the
        // phone start already.
        if (S(s, tsv::av_step_c) == 0) setShortValue(s, tsv::av_step_c, S(s, tsv::av_step_b));
        track_target_step(s, S(s, tsv::av_step_c), start, start);
    }
    track_target_step(s, S(s, tsv::av_step_b), tb, tb);
    // The target needs both a fitting vocal tract and the flag; in all other cases the base level
    // is written, so TL always gets a value here. AH below works the same way.
    const bool tl = tract01(s) && S(s, tsv::tl_target_set) == 1;
    track_append(s, ch_tl, tl ? S(s, tsv::tl_target) : S(s, tsv::tl_base), ta, tb);
    const bool ah = tract01(s) && S(s, tsv::ah_target_set) == 1;
    track_append(s, ch_ah, ah ? S(s, tsv::ah_target) : S(s, tsv::ah_base), ta, tb);
}

void marginSource(RuleState* s)
{
    TokenNode* prev = previousPhone(s);
    SyncMark* origin = at(s, tpv::time_origin);
    // After a consonant with a tvoic transition the tracks start at the end of that phone, which
    // covers the slot between the two. This is not done when the origin lies at the end of this or
    // the previous nucleus.
    const bool coverSlot = prev && fieldIs(prev, pf::class_, pc::con) && fieldIs(prev, pf::transition, pc::tvoic) &&
        origin != at(s, tpv::nucleus_end) && origin != at(s, tpv::prev_nucleus_end);
    const int32_t t = coverSlot ? L(s, tlv::previous_end_ms) : startMs(s);
    const int32_t end = endMs(s);
    // A value of 1 means the voicing steps of this phone are written already, and a second set
    // would overlay them.
    if (S(s, tsv::av_step_written) != 1) track_target_step(s, S(s, tsv::av_target), t, end);
    // Unlike in nucleusSource there is no fallback: with the flag at 1 and another vocal tract,
    // the track gets no point here.
    if (tract01(s) && S(s, tsv::tl_target_set) == 1)
        track_append(s, ch_tl, S(s, tsv::tl_target), t, end);
    else if (S(s, tsv::tl_target_set) == 0)
        track_append(s, ch_tl, S(s, tsv::tl_base), t, end);
    if (tract01(s) && S(s, tsv::ah_target_set) == 1)
        track_append(s, ch_ah, S(s, tsv::ah_target), t, end);
    else if (S(s, tsv::ah_target_set) == 0)
        track_append(s, ch_ah, S(s, tsv::ah_base), t, end);
}

}  // namespace

void nasal_targets(RuleState* s)
{
    const int32_t start = startMs(s);
    const int32_t end = endMs(s);
    fnp_track_targets(s, S(s, tsv::fnp_target), start, end);
    TokenNode* cur = currentPhone(s);
    if (fieldIs(cur, pf::manner_of_artic, pc::nas) && fieldIs(cur, pf::class_, pc::con) &&
        at(s, tpv::phone_start) != at(s, tpv::phrase_begin)) {
        // The nasal zero of a consonant inside the phrase is set at one point only, half way
        // through: start 100 and duration 75 give 137. Other phones hold it from start to end.
        const int32_t middle = start + S(s, tsv::segment_duration) * 5 / 10;
        fnz_track_targets(s, S(s, tsv::fnz_target), middle, middle);
    } else {
        fnz_track_targets(s, S(s, tsv::fnz_target), start, end);
    }
}

void source_shape_targets(RuleState* s)
{
    // Only the first phone of a nucleus writes voicing, tilt and aspiration, because nucleusSource
    // covers the whole span at once. Later nucleus phones get just the tracks below.
    if (S(s, tsv::syllable_part) != part_nucleus)
        marginSource(s);
    else if (at(s, tpv::phone_start) == at(s, tpv::nucleus_start))
        nucleusSource(s);
    const int32_t start = startMs(s);
    const int32_t end = endMs(s);
    parallelOff(s, start, end);
    // The offsets select neighbouring constants in the variable table; they are not added to a
    // language value.
    const bool glottal = languageIs(s, tsv::language_english + 3) || languageIs(s, tsv::language_english) ||
        languageIs(s, tsv::language_english + 8);
    // diplophonia_targets writes the DI and OQ tracks itself, so it takes the place of diAndOq.
    if (glottal && fieldIs(currentPhone(s), pf::after, pc::after_glot))
        diplophonia_targets(s);
    else
        diAndOq(s, start, end);
}

void diplophonia_targets(RuleState* s)
{
    const int32_t start = startMs(s);
    const int32_t end = endMs(s);
    const int32_t oq = S(s, tsv::oq_base);
    const int32_t diplo = voice(s, kf::diplo);
    SyncMark* ps = at(s, tpv::phone_start);
    TokenNode* prev = previousPhone(s);
    // At the start of the text or after a pause the glottal onset is placed at the start of the
    // phone itself. Elsewhere it goes into the slot before the phone.
    if (prev && (inClusterBackward(ps, at(s, tpv::text_words_start)) || isPause(prev))) {
        const int32_t gap = gapEndMs(s) - start;
        TokenNode* next = nextPhone(s);
        // A phone from 200 to 280 has DI 100 and a third of the open quotient at 200, then the
        // voice's own levels from 221 to 280.
        if (end - start > 50) {
            const int32_t tk = start + 21;
            track_append(s, ch_di, 100, start, start);
            track_append(s, ch_oq, oq / 3, start, start);
            track_append(s, ch_di, diplo, tk, end);
            track_append(s, ch_oq, oq, tk, end);
        } else if (gap > 40 && next && !fieldIs(next, pf::after, pc::after_glot)) {
            // The phone may be shorter than this delay, so the return to normal is a single point
            // that can fall in the gap after it. A gap of 70 ms gives 21, one of 50 gives 16.
            const int32_t tk = start + (gap > 65 ? 21 : 16);
            track_append(s, ch_di, 100, start, start);
            track_append(s, ch_oq, oq / 3, start, start);
            track_append(s, ch_di, diplo, tk, tk);
            track_append(s, ch_oq, oq, tk, tk);
        } else {
            diAndOq(s, start, end);
        }
        return;
    }
    // Without a phone before it the lead slot is empty (never a mark left from an earlier phone).
    place(s, tpv::lead_slot_start, prev ? backOverMarks(ps, kPhone) : ps);
    const std::int16_t slot = msSum16(s, at(s, tpv::lead_slot_start), ps);
    // With 3 ms the second point would round to the phone start itself; 4 ms is the least that
    // gives points at start - 2 and start - 1.
    if (slot < 4) return;
    // The disturbance fills the middle third of the slot: for 30 ms it runs from start - 19 to
    // start - 9.
    const int32_t ta = start - static_cast<std::int16_t>(slot * 66 / 100);
    const int32_t tb = start - static_cast<std::int16_t>(slot * 33 / 100);
    track_append(s, ch_di, 100, ta, tb);
    track_append(s, ch_oq, oq / 3, ta, tb);
    diAndOq(s, start, end);
}

void source_amplitude_targets(RuleState* s)
{
    const int32_t start = startMs(s);
    const int32_t end = endMs(s);
    int32_t t = end;
    if (S(s, tsv::burst_af) != 0) {
        TokenNode* cur = currentPhone(s);
        // The phone's duration field is taken as the length of the burst. With start 100, segment
        // duration 80 and a field of 15, the steady part ends at 165 and the burst follows. If the
        // field is 0, burst_af is cleared, so the test further down finds no burst.
        const int32_t last = cur ? phoneField(cur, pf::duration) : 0;
        if (last != 0)
            t = start + S(s, tsv::segment_duration) - last;
        else
            setShortValue(s, tsv::burst_af, 0);
    }
    SyncMark* a = at(s, tpv::phone_start);
    SyncMark* b = at(s, tpv::phone_end);
    // This one flag holds back both the steady frication set and the burst set.
    const bool fricationDone = S(s, tsv::frication_written) == 1;
    if (!fricationDone) {
        const int32_t set[7] = {S(s, tsv::a1f_target),     S(s, tsv::a1f_target + 1), S(s, tsv::a1f_target + 2),
                                S(s, tsv::a1f_target + 3), S(s, tsv::a1f_target + 4), S(s, tsv::ab_target),
                                S(s, tsv::af_target)};
        parallel_amplitude_write(s, set, start, t, a, b);
    }
    if (S(s, tsv::av_step_written) != 1) {
        // A nonzero target time asks for one voicing point at that time instead of a level held
        // over the steady part.
        if (L(s, tlv::target_time) != 0)
            av_target_at_time(s);
        else
            track_target_step(s, S(s, tsv::av_target), start, t);
    }
    if (S(s, tsv::ah_target_set) == 0) track_append(s, ch_ah, S(s, tsv::ah_target), start, t);
    if (S(s, tsv::tl_target_set) == 0) track_append(s, ch_tl, S(s, tsv::tl_target), start, t);
    // Here -1 means that no target was given, so 0 remains usable as a level.
    track_append(s, ch_oq, S(s, tsv::oq_target) == -1 ? S(s, tsv::oq_base) : S(s, tsv::oq_target), start, t);
    track_append(s, ch_di, voice(s, kf::diplo), start, t);
    if (S(s, tsv::burst_af) != 0 && !fricationDone) {
        const int32_t burst[7] = {S(s, tsv::burst_a1f),     S(s, tsv::burst_a1f + 1), S(s, tsv::burst_a1f + 2),
                                  S(s, tsv::burst_a1f + 3), S(s, tsv::burst_a1f + 4), S(s, tsv::burst_ab),
                                  S(s, tsv::burst_af)};
        parallel_amplitude_write(s, burst, t, end, a, b);
        // Voicing, aspiration and tilt are held at 0 while the burst sounds.
        track_target_step(s, 0, t, end);
        track_append(s, ch_ah, 0, t, end);
        track_append(s, ch_tl, 0, t, end);
    }
}

void av_target_at_time(RuleState* s)
{
    const int32_t time = L(s, tlv::target_time);
    track_target_step(s, S(s, tsv::av_target), time, time);
    // Clearing the variable makes the target time count once; the local copy is still needed for
    // the devoicing step.
    setLongValue(s, tlv::target_time, 0);
    if (S(s, tsv::devoice_after_target) == 1) track_target_step(s, 0, time, endMs(s));
}

void release_targets(RuleState* s)
{
    const int32_t end = endMs(s);
    const int32_t gapEnd = gapEndMs(s);
    SyncMark* pe = at(s, tpv::phone_end);
    TokenNode* next = nextPhone(s);
    // Phrase-final aspiration: nucleus_end, then text_words_end, in the cluster at phone_end, another mark
    // after it, and a pause next.
    SyncMark* words = at(s, tpv::text_words_end);
    SyncMark* ne = at(s, tpv::nucleus_end);
    // The marks must come in this order: nucleus end, end of the text words, then one more mark
    // that closes the gap.
    if (inClusterForward(pe, ne) && inClusterForward(ne, words) && nextMarkInCluster(words, kPhone) && isPause(next)) {
        place(s, tpv::transition_end, nextMarkInCluster(words, kPhone));
        const int32_t asp = S(s, tsv::aspiration_ah);
        // A voice without breathiness gets the given aspiration, or 35 when there is none.
        if (voice(s, kf::breathi) == 0)
            track_append(s, ch_ah, asp != 0 ? asp : 35, end, gapEnd);
        else if (voice(s, kf::vocal_tract) == 1 && S(s, tsv::ah_target_set) == 1) {
            // An aspiration level of its own writes nothing in this case. Without one, a target of
            // 50 gives 50 / 10 + 30 = 35.
            if (asp == 0) track_append(s, ch_ah, S(s, tsv::ah_target) / 10 + 30, end, gapEnd);
        } else {
            track_append(s, ch_ah, asp != 0 ? asp : S(s, tsv::ah_base) / 10 + 30, end, gapEnd);
        }
        // Phrase-final aspiration stands alone: the release steps for voicing and tilt below are
        // not reached.
        return;
    }
    // Aspiration is left out when a word boundary lies in the cluster and the next phone is marked
    // after_h.
    if (S(s, tsv::aspiration_ah) != 0 &&
        !(streamInClusterForward(pe, kWord) && fieldIs(next, pf::after, pc::after_h))) {
        if (SyncMark* m = nextMarkInCluster(pe, kPhone)) place(s, tpv::transition_end, m);
        // With a release time set, the block at the end writes the voicing of the gap in two
        // steps, so it must not be written here as well.
        if (L(s, tlv::release_time) == 0) track_target_step(s, S(s, tsv::release_av), end, gapEnd);
        track_append(s, ch_ah, S(s, tsv::aspiration_ah), end, gapEnd);
    }
    const int32_t release = L(s, tlv::release_time);
    const std::int16_t d = static_cast<std::int16_t>(release - end);
    if (release != 0 && d >= 1) {
        // The call does more than test: it can split a kMs token so that a mark stands at the
        // release time. It gives null when the stream ends before that time, and then no release
        // is written.
        if (!msMarkAfter(s, pe, d)) return;
        // Voicing holds the release level up to the release time and is 0 from there to the end of
        // the gap; tilt goes from its base to 0 at the same moment.
        track_target_step(s, S(s, tsv::release_av), end, release);
        track_append(s, ch_tl, S(s, tsv::tl_base), end, release);
        track_target_step(s, 0, release, gapEnd);
        track_append(s, ch_tl, 0, release, gapEnd);
    }
}

}  // namespace tts::program::timing
