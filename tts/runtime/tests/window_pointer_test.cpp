// Window pointers: pending positions, window preparation, order and memo, distance, stretching, moves.
#include <gtest/gtest.h>

#include "support/runtime_fixture.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// Turns window pointers, which are either resolved on a mark or pending as a mark plus an offset
// in a numeric stream, into positions, and then orders, measures, moves and edits through them. A
// pending offset is walked token by token, and the result is written back into the pointer.
// Preparing a write window may split tokens and create or link marks, whereas a read window only
// moves its ends to existing marks. Order questions are answered through a memo of 50 entries that
// must be dropped whenever the mark order changes. Success is 1 for some calls and 0 for others,
// so check each call's expected value before relying on it.
class WindowPointerTest : public RuntimeTest {};

TEST_F(WindowPointerTest, PendingPositionInsideTokenIsSplitByWriteWindow)
{
    std::vector<SyncMark*> m = build(kMs, {20, 20});
    // The marks stand at 0, 20 and 40, so 30 lies in the second token: the walk uses up 20 and
    // leaves 10 beyond `m[1]`.
    WindowPointer p = pointerAt(begin(), kMs, 30, true);
    EXPECT_EQ(rtClassifyPosition(state, &p), kPositionInsideToken);
    EXPECT_EQ(p.mark, m[1]);
    EXPECT_EQ(p.offset, 10);

    state->left = pointerAt(begin(), kMs, 30, true);
    state->right = pointerAt(end(), kMs);
    ASSERT_EQ(rtPrepareWindow(state, &state->left, &state->right, kMs, 0), 0);
    // The second token is cut at 10, so the two parts still add up to 20.
    EXPECT_EQ(dump(kMs), "| 20 | 10 | 10 |");
    EXPECT_EQ(state->left.flags, kPointerResolved);
    // The left end now stands on the new mark made by the cut, one step after `m[1]`.
    EXPECT_EQ(rtPrevMark(state->left.mark, kMs), m[1]);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowPointerTest, PositionClasses)
{
    // The marks stand at 0, 20, 20 and 50: the token of length 0 puts two of them at one place.
    std::vector<SyncMark*> m = build(kMs, {20, 0, 30});
    // `from` and `expectedMark` are indexes into `m`, and `remaining` is the offset left over once
    // the walk stops.
    struct Case {
        const char* name;
        int from;
        std::int32_t offset;
        int expectedClass;
        int expectedMark;
        std::int32_t remaining;
    };
    // The walk stops at the last mark it can reach. Backward by 10 from the end stays at `m[3]`
    // with -10 left, since the token of 30 is longer. Where several marks share the place, the one
    // met first is reported: `m[1]` going forward, `m[2]` going backward.
    const Case cases[] = {
        {"before the begin", 0, -5, kPositionOutside, 0, -5},
        {"beyond the end", 3, 1, kPositionOutside, 3, 1},
        {"on a mark", 0, 20, kPositionSeveralMarks, 1, 0},  // a zero token follows
        {"exactly at the end", 0, 50, kPositionOnMark, 3, 0},
        {"inside the last token", 2, 29, kPositionInsideToken, 2, 29},
        {"backward inside", 3, -10, kPositionInsideToken, 3, -10},
        {"backward onto a mark", 3, -30, kPositionSeveralMarks, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPointer p = pointerAt(m[c.from], kMs, c.offset, true);
        EXPECT_EQ(rtClassifyPosition(state, &p), c.expectedClass);
        EXPECT_EQ(p.mark, m[c.expectedMark]);
        EXPECT_EQ(p.offset, c.remaining);
    }
}

TEST_F(WindowPointerTest, EqualPositionsRefuseStretchWindow)
{
    std::vector<SyncMark*> m = build(kMs, {20, 20});
    state->left = pointerAt(m[1], kMs);
    // Begin plus 20 is the place of `m[1]`, so both ends coincide although they are given
    // differently.
    state->right = pointerAt(begin(), kMs, 20, true);
    // The window has no width and is refused in mode 0, before any token is touched.
    EXPECT_EQ(rtPrepareWindow(state, &state->left, &state->right, kMs, 0), 1);
    EXPECT_EQ(dump(kMs), "| 20 | 20 |");
}

TEST_F(WindowPointerTest, InsertionModesAtOneMark)
{
    std::vector<SyncMark*> m = build(kMs, {20, 20});
    state->left = pointerAt(m[1], kMs);
    // In mode 207 only the left pointer is an input; the right one is set by the call to a new
    // mark, which opens an empty gap for an insertion.
    ASSERT_EQ(rtPrepareWindow(state, &state->left, &state->right, kMs, 207), 0);
    EXPECT_EQ(state->left.mark, m[1]);
    EXPECT_EQ(rtNextMark(state, m[1], kMs), state->right.mark);  // a new mark right after it
    EXPECT_EQ(dump(kMs), "| 20 | | 20 |");

    state->left = pointerAt(end(), kMs);
    // No mark can follow the end mark, so 207 is refused there.
    EXPECT_EQ(rtPrepareWindow(state, &state->left, &state->right, kMs, 207), 1);

    // 206 puts the new mark before; at the begin mark it is refused.
    state->left = pointerAt(m[1], kMs);
    SyncMark* right207 = rtNextMark(state, m[1], kMs);
    ASSERT_EQ(rtPrepareWindow(state, &state->left, &state->right, kMs, 206), 0);
    // m[1] is one of several marks (an empty gap follows): 206 takes the place's first mark, 206 alone keeps
    // right = left's mark, so a new mark is made before m[1].
    EXPECT_EQ(state->right.mark, m[1]);
    // The new mark goes on the left, so the window is again an empty gap, this time closed by
    // `m[1]`.
    EXPECT_EQ(rtNextMark(state, state->left.mark, kMs), m[1]);
    (void)right207;
    state->left = pointerAt(begin(), kMs);
    // Nothing can stand before the begin mark.
    EXPECT_EQ(rtPrepareWindow(state, &state->left, &state->right, kMs, 206), 1);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowPointerTest, Mode205SpansSeveralMarksOfOnePlace)
{
    std::vector<SyncMark*> m = build(kMs, {20, 20});
    // Passing the item after `m[1]` as the second neighbour puts the new mark before the token, so
    // both marks are at 20.
    SyncMark* extra = rtNewMarkBetween(state, kMs, m[1], markForward(m[1], kMs));  // m1, extra at one place
    state->left = pointerAt(begin(), kMs, 20, true);
    // Mode 205 makes no mark: the window runs from the first to the last of the marks already at
    // that place.
    ASSERT_EQ(rtPrepareWindow(state, &state->left, &state->right, kMs, 205), 0);
    EXPECT_EQ(state->left.mark, m[1]);
    EXPECT_EQ(state->right.mark, extra);
}

TEST_F(WindowPointerTest, InsertionInsideTokenMakesEmptyGap)
{
    build(kMs, {20, 20});
    state->left = pointerAt(begin(), kMs, 5, true);
    ASSERT_EQ(rtPrepareWindow(state, &state->left, &state->right, kMs, 207), 0);
    // The token of 20 is split into 5 and 15, with two marks at the cut instead of one, so that
    // the insertion has an empty gap to fill.
    EXPECT_EQ(dump(kMs), "| 5 | | 15 | 20 |");
    EXPECT_EQ(rtNextMark(state, state->left.mark, kMs), state->right.mark);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowPointerTest, WriteWindowLinksTheStreamThroughBothEnds)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneP, kPhoneA, kPhoneT});
    state->left = pointerAt(m[1], kPhone);
    state->right = pointerAt(m[2], kPhone);
    // The ends are marks of the phone stream only, while the window is prepared for words; the
    // word stream has to be linked through both before it can be edited there.
    ASSERT_EQ(rtPrepareWindow(state, &state->left, &state->right, kWord, 0), 0);
    EXPECT_EQ(rtPassesThrough(state, m[1], kWord), 1);
    EXPECT_EQ(rtPassesThrough(state, m[2], kWord), 1);
    // No word mark or token lies between them, so they are direct neighbours in that stream.
    EXPECT_EQ(rtNextMark(state, m[1], kWord), m[2]);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowPointerTest, ReadWindowCoversWholeTokens)
{
    std::vector<SyncMark*> m = build(kMs, {20, 20, 20});
    state->left = pointerAt(begin(), kMs, 25, true);
    state->right = pointerAt(end(), kMs, -5, true);
    // A read window shrinks to whole tokens: the left end at 25 moves forward to 40 and the right
    // end at 55 moves back to 40. They meet, so the window is empty but still usable, and the
    // result is 1.
    ASSERT_EQ(rtPrepareReadWindow(state, &state->left, &state->right), 1);
    EXPECT_EQ(state->left.mark, m[2]);
    EXPECT_EQ(state->right.mark, m[2]);
    EXPECT_EQ(dump(kMs), "| 20 | 20 | 20 |");  // nothing split
    state->left = pointerAt(begin(), kMs, -1, true);
    // One before the begin is outside the stream, so there is nothing to read and the result is 0.
    EXPECT_EQ(rtPrepareReadWindow(state, &state->left, &state->right), 0);
}

