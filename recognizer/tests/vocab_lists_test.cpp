// External lists of the vocabulary manager: preparation from the model item, phone-name translation,
// adding and removing baseforms with homonym rows, and the commit that compiles a list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/vocab_manager.h"
#include "support/model_item.h"
#include "tone_model.h"

namespace {

void put(std::vector<uint8_t>& out, std::initializer_list<int32_t> words)
{
    for (int32_t v : words) {
        for (int s = 0; s < 32; s += 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> s));
    }
}

std::vector<uint8_t> recordOf(const std::vector<uint8_t>& item);

// An inline configuration record whose recognition section holds a model item of five phones named
// "sil" "a" "b" "c" "d", three states each.
std::vector<uint8_t> modelRecord()
{
    std::vector<uint8_t> item(112, 0);
    const auto set = [&](size_t at, int32_t v) { std::memcpy(item.data() + at, &v, 4); };
    set(4, 5);
    set(8, 15);
    const std::string names("sil\0a\0b\0c\0d\0\0\0\0", 16);
    set(64, 112);
    item.insert(item.end(), names.begin(), names.end());
    set(80, 128);
    for (uint16_t offset : {0, 4, 6, 8, 10}) {
        item.push_back(static_cast<uint8_t>(offset));
        item.push_back(0);
    }
    item.resize((item.size() + 3) & ~size_t{3});
    return recordOf(item);
}

// A configuration record whose recognition section holds this model item.
std::vector<uint8_t> recordOf(const std::vector<uint8_t>& item)
{
    std::vector<uint8_t> section;
    put(section, {11, static_cast<int32_t>(12 + item.size()), 3});
    section.insert(section.end(), item.begin(), item.end());
    std::vector<uint8_t> record;
    put(record, {0xF0AD, static_cast<int32_t>(16 + section.size()), 3, static_cast<int32_t>(8 + section.size())});
    record.insert(record.end(), section.begin(), section.end());
    return record;
}

constexpr int32_t kList = 7;  // the tone model's external list (vocabulary 3 "names")

class VocabListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        body = tonemodel::externalListSetBody();
        record = modelRecord();
    }
    void TearDown() override { CEseVocabManager::Destroy(); }
    // Registers the list body, with homonyms tracked or not, and prepares the baseforms.
    int32_t Register(bool homonyms)
    {
        body[8] = homonyms ? 1 : 0;
        const int32_t set = m.RegisterSet(body.data(), static_cast<uint32_t>(body.size()));
        EXPECT_EQ(m.InitializeAddBaseform(record.data()), 0);
        return set;
    }
    int32_t Add(int32_t set, std::vector<int16_t> phones, int32_t* id = nullptr)
    {
        phones.push_back(-1);
        int32_t out = 0;
        const int32_t rc = m.AddBaseform(set, kList, phones.data(), &out);
        if (id != nullptr) *id = out;
        return rc;
    }
    std::vector<int32_t> Ids(int32_t set) const
    {
        std::vector<int32_t> ids;
        for (const EseBaseform& b : m.FindList(set, kList)->chain) ids.push_back(b.id);
        return ids;
    }
    // The live homonym ids of the list word at chain position `position` (compiled first).
    std::vector<int32_t> Homonyms(int32_t set, int32_t position)
    {
        EXPECT_EQ(m.Commit(), 0);
        const uint32_t word = static_cast<uint32_t>(20002 + position) | uint32_t{kList} << 16;
        int32_t values[8] = {}, count = 8;
        const int32_t rc = m.GetHomonymAnnotations(set, word, values, &count);
        if (rc == -112) return {};
        EXPECT_EQ(rc, 0);
        return std::vector<int32_t>(values, values + count);
    }

    std::vector<uint8_t> body;
    std::vector<uint8_t> record;
    CEseVocabManager& m = *CEseVocabManager::Get();
};

}  // namespace

TEST_F(VocabListsTest, NothingWorksUntilPrepared)
{
    const int32_t set = m.RegisterSet(body.data(), static_cast<uint32_t>(body.size()));
    ASSERT_GE(set, 0);
    const int16_t phones[] = {1, -1};
    int32_t id = 5, count = 0;
    uint16_t indexes[4];
    EXPECT_EQ(m.AddBaseform(set, kList, phones, &id), -93);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(m.Commit(), -93);
    EXPECT_EQ(m.TrStrToIndxs("a", &count, indexes), -93);
    EXPECT_EQ(m.InitializeAddBaseform(nullptr), -71);
    std::vector<uint8_t> empty;
    put(empty, {0xF0AD, 16, 3, 8});
    EXPECT_EQ(m.InitializeAddBaseform(empty.data()), -78);
    // Phones are kept one byte each: a model of more than 256 phones is refused rather than folded.
    std::vector<uint8_t> wide = record;
    wide[16 + 12 + 4] = 0x2C;
    wide[16 + 12 + 5] = 0x01;
    EXPECT_EQ(m.InitializeAddBaseform(wide.data()), -78);
    EXPECT_EQ(m.AddBaseform(set, kList, phones, &id), -93);
    EXPECT_EQ(m.InitializeAddBaseform(record.data()), 0);
    EXPECT_EQ(m.AddBaseform(set, kList, phones, &id), 0);
}

