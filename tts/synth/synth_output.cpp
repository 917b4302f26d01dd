// The synthesis output block: creation and release, the host's callbacks, the flags, and index marks placed
// by time and delivered between the pieces of the sample blocks.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tts/runtime/logical_file.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/track_set.h"
#include "tts/synth/synth_output.h"

namespace {

// The constant block a new block starts from (the driver's initial values).
KlattConstParms initialConstants()
{
    // Value initialisation covers the fields not assigned below, so a field added to
    // KlattConstParms starts from its default without a change here.
    KlattConstParms c{};
    c.timeScale = 1;
    c.nfc = 5;
    c.noiseSeed = 8;
    c.word5 = 1;
    return c;
}

// Accepts a block that is only partly built, because synthOutputInit also calls it after a failed
// allocation: a member that is still null is skipped, or handed to delete, which ignores null. It
// does not touch state->synthOutput, so a caller that has already stored the block there must
// clear that pointer itself.
void releaseBlock(SynthOutput* out)
{
    if (!out) return;
    if (out->synth) KlattFree(out->synth);
    if (out->settings) {
        // The name is released with free, not delete, so whatever stores one must allocate it with
        // malloc or a relative. A null name is fine here.
        std::free(out->settings->fileName);
        delete out->settings;
    }
    delete out->last;
    delete out->map;
    // The cursor owns its entries array, so the array goes first; trackCursorFree does the same
    // but also nulls the pointer, because there the block lives on.
    if (out->cursor) {
        delete[] out->cursor->entries;
        delete out->cursor;
    }
    delete out;
}

// Saturates a synthesiser sample to the 16 bits the host keeps.
std::int16_t saturate(std::int32_t v) { return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767)); }

// saturate() of n samples, eight at a time with the packing instruction that saturates where there is one.
void saturateSamples(const std::int32_t* in, std::int16_t* out, std::uint32_t n)
{
    // The index is shared by both loops: the vector loop takes whole groups of eight and the
    // scalar loop finishes from where it stopped. For n = 20 that is 16 samples packed and 4
    // clamped singly; without SSE2 the scalar loop does all 20.
    std::uint32_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= n; i += 8) {
        // Unaligned loads and stores are required, since synthOutputDeliverSamples starts pieces
        // at any sample offset, wherever a mark happened to cut the block.
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < n; ++i) out[i] = saturate(in[i]);
}

}  // namespace

SynthOutput* synthOutputBlock(RuleState* state) { return state ? state->synthOutput : nullptr; }

SynthOutputRuntimeFields* synthOutputRuntimeFields(RuleState* state)
{
    return state && state->synthOutput ? &state->synthOutput->runtime : nullptr;
}

// Returns 0 on success and -2 on any failure, after undoing the steps already taken. The state
// must be non-null and should hold no block yet, as its pointer is overwritten without releasing
// what it pointed to.
int synthOutputInit(RuleState* state)
{
    auto* out = new (std::nothrow) SynthOutput{};
    if (!out) return -2;
    out->map = new (std::nothrow) SynthParameterMap{};
    out->settings = new (std::nothrow) SynthOutputSettings{};
    out->last = new (std::nothrow) SynthLastBlock{};
    if (!out->map || !out->settings || !out->last) {
        releaseBlock(out);
        return -2;
    }
    out->last->constants = initialConstants();
    out->mapPending = 1;
    out->runtimeByte = -1;
    out->period = 5;
    // Stored before trackSetInit and KlattCreate because they are given only the state, and the
    // block can be reached from there only once this pointer is set.
    state->synthOutput = out;
    if (trackSetInit(state) != 0) {
        state->synthOutput = nullptr;
        releaseBlock(out);
        return -2;
    }
    out->synth = KlattCreate(state);
    if (!out->synth) {
        // Unwinds in reverse order: the track set is freed while the state still points at the
        // block, and only then is the pointer cleared and the block released. The earlier failure
        // branch has no trackSetFree because trackSetInit itself did not succeed.
        trackSetFree(state);
        state->synthOutput = nullptr;
        releaseBlock(out);
        return -2;
    }
    return 0;
}

// The track set goes first, while the block is still attached to the state. Clearing the pointer
// at the end makes a second call return early.
void synthOutputTerm(RuleState* state)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out) return;
    trackSetFree(state);
    releaseBlock(out);
    state->synthOutput = nullptr;
}

void trackCursorFree(RuleState* state)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out || !out->cursor) return;
    delete[] out->cursor->entries;
    delete out->cursor;
    out->cursor = nullptr;
}

void synthOutputFreeBuffer(RuleState* state) { trackCursorFree(state); }

