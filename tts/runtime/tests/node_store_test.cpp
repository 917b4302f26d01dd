// Node store: chunk use, the pool of released chunks and oversized requests.
#include <gtest/gtest.h>

#include <vector>

#include "node_store.h"

using tts::runtime::NodeStore;

namespace {

// Allocates objects until `count` chunks are linked; returns the objects by chunk.
std::vector<std::vector<void*>> fillChunks(NodeStore& store, int count)
{
    // Starts with one empty list for the chunk that reset() has already linked.
    std::vector<std::vector<void*>> chunks(1);
    int linked = store.chunkCount();
    for (;;) {
        void* p = store.allocate(100);
        if (!p) break;
        if (store.chunkCount() != linked) {
            linked = store.chunkCount();
            // The object that opened the chunk beyond the count is kept in a list of its own,
            // because it already lives in the new current chunk.
            if (linked > count) {
                chunks.emplace_back();
                chunks.back().push_back(p);
                break;
            }
            chunks.emplace_back();
        }
        chunks.back().push_back(p);
    }
    return chunks;
}

TEST(NodeStore, ObjectsAreZeroedAlignedAndDistinct)
{
    NodeStore store;
    ASSERT_TRUE(store.reset());
    auto* a = static_cast<unsigned char*>(store.allocate(13));
    auto* b = static_cast<unsigned char*>(store.allocate(13));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 8, 0u);
    // Sizes are rounded up to the 8-byte alignment, so 13 bytes take at least 16. The order of the
    // two addresses is left open.
    EXPECT_GE(a > b ? a - b : b - a, 16);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(a[i], 0);
    // A request for the size of a whole chunk cannot be met and gives null.
    EXPECT_EQ(store.allocate(NodeStore::kChunkBytes), nullptr);
}

TEST(NodeStore, ReleasedChunkGoesToPoolUpToTen)
{
    NodeStore store;
    ASSERT_TRUE(store.reset());
    auto chunks = fillChunks(store, 12);  // chunks[0..11] full, chunks[12] current
    ASSERT_EQ(store.chunkCount(), 13);
    for (int c = 0; c < 10; ++c) {
        // A chunk moves to the pool only when its last object is released, so each pass adds
        // exactly one.
        for (void* p : chunks[c]) store.release(p);
        EXPECT_EQ(store.poolCount(), c + 1);
    }
    EXPECT_EQ(store.chunkCount(), 3);
    for (void* p : chunks[10]) store.release(p);  // pool full: freed
    EXPECT_EQ(store.poolCount(), 10);
    EXPECT_EQ(store.chunkCount(), 2);
    // A chunk that still holds an object stays linked.
    for (std::size_t i = 1; i < chunks[11].size(); ++i) store.release(chunks[11][i]);
    EXPECT_EQ(store.chunkCount(), 2);
}

TEST(NodeStore, CurrentChunkStartsOverWhenEmptied)
{
    NodeStore store;
    ASSERT_TRUE(store.reset());
    void* a = store.allocate(40);
    store.release(a);
    // The current chunk is not pooled when it empties. It is used again from its beginning, so the
    // next request of the same size gets the same address.
    EXPECT_EQ(store.poolCount(), 0);
    EXPECT_EQ(store.chunkCount(), 1);
    EXPECT_EQ(store.allocate(40), a);
}

}  // namespace
