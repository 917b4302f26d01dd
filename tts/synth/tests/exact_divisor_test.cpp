// Division by a reciprocal against the hardware division, over the divisors and dividends the track
// interpolation meets and up to the bound the quotient holds for.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "exact_divisor.h"

namespace {

using tts::synth::exactQuotient;
using tts::synth::exactReciprocal;

// Dividends of divisor d: 0, the edges of the first and last quotients and of the quotients around the
// middle, the largest one whose product with d stays below 2^63, and seeded random ones below it.
std::vector<std::uint64_t> dividendsOf(std::uint64_t d, std::uint64_t limit, std::mt19937_64& random)
{
    std::vector<std::uint64_t> ns = {0, 1, d - 1, d, d + 1, limit};
    for (std::uint64_t q : {limit / d, limit / d / 2, std::uint64_t{65535}}) {
        for (std::uint64_t r : {std::uint64_t{0}, std::uint64_t{1}, d - 1}) {
            const std::uint64_t n = q * d + r;
            if (n <= limit) ns.push_back(n);
            if (q * d >= 1 && q * d - 1 <= limit) ns.push_back(q * d - 1);
        }
    }
    for (int i = 0; i < 16; ++i) ns.push_back(random() % (limit + 1));
    return ns;
}

TEST(ExactDivisor, EveryQuotientIsTheDividedOne)
{
    std::vector<std::uint64_t> ds;
    for (std::uint64_t d = 1; d <= 4096; ++d) ds.push_back(d);
    for (int bit = 12; bit < 32; ++bit) {
        for (std::int64_t delta = -3; delta <= 3; ++delta) {
            const std::uint64_t d = (std::uint64_t{1} << bit) + static_cast<std::uint64_t>(delta);
            if (d < (std::uint64_t{1} << 31)) ds.push_back(d);
        }
    }
    std::mt19937_64 random(20261228);
    for (int i = 0; i < 2000; ++i) ds.push_back(1 + random() % ((std::uint64_t{1} << 31) - 1));
    for (std::uint64_t d : ds) {
        const std::uint64_t m = exactReciprocal(d);
        // The whole range the quotient is exact for: n * d < 2^63.
        const std::uint64_t limit = ((std::uint64_t{1} << 63) - 1) / d;
        for (std::uint64_t n : dividendsOf(d, limit, random)) {
            ASSERT_EQ(exactQuotient(n, m), n / d) << n << " / " << d;
        }
    }
}

// The interpolation's own range: segments of up to 2^23 ms and every elapsed time of a short segment, with
// a 16-bit value span.
TEST(ExactDivisor, InterpolationDividendsOfShortSegments)
{
    for (std::uint64_t dt = 1; dt <= 200; ++dt) {
        const std::uint64_t m = exactReciprocal(dt);
        for (std::uint64_t elapsed = 0; elapsed <= dt; ++elapsed) {
            for (std::uint64_t dv : {1u, 2u, 3u, 7u, 100u, 255u, 32767u, 32768u, 65535u}) {
                ASSERT_EQ(exactQuotient(elapsed * dv, m), elapsed * dv / dt) << elapsed << " * " << dv << " / " << dt;
            }
        }
    }
}

}  // namespace