TEST_F(WindowPointerTest, SyncPrecedesAndMemoReplacement)
{
    std::vector<SyncMark*> m = build(kMs, std::vector<int>(12, 10));  // 13 marks
    // The order is strict: a mark does not precede itself.
    EXPECT_EQ(rtSyncPrecedes(state, m[3], m[3]), 0);
    EXPECT_EQ(rtSyncPrecedes(state, m[2], m[7]), 1);
    EXPECT_EQ(rtSyncFollows(state, m[2], m[7]), 0);
    OrderMemo& memo = state->structure->memo;
    // Fresh start: 50 different questions fill the memo.
    rtBumpChangeCounter();
    int asked = 0;
    // The ordered pairs run up to `m[4]` with `m[1]`: 4 * 12 + 2 = 50. Questions about `m[12]` as
    // the first mark are therefore still new afterwards.
    for (int i = 0; i < 13 && asked < 50; ++i) {
        for (int j = 0; j < 13 && asked < 50; ++j) {
            if (i == j) continue;
            EXPECT_EQ(rtSyncPrecedes(state, m[i], m[j]), i < j ? 1 : 0);
            ++asked;
        }
    }
    // Entries are numbered from 0, so the fiftieth answer is in entry 49.
    EXPECT_EQ(memo.replace, 49);
    // Entry 0 used 13 times: the 51st question goes to entry 1.
    for (int k = 0; k < 12; ++k) rtSyncPrecedes(state, memo.first[0], memo.second[0]);
    EXPECT_EQ(memo.uses[0], 13);
    EXPECT_EQ(rtSyncPrecedes(state, m[12], m[11]), 0);
    // The search wraps from 49 to entry 0, passes over it because of its many uses and settles on
    // entry 1.
    EXPECT_EQ(memo.replace, 1);
    EXPECT_EQ(memo.first[1], m[12]);
    // Entry 2 (used once) takes the next one.
    EXPECT_EQ(rtSyncPrecedes(state, m[12], m[10]), 0);
    EXPECT_EQ(memo.replace, 2);
}

