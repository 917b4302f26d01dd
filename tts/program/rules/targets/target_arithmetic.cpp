// Target arithmetic the English and Mandarin target rules share: frication amplitudes split in time, the
// short AV point, release times, voicing levels by manner, aspiration and tilt corrections, bandwidths of a
// vowel before a nasal and the AV step of open vowels.
#include "targets_rules.h"

namespace tts::program::timing {

namespace {

using std::int32_t;
namespace pf = field::phone;

bool english(RuleState* s) { return languageIs(s, tsv::language_english); }
void add(RuleState* s, int k, int32_t d) { setShortValue(s, k, S(s, k) + d); }

}  // namespace

// Gives the frication a rise and fall: AF is 5 below the target at the phone's start, 5 above it
// at the middle and 5 below again at the end, while AB and A1F to A5F are appended once over the
// whole phone. With a start of 200 ms, a duration of 60 and an AF target of 60, AF is 55 at 200,
// 65 at 230 and 55 at 260. targets_time_window and targets_reset must have run for this phone, as
// the times and segment_duration come from them.
void parallel_amplitude_targets(RuleState* s)
{
    const int32_t start = L(s, tlv::phone_start_ms);
    // targets_time_window has already moved time_origin_ms to the end of the current phone, so
    // here it is the end and not the start.
    const int32_t end = L(s, tlv::time_origin_ms);
    const int32_t middle = start + S(s, tsv::segment_duration) * 5 / 10;
    SyncMark* a = at(s, tpv::phone_start);
    SyncMark* b = at(s, tpv::phone_end);
    const int32_t af = S(s, tsv::af_target);
    af_track_targets(s, static_cast<std::int16_t>(af - 5), start, start, a, b);
    af_track_targets(s, static_cast<std::int16_t>(af + 5), middle, middle, a, b);
    af_track_targets(s, static_cast<std::int16_t>(af - 5), end, end, a, b);
    track_append(s, ch_ab, S(s, tsv::ab_target), start, end);
    for (int k = 0; k < 5; ++k) track_append(s, ch_a1f + k, S(s, tsv::a1f_target + k), start, end);
    // targets_reset clears this flag, so it holds for the current phone.
    setShortValue(s, tsv::frication_written, 1);
}

// Writes the AV target at a single point 80% into the phone, passing the same time as start and
// end: a start of 100 ms and a duration of 60 give 148. The av_step_written flag lets one AV step
// through per phone; a rule that sets the flag itself also suppresses this one.
void amplitude_target_short(RuleState* s)
{
    if (S(s, tsv::av_step_written) != 0) return;
    const int32_t t = L(s, tlv::phone_start_ms) + S(s, tsv::segment_duration) * 8 / 10;
    track_target_step(s, S(s, tsv::av_target), t, t);
    setShortValue(s, tsv::av_step_written, 1);
}

// Places the release inside the transition slot after the phone: at half the slot, or 30 ms after
// the phone's end once the slot is longer than 30 ms. A slot of 25 gives end + 12 by integer
// division, a slot of 40 gives end + 30. The arguments a and b go unchanged into release_av and
// aspiration_ah.
void release_time_set(RuleState* s, int32_t a, int32_t b)
{
    const int32_t end = L(s, tlv::time_origin_ms);
    const std::int16_t d = static_cast<std::int16_t>(L(s, tlv::transition_end_ms) - end);
    setLongValue(s, tlv::release_time, d > 30 ? end + 30 : end + d * 5 / 10);
    setShortValue(s, tsv::release_av, a);
    setShortValue(s, tsv::aspiration_ah, b);
}

// Sets a reduced voicing level and a tilt of 35 for the current phone. Next to a fricative, after
// an unvoiced stop and for the two listed phone pairs it returns early and leaves av_target and
// tl_target as they were.
void manner_amplitude_set(RuleState* s)
{
    SyncMark* ps = at(s, tpv::phone_start);
    if (!ps || !markPasses(ps, kPhone)) return;
    TokenNode* prev = previousPhone(s);
    TokenNode* cur = currentPhone(s);
    TokenNode* next = nextPhone(s);
    if (fieldIs(prev, pf::manner_of_artic, pc::fric)) return;
    if (fieldIs(prev, pf::voicing, pc::unvoiced) && fieldIs(prev, pf::manner_of_artic, pc::stop)) return;
    if (fieldIs(next, pf::manner_of_artic, pc::fric)) return;
    if (isEnPhone(prev, 17) && isEnPhone(cur, 21)) return;
    if (isZhPhone(prev, 36) && isZhPhone(cur, 21)) return;
    setShortValue(s, tsv::tl_target, 35);
    const bool strong = S(s, tsv::voice_class) == 3 || fieldIs(prev, pf::manner_of_artic, pc::nas);
    setShortValue(s, tsv::av_target, strong ? 35 : 20);
}

// Corrects aspiration, then tilt or frication, by shares of the voice's base tilt. At 8000 Hz with
// vocal tract 1 that base is first raised by a quarter, so 10 becomes 12 after truncation.
void formant_context_scale(RuleState* s)
{
    const int32_t tlBase = S(s, tsv::tl_base);
    const int32_t x = voice(s, field::klatt::sr) == 8000 && voice(s, field::klatt::vocal_tract) == 1
        ? static_cast<std::int16_t>(tlBase * 125 / 100)
        : tlBase;
    TokenNode* cur = currentPhone(s);
    TokenNode* next = nextPhone(s);
    if (S(s, tsv::aspiration_ah) > 0) {
        const bool front = fieldIs(next, pf::backness, pc::front);
        const bool back = fieldIs(next, pf::backness, pc::back);
        const bool low = fieldIs(next, pf::place_of_artic, pc::low);
        // Three tenths stands where no branch below matches. A negative base makes the amount
        // negative, and the subtraction then raises the aspiration: -4 at six tenths gives -2, so
        // 2 is added.
        int32_t amount = x * 3 / 10;
        // Tested first because a front or a low phone alone also matches the English branch, which
        // would give it the smaller share of six tenths.
        if (front && low) {
            amount = x * 65 / 100;
        } else if (english(s) && next) {
            if (front || isNamed(next, "y") || isNamed(next, "H") || low)
                amount = x * 6 / 10;
            else if (!back && !fieldIs(next, pf::place_of_artic, pc::lab) && !isNamed(next, "w") &&
                     !isNamed(next, "l") && !isNamed(next, "#"))
                amount = x * 5 / 10;
            else if (!fieldIs(cur, pf::place_of_artic, pc::lab) && isNamed(next, "#"))
                amount = x * 5 / 10;
            else if (back && fieldIs(next, pf::place_of_artic, pc::high))
                amount = 0;
        } else if (!english(s) && next && (front || isNamed(next, "_y"))) {
            amount = x * 6 / 10;
        } else if (!english(s) && next && (!back || isNamed(next, "#"))) {
            amount = x * 5 / 10;
        } else if (back && fieldIs(next, pf::place_of_artic, pc::high)) {
            amount = 0;
        }
        add(s, tsv::aspiration_ah, -amount);
    }
    const int32_t af = S(s, tsv::af_target);
    // Frication with voicing takes the tilt and keeps its AF; without voicing only a strong AF is
    // lowered. With x at 10, an AF of 72 becomes 69, 68 becomes 66 and 64 stays.
    if (af > 0 && S(s, tsv::av_target) > 0)
        setShortValue(s, tsv::tl_target, x);
    else if (af > 70)
        setShortValue(s, tsv::af_target, af - x * 3 / 10);
    else if (af >= 65)
        setShortValue(s, tsv::af_target, af - x * 2 / 10);
}

// Widens the bandwidths of a nucleus followed by a nasal of the same word. Nothing changes when
// the nucleus itself ends in a nasal or a word boundary lies at its end.
void formant_frequency_context(RuleState* s)
{
    SyncMark* ne = at(s, tpv::nucleus_end);
    if (!ne || !markPasses(ne, kPhone)) return;
    TokenNode* last = phoneBefore(ne);
    TokenNode* after = phoneAfter(s, ne);
    if (fieldIs(last, pf::manner_of_artic, pc::nas) || streamInClusterForward(ne, kWord) ||
        !fieldIs(after, pf::manner_of_artic, pc::nas))
        return;
    TokenNode* cur = currentPhone(s);
    TokenNode* next = nextPhone(s);
    // The diphthong /oʊ/ keeps its bandwidths: the fall of its F1 and F2 into the offglide is what tells
    // "Joan" from "John", and a widened B1 smears it (the vowel was heard as /ɑ/ before the nasal).
    if (isEnPhone(cur, 12)) return;
    // B1 is computed from the default, but the adjustments below add to the current targets;
    // b1_target + k is the bandwidth of formant k + 1. A default of 60 gives 210, or 260 with
    // vocal tract 1, and the back vowel branch then adds another 50.
    setShortValue(s, tsv::b1_target, S(s, tsv::b1_default) + 150 + (voice(s, field::klatt::vocal_tract) == 1 ? 50 : 0));
    if (isEnPhone(cur, 1)) {
        add(s, tsv::b1_target + 2, 150);
    } else if ((fieldIs(cur, pf::backness, pc::front) && !fieldIs(cur, pf::place_of_artic, pc::low)) ||
               isEnPhone(cur, 15)) {
        add(s, tsv::b1_target, -50);
        add(s, tsv::b1_target + 4, 50);
    } else if (fieldIs(cur, pf::backness, pc::back) && !fieldIs(next, pf::place_of_artic, pc::pal) &&
               !fieldIs(next, pf::backness, pc::front)) {
        add(s, tsv::b1_target, 50);
        add(s, tsv::b1_target + 1, 100);
        add(s, tsv::b1_target + 3, -50);
        add(s, tsv::b1_target + 4, -50);
    }
}

// Lowers av_step_a for open vowels, judged by a high F1 with F2 close above it at the start or the
// end. F1 700 with F2 1050 is open and costs 2; F1 750 with F2 1650 at both ends is not, but costs
// 1 for its high F1. An F1 end left at -1 by targets_reset meets none of the end conditions. The
// voice must have vocal tract 1.
void source_shape_context(RuleState* s)
{
    if (voice(s, field::klatt::vocal_tract) != 1) return;
    const int32_t f1a = S(s, formantStart(1));
    const int32_t f1b = S(s, formantEnd(1));
    const int32_t da = static_cast<std::int16_t>(S(s, formantStart(2)) - f1a);
    const int32_t db = static_cast<std::int16_t>(S(s, formantEnd(2)) - f1b);
    const bool open = (f1a > 600 && da < 300) || (f1b > 650 && db < 400) || (f1a > 650 && da < 400) ||
        (f1a >= 750 && da <= 500) || (f1b >= 750 && db <= 500);
    if (open)
        add(s, tsv::av_step_a, -2);
    else if (f1a >= 750)
        add(s, tsv::av_step_a, -1);
}

}  // namespace tts::program::timing
