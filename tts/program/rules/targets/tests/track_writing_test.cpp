// Track writing: the pair rule, the one-track writers, dropped events, and the voice adjustment of values.
#include <gtest/gtest.h>

#include "support/phone_bench.h"
#include "targets_rules.h"
#include "tts/runtime/track_set.h"

using namespace tts::program;
using namespace tts::program::timing;
using namespace targetstest;

namespace targets_test {

class TrackWriting : public TargetBench {
protected:
    void SetUp() override
    {
        TargetBench::SetUp();
        acoustic_value_setup(state);
        voice_source_defaults(state);
    }
    // The current phone spans [start, end] ms.
    void phoneAt(int start, int end)
    {
        lv(tlv::phone_start_ms) = start;
        lv(tlv::time_origin_ms) = end;
        sv(tsv::segment_duration) = static_cast<std::int16_t>(end - start);
    }
};

TEST_F(TrackWriting, PairRuleInAllItsCases)
{
    struct Case {
        const char* name;
        int start, end;  // the phone's times
        int s, e;  // the pair
        const char* expected;
    };
    const Case cases[] = {
        {"movement", 100, 120, 700, 900, "700@100 900@120"},
        {"short phone: mean held", 100, 115, 700, 900, "800@100 800@115"},
        {"short phone: mean truncated", 100, 115, 701, 900, "800@100 800@115"},
        {"start held", 100, 120, 700, -1, "700@100 700@120"},
        {"end held", 100, 120, -1, 900, "900@100 900@120"},
        {"start point only", 100, 120, 700, 0, "700@100"},
        {"end point only", 100, 120, 0, 900, "900@120"},
        {"none", 100, 120, -1, -1, ""},
        {"none written below 1", 100, 120, -2, 0, ""},
        {"zero-length phone: one event", 100, 100, 700, -1, "700@100"},
        {"zero-length phone, end held", 100, 100, -1, 900, "900@100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTracks();
        phoneAt(c.start, c.end);
        track_target_pair(state, ch_f1, c.s, c.e);
        EXPECT_EQ(track(ch_f1), c.expected);
    }
}

TEST_F(TrackWriting, EarlyEventIsDroppedAndCountedWhileLaterStatementsWrite)
{
    phoneAt(100, 140);
    sv(tsv::dropped_track_events) = 0;
    track_append(state, ch_f2, 1500, 100, 140);
    track_append(state, ch_f2, 1600, 120, 120);  // before the channel's last time 140
    track_append(state, ch_f3, 2500, 120, 120);  // another channel takes it
    track_append(state, ch_f2, 1700, 150, 150);
    EXPECT_EQ(sv(tsv::dropped_track_events), 1);
    EXPECT_EQ(track(ch_f2), "1500@100 1500@140 1700@150");
    EXPECT_EQ(track(ch_f3), "2500@120");
}

TEST_F(TrackWriting, AvWriterObeysBreathinessAndTargetTime)
{
    lv(tlv::target_time) = 0;
    track_target_step(state, 40, 10, 30);
    lv(tlv::target_time) = 25;
    track_target_step(state, 50, 35, 60);  // one event at the first time
    EXPECT_EQ(track(ch_av), "40@10 40@30 50@35");
    setVoice(0, 50, 100, 100);
    lv(tlv::target_time) = 0;
    track_target_step(state, 60, 70, 80);
    EXPECT_EQ(track(ch_av), "40@10 40@30 50@35");
}

TEST_F(TrackWriting, AfWriterAtThePhoneEnd)
{
    lay({{"s", 40}, {"", 10}});
    setPointer(tpv::phone_end, marks[1]);
    phoneAt(0, 40);
    af_track_targets(state, 55, 5, 20, marks[1], marks[1]);  // both positions phone_end: one point at the end
    af_track_targets(state, 60, 40, 45, marks[0], marks[1]);
    EXPECT_EQ(track(ch_af), "55@40 60@40 60@45");
}

// Voice adjustment of the values on their way to the tracks.
TEST_F(TrackWriting, VoiceAdjustmentOfFormantsAndBandwidths)
{
    struct Case {
        const char* name;
        int tract, head, rate;
        int channel, value, expected;
        bool f4Set = true;
    };
    const Case cases[] = {
        {"neutral voice unchanged", 0, 50, 11025, ch_f1, 500, 500},
        {"neutral voice B4 unchanged", 0, 50, 11025, ch_b4, 300, 300},
        {"small head", 0, 30, 11025, ch_f1, 500, 550},
        {"large head", 0, 70, 11025, ch_f1, 500, 450},
        {"tract 1 F1 300", 1, 50, 11025, ch_f1, 300, 321},
        {"tract 1 F1 600", 1, 50, 11025, ch_f1, 600, 708},
        {"tract 1 F2 1200", 1, 50, 11025, ch_f2, 1200, 1380},
        {"tract 1 F3 2500", 1, 50, 11025, ch_f3, 2500, 2975},
        {"tract 1 F4 3800", 1, 50, 11025, ch_f4, 3800, 4200},
        {"tract 1 F5 4100", 1, 50, 11025, ch_f5, 4100, 4600},
        {"tract 1 F4 without a pair", 1, 50, 11025, ch_f4, 3800, 0, false},
        {"8000 Hz F3 limit", 0, 50, 8000, ch_f3, 3800, 3600},
        {"8000 Hz F4 limit", 0, 50, 8000, ch_f4, 4300, 3900},
        {"8000 Hz B4", 0, 50, 8000, ch_b4, 300, 450},
        {"8000 Hz B4 tract 1", 1, 50, 8000, ch_b4, 300, 1000},
        {"head and tract compose", 1, 30, 11025, ch_f1, 500, 649},
        {"small head B5 tract 0", 0, 40, 11025, ch_b5, 260, 2080},
        {"small head B4 tract 1", 1, 40, 11025, ch_b4, 300, 480},
        {"8000 Hz B3 tract 1 head 25", 1, 25, 8000, ch_b3, 350, 2800},
        {"8000 Hz B3 tract 1 head 35", 1, 35, 8000, ch_b3, 350, 1000},
        {"8000 Hz B3 tract 1 head 50", 1, 50, 8000, ch_b3, 150, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVoice(c.tract, c.head, 100, 0, c.rate);
        acoustic_value_setup(state);
        voice_source_defaults(state);
        sv(formantStart(4)) = static_cast<std::int16_t>(c.f4Set ? 3800 : -1);
        sv(formantEnd(4)) = -1;
        sv(formantStart(5)) = 4100;
        EXPECT_EQ(track_value_adjust(state, c.channel, c.value), c.expected);
    }
}

// The TL track at 8000 Hz carries the steeper narrowband tilt, up to the synthesiser's 35 dB; at 11025 Hz
// every value stands. A value written through any writer is raised: the generic append is the only way in.
TEST_F(TrackWriting, TiltIsSteeperAt8000Hz)
{
    struct Case {
        int rate, value, expected;
    };
    const Case cases[] = {
        {11025, 0, 0}, {11025, 20, 20}, {11025, 35, 35},  //
        {8000, 0, 12}, {8000, 10, 22},  {8000, 23, 35},  {8000, 30, 35}, {8000, -5, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, TL " + std::to_string(c.value));
        setVoice(0, 50, 100, 0, c.rate);
        resetTracks();
        track_append(state, ch_tl, c.value, 10, 10);
        EXPECT_EQ(track(ch_tl), std::to_string(c.expected) + "@10");
    }
    // Other tracks are not touched at 8000 Hz.
    resetTracks();
    track_append(state, ch_oq, 40, 10, 10);
    EXPECT_EQ(track(ch_oq), "40@10");
}

// The AV track at 8000 Hz carries the narrowband voicing: a vowel 2 dB and another voiced sound that is neither
// a fricative nor a stop 4 dB softer, never below 0; fricatives and stops, and every phone at 11025 Hz, keep
// their values. Both AV writers (an interval and a point at the target time) adjust alike.
TEST_F(TrackWriting, SonorantVoicingIsSofterAt8000Hz)
{
    struct Case {
        const char* phone;
        int rate, value, expected;
    };
    const Case cases[] = {
        {"a", 8000, 50, 48}, {"i", 8000, 35, 33}, {"n", 8000, 50, 46},  {"l", 8000, 40, 36},
        {"w", 8000, 40, 36}, {"n", 8000, 3, 0},   {"a", 8000, 0, 0},    {"s", 8000, 50, 50},
        {"z", 8000, 40, 40}, {"d", 8000, 40, 40}, {"a", 11025, 50, 50}, {"n", 11025, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phone) + " at " + std::to_string(c.rate) + " Hz, AV " + std::to_string(c.value));
        lay({{c.phone, 40}, {"", 10}});
        setPointer(tpv::phone_start, marks[0]);
        setPointer(tpv::phone_end, marks[1]);
        setVoice(0, 50, 100, 0, c.rate);
        resetTracks();
        lv(tlv::target_time) = 0;
        track_target_step(state, c.value, 10, 10);
        lv(tlv::target_time) = 25;
        track_target_step(state, c.value, 30, 40);
        const std::string e = std::to_string(c.expected);
        EXPECT_EQ(track(ch_av), e + "@10 " + e + "@30");
    }
}

}  // namespace targets_test
