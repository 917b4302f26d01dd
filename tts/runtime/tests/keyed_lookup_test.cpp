// Keyed lookup and word lists: window keys, bisection against a set oracle, payload pointer placement.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "support/runtime_fixture.h"
#include "tts/runtime/keyed_lookup.h"

using namespace testprog;
using namespace tts::runtime;

namespace {

// Builds word lists and keyed tables as packed bytes and checks the searches over them, first
// directly and then through rule windows. A word list is its keys in ascending order, each closed
// by a zero byte; a keyed table puts an array of offsets before its strings and payloads. The
// plain tests hand these bytes straight to the search functions. The fixture places them behind
// descriptors on the state, which must be prepared before a window is looked up. The window
// functions return 0 for a match and 1 for none.
std::vector<std::uint8_t> wordList(const std::set<std::string>& keys)
{
    std::vector<std::uint8_t> data;
    for (const std::string& k : keys) {
        data.insert(data.end(), k.begin(), k.end());
        data.push_back(0);
    }
    return data;
}

// p1 and p2 say where a hit places the two pointers, as a number of tokens from the left end of
// the window; 255 leaves the pointer alone. The result is signed.
struct Entry {
    std::string key;
    std::uint8_t p1, p2;
    std::int16_t result;
};

// Entries must be given in ascending key order; the string area is laid out in reverse to show that only the
// offsets carry the order.
std::vector<std::uint8_t> keyedTable(const std::vector<Entry>& entries)
{
    std::vector<std::uint8_t> area;
    std::vector<std::int16_t> offsets(entries.size());
    // The index is tested before it is decremented, so the unsigned counter reaches 0 without
    // wrapping. For "ab" and "abc", "abc" goes in first and takes 3 + 1 + 2 + 2 = 8 bytes, so the
    // offsets are 8 and 0.
    for (std::size_t i = entries.size(); i-- > 0;) {
        // Offsets count from the start of the string area, not of the whole table, and must fit in
        // 16 signed bits.
        offsets[i] = static_cast<std::int16_t>(area.size());
        const Entry& e = entries[i];
        area.insert(area.end(), e.key.begin(), e.key.end());
        area.push_back(0);
        area.push_back(e.p1);
        area.push_back(e.p2);
        // Low byte first: -3 is stored as 0xFD 0xFF.
        area.push_back(static_cast<std::uint8_t>(e.result & 0xFF));
        area.push_back(static_cast<std::uint8_t>((e.result >> 8) & 0xFF));
    }
    std::vector<std::uint8_t> data;
    for (std::int16_t o : offsets) {
        data.push_back(static_cast<std::uint8_t>(o & 0xFF));
        data.push_back(static_cast<std::uint8_t>((o >> 8) & 0xFF));
    }
    data.insert(data.end(), area.begin(), area.end());
    return data;
}

// The key ends at its first zero byte, while the list has no end marker and needs its size in
// bytes.
bool contains(const std::vector<std::uint8_t>& list, const std::string& key)
{
    return rtWordListContains(list.data(), static_cast<std::uint32_t>(list.size()),
                              reinterpret_cast<const std::uint8_t*>(key.c_str()));
}

TEST(WordListSearch, AgreesWithASetOnRandomLists)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        std::set<std::string> keys;
        const int n = 1 + static_cast<int>(rng() % 60);
        auto randomKey = [&] {
            std::string k;
            const int len = static_cast<int>(rng() % 6);
            // Bytes are 1 to 4, or 201 to 204 about one time in eight, and never 0, which would
            // end the key early. Lengths run from 0 to 5, so the empty key turns up too.
            for (int i = 0; i < len; ++i) k.push_back(static_cast<char>(1 + rng() % 4 + (rng() % 8 == 0 ? 200 : 0)));
            return k;
        };
        while (static_cast<int>(keys.size()) < n) keys.insert(randomKey());
        // std::set<std::string> orders by char; the lists order unsigned bytes.
        std::set<std::string, bool (*)(const std::string&, const std::string&)> ordered(
            [](const std::string& a, const std::string& b) {
                // Bytes 201 to 204 must sort after 1 to 4; compared as signed characters they
                // would be negative and come first, and bisection would go the wrong way.
                return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                });
            });
        ordered.insert(keys.begin(), keys.end());
        std::vector<std::uint8_t> data;
        for (const std::string& k : ordered) {
            data.insert(data.end(), k.begin(), k.end());
            data.push_back(0);
        }
        for (const std::string& k : keys) EXPECT_TRUE(contains(data, k)) << "seed " << seed;
        // Random probes draw from the same small alphabet as the keys, so they include hits,
        // misses and near misses such as prefixes.
        for (int i = 0; i < 100; ++i) {
            std::string k = randomKey();
            EXPECT_EQ(contains(data, k), keys.count(k) == 1) << "seed " << seed;
        }
    }
}

