// External lists of the vocabulary manager: preparation from the model item, phone-name translation,
// adding and removing baseforms with homonym rows, and the commit that compiles a list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "decoder/decoder.h"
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

namespace {

// Three phones of three states each: 0 the boundary (and word boundary, model 10 x3); 1 with models
// {11 or 12, 13, 13}, 12 when the phone two positions to the left is 2; 2 with models {21 or 22, 23, 24},
// 22 when that phone is 1. Self-loop costs are 0; forward costs 0 except model 24's 500.
reco_test::Item contextModel()
{
    using reco_test::Item;
    Item m;
    m.Set(4, 3);
    m.Set(8, 9);
    m.Set(68, m.Append(Item::U16({0, 1, 2})));
    m.Set(88, m.Append({0, 0, 1, 0, 1, 0}));  // question 0: phone 2; question 3: phone 1
    m.Set(92,
          m.Append(Item::I32(
              {-2, 1,  // two left, one right
               -1, 0,  0, 10,  // node 0
               0,  -2, 2, 3,  // node 1: is the phone two to the left 2?
               -1, 0,  0, 11, -1, 0, 0, 12, -1, 0, 0, 13, 3,  -2, 6, 7,  // node 5: is the phone two to the left 1?
               -1, 0,  0, 21, -1, 0, 0, 22, -1, 0, 0, 23, -1, 0,  0, 24})));
    m.Set(96, m.Append(Item::I32({0, 1, 4, 5, 8, 9})));
    const uint32_t list0 = m.Append(Item::U16({0, 0, 0, 0xFFFF}));
    const uint32_t list1 = m.Append(Item::U16({1, 2, 2, 0xFFFF}));
    const uint32_t list2 = m.Append(Item::U16({3, 4, 5, 0xFFFF}));
    m.Set(100,
          m.Append(
              Item::U16({static_cast<uint16_t>(list0), static_cast<uint16_t>(list1), static_cast<uint16_t>(list2)})));
    std::vector<int32_t> forward(32, 0);
    forward[24] = 500;
    m.Set(104, m.Append(Item::I32(std::vector<int32_t>(32, 0))));
    m.Set(108, m.Append(Item::I32(forward)));
    return m;
}

// A set of one vocabulary (id 3) whose path runs start (label 40) -> null node 3 -> list 7 (entry slot 0,
// item phone 2 before the list) -> exit slot 1 (item phones 2 and 1 after the list) -> node 2, a word end
// of six entry states (label 30) and a tail of three (label 31) -> final node (label 40). With
// `finalExitToo` an exit slot straight to the final node (item phone 1) comes before the one into node 2.
std::vector<uint8_t> middleExitSetBody(bool finalExitToo = false)
{
    std::vector<uint8_t> r;
    put(r, {4, -1, -1, -1, -1});  // annotations
    put(r, {4, 0, 0, 1, 0, 1, 1, 2, 1, 2, 8, 11, 2, 11, 11, 11, 3});  // nodes
    put(r, {11, 40, 0, 0, 40, 0, 0});  // states
    for (int i = 0; i < 6; ++i) put(r, {30, 0, 0});
    for (int i = 0; i < 3; ++i) put(r, {31, 0, 0});
    put(r, {4, 1, 0, 0, 0, 1, 1, 1, 2});  // ranges
    put(r, {3});  // arcs: start to the null node, node 2 to the final node, the null node into slot 0
    for (const auto& [target, cost] : std::vector<std::pair<int16_t, int32_t>>{{3, 0}, {1, 0}, {-2, 0}}) {
        ce::appendLe16(r, static_cast<uint16_t>(target));
        ce::appendLe16(r, 0);
        put(r, {cost});
    }
    put(r, {4});
    r.insert(r.end(), {0, 0, 4, 0});  // node 2 ends a word
    put(r, {0, 0, 1});  // no baseforms, no homonym groups, the external-list section
    if (finalExitToo) {
        put(r, {3, 0, 0, kList, 0, kList, 0, kList, 1, kList, 0, kList, 2});  // slots: entry, exits to 1 and 2
        put(r, {3, 0x0002, 0x0001, 0x0102});  // items
    } else {
        put(r, {2, 0, 0, kList, 0, kList, 0, kList, 2});  // slots: entry 0, exit into node 2
        put(r, {2, 0x0002, 0x0102});  // items
    }
    std::vector<uint8_t> body;
    put(body, {static_cast<int32_t>(12 + 4 + r.size()), 1, 0, static_cast<int32_t>(r.size())});
    body.insert(body.end(), r.begin(), r.end());
    const std::string name("names\0\0\0", 8);
    put(body, {1, 3, 1, 0, 6});
    body.insert(body.end(), name.begin(), name.end());
    put(body, {1, 0, 4, -1, -1, -1, -1, 0});
    return body;
}

// Filler of the decoder: one phone per label pair, free transitions.
std::vector<uint8_t> fillerItem(int32_t labels)
{
    std::vector<uint8_t> out;
    std::vector<int32_t> w(28, 0);
    w[2] = 3 * labels;
    w[18] = 4 * 28;
    std::vector<int32_t> map;
    for (int32_t k = 0; k < labels; k += 2) map.push_back((3 * k) | (3 * (k + 1)) << 16);
    w[26] = w[18] + 4 * static_cast<int32_t>(map.size());
    w[27] = w[26] + 4 * 3 * labels;
    for (int32_t v : w) put(out, {v});
    for (int32_t v : map) put(out, {v});
    for (int32_t i = 0; i < 6 * labels; ++i) put(out, {0});
    return out;
}

// Decoder: rank 1 costs nothing, every other rank and an unlisted label 100000; rejection off.
std::vector<uint8_t> decoderItem(int32_t labels)
{
    std::vector<uint8_t> out;
    put(out, {0, 1000000, 0, 0, 0, 120, 2, 4, 3, labels, 44});
    std::vector<int32_t> costs(501, 100000);
    costs[0] = costs[1] = 0;
    for (int32_t v : costs) put(out, {v});
    return out;
}

// Recognition through the list and exit slot into node 2 of middleExitSetBody: start, word 0 entered at its
// triple, the slot at its triple, node 2 at its tail, final. A frame's label is charged to the state a path
// is in or leaves; the list copy is searched from the frame after the path first reaches it, so the start
// takes three frames.
void recognizeThroughTheMiddleNode(const CEseVocabManager& m, int32_t set)
{
    constexpr int32_t kLabelsInModel = 64;
    const std::vector<uint8_t> filler = fillerItem(kLabelsInModel), config = decoderItem(kLabelsInModel);
    CEseDecoder decoder{1};
    ASSERT_EQ(decoder.ConfigurePart(11, filler.data(), static_cast<uint32_t>(filler.size())), 0);
    ASSERT_EQ(decoder.Configure(config.data(), static_cast<uint32_t>(config.size())), 0);
    for (int32_t i = 0; i < m.EntryCount(); ++i) ASSERT_EQ(decoder.AddVocabSlot(m.Entry(i).vocab), i);
    ASSERT_EQ(decoder.InstallVocab(set, 3), 0);
    ASSERT_EQ(decoder.EnableVocab(set, 3), 0);
    for (const int32_t label : {40, 40, 40, 12, 13, 13, 13, 13, 22, 23, 24, 11, 13, 13, 31, 31, 31, 40, 40}) {
        const int16_t ids[3] = {static_cast<int16_t>(label), 60, 61};
        ASSERT_EQ(decoder.Search(ids, 1), 1);
    }
    // Two entries at 10000 and the slot's forward cost twice (inside it and on its arc into node 2).
    EXPECT_EQ(decoder.CurrentBest(), 21000u);
    int32_t resultSet = 0, vocab = 0, count = 0;
    const uint32_t* words = nullptr;
    ASSERT_EQ(decoder.GetResult(&resultSet, &vocab, &count, &words), 2);
    EXPECT_EQ(resultSet, set);
    EXPECT_EQ(std::vector<uint32_t>(words, words + count),
              (std::vector<uint32_t>{20002 | uint32_t{kList} << 16, 2 | uint32_t{3} << 16}));
    decoder.EndSearch(true);
}
}  // namespace

