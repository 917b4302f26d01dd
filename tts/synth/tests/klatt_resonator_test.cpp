// Coefficient tables, section coefficients, smoothing steps and filter kernels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "klatt_fixed.h"
#include "klatt_resonator.h"
#include "klatt_tables.h"
#include "support/reference_filters.h"

using namespace tts::synth;

namespace {

struct RateCase {
    int32_t rate;
};

class KlattTables : public testing::TestWithParam<int32_t> {};

TEST_P(KlattTables, SpotValues)
{
    const int32_t rate = GetParam();
    const KlattCoefTables t = KlattCoefTablesFor(rate);
    ASSERT_NE(t.bw, nullptr);
    ASSERT_NE(t.freq, nullptr);
    struct Entry {
        int hz;
        int16_t at8000, at11025;
    };
    const Entry bw[] = {
        {10, 32640, 32675}, {60, 32005, 32213}, {90, 31630, 31938}, {1000, 22126, 24643}, {4000, 6812, 10482}};
    const Entry freq[] = {{10, 32767, 32767},     {500, 30274, 31447},    {1500, 12540, 21507},
                          {2000, 0, 13689},       {3992, -32768, -21216}, {4000, -32768, -21330},
                          {4008, -32768, -21443}, {5000, -23170, -31380}};
    for (const Entry& e : bw) EXPECT_EQ(t.bw[e.hz - 10], rate == 8000 ? e.at8000 : e.at11025) << "B " << e.hz;
    for (const Entry& e : freq) EXPECT_EQ(t.freq[e.hz - 10], rate == 8000 ? e.at8000 : e.at11025) << "F " << e.hz;
}

// No table value lies near a rounding tie, so every conforming libm builds identical tables.
TEST_P(KlattTables, EntriesAreFarFromRoundingTies)
{
    const int32_t rate = GetParam();
    const KlattCoefTables t = KlattCoefTablesFor(rate);
    for (int b = 10; b <= 4000; ++b) {
        const double v = 32768.0 * std::exp(-M_PI * b / rate);
        EXPECT_GT(std::fabs(v - std::floor(v) - 0.5), 1e-8) << b;
        EXPECT_EQ(t.bw[b - 10], std::lround(v)) << b;
    }
    for (int f = 10; f <= 5000; ++f) {
        if (rate == 8000 && (f == 3992 || f == 4008)) continue;
        const double v = 32768.0 * std::cos(2.0 * M_PI * f / rate);
        EXPECT_GT(std::fabs(v - std::floor(v) - 0.5), 1e-8) << f;
        EXPECT_EQ(t.freq[f - 10], std::max(-32768L, std::lround(v))) << f;
    }
}

// Every resonator the tables can make has unity gain at 0 Hz (4a + 2b + c = 32768, i.e.
// a/8192 = 1 - b/16384 - c/32768), an input coefficient of at least 1, and an antiresonator whose
// coefficients sum to 1.0 in Q4 (modulo the 16-bit fields they are kept in).
TEST_P(KlattTables, EveryResonatorHasUnityGainAtZeroHz)
{
    const KlattCoefTables t = KlattCoefTablesFor(GetParam());
    int failures = 0;
    for (int fi = 0; fi < kKlattFreqEntries && failures < 5; ++fi) {
        for (int bi = 0; bi < kKlattBwEntries && failures < 5; ++bi) {
            KlattResonator r{};
            KlattPoleCoefficients(&r, t.bw[bi], t.freq[fi]);
            const KlattZeroCoefficients z = KlattInvertCoefficients(r.a, r.b, r.c);
            const bool ok = 4 * r.a + 2 * r.b + r.c == 32768 && r.a >= 1 && (r.b & 1) == 0 && (r.c & 3) == 0 &&
                static_cast<int16_t>(z.a + z.b + z.c) == 16;
            if (!ok) {
                ++failures;
                ADD_FAILURE() << "F " << fi + 10 << " B " << bi + 10 << ": a " << r.a << " b " << r.b << " c " << r.c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothRates, KlattTables, testing::Values(8000, 11025));

TEST(KlattTables, OtherRatesHaveNoTables)
{
    EXPECT_EQ(KlattCoefTablesFor(16000).bw, nullptr);
    EXPECT_EQ(KlattCoefTablesFor(0).freq, nullptr);
}

KlattResonator sectionFor(int32_t rate, int freq, int bw)
{
    const KlattCoefTables t = KlattCoefTablesFor(rate);
    KlattResonator r{};
    KlattPoleCoefficients(&r, t.bw[bw - 10], t.freq[freq - 10]);
    r.hold = 20;
    return r;
}

TEST(KlattResonate, PassThroughSectionClearsTwoLowBits)
{
    KlattResonator r{};
    r.a = 8192;
    r.hold = 20;
    int32_t buffer[4] = {5, 7, -5, 1000};
    KlattResonate(&r, buffer, 4);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 4);
    EXPECT_EQ(buffer[2], -8);
    EXPECT_EQ(buffer[3], 1000);
}

TEST(KlattResonate, SectionThatIsOffLeavesTheBuffer)
{
    KlattResonator r = sectionFor(8000, 500, 60);
    r.hold = 0;
    int32_t buffer[3] = {100, 200, 300};
    KlattResonate(&r, buffer, 3);
    KlattZeroCoefficients z = KlattInvertCoefficients(r.a, r.b, r.c);
    KlattAntiResonate(&r, &z, buffer, 3);
    EXPECT_EQ(buffer[0], 100);
    EXPECT_EQ(buffer[2], 300);
    EXPECT_EQ(r.y1, 0);
}

// Truncation in the scaled products is amplified by the pole feedback, most for low, narrow resonances:
// the settled level is within a few tenths of a percent of the input, 2.5 % at 100 Hz.
TEST(KlattResonate, ConstantInputSettlesAtTheInput)
{
    for (int32_t rate : {8000, 11025}) {
        for (int freq : {100, 500, 1500, 3000}) {
            for (int bw : {60, 200, 1000}) {
                KlattResonator r = sectionFor(rate, freq, bw);
                std::vector<int32_t> buffer(6000, 160000);
                KlattResonate(&r, buffer.data(), static_cast<int>(buffer.size()));
                const double tolerance = freq <= 100 ? 0.025 : 0.004;
                EXPECT_NEAR(buffer.back(), 160000, 160000 * tolerance) << rate << " F " << freq << " B " << bw;
            }
        }
    }
}

// The fixed-point section's frequency response follows the published resonator within a fraction of a dB.
TEST(KlattResonate, FrequencyResponseMatchesReference)
{
    struct Case {
        int32_t rate;
        int freq, bw;
    } cases[] = {{8000, 500, 60}, {8000, 1500, 90}, {8000, 2500, 150}, {11025, 700, 80}, {11025, 3300, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " F " << c.freq << " B " << c.bw);
        KlattResonator r = sectionFor(c.rate, c.freq, c.bw);
        std::vector<int32_t> impulse(8192, 0);
        impulse[0] = 1 << 24;
        KlattResonate(&r, impulse.data(), static_cast<int>(impulse.size()));
        std::vector<double> h(impulse.begin(), impulse.end());
        const test::ReferenceResonator ref(c.freq, c.bw, c.rate);
        const double peak = ref.gainAt(c.freq, c.rate);
        for (double f = 50; f < c.rate / 2.0; f += 50) {
            const double expected = ref.gainAt(f, c.rate);
            if (expected < peak / 100) continue;
            const double got = std::abs(test::dftAt(h, f, c.rate)) / (1 << 24);
            EXPECT_NEAR(20 * std::log10(got / expected), 0.0, 0.3) << "at " << f << " Hz";
        }
    }
}

// The antiresonator's Q4 taps: exact unity gain at 0 Hz and a notch at the section's frequency.
// The chain, in vector lanes where the processor has them and without, gives the samples and end states of
// the sections called one after another, for every number of sections (one to eight lanes, five as four lanes
// and a section in scalar registers; groups of three and the rest), sections that are off, smoothing ramps of
// different lengths that reach into the steady part, a block shorter than a ramp, blocks that are not a
// multiple of eight or longer than the vector form takes at once, a signal large enough for every scaling band
// and one made of the bands' edges (+-2^k and one inside, the ends of the 32-bit range).
TEST(KlattResonateChain, SameAsTheSectionsOneAfterAnother)
{
    struct Case {
        const char* what;
        int sections;
        int off;  // index of a section that is off, or -1
        int rampAt;  // index of a section with three smoothing steps left, or -1
        int otherRamp;  // index of a section with one step left, or -1
        int n;
        bool edges = false;  // the input is made of the bands' edges
    };
    const Case cases[] = {
        {"one", 1, -1, -1, -1, 55},
        {"two", 2, -1, 0, -1, 55},
        {"three", 3, -1, 2, 0, 55},
        {"four", 4, -1, -1, -1, 37},
        {"five", 5, -1, 1, 4, 55},
        {"eight", 8, -1, 7, 0, 200},
        {"eight, one off", 8, 3, 7, 0, 40},
        {"one off", 2, 0, 1, -1, 55},
        {"all but one off", 3, 1, -1, -1, 20},
        {"two-sample block in a ramp", 4, -1, 2, -1, 2},
        {"one sample after the ramp", 5, -1, 1, -1, 4},
        {"nothing", 3, -1, 0, -1, 0},
        {"longer than one vector call", 6, -1, 0, -1, 600},
        {"band edges, two", 2, -1, -1, -1, 64, true},
        {"band edges, seven", 7, -1, -1, -1, 61, true},
        // Five sections: four in lanes and the last in scalar registers.
        {"band edges, five", 5, -1, -1, -1, 64, true},
        {"five, one sample", 5, -1, -1, -1, 1},
        {"five, three samples", 5, -1, -1, -1, 3},
        {"six, one off, longer than one vector call", 6, 2, 0, -1, 600},
    };
    std::vector<int32_t> edgeValues = {INT32_MIN, INT32_MAX, 0, 1, -1};
    for (int k : {16, 20, 24, 28}) {
        for (int32_t v : {(1 << k) - 1, 1 << k, (1 << k) + 1}) {
            edgeValues.push_back(v);
            edgeValues.push_back(-v);
        }
    }
    const int freqs[] = {3850, 3300, 2500, 1500, 500, 900, 2200, 280};
    const int bws[] = {250, 200, 150, 90, 60, 120, 100, 40};
    for (const Case& c : cases) {
        std::vector<KlattResonator> one, chained;
        for (int k = 0; k < c.sections; ++k) {
            KlattResonator r = sectionFor(11025, freqs[k], bws[k]);
            r.y1 = 1000 * k;
            r.y2 = -700 * k;
            if (k == c.off) r.hold = 0;
            const KlattCoefTables t = KlattCoefTablesFor(11025);
            if (k == c.rampAt || k == c.otherRamp) {
                r.prevFreq = freqs[k] - 100;
                r.prevBw = bws[k];
                KlattResonator before{};
                KlattPoleCoefficients(&before, t.bw[bws[k] - 10], t.freq[freqs[k] - 100 - 10]);
                r.prevA = before.a;
                r.prevB = before.b;
                r.prevC = before.c;
                KlattSmoothSteps(&r, freqs[k], bws[k]);
                if (k == c.otherRamp) r.steps = 1;
            }
            one.push_back(r);
        }
        chained = one;
        std::vector<KlattResonator> scalar = one;
        std::vector<int32_t> a(std::max(200, c.n)), b;
        for (int i = 0; i < static_cast<int>(a.size()); ++i) {
            a[i] =
                c.edges ? edgeValues[(i * 7) % edgeValues.size()] : (i % 13 == 0 ? 4000000 : 0) + (i % 3 - 1) * 90000;
        }
        b = a;
        std::vector<int32_t> bs = a;
        for (KlattResonator& r : one) KlattResonate(&r, a.data(), c.n);
        std::vector<KlattResonator*> pointers;
        for (KlattResonator& r : chained) pointers.push_back(&r);
        KlattResonateChain(pointers.data(), c.sections, b.data(), c.n);
        EXPECT_EQ(a, b) << c.what;
        pointers.clear();
        for (KlattResonator& r : scalar) pointers.push_back(&r);
        KlattResonateChainScalar(pointers.data(), c.sections, bs.data(), c.n);
        EXPECT_EQ(a, bs) << c.what << " (scalar)";
        for (int k = 0; k < c.sections; ++k) {
            EXPECT_EQ(one[k].y1, chained[k].y1) << c.what << " section " << k;
            EXPECT_EQ(one[k].y2, chained[k].y2) << c.what << " section " << k;
            EXPECT_EQ(one[k].steps, chained[k].steps) << c.what << " section " << k;
            EXPECT_EQ(one[k].y1, scalar[k].y1) << c.what << " section " << k << " (scalar)";
            EXPECT_EQ(one[k].y2, scalar[k].y2) << c.what << " section " << k << " (scalar)";
        }
    }
}

// Two parallel sections fed the same noise run side by side: the buffer gains what each section's own run
// over a copy of the input adds, and each ends with its own history, for short and long blocks, inputs in
// every scaling band and histories at the ends of the 32-bit range.
TEST(KlattResonatePairAdd, SameAsEachSectionOverACopyOfTheInput)
{
    uint32_t seed = 11;
    const auto next = [&seed]() {
        seed = seed * 747796405u + 2891336453u;
        return seed;
    };
    for (int n : {0, 1, 2, 55, 200}) {
        for (int history = 0; history < 2; ++history) {
            SCOPED_TRACE(testing::Message() << "n " << n << " history " << history);
            KlattResonator first = sectionFor(11025, 2500, 150), second = sectionFor(11025, 3300, 250);
            first.y1 = history ? INT32_MAX : 5000;
            first.y2 = history ? INT32_MIN : -3000;
            second.y1 = history ? INT32_MIN : 0;
            second.y2 = history ? INT32_MAX : 70000;
            std::vector<int32_t> input(n), buffer(n + 1, 9);
            for (int i = 0; i < n; ++i) {
                input[i] =
                    i % 9 == 0 ? 16 * static_cast<int16_t>(next()) : static_cast<int32_t>(next()) >> (next() % 32);
                buffer[i] = static_cast<int32_t>(next());
            }
            KlattResonator one = first, other = second;
            std::vector<int32_t> want = buffer, a = input, b = input;
            KlattResonate(&one, a.data(), n);
            KlattResonate(&other, b.data(), n);
            for (int i = 0; i < n; ++i) want[i] = wrapAdd(wrapAdd(want[i], a[i]), b[i]);
            KlattResonatePairAdd(&first, &second, input.data(), buffer.data(), n);
            ASSERT_EQ(buffer, want);
            EXPECT_EQ(first.y1, one.y1);
            EXPECT_EQ(first.y2, one.y2);
            EXPECT_EQ(second.y1, other.y1);
            EXPECT_EQ(second.y2, other.y2);
        }
    }
}

TEST(KlattAntiResonate, NotchAtItsFrequencyAndUnityGainAtZeroHz)
{
    struct Case {
        int32_t rate;
        int freq, bw;
    } cases[] = {{8000, 280, 90}, {8000, 1200, 100}, {11025, 450, 120}, {11025, 2000, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " F " << c.freq << " B " << c.bw);
        KlattResonator r = sectionFor(c.rate, c.freq, c.bw);
        const KlattZeroCoefficients z = KlattInvertCoefficients(r.a, r.b, r.c);
        int32_t h[3] = {1 << 20, 0, 0};
        KlattAntiResonate(&r, &z, h, 3);
        EXPECT_EQ(h[0] + h[1] + h[2], 1 << 20);
        std::vector<double> taps(h, h + 3);
        double best = 1e300, where = 0;
        for (double f = 5; f < c.rate / 2.0; f += 5) {
            const double g = std::abs(test::dftAt(taps, f, c.rate));
            if (g < best) {
                best = g;
                where = f;
            }
        }
        EXPECT_NEAR(where, c.freq, c.freq * 0.05);
        // Against a resonator of the same section the notch cancels the peak to within a few dB.
        const test::ReferenceResonator ref(c.freq, c.bw, c.rate);
        EXPECT_NEAR(20 * std::log10(best / (1 << 20) * ref.gainAt(where, c.rate)), 0.0, 6.0);
    }
}

TEST(KlattSmoothSteps, MovesInQuartersOverThreeSamples)
{
    const KlattCoefTables t = KlattCoefTablesFor(8000);
    KlattResonator r{};
    KlattPoleCoefficients(&r, t.bw[60 - 10], t.freq[500 - 10]);
    r.prevFreq = 500;
    r.prevBw = 60;
    r.prevA = r.a;
    r.prevB = r.b;
    r.prevC = r.c;
    const int16_t oldB = r.b, oldC = r.c;
    KlattPoleCoefficients(&r, t.bw[60 - 10], t.freq[700 - 10]);
    KlattSmoothSteps(&r, 700, 60);
    ASSERT_EQ(r.steps, 3);
    const int16_t db = static_cast<int16_t>((r.b - oldB) >> 2);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(r.stepB[k], static_cast<int16_t>((oldB + (k + 1) * db) & ~1));
        EXPECT_EQ(r.stepC[k] & 3, 0);
        EXPECT_EQ(4 * r.stepA[k] + 2 * r.stepB[k] + r.stepC[k], 32768) << "each step keeps unity gain at 0 Hz";
    }
    EXPECT_EQ(oldC, r.c) << "same bandwidth, same radius";

    // The steps go to the first three samples however the frame is cut into calls.
    KlattResonator whole = r, split = r;
    whole.hold = split.hold = 20;
    int32_t a[6] = {1600, 0, 0, 0, 0, 0}, b[6] = {1600, 0, 0, 0, 0, 0};
    KlattResonate(&whole, a, 6);
    KlattResonate(&split, b, 1);
    KlattResonate(&split, b + 1, 2);
    KlattResonate(&split, b + 3, 3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(a[i], b[i]) << i;
    EXPECT_EQ(whole.steps, 0);
}

TEST(KlattSmoothSteps, NoStepsForUnchangedOrFreshSection)
{
    const KlattCoefTables t = KlattCoefTablesFor(8000);
    KlattResonator r{};
    KlattPoleCoefficients(&r, t.bw[90 - 10], t.freq[1500 - 10]);
    r.prevFreq = 0;  // off in the previous frame
    KlattSmoothSteps(&r, 1500, 90);
    EXPECT_EQ(r.steps, 0);
    r.prevFreq = 1500;
    r.prevBw = 90;
    KlattSmoothSteps(&r, 1500, 90);
    EXPECT_EQ(r.steps, 0);
    KlattSmoothSteps(&r, 1500, 91);
    EXPECT_EQ(r.steps, 3);
}

TEST(KlattRingDown, IgnoresTheBufferAndDecays)
{
    KlattResonator r = sectionFor(8000, 800, 100);
    r.y1 = 100000;
    r.y2 = 90000;
    std::vector<int32_t> buffer(800, 12345);
    r.hold = 0;  // the caller checks the hold, the kernel does not
    KlattRingDown(&r, buffer.data(), 800);
    EXPECT_NE(buffer[0], 12345);
    EXPECT_LT(std::abs(buffer[799]), 100);
    int32_t first = 0;
    {
        KlattResonator again = sectionFor(8000, 800, 100);
        again.y1 = 100000;
        again.y2 = 90000;
        int32_t other[1] = {-999};
        KlattRingDown(&again, other, 1);
        first = other[0];
    }
    EXPECT_EQ(buffer[0], first);
}

TEST(KlattMixing, AddScaledNoiseAndAddScaled)
{
    const int16_t noise[3] = {1000, -1000, 0};
    int32_t buffer[3] = {1, 2, 3};
    KlattAddScaledNoise(noise, 16384, buffer, 3);
    EXPECT_EQ(buffer[0], 1 + 8000);
    EXPECT_EQ(buffer[1], 2 - 8000);
    EXPECT_EQ(buffer[2], 3);
    const int32_t source[2] = {1 << 20, 5};
    int32_t out[2] = {0, 0};
    KlattAddScaled(source, -4, out, 2);
    EXPECT_EQ(out[0], KlattScaledMul(-4, 1 << 20));
    EXPECT_EQ(out[1], -1);
    KlattAddScaled(source, 100, out, 0);
    EXPECT_EQ(out[1], -1);
}

// The mixing kernels, the output gain and the noise generator work several samples at a time where the
// processor has vector instructions: every sample and the returned seed are those of the per-sample
// definitions, for lengths around the vector widths, inputs in every scaling band and the ends of their
// ranges, and gains of both signs.
TEST(KlattMixing, EverySampleIsThePerSampleDefinition)
{
    uint32_t state = 12345;
    const auto next = [&state]() {
        state = state * 747796405u + 2891336453u;
        return state;
    };
    for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 55, 200}) {
        for (int16_t gain : {int16_t{-32768}, int16_t{-4}, int16_t{0}, int16_t{1}, int16_t{12800}, int16_t{32767}}) {
            std::vector<int16_t> noise(n);
            std::vector<int32_t> source(n), start(n);
            for (int i = 0; i < n; ++i) {
                noise[i] = i % 11 == 0 ? (i % 2 ? INT16_MIN : INT16_MAX) : static_cast<int16_t>(next());
                const int shift = static_cast<int>(next() % 32);
                source[i] = i % 13 == 0 ? (i % 2 ? INT32_MIN : INT32_MAX) : static_cast<int32_t>(next()) >> shift;
                start[i] = static_cast<int32_t>(next());
            }
            std::vector<int32_t> withNoise = start, scaled = start;
            KlattAddScaledNoise(noise.data(), gain, withNoise.data(), n);
            KlattAddScaled(source.data(), gain, scaled.data(), n);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(withNoise[i], wrapAdd(start[i], KlattScaledMul(gain, 16 * noise[i])))
                    << "noise, n " << n << " gain " << gain << " sample " << i;
                ASSERT_EQ(scaled[i], wrapAdd(start[i], KlattScaledMul(gain, source[i])))
                    << "source " << source[i] << ", n " << n << " gain " << gain << " sample " << i;
            }
        }
        for (int32_t percent : {INT32_MIN, -100, -1, 0, 1, 37, 99, 100, 101, 250, 1 << 20, INT32_MAX}) {
            std::vector<int32_t> samples(n + 1, 7);
            for (int i = 0; i < n; ++i) {
                const int shift = static_cast<int>(next() % 32);
                samples[i] = i % 7 == 0 ? (i % 2 ? INT32_MIN : INT32_MAX) : static_cast<int32_t>(next()) >> shift;
            }
            std::vector<int32_t> gained = samples;
            KlattApplyGain(percent, gained.data(), n);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(gained[i], wrapMul(percent, samples[i]) / 100)
                    << samples[i] << " at " << percent << " %, n " << n << " sample " << i;
            }
            EXPECT_EQ(gained[n], 7) << "n " << n << ": written past the end";
        }
        for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 0x9E3779B9u}) {
            std::vector<int16_t> out(n + 1, 7);
            const uint32_t last = KlattNoiseFill(out.data(), n, seed);
            uint32_t want = seed;
            for (int i = 0; i < n; ++i) {
                want = want * 1664525u + 1013904223u;
                ASSERT_EQ(out[i], static_cast<int16_t>(want & 0xFFFFu))
                    << "n " << n << " seed " << seed << " sample " << i;
            }
            EXPECT_EQ(last, want) << "n " << n << " seed " << seed;
            EXPECT_EQ(out[n], 7) << "n " << n << ": written past the end";
        }
    }
}

}  // namespace
