// Little-endian loads, stores and appends.
#include "ce/byte_order.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ce_test {
namespace {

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
    ce::appendLe16(s, 0x0141);
    EXPECT_EQ(s, std::string("A\x01", 2));
    EXPECT_EQ(ce::readLe32(v.data()), 0xA1B2C3D4u);
}

}  // namespace
}  // namespace ce_test
