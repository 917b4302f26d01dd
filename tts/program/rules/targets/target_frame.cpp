// The acoustic target frame: acoustic_targets walks the phones of a syllable, gives each its targets and
// steps the synthesiser to its end; targets_write flushes the pause phones between words and at the end of
// the utterance. Also the times of the current phone, the reset of the target variables and the frame's own
// writers (voicing over the syllable, the silent final frame, the aspiration before a word).
#include "tts/program/rule_authoring.h"
#include "targets_rules.h"
#include "tts/program/rule_procedures.h"
#include "tts/runtime/token_structure.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace tts::runtime;

namespace tts::program::timing {

namespace {

using std::int32_t;
namespace pf = field::phone;

// A local position handed to a procedure that takes a pointer argument and does not edit the structure (so
// it needs no root).
TypedValue positionArg(SyncMark* m)
{
    TypedValue cell{kTypePointer, 0, {}};
    cell.value.pointer = m;
    return cell;
}

void toMandarin(RuleState* s)
{
    copyShort(s, tsv::language, tsv::language_mandarin);
    copyShort(s, tsv::dialect, tsv::dialect_mandarin);
}

// The acoustic step of a piece: the phones from `first` to `last`, from previous_end_ms to time_origin_ms.
void stepPhone(RuleState* s, SyncMark* first, SyncMark* last, int32_t hint)
{
    TypedValue p1 = positionArg(first);
    TypedValue p2 = positionArg(last);
    TypedValue t1{kTypeLong, 0, {}};
    TypedValue t2{kTypeLong, 0, {}};
    TypedValue t3{kTypeLong, 0, {}};
    t1.value.longValue = L(s, tlv::previous_end_ms);
    t2.value.longValue = L(s, tlv::time_origin_ms);
    t3.value.longValue = hint;
    acoustic_step_runner(s, svar(s, tsv::step_counter), &p1, &p2, &t1, &t2, &t3);
}

}  // namespace

void targets_time_window(RuleState* s)
{
    SyncMark* origin = at(s, tpv::time_origin);
    SyncMark* ps = at(s, tpv::phone_start);
    SyncMark* pe = at(s, tpv::phone_end);
    setLongValue(s, tlv::previous_end_ms, L(s, tlv::time_origin_ms));
    setLongValue(s, tlv::phone_start_ms, L(s, tlv::time_origin_ms) + msSum16(s, origin, ps));
    setLongValue(s, tlv::time_origin_ms, L(s, tlv::phone_start_ms) + msSum16(s, ps, pe));
    SyncMark* te = overMarks(s, pe, kPhone);
    place(s, tpv::transition_end, te);
    setLongValue(s, tlv::transition_end_ms, L(s, tlv::time_origin_ms) + msSum16(s, pe, te));
}

void targets_reset(RuleState* s)
{
    place(s, tpv::phone_ms_start, nullptr);
    setShortValue(s, tsv::devoice_after_target, 0);
    setLongValue(s, tlv::release_time, 0);
    setShortValue(s, tsv::segment_duration, L(s, tlv::time_origin_ms) - L(s, tlv::phone_start_ms));
    place(s, tpv::target_phone_start, at(s, tpv::phone_start));
    place(s, tpv::target_phone_end, at(s, tpv::phone_end));
    for (int k :
         {int{tsv::av_step_written}, int{tsv::ah_target_set}, int{tsv::frication_written}, int{tsv::tl_target_set}})
        setShortValue(s, k, 0);
    for (int k = 1; k <= 5; ++k) {
        setShortValue(s, formantStart(k), -1);
        setShortValue(s, formantEnd(k), -1);
    }
    copyShort(s, formantStart(4), tsv::f4_default);
    copyShort(s, formantStart(5), tsv::f5_default);
    for (int k = 0; k < 5; ++k) copyShort(s, tsv::b1_target + k, tsv::b1_default + k);
    setShortValue(s, tsv::av_target, 0);
    setShortValue(s, tsv::av_step_a, -1);
    for (int k : {int{tsv::af_target}, int{tsv::ah_target}, int{tsv::tl_target}}) setShortValue(s, k, 0);
    setShortValue(s, tsv::fnp_target, 200);
    setShortValue(s, tsv::fnz_target, 200);
    for (int k = 0; k < 5; ++k) setShortValue(s, tsv::a1f_target + k, 0);
    setShortValue(s, tsv::ab_target, 0);
    for (int k = 0; k < 5; ++k) setShortValue(s, tsv::burst_a1f + k, 0);
    setShortValue(s, tsv::burst_ab, 0);
    SyncMark* pe = at(s, tpv::phone_end);
    if (!streamInClusterForward(pe, kWord) && fieldIs(phoneAfter(s, pe), pf::after, pc::after_h))
        formant_targets_english(s, pvar(s, tpv::phone_end));
    else
        setShortValue(s, tsv::aspiration_ah, 0);
    setShortValue(s, tsv::release_av, 0);
    setShortValue(s, tsv::burst_af, 0);
    setShortValue(s, tsv::oq_target, -1);
}

void formant_target_rules(RuleState* s)
{
    if (S(s, tsv::syllable_part) == part_onset && at(s, tpv::phone_start) == at(s, tpv::nucleus_start))
        setShortValue(s, tsv::syllable_part, part_nucleus);
    targets_reset(s);
    if (S(s, tsv::syllable_part) == part_nucleus)
        formant_targets_by_language_3(s);
    else
        formant_targets_by_language_2(s);
    if (S(s, tsv::syllable_part) == part_nucleus && at(s, tpv::phone_end) == at(s, tpv::nucleus_end))
        setShortValue(s, tsv::syllable_part, part_coda);
    place(s, tpv::time_origin, at(s, tpv::phone_end));
}

void voicing_targets(RuleState* s)
{
    const int32_t t1 = L(s, tlv::syllable_start_time);
    const int32_t t2 = L(s, tlv::syllable_end_time);
    if (voice(s, field::klatt::breathi) == 100) track_append(s, ch_av, 0, t1, t2);
    track_append(s, ch_fl, 0, t1, t2);
    track_append(s, ch_ftp, 250, t1, t2);
    track_append(s, ch_ftz, 250, t1, t2);
}

void ab_track_targets(RuleState* s, int32_t t1, int32_t t2)
{
    setVoiceField(s, ttv::voice_setting, field::klatt::sr,
                  static_cast<std::int16_t>(voiceField(s, ttv::voice_long_setting, field::klatt::sr)));
    // The silent frame of the final pauses: neutral formants, no voicing, aspiration or frication.
    static constexpr std::int16_t kSilentFrame[channel_count] = {
        1000, 500, 1000, 1500, 4000, 4500,  // F0, F1 .. F5
        100,  100, 100,  100,  100,  // B1 .. B5
        270,  270, 500,  500,  // FNP, FNZ, FTP, FTZ
        0,    50,  0,    0,  // TL, OQ, FL, DI
        0,    0,   0,  // AV, AH, AF
        0,    0,   0,    0,    0,    0,  // A1F .. A5F, AB
    };
    for (int channel = 0; channel < channel_count; ++channel) track_append(s, channel, kSilentFrame[channel], t1, t2);
}

void source_targets(RuleState* s)
{
    formant_targets_english(s, pvar(s, tpv::word_start));
    SyncMark* ps = at(s, tpv::phone_start);
    place(s, tpv::lead_slot_start, backOverMarks(ps, kPhone));
    const int32_t t1 = L(s, tlv::previous_end_ms);
    const int32_t t2 = L(s, tlv::phone_start_ms);
    track_target_step(s, 0, t1, t2);
    af_track_targets(s, 0, t1, t2, at(s, tpv::lead_slot_start), ps);
    track_append(s, ch_ah, S(s, tsv::aspiration_ah), t1, t2);
}

SyncMark* targets_phone_link(RuleState* s, SyncMark* p, SyncMark* q)
{
    if (p == at(s, tpv::text_end)) return p;
    if (SyncMark* next = nextMarkInCluster(p, kPhone)) return next;
    // With no empty position after p the link is p itself: a value left from an earlier phone would put
    // the end of the gap before its start.
    (void)q;
    return p;
}

}  // namespace tts::program::timing

