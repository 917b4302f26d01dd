// The utterance synthesis driver: a frame of the 62 synthesiser parameters from defaults and overrides, the
// parameter-to-track map, run-mode stepping in whole frames of available data, and linear interpolation of
// each mapped parameter from its track.
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <iterator>
#include <new>

#include "tts/runtime/logical_file.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/track_set.h"
#include "exact_divisor.h"
#include "tts/synth/synth_output.h"

namespace {

std::int32_t ignoreError(void*, const char*, const char*) { return 0; }

// The cast holds because the synthesiser's user pointer is taken to be the RuleState;
// synthOutputRunUtterance installs this function as the sample callback.
std::int32_t deliver(void* user, const KlattSampleBlock* block)
{
    return synthOutputDeliverSamples(static_cast<RuleState*>(user), block);
}

// Track values the synthesiser cannot run are brought into its range: F0 (0.1 Hz) to 25..600 Hz, so that a
// period is never endless nor shorter than the run lists hold; open quotient and diplophonia to percents.
struct ParameterRange {
    std::int32_t lo, hi;
};
ParameterRange parameterRange(int param)
{
    switch (param) {
    case KlattParam::f0: return {250, 6000};
    case KlattParam::oq: return {10, 99};
    case KlattParam::di: return {0, 100};
    // Full int32 limits make the clamp in trackSetDriver a no-op, so parameters without a case
    // here pass through unchanged.
    default: return {INT32_MIN, INT32_MAX};
    }
}

// Clears the cursor's own bookkeeping and leaves the tracks' read positions alone. The -1 is the
// next time that advanceSegment takes as "no event read yet"; since it lies before every frame
// time from 0 on, the first valueAt call loads a segment.
void resetCursor(TrackCursor* c, std::int32_t t0, std::int32_t t1)
{
    c->start = t0;
    c->end = t1;
    for (std::int32_t i = 0; i < c->count; ++i) c->entries[i] = TrackCursorEntry{0, 0, -1, 0, 0, 0, 0};
}

// Compares the constants that synthOutputRunUtterance takes from its arguments. The others get the
// same value on each call; one that becomes variable must be added here, or a change to it alone
// would not reach KlattSetConstParms.
bool constantsDiffer(const KlattConstParms& a, const KlattConstParms& b)
{
    return a.sampleRate != b.sampleRate || a.nfc != b.nfc || a.GV != b.GV || a.GH != b.GH || a.GF != b.GF ||
        a.G0 != b.G0;
}

bool framesDiffer(const KlattFrame& a, const KlattFrame& b)
{
    return !std::equal(std::begin(a.value), std::end(a.value), std::begin(b.value));
}

// A null cell reads as 0, which is also how a null pointer ends the argument list of
// synthOutputSpeak.
std::int32_t cell32(TypedValue* v) { return v ? v->value.longValue : 0; }
std::int16_t cell16(TypedValue* v) { return v ? v->half : 0; }

}  // namespace

// Tracks are matched to parameters by name, and -1 marks a parameter without one. The result is 0
// when no parameter has a track; synthOutputRunUtterance then gives up with mapPending still set,
// so the next call tries again.
int synthOutputMapParameters(RuleState* state, SynthParameterMap* map)
{
    bool any = false;
    for (int p = 0; p < KlattParam::count; ++p) {
        const int channel = trackSetFind(state, kKlattParamNames[p]);
        map->channel[p] = static_cast<std::int16_t>(channel);
        if (channel != -1) any = true;
    }
    return any ? 1 : 0;
}

// The latest time, at most t, up to which every mapped track has data: with t = 100 and tracks
// ending at 80 and 120 the result is 80. Without mapped tracks it is t.
std::int32_t trackEarliestEnd(RuleState* state, const SynthParameterMap* map, std::int32_t t)
{
    std::int32_t earliest = t;
    for (int p = 0; p < KlattParam::count; ++p) {
        if (map->channel[p] < 0) continue;
        earliest = std::min(earliest, static_cast<std::int32_t>(trackSetLastTime(state, map->channel[p])));
    }
    return earliest;
}

