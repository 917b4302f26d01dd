// Fixed-point kernels against double-precision references: integer square root, value compression, the
// real FFT, and the front end's filterbank and log channels.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "frontend/fft.h"
#include "frontend/front_end.h"
#include "tone_model.h"

namespace {

// The half-octave table of the tone model: threshold i = 2^(i/2) (0, 1 first), value 4 i.
std::vector<int32_t> halfOctaves()
{
    // The list alternates threshold and value, so its 51 pairs are 102 integers. The last pair is
    // 2^25 = 33554432 with value 200.
    std::vector<int32_t> pairs;
    for (int i = 0; i < 51; ++i) {
        // Only i = 0 departs from the formula, which would give 1. A threshold of 0 lets an input
        // of 0 find a pair.
        pairs.push_back(i == 0 ? 0 : (i == 1 ? 1 : static_cast<int32_t>(std::lround(std::pow(2.0, i / 2.0)))));
        pairs.push_back(4 * i);
    }
    return pairs;
}

std::vector<int32_t> q15Table(int32_t n, bool sine)
{
    std::vector<int32_t> t;
    // Half a period is enough for the transform: n = 256 gives 128 entries.
    for (int32_t i = 0; i < n / 2; ++i) {
        const double v = sine ? std::sin(2 * std::numbers::pi * i / n) : std::cos(2 * std::numbers::pi * i / n);
        // A cosine of 1 would give 32768, one more than Q15 can hold in 16 bits, so it is cut to
        // 32767.
        t.push_back(static_cast<int32_t>(std::lround(std::clamp(v * 32768.0, -32767.0, 32767.0))));
    }
    return t;
}

// The data of an init-data resource: after its 32-byte text header and 12-byte item header.
const uint8_t* itemData(const std::vector<uint8_t>& resource, uint32_t* size)
{
    *size = static_cast<uint32_t>(resource.size() - 44);
    // The pointer leads into `resource`, which must outlive it and hold at least 44 bytes, or the
    // size above would wrap around.
    return resource.data() + 44;
}

}  // namespace

TEST(EseIsqrt, MatchesFloorOfTheSquareRoot)
{
    struct Case {
        uint32_t v, root;
    };
    // 4294836225 is 65535 squared, so the value one below it must drop to 65534, while the largest
    // 32-bit value still has root 65535.
    for (const Case c : {Case{0, 0},
                         {1, 1},
                         {2, 1},
                         {3, 1},
                         {4, 2},
                         {15, 3},
                         {16, 4},
                         {4294967295u, 65535},
                         {4294836225u, 65535},
                         {4294836224u, 65534}}) {
        EXPECT_EQ(eseIsqrt(c.v), c.root) << c.v;
    }
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (int i = 0; i < 10000; ++i) {
        const uint32_t v = random();
        // A double holds every 32-bit integer exactly and has digits to spare for the root, so the
        // floor is a sound reference.
        EXPECT_EQ(eseIsqrt(v), static_cast<uint32_t>(std::floor(std::sqrt(static_cast<double>(v))))) << v;
    }
}

TEST(EseCompressValue, FindsThePairOfTheValueAndClampsAtBothEnds)
{
    const std::vector<int32_t> table = halfOctaves();
    // The second argument counts pairs, not integers.
    ASSERT_FALSE(eseSetCompressTable(table.data(), 50));  // too short: refused
    ASSERT_TRUE(eseSetCompressTable(table.data(), 51));
    struct Case {
        int32_t v, value;
    };
    // The result is the value of the last pair whose threshold is not above v. For 127 that is
    // pair 13 (threshold 91, value 52), and 128 reaches pair 14 (value 56). Negative input takes
    // the first pair, and anything from 2^25 up the last.
    for (const Case c : {Case{-7, 0},
                         {0, 0},
                         {1, 4},
                         {2, 8},
                         {3, 12},
                         {127, 52},
                         {128, 56},
                         {181, 60},
                         {33554431, 196},
                         {33554432, 200},
                         {2147483647, 200}}) {
        EXPECT_EQ(eseCompressValue(c.v), c.value) << c.v;
    }
}

class EseFftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<int32_t> table = halfOctaves();
        // The table belongs to no object, and the transform derives its stage count from it, so it
        // must be set before `Configure`.
        ASSERT_TRUE(eseSetCompressTable(table.data(), 51));
        ASSERT_EQ(fft.Configure(kN, q15Table(kN, true), q15Table(kN, false)), 0);
    }
    static constexpr int32_t kN = 256;
    CEseFft fft;
};

TEST_F(EseFftTest, StageCountComesFromTheCompressionTable)
{
    EXPECT_EQ(fft.Stages(), 7);
    // Seven bits are reversed: 0000001 becomes 1000000 = 64, and 0000110 becomes 0110000 = 48.
    EXPECT_EQ(fft.BitReverse(1), 64u);
    EXPECT_EQ(fft.BitReverse(6), 48u);
    CEseFft odd;
    // 100 is no power of two. The next call has a good length but a sine table of 10 entries
    // instead of 128.
    EXPECT_NE(odd.Configure(100, q15Table(100, true), q15Table(100, false)), 0);
    EXPECT_NE(odd.Configure(kN, std::vector<int32_t>(10), q15Table(kN, false)), 0);
}

TEST_F(EseFftTest, ZeroFrameGivesExponentZeroAndAZeroSpectrum)
{
    std::vector<int32_t> x(kN, 0);
    // Input and output are the same buffer, so this also covers the in-place use.
    EXPECT_EQ(fft.Transform(x.data(), x.data()), 0);
    for (int32_t v : x) EXPECT_EQ(v, 0);
}

// Bin k of the output, rescaled (x sqrt 2 x 2^e), against the double DFT: within 1 % of the largest
// bin plus a few units of the output's scale.
TEST_F(EseFftTest, MatchesTheDoubleDftWithinItsScaling)
{
    std::mt19937 random(11);
    for (const int32_t amplitude : {200, 4000, 32767}) {
        SCOPED_TRACE(amplitude);
        std::vector<int32_t> x(kN);
        std::uniform_int_distribution<int32_t> sample(-amplitude, amplitude);
        for (int32_t i = 0; i < kN; ++i) {
            // 19.3 cycles per frame fall between two bins, which spreads the tone over many of
            // them. Tone and noise together reach about 0.93 of the amplitude, so the clamp
            // doesn't distort the signal.
            x[static_cast<size_t>(i)] =
                std::clamp(static_cast<int32_t>(amplitude * 0.6 * std::sin(2 * std::numbers::pi * 19.3 * i / kN)) +
                               sample(random) / 3,
                           -32768, 32767);
        }
        std::vector<std::complex<double>> ref(kN / 2);
        double largest = 0;
        // The reference is the plain sum over all samples, slow but free of the scaling under
        // test.
        for (int32_t k = 0; k < kN / 2; ++k) {
            for (int32_t i = 0; i < kN; ++i)
                ref[static_cast<size_t>(k)] +=
                    double(x[static_cast<size_t>(i)]) * std::polar(1.0, -2 * std::numbers::pi * k * i / kN);
            largest = std::max(largest, std::abs(ref[static_cast<size_t>(k)]));
        }
        // The transform overwrites its buffer, so it works on a copy.
        std::vector<int32_t> out = x;
        const int32_t e = fft.Transform(out.data(), out.data());
        if (amplitude == 32767) {
            EXPECT_GE(e, 5);  // full scale halves in most stages
        }
        if (amplitude == 200) {
            EXPECT_EQ(e, 0);
        }
        // With e = 5, for example, one output unit stands for 1.414 x 32, about 45 units of the
        // true spectrum.
        const double scale = std::sqrt(2.0) * std::ldexp(1.0, e);
        for (int32_t k = 1; k < kN / 2; ++k) {
            // Bin k is stored as a real and an imaginary part at 2k and 2k + 1. Bin 0 is checked
            // after the loop.
            const std::complex<double> got(out[static_cast<size_t>(2 * k)] * scale,
                                           out[static_cast<size_t>(2 * k + 1)] * scale);
            EXPECT_NEAR(std::abs(got - ref[static_cast<size_t>(k)]), 0.0, 0.01 * largest + 8 * scale) << "bin " << k;
        }
        EXPECT_NEAR(out[0] * scale, ref[0].real(), 0.01 * largest + 8 * scale);
        // The sum of real samples has no imaginary part, and the slot must not carry anything
        // else.
        EXPECT_EQ(out[1], 0);
    }
}

