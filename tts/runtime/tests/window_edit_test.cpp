// Window editing primitives: literals and value lists written over windows, tokens put, fields set, streams
// linked through and removed from pointer marks, streams cleared.
#include <gtest/gtest.h>

#include <cstring>

#include "support/runtime_fixture.h"
#include "tts/runtime/window_edit.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// Edits one stream between the left and right pointers held in `state` and compares the dumped
// stream with the expected picture. In a dump each bar is a mark, and nothing between two bars is
// an empty gap. The edits work on the shared pointers and may move them, so a test sets its window
// again before the next edit. They return 0 when done and 1 when refused, and `checkStructure`
// returning an empty string confirms that the links still agree afterwards.
class WindowEditTest : public RuntimeTest {
protected:
    void window(SyncMark* a, SyncMark* b, std::uint32_t s)
    {
        // Both ends are given without an offset, so they stand exactly on marks and need no token
        // split.
        state->left = pointerAt(a, s);
        state->right = pointerAt(b, s);
    }
    // Counts the tokens of stream `s` from begin to end. The link after a mark leads either to a
    // token or, across an empty gap, straight to the next mark, and only tokens are counted.
    int count(std::uint32_t s)
    {
        int n = 0;
        for (SyncMark* x = begin(); x != end();) {
            void* node = markForward(x, s);
            if (!nodeIsMark(node)) {
                ++n;
                // Steps from the token to the mark that closes it, so the walk is on a mark again
                // at each turn.
                x = tokenNextMark(asToken(node));
            } else {
                x = asMark(node);
            }
        }
        return n;
    }
};

TEST_F(WindowEditTest, LiteralOfThreeOverTwoTokensLeavesThree)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI});
    window(begin(), end(), kPhone);
    const std::uint8_t literal[] = {kPhoneP, kPhoneU, kPhoneK};
    // The literal is a list of names, one byte each, and 3 is their number; the count need not
    // match the two tokens replaced.
    ASSERT_EQ(rtWriteInWindow(state, kPhone, 3, literal, 0), 0);
    EXPECT_EQ(dump(kPhone), "| 4 | 3 | 6 |");
    EXPECT_EQ(count(kPhone), 3);
    for (SyncMark* x = begin(); x != end();) {
        TokenNode* t = asToken(markForward(x, kPhone));
        EXPECT_EQ(std::memcmp(rtTokenData(t), phoneRow(rtTokenData(t)[0]), 13), 0);  // per-name defaults
        // The row covers bytes 0 to 12, so byte 13 has to come from the stream's default token.
        EXPECT_EQ(rtTokenData(t)[13], phoneDefaultToken()[13]);  // beyond the copy
        x = tokenNextMark(t);
    }
    // The left pointer stands before the last token written.
    EXPECT_EQ(nameAfter(state->left.mark, kPhone), kPhoneK);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowEditTest, ReversedWindowIsRefused)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI, kPhoneU});
    // Right end before the left end: no edit may run from the left mark towards an end it never meets.
    window(m[2], m[1], kPhone);
    // A window whose ends are out of order is refused before anything is changed; the dump further
    // down still shows all three tokens.
    EXPECT_EQ(rtDeleteInWindow(state, kPhone, 0), 1);
    const std::uint8_t literal[] = {kPhoneP};
    window(m[2], m[1], kPhone);
    EXPECT_EQ(rtWriteInWindow(state, kPhone, 1, literal, 0), 1);
    window(end(), begin(), kPhone);
    // Preparing a read window answers the other way round from the edits: 0 is a refusal and 1 a
    // usable window.
    EXPECT_EQ(rtPrepareReadWindow(state, &state->left, &state->right), 0);
    EXPECT_EQ(dump(kPhone), "| 1 | 2 | 3 |");
    EXPECT_EQ(checkStructure(state), "");
    // An empty window still reads (nothing), and the ordered window still deletes.
    window(m[1], m[1], kPhone);
    EXPECT_EQ(rtPrepareReadWindow(state, &state->left, &state->right), 1);
    window(m[1], m[2], kPhone);
    EXPECT_EQ(rtDeleteInWindow(state, kPhone, 0), 0);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowEditTest, EmptyLiteralDeletesAndKeepsTheMarks)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI, kPhoneU});
    window(m[1], end(), kPhone);
    // With a count of 0 no literal is read, so the null pointer is allowed.
    ASSERT_EQ(rtWriteInWindow(state, kPhone, 0, nullptr, 0), 0);
    // The tokens 2 and 3 and the mark between them leave the stream, and one empty gap remains
    // between the window's two ends.
    EXPECT_EQ(dump(kPhone), "| 1 | |");
    EXPECT_TRUE(markPasses(m[1], kPhone));
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowEditTest, EqualPositionsCannotBePrepared)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneI});
    window(m[1], m[1], kPhone);
    const std::uint8_t literal[] = {kPhoneP};
    // A window of no width offers nothing to overwrite, so both writing and deleting refuse it.
    EXPECT_EQ(rtWriteInWindow(state, kPhone, 1, literal, 0), 1);
    EXPECT_EQ(dump(kPhone), "| 1 | 2 |");
    EXPECT_EQ(rtDeleteInWindow(state, kPhone, 0), 1);
    EXPECT_EQ(dump(kPhone), "| 1 | 2 |");
}

