// Cursor confinement, fences, retry choice points, literal and value-list matching, token and counting loops.
#include <gtest/gtest.h>

#include "support/runtime_fixture.h"
#include "tts/runtime/cursor_match.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

class CursorMatchTest : public RuntimeTest {
protected:
    void left(SyncMark* m, std::uint32_t s) { state->left = pointerAt(m, s); }
    RuleCursor& cursor() { return state->control->cursor; }
    void streams(std::initializer_list<std::uint8_t> list)
    {
        std::vector<std::uint8_t> v(list);
        rtSetStreamSet(state, static_cast<std::uint32_t>(v.size()), v.data());
    }
};

TEST_F(CursorMatchTest, ConfinementRefusesLeavingABoundaryOfTheActiveSet)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI, kPhoneU});
    ASSERT_EQ(rtLinkMarkIntoStream(state, m[1], kWord), 1);  // word passes m0 (begin) and m1
    streams({kWord});
    EXPECT_EQ(state->streamMap[kWord], 0);
    EXPECT_EQ(state->streamMap[kPhone], kStreamCount);

    left(m[0], kPhone);
    ASSERT_EQ(rtCursorToPointerForwardChecked(state, kPhone), 0);
    EXPECT_EQ(rtNextToken(state), 1);
    EXPECT_EQ(cursor().mark, m[0]);  // a refused step changes nothing

    ASSERT_EQ(rtCursorToPointerForward(state, kPhone), 0);
    EXPECT_EQ(rtNextToken(state), 0);  // the start flag lets the first step leave the boundary
    EXPECT_EQ(cursor().mark, m[1]);
    EXPECT_EQ(rtNextToken(state), 1);  // m1 is a word boundary too
    EXPECT_EQ(cursor().mark, m[1]);

    // Without an active set nothing is confined.
    streams({});
    EXPECT_EQ(rtNextToken(state), 0);
    EXPECT_EQ(rtNextToken(state), 0);
    EXPECT_EQ(cursor().mark, end());
    EXPECT_EQ(rtNextToken(state), 1);
}

TEST_F(CursorMatchTest, PlacementFailsWhereTheStreamDoesNotPass)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI});
    left(m[1], kPhone);
    EXPECT_EQ(rtCursorToPointer(state, kWord), 1);
    ASSERT_EQ(rtCursorToPointer(state, kPhone), 0);
    EXPECT_EQ(cursor().direction, 0);
    EXPECT_EQ(cursor().start, 1);
    EXPECT_EQ(rtStepCursor(state), 1);  // a token lies before m1: marks only
    EXPECT_EQ(rtNextToken(state), 0);
    EXPECT_EQ(cursor().mark, begin());
}