TEST_F(VocabListsTest, PhoneTextIsTranslatedByName)
{
    Register(true);
    int32_t count = 0;
    uint16_t indexes[8] = {};
    ASSERT_EQ(m.TrStrToIndxs("  a \t\tc  sil", &count, indexes), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::vector<uint16_t>(indexes, indexes + 4), (std::vector<uint16_t>{1, 3, 0, 0xFFFF}));
    EXPECT_EQ(m.TrStrToIndxs("a e", &count, indexes), -108);
    EXPECT_EQ(m.TrStrToIndxs("A", &count, indexes), -108);  // case matters
    EXPECT_EQ(m.TrStrToIndxs(" \t", &count, indexes), -108);
    EXPECT_EQ(m.TrStrToIndxs(nullptr, &count, indexes), -71);
    EXPECT_EQ(m.TrStrToIndxs("a", nullptr, nullptr), -71);
}

TEST_F(VocabListsTest, BadBaseformsAreRefusedAndChangeNothing)
{
    const int32_t set = Register(true);
    ASSERT_EQ(Add(set, {1, 2}), 0);
    struct Case {
        const char* name;
        int32_t set;
        int32_t list;
        std::vector<int16_t> phones;
        int32_t rc;
    };
    const Case cases[] = {
        {"no phones", set, kList, {}, -89},
        {"501 phones", set, kList, std::vector<int16_t>(501, 1), -89},
        {"phone index equal to the number of phones", set, kList, {1, 5}, -108},
        {"unknown set", set + 1, kList, {3}, -67},
        {"unknown list", set, kList + 1, {3}, -68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int16_t> phones = c.phones;
        phones.push_back(-1);
        int32_t id = 9;
        EXPECT_EQ(m.AddBaseform(c.set, c.list, phones.data(), &id), c.rc);
        EXPECT_EQ(id, -1);
        EXPECT_EQ(Ids(set), (std::vector<int32_t>{0}));
    }
    EXPECT_EQ(m.AddBaseform(set, kList, nullptr, nullptr), -71);
    // 500 phones is the longest baseform.
    EXPECT_EQ(Add(set, std::vector<int16_t>(500, 4)), 1);
    EXPECT_EQ(m.RemoveBaseform(set, kList, 7), -104);
    EXPECT_EQ(m.RemoveBaseform(set, kList + 1, 0), -68);
    EXPECT_EQ(m.RemoveBaseform(set + 1, kList, 0), -67);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 1}));
}

TEST_F(VocabListsTest, WithoutHomonymsTheSamePhonesMakeASecondWordAndIdsAreReused)
{
    const int32_t set = Register(false);
    EXPECT_EQ(Add(set, {1, 2}), 0);
    EXPECT_EQ(Add(set, {1, 2}), 1);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(m.RemoveBaseform(set, kList, 0), 0);
    EXPECT_EQ(m.RemoveBaseform(set, kList, 0), -104);  // only what is there is removed
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{1}));
    EXPECT_EQ(Add(set, {3}), 0);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{1, 0}));
}

TEST_F(VocabListsTest, DuplicateIsConfirmedAsAHomonym)
{
    const int32_t set = Register(true);
    int32_t id = -1;
    ASSERT_EQ(Add(set, {1, 2}, &id), 0);
    EXPECT_EQ(Add(set, {1, 2}, &id), -114);
    EXPECT_EQ(id, 0);  // the existing word
    EXPECT_EQ(Add(set, {1, 2}, &id), 1);  // offered again: a second word said the same way
    EXPECT_EQ(id, 1);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0}));
    EXPECT_EQ(Homonyms(set, 0), (std::vector<int32_t>{0, 1}));
    // A third word with those phones joins the group with one row.
    EXPECT_EQ(Add(set, {1, 2}), -114);
    EXPECT_EQ(Add(set, {1, 2}), 2);
    EXPECT_EQ(Homonyms(set, 0), (std::vector<int32_t>{0, 1, 2}));
    // Anything else in between drops the pending duplicate.
    EXPECT_EQ(Add(set, {1, 2}), -114);
    EXPECT_EQ(Add(set, {3}), 3);
    EXPECT_EQ(Add(set, {1, 2}), -114);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 3}));
    uint32_t pair = 20002 | uint32_t{kList} << 16;
    int32_t counts[1] = {};
    ASSERT_EQ(m.GetHomonyms(set, &pair, 1, counts), 0);
    EXPECT_EQ(counts[0], 3);
}

