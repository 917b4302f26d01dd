// Rule state: module blocks, run start and reset, variables, references, declarations, roots, token names.
#include <gtest/gtest.h>

#include <cstring>

#include "support/recording_synth_output.h"
#include "support/runtime_fixture.h"
#include "tts/runtime/host_block.h"
#include "tts/runtime/synth_output_services.h"

using namespace testprog;
using namespace tts::runtime;

// Follows one state from creation to release and compares the recorded calls on the synthesis
// output as a whole list, so an extra, missing or reordered call fails too.
TEST(RuleStateModules, CreatesBlocksInOrderAndReleasesThem)
{
    // The record is shared between tests, so it is emptied before the first call that this test
    // counts.
    testsynth::calls().clear();
    RuleState* state = ruleStateCreate();
    ASSERT_NE(state, nullptr);
    EXPECT_NE(state->statement, nullptr);
    EXPECT_NE(state->control, nullptr);
    ASSERT_NE(state->structure, nullptr);
    EXPECT_NE(state->synthOutput, nullptr);
    EXPECT_STREQ(state->structure->undefinedName, "---");
    EXPECT_EQ(state->structure->memo.snapshot, -1);
    EXPECT_EQ(state->structure->memo.replace, -1);
    ASSERT_EQ(rtStartRun(state), 1);
    // Must come before ruleStateFree: the two checks below read the structure and control blocks,
    // which survive this call while the stack chunk and stream flags they held are gone.
    synthOutputRelease(state);
    EXPECT_EQ(state->structure->stack.chunk, nullptr);
    EXPECT_EQ(state->control->streamFlags, nullptr);
    ruleStateFree(state);
    EXPECT_EQ(testsynth::calls(), (std::vector<std::string>{"init", "freeBuffer", "term"}));
}

// A program that installs no synthesis output gets no state, and the runtime's calls meet the absent block.
TEST(RuleStateModules, NoStateIsMadeWithoutAnInstalledSynthesisOutput)
{
    const SynthOutputServices* installed = rtSynthOutput();
    // Installing null does not make rtSynthOutput return null. It then returns a fallback table
    // whose calls answer 0, so callers need no null check.
    rtSetSynthOutputServices(nullptr);
    ASSERT_NE(rtSynthOutput(), nullptr);
    EXPECT_NE(rtSynthOutput(), installed);
    EXPECT_EQ(ruleStateCreate(), nullptr);
    // A zeroed state is passed to rtInitModules directly because ruleStateCreate answers a failure
    // with null, which hides the return code and the fields left behind.
    RuleState state{};
    EXPECT_EQ(rtInitModules(&state), -1);
    EXPECT_EQ(state.synthOutput, nullptr);
    EXPECT_EQ(rtSynthOutputFields(&state), nullptr);
    EXPECT_EQ(rtSynthOutput()->cancel(&state), 0);
    EXPECT_EQ(rtSynthOutput()->queueIndex(&state, 7, 0), 0);
    EXPECT_EQ(rtSynthOutput()->setSampleCallback(&state, nullptr, nullptr), 0);
    rtTermModules(&state);
    // The installed table is global. It has to be put back here, or ruleStateCreate would go on
    // returning null, both below and in later tests.
    rtSetSynthOutputServices(installed);
    RuleState* made = ruleStateCreate();
    EXPECT_NE(made, nullptr);
    ruleStateFree(made);
}

// A new host block reads as not started, not busy and without error. Its text pair stays null and
// its files unbound at this stage, so code that runs this early can't count on either.
TEST(RuleStateModules, HostBlockIsCreatedZeroedAndFreed)
{
    RuleState* state = ruleStateCreate();
    ASSERT_NE(state, nullptr);
    HostBlock* host = state->host;
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->started, 0);
    EXPECT_EQ(host->busy, 0);
    EXPECT_EQ(host->errorCode, 0);
    EXPECT_EQ(host->valueCallback, nullptr);
    EXPECT_EQ(host->textPair, nullptr);
    EXPECT_EQ(host->filesBound, 0);
    // The two device records are copies of the host buffer device and the null device.
    EXPECT_EQ(host->bufferDevice.readLine, rtHostBufferDevice.readLine);
    EXPECT_EQ(host->outputDevice.write, rtNullDevice.write);
    ruleStateFree(state);  // the leak checker sees the block freed
}

