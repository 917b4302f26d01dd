// Formant peaks of a synthesised stretch by linear prediction.
#include "support/lpc_formants.h"

#include <cmath>
#include <complex>

namespace targetstest {

std::vector<double> lpc(const std::vector<double>& x, int order)
{
    std::vector<double> r(order + 1, 0.0);
    for (int k = 0; k <= order; ++k)
        for (std::size_t n = k; n < x.size(); ++n) r[k] += x[n] * x[n - k];
    std::vector<double> a(order + 1, 0.0);
    a[0] = 1.0;
    double e = r[0];
    // Silent or empty input gives r[0] = 0, so the loop is skipped and a stays 1, 0, 0, ...; the
    // envelope is then flat and envelopePeaks finds no peak in it.
    for (int i = 1; i <= order && e > 0; ++i) {
        double acc = r[i];
        for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
        const double k = -acc / e;
        // The update of a[j] needs the old a[i - j], which the same loop may already have
        // overwritten, hence the copy.
        std::vector<double> prev = a;
        for (int j = 1; j < i; ++j) a[j] = prev[j] + k * prev[i - j];
        a[i] = k;
        e *= 1 - k * k;
    }
    return a;
}

std::vector<double> envelopePeaks(const std::vector<double>& a, double rate)
{
    std::vector<double> mag;
    const double step = 5.0;
    for (double f = 0; f < 4000; f += step) {
        std::complex<double> sum = 0;
        for (std::size_t k = 0; k < a.size(); ++k) sum += a[k] * std::polar(1.0, -2 * M_PI * f * k / rate);
        mag.push_back(1.0 / std::abs(sum));
    }
    std::vector<double> peaks;
    // Both end points of the grid lack a neighbour and are never peaks. The strict test on the
    // left and >= on the right report two equal top points once, at the lower frequency.
    for (std::size_t i = 1; i + 1 < mag.size(); ++i)
        if (mag[i] > mag[i - 1] && mag[i] >= mag[i + 1] && i * step > 150) peaks.push_back(i * step);
    return peaks;
}

std::vector<double> formantPeaks(const std::vector<double>& samples, std::size_t from, std::size_t n, double rate)
{
    // Pre-emphasis reads the sample before the stretch, so a stretch starting at sample 0 is
    // refused too.
    if (from == 0 || samples.size() < from + n) return {};
    std::vector<double> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double pre = samples[from + i] - 0.9 * samples[from + i - 1];
        x[i] = pre * (0.54 - 0.46 * std::cos(2 * M_PI * i / (n - 1)));
    }
    return envelopePeaks(lpc(x, 12), rate);
}

int collectSamples(void* data, const std::int16_t* samples, std::uint32_t count)
{
    auto* out = static_cast<std::vector<double>*>(data);
    out->insert(out->end(), samples, samples + count);
    return 0;
}

}  // namespace targetstest
