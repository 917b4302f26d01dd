// Rule state construction: variables and registries, program constants, field layout and accessors, and
// release of half-built states.
#include <gtest/gtest.h>

#include <cstring>

#include "frame_testing.h"
#include "tts/program/program_state.h"
#include "tts/program/rule_data.h"
#include "tts/runtime/runtime.h"

using namespace tts::program;

namespace {

// Hands the state to ruleStateFree instead of plain delete, so a test that leaves early through a
// failed ASSERT still releases the registries and arrays that belong to the state.
struct StateDeleter {
    void operator()(RuleState* s) const { ruleStateFree(s); }
};
using StatePtr = std::unique_ptr<RuleState, StateDeleter>;

TEST(RuleStateCreate, VariablesTagsAndRegistries)
{
    StatePtr state(ruleStateCreate());
    ASSERT_TRUE(state);
    RuleState* s = state.get();
    EXPECT_EQ(s->resetTable1Count, 114u);
    EXPECT_EQ(s->tokenVariableCount, 23u);
    EXPECT_EQ(s->resetTable2Count, 37u);
    EXPECT_EQ(s->resetTable16Count, 624u);
    for (int k = 0; k < kPointerVarCount; ++k) {
        EXPECT_EQ(pvar(s, k)->type, kTypePointer);
        EXPECT_EQ(pvar(s, k)->value.pointer, nullptr);
        // The reset tables hold addresses, not values: entry k must point into variable k itself,
        // in the same order. Pointer and long variables are entered by their value word, short
        // variables by their half cell.
        EXPECT_EQ(s->resetTable1[k], &pvar(s, k)->value.word);
    }
    for (int k = 0; k < kLongVarCount; ++k) {
        EXPECT_EQ(lvar(s, k)->type, kTypeLong);
        EXPECT_EQ(lvar(s, k)->value.longValue, 0);
        EXPECT_EQ(s->resetTable2[k], &lvar(s, k)->value.word);
    }
    for (int k = 0; k < kShortVarCount; ++k) {
        EXPECT_EQ(svar(s, k)->type, kTypeShort);
        EXPECT_EQ(svar(s, k)->half, 0);
        EXPECT_EQ(s->resetTable16[k], &svar(s, k)->half);
    }
    for (int k = 0; k < kTokenVarCount; ++k) {
        EXPECT_EQ(s->tokenVariables[k].variable, tvar(s, k));
        EXPECT_EQ(s->tokenVariables[k].stream, kTokenVarStream[k]);
        // The length is looked up by the variable's stream, not by its own number, because several
        // token variables may share one stream.
        EXPECT_EQ(s->tokenVariables[k].dataLength, kTokenLength[kTokenVarStream[k]]);
    }
    EXPECT_EQ(s->beginVar, pvar(s, 1));
    EXPECT_EQ(s->endVar, pvar(s, 2));
}

TEST(RuleStateCreate, ProgramConstants)
{
    StatePtr state(ruleStateCreate());
    ASSERT_TRUE(state);
    RuleState* s = state.get();
    EXPECT_EQ(s->frameRecordLength, 25);
    EXPECT_EQ(s->streamCount, 10);
    EXPECT_EQ(s->logicalFileNameCount, 12);
    EXPECT_STREQ(s->logicalFileNames[6], "wordsin");
    EXPECT_STREQ(s->logicalFileNames[11], "errorout");
    EXPECT_STREQ(s->logicalFileNames[12], "cht50.rvd");  // directly behind the twelfth name
    EXPECT_STREQ(s->programFileName, "cht50.rvd");
    EXPECT_EQ(s->wordListCount, 515);
    EXPECT_EQ(s->keyedTableCount, 28);
    // In a fresh state the working pointers stand at the start of their own arrays.
    EXPECT_EQ(s->streamList, s->streamListBase);
    EXPECT_EQ(s->streamMap, s->streamMapBase);
    EXPECT_EQ(s->touched, s->touchedBase);
    ASSERT_NE(s->wordListData, nullptr);
    ASSERT_NE(s->keyedTableData, nullptr);
    // Index 514 is the last of the 515 lists and 27 the last of the 28 tables, so a fill loop that
    // stops one entry early shows up here.
    EXPECT_EQ(s->wordListData[514], kProgramData.lists[514].block);
    EXPECT_EQ(s->keyedTableData[27], kProgramData.tables[27].table);
}

TEST(RuleStateCreate, DescriptorsAreLinkedPrivateCopies)
{
    StatePtr a(ruleStateCreate());
    StatePtr b(ruleStateCreate());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->wordListDescriptors, b->wordListDescriptors);
    // Only a is started. If the two states shared descriptors, the data pointer linked for a would
    // appear in b as well.
    ASSERT_EQ(rtStartRun(a.get()), 1);
    EXPECT_EQ(a->wordListDescriptors[3].data, kProgramData.lists[3].block);
    EXPECT_EQ(a->wordListDescriptors[3].width, 1);
    EXPECT_EQ(a->keyedTableDescriptors[26].data, kProgramData.tables[26].table);
    EXPECT_EQ(b->wordListDescriptors[3].data, nullptr);  // b's copy is not linked yet
    synthOutputRelease(a.get());
}

