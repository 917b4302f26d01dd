// Whole-synthesiser output pinned sample for sample: a frame sequence that uses every section, source option
// and branch, at both sample rates.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/synth_harness.h"

using namespace tts::synth;
using tts::synth::test::frameWith;
using tts::synth::test::SynthHarness;

namespace {

// Nasal and tracheal pairs, formant moves between frames (smoothing), flutter, diplophonia, tilt (TL 40 acts
// as 35), aspiration, frication through the bypass and the parallel bank (a formant dropping to 0 rings
// down), sub-blocks, a frame of 0 ms, the ring-out to exact zeros.
std::vector<KlattFrame> featureFrames()
{
    // A parameter a frame leaves out does not carry over from the frame before, because frameWith
    // sees only its own list; the nasal pair set in the first two frames is therefore not set in
    // the third. The 0 ms frame near the end gives no samples but still records F1 300 as the
    // previous frequency, so the next frame's 420 is approached from 300 and not from 400. The
    // last frame is 40 ms without voicing, twice the 20 ms a section is held, which leaves room
    // for zeros at the end. Changing, adding or reordering a frame invalidates the pinned figures.
    return {
        frameWith({{KlattParam::ui, 10},
                   {KlattParam::f0, 1200},
                   {KlattParam::av, 55},
                   {KlattParam::tl, 6},
                   {KlattParam::f1, 700},
                   {KlattParam::b1, 80},
                   {KlattParam::f2, 1200},
                   {KlattParam::b2, 90},
                   {KlattParam::f3, 2500},
                   {KlattParam::b3, 150},
                   {KlattParam::fnp, 270},
                   {KlattParam::fnz, 450}}),
        frameWith({{KlattParam::ui, 10},
                   {KlattParam::f0, 1180},
                   {KlattParam::av, 58},
                   {KlattParam::tl, 6},
                   {KlattParam::f1, 650},
                   {KlattParam::b1, 80},
                   {KlattParam::f2, 1300},
                   {KlattParam::b2, 100},
                   {KlattParam::f3, 2450},
                   {KlattParam::b3, 150},
                   {KlattParam::fnp, 270},
                   {KlattParam::fnz, 500},
                   {KlattParam::fl, 25},
                   {KlattParam::di, 30},
                   {KlattParam::ftp, 600},
                   {KlattParam::btp, 100},
                   {KlattParam::ftz, 800},
                   {KlattParam::btz, 120}}),
        frameWith({{KlattParam::ui, 30},
                   {KlattParam::f0, 1350},
                   {KlattParam::av, 60},
                   {KlattParam::oq, 40},
                   {KlattParam::tl, 40},
                   {KlattParam::ah, 40},
                   {KlattParam::f1, 600},
                   {KlattParam::f2, 1700},
                   {KlattParam::f3, 2600},
                   {KlattParam::f6, 4500},
                   {KlattParam::b6, 300},
                   {KlattParam::ftp, 650},
                   {KlattParam::btp, 100},
                   {KlattParam::ftz, 850},
                   {KlattParam::btz, 120}}),
        frameWith({{KlattParam::ui, 10},
                   {KlattParam::av, 0},
                   {KlattParam::ah, 50},
                   {KlattParam::af, 55},
                   {KlattParam::a2f, 50},
                   {KlattParam::a3f, 45},
                   {KlattParam::a5f, 40},
                   {KlattParam::a6f, 35},
                   {KlattParam::ab, 45},
                   {KlattParam::f2, 1800},
                   {KlattParam::b2f, 250}}),
        frameWith({{KlattParam::ui, 10},
                   {KlattParam::av, 0},
                   {KlattParam::af, 55},
                   {KlattParam::a2f, 0},
                   {KlattParam::a3f, 45},
                   {KlattParam::a5f, 40},
                   {KlattParam::f2, 1700}}),
        frameWith({{KlattParam::ui, 25}, {KlattParam::av, 0}}),
        frameWith({{KlattParam::ui, 10},
                   {KlattParam::f0, 1000},
                   {KlattParam::av, 50},
                   {KlattParam::oq, 60},
                   {KlattParam::tl, 12},
                   {KlattParam::di, 50},
                   {KlattParam::fl, 30},
                   {KlattParam::f1, 400},
                   {KlattParam::b1, 70},
                   {KlattParam::f2, 2000},
                   {KlattParam::f3, 2800}}),
        frameWith({{KlattParam::ui, 0}, {KlattParam::f1, 300}}),
        frameWith({{KlattParam::ui, 10},
                   {KlattParam::f0, 950},
                   {KlattParam::av, 50},
                   {KlattParam::oq, 60},
                   {KlattParam::tl, 12},
                   {KlattParam::fl, 40},
                   {KlattParam::f1, 420}}),
        frameWith({{KlattParam::ui, 40}, {KlattParam::av, 0}}),
    };
}

// The fields are filled by position in the expected values below, so their order must stay count,
// sum, sumAbs, hash. The sums give a rough idea of what moved, an offset or a level; the hash
// notices a change in a single sample or in the order of samples.
struct Summary {
    size_t count = 0;
    int64_t sum = 0, sumAbs = 0;
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the 32-bit sample values
};

Summary summarize(const std::vector<int32_t>& samples)
{
    Summary s;
    s.count = samples.size();
    for (int32_t v : samples) {
        s.sum += v;
        // The value is widened before it is negated, because the negative of INT32_MIN does not
        // fit in 32 bits.
        s.sumAbs += v < 0 ? -static_cast<int64_t>(v) : v;
        // One step takes in a whole sample, not one byte, and the product wraps modulo 2^64. Going
        // byte by byte, or starting from another value, would give different hashes for the same
        // samples.
        s.hash = (s.hash ^ static_cast<uint32_t>(v)) * 1099511628211ull;
    }
    return s;
}

// The expected figures were computed by a separate model of the synthesiser's integer arithmetic, written
// independently of this code; any change of a product, shift, rounding or order of operations shows here.
TEST(KlattOutput, FeatureSequenceIsBitExactAtBothRates)
{
    // The counts follow from the frame durations, with the fraction dropped frame by frame. The
    // frames last 155 ms, which is 1240 samples at 8000 Hz. At 11025 Hz the six 10 ms frames give
    // 110 each, and those of 30, 25 and 40 ms give 330, 275 and 441, together 1706. The spots
    // include the middle and the last sample, which must be 0. The second case has non-zero gains
    // and a seed above 16 bits, of which only the low part, 100, is used.
    struct Case {
        int32_t rate, nfc, G0, GV, GH, GF, noiseSeed;
        Summary expected;
        std::vector<std::pair<size_t, int32_t>> spots;
    } cases[] = {
        {8000,
         5,
         0,
         0,
         0,
         0,
         8,
         {1240, 75540, 3177598, 15798887006921946737ull},
         {{37, -680}, {100, -2835}, {620, 10}, {1239, 0}}},
        {11025,
         6,
         -3,
         2,
         -2,
         1,
         65536 + 100,
         {1706, 54877, 3244003, 14030788446515594226ull},
         {{37, -3316}, {100, 2228}, {853, 11}, {1705, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz");
        SynthHarness h(c.rate, c.nfc);
        // Starting from the harness's own block keeps the rate, the section count and the output
        // callback; only the gains and the seed are replaced.
        KlattConstParms k = h.constants();
        k.G0 = c.G0;
        k.GV = c.GV;
        k.GH = c.GH;
        k.GF = c.GF;
        k.noiseSeed = c.noiseSeed;
        // Setting constants also reseeds the noise and leaves the object closed, so the open that
        // follows must come after it and is expected to succeed.
        KlattSetConstParms(h.synth, k);
        ASSERT_EQ(KlattOpen(h.synth), 1);
        for (const KlattFrame& f : featureFrames()) ASSERT_EQ(KlattSynthFrame(h.synth, &f), 1);
        const Summary got = summarize(h.samples);
        // This has to stop the test on a mismatch, since the spot checks index the samples without
        // a bounds check.
        ASSERT_EQ(got.count, c.expected.count);
        // The spots come before the sums and the hash so that a failure shows roughly where the
        // output first departs; a differing hash alone says nothing about the place.
        for (const auto& [at, value] : c.spots) EXPECT_EQ(h.samples[at], value) << "sample " << at;
        EXPECT_EQ(got.sum, c.expected.sum);
        EXPECT_EQ(got.sumAbs, c.expected.sumAbs);
        EXPECT_EQ(got.hash, c.expected.hash);
    }
}

}  // namespace
