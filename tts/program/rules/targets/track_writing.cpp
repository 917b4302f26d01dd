// Parameter track writing: the generic appends, the appends adjusted to the voice, the writers bound to one
// track (AV, AF, the parallel amplitudes) and formant_tracks_write, with which every target driver ends a
// phone.
#include "targets_rules.h"
#include "tts/runtime/track_set.h"

namespace tts::program::timing {

namespace {

// A non-zero result from trackSetAppend means the event was not taken; it is only counted in
// dropped_track_events, so callers get no sign of it. The value is cut to 16 bits first.
void appendOne(RuleState* s, int channel, std::int32_t value, std::int32_t time)
{
    if (trackSetAppend(s, channel, static_cast<std::int16_t>(value), static_cast<std::uint32_t>(time)) != 0)
        setShortValue(s, tsv::dropped_track_events, S(s, tsv::dropped_track_events) + 1);
}

}  // namespace

// Tilt and voicing values get their narrow-band adjustment here, so callers pass them unadjusted;
// adjusting beforehand would apply it twice. Equal times give one event, different times hold the
// value from t1 to t2.
void track_append(RuleState* s, int channel, std::int32_t value, std::int32_t t1, std::int32_t t2)
{
    if (channel == ch_tl) value = tilt_value_adjust(s, value);
    if (channel == ch_av) value = voicing_value_adjust(s, value);
    appendOne(s, channel, value, t1);
    if (t2 != t1) appendOne(s, channel, value, t2);
}

void track_append_point(RuleState* s, int channel, std::int32_t value, std::int32_t time)
{
    appendOne(s, channel, value, time);
}

void track_target_single(RuleState* s, int channel, std::int32_t value, std::int32_t t1, std::int32_t t2)
{
    track_append(s, channel, track_value_adjust(s, channel, value), t1, t2);
}

// Start and end are tested before voice scaling, so the markers keep their meaning: -1 means no
// value of its own, and the other side is held over the whole phone. A 0 also writes nothing, but
// leaves the other side as a single point.
void track_target_pair(RuleState* s, int channel, std::int32_t start, std::int32_t end)
{
    const std::int32_t t1 = L(s, tlv::phone_start_ms);
    const std::int32_t t2 = L(s, tlv::time_origin_ms);
    std::int16_t a = static_cast<std::int16_t>(start);
    std::int16_t e = static_cast<std::int16_t>(end);
    if (a >= 1) {
        // On a phone shorter than 16 ms a movement collapses to its mean, held over the phone.
        if (S(s, tsv::segment_duration) < 16 && e >= 1) {
            // With 500 and 700 on a 10 ms phone, 600 is written at both ends: setting e to -1
            // selects the hold below and skips the separate end target.
            a = static_cast<std::int16_t>((std::int32_t{a} + e) / 2);
            e = -1;
        }
        track_target_single(s, channel, a, t1, t1);
        if (e == -1 && t2 != t1) track_target_single(s, channel, a, t2, t2);
    }
    if (e >= 1) {
        if (a == -1)
            track_target_single(s, channel, e, t1, t2);
        else
            track_target_single(s, channel, e, t2, t2);
    }
}

void track_target_step(RuleState* s, std::int32_t value, std::int32_t t1, std::int32_t t2)
{
    if (voice(s, field::klatt::breathi) == 100) return;
    // A non-zero target_time gives one point at t1 and ignores t2. The point append does no
    // adjustment, so the voicing one is made here.
    if (L(s, tlv::target_time) != 0)
        track_append_point(s, ch_av, voicing_value_adjust(s, value), t1);
    else
        track_append(s, ch_av, value, t1, t2);
}

void fnp_track_targets(RuleState* s, std::int32_t value, std::int32_t t1, std::int32_t t2)
{
    track_append(s, ch_fnp, track_value_adjust(s, ch_fnp, value), t1, t2);
}

void fnz_track_targets(RuleState* s, std::int32_t value, std::int32_t t1, std::int32_t t2)
{
    track_append(s, ch_fnz, track_value_adjust(s, ch_fnz, value), t1, t2);
}

void af_track_targets(RuleState* s, std::int32_t value, std::int32_t t1, std::int32_t t2, SyncMark* a, SyncMark* b)
{
    // When both marks are the phone end, the passed times are ignored and one point goes at
    // time_origin_ms.
    if (a == b && a == at(s, tpv::phone_end))
        track_append_point(s, ch_af, value, L(s, tlv::time_origin_ms));
    else
        track_append(s, ch_af, value, t1, t2);
}

// The order of values is fixed: A1F to A5F, then AB, with AF last at index 6.
void parallel_amplitude_write(RuleState* s, const std::int32_t (&values)[7], std::int32_t t1, std::int32_t t2,
                              SyncMark* a, SyncMark* b)
{
    const int channels[6] = {ch_a1f, ch_a2f, ch_a3f, ch_a4f, ch_a5f, ch_ab};
    for (int k = 0; k < 6; ++k) track_append(s, channels[k], values[k], t1, t2);
    af_track_targets(s, values[6], t1, t2, a, b);
}

void formant_tracks_write(RuleState* s)
{
    for (int k = 1; k <= 5; ++k) track_target_pair(s, ch_f1 + k - 1, S(s, formantStart(k)), S(s, formantEnd(k)));
    const std::int32_t t1 = L(s, tlv::phone_start_ms);
    const std::int32_t t2 = L(s, tlv::time_origin_ms);
    for (int k = 0; k < 5; ++k) track_target_single(s, ch_b1 + k, S(s, tsv::b1_target + k), t1, t2);
    nasal_targets(s);
    TokenNode* cur = currentPhone(s);
    // Without a current phone the source shape branch runs, as for sonorants.
    if (cur && phoneField(cur, field::phone::sonority) != pc::son)
        source_amplitude_targets(s);
    else
        source_shape_targets(s);
    release_targets(s);
}

}  // namespace tts::program::timing