TEST(WordListSearch, OneStringBlockAndEmptyList)
{
    std::vector<std::uint8_t> one = wordList({"abc"});
    EXPECT_TRUE(contains(one, "abc"));
    // A prefix of the only key and an extension of it must both miss: the match has to cover the
    // whole string up to its zero byte.
    EXPECT_FALSE(contains(one, "ab"));
    EXPECT_FALSE(contains(one, "abcd"));
    EXPECT_FALSE(contains(one, ""));
    EXPECT_FALSE(rtWordListContains(nullptr, 0, reinterpret_cast<const std::uint8_t*>("")));
    // The empty key is a lone zero byte at the front of the list, and it is found only where it
    // was stored.
    EXPECT_TRUE(contains(wordList({"", "x"}), ""));
}

TEST(KeyedTableSearch, FindsEveryEntryAndNothingElse)
{
    std::vector<Entry> entries;
    // Results run from -5 for "ax" to 20 for "zx", so negative values and zero are covered as
    // well.
    for (char c = 'a'; c <= 'z'; ++c)
        entries.push_back({std::string(1, c) + "x", 1, 2, static_cast<std::int16_t>(c - 'a' - 5)});
    std::vector<std::uint8_t> data = keyedTable(entries);
    for (const Entry& e : entries) {
        const std::uint8_t* p = rtKeyedTableFind(data.data(), static_cast<std::uint32_t>(entries.size()),
                                                 reinterpret_cast<const std::uint8_t*>(e.key.c_str()));
        ASSERT_NE(p, nullptr) << e.key;
        // The returned pointer stands just after the key's zero byte: p[0] and p[1] are the
        // pointer bytes, p[2] and p[3] the result. For -5 the bytes give 0xFFFB, and the cast
        // restores the sign.
        EXPECT_EQ(static_cast<std::int16_t>(p[2] | (p[3] << 8)), e.result);
    }
    // "a" is a prefix of the first key, and "zz" sorts after the last one, "zx".
    EXPECT_EQ(rtKeyedTableFind(data.data(), 26, reinterpret_cast<const std::uint8_t*>("a")), nullptr);
    EXPECT_EQ(rtKeyedTableFind(data.data(), 26, reinterpret_cast<const std::uint8_t*>("zz")), nullptr);
}

