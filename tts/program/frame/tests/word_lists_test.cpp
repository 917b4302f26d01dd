// Word lists and keyed tables built by the data step from the fixture sources, searched through the stubs
// and the runtime's lookups.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rs_stubs.h"
#include "support/frame_fixture.h"

namespace tts::program {
extern const RuleDataSet kFixtureData;
}

using namespace tts::program;
using namespace frametest;

namespace {

class WordLists : public FrameTest {
protected:
    const RuleDataSet* dataSet() override { return &kFixtureData; }

    // Builds the text as inp tokens and sets the window from the mark before token `from` to the mark
    // before token `to` (to = text length: the end mark).
    void window(const std::string& text, std::size_t from, std::size_t to)
    {
        marks = buildText(text);
        pointerValue(state, 14) = marks[from];
        pointerValue(state, 15) = marks[to];
    }
    int inList(int list) { return rsWinWordList_pvar14_pvar15(state, list); }
    std::vector<SyncMark*> marks;
};

TEST_F(WordLists, FixtureFormat)
{
    ASSERT_EQ(kFixtureData.listCount, 3u);
    EXPECT_EQ(kFixtureData.lists[0].words, 6u);
    EXPECT_EQ(kFixtureData.lists[1].words, 0u);  // no source: empty
    // Sorted by inp codes: a=1 b=11 c=12 d=13 o=4 t=26 z=31 -> "ab" "abc" "b" "cat" "dog" "zoo".
    const std::uint8_t expected[] = {1, 11, 0, 1, 11, 12, 0, 11, 0, 12, 1, 26, 0, 13, 4, 15, 0, 31, 4, 4, 0};
    ASSERT_EQ(kFixtureData.lists[0].bytes, sizeof expected);
    EXPECT_EQ(std::memcmp(kFixtureData.lists[0].block, expected, sizeof expected), 0);
    ASSERT_EQ(kFixtureData.tableCount, 2u);
    EXPECT_EQ(kFixtureData.tables[0].entries, 4u);
    EXPECT_EQ(kFixtureData.tables[1].entries, 1u);
}

TEST_F(WordLists, SearchCases)
{
    struct Case {
        const char* text;
        int list;
        int expected;
    };
    const Case cases[] = {
        {"ab", 0, 0},  // first word
        {"zoo", 0, 0},  // last word
        {"aa", 0, 1},  // before the first
        {"zzz", 0, 1},  // after the last
        {"a", 0, 1},  // proper prefix of a word
        {"abcd", 0, 1},  // a word followed by a further name
        {"Dog", 0, 0},  // upper case in the source and in the text read as lower case
        {"cat", 1, 1},  // empty list
        {"one", 2, 0},  // one-word list
        {"on", 2, 1},      {"cat", 3, 1},  // a list number beyond the lists finds nothing
        {"cat", 70000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in list " + std::to_string(c.list));
        TearDown();
        SetUp();
        const std::string text = c.text;
        window(text, 0, text.size());
        EXPECT_EQ(inList(c.list), c.expected);
    }
}

TEST_F(WordLists, WindowInsideLongerText)
{
    window("cats", 0, 3);
    EXPECT_EQ(inList(0), 0);
    EXPECT_EQ(rsWinWordList(state, pvar(state, 14), pvar(state, 15), 0), 0);
    pointerValue(state, 15) = marks[4];
    EXPECT_EQ(inList(0), 1);
}

TEST_F(WordLists, WindowLongerThanTheKeyRoomIsCut)
{
    std::string text = "ab" + std::string(300, 'z');
    window(text, 0, text.size());
    EXPECT_EQ(inList(0), 1);
}

TEST_F(WordLists, UnsetPointerFindsNothing)
{
    window("ab", 0, 2);
    pointerValue(state, 15) = nullptr;
    EXPECT_EQ(inList(0), 1);
}

TEST_F(WordLists, KeyedTableHitsCountsAndBranch)
{
    window("then", 0, 4);
    rtSetWindow(state, pvar(state, 14), pvar(state, 15));
    pointerValue(state, 30) = begin();
    pointerValue(state, 31) = begin();
    ASSERT_EQ(rtLookupWindow(state, 0, pvar(state, 30), pvar(state, 31)), 0);
    EXPECT_EQ(pointerValue(state, 30), marks[3]);  // after the third token
    EXPECT_EQ(pointerValue(state, 31), begin());  // 255: left as it was
    EXPECT_EQ(rtBranchOnLookup(state), 2);
    EXPECT_EQ(state->pendingAlternative, 7u);
}

TEST_F(WordLists, KeyedTableSecondCountAndMisses)
{
    window("a", 0, 1);
    rtSetWindow(state, pvar(state, 14), pvar(state, 15));
    pointerValue(state, 30) = nullptr;
    pointerValue(state, 31) = nullptr;
    ASSERT_EQ(rtLookupWindow(state, 0, pvar(state, 30), pvar(state, 31)), 0);
    EXPECT_EQ(pointerValue(state, 30), nullptr);
    EXPECT_EQ(pointerValue(state, 31), end());
    EXPECT_EQ(state->control->lookupResult, 9);
    // Table 1 has one entry: it finds that key and nothing else.
    EXPECT_EQ(rtLookupWindow(state, 1, nullptr, nullptr), 1);
}

TEST_F(WordLists, SingleEntryTable)
{
    window("only", 0, 4);
    rtSetWindow(state, pvar(state, 14), pvar(state, 15));
    EXPECT_EQ(rtLookupWindow(state, 1, nullptr, nullptr), 0);
    EXPECT_EQ(state->control->lookupResult, 3);
    pointerValue(state, 15) = marks[3];
    rtSetWindow(state, pvar(state, 14), pvar(state, 15));
    EXPECT_EQ(rtLookupWindow(state, 1, nullptr, nullptr), 1);
}

}  // namespace