TEST_F(WindowEditTest, ValueListsAndTokensPut)
{
    build(kMs, {100});
    window(begin(), end(), kMs);
    // Each value takes two bytes, high byte first, with the top bit as a sign and the rest as the
    // magnitude: 0x8005 is -5, not the two's complement -32763, and 0x0010 is 16.
    const std::uint8_t list[] = {0x80, 0x05, 0x00, 0x10};
    // The 4 counts bytes, not values; the list holds two values.
    ASSERT_EQ(rtWriteValueListInWindow(state, kMs, 4, list, 0), 0);
    EXPECT_EQ(dump(kMs), "| -5 | 16 |");

    TypedValue& v = prog()->longs[0];
    v.value.longValue = 250;
    window(begin(), end(), kMs);
    ASSERT_EQ(rtPutTokenInWindow(state, kMs, &v, 0), 0);
    // A plain number becomes the name of one new token that replaces both earlier ones.
    EXPECT_EQ(dump(kMs), "| 250 |");

    // A token value supplies the whole token.
    std::vector<SyncMark*> p = build(kPhone, {kPhoneA});
    TypedValue& t = *prog()->phoneToken.tv();
    std::memcpy(rtTypedValueData(&t), phoneRow(kPhoneS), 13);
    // Byte 13 lies beyond the row, so finding 0x77 in the stream shows that the variable's bytes
    // were copied instead of being rebuilt from the name.
    rtTypedValueData(&t)[13] = 0x77;
    window(begin(), end(), kPhone);
    ASSERT_EQ(rtPutTokenInWindow(state, kPhone, &t, 0), 0);
    EXPECT_EQ(rtTokenData(asToken(markForward(begin(), kPhone)))[13], 0x77);
    // A token of another stream is not made into one of this stream: the rule aborts.
    TypedValue& w = *prog()->wordToken.tv();
    window(begin(), end(), kPhone);
    EXPECT_EQ(rtPutTokenInWindow(state, kPhone, &w, 0), 1);
    EXPECT_EQ(rtAbortPending(state), 1);
    rtClearAbort(state);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowEditTest, FieldsSetOnlyWhenTheTypesAgree)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneS});
    // Reads the 16-bit duration at byte 2 of the token after the mark `at`, which must have a
    // token and not an empty gap ahead of it.
    auto durAt = [&](SyncMark* at) {
        std::int16_t d;
        std::memcpy(&d, rtTokenData(asToken(markForward(at, kPhone))) + 2, 2);
        return d;
    };
    window(begin(), end(), kPhone);
    // A field of the wrong type is passed over silently: the call still returns 0, so only the
    // data shows that nothing was set.
    EXPECT_EQ(rtSetEnumFieldInWindow(state, kPhone, kPhoneDur, 1, 0), 0);  // a short field: nothing
    // The row of A, whose code is 1, gives 50 + 10 * 1 = 60.
    EXPECT_EQ(durAt(m[0]), 50 + 10 * kPhoneA);
    // The value goes into each token of the window, not just the first.
    EXPECT_EQ(rtSetShortFieldInWindow(state, kPhone, kPhoneDur, 33, 0), 0);
    EXPECT_EQ(durAt(m[0]), 33);
    EXPECT_EQ(durAt(m[1]), 33);
    EXPECT_EQ(rtSetEnumFieldInWindow(state, kPhone, kPhoneVoiced, 1, 0), 0);
    EXPECT_EQ(rtTokenData(asToken(markForward(m[1], kPhone)))[1], 1);
    TypedValue& s = prog()->shorts[0];
    s.half = 41;
    // Narrowed to the second token, so the first must keep its 33.
    window(m[1], end(), kPhone);
    EXPECT_EQ(rtSetFieldInWindow(state, kPhone, kPhoneDur, &s, 0), 0);
    EXPECT_EQ(durAt(m[0]), 33);
    EXPECT_EQ(durAt(m[1]), 41);
    TypedValue& l = prog()->longs[0];
    l.value.longValue = 9;
    EXPECT_EQ(rtSetFieldInWindow(state, kPhone, kPhoneDur, &l, 0), 0);  // a long into a short field: nothing
    EXPECT_EQ(durAt(m[1]), 41);
}

