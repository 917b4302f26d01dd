// Structure edits the window operations use: put, delete, new marks, links and splits.
#include <gtest/gtest.h>

#include "support/runtime_fixture.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// Tests build a stream of known tokens, apply an edit through the runtime calls, and compare the
// result with a text dump and with direct link queries. The marks that build returns run from
// begin to end, so with three tokens m[0] is the begin mark, m[3] the end mark and token i lies
// between m[i] and m[i+1]. Each test finishes with checkStructure, which catches damage in streams
// the test did not look at.
class StructureEditTest : public RuntimeTest {};

TEST_F(StructureEditTest, PutTokenReplacesWhatLayBetween)
{
    std::vector<SyncMark*> m = build(kMs, {10, 20, 30});
    std::int32_t name = 99;
    ValueSlot slot{&name, kTypeLong, 0};
    // The range m[0] to m[2] covers tokens 10 and 20, while 30 starts at m[2] and must survive.
    ASSERT_EQ(rtPutToken(state, kMs, m[0], m[2], &slot), 1);
    EXPECT_EQ(dump(kMs), "| 99 | 30 |");
    EXPECT_EQ(markNextInOrder(begin()), m[2]);  // the Ms-only mark between went away
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(StructureEditTest, DeleteRangeFreesOnlyUnsharedMarks)
{
    std::vector<SyncMark*> m = build(kMs, {10, 20, 30});
    // Passing Word as well gives m[2] a second stream, so deleting the Ms range must not free it;
    // m[1] stays Ms-only.
    ASSERT_EQ(rtLinkMarkIntoStream(state, m[2], kWord), 1);
    rtDeleteRange(state, kMs, begin(), end());
    EXPECT_EQ(dump(kMs), "| |");
    EXPECT_EQ(rtPassesThrough(state, m[2], kMs), 0);
    EXPECT_EQ(rtNextMark(state, begin(), kWord), m[2]);  // kept for the word stream
    EXPECT_EQ(rtIsSingleStream(m[2]), 1);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(StructureEditTest, NewMarkBetweenOrderNeighborsIsOrdered)
{
    std::vector<SyncMark*> m = build(kMs, {10, 10});
    // The right neighbour here is the second token, not a mark, so the new mark lands directly
    // behind m[1] with no token between them.
    SyncMark* n = rtNewMarkBetween(state, kMs, m[1], markForward(m[1], kMs));
    EXPECT_EQ(rtIsUnordered(n), 0);
    EXPECT_EQ(markPrevInOrder(n), m[1]);
    EXPECT_EQ(markNextInOrder(n), end());
    // Between two phone marks that have Ms marks between them in the order, the Ms marks (single-stream)
    // become unordered and the new mark follows the left one.
    SyncMark* p = rtNewMarkBetween(state, kPhone, begin(), end());
    EXPECT_EQ(markPrevInOrder(p), begin());
    EXPECT_EQ(rtIsUnordered(p), 0);
    EXPECT_EQ(rtIsUnordered(m[1]), 1);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(StructureEditTest, LinkingThroughAStreamsTokenIsRefused)
{
    std::vector<SyncMark*> phones = build(kPhone, {kPhoneP, kPhoneA, kPhoneT});
    std::int32_t name = 1;
    ValueSlot slot{&name, kTypeLong, 0};
    ASSERT_EQ(rtPutToken(state, kWord, begin(), end(), &slot), 1);  // one word over all phones
    // Word has a single token from begin to end, so a mark linked there would have to cut it in
    // two.
    EXPECT_EQ(rtLinkMarkIntoStream(state, phones[1], kWord), 0);
    EXPECT_EQ(rtPassesThrough(state, phones[1], kWord), 0);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(StructureEditTest, SplitKeepsTheSum)
{
    std::vector<SyncMark*> m = build(kMs, {50});
    SyncMark* n = rtSplitAtValue(state, kMs, begin(), 20);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(dump(kMs), "| 20 | 30 |");
    EXPECT_EQ(rtNextMark(state, begin(), kMs), n);
    // A negative value counts back from the mark: the token before the end mark is 30, so -10
    // leaves 20 and 10.
    SyncMark* k = rtSplitAtValue(state, kMs, end(), -10);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(dump(kMs), "| 20 | 20 | 10 |");
    // An offset of 0 would make an empty part, so no mark is made.
    EXPECT_EQ(rtSplitAtValue(state, kMs, k, 0), nullptr);
    EXPECT_EQ(rtSplitAtValue(state, kPhone, begin(), 3), nullptr);  // no numeric token there
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(StructureEditTest, LinkAfterAndBeforeMark)
{
    std::vector<SyncMark*> phones = build(kPhone, {kPhoneP, kPhoneA});
    SyncMark* n = rtNewMarkBetween(state, kMs, begin(), end());
    ASSERT_EQ(rtLinkMarkAfterMark(state, n, phones[1], kPhone), 1);
    EXPECT_EQ(rtNextMark(state, phones[1], kPhone), n);
    EXPECT_EQ(rtNextMark(state, n, kPhone), end());
    // Word holds no token, so n can go between its begin and end marks and now passes Ms, Phone
    // and Word.
    EXPECT_EQ(rtLinkMarkBeforeMark(state, n, end(), kWord), 1);
    EXPECT_EQ(rtNextMark(state, begin(), kWord), n);
    EXPECT_EQ(rtNextMark(state, n, kWord), end());
    EXPECT_EQ(rtIsSingleStream(n), 0);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(StructureEditTest, ClearStreamEmptiesIt)
{
    build(kPhone, {kPhoneP, kPhoneA, kPhoneT});
    ASSERT_EQ(rtClearStream(state, kPhone), 1);
    EXPECT_EQ(dump(kPhone), "| |");
    // The two inner marks passed only Phone, so they must leave the mark order too.
    EXPECT_EQ(markNextInOrder(begin()), end());
    EXPECT_EQ(checkStructure(state), "");
}

}  // namespace