TEST(RuleStateFree, NoneAndEveryHalfBuiltState)
{
    ruleStateFree(nullptr);
    // The count is compared with this starting value rather than with zero, so blocks that were
    // already live do not disturb the check.
    const long before = test_controls::liveFrameBlocks();
    // Fail each allocation of the frame in turn: the state is refused and everything built is released.
    int failures = 0;
    for (int n = 0; n < 32; ++n) {
        test_controls::failFrameAllocationAfter(n);
        RuleState* s = ruleStateCreate();
        // The forced failure is switched off before anything else happens, which confines it to
        // ruleStateCreate.
        test_controls::failFrameAllocationAfter(-1);
        // A state comes back once n lies beyond the last allocation. It is freed here, so the
        // final count also covers the release of a complete state. The limit of 32 only keeps the
        // loop finite.
        if (s) {
            ruleStateFree(s);
            break;
        }
        ++failures;
        EXPECT_EQ(test_controls::liveFrameBlocks(), before) << "after failing allocation " << n;
    }
    EXPECT_GE(failures, 10);  // block, four registries, three stream arrays, two descriptor copies, two arrays
    EXPECT_EQ(test_controls::liveFrameBlocks(), before);
}

// Field layout: records are packed in the documented order, and each copy writes exactly its width.
struct FieldCase {
    // Offset and width are in bytes. The phone duration, at 15 with width 2, fills bytes 15 and
    // 16, the last two of the 17-byte phone token.
    std::uint32_t stream;
    const char* field;
    std::size_t offset;
    std::size_t width;
};

// There is no alignment padding: the phone stress takes bytes 9 and 10 and transition follows at
// 11. Two-byte fields can therefore start at odd offsets and have to be copied bytewise, not read
// through a cast pointer.
const FieldCase kFieldCases[] = {
    {kInp, "letcase", 0, 1},        {kInp, "character_type", 1, 1},
    {kInp, "letter_type", 2, 1},    {kInp, "name", 3, 1},
    {kInp, "afterslash", 4, 1},     {kPhone, "class", 0, 1},
    {kPhone, "nasality", 8, 1},     {kPhone, "stress", 9, 2},
    {kPhone, "transition", 11, 1},  {kPhone, "name", 12, 1},
    {kPhone, "diaph_ghost", 13, 1}, {kPhone, "duration", 15, 2},
    {kWord, "stress_level", 9, 2},  {kWord, "sylls", 18, 2},
    {kKlatt, "Rangeval", 18, 2},    {kKlatt, "Midline", 20, 4},
    {kKlatt, "ADeclnScale", 30, 2}, {kCharCount, "usr_indx", 4, 2},
    {kIntonPhr, "syll_num", 10, 2}, {kMs, "name", 0, 2},
};

TEST(StreamTable, FieldAccessorsAndCopies)
{
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(std::string(ruleStreamTable[c.stream].name) + "." + c.field);
        const int f = fieldNumber(c.stream, c.field);
        // The number is used as an index just below, so a name that is not found must end the test
        // here.
        ASSERT_GE(f, 0);
        const StreamRecord& rec = ruleStreamTable[c.stream];
        std::uint8_t record[kMaxTokenLength];
        // The fill differs from all four source bytes, so a write outside the field is noticed.
        // For the phone stress, bytes 9 and 10 must become 1 and 2 while the rest stay 0xAA.
        std::memset(record, 0xAA, sizeof record);
        EXPECT_EQ(rec.fieldAddress[f](record), record + c.offset);
        // Four bytes are enough for the widest field in the table, the Klatt Midline.
        const std::uint8_t value[4] = {1, 2, 3, 4};
        rec.fieldCopy[f](record, value);
        for (std::size_t i = 0; i < sizeof record; ++i) {
            const bool inside = i >= c.offset && i < c.offset + c.width;
            EXPECT_EQ(record[i], inside ? value[i - c.offset] : 0xAA) << "byte " << i;
        }
    }
}

