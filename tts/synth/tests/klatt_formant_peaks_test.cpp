// A steady frame's output against double-precision reference resonators: formant peaks, harmonic levels and
// periodicity at both sample rates.
#include <gtest/gtest.h>

#include <cmath>

#include "support/reference_filters.h"
#include "support/synth_harness.h"

using namespace tts::synth;
using tts::synth::test::frameWith;
using tts::synth::test::SynthHarness;

namespace {

struct Formant {
    int freq, bw;
};

KlattFrame steadyFrame(const Formant (&f)[5], std::initializer_list<std::pair<int, int32_t>> source)
{
    KlattFrame frame = frameWith(source);
    const int fp[5] = {KlattParam::f1, KlattParam::f2, KlattParam::f3, KlattParam::f4, KlattParam::f5};
    const int bp[5] = {KlattParam::b1, KlattParam::b2, KlattParam::b3, KlattParam::b4, KlattParam::b5};
    for (int k = 0; k < 5; ++k) {
        frame[fp[k]] = f[k].freq;
        frame[bp[k]] = f[k].bw;
    }
    return frame;
}

// The cascade in the synthesiser's order: formant 5 down to formant 1.
std::vector<std::pair<double, double>> cascadeOrder(const Formant (&f)[5])
{
    std::vector<std::pair<double, double>> order;
    for (int k = 4; k >= 0; --k) order.emplace_back(f[k].freq, f[k].bw);
    return order;
}

std::vector<double> tail(const std::vector<int32_t>& v, size_t n)
{
    return std::vector<double>(v.end() - static_cast<std::ptrdiff_t>(n), v.end());
}

std::vector<double> tail(const std::vector<double>& v, size_t n)
{
    return std::vector<double>(v.end() - static_cast<std::ptrdiff_t>(n), v.end());
}

double db(double power) { return 10.0 * std::log10(power); }

// Frequency of the largest Welch bin within +-15 % of `near`, refined by a parabola through its neighbours.
double peakNear(const std::vector<double>& power, double near, double rate, int segment)
{
    const double binHz = rate / segment;
    const int lo = static_cast<int>(near * 0.85 / binHz), hi = static_cast<int>(near * 1.15 / binHz) + 1;
    int best = lo;
    for (int k = lo; k <= hi; ++k) {
        if (power[k] > power[best]) best = k;
    }
    const double a = db(power[best - 1]), b = db(power[best]), c = db(power[best + 1]);
    const double offset = 0.5 * (a - c) / (a - 2 * b + c);
    return (best + offset) * binHz;
}

class KlattSpectrum : public testing::TestWithParam<int32_t> {};

// Aspiration noise through the cascade: the spectrum peaks at the formants, and its shape follows the
// reference cascade driven by the same noise sequence.
TEST_P(KlattSpectrum, NoiseExcitedFramePeaksAtItsFormants)
{
    const int32_t rate = GetParam();
    const Formant formants[5] = {{630, 60}, {1170, 80}, {2380, 120}, {3300, 200}, {3850, 250}};
    SynthHarness h(rate);
    const KlattFrame frame = steadyFrame(formants, {{KlattParam::av, 0}, {KlattParam::ah, 60}});
    h.run(frame, 400);  // 2 s

    // The aspiration input: the noise generator's sequence from seed 8.
    std::vector<double> noise(h.samples.size());
    uint32_t seed = 8;
    for (double& v : noise) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<int16_t>(seed & 0xFFFF);
    }
    const std::vector<double> ref = test::referenceCascade(noise, cascadeOrder(formants), rate);

    const int segment = 512;
    const std::vector<double> got = test::welchPower(tail(h.samples, h.samples.size() - 800), segment);
    const std::vector<double> want = test::welchPower(tail(ref, ref.size() - 800), segment);

    for (int k = 0; k < 3; ++k) {
        const double f = formants[k].freq;
        EXPECT_NEAR(peakNear(got, f, rate, segment), f, 0.03 * f) << "F" << k + 1;
        EXPECT_NEAR(peakNear(want, f, rate, segment), f, 0.03 * f) << "reference F" << k + 1;
    }

