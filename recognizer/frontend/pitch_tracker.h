// Log-pitch tracker: one smoothed, speaker-normalised log-pitch value per frame by autocorrelation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pitch record (configuration item 13; signed 32-bit words):
//   0 rate (N = rate x 3 / 100 samples)   1 E0 voicing energy at shift 3   2 A, 3 B lag-1 thresholds (per mille)
//   4 Q peak threshold (per mille)        5 Z1, 6 Z2 zero-crossing thresholds
//   7 F0 initial centre frequency (Hz)    8 M bound margin   9 W unvoiced half-width   10 G bound divisor
//   11 S_out, 12 S_c, 13 S_decay (per 10000)   15 Lmin, 16 Lmax lags   18 Fbase   19 kept
//   20 byte offset of the log table: signed 16-bit values, one per integer frequency from Fbase up
// The table must cover every frequency the lag range and F0 can name; otherwise the record is refused.
class CEseLogPitchTracker {
public:
    // 0, or -10 when the record is short or its table does not cover the lag range.
    int32_t Configure(const uint8_t* record, uint32_t size);
    // One frame: x holds N samples (the DC-filtered frame scaled by 2^shift). Returns the frame's value.
    int32_t Analyse(const int16_t* x, int32_t shift);

    int32_t Span() const { return n_; }
    int32_t Output() const { return output_; }
    int32_t Center() const { return center_; }
    int32_t Lower() const { return lower_; }
    int32_t Upper() const { return upper_; }
    int32_t Raw() const { return raw_; }

private:
    int32_t LogOf(int32_t lag) const;

    int32_t rate_ = 0, n_ = 0, e0_ = 0, a_ = 0, b_ = 0, q_ = 0, z1_ = 0, z2_ = 0;
    int32_t raw_ = 0, target_ = 0, output_ = 0, center_ = 0;
    int32_t sOut_ = 0, sDecay_ = 0, sC_ = 0, w_ = 0, m_ = 0, lower_ = 0, upper_ = 0, g_ = 1;
    int32_t lMin_ = 0, lMax_ = 0, fBase_ = 0, kept_ = 0;
    std::vector<int32_t> table_;
};