TEST_F(CursorMatchTest, FenceStopsACheckedStepUntilTouched)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI, kPhoneU});
    streams({kIntonPhr});
    left(m[2], kPhone);
    ASSERT_EQ(rtSetMarkFlag(state, kIntonPhr), 0);
    EXPECT_TRUE(rtHasFence(m[2], kIntonPhr));
    left(m[1], kPhone);
    ASSERT_EQ(rtCursorToPointerForwardChecked(state, kPhone), 0);
    EXPECT_EQ(rtNextToken(state), 0);
    EXPECT_EQ(cursor().mark, m[2]);
    EXPECT_EQ(rtNextToken(state), 1);  // the fence
    state->touched[state->streamMap[kIntonPhr]] = 1;  // what a retry choice over the stream leaves
    EXPECT_EQ(rtNextToken(state), 0);
    EXPECT_EQ(cursor().mark, end());
    // Cleared again: the same fence stops the next pass.
    left(m[2], kPhone);
    ASSERT_EQ(rtCursorToPointerForwardChecked(state, kPhone), 0);
    EXPECT_EQ(rtNextToken(state), 1);
    // The fence of the cursor's own stream does not stop it.
    rtSetFence(m[2], kPhone);
    streams({kPhone});
    EXPECT_EQ(rtNextToken(state), 1);  // phone passes m2: a boundary
    streams({kIntonPhr});
    ASSERT_EQ(rtClearMarkFlag(state, kIntonPhr), 0);
    EXPECT_EQ(rtNextToken(state), 0);
    rtClearFence(m[2], kPhone);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(CursorMatchTest, RetryChoiceEnumeratesTheMarksOfOnePlace)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI});
    // Three phone marks between the two tokens: m1, x, y; word passes x and y.
    SyncMark* x = rtNewMarkBetween(state, kPhone, m[1], markForward(m[1], kPhone));
    SyncMark* y = rtNewMarkBetween(state, kPhone, x, markForward(x, kPhone));
    ASSERT_TRUE(x && y);
    ASSERT_EQ(rtLinkMarkIntoStream(state, x, kWord), 1);
    ASSERT_EQ(rtLinkMarkIntoStream(state, y, kWord), 1);
    ASSERT_EQ(checkStructure(state), "");

    left(m[1], kPhone);
    ASSERT_EQ(rtCursorToPointerForward(state, kPhone), 0);
    ASSERT_EQ(rtChoiceOnStream(state, 5, kWord), 0);
    EXPECT_EQ(cursor().mark, x);
    EXPECT_EQ(cursor().stream, kWord);
    EXPECT_EQ(state->touched[state->streamMap[kWord]], 1);

    int level = 0;
    EXPECT_EQ(rtFail(state, &level), 5);
    EXPECT_EQ(cursor().mark, y);
    EXPECT_EQ(cursor().stream, kPhone);  // the saved cursor, one mark further
    ASSERT_EQ(rtChoiceOnStream(state, 5, kWord), 0);
    EXPECT_EQ(cursor().mark, y);
    EXPECT_EQ(rtFail(state, &level), -1);  // a token follows y: no further mark in this place

    // Over several streams; an empty list needs no step.
    left(m[1], kPhone);
    ASSERT_EQ(rtCursorToPointerForward(state, kPhone), 0);
    const std::uint8_t none[1] = {0};
    ASSERT_EQ(rtChoiceOverStreams(state, 3, 0, none), 0);
    EXPECT_EQ(cursor().mark, m[1]);
    const std::uint8_t both[] = {kPhone, kWord};
    ASSERT_EQ(rtChoiceOverStreams(state, 4, 2, both), 0);
    EXPECT_EQ(cursor().mark, x);
    const std::uint8_t morph[] = {kMorph};
    EXPECT_EQ(rtChoiceOverStreams(state, 4, 1, morph), 1);  // a token comes first

    // The pointer form stores the cursor's mark.
    TypedValue& p = prog()->pointers[0];
    p.value.pointer = nullptr;
    ASSERT_EQ(rtPushChoicePointer(state, 9, &p), 0);
    EXPECT_EQ(p.value.pointer, cursor().mark);
}

TEST_F(CursorMatchTest, LiteralMatching)
{
    std::vector<SyncMark*> m = build(kInp, {'a', 'b'});
    SyncMark* extra = rtNewMarkBetween(state, kInp, m[1], markForward(m[1], kInp));
    ASSERT_NE(extra, nullptr);
    const std::uint8_t ab[] = {'a', 'b'};
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    const std::uint8_t ba[] = {'b', 'a'};
    left(begin(), kInp);
    ASSERT_EQ(rtCursorToPointerForward(state, kInp), 0);
    EXPECT_EQ(rtMatchLiteral(state, kInp, 0, ab), 0);
    EXPECT_EQ(cursor().mark, begin());
    EXPECT_EQ(rtMatchLiteral(state, kInp, 2, ab), 0);
    EXPECT_EQ(cursor().mark, end());
    ASSERT_EQ(rtCursorToPointerForward(state, kInp), 0);
    EXPECT_EQ(rtMatchLiteral(state, kInp, 3, abc), 1);  // runs off the end
    ASSERT_EQ(rtCursorToPointerForward(state, kInp), 0);
    EXPECT_EQ(rtMatchLiteral(state, kInp, 2, ba), 1);
    // Backward: the first code is compared with the nearest token.
    left(end(), kInp);
    ASSERT_EQ(rtCursorToPointer(state, kInp), 0);
    EXPECT_EQ(rtMatchLiteral(state, kInp, 2, ba), 0);
    EXPECT_EQ(cursor().mark, begin());
}