TEST(StreamTable, NamedAccessorsAndCounts)
{
    std::uint8_t record[kMaxTokenLength] = {};
    EXPECT_EQ(fieldAt_inp_letcase(record), record);
    EXPECT_EQ(fieldAt_phone_class(record), record);
    EXPECT_EQ(fieldAt_inp_name(record), record + 3);  // after letter_type
    EXPECT_EQ(fieldAt_phone_name(record), record + 12);  // after transition
    // The value needs both bytes: -300 is 0xFED4, and if only the low byte reached the zeroed
    // record, 212 would be read back.
    const std::int16_t stress = -300;
    fieldCopy_phone_stress(record, &stress);
    std::int16_t back = 0;
    std::memcpy(&back, record + 9, 2);
    EXPECT_EQ(back, -300);
    std::uint32_t total = 0;
    // The sum over all streams changes when a field is added or dropped anywhere, even in a stream
    // that kFieldCases does not cover.
    for (std::uint32_t s = 0; s < ruleStreamTableCount; ++s) total += ruleStreamTable[s].fieldCount;
    EXPECT_EQ(total, 69u);
    EXPECT_EQ(ruleStreamTable[kPhone].tokenLength, 17u);
    EXPECT_EQ(ruleStreamTable[kKlatt].tokenLength, 32u);
    EXPECT_EQ(ruleStreamTable[kMs].timeBase, 1);
    EXPECT_EQ(ruleStreamTable[kWord].fields[0].key, 1);
    EXPECT_EQ(ruleStreamTable[kWord].fields[1].key, 0);
}

TEST(StreamTable, PhoneTokenFromNameTakesItsDefaultRow)
{
    streamTableSettings();
    EXPECT_EQ(ruleStreamTable[kInp].perNameStride, 3u);
    EXPECT_EQ(ruleStreamTable[kPhone].perNameStride, 14u);
    // Rows are 14 bytes apart but only the first 13 are copied, so the stride and the copy length
    // must not be interchanged. Row 36 starts at byte 504.
    EXPECT_EQ(ruleStreamTable[kPhone].perNameCopy, 13u);
    // The pause "#" (96) and the tense high front vowel "i" (1).
    for (int code : {96, 1, 36}) {
        SCOPED_TRACE(code);
        std::uint8_t record[kMaxTokenLength];
        // With a nonzero fill, the zeros expected in bytes 13 to 16 prove that the call wrote
        // them.
        std::memset(record, 0x55, sizeof record);
        std::int16_t name = static_cast<std::int16_t>(code);
        // The slot refers to the local variable by address, and its type says that a short is
        // stored there.
        ValueSlot slot{&name, kTypeShort, 0};
        rtTokenFromName(kPhone, record, &slot);
        EXPECT_EQ(std::memcmp(record, &kPhoneDefaultRows[code * 14], 13), 0);
        // Byte 12 lies inside the 13 compared bytes, so the default row itself carries the name
        // code at that place.
        EXPECT_EQ(record[12], code);
        // diaph_ghost, after and duration come from the default token.
        EXPECT_EQ(record[13], 0);
        EXPECT_EQ(record[14], 0);
        EXPECT_EQ(record[15], 0);
        EXPECT_EQ(record[16], 0);
    }
    std::uint8_t record[kMaxTokenLength] = {};
    std::int16_t name = 1;
    ValueSlot slot{&name, kTypeShort, 0};
    rtTokenFromName(kPhone, record, &slot);
    EXPECT_STREQ(kPhoneValueNames[1], "i");
    EXPECT_EQ(record[0], 1);  // class vow
    EXPECT_EQ(record[4], 8);  // place high
    EXPECT_EQ(record[5], 1);  // front
}

TEST(StreamTable, InpNamesKeepTheirFixedCodes)
{
    struct Fixed {
        const char* name;
        int code;
    };
    // The codes are indexes into kInpValueNames. Other tests spell them out as numbers, for
    // example "ab" as 1 and 11, so renumbering a name breaks their expected dumps too.
    const Fixed fixed[] = {{"^", 90},     {"\\", 93},    {" ", 72}, {"'", 73}, {"-", 63},     {".", 65},
                           {"?", 66},     {":", 67},     {"!", 69}, {"s", 25}, {"\xb4", 190}, {"\"", 96},
                           {"\x94", 168}, {"\xa4", 197}, {"a", 1},  {"u", 5},  {"b", 11},     {"z", 31}};
    for (const Fixed& f : fixed) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(kInpValueNames[f.code], nullptr);
        EXPECT_STREQ(kInpValueNames[f.code], f.name);
    }
    // Both cases of a letter share one name code, and the case is kept apart in kHostLetcase: 'A'
    // gives name 1 with case 2, 'a' has case 1.
    EXPECT_EQ(kHostToInp['A'], 1);
    EXPECT_EQ(kHostLetcase['A'], 2);
    EXPECT_EQ(kHostLetcase['a'], 1);
    EXPECT_EQ(kHostToInp[0xC9], kHostToInp[0xE9]);  // E acute folds onto e acute
    // The name field of an inp record is one byte wide, so no code may exceed 255.
    EXPECT_LE(kInpValueCount, 256);
    // The per-name defaults of a digit and a letter.
    EXPECT_EQ(kInpDefaultRows[kHostToInp['7'] * 3 + 1], 2);  // character_type digit
    EXPECT_EQ(kInpDefaultRows[1 * 3 + 2], 1);  // a: letter_type vowel
}

}  // namespace
