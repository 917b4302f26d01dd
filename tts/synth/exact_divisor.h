// Exact division by a divisor that stays fixed over many dividends: a multiply-high by its reciprocal,
// rounded up, in place of a hardware division for each dividend.
#pragma once

#include <cstdint>

namespace tts::synth {

// ceil(2^63 / d) for a divisor d >= 1 (2^63 for d = 1).
inline std::uint64_t exactReciprocal(std::uint64_t d) { return (~std::uint64_t{0} >> 1) / d + 1; }

// floor(n / d) from m = exactReciprocal(d), for every n with n * d < 2^63.
// Why: m = (2^63 + e) / d with 0 <= e < d, so n * m / 2^63 = n / d + n * e / (d * 2^63). Writing n = q d + r
// (r <= d - 1), the fraction beyond q is (r + n e / 2^63) / d, and n e < n d < 2^63 keeps it below 1.
inline std::uint64_t exactQuotient(std::uint64_t n, std::uint64_t m)
{
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(n) * m) >> 63);
}

}  // namespace tts::synth