    // Shape: both spectra normalised to their maxima agree within 1.5 dB wherever the reference is within
    // 35 dB of its maximum.
    const double binHz = static_cast<double>(rate) / segment;
    double gotMax = 0, wantMax = 0;
    for (size_t k = 1; k < got.size(); ++k) {
        gotMax = std::max(gotMax, got[k]);
        wantMax = std::max(wantMax, want[k]);
    }
    int compared = 0;
    for (size_t k = static_cast<size_t>(100 / binHz); k < got.size() - 2; ++k) {
        const double w = db(want[k] / wantMax);
        if (w < -35) continue;
        ++compared;
        EXPECT_NEAR(db(got[k] / gotMax), w, 1.5) << "at " << k * binHz << " Hz";
    }
    EXPECT_GT(compared, 50);
}

// A voiced frame: period and harmonic levels against the reference cascade driven by the same glottal
// pulse shape x (2/3 - x) computed in double precision.
TEST_P(KlattSpectrum, VoicedFrameHasItsF0AndTheReferenceHarmonics)
{
    const int32_t rate = GetParam();
    // F0 giving a whole number of samples per period: 80 at 8000 Hz (100 Hz), 90 at 11025 Hz (122.5 Hz).
    const int32_t f0 = rate == 8000 ? 1000 : 1225;
    const int period = rate == 8000 ? 80 : 90;
    const int openLen = period / 2;
    const Formant formants[5] = {{500, 60}, {1500, 90}, {2500, 150}, {3250, 200}, {3700, 200}};
    SynthHarness h(rate);
    h.run(steadyFrame(formants, {{KlattParam::f0, f0}}), 300);

    std::vector<double> source(h.samples.size(), 0.0);
    for (size_t n = 0; n < source.size(); ++n) {
        const int j = static_cast<int>(n % period);
        if (j < openLen) {
            const double x = static_cast<double>(j) / openLen;
            source[n] = x * (2.0 / 3.0 - x);
        }
    }
    const std::vector<double> ref = test::referenceCascade(source, cascadeOrder(formants), rate);

    const size_t window = static_cast<size_t>(period) * (rate == 8000 ? 100 : 110);
    const std::vector<double> got = tail(h.samples, window);
    const std::vector<double> want = tail(ref, window);

    // Periodicity: the autocorrelation peaks at the period among lags for 50..500 Hz.
    int bestLag = 0;
    double bestR = -1e300;
    for (int lag = rate / 500; lag <= rate / 50; ++lag) {
        double r = 0;
        for (size_t n = 0; n + lag < got.size(); ++n) r += got[n] * got[n + lag];
        if (r > bestR) {
            bestR = r;
            bestLag = lag;
        }
    }
    EXPECT_EQ(bestLag, period);

    // Harmonic levels relative to the strongest one.
    const double fundamental = f0 / 10.0;
    std::vector<double> g, w;
    for (int k = 1; k * fundamental < rate / 2.0 - 100; ++k) {
        g.push_back(std::abs(test::dftAt(got, k * fundamental, rate)));
        w.push_back(std::abs(test::dftAt(want, k * fundamental, rate)));
    }
    const double gMax = *std::max_element(g.begin(), g.end());
    const double wMax = *std::max_element(w.begin(), w.end());
    for (size_t k = 0; k < g.size(); ++k) {
        const double wantDb = 20 * std::log10(w[k] / wMax);
        if (wantDb < -30) continue;
        EXPECT_NEAR(20 * std::log10(g[k] / gMax), wantDb, 1.5) << "harmonic " << k + 1;
    }
    // Between harmonics there is (almost) nothing: the output is periodic at F0.
    const double between = std::abs(test::dftAt(got, 5.5 * fundamental, rate));
    EXPECT_LT(between, gMax / 1000);
}

// At 11025 Hz 100 Hz is 110.25 samples: the carry keeps the mean period exact.
TEST(KlattSpectrumCarry, HundredHertzAt11025KeepsItsMeanPeriod)
{
    SynthHarness h(11025);
    h.run(kKlattDefaultFrame, 401);  // 22055 samples
    const std::vector<double> got = tail(h.samples, 11025 * 2 - 4 * 441 * 4);
    double best = 0, where = 0;
    for (double f = 90; f <= 110; f += 0.25) {
        const double a = std::abs(test::dftAt(got, f, 11025));
        if (a > best) {
            best = a;
            where = f;
        }
    }
    EXPECT_DOUBLE_EQ(where, 100.0);
}

INSTANTIATE_TEST_SUITE_P(BothRates, KlattSpectrum, testing::Values(8000, 11025));

}  // namespace
