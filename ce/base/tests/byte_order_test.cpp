// Little-endian loads, stores, appends and the size-checked loads.
#include "ce/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace ce_test {
namespace {

// Checks the little-endian helpers against byte sequences written out by hand, so that a load and
// a store wrong in the same way cannot hide each other. The size-checked loads run at offsets up
// to and past the end of a short array, with marker values in the outputs to show whether a
// refusal wrote anything.
TEST(ByteOrder, LoadsTakeTheLowByteFirst)
{
    const std::uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xFF, 0x80};
    EXPECT_EQ(ce::readLe16(bytes), 0x5678u);
    EXPECT_EQ(ce::readLe32(bytes), 0x12345678u);
    // High bits of every byte survive: no sign extension of a char, no lost top byte.
    EXPECT_EQ(ce::readLe16(bytes + 4), 0x80FFu);
    const char signedBytes[] = {'\xFF', '\xFF', '\xFF', '\xFF'};
    EXPECT_EQ(ce::readLe32(signedBytes), 0xFFFFFFFFu);
}

TEST(ByteOrder, StoresAndAppendsRoundTrip)
{
    std::uint8_t at[6] = {};
    ce::writeLe32(at, 0xA1B2C3D4u);
    ce::writeLe16(at + 4, 0xE5F6u);
    const std::vector<std::uint8_t> expected = {0xD4, 0xC3, 0xB2, 0xA1, 0xF6, 0xE5};
    EXPECT_EQ(std::vector<std::uint8_t>(at, at + 6), expected);

    std::vector<std::uint8_t> v;
    ce::appendLe32(v, 0xA1B2C3D4u);
    ce::appendLe16(v, 0xE5F6u);
    EXPECT_EQ(v, expected);
    std::string s;
    // The low byte 0x41, 'A', goes first and 0x01 after it; the same append works on a string as
    // on a byte vector.
    ce::appendLe16(s, 0x0141);
    EXPECT_EQ(s, std::string("A\x01", 2));
    EXPECT_EQ(ce::readLe32(v.data()), 0xA1B2C3D4u);
}

TEST(ByteOrder, CheckedLoadsRefuseFieldsPastTheEnd)
{
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    // In five bytes a 16-bit load fits up to offset 3 and a 32-bit load up to offset 1. The last
    // offset, the maximum less 1, wraps to 0 when 2 is added and to 2 when 4 is, so a bounds check
    // that adds the width to the offset would accept it.
    struct Case {
        std::size_t offset;
        bool ok16, ok32;
    } cases[] = {{0, true, true},   {1, true, true},
                 {2, true, false},  {3, true, false},
                 {4, false, false}, {5, false, false},
                 {6, false, false}, {std::numeric_limits<std::size_t>::max() - 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::uint16_t v16 = 0xBEEF;
        std::uint32_t v32 = 0xDEADBEEF;
        EXPECT_EQ(ce::readLe16At(bytes, sizeof bytes, c.offset, v16), c.ok16);
        EXPECT_EQ(ce::readLe32At(bytes, sizeof bytes, c.offset, v32), c.ok32);
        if (c.ok16) {
            EXPECT_EQ(v16, bytes[c.offset] | bytes[c.offset + 1] << 8);
        } else {
            EXPECT_EQ(v16, 0xBEEF);  // untouched on refusal
        }
        if (!c.ok32) {
            EXPECT_EQ(v32, 0xDEADBEEFu);
        }
    }
    std::uint32_t v = 0;
    ASSERT_TRUE(ce::readLe32At(bytes, sizeof bytes, 1, v));
    EXPECT_EQ(v, 0x05040302u);
}

}  // namespace
}  // namespace ce_test
