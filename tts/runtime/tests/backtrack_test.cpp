// Backtracking stack, rule frames, failure, commits, undo and abort.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "support/runtime_fixture.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

class BacktrackTest : public RuntimeTest {
protected:
    // Runs `body` as a rule procedure with its own stream arrays.
    int runRule(RuleBody body, void* context = nullptr)
    {
        RuleFrame frame{};
        std::uint8_t map[kStreamCount] = {};
        std::uint8_t list[kStreamCount] = {};
        std::uint8_t touched[kStreamCount + 1] = {};
        return rtRunRule(state, &frame, map, list, touched, body, context);
    }
    std::vector<int> failAll()
    {
        std::vector<int> out;
        for (int i = 0; i < 10; ++i) {
            int level = 0;
            int alternative = rtFail(state, &level);
            out.push_back(alternative);
            if (alternative < 0) break;
        }
        return out;
    }
    // Opens the bottom choice point that every later record sits on; returns the stack depth above it and
    // sets the bytes one further choice point takes.
    std::uint32_t openBottomChoice(std::uint32_t* choiceBytes)
    {
        state->control->labelPending = 1;
        rtPushChoice(state, 1);
        const std::uint32_t base = rtStackDepthBytes(state);
        rtPushChoice(state, 9);
        *choiceBytes = rtStackDepthBytes(state) - base;
        rtPopEntry(state);
        return base;
    }
};

TEST_F(BacktrackTest, PendingAlternativeWinsWithoutTouchingStackOrLevel)
{
    rtPushChoice(state, 4);
    const std::uint32_t depth = rtStackDepthBytes(state);
    state->pendingAlternative = 9;
    int level = 3;
    EXPECT_EQ(rtFail(state, &level), 9);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(state->pendingAlternative, 0u);
    EXPECT_EQ(rtStackDepthBytes(state), depth);
    EXPECT_EQ(failAll(), (std::vector<int>{4, -1}));
}

TEST_F(BacktrackTest, ClosedGroupIsSkipped)
{
    // Top first: choice 7, group end, choice 5, group start, choice 3.
    rtPushChoice(state, 3);
    rtPushLevelDown(state);
    rtPushChoice(state, 5);
    rtPushLevelUp(state);
    rtPushChoice(state, 7);
    EXPECT_EQ(failAll(), (std::vector<int>{7, 3, -1}));
}

TEST_F(BacktrackTest, LevelSkipsOpenGroup)
{
    // Top first: choice 9, group start, choice 4; failing with level 1.
    rtPushChoice(state, 4);
    rtPushNestChoice(state, 9);
    int level = 1;
    EXPECT_EQ(rtFail(state, &level), 4);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(rtStackTopTag(state), kRecordBottom);
}

TEST_F(BacktrackTest, NestChoiceResumesAndPopEntryDropsMarker)
{
    rtPushChoice(state, 1);
    rtPushNestChoice(state, 2);
    int level = 0;
    EXPECT_EQ(rtFail(state, &level), 2);
    EXPECT_EQ(rtStackTopTag(state), kRecordGroupStart);
    rtPopEntry(state);
    EXPECT_EQ(rtStackTopTag(state), kRecordChoice);
    EXPECT_EQ(failAll(), (std::vector<int>{1, -1}));
    rtPopEntry(state);  // the bottom record stays
    EXPECT_EQ(rtStackTopTag(state), kRecordBottom);
}

TEST_F(BacktrackTest, SavedCursorIsRestored)
{
    std::vector<SyncMark*> marks = build(kPhone, {kPhoneA, kPhoneT});
    RuleCursor& c = state->control->cursor;
    c = {marks[1], kPhone, 1, 0};
    rtPushChoiceCursor(state, 6);
    c = {marks[2], kWord, 0, 1};
    int level = 0;
    EXPECT_EQ(rtFail(state, &level), 6);
    EXPECT_EQ(c.mark, marks[1]);
    EXPECT_EQ(c.stream, kPhone);
    EXPECT_EQ(c.direction, 1);
    EXPECT_EQ(c.start, 0);
}