// Every ordered pair of a long run of marks, each asked afresh (no memo answer), near and far apart in either
// order, with the order's ends; a mark taken out of the order neither precedes nor follows any.
TEST_F(WindowPointerTest, SyncPrecedesWalksTheOrderBothWays)
{
    std::vector<SyncMark*> m = build(kMs, std::vector<int>(30, 10));  // 31 marks, begin and end included
    for (std::size_t i = 0; i < m.size(); ++i) {
        for (std::size_t j = 0; j < m.size(); ++j) {
            // Without this, a stored answer could be returned and the walk itself would not be
            // exercised.
            rtBumpChangeCounter();
            EXPECT_EQ(rtSyncPrecedes(state, m[i], m[j]), i < j ? 1 : 0) << i << " before " << j;
        }
    }
    // Takes the mark out of the overall order only; it is not a removal from the Ms stream.
    rtUnlinkMark(state, m[15]);
    // Tries both ends of the order and the two former neighbours of the missing mark.
    for (std::size_t k : {std::size_t(0), std::size_t(14), std::size_t(16), m.size() - 1}) {
        rtBumpChangeCounter();
        EXPECT_EQ(rtSyncPrecedes(state, m[15], m[k]), 0) << k;
        rtBumpChangeCounter();
        EXPECT_EQ(rtSyncPrecedes(state, m[k], m[15]), 0) << k;
    }
    // Puts the mark back in its old place between `m[14]` and `m[16]`; the second mark passed is
    // the one it follows.
    rtLinkMarkAfter(state, m[15], m[14]);
}

