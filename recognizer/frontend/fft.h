// Numeric kernels of the front end: the fixed-point real FFT with block floating point, the integer
// square root and the table-driven value compression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Compression table: 51 pairs (threshold, value), thresholds ascending; copied and process-wide. Returns
// false (table unchanged) when fewer than 51 pairs are given.
inline constexpr int32_t kEseCompressPairs = 51;
bool eseSetCompressTable(const int32_t* pairs, int32_t pairCount);
// The value of the pair whose threshold range holds v; below the first threshold the first value, at or
// above the last the last value. 0 before any table was set.
int32_t eseCompressValue(int32_t v);
// floor(sqrt(v)), bit by bit.
uint32_t eseIsqrt(uint32_t v);

// Real FFT of N points over an N/2-point complex radix-2 FFT. Tables A and B hold sin and cos of
// 2 pi t / N in Q15 for t < N/2. All arithmetic is 32-bit on 16-bit values; a stage in which some point
// exceeds 2^14 in magnitude halves its inputs and counts one in the exponent.
class CEseFft {
public:
    // N a power of two from 4; the tables are copied (N/2 entries each). The value-compression table must
    // be set: the stage count is compress(N/2) / compress(2). -10 when N or the tables do not fit.
    int32_t Configure(int32_t n, const std::vector<int32_t>& tableA, const std::vector<int32_t>& tableB);
    void Release();

    int32_t Points() const { return n_; }
    int32_t Stages() const { return stages_; }
    int32_t Exponent() const { return exponent_; }

    uint32_t BitReverse(uint32_t i) const;
    // In place, M = N/2 points; the exponent is kept.
    void Radix2(int32_t* re, int32_t* im);
    // 1 when some of the M points has re^2 + im^2 > 2^28.
    int32_t Overflows(const int32_t* re, const int32_t* im) const;
    // Real FFT of N words; in and out may be the same array. Out word 2k, 2k + 1 = bin k (scaled by
    // 1 / sqrt 2 and by 2^-exponent), word 1 = 0. Returns the exponent.
    int32_t Transform(const int32_t* in, int32_t* out);

private:
    int32_t n_ = 0;
    int32_t m_ = 0;
    int32_t stages_ = 0;
    int32_t exponent_ = 0;
    std::vector<int32_t> tableA_;
    std::vector<int32_t> tableB_;
    std::vector<int32_t> work_;  // the imaginary parts, M + 1 words
};