TEST_F(BacktrackTest, RetryChoiceMovesOneMarkOrIsDiscarded)
{
    // phone: begin -> a -> b (marks only), then a token, then the end.
    SyncMark* a = rtNewMarkBetween(state, kPhone, begin(), end());
    SyncMark* b = rtNewMarkBetween(state, kPhone, a, end());
    std::int32_t name = kPhoneS;
    ValueSlot slot{&name, kTypeLong, 0};
    ASSERT_EQ(rtPutToken(state, kPhone, b, end(), &slot), 1);
    RuleCursor& c = state->control->cursor;

    rtPushChoice(state, 2);
    c = {begin(), kPhone, 1, 1};
    rtPushRetryChoiceCursor(state, 5);
    c.mark = end();
    int level = 0;
    EXPECT_EQ(rtFail(state, &level), 5);
    EXPECT_EQ(c.mark, a);

    c.mark = b;  // a token follows b: the retry point cannot move and is discarded
    rtPushRetryChoiceCursor(state, 5);
    EXPECT_EQ(failAll(), (std::vector<int>{2, -1}));
    EXPECT_EQ(c.mark, b);
}

TEST_F(BacktrackTest, UndoOfShortRestoresExactlyTwoBytes)
{
    TypedValue* v = &prog()->shorts[1];
    v->half = 0x1234;
    v->value.longValue = 0x55667788;
    state->control->labelPending = 1;
    rtPushChoice(state, 1);
    rtStoreConst(state, v, 77);
    v->value.longValue = 1;  // outside the saved value
    int level = 0;
    EXPECT_EQ(rtFail(state, &level), 1);
    EXPECT_EQ(v->half, 0x1234);
    EXPECT_EQ(v->value.longValue, 1);
}

// A loop that changes the same variables over and over in one statement (the reading of a long word) used to
// push a record per change and overflow the stack after some forty characters.
TEST_F(BacktrackTest, RepeatedChangesSinceTheLastChoiceKeepOneRecordPerVariable)
{
    TypedValue* a = &prog()->shorts[1];
    TypedValue* b = &prog()->longs[0];
    a->half = 5;
    b->value.longValue = 9;
    state->control->labelPending = 1;
    rtPushChoice(state, 1);
    const std::uint32_t depth = rtStackDepthBytes(state);
    for (int i = 0; i < 5000; ++i) {
        rtStoreConst(state, a, i);
        rtStoreConst(state, b, 2 * i);
    }
    EXPECT_EQ(rtAbortPending(state), 0);
    EXPECT_LE(rtStackDepthBytes(state), depth + 64);
    // A choice point between changes keeps the value it must restore.
    rtPushChoice(state, 2);
    rtStoreConst(state, a, -1);
    rtStoreConst(state, a, -2);
    int level = 0;
    EXPECT_EQ(rtFail(state, &level), 2);
    EXPECT_EQ(a->half, 4999);
    EXPECT_EQ(b->value.longValue, 9998);
    EXPECT_EQ(rtFail(state, &level), 1);
    EXPECT_EQ(a->half, 5);
    EXPECT_EQ(b->value.longValue, 9);
}

