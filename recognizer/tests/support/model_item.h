// A small hand-built model item (configuration item 11) with state trees, for the model-description and
// list-compilation tests.
#pragma once

#include <cstdint>
#include <vector>

#include "ce/byte_order.h"

namespace reco_test {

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

inline Item modelItem(uint32_t twoByte = 0, uint32_t contextFlag = 0)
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

}  // namespace reco_test