namespace {

// Reads the channel's events until its segment holds t (or they run out: the next time is then the cursor's
// end) and sets the segment's spans.
void advanceSegment(RuleState* state, TrackCursor* cursor, TrackCursorEntry& e, std::int32_t channel, std::int32_t t)
{
    while (t > e.nextTime) {
        std::uint32_t time = 0;
        std::int16_t value = 0;
        // The first event also supplies the value before it, so the track starts flat. With events
        // 100 at 10 ms and 200 at 30 ms, t = 5 gives 100; t = 20 moves on to the segment 10..30
        // with dt = 20 and dv = 100, giving 150.
        if (e.nextTime == -1) {
            e.prevTime = 0;
            if (trackSetNextEvent(state, channel, &time, &value)) {
                e.prevValue = e.nextValue = value;
                e.nextTime = static_cast<std::int32_t>(time);
            } else {
                e.prevValue = e.nextValue = 0;
                e.nextTime = cursor->end;
            }
        } else {
            e.prevTime = e.nextTime;
            e.prevValue = e.nextValue;
            if (trackSetNextEvent(state, channel, &time, &value)) {
                e.nextTime = static_cast<std::int32_t>(time);
                e.nextValue = value;
            } else {
                // The next value stays equal to the previous one, so a track that has run out
                // holds its last value. If a later step moves the cursor's end on, the loop starts
                // from this time and asks for events again.
                e.nextTime = cursor->end;
            }
        }
        // Without events the next time is the cursor's end, which every frame time lies before.
        if (e.nextTime < t && e.nextTime == cursor->end) break;
    }
    e.dt = e.nextTime - e.prevTime;
    e.dv = e.nextValue - e.prevValue;
    // Zero means "not computed yet". It must be cleared whenever dt changes, or valueAt would
    // divide by the reciprocal of the previous segment.
    e.inverse = 0;
}

// Segments shorter than this (ms) divide by their reciprocal: a dividend of the segment is at most
// dt * 65535 (values are 16-bit), and times dt it stays below 2^63, as exactQuotient needs.
constexpr std::int32_t kReciprocalSpan = 1 << 23;

// The channel's value at t, linear between the events around it, the quotient truncated toward zero.
inline std::int32_t valueAt(RuleState* state, TrackCursor* cursor, std::int32_t channel, std::int32_t t)
{
    // Segments move forward only, so times for one channel must not decrease between calls unless
    // the cursor is reset. A time equal to nextTime stays in the current segment and yields
    // exactly its end value.
    TrackCursorEntry& e = cursor->entries[channel];
    if (t > e.nextTime) advanceSegment(state, cursor, e, channel, t);
    // Covers flat stretches and two events at the same time, where dt is 0 and a division would be
    // undefined.
    if (e.dv == 0 || e.dt == 0) return e.prevValue;
    const std::int32_t elapsed = t - e.prevTime;
    if (elapsed >= 0 && elapsed <= e.dt && e.dt < kReciprocalSpan) {
        if (e.inverse == 0) e.inverse = tts::synth::exactReciprocal(static_cast<std::uint64_t>(e.dt));
        // Magnitude and sign are kept apart so that the unsigned quotient truncates toward zero,
        // as the signed division below does. For elapsed = 10, dv = -7 and dt = 20, 70 / 20 gives
        // 3 and the value is prevValue - 3.
        const std::uint64_t magnitude =
            static_cast<std::uint64_t>(elapsed) * static_cast<std::uint64_t>(std::abs(e.dv));
        const auto q = static_cast<std::int32_t>(tts::synth::exactQuotient(magnitude, e.inverse));
        return e.prevValue + (e.dv < 0 ? -q : q);
    }
    return e.prevValue + static_cast<std::int32_t>(std::int64_t{elapsed} * e.dv / e.dt);
}

}  // namespace

// The channel indexes the cursor's entries unchecked, so the caller must keep it within 0..count -
// 1.
std::int32_t trackInterpolate(RuleState* state, TrackCursor* cursor, std::int32_t channel, std::int32_t t)
{
    return valueAt(state, cursor, channel, t);
}