// A change is saved once in the run of undo records on top of the stack: each row changes variables by their
// number in turn (-1 pushes a choice, -2 pops that choice again, -3 fails back to the last choice), then gives
// the undo records and choices left, and failing back restores every first value. Rows cover a choice in
// between, one pushed and popped again, records undone and made again, and a variable whose record lies
// deeper than the newest 32.
TEST_F(BacktrackTest, AChangeIsSavedOnceInTheRunOfRecordsOnTop)
{
    constexpr int kVariables = 40;
    struct Case {
        const char* name;
        std::vector<int> steps;
        std::uint32_t records;
        std::uint32_t choices;
    };
    std::vector<int> deep;
    for (int i = 0; i < kVariables; ++i) deep.push_back(i);
    deep.push_back(0);  // 39 records are newer than its record: it is saved again
    deep.push_back(kVariables - 1);
    std::vector<int> within;
    for (int i = 0; i < 32; ++i) within.push_back(i);
    within.push_back(0);  // its record is the 32nd newest
    const Case cases[] = {
        {"same variable again", {0, 1, 0, 1, 0}, 2, 0},
        {"a choice in between", {0, -1, 0}, 2, 1},
        {"a choice pushed and popped again", {0, 1, -1, -2, 0, 1}, 2, 0},
        {"records undone and made again", {0, -1, 1, 2, -3, 1, 2, 0}, 3, 0},
        {"deeper than the newest 32", deep, kVariables + 1, 0},
        {"the 32nd newest", within, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row on a state of its own.
        TearDown();
        SetUp();
        std::vector<TypedValue> v(kVariables);
        for (int i = 0; i < kVariables; ++i) {
            v[i].type = kTypeShort;
            v[i].half = static_cast<std::int16_t>(1000 + i);
        }
        std::uint32_t choiceBytes = 0;
        const std::uint32_t base = openBottomChoice(&choiceBytes);
        std::int16_t next = 1;
        for (int step : c.steps) {
            int level = 0;
            if (step == -1)
                rtPushChoice(state, 2);
            else if (step == -2)
                rtPopEntry(state);
            else if (step == -3)
                EXPECT_EQ(rtFail(state, &level), 2);
            else
                rtStoreConst(state, &v[step], next++);
        }
        const std::uint32_t undoBytes = rtStackDepthBytes(state) - base - c.choices * choiceBytes;
        EXPECT_EQ(undoBytes, c.records * 24u);  // a record of a short takes 24 bytes
        int level = 0;
        while (rtFail(state, &level) > 1) {}
        for (int i = 0; i < kVariables; ++i) EXPECT_EQ(v[i].half, 1000 + i) << "variable " << i;
    }
}

// The same rule against a model of the stack over seeded random steps on more variables than the index of
// undo records has slots (so addresses share slots): after every step the stack depth and every variable's
// value are the model's. The model looks through the newest 32 records of the run on top for each change.
TEST_F(BacktrackTest, UndoRecordsMatchAModelThatLooksThroughTheNewest32)
{
    constexpr int kVariables = 300;
    constexpr std::uint32_t kRecordBytes = 24;  // a record of a short
    std::vector<TypedValue> v(kVariables);
    for (int i = 0; i < kVariables; ++i) {
        v[i].type = kTypeShort;
        v[i].half = static_cast<std::int16_t>(i);
    }
    struct Entry {
        int variable;  // -1: a choice
        std::int16_t saved;
    };
    std::vector<Entry> model;
    std::vector<std::int16_t> values(kVariables);
    for (int i = 0; i < kVariables; ++i) values[i] = static_cast<std::int16_t>(i);
    std::uint32_t choiceBytes = 0;
    const std::uint32_t base = openBottomChoice(&choiceBytes);
    auto modelBytes = [&] {
        std::uint32_t n = 0;
        for (const Entry& e : model) n += e.variable < 0 ? choiceBytes : kRecordBytes;
        return n;
    };
    auto innerChoice = [&] {
        for (const Entry& e : model)
            if (e.variable < 0) return true;
        return false;
    };
    const unsigned seed = 6311;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::int16_t next = 1000;
    for (int step = 0; step < 20000; ++step) {
        const unsigned kind = random() % 100;
        int level = 0;
        if (kind < 4) {
            rtPushChoice(state, 2);
            model.push_back({-1, 0});
        } else if (kind < 7 && innerChoice()) {
            ASSERT_EQ(rtFail(state, &level), 2);
            for (;;) {
                const Entry e = model.back();
                model.pop_back();
                if (e.variable < 0) break;
                values[e.variable] = e.saved;
            }
        } else if ((kind < 9 || modelBytes() > 6000) && !model.empty()) {
            rtPopEntry(state);
            model.pop_back();
        } else {
            // Mostly a few variables over and over, sometimes any of them.
            const int x = kind < 60 ? static_cast<int>(random() % 24) : static_cast<int>(random() % kVariables);
            bool saved = false;
            int seen = 0;
            for (auto e = model.rbegin(); e != model.rend() && e->variable >= 0 && seen < 32; ++e, ++seen)
                if (e->variable == x) saved = true;
            if (!saved) model.push_back({x, values[x]});
            values[x] = next;
            rtStoreConst(state, &v[x], next++);
        }
        ASSERT_EQ(rtStackDepthBytes(state) - base, modelBytes()) << "step " << step;
    }
    for (int i = 0; i < kVariables; ++i) ASSERT_EQ(v[i].half, values[i]) << "variable " << i;
    // Failing back to the first choice restores what the records left hold (a popped record restores nothing).
    int level = 0;
    while (rtFail(state, &level) > 1) {}
    for (auto e = model.rbegin(); e != model.rend(); ++e)
        if (e->variable >= 0) values[e->variable] = e->saved;
    for (int i = 0; i < kVariables; ++i) EXPECT_EQ(v[i].half, values[i]) << "variable " << i;
}

TEST_F(BacktrackTest, ChangesWithoutPendingLabelAreNotUndone)
{
    TypedValue* v = &prog()->longs[0];
    rtLabel(state, 3);
    rtPushChoice(state, 1);
    rtStoreConst(state, v, 12);
    int level = 0;
    EXPECT_EQ(rtFail(state, &level), 1);
    EXPECT_EQ(v->value.longValue, 12);
}

TEST_F(BacktrackTest, CommitUndoRuleRestoresVariable)
{
    std::vector<int> seen;
    prog()->shorts[0].half = 0;
    EXPECT_EQ(rule_commit_undo(state, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int>{7, 7, 0}));
    EXPECT_EQ(rtStackTopTag(state), kRecordBottom);
}

TEST_F(BacktrackTest, CommitCutsEarlierChoicesOfTheProcedure)
{
    struct Seen {
        std::vector<int> alternatives;
    } seen;
    int result = runRule(
        +[](RuleState* st, void* ctx) {
            auto* s = static_cast<Seen*>(ctx);
            rtPushChoice(st, 8);
            rtCommitLabel(st, 2);  // cuts choice 8
            rtPushChoice(st, 3);
            int level = 0;
            for (int alternative = rtFail(st, &level); alternative >= 0; alternative = rtFail(st, &level))
                s->alternatives.push_back(alternative);
            return int(kRuleFailed);
        },
        &seen);
    EXPECT_EQ(result, kRuleFailed);
    EXPECT_EQ(seen.alternatives, (std::vector<int>{3, 2}));
}

TEST_F(BacktrackTest, PlainLabelWithNothingPushedFailsAtFirstTest)
{
    rtPushChoice(state, 4);  // the caller's choice is not reachable from inside the procedure
    int alternative = 0;
    int result = runRule(
        +[](RuleState* st, void* ctx) {
            rtLabel(st, 1);
            int level = 0;
            *static_cast<int*>(ctx) = rtFail(st, &level);
            return int(kRuleFailed);
        },
        &alternative);
    EXPECT_EQ(alternative, -1);
    EXPECT_EQ(result, kRuleFailed);
    EXPECT_EQ(failAll(), (std::vector<int>{4, -1}));
}

TEST_F(BacktrackTest, FrameRestoresCallerState)
{
    RuleCursor& c = state->control->cursor;
    c = {begin(), kWord, 1, 1};
    state->left = pointerAt(begin(), kMs);
    state->control->conditionCode = -1;
    state->control->currentLabel = 11;
    state->control->labelPending = 1;
    std::uint8_t* callerMap = state->streamMap;
    const int roots = state->control->rootCount;
    const std::uint32_t depth = rtStackDepthBytes(state);
    int result = runRule(+[](RuleState* st, void*) {
        st->control->cursor = {st->structure->end, kMs, 0, 0};
        st->left.mark = st->structure->end;
        st->control->conditionCode = 1;
        TypedValue local{};
        rtDeclareLocal(st, &local);
        rtCommitLabel(st, 5);
        rtPushChoice(st, 6);
        rtPushShortConst(st, 1);
        return int(kRuleSuccess);
    });
    EXPECT_EQ(result, kRuleSuccess);
    EXPECT_EQ(c.mark, begin());
    EXPECT_EQ(c.stream, kWord);
    EXPECT_EQ(state->left.mark, begin());
    EXPECT_EQ(state->control->conditionCode, -1);
    EXPECT_EQ(state->control->currentLabel, 11);
    EXPECT_EQ(state->control->labelPending, 1);
    EXPECT_EQ(state->streamMap, callerMap);
    EXPECT_EQ(state->control->rootCount, roots);
    EXPECT_EQ(state->structure->values.top, -1);
    EXPECT_EQ(rtStackDepthBytes(state), depth);
    EXPECT_EQ(state->control->jumpBuffer, nullptr);
}

TEST_F(BacktrackTest, AbortThreeDeepUnwindsEveryProcedure)
{
    state->control->cursor = {begin(), kPhone, 1, 1};
    const std::uint32_t depth = rtStackDepthBytes(state);
    std::vector<int> results;
    EXPECT_EQ(rule_abort_chain(state, 3, &results), kRuleFailed);
    // Three levels started; none resumed after its inner call; the outermost returned 94 to its caller, the
    // inner ones were left with 94 by the unwinding.
    EXPECT_EQ(results, (std::vector<int>{3, 2, 1, 94}));
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_EQ(rtStackDepthBytes(state), depth);
    EXPECT_EQ(state->control->rootCount, 0);
    EXPECT_EQ(state->control->jumpBuffer, nullptr);
    EXPECT_EQ(state->control->cursor.mark, begin());
    // No alternative is offered while the flag is set.
    rtPushChoice(state, 1);
    int level = 0;
    EXPECT_EQ(rtFail(state, &level), -1);
    rtClearAbort(state);
    EXPECT_EQ(rtFail(state, &level), 1);
}

TEST_F(BacktrackTest, OutermostLeaveReportsAbortFlag)
{
    RuleFrame frame{};
    RuleJumpBuffer jb{};
    std::uint8_t map[kStreamCount], list[kStreamCount], touched[kStreamCount + 1];
    ASSERT_EQ(rtEnterRule(state, &frame, map, list, touched, &jb), 0);
    EXPECT_EQ(state->streamMap, map);
    rtSetAbort(state);
    EXPECT_EQ(rtLeaveRule(state, 94), 1);
    EXPECT_EQ(state->streamMap, state->streamMapBase);
}

TEST_F(BacktrackTest, RefusedEntryRestoresNothing)
{
    RuleJumpBuffer jb{};
    std::uint8_t map[kStreamCount], list[kStreamCount], touched[kStreamCount + 1];
    state->control->cursor = {end(), kMs, 0, 0};
    std::uint8_t* frameRecord = state->control->currentFrame;
    EXPECT_EQ(rtEnterRule(state, nullptr, map, list, touched, &jb), 1);
    EXPECT_EQ(rtLeaveRule(state, 94), 0);
    EXPECT_EQ(state->control->currentFrame, frameRecord);
    EXPECT_EQ(state->control->cursor.mark, end());
    EXPECT_EQ(rtStackTopTag(state), kRecordBottom);
}

TEST_F(BacktrackTest, FullRootTableRefusesEntry)
{
    std::vector<TypedValue> vars(999);
    for (TypedValue& v : vars) ASSERT_EQ(rtDeclareLocal(state, &v), 1);
    EXPECT_EQ(runRule(+[](RuleState*, void*) { return int(kRuleSuccess); }), kRuleFailed);
    EXPECT_EQ(state->control->rootCount, 999);
    EXPECT_EQ(rtAbortPending(state), 0);
}

TEST_F(BacktrackTest, OverflowInsideProcedureAbortsWithoutWritingPastTheEnd)
{
    const std::uint32_t depth = rtStackDepthBytes(state);
    int pushed = 0;
    int result = runRule(
        +[](RuleState* st, void* ctx) {
            for (int i = 0; i < 5000; ++i) {
                rtPushChoice(st, 1);
                ++*static_cast<int*>(ctx);
            }
            return int(kRuleSuccess);
        },
        &pushed);
    EXPECT_EQ(result, kRuleFailed);
    EXPECT_LT(pushed, 1024);
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_EQ(state->control->runtimeError, kRuntimeErrorBacktrackOverflow);
    EXPECT_EQ(rtStackDepthBytes(state), depth);
}

TEST_F(BacktrackTest, OverflowOutsideProceduresOnlySetsTheFlag)
{
    for (int i = 0; i < 1100; ++i) rtPushChoice(state, i);
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_LE(rtStackDepthBytes(state), kBacktrackStackBytes);
    EXPECT_EQ(state->structure->stack.freeBytes + rtStackDepthBytes(state), kBacktrackStackBytes);
}

TEST_F(BacktrackTest, NestedFailureReturnsToCaller)
{
    // A failing sub-procedure returns 94 and the caller goes on at its own alternative.
    int result = runRule(+[](RuleState* st, void*) {
        rtCommitLabel(st, 1);
        RuleFrame frame{};
        std::uint8_t map[kStreamCount], list[kStreamCount], touched[kStreamCount + 1];
        int inner = rtRunRule(
            st, &frame, map, list, touched,
            +[](RuleState* s2, void*) {
                rtLabel(s2, 1);
                int level = 0;
                return rtFail(s2, &level) < 0 ? int(kRuleFailed) : int(kRuleSuccess);
            },
            nullptr);
        if (inner != kRuleFailed) return int(kRuleFailed);
        int level = 0;
        return rtFail(st, &level) == 1 ? int(kRuleSuccess) : int(kRuleFailed);
    });
    EXPECT_EQ(result, kRuleSuccess);
}

TEST_F(BacktrackTest, BranchOnLookupMakesResultPending)
{
    state->control->lookupResult = 12;
    EXPECT_EQ(rtBranchOnLookup(state), kRuleContinue);
    int level = 0;
    EXPECT_EQ(rtFail(state, &level), 12);
}

}  // namespace

