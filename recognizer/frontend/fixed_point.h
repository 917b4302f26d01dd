// Fixed-point helpers of the front end: 32-bit arithmetic that wraps instead of overflowing, Q15 rounding
// and 16-bit truncation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ese {

// Two's-complement 32-bit results: the model arithmetic relies on wrap-around, which signed overflow
// does not give.
inline int32_t wrapAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A Q15 product (or any value in Q15) back to an integer: add 16383, then shift right by 15 (arithmetic).
inline int32_t roundQ15(int32_t v) { return wrapAdd(v, 16383) >> 15; }

// The low 16 bits as a signed value.
inline int32_t trunc16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }

}  // namespace ese