int acoustic_targets(RuleState* state)
{
    return runRule(state, [](RuleState* s) {
        if (S(s, tsv::foreign_word) == 1) {
            copyShort(s, tsv::language, tsv::language_english);
            copyShort(s, tsv::dialect, tsv::dialect_english);
        }
        if (S(s, tsv::syllable_number) == 1) {
            acoustic_value_setup(s);
            voice_source_defaults(s);
            if (at(s, tpv::syllable_start) == at(s, tpv::text_words_start)) {
                SyncMark* lead = overMarks(s, at(s, tpv::phrase_lead_mark), kPhone);
                if (lead && !markPasses(lead, kCharCount))
                    lead = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 1, 1, lead, kCharCount));
                TypedValue limit = positionArg(lead ? lead : at(s, tpv::phrase_lead_mark));
                progress_report(s, &limit);
                targets_write(s, pvar(s, tpv::phrase_lead_mark));
            }
        }
        setShortValue(s, tsv::syllable_part, part_onset);  // syllable_part_reset
        voicing_targets(s);
        SyncMark* stretchEnd = overMarks(s, at(s, tpv::syllable_end), kPhone);
        place(s, tpv::phone_start, overMarks(s, at(s, tpv::syllable_start), kPhone));
        while (at(s, tpv::phone_start) != stretchEnd) {
            // Each phone is a statement of its own: the undo records of the phones before it are dropped
            // (nothing backtracks into them), so a syllable of five or more phones does not overflow the
            // backtrack stack and abort the utterance.
            rtLabel(s, 1);
            TokenNode* phone = tokenAfter(at(s, tpv::phone_start), kPhone);
            if (!phone) break;
            place(s, tpv::phone_end, tokenNextMark(phone));
            targets_time_window(s);
            SyncMark* ps = at(s, tpv::phone_start);
            if (inClusterBackward(ps, at(s, tpv::word_start)) && fieldIs(phone, pf::after, pc::after_h))
                source_targets(s);
            formant_target_rules(s);
            stepPhone(s, backOverMarks(at(s, tpv::phone_start), kPhone), at(s, tpv::phone_end),
                      L(s, tlv::step_length_hint));
            SyncMark* pe = at(s, tpv::phone_end);
            if (inClusterForward(pe, stretchEnd)) break;
            SyncMark* next = overMarks(s, pe, kPhone);
            if (!tokenAfter(next, kPhone)) break;
            place(s, tpv::phone_start, next);
        }
        toMandarin(s);
        return int{kRuleSuccess};
    });
}

