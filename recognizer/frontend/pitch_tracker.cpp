// Log-pitch tracker: voicing decision, lag search and smoothing.
#include "frontend/pitch_tracker.h"

#include <algorithm>
#include <new>

#include "engine/ese_codes.h"
#include "frontend/fixed_point.h"
#include "frontend/model_data.h"

namespace {

// The sum over i < n of (x[i] x x[i + lag]) >> 6, each product shifted before it is added; 32-bit sum.
uint32_t corr(const int16_t* x, int32_t n, int32_t lag)
{
    uint32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += static_cast<uint32_t>((int32_t{x[i]} * int32_t{x[i + lag]}) >> 6);
    return sum;
}

// A correlation as a fraction of R0 in per mille; R0 / 1000 is at least 1 here.
int32_t perMille(uint32_t value, uint32_t r0)
{
    // The cast back to signed keeps negative correlations negative: -500000 against an R0 of
    // 1000000 gives -500.
    return static_cast<int32_t>(static_cast<int64_t>(static_cast<int32_t>(value)) / static_cast<int64_t>(r0 / 1000));
}

}  // namespace

int32_t CEseLogPitchTracker::Configure(const uint8_t* record, uint32_t size)
{
    const ese::ModelData data(record, size);
    int32_t w[21];
    for (uint32_t i = 0; i < 21; ++i) {
        if (!data.Word(i, &w[i])) return kEseErrNoMemory;
    }
    rate_ = w[0];
    e0_ = w[1];
    a_ = w[2];
    b_ = w[3];
    q_ = w[4];
    z1_ = w[5];
    z2_ = w[6];
    m_ = w[8];
    w_ = w[9];
    g_ = w[10];
    sOut_ = w[11];
    sC_ = w[12];
    sDecay_ = w[13];
    lMin_ = w[15];
    lMax_ = w[16];
    fBase_ = w[18];
    kept_ = w[19];
    // 30 ms of samples, 240 at 8000 Hz. A rate out of range gives 0, which the next check refuses.
    n_ = rate_ > 0 && rate_ < 1000000 ? rate_ * 3 / 100 : 0;
    // The lag search reads x[i + L] for i < N - L: lags must lie inside the span.
    if (n_ < 2 || g_ == 0 || lMin_ < 1 || lMax_ < lMin_ || lMax_ >= n_) return kEseErrNoMemory;
    // The longest lag names the lowest frequency, rounded as in LogOf(): at 8000 Hz, lag 160 gives
    // 50 and lag 20 gives 400.
    const int32_t fLow = (rate_ + lMax_ / 2) / lMax_;
    const int32_t fHigh = (rate_ + lMin_ / 2) / lMin_;
    const int32_t f0 = w[7];
    const int64_t first = std::min<int64_t>(fLow, f0) - fBase_;
    const int64_t last = std::max<int64_t>(fHigh, f0) - fBase_;
    if (first < 0) return kEseErrNoMemory;
    try {
        // Covering both ends of the lag range and F0 here is what lets LogOf() and the centre
        // lookup below index without a check.
        if (!data.Table(w[20], last + 1, 2, &table_)) return kEseErrNoMemory;
    } catch (const std::bad_alloc&) {
        return kEseErrNoMemory;
    }
    center_ = table_[static_cast<size_t>(f0 - fBase_)];
    output_ = 0;
    target_ = 0;
    raw_ = 0;
    lower_ = center_ - w_;
    upper_ = center_ + w_;
    return kEseOk;
}

int32_t CEseLogPitchTracker::LogOf(int32_t lag) const
{
    return table_[static_cast<size_t>((rate_ + lag / 2) / lag - fBase_)];
}

// Decides voicing, searches the best lag, then smooths. Centre, bounds and output carry over
// between calls, so frames must come in order.
int32_t CEseLogPitchTracker::Analyse(const int16_t* x, int32_t shift)
{
    const int32_t n = n_;
    const uint32_t r0 = corr(x, n, 0);
    // Samples scaled by 2^shift have energy scaled by 2^(2 x shift), so E0 follows: shift 5
    // multiplies it by 16, shift 1 divides it by 16.
    const uint32_t threshold =
        shift > 3 ? static_cast<uint32_t>(e0_) << (2 * (shift - 3)) : static_cast<uint32_t>(e0_) >> (2 * (3 - shift));
    bool voiced = false;
    // Below 1000 the per-mille ratios have no divisor: such a frame counts as unvoiced.
    if (r0 > threshold && r0 >= 1000) {
        int32_t z = 0;
        for (int32_t i = 1; i < n; ++i) z += (x[i] > 0) != (x[i - 1] > 0) ? 1 : 0;
        const int32_t r = perMille(corr(x, n - 1, 1), r0);
        if (r > a_ || z < z2_ || (z < z1_ && r > b_)) {
            int32_t best = 0;
            int32_t bestLag = 0;
            for (int32_t lag = lMin_; lag <= lMax_; ++lag) {
                const auto rl = static_cast<int32_t>(corr(x, n - lag, lag));
                // Only a strictly larger value replaces the best, so the shorter of two equal lags
                // wins and correlations of 0 or less are never taken.
                if (rl <= best) continue;
                const int32_t v = LogOf(lag);
                // Frequency falls as the lag grows, so with table values rising with frequency no
                // later lag can return above the lower bound.
                if (v < lower_) break;
                if (v <= upper_) {
                    best = rl;
                    bestLag = lag;
                }
            }
            const int32_t q = perMille(static_cast<uint32_t>(best), r0);
            // A peak on the edge of the lag range may be the flank of one outside it. A bestLag of
            // 0 (nothing found) fails here too.
            if (q > q_ && lMin_ < bestLag && bestLag < lMax_) {
                voiced = true;
                const int32_t v = LogOf(bestLag);
                raw_ = v;
                // sC_ is the weight of the old centre: with 9000, centre 100 and v 200 the centre
                // becomes 110 and the target 90.
                center_ = static_cast<int32_t>((int64_t{10000 - sC_} * v + int64_t{sC_} * center_ + 5000) / 10000);
                target_ = v - center_;
                lower_ = lower_ + (v - m_ - lower_ + g_ / 2) / g_;
                upper_ = upper_ + (v + m_ - upper_ + g_ / 2) / g_;
            }
        }
    }
    if (!voiced) {
        // Unvoiced frames let the value decay and reopen the search bounds around the centre.
        target_ = static_cast<int32_t>(int64_t{sDecay_} * output_ / 10000);
        lower_ = center_ - w_;
        upper_ = center_ + w_;
    }
    const int64_t diff = int64_t{output_} - target_;
    // sOut_ is the share of the old distance that remains: output 100, target 0 and 5000 give 50.
    // The signed 5000 rounds both directions alike.
    output_ = target_ + static_cast<int32_t>((diff * sOut_ + (output_ > target_ ? 5000 : -5000)) / 10000);
    target_ = output_;
    return output_;
}
