// The model description of item 11 and the context builder on a small hand-built model: state trees with
// left and right context questions, a reused tree, two-byte positions, the per-model values and the
// refusals of bad items.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ce/byte_order.h"
#include "engine/model_description.h"
#include "support/model_item.h"

using reco_test::Item;
using reco_test::modelItem;

namespace {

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