TEST_F(WindowPointerTest, MemoReplacesEntryZeroWhenLittleUsed)
{
    std::vector<SyncMark*> m = build(kMs, std::vector<int>(12, 10));
    rtBumpChangeCounter();
    int asked = 0;
    for (int i = 0; i < 13 && asked < 50; ++i)
        for (int j = 0; j < 13 && asked < 50; ++j)
            if (i != j) rtSyncPrecedes(state, m[i], m[j]), ++asked;
    // Entry 0 has been used only once here, so the wrap from 49 replaces it at once instead of
    // moving on to entry 1.
    rtSyncPrecedes(state, m[12], m[11]);
    EXPECT_EQ(state->structure->memo.replace, 0);
    EXPECT_EQ(state->structure->memo.first[0], m[12]);
}

TEST_F(WindowPointerTest, AnyOrderChangeInvalidatesMemo)
{
    std::vector<SyncMark*> m = build(kMs, {10, 10, 10});
    // Stores the answer 1 in the memo, which the move below makes wrong.
    ASSERT_EQ(rtSyncPrecedes(state, m[1], m[2]), 1);
    // Move m[1] after m[2] in the mark order: the memo must not answer from before the change.
    rtUnlinkMark(state, m[1]);
    // Only the mark order changes; in the Ms stream `m[1]` still comes before `m[2]`. The new
    // answer 0 therefore comes from the mark order.
    rtLinkMarkAfter(state, m[1], m[2]);
    EXPECT_EQ(rtSyncPrecedes(state, m[1], m[2]), 0);
    // A count of 1 shows a freshly stored answer; a reused one would have raised it to 2.
    EXPECT_EQ(state->structure->memo.uses[0], 1);
}

TEST_F(WindowPointerTest, UnorderedMarksAreAnsweredByStreamWalk)
{
    std::vector<SyncMark*> m = build(kMs, {10, 10, 10});
    // The overall order no longer vouches for this mark, so its place has to be found by following
    // a stream that passes through it.
    rtSetUnordered(m[2]);
    EXPECT_EQ(rtSyncPrecedes(state, m[1], m[2]), 1);
    EXPECT_EQ(rtSyncPrecedes(state, m[2], m[1]), 0);
    // With the flag at 0 the order is not relied on for any mark, not just for those set
    // unordered.
    state->control->markOrderFlag = 0;
    EXPECT_EQ(rtSyncPrecedes(state, begin(), m[3]), 1);
    EXPECT_EQ(rtSyncPrecedes(state, m[3], m[1]), 0);
}

TEST_F(WindowPointerTest, StreamDistance)
{
    std::vector<SyncMark*> m = build(kMs, {20, 30, 40});
    WindowPointer a = pointerAt(m[1], kMs);
    WindowPointer b = pointerAt(m[3], kMs);
    // The distance runs from the first pointer to the second and carries a sign: 30 + 40 = 70
    // forward, and -70 the other way.
    EXPECT_EQ(rtStreamDistanceOf(state, &a, &b, kMs), 70);
    EXPECT_EQ(rtStreamDistanceOf(state, &b, &a, kMs), -70);
    WindowPointer pa = pointerAt(m[1], kMs, 5, true);
    // The pending offset shortens the way: from 25 to 90 is 65.
    EXPECT_EQ(rtStreamDistanceOf(state, &pa, &b, kMs), 65);
    WindowPointer pb = pointerAt(m[1], kMs, 12, true);
    EXPECT_EQ(rtStreamDistanceOf(state, &pa, &pb, kMs), 7);  // same mark: offsets only

    // Two marks at one place with nothing between them cannot be compared.
    SyncMark* twin = rtNewMarkBetween(state, kMs, m[1], markForward(m[1], kMs));
    WindowPointer t = pointerAt(twin, kMs);
    EXPECT_EQ(rtStreamDistanceOf(state, &a, &t, kMs), kNotComparable);

    // A mark of another stream inside a token of s is not comparable; on a flat stretch it is.
    std::vector<SyncMark*> w = {};
    // This mark belongs to the phone stream alone and has no measurable place among the Ms tokens.
    SyncMark* phoneMark = rtNewMarkBetween(state, kPhone, begin(), end());
    WindowPointer inside = pointerAt(phoneMark, kPhone);
    EXPECT_EQ(rtStreamDistanceOf(state, &inside, &b, kMs), kNotComparable);
}