// Runs the synthesiser from t0 to t1 in frames of `period` ms, starting from the defaults and
// overwriting the track-driven parameters for each frame. In run mode a continuing step ignores
// the given t0 and resumes at heldTime. Returns 0 when the cursor cannot be allocated or a frame
// fails; a pending interrupt ends the loop early but still returns 1.
int trackSetDriver(RuleState* state, std::int32_t t0, std::int32_t t1, bool runMode, bool first, bool final,
                   std::int32_t period, const SynthParameterMap* map, const KlattFrame* defaults)
{
    SynthOutput* out = synthOutputBlock(state);
    if (period <= 0) period = 5;
    if (t0 == 0) out->markTime = 0;
    out->stepEnd = t1;
    KlattFrame frame = *defaults;
    frame[KlattParam::ui] = period;
    // A step from time 0 starts a new utterance, whose tracks begin again at 0: it runs from there, not on
    // from the time the last utterance held.
    const bool restart = !first && t0 == 0 && out->heldTime > 0;
    if (restart) first = true;
    if (runMode) {
        if (!first) t0 = out->heldTime;
        if (!final) {
            // Stops at the last whole frame for which every mapped track has data, so
            // interpolation never takes a track as ended while its next event is still to come.
            // With t0 = 40, data to 57 and period 5, t1 is 55 and the remaining 2 ms wait for the
            // next step. Without new data t1 equals t0 and no frame is run.
            const std::int32_t e = std::max(trackEarliestEnd(state, map, t1), t0);
            t1 = e - (e - t0) % period;
        }
        out->heldTime = t1;
    }
    out->spanEnd = t1;
    if (!out->cursor) {
        // The cursor is sized by the channel count at its first use and then kept; channels
        // numbered beyond that count are skipped when the driven list is built.
        const std::int32_t n = std::max<std::int32_t>(trackSetChannelCount(state), 0);
        auto* c = new (std::nothrow) TrackCursor{};
        if (!c) return 0;
        c->entries = new (std::nothrow) TrackCursorEntry[static_cast<std::size_t>(std::max(n, 1))];
        if (!c->entries) {
            delete c;
            return 0;
        }
        c->count = n;
        out->cursor = c;
        resetCursor(c, t0, t1);
    } else if (first || !runMode) {
        resetCursor(out->cursor, t0, t1);
    } else {
        // A continuing step keeps the entries, so segments begun in the last step carry on across
        // the boundary; only the end moves.
        out->cursor->end = t1;
    }
    TrackCursor* cursor = out->cursor;
    // The parameters the tracks drive (a channel the cursor holds), in frame order, with their ranges.
    struct Driven {
        int param;
        std::int32_t channel, lo, hi;
    };
    Driven driven[KlattParam::count];
    int drivenCount = 0;
    for (int p = 0; p < KlattParam::count; ++p) {
        const std::int16_t channel = map->channel[p];
        if (channel < 0 || channel >= cursor->count) continue;
        const ParameterRange range = parameterRange(p);
        driven[drivenCount++] = Driven{p, channel, range.lo, range.hi};
    }
    bool failed = false;
    for (std::int32_t t = t0;; t += period) {
        if (rtInterruptPending(state)) break;
        if (t < cursor->start || t >= cursor->end) break;
        for (int j = 0; j < drivenCount; ++j) {
            const Driven& d = driven[j];
            frame[d.param] = std::clamp(valueAt(state, cursor, d.channel, t), d.lo, d.hi);
        }
        // Shortens the last frame so the audio ends exactly at t1: with t = 10, period 5 and t1 =
        // 12 it lasts 2 ms. The value needs no restoring, because the next t reaches the cursor's
        // end and stops the loop.
        if (t + period > t1) frame[KlattParam::ui] = t1 - t;
        if (!KlattSynthFrame(out->synth, &frame)) {
            failed = true;
            break;
        }
    }
    return failed ? 0 : 1;
}