TEST(RuleStateModules, SynthesisOutputFailureIsReturned)
{
    RuleState state{};
    // A missing output gives -1, so -2 shows that the service's own code is passed through
    // unchanged.
    testsynth::setInitResult(-2);
    EXPECT_EQ(rtInitModules(&state), -2);
    EXPECT_EQ(state.synthOutput, nullptr);
    EXPECT_NE(state.structure, nullptr);  // blocks already made stay until termination
    rtTermModules(&state);
    EXPECT_EQ(state.statement, nullptr);
    EXPECT_EQ(state.control, nullptr);
    EXPECT_EQ(state.structure, nullptr);
}

class RuleStateTest : public RuntimeTest {};

TEST_F(RuleStateTest, StartRunBuildsEmptyStructureAndSettings)
{
    // Phone rows lie 14 bytes apart but only 13 bytes of each are copied into a token; the two
    // numbers must not be swapped.
    EXPECT_EQ(ruleStreamTable[kPhone].perNameStride, 14u);
    EXPECT_EQ(ruleStreamTable[kPhone].perNameCopy, 13u);
    EXPECT_EQ(ruleStreamTable[kInp].perNameStride, 3u);
    // With a size that is a multiple of 8, records laid end to end keep the alignment of the first
    // one.
    EXPECT_EQ(state->structure->stack.frameRecordSize % 8, 0u);
    EXPECT_EQ(rtStackTopTag(state), kRecordBottom);
    EXPECT_EQ(state->control->streamFlags[0], 0);
    // 255 can't be confused with a stream, since the test program has 10 streams numbered from 0.
    EXPECT_EQ(state->structure->selectedStreams[0], 255);
    EXPECT_EQ(state->structure->values.top, -1);
}

TEST_F(RuleStateTest, ResetRunSetsBeginEndAndEmptiesTokenVariables)
{
    build(kMs, {20, 30});
    // Leaves both a selected field and foreign bytes in the token, so the reset has to restore the
    // selection as well as the data.
    prog()->phoneToken.head.half = 2;
    std::memset(rtTypedValueData(prog()->phoneToken.tv()), 0x33, 18);
    state->streamMap[3] = 1;
    ASSERT_EQ(rtResetRun(state), 1);
    EXPECT_EQ(prog()->beginMark.value.pointer, begin());
    EXPECT_EQ(prog()->endMark.value.pointer, end());
    EXPECT_EQ(dump(kMs), "| |");
    EXPECT_EQ(state->control->activeStreamCount, 0);
    // kStreamCount is one past the last stream number and stands for "not mapped"; 0 would name a
    // real stream.
    for (std::uint32_t s = 0; s < kStreamCount; ++s) EXPECT_EQ(state->streamMap[s], kStreamCount);

    // Every token variable equals an empty token of its stream.
    TokenVariable<18> empty{};
    empty.head.type = kPhone;
    // With -1 no field is selected, so the comparison covers the whole token. rtCompareEqual
    // answers 0 when the two are equal.
    empty.head.half = -1;
    EXPECT_EQ(rtCompareEqual(state, prog()->phoneToken.tv(), empty.tv()), 0);
    EXPECT_EQ(prog()->phoneToken.head.half, -1);
    EXPECT_EQ(prog()->phoneToken.head.type, kPhone);
}