TEST_F(WindowPointerTest, WindowDistanceIntoVariables)
{
    std::vector<SyncMark*> m = build(kMs, {20, 30, 40});
    state->left = pointerAt(m[1], kMs);
    state->right = pointerAt(end(), kMs);
    // The result is converted to the type of the variable, here a short and further down a long.
    EXPECT_EQ(rtWindowDistance(state, kMs, &prog()->shorts[0]), 0);
    EXPECT_EQ(prog()->shorts[0].half, 70);
    state->right = pointerAt(m[1], kMs);
    EXPECT_EQ(rtWindowDistance(state, kMs, &prog()->longs[0]), 0);
    // Two pointers on the same mark do give 0, unlike two marks at one place.
    EXPECT_EQ(prog()->longs[0].value.longValue, 0);  // same position
    state->left = pointerAt(begin(), kMs, -3, true);
    // A start before the begin mark has no distance, so the call returns 1 and aborts the rule.
    EXPECT_EQ(rtWindowDistance(state, kMs, &prog()->longs[0]), 1);
    EXPECT_EQ(rtAbortPending(state), 1);
}

TEST_F(WindowPointerTest, StretchWindowScalesValues)
{
    struct Case {
        std::int16_t target;
        const char* expected;
    };
    // The three tokens add up to 60 and are scaled by target / 60: 90 gives a factor of 1.5 and
    // turns 10, 20, 30 into 15, 30, 45; -60 flips the signs; 0 flattens them all.
    for (const Case& c : {Case{90, "| 15 | 30 | 45 |"}, Case{-60, "| -10 | -20 | -30 |"}, Case{0, "| 0 | 0 | 0 |"}}) {
        SCOPED_TRACE(c.target);
        // Clears the previous case's tokens, so that each stretch starts from 10, 20, 30.
        ASSERT_EQ(rtResetRun(state), 1);
        build(kMs, {10, 20, 30});
        state->left = pointerAt(begin(), kMs);
        state->right = pointerAt(end(), kMs);
        TypedValue target{kTypeShort, c.target, {}};
        EXPECT_EQ(rtStretchWindow(state, kMs, &target, 0), 0);
        EXPECT_EQ(dump(kMs), c.expected);
    }
}

TEST_F(WindowPointerTest, ComparePositions)
{
    std::vector<SyncMark*> m = build(kMs, {20, 20});
    // Gives the place 20 a second mark, needed for the two "several marks" cases.
    SyncMark* twin = rtNewMarkBetween(state, kMs, m[1], markForward(m[1], kMs));
    struct Case {
        const char* name;
        WindowPointer a, b;
        int expected;
    };
    // Expected 0 means the same position. Two pending pointers are compared by where they end: 0 +
    // 30 and 20 + 10 are both 30, while 20 + 11 is 31. If a pending pointer lands on a place with
    // several marks, each mark there counts as equal.
    const Case cases[] = {
        {"same mark", pointerAt(m[1], kMs), pointerAt(m[1], kMs), 0},
        {"different marks", pointerAt(m[1], kMs), pointerAt(m[2], kMs), 1},
        {"pending onto the mark", pointerAt(begin(), kMs, 40, true), pointerAt(end(), kMs), 0},
        {"pending inside a token", pointerAt(begin(), kMs, 10, true), pointerAt(m[1], kMs), 1},
        {"pending outside", pointerAt(begin(), kMs, -1, true), pointerAt(begin(), kMs), 1},
        {"several marks, q among them", pointerAt(begin(), kMs, 20, true), pointerAt(twin, kMs), 0},
        {"several marks, q elsewhere", pointerAt(begin(), kMs, 20, true), pointerAt(end(), kMs), 1},
        {"both pending, same end", pointerAt(begin(), kMs, 30, true), pointerAt(m[1], kMs, 10, true), 0},
        {"both pending, apart", pointerAt(begin(), kMs, 30, true), pointerAt(m[1], kMs, 11, true), 1},
    };
    // Each case is copied because the comparison takes pointers it may modify, while the table is
    // constant.
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        // 5 is not a possible verdict, so a comparison that wrote nothing would be noticed.
        state->control->conditionCode = 5;
        // The return value stays 0 for equal and different alike; the verdict is in the condition
        // code.
        EXPECT_EQ(rtComparePositions(state, &c.a, &c.b), 0);
        EXPECT_EQ(state->control->conditionCode, c.expected);
    }
    state->left = pointerAt(m[1], kMs);
    state->right = pointerAt(m[1], kMs);
    EXPECT_EQ(rtComparePointers(state), 0);
    EXPECT_EQ(rtTestEqual(state), 0);
}