TEST_F(WindowEditTest, TokensAndListsAtThePointers)
{
    std::vector<SyncMark*> m = build(kMs, {10, 20});
    TypedValue& v = prog()->shorts[0];
    v.half = 7;
    // The right pointer closes a window, so the new token goes in before its mark: 7 lands between
    // 10 and `m[1]`.
    state->right = pointerAt(m[1], kMs);
    ASSERT_EQ(rtPutTokenAtRight(state, kMs, &v, 0), 0);
    EXPECT_EQ(dump(kMs), "| 10 | 7 | 20 |");
    EXPECT_EQ(markForward(state->left.mark, kMs) != nullptr, true);

    // The left pointer opens a window, so the list goes in after `m[1]`, which now follows the 7.
    state->left = pointerAt(m[1], kMs);
    // The first byte tells how the values are stored: after 202 they take two bytes each, here 3
    // and -2 with the top bit as sign.
    const std::uint8_t list[] = {202, 0x00, 0x03, 0x80, 0x02};
    ASSERT_EQ(rtPutListAtLeft(state, kMs, sizeof list, list, 0), 0);
    EXPECT_EQ(dump(kMs), "| 10 | 7 | 3 | -2 | 20 |");

    state->right = pointerAt(end(), kMs);
    // After 201 a value takes four bytes, high byte first: 0x0000002A is 42.
    const std::uint8_t one[] = {201, 0x00, 0x00, 0x00, 0x2A};
    ASSERT_EQ(rtPutListAtRight(state, kMs, sizeof one, one, 0), 0);
    EXPECT_EQ(dump(kMs), "| 10 | 7 | 3 | -2 | 20 | 42 |");
    // A list with no values after its first byte still adds a mark, which shows as an empty gap at
    // the end.
    const std::uint8_t typeOnly[] = {202};
    state->right = pointerAt(end(), kMs);
    ASSERT_EQ(rtPutListAtRight(state, kMs, 1, typeOnly, 0), 0);
    EXPECT_EQ(dump(kMs), "| 10 | 7 | 3 | -2 | 20 | 42 | |");
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowEditTest, StreamsLinkedThroughAndRemovedFromPointerMarks)
{
    std::vector<SyncMark*> m = build(kMs, {10, 20, 30});
    state->left = pointerAt(m[1], kMs);
    ASSERT_EQ(rtAddStreamAtLeft(state, kWord), 0);
    // Linking another stream adds it to the existing mark; the Ms tokens around the mark stay as
    // they are.
    EXPECT_TRUE(markPasses(m[1], kWord));
    TypedValue& p = prog()->pointers[0];
    p.value.pointer = m[2];
    const std::uint8_t streams[] = {kWord, kSyllable};
    ASSERT_EQ(rtAddStreamsAtPointer(state, 2, streams, &p), 0);
    EXPECT_TRUE(markPasses(m[2], kWord) && markPasses(m[2], kSyllable));

    // A new Ms mark linked into the word stream directly after and before the left pointer's mark.
    SyncMark* x = rtNewMarkBetween(state, kMs, m[2], markForward(m[2], kMs));
    ASSERT_NE(x, nullptr);
    // The left pointer names the neighbour in the word stream, and the right one the mark to be
    // linked next to it.
    state->left = pointerAt(m[2], kWord);
    state->right = pointerAt(x, kMs);
    ASSERT_EQ(rtLinkRightAfterLeft(state, kWord), 0);
    EXPECT_EQ(rtNextMark(state, m[2], kWord), x);
    // The mark `y` stands directly after begin and before the token 10, hence ahead of `m[1]` in
    // the word stream.
    SyncMark* y = rtNewMarkBetween(state, kMs, m[0], markForward(m[0], kMs));
    ASSERT_NE(y, nullptr);
    state->left = pointerAt(m[1], kWord);
    state->right = pointerAt(y, kMs);
    ASSERT_EQ(rtLinkRightBeforeLeft(state, kWord), 0);
    EXPECT_EQ(rtPrevMark(m[1], kWord), y);
    EXPECT_EQ(checkStructure(state), "");

    // Removing Ms at a mark between two Ms tokens joins them.
    state->left = pointerAt(m[1], kMs);
    // Removing the mark from Ms adds its neighbours together, 10 + 20 = 30, so the stream keeps
    // its total length.
    ASSERT_EQ(rtRemoveStreamAtLeft(state, kMs), 0);
    // begin, y, [10 + 20], m2, x, [30], end
    EXPECT_EQ(dump(kMs), "| | 30 | | 30 |");
    // Only Ms lets go of the mark; the word stream still runs through it.
    EXPECT_TRUE(markPasses(m[1], kWord));
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(WindowEditTest, ClearStreams)
{
    build(kMs, {1, 2});
    build(kPhone, {kPhoneA});
    const std::uint8_t one[] = {kMs};
    // Only the listed stream is emptied; the phone stream keeps its token.
    ASSERT_EQ(rtClearStreams(state, 1, one), 0);
    EXPECT_EQ(dump(kMs), "| |");
    EXPECT_EQ(dump(kPhone), "| 1 |");
    build(kMs, {3});
    // A count of 0 with no list means all streams, not none: Ms and phone are both emptied.
    ASSERT_EQ(rtClearStreams(state, 0, nullptr), 0);
    EXPECT_EQ(dump(kMs), "| |");
    EXPECT_EQ(dump(kPhone), "| |");
    build(kWord, {5, 6});
    // The full stream count also clears everything, again without a list.
    ASSERT_EQ(rtClearStreams(state, kStreamCount, nullptr), 0);
    EXPECT_EQ(dump(kWord), "| |");
    EXPECT_EQ(markForward(begin(), kWord), end());
    // After a full clear the cursor stands on no mark, so it must be set again before use.
    EXPECT_EQ(state->control->cursor.mark, nullptr);
    EXPECT_EQ(checkStructure(state), "");
}

}  // namespace
