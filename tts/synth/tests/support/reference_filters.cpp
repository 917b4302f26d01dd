// Double-precision reference resonators and spectrum helpers for the synthesiser's tests.
#include "support/reference_filters.h"

#include <cmath>
#include <numbers>

namespace tts::synth::test {

// Places a conjugate pole pair at radius exp(-pi bw T) and angle 2 pi freq T. A is whatever makes
// the gain at 0 Hz exactly 1, since there the response is A / (1 - B - C).
ReferenceResonator::ReferenceResonator(double freq, double bw, double rate)
{
    const double T = 1.0 / rate;
    const double pi = std::numbers::pi;
    C = -std::exp(-2.0 * pi * bw * T);
    B = 2.0 * std::exp(-pi * bw * T) * std::cos(2.0 * pi * freq * T);
    A = 1.0 - B - C;
}

double ReferenceResonator::step(double x)
{
    const double y = A * x + B * y1 + C * y2;
    // y2 has to take the old y1 before y1 is overwritten, or both delays would hold the same
    // sample.
    y2 = y1;
    y1 = y;
    return y;
}

// Evaluates the transfer function of step's recurrence on the unit circle, so the filter's delay
// state plays no part.
double ReferenceResonator::gainAt(double freq, double rate) const
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * freq / rate);
    return std::abs(A / (1.0 - B * z1 - C * z1 * z1));
}

std::vector<double> referenceCascade(const std::vector<double>& x,
                                     const std::vector<std::pair<double, double>>& formants, double rate)
{
    std::vector<double> y = x;
    for (const auto& [f, bw] : formants) {
        // Each formant starts from a fresh resonator and filters y in place, so its input is the
        // previous formant's output.
        ReferenceResonator r(f, bw, rate);
        for (double& v : y) v = r.step(v);
    }
    return y;
}

namespace {

// In-place radix-2 transform without scaling; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    // j counts in bit-reversed order: for n = 8 it runs 4, 2, 6 as i runs 1, 2, 3. Swapping only
    // when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = a[i + k];
                const std::complex<double> v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

}  // namespace

// Averages the power of Hann-windowed segments overlapping by half, so segment must be a power of
// two for fft. With segment 1024, 2048 samples give three segments, at 0, 512 and 1024. Leftover
// samples at the end are ignored, and the window's own gain is not divided out.
std::vector<double> welchPower(const std::vector<double>& x, int segment)
{
    std::vector<double> power(segment / 2 + 1, 0.0);
    std::vector<double> window(segment);
    for (int i = 0; i < segment; ++i) window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / segment);
    int count = 0;
    for (size_t start = 0; start + segment <= x.size(); start += segment / 2) {
        std::vector<std::complex<double>> a(segment);
        for (int i = 0; i < segment; ++i) a[i] = x[start + i] * window[i];
        fft(a);
        for (int k = 0; k <= segment / 2; ++k) power[k] += std::norm(a[k]);
        ++count;
    }
    // Input shorter than one segment leaves count at 0; dividing by 1 then returns zeros rather
    // than NaN.
    for (double& p : power) p /= count > 0 ? count : 1;
    return power;
}

// Sums directly at one frequency, which need not fall on an fft bin. The result is not divided by
// the length, so it grows with x.size().
std::complex<double> dftAt(const std::vector<double>& x, double freq, double rate)
{
    std::complex<double> sum = 0.0;
    const double w = -2.0 * std::numbers::pi * freq / rate;
    for (size_t n = 0; n < x.size(); ++n) sum += x[n] * std::polar(1.0, w * static_cast<double>(n));
    return sum;
}

}  // namespace tts::synth::test