// One variable of each kind is dirtied first. Clearing leaves the begin mark null instead of
// pointing it at the structure; rtResetRun does that.
TEST_F(RuleStateTest, ClearProgramVariablesZeroesEveryTable)
{
    prog()->pointers[1].value.pointer = begin();
    prog()->longs[2].value.longValue = 99;
    prog()->shorts[0].half = -4;
    prog()->beginMark.value.pointer = end();
    rtTypedValueData(prog()->msToken.tv())[0] = 7;
    rtClearProgramVariables(state);
    EXPECT_EQ(prog()->pointers[1].value.pointer, nullptr);
    EXPECT_EQ(prog()->longs[2].value.longValue, 0);
    EXPECT_EQ(prog()->shorts[0].half, 0);
    EXPECT_EQ(prog()->beginMark.value.pointer, nullptr);
    EXPECT_EQ(rtTypedValueData(prog()->msToken.tv())[0], 0);
}

TEST_F(RuleStateTest, SelectedFieldIsUsedOnceAndReleased)
{
    TypedValue* word = prog()->wordToken.tv();
    // In a token variable, half holds the selected field, and -1 means the whole token. The store
    // writes only the two bytes at offset 4 and then drops the selection, so a second store would
    // need to select again.
    word->half = kWordStress;
    EXPECT_EQ(rtStoreConst(state, word, 3), 0);
    EXPECT_EQ(word->half, -1);
    std::int16_t stress;
    std::memcpy(&stress, rtTypedValueData(word) + 4, 2);
    EXPECT_EQ(stress, 3);

    ValueSlot slot{};
    word->half = kWordCategory;
    rtResolveRef(state, &slot, word);
    EXPECT_EQ(slot.type, kTypeCode8);
    // The slot points into the token's own bytes, so it is usable only as long as the token
    // variable lives.
    EXPECT_EQ(slot.data, rtTypedValueData(word) + 2);
    EXPECT_EQ(slot.key, 0);
    word->half = kName;
    rtResolveRef(state, &slot, word);
    EXPECT_EQ(slot.key, 1);
    rtReleaseRef(word);
    EXPECT_EQ(word->half, -1);
    rtResolveRef(state, &slot, word);
    EXPECT_EQ(slot.type, kWord);
}

TEST_F(RuleStateTest, DeclareLocalTypedConversions)
{
    TypedValue local{};
    // From a short field holding -5 into a long.
    TypedValue* word = prog()->wordToken.tv();
    const std::int16_t minusFive = -5;
    std::memcpy(rtTypedValueData(word) + 4, &minusFive, 2);
    word->half = kWordStress;
    // Reading through a selected field sign-extends the short, giving -5 and not 65531, and uses
    // up the selection.
    EXPECT_EQ(rtDeclareLocalTyped(state, &local, word, kTypeLong), 0);
    EXPECT_EQ(local.type, kTypeLong);
    EXPECT_EQ(local.value.longValue, -5);
    EXPECT_EQ(word->half, -1);

    // From a long field holding 70000 into a long: the whole value.
    TokenVariable<6> count;
    count.head = TypedValue{static_cast<std::int16_t>(kCharCount), kCharCountOrig, {}};
    const std::int32_t seventyThousand = 70000;
    // Offset 2 isn't aligned for a 32-bit value, hence memcpy. Passing through a short would turn
    // 70000 into 4464.
    std::memcpy(rtTypedValueData(count.tv()) + 2, &seventyThousand, 4);
    EXPECT_EQ(rtDeclareLocalTyped(state, &local, count.tv(), kTypeLong), 0);
    EXPECT_EQ(local.value.longValue, 70000);

    // From a long of 65541 into a short.
    TypedValue big{kTypeLong, 0, {}};
    // 65541 is 65536 + 5, so keeping the low 16 bits leaves 5.
    big.value.longValue = 65541;
    EXPECT_EQ(rtDeclareLocalTyped(state, &local, &big, kTypeShort), 0);
    EXPECT_EQ(local.half, 5);

    TypedValue shortSource{kTypeShort, -2, {}};
    EXPECT_EQ(rtDeclareLocalTyped(state, &local, &shortSource, kTypeLong), 0);
    EXPECT_EQ(local.value.longValue, -2);

    // A pointer argument becomes a root.
    TypedValue pointer{kTypePointer, 0, {}};
    pointer.value.pointer = end();
    // The count is compared with its earlier value because only the growth by one matters here.
    const int roots = state->control->rootCount;
    EXPECT_EQ(rtDeclareLocalTyped(state, &local, &pointer, kTypePointer), 0);
    EXPECT_EQ(local.value.pointer, end());
    EXPECT_EQ(state->control->rootCount, roots + 1);

    // Refused combinations.
    EXPECT_EQ(rtDeclareLocalTyped(state, &local, &pointer, kTypeShort), 1);
    EXPECT_EQ(rtDeclareLocalTyped(state, &local, &shortSource, kTypeCode8), 1);
    EXPECT_EQ(rtDeclareLocalTyped(state, &local, prog()->wordToken.tv(), kTypeLong), 1);  // whole token
}