// Speaks one piece of an utterance; a non-zero total says that more follows, zero that this is the
// last piece, after which the output is closed. Settings are compared with those of the previous
// call, so the synthesiser is reconfigured and reopened only when needed. Returns 1 on success, 0
// on failure.
int synthOutputRunUtterance(RuleState* state, std::int32_t start, std::int32_t end, std::int32_t total,
                            std::int32_t lengthValue, std::int16_t rate, std::int16_t period, std::int16_t cascade,
                            std::int16_t g0, std::int16_t gh, std::int16_t gf, std::int16_t gv, std::int16_t outputGain,
                            const KlattFrame* defaults)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out) return 0;
    SynthOutputSettings& s = *out->settings;
    s.busy = 1;
    if (out->mapPending) {
        if (!synthOutputMapParameters(state, out->map)) {
            s.busy = 0;
            return 0;
        }
        out->mapPending = 0;
    }
    const bool first = !s.synthesizing;
    s.synthesizing = 1;
    const std::int32_t duration = end - start;
    // Clearing synthesizing makes the next call count as the first of a new utterance; clearing
    // busy is needed on every way out.
    auto refuse = [&] {
        s.synthesizing = 0;
        s.busy = 0;
        return 0;
    };
    if (duration < 0 || (duration == 0 && total == 0)) return refuse();

    KlattConstParms c{};
    c.timeScale = 100;
    c.nfc = 5;
    c.noiseSeed = 8;
    c.word5 = 1;
    if (rate != 0) {
        c.sampleRate = rate;
        out->rate = rate;
    }
    c.word2 = 16;
    if (cascade != 0) c.nfc = cascade;
    // The gain arguments are added to whatever KlattConstParms starts with, whereas a non-zero
    // cascade count replaces the 5 set above.
    c.G0 += g0;
    c.GH += gh;
    c.GF += gf;
    c.GV += gv;
    if (period == 0) period = 5;
    c.errorCallback = ignoreError;
    c.outputMode = 2;
    c.sampleCallback = deliver;
    const bool changed = constantsDiffer(c, out->last->constants);
    if (changed) out->last->constants = c;
    const bool runMode = s.runFlag != 0;
    if (runMode) {
        if (!first && (changed || outputGain != out->last->gain || framesDiffer(*defaults, out->last->defaults))) {
            // Frames still held back before `start` are run with the old defaults first. This must
            // come before last->defaults is overwritten and before the new constants and gain
            // reach the synthesiser, or the new settings would apply too early.
            if (!trackSetDriver(state, start, start, true, false, false, period, out->map, &out->last->defaults))
                return refuse();
        }
        out->last->gain = outputGain;
        out->last->defaults = *defaults;
    }
    if (changed) {
        KlattSetConstParms(out->synth, c);
        // New constants require the synthesiser to be opened again, which the test below then
        // does.
        s.open = 0;
    }
    if (!s.open) {
        if (!KlattOpen(out->synth)) return refuse();
        s.open = 1;
    }
    out->period = period;
    bool final = false;
    if (total != 0) {
        if (s.sampleCallback && s.lengthCallback) {
            // Milliseconds to samples, in 64 bits because the product can exceed 32: 2000 ms at
            // 11025 Hz is 22050 samples. Taking the larger of total and duration keeps the
            // announced length from falling short of this piece.
            const std::int64_t samples = std::int64_t{std::max(total, duration)} * out->rate / 1000;
            const std::int64_t second = std::int64_t{lengthValue} * out->rate / 1000;
            auto narrow = [](std::int64_t v) {
                return static_cast<std::uint32_t>(std::clamp<std::int64_t>(v, 0, 0xFFFFFFFFll));
            };
            s.lengthCallback(s.lengthData, narrow(samples), narrow(second));
        }
    } else {
        final = true;
    }
    KlattSetGain(out->synth, outputGain);
    const int result = trackSetDriver(state, start, end, runMode, first, final, period, out->map, defaults);
    if (final) synthOutputClose(state);
    s.busy = 0;
    return result;
}

// Pairs hold a position counted from 1 and a value, so position 1 sets frame[0]; position 0 ends
// the list and a repeated position keeps its last value. A position out of range returns 1 before
// anything is synthesised. Note that 0 means success here, the reverse of synthOutputRunUtterance.
int synthOutputSpeakPairs(RuleState* state, std::int32_t start, std::int32_t end, std::int32_t total,
                          std::int32_t lengthValue, std::int16_t rate, std::int16_t period, std::int16_t cascade,
                          std::int16_t g0, std::int16_t gh, std::int16_t gf, std::int16_t gv, std::int16_t outputGain,
                          const std::int16_t (*pairs)[2], int pairCount)
{
    KlattFrame frame = kKlattDefaultFrame;
    for (int i = 0; i < pairCount; ++i) {
        const std::int16_t position = pairs[i][0];
        if (position == 0) break;
        if (position < 0 || position > KlattParam::count) return 1;
        frame[position - 1] = pairs[i][1];
    }
    return synthOutputRunUtterance(state, start, end, total, lengthValue, rate, period, cascade, g0, gh, gf, gv,
                                   outputGain, &frame)
        ? 0
        : 1;
}

int synthOutputSpeak(RuleState* state, TypedValue*, TypedValue* start, TypedValue* end, TypedValue* total,
                     TypedValue* lengthValue, TypedValue* rate, TypedValue* period, TypedValue* cascade, TypedValue* g0,
                     TypedValue* gh, TypedValue* gf, TypedValue* gv, TypedValue* outputGain, ...)
{
    std::int16_t pairs[KlattParam::count + 1][2] = {};
    int count = 0;
    va_list args;
    va_start(args, outputGain);
    while (count < KlattParam::count + 1) {
        // The value is fetched only after a non-zero position, so a single null pointer or zero
        // cell can end the list. It must be passed as a pointer, since va_arg reads one.
        TypedValue* position = va_arg(args, TypedValue*);
        const std::int16_t p = cell16(position);
        if (p == 0) break;
        TypedValue* value = va_arg(args, TypedValue*);
        pairs[count][0] = p;
        pairs[count][1] = cell16(value);
        ++count;
        // A negative position is stored before stopping, so that synthOutputSpeakPairs sees it and
        // rejects the call.
        if (p < 0) break;
    }
    va_end(args);
    return synthOutputSpeakPairs(state, cell32(start), cell32(end), cell32(total), cell32(lengthValue), cell16(rate),
                                 cell16(period), cell16(cascade), cell16(g0), cell16(gh), cell16(gf), cell16(gv),
                                 cell16(outputGain), pairs, count);
}
