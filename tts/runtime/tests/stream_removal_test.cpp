// Streams removed from marks (time-base tokens joined, other token pairs refused), fields set over ranges, and
// the order repair after a mark loses a stream.
#include <gtest/gtest.h>

#include <cstring>

#include "support/runtime_fixture.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

class StreamRemovalTest : public RuntimeTest {};

TEST_F(StreamRemovalTest, TimeBaseTokensOnBothSidesJoin)
{
    std::vector<SyncMark*> m = build(kMs, {30, 50, 5});
    ASSERT_EQ(rtRemoveStreamFromMark(state, kMs, m[1]), 1);
    EXPECT_EQ(dump(kMs), "| 80 | 5 |");
    EXPECT_EQ(checkStructure(state), "");
    // A mark shared with another stream survives the removal.
    ASSERT_EQ(rtLinkMarkIntoStream(state, m[2], kWord), 1);
    ASSERT_EQ(rtRemoveStreamFromMark(state, kMs, m[2]), 1);
    EXPECT_EQ(dump(kMs), "| 85 |");
    EXPECT_EQ(rtNextMark(state, begin(), kWord), m[2]);
    EXPECT_EQ(rtPassesThrough(state, m[2], kMs), 0);
    EXPECT_EQ(checkStructure(state), "");
    // Not passing: nothing to do.
    EXPECT_EQ(rtRemoveStreamFromMark(state, kMs, m[2]), 1);
    EXPECT_EQ(dump(kMs), "| 85 |");
}

TEST_F(StreamRemovalTest, OtherTokenPairsAreNotJoined)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneT});
    ASSERT_EQ(rtLinkMarkIntoStream(state, m[1], kWord), 1);
    EXPECT_EQ(rtRemoveStreamFromMark(state, kPhone, m[1]), 0);
    EXPECT_EQ(dump(kPhone), "| 1 | 5 |");
    EXPECT_TRUE(markPasses(m[1], kPhone));
    EXPECT_EQ(checkStructure(state), "");
    // A numeric stream that is not the time base keeps its tokens apart too.
    std::vector<SyncMark*> w = build(kWord, {4, 6});
    EXPECT_EQ(rtRemoveStreamFromMark(state, kWord, w[1]), 0);
    EXPECT_EQ(dump(kWord), "| 4 | 6 |");
    // The begin and end marks keep every stream.
    EXPECT_EQ(rtRemoveStreamFromMark(state, kWord, begin()), 0);
    EXPECT_EQ(rtRemoveStreamFromMark(state, kWord, end()), 0);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(StreamRemovalTest, AMarkBesideATokenLeavesTheStream)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA});
    SyncMark* x = rtNewMarkBetween(state, kPhone, m[0], markForward(m[0], kPhone));
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(rtLinkMarkIntoStream(state, x, kSyllable), 1);
    ASSERT_EQ(rtRemoveStreamFromMark(state, kPhone, x), 1);
    EXPECT_EQ(dump(kPhone), "| 1 |");
    EXPECT_EQ(rtIsSingleStream(x), 1);  // only the syllable stream is left
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(StreamRemovalTest, SetFieldInRangeUsesTheCopyAccessor)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneS, kPhoneI});
    std::int16_t dur = 77;
    ValueSlot slot{&dur, kTypeShort, 0};
    ASSERT_EQ(rtSetFieldInRange(state, kPhone, kPhoneDur, m[1], end(), &slot), 1);
    auto durOf = [&](SyncMark* at) {
        std::int16_t v;
        std::memcpy(&v, rtTokenData(asToken(markForward(at, kPhone))) + 2, 2);
        return v;
    };
    EXPECT_EQ(durOf(m[0]), 50 + 10 * kPhoneA);
    EXPECT_EQ(durOf(m[1]), 77);
    EXPECT_EQ(durOf(m[2]), 77);
    // The neighbouring bytes are untouched.
    EXPECT_EQ(rtTokenData(asToken(markForward(m[1], kPhone)))[4], 0x40 + kPhoneS);
}

TEST_F(StreamRemovalTest, OrderAnswersSurviveALostStream)
{
    // Removing Ms from a mark shared with the word stream leaves it tied by word alone.
    std::vector<SyncMark*> m = build(kMs, {10, 20, 30});
    ASSERT_EQ(rtLinkMarkIntoStream(state, m[1], kWord), 1);
    ASSERT_EQ(rtIsUnordered(m[1]), 0);
    ASSERT_EQ(rtRemoveStreamFromMark(state, kMs, m[1]), 1);
    EXPECT_EQ(dump(kMs), "| 30 | 30 |");
    EXPECT_EQ(checkStructure(state), "");
    // Order answers stay right for marks the streams still connect.
    EXPECT_EQ(rtSyncPrecedes(state, begin(), m[2]), 1);
    EXPECT_EQ(rtSyncPrecedes(state, m[2], end()), 1);
    EXPECT_EQ(rtSyncPrecedes(state, m[1], end()), 1);
    EXPECT_EQ(rtSyncPrecedes(state, end(), m[1]), 0);
}