namespace {

struct Recursion {
    int depth = 0;
    int deepest = 0;
};

int recurse(RuleState* state, Recursion* r);

int recursionBody(RuleState* state, void* context)
{
    auto* r = static_cast<Recursion*>(context);
    ++r->depth;
    if (r->depth > r->deepest) r->deepest = r->depth;
    recurse(state, r);
    --r->depth;  // an abort never resumes here
    return kRuleSuccess;
}

int recurse(RuleState* state, Recursion* r)
{
    RuleFrame frame{};
    std::uint8_t map[kStreamCount], list[kStreamCount], touched[kStreamCount + 1];
    return rtRunRule(state, &frame, map, list, touched, recursionBody, r);
}

TEST_F(BacktrackTest, FramesPastTheStackEndAbortEveryProcedure)
{
    const std::uint32_t depth = rtStackDepthBytes(state);
    Recursion r;
    EXPECT_EQ(recurse(state, &r), kRuleFailed);
    EXPECT_GT(r.deepest, 100);
    EXPECT_EQ(r.depth, r.deepest);
    EXPECT_EQ(rtAbortPending(state), 1);
    EXPECT_EQ(state->control->runtimeError, kRuntimeErrorBacktrackOverflow);
    EXPECT_EQ(rtStackDepthBytes(state), depth);
    EXPECT_EQ(state->control->rootCount, 0);
    EXPECT_EQ(state->control->entryRefused, 0);
}

}  // namespace