TEST_F(WindowPointerTest, SettingAndStoringPointers)
{
    std::vector<SyncMark*> m = build(kMs, {20, 20});
    prog()->pointers[0].value.pointer = m[1];
    rtSetLeftPointer(state, &prog()->pointers[0]);
    EXPECT_EQ(state->left.mark, m[1]);
    EXPECT_EQ(state->left.flags, kPointerResolved);
    prog()->shorts[0].half = 5;
    // The value becomes an offset from the mark already held, so nothing is moved or split yet.
    EXPECT_EQ(rtSetLeftAtValue(state, kMs, &prog()->shorts[0]), 0);
    EXPECT_EQ(state->left.flags, kPointerPending);
    EXPECT_EQ(state->left.offset, 5);
    // Storing the pointer resolves it for writing: the token is split.
    EXPECT_EQ(rtStoreLeftPointer(state, &prog()->pointers[1]), 0);
    EXPECT_EQ(dump(kMs), "| 20 | 5 | 15 |");
    // The variable receives the new mark at 25, the same one the left pointer now stands on.
    EXPECT_EQ(prog()->pointers[1].value.pointer, state->left.mark);

    rtSetLeftAtConst(state, kPhone, 9);  // non-numeric stream: the offset stays
    EXPECT_EQ(state->left.offset, 0);
    EXPECT_EQ(state->left.stream, kPhone);
    // A pointer variable supplies no number for an offset, so the rule is aborted.
    EXPECT_EQ(rtSetLeftAtValue(state, kMs, &prog()->pointers[0]), 1);
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowPointerTest, MovingToStreamsAndLastMarks)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneP, kPhoneA, kPhoneT});
    // Besides its begin and end, the word stream now has one mark inside the run of phones.
    ASSERT_EQ(rtLinkMarkIntoStream(state, m[2], kWord), 1);
    state->left = pointerAt(m[1], kPhone);
    EXPECT_EQ(rtLeftToStreamForward(state, kWord), 0);
    // The search goes forward from `m[1]`, which is not in the word stream, to the first mark that
    // is.
    EXPECT_EQ(state->left.mark, m[2]);
    state->right = pointerAt(m[1], kPhone);
    EXPECT_EQ(rtRightToStreamBackward(state, kWord), 0);
    EXPECT_EQ(state->right.mark, begin());

    // Pending in Ms, moved to the word stream: a position inside a token counts as the mark before it.
    std::vector<SyncMark*> ms = build(kMs, {20, 20});
    state->left = pointerAt(begin(), kMs, 25, true);
    EXPECT_EQ(rtLeftToStreamBackward(state, kMs), 0);
    // 25 lies between the marks at 20 and 40: going backward gives 20, going forward gives the end
    // mark at 40.
    EXPECT_EQ(state->left.mark, ms[1]);
    state->left = pointerAt(begin(), kMs, 25, true);
    EXPECT_EQ(rtTryLeftToStreamForward(state, kMs), 0);
    EXPECT_EQ(state->left.mark, end());
    state->left = pointerAt(begin(), kMs, -25, true);
    // -25 is outside the stream, so there is no mark to move to; the same pointer is refused by
    // the next call as well.
    EXPECT_EQ(rtTryLeftToStreamForward(state, kMs), 1);
    EXPECT_EQ(rtTryLeftLastMarkForward(state, kMs), 1);
    state->left = pointerAt(begin(), kMs, 5, true);
    EXPECT_EQ(rtTryLeftLastMarkBackward(state, kMs), 1);  // inside a token

    SyncMark* gap = rtNewMarkBetween(state, kMs, ms[1], markForward(ms[1], kMs));
    state->left = pointerAt(ms[1], kMs);
    EXPECT_EQ(rtLeftLastMarkForward(state, kMs), 0);
    // `ms[1]` and `gap` share one place, and the move goes to the last of its marks in the given
    // direction: forward to `gap`, backward to `ms[1]` again.
    EXPECT_EQ(state->left.mark, gap);
    EXPECT_EQ(rtLeftLastMarkBackward(state, kMs), 0);
    EXPECT_EQ(state->left.mark, ms[1]);
    state->left = pointerAt(begin(), kMs, -1, true);
    // Outside the stream this form aborts the rule in addition to returning 1.
    EXPECT_EQ(rtLeftToStreamForward(state, kMs), 1);
    EXPECT_EQ(rtAbortPending(state), 1);
}