int targets_write(RuleState* state, RulePtr a)
{
    SyncMark* from = a ? a->value.pointer : nullptr;
    return runRule(state, [from](RuleState* s) {
        SyncMark* start = from;
        if (!start || !markPasses(start, kPhone) || !isPause(nextToken(s, start, kPhone))) {
            // Nothing to flush. At the end of the utterance the synthesiser is still closed, so that its
            // held-back tail is heard and the next utterance starts afresh.
            if (S(s, tsv::final_pass) == 1) acoustic_close_step(s);
            return int{kRuleFailed};
        }
        if (SyncMark* next = nextMarkInCluster(start, kPhone)) start = next;
        SyncMark* p1 = static_cast<SyncMark*>(rtNearestMarkOfStream(s, 0, 1, start, kWord));
        if (!p1) p1 = at(s, tpv::text_end);
        SyncMark* p2 = overMarks(s, p1, kPhone);
        place(s, tpv::phone_start, overMarks(s, start, kPhone));
        while (at(s, tpv::phone_start) != p2) {
            TokenNode* phone = nextToken(s, at(s, tpv::phone_start), kPhone);
            if (!phone) break;
            if (!isPause(phone)) {
                if (inClusterForward(at(s, tpv::phone_start), p2)) break;
                place(s, tpv::phone_start, overMarks(s, tokenNextMark(phone), kPhone));
                if (!tokenAfter(at(s, tpv::phone_start), kPhone)) break;
                continue;
            }
            // The run of pause phones that starts here.
            SyncMark* end = tokenNextMark(phone);
            for (TokenNode* t = nextToken(s, end, kPhone); isPause(t) && !inClusterForward(end, p2);
                 t = nextToken(s, end, kPhone))
                end = tokenNextMark(t);
            place(s, tpv::phone_end, end);
            place(s, tpv::transition_end, targets_phone_link(s, end, at(s, tpv::transition_end)));
            setLongValue(s, tlv::previous_end_ms, L(s, tlv::time_origin_ms));
            setLongValue(s, tlv::phone_start_ms, L(s, tlv::transition_end_ms));
            setLongValue(s, tlv::time_origin_ms,
                         L(s, tlv::phone_start_ms) + msSum16(s, at(s, tpv::phone_start), at(s, tpv::phone_end)));
            setLongValue(s, tlv::transition_end_ms,
                         L(s, tlv::time_origin_ms) + msSum16(s, at(s, tpv::phone_end), at(s, tpv::transition_end)));
            if (S(s, tsv::final_pass) == 1) {
                ab_track_targets(s, L(s, tlv::phone_start_ms), L(s, tlv::time_origin_ms));
                acoustic_value_setup(s);
            } else {
                targets_reset(s);
                formant_tracks_write(s);
            }
            const int32_t hint = at(s, tpv::transition_end) == at(s, tpv::text_end) ? 0 : L(s, tlv::step_length_hint);
            stepPhone(s, at(s, tpv::phone_start), at(s, tpv::transition_end), hint);
            place(s, tpv::time_origin, at(s, tpv::phone_end));
            TypedValue limit = positionArg(at(s, tpv::transition_end));
            progress_report(s, &limit);
            if (at(s, tpv::transition_end) == p1) break;
            place(s, tpv::phone_start, at(s, tpv::transition_end));
        }
        return int{kRuleSuccess};
    });
}