// Reports the synthesizing flag, not the separate settings->busy flag that synthOutputCancel tests
// first. A missing block counts as idle.
int synthOutputIsBusy(RuleState* state)
{
    SynthOutput* out = synthOutputBlock(state);
    return out && out->settings->synthesizing ? 1 : 0;
}

int synthOutputSetRunFlag(RuleState* state)
{
    if (SynthOutput* out = synthOutputBlock(state)) out->settings->runFlag = 1;
    return 0;
}

// Audio leaves the block only through the sample callback, and no file is written: a file name is refused
// (0), so that no caller is told a file will be written. Nothing changes.
int synthOutputSetFileName(RuleState*, const char*) { return 0; }

// Returns 1 when the callback was installed and 0 when there is no block or synthesis is under
// way, so the receiver of the audio cannot change in the middle of an utterance. A null function
// is accepted; samples are then dropped, and synthOutputDeliverIndex reports 0.
int synthOutputSetSampleCallback(RuleState* state, SynthSampleCallback function, void* data)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out || synthOutputIsBusy(state)) return 0;
    std::free(out->settings->fileName);
    out->settings->fileName = nullptr;
    out->settings->sampleCallback = function;
    out->settings->sampleData = data;
    return 1;
}

// Unlike the sample callback, this one and the index and phoneme callbacks can be replaced during
// synthesis; there is no busy check and no result.
void synthOutputSetLengthCallback(RuleState* state, SynthValueCallback function, void* data)
{
    if (SynthOutput* out = synthOutputBlock(state)) {
        out->settings->lengthCallback = function;
        out->settings->lengthData = data;
    }
}

void synthOutputSetIndexCallback(RuleState* state, SynthValueCallback function, void* data)
{
    if (SynthOutput* out = synthOutputBlock(state)) {
        out->settings->indexCallback = function;
        out->settings->indexData = data;
    }
}

void synthOutputSetPhonemeCallback(RuleState* state, SynthValueCallback function, void* data)
{
    if (SynthOutput* out = synthOutputBlock(state)) {
        out->settings->phonemeCallback = function;
        out->settings->phonemeData = data;
    }
}

// Clearing synthesizing is what lets synthOutputSetSampleCallback succeed again. The busy flag is
// left as it is.
void synthOutputClose(RuleState* state)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out) return;
    KlattClose(out->synth);
    out->settings->open = 0;
    out->settings->synthesizing = 0;
}

int synthOutputCancel(RuleState* state)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out) return 0;
    // Busy is tested first, so when both flags are set the synthesiser is not closed here; only
    // the interrupt is raised. Closing directly is kept for the case where synthesizing is set but
    // busy is not.
    if (out->settings->busy) {
        rtSetInterrupt(state, 1);
        return 1;
    }
    if (out->settings->synthesizing) {
        synthOutputClose(state);
        return 1;
    }
    return 0;
}

// With a phoneme callback the host gets the name and time at once, outside the mark queue. Without
// one the name is queued like an index value, and timeMs has no effect because
// synthOutputQueueIndex ignores its third argument.
void synthOutputPhonemeMark(RuleState* state, std::uint32_t name, std::uint32_t timeMs)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out) return;
    if (out->settings->phonemeCallback) {
        out->settings->phonemeCallback(out->settings->phonemeData, name, timeMs);
        return;
    }
    synthOutputQueueIndex(state, name, timeMs);
}

std::int64_t synthOutputSamplesAt(std::int32_t ms, std::int32_t period, std::int32_t rate)
{
    // Example at 11025 Hz with 5 ms frames: a frame holds 55125 / 1000 = 55 samples, so 1000 ms
    // gives 200 * 55 = 11000, not 11025. For 12 ms it is 2 * 55 plus 22 for the remaining 2 ms,
    // 132 in all. The 64-bit products keep long times from overflowing.
    if (ms <= 0 || rate <= 0) return 0;
    if (period <= 0) period = 5;
    // Each whole frame gives its truncated sample count, as the synthesiser makes it; the rest is one short
    // frame. So marks fall on the samples the synthesiser actually delivers, at any rate.
    const std::int64_t perFrame = std::int64_t{period} * rate / 1000;
    return std::int64_t{ms / period} * perFrame + std::int64_t{ms % period} * rate / 1000;
}

