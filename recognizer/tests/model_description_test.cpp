// The model description of item 11 and the context builder on a small hand-built model: state trees with
// left and right context questions, a reused tree, two-byte positions, the per-model values and the
// refusals of bad items.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ce/byte_order.h"
#include "engine/model_description.h"

namespace {

// Three phones: 0 the boundary (and word boundary), 1 and 2. Trees: 0 a leaf (model 10); 1 asks whether the
// phone two to the left is 1 or 2 (yes 21, no 20); 2 a leaf (30); 3 asks whether the right neighbour is the
// boundary (yes 41, no 40). Phone 0 has tree 0, phone 1 tree 1 twice, phone 2 trees 2 and 3.
struct Item {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(112, 0);
    uint32_t Append(const std::vector<uint8_t>& table)
    {
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        const auto at = static_cast<uint32_t>(bytes.size());
        bytes.insert(bytes.end(), table.begin(), table.end());
        return at;
    }
    static std::vector<uint8_t> U16(const std::vector<uint16_t>& v)
    {
        std::vector<uint8_t> out;
        for (uint16_t x : v) ce::appendLe16(out, x);
        return out;
    }
    static std::vector<uint8_t> I32(const std::vector<int32_t>& v)
    {
        std::vector<uint8_t> out;
        for (int32_t x : v) ce::appendLe32(out, static_cast<uint32_t>(x));
        return out;
    }
    void Set(uint32_t offset, uint32_t value) { ce::writeLe32(bytes.data() + offset, value); }
};

Item modelItem(uint32_t twoByte = 0, uint32_t contextFlag = 0)
{
    Item m;
    m.Set(4, 3);
    m.Set(8, 6);
    m.Set(36, twoByte);
    m.Set(40, contextFlag);
    m.Set(68, m.Append(Item::U16({0, 1, 2})));
    // Question 0 (phones 1 and 2 answer yes), then question 3 (the boundary answers yes).
    m.Set(88, m.Append({0, 1, 1, 1, 0, 0}));
    m.Set(92, m.Append(Item::I32({-2, 1,  // context sizes: two left, one right
                                  -1, 0,  0, 10,  // node 0: leaf 10
                                  0,  -2, 3, 2,  // node 1: question 0 two to the left
                                  -1, 0,  0, 21,  // node 2
                                  -1, 0,  0, 20,  // node 3
                                  -1, 0,  0, 30,  // node 4
                                  3,  1,  7, 6,  // node 5: question 3 on the right neighbour
                                  -1, 0,  0, 41,  // node 6
                                  -1, 0,  0, 40})));  // node 7
    m.Set(96, m.Append(Item::I32({0, 1, 4, 5})));
    const uint32_t list0 = m.Append(Item::U16({0, 0xFFFF}));
    const uint32_t list1 = m.Append(Item::U16({1, 1, 0xFFFF}));
    const uint32_t list2 = m.Append(Item::U16({2, 3, 0xFFFF}));
    m.Set(100,
          m.Append(
              Item::U16({static_cast<uint16_t>(list0), static_cast<uint16_t>(list1), static_cast<uint16_t>(list2)})));
    std::vector<int32_t> a, b;
    for (int32_t k = 0; k < 42; ++k) {
        a.push_back(k * 10);
        b.push_back(k + 1);
    }
    m.Set(104, m.Append(Item::I32(a)));
    m.Set(108, m.Append(Item::I32(b)));
    return m;
}

std::vector<int32_t> convert(const EseModelDescription& d, std::vector<uint16_t> phones,
                             std::vector<uint16_t> left = {})
{
    std::vector<int32_t> models;
    EXPECT_EQ(eseConvertPhones(d, left.data(), static_cast<int32_t>(left.size()), phones.data(),
                               static_cast<int32_t>(phones.size()), &models),
              0);
    return models;
}

TEST(ModelDescription, ReadsTheItem)
{
    const Item item = modelItem();
    EseModelDescription d;
    ASSERT_EQ(eseReadModelDescription(item.bytes.data(), static_cast<uint32_t>(item.bytes.size()), &d), 0);
    EXPECT_EQ(d.phones, 3);
    EXPECT_EQ(d.statesPerPhone, 2);
    EXPECT_EQ(d.leftContext, 2);
    EXPECT_EQ(d.rightContext, 1);
    EXPECT_TRUE(d.phoneNames.empty());
}

TEST(ModelDescription, TreesAnswerTheirContextQuestions)
{
    for (uint32_t twoByte : {0u, 1u}) {
        SCOPED_TRACE(twoByte);
        const Item item = modelItem(twoByte);
        EseModelDescription d;
        ASSERT_EQ(eseReadModelDescription(item.bytes.data(), static_cast<uint32_t>(item.bytes.size()), &d), 0);
        // Phone 1 reuses its tree for its second state; two to its left is the boundary's area.
        EXPECT_EQ(convert(d, {1}), (std::vector<int32_t>{20, 20}));
        // With a left context the question sees it.
        EXPECT_EQ(convert(d, {1}, {2}), (std::vector<int32_t>{21, 21}));
        EXPECT_EQ(convert(d, {1}, {2, 0}), (std::vector<int32_t>{20, 20}));  // the nearest context counts
        // Phone 2 before 1: its right neighbour is no boundary; last, it is.
        EXPECT_EQ(convert(d, {2, 1}), (std::vector<int32_t>{30, 40, 20, 20}));
        EXPECT_EQ(convert(d, {1, 1, 2}), (std::vector<int32_t>{20, 20, 20, 20, 30, 41}));
        EXPECT_EQ(convert(d, {2, 0, 1}), (std::vector<int32_t>{30, 41, 10, 21, 21}));
    }
    const Item noContext = modelItem(0, 1);
    EseModelDescription d;
    ASSERT_EQ(eseReadModelDescription(noContext.bytes.data(), static_cast<uint32_t>(noContext.bytes.size()), &d), 0);
    EXPECT_EQ(convert(d, {1}, {2}), (std::vector<int32_t>{20, 20}));  // contexts left empty
}

TEST(ModelDescription, PerModelValuesAndRefusals)
{
    Item item = modelItem();
    EseModelDescription d;
    ASSERT_EQ(eseReadModelDescription(item.bytes.data(), static_cast<uint32_t>(item.bytes.size()), &d), 0);
    int32_t a = 0, b = 0;
    ASSERT_TRUE(eseModelValues(d, 21, &a, &b));
    EXPECT_EQ(a, 210);
    EXPECT_EQ(b, 22);
    EXPECT_FALSE(eseModelValues(d, 100000, &a, &b));

    std::vector<int32_t> models;
    const uint16_t bad[] = {3};
    EXPECT_EQ(eseConvertPhones(d, nullptr, 0, bad, 1, &models), -108);
    EXPECT_EQ(eseConvertPhones(d, nullptr, 0, bad, 0, &models), -89);
    std::vector<uint16_t> many(501, 1);
    EXPECT_EQ(eseConvertPhones(d, nullptr, 0, many.data(), 501, &models), -89);
    EXPECT_EQ(eseConvertPhones(d, nullptr, 0, many.data(), 500, &models), 0);
    EXPECT_EQ(models.size(), 1000u);

    // A tree whose node leads back to itself never ends: refused.
    Item cycle = modelItem();
    const uint32_t trees = ce::readLe32(cycle.bytes.data() + 92);
    ce::writeLe32(cycle.bytes.data() + trees + 8 + 16 * 1 + 8, 1);  // node 1's "no" child is node 1
    ASSERT_EQ(eseReadModelDescription(cycle.bytes.data(), static_cast<uint32_t>(cycle.bytes.size()), &d), 0);
    const uint16_t one[] = {1};
    EXPECT_EQ(eseConvertPhones(d, nullptr, 0, one, 1, &models), -78);

    struct Case {
        const char* name;
        uint32_t offset, value;
    };
    const Case cases[] = {
        {"no phones", 4, 0},
        {"too many phones", 4, 257},
        {"table outside the item", 100, 100000},
        {"left context too wide", trees, static_cast<uint32_t>(-9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item broken = modelItem();
        broken.Set(c.offset, c.value);
        EXPECT_EQ(eseReadModelDescription(broken.bytes.data(), static_cast<uint32_t>(broken.bytes.size()), &d), -78);
    }
    EXPECT_EQ(eseReadModelDescription(item.bytes.data(), 111, &d), -78);
}

}  // namespace