// The front end's log channels on tone-model frames against the same analysis in double precision:
// DC filter, pre-emphasis, window, DFT, magnitude, triangular channels and the half-octave log. One
// half-octave step (4 units) of difference is allowed where a channel sits near a threshold.
TEST(EseFrontEndAnalysis, LogChannelsMatchTheDoubleReference)
{
    const std::vector<std::vector<uint8_t>> resources = tonemodel::initDataResources();
    CEseFrontEnd frontEnd(1);
    uint32_t size = 0;
    const uint8_t* fe = itemData(resources[0], &size);
    uint32_t sizes[2];
    const uint8_t* classifier = itemData(resources[1], &sizes[0]);
    const uint8_t* normalizer = itemData(resources[5], &sizes[1]);
    // The parts go in before the front end's own configuration, in the order 1, 9, 10 that the
    // module manager uses. The same item serves as part 1 and as the front end's own.
    ASSERT_EQ(frontEnd.ConfigurePart(1, fe, size), 0);
    ASSERT_EQ(frontEnd.ConfigurePart(9, classifier, sizes[0]), 0);
    ASSERT_EQ(frontEnd.ConfigurePart(10, normalizer, sizes[1]), 0);
    ASSERT_EQ(frontEnd.Configure(fe, size), 0);

    const std::vector<int16_t> pcm = tonemodel::tonePcm(tonemodel::tones()[1]);
    const int32_t shift = frontEnd.GetShift();  // 110
    const int32_t length = 220;
    // The buffer holds a frame of 220 samples ending with the newest block of 110.
    std::vector<double> y(pcm.size()), e(pcm.size());
    double xPrev = 0, yPrev = 0;
    for (size_t n = 0; n < pcm.size(); ++n) {
        // A constant input makes the difference 0, so y decays by a factor of about 0.97 per
        // sample. The filter runs through the whole signal and is not restarted at each frame.
        y[n] = 0.5 * (pcm[n] - xPrev) + (31785 / 32768.0) * yPrev;
        // This needs the previous y, so it must come before `yPrev` is updated.
        e[n] = y[n] - 0.5 * yPrev;
        xPrev = pcm[n];
        yPrev = y[n];
    }
    const std::vector<int32_t> table = halfOctaves();
    auto logOf = [&](double v) {
        int32_t value = -50;
        if (v >= 1) {
            for (size_t i = 0; i < table.size(); i += 2) {
                // Thresholds rise, so the last match wins. The cast drops the fraction as integer
                // code does: 127.9 counts as 127 and gives 52 + 6 = 58. Magnitudes below 1 stay at
                // the floor of -50.
                if (static_cast<int64_t>(v) >= table[i]) value = table[i + 1] + 6;
            }
        }
        return value;
    };
    const int32_t centers[10] = {6, 9, 13, 17, 23, 30, 38, 48, 58, 70};
    int32_t checked = 0;
    std::vector<int16_t> block(static_cast<size_t>(shift));
    // Block b of the signal completes the frame that starts at sample (b - 1) x 110; the buffer starts
    // with zeros, as the reference's filter does.
    const int32_t blocks = static_cast<int32_t>(pcm.size()) / shift;
    for (int32_t f = 0; f < blocks; ++f) {
        std::copy(pcm.begin() + f * shift, pcm.begin() + (f + 1) * shift, block.begin());
        // Every block must be fed, even those not compared, because the front end carries samples
        // over from one block to the next.
        ASSERT_EQ(frontEnd.AnalyseFrame(block.data(), shift), 1);
        // Frame 0 would start 110 samples before the signal, so its start index would be negative;
        // frame 1 is skipped as well.
        if (f < 2) continue;
        const size_t start = static_cast<size_t>((f - 1) * shift);
        double channels[10] = {};
        for (int32_t k = 3; k < 82; ++k) {
            std::complex<double> x = 0;
            // Summing 220 samples against a period of 256 equals a 256-point transform of the
            // frame padded with zeros.
            for (int32_t i = 0; i < length; ++i) {
                const double w = 0.5 * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * i / (length - 1)));
                x += w * e[start + static_cast<size_t>(i)] * std::polar(1.0, -2 * std::numbers::pi * k * i / 256);
            }
            const double magnitude = std::abs(x) / 2;
            int32_t c = -1;
            while (c + 1 < 10 && k >= centers[c + 1]) ++c;
            // Below the first centre the slope starts at bin 3, and above the last it ends at 82.
            const double lo = c < 0 ? 3 : centers[c];
            const double hi = c + 1 < 10 ? centers[c + 1] : 82;
            // Bin 7 lies between centres 6 and 9: round(1024 x 2 / 3) = 683, so 683/1024 of it
            // goes to channel 0 and the rest to channel 1.
            const double part = magnitude * std::lround(1024.0 * (hi - k) / (hi - lo)) / 1024.0;
            // Below the first centre there is no lower channel, so that share is dropped; above
            // the last centre the upper share is dropped.
            if (c >= 0) channels[c] += part;
            if (c < 9) channels[c + 1] += magnitude - part;
        }
        for (int32_t j = 0; j < 10; ++j) {
            EXPECT_NEAR(frontEnd.Channels()[static_cast<size_t>(j)], logOf(channels[j]), 4)
                << "frame " << f << " channel " << j;
        }
        ++checked;
    }
    // Without this, a signal that is too short would pass with nothing compared.
    EXPECT_GT(checked, 100);
}