// The mark goes at the end of the last step: after the audio that step asked for.
int synthOutputQueueIndex(RuleState* state, std::uint32_t value, std::uint32_t)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out) return 0;
    // These two lines establish spanEnd <= markTime <= stepEnd, so the distance computed below
    // runs forwards.
    out->markTime = std::max(out->spanEnd, out->markTime);
    out->stepEnd = std::max(out->stepEnd, out->markTime);
    // All three times equal means no audio lies between the span's end and the mark, so it is
    // delivered now instead of waiting for a later sample block.
    if (out->markTime == out->stepEnd && out->stepEnd == out->spanEnd) return synthOutputDeliverIndex(state, value);
    // The count is a distance from the previous mark time, not an absolute position. At 8000 Hz
    // with 5 ms frames, markTime 0 and stepEnd 20 give 160 samples; a second mark in the same step
    // then gets 0, because markTime has moved to 20. Subtracting two converted positions, instead
    // of converting the difference, keeps rounding from adding up over many marks.
    const std::int64_t count = synthOutputSamplesAt(out->stepEnd, out->period, out->rate) -
        synthOutputSamplesAt(out->markTime, out->period, out->rate);
    const int added = out->settings->marks.add(value, static_cast<std::uint32_t>(std::max<std::int64_t>(count, 0)));
    out->markTime = out->stepEnd;
    return added;
}

// Success depends on the sample callback, not the index callback: without an index callback the
// mark is silently dropped and the result is still 1.
int synthOutputDeliverIndex(RuleState* state, std::uint32_t value)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out || !out->settings->sampleCallback) return 0;
    if (out->settings->indexCallback) out->settings->indexCallback(out->settings->indexData, value, 0);
    return 1;
}

void synthOutputFlushIndexes(RuleState* state)
{
    SynthOutput* out = synthOutputBlock(state);
    if (!out) return;
    while (!out->settings->marks.isEmpty()) {
        // The mark is popped before delivery is tried, so when delivery returns 0 that mark is
        // gone while those behind it stay queued.
        if (!synthOutputDeliverIndex(state, out->settings->marks.pop())) return;
    }
}

void synthOutputClearIndexes(RuleState* state)
{
    if (SynthOutput* out = synthOutputBlock(state)) out->settings->marks.clear();
}

int synthOutputDeliverSamples(RuleState* state, const KlattSampleBlock* block)
{
    SynthOutput* out = synthOutputBlock(state);
    // A missing block or an empty sample block counts as success, so 0 is left to mean that a mark
    // could not be delivered.
    if (!out || !block || block->count < 1) return 1;
    SynthOutputSettings& s = *out->settings;
    const std::uint32_t count = static_cast<std::uint32_t>(block->count);
    std::uint32_t pos = 0;
    while (pos < count) {
        // The piece ends at the next mark or at the end of the block, whichever comes first, so a
        // mark reaches the host after the samples before it and before those that follow.
        const std::uint32_t k = s.marks.isEmpty() ? count - pos : s.marks.consume(count - pos);
        if (s.sampleCallback) {
            std::int16_t narrowed[256];
            std::uint32_t done = 0;
            // The stack buffer limits a call to 256 samples: a piece of 600 goes out as 256, 256
            // and 88. Because the test is at the bottom, a piece of length 0 still calls the host
            // once, with n = 0.
            do {
                const std::uint32_t n = std::min<std::uint32_t>(k - done, std::size(narrowed));
                saturateSamples(block->samples + pos + done, narrowed, n);
                s.sampleCallback(s.sampleData, narrowed, n);
                done += n;
            } while (done < k);
        }
        // A loop, since several marks may share one position. Popping the due marks is also what
        // lets the outer loop advance when k is 0. A failed delivery abandons the rest of the
        // block.
        while (s.marks.headDue()) {
            if (!synthOutputDeliverIndex(state, s.marks.pop())) return 0;
        }
        pos += k;
    }
    return 1;
}

const SynthOutputServices* synthOutputServices()
{
    // The initialisers are positional and must follow the member order of SynthOutputServices.
    // Several functions share a signature, such as synthOutputIsBusy and synthOutputCancel, so
    // swapping them would still compile. Static storage keeps the returned pointer valid for the
    // whole run.
    static constexpr SynthOutputServices kServices = {
        synthOutputInit,
        synthOutputTerm,
        synthOutputRuntimeFields,
        synthOutputFreeBuffer,
        synthOutputIsBusy,
        synthOutputCancel,
        synthOutputSetRunFlag,
        synthOutputSetFileName,
        synthOutputSetSampleCallback,
        synthOutputSetLengthCallback,
        synthOutputSetIndexCallback,
        synthOutputSetPhonemeCallback,
        synthOutputPhonemeMark,
        synthOutputQueueIndex,
        synthOutputFlushIndexes,
        synthOutputClearIndexes,
    };
    return &kServices;
}