TEST_F(CursorMatchTest, ValueListsAreSignMagnitude)
{
    build(kMs, {-5, 300, 7});
    const std::uint8_t list[] = {0x80, 0x05, 0x01, 0x2C, 0x00, 0x07};
    const std::uint8_t wrongSign[] = {0x00, 0x05};
    left(begin(), kMs);
    ASSERT_EQ(rtCursorToPointerForward(state, kMs), 0);
    EXPECT_EQ(rtMatchValueList(state, kMs, 2, wrongSign), 1);
    ASSERT_EQ(rtCursorToPointerForward(state, kMs), 0);
    EXPECT_EQ(rtMatchValueList(state, kMs, sizeof list, list), 0);
    EXPECT_EQ(cursor().mark, end());
}

TEST_F(CursorMatchTest, TestFieldValueLooksAtTheNextTokenOnly)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneP});
    left(m[1], kPhone);
    ASSERT_EQ(rtCursorToPointerForward(state, kPhone), 0);
    EXPECT_EQ(rtTestFieldValue(state, kPhone, kPhoneVoiced, 0), 0);  // p is voiceless
    EXPECT_EQ(rtTestFieldValue(state, kPhone, kPhoneVoiced, 0x101), 1);
    EXPECT_EQ(rtTestFieldValue(state, kPhone, kName, kPhoneP), 0);
    EXPECT_EQ(cursor().mark, m[1]);
    ASSERT_EQ(rtCursorToPointer(state, kPhone), 0);
    EXPECT_EQ(rtTestFieldValue(state, kPhone, kPhoneVoiced, 1), 0);
    left(end(), kPhone);
    ASSERT_EQ(rtCursorToPointerForward(state, kPhone), 0);
    EXPECT_EQ(rtTestFieldValue(state, kPhone, kName, kPhoneP), 1);
}

