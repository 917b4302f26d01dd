// The synthesis output block and the utterance driver over a real rule state with the program's 28 tracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tts/runtime/logical_file.h"
#include "tts/runtime/program_frame.h"
#include "tts/runtime/rule_state.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/track_set.h"
#include "tts/synth/synth_output.h"

namespace {

const char* const kTrackNames[28] = {"F0", "F1",  "F2",  "F3",  "F4",  "F5",  "B1",  "B2", "B3", "B4",
                                     "B5", "FNP", "FNZ", "FTP", "FTZ", "TL",  "OQ",  "FL", "DI", "AV",
                                     "AH", "AF",  "A1F", "A2F", "A3F", "A4F", "A5F", "AB"};

// What the host received, in order: "s<count>" for samples, "m<value>" for marks, "l<total>/<second>".
struct HostLog {
    std::vector<std::string> events;
    long samples = 0;
    int lastSample = 0;
    std::vector<std::int16_t> all;
};

int onSamples(void* data, const std::int16_t* samples, std::uint32_t count)
{
    auto* log = static_cast<HostLog*>(data);
    log->events.push_back("s" + std::to_string(count));
    log->samples += count;
    if (count) log->lastSample = samples[count - 1];
    log->all.insert(log->all.end(), samples, samples + count);
    return 0;
}

int onIndex(void* data, std::uint32_t value, std::uint32_t)
{
    static_cast<HostLog*>(data)->events.push_back("m" + std::to_string(value));
    return 0;
}

int onLength(void* data, std::uint32_t total, std::uint32_t second)
{
    static_cast<HostLog*>(data)->events.push_back("l" + std::to_string(total) + "/" + std::to_string(second));
    return 0;
}

// The binding linked with the back end makes it the runtime's output: the runtime's calls reach this block.
TEST(SynthOutputBinding, InstallsTheBlockAsTheRuntimesOutput)
{
    EXPECT_EQ(rtSynthOutput(), synthOutputServices());
    RuleState* state = ruleStateCreate();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(rtSynthOutputFields(state), synthOutputRuntimeFields(state));
    EXPECT_EQ(rtSynthOutput()->setRunFlag(state), 0);
    EXPECT_EQ(synthOutputBlock(state)->settings->runFlag, 1);
    ruleStateFree(state);
}

class SynthOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = ruleStateCreate();
        ASSERT_NE(state, nullptr);
        ASSERT_NE(synthOutputBlock(state), nullptr);
        ASSERT_EQ(trackSetCreate(state, 28), 1);
        for (int k = 0; k < 28; ++k) ASSERT_EQ(trackSetName(state, k, kTrackNames[k]), 1);
        trackSetReset(state);
        out = synthOutputBlock(state);
    }
    void TearDown() override { ruleStateFree(state); }

    void callbacks(bool samples = true)
    {
        if (samples) synthOutputSetSampleCallback(state, onSamples, &log);
        synthOutputSetIndexCallback(state, onIndex, &log);
        synthOutputSetLengthCallback(state, onLength, &log);
    }
    // A steady event on every mapped track at each time given.
    void steady(const std::vector<std::uint32_t>& times)
    {
        for (std::uint32_t t : times) {
            trackSetAppend(state, 0, 1200, t);  // F0 120 Hz
            trackSetAppend(state, 19, 60, t);  // AV
            trackSetAppend(state, 1, 700, t);  // F1
            for (int k = 2; k < 28; ++k)
                if (k != 19) trackSetAppend(state, k, static_cast<std::int16_t>(k == 2 ? 1200 : 0), t);
        }
    }
    int step(std::int32_t t0, std::int32_t t1, std::int32_t total, std::int16_t rate = 8000)
    {
        return synthOutputSpeakPairs(state, t0, t1, total, 0, rate, 5, 5, 0, 0, 0, 0, 100, nullptr, 0);
    }

    RuleState* state = nullptr;
    SynthOutput* out = nullptr;
    HostLog log;
};

TEST_F(SynthOutputTest, MarkBeforeAnySynthesisIsDeliveredAtOnce)
{
    callbacks(false);
    EXPECT_EQ(synthOutputQueueIndex(state, 7, 0), 0);  // no sample callback: dropped
    EXPECT_TRUE(log.events.empty());
    callbacks();
    EXPECT_EQ(synthOutputQueueIndex(state, 8, 0), 1);
    EXPECT_EQ(log.events, std::vector<std::string>{"m8"});
}

TEST_F(SynthOutputTest, MarkPlacedAfterTheAudioOfTheLastStep)
{
    callbacks();
    out->rate = 8000;
    out->stepEnd = 100;
    out->spanEnd = 80;
    out->markTime = 50;
    EXPECT_EQ(synthOutputQueueIndex(state, 1, 0), 1);
    EXPECT_EQ(out->settings->marks.total(), 160u);
    EXPECT_EQ(out->markTime, 100);
    EXPECT_EQ(synthOutputQueueIndex(state, 2, 0), 1);  // same time: due right after the first
    EXPECT_EQ(out->settings->marks.total(), 160u);
}