TEST_F(VocabListsTest, ExitSlotIntoAMiddleNodeTakesItsItemsStatesAndIsRecognizedEndToEnd)
{
    const reco_test::Item item = contextModel();
    record = recordOf(item.bytes);
    body = middleExitSetBody();
    const int32_t set = m.RegisterSet(body.data(), static_cast<uint32_t>(body.size()));
    ASSERT_GE(set, 0);
    ASSERT_EQ(m.InitializeAddBaseform(record.data()), 0);
    ASSERT_EQ(Add(set, {1}), 0);
    ASSERT_EQ(Add(set, {2, 1}), 1);
    ASSERT_EQ(m.Commit(), 0);
    const EseVocabEntry& e = m.Entry(m.FindEntry(set, kList));
    const EseCompiledVocab& v = e.vocab;
    ASSERT_EQ(v.nodes.size(), 6u);  // sentinels, two words, the exit slot, the entry slot
    const auto labelsOf = [&](int32_t node) {
        std::vector<int32_t> out;
        for (int32_t s = v.nodes[static_cast<size_t>(node)].first; s < v.nodes[static_cast<size_t>(node)].end; ++s)
            out.push_back(v.states[static_cast<size_t>(s)].label);
        return out;
    };
    // Words: their triple of the entry context (phone 2 before the list) after the six entry states.
    EXPECT_EQ(labelsOf(2), (std::vector<int32_t>{10, 10, 10, 11, 13, 13, 12, 13, 13}));
    EXPECT_EQ(labelsOf(3), (std::vector<int32_t>{10, 10, 10, 21, 23, 24, 21, 23, 24, 11, 13, 13}));
    // The exit slot: its item after the boundary, one triple for the words' last phone 1, then the rest.
    EXPECT_EQ(labelsOf(4), (std::vector<int32_t>{10, 10, 10, 21, 23, 24, 22, 23, 24, 11, 13, 13}));
    EXPECT_EQ(v.nodes[4].tail - v.nodes[4].first, 9);
    EXPECT_EQ(v.states[static_cast<size_t>(v.nodes[4].first + 5)].forwardCost, 500);
    const auto arcsOf = [&](int32_t node) {
        std::vector<std::vector<int32_t>> out;
        const EseArcRange& range = v.ranges[static_cast<size_t>(v.nodes[static_cast<size_t>(node)].range)];
        for (int32_t a = 0; a < range.count; ++a) {
            const EseVocabArc& arc = v.arcs[static_cast<size_t>(range.first + a)];
            out.push_back({arc.target, arc.offset, arc.cost});
        }
        return out;
    };
    const std::vector<std::vector<int32_t>> intoSlot{{4, 0, 10000}, {4, 6, 10000}};
    EXPECT_EQ(arcsOf(2), intoSlot);
    EXPECT_EQ(arcsOf(3), intoSlot);
    // Into node 2 past its six entry states, at the forward cost of the slot's sixth model.
    EXPECT_EQ(arcsOf(4), (std::vector<std::vector<int32_t>>{{-3, 6, 500}}));
    EXPECT_EQ(arcsOf(5),
              (std::vector<std::vector<int32_t>>{{2, 0, 10000}, {2, 6, 10000}, {3, 0, 10000}, {3, 6, 10000}}));
    EXPECT_EQ(v.external->entryNodes, (std::vector<int32_t>{5, 2}));
    // The sentinels: no arcs of their own, none leads to them; every null node has a score slot of its own
    // after the states.
    EXPECT_EQ(v.nodes[0].range, -1);
    EXPECT_EQ(v.nodes[1].range, -1);
    for (const EseVocabArc& arc : v.arcs) EXPECT_TRUE(arc.target >= 2 || arc.target < -1);
    const auto states = static_cast<int32_t>(v.states.size());
    EXPECT_EQ(v.nodes[0].first, states);
    EXPECT_EQ(v.nodes[1].first, states + 1);
    EXPECT_EQ(v.nodes[5].first, states + 2);

    recognizeThroughTheMiddleNode(m, set);
    EXPECT_EQ(m.UnregisterSet(set), 0);
}

