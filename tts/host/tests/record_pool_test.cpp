// Tests of RecordPool: growth steps, handle order and reuse, free lists and reset.
#include "core/record_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tts/base/host_alloc.h"

namespace {

// Checks RecordPool, which hands out fixed-size records by number instead of by pointer. Handles
// count up from 1, since 0 means that the allocation failed, and record turns a handle into the
// address of its payload. Used and free records are kept on lists, so the order of allocate and
// free calls decides which handle comes next. Storage is first obtained by the first allocate and
// doubles once no free record is left.
TEST(RecordPool, EightBytePayloadGrowsTo51Then102Then204)
{
    RecordPool pool(8);
    // A record takes 12 bytes more than its 8-byte payload.
    EXPECT_EQ(pool.stride(), 20u);
    EXPECT_EQ(pool.capacity(), 0u);
    for (RecordPool::Handle want = 1; want <= 51; ++want) ASSERT_EQ(pool.allocate(), want);
    EXPECT_EQ(pool.capacity(), 51u);
    EXPECT_EQ(pool.freeCount(), 0u);
    EXPECT_EQ(pool.allocate(), 52u);
    EXPECT_EQ(pool.capacity(), 102u);
    // Handle 103 is one more than 102 records can hold, so the pool doubles to 204 and 101 stay
    // free.
    for (RecordPool::Handle want = 53; want <= 103; ++want) ASSERT_EQ(pool.allocate(), want);
    EXPECT_EQ(pool.capacity(), 204u);
    EXPECT_EQ(pool.usedCount(), 103u);
    EXPECT_EQ(pool.freeCount(), 101u);
}

TEST(RecordPool, FreedHandleIsHandedOutNextAndZeroed)
{
    RecordPool pool(8);
    RecordPool::Handle a = pool.allocate(), b = pool.allocate(), c = pool.allocate();
    ASSERT_EQ(a, 1u);
    ASSERT_EQ(b, 2u);
    ASSERT_EQ(c, 3u);
    // The payload is filled before the free, so the zeros read later prove that it was cleared.
    std::uint32_t payload[2] = {0xAAAA, 0xBBBB};
    std::memcpy(pool.record(b), payload, sizeof payload);
    pool.free(b);
    EXPECT_EQ(pool.usedCount(), 2u);
    RecordPool::Handle again = pool.allocate();
    EXPECT_EQ(again, 2u);
    std::uint32_t read[2];
    std::memcpy(read, pool.record(again), sizeof read);
    EXPECT_EQ(read[0], 0u);
    EXPECT_EQ(read[1], 0u);
    EXPECT_EQ(pool.allocate(), 4u);
}

TEST(RecordPool, PayloadsDoNotOverlap)
{
    RecordPool pool(8);
    std::set<RecordPool::Handle> handles;
    // 120 records pass both 51 and 102, so the pool grows twice while earlier payloads are in use.
    // The second loop looks each one up again by its handle.
    for (int i = 0; i < 120; ++i) {
        RecordPool::Handle h = pool.allocate();
        ASSERT_NE(h, 0u);
        handles.insert(h);
        // The two words differ, so a neighbour that overwrites just one of them is noticed.
        std::uint32_t v[2] = {h, ~h};
        std::memcpy(pool.record(h), v, sizeof v);
    }
    EXPECT_EQ(handles.size(), 120u);
    for (RecordPool::Handle h : handles) {
        std::uint32_t v[2];
        std::memcpy(v, pool.record(h), sizeof v);
        EXPECT_EQ(v[0], h);
        EXPECT_EQ(v[1], ~h);
    }
    EXPECT_EQ(static_cast<unsigned char*>(pool.record(2)) - static_cast<unsigned char*>(pool.record(1)), 20);
}

TEST(RecordPool, FreeingUsedHeadMiddleAndTailKeepsCounts)
{
    RecordPool pool(8);
    for (int i = 0; i < 5; ++i) pool.allocate();
    // Used list is 5 4 3 2 1 (newest first).
    EXPECT_EQ(pool.usedHead(), 5u);
    // Freeing 5, 1 and 3 leaves 4 and 2 in use, and the free list starts 3, 1, 5, 6. The three
    // positions each need their own relinking.
    pool.free(5);  // head
    pool.free(1);  // tail
    pool.free(3);  // middle
    EXPECT_EQ(pool.usedCount(), 2u);
    EXPECT_EQ(pool.usedHead(), 4u);
    // Freed records come back last-freed first.
    EXPECT_EQ(pool.allocate(), 3u);
    EXPECT_EQ(pool.allocate(), 1u);
    EXPECT_EQ(pool.allocate(), 5u);
    EXPECT_EQ(pool.allocate(), 6u);
}

TEST(RecordPool, ResetFreesEveryRecordInHandleOrder)
{
    RecordPool pool(8);
    for (int i = 0; i < 10; ++i) pool.allocate();
    // Reset keeps the storage but rebuilds the free list from handle 1, so the order no longer
    // depends on earlier frees.
    pool.reset();
    EXPECT_EQ(pool.usedCount(), 0u);
    EXPECT_EQ(pool.freeCount(), 51u);
    EXPECT_EQ(pool.freeHead(), 1u);
    for (RecordPool::Handle want = 1; want <= 51; ++want) ASSERT_EQ(pool.allocate(), want);
    EXPECT_EQ(pool.capacity(), 51u);
}

TEST(RecordPool, AllocationFailureGivesHandleZero)
{
    RecordPool pool(8);
    // The constructor takes no storage, so the failure hits the first allocate. The pool must then
    // still be able to start at handle 1.
    tts::host::hostFailAllocationsAfter(0);
    EXPECT_EQ(pool.allocate(), 0u);
    tts::host::hostFailAllocationsAfter(-1);
    EXPECT_EQ(pool.allocate(), 1u);
}

TEST(RecordPool, ClearDropsStorage)
{
    RecordPool pool(8);
    pool.allocate();
    pool.clear();
    EXPECT_EQ(pool.capacity(), 0u);
    EXPECT_EQ(pool.usedCount(), 0u);
    // A handle from before clear gives null, and the next allocate builds new storage.
    EXPECT_EQ(pool.record(1), nullptr);
    EXPECT_EQ(pool.allocate(), 1u);
}

}  // namespace