TEST_F(WindowPointerTest, CursorToLeftStepsOverMarks)
{
    // No tokens are put between these marks, so the way from begin to `b` crosses empty gaps only.
    SyncMark* a = rtNewMarkBetween(state, kMs, begin(), end());
    SyncMark* b = rtNewMarkBetween(state, kMs, a, end());
    state->control->cursor = {begin(), kMs, 1, 1};
    state->left = pointerAt(b, kMs);
    EXPECT_EQ(rtCursorToLeft(state), 0);
    EXPECT_EQ(state->control->cursor.mark, b);
    std::int32_t name = 4;
    ValueSlot slot{&name, kTypeLong, 0};
    // Here 1 means that the token was put, between `b` and the end.
    ASSERT_EQ(rtPutToken(state, kMs, b, end(), &slot), 1);
    state->control->cursor.mark = begin();
    state->left = pointerAt(end(), kMs);
    EXPECT_EQ(rtCursorToLeft(state), 1);  // a token lies on the way
    // A pointer without a mark is refused like an unreachable one.
    state->left.mark = nullptr;
    EXPECT_EQ(rtCursorToLeft(state), 1);
}

TEST_F(WindowPointerTest, PlaceNextToFixedPointer)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneP, kPhoneA});
    ASSERT_EQ(rtLinkMarkIntoStream(state, m[1], kWord), 1);
    state->left = pointerAt(m[1], kPhone);
    // The final 1 links the new mark into each stream of the fixed mark, here phone and word; with
    // 0 it joins only the named stream, as the last call shows. Success is 1 for these placing
    // calls.
    ASSERT_EQ(rtPlaceRightAfterLeft(state, &state->left, &state->right, kWord, 1), 1);
    SyncMark* n = state->right.mark;
    EXPECT_EQ(rtNextMark(state, m[1], kWord), n);
    EXPECT_EQ(rtNextMark(state, m[1], kPhone), n);  // linked in every stream of the fixed mark
    // The fixed mark is not in Ms, so neither is the new one.
    EXPECT_EQ(rtPassesThrough(state, n, kMs), 0);
    state->right = pointerAt(begin(), kPhone);
    // Nothing can be placed before the begin mark, so the result is 0.
    EXPECT_EQ(rtPlaceLeftBeforeRight(state, &state->right, &state->left, kWord, 0), 0);
    state->right = pointerAt(m[1], kPhone);
    ASSERT_EQ(rtPlaceLeftBeforeRight(state, &state->right, &state->left, kWord, 0), 1);
    EXPECT_EQ(rtNextMark(state, state->left.mark, kWord), m[1]);
    // With the 0 argument the new mark is linked into the word stream but left out of the phone
    // stream.
    EXPECT_EQ(rtPassesThrough(state, state->left.mark, kPhone), 0);
    EXPECT_EQ(checkStructure(state), "");
}

}  // namespace