// A null exit slot (to the final node) numbered before one with states: the search still runs the states of
// the later node.
TEST_F(VocabListsTest, ExitSlotsOfBothKindsAreSearchedInAnyOrder)
{
    record = recordOf(contextModel().bytes);
    body = middleExitSetBody(true);
    const int32_t set = m.RegisterSet(body.data(), static_cast<uint32_t>(body.size()));
    ASSERT_GE(set, 0);
    ASSERT_EQ(m.InitializeAddBaseform(record.data()), 0);
    ASSERT_EQ(Add(set, {1}), 0);
    ASSERT_EQ(Add(set, {2, 1}), 1);
    ASSERT_EQ(m.Commit(), 0);
    const EseCompiledVocab& v = m.Entry(m.FindEntry(set, kList)).vocab;
    ASSERT_EQ(v.nodes.size(), 7u);
    EXPECT_EQ(v.nodes[4].first, v.nodes[4].end);  // the exit slot to the final node
    EXPECT_LT(v.nodes[5].first, v.nodes[5].end);  // the exit slot into node 2
    EXPECT_EQ(v.external->entryNodes, (std::vector<int32_t>{6, 1, 2}));
    recognizeThroughTheMiddleNode(m, set);
    EXPECT_EQ(m.UnregisterSet(set), 0);
}