TEST_F(SynthOutputTest, BlocksAreCutAtDueMarks)
{
    callbacks();
    std::vector<std::int32_t> samples(55, 100);
    KlattSampleBlock block{55, samples.data()};
    out->settings->marks.add(3, 20);
    EXPECT_EQ(synthOutputDeliverSamples(state, &block), 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"s20", "m3", "s35"}));
    log.events.clear();
    out->settings->marks.add(4, 0);
    EXPECT_EQ(synthOutputDeliverSamples(state, &block), 1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"s0", "m4", "s55"}));
}

TEST_F(SynthOutputTest, SamplesAreSaturatedNotWrapped)
{
    callbacks();
    std::vector<std::int32_t> samples = {40000, -40000, 32767, 70000};
    KlattSampleBlock block{4, samples.data()};
    EXPECT_EQ(synthOutputDeliverSamples(state, &block), 1);
    EXPECT_EQ(log.lastSample, 32767);
}

// Samples leave in pieces cut at marks and at the 256 of the narrowing buffer, several at a time: each is its
// own value saturated to 16 bits, at every length and offset.
TEST_F(SynthOutputTest, EveryDeliveredSampleIsItsSaturatedValue)
{
    callbacks();
    std::uint32_t seed = 99;
    for (std::int32_t n : {1, 7, 8, 9, 16, 55, 255, 256, 257, 300}) {
        SCOPED_TRACE(n);
        std::vector<std::int32_t> samples(static_cast<std::size_t>(n));
        for (std::int32_t i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const std::int32_t edges[] = {INT32_MIN, -32769, -32768, -32767, 32766, 32767, 32768, INT32_MAX};
            samples[i] = i % 5 == 0 ? edges[(seed >> 8) % 8] : static_cast<std::int32_t>(seed) >> (seed % 24);
        }
        log.all.clear();
        out->settings->marks.add(1, 3);
        KlattSampleBlock block{n, samples.data()};
        ASSERT_EQ(synthOutputDeliverSamples(state, &block), 1);
        ASSERT_EQ(log.all.size(), samples.size());
        for (std::int32_t i = 0; i < n; ++i) {
            ASSERT_EQ(log.all[i], std::clamp(samples[i], -32768, 32767)) << samples[i] << " at " << i;
        }
        out->settings->marks.clear();
    }
}

TEST_F(SynthOutputTest, CancelAndFileName)
{
    EXPECT_EQ(synthOutputCancel(state), 0);
    out->settings->synthesizing = 1;
    EXPECT_EQ(synthOutputCancel(state), 1);
    EXPECT_EQ(out->settings->synthesizing, 0);
    out->settings->busy = 1;
    EXPECT_EQ(synthOutputCancel(state), 1);
    EXPECT_NE(rtInterruptPending(state), 0);
    out->settings->busy = 0;
    rtSetInterrupt(state, 0);
    // No file is written, so a file name is refused.
    callbacks();
    EXPECT_EQ(synthOutputSetFileName(state, "out.pcm"), 0);
    EXPECT_EQ(out->settings->sampleCallback, onSamples);
}

TEST_F(SynthOutputTest, RunModeSynthesizesWholeFramesOfAvailableData)
{
    callbacks();
    synthOutputSetRunFlag(state);
    steady({0, 23});
    ASSERT_EQ(step(0, 23, 100), 0);
    EXPECT_EQ(log.samples, 4 * 40);  // frames at 0, 5, 10, 15
    EXPECT_EQ(out->heldTime, 20);
    EXPECT_EQ(log.events.front(), "l800/0");
    // The last step goes on from 20 to 23 with one frame of 3 ms.
    ASSERT_EQ(step(20, 23, 0), 0);
    EXPECT_EQ(log.samples, 4 * 40 + 24);
    EXPECT_EQ(out->settings->synthesizing, 0);
}

TEST_F(SynthOutputTest, RunModeStopsWhereTheTracksEnd)
{
    callbacks();
    synthOutputSetRunFlag(state);
    steady({0, 12});
    ASSERT_EQ(step(0, 30, 100), 0);
    EXPECT_EQ(log.samples, 2 * 40);  // frames at 0 and 5
    EXPECT_EQ(out->heldTime, 10);
}

TEST_F(SynthOutputTest, InterpolationBeforeBetweenAndAfterEvents)
{
    ASSERT_EQ(synthOutputMapParameters(state, out->map), 1);
    EXPECT_EQ(out->map->channel[KlattParam::f0], 0);
    EXPECT_EQ(out->map->channel[KlattParam::ab], 27);
    EXPECT_EQ(out->map->channel[KlattParam::f6], -1);
    trackSetAppend(state, 1, 100, 0);
    trackSetAppend(state, 1, 200, 10);
    trackSetAppend(state, 2, 300, 8);
    TrackCursorEntry entries[28];
    TrackCursor cursor{entries, 28, 0, 40};
    for (auto& e : entries) e = TrackCursorEntry{0, 0, -1, 0, 0, 0, 0};
    EXPECT_EQ(trackInterpolate(state, &cursor, 1, 0), 100);
    EXPECT_EQ(trackInterpolate(state, &cursor, 1, 5), 150);
    EXPECT_EQ(trackInterpolate(state, &cursor, 1, 7), 170);
    EXPECT_EQ(trackInterpolate(state, &cursor, 1, 10), 200);
    EXPECT_EQ(trackInterpolate(state, &cursor, 1, 15), 200);
    for (std::int32_t t : {0, 4, 8}) EXPECT_EQ(trackInterpolate(state, &cursor, 2, t), 300);
    EXPECT_EQ(trackInterpolate(state, &cursor, 3, 0), 0);  // empty track
    EXPECT_EQ(trackInterpolate(state, &cursor, 3, 30), 0);
}

