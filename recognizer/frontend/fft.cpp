// Fixed-point FFT, integer square root and value compression.
#include "frontend/fft.h"

#include <new>
#include <utility>

#include "engine/ese_codes.h"
#include "frontend/fixed_point.h"

using ese::roundQ15;
using ese::trunc16;
using ese::wrapAdd;
using ese::wrapMul;
using ese::wrapSub;

namespace {
// One table for the whole process. It has to be set before CEseFft::Configure, which derives its
// stage count from it.
int32_t g_thresholds[kEseCompressPairs];
int32_t g_values[kEseCompressPairs];
bool g_compressSet = false;
}  // namespace

// Takes interleaved threshold and value pairs; the thresholds must ascend for the binary search to
// work. Extra pairs are ignored, and a refused call leaves the earlier table in force.
bool eseSetCompressTable(const int32_t* pairs, int32_t pairCount)
{
    if (pairs == nullptr || pairCount < kEseCompressPairs) return false;
    for (int32_t i = 0; i < kEseCompressPairs; ++i) {
        g_thresholds[i] = pairs[2 * i];
        g_values[i] = pairs[2 * i + 1];
    }
    g_compressSet = true;
    return true;
}

// Returns the value of the last threshold not above v. Inputs below the first threshold get the
// first value, and 0 is returned until a table is set.
int32_t eseCompressValue(int32_t v)
{
    if (!g_compressSet) return 0;
    int32_t low = 0;
    int32_t high = kEseCompressPairs;
    int32_t mid = 0;
    while (low < high) {
        mid = (low + high) / 2;
        if (v < g_thresholds[mid]) {
            high = mid;
        } else if (mid + 1 < kEseCompressPairs && v >= g_thresholds[mid + 1]) {
            low = mid + 1;
        } else {
            break;
        }
    }
    return g_values[mid];
}

