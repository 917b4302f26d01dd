// Token structure: rebuilding, navigation, last marks, nearest marks and the mark order.
#include <gtest/gtest.h>

#include "support/runtime_fixture.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

class TokenStructureTest : public RuntimeTest {};

TEST_F(TokenStructureTest, RebuiltStructureHasOnlyBeginAndEnd)
{
    for (std::uint32_t s = 0; s < kStreamCount; ++s) {
        EXPECT_EQ(rtNextMark(state, begin(), s), end());
        EXPECT_EQ(rtPrevMark(begin(), s), nullptr);
        EXPECT_EQ(rtNextMark(state, end(), s), nullptr);
        EXPECT_EQ(rtPassesThrough(state, begin(), s), 1);
    }
    EXPECT_EQ(markNextInOrder(begin()), end());
    EXPECT_EQ(markNextInOrder(end()), nullptr);
    EXPECT_EQ(markPrevInOrder(begin()), nullptr);
    EXPECT_EQ(rtIsSingleStream(begin()), 0);
    EXPECT_EQ(state->control->indexValid, 1);
    EXPECT_EQ(state->control->cursor.mark, nullptr);
    EXPECT_EQ(state->control->cursor.start, 1);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(TokenStructureTest, NavigationOverTokens)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneP, kPhoneA});
    EXPECT_EQ(dump(kPhone), "| 4 | 1 |");
    EXPECT_EQ(rtNextMark(state, begin(), kPhone), m[1]);
    EXPECT_EQ(rtPrevMark(end(), kPhone), m[1]);
    EXPECT_EQ(rtTokenAfter(kPhone, begin()), 1);
    EXPECT_EQ(rtTokenBefore(kPhone, m[1]), 1);
    EXPECT_EQ(rtTokenAfter(kWord, begin()), 0);  // word: begin links straight to end
    EXPECT_EQ(rtPassesThrough(state, m[1], kWord), 0);
    EXPECT_FALSE(nodeIsMark(rtFollowForward(state, begin(), kPhone)));
    EXPECT_EQ(state->control->indexValid, 0);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(TokenStructureTest, LastMarkForwardAndBackward)
{
    // word: begin -> a -> b -> c (marks), then a token to the end.
    SyncMark* a = rtNewMarkBetween(state, kWord, begin(), end());
    SyncMark* b = rtNewMarkBetween(state, kWord, a, end());
    SyncMark* c = rtNewMarkBetween(state, kWord, b, end());
    std::int32_t name = 5;
    ValueSlot slot{&name, kTypeLong, 0};
    ASSERT_EQ(rtPutToken(state, kWord, c, end(), &slot), 1);
    EXPECT_EQ(rtLastMarkForward(state, a, kWord), c);
    EXPECT_EQ(rtLastMarkForward(state, c, kWord), c);  // a token follows
    EXPECT_EQ(rtLastMarkBackward(c, kWord), begin());
    EXPECT_EQ(rtLastMarkBackward(end(), kWord), end());
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(TokenStructureTest, NearestMarkOfStream)
{
    std::vector<SyncMark*> phones = build(kPhone, {kPhoneP, kPhoneA, kPhoneT});
    // Without search: the linked node.
    EXPECT_EQ(rtNearestMarkOfStream(state, 0, 0, begin(), kPhone), rtFollowForward(state, begin(), kPhone));
    // With search from a mark the stream passes: the mark itself.
    EXPECT_EQ(rtNearestMarkOfStream(state, 0, 1, phones[1], kPhone), phones[1]);
    // From a phone mark, the nearest word mark ahead is the end; behind, the begin.
    EXPECT_EQ(rtNearestMarkOfStream(state, 0, 1, phones[2], kWord), end());
    EXPECT_EQ(rtNearestMarkOfStream(state, 1, 1, phones[2], kWord), begin());
    ASSERT_EQ(rtLinkMarkIntoStream(state, phones[2], kWord), 1);
    EXPECT_EQ(rtNearestMarkOfStream(state, 0, 1, phones[1], kWord), phones[2]);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(TokenStructureTest, NearestMarkSearchWithoutMarkOrder)
{
    std::vector<SyncMark*> phones = build(kPhone, {kPhoneP, kPhoneA, kPhoneT});
    ASSERT_EQ(rtLinkMarkIntoStream(state, phones[2], kWord), 1);
    state->control->markOrderFlag = 0;  // the stream walk answers
    EXPECT_EQ(rtNearestMarkOfStream(state, 0, 1, phones[1], kWord), phones[2]);
    EXPECT_EQ(rtNearestMarkOfStream(state, 1, 1, phones[1], kWord), begin());
    EXPECT_EQ(rtNearestMarkOfStream(state, 1, 1, phones[3], kWord), phones[3]);  // the end mark itself
    state->control->markOrderFlag = 1;
    EXPECT_EQ(checkStructure(state), "");  // scratch words are clear again
}

TEST_F(TokenStructureTest, FastPathSkipsUnorderedMark)
{
    std::vector<SyncMark*> phones = build(kPhone, {kPhoneP, kPhoneA});
    ASSERT_EQ(rtLinkMarkIntoStream(state, phones[1], kWord), 1);
    // An ordered mark before the one made unordered (a mark made next to an unordered one is unordered too).
    SyncMark* before = rtNewMarkBetween(state, kPhone, markForward(begin(), kPhone), phones[1]);
    ASSERT_NE(before, nullptr);
    rtSetUnordered(phones[1]);
    EXPECT_EQ(rtNearestMarkOfStream(state, 0, 1, begin(), kWord), begin());
    // From the mark before the unordered one, the ordered walk passes it by.
    EXPECT_EQ(rtIsUnordered(before), 0);
    EXPECT_EQ(rtNearestMarkOfStream(state, 0, 1, before, kWord), end());
}

TEST_F(TokenStructureTest, MarkOrderChangesBumpCounter)
{
    const std::int32_t before = rtChangeCounter();
    SyncMark* a = rtNewMarkBetween(state, kMs, begin(), end());
    EXPECT_NE(rtChangeCounter(), before);
    EXPECT_EQ(markNextInOrder(begin()), a);
    EXPECT_EQ(rtIsUnordered(a), 0);
    const std::int32_t afterInsert = rtChangeCounter();
    rtDeleteRange(state, kMs, begin(), end());  // a loses its only stream and is freed
    EXPECT_NE(rtChangeCounter(), afterInsert);
    EXPECT_EQ(markNextInOrder(begin()), end());
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(TokenStructureTest, FlagAccessors)
{
    SyncMark* m = rtNewMark(state);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(rtIsSingleStream(m), 1);
    EXPECT_EQ(rtIsLoose(m), 0);
    rtSetLoose(m);
    rtClearSingleStream(m);
    EXPECT_EQ(rtIsLoose(m), 1);
    EXPECT_EQ(rtIsSingleStream(m), 0);
    rtClearLoose(m);
    EXPECT_EQ(rtIsLoose(m), 0);
    rtSetFence(m, kWord);
    EXPECT_EQ(rtHasFence(m, kWord), 1);
    EXPECT_EQ(rtHasFence(m, kPhone), 0);
    EXPECT_EQ(rtPassesThrough(state, m, kWord), 0);
    rtClearFence(m, kWord);
    EXPECT_EQ(rtHasFence(m, kWord), 0);
    EXPECT_EQ(rtIsUnordered(m), 0);
    rtSetUnordered(m);
    EXPECT_EQ(rtIsUnordered(m), 1);
    rtFreeNode(state, m);
}

}  // namespace
