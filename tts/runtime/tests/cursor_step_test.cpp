// Cursor steps and their confinement by the active streams and fence flags.
#include <gtest/gtest.h>

#include "support/runtime_fixture.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

class CursorStepTest : public RuntimeTest {
protected:
    void activate(std::uint32_t stream)
    {
        state->streamList[0] = static_cast<std::uint8_t>(stream);
        state->streamMap[stream] = 0;
        state->control->activeStreamCount = 1;
    }
};

TEST_F(CursorStepTest, ActiveStreamConfinesTheCursor)
{
    // phone: begin -> a -> b; the word stream passes a.
    SyncMark* a = rtNewMarkBetween(state, kPhone, begin(), end());
    SyncMark* b = rtNewMarkBetween(state, kPhone, a, end());
    ASSERT_EQ(rtLinkMarkIntoStream(state, a, kWord), 1);
    activate(kWord);
    RuleCursor& c = state->control->cursor;

    c = {a, kPhone, 1, 0};  // checked placement: the first step is checked
    EXPECT_EQ(rtStep(state, 0, 1), 0);
    EXPECT_EQ(c.mark, a);
    c.start = 1;  // plain placement: the first step leaves the boundary once
    EXPECT_EQ(rtStep(state, 0, 1), 1);
    EXPECT_EQ(c.mark, b);
    EXPECT_EQ(c.start, 0);
    EXPECT_EQ(rtStep(state, 0, 1), 1);  // b is not a word boundary
    EXPECT_EQ(c.mark, end());
    EXPECT_EQ(rtStep(state, 1, 1), 0);  // nothing beyond the end
    // Without the check any mark may be left.
    c = {a, kPhone, 1, 0};
    EXPECT_EQ(rtStep(state, 0, 0), 1);
}

TEST_F(CursorStepTest, FenceStopsUnlessTouched)
{
    SyncMark* a = rtNewMarkBetween(state, kPhone, begin(), end());
    rtSetFence(a, kIntonPhr);
    activate(kIntonPhr);
    RuleCursor& c = state->control->cursor;
    c = {a, kPhone, 1, 0};
    EXPECT_EQ(rtStep(state, 0, 1), 0);
    state->touched[0] = 1;  // a retry point over the stream marked it touched
    EXPECT_EQ(rtStep(state, 0, 1), 1);
    EXPECT_EQ(state->touched[0], 0);
    // The fence of the cursor's own stream does not stop it.
    c = {a, kIntonPhr, 1, 0};
    ASSERT_EQ(rtLinkMarkIntoStream(state, a, kIntonPhr), 1);
    rtClearFence(a, kIntonPhr);
    state->control->activeStreamCount = 0;
    EXPECT_EQ(rtStep(state, 0, 1), 1);
}

TEST_F(CursorStepTest, TokensArePassedOnlyWhenAllowed)
{
    std::vector<SyncMark*> m = build(kPhone, {kPhoneA, kPhoneT});
    RuleCursor& c = state->control->cursor;
    c = {m[1], kPhone, 0, 1};
    EXPECT_EQ(rtStep(state, 0, 1), 0);
    EXPECT_EQ(rtStep(state, 1, 1), 1);
    EXPECT_EQ(c.mark, begin());
}

}  // namespace
