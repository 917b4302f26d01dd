// The small postfix numbers of date-expression fields.
#pragma once

#include <cstdint>
#include <string_view>

namespace osu {

// Digit runs push a value (at most kDateStackDepth), ':' separates two runs, '+' adds the top two (one value
// stays), '-' subtracts the top from the one below (one value is negated), '*' multiplies and '/' divides
// (integer division) the top two. True with the single value left (0 when more are left); false for an
// empty field, any other character, an operator without its values, a full stack, a division by zero or a
// value beyond 32 bits.
bool dateFieldNumber(std::u16string_view field, std::int32_t& value);

inline constexpr int kDateStackDepth = 10;

}  // namespace osu
