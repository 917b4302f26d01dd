// Tests of ORVQueue: order across growth, empty reads and a queue without storage.
#include "tts/host/orv_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "tts/base/host_alloc.h"

namespace {

// Drives ORVQueue, a ring that doubles its storage as soon as a push fills it, and checks that
// entries come out in the order they went in. The tests place the read index on purpose so that
// growth and removal have to work across the ring's end, and one compares a long random run with a
// std::deque. Push, pop and front report success as 1 and failure as 0, and a read from an empty
// queue also writes 0 to its output. The allocation tests use a process-wide failure switch that
// has to be set back after use.
TEST(ORVQueue, CapacityOneGrowsAndKeepsFirstEntry)
{
    ORVQueue q(1);
    ASSERT_EQ(q.push(7), 1);
    EXPECT_EQ(q.capacity(), 2u);
    ASSERT_EQ(q.push(8), 1);
    EXPECT_EQ(q.capacity(), 4u);
    ORVQueue::Entry e = 0;
    ASSERT_EQ(q.pop(&e), 1);
    EXPECT_EQ(e, 7u);
    ASSERT_EQ(q.pop(&e), 1);
    EXPECT_EQ(e, 8u);
    EXPECT_TRUE(q.isEmpty());
}

TEST(ORVQueue, GrowthWithReadIndexInTheMiddleKeepsOrder)
{
    ORVQueue q(4);
    ORVQueue::Entry e;
    // Move the read index to 3, then fill the ring so that it wraps before growing.
    for (int i = 0; i < 3; ++i) q.push(100 + i);
    for (int i = 0; i < 3; ++i) q.pop(&e);
    // With the read index at 3 of 4, entry 1 goes to slot 3 and 2, 3 and 4 to slots 0 to 2. The
    // fourth push fills the ring, so growth must copy in reading order, not slot order. Entry 8
    // fills it again and gives 16.
    for (ORVQueue::Entry v = 1; v <= 4; ++v) ASSERT_EQ(q.push(v), 1);
    EXPECT_EQ(q.capacity(), 8u);
    for (ORVQueue::Entry v = 5; v <= 9; ++v) ASSERT_EQ(q.push(v), 1);
    EXPECT_EQ(q.capacity(), 16u);
    for (ORVQueue::Entry v = 1; v <= 9; ++v) {
        ASSERT_EQ(q.pop(&e), 1);
        EXPECT_EQ(e, v);
    }
    EXPECT_EQ(q.pop(&e), 0);
}

TEST(ORVQueue, MatchesADequeUnderSeededRandomUse)
{
    std::mt19937 rng(20261221);
    ORVQueue q(1);
    std::deque<ORVQueue::Entry> model;
    for (int step = 0; step < 20000; ++step) {
        // Two steps in three push on average, so the queue keeps getting longer and passes through
        // many doublings from capacity 1. The fixed seed repeats the same sequence in each run.
        if (rng() % 3 != 0) {
            ORVQueue::Entry v = rng();
            ASSERT_EQ(q.push(v), 1);
            model.push_back(v);
        } else {
            // A value other than 0 shows that a pop from an empty queue really writes its output.
            ORVQueue::Entry e = 99;
            int got = q.pop(&e);
            ASSERT_EQ(got, model.empty() ? 0 : 1) << "step " << step;
            if (got) {
                ASSERT_EQ(e, model.front()) << "step " << step;
                model.pop_front();
            } else {
                ASSERT_EQ(e, 0u);
            }
        }
        ASSERT_EQ(q.isEmpty(), model.empty());
    }
}

// removeNewest takes out only the newest occurrence, keeps the others in order, also across the ring's end,
// and leaves the queue usable.
TEST(ORVQueue, RemoveNewestTakesOutOneEntryAndKeepsTheOrder)
{
    struct Case {
        std::uint32_t skipped;  // entries pushed and popped first, to move the read index
        std::vector<ORVQueue::Entry> queued;
        ORVQueue::Entry removed;
        int result;
        std::vector<ORVQueue::Entry> left;
    };
    // The row 7, 2, 7, 3 tells newest from oldest: taking out the oldest 7 would leave 2, 7, 3.
    // With 7 skipped, entry 1 lies in the last slot and 2 and 3 at the start, so the gap is closed
    // across the ring's end.
    const Case cases[] = {
        {0, {}, 5, 0, {}},
        {0, {5}, 5, 1, {}},
        {0, {1, 2, 3}, 3, 1, {1, 2}},
        {0, {1, 2, 3}, 1, 1, {2, 3}},
        {0, {1, 2, 3}, 2, 1, {1, 3}},
        {0, {1, 2, 3}, 4, 0, {1, 2, 3}},
        {0, {7, 2, 7, 3}, 7, 1, {7, 2, 3}},
        {6, {1, 2, 3, 4}, 2, 1, {1, 3, 4}},  // capacity 8: 1 and 2 at its end, 3 and 4 at its start
        {6, {1, 2, 3, 4}, 3, 1, {1, 2, 4}},
        {7, {1, 2, 3}, 1, 1, {2, 3}},
    };
    for (const Case& c : cases) {
        ORVQueue q(8);
        ORVQueue::Entry e = 0;
        // Each pair moves the read index on by one and never holds more than one entry, so the
        // capacity stays 8.
        for (std::uint32_t k = 0; k < c.skipped; ++k) {
            q.push(100);
            q.pop(&e);
        }
        for (ORVQueue::Entry v : c.queued) ASSERT_EQ(q.push(v), 1);
        EXPECT_EQ(q.removeNewest(c.removed), c.result) << c.removed;
        // A push after the removal shows that the write position still fits the entries left; 9
        // must come out last.
        ASSERT_EQ(q.push(9), 1);
        std::vector<ORVQueue::Entry> left;
        while (q.pop(&e)) left.push_back(e);
        std::vector<ORVQueue::Entry> expected = c.left;
        expected.push_back(9);
        EXPECT_EQ(left, expected) << c.removed;
    }
}

TEST(ORVQueue, EmptyFrontAndPopGiveZeroAndLeaveQueueUsable)
{
    ORVQueue q(2);
    ORVQueue::Entry e = 55;
    EXPECT_EQ(q.front(&e), 0);
    EXPECT_EQ(e, 0u);
    e = 55;
    EXPECT_EQ(q.pop(&e), 0);
    EXPECT_EQ(e, 0u);
    ASSERT_EQ(q.push(3), 1);
    EXPECT_EQ(q.front(&e), 1);
    EXPECT_EQ(e, 3u);
    EXPECT_EQ(q.pop(&e), 1);
    EXPECT_EQ(e, 3u);
}

TEST(ORVQueue, ClearEmptiesAndQueueStaysUsable)
{
    ORVQueue q(2);
    // Five entries take the capacity from 2 to 4 and then 8, so clear is tested on a queue that
    // has grown.
    for (int i = 0; i < 5; ++i) q.push(i);
    q.clear();
    EXPECT_TRUE(q.isEmpty());
    ASSERT_EQ(q.push(42), 1);
    ORVQueue::Entry e;
    EXPECT_EQ(q.pop(&e), 1);
    EXPECT_EQ(e, 42u);
}

TEST(ORVQueue, WithoutStorageEveryPushFails)
{
    // 0 makes the next allocation fail and -1 ends the failures. The constructor returns nothing,
    // so a capacity of 0 is how the failure shows.
    tts::host::hostFailAllocationsAfter(0);
    ORVQueue q(64);
    tts::host::hostFailAllocationsAfter(-1);
    EXPECT_EQ(q.capacity(), 0u);
    EXPECT_EQ(q.push(1), 0);
    EXPECT_TRUE(q.isEmpty());
    ORVQueue::Entry e = 9;
    EXPECT_EQ(q.pop(&e), 0);
    EXPECT_EQ(e, 0u);
}

TEST(ORVQueue, FailedGrowthDropsOnlyTheNewEntry)
{
    ORVQueue q(2);
    ASSERT_EQ(q.push(1), 1);
    tts::host::hostFailAllocationsAfter(0);
    EXPECT_EQ(q.push(2), 0);  // fills the ring, growth fails, entry dropped
    tts::host::hostFailAllocationsAfter(-1);
    EXPECT_EQ(q.capacity(), 2u);
    ORVQueue::Entry e;
    ASSERT_EQ(q.pop(&e), 1);
    EXPECT_EQ(e, 1u);
    EXPECT_TRUE(q.isEmpty());
    // The failed growth must leave the ring usable: 4 fills it again, and this time the growth
    // succeeds.
    ASSERT_EQ(q.push(3), 1);
    ASSERT_EQ(q.push(4), 1);
    ASSERT_EQ(q.pop(&e), 1);
    EXPECT_EQ(e, 3u);
}

}  // namespace