TEST_F(VocabListsTest, RemovingHomonymsKeepsTheWordUntilTheLastGoes)
{
    const int32_t set = Register(true);
    ASSERT_EQ(Add(set, {4}), 0);
    ASSERT_EQ(Add(set, {1, 2}), 1);
    ASSERT_EQ(Add(set, {1, 2}), -114);
    ASSERT_EQ(Add(set, {1, 2}), 2);
    ASSERT_EQ(Add(set, {1, 2}), -114);
    ASSERT_EQ(Add(set, {1, 2}), 3);
    // Removing the word's own id: it stays under another of its ids.
    EXPECT_EQ(m.RemoveBaseform(set, kList, 1), 0);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(Homonyms(set, 1), (std::vector<int32_t>{2, 3}));
    // Removing a homonym that is no word's own id leaves a single row: no group any more.
    EXPECT_EQ(m.RemoveBaseform(set, kList, 3), 0);
    EXPECT_EQ(Homonyms(set, 1), std::vector<int32_t>{});
    EXPECT_EQ(m.RemoveBaseform(set, kList, 3), -104);
    // The freed ids are reused, and rows behind a removed word move up with it.
    EXPECT_EQ(Add(set, {1, 2}), -114);
    EXPECT_EQ(Add(set, {1, 2}), 1);
    EXPECT_EQ(m.RemoveBaseform(set, kList, 0), 0);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{2}));
    EXPECT_EQ(Homonyms(set, 0), (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(m.RemoveBaseform(set, kList, 2), 0);
    EXPECT_EQ(Ids(set), (std::vector<int32_t>{1}));
    EXPECT_EQ(Homonyms(set, 0), std::vector<int32_t>{});
    EXPECT_EQ(m.RemoveBaseform(set, kList, 1), 0);
    EXPECT_TRUE(Ids(set).empty());
    EXPECT_EQ(m.RemoveBaseform(set, kList, 1), -104);
}

TEST_F(VocabListsTest, CommitCompilesTheListWordsBetweenItsSlots)
{
    const int32_t set = Register(true);
    EXPECT_EQ(m.GetNumOfExtListInRegisteredSet(set), 1);
    int32_t ids[2] = {};
    EXPECT_EQ(m.GetExtListInRegisteredSet(set, ids), 1);
    EXPECT_EQ(ids[0], kList);
    ASSERT_EQ(Add(set, {1}), 0);
    ASSERT_EQ(Add(set, {2, 3}), 1);
    ASSERT_EQ(m.Commit(), 0);
    const int32_t index = m.FindEntry(set, kList);
    ASSERT_GE(index, 0);
    const EseVocabEntry& e = m.Entry(index);
    // Sentinels, two words, one exit slot, one entry slot.
    ASSERT_EQ(e.vocab.nodes.size(), 6u);
    EXPECT_EQ(e.vocab.states.size(), 9u);  // three states per phone
    EXPECT_EQ(e.annotations, (std::vector<int32_t>{-1, -1, 0, 1, -1, -1}));
    // The base network enters at the entry-slot node; the exit slot leads back to the base's final node.
    EXPECT_EQ(e.vocab.external->entryNodes, (std::vector<int32_t>{5, 1}));
    int16_t phones[4] = {};
    int32_t count = 0;
    ASSERT_EQ(m.GetBaseform(set, 20003 | uint32_t{kList} << 16, &count, phones), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int16_t>(phones, phones + 3), (std::vector<int16_t>{2, 3, -1}));
    // An emptied list compiles to nothing.
    ASSERT_EQ(m.RemoveBaseform(set, kList, 0), 0);
    ASSERT_EQ(m.RemoveBaseform(set, kList, 1), 0);
    ASSERT_EQ(m.Commit(), 0);
    EXPECT_TRUE(m.Entry(index).vocab.nodes.empty());
    EXPECT_EQ(m.UnregisterSet(set), 0);
    EXPECT_EQ(m.GetNumOfExtListInRegisteredSet(set), -67);
}

TEST_F(VocabListsTest, ListsSurviveTheUnregistrationOfAnEarlierSet)
{
    const std::vector<uint8_t> first = tonemodel::vocabularySetBody();
    const int32_t earlier = m.RegisterSet(first.data(), static_cast<uint32_t>(first.size()));
    ASSERT_GE(earlier, 0);
    const int32_t set = Register(true);
    ASSERT_EQ(Add(set, {1}), 0);
    EXPECT_EQ(m.GetNumOfExtListInRegisteredSet(earlier), 0);
    ASSERT_EQ(m.UnregisterSet(earlier), 0);
    ASSERT_EQ(m.Commit(), 0);
    const int32_t base = m.FindEntry(set, 3), compiled = m.FindEntry(set, kList);
    ASSERT_EQ(base, 0);
    ASSERT_EQ(compiled, 1);
    EXPECT_EQ(m.Entry(compiled).vocab.partner, base);
    EXPECT_EQ(m.Entry(base).vocab.partner, compiled);
    EXPECT_EQ(m.Entry(compiled).annotations, (std::vector<int32_t>{-1, -1, 0, -1, -1}));
    // A second registration of the list body gets lists of its own.
    std::vector<uint8_t> copy = body;
    const int32_t other = m.RegisterSet(copy.data(), static_cast<uint32_t>(copy.size()));
    ASSERT_GE(other, 0);
    EXPECT_TRUE(m.FindList(other, kList)->chain.empty());
    EXPECT_EQ(m.FindList(set, kList)->chain.size(), 1u);
}

TEST_F(VocabListsTest, WithStateTreesListWordsTakeTheirModelsInContext)
{
    // The hand-built model of three phones (0 the boundary, model 10); every word is converted after the
    // boundary phone. A word of six or more models gets six entry states, then one triple per entry context,
    // then the rest; each state carries its model's two per-model values.
    const reco_test::Item item = reco_test::modelItem();
    record = recordOf(item.bytes);
    const int32_t set = Register(false);
    ASSERT_EQ(Add(set, {1}), 0);
    ASSERT_EQ(Add(set, {2, 1}), 1);
    ASSERT_EQ(Add(set, {1, 2, 1, 2}), 2);
    EXPECT_EQ(Add(set, {3}), -108);  // the model has three phones
    ASSERT_EQ(m.Commit(), 0);
    const EseVocabEntry& e = m.Entry(m.FindEntry(set, kList));
    // Sentinels, three words, one exit slot, one entry slot.
    ASSERT_EQ(e.vocab.nodes.size(), 7u);
    std::vector<int32_t> labels, self, forward;
    for (const EseVocabState& st : e.vocab.states) {
        labels.push_back(st.label);
        self.push_back(st.selfCost);
        forward.push_back(st.forwardCost);
    }
    // The entry slot's item is the silence phone: the first phone after it is model 20, the triple
    // {20, 20, 30} after the six entry states of the long word.
    EXPECT_EQ(labels,
              (std::vector<int32_t>{10, 20, 20, 10, 30, 40, 20, 20, 10, 20, 20, 30, 40, 21, 20, 20, 30, 21, 30, 41}));
    EXPECT_EQ(self[1], 200);
    EXPECT_EQ(forward[4], 31);
    const EseVocabNode& shortWord = e.vocab.nodes[3];
    EXPECT_EQ(shortWord.first, 3);
    EXPECT_EQ(shortWord.tail, 3);
    EXPECT_EQ(shortWord.end, 8);
    const EseVocabNode& longWord = e.vocab.nodes[4];
    EXPECT_EQ(longWord.first, 8);
    EXPECT_EQ(longWord.tail, 8 + 9);
    EXPECT_EQ(longWord.end, 20);
    // The entry slot enters every word at its first state and the long word also at its triple.
    const EseArcRange& range = e.vocab.ranges[static_cast<size_t>(e.vocab.nodes[6].range)];
    std::vector<std::vector<int32_t>> arcs;
    for (int32_t a = 0; a < range.count; ++a) {
        const EseVocabArc& arc = e.vocab.arcs[static_cast<size_t>(range.first + a)];
        arcs.push_back({arc.target, arc.offset, arc.cost});
    }
    EXPECT_EQ(arcs, (std::vector<std::vector<int32_t>>{{2, 0, 10000}, {3, 0, 10000}, {4, 0, 10000}, {4, 6, 10000}}));
    // Words lead to the exit slot, which leads to the base's final node past its entry states or at its start.
    const EseArcRange& exit = e.vocab.ranges[static_cast<size_t>(e.vocab.nodes[5].range)];
    ASSERT_EQ(exit.count, 2);
    EXPECT_EQ(e.vocab.arcs[static_cast<size_t>(exit.first)].target, -3);
    EXPECT_EQ(e.vocab.arcs[static_cast<size_t>(exit.first)].offset, 6);
    EXPECT_EQ(e.vocab.arcs[static_cast<size_t>(exit.first) + 1].offset, 0);
    EXPECT_EQ(e.vocab.arcs[static_cast<size_t>(exit.first) + 1].cost, 10000);
    EXPECT_EQ(e.vocab.external->entryNodes, (std::vector<int32_t>{6, 1}));
    EXPECT_EQ(m.UnregisterSet(set), 0);
}
