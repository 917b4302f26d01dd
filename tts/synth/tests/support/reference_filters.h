// Double-precision reference filters from the published digital resonator equations:
// y[n] = A x[n] + B y[n-1] + C y[n-2], C = -exp(-2 pi bw T), B = 2 exp(-pi bw T) cos(2 pi f T), A = 1 - B - C.
#pragma once

#include <complex>
#include <vector>

namespace tts::synth::test {

struct ReferenceResonator {
    double A = 0, B = 0, C = 0;
    double y1 = 0, y2 = 0;

    ReferenceResonator(double freq, double bw, double rate);
    double step(double x);
    // Magnitude of the transfer function at `freq`.
    double gainAt(double freq, double rate) const;
};

// Runs `x` through resonators of (freq, bw) pairs in the given order.
std::vector<double> referenceCascade(const std::vector<double>& x,
                                     const std::vector<std::pair<double, double>>& formants, double rate);

// Welch power spectrum of `x`: Hann-windowed segments of `segment` samples (a power of two), half overlap;
// bins 0..segment/2.
std::vector<double> welchPower(const std::vector<double>& x, int segment);

// Complex DFT value of `x` at frequency `freq` (Hz).
std::complex<double> dftAt(const std::vector<double>& x, double freq, double rate);

}  // namespace tts::synth::test
