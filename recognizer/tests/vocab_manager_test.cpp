// The vocabulary manager on small hand-made set bodies: entries, annotations, baseforms, homonyms, the
// compiled entry of an external list, and bodies that point outside themselves.
#include <gtest/gtest.h>

#include <vector>

#include "engine/vocab_manager.h"

namespace {

void put(std::vector<uint8_t>& out, std::initializer_list<int32_t> words)
{
    for (int32_t v : words) {
        for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s));
    }
}

// One vocabulary (id 4) of four nodes: start, final and two words (nodes 2 and 3, annotations 7 and 8)
// with the same baseform {5, 6}, one homonym group {2, 3}; optionally an external-list section for list
// 42. `arcTarget` replaces the first arc's target.
std::vector<uint8_t> body(bool external = false, int32_t arcTarget = 2)
{
    std::vector<uint8_t> r;
    put(r, {4, -1, -1, 7, 8});
    put(r, {4, 0, 0, 1, 0, 1, 1, 2, 1, 2, 2, 3, 2, 3, 3, 4, 3});
    put(r, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    put(r, {4, 2, 0, 0, 0, 1, 2, 1, 3});
    put(r, {4, (0 << 16) | (arcTarget & 0xFFFF), 0, 3, 0, 1, 0, 1, 0});
    put(r, {4, 0x04040000});
    put(r, {4, -1, -1, 0, 6, 12, 5 | 6 << 16, 0xFFFF | 5 << 16, 6 | 0xFFFF << 16});
    put(r, {1, 2, 2, 3});
    if (external) {
        put(r, {1, 1, 0, 0, 42, 2, 1, 0});
    } else {
        put(r, {0});
    }
    std::vector<uint8_t> out;
    put(out, {static_cast<int32_t>(12 + 4 + r.size()), 1, 1, static_cast<int32_t>(r.size())});
    out.insert(out.end(), r.begin(), r.end());
    put(out, {1, 4});
    return out;
}

class VocabManagerTest : public ::testing::Test {
protected:
    void TearDown() override { CEseVocabManager::Destroy(); }
    CEseVocabManager& m = *CEseVocabManager::Get();
};

}  // namespace

TEST_F(VocabManagerTest, AnnotationsBaseformsAndHomonyms)
{
    const std::vector<uint8_t> b = body();
    const int32_t set = m.RegisterSet(b.data(), static_cast<uint32_t>(b.size()));
    ASSERT_EQ(set, 0);
    ASSERT_EQ(m.EntryCount(), 1);
    const uint32_t words[3] = {2 | 4 << 16, 0 | 4 << 16, 3 | 4 << 16};
    int32_t values[3] = {}, count = 0;
    ASSERT_EQ(m.GetIntegerAnnotation(set, words, 3, nullptr, &count), 0);
    EXPECT_EQ(count, 2);
    count = 1;
    EXPECT_EQ(m.GetIntegerAnnotation(set, words, 3, values, &count), -40);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(m.GetIntegerAnnotation(set, words, 3, values, &count), 0);
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(values[1], 8);

    int16_t phones[4] = {};
    ASSERT_EQ(m.GetBaseform(set, words[0], &count, phones), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int16_t>(phones, phones + 3), (std::vector<int16_t>{5, 6, -1}));
    count = 99;
    EXPECT_EQ(m.GetBaseform(set, words[1], &count, nullptr), 0);  // the start node has no baseform
    EXPECT_EQ(count, 99);
    EXPECT_EQ(m.GetBaseform(set, words[0], nullptr, nullptr), -71);

    int32_t counts[3] = {};
    ASSERT_EQ(m.GetHomonyms(set, words, 3, counts), 0);
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 3), (std::vector<int32_t>{2, 1, 2}));
    count = 2;
    ASSERT_EQ(m.GetHomonymAnnotations(set, words[2], values, &count), 0);
    EXPECT_EQ(std::vector<int32_t>(values, values + count), (std::vector<int32_t>{7, 8}));
    EXPECT_EQ(m.GetHomonymAnnotations(set, words[1], values, &count), -112);
    int32_t record[3] = {set, 4, -1};
    ASSERT_EQ(m.GetHomonymWords(30, record), 0);
    EXPECT_EQ(record[2], 1);
    EXPECT_EQ(m.GetHomonymWords(31, record), -88);
    int32_t flag = -1, list = -1;
    ASSERT_EQ(m.GetExtListsInVocabulary(set, 4, &flag, &list), 0);
    EXPECT_EQ(flag, 0);

    const uint32_t beyond = 20002 | 4 << 16, other = 2 | 5 << 16;
    EXPECT_EQ(m.GetIntegerAnnotation(set, &beyond, 1, nullptr, &count), -92);
    EXPECT_EQ(m.GetIntegerAnnotation(set, &other, 1, nullptr, &count), -68);
    EXPECT_EQ(m.GetIntegerAnnotation(7, words, 1, nullptr, &count), -67);
    EXPECT_EQ(m.GetIntegerAnnotation(set, words, -1, nullptr, &count), -95);
}

TEST_F(VocabManagerTest, ExternalListGetsACompiledEntryAndSetsMoveDown)
{
    const std::vector<uint8_t> first = body();
    const std::vector<uint8_t> second = body(true);
    ASSERT_EQ(m.RegisterSet(first.data(), static_cast<uint32_t>(first.size())), 0);
    ASSERT_EQ(m.RegisterSet(second.data(), static_cast<uint32_t>(second.size())), 1);
    ASSERT_EQ(m.EntryCount(), 3);
    EXPECT_EQ(m.Entry(2).vocab.base, 0);
    EXPECT_EQ(m.Entry(2).vocab.vocabId, 42);
    EXPECT_EQ(m.Entry(2).vocab.partner, 1);
    EXPECT_EQ(m.Entry(1).vocab.partner, 2);
    int32_t flag = 0, list = 0;
    ASSERT_EQ(m.GetExtListsInVocabulary(1, 4, &flag, &list), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(list, 42);
    // Unregistering the first set moves the second down; partners still name each other.
    ASSERT_EQ(m.UnregisterSet(0), 0);
    ASSERT_EQ(m.EntryCount(), 2);
    EXPECT_EQ(m.Entry(0).vocab.partner, 1);
    EXPECT_EQ(m.Entry(1).vocab.partner, 0);
    EXPECT_EQ(m.Entry(0).compiled, 1);
    EXPECT_EQ(m.UnregisterSet(0), -67);
}

TEST_F(VocabManagerTest, BodiesThatPointOutsideThemselvesAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> body;
        uint32_t size;
    };
    const std::vector<uint8_t> good = body();
    const std::vector<uint8_t> badArc = body(false, 9);
    std::vector<uint8_t> hugeCount = good;
    hugeCount[16] = 0xFF;  // the annotation count of the record
    hugeCount[17] = 0xFF;
    const Case cases[] = {
        {"cut inside the record", good, 60},
        {"cut inside the id table", good, static_cast<uint32_t>(good.size()) - 2},
        {"arc to a node that does not exist", badArc, static_cast<uint32_t>(badArc.size())},
        {"count beyond the record", hugeCount, static_cast<uint32_t>(hugeCount.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m.RegisterSet(c.body.data(), c.size), -116);
        EXPECT_EQ(m.EntryCount(), 0);
    }
    EXPECT_EQ(m.RegisterSet(nullptr, 0), -71);
}