class LookupTest : public RuntimeTest {
protected:
    void SetUp() override
    {
        RuntimeTest::SetUp();
        lists = wordList({"ab", "abc", "ba"});
        emptyKeyList = wordList({"", "q"});
        table = keyedTable({{"ab", 255, 2, 17}, {"abc", 0, 1, -3}});
        wordData[0] = lists.data();
        wordData[1] = emptyKeyList.data();
        wordData[2] = lists.data();
        keyedData[0] = table.data();
        // The data pointer and the width start empty and are filled in by rtPrepareLookupTables.
        // The size is in bytes for a word list, but counts entries for a keyed table.
        descriptors[0] = {nullptr, kInp, static_cast<std::uint32_t>(lists.size()), 0};
        descriptors[1] = {nullptr, kInp, static_cast<std::uint32_t>(emptyKeyList.size()), 0};
        descriptors[2] = {nullptr, kWord, static_cast<std::uint32_t>(lists.size()), 0};
        keyed[0] = {nullptr, kInp, 2, 0};
        state->wordListDescriptors = descriptors;
        state->keyedTableDescriptors = keyed;
        state->wordListData = wordData;
        state->keyedTableData = keyedData;
        state->wordListCount = 3;
        state->keyedTableCount = 1;
        // Runs only after the descriptors, data arrays and counts are all in place on the state.
        ASSERT_EQ(rtPrepareLookupTables(state), 1);
        // Three tokens give four marks: marks[i] stands before token i, and marks[3] after the
        // last.
        marks = build(kInp, {'a', 'b', 'c'});
    }
    void window(SyncMark* a, SyncMark* b)
    {
        state->left = pointerAt(a, kInp);
        state->right = pointerAt(b, kInp);
    }

    // These vectors own the bytes that the descriptors point into, so they must not be resized
    // once SetUp has run.
    std::vector<std::uint8_t> lists, emptyKeyList, table;
    const void* wordData[3];
    const void* keyedData[1];
    WordListDescriptor descriptors[3];
    KeyedTableDescriptor keyed[1];
    std::vector<SyncMark*> marks;
};

TEST_F(LookupTest, DescriptorsArePrepared)
{
    EXPECT_EQ(descriptors[0].width, 1);
    EXPECT_EQ(descriptors[2].width, 2);
    EXPECT_EQ(descriptors[0].data, lists.data());
    EXPECT_EQ(keyed[0].data, table.data());
}

TEST_F(LookupTest, WindowKeyInWordList)
{
    window(marks[0], marks[2]);
    EXPECT_EQ(rtWindowInWordList(state, kInp, 0), 0);  // "ab"
    window(marks[0], marks[3]);
    EXPECT_EQ(rtWindowInWordList(state, kInp, 0), 0);  // "abc"
    window(marks[1], marks[3]);
    EXPECT_EQ(rtWindowInWordList(state, kInp, 0), 1);  // "bc"
    // Marks of another stream inside the window are passed without adding to the key.
    SyncMark* extra = rtNewMarkBetween(state, kWord, begin(), end());
    ASSERT_NE(extra, nullptr);
    // marks[1] lies between 'a' and 'b' and now belongs to both streams; the key read from the
    // window must still be "ab".
    ASSERT_EQ(rtLinkMarkIntoStream(state, marks[1], kWord), 1);
    window(marks[0], marks[2]);
    EXPECT_EQ(rtWindowInWordList(state, kInp, 0), 0);
    EXPECT_EQ(checkStructure(state), "");
}

TEST_F(LookupTest, EmptyWindowNoMarkAndOtherNameTypes)
{
    window(marks[1], marks[1]);
    // An empty window gives the empty key: list 0 does not hold it, list 1 does.
    EXPECT_EQ(rtWindowInWordList(state, kInp, 0), 1);
    EXPECT_EQ(rtWindowInWordList(state, kInp, 1), 0);
    state->left.mark = nullptr;
    // List 1 holds the empty key, so this miss shows that a missing mark is not taken for an empty
    // window. It does not abort either.
    EXPECT_EQ(rtWindowInWordList(state, kInp, 1), 1);
    EXPECT_EQ(rtAbortPending(state), 0);
    // A list over a stream whose names are not byte codes never matches.
    std::vector<SyncMark*> w = build(kWord, {'a', 'b'});
    state->left = pointerAt(w[0], kWord);
    state->right = pointerAt(w[2], kWord);
    // List 2 has the bytes of "ab" and the window spells the same letters, yet the two-byte width
    // rules out a match.
    EXPECT_EQ(rtWindowInWordList(state, kWord, 2), 1);
}

