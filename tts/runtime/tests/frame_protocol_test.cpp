// The frame protocol for procedures written directly on rtEnterRule, alone and mixed with rtRunRule: an abort
// makes every procedure return 94 and nothing leaves the runtime.
#include <gtest/gtest.h>

#include <vector>

#include "support/runtime_fixture.h"

using namespace testprog;

namespace {

class FrameProtocolTest : public RuntimeTest {};

struct Trace {
    std::vector<int> events;  // depth on entry, -depth on resuming after the inner call, 100 + depth at the end
};

// Value-stack overflow aborts the rule: the sixth push does not fit.
int overflowValueStack(RuleState* state)
{
    int result = kRuleSuccess;
    for (int i = 0; i < 6 && result == kRuleSuccess; ++i) result = rtPushShortConst(state, i);
    return result;
}

// A procedure written directly on rtEnterRule: depth 1 aborts; deeper ones call the next level (through
// rtRunRule when `viaRunRule` is set at that depth).
int direct_rule(RuleState* state, int depth, Trace* trace, int runRuleDepth);

struct BodyContext {
    int depth;
    Trace* trace;
    int runRuleDepth;
};

int runRuleBody(RuleState* state, void* context)
{
    auto* c = static_cast<BodyContext*>(context);
    c->trace->events.push_back(c->depth);
    rtCommitLabel(state, 1);
    if (c->depth == 1) {
        rtAbort(state);
        return kRuleFailed;
    }
    const int inner = direct_rule(state, c->depth - 1, c->trace, c->runRuleDepth);
    c->trace->events.push_back(-c->depth);  // an abort unwinds this frame before it gets here
    return inner;
}

int direct_rule(RuleState* state, int depth, Trace* trace, int runRuleDepth)
{
    RuleFrame frame{};
    std::uint8_t map[kStreamCount], list[kStreamCount], touched[kStreamCount + 1];
    if (depth == runRuleDepth) {
        BodyContext c{depth, trace, runRuleDepth};
        return rtRunRule(state, &frame, map, list, touched, runRuleBody, &c);
    }
    RuleJumpBuffer jumpBuffer{};
    int level = 0;
    if (rtEnterRule(state, &frame, map, list, touched, &jumpBuffer)) {
        rtLeaveRule(state, kRuleFailed);
        return kRuleFailed;
    }
    trace->events.push_back(depth);
    int alternative = 0;
    for (;;) {
        switch (alternative) {
        case 0: {
            rtCommitLabel(state, 1);
            const int result =
                depth == 1 ? overflowValueStack(state) : direct_rule(state, depth - 1, trace, runRuleDepth);
            if (depth > 1) trace->events.push_back(-depth);
            if (result != kRuleSuccess) {
                alternative = rtFail(state, &level);
                continue;
            }
            trace->events.push_back(100 + depth);
            return rtReturnRule(state);
        }
        case 1:  // the statement's alternative: reached only when no abort is pending
            trace->events.push_back(200 + depth);
            return rtReturnRule(state);
        default: rtLeaveRule(state, kRuleFailed); return kRuleFailed;
        }
    }
}

TEST_F(FrameProtocolTest, DirectProceduresReturn94UpToTheOutermost)
{
    state->control->cursor = {begin(), kPhone, 1, 1};
    const std::uint32_t depth = rtStackDepthBytes(state);
    Trace trace;
    EXPECT_EQ(direct_rule(state, 3, &trace, 0), kRuleFailed);
    // Each level ran, each caller saw its callee fail and found no alternative.
    EXPECT_EQ(trace.events, (std::vector<int>{3, 2, 1, -2, -3}));
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_EQ(state->control->runtimeError, kRuntimeErrorValueStack);
    EXPECT_EQ(rtStackDepthBytes(state), depth);
    EXPECT_EQ(state->control->rootCount, 0);
    EXPECT_EQ(state->control->jumpBuffer, nullptr);
    EXPECT_EQ(state->control->cursor.mark, begin());
    EXPECT_EQ(state->structure->values.top, -1);
    EXPECT_EQ(state->streamMap, state->streamMapBase);
}

TEST_F(FrameProtocolTest, AbortUnderRunRuleUnwindsItsDirectCallers)
{
    // Level 1 runs through rtRunRule and aborts; levels 2 and 3 are direct.
    Trace trace;
    EXPECT_EQ(direct_rule(state, 3, &trace, 1), kRuleFailed);
    EXPECT_EQ(trace.events, (std::vector<int>{3, 2, 1, -2, -3}));
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_EQ(state->control->jumpBuffer, nullptr);
    EXPECT_EQ(rtStackTopTag(state), kRecordBottom);
}

TEST_F(FrameProtocolTest, DirectAbortUnwindsRunRuleCallerAtOnce)
{
    // Level 3 runs through rtRunRule, levels 2 and 1 are direct; level 1 aborts. Level 2's leave aborts into
    // level 3's frame, which catches: level 3 never resumes after its call.
    Trace trace;
    EXPECT_EQ(direct_rule(state, 3, &trace, 3), kRuleFailed);
    EXPECT_EQ(trace.events, (std::vector<int>{3, 2, 1, -2}));
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_EQ(state->control->jumpBuffer, nullptr);
    EXPECT_EQ(rtStackTopTag(state), kRecordBottom);
}

TEST_F(FrameProtocolTest, EndReachedWithAbortPendingFails)
{
    RuleFrame frame{};
    RuleJumpBuffer jumpBuffer{};
    std::uint8_t map[kStreamCount], list[kStreamCount], touched[kStreamCount + 1];
    ASSERT_EQ(rtEnterRule(state, &frame, map, list, touched, &jumpBuffer), 0);
    rtAbort(state);  // returns inside a directly entered procedure
    // Nothing further is entered while the abort is pending.
    RuleFrame inner{};
    RuleJumpBuffer innerJump{};
    EXPECT_EQ(rtEnterRule(state, &inner, map, list, touched, &innerJump), 1);
    EXPECT_EQ(rtLeaveRule(state, kRuleFailed), 0);
    rtPushChoice(state, 3);
    state->pendingAlternative = 4;
    int level = 0;
    EXPECT_EQ(rtFail(state, &level), -1);
    EXPECT_EQ(rtReturnRule(state), kRuleFailed);
    EXPECT_EQ(rtStackTopTag(state), kRecordBottom);
    // After the engine clears the flag, procedures run again.
    rtClearAbort(state);
    ASSERT_EQ(rtEnterRule(state, &frame, map, list, touched, &jumpBuffer), 0);
    EXPECT_EQ(rtReturnRule(state), kRuleSuccess);
}

}  // namespace