// Gives the root rounded down, one result bit per step. For 30 the bits tried are 16, 4 and 1, and
// root goes 16, 8, 5. For 0 the first loop shifts bit down to 0 and the result is 0.
uint32_t eseIsqrt(uint32_t v)
{
    uint32_t root = 0;
    uint32_t bit = 1u << 30;
    while (bit > v) bit >>= 2;
    while (bit != 0) {
        if (v >= root + bit) {
            v -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

int32_t CEseFft::Configure(int32_t n, const std::vector<int32_t>& tableA, const std::vector<int32_t>& tableB)
{
    Release();
    if (n < 4 || n > 65536 || (n & (n - 1)) != 0) return kEseErrNoMemory;
    const int32_t m = n / 2;
    if (tableA.size() < static_cast<size_t>(m) || tableB.size() < static_cast<size_t>(m)) return kEseErrNoMemory;
    // Dividing by the entry for 2 turns the table's logarithm into base 2: for n = 256, M is 128
    // and the quotient must be 7. An unset table gives 0 and is refused below.
    const int32_t two = eseCompressValue(2);
    const int32_t stages = two != 0 ? eseCompressValue(m) / two : 0;
    // The stage count comes from the model's compression table; it must be log2 M for the butterflies.
    if (stages < 1 || (1 << stages) != m) return kEseErrNoMemory;
    try {
        tableA_.assign(tableA.begin(), tableA.begin() + m);
        tableB_.assign(tableB.begin(), tableB.begin() + m);
        work_.assign(static_cast<size_t>(m) + 1, 0);
    } catch (const std::bad_alloc&) {
        Release();
        return kEseErrNoMemory;
    }
    n_ = n;
    m_ = m;
    stages_ = stages;
    exponent_ = 0;
    return kEseOk;
}

void CEseFft::Release()
{
    tableA_.clear();
    tableB_.clear();
    work_.clear();
    n_ = m_ = stages_ = exponent_ = 0;
}

// Reverses the low stages_ bits: with three stages 1 becomes 4 and 6 becomes 3.
uint32_t CEseFft::BitReverse(uint32_t i) const
{
    uint32_t r = 0;
    for (int32_t b = 0; b < stages_; ++b) {
        r = (r << 1) | (i & 1u);
        i >>= 1;
    }
    return r;
}

// Tells whether some point has a magnitude above 16384 (2^28 squared). A butterfly can double a
// magnitude, so larger points could leave 16 bits.
int32_t CEseFft::Overflows(const int32_t* re, const int32_t* im) const
{
    for (int32_t i = 0; i < m_; ++i) {
        if (wrapSub(268435456, wrapMul(re[i], re[i])) < wrapMul(im[i], im[i])) return 1;
    }
    return 0;
}

void CEseFft::Radix2(int32_t* re, int32_t* im)
{
    exponent_ = 0;
    // The first and last index are their own reversals, and i < j swaps each pair once.
    for (int32_t i = 1; i <= m_ - 2; ++i) {
        const auto j = static_cast<int32_t>(BitReverse(static_cast<uint32_t>(i)));
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    for (int32_t half = 1, stage = 0; stage < stages_; ++stage, half *= 2) {
        const int32_t groups = m_ / (2 * half);
        // Decided once per stage so that all points keep a common scale; a scaled stage halves
        // every result and adds one to the exponent.
        const int32_t scale = Overflows(re, im);
        exponent_ += scale;
        for (int32_t g = 0; g < groups; ++g) {
            for (int32_t i = 0; i < half; ++i) {
                const int32_t a = g * 2 * half + i;
                const int32_t b = a + half;
                const int32_t t = i * 2 * groups;
                int32_t wa = tableA_[static_cast<size_t>(t)];
                int32_t wb = tableB_[static_cast<size_t>(t)];
                if (scale) {
                    wa >>= 1;
                    wb >>= 1;
                }
                // Multiplies point b by wb - j wa. The product is in Q15, which is why point a is
                // brought to Q15 as well before the sum and difference.
                const int32_t p = wrapAdd(wrapMul(re[b], wb), wrapMul(im[b], wa));
                const int32_t q = wrapSub(wrapMul(im[b], wb), wrapMul(re[b], wa));
                int32_t ra = wrapMul(re[a], 32768);
                int32_t ia = wrapMul(im[a], 32768);
                if (scale) {
                    ra >>= 1;
                    ia >>= 1;
                }
                re[b] = trunc16(roundQ15(wrapSub(ra, p)));
                im[b] = trunc16(roundQ15(wrapSub(ia, q)));
                re[a] = trunc16(roundQ15(wrapAdd(ra, p)));
                im[a] = trunc16(roundQ15(wrapAdd(ia, q)));
            }
        }
    }
}

int32_t CEseFft::Transform(const int32_t* in, int32_t* out)
{
    int32_t* im = work_.data();
    // The n real inputs are treated as M complex points, even items real and odd items imaginary.
    // Saving the odd items first lets in and out be the same array.
    for (int32_t k = 0; k < m_; ++k) im[k] = in[2 * k + 1];
    for (int32_t k = 0; k < m_; ++k) out[k] = in[2 * k];
    Radix2(out, im);
    // Runs downwards because the spreading is in place; going up would overwrite real parts not
    // yet moved.
    for (int32_t k = m_ - 1; k >= 0; --k) {
        const int32_t r = out[k];
        out[2 * k] = r;
        out[2 * k + 1] = im[k];
    }
    // Separates the spectra of the even and odd inputs from bins k and M - k, then joins them into
    // two bins of the real transform. 11585 is 1 / (2 * sqrt 2) in Q15: the half the separation
    // needs, times a common 1 / sqrt 2.
    for (int32_t k = 1; k < m_ / 2; ++k) {
        const int32_t j = m_ - k;
        const int32_t rk = out[2 * k], ik = out[2 * k + 1];
        const int32_t rj = out[2 * j], ij = out[2 * j + 1];
        const int32_t s1 = trunc16(roundQ15(wrapMul(wrapAdd(ij, ik), 11585)));
        const int32_t s2 = trunc16(roundQ15(wrapMul(wrapSub(rj, rk), 11585)));
        const int32_t wa = tableA_[static_cast<size_t>(k)];
        const int32_t wb = tableB_[static_cast<size_t>(k)];
        const int32_t t1 = trunc16(roundQ15(wrapAdd(wrapMul(wb, s1), wrapMul(wa, s2))));
        const int32_t s3 = trunc16(roundQ15(wrapMul(wrapAdd(rk, rj), 11585)));
        const int32_t s4 = trunc16(roundQ15(wrapMul(wrapSub(ik, ij), 11585)));
        const int32_t t2 = trunc16(roundQ15(wrapSub(wrapMul(wb, s2), wrapMul(wa, s1))));
        out[2 * k] = wrapAdd(s3, t1);
        out[2 * k + 1] = wrapAdd(t2, s4);
        out[2 * j] = wrapSub(s3, t1);
        out[2 * j + 1] = wrapSub(t2, s4);
    }
    const int32_t r0 = out[0], i0 = out[1];
    const int32_t wm = out[m_], wm1 = out[m_ + 1];
    // Bins 0 and M / 2 pair with themselves, so they take the common 1 / sqrt 2 alone (23170 in
    // Q15). The imaginary part of bin M / 2 changes sign.
    out[0] = trunc16(roundQ15(wrapMul(wrapAdd(r0, i0), 23170)));
    out[1] = 0;
    out[m_] = trunc16(roundQ15(wrapMul(wm, 23170)));
    out[m_ + 1] = trunc16(wrapSub(16383, wrapMul(wm1, 23170)) >> 15);
    // The true values are the output times 2 to this power, apart from the common factor.
    return exponent_;
}