TEST_F(LookupTest, KeyedHitKeepsResultAndPlacesPointers)
{
    TypedValue& p1 = prog()->pointers[0];
    TypedValue& p2 = prog()->pointers[1];
    // Both pointers start at the end mark, so one left untouched can be told from one that was
    // placed.
    p1.value.pointer = end();
    p2.value.pointer = end();
    window(marks[0], marks[2]);
    ASSERT_EQ(rtLookupWindow(state, 0, &p1, &p2), 0);
    EXPECT_EQ(state->control->lookupResult, 17);
    EXPECT_EQ(p1.value.pointer, end());  // 255: left as it was
    EXPECT_EQ(p2.value.pointer, marks[2]);  // after the second token
    EXPECT_EQ(rtBranchOnLookup(state), kRuleContinue);
    // The branch hands the result kept by the lookup on as the number of the alternative to run.
    EXPECT_EQ(state->pendingAlternative, 17u);

    window(marks[0], marks[3]);
    ASSERT_EQ(rtLookupWindow(state, 0, &p1, &p2), 0);
    EXPECT_EQ(state->control->lookupResult, -3);
    EXPECT_EQ(p1.value.pointer, marks[0]);
    EXPECT_EQ(p2.value.pointer, marks[1]);

    window(marks[1], marks[3]);
    EXPECT_EQ(rtLookupWindow(state, 0, &p1, &p2), 1);
    // A miss keeps the result of the previous hit, so the return value has to be checked before
    // the result is used.
    EXPECT_EQ(state->control->lookupResult, -3);
}

TEST_F(LookupTest, WindowThatCannotBeReadAbortsTheRule)
{
    // A left end before the begin mark cannot be prepared for reading.
    auto outside = [](RuleState* st) {
        st->left = WindowPointer{st->structure->begin, kMs, -5, kPointerPending};
        st->right = WindowPointer{st->structure->end, kInp, 0, kPointerResolved};
    };
    outside(state);
    // The return value is the same as for a plain miss; only the abort flag tells the two apart.
    EXPECT_EQ(rtWindowInWordList(state, kInp, 0), 1);
    EXPECT_EQ(rtAbortPending(state), 1);  // outside every rule only the flag is set
    rtClearAbort(state);
    outside(state);
    EXPECT_EQ(rtLookupWindow(state, 0, nullptr, nullptr), 1);
    EXPECT_EQ(rtAbortPending(state), 1);
    rtClearAbort(state);

    // Inside a rule procedure the abort unwinds it: it returns 94 and nothing after the lookup runs.
    struct Run {
        int reached = 0;
    } run;
    RuleFrame frame{};
    std::uint8_t map[kStreamCount], list[kStreamCount], touched[kStreamCount + 1];
    // The local name hides the fixture's byte vector and picks the lookup under test: 0 for the
    // word list, 1 for the keyed table.
    for (int table = 0; table < 2; ++table) {
        run.reached = 0;
        outside(state);
        // The unary plus turns each lambda into a plain function pointer; without it the two
        // branches would have different closure types.
        const int result = rtRunRule(
            state, &frame, map, list, touched,
            table ? +[](RuleState* st, void* ctx) {
                rtLookupWindow(st, 0, nullptr, nullptr);
                static_cast<Run*>(ctx)->reached = 1;
                return int(kRuleSuccess);
            }
                  : +[](RuleState* st, void* ctx) {
                        rtWindowInWordList(st, kInp, 0);
                        static_cast<Run*>(ctx)->reached = 1;
                        return int(kRuleSuccess);
                    },
            &run);
        EXPECT_EQ(result, kRuleFailed) << table;
        EXPECT_EQ(run.reached, 0) << table;
        EXPECT_EQ(rtAbortPending(state), 1) << table;
        EXPECT_EQ(state->control->jumpBuffer, nullptr) << table;
        // The flag outlasts the rule, and no procedure can be entered while it is set, so the
        // second pass depends on clearing it.
        rtClearAbort(state);
    }
}

}  // namespace