TEST_F(StreamRemovalTest, StretchWalkStopsAtTheAnchorsStreams)
{
    std::vector<SyncMark*> m = build(kMs, {1, 1, 1, 1});
    int passed = -1;
    // From m1 forward the anchor is begin, which carries every stream: m1 itself is the stop.
    std::vector<SyncMark*> w = rtScanOrderStretch(state, m[1], 1, &passed);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0], m[1]);
    // Anchored on a word-only mark, the walk passes Ms-only marks up to the end.
    SyncMark* k = rtNewMarkBetween(state, kWord, begin(), end());
    ASSERT_NE(k, nullptr);
    w = rtScanOrderStretch(state, markNextInOrder(k), 1, &passed);
    EXPECT_FALSE(w.empty());
    for (SyncMark* x : w) EXPECT_NE(x, end());
    EXPECT_EQ(passed, 1);  // Ms marks are single-stream but not loose
}

// Deleting a stream from a long row of marks, each left with a stream of its own that its right neighbour
// lacks: every mark becomes unordered in turn, and each repair's search for the nearest trusted mark before it
// used to walk back over all the marks flagged before (quadratic in the row).
TEST_F(StreamRemovalTest, ARepairSweepWalksEachMarkOnce)
{
    auto sweep = [&](int count) {
        EXPECT_EQ(rtResetStructure(state, 1), 1);
        std::vector<SyncMark*> m = build(kInp, std::vector<int>(static_cast<std::size_t>(count) + 1, 1));
        for (std::size_t i = 1; i + 1 < m.size(); ++i)
            EXPECT_EQ(rtLinkMarkIntoStream(state, m[i], i % 2 ? kPhone : kWord), 1);
        EXPECT_EQ(checkOrderedMarks(state), "");
        const std::uint64_t before = rtOrderRepairSteps();
        EXPECT_EQ(rtDeleteRange(state, kInp, begin(), end()), 1);
        const std::uint64_t steps = rtOrderRepairSteps() - before;
        EXPECT_EQ(dump(kInp), "| |");
        // All but the last, which the end mark's streams tie.
        for (std::size_t i = 1; i + 2 < m.size(); ++i) EXPECT_EQ(rtIsUnordered(m[i]), 1) << i;
        EXPECT_EQ(checkStructure(state), "");
        EXPECT_EQ(checkOrderedMarks(state), "");
        return steps;
    };
    const std::uint64_t small = sweep(500);
    const std::uint64_t large = sweep(2000);
    EXPECT_LT(large, 5 * small) << small << " then " << large;
}

// The repair decides between two stretches and flags one; the other, here a long row of marks after M that
// share no stream with the mark before M, used to be walked whole and dropped.
TEST_F(StreamRemovalTest, TheStretchNotChosenIsNotWalked)
{
    auto repair = [&](int count) {
        EXPECT_EQ(rtResetStructure(state, 1), 1);
        // begin, L, U, M, X1..Xk, end: L and U pass the word stream (U unordered), M and the X marks the phone
        // stream, M also the syllable stream it is about to lose.
        std::vector<SyncMark*> m = build(kPhone, std::vector<int>(static_cast<std::size_t>(count) + 2, kPhoneA));
        SyncMark* mid = m[1];
        EXPECT_EQ(rtLinkMarkIntoStream(state, mid, kSyllable), 1);
        SyncMark* u = rtNewMarkBetween(state, kWord, begin(), end());
        SyncMark* l = rtNewMarkBetween(state, kWord, begin(), u);
        EXPECT_TRUE(u && l);
        if (!u || !l) return std::uint64_t{0};
        EXPECT_EQ(rtIsUnordered(u), 1);
        markOrderFlagsWord(l) &= ~kUnorderedBit;  // L's place is trusted
        EXPECT_EQ(markNextInOrder(l), u);
        EXPECT_EQ(markNextInOrder(u), mid);
        const std::uint64_t before = rtOrderRepairSteps();
        EXPECT_EQ(rtRemoveStreamFromMark(state, kSyllable, mid), 1);
        const std::uint64_t steps = rtOrderRepairSteps() - before;
        // Tied to the marks after it by the phone stream, M keeps its place; L, tied only to U, is flagged.
        EXPECT_EQ(rtIsUnordered(l), 1);
        EXPECT_EQ(rtIsUnordered(mid), 0);
        EXPECT_EQ(rtIsUnordered(m[2]), 0);
        EXPECT_EQ(checkStructure(state), "");
        return steps;
    };
    EXPECT_EQ(repair(1000), repair(10));
}

}  // namespace

namespace {

class NewMarkOrderTest : public RuntimeTest {};

// A new mark placed right after an untrusted neighbour (or before one whose adjacency in the order means
// nothing) must not claim a trusted place: linking it into a further stream would put ordered marks of that
// stream out of mark order.
TEST_F(NewMarkOrderTest, NextToAnUnorderedNeighborTheNewMarkIsUnordered)
{
    std::vector<SyncMark*> m = build(kMs, {10, 20});
    rtSetUnordered(m[1]);
    SyncMark* after = rtNewMarkBetween(state, kMs, m[1], markForward(m[1], kMs));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(rtIsUnordered(after), 1);
    SyncMark* before = rtNewMarkBetween(state, kMs, markForward(begin(), kMs), m[1]);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(rtIsUnordered(before), 1);
    EXPECT_EQ(checkStructure(state), "");
    EXPECT_EQ(checkOrderedMarks(state), "");
}

}  // namespace