TEST_F(RuleStateTest, RootTableHolds999)
{
    // Sized in advance so that the vector never moves the variables whose addresses the runtime is
    // given.
    std::vector<TypedValue> vars(1000);
    for (int i = 0; i < 999; ++i) ASSERT_EQ(rtDeclareLocal(state, &vars[i]), 1) << i;
    // The 1000th root is refused without changing the count, yet the variable still gets its
    // pointer type.
    EXPECT_EQ(rtDeclareLocal(state, &vars[999]), 0);
    EXPECT_EQ(rtAddRoot(state, &vars[999]), 0);
    EXPECT_EQ(vars[999].type, kTypePointer);
    EXPECT_EQ(state->control->rootCount, 999);
}

// Builds an 18-byte token from two sources: bytes 0 to 12 from the name's row, bytes 13 to 17 from
// the stream's default token.
TEST_F(RuleStateTest, PhoneTokenFromNameLayersDefaultNameAndRow)
{
    std::uint8_t data[18];
    std::int32_t name = kPhoneT;
    ValueSlot slot{&name, kTypeLong, 0};
    rtTokenFromName(kPhone, data, &slot);
    const std::uint8_t* row = phoneRow(kPhoneT);
    EXPECT_EQ(0, std::memcmp(data, row, 13));  // first 13 bytes of the row
    EXPECT_EQ(0, std::memcmp(data + 13, phoneDefaultToken() + 13, 5));  // the rest from the default token
    EXPECT_EQ(data[0], kPhoneT);
    // Index 13 still lies inside the 14-byte row but past the 13 copied bytes, so it catches a
    // copy that uses the stride as its length.
    EXPECT_NE(data[13], 0xEE);
}

TEST_F(RuleStateTest, StreamTableQueries)
{
    EXPECT_EQ(rtStreamCount(state), 10u);
    EXPECT_STREQ(rtStreamName(kIntonPhr), "inton_phr");
    EXPECT_EQ(rtStreamIsTextStream(kInp), 1u);
    EXPECT_EQ(rtStreamIsTextStream(kWord), 0u);
    EXPECT_EQ(rtStreamIsTimeBase(kMs), 1);
    EXPECT_EQ(rtStreamIsTimeBase(kF0), 0);
    EXPECT_EQ(rtFieldHasValueNames(kPhone, kPhoneVoiced), 1);
    EXPECT_EQ(rtFieldHasValueNames(kPhone, kPhoneDur), 0);
    // Name fields differ in width between streams, so code that reads a name has to ask for its
    // type first.
    EXPECT_EQ(rtNameFieldType(kMorph), kTypeCode8);
    EXPECT_EQ(rtNameFieldType(kSyllable), kTypeShort);
    EXPECT_EQ(rtNullHandle(), -1);
}