TEST(EseFrontEndAnalysis, SilentFrameScalesFullyAndEveryChannelIsTheFloor)
{
    const std::vector<std::vector<uint8_t>> resources = tonemodel::initDataResources();
    CEseFrontEnd frontEnd(1);
    uint32_t size = 0, s9 = 0, s10 = 0;
    const uint8_t* fe = itemData(resources[0], &size);
    const uint8_t* classifier = itemData(resources[1], &s9);
    const uint8_t* normalizer = itemData(resources[5], &s10);
    ASSERT_EQ(frontEnd.ConfigurePart(1, fe, size), 0);
    ASSERT_EQ(frontEnd.ConfigurePart(9, classifier, s9), 0);
    ASSERT_EQ(frontEnd.ConfigurePart(10, normalizer, s10), 0);
    ASSERT_EQ(frontEnd.Configure(fe, size), 0);
    std::vector<int16_t> block(110, 0);
    ASSERT_EQ(frontEnd.AnalyseFrame(block.data(), 110), 1);
    EXPECT_EQ(frontEnd.LastShift(), 14);
    // This is the same floor that `logOf` uses in the reference above.
    for (int32_t c : frontEnd.Channels()) EXPECT_EQ(c, -50);
    EXPECT_EQ(frontEnd.Output()[8], -50 * 10);  // the energy term sums all ten channels
    // A block must have exactly the shift's 110 samples. The refusal doesn't stop the next full
    // block from being analysed.
    EXPECT_EQ(frontEnd.AnalyseFrame(block.data(), 109), -31);
    // -32768 has no positive 16-bit counterpart, so the peak search must not lose it when it takes
    // the magnitude.
    block[40] = -32768;  // a full-scale negative peak needs no scaling
    ASSERT_EQ(frontEnd.AnalyseFrame(block.data(), 110), 1);
    EXPECT_EQ(frontEnd.LastShift(), 0);
}