TEST_F(CursorMatchTest, TokenLoops)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI, kPhoneU});
    SyncMark* x = rtNewMarkBetween(state, kPhone, m[1], markForward(m[1], kPhone));
    ASSERT_NE(x, nullptr);
    TypedValue& p = prog()->pointers[0];
    TypedValue& q = prog()->pointers[1];

    // Plain steps: to the next mark, over a token when one follows.
    p.value.pointer = m[0];
    EXPECT_EQ(rtLoopForward(state, 11, 1, 40, kPhone, &p), kRuleContinue);
    EXPECT_EQ(p.value.pointer, m[1]);
    EXPECT_EQ(state->pendingAlternative, 40u);
    EXPECT_EQ(state->control->currentLabel, 11);
    EXPECT_EQ(state->control->labelPending, 1);
    EXPECT_EQ(rtLoopForward(state, 11, 1, 40, kPhone, &p), kRuleContinue);
    EXPECT_EQ(p.value.pointer, x);
    p.value.pointer = end();
    EXPECT_EQ(rtLoopForward(state, 11, 1, 40, kPhone, &p), 0);
    EXPECT_EQ(rtLoopBackward(state, 11, 1, 40, kPhone, &p), kRuleContinue);
    EXPECT_EQ(p.value.pointer, m[2]);

    // To a limit: a first step landing on Q ends the loop.
    p.value.pointer = m[0];
    q.value.pointer = m[1];
    EXPECT_EQ(rtLoopForwardTo(state, 11, 1, 40, kPhone, &p, &q), 0);
    q.value.pointer = end();
    EXPECT_EQ(rtLoopForwardTo(state, 11, 1, 40, kPhone, &p, &q), kRuleContinue);
    p.value.pointer = m[1];
    q.value.pointer = begin();
    EXPECT_EQ(rtLoopBackwardTo(state, 11, 1, 40, kPhone, &p, &q), 0);

    // Token forms skip marks first.
    p.value.pointer = m[1];
    EXPECT_EQ(rtLoopForwardToken(state, 11, 1, 40, kPhone, &p), kRuleContinue);
    EXPECT_EQ(p.value.pointer, m[2]);
    EXPECT_EQ(rtLoopForwardTokenChecked(state, 11, 1, 40, kPhone, &p), 0);  // no token after the last
    p.value.pointer = m[0];
    EXPECT_EQ(rtLoopForwardTokenChecked(state, 11, 1, 40, kPhone, &p), kRuleContinue);
    EXPECT_EQ(p.value.pointer, x);  // marks skipped up to the next token

    p.value.pointer = m[0];
    q.value.pointer = end();
    EXPECT_EQ(rtLoopForwardTokenTo(state, 11, 1, 40, kPhone, &p, &q), kRuleContinue);
    EXPECT_EQ(p.value.pointer, x);
    EXPECT_EQ(rtLoopForwardTokenTo(state, 11, 1, 40, kPhone, &p, &q), kRuleContinue);
    EXPECT_EQ(p.value.pointer, m[2]);
    EXPECT_EQ(rtLoopForwardTokenTo(state, 11, 1, 40, kPhone, &p, &q), 0);
    q.value.pointer = m[1];
    p.value.pointer = m[0];
    EXPECT_EQ(rtLoopForwardTokenTo(state, 11, 1, 40, kPhone, &p, &q), 0);
    p.value.pointer = end();
    q.value.pointer = begin();
    EXPECT_EQ(rtLoopBackTokenTo(state, 11, 1, 40, kPhone, &p, &q), kRuleContinue);
    EXPECT_EQ(p.value.pointer, m[2]);
    EXPECT_EQ(rtLoopBackTokenTo(state, 11, 1, 40, kPhone, &p, &q), kRuleContinue);
    EXPECT_EQ(p.value.pointer, m[1]);  // from x back over the mark x to m1, a token before it
    EXPECT_EQ(rtLoopBackTokenTo(state, 11, 1, 40, kPhone, &p, &q), 0);

    // Setup failures: no mark, or a stream that does not pass.
    p.value.pointer = nullptr;
    EXPECT_EQ(rtLoopForward(state, 11, 1, 40, kPhone, &p), 1);
    p.value.pointer = m[1];
    EXPECT_EQ(rtLoopForward(state, 11, 1, 40, kWord, &p), 1);
}

TEST_F(CursorMatchTest, CountingLoops)
{
    TypedValue& v = prog()->shorts[0];
    TypedValue& limit = prog()->shorts[1];
    TypedValue& step = prog()->shorts[2];
    TypedValue start{};
    start.type = kTypeShort;
    start.half = 2;
    EXPECT_EQ(rtCountLoopInit(state, 7, 3, 0, &v, &start), kRuleContinue);
    EXPECT_EQ(v.half, 2);
    EXPECT_EQ(state->control->currentLabel, 7);
    EXPECT_EQ(state->control->loopAlternative, 3);

    limit.half = 0;
    step.half = -1;
    std::vector<int> seen;
    while (rtCountLoopStep(state, 7, 3, &v, &limit, &step) == kRuleContinue) seen.push_back(v.half);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
    EXPECT_EQ(v.half, -1);

    // The test form makes the current label pending once the limit is passed.
    EXPECT_EQ(rtCountLoopTest(state, &v, &limit, &step), kRuleContinue);
    EXPECT_EQ(state->pendingAlternative, 7u);
    state->pendingAlternative = 0;
    v.half = 0;
    EXPECT_EQ(rtCountLoopTest(state, &v, &limit, &step), 0);
    step.half = 1;
    limit.half = 3;
    v.half = 4;
    EXPECT_EQ(rtCountLoopTest(state, &v, &limit, &step), kRuleContinue);
    v.half = 3;
    EXPECT_EQ(rtCountLoopStep(state, 7, 3, &v, &limit, &step), 0);
    EXPECT_EQ(rtSetLoopLabel(state, 12, 4), kRuleContinue);
    EXPECT_EQ(state->control->currentLabel, 12);
}

}  // namespace