// Every value of a segment is prevValue + elapsed * dv / dt truncated toward zero: rising and falling
// spans of the whole 16-bit range over segments of one to a few million ms (divided by their reciprocal),
// and over segments too long for it (divided as they stand).
TEST_F(SynthOutputTest, InterpolationIsTheTruncatedQuotientOverEverySegmentLength)
{
    struct Segment {
        std::int16_t from, to;
        std::uint32_t length;
    };
    const Segment segments[] = {{-32768, 32767, 1},    {32767, -32768, 3},       {100, 101, 7},
                                {5, -6, 1000},         {-32768, 32767, 4999},    {32767, -32768, (1u << 23) - 1},
                                {-1, 32767, 1u << 23}, {32767, -32768, 40000000}};
    std::uint32_t at = 0;
    for (const Segment& g : segments) {
        trackSetAppend(state, 1, g.from, at);
        at += g.length;
        trackSetAppend(state, 1, g.to, at);
        at += 1;  // a step to the next segment's first value
    }
    std::vector<TrackCursorEntry> entries(28, TrackCursorEntry{0, 0, -1, 0, 0, 0, 0});
    TrackCursor cursor{entries.data(), 28, 0, INT32_MAX};
    std::int64_t start = 0;
    for (const Segment& g : segments) {
        SCOPED_TRACE(testing::Message() << g.from << " to " << g.to << " over " << g.length);
        const std::int64_t dv = g.to - g.from;
        std::vector<std::int64_t> elapsed = {0, 1, g.length / 3, g.length / 2, g.length - 1, g.length};
        for (std::int64_t e : elapsed) {
            if (e < 0 || e > g.length) continue;
            const std::int64_t expected = g.from + e * dv / g.length;
            ASSERT_EQ(trackInterpolate(state, &cursor, 1, static_cast<std::int32_t>(start + e)), expected) << e;
        }
        start += g.length + 1;
    }
}

TEST_F(SynthOutputTest, InterruptBeforeAStepSynthesizesNothing)
{
    callbacks();
    synthOutputSetRunFlag(state);
    steady({0, 50});
    rtSetInterrupt(state, 1);
    EXPECT_EQ(step(0, 50, 100), 0);
    EXPECT_EQ(log.samples, 0);
    rtSetInterrupt(state, 0);
}

TEST_F(SynthOutputTest, RefusedSpans)
{
    callbacks();
    steady({0, 50});
    EXPECT_EQ(step(30, 20, 100), 1);
    EXPECT_EQ(step(20, 20, 0), 1);
    const std::int16_t negative[1][2] = {{-3, 1}};
    EXPECT_EQ(synthOutputSpeakPairs(state, 0, 10, 100, 0, 8000, 5, 5, 0, 0, 0, 0, 100, negative, 1), 1);
    EXPECT_EQ(out->settings->synthesizing, 0);
    EXPECT_EQ(out->settings->busy, 0);
}

// At 11025 Hz a 5 ms frame has 55.125 samples' worth of time but 55 samples: marks are counted on the frames'
// own sample counts, so every mark of an utterance falls due before its last sample.
TEST_F(SynthOutputTest, MarksDoNotDriftAt11025)
{
    callbacks();
    synthOutputSetRunFlag(state);
    std::vector<std::uint32_t> times;
    for (std::uint32_t t = 0; t <= 1000; t += 100) times.push_back(t);
    steady(times);
    std::int32_t at = 0;
    for (int k = 1; k <= 10; ++k) {
        ASSERT_EQ(step(at, at + 100, k < 10 ? 1000 : 0, 11025), 0);
        synthOutputQueueIndex(state, static_cast<std::uint32_t>(k), 0);
        at += 100;
    }
    // Every mark fell due inside the audio; the one queued after the last step had no audio ahead of it and
    // was delivered at once.
    EXPECT_TRUE(out->settings->marks.isEmpty());
    std::size_t lastSamples = 0, mark9 = 0;
    int marks = 0;
    for (std::size_t i = 0; i < log.events.size(); ++i) {
        if (log.events[i][0] == 's' && log.events[i] != "s0") lastSamples = i;
        if (log.events[i][0] == 'm') ++marks;
        if (log.events[i] == "m9") mark9 = i;
    }
    EXPECT_EQ(marks, 10);
    EXPECT_LT(mark9, lastSamples);
    EXPECT_EQ(log.samples, 200 * 55);
}

}  // namespace
