// The generated call stubs: every family with the members of its table, and the behaviour of each kind of
// member on a small structure.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "rs_stubs.h"
#include "support/frame_fixture.h"

using namespace tts::program;
using namespace frametest;

namespace {

TEST(RuleStubs, FamilyMemberCounts)
{
    // Members of each family: all generated from the table, except the pool members, whose literals the rule
    // modules fill over time (here: the entries the frame's own table names).
    const std::map<std::string, unsigned> expected = {
        {"rsChoice", 22},       {"rsNestChoice", 34},
        {"rsChoiceCur", 177},   {"rsNestChoiceCur", 75},
        {"rsChoicePtr", 93},    {"rsRetry", 334},
        {"rsCommit", 264},      {"rsLabel", 5},
        {"rsIs", 178},          {"rsNums", 3},
        {"rsNext", 2},          {"rsWin", 10},
        {"rsWinSet", 22},       {"rsWinWordList", 10},
        {"rsWrite", 8},         {"rsWriteNums", 2},
        {"rsSet", 10},          {"rsSetVal", 3},
        {"rsDelete", 4},        {"rsPutTok", 5},
        {"rsPutAfterLeft", 18}, {"rsPutBeforeRight", 11},
        {"rsUnmarkLeft", 1},    {"rsClearStreams", 1},
        {"rsStreams", 5},       {"rsLeft", 17},
        {"rsPtrPair", 1},       {"rsPtrCompare", 20},
        {"rsCurToLeft", 1},     {"rsLeftSkip", 6},
        {"rsPtrSkip", 5},       {"rsPushByte", 24},
        {"rsPushShort", 5},     {"rsPushField", 4},
        {"rsSetVar", 2},        {"rsLocals", 3},
        {"rsBindArg", 3},       {"rsBindPtrArgs", 3},
        {"rsCountInit", 3},     {"rsLoopTo", 2},
        {"rsLoopTokenTo", 3},
    };
    std::map<std::string, unsigned> found;
    for (unsigned i = 0; i < kRuleStubFamilyCount; ++i) found[kRuleStubFamilies[i].family] = kRuleStubFamilies[i].count;
    for (const auto& [family, count] : expected) EXPECT_EQ(found[family], count) << family;
    // The cursor families: 103 with a pointer, 14 checked, 8 on the current left pointer.
    EXPECT_EQ(found["rsCurBack"] + found["rsCurFwd"] + found["rsCurBack0"] + found["rsCurFwd0"], 125u);
}

class StubBehavior : public FrameTest {
protected:
    TypedValue* at(int k, SyncMark* m) { return pointerTo(k, m); }
};

TEST_F(StubBehavior, MatchTestAndStep)
{
    auto m = buildText("ab");
    EXPECT_EQ(rsCurFwd_inp_arg(state, at(40, begin())), 0);
    const std::uint8_t ab[] = {1, 11};
    EXPECT_EQ(rsLit_inp_2_arg(state, ab), 0);
    EXPECT_EQ(rsCurFwd_inp_arg(state, at(40, begin())), 0);
    EXPECT_EQ(rsIs_inp_name_1(state), 0);  // the next token is "a"
    EXPECT_EQ(rsIs_inp_name_2(state), 1);
    EXPECT_EQ(rsNext2(state), 0);
    EXPECT_EQ(rsCurFwd_inp_arg(state, at(40, begin())), 0);
    EXPECT_EQ(rsNext3(state), 1);  // the third step finds no token
    // At the end: the first step already fails, so the cursor does not move.
    EXPECT_EQ(rsCurFwd_inp_arg(state, at(40, end())), 0);
    EXPECT_EQ(rsNext3(state), 1);
    EXPECT_EQ(state->control->cursor.mark, end());
}

TEST_F(StubBehavior, WindowWriteResultIsZeroOrOne)
{
    buildText("abc");
    const std::uint8_t text[10] = {1, 2, 3, 4, 5, 11, 12, 13, 14, 15};
    EXPECT_EQ(rsWinWrite_inp_10_arg(state, at(40, begin()), at(41, end()), text), 0);
    EXPECT_EQ(dump(kInp), "| 1 | 2 | 3 | 4 | 5 | 11 | 12 | 13 | 14 | 15 |");
    // A window that cannot be prepared: 1, whatever the primitive reported.
    EXPECT_EQ(rsWinWrite_inp_10_arg(state, at(40, end()), at(41, begin()), text), 1);
}

TEST_F(StubBehavior, MsDeletionEmptiesTheWindow)
{
    build(kMs, {10, 20, 30});
    rtSetWindow(state, at(40, begin()), at(41, end()));
    EXPECT_EQ(rsWriteNums_Ms_0_Z(state), 0);
    EXPECT_EQ(dump(kMs), "| |");
}

TEST_F(StubBehavior, SetVarStoresFieldEightAndReleasesTheField)
{
    TypedValue* word = tvar(state, 12);
    ASSERT_EQ(word->half, -1);
    EXPECT_EQ(rsSetVar1(state, word), 0);
    EXPECT_EQ(word->half, -1);
    std::int16_t stress = 0;
    std::memcpy(&stress, rtTypedValueData(word) + 9, 2);  // word field 8: stress_level
    EXPECT_EQ(stress, 1);
}

TEST_F(StubBehavior, PendingLiteralFails)
{
    buildText("ab");
    rtSetWindow(state, at(40, begin()), at(41, end()));
    EXPECT_EQ(rsWrite_inp_1_L511(state), 1);
    EXPECT_EQ(dump(kInp), "| 1 | 11 |");
}

TEST_F(StubBehavior, StreamSetAndPointerCompare)
{
    rsStreams_word(state);
    EXPECT_EQ(state->streamList[0], kWord);
    EXPECT_EQ(state->streamMap[kWord], 0);
    EXPECT_EQ(state->streamMap[kInp], kStreamCount);
    buildText("a");
    EXPECT_EQ(rsPtrCompare_arg_arg(state, at(40, begin()), at(41, begin())), 0);
}

TEST_F(StubBehavior, EditsPutsAndPushes)
{
    // A coded list of two byte codes put after the left pointer, just before the right one.
    auto m = buildText("az");
    const std::uint8_t list[] = {199, 2, 3};
    rtSetWindow(state, at(40, m[1]), at(41, m[1]));
    rsPutAfterLeft_inp_2_arg(state, list);
    EXPECT_EQ(dump(kInp), "| 1 | 2 | 3 | 31 |");
    // A field set over the window, and the words' field read back.
    auto w = build(kWord, {1, 2});
    rtSetWindow(state, at(40, begin()), at(41, end()));
    EXPECT_EQ(rsSet_word_number_2(state), 0);
    const std::uint8_t* first = rtTokenData(tts::runtime::asToken(tts::runtime::markForward(begin(), kWord)));
    EXPECT_EQ(first[7], 2);
    auto syl = build(kSyllable, {7, 8});
    rtSetWindow(state, at(40, begin()), at(41, syl[1]));
    EXPECT_EQ(rsDelete_syllable(state), 0);
    EXPECT_EQ(dump(kSyllable), "| | 8 |");
    (void)w;
    // Choice points and labels land on the backtracking stack.
    const std::uint32_t depth = rtStackDepthBytes(state);
    rsChoice3(state);
    EXPECT_EQ(rtStackTopTag(state), kRecordChoice);
    EXPECT_GT(rtStackDepthBytes(state), depth);
    rsClearStreams10(state);
    EXPECT_EQ(dump(kInp), "| |");
    EXPECT_EQ(dump(kWord), "| |");
}

}  // namespace
