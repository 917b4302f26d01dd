// Timed parameter tracks: creation and naming, appends with equal, decreasing and far-apart times, the escape
// coding read back exactly, ring growth and shrinking, reset to the time base, and range-checked channels.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/runtime_fixture.h"
#include "tts/runtime/synth_output_services.h"
#include "tts/runtime/track_set.h"

using namespace testprog;

namespace {

class TrackSetTest : public RuntimeTest {
protected:
    void SetUp() override
    {
        RuntimeTest::SetUp();
        ASSERT_EQ(trackSetCreate(state, 3), 1);
    }
    std::vector<std::pair<std::uint32_t, int>> drain(int channel)
    {
        std::vector<std::pair<std::uint32_t, int>> events;
        std::uint32_t t = 0;
        std::int16_t v = 0;
        while (trackSetNextEvent(state, channel, &t, &v)) events.emplace_back(t, v);
        return events;
    }
};

TEST_F(TrackSetTest, CreatedOnceAndNamedInOrder)
{
    EXPECT_EQ(trackSetCreate(state, 2), 0);  // channels exist already
    EXPECT_EQ(trackSetChannelCount(state), 3);
    EXPECT_EQ(trackSetName(state, 0, "F0"), 1);
    EXPECT_EQ(trackSetName(state, 1, "F1"), 1);
    EXPECT_EQ(trackSetName(state, 5, "B1"), 0);  // named, but not the expected index
    EXPECT_EQ(trackSetName(state, 3, "AV"), 0);  // every channel named: nothing happens
    EXPECT_EQ(trackSetFind(state, "f0"), 0);
    EXPECT_EQ(trackSetFind(state, "b1"), 2);
    EXPECT_EQ(trackSetFind(state, "AV"), -1);
}

TEST_F(TrackSetTest, RepeatedTimesAcceptedDecreasingRefused)
{
    EXPECT_EQ(trackSetAppend(state, 0, 100, 10), 0);
    EXPECT_EQ(trackSetAppend(state, 0, 101, 10), 0);
    EXPECT_EQ(trackSetAppend(state, 0, 102, 9), 1);
    EXPECT_EQ(trackSetLastTime(state, 0), 10u);
    EXPECT_EQ(drain(0), (std::vector<std::pair<std::uint32_t, int>>{{10, 100}, {10, 101}}));
    // A span whose first append fails appends nothing.
    EXPECT_EQ(trackSetAppendSpan(state, 1, 5, 20, 30), 0);
    EXPECT_EQ(trackSetAppendSpan(state, 1, 6, 25, 40), 1);
    EXPECT_EQ(drain(1), (std::vector<std::pair<std::uint32_t, int>>{{20, 5}, {30, 5}}));
}

TEST_F(TrackSetTest, LongGapsUseTheEscapeAndReadBackExactly)
{
    EXPECT_EQ(trackSetAppend(state, 0, -7, 65534), 0);  // difference 65534: one entry
    EXPECT_EQ(trackSetEntryCount(state, 0), 1u);
    EXPECT_EQ(trackSetAppend(state, 0, 3, 65534 + 65535), 0);  // difference 65535: the escape pair
    EXPECT_EQ(trackSetEntryCount(state, 0), 3u);
    EXPECT_EQ(trackSetAppend(state, 1, 9, 65536 + 5), 0);
    EXPECT_EQ(trackSetAppend(state, 1, 10, 0xFFFFFFF0u), 0);
    EXPECT_EQ(drain(0), (std::vector<std::pair<std::uint32_t, int>>{{65534, -7}, {65534 + 65535, 3}}));
    EXPECT_EQ(drain(1), (std::vector<std::pair<std::uint32_t, int>>{{65541, 9}, {0xFFFFFFF0u, 10}}));
}

TEST_F(TrackSetTest, RingGrowsWhenFullAndShrinksAsItEmpties)
{
    for (std::uint32_t i = 0; i < 301; ++i) ASSERT_EQ(trackSetAppend(state, 2, static_cast<std::int16_t>(i), i), 0);
    EXPECT_EQ(trackSetCapacity(state, 2), 600u);
    std::vector<std::uint32_t> capacities;
    std::uint32_t t = 0;
    std::int16_t v = 0;
    for (std::uint32_t i = 0; i < 301; ++i) {
        ASSERT_EQ(trackSetNextEvent(state, 2, &t, &v), 1);
        EXPECT_EQ(t, i);
        EXPECT_EQ(v, static_cast<std::int16_t>(i));
        if (capacities.empty() || capacities.back() != trackSetCapacity(state, 2)) {
            capacities.push_back(trackSetCapacity(state, 2));
        }
    }
    EXPECT_EQ(capacities, (std::vector<std::uint32_t>{600, 300}));
    EXPECT_EQ(trackSetNextEvent(state, 2, &t, &v), 0);
}

TEST_F(TrackSetTest, WrappedRingGrowsInOrder)
{
    // Read some first so that the ring wraps before it fills.
    for (std::uint32_t i = 0; i < 200; ++i) ASSERT_EQ(trackSetAppend(state, 0, 1, i), 0);
    std::uint32_t t = 0;
    std::int16_t v = 0;
    for (int i = 0; i < 150; ++i) ASSERT_EQ(trackSetNextEvent(state, 0, &t, &v), 1);
    for (std::uint32_t i = 200; i < 600; ++i) ASSERT_EQ(trackSetAppend(state, 0, 2, i), 0);
    std::vector<std::pair<std::uint32_t, int>> events = drain(0);
    ASSERT_EQ(events.size(), 450u);
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].first, 150 + i);
}

TEST_F(TrackSetTest, ResetEmptiesAndMeasuresFromTheTimeBase)
{
    trackSetAppend(state, 0, 1, 1000);
    rtSynthOutputFields(state)->timeBase = 500;
    EXPECT_EQ(trackSetReset(state), 0);
    EXPECT_EQ(trackSetEntryCount(state, 0), 0u);
    EXPECT_EQ(trackSetLastTime(state, 0), 500u);
    EXPECT_EQ(trackSetAppend(state, 0, 4, 499), 1);
    EXPECT_EQ(trackSetAppend(state, 0, 4, 520), 0);
    // Read back relative to the time base.
    EXPECT_EQ(drain(0), (std::vector<std::pair<std::uint32_t, int>>{{20, 4}}));
}

TEST_F(TrackSetTest, ChannelsOutsideTheSetAreRefused)
{
    std::uint32_t t = 0;
    std::int16_t v = 0;
    for (int channel : {-1, 3, 32767}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(trackSetAppend(state, channel, 1, 1), 1);
        EXPECT_EQ(trackSetNextEvent(state, channel, &t, &v), 0);
        EXPECT_EQ(trackSetLastTime(state, channel), 0u);
    }
    // The 32-bit read form cuts the channel to 16 bits: 0x10001 is channel 1.
    trackSetAppend(state, 1, 8, 3);
    EXPECT_EQ(trackSetReadEvent(state, 0x10001u, &t, &v), 1);
    EXPECT_EQ(v, 8);
}

TEST(TrackSetLifecycle, FreedWithTheOutputBlock)
{
    RuleState* state = ruleStateCreate();
    ASSERT_NE(state, nullptr);
    ASSERT_NE(rtSynthOutputFields(state)->tracks, nullptr);
    EXPECT_EQ(trackSetCreate(state, 0), 0);
    ASSERT_EQ(trackSetCreate(state, 28), 1);
    EXPECT_EQ(trackSetName(state, 0, "F0"), 1);
    ruleStateFree(state);  // rings, names and header freed (the leak checker sees it)
}

}  // namespace
